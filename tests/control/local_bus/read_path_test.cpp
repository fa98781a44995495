// Core-local read path: which group answers a load, the word it returns, the write strobes, the
// hold of a presented word, and the CSR write data of the write, set and clear operations.
#include <functional>

#include "fixture.h"

namespace {

using Words = IData (CoreControlState::*)[4];

// One row of the read table. setup receives the core of a newly built model and fills only the
// registers the row needs; group names the word array that has to answer, and expected is compared
// with that array's element for hart.
struct ReadCase {
    const char* what;
    unsigned hart;
    IData addr;
    std::function<void(Core&)> setup;
    Words group;
    IData expected;
};

// Each row gets its own model, so a register set by one row cannot colour the next. A row that
// expects 0 cannot show which group answered, since every group then reads 0; it proves only that
// the offset yields nothing although the register behind it was filled.
TEST_F(LocalBus, EachGroupAnswersItsOffsetsWithTheRegistersOfThisCycle) {
    const ReadCase cases[] = {
        {"mstatus: MIE, MPP 3, FS 1", 2, 0xF0030C00,
         [](Core& c) {
             // One bit per hart: 0x4 is hart 2. The word is put together from MIE at bit 3 (0x8),
             // MPP 3 at bits 12:11 (0x1800) and FS 1 at bits 14:13 (0x2000), which gives 0x3808.
             c.mstatus_mie = 0x4;
             c.mstatus_mpp[2] = 3;
             c.mstatus_fs[2] = 1;
         },
         &Core::csr_rword, 0x3808},
        {"mstatus SD and MPIE", 0, 0xF0030C00,
         [](Core& c) {
             // SD lands in bit 31 and MPIE in bit 7. MPP is left unset here, so it adds nothing to
             // 0x80000080.
             c.mstatus_sd = 0x1;
             c.mstatus_mpie = 0x1;
         },
         &Core::csr_rword, 0x80000080},
        {"fcsr", 1, 0xF003000C, [](Core& c) { c.csr_frm[1] = 5; c.csr_fflags[1] = 0x13; }, &Core::csr_rword, 0xB3},
        {"misa", 0, 0xF0030C04, [](Core&) {}, &Core::csr_rword, 0x40901129},
        {"mip", 3, 0xF0030D10, [](Core& c) { c.msip = 0x8; c.ext_irq_pending = 0x8; }, &Core::csr_rword, 0x808},
        {"pmpcfg0 of the reading hart", 1, 0xF0030E80,
         [](Core& c) {
             // The four permission fields are stored apart, one bit per entry (two for A), and are
             // woven into one byte per entry. Entry 0 has R alone, 0x01. Entry 1 has X 0x04, A 3
             // at bits 4:3 (0x18) and L 0x80, together 0x9C, so the word is 0x9C01.
             c.pmp_cfg_r[1] = 0x1;
             c.pmp_cfg_x[1] = 0x2;
             c.pmp_cfg_a[1] = 0x3 << 2;  // entry 1 NAPOT
             c.pmp_cfg_l[1] = 0x2;
             c.pmp_cfg_w[0] = 0xFF;  // another hart's entries
         },
         &Core::csr_rword, 0x9C01},
        {"pmpaddr1", 2, 0xF0030EC4, [](Core& c) { c.pmp_addr[2][1] = 0x12345678; }, &Core::csr_rword, 0x12345678},
        {"pmpaddr2 is not readable", 1, 0xF0030EC8, [](Core& c) { c.pmp_addr[1][2] = 0x55; }, &Core::csr_rword, 0},
        {"bounds control of hart 3", 3, 0xF0031F20, [](Core& c) { c.csr_bound_en = 0x8; }, &Core::csr_rword, 0x03000009},
        {"identification word 1", 2, 0xF0031F04, [](Core& c) { c.csr_cpu_info_1[2] = 0x22102897; }, &Core::csr_rword,
         0x22102897},
        {"mhartid", 3, 0xF0033C50, [](Core&) {}, &Core::csr_rword, 3},
        {"marchid", 1, 0xF0033C48, [](Core&) {}, &Core::csr_rword, 0x80000211},
        {"mvendorid", 2, 0xF0033C44, [](Core&) {}, &Core::csr_rword, 0},
        {"mimpid", 0, 0xF0033C4C, [](Core&) {}, &Core::csr_rword, 0},
        {"cycleh: bit 31 reads 0", 0, 0xF0033200, [](Core& c) { c.mcycleh[0] = 0xFFFFFFFF; }, &Core::csr_rword,
         0x7FFFFFFF},
        {"timeh", 0, 0xF0033204, [](Core& c) { c.time_q = 0x0000000A00000001ULL; }, &Core::csr_rword, 0xA},
        {"offset bits 15:14 not 0", 0, 0xF0034C00, [](Core& c) { c.mstatus_mie = 1; }, &Core::csr_rword, 0},
        {"address not a multiple of 4", 0, 0xF0030C01, [](Core& c) { c.mstatus_mie = 1; }, &Core::csr_rword, 0},
        {"system register of the reading hart", 1, 0xF0038080, [](Core& c) { c.irq_pending[0] = 2; c.irq_pending[1] = 6; },
         &Core::sysreg_rword, 6},
        {"source priority 5", 2, 0xF0038014, [](Core& c) { c.irq_prio[5] = 4; }, &Core::sysreg_rword, 4},
        {"inter-hart source select", 0, 0xF0038200, [](Core& c) { c.ipi_src_sel = 0x4000; }, &Core::sysreg_rword, 0x8000},
        {"0x8204 reads 0", 0, 0xF0038204, [](Core& c) { c.ipi_senders[0] = 0xF; }, &Core::sysreg_rword, 0},
        {"hart 1's compare value from hart 3", 3, 0xF003C088, [](Core& c) { c.mtimecmp_lo[1] = 0xABCD; },
         &Core::timer_rword, 0xABCD},
        {"software interrupt of hart 2", 0, 0xF003C008, [](Core& c) { c.msip = 0x4; }, &Core::timer_rword, 1},
        {"timer configuration", 2, 0xF003C188, [](Core& c) { c.timer_tick_sel = 0xA; c.timer_en = 1; },
         &Core::timer_rword, 0x003F00A1},
        {"counter high word", 1, 0xF003C184, [](Core& c) { c.mtime_hi = 0xFFFFFFFF; }, &Core::timer_rword, 0x7FFFFFFF},
        {"active harts", 0, 0xF0010000, [](Core& c) { c.hart_active = 0x5; }, &Core::dev1_rword, 5},
        {"hart count", 2, 0xF0010004, [](Core&) {}, &Core::dev1_rword, 4},
        {"start address of hart 2", 1, 0xF0010018, [](Core& c) { c.hart_start_addr[2] = 0x80; }, &Core::dev1_rword,
         0x100},
        {"device 1 offset 0x10", 0, 0xF0010010, [](Core& c) { c.hart_active = 0xF; }, &Core::dev1_rword, 0},
        {"reset cause", 3, 0xF0020004, [](Core& c) { c.reset_cause = 2; }, &Core::dev2_rword, 2},
        {"guarded reset register", 0, 0xF0020008, [](Core& c) { c.reset_cause = 2; }, &Core::dev2_rword, 0},
        {"device 4 status after reset", 0, 0xF0040000, [](Core& c) { c.cap_src_sel = 1; }, &Core::dev4_rword, 0x107},
        {"device 4 status: busy during a playback, its error", 0, 0xF0040000,
         [](Core& c) {
             // The source select alone reads as 0x107, as in the row above. The running playback
             // adds busy at bit 14 (0x4000) and the error adds bit 16 (0x10000), giving 0x14107.
             c.cap_src_sel = 1;
             c.play_run = 2;
             c.play_err = 1;
         },
         &Core::dev4_rword, 0x14107},
        {"device 4 status: busy during a capture, both full flags", 1, 0xF0040000,
         [](Core& c) {
             // A capture raises the same busy bit 14 as a playback. The two full flags add bits 17
             // and 18 (0x60000), so 0x107 becomes 0x64107.
             c.cap_src_sel = 1;
             c.cap_run = 1;
             c.cap_full0 = 1;
             c.cap_full1 = 1;
         },
         &Core::dev4_rword, 0x64107},
        {"device 4 status: capture error alone", 2, 0xF0040000,
         [](Core& c) {
             // The capture error shares bit 16 with the playback error, and with no engine running
             // bit 14 stays 0.
             c.cap_src_sel = 1;
             c.cap_err = 1;
         },
         &Core::dev4_rword, 0x10107},
        {"device 4 signed sample components", 1, 0xF004003C, [](Core& c) { c.cap_sample = 0x39; }, &Core::dev4_rword,
         0x0003FFF9},
        {"device 4 event byte picked by the unit select", 2, 0xF004001C,
         [](Core& c) {
             // The two bytes of the event word differ, so the result tells which one was picked:
             // unit select 1 takes bits 15:8, 0xA5, and not the low byte 0x5A.
             c.evt_pend[2] = 0xA55A;
             c.ise_unit_sel[2] = 1;
         },
         &Core::dev4_rword, 0xA5},
        {"device 4 result word of the reading hart", 3, 0xF0040094, [](Core& c) { c.hart_result_cap[3] = 77; },
         &Core::dev4_rword, 77},
        {"device 7 line-store enable bit", 1, 0xF0070000, [](Core& c) { c.line_store_en = 0x2; }, &Core::dev7_rword, 1},
        {"device 7 identification", 0, 0xF0070008, [](Core&) {}, &Core::dev7_rword, 0x000A1562},
        {"debug register address", 2, 0xF00B0204, [](Core& c) { c.ocd_hreg_addr = 0x1234; }, &Core::dev11_rword, 0x1234},
        {"bits 31:28 play no part in a read", 1, 0x70030C04, [](Core&) {}, &Core::csr_rword, 0x40901129},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        // Replacing the model destroys the old one, so syms has to be fetched again. The fixture's
        // reference c cannot be rebound and still names the destroyed core; nothing in this loop
        // may use c, nor address(), load() or store(), which write through it.
        top = std::make_unique<Vtestbench>("TOP");
        syms = top->__VlSymsp;
        Core& core = syms->core;
        t.setup(core);
        const unsigned k = t.hart;
        // The address goes to the ports by hand for that reason. Every port copy gets the same
        // value, as each device group decodes its own copy.
        core.local_bus_addr[k] = core.csr_win_addr[k] = core.irq_bus_addr[k] = core.timer_bus_addr[k] = t.addr;
        core.dev1_port_addr[k] = core.dev2_port_addr[k] = core.dev4_bus_addr[k] = core.dev7_port_addr[k] = t.addr;
        core.hart_local_rd = static_cast<CData>(1U << k);
        // The block is called directly and no clock edge is run, so the words can be checked as
        // soon as it returns.
        Core::_multiclk__core__local_bus_read(syms);
        EXPECT_EQ((core.*t.group)[k], t.expected);
        // Exactly one group answers; the others read 0.
        const Words all[] = {&Core::csr_rword, &Core::sysreg_rword, &Core::timer_rword, &Core::dev1_rword,
                             &Core::dev2_rword, &Core::dev4_rword, &Core::dev7_rword, &Core::dev11_rword};
        for (Words w : all) {
            if (w != t.group) { EXPECT_EQ((core.*w)[k], 0u); }
        }
    }
}

// Selection inside device 3 goes by the device number and not by the offset: a load of mstatus,
// which only the CSR window answers, also selects the system registers and the timer. The masks
// hold one bit per hart, so hart 2 shows as 0x4.
TEST_F(LocalBus, TheThreeDevice3GroupsAllSelectAndLoadOnAnyDevice3Access) {
    c.mstatus_mie = 0x4;
    load(2, 0xF0030C00);
    readPath();
    EXPECT_EQ(c.csr_rd_sel, 0x4);
    EXPECT_EQ(c.sysreg_rd_sel, 0x4);
    EXPECT_EQ(c.timer_rd_sel, 0x4);
    EXPECT_EQ(c.csr_rword_load, 0x4);
    EXPECT_EQ(c.sysreg_rword_load, 0x4);
    EXPECT_EQ(c.timer_rword_load, 0x4);
    EXPECT_EQ(c.dev1_rd_sel | c.dev2_rd_sel | c.dev4_rd_sel | c.dev7_rd_sel | c.dev11_rd_sel, 0);
}

TEST_F(LocalBus, TheDebuggerSelectsAHartsPortButNotItsDebugRegisters) {
    // address() raises no load, so the select seen below comes from the debugger's bit for hart 0
    // alone.
    address(0, 0xF0030C04);
    c.ocd_local_sel = 0x1;
    readPath();
    EXPECT_EQ(c.csr_rd_sel, 0x1);
    EXPECT_EQ(c.csr_rword[0], 0x40901129u);

    // ocd_local_sel is still set from the first half; only the address moves, to the debug
    // registers of device 11.
    address(0, 0xF00B0200);
    c.ocd_hcmd = 7;
    readPath();
    EXPECT_EQ(c.dev11_rd_sel, 0);
    EXPECT_EQ(c.dev11_rword[0], 0u);
}

TEST_F(LocalBus, WriteStrobesNeedTheTopNibbleAndFollowThePortsOwner) {
    // A store with bits 31:28 = 7: no strobe, while a load there is still answered.
    store(1, 0x70030C00, 0x8);
    // local_wr_req is the request before the address is decoded, so it rises for this store too;
    // only the device strobe depends on the top nibble.
    readPath();
    EXPECT_EQ(c.local_wr_req, 0x2);
    EXPECT_EQ(c.csr_req_valid, 0);

    store(1, 0xF0030C00, 0x8);
    readPath();
    EXPECT_EQ(c.csr_req_valid, 0x2);
    EXPECT_EQ(c.irq_bus_wr, 0x2);  // the device-3 groups raise their strobes together
    EXPECT_EQ(c.timer_bus_wr, 0x2);

    // The debugger owns hart 1's port and does not write: the hart's store has no strobe.
    c.ocd_local_sel = 0x2;
    // hart_local_wr still holds hart 1's store from above. The owner of the port decides which
    // write line counts, so even the undecoded request drops to 0.
    readPath();
    EXPECT_EQ(c.local_wr_req, 0);
    EXPECT_EQ(c.csr_req_valid, 0);
    c.ocd_local_wr = 0x2;
    readPath();
    EXPECT_EQ(c.csr_req_valid, 0x2);
}

// Offset bit 15 splits device 4: 0x8010 has it set and gets no strobe, while 0x0010 gets one for
// hart 3 (0x8).
TEST_F(LocalBus, Device4WritesReachOnlyTheLowerHalfOfItsOffsets) {
    store(3, 0xF0048010, 1);
    readPath();
    EXPECT_EQ(c.dev4_bus_wr, 0);
    store(3, 0xF0040010, 1);
    readPath();
    EXPECT_EQ(c.dev4_bus_wr, 0x8);

    // store() only adds bits to hart_local_wr, so hart 3 is still storing to device 4 here. The
    // device 1 strobe nevertheless shows hart 2 alone, because each hart is decoded by its own
    // address.
    store(2, 0xF0010014, 0x200);
    readPath();
    EXPECT_EQ(c.dev1_bus_wr, 0x4);
    store(0, 0xF0070000, 1);
    readPath();
    EXPECT_EQ(c.dev7_bus_wr, 0x1);
}

TEST_F(LocalBus, AHeldWordIsPresentedAgainWhileTheWriteDataUsesTheLiveValue) {
    // The stage-2 word is given a value that no register set here would produce, so a held word
    // cannot be mistaken for a live read.
    c.csr_rword_q2[0] = 0xCAFE;
    c.csr_win_ack = 0x1;  // the hold bit of the CSR window
    c.mstatus_mie = 0x1;
    c.hart_csr_op[0] = 1;
    c.hart_csr_wdata[0] = 0x80;
    address(0, 0xF0031F00);  // no load: the hold alone loads stage 1
    readPath();
    EXPECT_EQ(c.csr_rword[0], 0xCAFEu);
    EXPECT_EQ(c.csr_rword_load, 0x1);

    // Now a real load competes with the hold. The presented word stays 0xCAFE, but the set
    // operation starts from the live mstatus: 0x8 with operand 0x80 gives 0x88.
    load(0, 0xF0030C00);
    readPath();
    EXPECT_EQ(c.csr_rword[0], 0xCAFEu);
    EXPECT_EQ(c.csr_req_wdata[0], 0x88u);  // live mstatus (MIE) set with bit 7
}

// Operations 1 and 3 OR the operand into the live value, 2 clears the operand's bits from it, and
// 0 ignores both and takes the store data. Without a read select the live value counts as 0, so a
// set yields the bare operand and a clear yields 0.
TEST_F(LocalBus, CsrWriteDataOfWriteSetAndClear) {
    struct Case {
        const char* what;
        unsigned op;
        bool read;         // the CSR window is selected, so the live value takes part
        IData live_mie;    // mstatus.MIE of hart 1
        IData expected;
    };
    const Case cases[] = {
        {"set", 1, true, 0, 0x1808},
        {"set, operation 3", 3, true, 0, 0x1808},
        {"clear", 2, true, 1, 0x1800},  // live 0x1808 with MIE set; operand clears bit 3
        {"write takes the store data", 0, true, 1, 0x5A5A},
        {"set without a read select", 1, false, 1, 0x8},
        {"clear without a read select", 2, false, 1, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        // All rows share one model and load() only adds to hart_local_rd; without this reset the
        // rows without a read would inherit the load of the row before.
        c.hart_local_rd = 0;
        // MPP 3 contributes 0x1800 to each live value, which makes a result built from the live
        // word differ from one built from the operand alone.
        c.mstatus_mpp[1] = 3;
        c.mstatus_mie = static_cast<CData>(t.live_mie << 1);
        c.hart_csr_op[1] = t.op;
        c.hart_csr_wdata[1] = 0x8;
        c.local_bus_wdata[1] = 0x5A5A;
        if (t.read) load(1, 0xF0030C00);
        else address(1, 0xF0030C00);
        readPath();
        EXPECT_EQ(c.csr_req_wdata[1], t.expected);
    }
}

// A port counts as a new request only while its acknowledge is low: selects 0x3 with acknowledge
// 0x2 leave 0x1, whereas busy covers both harts.
TEST_F(LocalBus, TheDebuggersStrobeOfADeviceIsItsHandshakeRequest) {
    c.ocd_dev1_sel = 0x3;
    c.dev1_ack = 0x2;
    readPath();
    EXPECT_EQ(c.dev1_req_new, 0x1);
    EXPECT_EQ(c.dev1_req_busy, 0x3);
    EXPECT_EQ(c.dev1_rword_load, 0x2);  // the held hart loads stage 1 without a read
}

}  // namespace

namespace {

// A hart without a load or store: no group is selected and none strobes, whatever the address;
// each group presents its stage-2 word exactly while its hold bit is set, else 0.
TEST_F(LocalBus, WithoutAnAccessOnlyTheHeldWordsAreDriven) {
    using CoreWords = IData (Core::*)[4];
    // Ties a group's presented word to its stage-2 word, its hold mask and its select mask, the
    // masks having one bit per hart, so that one loop can drive all the groups. Device 11 has no
    // row and is checked by name in the loop.
    struct Group {
        const char* what;
        CoreWords word;
        CoreWords held;
        CData Core::*hold;
        CData Core::*sel;
    };
    const Group groups[] = {
        {"CSR window", &Core::csr_rword, &Core::csr_rword_q2, &Core::csr_win_ack, &Core::csr_rd_sel},
        {"system registers", &Core::sysreg_rword, &Core::sysreg_rword_q2, &Core::dev3_ack, &Core::sysreg_rd_sel},
        {"timer", &Core::timer_rword, &Core::timer_rword_q2, &Core::timer_ack, &Core::timer_rd_sel},
        {"device 1", &Core::dev1_rword, &Core::dev1_rword_q2, &Core::dev1_ack, &Core::dev1_rd_sel},
        {"device 2", &Core::dev2_rword, &Core::dev2_rword_q2, &Core::dev2_ack, &Core::dev2_rd_sel},
        {"device 4", &Core::dev4_rword, &Core::dev4_rword_q2, &Core::dev4_ack, &Core::dev4_rd_sel},
        {"device 7", &Core::dev7_rword, &Core::dev7_rword_q2, &Core::dev7_ack, &Core::dev7_rd_sel},
    };
    // One address inside each group. Every address is tried with every group holding, so a hold
    // must work even when the address points at another device.
    const IData addrs[] = {0xF0030C00, 0xF0038080, 0xF003C180, 0xF0010000, 0xF0020004, 0xF0040000, 0xF0070008};
    for (const IData a : addrs) {
        // For the device 4 address this also raises local_dev4_hit for all harts, so the pass
        // shows that a hit without an access selects nothing.
        for (unsigned k = 0; k < 4; ++k) address(k, a);
        for (unsigned g = 0; g < 7; ++g) {
            const Group& grp = groups[g];
            SCOPED_TRACE(grp.what);
            c.hart_local_rd = 0;
            c.hart_local_wr = 0;
            c.ocd_local_sel = 0;
            // The model is kept between passes, so the hold mask set for the previous group has to
            // be cleared first.
            for (const Group& other : groups) c.*other.hold = 0;
            c.*grp.hold = 0x5;  // harts 0 and 2 hold their word
            // Each held word carries its group and hart, for example 0xA0000203 for group 2, hart
            // 3, so a word from the wrong place is noticed. The presented words start from a
            // filler, so a 0 found later was written by the read path and not left over.
            for (unsigned k = 0; k < 4; ++k) {
                (c.*grp.held)[k] = 0xA0000000u + (g << 8) + k;
                (c.*grp.word)[k] = 0xDEADBEEF;
            }
            c.dev11_rword[1] = 0xDEADBEEF;
            readPath();
            for (unsigned k = 0; k < 4; ++k) {
                EXPECT_EQ((c.*grp.word)[k], (k % 2 == 0) ? 0xA0000000u + (g << 8) + k : 0u) << "hart " << k;
            }
            EXPECT_EQ(c.dev11_rword[1], 0u);
            EXPECT_EQ(c.*grp.sel, 0);
            EXPECT_EQ(c.local_wr_req, 0);
            // The strobes are ORed together, so a stray bit in one of them fails the check, though
            // the message does not tell which.
            EXPECT_EQ(c.csr_req_valid | c.irq_bus_wr | c.dev1_bus_wr | c.dev2_wr | c.dev4_bus_wr | c.dev7_bus_wr
                          | c.dev11_wr,
                      0);
        }
    }
}

}  // namespace
