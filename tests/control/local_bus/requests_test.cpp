// Request wiring: the system bus's master requests, shared master 4, the APB request hold and
// rotating selection, the hart-local selects and read select, and the per-hart status words.
#include "frame/bits.h"
#include "fixture.h"

namespace {

void masters(Vtestbench__Syms* s) {
    Core::_multiclk__core__local_bus_select(s);
    Core::_multiclk__core__sys_bus_req_fields(s);
    Core::_multiclk__core__sys_bus_masters(s);
}

TEST_F(LocalBus, AHartsBurstReadReachesItsMasterSlot) {
    c.mac_bus_req_out = 0x4;
    c.mac_bus_burst_out = 0x4;
    c.mac_bus_addr_out[2] = 0x00001040;
    c.mac_bus_type_out[2] = 7;
    c.mac_bus_amo_out[2] = 0x3;
    c.mac_bus_word_out[2] = 0x9;
    Core::_multiclk__core__hart_mem_entry_pack(syms);
    masters(syms);
    EXPECT_EQ(c.sys_bus_req, 0x04);
    EXPECT_EQ(c.sys_bus_burst_req, 0x04);
    EXPECT_EQ(c.sys_bus_arb_req, 0x04);
    EXPECT_EQ(c.sys_bus_master_active, 0x04);
    EXPECT_EQ(c.sys_bus_master_addr[2], 0x00001040u);
    EXPECT_EQ(c.sys_bus_master_code[2], 7);
    EXPECT_EQ(c.sys_bus_hart_fill[2], 0x3);
    EXPECT_EQ(c.sys_bus_hart_wofs[2], 0x9);
}

TEST_F(LocalBus, TheDebuggerWritesByItsByteEnablesAlone) {
    c.ocd_write_req = 1;
    c.ocd_rgn_sysbus = 1;
    c.ocd_addr = 0x40000100;
    c.ocd_data0 = 0xAB12345678ULL;
    masters(syms);
    EXPECT_EQ(c.sys_bus_master_be[7], 0xF);
    EXPECT_EQ(c.sys_bus_master_wdata[7], 0x12345678u);
    EXPECT_EQ(c.sys_bus_req & 0x80, 0);
    EXPECT_EQ(c.sys_bus_arb_req, 0x80);

    // Held by the system block: out of the arbitration, still active.
    c.sys_bus_req_hold = 0x80;
    masters(syms);
    EXPECT_EQ(c.sys_bus_arb_req, 0);
    EXPECT_EQ(c.sys_bus_master_active, 0x80);

    // A read outside the system bus's region does not request.
    c.ocd_write_req = 0;
    c.ocd_read_req = 1;
    c.ocd_rgn_sysbus = 0;
    masters(syms);
    EXPECT_EQ(c.sys_bus_req, 0);
    EXPECT_EQ(c.sys_bus_master_be[7], 0);
}

TEST_F(LocalBus, TheDmaPortIsMaster5AndItsSecondSlotStaysQuiet) {
    syms->sim.dma_bus_cmd = 0x1;
    syms->sim.dma_bus_be = 0x03;
    syms->sim.dma_bus_addr = 0x40000010;
    syms->sim.dma_bus_wdata = 0x99;
    c.sys_bus_req_hold = 0x20;
    masters(syms);
    Core::_sequent__core__dma_request_split(syms);
    EXPECT_EQ(c.sys_bus_req, 0x20);
    EXPECT_EQ(c.sys_bus_master_addr[5], 0x40000010u);
    EXPECT_EQ(c.sys_bus_master_wdata[5], 0x99u);
    EXPECT_EQ(c.sys_bus_master_be[5], 0x3);
    EXPECT_EQ(c.sys_bus_master_be[6], 0);
    EXPECT_EQ(c.sys_bus_arb_req & 0x60, 0);  // held
    EXPECT_EQ(c.sys_bus_master_active, 0x20);
    EXPECT_EQ(c.dma_be_lo, 0x3);
    EXPECT_EQ(c.dma_be_hi, 0);
    for (int m = 5; m < 8; ++m) EXPECT_EQ(c.sys_bus_master_code[m], 0) << m;
    EXPECT_EQ(c.sys_bus_burst_req & 0xE0, 0);
}

TEST_F(LocalBus, SharedMasterTakesTheGrantedFftEngineOrTheTransferEngine) {
    for (unsigned k = 0; k < 4; ++k) {
        c.fft_bus_addr[k] = 0x1000 * (k + 1);
        c.fft_bus_be[k] = static_cast<CData>(k + 1);
        c.fft_req_field[k] = 7;
    }
    c.fft_bus_req = 0x4;
    c.fft_bus_burst = 0x4;
    c.cap_bus_addr = 0x40008000;
    c.cap_bus_short = 1;

    // No grant: the FFT stage requests nothing and shows engine 0's address.
    c.port4_owner = 0x2;
    masters(syms);
    EXPECT_EQ(c.fft_sel_req, 0);
    EXPECT_EQ(c.fft_sel_be, 0);
    EXPECT_EQ(c.fft_sel_addr, 0x1000u);
    EXPECT_EQ(c.sys_bus_req & 0x10, 0);

    // Engines 0 and 2 granted: the higher one wins.
    c.fft_bus_grant = 0x5;
    masters(syms);
    EXPECT_EQ(c.fft_sel_addr, 0x3000u);
    EXPECT_EQ(c.sys_bus_req, 0x10);
    EXPECT_EQ(c.sys_bus_burst_req, 0x10);
    EXPECT_EQ(c.sys_bus_master_be[4], 3);
    EXPECT_EQ(c.sys_bus_master_addr[4], 0x3000u);

    // Owner 0: no request, the transfer engine's code and address.
    c.port4_owner = 0;
    masters(syms);
    EXPECT_EQ(c.shared_master_req, 0);
    EXPECT_EQ(c.shared_master_be, 0);
    EXPECT_EQ(c.shared_master_code, 3);
    EXPECT_EQ(c.sys_bus_master_addr[4], 0x40008000u);

    // Both owner bits: the FFT stage overrides.
    c.port4_owner = 0x3;
    c.play_rd = 1;
    c.cap_bus_wr = 1;
    masters(syms);
    EXPECT_EQ(c.shared_master_addr, 0x3000u);
    EXPECT_EQ(c.shared_master_code, 7);

    // The transfer engine alone: its read line, full-word write and chosen write word.
    c.port4_owner = 0x1;
    c.cap_wword0 = 0xA;
    c.cap_wword1 = 0xB;
    masters(syms);
    EXPECT_EQ(c.shared_master_req, 1);
    EXPECT_EQ(c.shared_master_be, 0xF);
    EXPECT_EQ(c.shared_master_wdata, 0xBu);
}

// ---------------------------------------------------------------------------------------------
// APB request path. The system block's registers (owner, registered codes) are set by hand.

TEST_F(LocalBus, ApbCodesAreHeldUntilTheirOwnerIsServed) {
    // Hart 2 presents a word read for one cycle only.
    c.hart_apb_ltype[2] = 3;
    readPath();
    Core::_multiclk__core__periph_irq_merge(syms);
    EXPECT_EQ(c.apb_rq_load, 0x04);
    EXPECT_EQ(c.apb_pend_rsize[2], 3);

    // The next edge registers it; the hart presents nothing now, the code stays pending.
    c.apb_rd_code[2] = c.apb_pend_rsize[2];
    c.hart_apb_ltype[2] = 0;
    readPath();
    Core::_multiclk__core__periph_irq_merge(syms);
    EXPECT_EQ(c.apb_rq_load, 0);
    EXPECT_EQ(c.apb_pend_rsize[2], 3);

    // Another owner is served: hart 2 keeps its code; hart 2 owns the busy bridge: cleared,
    // even while it presents a new code.
    c.apb_owner = 0x02;
    syms->apb0.apb_busy = 1;
    c.apb_rd_code[1] = 3;
    Core::_multiclk__core__periph_irq_merge(syms);
    EXPECT_EQ(c.apb_pend_rsize[2], 3);
    EXPECT_EQ(c.apb_pend_rsize[1], 0);
    c.apb_owner = 0x04;
    c.hart_apb_be[2] = 0xF;
    readPath();
    Core::_multiclk__core__periph_irq_merge(syms);
    EXPECT_EQ(c.apb_pend_rsize[2], 0);
    EXPECT_EQ(c.apb_pend_wstrb[2], 0);
    EXPECT_EQ(c.apb_pend_rsize[1], 3);
}

TEST_F(LocalBus, TheDebuggersApbRequestIsRequester4) {
    c.ocd_apb_rd_req = 1;
    c.ocd_apb_wr_req = 1;
    readPath();
    EXPECT_EQ(c.apb_new_rsize[4], 3);
    EXPECT_EQ(c.apb_new_wstrb[4], 0xF);
    EXPECT_EQ(c.apb_rq_load, 0x10);
}

TEST_F(LocalBus, ApbOwnerRotatesAndLoadsTheOwnersRequest) {
    struct Case {
        const char* what;
        CData owner;
        CData requesting;  // requesters with a registered read code
        bool busy;
        bool loaded;
        CData next_owner;
        bool load;
        CData ready;
    };
    const Case cases[] = {
        {"owner requests: loaded, keeps the path", 0x02, 0x12, false, false, 0x02, true, 0x1F},
        {"owner idle: the next requester above it", 0x02, 0x18, false, false, 0x08, false, 0x1F},
        {"wrap from the debugger to hart 0", 0x10, 0x01, false, false, 0x01, false, 0x1F},
        {"after a load the owner stays", 0x02, 0x08, false, true, 0x02, false, 0x1F},
        {"after a load a requesting owner is loaded again", 0x02, 0x02, false, true, 0x02, true, 0x1F},
        {"busy bridge: nothing moves", 0x04, 0x0B, true, false, 0x04, false, 0x1B},
        {"nobody requests", 0x08, 0x00, false, false, 0x08, false, 0x1F},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        c.apb_owner = t.owner;
        for (unsigned i = 0; i < 5; ++i) {
            c.apb_rd_code[i] = bit(t.requesting, i) ? 3 : 0;
            c.apb_rq_addr[i] = 0xE0000000 + 0x100 * i;
            c.apb_rq_wdata[i] = i;
        }
        c.apb_req_addr = 0xE0000F00;
        c.apb_req_rsize = 3;
        c.apb_req_loaded = t.loaded;
        syms->apb0.apb_busy = t.busy;
        Core::_multiclk__core__apb_request_select(syms);
        EXPECT_EQ(c.apb_owner_next, t.next_owner);
        EXPECT_EQ(c.apb_req_load, t.load);
        EXPECT_EQ(c.apb_req_ready, t.ready);
        if (t.load) {
            EXPECT_EQ(c.apb_next_addr, 0xE0000100u);
            EXPECT_EQ(c.apb_next_wdata, 1u);
            EXPECT_EQ(c.apb_next_rsize, 3);
        } else if (t.busy) {
            EXPECT_EQ(c.apb_next_rsize, 0);
            EXPECT_EQ(c.apb_next_addr, 0xE0000F00u);
        } else {
            EXPECT_EQ(c.apb_next_rsize, 3);  // the registered request is kept
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Hart-local devices and bank ports.

TEST_F(LocalBus, HartLocalDeviceSelectsAndHartControlWord) {
    store(1, 0xF0088004, 0);  // FFT RAM window, a store
    load(2, 0x000A0010);      // Viterbi registers, a load with bits 31:28 = 0
    load(3, 0xF0072000);      // hart-control register
    c.mac_cache_ready[3] = 1;
    c.mac_stores_pending[3] = 1;
    readPath();
    EXPECT_EQ(c.fft_reg_hit[1], 1);
    EXPECT_EQ(c.fft_ram_hit[1], 1);
    EXPECT_EQ(c.fft_reg_req[1], 0);
    EXPECT_EQ(c.fft_ram_req[1], 0);
    EXPECT_EQ(c.vit_reg_req[2], 1);
    EXPECT_EQ(c.vit_reg_hit[2], 0);
    EXPECT_EQ(c.hart_ctrl_req[3], 1);
    EXPECT_EQ(c.hart_ctrl_rdata[3], 0x4u);

    c.mac_cache_ready[3] = 0;
    c.mac_stores_pending[3] = 0;
    readPath();
    EXPECT_EQ(c.hart_ctrl_rdata[3], 0x2u);  // invalidation running
    load(3, 0xF0072008);
    readPath();
    EXPECT_EQ(c.hart_ctrl_rdata[3], 0x060A965Au);
    load(3, 0xF0072004);
    readPath();
    EXPECT_EQ(c.hart_ctrl_rdata[3], 0u);
}

TEST_F(LocalBus, TheDebuggerTakesABanksMemoryPort) {
    c.hart_bank_be[3] = 0x3;
    c.hart_bank_rd = 0x8;
    readPath();
    EXPECT_EQ(c.bank_local_en, 0x3000);
    EXPECT_EQ(c.bank_local_rd_en[0], 0x8);
    EXPECT_EQ(c.bank_lmem_use, 0x8);

    c.ocd_bsel_lmem = 0x8;
    c.ocd_bank_wr = 1;
    readPath();
    EXPECT_EQ(c.bank_local_en, 0xF000);
    EXPECT_EQ(c.bank_local_rd_en[0], 0);  // ocd_active is 0
    EXPECT_EQ(c.bank_lmem_use, 0x8);      // the hart still wants its port
    c.ocd_active = 1;
    readPath();
    EXPECT_EQ(c.bank_local_rd_en[0], 0x8);
}

TEST_F(LocalBus, LoadsAndStoresReachTheControllerUnlessHeldBack) {
    c.hart_mem_rd = 0x3;
    c.hart_mem_be[2] = 0xC;
    c.hart_mem_be[3] = 0xF;
    c.mem_ld_cancel = 0x2;
    c.mem_st_cancel = 0x8;
    readPath();
    EXPECT_EQ(c.hart_ctrl_sel[0], 1);
    EXPECT_EQ(c.hart_ctrl_sel[1], 0);
    EXPECT_EQ(c.mem_req_code[2], 0xC);
    EXPECT_EQ(c.mem_req_code[3], 0);
    EXPECT_EQ(c.bank_w512_use & 0x1, 0x1);  // a load in the controller's idle state reads the lanes
}

// The lanes are read in the cycles in which the controller moves the read index onto its own
// address: the fill completion (the word a refilled load returns) and the 64-bit load's second word.
TEST_F(LocalBus, ControllerReadsTheLanesAtFillCompletionAndSecondWord) {
    struct Row { const char* what; CData state; CData fill_done; CData load64_hi; CData fill_wvalid; bool use; };
    const Row rows[] = {
        {"fill completion", 2, 1, 0, 0, true},
        {"second word of a 64-bit load", 6, 0, 1, 0, true},
        {"fill word being written", 2, 0, 0, 1, false},
        {"waiting for the bus", 2, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        c.hart_mem_rd = 0;
        c.mac_state[1] = r.state;
        c.mac_fill_done[1] = r.fill_done;
        c.mac_load64_hi[1] = r.load64_hi;
        c.mac_fill_wvalid[1] = r.fill_wvalid;
        readPath();
        EXPECT_EQ((c.bank_w512_use >> 1) & 1, r.use) << r.what;
        EXPECT_EQ((c.bank_local_rd_en[1] >> 1) & 1, r.use) << r.what;
    }
}

TEST_F(LocalBus, Hart0sWindowsOntoTheSampleMemories) {
    load(1, 0xF0046000);
    readPath();
    EXPECT_EQ(c.dev4_win0_rd, 0);  // other harts never select them

    load(0, 0xF0046404);
    readPath();
    EXPECT_EQ(c.dev4_win1_rd, 1);
    EXPECT_EQ(c.sysblk_ram1_rd_en, 1);
    EXPECT_EQ(c.sysblk_ram1_rd_idx, 1);

    c.sysblk_ram_addr_take[0] = 1;
    load(0, 0xF0046010);
    readPath();
    EXPECT_EQ(c.dev4_win0_rd, 1);
    EXPECT_EQ(c.sysblk_ram0_rd_idx, 4);
    EXPECT_EQ(c.sysblk_ram0_wr_idx, 4);

    // No window: the system block's own counters, or 0.
    address(0, 0xF0040000);
    c.sysblk_ram_addr_take[0] = 0;
    c.sysblk_ram_rd_cnt[0] = 9;
    c.sysblk_ram_wr_cnt[0] = 7;
    readPath();
    EXPECT_EQ(c.sysblk_ram0_rd_idx, 9);
    EXPECT_EQ(c.sysblk_ram0_wr_idx, 7);
    c.sysblk_ram_zero_idx[0] = 1;
    readPath();
    EXPECT_EQ(c.sysblk_ram0_rd_idx, 0);
    EXPECT_EQ(c.sysblk_ram0_wr_idx, 0);
}

TEST_F(LocalBus, HartLocalReadSelectByAddressBits19To16) {
    struct Case {
        IData addr;
        IData expected;
    };
    c.dev3_rword_q1[1] = 0x33;
    c.dev7_rword_q1[1] = 0x700;
    c.hart_ctrl_rdata_vec[1] = 0x007;
    c.fft_hart_rdata[1] = 0x88;  // the FFT engine's read mux output
    c.vit_bus_rdata[1] = 0xAA;
    c.dev4_hart_rdata[1] = 0x44;
    const Case cases[] = {
        {0xF0030000, 0x33}, {0xF0070000, 0x707}, {0xF0080000, 0x88}, {0xF00A0000, 0xAA},
        {0xF0040000, 0x44}, {0xF0090000, 0},     {0xF0180000, 0},    {0xF0050000, 0},
    };
    for (const auto& t : cases) {
        c.local_dev_addr[1] = t.addr;
        Core::_multiclk__core__hart_local_read_mux(syms);
        EXPECT_EQ(c.hart_local_rdata[1], t.expected) << std::hex << t.addr;
    }
}

// ---------------------------------------------------------------------------------------------
// Per-hart status and packing.

TEST_F(LocalBus, AcceleratorResetsFollowTheirOwnVectors) {
    c.accel_rst_vec[0] = 0x4;
    c.accel_rst_vec[1] = 0x9;
    Core::_multiclk__core__accel_resets(syms);
    const CData fft[4] = {0, 0, 1, 0};
    const CData viterbi[4] = {1, 0, 0, 1};
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_EQ(c.hart_fft_rstn[k], fft[k]) << k;
        EXPECT_EQ(c.hart_viterbi_rstn[k], viterbi[k]) << k;
    }
}

TEST_F(LocalBus, StatusVectorsAndGrant) {
    c.hart_active = 0x1;
    c.ocd_hart_vec = 0x4;
    Core::_multiclk__core__hart_status_vectors(syms);
    EXPECT_EQ(c.hart_run, 0x5);

    // No hart requests: granted.
    Core::_multiclk__core__sys_grant(syms);
    EXPECT_EQ(c.sys_hart_grant, 1);
    // Hart 1 requests without permission while it may run and nothing is busy: not granted.
    c.sys_hart_req_vec = 0x2;
    c.hart_halted = 0xF;
    Core::_multiclk__core__sys_grant(syms);
    EXPECT_EQ(c.sys_hart_grant, 0);
    c.sys_hart_permit_vec = 0x2;
    Core::_multiclk__core__sys_grant(syms);
    EXPECT_EQ(c.sys_hart_grant, 1);
    c.sys_hart_permit_vec = 0;
    c.hart_halted = 0xD;  // the requesting hart is stopped
    Core::_multiclk__core__sys_grant(syms);
    EXPECT_EQ(c.sys_hart_grant, 1);
}

}  // namespace
