// The correlators' accumulate and dump, overflow and prompt-sign history, and the lock detector.
#include "gnss/gnss_fixture.h"

namespace {

constexpr uint64_t kAll36 = (1ULL << 36) - 1;

TEST_F(UnitAccum, ThreeSamplesAreAccumulatedAndDumpedOneEdgeBehind) {
    GnssUnitState& g = unit(2);
    const int ch = 5;
    const CData products[3] = {3, 5, 0x21};  // -31
    const IData reg_after[3] = {0, 3, 8};
    for (int i = 0; i < 3; ++i) {
        g.chan_tap_prod_i[ch][2] = products[i];
        g.chan_sample_strobe = 1 << ch;
        edge(2);
        EXPECT_EQ(g.chan_acc_reg_i[ch][2], reg_after[i]) << i;
    }
    g.chan_sample_strobe = 0;
    edge(2);
    EXPECT_EQ(g.chan_acc_reg_i[ch][2], 0xFFFE9u);  // -23
    EXPECT_EQ(g.chan_acc_i[ch][2], 0xFFFCAu);      // -54, never committed
    g.chan_active = 1 << ch;
    edge(2);
    g.chan_active = 0;
    EXPECT_EQ(g.chan_dump_i[ch][2], 0xFFFE9u);
    EXPECT_EQ(g.seq_prompt_i[ch], 0xFFFE9u);
    EXPECT_EQ(g.dump_i[2][ch], 0xFFFFE9u);  // published widened to 24 bits
    EXPECT_EQ(g.chan_acc_reg_i[ch][2], 0u);
    EXPECT_EQ(g.chan_acc_i[ch][2], 0xFFFE1u);  // 0 plus the held -31
    // Not wide: the outer dumps read 0.
    EXPECT_EQ(g.chan_dump_i[ch][0], 0u);
}

// Every channel's running sum follows its samples, also in a model that takes its short paths (the
// sums formed after the edge only for the channels the edge may have changed).
TEST_F(UnitAccum, EveryChannelsRunningSumFollowsItsSamplesOnTheShortPathsToo) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "in full" : "short paths");
        syms->runAllBlocks = full;
        const int u = full ? 1 : 7;
        GnssUnitState& g = unit(u);
        for (int ch = 0; ch < 8; ++ch) {
            SCOPED_TRACE(testing::Message() << "channel " << ch);
            for (const CData p : {CData{3}, CData{5}}) {
                g.chan_tap_prod_i[ch][2] = p;
                g.chan_sample_strobe = static_cast<CData>(1 << ch);
                edge(u);
            }
            g.chan_sample_strobe = 0;
            g.chan_tap_prod_i[ch][2] = 0;
            edge(u);
            EXPECT_EQ(g.chan_acc_reg_i[ch][2], 8u);
            EXPECT_EQ(g.chan_acc_i[ch][2], 13u);  // plus the held 5, not committed
            g.chan_active = static_cast<CData>(1 << ch);
            edge(u);
            g.chan_active = 0;
            EXPECT_EQ(g.seq_prompt_i[ch], 8u);
        }
    }
}

// A channel made narrow (the enable command's mode mask) after sums on its outer taps as a wide one
// dumps 0 on taps 0 and 4 and its sums there stand: they reach the dump once it is wide again.
TEST_F(UnitAccum, ANarrowChannelDumpsZeroOnItsOuterTapsAndKeepsTheirSums) {
    GnssUnitState& g = unit(3);
    const int ch = 2;
    g.chan_mode_mask = 1 << ch;
    g.chan_tap_prod_i[ch][0] = 3;
    g.chan_tap_prod_q[ch][4] = 5;
    g.chan_tap_prod_i[ch][2] = 7;
    g.chan_sample_strobe = 1 << ch;
    edge(3);
    g.chan_sample_strobe = 0;
    edge(3);  // the sums committed
    ASSERT_EQ(g.chan_acc_reg_i[ch][0], 3u);
    ASSERT_EQ(g.chan_acc_reg_q[ch][4], 5u);
    g.chan_mode_mask = 0;
    g.chan_active = 1 << ch;
    edge(3);
    g.chan_active = 0;
    EXPECT_EQ(g.chan_dump_i[ch][2], 7u);
    EXPECT_EQ(g.chan_dump_i[ch][0], 0u);
    EXPECT_EQ(g.chan_dump_q[ch][4], 0u);
    g.chan_mode_mask = 1 << ch;
    g.chan_active = 1 << ch;
    edge(3);
    g.chan_active = 0;
    EXPECT_EQ(g.chan_dump_i[ch][0], 3u);
    EXPECT_EQ(g.chan_dump_q[ch][4], 5u);
    EXPECT_EQ(g.chan_dump_i[ch][2], 0u);  // emptied by the narrow dump
}

// A clear of one channel empties its dump registers, every tap of I and Q, and the dumps published
// from them; a channel dumped on the same edge before it keeps its dumps.
TEST_F(UnitAccum, AChannelClearEmptiesItsDumpsAndOnlyItsOwn) {
    GnssUnitState& g = unit(6);
    g.chan_mode_mask = 0x18;  // channels 3 and 4 wide: all five taps
    for (int ch : {3, 4}) {
        for (int k = 0; k < 5; ++k) {
            g.chan_acc_reg_i[ch][k] = static_cast<IData>(0x100 * ch + k + 1);
            g.chan_acc_reg_q[ch][k] = static_cast<IData>(0x80000 | (0x10 * ch + k));
        }
    }
    g.chan_active = 0x18;
    edge(6);
    g.chan_active = 0;
    EXPECT_EQ(g.dump_i[2][3], 0x303u);
    EXPECT_EQ(g.dump_q[4][3], 0xF80034u);
    g.chan_clear[3] = 1;
    edge(6);
    g.chan_clear[3] = 0;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(testing::Message() << "tap " << k);
        EXPECT_EQ(g.chan_dump_i[3][k], 0u);
        EXPECT_EQ(g.chan_dump_q[3][k], 0u);
        EXPECT_EQ(g.dump_i[k][3], 0u);
        EXPECT_EQ(g.dump_q[k][3], 0u);
        EXPECT_EQ(g.chan_dump_i[4][k], static_cast<IData>(0x401 + k));
        EXPECT_EQ(g.dump_q[k][4], static_cast<IData>(0xF80040 + k));
    }
    EXPECT_EQ(g.seq_prompt_i[3], 0u);
    EXPECT_EQ(g.seq_prompt_q[3], 0u);
    EXPECT_EQ(g.seq_prompt_i[4], 0x403u);
}

TEST_F(UnitAccum, AnOverflowedSumBlocksTheCommitUntilItClears) {
    GnssUnitState& g = unit(0);
    g.chan_acc_reg_q[1][3] = 0x7FFF0;
    g.chan_tap_prod_q[1][3] = 0x1F;
    g.chan_sample_strobe = 0x02;
    edge(0);
    g.chan_sample_strobe = 0;
    EXPECT_EQ(g.chan_acc_q[1][3], 0x8000Fu);
    EXPECT_EQ(g.chan_acc_ovf_bits[1], 1 << 8);
    g.chan_tap_prod_q[1][3] = 0x3F;  // -1, accepted at this edge; the commit is blocked
    g.chan_sample_strobe = 0x02;
    edge(0);
    g.chan_sample_strobe = 0;
    EXPECT_EQ(g.chan_acc_reg_q[1][3], 0x7FFF0u);
    EXPECT_EQ(g.chan_acc_ovf[1], 1);
    EXPECT_EQ(g.acc_ovf_vec, 0x02);
    EXPECT_EQ(g.chan_acc_q[1][3], 0x7FFEFu);
    EXPECT_EQ(g.chan_acc_ovf_bits[1], 0);
    edge(0);
    EXPECT_EQ(g.chan_acc_reg_q[1][3], 0x7FFEFu);
    EXPECT_EQ(g.chan_acc_ovf[1], 0);
}

// Every running sum flags its own overflow, each of the five taps of I and Q of every channel, both
// in a model run in full (all sums formed at once) and on the short paths (one busy channel's sums):
// the flag lands in the channel's bit for that tap, blocks the channel's commit and shows in the
// overflow vector at the next edge, and a clear of the channel drops it.
TEST_F(UnitAccum, EveryTapOfEveryChannelFlagsItsOwnOverflow) {
    for (const bool full : {true, false}) {
        syms->runAllBlocks = full;
        const int u = full ? 4 : 5;
        GnssUnitState& g = unit(u);
        g.chan_mode_mask = 0xFF;  // wide: all five taps take their products
        for (int ch = 0; ch < 8; ++ch) {
            for (int k = 0; k < 10; ++k) {
                SCOPED_TRACE(testing::Message() << (full ? "in full" : "short paths") << ", channel " << ch
                                                << (k < 5 ? ", I tap " : ", Q tap ") << k % 5);
                IData* reg = k < 5 ? g.chan_acc_reg_i[ch] : g.chan_acc_reg_q[ch];
                CData* prod = k < 5 ? g.chan_tap_prod_i[ch] : g.chan_tap_prod_q[ch];
                reg[k % 5] = 0x7FFF0;
                prod[k % 5] = 0x1F;  // +31: past the top
                g.chan_sample_strobe = static_cast<CData>(1 << ch);
                edge(u);
                g.chan_sample_strobe = 0;
                prod[k % 5] = 0;
                EXPECT_EQ(g.chan_acc_ovf_bits[ch], 1 << k);
                edge(u);
                EXPECT_EQ(g.chan_acc_ovf[ch], 1);
                EXPECT_EQ(g.acc_ovf_vec, 1 << ch);
                EXPECT_EQ(reg[k % 5], 0x7FFF0u);  // the commit blocked
                g.chan_clear[ch] = 1;
                edge(u);
                g.chan_clear[ch] = 0;
                EXPECT_EQ(g.chan_acc_ovf_bits[ch], 0);
                edge(u);
                EXPECT_EQ(g.acc_ovf_vec, 0);
            }
        }
    }
}

// The simulator's edge forms the running sums and their overflow flags only for the channels the
// edge keeps busy (the others' stand as they were): two channels summing on different taps, I and
// Q, each get their sum and their own flag, and the flag clears once the sum is back in range; a
// channel at rest keeps its overflow flag.
TEST_F(UnitAccum, TheSimulatorsEdgeSumsEachBusyChannelAndFlagsItsOwnOverflow) {
    syms->runAllBlocks = false;
    GnssUnitState& g = unit(0);
    g.chan_acc_reg_q[1][3] = 0x7FFF0;
    g.chan_tap_prod_q[1][3] = 0x1F;   // +31: past the top
    g.chan_acc_reg_i[6][1] = 0x80005;
    g.chan_tap_prod_i[6][1] = 0x30;   // -16: past the bottom
    g.chan_acc_ovf_bits[3] = 1 << 2;  // at rest, overflowed
    g.chan_sample_strobe = 0x42;
    edge(0);
    g.chan_sample_strobe = 0;
    EXPECT_EQ(g.chan_acc_q[1][3], 0x8000Fu);
    EXPECT_EQ(g.chan_acc_ovf_bits[1], 1 << 8);
    EXPECT_EQ(g.chan_acc_i[6][1], 0x7FFF5u);
    EXPECT_EQ(g.chan_acc_ovf_bits[6], 1 << 1);
    EXPECT_EQ(g.chan_acc_ovf[3], 1);
    g.chan_tap_prod_q[1][3] = 0x3F;  // -1: back in range
    g.chan_sample_strobe = 0x02;
    edge(0);
    g.chan_sample_strobe = 0;
    EXPECT_EQ(g.chan_acc_q[1][3], 0x7FFEFu);
    EXPECT_EQ(g.chan_acc_ovf_bits[1], 0);
    EXPECT_EQ(g.chan_acc_ovf_bits[6], 1 << 1);
    EXPECT_EQ(g.acc_ovf_vec, 0x4A);
}

// On the simulator's edges the publication follows each dump: two channels dumped on one edge both
// publish their dumps widened to 24 bits (to the read side and to the sequencers, the prompt taps
// through their packs), and a later dump of one of them leaves the other's published dumps as
// they were.
TEST_F(UnitAccum, TheSimulatorsEdgePublishesTheDumpsOfEveryChannelDumped) {
    syms->runAllBlocks = false;
    GnssUnitState& g = unit(1);
    edge(1);  // every dump published once
    g.chan_acc_reg_i[5][2] = 0x80003;
    g.chan_acc_reg_q[2][1] = 0xFFFEE;  // -18
    g.chan_acc_reg_i[2][2] = 0x7FFFF;
    g.chan_active = 0x24;
    edge(1);
    g.chan_active = 0;
    EXPECT_EQ(g.dump_i[2][5], 0xF80003u);
    EXPECT_EQ(g.seq_dump_i[2][5], 0xF80003u);
    EXPECT_EQ(g.seq_prompt_i[5], 0x80003u);
    EXPECT_EQ(g.dump_q[1][2], 0xFFFFEEu);
    EXPECT_EQ(g.seq_dump_q[1][2], 0xFFFFEEu);
    EXPECT_EQ(g.dump_i[2][2], 0x07FFFFu);
    EXPECT_EQ(g.seq_prompt_i[2], 0x7FFFFu);
    g.chan_acc_reg_i[2][2] = 0x00005;
    g.chan_active = 0x04;
    edge(1);
    g.chan_active = 0;
    EXPECT_EQ(g.dump_i[2][2], 0x5u);
    EXPECT_EQ(g.seq_prompt_i[2], 0x5u);
    EXPECT_EQ(g.dump_i[2][5], 0xF80003u);
    EXPECT_EQ(g.seq_prompt_i[5], 0x80003u);
}

TEST_F(UnitAccum, PromptSignsShiftInAtSlotStepsAndLatchAtTheWrap) {
    GnssUnitState& g = unit(4);
    g.chan_dump_i[6][2] = 0x80000;
    edge(4);  // publishes the negative prompt dump
    g.chan_slot_step[6] = 1;
    edge(4);
    EXPECT_EQ(g.chan_prompt_sign_sr[6], 0x80000000u);
    g.chan_slot_wrap[6] = 1;  // step and wrap together: the register before the shift
    edge(4);
    EXPECT_EQ(g.chan_prompt_sign_sr[6], 0xC0000000u);
    EXPECT_EQ(g.prompt_sign_word[6], 0x80000000u);
}

TEST_F(UnitAccum, LockDetectorFiltersThePromptMagnitudes) {
    GnssUnitState& g = unit(1);
    // Zero dumps from the all-zero state leave both averages at 2^36 - 1: out of lock.
    lock_sequence(1, 0, 0, 0);
    EXPECT_EQ(g.chan_lock_i_avg[0], kAll36);
    EXPECT_EQ(g.chan_lock_q_avg[0], kAll36);
    EXPECT_EQ(g.chan_lock_level[0], kAll36);
    EXPECT_EQ(g.chan_lock_cnt[0][0], 0);
    // The worked sequence: shift 4, loop mode 2.
    g.chan_scale_shift[3] = 4;
    g.chan_loop_mode[3] = 2;
    unit_cmd_regs_outputs(c, 1);
    lock_sequence(1, 3, 100, 0xFFFEC);  // +100, -20
    const uint64_t i_avg = ((100ULL << 16) - 1) >> 4;
    EXPECT_EQ(g.chan_lock_i_avg[3], i_avg);
    EXPECT_EQ(g.chan_lock_i_ref[3], i_avg >> 1);
    EXPECT_EQ(g.chan_lock_q_avg[3], ((20ULL << 16) - 2) >> 4);
    EXPECT_EQ(g.chan_lock_cnt[3][0], 1);
    EXPECT_EQ(g.chan_lock_cnt[3][2], 1);
    EXPECT_EQ(g.chan_lock_state[3], 0);
}

// The in-lock reference taken from the I average: shifted down by the loop mode's code class
// (modes 1 and 2 one place, 3 and 4 two, the others none), plus an eighth of the average in modes 1
// and 3 only. A Q average just past the reference tests out of lock, just under it in lock.
TEST_F(UnitAccum, TheLockReferenceFollowsTheLoopMode) {
    struct Case {
        CData mode;
        IData q;  // the prompt Q dump; the I dump is 100 in every case
        uint64_t i_ref;
        bool in_lock;
    } const cases[] = {
        {0, 105, 409599, false},
        {0, 95, 409599, true},
        {1, 60, 204799 + 51199, true},  // Q average 245759: in lock only with the eighth
        {2, 60, 204799, false},
        {3, 35, 102399 + 51199, true},  // Q average 143359
        {4, 35, 102399, false},
        {5, 105, 409599, false},  // Q average 430079: no eighth in the modes past 4
        {6, 105, 409599, false},
        {7, 105, 409599, false},
        {7, 95, 409599, true},
    };
    GnssUnitState& g = unit(5);
    const int ch = 6;
    const uint64_t i_avg = ((100ULL << 16) - 1) >> 4;
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "loop mode " << int(t.mode) << " Q " << t.q);
        g.chan_clear[ch] = 1;
        edge(5);
        g.chan_clear[ch] = 0;
        g.chan_scale_shift[ch] = 4;
        g.chan_loop_mode[ch] = t.mode;
        unit_cmd_regs_outputs(c, 5);
        lock_sequence(5, ch, 100, t.q);
        EXPECT_EQ(g.chan_lock_i_avg[ch], i_avg);
        EXPECT_EQ(g.chan_lock_i_ref[ch], t.i_ref);
        EXPECT_EQ(g.chan_lock_q_avg[ch], ((uint64_t{t.q} << 16) - 1) >> 4);
        EXPECT_EQ(g.chan_lock_cnt[ch][0], t.in_lock ? 1 : 0);
        EXPECT_EQ(g.chan_lock_cnt[ch][2], t.in_lock ? 1 : 0);
    }
}

TEST_F(UnitAccum, LockFlagsChangeAtTheTestAfterTheirCounterPassesTheLimit) {
    struct Case {
        CData opt, pess;
        SData cnt[4];
        bool in_lock;
        CData opt_after, pess_after;
        SData cnt_after[4];
    } const cases[] = {
        {0, 0, {21, 0, 0, 0}, false, 1, 0, {0, 0, 0, 0}},    // rises even on an out-of-lock test
        {0, 0, {20, 0, 0, 0}, true, 0, 0, {21, 0, 1, 0}},
        {0, 0, {20, 0, 0, 0}, false, 0, 0, {0, 0, 0, 0}},
        {1, 1, {0, 0, 0, 20}, false, 1, 1, {0, 1, 0, 21}},   // pessimistic holds at 20
        {1, 1, {0, 0, 0, 21}, true, 1, 0, {0, 0, 0, 0}},     // and falls past it
        {0, 0, {0, 0, 500, 0}, true, 0, 0, {1, 0, 501, 0}},    // pessimistic rises only past 500
        {0, 0, {0, 0, 501, 0}, false, 0, 1, {0, 0, 0, 0}},
        {1, 0, {0, 2400, 0, 0}, false, 1, 0, {0, 2401, 0, 0}},  // optimistic holds at 2400
        {1, 0, {0, 2401, 0, 0}, false, 0, 0, {0, 0, 0, 0}},     // and falls past it
        {1, 1, {0, 7, 0, 12}, true, 1, 1, {0, 0, 0, 0}},        // an in-lock test restarts both out-of-lock counts
    };
    GnssUnitState& g = unit(7);
    for (const Case& t : cases) {
        g.chan_lock_opt[2] = t.opt;
        g.chan_lock_pess[2] = t.pess;
        for (int n = 0; n < 4; ++n) g.chan_lock_cnt[2][n] = t.cnt[n];
        g.chan_lock_q_avg[2] = t.in_lock ? 5 : 9;
        g.chan_lock_i_ref[2] = 9;  // equal counts as out of lock
        g.chan_lock_state[2] = 7;
        edge(7);
        SCOPED_TRACE(testing::Message() << "opt " << int(t.opt) << " pess " << int(t.pess) << " cnt " << t.cnt[0]
                                        << "," << t.cnt[1] << "," << t.cnt[2] << "," << t.cnt[3]);
        EXPECT_EQ(g.chan_lock_opt[2], t.opt_after);
        EXPECT_EQ(g.chan_lock_pess[2], t.pess_after);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(g.chan_lock_cnt[2][n], t.cnt_after[n]) << n;
        EXPECT_EQ(g.lock_opt_vec, t.opt_after << 2);
    }
}

TEST_F(UnitAccum, ADumpRestartsTheSequenceAndAClearWins) {
    GnssUnitState& g = unit(3);
    g.chan_lock_state[4] = 7;
    g.chan_lock_cnt[4][0] = 5;
    g.chan_active = 0x10;
    edge(3);
    EXPECT_EQ(g.chan_lock_state[4], 1);
    EXPECT_EQ(g.chan_lock_cnt[4][0], 5);  // the test was skipped
    g.chan_clear[4] = 1;
    edge(3);
    EXPECT_EQ(g.chan_lock_state[4], 0);
    EXPECT_EQ(g.chan_lock_cnt[4][0], 0);
}

// On the simulator's edges a clear of one channel alone (no dump on the same edge), its lock
// detector at rest after a finished sequence, empties the dumps it publishes (to the read side and
// to the sequencers) and restarts its detector: averages, reference, operands, counts and both lock
// flags at 0. The other channels keep theirs. Every channel in turn.
TEST_F(UnitAccum, OnTheSimulatorsEdgeAClearAloneEmptiesThePublishedDumpsAndTheRestingDetector) {
    syms->runAllBlocks = false;
    GnssUnitState& g = unit(2);
    for (int ch = 0; ch < 8; ++ch) {
        SCOPED_TRACE(testing::Message() << "channel " << ch);
        const int other = (ch + 5) % 8;
        g.chan_mode_mask = 0xFF;
        for (int c2 : {ch, other}) {
            for (int k = 0; k < 5; ++k) {
                g.chan_acc_reg_i[c2][k] = static_cast<IData>(0x100 * c2 + k + 1);
                g.chan_acc_reg_q[c2][k] = static_cast<IData>(0x80000 | (0x10 * c2 + k));
            }
        }
        g.chan_active = static_cast<CData>((1U << ch) | (1U << other));
        edge(2);
        g.chan_active = 0;
        for (int c2 : {ch, other}) {
            g.chan_lock_state[c2] = 0;  // the sequence after its dump ran to its end
            g.chan_lock_i_avg[c2] = 0x123456789ULL;
            g.chan_lock_i_ref[c2] = 0x23456789AULL;
            g.chan_lock_q_avg[c2] = 0x3456789ABULL;
            g.chan_lock_opnd_a[c2] = 0x456789ABCULL;
            g.chan_lock_opnd_b[c2] = 0x56789ABCDULL;
            for (int n = 0; n < 4; ++n) g.chan_lock_cnt[c2][n] = static_cast<SData>(7 + n);
            g.chan_lock_opt[c2] = g.chan_lock_pess[c2] = 1;
        }
        edge(2);
        ASSERT_EQ(g.dump_i[2][ch], static_cast<IData>(0x100 * ch + 3));
        ASSERT_EQ(g.seq_prompt_q[ch], static_cast<IData>(0x80000 | (0x10 * ch + 2)));
        ASSERT_EQ((g.lock_opt_vec >> ch) & 1, 1u);
        g.chan_clear[ch] = 1;
        edge(2);
        g.chan_clear[ch] = 0;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(g.dump_i[k][ch], 0u) << "tap " << k;
            EXPECT_EQ(g.dump_q[k][ch], 0u) << "tap " << k;
            EXPECT_EQ(g.dump_i[k][other], static_cast<IData>(0x100 * other + k + 1)) << "tap " << k;
        }
        EXPECT_EQ(g.seq_prompt_i[ch], 0u);
        EXPECT_EQ(g.seq_prompt_q[ch], 0u);
        EXPECT_EQ(g.seq_prompt_i[other], static_cast<IData>(0x100 * other + 3));
        EXPECT_EQ(g.chan_lock_state[ch], 0);
        EXPECT_EQ(g.chan_lock_i_avg[ch], 0u);
        EXPECT_EQ(g.chan_lock_i_ref[ch], 0u);
        EXPECT_EQ(g.chan_lock_q_avg[ch], 0u);
        EXPECT_EQ(g.chan_lock_opnd_a[ch], 0u);
        EXPECT_EQ(g.chan_lock_opnd_b[ch], 0u);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(g.chan_lock_cnt[ch][n], 0) << n;
        EXPECT_EQ(g.lock_opt_vec, 1u << other);
        EXPECT_EQ(g.lock_pess_vec, 1u << other);
        EXPECT_EQ(g.chan_lock_i_avg[other], 0x123456789ULL);
        EXPECT_EQ(g.chan_lock_cnt[other][3], 10);
        // Both channels back to empty for the next round.
        g.chan_clear[other] = 1;
        edge(2);
        g.chan_clear[other] = 0;
    }
}

// The command block's operation-9 strobe restarts the lock detector of each channel in its mask,
// at rest or in the middle of a sequence, and leaves the channel's dumps and the other channels'
// detectors as they were.
TEST_F(UnitAccum, TheOperationNineStrobeRestartsOnlyTheDetectorsOfItsChannels) {
    syms->runAllBlocks = false;
    GnssUnitState& g = unit(5);
    g.chan_acc_reg_i[6][2] = 0x321;
    g.chan_active = 0x40;
    edge(5);
    g.chan_active = 0;
    for (int ch = 0; ch < 8; ++ch) {
        g.chan_lock_state[ch] = static_cast<CData>(ch == 6 ? 3 : 0);
        g.chan_lock_i_avg[ch] = g.chan_lock_q_avg[ch] = 0x111 * (ch + 1);
        g.chan_lock_cnt[ch][1] = static_cast<SData>(ch + 1);
        g.chan_lock_opt[ch] = 1;
    }
    edge(5);  // only channel 6 moves: its state 3 takes the level and goes to 4
    ASSERT_EQ(g.chan_lock_state[6], 4);
    g.chan_op09_strobe = 0x48;  // channel 3 at rest, channel 6 in its sequence
    edge(5);
    g.chan_op09_strobe = 0;
    for (int ch = 0; ch < 8; ++ch) {
        SCOPED_TRACE(testing::Message() << "channel " << ch);
        const bool hit = ch == 3 || ch == 6;
        EXPECT_EQ(g.chan_lock_state[ch], 0);
        EXPECT_EQ(g.chan_lock_q_avg[ch], hit ? 0u : 0x111u * (ch + 1));
        EXPECT_EQ(g.chan_lock_cnt[ch][1], hit ? 0 : ch + 1);
        EXPECT_EQ(g.chan_lock_opt[ch], hit ? 0 : 1);
    }
    EXPECT_EQ(g.lock_opt_vec, 0xB7u);
    EXPECT_EQ(g.chan_lock_i_avg[3], 0u);
    EXPECT_EQ(g.chan_dump_i[6][2], 0x321u);
    EXPECT_EQ(g.dump_i[2][6], 0x321u);
    EXPECT_EQ(g.seq_prompt_i[6], 0x321u);
}

}  // namespace
