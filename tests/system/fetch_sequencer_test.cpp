// The instruction-fetch sequencer: a hart's way out of reset to its first line, the compare after
// each fetch with the instruction cache off and on, and the vectors the hart sees in each state.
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

// From a compare that found the line: drop, then the free clock with the way found.
void expect_drop_and_free(Chip& chip, CData way) {
    Core& c = chip.core;
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqDrop);
    EXPECT_TRUE(hart0(c.ifetch_skip_flags));
    EXPECT_FALSE(hart0(c.ifetch_force_ready));
    EXPECT_TRUE(hart0(c.sys_hart_hold));
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqFree);
    EXPECT_FALSE(hart0(c.sys_hart_hold));
    EXPECT_TRUE(hart0(c.ifetch_force_ready));
    EXPECT_EQ(c.refill_field_vec[0], way);  // the system way vector while V is 0
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqCompare);  // every free clock is followed by a compare
}

TEST(FetchSequencer, CacheOffTheLineIsThereWhenWayZerosTagMatches) {
    Chip chip;
    Core& c = chip.core;
    to_first_compare(chip, false);
    c.icache_tag_match[0] = 0x1;
    c.ifetch_ready = 0x1;
    c.ifetch_miss = 0;
    c.ifetch_way[0] = 0x1;
    expect_drop_and_free(chip, 0x1);
    // The next fetch lands in a line way 0 does not hold: the sequencer asks for it.
    c.icache_tag_match[0] = 0x2;
    c.hart_pc_half[0] = 0x2000 >> 1;
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqFill);
    EXPECT_TRUE(hart0(c.fetch_fill_req));
    EXPECT_EQ(c.refill_fetch_addr_q[0], 0x2000u >> 1);
    ASSERT_TRUE(run_to(chip, kSeqReread, 40));
    EXPECT_EQ(c.refill_last_way[0], 0x1);  // with the cache off every line goes to way 0
}

TEST(FetchSequencer, CacheOnTheTagsDecideAndTheWayFoundIsHandedOn) {
    Chip chip;
    Core& c = chip.core;
    to_first_compare(chip, true);
    c.line_store_en = 1;
    c.ifetch_ready = 0x1;  // the tag compare found the line in way 1
    c.ifetch_miss = 0;
    c.ifetch_way[0] = 0x2;
    expect_drop_and_free(chip, 0x2);
    c.line_store_en = 1;
    c.ifetch_ready = 0;
    c.ifetch_miss = 0x1;
    chip.edge();
    EXPECT_EQ(c.fetch_seq_state[0], kSeqFill);
    EXPECT_TRUE(hart0(c.fetch_fill_req));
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
