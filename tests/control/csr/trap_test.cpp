// Trap entry, return from trap, the 63-bit counters and the accrual of floating-point flags.
#include "fixture.h"

namespace {

using namespace csr;

constexpr unsigned kHart = 1;
constexpr CData kBit = 1u << kHart;

class Trap : public CsrFixture {
protected:
    // The pipeline raises its interrupt-side (exc) or exception-side (dbg) trap request.
    void request(bool exc, bool dbg, IData cause, IData tval, IData pc) {
        c().irq_trap_vec = exc ? kBit : 0;
        c().hart_dbg_req = dbg ? kBit : 0;
        c().trap_cause_word[kHart] = cause;
        c().trap_tval[kHart] = tval;
        c().trap_pc[kHart] = pc;
    }
    void drop() { c().irq_trap_vec = c().hart_dbg_req = 0; }
    bool user() { return c().user_mode & kBit; }
    bool mie() { return c().mstatus_mie & kBit; }
    bool mpie() { return c().mstatus_mpie & kBit; }
};

TEST_F(Trap, EntryFields) {
    struct Row {
        const char* what;
        bool from_user, mie;
        CData ext_q, sw_q, timer_q;
        IData cause, tval;
        IData mcause, mtval;
        bool mpie;
        CData mpp;
    };
    const Row rows[] = {
        {"illegal instruction keeps its value", false, true, 0, 0, 0, 2, 0x13, 2, 0x13, true, 3},
        {"misaligned fetch keeps its value", false, false, 0, 0, 0, 0, 0x1002, 0, 0x1002, false, 3},
        {"breakpoint keeps its value", false, true, 0, 0, 0, 3, 0x40001234, 3, 0x40001234, true, 3},
        {"load misaligned keeps its value", false, true, 0, 0, 0, 4, 0x2001, 4, 0x2001, true, 3},
        {"store misaligned keeps its value", false, true, 0, 0, 0, 6, 0x77, 6, 0x77, true, 3},
        {"load fault has no value", false, true, 0, 0, 0, 5, 0x77, 5, 0, true, 3},
        {"ecall has no value", false, true, 0, 0, 0, 11, 0x77, 11, 0, true, 3},
        {"interrupt: software", false, true, 0, kBit, 0, 0x80000000, 0x77, 0x80000003, 0, true, 3},
        {"interrupt: external first", false, true, kBit, kBit, kBit, 0x80000000, 0, 0x8000000B, 0, true, 3},
        {"interrupt: timer", false, true, 0, 0, kBit, 0x80000005, 0, 0x80000007, 0, true, 3},
        {"interrupt without a cause flag", false, true, 0, 0, 0, 0x80000005, 0, 0x80000005, 0, true, 3},
        {"from user mode MPIE records 0", true, true, 0, 0, 0, 8, 0, 8, 0, false, 0},
    };
    for (const Row& r : rows) {
        reset();
        c().user_mode = r.from_user ? kBit : 0;
        c().mstatus_mie = r.mie ? kBit : 0;
        c().irq_ext_q = r.ext_q;
        c().irq_sw_q = r.sw_q;
        c().irq_timer_q = r.timer_q;
        request(true, false, r.cause, r.tval, 0x40001235);
        edge();
        EXPECT_EQ(c().mcause[kHart], r.mcause) << r.what;
        EXPECT_EQ(c().mtval[kHart], r.mtval) << r.what;
        EXPECT_EQ(c().mepc[kHart], 0x40001234u) << r.what;
        EXPECT_EQ(c().csr_mepc[kHart], 0x40001234u) << r.what;
        EXPECT_EQ(mpie(), r.mpie) << r.what;
        EXPECT_EQ(c().mstatus_mpp[kHart], r.mpp) << r.what;
        EXPECT_FALSE(mie()) << r.what;
        EXPECT_FALSE(user()) << r.what;
        EXPECT_EQ(c().mcause[0], 0u) << r.what;
    }
}

// A trap entry moves only its own hart's interrupt-enable bits: the other harts keep MIE and MPIE
// as they were, whether they run or not.
TEST_F(Trap, EntryLeavesTheOtherHartsInterruptEnables) {
    c().mstatus_mie = 0b1011;
    c().mstatus_mpie = 0b0001;
    c().hart_run = 0b1110;
    request(true, false, 2, 0, 0x100);
    edge();
    EXPECT_EQ(read(0, kMstatus), 0x3888u);
    EXPECT_EQ(read(kHart, kMstatus), 0x3880u);  // MPIE from MIE, MIE cleared
    EXPECT_EQ(read(2, kMstatus), 0x3800u);
    EXPECT_EQ(read(3, kMstatus), 0x3808u);
}

// mepc takes the trap's PC with only bit 0 dropped, the top bit too (a trap in the upper half of
// the address space, a fetch there for instance).
TEST_F(Trap, EntryKeepsEveryBitOfTheTrapPcButBitZero) {
    request(true, false, 1, 0xC0000003, 0xC0000003);
    edge();
    EXPECT_EQ(c().mepc[kHart], 0xC0000002u);
    EXPECT_EQ(read(kHart, kMepc), 0xC0000002u);
    drop();
    edge();
    request(true, false, 1, 0, 0xFFFFFFFF);
    edge();
    EXPECT_EQ(c().mepc[kHart], 0xFFFFFFFEu);
    EXPECT_EQ(read(kHart, kMepc), 0xFFFFFFFEu);
}

TEST_F(Trap, RequestsAreEdgeTriggered) {
    request(true, false, 2, 0, 0x100);
    edge();
    EXPECT_EQ(c().exc_trap_taken, kBit);
    c().trap_cause_word[kHart] = 3;
    edge();
    edge();
    EXPECT_EQ(c().exc_trap_taken, 0);
    EXPECT_EQ(c().mcause[kHart], 2u);  // held three clocks, one entry
    drop();
    edge();
    request(true, true, 4, 0, 0x200);  // both requests rise: one entry, on the first
    edge();
    EXPECT_EQ(c().exc_trap_taken, kBit);
    EXPECT_EQ(c().dbg_trap_taken, 0);
    EXPECT_EQ(c().mcause[kHart], 4u);
    drop();
    edge();
    request(false, true, 7, 0, 0x300);
    edge();
    EXPECT_EQ(c().dbg_trap_taken, kBit);
    EXPECT_EQ(c().exc_trap_taken, 0);
    EXPECT_EQ(c().mcause[kHart], 7u);
}

// A system reset forgets the requests seen before it: a trap request or a return held high through
// the reset counts as rising at the first edge after it, and is taken once more.
TEST_F(Trap, RequestsHeldThroughAResetAreTakenAgainAfterIt) {
    struct Row {
        const char* what;
        CData Vtestbench_processor_core::*line;
    };
    const Row rows[] = {
        {"trap request", &Vtestbench_processor_core::irq_trap_vec},
        {"second trap request", &Vtestbench_processor_core::hart_dbg_req},
        {"return", &Vtestbench_processor_core::mret_vec},
    };
    for (const Row& r : rows) {
        reset();
        c().trap_cause_word[kHart] = 2;
        c().trap_pc[kHart] = 0x100;
        c().*r.line = kBit;
        edge();
        edge();  // held: nothing more
        EXPECT_EQ(c().exc_trap_taken | c().dbg_trap_taken, 0) << r.what;
        reset();
        EXPECT_FALSE(mpie()) << r.what;
        edge();
        const bool exc = r.line == &Vtestbench_processor_core::irq_trap_vec;
        const bool dbg = r.line == &Vtestbench_processor_core::hart_dbg_req;
        EXPECT_EQ(c().exc_trap_taken, exc ? kBit : 0) << r.what;
        EXPECT_EQ(c().dbg_trap_taken, dbg ? kBit : 0) << r.what;
        EXPECT_EQ(c().mcause[kHart], exc || dbg ? 2u : 0u) << r.what;
        EXPECT_EQ(mpie(), !exc && !dbg) << r.what;  // a return from machine mode sets MPIE
        c().*r.line = 0;
    }
}

TEST_F(Trap, Return) {
    // Machine mode: MIE from MPIE, MPIE set, MPP kept.
    c().mstatus_mie = kBit;
    c().mret_vec = kBit;
    edge();
    EXPECT_FALSE(mie());
    EXPECT_TRUE(mpie());
    EXPECT_EQ(c().mstatus_mpp[kHart], 3);
    edge();  // a held request returns once
    EXPECT_TRUE(mpie());
    EXPECT_FALSE(mie());

    // To user mode: only the mode changes.
    c().mret_vec = 0;
    edge();
    c().mstatus_mpp[kHart] = 0;
    c().mstatus_mie = kBit;
    c().mstatus_mpie = 0;
    c().mret_vec = kBit;
    edge();
    EXPECT_TRUE(user());
    EXPECT_TRUE(mie());
    EXPECT_FALSE(mpie());
    EXPECT_EQ(c().mstatus_mpp[kHart], 0);
}

TEST_F(Trap, ReturnLosesTrapsAndWritesOfItsCycle) {
    c().mret_vec = kBit;
    request(true, false, 2, 0, 0x100);
    c().csr_req_valid = kBit;
    c().local_bus_addr[kHart] = csr_addr(kMscratch);
    c().csr_req_wdata[kHart] = 0x55;
    edge();
    c().csr_req_valid = 0;
    c().mret_vec = 0;
    edge();  // the request is still high but it was registered: no entry later either
    EXPECT_EQ(c().exc_trap_taken, 0);
    EXPECT_EQ(c().mcause[kHart], 0u);
    EXPECT_EQ(read(kHart, kMscratch), 0u);
    EXPECT_EQ(c().csr_wr_data[kHart], 0u);
}

TEST_F(Trap, WriteInTheCycleOfAnEntryWins) {
    c().mstatus_mie = kBit;
    request(true, false, 2, 0x99, 0x100);
    c().csr_req_valid = kBit;
    c().local_bus_addr[kHart] = csr_addr(kMepc);
    c().csr_req_wdata[kHart] = 0x2000;
    edge();
    EXPECT_EQ(c().mepc[kHart], 0x2000u);
    EXPECT_EQ(c().mcause[kHart], 2u);
    EXPECT_EQ(c().mtval[kHart], 0x99u);
    EXPECT_FALSE(mie());
}

TEST_F(Trap, CounterHighPartStepsWhenTheLowWordWraps) {
    c().hart_run = kBit;
    write(kHart, kMcycle, 0xFFFFFFFC);  // the write beats this edge's increment
    EXPECT_EQ(c().mcycle[kHart], 0xFFFFFFFCu);
    write(kHart, kMcycleh, 0x7FFFFFFF);
    EXPECT_EQ(c().mcycle[kHart], 0xFFFFFFFDu);
    edge();
    EXPECT_EQ(c().mcycle[kHart], 0xFFFFFFFEu);
    edge();
    EXPECT_EQ(c().mcycle[kHart], 0xFFFFFFFFu);
    EXPECT_EQ(c().mcycleh[kHart], 0x7FFFFFFFu);
    edge();
    EXPECT_EQ(c().mcycle[kHart], 0u);
    EXPECT_EQ(c().mcycleh[kHart], 0u);  // 31 bits wrap
    edge();
    EXPECT_EQ(c().mcycle[kHart], 1u);
    EXPECT_EQ(c().mcycleh[kHart], 0u);
}

// The retired-instruction counter's high part steps with that counter's own wrap, at its next
// retirement: a pause between the wrap of the low word's 0xFFFFFFFF and the next retirement holds
// it, and the cycle counter's high part does not move.
TEST_F(Trap, RetiredCounterHighPartStepsAtTheRetirementAfterItsOwnWrap) {
    c().hart_run = kBit;
    c().retire_vec = kBit;
    write(kHart, kMinstret, 0xFFFFFFFE);
    edge();
    EXPECT_EQ(c().minstret[kHart], 0xFFFFFFFFu);
    EXPECT_EQ(c().minstreth[kHart], 0u);
    c().retire_vec = 0;
    edge();
    edge();
    EXPECT_EQ(c().minstret[kHart], 0xFFFFFFFFu);
    EXPECT_EQ(c().minstreth[kHart], 0u);
    c().retire_vec = kBit;
    edge();
    EXPECT_EQ(c().minstret[kHart], 0u);
    EXPECT_EQ(c().minstreth[kHart], 1u);
    edge();
    EXPECT_EQ(c().minstret[kHart], 1u);
    EXPECT_EQ(c().minstreth[kHart], 1u);
    EXPECT_EQ(read(kHart, kInstreth), 1u);
    EXPECT_EQ(c().mcycle[kHart], 6u);
    EXPECT_EQ(c().mcycleh[kHart], 0u);
}

TEST_F(Trap, CountingConditions) {
    struct Row {
        const char* what;
        bool run, retire, inhibit_cy, inhibit_ir;
        IData cycles, retired;
    };
    const Row rows[] = {
        {"running, retiring", true, true, false, false, 3, 3},
        {"running, not retiring", true, false, false, false, 3, 0},
        {"not running", false, true, false, false, 0, 0},
        {"cycle counter inhibited", true, true, true, false, 0, 3},
        {"retired counter inhibited", true, true, false, true, 3, 0},
    };
    for (const Row& r : rows) {
        reset();
        c().mcountinhibit_cy = r.inhibit_cy ? kBit : 0;
        c().mcountinhibit_ir = r.inhibit_ir ? kBit : 0;
        c().hart_run = r.run ? kBit : 0;
        c().retire_vec = r.retire ? kBit : 0;
        for (int i = 0; i < 3; ++i) edge();
        EXPECT_EQ(read(kHart, kCycle), r.cycles) << r.what;
        EXPECT_EQ(read(kHart, kInstret), r.retired) << r.what;
        EXPECT_EQ(read(0, kCycle), 0u) << r.what;
    }
}

TEST_F(Trap, FloatingPointFlagsAccrue) {
    write(kHart, kMstatus, 0x1800);  // FS off
    c().fpu_hart_flags[kHart] = 0x21;  // bit 5 is not a flag
    c().fpu_done_vec = kBit;
    edge();
    EXPECT_EQ(read(kHart, kFflags), 0u);
    EXPECT_EQ(c().mstatus_fs[kHart], 0);
    // FS is judged before the edge: a report in the cycle that turns FS on is still refused,
    // the next one is taken and makes FS dirty.
    write(kHart, kMstatus, 0x1800 | (1u << 13));
    EXPECT_EQ(read(kHart, kFflags), 0u);
    edge();
    EXPECT_EQ(read(kHart, kFflags), 0x01u);
    EXPECT_EQ(c().mstatus_fs[kHart], 3);
    // A write of fcsr in the same cycle loses its flags but keeps its rounding mode.
    c().fpu_hart_flags[kHart] = 0x04;
    write(kHart, kFcsr, (2u << 5) | 0x10);
    EXPECT_EQ(read(kHart, kFcsr), (2u << 5) | 0x05);
    // A write that turns FS off in the cycle of a report: the report makes it dirty again.
    write(kHart, kMstatus, 0x1800);
    EXPECT_EQ(c().mstatus_fs[kHart], 3);
}

}  // namespace
