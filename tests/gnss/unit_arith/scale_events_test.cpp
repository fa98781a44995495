// The prompt-level scale engine, the shared state, the slot counters, the event flags, the
// event-line select and the hart status pack.
#include "gnss/gnss_fixture.h"

namespace {

class ScaleEngine : public UnitArith {
protected:
    GnssUnitState& g = unit(2);

    // One ready event of channel ch (processing enabled; publishing if `publish`).
    void ready_event(int ch, bool publish) {
        g.chan_aux_enable_mask = 0xFF;
        g.chan_event_enable_mask = publish ? 0xFF : 0x00;
        pulse(g.chan_ready_evt, static_cast<CData>(1 << ch));
    }
    // Edges from the start of the channel's computation to its done pulse.
    int computation() {
        const int n = edges_until([&] { return g.seq_scale_go == 1; });
        EXPECT_GT(n, 0);
        const int d = edges_until([&] { return g.seq_scale_calc_done == 1; });
        edge();  // the scan takes the result
        return d;
    }
};

TEST_F(ScaleEngine, AccumulatesTheShiftedPromptPower) {
    const int ch = 4;
    g.seq_prompt_i[ch] = 1000;
    g.seq_prompt_q[ch] = static_cast<IData>(-640) & 0xFFFFF;
    ready_event(ch, false);
    EXPECT_EQ(computation(), 25);
    const IData p = (1000 >> 6) * (1000 >> 6) + 10 * 10;  // scale 6
    EXPECT_EQ(g.chan_prompt_pow_acc[ch], p);
    EXPECT_EQ(g.chan_prompt_pow2_acc[ch], 0U);  // (P >> 12)^2
    EXPECT_EQ(g.chan_prompt_scale[ch], 6);
}

struct PublishCase {
    const char* what;
    IData dump;        // prompt I and Q; with 0 the running sum is published as it is
    IData pow_before;  // running sum before
    CData scale_before, scale_after;
    IData published;
};

TEST_F(ScaleEngine, PublicationAdaptsTheScale) {
    const PublishCase cases[] = {
        {"bit 31 alone: unchanged", 0, 0x80000000, 6, 6, 0x80000000},
        {"bits 30 and 29: up", 0, 0x60000000, 6, 7, 0},
        {"bits 31 to 27 clear: down", 0, 0x07FFFFFF, 6, 5, 0},
        {"at 15 stays 15", 0, 0x60000000, 15, 15, 0},
        {"at 0 stays 0", 0, 0x00000001, 0, 0, 0},
        // 185364 >> 2 = 46341: I^2 + Q^2 > 2^32 - 1 in the publishing computation itself; up,
        // although the kept sum alone would take the scale down.
        {"overflow at publication: up", 185364, 0x00000001, 2, 3, 0},
        // 20000^2 * 2 fits in 32 bits, but the running sum plus it does not (the squared-power sum
        // stays in range): up, although the kept sum alone would leave the scale as it is.
        {"running sum overflow at publication: up", 20000, 0xDFFFFFFF, 0, 1, 0},
        // 0x40000 >> 15 = 8: I^2 + Q^2 = 128 carries out of a running sum of 0xFFFFFFFF; at 15 the
        // scale stays 15.
        {"running sum overflow at publication at 15: stays 15", 0x40000, 0xFFFFFFFF, 15, 15, 0},
    };
    const int ch = 1;
    for (const PublishCase& t : cases) {
        SCOPED_TRACE(t.what);
        g.seq_prompt_i[ch] = g.seq_prompt_q[ch] = t.dump;
        g.chan_prompt_pow_acc[ch] = t.pow_before;
        g.chan_prompt_scale[ch] = t.scale_before;
        ready_event(ch, true);
        computation();
        EXPECT_EQ(g.chan_prompt_scale[ch], t.scale_after);
        EXPECT_EQ(g.chan_prompt_pow_out[ch], t.published);
        EXPECT_EQ(g.chan_wide_b[ch], t.published);
        EXPECT_EQ(g.chan_prompt_pow_acc[ch], 0U);
        EXPECT_EQ((g.chan_nibble_word >> (4 * ch)) & 0xF, t.scale_after);
    }
}

TEST_F(ScaleEngine, OverflowKeepsTheSumsAndRaisesTheScaleAtPublication) {
    const int ch = 0;
    g.chan_prompt_scale[ch] = 0;
    g.seq_prompt_i[ch] = g.seq_prompt_q[ch] = 46341;  // I^2 + Q^2 > 2^32 - 1
    g.chan_prompt_pow_acc[ch] = 123;
    ready_event(ch, false);
    EXPECT_EQ(computation(), 18);
    EXPECT_EQ(g.chan_prompt_pow_acc[ch], 123U);
    EXPECT_EQ(g.seq_scale_ovf_seen, 1);
    // A dump of -2^19 squares to 2^38: 0 in 32 bits, no overflow.
    g.seq_prompt_i[ch] = 0x80000;
    g.seq_prompt_q[ch] = 0;
    ready_event(ch, true);
    EXPECT_EQ(computation(), 25);
    EXPECT_EQ(g.chan_prompt_scale[ch], 1);
    EXPECT_EQ(g.chan_prompt_pow_out[ch], 0U);
    EXPECT_EQ(g.seq_scale_ovf_seen, 0);
}

// An overflow at a publication whose kept sum has bits 30 and 29 set raises the scale once and
// ends the channel's overflow mark: the next publication, of a small sum, takes the scale down.
TEST_F(ScaleEngine, OverflowAtPublicationOfALargeSumEndsTheMark) {
    const int ch = 1;
    g.chan_prompt_scale[ch] = 0;
    // 20000^2 * 2 fits in 32 bits; the running sum plus it does not.
    g.seq_prompt_i[ch] = g.seq_prompt_q[ch] = 20000;
    g.chan_prompt_pow_acc[ch] = 0xE0000000;
    ready_event(ch, true);
    computation();
    EXPECT_EQ(g.chan_prompt_scale[ch], 1);
    EXPECT_EQ(g.seq_scale_ovf_seen, 0);
    g.seq_prompt_i[ch] = g.seq_prompt_q[ch] = 0;
    ready_event(ch, true);
    computation();
    EXPECT_EQ(g.chan_prompt_scale[ch], 0);
    EXPECT_EQ((g.chan_nibble_word >> (4 * ch)) & 0xF, 0U);
}

// An overflow of either running sum alone, the other staying in range, keeps both sums as they
// were and marks the channel's overflow.
TEST_F(ScaleEngine, EitherRunningSumOverflowKeepsBothSums) {
    const struct {
        const char* what;
        IData dump;  // prompt I and Q
        CData scale;
        IData pow_before, pow2_before;
    } cases[] = {
        // (1000 >> 6)^2 * 2 = 450 carries out of the power sum; (450 >> 12)^2 = 0 does not.
        {"power sum", 1000, 6, 0xFFFFFF00, 55},
        // 100^2 * 2 = 20000 fits beside 7; (20000 >> 12)^2 = 16 carries out of the squared-power sum.
        {"squared-power sum", 100, 0, 7, 0xFFFFFFF8},
    };
    const int ch = 6;
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        g.seq_prompt_i[ch] = g.seq_prompt_q[ch] = t.dump;
        g.chan_prompt_scale[ch] = t.scale;
        g.chan_prompt_pow_acc[ch] = t.pow_before;
        g.chan_prompt_pow2_acc[ch] = t.pow2_before;
        g.seq_scale_ovf_seen = 0;
        ready_event(ch, false);
        computation();
        EXPECT_EQ(g.chan_prompt_pow_acc[ch], t.pow_before);
        EXPECT_EQ(g.chan_prompt_pow2_acc[ch], t.pow2_before);
        EXPECT_EQ(g.seq_scale_ovf_seen, 1 << ch);
        EXPECT_EQ(g.chan_prompt_scale[ch], t.scale);
    }
}

TEST_F(ScaleEngine, ScaleResetCommandAndUnitReset) {
    g.chan_prompt_scale[5] = 9;
    pulse(g.chan_op09_strobe, CData{1 << 5});
    EXPECT_EQ(g.chan_prompt_scale[5], 6);
    g.chan_prompt_scale[2] = 1;
    c.unit_rstn[2] = 0;
    edge();
    EXPECT_EQ(g.chan_nibble_word, 0x66666666U);
    EXPECT_EQ(g.seq_scale_calc_idle, 1);
}

// A unit reset clears every channel's sums and published values, the pending events, the
// publication requests and the overflow marks, and puts the scan back at channel 0; no
// computation under way survives it.
TEST_F(ScaleEngine, UnitResetClearsTheSumsTheRequestsAndTheScan) {
    for (int k = 0; k < 8; ++k) {
        g.chan_prompt_pow_acc[k] = 1000 + k;
        g.chan_prompt_pow2_acc[k] = 2000 + k;
        g.chan_prompt_pow_out[k] = 3000 + k;
        g.chan_prompt_pow2_out[k] = 4000 + k;
        g.chan_prompt_scale[k] = 9;
    }
    g.seq_scale_ovf_seen = g.seq_scale_dump_req = 0xFF;
    g.seq_scale_chan = 5;
    g.seq_prompt_i[0] = 1000;
    ready_event(0, false);
    edges(8);  // channel 0's computation under way
    ASSERT_EQ(g.seq_scale_calc_idle, 0);
    c.unit_rstn[2] = 0;
    edge();
    c.unit_rstn[2] = 1;
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g.chan_prompt_pow_acc[k] | g.chan_prompt_pow2_acc[k], 0U);
        EXPECT_EQ(g.chan_prompt_pow_out[k] | g.chan_prompt_pow2_out[k], 0U);
        EXPECT_EQ(g.chan_wide_a[k] | g.chan_wide_b[k], 0U);
    }
    EXPECT_EQ(g.chan_nibble_word, 0x66666666U);
    EXPECT_EQ(g.seq_scale_pending | g.seq_scale_dump_req | g.seq_scale_ovf_seen, 0);
    for (int n = 0; n < 30; ++n) {
        edge();
        ASSERT_EQ(g.seq_scale_go | g.seq_scale_calc_done, 0) << n;
    }
    // Channel 4's event: the scan walks from channel 0 to it; the sum starts from 0 and, with no
    // publication requested, is kept.
    const int ch = 4;
    g.seq_prompt_i[ch] = 1000;
    g.seq_prompt_q[ch] = static_cast<IData>(-640) & 0xFFFFF;
    ready_event(ch, false);
    EXPECT_EQ(edges_until([&] { return g.seq_scale_go == 1; }), 5);
    EXPECT_EQ(edges_until([&] { return g.seq_scale_calc_done == 1; }), 25);
    edge();
    const IData p = (1000 >> 6) * (1000 >> 6) + 10 * 10;  // scale 6
    EXPECT_EQ(g.chan_prompt_pow_acc[ch], p);
    EXPECT_EQ(g.chan_prompt_pow_out[ch], 0U);
    // The publishing event restarts the sum; a small sum with no overflow mark takes the scale
    // down (and an adapted scale publishes 0).
    ready_event(ch, true);
    computation();
    EXPECT_EQ(g.chan_prompt_pow_acc[ch], 0U);
    EXPECT_EQ(g.chan_prompt_scale[ch], 5);
    EXPECT_EQ(g.chan_prompt_pow_out[ch], 0U);
}

// A reset at the edge after a square's start (the start still up) leaves the squarer idle: a
// ready event at the first edge after the reset gets its own squares, with the sum and the edges
// of a computation from rest.
TEST_F(ScaleEngine, ResetRightAfterASquareStartLeavesTheNextComputationItsOwnSquares) {
    const int ch = 0;
    g.seq_prompt_i[ch] = 1000;
    g.seq_prompt_q[ch] = static_cast<IData>(-640) & 0xFFFFF;
    ready_event(ch, false);
    ASSERT_GT(edges_until([&] { return g.seq_scale_sq_start == 1; }), 0);
    c.unit_rstn[2] = 0;
    edge();
    c.unit_rstn[2] = 1;
    EXPECT_EQ(g.seq_scale_sq_start, 0);
    ready_event(ch, false);
    EXPECT_EQ(computation(), 25);
    EXPECT_EQ(g.chan_prompt_pow_acc[ch], (1000 >> 6) * (1000 >> 6) + 10 * 10);
}

// ---- Shared state and slot counters ------------------------------------------------------------------

struct EnableCase {
    CData aux_enable, slot, epoch_cnt, epoch_lim, enable;
};

TEST_F(UnitArith, ChannelEventEnable) {
    const EnableCase cases[] = {
        {0, 0, 0, 9, 1},  {1, 30, 3, 4, 0}, {1, 31, 3, 4, 1},
        {1, 31, 2, 4, 0}, {1, 31, 255, 0, 1}, {1, 31, 255, 1, 0},
    };
    GnssUnitState& g = unit(0);
    for (const EnableCase& t : cases) {
        g.chan_aux_enable[3] = t.aux_enable;
        g.chan_slot_cnt[3] = t.slot;
        g.chan_epoch_cnt[3] = t.epoch_cnt;
        g.chan_epoch_lim[3] = t.epoch_lim;
        kArith[0](syms);
        EXPECT_EQ(g.chan_event_enable[3], t.enable) << int(t.slot) << " " << int(t.epoch_cnt) << " " << int(t.epoch_lim);
    }
}

TEST_F(UnitArith, SlotCounterWrapsOnceEvery32Steps) {
    GnssUnitState& g = unit(0);
    const int ch = 2;
    g.chan_aux_enable[ch] = 1;
    g.chan_epoch_lim[ch] = 2;
    int wraps = 0;
    // 64 active events; the epoch counter (played here) counts them modulo 2.
    for (int ev = 0; ev < 64; ++ev) {
        g.chan_active_gated[ch] = 1;
        edge();
        g.chan_epoch_cnt[ch] = static_cast<CData>((g.chan_epoch_cnt[ch] + 1) % 2);
        g.chan_active_gated[ch] = 0;
        edge();
        wraps += g.chan_slot_wrap[ch];
    }
    edge();
    wraps += g.chan_slot_wrap[ch];
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(g.chan_slot_cnt[ch], 0);
    c.unit_rstn[0] = 0;
    edge();
    EXPECT_EQ(g.chan_clear[ch], 1);
    EXPECT_EQ(g.chan_slot_cnt_inc[ch], 1);
    c.unit_rstn[0] = 1;
    edge();
    EXPECT_EQ(g.chan_clear[ch], 0);
}

// A channel's slot counter steps once for an active event while its aux events are enabled, and
// only for the event whose epoch count reaches the epoch limit (count + 1 at or above the limit, in
// eight bits). The counter (5 before) after the event's edge and the next one.
TEST_F(UnitArith, SlotCounterStepsOnlyForTheEventThatReachesTheEpochLimit) {
    struct Case {
        CData aux_enable, active, epoch_cnt, epoch_lim, steps;
    } const cases[] = {
        {1, 1, 1, 2, 1}, {1, 1, 0, 2, 0}, {1, 1, 5, 2, 1},     {1, 1, 3, 4, 1},   {1, 1, 2, 4, 0},
        {1, 1, 0, 1, 1}, {1, 1, 0, 0, 1}, {1, 1, 254, 255, 1}, {1, 1, 255, 1, 0}, {0, 1, 1, 2, 0},
        {1, 0, 1, 2, 0},
    };
    GnssUnitState& g = unit(5);
    const int ch = 6;
    for (const Case& t : cases) {
        g.chan_slot_cnt[ch] = 5;
        g.chan_aux_enable[ch] = t.aux_enable;
        g.chan_active_gated[ch] = t.active;
        g.chan_epoch_cnt[ch] = t.epoch_cnt;
        g.chan_epoch_lim[ch] = t.epoch_lim;
        edge();
        g.chan_active_gated[ch] = 0;
        edge();
        EXPECT_EQ(g.chan_slot_cnt[ch], 5 + t.steps) << "aux " << int(t.aux_enable) << ", active " << int(t.active)
                                                    << ", epoch count " << int(t.epoch_cnt) << " of "
                                                    << int(t.epoch_lim);
    }
}

// ---- Events to the hart and the unit memory's strobes ---------------------------------------------

TEST_F(UnitArith, UnitEventBytesReachTheirHartPacks) {
    unit(7).chan_event_enable_mask = 0xFF;
    unit(7).chan_ready_evt = 0x81;
    unit(6).chan_event_enable_mask = 0x0F;
    unit(6).chan_ready_evt = 0x3C;
    EXPECT_EQ(c.hart_unit_events[3], 0);
    edge();
    EXPECT_EQ(c.hart_unit_events[3], 0x810C);
    EXPECT_EQ(c.hart_unit_aux_events[3], 0);
    c.unit_rstn[7] = 0;
    edge();
    EXPECT_EQ(c.hart_unit_events[3], 0x000C);
}

struct StrobeCase {
    CData op_0b, op_0a, alt, wr_req, fetch_req, fetch_done, rd_req;
    CData wr_evt, rd_evt;
};

TEST_F(UnitArith, EventFlagsAndTheirLines) {
    const StrobeCase cases[] = {
        {1, 0, 0, 0, 0, 0, 0, 1, 0},       {1, 0, 1, 0, 0, 0, 0, 0, 0},    {1, 1, 0, 0, 0, 0, 0, 0, 0},
        {1, 1, 0, 1, 0, 0, 0, 1, 0},       {0, 0, 0, 0, 0x80, 0x7F, 0, 0, 1}, {0, 0, 0, 0, 0x81, 0x81, 0, 0, 0},
        {0, 0, 0, 0, 0x01, 0x00, 1, 0, 1},
        {0, 0, 0, 0, 0x00, 0x00, 1, 0, 1},  // a command read alone, no fetch pending
        {0, 0, 0, 0, 0x81, 0x81, 1, 0, 1},  // a command read with every fetch done
    };
    GnssUnitState& g = unit(1);
    for (const StrobeCase& t : cases) {
        g.cmd_op_0b = t.op_0b;
        g.cmd_op_0a = t.op_0a;
        g.cmd_op_alt = t.alt;
        g.mem_wr_req = t.wr_req;
        g.code_fetch_req = t.fetch_req;
        g.code_fetch_done = t.fetch_done;
        g.mem_rd_req = t.rd_req;
        edge();
        EXPECT_EQ(g.mem_wr_line, t.wr_evt);
        EXPECT_EQ(g.mem_rd_line, t.rd_evt);
        EXPECT_EQ(g.chan_rst_active, 0);
    }
    c.unit_chan_rstn[1] = 0;
    edge();
    EXPECT_EQ(g.mem_rd_line, 0);
    EXPECT_EQ(g.chan_rst_active, 1);
}

// Each unit's strobes come from its own requests and its own channel reset: a write request in one
// unit, a read request in another and a channel reset of a third raise the lines and the reset
// mark of those units alone, whichever units they are.
TEST_F(UnitArith, EachUnitsStrobesFollowItsOwnRequests) {
    for (int u = 0; u < 8; ++u) {
        const int rd = (u + 3) % 8, rst = (u + 5) % 8;
        SCOPED_TRACE(testing::Message() << "write in unit " << u << ", read in " << rd << ", reset of " << rst);
        unit(u).mem_wr_req = 1;
        unit(rd).mem_rd_req = 1;
        c.unit_chan_rstn[rst] = 0;
        edge();
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(unit(k).mem_wr_line, k == u) << "unit " << k;
            EXPECT_EQ(unit(k).mem_rd_line, k == rd) << "unit " << k;
            EXPECT_EQ(unit(k).chan_rst_active, k == rst) << "unit " << k;
        }
        unit(u).mem_wr_req = 0;
        unit(rd).mem_rd_req = 0;
        c.unit_chan_rstn[rst] = 1;
    }
}

// A unit whose bit of the hart's event select is set takes its memory write and read lines from
// the hart's alternate inputs, sampled at each edge; its neighbour of the pair, not selected, keeps
// its own event flags, and so does the unit again once its bit is cleared.
TEST_F(UnitArith, SelectedUnitTakesItsMemoryLinesFromTheHartsAlternateInputs) {
    for (int u : {2, 3}) {
        GnssUnitState& g = unit(u);
        g.cmd_op_0b = 1;          // a write event of its own
        g.code_fetch_req = 0x80;  // and a read event
    }
    c.ise_unit_evt_sel[1] = 2;  // unit 3 only
    const struct {
        CData wr, rd;
    } rows[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {0, 1}, {1, 0}, {0, 0}};
    for (const auto& t : rows) {
        SCOPED_TRACE(testing::Message() << "write " << int{t.wr} << ", read " << int{t.rd});
        c.hart_unit_wr_alt_in[1] = static_cast<CData>(t.wr << 1);  // unit 2's bits 0
        c.hart_unit_rd_alt_in[1] = static_cast<CData>(t.rd << 1);
        edge();
        EXPECT_EQ(unit(3).mem_wr_line, t.wr);
        EXPECT_EQ(unit(3).mem_rd_line, t.rd);
        EXPECT_EQ(unit(2).mem_wr_line, 1);
        EXPECT_EQ(unit(2).mem_rd_line, 1);
    }
    // A unit reset clears the sampled inputs: the selected unit's lines fall while it lasts.
    c.hart_unit_wr_alt_in[1] = c.hart_unit_rd_alt_in[1] = 2;
    edge();
    c.unit_rstn[3] = 0;
    edge();
    EXPECT_EQ(unit(3).mem_wr_line, 0);
    EXPECT_EQ(unit(3).mem_rd_line, 0);
    c.unit_rstn[3] = 1;
    edge();
    EXPECT_EQ(unit(3).mem_wr_line, 1);
    EXPECT_EQ(unit(3).mem_rd_line, 1);
    c.hart_unit_wr_alt_in[1] = c.hart_unit_rd_alt_in[1] = 0;
    c.ise_unit_evt_sel[1] = 0;
    edge();
    EXPECT_EQ(unit(3).mem_wr_line, 1);
    EXPECT_EQ(unit(3).mem_rd_line, 1);
}

}  // namespace

namespace {

// The prompt dumps enter the running power sum shifted down arithmetically by the channel's scale,
// at every scale from 6 (where the largest dumps of both signs keep both running sums within 32
// bits) to 15.
TEST_F(ScaleEngine, AccumulatesThePromptPowerShiftedByEveryScaleUpTo15) {
    const int ch = 3;
    for (int s = 6; s <= 15; ++s) {
        SCOPED_TRACE(testing::Message() << "scale " << s);
        g.seq_prompt_i[ch] = 0x7FFFF;
        g.seq_prompt_q[ch] = 0x80000;  // -2^19
        g.chan_prompt_pow_acc[ch] = g.chan_prompt_pow2_acc[ch] = 0;
        g.chan_prompt_scale[ch] = static_cast<CData>(s);
        ready_event(ch, false);
        computation();
        const uint64_t i = 0x7FFFF >> s, q = 1ULL << (19 - s);
        EXPECT_EQ(g.chan_prompt_pow_acc[ch], static_cast<IData>(i * i + q * q));
        EXPECT_EQ(g.chan_prompt_scale[ch], s);
        EXPECT_EQ(g.seq_scale_ovf_seen, 0);
    }
}

}  // namespace
