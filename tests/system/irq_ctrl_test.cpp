// Interrupt controller: its device-3 registers, the path of a source into the claim register,
// claim and completion with preemption, and the inter-hart interrupts.
#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr IData kDev3 = 0xF0030000U;
constexpr IData kClaim = 0x808C;

void present(Chip& chip, unsigned k, IData offset, IData data) {
    chip.core.irq_bus_wr |= static_cast<CData>(1U << k);
    chip.core.irq_bus_addr[k] = kDev3 + offset;
    chip.core.irq_bus_wdata[k] = data;
}

// The edge that latches the presented writes, then the edge that applies them.
void perform(Chip& chip) {
    chip.edge();
    chip.core.irq_bus_wr = 0;
    chip.edge();
}

void store(Chip& chip, unsigned k, IData offset, IData data) {
    present(chip, k, offset, data);
    perform(chip);
}

// Hart k reads its claim register for one clock: the word it reads, claimed at the edge.
CData claim(Chip& chip, unsigned k) {
    chip.core.sysreg_rd_sel = static_cast<CData>(1U << k);
    chip.core.irq_bus_addr[k] = kDev3 + kClaim;
    const CData read = chip.core.irq_claim_id[k];
    chip.edge();
    chip.core.sysreg_rd_sel = 0;
    return read;
}

// The harts of the mask read their claim registers in the same clock.
void claim_at_once(Chip& chip, CData harts) {
    chip.core.sysreg_rd_sel = harts;
    for (unsigned k = 0; k < 4; ++k)
        if ((harts >> k) & 1) chip.core.irq_bus_addr[k] = kDev3 + kClaim;
    chip.edge();
    chip.core.sysreg_rd_sel = 0;
}

// Runs edges until hart k's line is raised; the ID in its claim register.
CData wait_line(Chip& chip, unsigned k, int limit = 12) {
    for (int i = 0; i < limit && !((chip.core.ext_irq_pending >> k) & 1); ++i) chip.edge();
    return (chip.core.ext_irq_pending >> k) & 1 ? chip.core.irq_claim_id[k] : 0;
}

// Whether any source's priority left its reset value of 1.
IData priorities_moved(const Core& c) {
    IData any = 0;
    for (unsigned i = 1; i < 16; ++i) any |= c.irq_prio[i] != 1;
    return any;
}

TEST(IrqRegisters, WriteRulesOfTheRegisterMap) {
    struct Case {
        const char* what;
        IData offset;
        IData data;
        IData (*reg)(const Core&);
        IData expected;
    };
    const Case cases[] = {
        {"priority 8 stores 1", 0x8004, 8, [](const Core& c) { return IData{c.irq_prio[1]}; }, 1},
        {"priority 0xF stores 7", 0x803C, 0xF, [](const Core& c) { return IData{c.irq_prio[15]}; }, 7},
        {"priority 0 of source 0 stays 0", 0x8000, 5, [](const Core& c) { return IData{c.irq_prio[0]}; }, 0},
        {"own enable keeps bits 15:1", 0x8084, 0xFFFF, [](const Core& c) { return IData{c.irq_enable[2]}; }, 0xFFFE},
        {"own pending keeps bits 15:1", 0x8080, 0xFFFFFFFF, [](const Core& c) { return IData{c.irq_pending[2]}; },
         0xFFFE},
        {"threshold keeps bits 2:0", 0x8088, 0xFFFFFFFF, [](const Core& c) { return IData{c.irq_threshold[2]}; }, 7},
        {"inter-hart source select", 0x8200, 0xFFFF, [](const Core& c) { return IData{c.ipi_src_sel}; }, 0x7FFF},
        {"a write to the claim register never claims", kClaim, 0, [](const Core& c) { return IData{c.irq_claimed}; },
         0},
        {"0x8005, inside source 1's word, is not a priority", 0x8005, 7, priorities_moved, 0},
        {"0x8040 is not a priority", 0x8040, 7, priorities_moved, 0},
    };
    for (const Case& t : cases) {
        Chip chip;
        store(chip, 2, t.offset, t.data);
        EXPECT_EQ(t.reg(chip.core), t.expected) << t.what;
        // No other hart's context is reached.
        for (unsigned k : {0u, 1u, 3u})
            EXPECT_EQ(chip.core.irq_enable[k] | chip.core.irq_pending[k] | chip.core.irq_threshold[k], 0)
                << t.what << " hart " << k;
    }
    // After reset all priorities are 1 and source 15 carries the inter-hart interrupt.
    Chip chip;
    for (unsigned i = 1; i < 16; ++i) EXPECT_EQ(chip.core.irq_prio[i], 1) << i;
    EXPECT_EQ(chip.core.ipi_src_sel, 0x4000);
}

TEST(IrqRegisters, TheHighestNumberedHartWinsASharedRegister) {
    Chip chip;
    present(chip, 0, 0x8014, 7);
    present(chip, 3, 0x8014, 2);
    present(chip, 1, 0x8084, 0x10);
    perform(chip);
    EXPECT_EQ(chip.core.irq_prio[5], 2);
    EXPECT_EQ(chip.core.irq_enable[1], 0x10);
}

TEST(IrqCtrl, ASourceReachesTheClaimRegisterAtTheThirdEdgeAndTheReadClaimsIt) {
    Chip chip;
    store(chip, 1, 0x8084, 1U << 4);
    chip.core.core_irq_lines = 1U << 4;
    chip.edge();  // N: pending, candidate
    EXPECT_EQ(chip.core.irq_pending[1], 1U << 4);
    EXPECT_EQ(chip.core.irq_pending[0], 1U << 4);  // pends in every context, enabled or not
    EXPECT_EQ(chip.core.irq_cand[1], 4);
    chip.core.core_irq_lines = 0;
    chip.edge();
    chip.edge();
    EXPECT_EQ(chip.core.ext_irq_pending, 0);
    chip.edge();  // N+3
    EXPECT_EQ(chip.core.irq_claim_id[1], 4);
    EXPECT_EQ(chip.core.ext_irq_pending, 0x2);
    EXPECT_EQ(chip.core.irq_claim_id[0], 0);  // not enabled for hart 0

    chip.run(3);  // held until claimed
    EXPECT_EQ(chip.core.irq_claim_id[1], 4);
    EXPECT_EQ(claim(chip, 1), 4);
    EXPECT_EQ(chip.core.irq_current[1], 4);
    EXPECT_EQ(chip.core.irq_in_service[1], 1U << 4);
    EXPECT_EQ(chip.core.irq_pending[1], 0);
    EXPECT_EQ(chip.core.ext_irq_pending, 0);
    EXPECT_EQ(claim(chip, 1), 0);  // nothing left to claim
    EXPECT_EQ(chip.core.irq_current[1], 4);

    store(chip, 1, kClaim, 4);  // completion
    EXPECT_EQ(chip.core.irq_current[1], 0);
    EXPECT_EQ(chip.core.irq_in_service[1], 0);
}

TEST(IrqCtrl, SelectionTakesTheHighestNumberedEligibleSource) {
    struct Case {
        const char* what;
        CData prio3, prio9, threshold;
        CData expected;
    };
    const Case cases[] = {
        {"priorities decide eligibility, not the choice", 5, 2, 0, 9},
        {"equal priorities", 3, 3, 0, 9},
        {"priority equal to the threshold is not eligible", 5, 2, 2, 3},
        {"threshold 7 masks every source", 7, 7, 7, 0},
    };
    for (const Case& t : cases) {
        Chip chip;
        present(chip, 0, 0x800C, t.prio3);
        present(chip, 1, 0x8024, t.prio9);
        present(chip, 2, 0x8084, (1U << 3) | (1U << 9));
        perform(chip);
        store(chip, 2, 0x8088, t.threshold);
        chip.core.core_irq_lines = (1U << 3) | (1U << 9);
        EXPECT_EQ(wait_line(chip, 2), t.expected) << t.what;
    }
}

// Context 2 claims source 3 (priority 1), then source 5 (priority 5) preempts it and is claimed:
// 5 in service, 3 on the stack, both lines low again.
void serve_preempting_pair(Chip& chip) {
    present(chip, 0, 0x800C, 1);  // source 3, priority 1
    present(chip, 1, 0x8014, 5);  // source 5, priority 5
    present(chip, 2, 0x8084, (1U << 3) | (1U << 5));
    perform(chip);
    chip.core.core_irq_lines = 1U << 3;
    ASSERT_EQ(wait_line(chip, 2), 3);
    ASSERT_EQ(claim(chip, 2), 3);
    chip.core.core_irq_lines = 1U << 5;
    ASSERT_EQ(wait_line(chip, 2), 5);
    ASSERT_EQ(claim(chip, 2), 5);
    chip.core.core_irq_lines = 0;
}

TEST(IrqCtrl, PreemptionNestsAndCompletionsMustMatchTheCurrentId) {
    Chip chip;
    ASSERT_NO_FATAL_FAILURE(serve_preempting_pair(chip));
    EXPECT_EQ(chip.core.irq_current[2], 5);
    EXPECT_EQ(chip.core.irq_stack[2][0], 3);
    store(chip, 2, kClaim, 3);  // not the current ID: ignored
    EXPECT_EQ(chip.core.irq_current[2], 5);
    store(chip, 2, kClaim, 5);
    EXPECT_EQ(chip.core.irq_current[2], 3);
    EXPECT_EQ(chip.core.irq_in_service[2], 1U << 3);
    store(chip, 2, kClaim, 3);
    EXPECT_EQ(chip.core.irq_current[2], 0);
    EXPECT_EQ(chip.core.irq_in_service[2], 0);
}

// Eight nested claims fill the seven-entry stack (the 0 of "no ID" beneath the first is pushed
// out); unwinding them pops each preempted ID in turn, and the last pop brings back no ID, so a
// source of the lowest priority is taken again.
TEST(IrqCtrl, EightNestedClaimsUnwindThroughAFullStackBackToNoId) {
    Chip chip;
    store(chip, 1, 0x8084, 0x7FC);  // sources 2 to 10
    for (unsigned id = 2; id <= 9; ++id) store(chip, 0, 0x8000 + 4 * id, 2);
    for (unsigned id = 2; id <= 9; ++id) {
        chip.core.core_irq_lines = static_cast<SData>(1U << id);
        ASSERT_EQ(wait_line(chip, 1), id);
        ASSERT_EQ(claim(chip, 1), id);
        chip.core.core_irq_lines = 0;
        store(chip, 0, 0x8000 + 4 * id, 1);  // the next source (priority 2) preempts this one
    }
    EXPECT_EQ(chip.core.irq_current[1], 9);
    EXPECT_EQ(chip.core.irq_stack[1][0], 8);
    EXPECT_EQ(chip.core.irq_stack[1][6], 2);
    for (unsigned id = 9; id >= 2; --id) {
        store(chip, 1, kClaim, id);
        EXPECT_EQ(chip.core.irq_current[1], id > 2 ? id - 1 : 0) << "after the completion of " << id;
    }
    EXPECT_EQ(chip.core.irq_in_service[1], 0);
    chip.core.core_irq_lines = 1U << 10;  // priority 1
    EXPECT_EQ(wait_line(chip, 1), 10);
}

// Every hart claims its own source at the same edge: each claim takes its ID into service once,
// and no line comes back with the claimed ID while the sources stay in service.
TEST(IrqCtrl, ClaimsOfAllHartsAtOneEdgeEachTakeTheirIdOnce) {
    Chip chip;
    for (unsigned k = 0; k < 4; ++k) present(chip, k, 0x8084, 1U << (4 + k));
    perform(chip);
    chip.core.core_irq_lines = 0xFU << 4;
    for (unsigned k = 0; k < 4; ++k) ASSERT_EQ(wait_line(chip, k), 4 + k) << "hart " << k;
    claim_at_once(chip, 0xF);
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_EQ(chip.core.irq_current[k], 4 + k) << "hart " << k;
        EXPECT_EQ(chip.core.irq_in_service[k], 1U << (4 + k)) << "hart " << k;
    }
    for (int i = 0; i < 6; ++i) {
        chip.edge();
        EXPECT_EQ(chip.core.ext_irq_pending, 0) << "edge " << i;
        for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(chip.core.irq_claim_id[k], 0) << "edge " << i << " hart " << k;
    }
}

TEST(IrqCtrl, ALevelThatStaysHighPendsAgainAfterItsCompletionAndOnlyInTheServingContext) {
    Chip chip;
    present(chip, 0, 0x8084, 1U << 7);
    present(chip, 1, 0x8084, 1U << 7);
    perform(chip);
    chip.core.core_irq_lines = 1U << 7;
    ASSERT_EQ(wait_line(chip, 0), 7);
    ASSERT_EQ(claim(chip, 0), 7);
    chip.edge();
    EXPECT_EQ(chip.core.irq_pending[0], 0);       // in service: the line does not pend here
    EXPECT_EQ(chip.core.irq_pending[1], 1U << 7);  // but it does for hart 1
    present(chip, 0, kClaim, 7);
    chip.edge();
    chip.core.irq_bus_wr = 0;
    chip.edge();  // completion
    EXPECT_EQ(chip.core.irq_pending[0], 0);
    chip.edge();
    EXPECT_EQ(chip.core.irq_pending[0], 1U << 7);
    EXPECT_EQ(wait_line(chip, 0), 7);
}

TEST(IrqCtrl, AClaimAndACompletionAtOneEdgeKeepThePopAndLeaveTheClaimedIdInService) {
    Chip chip;
    present(chip, 3, 0x8084, (1U << 2) | (1U << 6));
    present(chip, 0, 0x8018, 4);  // source 6 above source 2
    perform(chip);
    chip.core.core_irq_lines = 1U << 2;
    ASSERT_EQ(wait_line(chip, 3), 2);
    ASSERT_EQ(claim(chip, 3), 2);
    chip.core.core_irq_lines = 1U << 6;
    ASSERT_EQ(wait_line(chip, 3), 6);
    chip.core.core_irq_lines = 0;
    // The completion of 2 is applied at the edge of the claim of 6.
    present(chip, 3, kClaim, 2);
    chip.edge();
    chip.core.irq_bus_wr = 0;
    EXPECT_EQ(claim(chip, 3), 6);
    EXPECT_EQ(chip.core.irq_current[3], 0);
    EXPECT_EQ(chip.core.irq_in_service[3], 1U << 6);
    EXPECT_EQ(chip.core.irq_claim_id[3], 0);
    EXPECT_EQ(chip.core.ext_irq_pending, 0);
}

// A completion of ID 0 (a handler that writes back the 0 of an empty claim) completes nothing, also
// at the edge of the next claim: that claim's ID becomes current and its own completion ends it.
TEST(IrqCtrl, ACompletionOfNoIdAtTheEdgeOfAClaimLeavesTheClaimedIdCurrent) {
    Chip chip;
    store(chip, 1, 0x8084, 1U << 4);
    chip.core.core_irq_lines = 1U << 4;
    ASSERT_EQ(wait_line(chip, 1), 4);
    chip.core.core_irq_lines = 0;
    present(chip, 1, kClaim, 0);
    chip.edge();
    chip.core.irq_bus_wr = 0;
    EXPECT_EQ(claim(chip, 1), 4);
    EXPECT_EQ(chip.core.irq_current[1], 4);
    EXPECT_EQ(chip.core.irq_in_service[1], 1U << 4);
    store(chip, 1, kClaim, 4);
    EXPECT_EQ(chip.core.irq_current[1], 0);
    EXPECT_EQ(chip.core.irq_in_service[1], 0);
}

// The debugger's request on a hart's port to the interrupt registers (and to the CSR window and
// device 1, whose acknowledges the same reset clears) is acknowledged every second edge while it is
// held. A system reset of one edge taken while every hart's acknowledge is up clears them all: the
// held request is acknowledged again at the first edge after the reset, as at the start.
TEST(IrqRegisters, TheSystemResetClearsTheDebuggersHeldAcknowledges) {
    struct Port {
        const char* what;
        CData Core::*ack;
        CData Core::*req_new;
        CData Core::*req_busy;
    };
    const Port ports[] = {
        {"interrupt registers", &Core::dev3_ack, &Core::dev3_req_new, &Core::dev3_req_busy},
        {"CSR window", &Core::csr_win_ack, &Core::csr_win_req_new, &Core::csr_win_req_busy},
        {"device 1", &Core::dev1_ack, &Core::dev1_req_new, &Core::dev1_req_busy},
    };
    for (const Port& p : ports) {
        Chip chip;
        Core& c = chip.core;
        const auto held_edge = [&] {  // all four harts' requests held
            c.*p.req_new = static_cast<CData>(0xF & ~(c.*p.ack));
            c.*p.req_busy = 0xF;
            chip.edge();
        };
        held_edge();
        ASSERT_EQ(c.*p.ack, 0xF) << p.what;
        chip.s->simtop.sys_rstn = 0;
        chip.edge();
        chip.s->simtop.sys_rstn = 1;
        EXPECT_EQ(c.*p.ack, 0) << p.what;
        std::vector<int> acks;
        for (int i = 0; i < 3; ++i) {
            held_edge();
            acks.push_back(c.*p.ack);
        }
        EXPECT_EQ(acks, (std::vector<int>{0xF, 0, 0xF})) << p.what;
    }
}

TEST(Ipi, SendsReachTheTargetsSenderMaskAndAcknowledgesClearIt) {
    Chip chip;
    store(chip, 1, 0x8084, 1U << 15);
    present(chip, 0, 0x8204, 0x2);
    present(chip, 2, 0x8204, 0x12);
    chip.edge();  // E+1: latched
    chip.core.irq_bus_wr = 0;
    chip.edge();  // E+2
    chip.edge();  // E+3
    EXPECT_EQ(chip.core.ipi_senders[1], 0);
    chip.edge();  // E+4
    EXPECT_EQ(chip.core.ipi_senders[1], 0x5);
    EXPECT_EQ(chip.core.ipi_irq_lines[1], 0x8000);
    EXPECT_EQ(chip.core.ipi_senders[0] | chip.core.ipi_senders[2] | chip.core.ipi_senders[3], 0);
    chip.edge();  // E+5
    EXPECT_EQ(chip.core.irq_pending[1], 0x8000);
    EXPECT_EQ(wait_line(chip, 1), 15);

    store(chip, 1, 0x8208, 0x1);
    chip.edge();
    EXPECT_EQ(chip.core.ipi_senders[1], 0x4);
    EXPECT_EQ(chip.core.ipi_irq_lines[1], 0x8000);
    store(chip, 1, 0x8208, 0x4);
    chip.edge();
    EXPECT_EQ(chip.core.ipi_senders[1], 0);
    EXPECT_EQ(chip.core.ipi_irq_lines[1], 0);
}

// The system reset ends a send on its way to the target at each of its steps (the sender's send word,
// the fan-out one edge later, the target's raised line another edge later): a raised line drops at
// the reset's first edge with the senders behind it, and after the reset neither comes back.
TEST(Ipi, TheSystemResetEndsASendOnItsWayToTheTarget) {
    const char* const steps[] = {"send word", "fan-out", "raised line"};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(steps[step]);
        Chip chip;
        store(chip, 1, 0x8084, 1U << 15);
        store(chip, 0, 0x8204, 0x2);
        chip.run(step);
        ASSERT_EQ(chip.core.ipi_irq_lines[1], step == 2 ? 0x8000 : 0);
        chip.s->simtop.sys_rstn = 0;
        chip.edge();
        EXPECT_EQ(chip.core.ipi_irq_lines[1], 0);
        EXPECT_EQ(chip.core.ipi_senders[1], 0);
        chip.s->simtop.sys_rstn = 1;
        for (int i = 0; i < 4; ++i) {
            chip.edge();
            EXPECT_EQ(chip.core.ipi_senders[1], 0) << "edge " << i;
            EXPECT_EQ(chip.core.ipi_irq_lines[1], 0) << "edge " << i;
            EXPECT_EQ(chip.core.irq_pending[1], 0) << "edge " << i;
        }
    }
}

// The system reset drops a raised external line (mip.MEIP) with the claim register behind it at
// once: a debugger, which the system reset leaves running, reads the hart's mip during the reset.
// Its first edge also clears the source's pending bit in every context.
TEST(IrqCtrl, TheSystemResetDropsARaisedExternalLine) {
    Chip chip;
    store(chip, 0, 0x8084, 1U << 4);
    chip.core.core_irq_lines = 1U << 4;
    ASSERT_EQ(wait_line(chip, 0), 4);
    chip.core.core_irq_lines = 0;
    for (unsigned k = 0; k < 4; ++k) ASSERT_EQ(chip.core.irq_pending[k], 1U << 4) << "hart " << k;
    chip.s->simtop.sys_rstn = 0;
    chip.edge();
    EXPECT_EQ(chip.core.ext_irq_pending, 0);
    EXPECT_EQ(chip.core.irq_claim_id[0], 0);
    for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(chip.core.irq_pending[k], 0) << "hart " << k;
    chip.edge();  // held in reset
    EXPECT_EQ(chip.core.ext_irq_pending, 0);
    chip.s->simtop.sys_rstn = 1;
}

// A system reset empties a context that serves a preempting ID: priorities back at 1, enable,
// threshold, the ID in service, the stack and the pending bits cleared in every context, the
// inter-hart source select back at source 15 and the device-4 sources dropped; after it the
// source that was in service is taken again at priority 1 once enabled.
TEST(IrqCtrl, TheSystemResetEmptiesAServingContext) {
    Chip chip;
    ASSERT_NO_FATAL_FAILURE(serve_preempting_pair(chip));
    store(chip, 2, 0x8088, 4);
    store(chip, 3, 0x8200, 0x10);
    chip.core.dev4_irq_copy[1] = 1U << 6;
    chip.edge();
    chip.core.dev4_irq_copy[1] = 0;
    ASSERT_EQ(chip.core.dev4_irq_src[1], 1U << 7);
    ASSERT_EQ(chip.core.irq_current[2], 5);
    ASSERT_EQ(chip.core.irq_stack[2][0], 3);
    ASSERT_EQ(chip.core.ipi_src_sel, 0x8);
    chip.s->simtop.sys_rstn = 0;
    chip.edge();
    chip.s->simtop.sys_rstn = 1;
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_EQ(chip.core.irq_enable[k], 0) << "hart " << k;
        EXPECT_EQ(chip.core.irq_threshold[k], 0) << "hart " << k;
        EXPECT_EQ(chip.core.irq_in_service[k], 0) << "hart " << k;
        EXPECT_EQ(chip.core.irq_current[k], 0) << "hart " << k;
        EXPECT_EQ(chip.core.dev4_irq_src[k], 0) << "hart " << k;
        for (unsigned j = 0; j < 7; ++j) EXPECT_EQ(chip.core.irq_stack[k][j], 0) << "hart " << k << " entry " << j;
    }
    EXPECT_EQ(priorities_moved(chip.core), 0);
    EXPECT_EQ(chip.core.irq_prio[0], 0);
    EXPECT_EQ(chip.core.ipi_src_sel, 0x4000);
    chip.edge();
    for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(chip.core.irq_pending[k], 0) << "hart " << k;
    store(chip, 2, 0x8084, 1U << 5);
    chip.core.core_irq_lines = 1U << 5;
    EXPECT_EQ(wait_line(chip, 2), 5);
}

// A system reset ends a source on its way to the claim register, at each stage of the candidate
// pipeline: no line and no claim ID come after it.
TEST(IrqCtrl, TheSystemResetEndsASourceOnItsWayToTheClaimRegister) {
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage);
        Chip chip;
        store(chip, 0, 0x8084, 1U << 4);
        chip.core.core_irq_lines = 1U << 4;
        chip.edge();  // the candidate
        chip.core.core_irq_lines = 0;
        chip.run(stage);
        ASSERT_EQ(chip.core.ext_irq_pending, 0);
        chip.s->simtop.sys_rstn = 0;
        chip.edge();
        chip.s->simtop.sys_rstn = 1;
        for (int i = 0; i < 6; ++i) {
            chip.edge();
            EXPECT_EQ(chip.core.ext_irq_pending, 0) << "edge " << i;
            EXPECT_EQ(chip.core.irq_claim_id[0], 0) << "edge " << i;
        }
    }
}

// An acknowledge clears the named senders once: a later send of the same hart sets its bit again,
// and the bit stays until the next acknowledge (hart 0 as the target); a send to hart 3 alone
// reaches hart 3's senders.
TEST(Ipi, AnAcknowledgeClearsOnceAndALaterSendStaysUntilTheNext) {
    Chip chip;
    store(chip, 1, 0x8204, 0x1);  // hart 1 interrupts hart 0
    chip.run(3);
    EXPECT_EQ(chip.core.ipi_senders[0], 0x2);
    store(chip, 0, 0x8208, 0x2);
    chip.edge();
    EXPECT_EQ(chip.core.ipi_senders[0], 0);
    store(chip, 1, 0x8204, 0x1);
    chip.run(3);
    EXPECT_EQ(chip.core.ipi_senders[0], 0x2);
    chip.run(6);
    EXPECT_EQ(chip.core.ipi_senders[0], 0x2);
    EXPECT_EQ(chip.core.ipi_irq_lines[0], 0x8000);
    store(chip, 0, 0x8208, 0x2);
    chip.edge();
    EXPECT_EQ(chip.core.ipi_senders[0], 0);
    // A send to hart 3 alone arrives too.
    store(chip, 2, 0x8204, 0x8);
    chip.run(3);
    EXPECT_EQ(chip.core.ipi_senders[3], 0x4);
    EXPECT_EQ(chip.core.ipi_senders[0] | chip.core.ipi_senders[1] | chip.core.ipi_senders[2], 0);
}

TEST(Ipi, TheSourceSelectMovesTheLinesAndAMaskWithoutTargetsSendsNothing) {
    Chip chip;
    store(chip, 0, 0x8204, 0x10);
    chip.run(4);
    EXPECT_EQ(chip.core.ipi_senders[0] | chip.core.ipi_senders[1] | chip.core.ipi_senders[2] |
                  chip.core.ipi_senders[3],
              0);
    store(chip, 0, 0x8204, 0x1);  // hart 0 interrupts itself
    chip.run(2);
    EXPECT_EQ(chip.core.ipi_senders[0], 0x1);
    store(chip, 3, 0x8200, 0xFFFF);
    EXPECT_EQ(chip.core.ipi_irq_lines[0], 0xFFFE);
}

// Every hart's bit of every per-hart register: each hart's writes reach its own context only (enable,
// threshold, pending, completion), each hart's line carries its own context's claim, and each bit of
// the send and acknowledge masks names its own hart, for every sender and every target.
TEST(IrqRegisters, EveryHartsContextTakesOnlyItsOwnWrites) {
    for (unsigned k = 0; k < 4; ++k) {
        Chip chip;
        store(chip, k, 0x8088, 5);  // threshold 5: priority 6 passes
        store(chip, k, 0x8084, 1U << 6);
        store(chip, k, 0x8018, 6);  // priority of source 6
        for (unsigned j = 0; j < 4; ++j) {
            EXPECT_EQ(chip.core.irq_enable[j], j == k ? 1U << 6 : 0) << "hart " << k << " context " << j;
            EXPECT_EQ(chip.core.irq_threshold[j], j == k ? 5 : 0) << "hart " << k << " context " << j;
        }
        chip.core.core_irq_lines = 1U << 6;
        chip.edge();
        chip.core.core_irq_lines = 0;
        EXPECT_EQ(wait_line(chip, k), 6) << "hart " << k;
        EXPECT_EQ(chip.core.ext_irq_pending, 1U << k) << "hart " << k;
        EXPECT_EQ(claim(chip, k), 6) << "hart " << k;
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_EQ(chip.core.irq_current[j], j == k ? 6 : 0) << "hart " << k << " context " << j;
        // A completion by another hart leaves this context's ID in service; its own ends it.
        store(chip, (k + 1) % 4, kClaim, 6);
        EXPECT_EQ(chip.core.irq_current[k], 6) << "hart " << k;
        store(chip, k, kClaim, 6);
        EXPECT_EQ(chip.core.irq_current[k], 0) << "hart " << k;
        // A pending write of this hart pends in its own context only (the source pended in all).
        store(chip, k, 0x8080, 1U << 9);
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_EQ((chip.core.irq_pending[j] >> 9) & 1, j == k ? 1 : 0) << "hart " << k << " context " << j;
    }
}

TEST(Ipi, EveryBitOfTheSendAndAcknowledgeMasksNamesItsHart) {
    for (unsigned s = 0; s < 4; ++s) {
        for (unsigned t = 0; t < 4; ++t) {
            Chip chip;
            store(chip, s, 0x8204, 1U << t);
            chip.run(3);
            for (unsigned j = 0; j < 4; ++j)
                EXPECT_EQ(chip.core.ipi_senders[j], j == t ? 1U << s : 0)
                    << "sender " << s << " target " << t << " hart " << j;
            EXPECT_EQ(chip.core.ipi_irq_lines[t], 0x8000) << "sender " << s << " target " << t;
            // Every other bit of the acknowledge, and the same bit from another hart, keep it.
            store(chip, t, 0x8208, 0xFU & ~(1U << s));
            store(chip, (t + 1) % 4, 0x8208, 1U << s);
            chip.edge();
            EXPECT_EQ(chip.core.ipi_senders[t], 1U << s) << "sender " << s << " target " << t;
            store(chip, t, 0x8208, 1U << s);
            chip.edge();
            EXPECT_EQ(chip.core.ipi_senders[t], 0) << "sender " << s << " target " << t;
            EXPECT_EQ(chip.core.ipi_irq_lines[t], 0) << "sender " << s << " target " << t;
        }
    }
}

}  // namespace
