// A channel end to end through the unit's blocks: its code in the unit memory, the code NCO and
// sequencer, the tap codes and products of a constant input, and the dumps at its code epochs (at
// every epoch, or at every Nth with an epoch divider).
#include "gnss/gnss_fixture.h"

namespace {

using R = GnssUnitCmdRegs;

class UnitAccumChannel : public UnitAccum {
protected:
    // The unit's blocks of one edge in pass order; the command block's registers and the carrier
    // wipe-off are driven by hand.
    void full_edge(int u) {
        edge(u, kReadyMask[u]);
        unit_tap_products_outputs(c, u);
        unit_mask_merge_eval(c, u);
        unit_code_gen_eval(c, u);
    }

    // Runs a 40-chip code of the given two words on channel 0 of unit 0 with one chip per sample
    // and returns the prompt dumps taken at the channel's epochs.
    std::vector<std::pair<int, IData>> run(IData w0, IData w1, CData sec_len = 0, IData sec_table = 0) {
        return run_code(0, w0, w1, 40, 0, sec_len, sec_table);
    }

    // As above on unit u, with a code of the given length and epoch divider (and, at edge
    // `rate_load_at` of the run, the one-clock strobe of a 0x08b code-rate load of channel 7).
    std::vector<std::pair<int, IData>> run_code(int u, IData w0, IData w1, SData len, CData divider,
                                                CData sec_len = 0, IData sec_table = 0, int rate_load_at = -1) {
        GnssUnitState& g = unit(u);
        c.unit_chan_rstn[u] = 1;
        const IData words[2] = {w0, w1};
        for (int w = 0; w < 2; ++w) {
            g.mem_wr_req = 1;
            g.mem_wr_addr = static_cast<SData>(w * 8);
            g.mem_wr_data = words[w];
            full_edge(u);
        }
        g.mem_wr_req = 0;
        if (sec_len) {
            operation(u, &R::cmd_op_0b, 0, sec_table, 0, true);
            operation(u, &R::cmd_op_0c, 0, sec_len, 0, true);
            operation(u, &R::cmd_op_0a, 0, 0, 0, true);  // current secondary chip 0
        }
        operation(u, &R::cmd_op_0c, 0, len, static_cast<IData>(divider) << 16);
        operation(u, &R::cmd_op_0d, 0, 0xFFFFFFFF);
        operation(u, &R::cmd_op_0e, 0, 1, 1);
        operation(u, &R::cmd_op_0a, 0, 0);
        g.chan_enable = 1;
        g.all_chan_idle = 0;
        g.chan_sample_valid_d3 = 1;
        g.chan_wipe_i[0] = 1;   // I = +1
        g.chan_wipe_q[0] = 62;  // Q = -2
        std::vector<std::pair<int, IData>> dumps;
        g.chan_param_idx = 7;
        for (int i = 0; i < 300; ++i) {
            g.cmd_op_8b = i == rate_load_at;
            full_edge(u);
            if (g.chan_active & 1) dumps.emplace_back(i, g.chan_dump_i[0][2]);
        }
        EXPECT_EQ(g.chan_dump_q[0][2], (0x100000 - 2 * g.chan_dump_i[0][2]) & 0xFFFFF);
        return dumps;
    }

    // Every full epoch after the first two holds 39 samples (the one at the dump edge is lost).
    void expect_epoch_dumps(IData w0, IData w1, IData dump) {
        const auto dumps = run(w0, w1);
        ASSERT_GE(dumps.size(), 5u);
        for (size_t i = 2; i < dumps.size(); ++i) {
            EXPECT_EQ(dumps[i].first - dumps[i - 1].first, 40) << i;
            EXPECT_EQ(dumps[i].second, dump) << i;
        }
    }
};

TEST_F(UnitAccumChannel, ConstantInputDumpsTheSumOfAnAllOnesCodeOncePerEpoch) {
    expect_epoch_dumps(0xFFFFFFFF, 0x000000FF, 39);
}

TEST_F(UnitAccumChannel, AnAllZerosCodeDumpsTheNegatedSum) {
    expect_epoch_dumps(0, 0, 0x100000 - 39);
}

TEST_F(UnitAccumChannel, TheSecondaryCodeInvertsWholeCodePeriods) {
    // Secondary chips 1, 0 alternate: the dumps alternate in sign.
    const auto dumps = run(0xFFFFFFFF, 0x000000FF, 2, 0b01);
    ASSERT_GE(dumps.size(), 6u);
    int positive = 0, negative = 0;
    for (size_t i = 3; i < dumps.size(); ++i) {
        const bool neg = (dumps[i].second >> 19) & 1;
        EXPECT_NE(neg, bool((dumps[i - 1].second >> 19) & 1)) << i;
        (neg ? negative : positive)++;
    }
    EXPECT_GT(positive, 0);
    EXPECT_GT(negative, 0);
}

TEST_F(UnitAccumChannel, AnEpochDividerDumpsAtEveryNthEpochTheSumOfItsNPeriods) {
    // Short codes too, whose epochs come about as often as the divider's count goes round its loop
    // (ready mask, count, event enable, ready mask): a count of the epochs a clock late or early
    // opens the enable at other epochs, or at none.
    // A code-rate load of another channel in the middle of the run leaves the divider alone.
    struct Case {
        SData len;
        CData divider;
        int rate_load_at = -1;
    } const cases[] = {{3, 2}, {5, 2}, {5, 3}, {7, 4}, {12, 3}, {12, 3, 150}};
    int u = 0;
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "length " << t.len << " divider " << int(t.divider) << " rate load at "
                                        << t.rate_load_at);
        const auto dumps = run_code(u++, 0xFFFFFFFF, 0x000000FF, t.len, t.divider, 0, 0, t.rate_load_at);
        const int period = t.len * t.divider;
        ASSERT_GE(dumps.size(), 5u);
        for (size_t i = 2; i < dumps.size(); ++i) {
            EXPECT_EQ(dumps[i].first - dumps[i - 1].first, period) << i;
            EXPECT_EQ(dumps[i].second, IData(period - 1)) << i;  // the sample at the dump edge is lost
        }
    }
}

}  // namespace
