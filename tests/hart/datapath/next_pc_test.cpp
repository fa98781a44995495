// Next-PC selection, branch resolution and the data-address bound check.
#include "fixture.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr int kHart = 1;

class NextPcTest : public HartBlockTest {
protected:
    void SetUp() override {
        HartBlockTest::SetUp();
        Core& c = core();
        c.if_pc[kHart] = 0x100;         // byte address 0x200
        c.alu_pc[kHart] = 0x40;         // memory-stage branch at byte address 0x80
        c.id_target[kHart] = 0x1000;
        c.csr_mtvec[kHart] = 0x8000;
        c.csr_mepc[kHart] = 0x2468;
    }
    IData run() {
        Core::_multiclk__core__hart1_next_pc(syms());
        return core().next_pc[kHart];
    }
};

TEST_F(NextPcTest, SequentialFetchWrapsAtTheTopOfTheAddressSpace) {
    EXPECT_EQ(run(), 0x102u);
    core().if_pc[kHart] = 0x7FFFFFFE;
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(core().hart_next_pc[kHart], 0u);
}

TEST_F(NextPcTest, BranchInDecodeIsPredictedTakenAndANotTakenOneIsCorrected) {
    Core& c = core();
    c.id_branch[kHart] = 1;
    EXPECT_EQ(run(), 0x800u);  // predicted taken: the decode target

    // The memory stage finds an older branch not taken: fetch resumes behind it and the
    // branch now in decode is ignored.
    c.branch_not_taken[kHart] = 1;
    EXPECT_EQ(run(), 0x42u);

    // The instruction right after a control transfer does not redirect.
    c.branch_not_taken[kHart] = 0;
    c.ex_redirect[kHart] = 1;
    EXPECT_EQ(run(), 0x102u);
}

TEST_F(NextPcTest, AJumpFetchedOnTheWrongPathDoesNotSteerTheFetch) {
    // A branch corrected in the memory stage leaves the instruction fetched behind the wrong
    // prediction in decode; the pipeline cancels it, and its jump target is not fetched.
    Core& c = core();
    c.id_jump[kHart] = 1;
    EXPECT_EQ(run(), 0x800u);
    c.mem_req_done[kHart] = 1;
    EXPECT_EQ(run(), 0x102u);
    c.exc_entry_q[kHart] = 1;  // a pending trap still goes to the trap vector
    EXPECT_EQ(run(), 0x4000u);
}

TEST_F(NextPcTest, TrapEntryGoesToTheTrapVectorWhateverDecodeHolds) {
    Core& c = core();
    c.id_mret[kHart] = 1;
    c.id_jump[kHart] = 1;
    c.exc_entry_q[kHart] = 1;
    EXPECT_EQ(run(), 0x4000u);
    c.exc_entry_q[kHart] = 0;
    c.irq_entry_q[kHart] = 1;
    c.ex_redirect[kHart] = 1;  // a pending trap redirects even in a redirect shadow
    EXPECT_EQ(run(), 0x4000u);
}

TEST_F(NextPcTest, MretReturnsToMepcAndReportsItsBitOne) {
    Core& c = core();
    c.id_mret[kHart] = 1;
    c.id_jump[kHart] = 1;
    EXPECT_EQ(run(), 0x1234u);
    EXPECT_EQ(c.target_misaligned[kHart], 0);
    c.csr_mepc[kHart] = 0x246A;
    EXPECT_EQ(run(), 0x1235u);
    EXPECT_EQ(c.target_misaligned[kHart], 1);
    // After a control transfer the MRET does not redirect, but still reports the target bit.
    c.ex_redirect[kHart] = 1;
    EXPECT_EQ(run(), 0x102u);
    EXPECT_EQ(c.target_misaligned[kHart], 1);
}

TEST_F(NextPcTest, MretInUserModeIsAFetchAccessFault) {
    Core& c = core();
    c.mem_mret[kHart] = 1;
    run();
    EXPECT_EQ(c.fetch_access_fault[kHart], 0);
    c.user_mode = 1u << kHart;
    run();
    EXPECT_EQ(c.fetch_access_fault[kHart], 1);
}

// WFI is an illegal instruction in user mode only (in machine mode it runs, and returns at once).
TEST_F(NextPcTest, WfiInUserModeIsAnIllegalInstructionFault) {
    Core& c = core();
    c.mem_wfi[kHart] = 1;
    run();
    EXPECT_EQ(c.wfi_user_fault[kHart], 0);
    c.user_mode = 1u << kHart;
    run();
    EXPECT_EQ(c.wfi_user_fault[kHart], 1);
    EXPECT_EQ(c.fetch_access_fault[kHart], 0);
    c.mem_wfi[kHart] = 0;
    run();
    EXPECT_EQ(c.wfi_user_fault[kHart], 0);
}

// The memory-stage instruction's faults as the privilege filters them: a fetch or data PMP fault
// counts in user mode, a locked entry's fault in machine mode; a load-reserved or store-conditional
// to the bank memory is an access fault; FP state used while FS is off; a branch's or a jump's
// target with bit 1 set; and the FENCE.I request, which a fetch fault withholds.
TEST_F(NextPcTest, FaultFlagsOfTheMemoryStageInstruction) {
    struct Row {
        const char* what;
        bool user, branch, jump, target_bit1, fp_use, fp_on;
        bool fetch, fetch_lock, data, data_lock, bank, lr, sc, fence_i;
        CData misaligned, fp_off, fetch_fault, data_fault, fence_req;
    };
    const Row rows[] = {
        {"nothing", false, false, false, false, false, false, false, false, false, false, false, false, false, false,
         0, 0, 0, 0, 0},
        {"branch to bit 1", false, true, false, true, false, false, false, false, false, false, false, false, false,
         false, 1, 0, 0, 0, 0},
        {"jump to bit 1", false, false, true, true, false, false, false, false, false, false, false, false, false, false,
         1, 0, 0, 0, 0},
        {"bit 1 without a transfer", false, false, false, true, false, false, false, false, false, false, false, false,
         false, false, 0, 0, 0, 0, 0},
        {"branch to a word", false, true, false, false, false, false, false, false, false, false, false, false, false,
         false, 0, 0, 0, 0, 0},
        {"FP use with FS off", false, false, false, false, true, false, false, false, false, false, false, false, false,
         false, 0, 1, 0, 0, 0},
        {"FP use with FS on", false, false, false, false, true, true, false, false, false, false, false, false, false,
         false, 0, 0, 0, 0, 0},
        {"user fetch fault", true, false, false, false, false, false, true, false, false, false, false, false, false,
         false, 0, 0, 1, 0, 0},
        {"user, locked fetch fault only", true, false, false, false, false, false, false, true, false, false, false,
         false, false, false, 0, 0, 0, 0, 0},
        {"machine, locked fetch fault", false, false, false, false, false, false, false, true, false, false, false,
         false, false, false, 0, 0, 1, 0, 0},
        {"machine, fetch fault only", false, false, false, false, false, false, true, false, false, false, false, false,
         false, false, 0, 0, 0, 0, 0},
        {"user data fault", true, false, false, false, false, false, false, false, true, false, false, false, false,
         false, 0, 0, 0, 1, 0},
        {"user, locked data fault only", true, false, false, false, false, false, false, false, false, true, false,
         false, false, false, 0, 0, 0, 0, 0},
        {"machine, locked data fault", false, false, false, false, false, false, false, false, false, true, false,
         false, false, false, 0, 0, 0, 1, 0},
        {"machine, data fault only", false, false, false, false, false, false, false, false, true, false, false, false,
         false, false, 0, 0, 0, 0, 0},
        {"load-reserved to the bank", false, false, false, false, false, false, false, false, false, false, true, true,
         false, false, 0, 0, 0, 1, 0},
        {"store-conditional to the bank", false, false, false, false, false, false, false, false, false, false, true,
         false, true, false, 0, 0, 0, 1, 0},
        {"load-reserved elsewhere", false, false, false, false, false, false, false, false, false, false, false, true,
         true, false, 0, 0, 0, 0, 0},
        {"plain bank access", false, false, false, false, false, false, false, false, false, false, true, false, false,
         false, 0, 0, 0, 0, 0},
        {"FENCE.I", false, false, false, false, false, false, false, false, false, false, false, false, false, true, 0,
         0, 0, 0, 1},
        {"FENCE.I with a fetch fault", false, false, false, false, false, false, false, true, false, false, false,
         false, false, true, 0, 0, 1, 0, 0},
    };
    Core& c = core();
    for (const Row& r : rows) {
        c.user_mode = r.user ? 1u << kHart : 0;
        c.id_branch[kHart] = r.branch;
        c.id_jump[kHart] = r.jump;
        c.id_target[kHart] = r.target_bit1 ? 0x1002 : 0x1000;
        c.mem_fp_state_use[kHart] = r.fp_use;
        c.fp_enabled = r.fp_on ? 1u << kHart : 0;
        c.mem_pmp_fetch_fault[kHart] = r.fetch;
        c.mem_pmp_fetch_lock_fault[kHart] = r.fetch_lock;
        c.pmp_data_fault[kHart] = r.data;
        c.pmp_data_lock_fault[kHart] = r.data_lock;
        c.mem_bank[kHart] = r.bank;
        c.mem_lr[kHart] = r.lr;
        c.mem_sc[kHart] = r.sc;
        c.mem_fence_i[kHart] = r.fence_i;
        c.fence_i_req = 0;
        run();
        EXPECT_EQ(c.target_misaligned[kHart], r.misaligned) << r.what;
        EXPECT_EQ(c.fp_disabled_fault[kHart], r.fp_off) << r.what;
        EXPECT_EQ(c.fetch_access_fault[kHart], r.fetch_fault) << r.what;
        EXPECT_EQ(c.data_access_fault[kHart], r.data_fault) << r.what;
        EXPECT_EQ(c.fence_i_req, r.fence_req ? 1u << kHart : 0u) << r.what;
    }
}

TEST_F(NextPcTest, InterruptsAreAdmittedByMieOrUserMode) {
    Core& c = core();
    c.mem_plain[kHart] = 1;
    run();
    EXPECT_EQ(c.irq_accept[kHart], 0);
    c.user_mode = 1u << kHart;
    run();
    EXPECT_EQ(c.irq_accept[kHart], 1);
    c.user_mode = 0;
    c.mstatus_mie = 1u << kHart;
    run();
    EXPECT_EQ(c.irq_accept[kHart], 1);
    c.mem_plain[kHart] = 0;  // multiplies, divides, custom and squashed instructions take none
    run();
    EXPECT_EQ(c.irq_accept[kHart], 0);
}

TEST_F(NextPcTest, BoundCheckWindowIsInclusiveAtBothEnds) {
    Core& c = core();
    c.csr_bound_en = 1u << kHart;
    c.csr_bound_lo[kHart] = 0x40001000;
    c.csr_bound_hi[kHart] = 0x40001FFF;
    c.mem_rs1_is_x2[kHart] = 1;
    c.mem_load_type[kHart] = 3;
    const struct {
        IData addr;
        CData fault;
    } cases[] = {
        {0x40000FFF, 1}, {0x40001000, 0}, {0x40001800, 0}, {0x40001FFF, 0}, {0x40002000, 1},
    };
    for (const auto& tc : cases) {
        c.mem_addr[kHart] = tc.addr;
        run();
        EXPECT_EQ(c.bound_fault[kHart], tc.fault) << std::hex << tc.addr;
    }
    c.mem_addr[kHart] = 0x40002000;
    c.mem_load_type[kHart] = 0;
    c.mem_store_type[kHart] = 7;  // a store counts like a load
    run();
    EXPECT_EQ(c.bound_fault[kHart], 1);
    c.mem_rs1_is_x2[kHart] = 0;   // only x2-based accesses take part
    run();
    EXPECT_EQ(c.bound_fault[kHart], 0);
    c.mem_rs1_is_x2[kHart] = 1;
    c.csr_bound_en = 0;           // the enable is per hart
    run();
    EXPECT_EQ(c.bound_fault[kHart], 0);
    c.csr_bound_en = 1u << kHart;
    c.csr_bound_lo[kHart] = 0;
    c.csr_bound_hi[kHart] = 0xFFFFFFFF;
    run();
    EXPECT_EQ(c.bound_fault[kHart], 0);
}

// A store past the ROM's or the RAM's 4 MiB is an access fault as it leaves the memory stage; a load
// at the same address is not (its fault comes with the bus's answer), nor a store inside. The RAM's
// range runs to 0x7FFFFFFF; a store to 0x20000000-0x3FFFFFFF belongs to nothing (an illegal
// instruction, decided elsewhere), not to this fault.
TEST_F(NextPcTest, AStorePastAMemoryIsAnAccessFaultAndALoadThereIsNot) {
    Core& c = core();
    const struct {
        IData addr;
        bool store;
        CData fault;
    } cases[] = {
        {0x00400000, true, 1},  {0x003FFFFC, true, 0},  {0x40400000, true, 1},  {0x403FFFFC, true, 0},
        {0x00400000, false, 0}, {0x40400000, false, 0}, {0x003FFFFC, false, 0},
        {0x7FFFFFFC, true, 1},  {0x30000000, true, 0},  {0x3FFFFFFC, true, 0},
        // Any one address bit above the 4 MiB alone puts a store past the memory.
        {0x00800000, true, 1},  {0x01000000, true, 1},  {0x02000000, true, 1},  {0x04000000, true, 1},
        {0x08000000, true, 1},  {0x10000000, true, 1},
        {0x40800000, true, 1},  {0x41000000, true, 1},  {0x42000000, true, 1},  {0x44000000, true, 1},
        {0x48000000, true, 1},  {0x50000000, true, 1},  {0x60000000, true, 1},  {0x42000000, false, 0},
    };
    for (const auto& tc : cases) {
        c.mem_addr[kHart] = tc.addr;
        c.mem_store_type[kHart] = tc.store ? 3 : 0;
        c.mem_load_type[kHart] = tc.store ? 0 : 3;
        run();
        EXPECT_EQ(c.data_access_fault[kHart], tc.fault) << std::hex << tc.addr << (tc.store ? " store" : " load");
    }
}

// The FP memory access's first-beat flag: raised for an FP load, a doubleword store or a bank answer
// of the first beat, except while the hart may run on with that answer (run permit and first beat).
TEST_F(NextPcTest, TheFpMemoryFirstBeatFlagOfEveryCase) {
    Core& c = core();
    const struct {
        bool run, first, fp_load, int_load, dword_store;
        CData flag;
    } cases[] = {
        {false, true, false, false, false, 1}, {true, true, false, false, false, 0},
        {false, false, true, false, false, 1}, {false, false, false, false, true, 1},
        {false, false, false, true, false, 0}, {true, false, true, false, false, 1},
        {true, true, true, false, false, 0},   {false, false, false, false, false, 0},
    };
    for (const auto& tc : cases) {
        c.mem_permit[kHart] = tc.run;
        c.pipe_hold_q[kHart] = 1;
        c.hart_gate_vec = c.hart_halted = 1u << kHart;
        c.mem_bank_ok[kHart] = tc.first;
        c.ex_load_type[kHart] = (tc.fp_load || tc.int_load) ? 3 : 0;
        c.ex_frd_write[kHart] = tc.fp_load;
        c.ex_store_type[kHart] = tc.dword_store ? 7 : 0;
        Core::_multiclk__core__hart1_stall_flags(syms());
        EXPECT_EQ(c.run_permit[kHart], tc.run);
        EXPECT_EQ(c.fp_mem_first_next[kHart], tc.flag)
            << "run " << tc.run << " first " << tc.first << " fp load " << tc.fp_load << " int load " << tc.int_load
            << " doubleword store " << tc.dword_store;
    }
}

TEST_F(NextPcTest, RoundingModeWordTakesFrmOnlyForTheDynamicMode) {
    Core& c = core();
    c.csr_fcsr_out[kHart] = 3u << 5;
    c.mem_fpu_rm[kHart] = 7;
    run();
    EXPECT_EQ(c.fpu_rm_word[kHart], 0x60u);
    c.mem_fpu_rm[kHart] = 1;
    run();
    EXPECT_EQ(c.hart_fpu_rm_word[kHart], 0x20u);
}

class BranchTest : public HartBlockTest {};

// Branch decision of the execute stage, first register value against operand B.
TEST_F(BranchTest, ConditionCodes) {
    Core& c = core();
    const struct {
        CData cond;
        IData a, b;
        CData taken;
    } cases[] = {
        {3, 5, 5, 1}, {3, 5, 6, 0},                   // BEQ
        {6, 5, 6, 1}, {6, 5, 5, 0},                   // BNE
        {4, 0xFFFFFFFF, 0, 1}, {5, 0xFFFFFFFF, 0, 0}, // BLT signed, BLTU unsigned
        {1, 0, 0xFFFFFFFF, 1}, {2, 0, 0xFFFFFFFF, 0}, // BGE, BGEU
        {1, 7, 7, 1}, {2, 7, 7, 1},
        {4, 7, 7, 0}, {5, 7, 7, 0},                   // equal operands: not less, signed or not
        {4, 0, 0xFFFFFFFF, 0}, {5, 0, 0xFFFFFFFF, 1}, // the signs and the unsigned order disagree
        {1, 0xFFFFFFFF, 0, 0}, {2, 0xFFFFFFFF, 0, 1},
        {4, 6, 7, 1}, {5, 6, 7, 1}, {1, 6, 7, 0}, {2, 6, 7, 0},  // one apart
        {3, 0x80000005, 5, 0}, {6, 0x80000005, 5, 1}, // equality compares all 32 bits
        {0, 1, 1, 0}, {8, 1, 1, 0}, {11, 1, 1, 0},   // never taken
    };
    c.ex_src2_idx[0] = 3;
    c.ex_rs1_idx[0] = 4;
    for (const auto& tc : cases) {
        c.ex_branch_cond[0] = tc.cond;
        c.rf_rs1_wt[0] = tc.a;
        c.core_bank_rf32_rdata_b[0] = tc.b;
        Core::_multiclk__core__hart0_execute(syms());
        EXPECT_EQ(c.ex_branch_taken[0], tc.taken) << int(tc.cond) << " " << tc.a << " " << tc.b;
    }
    // FENCE.I (code 7) carries the branch flag and never resolves taken.
    c.ex_branch_cond[0] = 7;
    c.ex_branch[0] = 1;
    Core::_multiclk__core__hart0_execute(syms());
    EXPECT_EQ(c.ex_branch_taken[0], 0);
}

}  // namespace
