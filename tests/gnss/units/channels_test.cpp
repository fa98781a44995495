// The dump result queue, the timed channel start and stop, the tap products, the automatic scan
// order, the post-processing multiply, the smoothing sequencer and the code generator.
#include "gnss/gnss_fixture.h"
#include "gnss/unit_blocks.h"

namespace {

// Ten distinct dumps of a channel: I of tap k = 0x100 + k, Q of tap k = 0x200 + k; Q4 negative.
void fill_dumps(GnssUnitState& g, int ch) {
    for (int k = 0; k < 5; ++k) {
        g.dump_i[k][ch] = 0x100 + k;
        g.dump_q[k][ch] = 0x200 + k;
    }
    g.dump_q[4][ch] = 0x800069;
    g.lock_pess_vec = static_cast<CData>(1U << ch);
    g.acc_ovf_vec = static_cast<CData>(1U << ch);
}

TEST_F(Units, DumpQueueHandsOutStatusThenTheTenDumpsPromptTapFirst) {
    fill_dumps(unit(2), 0);
    EXPECT_EQ(command(2, 0x084), 0x5u);  // status: pessimistic lock and overflow
    const IData expected[10] = {0x102, 0x202, 0x101, 0x201, 0x103, 0x203, 0x100, 0x200, 0x104, 0xFF800069};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(command(2, 0x084), expected[i]) << "pop " << i;
    EXPECT_EQ(unit(2).result_fifo_active, 0);
    EXPECT_EQ(command(2, 0x084), 0x5u);  // the eleventh read starts a new readout
}

TEST_F(Units, PostIncrementedFirstReadLoadsTheQueueFromTheNextChannel) {
    fill_dumps(unit(3), 6);
    unit(3).lock_opt_vec = 0x20;
    command(3, 0x089, 5);
    edge();
    EXPECT_EQ(command(3, 0x284), 0x2u);  // channel 5's status bits
    EXPECT_EQ(unit(3).chan_idx, 6);
    EXPECT_EQ(command(3, 0x284), 0x102u);  // channel 6's prompt I
    EXPECT_EQ(unit(3).chan_idx, 7);
}

TEST_F(Units, APopRightAfterTheFirstReadReturnsTheStaleQueue) {
    fill_dumps(unit(4), 0);
    present(4, 0x084);
    edge();  // latched
    edge();  // first read
    EXPECT_EQ(c.unit_result[4], 0x5u);
    edge();  // the pop in the load edge returns the old entry 0
    EXPECT_EQ(c.unit_result[4], 0u);
    withdraw(4);
    edge();  // a third read in a row: the loaded entries 0 to 8 were lost
    EXPECT_EQ(c.unit_result[4], 0u);
}

TEST_F(Units, ZeroEightNineEndsAReadoutAtOnce) {
    fill_dumps(unit(0), 0);
    command(0, 0x084);
    for (int i = 0; i < 3; ++i) command(0, 0x084);
    command(0, 0x089, 0);
    EXPECT_EQ(command(0, 0x084), 0x5u);
    EXPECT_EQ(command(0, 0x084), 0x102u);
}

TEST_F(Units, TimedStartAndStopFireOnlyWhenTheTimeEqualsTheArmedTime) {
    const int u = 5;  // hart 2, side b: its own stream word
    auto time = [&](QData t) { c.unit_stream_word[2][1] = t; };
    time(0x0FFFFFFFF00000F0ULL);  // bits 63:24 never count
    command(u, 0x089, 2);
    edge();
    command(u, 0x012, 0x04, 0x100);  // start channel 2 at 0x100
    command(u, 0x012, 0x00, 0x200);  // stop channel 2 at 0x200
    EXPECT_EQ(unit(u).chan_start_armed, 0x04);
    EXPECT_EQ(unit(u).chan_stop_armed, 0x04);
    time(0xFF);
    edge();
    EXPECT_EQ(unit(u).chan_enable, 0);
    time(0x100);  // the hart's stream registers take the time at this edge
    edge();
    EXPECT_EQ(unit(u).chan_enable, 0);  // equal during this clock: the channel runs from the next edge
    EXPECT_EQ(unit(u).chan_enable_next, 0x04);
    edge();
    EXPECT_EQ(unit(u).chan_enable, 0x04);
    EXPECT_EQ(unit(u).chan_start_armed, 0);
    EXPECT_EQ(unit(u).chan_start_time[2], 0u);
    EXPECT_EQ(unit(u).all_chan_idle, 0);
    time(0x201);  // the stop time passed without an equal compare: it never fires
    edges(3);
    EXPECT_EQ(unit(u).chan_enable, 0x04);
    EXPECT_EQ(unit(u).chan_stop_armed, 0x04);
    // The other side's stream word does not count for this unit.
    c.unit_stream_word[2][0] = 0x200;
    edge();
    EXPECT_EQ(unit(u).chan_enable, 0x04);
    time(0x200);
    edges(2);
    EXPECT_EQ(unit(u).chan_enable, 0);
    EXPECT_EQ(unit(u).all_chan_idle, 1);
}

// Every channel's timed start and stop fire with no other channel armed: the armed times are
// compared whichever channel alone holds one.
TEST_F(Units, EachChannelsTimedStartAndStopFireWithNoOtherChannelArmed) {
    const int u = 1;  // hart 0, side b
    auto time = [&](QData t) { c.unit_stream_word[0][1] = t; };
    for (int ch = 0; ch < 8; ++ch) {
        SCOPED_TRACE(ch);
        const CData bit = static_cast<CData>(1U << ch);
        time(0x10);
        command(u, 0x089, ch);
        edge();
        command(u, 0x012, bit, 0x100 + ch);  // start at 0x100 + ch
        ASSERT_EQ(unit(u).chan_start_armed, bit);
        ASSERT_EQ(unit(u).chan_stop_armed, 0);
        time(0x100 + ch);
        edges(2);
        EXPECT_EQ(unit(u).chan_enable, bit);
        EXPECT_EQ(unit(u).chan_start_armed, 0);
        command(u, 0x012, 0x00, 0x200 + ch);  // stop at 0x200 + ch
        ASSERT_EQ(unit(u).chan_stop_armed, bit);
        edges(2);
        EXPECT_EQ(unit(u).chan_stop_armed, bit);  // still armed while the time differs
        time(0x200 + ch);
        edges(2);
        EXPECT_EQ(unit(u).chan_enable, 0);
        EXPECT_EQ(unit(u).chan_stop_armed, 0);
    }
}

// A timed start and a timed stop at the last time of the 24-bit count, armed with op2's upper byte
// set too: each time is op2 bits 23:0 whole, and fires at that time and not one before.
TEST_F(Units, TimedStartAndStopTakeAllTwentyFourBitsOfTheirTime) {
    const int u = 6;  // hart 3, side a
    auto time = [&](QData t) { c.unit_stream_word[3][0] = t; };
    time(0);
    command(u, 0x089, 4);
    edge();
    command(u, 0x012, 0x10, 0xFFFFFFFF);  // start channel 4 at 0xffffff
    EXPECT_EQ(unit(u).chan_start_time[4], 0xFFFFFFu);
    time(0xFFFFFE);
    edges(2);
    EXPECT_EQ(unit(u).chan_enable, 0);
    time(0xFFFFFF);
    edges(2);
    EXPECT_EQ(unit(u).chan_enable, 0x10);
    time(0);
    edge();
    command(u, 0x012, 0x00, 0xFFFFFFFF);  // stop channel 4 at 0xffffff
    EXPECT_EQ(unit(u).chan_stop_time[4], 0xFFFFFFu);
    time(0xFFFFFE);
    edges(2);
    EXPECT_EQ(unit(u).chan_enable, 0x10);
    time(0xFFFFFF);
    edges(2);
    EXPECT_EQ(unit(u).chan_enable, 0);
    EXPECT_EQ(unit(u).chan_stop_armed, 0);
}

// An immediate enable sets the running channels at once (the unit idle only with none) and disarms
// the selected channel's timed start and stop, keeping every other channel's: the selected channel
// runs on past its stop time, the other stops at its own.
TEST_F(Units, AnImmediateEnableDisarmsOnlyTheSelectedChannel) {
    const int u = 5;  // hart 2, side b
    auto time = [&](QData t) { c.unit_stream_word[2][1] = t; };
    time(0xF0);
    command(u, 0x089, 3);
    edge();
    command(u, 0x012, 0x00, 0x300);  // stop channel 3 at 0x300
    command(u, 0x089, 2);
    edge();
    command(u, 0x012, 0x04, 0x100);  // start channel 2 at 0x100
    command(u, 0x012, 0x00, 0x200);  // stop channel 2 at 0x200
    ASSERT_EQ(unit(u).chan_start_armed, 0x04);
    ASSERT_EQ(unit(u).chan_stop_armed, 0x0C);
    command(u, 0x012, 0x0C, 0);  // channels 2 and 3 run now
    EXPECT_EQ(unit(u).chan_enable, 0x0C);
    EXPECT_EQ(unit(u).all_chan_idle, 0);
    EXPECT_EQ(unit(u).chan_start_armed, 0);
    EXPECT_EQ(unit(u).chan_stop_armed, 0x08);
    EXPECT_EQ(unit(u).chan_stop_time[2], 0u);
    EXPECT_EQ(unit(u).chan_stop_time[3], 0x300u);
    time(0x200);
    edges(2);
    EXPECT_EQ(unit(u).chan_enable, 0x0C);
    time(0x300);
    edges(2);
    EXPECT_EQ(unit(u).chan_enable, 0x04);
    EXPECT_EQ(unit(u).chan_stop_armed, 0);
    command(u, 0x012, 0x00, 0);  // none runs
    EXPECT_EQ(unit(u).chan_enable, 0);
    EXPECT_EQ(unit(u).all_chan_idle, 1);
}

TEST_F(Units, StartAndStopAtTheSameTimeLeaveTheChannelStopped) {
    const int u = 0;
    c.unit_stream_word[0][0] = 0x50;
    command(u, 0x012, 0x01, 0x60);
    command(u, 0x012, 0x00, 0x60);
    c.unit_stream_word[0][0] = 0x60;
    edges(2);
    EXPECT_EQ(unit(u).chan_enable, 0);
    EXPECT_EQ(unit(u).chan_start_armed | unit(u).chan_stop_armed, 0);
}

TEST_F(Units, TapProductsOfAStoppedChannelComeFromTheOperandRegisters) {
    // Operand 1 bits 5:0 = 5 (I), bits 21:16 = 0 (Q); operand 2 holds codes 1, 3, 0, 2, 1.
    command(1, 0x003, 5, 0x12031);
    const GnssUnitState& g = unit(1);
    EXPECT_EQ(g.chan_tap_codes[3], 0x18D);
    const CData expected_i[5] = {0, 59, 5, 0, 5};  // code fields 0..4 feed taps 2, 1, 3, 0, 4
    for (int tap = 0; tap < 5; ++tap) {
        EXPECT_EQ(g.chan_tap_prod_i[3][tap], expected_i[tap]) << tap;
        EXPECT_EQ(g.chan_tap_prod_q[3][tap], 0) << tap;
    }
}

TEST_F(Units, TapProductsOfARunningChannelUseItsCodeWordAndWipedSamples) {
    GnssUnitState& g = unit(6);
    command(6, 0x012, 0x01);  // channel 0 runs
    g.code_tap_word[0] = 0x0C0;  // field 3 = -1: tap 0 only
    g.chan_wipe_i[0] = 0x20;    // -32 negates to itself
    g.chan_wipe_q[0] = 0x07;
    edge();
    const CData expected_i[5] = {0x20, 0, 0, 0, 0};
    const CData expected_q[5] = {0x39, 0, 0, 0, 0};
    for (int tap = 0; tap < 5; ++tap) {
        EXPECT_EQ(g.chan_tap_prod_i[0][tap], expected_i[tap]) << tap;
        EXPECT_EQ(g.chan_tap_prod_q[0][tap], expected_q[tap]) << tap;
    }
}

TEST_F(Units, TapProductsFollowEachChangeOfTheirCodesOrSampleValues) {
    // Each step changes one input of a running channel (5) or the stopped channels' operands; the
    // products follow at the next edge, also when the inputs return to earlier values.
    GnssUnitState& g = unit(6);
    command(6, 0x012, 0x20);  // channel 5 runs, the others are stopped
    struct Step {
        SData codes;     // channel 5's code word
        CData i, q;      // channel 5's wiped sample values
        IData op1, op2;  // the stopped channels' operands
        CData run_i[5], run_q[5], stopped_i[5], stopped_q[5];
    };
    const Step steps[] = {
        {0x0C0, 5, 7, 0, 0, {59, 0, 0, 0, 0}, {57, 0, 0, 0, 0}, {}, {}},
        {0x0C0, 5, 1, 0, 0, {59, 0, 0, 0, 0}, {63, 0, 0, 0, 0}, {}, {}},  // Q only
        {0x001, 5, 1, 0, 0, {0, 0, 5, 0, 0}, {0, 0, 1, 0, 0}, {}, {}},    // codes only
        {0x0C0, 5, 7, 0, 0, {59, 0, 0, 0, 0}, {57, 0, 0, 0, 0}, {}, {}},  // back to the first
        {0x0C0, 5, 7, 0x20005, 0x10000, {59, 0, 0, 0, 0}, {57, 0, 0, 0, 0}, {0, 0, 0, 0, 5}, {0, 0, 0, 0, 2}},
        {0x0C0, 5, 7, 0x20005, 0x30000, {59, 0, 0, 0, 0}, {57, 0, 0, 0, 0}, {0, 0, 0, 0, 59}, {0, 0, 0, 0, 62}},
        // Every field of the operand negates (code 3): each tap takes both bits of its own field.
        {0x0C0, 5, 7, 0x20005, 0x33333, {59, 0, 0, 0, 0}, {57, 0, 0, 0, 0}, {59, 59, 59, 59, 59}, {62, 62, 62, 62, 62}},
        // The other bits of both six-bit fields (I in bits 5:0, Q in bits 21:16), tap 4 passing them.
        {0x0C0, 5, 7, 0x3D003A, 0x10000, {59, 0, 0, 0, 0}, {57, 0, 0, 0, 0}, {0, 0, 0, 0, 0x3A}, {0, 0, 0, 0, 0x3D}},
    };
    for (const Step& st : steps) {
        command(6, 0x003, st.op1, st.op2);
        g.code_tap_word[5] = st.codes;
        g.chan_wipe_i[5] = st.i;
        g.chan_wipe_q[5] = st.q;
        edges(2);
        for (int tap = 0; tap < 5; ++tap) {
            EXPECT_EQ(g.chan_tap_prod_i[5][tap], st.run_i[tap]) << std::hex << st.codes << " tap " << tap;
            EXPECT_EQ(g.chan_tap_prod_q[5][tap], st.run_q[tap]) << std::hex << st.codes << " tap " << tap;
            for (int ch : {0, 4, 7}) {
                EXPECT_EQ(g.chan_tap_prod_i[ch][tap], st.stopped_i[tap]) << std::hex << st.op2 << " channel " << ch;
                EXPECT_EQ(g.chan_tap_prod_q[ch][tap], st.stopped_q[tap]) << std::hex << st.op2 << " channel " << ch;
            }
        }
    }
}

TEST_F(Units, SampleValidBitsStepRunningChannelsThreeClocksLater) {
    GnssUnitState& g = unit(2);  // hart 1, side a
    command(2, 0x014, 0x00000002);  // channel 0 from stream 4, the others from stream 8
    command(2, 0x012, 0x03);
    c.unit_sample_in[1][6] = 0x5A;   // stream 4, side a
    c.unit_sample_valid[1][3] = 2;   // valid for side b only
    edge();
    EXPECT_EQ(g.chan_sample[0], 0x5A);
    EXPECT_EQ(g.chan_sample_valid, 0);
    c.unit_sample_valid[1][3] = 1;
    edge();
    EXPECT_EQ(g.chan_sample_valid, 0x01);
    c.unit_sample_valid[1][3] = 0;
    edges(3);
    EXPECT_EQ(g.chan_step, 0x01);
    EXPECT_EQ(g.chan_sample_i[0], 0xA);
    EXPECT_EQ(g.chan_sample_q[0], 0x5);
    EXPECT_EQ(g.chan_step_mask, 0x01);
    edge();
    EXPECT_EQ(g.chan_step, 0);
}

// The test sample (0x002) steps every running channel for the one clock of its strobe, channel 0
// as well as the top one: their sample strobes and step bits rise whatever their valid bits say,
// and their samples are the test sample's nibbles, as are those of the stopped channels, which
// stay quiet. Two test samples, between them setting each bit of both nibbles.
TEST_F(Units, TestSampleStrobesEveryRunningChannelForOneClock) {
    GnssUnitState& g = unit(4);     // hart 2, side a
    command(4, 0x012, 0x81);        // channels 0 and 7 run; no stream is valid
    edges(4);
    EXPECT_EQ(g.chan_sample_strobe, 0);
    EXPECT_EQ(g.chan_step_mask, 0);
    struct Sample {
        IData op1;
        CData i, q;
    };
    for (const Sample t : {Sample{0x000B0007, 0x7, 0xB}, Sample{0x00040008, 0x8, 0x4}}) {
        SCOPED_TRACE(t.op1);
        command(4, 0x002, t.op1);
        EXPECT_EQ(g.chan_sample_strobe, 0x81);
        EXPECT_EQ(g.chan_step_mask, 0x81);
        for (int ch = 0; ch < 8; ++ch) {
            EXPECT_EQ(g.chan_sample_i[ch], t.i) << ch;
            EXPECT_EQ(g.chan_sample_q[ch], t.q) << ch;
        }
        edge();
        EXPECT_EQ(g.chan_sample_strobe, 0);
        EXPECT_EQ(g.chan_step_mask, 0);
    }
}

TEST_F(Units, SamplesFollowEachChangeOfTheSelectCodes) {
    // Unit 3 (hart 1, side b): stream n carries 0x10 * n + 1 on side b; streams 1, 5 and 7 are
    // valid on side b, stream 4 only on side a. Codes 1, 4, 2, 3, 10 and 11 name streams 1 to 7 in
    // that order; every other code names stream 8.
    GnssUnitState& g = unit(3);
    for (int n = 1; n <= 8; ++n) {
        c.unit_sample_in[1][2 * (n - 1)] = static_cast<CData>(0xE0 + n);
        c.unit_sample_in[1][2 * (n - 1) + 1] = static_cast<CData>(0x10 * n + 1);
        c.unit_sample_valid[1][n - 1] = (n == 1 || n == 5 || n == 7) ? 2 : n == 4 ? 1 : 0;
    }
    struct Step {
        IData codes;         // the 0x014 word: nibble c = channel c's code
        int stream[8];       // the stream of each channel
        CData valid;
    };
    const Step steps[] = {
        {0x76543210, {8, 1, 4, 5, 2, 3, 8, 8}, 0x0A},
        {0xBA000001, {1, 8, 8, 8, 8, 8, 6, 7}, 0x81},
        {0x76543210, {8, 1, 4, 5, 2, 3, 8, 8}, 0x0A},  // back to the first codes
        {0x33333333, {5, 5, 5, 5, 5, 5, 5, 5}, 0xFF},
        {0x00000000, {8, 8, 8, 8, 8, 8, 8, 8}, 0x00},
    };
    for (const Step& st : steps) {
        command(3, 0x014, st.codes, 0xFFFFFFFF);
        for (int ch = 0; ch < 8; ++ch)
            EXPECT_EQ(g.chan_sample[ch], 0x10 * st.stream[ch] + 1) << std::hex << st.codes << " channel " << ch;
        EXPECT_EQ(g.chan_sample_valid, st.valid) << std::hex << st.codes;
    }
}

TEST_F(Units, ScaledLockLevelFollowsEachChangeOfTheLevelOrTheShiftAndAReset) {
    // Channel 3 of unit 5 (hart 2, side b), then channel 0; the other one keeps a level of 0.
    GnssUnitState& g = unit(5);
    struct Step {
        QData level;  // 36 bits
        CData shift;
        bool reset;   // the unit held in reset for one edge (its shifts return to 10)
        QData scaled;
    };
    const Step steps[] = {
        {0x123456789, 4, false, 0x12345678},
        {0x800000000, 4, false, 0xF80000000},  // negative: shifted in with ones
        {0x800000000, 10, false, 0xFFE000000},  // the shift only
        {0x123456789, 10, false, 0x48D159},     // the level only
        {0x123456789, 4, false, 0x12345678},    // back to the first values
        {0x123456789, 10, false, 0x48D159},
        {0x123456789, 10, true, 0x48D159},      // the reset clears the register and forms it again
        {0x123456789, 11, false, 0x2468AC},     // the shift's low bit only
        {0x123456789, 10, false, 0x48D159},
    };
    for (const int ch : {3, 0}) {
        const int other = 3 - ch;
        g.chan_lock_level[other] = 0;
        for (const Step& st : steps) {
            g.chan_lock_level[ch] = st.level;
            g.chan_scale_shift[ch] = st.shift;
            if (st.reset) {
                c.ise_unit_en[2] = 1;
                edge();  // the reset rises at the end of this edge
            }
            edge();
            EXPECT_EQ(g.chan_scaled_level[ch], st.scaled) << "channel " << ch << ": " << std::hex << st.level << " >> " << int{st.shift};
            EXPECT_EQ(g.chan_scaled_level[other], 0u) << "channel " << ch;
            if (st.reset) {
                EXPECT_EQ(g.chan_scale_shift[ch], 10);
                c.ise_unit_en[2] = 3;
                edges(2);
                EXPECT_EQ(g.chan_scaled_level[ch], st.scaled) << "channel " << ch;
            }
        }
    }
}

// The block's edge alone (no front end), at edges without a command: a ready event of a channel
// in the read mask asks for a snapshot when the channel was enabled before the edge, whatever
// enable the edge loads.
TEST_F(Units, ReadyEventAsksForASnapshotByTheEnableBeforeTheEdge) {
    struct Row {
        CData before, next;
        CData request;
    };
    const Row rows[] = {{1, 0, 1}, {0, 1, 0}, {1, 1, 1}, {0, 0, 0}};
    GnssUnitState& g = unit(2);  // hart 1, side a
    for (const Row& r : rows) {
        g.rd_chan_mask = 0x01;
        g.chan_ready_evt = 0x01;
        g.chan_enable = r.before;
        g.chan_enable_next = r.next;
        kCmdRegs[2](syms);
        EXPECT_EQ(g.chan_snapshot_req, r.request) << int(r.before) << int(r.next);
        EXPECT_EQ(g.chan_enable, r.next);
    }
}

// The ready mask alone: a channel that steps while running with no start pending is ready at the
// last chip of its code when tap 0's counter wraps there (its increment at least its limit, over
// the whole four-bit range of both); the event takes the epoch enable's channels of it.
TEST_F(Units, ReadyMaskTakesTheLastChipAtATapZeroWrapOfAnyLimit) {
    struct Row {
        CData inc, lim;
        bool last_chip, ready;
    };
    const Row rows[8] = {{0, 0, true, true},   {3, 4, true, false},  {8, 8, true, true},   {15, 15, true, true},
                         {7, 8, true, false},  {12, 5, true, true},  {14, 15, true, false}, {9, 9, false, false}};
    GnssUnitState& g = unit(4);  // hart 2, side a
    edges(4);                    // the channel reset has risen
    ASSERT_EQ(c.unit_chan_rstn[4], 1);
    CData expected = 0;
    for (int ch = 0; ch < 8; ++ch) {
        g.tap_cnt_inc[0][ch] = rows[ch].inc;
        g.tap_lim[0][ch] = rows[ch].lim;
        g.code_len[ch] = 40;
        g.code_chip_idx_inc[ch] = rows[ch].last_chip ? 40 : 39;
        g.chan_code_state[ch] = 0;
        if (rows[ch].ready) expected |= static_cast<CData>(1U << ch);
    }
    g.chan_step = g.code_run_mask = 0xFF;
    g.epoch_evt_en = 0x0F;
    g.chan_ready = 0x40;
    kReadyMask[4](syms);
    EXPECT_EQ(g.chan_ready, expected);
    EXPECT_EQ(g.chan_ready_evt, expected & 0x0F);
    EXPECT_EQ(g.chan_ready_q, 0x40);
}

// A unit-memory read (0x102) returns the word that the memory port held at the third edge of its
// wait, though the port moves on at the fourth.
TEST_F(Units, MemoryReadReturnsTheWordOfTheThirdWaitEdge) {
    GnssUnitState& g = unit(5);  // hart 2, side b
    present(5, 0x102, 0x123);
    edge();  // latched
    withdraw(5);
    kCmdRegs[5](syms);  // executed
    c.unit_cmd_valid[2] = 0;
    EXPECT_FALSE(ready(5));
    for (IData word = 1; word <= 4; ++word) {
        g.mem_rdata = 0xA0000000U + word;
        kCmdRegs[5](syms);
    }
    EXPECT_TRUE(ready(5));
    EXPECT_EQ(c.unit_result[5], 0xA0000003U);
    EXPECT_EQ(g.mem_rd_wait, 0);
}

TEST_F(Units, ChannelResetRisesOnTheFourthClockAfterTheUnitReset) {
    edges(4);
    c.ise_unit_en[3] = 1;  // unit 7 back into reset
    edge();
    EXPECT_EQ(c.unit_rstn[7], 0);
    edge();
    EXPECT_EQ(c.unit_chan_rstn[7], 0);
    EXPECT_EQ(c.unit_chan_rstn[6], 1);
    c.ise_unit_en[3] = 3;
    edge();  // the unit reset rises at the end of this edge
    for (int i = 0; i < 3; ++i) {
        edge();
        EXPECT_EQ(c.unit_chan_rstn[7], 0) << i;
    }
    edge();
    EXPECT_EQ(c.unit_chan_rstn[7], 1);
}

// Angle scan of a single channel: a dump event of channel 2 is found by the pointer, which steps
// from channel 0, and starts the angle engine on channel 2's prompt dumps.
TEST_F(Units, SideAScanStepsThePointerToThePendingChannel) {
    GnssUnitState& g = unit(0);
    command(0, 0x013, 0x04);
    command(0, 0x012, 0x04);  // channel 2 runs
    g.seq_dump_i[2][2] = 0x123456;
    g.seq_dump_q[2][2] = 0xFEDCBA;
    // One epoch event of channel 2: it steps (test sample) on the last chip of its code.
    g.code_run_mask = 0x04;
    g.epoch_evt_en = 0x04;
    command(0, 0x002);  // the test sample steps every running channel once
    edge();             // the ready mask sees the step
    g.code_run_mask = 0;
    EXPECT_EQ(g.chan_ready_evt, 0x04);
    edge();
    EXPECT_EQ(g.seq_a_pending, 0x04);
    EXPECT_EQ(g.seq_a_auto_chan, 0);
    edge();
    EXPECT_EQ(g.seq_a_auto_chan, 1);
    edge();
    EXPECT_EQ(g.seq_a_auto_chan, 2);
    EXPECT_EQ(g.seq_a_scan_state, 0);
    edge();
    EXPECT_EQ(g.seq_a_scan_state, 1);
    EXPECT_EQ(g.seq_a_pending, 0);
    EXPECT_EQ(g.seq_angle_go_100, 1);
    EXPECT_EQ(g.seq_angle_auto_in0, 0x123456u);
    EXPECT_EQ(g.seq_angle_auto_in1, 0xFEDCBAu);
    edge();
    EXPECT_EQ(g.seq_angle_go_100, 0);
}

TEST_F(Units, EventsOfAPairsSecondChannelAreConsumedWithoutARun) {
    GnssUnitState& g = unit(3);
    command(3, 0x019, 0x10);  // channels 4, 5 a pair
    command(3, 0x013, 0x20);  // only channel 5 in the mask
    g.seq_a_pending = 0x20;
    g.seq_a_auto_chan = 5;
    edge();
    EXPECT_EQ(g.seq_a_pending, 0);
    EXPECT_EQ(g.seq_a_auto_chan, 6);
    EXPECT_EQ(g.seq_a_scan_state, 0);
    EXPECT_EQ(g.seq_a_auto_angle_go, 0);
}

// The post-processing's last step on either side: with the smoothing sequencer idle and the
// multiply's product standing, the scaled value is bits 47:16 of the 64-bit product, the second
// smoothed word is the smoothing sum, and the done pulse is raised.
TEST_F(Units, PostProcessingScaledValueIsBits47To16OfTheProduct) {
    struct Case {
        IData hi, lo, scaled;
    };
    const Case cases[] = {
        {0x00000200, 0x00010000, 0x02000001},
        {0x12345678, 0x9ABCDEF0, 0x56789ABC},
        {0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF},
        {0x0000FFFF, 0x0000FFFF, 0xFFFF0000},
    };
    // It waits while the smoothing sequencer is busy, and while the multiply has not armed it; so
    // does the step before, which takes the first smoothed word and starts the second pass (the
    // multiply, of fixed length, arms it there well before the smoothing's two products are in).
    for (const int state : {2, 4}) {
        for (const int wait : {0, 1}) {
            GnssUnitState& g = unit(3);
            g.seq_angle_post_ok = 1;
            g.seq_angle_post_state = static_cast<CData>(state);
            g.seq_angle_smooth_idle = wait == 1;
            g.seq_angle_post_arm = wait == 0;
            g.seq_angle_smooth_sum = 0x2222;
            g.seq_angle_mul32_hi = 0x00010002;
            edge();
            EXPECT_EQ(g.seq_angle_post_state, state) << state << " " << wait;
            EXPECT_EQ(g.seq_angle_post_strobe, 0) << state << " " << wait;
            EXPECT_EQ(g.seq_angle_smooth_go, 0) << state << " " << wait;
            EXPECT_EQ(g.seq_angle_prev_new, 0u) << state << " " << wait;
            EXPECT_EQ(g.seq_angle_post_done, 0) << state << " " << wait;
            EXPECT_EQ(g.seq_angle_scaled, 0u) << state << " " << wait;
        }
    }
    for (const bool side_b : {false, true}) {
        for (const Case& k : cases) {
            GnssUnitState& g = unit(side_b ? 5 : 4);
            if (side_b) {
                g.seq_mac_post_ok = 1;
                g.seq_mac_post_state = 4;
                g.seq_mac_smooth_idle = 1;
                g.seq_mac_post_arm = 1;
                g.seq_mac_smooth_sum = 0x1111;
                g.seq_mac_mul32_hi = k.hi;
                g.seq_mac_mul32_lo = k.lo;
            } else {
                g.seq_angle_post_ok = 1;
                g.seq_angle_post_state = 4;
                g.seq_angle_smooth_idle = 1;
                g.seq_angle_post_arm = 1;
                g.seq_angle_smooth_sum = 0x1111;
                g.seq_angle_mul32_hi = k.hi;
                g.seq_angle_mul32_lo = k.lo;
            }
            edge();
            const IData scaled = side_b ? g.seq_mac_scaled : g.seq_angle_scaled;
            const IData prev2 = side_b ? g.seq_mac_prev2_new : g.seq_angle_prev2_new;
            const CData done = side_b ? g.seq_mac_post_done : g.seq_angle_post_done;
            EXPECT_EQ(scaled, k.scaled) << std::hex << k.hi << ":" << k.lo << (side_b ? " side B" : " side A");
            EXPECT_EQ(prev2, 0x1111u);
            EXPECT_EQ(done, 1);
        }
    }
}

// A whole post-processing run on either side, from a result arriving to the done pulse, with the
// smoothing sequencer's multiplier played by hand (answering at once, with a product of its own
// for each pass) and the multiply's operands changed for the second pass: both smoothing passes
// and both multiplies run before the done, which brings the scaled value (bits 47:16 of the second
// multiply's product) and the two smoothed words (the smoothing sums, here twice the multiplier's
// scaled product of each pass). The first pass smooths the result against the first previous
// word, the second the first multiply's high word against the second previous word.
TEST_F(Units, PostProcessingRunsBothPassesBeforeItsDone) {
    for (const bool side_b : {false, true}) {
        SCOPED_TRACE(side_b ? "side B" : "side A");
        GnssUnitState& g = unit(side_b ? 7 : 6);
        CData& ok = side_b ? g.seq_mac_post_ok : g.seq_angle_post_ok;
        CData& valid = side_b ? g.seq_mac_result_valid : g.seq_angle_result_valid;
        const CData& done = side_b ? g.seq_mac_post_done : g.seq_angle_post_done;
        const CData& go = side_b ? g.seq_mac_smooth_go : g.seq_angle_smooth_go;
        const IData& smooth_new = side_b ? g.seq_mac_smooth_new : g.seq_angle_smooth_new;
        const IData& smooth_old = side_b ? g.seq_mac_smooth_old : g.seq_angle_smooth_old;
        IData& prod_lo = side_b ? g.seq_mac_mul_prod_lo : g.seq_angle_mul_prod_lo;
        QData& in_a = side_b ? g.seq_mac_mul32_in_a : g.seq_angle_mul32_in_a;
        QData& in_b = side_b ? g.seq_mac_mul32_in_b : g.seq_angle_mul32_in_b;
        (side_b ? g.seq_mac_mul_done_nxt : g.seq_angle_mul_done_nxt) = 1;
        (side_b ? g.seq_mac_mul_prod_hi : g.seq_angle_mul_prod_hi) = 0x1;
        (side_b ? g.seq_mac_result_nxt : g.seq_angle_result_nxt) = 0x00ABCDEF;
        (side_b ? g.seq_mac_prev : g.seq_angle_prev) = 0x13579;
        (side_b ? g.seq_mac_prev2 : g.seq_angle_prev2) = 0x2468A0;
        const IData pass_lo[2] = {0x23450000, 0x11110000};  // scaled 0x12345, then 0x11111
        const QData pass_a[2] = {0x012345678ULL, 0x07FFFFFFFULL}, pass_b[2] = {0x1FEDCBA98ULL, 0x000010000ULL};
        prod_lo = pass_lo[0];
        in_a = pass_a[0];
        in_b = pass_b[0];
        edge();
        ok = valid = 1;
        IData news[2] = {0, 0}, olds[2] = {0, 0};
        int passes = 0;
        for (int i = 0; i < 60 && !done; ++i) {
            edge();
            if (go) {
                if (passes < 2) {
                    news[passes] = smooth_new;
                    olds[passes] = smooth_old;
                    prod_lo = pass_lo[passes];
                    in_a = pass_a[passes];  // the operands of the pass's own multiply
                    in_b = pass_b[passes];
                }
                ++passes;
            }
        }
        ASSERT_EQ(done, 1);
        EXPECT_EQ(passes, 2);
        EXPECT_EQ(news[0], 0x00ABCDEFu);  // the result
        EXPECT_EQ(olds[0], 0x13579u);
        EXPECT_EQ(news[1], 0xFFEB4992u);  // the high word of the first multiply's product
        EXPECT_EQ(olds[1], 0x2468A0u);
        EXPECT_EQ(side_b ? g.seq_mac_scaled : g.seq_angle_scaled, 0x7FFFFFFFu);
        EXPECT_EQ(side_b ? g.seq_mac_prev_new : g.seq_angle_prev_new, 0x2468Au);
        EXPECT_EQ(side_b ? g.seq_mac_prev2_new : g.seq_angle_prev2_new, 0x22222u);
        EXPECT_EQ(side_b ? g.seq_mac_post_idle : g.seq_angle_post_idle, 1);
    }
}

// The 32 x 32-bit multiply of the post-processing, in 16-bit halves over five edges.
TEST_F(Units, PostProcessingMultiplyIsExactForExtremeOperands) {
    struct Case {
        QData a, b;
        IData hi, lo;
    };
    const Case cases[] = {
        {0x180000000ULL, 0x180000000ULL, 0x40000000, 0},        // -2^31 squared
        {0x1FFFFFFFFULL, 0x1ULL, 0xFFFFFFFF, 0xFFFFFFFF},        // -1 x 1
        {0x07FFFFFFFULL, 0x000010000ULL, 0x00007FFF, 0xFFFF0000},  // bits 47:16 = 0x7fffffff
        {0x012345678ULL, 0x1FEDCBA98ULL, 0xFFEB4992, 0x35068740},
    };
    GnssUnitState& g = unit(4);
    for (const Case& k : cases) {
        g.seq_angle_mul32_in_a = k.a;
        g.seq_angle_mul32_in_b = k.b;
        g.seq_angle_post_strobe = 1;
        edge();
        EXPECT_EQ(g.seq_angle_post_arm, 0);
        edges(5);
        EXPECT_EQ(g.seq_angle_post_arm, 1);
        EXPECT_EQ(g.seq_angle_mul32_hi, k.hi) << std::hex << k.a << " x " << k.b;
        EXPECT_EQ(g.seq_angle_mul32_lo, k.lo) << std::hex << k.a << " x " << k.b;
    }
}

}  // namespace

namespace {

// The smoothing sequencers (angle and multiply-add) with the arithmetic block's multiplier played by
// hand: each product is bits 47:16 of the 64-bit product register, floored, and the blend is their
// wrapping sum. A sequencer takes a product at the edge after the multiplier's done rises, from the
// product that stood with it, and starts the second multiply at that edge.
TEST_F(Units, SmoothingSequencerAddsTheTwoScaledProducts) {
    struct Side {
        const char* name;
        int unit;
        CData GnssUnitState::*go;
        CData GnssUnitState::*done_nxt;
        IData GnssUnitState::*prod_hi;
        IData GnssUnitState::*prod_lo;
        CData GnssUnitState::*mul_start;
        CData GnssUnitState::*state;
        CData GnssUnitState::*idle;
        IData GnssUnitState::*term1;
        IData GnssUnitState::*sum;
    };
    const Side sides[] = {
        {"angle", 3, &GnssUnitState::seq_angle_smooth_go, &GnssUnitState::seq_angle_mul_done_nxt,
         &GnssUnitState::seq_angle_mul_prod_hi, &GnssUnitState::seq_angle_mul_prod_lo,
         &GnssUnitState::seq_angle_mul_start, &GnssUnitState::seq_angle_smooth_state,
         &GnssUnitState::seq_angle_smooth_idle, &GnssUnitState::seq_angle_smooth_term1,
         &GnssUnitState::seq_angle_smooth_sum},
        {"multiply-add", 6, &GnssUnitState::seq_mac_smooth_go, &GnssUnitState::seq_mac_mul_done_nxt,
         &GnssUnitState::seq_mac_mul_prod_hi, &GnssUnitState::seq_mac_mul_prod_lo,
         &GnssUnitState::seq_mac_mul_start, &GnssUnitState::seq_mac_smooth_state,
         &GnssUnitState::seq_mac_smooth_idle, &GnssUnitState::seq_mac_smooth_term1,
         &GnssUnitState::seq_mac_smooth_sum},
    };
    for (const Side& s : sides) {
        SCOPED_TRACE(s.name);
        GnssUnitState& g = unit(s.unit);
        auto multiply = [&](QData product) {
            g.*s.done_nxt = 0;  // the multiplier takes the start
            edges(2);
            g.*s.prod_hi = static_cast<IData>(product >> 32);
            g.*s.prod_lo = static_cast<IData>(product);
            g.*s.done_nxt = 1;
            edge();
        };
        g.*s.done_nxt = 1;
        edge();
        g.*s.go = 1;
        edge();
        EXPECT_EQ(g.*s.idle, 0);
        EXPECT_EQ(g.*s.mul_start, 1);
        multiply(static_cast<QData>(-0x8000LL));  // new value -1 times weight 0x8000
        EXPECT_EQ(g.*s.state, 2);  // the done has not been seen yet
        edge();
        EXPECT_EQ(g.*s.term1, 0xFFFFFFFFu);  // floor of -0.5
        EXPECT_EQ(g.*s.mul_start, 1);
        multiply(static_cast<QData>(0x7FFFFFFFLL) << 16);  // old value 0x7fffffff times 0x10000
        edge();
        EXPECT_EQ(g.*s.state, 5);
        EXPECT_EQ(g.*s.idle, 0);
        edge();
        EXPECT_EQ(g.*s.idle, 1);
        EXPECT_EQ(g.*s.sum, 0x7FFFFFFEu);
    }
}

}  // namespace


namespace {

// The code generator's next tap state for channel 3 on a running step, every tap counter at its
// threshold: the worked case of a chip moving down the delay line.
TEST_F(Units, CodeGeneratorMovesChipsDownTheTapsAndClearsTogglesOfNewChips) {
    GnssUnitState& g = unit(0);
    const int ch = 3;
    const unsigned m = 1U << ch;
    const unsigned phase[5] = {1, 1, 0, 0, 0}, chip[5] = {1, 0, 1, 0, 1};
    for (int k = 0; k < 5; ++k) {
        g.tap_phase[k] = static_cast<CData>(phase[k] << ch);
        g.tap_chip[k] = static_cast<CData>((chip[k] << ch) | 0x01);  // channel 0 keeps its own
        g.tap_cnt_inc[k][ch] = 1;
        g.tap_lim[k][ch] = 1;
    }
    g.tap_toggle_a_reg[ch] = g.tap_toggle_b_reg[ch] = 0x1F;
    g.toggle_a_en = static_cast<CData>(m);
    g.toggle_a_lim[ch] = 15;  // out of reach
    g.code_word[ch] = 1U << 5;
    g.code_bit_idx_inc[ch] = 5;
    g.code_chip_idx_inc[ch] = 1;
    g.code_len[ch] = 10;
    g.code_run_mask = static_cast<CData>(m);
    g.chan_step = static_cast<CData>(m | 0x01);  // channel 0 steps but its code does not run
    unit_code_gen_eval(c, 0);
    const unsigned chip_nxt[5] = {1, 1, 0, 1, 0}, phase_nxt[5] = {0, 1, 1, 0, 0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ((g.tap_chip_nxt[k] >> ch) & 1, chip_nxt[k]) << "tap " << k;
        EXPECT_EQ((g.tap_phase_nxt[k] >> ch) & 1, phase_nxt[k]) << "tap " << k;
        EXPECT_EQ(g.tap_chip_nxt[k] & 1, 1) << "channel 0, tap " << k;
    }
    EXPECT_EQ(g.tap_toggle_a[ch], 0x1A);
    EXPECT_EQ(g.tap_toggle_b[ch], 0x1A);

    // At the code epoch the chip is bit 0 of the current word when the bit position wraps to 0,
    // inverted by a secondary chip of 0; a reached toggle threshold inverts the cleared bit to 1.
    g.code_chip_idx_inc[ch] = 10;
    g.code_bit_idx_inc[ch] = 0;
    g.code_word[ch] = 1;
    g.code_word_next[ch] = 0;
    g.sec_code_en = static_cast<CData>(m);
    g.sec_chip_next = 0;
    g.sec_chip = static_cast<CData>(m);
    g.toggle_a_lim[ch] = 0;
    // The second toggle, switched on, flips where its own counters reach its own limit.
    const CData b_inc[5] = {2, 0, 3, 1, 2};
    g.toggle_b_en = static_cast<CData>(m);
    g.toggle_b_lim[ch] = 2;
    for (int k = 0; k < 5; ++k) g.toggle_b_cnt_inc[k][ch] = b_inc[k];
    unit_code_gen_eval(c, 0);
    EXPECT_EQ((g.tap_chip_nxt[0] >> ch) & 1, 0u);
    EXPECT_EQ(g.tap_toggle_a[ch], 0x05);  // 0x1A inverted: the bits cleared by new chips end at 1
    EXPECT_EQ(g.tap_toggle_b[ch], 0x0F);  // 0x1A with taps 0, 2 and 4 inverted
}

// A start pending with its code word loaded preloads tap 0 with the chip at the channel's code
// position (inverted by a secondary chip of 0, as it is under one of 1) and clears tap 0's phase and
// toggles; the other taps, and a pending channel whose word is not loaded yet, keep theirs.
TEST_F(Units, APendingStartPreloadsTapZeroFromTheCodePosition) {
    GnssUnitState& g = unit(1);
    for (int k = 0; k < 5; ++k) g.tap_chip[k] = g.tap_phase[k] = 0xFF;
    for (int ch = 0; ch < 8; ++ch) g.tap_toggle_a_reg[ch] = g.tap_toggle_b_reg[ch] = 0x1F;
    g.chan_code_state[2] = g.chan_code_state[5] = g.chan_code_state[6] = 1;  // start pending
    g.code_preload_mask = 0x24;  // channels 2 and 5 have their words
    g.code_word[2] = 0xFFFFFFF7;  // chip 0 at bit 3
    g.code_bit_idx[2] = 3;
    g.code_word[5] = 0x00010000;  // chip 1 at bit 16, inverted by the secondary chip
    g.code_bit_idx[5] = 16;
    g.sec_code_en = 0x20;
    g.sec_chip = 0x00;
    unit_code_gen_eval(c, 1);
    EXPECT_EQ(g.tap_chip_nxt[0], 0xDB);   // channels 2 and 5 take chip 0
    EXPECT_EQ(g.tap_phase_nxt[0], 0xDB);
    for (int k = 1; k < 5; ++k) {
        EXPECT_EQ(g.tap_chip_nxt[k], 0xFF) << "tap " << k;
        EXPECT_EQ(g.tap_phase_nxt[k], 0xFF) << "tap " << k;
    }
    for (int ch = 0; ch < 8; ++ch) {
        const CData kept = (0x24 >> ch) & 1 ? 0x1E : 0x1F;
        EXPECT_EQ(g.tap_toggle_a[ch], kept) << "channel " << ch;
        EXPECT_EQ(g.tap_toggle_b[ch], kept) << "channel " << ch;
    }
    // A chip of 1 at the position is taken as it is.
    g.code_word[2] = 0x00000008;
    unit_code_gen_eval(c, 1);
    EXPECT_EQ(g.tap_chip_nxt[0], 0xDF);
    // A secondary chip of 1 leaves channel 5's chip as it is.
    g.sec_chip = 0x20;
    unit_code_gen_eval(c, 1);
    EXPECT_EQ(g.tap_chip_nxt[0], 0xFF);
}

// Every unit's code generator, clocked in the pass order, forms its own unit's next taps: unit u's
// pending channel u, its word loaded with chip 0 at its position, takes chip 0 into tap 0.
TEST_F(Units, EveryUnitsCodeGeneratorPreloadsItsOwnPendingChannel) {
    for (int u = 0; u < 8; ++u) {
        GnssUnitState& g = unit(u);
        for (int k = 0; k < 5; ++k) g.tap_chip[k] = g.tap_phase[k] = 0xFF;
        g.chan_code_state[u] = 1;
        g.code_preload_mask = static_cast<CData>(1U << u);
        g.code_word[u] = ~(1U << 4);
        g.code_bit_idx[u] = 4;
    }
    edge();
    for (int u = 0; u < 8; ++u) {
        const GnssUnitState& g = unit(u);
        EXPECT_EQ(g.tap_chip_nxt[0], 0xFF & ~(1U << u)) << "unit " << u;
        EXPECT_EQ(g.tap_phase_nxt[0], 0xFF & ~(1U << u)) << "unit " << u;
        EXPECT_EQ(g.tap_chip_nxt[1], 0xFF) << "unit " << u;
    }
}

}  // namespace

namespace {

// A group of four run by its leader: the member runs 4, 5, 6, 7 in turn (the post-processing's
// done pulses and scaled values played by hand), the group adder's sum as the word engine's
// operand, and the word result plus channel 7's base rate written to all four channels.
TEST_F(Units, GroupOfFourRunsEachMemberAndWritesTheRateOfTheWholeGroup) {
    GnssUnitState& g = unit(6);
    command(6, 0x089, 7);
    edge();
    command(6, 0x087, 0x1000);  // channel 7's base rate
    command(6, 0x019, 0xF0);    // channels 4 to 7 a group of four
    command(6, 0x013, 0x10);    // channel 4 in the side-A mask
    EXPECT_EQ(command(6, 0x088), 0x10u);  // the masks read back: the result word the scan must keep
    g.seq_a_pending = 0x10;
    g.seq_a_auto_chan = 4;
    edge();
    EXPECT_EQ(g.seq_a_scan_state, 1);
    EXPECT_EQ(g.seq_angle_go_100, 1);
    const IData scaled[4] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        g.seq_angle_scaled = scaled[i];
        g.seq_angle_post_done = 1;
        edge();
        EXPECT_EQ(g.seq_a_auto_chan, i < 3 ? 5 + i : 7) << i;
        EXPECT_EQ(g.seq_angle_go_100, i < 3 ? 1 : 0) << i;
    }
    EXPECT_EQ(g.seq_a_scan_state, 5);
    edges(5);  // the adder: 10 + 20 + 30 + 40
    EXPECT_EQ(g.seq_a_scan_state, 6);
    EXPECT_EQ(g.seq_wa_auto_opnd, 100u);
    EXPECT_EQ(g.seq_wa_start, 1);
    g.seq_wa_done_nxt = 1;
    g.seq_wa_result_nxt = 7;
    edge();
    g.seq_wa_done_nxt = 0;
    edge();
    EXPECT_EQ(g.chan_wa_result[7], 7u);
    EXPECT_EQ(g.seq_a_scan_state, 8);
    edge();
    for (int ch = 4; ch < 8; ++ch) EXPECT_EQ(g.chan_carrier_rate[ch], 0x1007u) << ch;
    EXPECT_EQ(g.chan_carrier_rate[3], 0u);
    EXPECT_EQ(g.seq_a_scan_state, 0);
    EXPECT_TRUE(ready(6));  // the scans never touch the ready flag
    EXPECT_EQ(c.unit_result[6], 0x10u);  // nor the result word: the word result is the scan's own
}

// A pair dissolved (0x019) while its scan waits for the second member: the scan goes on as if
// it ran a four, starting the engine on channels 2 and 3 in turn, and the adder sums all four
// members' values.
TEST_F(Units, APairDissolvedDuringItsRunIsFinishedAsAFour) {
    GnssUnitState& g = unit(4);
    for (int ch = 0; ch < 4; ++ch) g.seq_dump_i[2][ch] = 0x100u + static_cast<IData>(ch);
    command(4, 0x019, 0x01);  // channels 0, 1 a pair
    command(4, 0x013, 0x01);  // channel 0 in the side-A mask
    g.seq_a_pending = 0x01;
    g.seq_a_auto_chan = 0;
    edge();
    EXPECT_EQ(g.seq_a_scan_state, 1);
    g.seq_angle_scaled = 10;
    g.seq_angle_post_done = 1;
    edge();
    EXPECT_EQ(g.seq_a_scan_state, 2);
    EXPECT_EQ(g.seq_a_auto_chan, 1);
    command(4, 0x019, 0x00);  // no groups any more
    edge();                   // the group modes load at the edge after the command
    EXPECT_EQ(g.chan_group_mode[1], 0);
    EXPECT_EQ(g.seq_a_scan_state, 2);  // still waiting for channel 1's result
    const IData scaled[3] = {20, 30, 40};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "member " << i + 1);
        g.seq_angle_scaled = scaled[i];
        g.seq_angle_post_done = 1;
        edge();
        EXPECT_EQ(g.seq_a_scan_state, i < 2 ? 3 + i : 5);
        EXPECT_EQ(g.seq_a_auto_chan, i < 2 ? 2 + i : 3);
        EXPECT_EQ(g.seq_angle_go_100, i < 2 ? 1 : 0) << "angle engine started";
        if (i < 2) {
            EXPECT_EQ(g.seq_angle_auto_in0, 0x102u + static_cast<IData>(i)) << "channel " << 2 + i << "'s prompt I";
        }
        EXPECT_EQ(g.seq_a_sum_go, i < 2 ? 0 : 1);
    }
    EXPECT_EQ(g.seq_a_sum_quad, 1);
    for (int i = 0; i < 6 && g.seq_a_scan_state == 5; ++i) edge();
    EXPECT_EQ(g.seq_a_scan_state, 6);
    EXPECT_EQ(g.seq_wa_auto_opnd, 100u);  // 10 + 20 + 30 + 40
}

}  // namespace

namespace {

// Side B on a single channel: the coefficient run takes the channel's other four taps' dumps
// (prompt-side I1 as the input, the seven coefficients from I3, Q1, Q3, I0, I4, Q0, Q4), its done
// pulse loads the post-processing with the channel's words, its post-processing's done pulse
// starts the word engine on the coefficient result itself (a single channel), the word result (at
// the word engine's done, not before) is post-processed with side A's last word result of the
// channel, and the scan's output goes into the channel's parameter word with the take-over strobe. The engines' pulses are played by hand.
// The dumps are negative (sign-extended 24-bit words), so the sign bits travel too.
TEST_F(Units, SideBScanRunsTheCoefficientEngineAndWritesTheParameterWord) {
    GnssUnitState& g = unit(2);
    for (int k = 0; k < 5; ++k) {
        g.seq_dump_i[k][3] = 0xFFF100 + k;
        g.seq_dump_q[k][3] = 0xFFF200 + k;
    }
    command(2, 0x013, 0x08u << 16);  // channel 3 in the side-B mask
    EXPECT_EQ(g.seq_b_sw_mode, 0);
    g.chan_mac_weight[3] = 0x11;
    g.chan_mac_ref[3] = 0x22;
    g.chan_wa_result[3] = 0x33;
    g.seq_b_pending = 0x08;
    g.seq_b_auto_chan = 3;
    edge();
    EXPECT_EQ(g.seq_b_scan_state, 1);
    EXPECT_EQ(g.seq_b_pending, 0);
    EXPECT_EQ(g.seq_mac_go_105, 1);
    EXPECT_EQ(g.seq_mac_in, 0xFFF101u);
    const IData coef[7] = {g.seq_mac_coef0, g.seq_mac_coef1, g.seq_mac_coef2, g.seq_mac_coef3,
                           g.seq_mac_coef4, g.seq_mac_coef5, g.seq_mac_coef6};
    const IData want[7] = {0xFFF103, 0xFFF201, 0xFFF203, 0xFFF100, 0xFFF104, 0xFFF200, 0xFFF204};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(coef[i], want[i]) << "coefficient " << i;
    EXPECT_EQ(g.chan_param_idx, 3);
    edge();
    EXPECT_EQ(g.seq_mac_go_105, 0);  // one clock

    g.seq_mac_done_nxt = 1;
    edge();  // the done pulse reaches the scan
    g.seq_mac_done_nxt = 0;
    edge();  // the scan loads the post-processing
    EXPECT_EQ(g.seq_mac_smooth_weight, 0x11u);
    EXPECT_EQ(g.seq_b_scan_state, 1);

    g.seq_mac_result = 0x4444;
    g.seq_mac_scaled = 0x55;
    g.seq_mac_prev_new = 0x66;
    g.seq_mac_prev2_new = 0x77;
    g.seq_mac_post_done = 1;
    edge();
    EXPECT_EQ(g.seq_b_scan_state, 6);
    EXPECT_EQ(g.seq_wb_auto_opnd, 0x4444u);
    EXPECT_EQ(g.seq_wb_start, 1);
    EXPECT_EQ(g.chan_mac_prev[3], 0x66u);
    EXPECT_EQ(g.chan_mac_prev2[3], 0x77u);

    // While the word engine runs, the scan waits in state 6 and its post-processing stays idle: it
    // must not take the word that still stands from the engine's last run.
    g.seq_wb_sat_result = 0x00090000;
    for (int i = 0; i < 3; ++i) {
        edge();
        EXPECT_EQ(g.seq_b_scan_state, 6) << "edge " << i << " of the word engine's run";
        EXPECT_EQ(g.seq_wb_post_idle, 1) << "edge " << i << " of the word engine's run";
    }

    g.seq_wb_sat_result = 0x00050000;  // the word result: 5 in the high half
    g.seq_wb_done_nxt = 1;
    edge();
    g.seq_wb_done_nxt = 0;
    edge();
    EXPECT_EQ(g.seq_b_scan_state, 7);
    EXPECT_EQ(g.seq_wb_post_opnd, 0x33u);  // side A's word result of the channel
    g.seq_wb_post_mul_done_nxt = 1;        // the divider's term for it
    g.seq_wb_post_mul_prod_nxt = 0x10;
    for (int i = 0; i < 12 && g.seq_b_scan_state == 7; ++i) edge();
    EXPECT_EQ(g.seq_b_scan_state, 8);
    EXPECT_EQ(g.seq_wb_post_out, 0x15u);  // 5 + 0x10
    edge();
    EXPECT_EQ(g.seq_b_scan_state, 0);
    EXPECT_EQ(g.chan_param_word[3], 0x15u);
    EXPECT_EQ(g.cmd_op_8b, 1);
    EXPECT_EQ(g.chan_param_word[2], 0u);
    EXPECT_TRUE(ready(2));  // the scans never touch the ready flag
}

// An engine's done pulse loads its side's post-processing with the scanned channel's own words: its
// weight, its reference (committed for the second multiply) and its two previous results; the other
// side's post-processing words are left as they were. Side A's words, then side B's.
TEST_F(Units, AnEngineDoneLoadsOnlyItsOwnSidesPostProcessingWithTheChannelsWords) {
    for (const bool side_b : {false, true}) {
        SCOPED_TRACE(side_b ? "side B" : "side A");
        const int u = side_b ? 4 : 2;
        GnssUnitState& g = unit(u);
        command(u, 0x013, 0x08u << (side_b ? 16 : 0));  // channel 3 in the side's mask
        (side_b ? g.chan_mac_weight : g.chan_angle_weight)[3] = 0x11;
        (side_b ? g.chan_mac_ref : g.chan_angle_ref)[3] = 0x22;
        (side_b ? g.chan_mac_prev : g.chan_angle_prev)[3] = 0x33;
        (side_b ? g.chan_mac_prev2 : g.chan_angle_prev2)[3] = 0x44;
        (side_b ? g.chan_angle_weight : g.chan_mac_weight)[3] = 0x55;
        (side_b ? g.chan_angle_ref : g.chan_mac_ref)[3] = 0x66;
        (side_b ? g.seq_b_pending : g.seq_a_pending) = 0x08;
        (side_b ? g.seq_b_auto_chan : g.seq_a_auto_chan) = 3;
        edge();
        EXPECT_EQ(side_b ? g.seq_b_scan_state : g.seq_a_scan_state, 1);
        edge();
        CData& done_nxt = side_b ? g.seq_mac_done_nxt : g.seq_angle_done_nxt;
        done_nxt = 1;
        edge();  // the done pulse reaches the scan
        done_nxt = 0;
        edge();  // the scan loads the post-processing
        EXPECT_EQ(side_b ? g.seq_mac_smooth_weight : g.seq_angle_smooth_weight, 0x11u);
        EXPECT_EQ(side_b ? g.seq_mac_chan_ref : g.seq_angle_chan_ref, 0x22u);
        EXPECT_EQ(side_b ? g.seq_mac_prev : g.seq_angle_prev, 0x33u);
        EXPECT_EQ(side_b ? g.seq_mac_prev2 : g.seq_angle_prev2, 0x44u);
        EXPECT_EQ(side_b ? g.seq_angle_smooth_weight : g.seq_mac_smooth_weight, 0u);
        EXPECT_EQ(side_b ? g.seq_angle_chan_ref : g.seq_mac_chan_ref, 0u);
        edge();
        EXPECT_EQ(side_b ? g.seq_mac_chan_ref : g.seq_angle_chan_ref, 0x22u);  // held for the second multiply
        EXPECT_EQ(side_b ? g.seq_angle_chan_ref : g.seq_mac_chan_ref, 0u);
    }
}

// Side B's coefficient run takes all seven coefficients (the eight-term run) on the channels of the
// mode mask (0x012, op1 bits 23:16) and the first three on the others: the scan's start tells the
// engine by the mode bit of the channel it starts on.
TEST_F(Units, SideBScanStartsTheEightTermRunOnlyOnAChannelOfTheModeMask) {
    syms->runAllBlocks = true;  // the scan's channel and pending bits are set by hand
    GnssUnitState& g = unit(5);
    command(5, 0x012, 0x00A50000);  // mode mask 0xA5 (channels 0, 2, 5, 7), no channel enabled
    command(5, 0x013, 0x00FF0000);  // side B automatic over every channel
    for (unsigned p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        g.seq_b_scan_state = 0;
        g.seq_b_auto_chan = static_cast<CData>(p);
        g.seq_b_pending = static_cast<CData>(1U << p);
        edge();
        EXPECT_EQ(g.seq_mac_go_105, 1);
        EXPECT_EQ(g.seq_b_auto_go, (0xA5 >> p) & 1);
    }
}

// Side B on a pair led by channel 0: a dump event of channel 0 pends on side B at the edge after
// the event and is taken at the next; the coefficient engine runs 0, then 1 (each start with that
// channel's taps), and the side-B adder's sum of the two scaled values is the word engine's operand.
TEST_F(Units, SideBScanOfAPairRunsBothMembersAndSumsThem) {
    GnssUnitState& g = unit(1);
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < 5; ++k) {
            g.seq_dump_i[k][ch] = 0x100 * (ch + 1) + k;
            g.seq_dump_q[k][ch] = 0x1000 * (ch + 1) + k;
        }
    command(1, 0x019, 0x01);         // channels 0, 1 a pair
    command(1, 0x013, 0x01u << 16);  // channel 0 in the side-B mask
    command(1, 0x012, 0x01);         // channel 0 runs
    g.code_run_mask = 0x01;
    g.epoch_evt_en = 0x01;
    command(1, 0x002);  // the test sample steps every running channel once
    edge();             // the ready mask sees the step
    g.code_run_mask = 0;
    EXPECT_EQ(g.chan_ready_evt, 0x01);
    EXPECT_EQ(g.seq_b_pending, 0);
    edge();
    EXPECT_EQ(g.seq_b_pending, 0x01);
    EXPECT_EQ(g.seq_a_pending, 0);  // not in the side-A mask
    EXPECT_EQ(g.seq_b_scan_state, 0);
    edge();
    EXPECT_EQ(g.seq_b_scan_state, 1);
    EXPECT_EQ(g.seq_b_pending, 0);
    EXPECT_EQ(g.seq_mac_go_105, 1);
    EXPECT_EQ(g.seq_mac_in, 0x101u);
    EXPECT_EQ(g.seq_mac_coef6, 0x1004u);
    g.seq_mac_scaled = 10;
    g.seq_mac_post_done = 1;
    edge();
    EXPECT_EQ(g.seq_b_scan_state, 2);
    EXPECT_EQ(g.seq_b_auto_chan, 1);
    EXPECT_EQ(g.seq_mac_go_105, 1);
    EXPECT_EQ(g.seq_mac_in, 0x201u);
    EXPECT_EQ(g.seq_mac_coef3, 0x200u);
    EXPECT_EQ(g.chan_param_idx, 1);
    g.seq_mac_scaled = 20;
    g.seq_mac_post_done = 1;
    edge();
    EXPECT_EQ(g.seq_b_scan_state, 5);
    EXPECT_EQ(g.seq_mac_go_105, 0);
    for (int i = 0; i < 6 && g.seq_b_scan_state == 5; ++i) edge();
    EXPECT_EQ(g.seq_b_scan_state, 6);
    EXPECT_EQ(g.seq_wb_auto_opnd, 30u);
    EXPECT_EQ(g.seq_wb_start, 1);
    EXPECT_EQ(g.seq_a_scan_state, 0);  // side A untouched
}

// Side B on a group of four led by channel 4: the coefficient engine runs 4, 5, 6, 7 in turn, each
// member's scaled value is kept in its own place, and the side-B adder's sum of all four is the word
// engine's operand.
TEST_F(Units, SideBScanOfAFourRunsEachMemberAndSumsAllFour) {
    GnssUnitState& g = unit(3);
    command(3, 0x019, 0xF0);         // channels 4 to 7 a group of four
    command(3, 0x013, 0x10u << 16);  // channel 4 in the side-B mask
    g.seq_b_pending = 0x10;
    g.seq_b_auto_chan = 4;
    edge();
    EXPECT_EQ(g.seq_b_scan_state, 1);
    EXPECT_EQ(g.seq_mac_go_105, 1);
    const IData scaled[4] = {0x1, 0x10, 0x100, 0x1000};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "member " << i);
        g.seq_mac_scaled = scaled[i];
        g.seq_mac_post_done = 1;
        edge();
        EXPECT_EQ(g.seq_b_auto_chan, i < 3 ? 5 + i : 7);
        EXPECT_EQ(g.seq_mac_go_105, i < 3 ? 1 : 0) << "coefficient engine started";
    }
    EXPECT_EQ(g.seq_b_scan_state, 5);
    EXPECT_EQ(g.seq_b_sum_quad, 1);
    for (int i = 0; i < 6 && g.seq_b_scan_state == 5; ++i) edge();
    EXPECT_EQ(g.seq_b_scan_state, 6);
    EXPECT_EQ(g.seq_wb_auto_opnd, 0x1111u);
    EXPECT_EQ(g.seq_wb_start, 1);
}

// An engine's done pulse on the edge its side's post-processing finishes a member's result. A
// side switched to software mode (0x013 with its mask 0) while its scan waits keeps scanning, and
// a run started by command can finish on that edge: the post-processing's done wins, the member's
// words are stored and the scan moves on; the engine's new result is not loaded for
// post-processing. The pulses are played by hand.
TEST_F(Units, APostProcessingDoneWinsOverAnEngineDoneOfTheSameEdge) {
    struct Case {
        const char* name;
        bool side_b;
        int unit;
        unsigned groups;  // 0x019's channel groups
        unsigned lead;    // the channel that starts the scan's run
        int members_before;
        CData next_state;
    };
    const Case cases[] = {
        {"side A, a single channel: on to the word engine", false, 5, 0x00, 2, 0, 6},
        {"side B, a pair's second member: on to the adder", true, 7, 0x01, 0, 1, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GnssUnitState& g = unit(k.unit);
        CData& state = k.side_b ? g.seq_b_scan_state : g.seq_a_scan_state;
        CData& post_done = k.side_b ? g.seq_mac_post_done : g.seq_angle_post_done;
        CData& done_nxt = k.side_b ? g.seq_mac_done_nxt : g.seq_angle_done_nxt;
        IData& scaled = k.side_b ? g.seq_mac_scaled : g.seq_angle_scaled;
        if (k.groups) command(k.unit, 0x019, k.groups);
        command(k.unit, 0x013, (1U << k.lead) << (k.side_b ? 16 : 0));
        (k.side_b ? g.seq_b_pending : g.seq_a_pending) = static_cast<CData>(1U << k.lead);
        (k.side_b ? g.seq_b_auto_chan : g.seq_a_auto_chan) = static_cast<CData>(k.lead);
        edge();
        ASSERT_EQ(state, 1);
        for (int i = 0; i < k.members_before; ++i) {
            scaled = 10;
            post_done = 1;
            edge();
        }
        const unsigned p = k.lead + static_cast<unsigned>(k.members_before);
        ASSERT_EQ(state, 1 + k.members_before);
        command(k.unit, 0x013, 0);
        EXPECT_EQ(k.side_b ? g.seq_b_sw_mode : g.seq_a_sw_mode, 1);
        EXPECT_EQ(state, 1 + k.members_before);  // still waiting for the member's result

        done_nxt = 1;  // the command's run finishes
        edge();
        done_nxt = 0;
        (k.side_b ? g.seq_mac_result : g.seq_angle_result) = 0x4444;
        (k.side_b ? g.seq_mac_prev_new : g.seq_angle_prev_new) = 0x66;
        (k.side_b ? g.seq_mac_prev2_new : g.seq_angle_prev2_new) = 0x77;
        scaled = 20;
        post_done = 1;
        edge();
        EXPECT_EQ(state, k.next_state);
        EXPECT_EQ(k.side_b ? g.seq_mac_result_valid_nxt : g.seq_angle_result_valid_nxt, 0);
        EXPECT_EQ((k.side_b ? g.chan_mac_prev : g.chan_angle_prev)[p], 0x66u);
        EXPECT_EQ((k.side_b ? g.chan_mac_prev2 : g.chan_angle_prev2)[p], 0x77u);
        if (k.next_state == 6) {
            EXPECT_EQ(k.side_b ? g.seq_wb_auto_opnd : g.seq_wa_auto_opnd, 0x4444u);
        } else {
            EXPECT_EQ(k.side_b ? g.seq_b_sum_go : g.seq_a_sum_go, 1);
            EXPECT_EQ((k.side_b ? g.seq_b_member_val : g.seq_a_member_val)[1], 20u);
        }
    }
}

}  // namespace
