// The word multiply-accumulate engines with their command ports, and the result commit of their
// channel words.
#include "gnss/gnss_fixture.h"

namespace {

class WordEngines : public UnitArith {
protected:
    GnssUnitState& g = unit(0);

    // A command-port strobe with its operands for channel ch (the port writes two edges later).
    void port(CData GnssUnitState::*strobe, int ch, IData p1 = 0, IData p2 = 0, IData p3 = 0) {
        g.chan_idx = static_cast<CData>(ch);
        g.cmd_param1 = p1;
        g.cmd_param2 = p2;
        g.cmd_param3 = p3;
        pulse(g.*strobe);
        edge();
    }
    // A software-mode run of side A (or B) for channel ch; returns the edges from E1 to done.
    int run(bool side_b, int ch, IData operand) {
        g.seq_a_sw_mode = g.seq_b_sw_mode = 1;
        g.chan_idx = static_cast<CData>(ch);
        g.cmd_param1 = operand;
        pulse(side_b ? g.seq_wb_start : g.seq_wa_start);  // E1
        return 1 + edges_until([&] { return (side_b ? g.seq_wb_done : g.seq_wa_done) == 1; });
    }
};

TEST_F(WordEngines, SideACascadeWithoutSaturation) {
    const int ch = 5;
    port(&GnssUnitState::cmd_op_15, ch, 1U << 24, 1U << 20);
    port(&GnssUnitState::cmd_op_16, ch, 0, 0, 1U << 16);
    port(&GnssUnitState::cmd_op_17, ch, 0x12345678);
    g.seq_wa_acc[ch] = 1ULL << 32;
    g.seq_wa_acc2[ch] = 1ULL << 36;
    EXPECT_EQ(run(false, ch, static_cast<IData>(-1000)), 26);
    EXPECT_EQ(g.seq_wa_result, 0x12345684U);
    EXPECT_EQ(g.seq_wa_acc[ch], 0x00000000FC180000ULL);
    EXPECT_EQ(g.seq_wa_acc2[ch], 0x00000010BD980000ULL);
}

// Out of software mode the engines take the scan's operand and channel, not the command port's:
// side A's cascade and side B's result as in software mode, from the automatic operand and channel
// while the command's channel and first word name others.
TEST_F(WordEngines, AutomaticModeTakesTheScansOperandAndChannel) {
    port(&GnssUnitState::cmd_op_15, 5, 1U << 24, 1U << 20);
    port(&GnssUnitState::cmd_op_16, 5, 0, 0, 1U << 16);
    port(&GnssUnitState::cmd_op_17, 5, 0x12345678);
    g.seq_wa_acc[5] = 1ULL << 32;
    g.seq_wa_acc2[5] = 1ULL << 36;
    port(&GnssUnitState::cmd_op_08, 7, 3, 5);
    g.seq_wb_acc[7] = 0;
    g.seq_a_sw_mode = g.seq_b_sw_mode = 0;
    g.seq_wa_auto_opnd = static_cast<IData>(-1000);
    g.seq_a_auto_chan = 5;
    g.seq_wb_auto_opnd = 16;
    g.seq_b_auto_chan = 7;
    g.chan_idx = 2;
    g.cmd_param1 = 0x55555;
    pulse(g.seq_wa_start);
    EXPECT_EQ(1 + edges_until([&] { return g.seq_wa_done == 1; }), 26);
    EXPECT_EQ(g.seq_wa_result, 0x12345684U);
    EXPECT_EQ(g.seq_wa_acc[5], 0x00000000FC180000ULL);
    EXPECT_EQ(g.seq_wa_acc2[5], 0x00000010BD980000ULL);
    pulse(g.seq_wb_start);
    EXPECT_EQ(1 + edges_until([&] { return g.seq_wb_done == 1; }), 18);
    EXPECT_EQ(g.seq_wb_acc[7], 80u);
    EXPECT_EQ(g.seq_wb_acc[2], 0u);
}

TEST_F(WordEngines, SideAShortPathWhenWordZeroWasWrittenAsZero) {
    const int ch = 2;
    // Command 0x006: word 0 := 0, word 1 := 5, word 2 := 7 in one strobe pair.
    g.chan_idx = ch;
    g.cmd_param1 = 0;
    g.cmd_param2 = 5;
    g.cmd_param3 = 7;
    g.cmd_op_15 = g.cmd_op_16 = 1;
    edge();
    g.cmd_op_15 = g.cmd_op_16 = 0;
    edge();
    port(&GnssUnitState::cmd_op_17, ch, 0x100);
    g.seq_wa_acc2[ch] = 0x1234;
    EXPECT_EQ(run(false, ch, 16), 19);
    EXPECT_EQ(g.seq_wa_acc[ch], 112U);
    EXPECT_EQ(g.seq_wa_acc2[ch], 0x1234U);
    EXPECT_EQ(g.seq_wa_result, 0x100U);
}

// Word 2 and the offset, each written alone (commands 0x016 and 0x017), go to the channel selected
// with them, not to the channel of the port's last word 0/1 write.
TEST_F(WordEngines, WordTwoAndOffsetWrittenAloneTakeTheirOwnChannel) {
    const int first = 2, ch = 6;
    port(&GnssUnitState::cmd_op_15, first, 1, 0);
    port(&GnssUnitState::cmd_op_16, ch, 0, 0, 0x77);
    port(&GnssUnitState::cmd_op_17, ch, 0x55);
    EXPECT_EQ(g.seq_wa_chan_w2[ch], 0x77U);
    EXPECT_EQ(g.seq_wa_chan_w2[first], 0U);
    EXPECT_EQ(g.seq_wa_chan_ofs[first], 0U);
    // A zero operand with zero accumulators: the run's result is the channel's offset.
    EXPECT_EQ(run(false, ch, 0), 26);
    EXPECT_EQ(g.seq_wa_result, 0x55U);
}

struct SideBCase {
    IData w0, w1, operand;
    QData acc_before, acc_after;
    IData out;
};

TEST_F(WordEngines, SideBResultsWithAndWithoutSaturation) {
    const SideBCase cases[] = {
        {3, 5, 16, 0, 80, 0},
        {0xFFFFFFFF, 0xFFFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF00000000ULL, 0x7FFFFFFFFFFFFFFFULL, 0x7FFFFFFF},
        // The carry into the output's high word comes from the unsaturated low word.
        {0, 0xFFFFFFFF, 0x80000000, 0x8000000000000000ULL, 0x8000000000000000ULL, 0x80000000},
        // A negative operand with a zero word: a zero product, no overflow.
        {0, 0, 0x80000000, 0x8000000000000000ULL, 0x8000000000000000ULL, 0x80000000},
        // Terms of opposite signs never overflow, whichever of them is negative and whatever the
        // sign of the sum: in the accumulator (word 1's product and the accumulator) ...
        {0, 5, 16, 0xFFFFFFFFFFFFFFFFULL, 79, 0},
        {0, 1, 0xFFFFFFFF, 0x500000000ULL, 0x4FFFFFFFFULL, 4},
        {0, 5, static_cast<IData>(-16), 10, static_cast<QData>(-70), 0xFFFFFFFF},
        {0, 5, 16, 0xFFFFFFFF00000000ULL, 0xFFFFFFFF00000050ULL, 0xFFFFFFFF},
        // ... and in the output's high word (word 0's product and the new accumulator).
        {4, 0, 0x40000000, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL, 0},
        {1, 0, 0xFFFFFFFF, 0x500000000ULL, 0x500000000ULL, 4},
        {1, 0, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF},
        {4, 0, 0x40000000, 0xFFFFFFFF00000000ULL, 0xFFFFFFFF00000000ULL, 0},
        // Two negative terms whose sum stays in range are not saturated (word 0's product -1 and
        // the accumulator's high word -1 give -2).
        {1, 0, 0xFFFFFFFF, 0xFFFFFFFF00000000ULL, 0xFFFFFFFF00000000ULL, 0xFFFFFFFE},
    };
    const int ch = 7;
    for (const SideBCase& t : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << t.w0 << " " << t.w1 << " " << t.operand);
        port(&GnssUnitState::cmd_op_08, ch, t.w0, t.w1);
        g.seq_wb_acc[ch] = t.acc_before;
        EXPECT_EQ(run(true, ch, t.operand), 18);
        EXPECT_EQ(g.seq_wb_acc[ch], t.acc_after);
        EXPECT_EQ(g.seq_wb_sat_result, t.out);
    }
}

// Side A's second sum saturates like the first: acc + u*w1 past either end of 64 bits, or acc2 plus
// it, leaves the end value in acc2.
TEST_F(WordEngines, SideASecondSumSaturatesAtEitherEnd) {
    struct Case {
        IData w1, operand;
        QData acc, acc2_before, acc2_after;
    } const cases[] = {
        // acc + u*w1 past the top, then past the bottom
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF00000000ULL, 0, 0x7FFFFFFFFFFFFFFFULL},
        {0x7FFFFFFF, 0x80000000, 0x8000000000000000ULL, 0, 0x8000000000000000ULL},
        // acc2 + acc past the top, then past the bottom (a zero product)
        {0, 0x7FFFFFFF, 0x7FFFFFFF00000000ULL, 0x7FFFFFFF00000000ULL, 0x7FFFFFFFFFFFFFFFULL},
        {0, 0x80000000, 0x8000000000000000ULL, 0x8000000000000000ULL, 0x8000000000000000ULL},
    };
    const int ch = 3;
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << t.w1 << " " << t.operand << " " << t.acc << " " << t.acc2_before);
        port(&GnssUnitState::cmd_op_15, ch, 1, t.w1);  // word 0 := 1: the full second sum
        port(&GnssUnitState::cmd_op_16, ch, 0, 0, 0);  // word 2 := 0: acc stays as it is
        port(&GnssUnitState::cmd_op_17, ch, 0);
        g.seq_wa_acc[ch] = t.acc;
        g.seq_wa_acc2[ch] = t.acc2_before;
        EXPECT_EQ(run(false, ch, t.operand), 26);
        EXPECT_EQ(g.seq_wa_acc[ch], t.acc);
        EXPECT_EQ(g.seq_wa_acc2[ch], t.acc2_after);
    }
}

// A run of one side, then one of the other: each gives its result, and the multiplier copy that
// rests during the second run keeps the values the full evaluation gives it (the fixture compares
// every edge with the short paths).
TEST_F(WordEngines, OneSideAfterTheOther) {
    const int a = 5, b = 7;
    port(&GnssUnitState::cmd_op_15, a, 1U << 24, 1U << 20);
    port(&GnssUnitState::cmd_op_16, a, 0, 0, 1U << 16);
    port(&GnssUnitState::cmd_op_17, a, 0x12345678);
    g.seq_wa_acc[a] = 1ULL << 32;
    g.seq_wa_acc2[a] = 1ULL << 36;
    EXPECT_EQ(run(false, a, static_cast<IData>(-1000)), 26);
    EXPECT_EQ(g.seq_wa_result, 0x12345684U);
    port(&GnssUnitState::cmd_op_08, b, 3, 5);
    g.seq_wb_acc[b] = 0;
    EXPECT_EQ(run(true, b, 16), 18);
    EXPECT_EQ(g.seq_wb_acc[b], 80U);
    EXPECT_EQ(g.seq_wa_acc[a], 0x00000000FC180000ULL);
}

TEST_F(WordEngines, ClearPortsAndResetOfTheWords) {
    const int ch = 1;
    port(&GnssUnitState::cmd_op_15, ch, 9, 8);
    port(&GnssUnitState::cmd_op_17, ch, 0x55);
    port(&GnssUnitState::cmd_op_08, ch, 4, 3);
    g.seq_wa_acc[ch] = g.seq_wa_acc2[ch] = g.seq_wb_acc[ch] = 77;
    g.seq_wa_acc[ch + 1] = 66;
    g.seq_wa_acc2[ch + 1] = 55;
    port(&GnssUnitState::cmd_op_07, ch);
    EXPECT_EQ(g.seq_wa_chan_ofs[ch], 0U);
    EXPECT_EQ(g.seq_wa_acc[ch], 0U);
    EXPECT_EQ(g.seq_wa_acc2[ch], 0U);
    EXPECT_EQ(g.seq_wa_acc[ch + 1], 66U);
    EXPECT_EQ(g.seq_wa_acc2[ch + 1], 55U);
    EXPECT_EQ(g.seq_wa_chan_w0[ch], 9U);  // the words stay
    EXPECT_EQ(g.seq_wb_acc[ch], 77U);
    port(&GnssUnitState::cmd_op_09, ch);
    EXPECT_EQ(g.seq_wb_acc[ch], 0U);
    EXPECT_EQ(g.seq_wb_chan_w1[ch], 3U);

    c.unit_rstn[0] = 0;
    edge();
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(g.seq_wa_chan_w0[k] | g.seq_wa_chan_w1[k] | g.seq_wa_chan_w2[k], 0U);
        EXPECT_EQ(g.seq_wb_chan_w0[k] | g.seq_wb_chan_w1[k], 0U);
        EXPECT_EQ(g.seq_wa_acc[k] | g.seq_wa_acc2[k] | g.seq_wb_acc[k], 0U) << k;  // the accumulators too
    }
    EXPECT_EQ(g.seq_wa_opnd_req, 1);
    EXPECT_EQ(g.seq_wb_opnd_req, 1);
    EXPECT_EQ(g.seq_wa_w0_zero, 0);
}

// A reset at the edge after the one that raises a side's done pulse ends the pulse there.
TEST_F(WordEngines, AResetRightAfterARunFinishesEndsItsDonePulse) {
    for (const bool side_b : {false, true}) {
        SCOPED_TRACE(side_b ? "side B" : "side A");
        const CData& done_nxt = side_b ? g.seq_wb_done_nxt : g.seq_wa_done_nxt;
        c.unit_rstn[0] = 1;
        g.seq_a_sw_mode = g.seq_b_sw_mode = 1;
        g.chan_idx = 2;
        g.cmd_param1 = 16;
        pulse(side_b ? g.seq_wb_start : g.seq_wa_start);
        ASSERT_GT(edges_until([&] { return done_nxt == 1; }), 0);
        c.unit_rstn[0] = 0;
        edge();
        EXPECT_EQ(done_nxt, 0);
    }
}

// A clear written alone (commands 0x007 and 0x009) clears the channel selected with it, not the
// channel of the port's last word 0/1 write.
TEST_F(WordEngines, ClearsWrittenAloneTakeTheirOwnChannel) {
    const int first = 2, ch = 5;
    port(&GnssUnitState::cmd_op_15, first, 9, 8);
    port(&GnssUnitState::cmd_op_17, first, 0x44);
    port(&GnssUnitState::cmd_op_08, first, 4, 3);
    for (int k : {first, ch}) g.seq_wa_acc[k] = g.seq_wa_acc2[k] = g.seq_wb_acc[k] = 77;
    g.seq_wa_chan_ofs[ch] = 0x55;
    port(&GnssUnitState::cmd_op_07, ch);
    EXPECT_EQ(g.seq_wa_acc[ch], 0U);
    EXPECT_EQ(g.seq_wa_acc2[ch], 0U);
    EXPECT_EQ(g.seq_wa_chan_ofs[ch], 0U);
    EXPECT_EQ(g.seq_wa_acc[first], 77U);
    EXPECT_EQ(g.seq_wa_acc2[first], 77U);
    EXPECT_EQ(g.seq_wa_chan_ofs[first], 0x44U);
    port(&GnssUnitState::cmd_op_09, ch);
    EXPECT_EQ(g.seq_wb_acc[ch], 0U);
    EXPECT_EQ(g.seq_wb_acc[first], 77U);
}

// A unit reset at the edge a port's word 0/1 write is registered for drops it: the words stay
// cleared after the reset, on either side, and side A's word 0 is not marked as written.
TEST_F(WordEngines, ResetDropsAPortWriteStillPending) {
    const int ch = 4;
    for (CData GnssUnitState::*strobe : {&GnssUnitState::cmd_op_15, &GnssUnitState::cmd_op_08}) {
        g.chan_idx = ch;
        g.cmd_param1 = 0x1234;
        g.cmd_param2 = 0x5678;
        pulse(g.*strobe);  // registered; the write would follow at the next edge
        c.unit_rstn[0] = 0;
        edge();
        c.unit_rstn[0] = 1;
        edges(2);
        EXPECT_EQ(g.seq_wa_chan_w0[ch] | g.seq_wa_chan_w1[ch], 0U);
        EXPECT_EQ(g.seq_wb_chan_w0[ch] | g.seq_wb_chan_w1[ch], 0U);
        if (strobe == &GnssUnitState::cmd_op_15) {
            // Nor is word 0 marked as written as 0: side A's run takes its full cascade.
            EXPECT_EQ(g.seq_wa_w0_zero, 0);
            EXPECT_EQ(run(false, ch, 16), 26);
        }
    }
}

// A reset at the edge after a side's multiplier start (the start still up) leaves the multiplier
// idle: a run started at the first edge after the reset takes the edges and gives the sums and the
// result of the same run from rest, on either side.
TEST_F(WordEngines, ResetRightAfterAMultiplierStartLeavesTheNextRunItsOwnProducts) {
    const int ch = 7;
    const auto words = [&] {
        g.seq_wa_chan_w0[ch] = g.seq_wb_chan_w0[ch] = 3;
        g.seq_wa_chan_w1[ch] = g.seq_wb_chan_w1[ch] = 5;
        g.seq_wa_chan_w2[ch] = 7;
        g.seq_wa_acc[ch] = g.seq_wa_acc2[ch] = g.seq_wb_acc[ch] = 0;
    };
    for (const bool side_b : {false, true}) {
        SCOPED_TRACE(side_b ? "side B" : "side A");
        words();
        const int n = run(side_b, ch, 16);
        const QData acc = side_b ? g.seq_wb_acc[ch] : g.seq_wa_acc[ch], acc2 = g.seq_wa_acc2[ch];
        const IData result = side_b ? g.seq_wb_sat_result : g.seq_wa_result;
        ASSERT_NE(acc, 0U);
        edge();
        CData& mul_start = side_b ? g.seq_wb_mul_start : g.seq_wa_mul_start;
        pulse(side_b ? g.seq_wb_start : g.seq_wa_start);
        ASSERT_GT(edges_until([&] { return mul_start == 1; }), 0);
        c.unit_rstn[0] = 0;
        edge();
        c.unit_rstn[0] = 1;
        EXPECT_EQ(mul_start, 0);
        words();
        EXPECT_EQ(run(side_b, ch, 16), n);
        EXPECT_EQ(side_b ? g.seq_wb_acc[ch] : g.seq_wa_acc[ch], acc);
        EXPECT_EQ(g.seq_wa_acc2[ch], acc2);
        EXPECT_EQ(side_b ? g.seq_wb_sat_result : g.seq_wa_result, result);
        edge();
    }
}

TEST_F(WordEngines, ResultCommitAppliesAWriteBeforeTheClearOfTheSameWord) {
    // The arithmetic block never raises both; the result commit's order still decides.
    g.seq_wb_chan_w01_wr = 1;
    g.seq_wb_chan_w01_wr_idx = 3;
    g.seq_wb_chan_w0_wr_val = 0xAA;
    g.seq_wb_chan_w1_wr_val = 0xBB;
    g.seq_wb_chan_w_clr = 1;
    g.seq_wa_chan_w2_wr = 1;
    g.seq_wa_chan_w2_wr_idx = 4;
    g.seq_wa_chan_w2_wr_val = 0xCC;
    g.seq_wa_chan_w_clr = 0x01;  // channel 0 only
    kCommit[0](syms);
    EXPECT_EQ(g.seq_wb_chan_w0[3], 0U);
    EXPECT_EQ(g.seq_wb_chan_w1[3], 0U);
    EXPECT_EQ(g.seq_wa_chan_w2[4], 0xCCU);
}

TEST_F(WordEngines, OverflowFlagsFollowTheSelectedChannel) {
    g.seq_wa_sum = 0x8000000000000000ULL;  // sign 1
    g.seq_wa_opnd_nxt = 5;                 // non-negative product
    g.seq_wa_acc[2] = 1;                   // non-negative accumulator
    g.seq_wa_acc[6] = 0x8000000000000000ULL;
    g.seq_wa_chan_nxt = 2;
    kCommit[0](syms);
    EXPECT_EQ(g.seq_wa_ovf_pos, 1);
    EXPECT_EQ(g.seq_wa_ovf_neg, 0);
    g.seq_wa_chan_nxt = 6;
    kCommit[0](syms);
    EXPECT_EQ(g.seq_wa_ovf_pos, 0);
    EXPECT_EQ(g.seq_wa_ovf_neg, 0);
}

// Each side's overflow flags take the sign of its own operand, whatever the other side's operand:
// side A past the bottom with a negative operand beside a non-negative one on side B, then past the
// top with a non-negative operand beside a negative one.
TEST_F(WordEngines, OverflowFlagsTakeTheSidesOwnOperand) {
    g.seq_wa_chan_nxt = 6;
    g.seq_wa_acc[6] = 0x8000000000000000ULL;  // negative accumulator
    g.seq_wa_sum = 0x7FFFFFFFFFFFFFFFULL;     // sign 0
    g.seq_wa_opnd_nxt = 0x80000000;           // negative product
    g.seq_wb_opnd_nxt = 5;
    kCommit[0](syms);
    EXPECT_EQ(g.seq_wa_ovf_neg, 1);
    EXPECT_EQ(g.seq_wa_ovf_pos, 0);
    g.seq_wa_chan_nxt = 2;
    g.seq_wa_acc[2] = 1;                      // non-negative accumulator
    g.seq_wa_sum = 0x8000000000000000ULL;     // sign 1
    g.seq_wa_opnd_nxt = 5;
    g.seq_wb_opnd_nxt = 0x80000000;
    kCommit[0](syms);
    EXPECT_EQ(g.seq_wa_ovf_pos, 1);
    EXPECT_EQ(g.seq_wa_ovf_neg, 0);
}

// Both sides at once: each runs on while the other finishes, taking as many edges and giving the
// same results as alone (side A's run ends during side B's, then side B's during side A's).
TEST_F(WordEngines, EachSideRunsOnWhileTheOtherFinishes) {
    const int a = 5, b = 7;
    port(&GnssUnitState::cmd_op_15, a, 1U << 24, 1U << 20);
    port(&GnssUnitState::cmd_op_16, a, 0, 0, 1U << 16);
    port(&GnssUnitState::cmd_op_17, a, 0x12345678);
    port(&GnssUnitState::cmd_op_08, b, 3, 5);
    g.seq_a_sw_mode = g.seq_b_sw_mode = 1;
    struct Case {
        int a_start, b_start;  // the edges (from 1) whose start strobes begin the runs
    } const cases[] = {{1, 17}, {3, 1}};
    for (const Case& t : cases) {
        g.seq_wa_acc[a] = 1ULL << 32;
        g.seq_wa_acc2[a] = 1ULL << 36;
        g.seq_wb_acc[b] = 0;
        int a_done = 0, b_done = 0;
        for (int n = 1; n <= 60; ++n) {
            if (n == t.a_start || n == t.b_start) {
                const bool side_b = n == t.b_start;
                g.chan_idx = static_cast<CData>(side_b ? b : a);
                g.cmd_param1 = side_b ? 16 : static_cast<IData>(-1000);
                pulse(side_b ? g.seq_wb_start : g.seq_wa_start);
            } else {
                edge();
            }
            if (g.seq_wa_done) a_done = n;
            if (g.seq_wb_done) b_done = n;
        }
        EXPECT_EQ(a_done, t.a_start + 25) << "side A from edge " << t.a_start;
        EXPECT_EQ(b_done, t.b_start + 17) << "side B from edge " << t.b_start;
        EXPECT_EQ(g.seq_wa_result, 0x12345684U);
        EXPECT_EQ(g.seq_wa_acc[a], 0x00000000FC180000ULL);
        EXPECT_EQ(g.seq_wa_acc2[a], 0x00000010BD980000ULL);
        EXPECT_EQ(g.seq_wb_acc[b], 80U);
    }
}

}  // namespace
