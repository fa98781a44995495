// The harts' load/store request, its export, and the integer write port with the debugger's match.
#include "model_fixture.h"

namespace {

using Core = Vtestbench_processor_core;

// The fixture feeds and evaluates hart 1's request block alone. Inputs keep their values from one
// run() to the next within a test, so a second step sets only what differs from the first. Arrays
// are indexed by hart, while the packed vectors hold one bit per hart.
class CoreRequestTest : public ModelTest {
protected:
    // Must stay 1, because run() calls the hart 1 block by name; with another value the tests
    // would prepare and inspect entries of a different hart.
    static constexpr unsigned k = 1;

    // A memory stage that may issue: every permit of hart k set, no fault, machine mode.
    void ready_stage() {
        // Only the permits are set here; request fields are neither set nor cleared. A loop that
        // calls this again must therefore rewrite each request or fault input that its cases vary.
        core.adv_hist1[k] = 1;
        core.multicycle_idle[k] = 1;
        core.ise_permit[k] = 1;
        core.mem_permit[k] = 1;
        core.pipe_hold_q[k] = 1;
        core.mem_valid[k] = 1;
        core.hart_gate_vec = 0xF;
        core.hart_halted = 0xF;
        core.hart_run = 0xF;
    }
    // Evaluates the block once by a direct call, without a clock edge, so a flag that the pipeline
    // would register between two cycles has to be set by the test itself.
    void run() { Core::_multiclk__core__hart1_mem_request(syms); }
    bool bit(CData v) const { return (v >> k) & 1; }
};

TEST_F(CoreRequestTest, RomRamAccessFollowsTheHeldPermit) {
    ready_stage();
    core.mem_sys_load[k] = 1;
    core.mem_sys_be[k] = 0x3;
    core.mem_fence[k] = 1;
    run();
    EXPECT_TRUE(bit(core.hart_mem_rd));
    EXPECT_EQ(core.hart_mem_be[k], 0x3);
    EXPECT_TRUE(bit(core.fence_vec));
    EXPECT_EQ(core.ldst_issue[k], 1);

    // An accepted interrupt stops new accesses, but ROM/RAM requests and FENCE follow G3.
    core.irq_accept[k] = 1;
    // A nonzero APB load type is requested here so that the zero expected on hart_apb_ltype shows
    // the request being suppressed, not merely absent.
    core.mem_apb_load_type[k] = 3;
    run();
    EXPECT_EQ(core.ldst_issue[k], 0);
    EXPECT_EQ(core.hart_apb_ltype[k], 0);
    EXPECT_TRUE(bit(core.hart_mem_rd));
    EXPECT_TRUE(bit(core.fence_vec));

    // The interrupt stays accepted and the request inputs are unchanged, so dropping this one
    // permit is what must remove the read, its byte enables and the fence.
    core.pipe_hold_q[k] = 0;
    run();
    EXPECT_FALSE(bit(core.hart_mem_rd));
    EXPECT_EQ(core.hart_mem_be[k], 0);
    EXPECT_FALSE(bit(core.fence_vec));
    EXPECT_EQ(core.fence_vec & ~(1u << k), 0);  // other harts' bits untouched
}

TEST_F(CoreRequestTest, ApbAccessesAreNeverIssuedInUserMode) {
    ready_stage();
    core.mem_apb_load_type[k] = 2;
    core.mem_apb_be[k] = 0xC;
    run();
    EXPECT_EQ(core.hart_apb_ltype[k], 2);
    EXPECT_EQ(core.hart_apb_be[k], 0xC);
    // user_mode is a vector with one bit per hart, so hart 1 is bit 1. The requested type 2 and
    // byte enables 0xC remain set, which ties the zeros below to the mode change.
    core.user_mode = 1 << k;
    run();
    EXPECT_EQ(core.hart_apb_ltype[k], 0);
    EXPECT_EQ(core.hart_apb_be[k], 0);
}

TEST_F(CoreRequestTest, OnlyWordAccessesReachTheCoreLocalSpace) {
    // A word load is load_type 3 and a word store is be 0xF; type 2 or be 0x1 is too narrow and
    // must raise no strobe. The CSR rows request both directions at once, so rd and wr together
    // show whether the access was let through, and the last row shows that user mode does not stop
    // a legal one.
    struct Case {
        const char* what;
        bool user, csr, illegal;
        CData load_type, be;
        bool rd, wr;
    };
    const Case cases[] = {
        {"word load", 0, 0, 0, 3, 0, 1, 0},        {"halfword load", 0, 0, 0, 2, 0, 0, 0},
        {"word store", 0, 0, 0, 0, 0xF, 0, 1},     {"byte store", 0, 0, 0, 0, 0x1, 0, 0},
        {"legal CSR", 0, 1, 0, 3, 0xF, 1, 1},       {"illegal CSR", 0, 1, 1, 3, 0xF, 0, 0},
        {"user plain load", 1, 0, 0, 3, 0, 0, 0},  {"user legal CSR", 1, 1, 0, 3, 0xF, 1, 1},
    };
    for (const Case& c : cases) {
        ready_stage();
        core.mem_local[k] = 1;
        core.user_mode = static_cast<CData>(c.user << k);
        core.mem_csr[k] = c.csr;
        core.csr_illegal[k] = c.illegal;
        core.mem_req_load_type[k] = c.load_type;
        core.mem_req_be[k] = c.be;
        run();
        EXPECT_EQ(bit(core.hart_local_rd), c.rd) << c.what;
        EXPECT_EQ(bit(core.hart_local_wr), c.wr) << c.what;
    }
}

TEST_F(CoreRequestTest, DoublewordBankStoreTakesTwoCycles) {
    ready_stage();
    core.mem_bank[k] = 1;
    core.mem_bank_ok[k] = 1;
    core.mem_req_store_type[k] = 7;
    core.mem_req_be[k] = 0xF;
    core.mem_sys_load[k] = 1;  // would be a ROM/RAM request if a new access were issued
    run();
    EXPECT_EQ(core.hart_bank_be[k], 0xF);
    EXPECT_EQ(core.bank_st64_next[k], 1);
    // The pipeline holds bank_st64_next for one clock as the second-word flag.
    core.mem_dword_st_hi[k] = 1;
    run();
    EXPECT_EQ(core.hart_bank_be[k], 0xF);
    EXPECT_EQ(core.ldst_issue[k], 0);
    EXPECT_FALSE(bit(core.hart_mem_rd));
}

TEST_F(CoreRequestTest, FaultingBankAccessIssuesNothingButCompletesAPendingSecondWord) {
    // Each row raises one fault source, and since all three inputs are written on every pass, the
    // source of the previous row is lowered again.
    const struct { const char* what; bool range, bound, pmp; } faults[] = {
        {"outside the window", 1, 0, 0}, {"bound fault", 0, 1, 0}, {"PMP fault", 0, 0, 1}};
    for (const auto& f : faults) {
        ready_stage();
        core.mem_bank[k] = 1;
        core.mem_load_req[k] = 1;
        core.mem_req_be[k] = 0x3;
        core.mem_bank_range_fault[k] = f.range;
        core.bound_fault[k] = f.bound;
        core.data_access_fault[k] = f.pmp;
        // The previous pass leaves this flag at 1, which would raise the bank read expected to be
        // absent in the first half of the pass.
        core.mem_dword_ld_hi[k] = 0;
        run();
        EXPECT_FALSE(bit(core.hart_bank_rd)) << f.what;
        EXPECT_EQ(core.hart_bank_be[k], 0) << f.what;
        // The fault inputs are still set, so the read strobe now shows that the second word of a
        // doubleword load already under way is not held back by them.
        core.mem_dword_ld_hi[k] = 1;
        run();
        EXPECT_TRUE(bit(core.hart_bank_rd)) << f.what;
    }
}

TEST_F(CoreRequestTest, ExceptionCommitsWhenTheFaultingInstructionRetires) {
    // Commit needs both inputs. The committing row comes first, so the later rows must also
    // replace the 1 it left in exc_commit.
    const struct { bool valid, retire, commit; } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        core.exc_valid[k] = c.valid;
        core.retire[k] = c.retire;
        run();
        EXPECT_EQ(core.exc_commit[k], c.commit);
    }
}

TEST_F(CoreRequestTest, ExportCopiesTheRegisteredRequestOfItsHart) {
    core.mem_addr[k] = 0x40001000;
    core.mem_store_data[k] = 0xFFFFFFFF3F800000ull;
    core.mem_amo_op[k] = 6;
    core.mem_sc[k] = 1;
    core.mem_store_type[k] = 7;
    core.exc_entry_q[k] = 1;
    Core::_sequent__core__hart1_request_export(syms);
    EXPECT_EQ(core.ldst_req_addr[k], 0x40001000u);
    EXPECT_EQ(core.ldst_req_wdata[k], 0x3F800000u);
    EXPECT_EQ(core.ldst_req_wdata_hi[k], 0xFFFFFFFFu);
    // The 6 comes from mem_amo_op: despite its name, this output carries that field here and not a
    // byte mask.
    EXPECT_EQ(core.ldst_req_be[k], 6);
    // Comparing the whole vector with 1 << 1 = 2 also checks that no other hart's bit is set.
    EXPECT_EQ(core.ldst_req_sc, 1 << k);
    EXPECT_EQ(core.ldst_req_lr, 0);
    EXPECT_EQ(core.ldst_req_dword, 1 << k);
    EXPECT_EQ(core.hart_dbg_req, 1 << k);
    EXPECT_EQ(core.irq_trap_vec, 0);

    // Hart 3's export block copies the two trap flags only; its decode stage exports the rest.
    core.mem_addr[3] = 0x1234;
    core.irq_entry_q[3] = 1;
    Core::_sequent__core__hart3_request_export(syms);
    EXPECT_EQ(core.ldst_req_addr[3], 0u);
    EXPECT_EQ(core.irq_trap_vec, 1 << 3);
    // The vector is shared by the harts, so hart 3's export may change only bit 3; the bit that
    // hart 1 set earlier has to survive.
    EXPECT_EQ(core.hart_dbg_req, 1 << k);
}

TEST_F(CoreRequestTest, WritePortCarriesThePipelineUnlessTheDebuggerSelectsTheHart) {
    // Each hart gets its own index, data and address, so a value delivered to the wrong hart's
    // field cannot pass the checks.
    for (unsigned h = 0; h < 4; ++h) {
        core.hart_rf32_wr_index[h] = static_cast<CData>(10 + h);
        core.hart_rf32_wr_data[h] = 0x100 + h;
        core.ldst_req_addr[h] = 0xD0000000u | (h << 2) | 0x7FF0;
        core.ldst_req_wdata[h] = 0x200 + h;
    }
    core.hart_rf32_wr_en = 0x9;
    Core::_multiclk__core__hart_rf_write_debug_match(syms);
    EXPECT_EQ(core.bank_rf32_wr_en, 0x9);
    for (unsigned h = 0; h < 4; ++h) {
        EXPECT_EQ((core.bank_rf32_wr_index >> (5 * h)) & 31, 10 + h);
        EXPECT_EQ(core.bank_rf32_wr_data[h], 0x100 + h);
        // The bank memory takes a 13-bit word index: the two byte bits are dropped and the upper
        // address bits cut off. For hart 3, 0xD0007FFC becomes 0x1FFF, the highest index.
        EXPECT_EQ((core.bank_lmem_addr_b >> (13 * h)) & 0x1FFF, ((0x7FF0u | (h << 2)) >> 2) & 0x1FFF);
        EXPECT_EQ(core.bank_lmem_wdata_b[h], 0x200 + h);
        EXPECT_EQ(core.local_dev_addr[h], core.ldst_req_addr[h]);
    }

    // The debugger writes register 5 of hart 2's integer file.
    core.ocd_rf_sel = 1 << 2;
    // The register number is the byte address divided by 4, so 0x14 selects register 5. Of the
    // 64-bit debug data the integer port takes the low word, 0x55.
    core.ocd_addr = 0x14;
    core.ocd_data0 = 0xAB00000055ull;
    core.ocd_wr_strobe = 1;
    Core::_multiclk__core__hart_rf_write_debug_match(syms);
    EXPECT_EQ((core.bank_rf32_wr_index >> 10) & 31, 5u);
    EXPECT_EQ(core.bank_rf32_wr_data[2], 0x55u);
    // The pipeline's enables 0x9 for harts 0 and 3 are kept and the debugger adds bit 2 for hart
    // 2, giving 0xD.
    EXPECT_EQ(core.bank_rf32_wr_en, 0xD);
    EXPECT_EQ((core.bank_rf32_wr_index >> 5) & 31, 11u);

    // Hart 1's floating-point file: the integer port keeps the pipeline's enable.
    core.ocd_rf_sel = 1 << 1;
    core.ocd_rf64_sel = 1 << 1;
    Core::_multiclk__core__hart_rf_write_debug_match(syms);
    // The debug write strobe is still high, but the pipeline's enable 0x9 has no bit for hart 1,
    // so the bit must stay 0.
    EXPECT_EQ(core.bank_rf32_wr_en & 2, 0);
}

TEST_F(CoreRequestTest, CoreLocalRequestAndDeviceSelects) {
    core.ldst_req_addr[0] = 0xF0040010;  // hart 0's own device-4 access
    core.ldst_req_addr[2] = 0x40000000;
    // Hart 2's own address and data differ from the debugger's, so the values on the ports tell
    // which of the two sources was selected.
    core.ldst_req_wdata[2] = 0x77;
    core.ocd_local_sel = 1 << 2;
    core.ocd_addr = 0x00070008;  // device id 7 without the 0xF region bits
    core.ocd_data0 = 0x99;
    Core::_multiclk__core__hart_rf_write_debug_match(syms);
    EXPECT_EQ(core.local_bus_addr[2], 0x00070008u);
    EXPECT_EQ(core.dev4_bus_wdata[2], 0x99u);
    EXPECT_EQ(core.ocd_dev7_sel, 1 << 2);
    EXPECT_EQ(core.hart_ocd_dev7_sel[2], 1);
    EXPECT_EQ(core.hart_ocd_dev8_sel[2], 0);
    EXPECT_EQ(core.ocd_dev4_sel, 0);
    EXPECT_EQ(core.local_dev4_hit, 1);  // no debugger selection needed
    EXPECT_EQ(core.soc_req_addr[4], 0x00070008u);
    EXPECT_EQ(core.soc_req_wdata[4], 0x99u);
}

TEST_F(CoreRequestTest, WithoutTheDebuggerEveryPortCarriesItsHartsRequest) {
    // A debugger selection first, so that every output left from it must be replaced.
    core.ldst_req_addr[1] = 0x00080004;
    core.ocd_local_sel = 1 << 1;
    core.ocd_addr = 0x00080004;  // device 8 through hart 1's port
    Core::_multiclk__core__hart_rf_write_debug_match(syms);
    // Without this 1 the later check for 0 would prove nothing about replacement, so the test
    // stops here if the selection did not take effect.
    ASSERT_EQ(core.hart_ocd_dev8_sel[1], 1);
    core.ocd_local_sel = 0;

    // A device-4 hit needs 0xF in address bits 31:28 and exactly 4 in bits 27:16. 0xF1040010 has
    // the right region but 0x104 in the id field, so a compare of the low eight id bits alone
    // would wrongly accept it.
    struct Case {
        IData addr;
        bool dev4;
    };
    const Case cases[4] = {
        {0xF0040010, true},   // device 4 in the core-local space
        {0xF0050010, false},  // another device
        {0x00040010, false},  // device 4's bits without the 0xF region
        {0xF1040010, false},  // device 0x104
    };
    for (unsigned h = 0; h < 4; ++h) {
        core.ldst_req_addr[h] = cases[h].addr;
        core.ldst_req_wdata[h] = 0x300 + h;
        core.hart_rf32_wr_index[h] = static_cast<CData>(0xE0 | (20 + h));  // bits above 4 are not the index
    }
    core.hart_rf32_wr_en = 0xF6;  // bits above 3 belong to no hart
    Core::_multiclk__core__hart_rf_write_debug_match(syms);
    EXPECT_EQ(core.bank_rf32_wr_en, 0x6);
    for (unsigned h = 0; h < 4; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ((core.bank_rf32_wr_index >> (5 * h)) & 31, 20 + h);
        EXPECT_EQ((core.local_dev4_hit >> h) & 1, cases[h].dev4 ? 1 : 0);
        EXPECT_EQ((core.bank_lmem_addr_b >> (13 * h)) & 0x1FFF, (cases[h].addr >> 2) & 0x1FFF);
        EXPECT_EQ(core.hart_ocd_dev7_sel[h], 0);
        EXPECT_EQ(core.hart_ocd_dev8_sel[h], 0);
        for (const IData* addr : {core.local_dev_addr, core.local_bus_addr, core.irq_bus_addr, core.timer_bus_addr,
                                  core.dev1_port_addr, core.dev2_port_addr, core.dev4_bus_addr, core.dev7_port_addr,
                                  core.csr_win_addr})
            EXPECT_EQ(addr[h], cases[h].addr);
        for (const IData* data : {core.local_dev_wdata, core.local_bus_wdata, core.irq_bus_wdata, core.timer_bus_wdata,
                                  core.dev1_port_wdata, core.dev2_port_wdata, core.dev4_bus_wdata, core.dev7_port_wdata,
                                  core.csr_win_wdata})
            EXPECT_EQ(data[h], 0x300 + h);
    }
    // Four 5-bit fields fill bits 19:0, so the extra high bits put into each index above must not
    // spill past them.
    EXPECT_EQ(core.bank_rf32_wr_index >> 20, 0u);
    EXPECT_EQ(core.ocd_dev1_sel | core.ocd_dev2_sel | core.ocd_dev3_sel | core.ocd_dev3_sel_b | core.ocd_dev3_sel_c
                  | core.ocd_dev4_sel | core.ocd_dev7_sel,
              0);
}

TEST_F(CoreRequestTest, BreakAndWatchMatchesOfRunningHarts) {
    core.hart_run = 0xF;
    core.hart_mem_access_vec = 0xF;
    core.ocd_break_addr[3] = 0x1000;
    core.ocd_break_addr[0] = 0x2000;  // not valid
    core.ocd_break_addr[6] = 0x40000008;
    core.ocd_break_valid = (1 << 3) | (1 << 6);
    core.dbg_alu_pc[0] = 0x1000;
    // Hart 1's PC equals the address in slot 0, whose valid bit is clear, so it must not hit.
    core.dbg_alu_pc[1] = 0x2000;
    core.req_addr_copy[2] = 0x40000008;
    core.req_addr_copy[3] = 0x40000008;
    core.hart_mem_access_vec = 0x7;  // hart 3 presents no access
    Core::_multiclk__core__hart_rf_write_debug_match(syms);
    // Hits are reported per hart, not per slot: hart 0 matches slot 3 and sets bit 0, and hart 2's
    // access matches slot 6 and sets bit 2 of the watch vector.
    EXPECT_EQ(core.ocd_break_hit, 0x1);
    EXPECT_EQ(core.ocd_watch_hit, 0x4);
    // Only hart 0's run bit is cleared; its PC still equals a valid address, so the hit has to
    // vanish because the hart is not running.
    core.hart_run = 0xE;
    Core::_multiclk__core__hart_rf_write_debug_match(syms);
    EXPECT_EQ(core.ocd_break_hit, 0);
}

}  // namespace
