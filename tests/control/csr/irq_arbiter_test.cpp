// Interrupt arbitration: priority, the decision held until a trap, the debug-entry flag, the
// registered peripheral lines and the fetch indices.
#include "fixture.h"

namespace {

constexpr unsigned kHart = 3;
constexpr CData kBit = 1u << kHart;

class Arbiter : public CsrFixture {
protected:
    void arbitrate() { Vtestbench_processor_core::_multiclk__core__hart_irq_arbiter(s_); }
    void enable_all() {
        c().mstatus_mie = kBit;
        c().mie_meie = c().mie_msie = c().mie_mtie = kBit;
    }
    CData cause() {
        return static_cast<CData>(((c().irq_cause_ext >> kHart) & 1) | (((c().irq_cause_sw >> kHart) & 1) << 1)
                                  | (((c().irq_cause_timer >> kHart) & 1) << 2));
    }
};

TEST_F(Arbiter, Decision) {
    enum : CData { E = 1, S = 2, T = 4 };
    struct Row {
        const char* what;
        bool mie;
        CData pending;       // E, S, T
        CData held;          // the held cause flags, take set when non-zero
        bool dbg_rise, exc_taken, dbg_taken;
        bool take;
        CData cause;
        bool dbg;
    };
    const Row rows[] = {
        {"all pending: external", true, E | S | T, 0, false, false, false, true, E, false},
        {"software before timer", true, S | T, 0, false, false, false, true, S, false},
        {"timer alone", true, T, 0, false, false, false, true, T, false},
        {"external alone", true, E, 0, false, false, false, true, E, false},
        {"held timer stays against external", true, E, T, false, false, false, true, T, false},
        {"MIE off: nothing, a rising debug request is flagged", false, E | S | T, 0, true, false, false, false, 0, true},
        {"debug request loses to a pending interrupt", true, S, 0, true, false, false, true, S, false},
        {"debug request loses even to a held decision's source", true, T, T, true, false, false, true, T, false},
        {"trap entry clears in the same cycle", true, E, 0, false, true, false, false, 0, false},
        {"trap entry clears a held decision", false, 0, S, false, true, false, false, 0, false},
        {"debug trap clears the debug flag", false, 0, 0, true, false, true, false, 0, false},
        {"nothing pending, held or requested: every output clears", true, 0, 0, false, false, false, false, 0, false},
        {"MIE off, nothing held: every output clears", false, E | S | T, 0, false, false, false, false, 0, false},
    };
    for (const Row& r : rows) {
        reset();
        enable_all();
        if (!r.mie) c().mstatus_mie = 0;
        c().ext_irq_pending = (r.pending & E) ? kBit : 0;
        c().msip = (r.pending & S) ? kBit : 0;
        c().mtip = (r.pending & T) ? kBit : 0;
        c().irq_take_q = r.held ? kBit : 0;
        c().irq_ext_q = (r.held & E) ? kBit : 0;
        c().irq_sw_q = (r.held & S) ? kBit : 0;
        c().irq_timer_q = (r.held & T) ? kBit : 0;
        c().hart_dbg_req = r.dbg_rise ? kBit : 0;
        c().exc_trap_taken = r.exc_taken ? kBit : 0;
        c().dbg_trap_taken = r.dbg_taken ? kBit : 0;
        // The outputs as an earlier evaluation left them (a reset clears only the held copies):
        // every decision forms them anew.
        c().irq_take = c().irq_cause_ext = c().irq_cause_sw = c().irq_cause_timer = c().dbg_take = 0xF;
        arbitrate();
        EXPECT_EQ(c().irq_take, r.take ? kBit : 0) << r.what;
        EXPECT_EQ(cause(), r.cause) << r.what;
        EXPECT_EQ(c().dbg_take, r.dbg ? kBit : 0) << r.what;
        EXPECT_EQ(c().irq_take & ~kBit & 0xF, 0) << r.what;
    }
}

// One interrupt through the CSR file: chosen, held against a higher source, entered, cleared.
TEST_F(Arbiter, HeldUntilTheTrap) {
    enable_all();
    c().mtip = kBit;
    arbitrate();
    edge();
    EXPECT_EQ(c().irq_take_q2, kBit);
    EXPECT_EQ(c().irq_timer_q, kBit);
    c().ext_irq_pending = kBit;
    edge();
    EXPECT_EQ(c().irq_timer_q, kBit);
    EXPECT_EQ(c().irq_ext_q, 0);

    c().irq_trap_vec = kBit;  // the pipeline takes the interrupt
    c().trap_cause_word[kHart] = 0x80000000;
    edge();
    EXPECT_EQ(c().mcause[kHart], 0x80000007u);
    EXPECT_EQ(c().exc_trap_taken, kBit);
    EXPECT_EQ(c().irq_take, 0);  // cleared in the cycle of the pulse
    edge();
    EXPECT_EQ(c().irq_take_q, 0);  // MIE is 0 after the entry
    EXPECT_EQ(c().irq_timer_q, 0);
}

// The trap's clear holds for the trap's own cycle only: MIE set again at the next edge (a
// debugger's write of mstatus through the hart's port) lets a pending interrupt be chosen at once.
TEST_F(Arbiter, TrapClearsOnlyInItsOwnCycle) {
    enable_all();
    c().msip = kBit;
    arbitrate();
    edge();
    EXPECT_EQ(c().irq_take_q, kBit);
    c().irq_trap_vec = kBit;
    c().trap_cause_word[kHart] = 0x80000000;
    edge();
    EXPECT_EQ(c().mcause[kHart], 0x80000003u);
    EXPECT_EQ(c().irq_take, 0);
    c().irq_trap_vec = 0;
    write(kHart, csr::kMstatus, 0x3808);  // MIE, MPP = 3, FS = 1
    EXPECT_EQ(c().mstatus_mie, kBit);
    EXPECT_EQ(c().irq_take, kBit);
    EXPECT_EQ(cause(), 2);
    edge();
    EXPECT_EQ(c().irq_take_q, kBit);
    EXPECT_EQ(c().irq_sw_q, kBit);
}

// MIE cleared before the trap: the take drops, the cause flags stay until the next trap.
TEST_F(Arbiter, StaleCauseFlags) {
    enable_all();
    c().msip = kBit;
    arbitrate();
    edge();
    EXPECT_EQ(c().irq_take_q, kBit);
    c().mstatus_mie = 0;
    edge();
    EXPECT_EQ(c().irq_take_q, 0);
    EXPECT_EQ(c().irq_sw_q, kBit);
    c().msip = 0;
    for (int i = 0; i < 3; ++i) edge();
    EXPECT_EQ(c().irq_sw_q, kBit);
    c().hart_dbg_req = kBit;  // an exception trap does not clear them
    c().trap_cause_word[kHart] = 0x80000000;
    edge();
    EXPECT_EQ(c().mcause[kHart], 0x80000003u);
    edge();
    EXPECT_EQ(c().irq_sw_q, kBit);
}

// A system reset drops a decision held before it: the take, the three cause flags, the debug-entry
// flag and the trap-taken pulses. With nothing pending after the reset every output is clear, and
// the first interrupt after it (a timer's) is chosen at once and entered with its own cause.
TEST_F(Arbiter, SystemResetDropsEveryHeldDecision) {
    c().irq_take_q = c().irq_ext_q = c().irq_sw_q = c().irq_timer_q = c().dbg_take_q = kBit;
    c().exc_trap_taken = c().dbg_trap_taken = kBit;
    reset();
    arbitrate();
    EXPECT_EQ(c().irq_take, 0);
    EXPECT_EQ(cause(), 0);
    EXPECT_EQ(c().dbg_take, 0);

    enable_all();
    c().mtip = kBit;
    arbitrate();
    EXPECT_EQ(c().irq_take, kBit);
    EXPECT_EQ(cause(), 4);
    EXPECT_EQ(c().dbg_take, 0);
    edge();
    c().irq_trap_vec = kBit;
    c().trap_cause_word[kHart] = 0x80000000;
    edge();
    EXPECT_EQ(c().mcause[kHart], 0x80000007u);
}

TEST_F(Arbiter, PeripheralLinesShiftByOne) {
    s_->apb0.irq_lines = 0x7FFF;
    Vtestbench_processor_core::_sequent__core__periph_irq_lines(s_);
    EXPECT_EQ(c().core_irq_lines, 0xFFFE);
    s_->apb0.irq_lines = 0x0001;
    Vtestbench_processor_core::_sequent__core__periph_irq_lines(s_);
    EXPECT_EQ(c().core_irq_lines, 0x0002);
}

TEST_F(Arbiter, FetchIndices) {
    for (unsigned k = 0; k < 4; ++k) c().hart_next_pc[k] = 0x100 * (k + 1);
    c().hart_next_pc[2] = 0xA41;
    c().hart_fpu_rm_word[1] = 0x5u << 5;
    arbitrate();
    EXPECT_EQ(c().fetch_idx_w1024[2], 0x120);
    EXPECT_EQ(c().fetch_idx_w128[2], 0x24);
    EXPECT_EQ(c().fetch_idx_w1024[0], 0x80);
    EXPECT_EQ(c().fpu_req_rm[1], 5);

    // Hart 2's line is being filled: its indices come from the fill address while the fill state's
    // bit (bit 1 of the state's high bits) is 0, whatever bit 0 says; a hart held by the fill with
    // its PC selected fetches from its PC; every other case from the next PC.
    struct Row {
        const char* what;
        CData owner, active, state_hi, hold, pc_sel;
        SData idx2;
    };
    const Row rows[] = {
        {"fill, state bits 0", 0x4, 1, 0, 0, 0, 0x3FF},
        {"fill, state bits 1 (the beats)", 0x4, 1, 1, 0, 0, 0x3FF},
        {"fill, state bits 2: next PC", 0x4, 1, 2, 0, 0, 0x120},
        {"fill, state bits 3: next PC", 0x4, 1, 3, 0, 0, 0x120},
        {"fill of another hart", 0x2, 1, 1, 0, 0, 0x120},
        {"no fill under way", 0x4, 0, 1, 0, 0, 0x120},
        // The engine idle after hart 2's fill (its owner bit stays) while hart 1 re-reads (a change of
        // its line-store enable): hart 2 runs on from its next PC, not from the old fill address.
        {"no fill under way, another hart held: next PC", 0x4, 0, 0, 0x2, 0x2, 0x120},
        {"held with its PC selected", 0x4, 1, 1, 0x4, 0x4, 0x0C8},
        {"held without its PC selected", 0x4, 1, 1, 0x4, 0, 0x120},
        {"fill, state bits 2, another hart held: next PC", 0x4, 1, 2, 0x2, 0x2, 0x120},
        {"fill, state bits 3, another hart held: next PC", 0x4, 1, 3, 0x2, 0, 0x120},
    };
    for (const Row& r : rows) {
        c().refill_hart_onehot = r.owner;
        c().refill_active = r.active;
        c().refill_state_hi = r.state_hi;
        c().fill_hold_vec = r.hold;
        c().fill_pc_sel_vec = r.pc_sel;
        c().refill_hart_addr[2] = 0x7FE;
        c().hart_pc_half[2] = 0x190;
        arbitrate();
        EXPECT_EQ(c().fetch_idx_w1024[2], r.idx2) << r.what;
        EXPECT_EQ(c().fetch_idx_w128[2], r.idx2 >> 3) << r.what;
        EXPECT_EQ(c().fetch_idx_w1024[0], 0x80) << r.what;  // never the owner, never held
    }
}

}  // namespace
