// The instruction-fetch sequencer: a hart's way out of reset to its first line, the compare of a new
// line with the instruction cache off and on, and what it guarantees while the hart runs: no hold
// while the fetch stays in lines the tag compare has found, one held clock for the compare of any
// other line, a fill for a miss, and a fresh compare whenever the instruction store may have changed.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using Core = Vtestbench_processor_core;

bool hart0(CData v) { return v & 1; }

// Runs edges until hart 0's sequencer reaches the state; false when it does not within the limit.
bool run_to(Chip& chip, CData state, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (chip.core.fetch_seq_state[0] == state) return true;
        chip.edge();
    }
    return chip.core.fetch_seq_state[0] == state;
}

// Hart 0 out of reset with its start-up done, its sequencer in the compare after its first line.
void to_first_compare(Chip& chip, bool cached) {
    Core& c = chip.core;
    c.hart_run = 1;
    c.line_store_en = cached;
    c.startup_seq[0] = 7;
    c.hart_pc_half[0] = 0x104 >> 1;
    ASSERT_TRUE(run_to(chip, kSeqLaunch, 20));
    // The hart's first clock: not held, so its decode stage takes its load enable; not ready.
    EXPECT_FALSE(hart0(c.sys_hart_hold));
    EXPECT_FALSE(hart0(c.ifetch_force_ready));
    EXPECT_TRUE(hart0(c.ifetch_skip_flags));
    c.hart_go_seen[0] = 1;
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqWait);
    EXPECT_TRUE(hart0(c.sys_hart_hold));
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqWait);  // start-up steps still running
    c.startup_seq[0] = 0;
    c.line_store_en = cached;
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqFill);
    EXPECT_TRUE(hart0(c.fetch_fill_req));
    EXPECT_EQ(c.refill_fetch_addr_q[0], 0x104u >> 1);
    c.line_store_en = cached;
    ASSERT_TRUE(run_to(chip, kSeqReread, 40));
    EXPECT_EQ(c.refill_fetch_addr, 0x104u);  // the engine filled the start PC's line
    EXPECT_FALSE(hart0(c.fetch_fill_req));
    // Re-read: the arrays read at the PC, and B raises the fetch-valid bit for the compare.
    EXPECT_TRUE(hart0(c.fill_hold_vec) && hart0(c.fill_pc_sel_vec) && hart0(c.sys_fetch_req_a));
    EXPECT_TRUE(hart0(c.ifetch_force_ready));
    EXPECT_TRUE(hart0(c.sys_hart_hold));
    c.line_store_en = cached;
    chip.edge();
    ASSERT_EQ(c.fetch_seq_state[0], kSeqCompare);
    EXPECT_TRUE(hart0(c.sys_hart_hold));
    EXPECT_FALSE(hart0(c.ifetch_force_ready));
    EXPECT_FALSE(hart0(c.ifetch_skip_flags));
    EXPECT_EQ(hart0(c.ifetch_req_flags), cached);  // disabled: the fetch reads as ready
}

// The compare found the line: the hart runs, not held, with the tags compared at every fetch.
void expect_run(Chip& chip) {
    Core& c = chip.core;
    chip.edge();
    ASSERT_EQ(c.fetch_seq_state[0], kSeqRun);
    EXPECT_FALSE(hart0(c.sys_hart_hold));
    EXPECT_TRUE(hart0(c.ifetch_force_ready));  // V stays 1
    EXPECT_TRUE(hart0(c.ifetch_req_flags));
    EXPECT_FALSE(hart0(c.ifetch_skip_flags));
}

// One edge at which hart 0 advances its fetch to the byte address pc (or does not advance).
void advance(Chip& chip, IData pc, bool step = true) {
    Core& c = chip.core;
    c.id_step[0] = step;
    c.hart_next_pc[0] = pc >> 1;
    chip.edge();
    c.id_step[0] = 0;
    if (step) c.hart_pc_half[0] = pc >> 1;
}

void found(Chip& chip) {
    chip.core.ifetch_ready = 0x1;
    chip.core.ifetch_miss = 0;
    chip.core.icache_tag_match[0] = 0x1;
    chip.core.ifetch_way[0] = 0x1;
}

TEST(FetchSequencer, ARunningHartIsHeldOnlyForTheCompareOfALineNotFoundYet) {
    Chip chip;
    Core& c = chip.core;
    to_first_compare(chip, true);
    found(chip);
    expect_run(chip);
    // Fetches within the line and clocks without an advance: never held.
    for (IData pc : {0x108u, 0x10Cu, 0x110u, 0x11Cu}) {
        advance(chip, pc);
        EXPECT_EQ(c.fetch_seq_state[0], kSeqRun) << std::hex << pc;
        EXPECT_FALSE(hart0(c.sys_hart_hold));
    }
    advance(chip, 0x500, false);
    EXPECT_EQ(c.fetch_seq_state[0], kSeqRun);
    // The next line: held for one clock while its tags are compared, then running again.
    advance(chip, 0x120);
    EXPECT_EQ(c.fetch_seq_state[0], kSeqCompare);
    EXPECT_TRUE(hart0(c.sys_hart_hold));
    EXPECT_FALSE(hart0(c.ifetch_force_ready));
    EXPECT_FALSE(hart0(c.ifetch_skip_flags));
    expect_run(chip);
    // Both lines are known now: a branch back and forth is never held.
    for (IData pc : {0x104u, 0x124u, 0x100u, 0x13Cu}) {
        advance(chip, pc);
        EXPECT_EQ(c.fetch_seq_state[0], kSeqRun) << std::hex << pc;
    }
    // A line at the same place of another 1 KiB block is another line.
    advance(chip, 0x520);
    EXPECT_EQ(c.fetch_seq_state[0], kSeqCompare);
}

TEST(FetchSequencer, AMissFillsTheLineAndEmptiesWhatWasFound) {
    Chip chip;
    Core& c = chip.core;
    to_first_compare(chip, true);
    found(chip);
    expect_run(chip);
    advance(chip, 0x2000);
    ASSERT_EQ(c.fetch_seq_state[0], kSeqCompare);
    c.ifetch_ready = 0;
    c.ifetch_miss = 0x1;
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqFill);
    EXPECT_TRUE(hart0(c.fetch_fill_req));
    EXPECT_EQ(c.refill_fetch_addr_q[0], 0x2000u >> 1);
    c.ifetch_miss = 0;
    c.line_store_en = 1;
    ASSERT_TRUE(run_to(chip, kSeqReread, 40));
    EXPECT_EQ(c.refill_fetch_addr, 0x2000u);
    chip.edge();
    ASSERT_EQ(c.fetch_seq_state[0], kSeqCompare);
    found(chip);
    expect_run(chip);
    // The fill may have replaced the first line: going back there is compared again.
    advance(chip, 0x108);
    EXPECT_EQ(c.fetch_seq_state[0], kSeqCompare);
}

TEST(FetchSequencer, CacheOffTheLineIsThereWhenWayZerosTagMatches) {
    Chip chip;
    Core& c = chip.core;
    to_first_compare(chip, false);
    found(chip);
    c.icache_tag_match[0] = 0x1;
    expect_run(chip);
    EXPECT_EQ(c.refill_field_vec[0], 0x1);
    // The next line: compared with N clear; way 1 holds it, way 0 does not, so it is filled.
    advance(chip, 0x2000);
    ASSERT_EQ(c.fetch_seq_state[0], kSeqCompare);
    EXPECT_FALSE(hart0(c.ifetch_req_flags));
    c.icache_tag_match[0] = 0x2;
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqFill);
    EXPECT_EQ(c.refill_fetch_addr_q[0], 0x2000u >> 1);
    ASSERT_TRUE(run_to(chip, kSeqReread, 40));
    EXPECT_EQ(c.refill_last_way[0], 0x1);  // with the cache off every line goes to way 0
}

TEST(FetchSequencer, ALineStoreEnableChangeOrADebuggerWriteMakesTheHartCompareAgain) {
    Chip chip;
    Core& c = chip.core;
    to_first_compare(chip, true);
    found(chip);
    expect_run(chip);
    // The hart turns its line store off (device 7, offset 4): held, the PC is read and compared again.
    c.dev7_bus_wr = 0x1;
    c.local_bus_addr[0] = 0xF0070004u;
    chip.edge();
    c.dev7_bus_wr = 0;
    EXPECT_FALSE(hart0(c.line_store_en));
    EXPECT_EQ(c.fetch_seq_state[0], kSeqReread);
    EXPECT_TRUE(hart0(c.sys_hart_hold));
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqCompare);
    EXPECT_FALSE(hart0(c.ifetch_req_flags));  // that compare already reads with the line store off
    found(chip);
    expect_run(chip);
    advance(chip, 0x108);
    EXPECT_EQ(c.fetch_seq_state[0], kSeqRun);
    // The debugger writes the hart's instruction arrays.
    c.ocd_take_icache_tag = 0x1;
    chip.edge();
    c.ocd_take_icache_tag = 0;
    EXPECT_EQ(c.fetch_seq_state[0], kSeqReread);
    chip.edge();
    found(chip);
    expect_run(chip);
    advance(chip, 0x10C);
    EXPECT_EQ(c.fetch_seq_state[0], kSeqRun);  // its own line was found again
    advance(chip, 0x120);
    EXPECT_EQ(c.fetch_seq_state[0], kSeqCompare);
}

// A fill that read with an error leaves its line invalid: a compare of that line runs on with the
// faulty words (an instruction access fault), but a missing line elsewhere (the trap handler's, which
// the faulty fill replaced) is filled, which ends the error.
TEST(FetchSequencer, AnErrorMarksOnlyTheLineThatReadIt) {
    for (const bool cached : {true, false}) {
        Chip chip;
        Core& c = chip.core;
        to_first_compare(chip, cached);
        found(chip);
        expect_run(chip);
        const auto miss = [&] {
            c.ifetch_ready = 0;
            c.ifetch_miss = cached ? 0x1 : 0;
            c.icache_tag_match[0] = 0;
        };
        // The fetch past the ROM: filled, the fill reads with the error.
        advance(chip, 0x00400000);
        ASSERT_EQ(c.fetch_seq_state[0], kSeqCompare);
        miss();
        chip.edge();
        ASSERT_EQ(c.fetch_seq_state[0], kSeqFill);
        c.line_store_en = cached;
        ASSERT_TRUE(run_to(chip, kSeqReread, 40));
        ASSERT_TRUE(hart0(c.refill_error));
        chip.edge();
        ASSERT_EQ(c.fetch_seq_state[0], kSeqCompare);
        miss();
        chip.edge();
        EXPECT_EQ(c.fetch_seq_state[0], kSeqRun) << cached;  // the faulty line's own fetch runs on
        EXPECT_TRUE(hart0(c.refill_error));
        advance(chip, 0x00400004);
        ASSERT_EQ(c.fetch_seq_state[0], kSeqCompare);
        miss();
        chip.edge();
        EXPECT_EQ(c.fetch_seq_state[0], kSeqRun) << cached;  // and so does the next word of that line
        // The trap handler's line, missing now: filled, and the error ends with the new fill.
        advance(chip, 0x00001000);
        ASSERT_EQ(c.fetch_seq_state[0], kSeqCompare);
        miss();
        chip.edge();
        EXPECT_EQ(c.fetch_seq_state[0], kSeqFill) << cached;
        EXPECT_TRUE(hart0(c.fetch_fill_req));
        c.line_store_en = cached;
        ASSERT_TRUE(run_to(chip, kSeqReread, 40));
        EXPECT_FALSE(hart0(c.refill_error)) << cached;
    }
}

TEST(FetchSequencer, ControlVectorAIsTheValidBitOutsideTheRunState) {
    Chip chip;
    Core& c = chip.core;
    to_first_compare(chip, true);
    found(chip);
    c.refill_flag_load = 0x1;  // V follows the fetch-ready bit
    expect_run(chip);
    EXPECT_TRUE(hart0(c.hart_flag_vec));
    EXPECT_FALSE(hart0(c.fetch_ctl_vec));
    advance(chip, 0x400);
    ASSERT_EQ(c.fetch_seq_state[0], kSeqCompare);
    EXPECT_TRUE(hart0(c.hart_flag_vec));
    EXPECT_TRUE(hart0(c.fetch_ctl_vec));
}

// A hart the debugger holds when its reset ends takes its start (its pipeline sets its go flag) but
// stays in the start state, held, with control vector A at 0 although V is 1, so its decode stage
// keeps its start-up load; the edge that ends its first clock with the run enable takes it to the
// wait for its first line.
TEST(FetchSequencer, AStartTakenWhileHeldWaitsForTheRunEnable) {
    Chip chip;
    Core& c = chip.core;
    c.hart_run = 1;
    c.hart_halted = 0xE;
    c.startup_seq[0] = 7;
    for (int i = 0; i < 20 && !c.hart_rstn[0]; ++i) chip.edge();
    ASSERT_TRUE(c.hart_rstn[0]);
    c.hart_go_seen[0] = 1;
    chip.run(5);
    EXPECT_EQ(c.fetch_seq_state[0], kSeqStart);
    EXPECT_TRUE(hart0(c.sys_hart_hold));
    EXPECT_TRUE(hart0(c.hart_flag_vec));
    EXPECT_FALSE(hart0(c.fetch_ctl_vec));
    c.hart_halted = 0xF;
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqWait);
    EXPECT_TRUE(hart0(c.sys_hart_hold));
}

TEST(FetchSequencer, AHartInResetHasNoRequestAndIsHeld) {
    Chip chip;
    chip.run(5);
    EXPECT_EQ(chip.core.fetch_seq_state[1], kSeqStart);
    EXPECT_TRUE(chip.core.sys_hart_hold & 0x2);
    EXPECT_FALSE(chip.core.fetch_fill_req & 0x2);
    EXPECT_EQ(chip.core.hart_step_vec & 0x2, 0);
}

}  // namespace
