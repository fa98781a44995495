// The multiplier bank and the divider, and the carrier oscillators with their wipe-off.
#include "gnss/gnss_fixture.h"

namespace {

QData op33(int64_t v) { return static_cast<QData>(v) & 0x1FFFFFFFFULL; }

struct MulCase {
    int64_t a, b;
    QData product;
};

TEST_F(UnitArith, MultiplierCopyProductsAndHandshake) {
    const MulCase cases[] = {
        {0x12345, -3, 0xFFFFFFFFFFFC9631ULL},
        {1, 1, 1},
        {-1, 1, 0xFFFFFFFFFFFFFFFFULL},
        {-1, -1, 1},
        {-(1LL << 32), -(1LL << 32), 0},
        {(1LL << 32) - 1, (1LL << 32) - 1, 0xFFFFFFFE00000001ULL},
        {0xFFFF, 0x10000, 0xFFFF0000ULL},
        {-1, 3, 0xFFFFFFFFFFFFFFFDULL},
    };
    // The two copies whose products leave the bank as two words: the angle and the multiply-add one.
    struct Copy {
        const char* name;
        QData GnssUnitState::*a;
        QData GnssUnitState::*b;
        CData GnssUnitState::*start;
        CData GnssUnitState::*done;
        IData GnssUnitState::*prod_hi;
        IData GnssUnitState::*prod_lo;
    };
    const Copy copies[] = {
        {"angle", &GnssUnitState::seq_angle_mul_a, &GnssUnitState::seq_angle_mul_b, &GnssUnitState::seq_angle_mul_start,
         &GnssUnitState::seq_angle_mul_done, &GnssUnitState::seq_angle_mul_prod_hi, &GnssUnitState::seq_angle_mul_prod_lo},
        {"multiply-add", &GnssUnitState::seq_mac_mul_a, &GnssUnitState::seq_mac_mul_b, &GnssUnitState::seq_mac_mul_start,
         &GnssUnitState::seq_mac_mul_done, &GnssUnitState::seq_mac_mul_prod_hi, &GnssUnitState::seq_mac_mul_prod_lo},
    };
    GnssUnitState& g = unit(6);
    for (const Copy& m : copies) {
        for (const MulCase& t : cases) {
            SCOPED_TRACE(testing::Message() << m.name << ": " << t.a << " x " << t.b);
            g.*m.a = op33(t.a);
            g.*m.b = op33(t.b);
            pulse(g.*m.start);  // the accepting edge
            g.*m.a = g.*m.b = 0;  // captured: later changes do not matter
            for (int k = 1; k <= 4; ++k) {
                edge();
                EXPECT_EQ(g.*m.done, 0) << "edge " << k;
                if (k == 2) {
                    g.*m.start = 1;  // ignored while busy
                }
                if (k == 3) g.*m.start = 0;
            }
            edge();
            ASSERT_EQ(g.*m.done, 1);
            const QData p = (static_cast<QData>(g.*m.prod_hi) << 32) | g.*m.prod_lo;
            EXPECT_EQ(p, t.product);
        }
    }
}

struct DivCase {
    IData a, b, quotient;
    int edges;  // from the accepting edge to done
};

TEST_F(UnitArith, PostProcessingDividerQuotients) {
    const DivCase cases[] = {
        {100, 7, 14, 33},
        {static_cast<IData>(-100), 7, static_cast<IData>(-14), 33},
        {100, static_cast<IData>(-7), static_cast<IData>(-14), 33},
        {static_cast<IData>(-100), static_cast<IData>(-7), 14, 33},
        {0, 5, 0, 33},
        {5, 0, 0xFFFFFFFF, 1},
        {0x80000000, 0xFFFFFFFF, 0x80000000, 33},
        {0xFFFFFFFF, 1, 0xFFFFFFFF, 33},
        {7, static_cast<IData>(-2), static_cast<IData>(-3), 33},
    };
    GnssUnitState& g = unit(1);
    for (const DivCase& t : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int32_t>(t.a) << " / " << static_cast<int32_t>(t.b));
        g.seq_wb_post_mul_a = t.a;
        g.seq_wb_post_mul_b = t.b;
        pulse(g.seq_wb_post_mul_start);
        EXPECT_EQ(g.seq_wb_post_mul_done, 0);
        EXPECT_EQ(edges_until([&] { return g.seq_wb_post_mul_done == 1; }), t.edges);
        EXPECT_EQ(g.seq_wb_post_mul_prod, t.quotient);
    }
}

// ---- Carrier oscillators -------------------------------------------------------------------------

TEST_F(UnitArith, OctantCodesAndOneWipeOffPerMixingMode) {
    GnssUnitState& g = unit(0);
    const CData sin[8] = {1, 2, 2, 1, 7, 6, 6, 7}, cos[8] = {2, 1, 7, 6, 6, 7, 1, 2};
    for (int oct = 0; oct < 8; ++oct) {
        g.cmd_param1 = (static_cast<IData>(oct) << 29) | 0x1234567;
        pulse(g.chan_phase_load, static_cast<CData>(1 << oct));
        EXPECT_EQ(g.chan_carrier_sin[oct], sin[oct]) << oct;
        EXPECT_EQ(g.chan_carrier_cos[oct], cos[oct]) << oct;
    }
    // Channel 3: sample (5, -3) held, phase 0x50000000 (sine 2, cosine -1).
    g.chan_sample_i[3] = 5;
    g.chan_sample_q[3] = 0xD;
    g.chan_carrier_phase_next[3] = 0x50000000;
    pulse(g.chan_step_mask, CData{1 << 3});
    EXPECT_EQ(g.chan_wipe_prod_icos[3], 0x3B);
    EXPECT_EQ(g.chan_wipe_prod_qcos[3], 0x03);
    EXPECT_EQ(g.chan_wipe_prod_qsin[3], 0x3A);
    EXPECT_EQ(g.chan_wipe_prod_isin[3], 0x0A);
    const CData sums[4][2] = {{0x01, 0x0D}, {0x35, 0x39}, {0x35, 0x07}, {0x01, 0x33}};
    for (int mode = 0; mode < 4; ++mode) {
        g.cmd_param1 = 0x50000000;
        g.cmd_param2 = static_cast<IData>(mode) | 0xFC;
        pulse(g.chan_phase_load, CData{1 << 3});
        EXPECT_EQ(g.chan_wipe_sum_i[3], sums[mode][0]) << mode;
        EXPECT_EQ(g.chan_wipe_sum_q[3], sums[mode][1]) << mode;
        EXPECT_EQ(g.chan_wipe_i[3], 0);  // a load leaves the pair and the sample alone
    }
}

// A unit reset clears every channel's oscillator: phase, mixing mode, held sample, registered
// pair and cycle counts; the next step mixes in mode 0.
TEST_F(UnitArith, UnitResetClearsTheOscillatorsAndTheirMixingModes) {
    const int u = 4;
    GnssUnitState& g = unit(u);
    for (int ch = 0; ch < 8; ++ch) {
        g.chan_sample_i[ch] = 5;
        g.chan_sample_q[ch] = 0xD;
        g.chan_carrier_phase_next[ch] = 0x50000000;
    }
    pulse(g.chan_step_mask, CData{0xFF});
    pulse(g.chan_step_mask, CData{0xFF});
    for (int ch = 0; ch < 8; ++ch) {
        g.cmd_param1 = 0x50000000;
        g.cmd_param2 = static_cast<IData>(1 + ch % 3);
        pulse(g.chan_phase_load, static_cast<CData>(1 << ch));
        g.chan_carrier_cycle_acc[ch] = 3;
        g.chan_carrier_cycles[ch] = 4;
    }
    ASSERT_EQ(g.chan_wipe_i[0], 0x01);  // the pair the second step registered (mode 0)
    c.unit_rstn[u] = 0;
    edge();
    c.unit_rstn[u] = 1;
    for (int ch = 0; ch < 8; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(g.chan_carrier_phase[ch], 0U);
        EXPECT_EQ(g.chan_mix_mode[ch], 0);
        EXPECT_EQ(g.chan_wipe_sample_i[ch] | g.chan_wipe_sample_q[ch], 0);
        EXPECT_EQ(g.chan_wipe_i[ch] | g.chan_wipe_q[ch], 0);
        EXPECT_EQ(g.chan_carrier_cycle_acc[ch] | g.chan_carrier_cycles[ch], 0U);
        EXPECT_EQ(g.chan_carrier_sin[ch], 1);  // octant 0
        EXPECT_EQ(g.chan_carrier_cos[ch], 2);
        EXPECT_EQ(g.chan_wipe_sum_i[ch] | g.chan_wipe_sum_q[ch], 0);
    }
    // Sample (5, -3) at phase 0x50000000 mixes as mode 0 on every channel.
    pulse(g.chan_step_mask, CData{0xFF});
    for (int ch = 0; ch < 8; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(g.chan_wipe_sum_i[ch], 0x01);
        EXPECT_EQ(g.chan_wipe_sum_q[ch], 0x0D);
    }
}

TEST_F(UnitArith, CarrierStepsCountWrapsAndSnapshots) {
    GnssUnitState& g = unit(5);
    const int ch = 6;
    const IData rate = 0x40000000;
    g.chan_carrier_rate[ch] = rate;
    struct Row {
        IData phase;
        CData wipe_i, wipe_q;
        IData acc;
    };
    const Row rows[] = {{0x40000000, 0x00, 0x00, 0}, {0x80000000, 0x3F, 0x02, 0},
                        {0xC0000000, 0x3C, 0x3E, 0}, {0x00000000, 0x03, 0x3A, 1},
                        {0x40000000, 0x08, 0x04, 1}};
    for (int step = 0; step < 5; ++step) {
        // The command block's sum and wrap masks for this step, from the phase before it.
        const QData sum = static_cast<QData>(g.chan_carrier_phase[ch]) + rate;
        g.chan_carrier_phase_next[ch] = static_cast<IData>(sum);
        g.chan_wrap_fwd = static_cast<CData>((sum >> 32) ? 1 << ch : 0);
        g.chan_sample_i[ch] = static_cast<CData>(step + 1);
        g.chan_sample_q[ch] = 0;
        pulse(g.chan_step_mask, CData{1 << ch});
        g.chan_wrap_fwd = 0;
        EXPECT_EQ(g.chan_carrier_phase[ch], rows[step].phase) << step;
        EXPECT_EQ(g.chan_wipe_i[ch], rows[step].wipe_i) << step;
        EXPECT_EQ(g.chan_wipe_q[ch], rows[step].wipe_q) << step;
        EXPECT_EQ(g.chan_carrier_cycle_acc[ch], rows[step].acc) << step;
        EXPECT_EQ(g.chan_carrier_cycles[ch], 0U) << step;
    }
    pulse(g.chan_snapshot_req);
    EXPECT_EQ(g.chan_carrier_cycles[ch], 1U);
    EXPECT_EQ(g.chan_carrier_cycle_acc[ch], 0U);

    // A negative rate counts a wrap back; a snapshot at that edge latches the count without it.
    g.chan_carrier_rate[ch] = 0xC0000000;
    g.chan_wrap_back = static_cast<CData>(1 << ch);
    g.chan_snapshot_req = 1;
    pulse(g.chan_step_mask, CData{1 << ch});
    g.chan_wrap_back = 0;
    g.chan_snapshot_req = 0;
    EXPECT_EQ(g.chan_carrier_cycles[ch], 0U);
    EXPECT_EQ(g.chan_carrier_cycle_acc[ch], 0xFFFFFFFU);
    pulse(g.chan_snapshot_req);
    EXPECT_EQ(g.chan_carrier_cycles[ch], 0xFFFFFFFU);

    // With a negative rate a sum that carries out moves the phase back without a wrap: it counts
    // nothing, at a snapshot edge or not.
    g.chan_wrap_fwd = static_cast<CData>(1 << ch);
    g.chan_snapshot_req = 1;
    pulse(g.chan_step_mask, CData{1 << ch});
    g.chan_snapshot_req = 0;
    EXPECT_EQ(g.chan_carrier_cycle_acc[ch], 0U);
    pulse(g.chan_step_mask, CData{1 << ch});
    g.chan_wrap_fwd = 0;
    EXPECT_EQ(g.chan_carrier_cycle_acc[ch], 0U);
    pulse(g.chan_snapshot_req);
    EXPECT_EQ(g.chan_carrier_cycles[ch], 0U);
}

}  // namespace
