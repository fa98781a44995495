// The code NCO and tap timing, the code-word fetch through the unit memory, the secondary code,
// the epoch enable counter and the rate loader.
#include <vector>

#include "gnss/gnss_fixture.h"

namespace {

using R = GnssUnitCmdRegs;

TEST_F(UnitAccum, CodeNcoCarriesSetTheRunMaskAtTheIncrementsRate) {
    struct Case {
        IData incr;
        const char* pattern;     // run-mask bit after each of eight steps
        CData R::*op = nullptr;  // an operation on the channel at the sixth step
    } const cases[] = {
        {0x40000000, "00010001"},
        {0x80000000, "01010101"},
        {0x00000000, "00000000"},
        {0xFFFFFFFF, "01111111"},
        // Writing the rate again or the tap limits leaves the running code running.
        {0xFFFFFFFF, "01111111", &R::cmd_op_0d},
        {0xFFFFFFFF, "01111111", &R::cmd_op_0e},
    };
    GnssUnitState& g = unit(6);
    for (const Case& t : cases) {
        g.chan_rst_active = 1;
        edge(6);
        g.chan_rst_active = 0;
        operation(6, &R::cmd_op_0d, 2, t.incr);
        g.chan_step = 0x04;
        std::string seen;
        for (int i = 0; i < 8; ++i) {
            if (i == 5 && t.op)
                operation(6, t.op, 2, t.op == &R::cmd_op_0d ? t.incr : 0);
            else
                edge(6);
            seen += ((g.code_run_mask >> 2) & 1) ? '1' : '0';
        }
        g.chan_step = 0;
        EXPECT_EQ(seen, t.pattern) << std::hex << t.incr << (t.op ? " with an operation" : "");
    }
}

// An operation on the edge a running channel's code steps, alone or with a second channel set up
// alike (channel 3), leaves that step counting as any other: the channel's own rate written again
// (the same rate and toggles), or another channel's rate, start or tap limits, changes nothing, and
// a new tap or toggle limit of the channel's own counts that step to the limits before it, the new
// ones after. The position read's tap 0 (limit 15) and first toggle (limit 5) fields after each of ten
// steps; the operation at the fifth.
TEST_F(UnitAccum, AnOperationOnAStepsEdgeLeavesThatStepCounting) {
    struct Case {
        CData R::*op;
        int ch;             // the operation's channel
        IData p1, p2;
        const char* tap;
        const char* toggle;
        CData steps = 0x02;  // the channels whose code steps
    } const cases[] = {
        {nullptr, 0, 0, 0, "0123456789", "0123401234"},
        {&R::cmd_op_0d, 0, 0x1234, 0x00, "0123456789", "0123401234"},
        {&R::cmd_op_0d, 1, 0xFFFFFFFF, 0x05, "0123456789", "0123401234"},
        {&R::cmd_op_0e, 1, 0x0F0F0F0F, 2, "0123401010", "0123401010"},  // tap 0 to 2 after its step
        {&R::cmd_op_0d, 5, 0x40000000, 0x00, "0123456789", "0123401234"},
        {&R::cmd_op_0a, 5, 0, 0, "0123456789", "0123401234"},
        {&R::cmd_op_0e, 5, 0x01010101, 1, "0123456789", "0123401234"},
        {&R::cmd_op_0d, 1, 0xFFFFFFFF, 0x03, "0123456789", "0123401201"},
        {&R::cmd_op_0d, 1, 0xFFFFFFFF, 0x03, "0123456789", "0123401201", 0x0A},
        {&R::cmd_op_0d, 1, 0xFFFFFFFF, 0x05, "0123456789", "0123401234", 0x0A},
        {&R::cmd_op_0e, 1, 0x0F0F0F0F, 2, "0123401010", "0123401010", 0x0A},
        {&R::cmd_op_0e, 3, 0x01010101, 1, "0123456789", "0123401234", 0x0A},
        {&R::cmd_op_0d, 3, 0x40000000, 0x00, "0123456789", "0123401234", 0x0A},
    };
    GnssUnitState& g = unit(4);
    for (const Case& t : cases) {
        g.chan_rst_active = 1;
        edge(4);
        g.chan_rst_active = 0;
        for (int ch : {1, 3}) {
            operation(4, &R::cmd_op_0e, ch, 0x0F0F0F0F, 15);
            operation(4, &R::cmd_op_0d, ch, 0xFFFFFFFF, 0x05);  // toggle limit 5
        }
        g.chan_step = t.steps;
        edge(4);  // the first step carries from here on
        std::string tap, toggle;
        for (int i = 0; i < 10; ++i) {
            if (i == 4 && t.op)
                operation(4, t.op, t.ch, t.p1, t.p2);
            else
                edge(4);
            tap += static_cast<char>('0' + ((g.code_pos_rd[1] >> 24) & 0xF));
            toggle += static_cast<char>('0' + ((g.code_pos_rd[1] >> 16) & 0xF));
        }
        g.chan_step = 0;
        EXPECT_EQ(tap, t.tap) << "operation on channel " << t.ch << ", 0x" << std::hex << t.p1 << ", steps 0x" << int(t.steps);
        EXPECT_EQ(toggle, t.toggle) << "operation on channel " << t.ch << ", 0x" << std::hex << t.p1
                                    << ", steps 0x" << int(t.steps);
    }
}

TEST_F(UnitAccum, StartAndTapLimitOperationsLoadTheCodeGenerator) {
    GnssUnitState& g = unit(0);
    operation(0, &R::cmd_op_0d, 1, 0x20, 0x1E);
    EXPECT_EQ(g.toggle_a_lim[1], 14);
    EXPECT_EQ(g.toggle_b_lim[1], 7);
    EXPECT_EQ(g.toggle_a_en & g.toggle_b_en, 0x02);
    operation(0, &R::cmd_op_0a, 1, 0x0F0F0000, 0xFFFFFFF0);
    EXPECT_EQ(g.code_nco_sum[1], 0x10u);
    EXPECT_EQ(g.code_nco_carry & 0x02, 0x02);
    EXPECT_EQ(g.code_pos_rd[1], 0x0F0F0000u);
    EXPECT_EQ(g.toggle_b_cnt[0][1], 7);
    EXPECT_EQ(g.code_nco_latch_rd[1], 0xFFFFFFF0u);
    EXPECT_EQ(g.chan_code_state[1], 1);  // start pending
    operation(0, &R::cmd_op_0e, 1, 0x0A0B0C0D, 0x1F);
    EXPECT_EQ(g.tap_lim[0][1], 15);
    EXPECT_EQ(g.tap_lim[1][1], 13);
    EXPECT_EQ(g.tap_lim[2][1], 12);
    EXPECT_EQ(g.tap_lim[3][1], 11);
    EXPECT_EQ(g.tap_lim[4][1], 10);
    operation(0, &R::cmd_op_0e, 1, 0x0A000C0D, 0x1F);
    EXPECT_EQ(g.tap_lim[3][1], 13);  // a zero field takes byte 0's
}

// The oscillator latch read gives a stepping channel's phase as it stood before its step, also at an
// edge where an operation writes another channel (its rate, a start or its tap limits) or, with two
// channels stepping, the other stepping channel's rate. Channels 1 and 3 take different rates and
// three steps; the operation comes with the fourth.
TEST_F(UnitAccum, TheOscillatorLatchKeepsEachSteppingChannelsOwnPhaseBesideAnOperation) {
    struct Case {
        CData R::*op;
        int ch;  // the operation's channel
        IData p1, p2;
        CData steps;  // the channels whose code steps
    } const cases[] = {
        {nullptr, 0, 0, 0, 0x0A},
        {&R::cmd_op_0d, 5, 0x40000000, 0x00, 0x02},
        {&R::cmd_op_0a, 5, 0, 0x76543210, 0x02},
        {&R::cmd_op_0e, 5, 0x01010101, 1, 0x02},
        {&R::cmd_op_0d, 5, 0x40000000, 0x00, 0x0A},
        {&R::cmd_op_0d, 3, 0x03000000, 0x00, 0x0A},
        {&R::cmd_op_0e, 1, 0x0F0F0F0F, 15, 0x0A},
    };
    GnssUnitState& g = unit(3);
    const IData rate[8] = {0, 0x01000000, 0, 0x03000000};
    for (const Case& t : cases) {
        g.chan_rst_active = 1;
        edge(3);
        g.chan_rst_active = 0;
        for (int ch : {1, 3}) operation(3, &R::cmd_op_0d, ch, rate[ch]);
        g.chan_step = t.steps;
        edges(3, 3);
        if (t.op) {
            operation(3, t.op, t.ch, t.p1, t.p2);
        } else {
            edge(3);
        }
        for (int ch : {1, 3}) {
            if (!(t.steps >> ch & 1)) continue;
            EXPECT_EQ(g.code_nco_latch_rd[ch], 3 * rate[ch])
                << "channel " << ch << ", operation on channel " << t.ch << ", steps 0x" << std::hex << int(t.steps);
        }
        edge(3);
        g.chan_step = 0;
        for (int ch : {1, 3}) {
            if (!(t.steps >> ch & 1)) continue;
            EXPECT_EQ(g.code_nco_latch_rd[ch], 4 * rate[ch])
                << "channel " << ch << " after the next step, operation on channel " << t.ch;
        }
    }
}

// The rate operation's second word picks how the toggles shape a stepping channel's tap word (bits 5
// and 6, written only with bit 4 clear): mode 0 folds both toggles into the chips with every stage
// on, modes 1 and 3 switch off the stages whose first toggle is set, mode 2 those whose first toggle
// is clear. Stage s's field in the tap word: 00 off, 01 chip 1, 11 chip 0. A rate or tap-limit
// operation on the channel once its toggles stand keeps them (only a start clears them).
TEST_F(UnitAccum, RateSecondWordPicksHowTheTogglesShapeTheTapWord) {
    struct Case {
        IData toggles, later;  // the rate operations' second words (`later` 0: none)
        SData word;
        CData R::*after = nullptr;  // an operation once the toggles stand (a rate: the last words again)
    } const cases[] = {
        {0x00, 0, 0x1FF},     // chips 10110 ^ 00011 ^ 00101: only stage 4 at chip 1
        {0x20, 0, 0x131},     // stages 0 and 1 off
        {0x60, 0, 0x131},
        {0x40, 0, 0x0C4},     // stages 2 to 4 off
        {0x40, 0x30, 0x0C4},  // a rate with bit 4 set keeps the mode
        {0x40, 0x20, 0x131},  // one with bit 4 clear writes it
        {0x00, 0, 0x1FF, &R::cmd_op_0d},
        {0x40, 0, 0x0C4, &R::cmd_op_0e},
    };
    const int ch = 5;
    const unsigned chip = 0x16, a = 0x03, b = 0x05;  // stage s in bit s
    for (const Case& t : cases) {
        GnssUnitState& g = unit(7);
        g.chan_rst_active = 1;
        edge(7);
        g.chan_rst_active = 0;
        operation(7, &R::cmd_op_0d, ch, 0, t.toggles);  // rate 0: the code stands still
        if (t.later) operation(7, &R::cmd_op_0d, ch, 0, t.later);
        for (int k = 0; k < 5; ++k) g.tap_chip[k] = static_cast<CData>(((chip >> k) & 1) << ch);
        g.tap_toggle_a_reg[ch] = a;
        g.tap_toggle_b_reg[ch] = b;
        if (t.after == &R::cmd_op_0d) operation(7, t.after, ch, 0, t.later ? t.later : t.toggles);
        if (t.after == &R::cmd_op_0e) operation(7, t.after, ch, 0x0F0F0F0F, 15);
        g.chan_step = 1U << ch;
        edges(7, 4);  // the mode takes hold, the stages' values form, then the word from them
        g.chan_step = 0;
        EXPECT_EQ(g.code_tap_word[ch], t.word) << std::hex << "modes " << t.toggles << ", " << t.later
                                               << (t.after ? ", an operation after" : "");
    }
}

// A unit reset (the accumulators' clear with the channel reset) leaves the stages a channel's toggles
// switched off as they stand: the channel's first step after it still forms its tap word with them
// off; the mode went to 0 with the reset, so from the second step on every stage is on (at chip 0,
// the delay line cleared). The tap word after each of three steps, for each channel stepping alone.
TEST_F(UnitAccum, AUnitResetKeepsTheSwitchedOffStagesForTheFirstStepAfterIt) {
    GnssUnitState& g = unit(7);
    for (int ch = 0; ch < 8; ++ch) {
        SCOPED_TRACE(testing::Message() << "channel " << ch);
        g.chan_rst_active = 1;
        edge(7);
        g.chan_rst_active = 0;
        operation(7, &R::cmd_op_0d, ch, 0, 0x40);  // mode 2: the stages whose first toggle is clear off
        g.tap_toggle_a_reg[ch] = 0x03;
        g.chan_step = static_cast<CData>(1U << ch);
        edges(7, 4);
        g.chan_step = 0;
        ASSERT_EQ(g.code_tap_word[ch], 0x0CC) << std::hex << "stages 2 to 4 off before the reset";
        std::memset(g.chan_clear, 1, sizeof g.chan_clear);
        g.chan_rst_active = 1;
        edge(7);
        std::memset(g.chan_clear, 0, sizeof g.chan_clear);
        g.chan_rst_active = 0;
        g.chan_step = static_cast<CData>(1U << ch);
        std::vector<SData> words;
        for (int i = 0; i < 3; ++i) {
            edge(7);
            words.push_back(g.code_tap_word[ch]);
        }
        g.chan_step = 0;
        EXPECT_EQ(words, (std::vector<SData>{0x0CC, 0x3FF, 0x3FF})) << std::hex << words[0];
    }
}

TEST_F(UnitAccum, StageZeroTakesANewChipEveryLimitTicks) {
    struct Case {
        CData lim0;
        int advances_per_chip;
    } const cases[] = {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {15, 15}};
    for (const Case& t : cases) {
        GnssUnitState& g = unit(5);
        g.chan_rst_active = 1;
        edge(5);
        g.chan_rst_active = 0;
        operation(5, &R::cmd_op_0e, 0, 0x01010101, t.lim0);
        operation(5, &R::cmd_op_0d, 0, 0xFFFFFFFF);
        g.chan_step = 0x01;
        edge(5);  // the first step carries from here on
        // Edges between successive new chips of stage 0 (its phase bit flips with every new chip).
        int last_flip = -1, flips = 0;
        unsigned last = g.tap_phase[0] & 1;
        for (int i = 0; i < 10 * t.advances_per_chip + 4; ++i) {
            edge(5);
            unit_code_gen_eval(c, 5);  // the front end's next stage values for the following edge
            if ((g.tap_phase[0] & 1) == last) continue;
            last = g.tap_phase[0] & 1;
            if (last_flip >= 0) { EXPECT_EQ(i - last_flip, t.advances_per_chip) << "limit " << int(t.lim0); }
            last_flip = i;
            ++flips;
        }
        EXPECT_GE(flips, 10) << "limit " << int(t.lim0);
    }
}

// A channel reset clears every channel's delay line: with the rates at 0 after it no channel's code
// runs, so a stepping channel's tap word (the word the status read returns) holds chip 0 on every
// stage, whatever the stages held before.
TEST_F(UnitAccum, AChannelResetClearsEveryChannelsDelayLine) {
    GnssUnitState& g = unit(2);
    for (int k = 0; k < 5; ++k) g.tap_chip[k] = g.tap_phase[k] = 0xFF;  // chip 1 everywhere before
    g.chan_rst_active = 1;
    edge(2);
    g.chan_rst_active = 0;
    g.chan_step = 0xFF;
    edges(2, 2);  // the first step forms the stages' values, the second the words from them
    EXPECT_EQ(g.code_run_mask, 0);
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(g.code_tap_word[ch], 0x3FF) << "channel " << ch;
}

// A channel reset makes the word the memory returns at that edge the next code word of the channel
// whose fetch completes there, and leaves every other channel's next word as it was: a channel run
// after the reset without a start reaches its first epoch before its own fetch returns, and takes
// that word as its current one.
TEST_F(UnitAccum, AChannelResetKeepsTheNextCodeWordsButTheArrivingOne) {
    GnssUnitState& g = unit(1);
    g.code_word_next[3] = 0x33333333;
    g.code_word_next[6] = 0x66666666;
    g.code_word_loaded = 1 << 6;
    g.mem_rdata = 0xC0DEC0DE;
    g.chan_rst_active = 1;
    edge(1);
    g.chan_rst_active = 0;
    EXPECT_EQ(g.code_word_next[3], 0x33333333u);
    EXPECT_EQ(g.code_word_next[6], 0xC0DEC0DEu);
    for (const int ch : {3, 6}) {
        operation(1, &R::cmd_op_0c, ch, 1);  // length 1: an epoch at every chip
        operation(1, &R::cmd_op_0d, ch, 0x80000000);
    }
    g.chan_step = 0x48;
    edges(1, 3);  // the fetch requested, the first carry, the first chip
    g.chan_step = 0;
    EXPECT_EQ(g.code_word[3], 0x33333333u);
    EXPECT_EQ(g.code_word[6], 0xC0DEC0DEu);
}

// A channel reset moves every channel's code position to bit 0 of its word, wherever a start had
// put it: a channel run after the reset without a start takes its next word as the current one at
// chip 31, as from a start at chip 0.
TEST_F(UnitAccum, AChannelResetPutsTheCodePositionAtBitZeroOfItsWord) {
    GnssUnitState& g = unit(3);
    const int ch = 4;
    const IData word1 = 0x5A5A0001;
    for (int lane = 0; lane < 4; ++lane) g.unit_mem_lane[lane][1 << 3 | ch] = static_cast<CData>(word1 >> (8 * lane));
    operation(3, &R::cmd_op_0a, ch, 20);  // a start at chip 20: bit 20 of word 0
    edges(3, 4);                          // its fetch
    g.chan_rst_active = 1;
    edge(3);
    g.chan_rst_active = 0;
    operation(3, &R::cmd_op_0c, ch, 320);  // length 320: ten words
    operation(3, &R::cmd_op_0d, ch, 0xFFFFFFFF);
    g.chan_step = 1 << ch;
    int chip_at_switch = -1;
    for (int i = 0; i < 60 && chip_at_switch < 0; ++i) {
        edge(3);
        if (g.code_word[ch] == word1) chip_at_switch = g.code_chip_idx[ch];
    }
    g.chan_step = 0;
    EXPECT_EQ(chip_at_switch, 31);
}

// A channel reset clears the toggle limits with the rest of the code generator: a rate the loader
// writes after it (the loader leaves the limits as they are) runs the channel with its first
// toggle counter held at 0, as the code position read shows; without the reset the limit of the
// earlier rate operation stands and the counter counts, returning to 0 as it reaches the limit.
TEST_F(UnitAccum, AChannelResetClearsTheToggleLimits) {
    struct Case {
        bool reset;
        IData toggle_limits;  // the earlier rate operation's second word
        const char* counts;   // the position read's toggle field after each of eight steps
    } const cases[] = {
        {true, 0x1E, "00000000"},   // limits 14 and 7
        {false, 0x1E, "01234567"},
        {false, 0x05, "01234012"},  // limit 5, the second toggle off
    };
    for (const Case& t : cases) {
        GnssUnitState& g = unit(3);
        g.chan_rst_active = 1;
        edge(3);
        g.chan_rst_active = 0;
        operation(3, &R::cmd_op_0d, 2, 0, t.toggle_limits);  // rate 0
        if (t.reset) {
            g.chan_rst_active = 1;
            edge(3);
            g.chan_rst_active = 0;
        }
        operation(3, &R::cmd_op_0e, 2, 0x0F0F0F0F, 0x0F);  // tap limits 15: no wrap in eight steps
        g.seq_b_sw_mode = 1;
        g.chan_param_idx = 2;
        g.chan_seq_param[2] = 0xFFFFFFFF;
        g.cmd_op_8b = 1;
        edge(3);
        g.cmd_op_8b = 0;
        edge(3);  // the loader writes the rate
        g.chan_step = 0x04;
        edge(3);  // the first step carries from here on
        std::string seen;
        for (int i = 0; i < 8; ++i) {
            edge(3);
            seen += static_cast<char>('0' + ((g.code_pos_rd[2] >> 16) & 0xF));
        }
        g.chan_step = 0;
        EXPECT_EQ(seen, t.counts) << (t.reset ? "after a reset" : "without a reset") << ", limits " << t.toggle_limits;
    }
}

// A channel of a two-word code: words written to the unit memory, a start at chip 0, the fetch
// pipeline, word and epoch steps. The last word is followed by word 0 also where the code ends on a
// word's last bit (64 chips): the fetch ahead at the last word step goes back to word 0, never on to
// the word after the code in the unit memory.
TEST_F(UnitAccum, CodeWordsAreFetchedFromUnitMemoryAndWrapAtTheEpoch) {
    const int ch = 6;
    const IData words[3] = {0x89ABCDEF, 0x12345678, 0x0F0F0F0F};  // word 2 lies past either code
    int u = 3;
    for (const unsigned len : {40u, 64u}) {
        SCOPED_TRACE(::testing::Message() << "length " << len);
        GnssUnitState& g = unit(u);
        for (int w = 0; w < 3; ++w) write_word(u, w * 8 + ch, words[w]);
        edge(u);
        EXPECT_EQ(g.unit_mem_lane[3][8 + ch], 0x12);
        operation(u, &R::cmd_op_0c, ch, len);  // epoch events every ready event
        operation(u, &R::cmd_op_0a, ch, 0);    // E0
        EXPECT_EQ(g.fetch_go, 1);
        edges(u, 3);  // E1 to E3
        EXPECT_EQ(g.code_word_next[ch], words[0]);
        EXPECT_EQ(g.chan_code_state[ch], 2);
        edge(u);  // E4
        EXPECT_EQ(g.code_word[ch], words[0]);
        EXPECT_EQ(g.chan_code_state[ch], 0);
        // Every edge a step with a tick: the first step primes (fetches word 1), then one chip a step.
        operation(u, &R::cmd_op_0d, ch, 0xFFFFFFFF);
        g.chan_step = 1 << ch;
        edge(u);
        EXPECT_EQ(g.code_prefetch_primed >> ch & 1, 1);
        edges(u, 3);
        EXPECT_EQ(g.code_word_next[ch], words[1]);
        while (g.code_chip_idx[ch] != 30) edge(u);
        edge(u);  // word step at chip 30: word 1 current, word 0 requested
        EXPECT_EQ(g.code_word[ch], words[1]);
        EXPECT_EQ(g.code_word_idx[ch], 0);
        while (g.code_chip_idx[ch] != len - 1) edge(u);
        edge(u);  // epoch step
        EXPECT_EQ(g.code_chip_idx[ch], 0);
        EXPECT_EQ(g.code_word[ch], words[0]);
        EXPECT_EQ(g.code_word_idx[ch], 1);
        EXPECT_EQ(g.epoch_evt >> ch & 1, 1);
        edge(u);
        g.chan_step = 0;
        EXPECT_EQ(g.epoch_evt >> ch & 1, 0);
        ++u;
    }
}

// A start while the channel steps with its code running: the chip stays where the start put it
// until its first word is loaded, however the oscillator carries meanwhile, and moves on from the
// step at which that word becomes the current one.
TEST_F(UnitAccum, AStartHoldsItsChipUntilItsFirstWordIsLoaded) {
    GnssUnitState& g = unit(2);
    const int ch = 4;
    write_word(2, ch, 0x5A5AC3C3);  // word 0
    operation(2, &R::cmd_op_0c, ch, 64);          // length 64
    operation(2, &R::cmd_op_0d, ch, 0xFFFFFFFF);
    operation(2, &R::cmd_op_0a, ch, 5, 1);  // chip 5, phase 1: a carry at every step the start holds
    g.chan_step = 1 << ch;
    edges(2, 2);
    EXPECT_EQ(g.code_run_mask >> ch & 1, 1);  // running, the start still pending
    EXPECT_EQ(g.chan_code_state[ch], 1);
    EXPECT_EQ(g.code_chip_idx[ch], 5);
    edge(2);  // the word arrives
    EXPECT_EQ(g.chan_code_state[ch], 2);
    EXPECT_EQ(g.code_chip_idx[ch], 5);
    EXPECT_EQ(g.code_word_next[ch], 0x5A5AC3C3u);
    edge(2);
    EXPECT_EQ(g.chan_code_state[ch], 0);
    EXPECT_EQ(g.code_word[ch], 0x5A5AC3C3u);
    EXPECT_EQ(g.code_chip_idx[ch], 6);
    edge(2);
    g.chan_step = 0;
    EXPECT_EQ(g.code_chip_idx[ch], 7);
}

// After a start the channel fetches its next word ahead at the first step at which its code does
// not run (the oscillator did not carry), or at its first word step. A word boundary the code reaches
// before that word has arrived takes the start's word a second time, and the request the boundary
// makes is dropped while the earlier fetch is being served, so from there on the code is one word
// behind the unit memory: a start whose every step carries, or one at the last chip of a word. The
// current word at chip 45 (word 1) and at chip 70 (word 2) of a three-word code, a sample a clock.
TEST_F(UnitAccum, AStartFetchesItsNextWordAheadOnlyAtAStepWithoutACarry) {
    struct Case {
        IData rate, phase;
        int chip;
        CData lim0;  // samples a chip takes, less one
        IData at45, at70;
    };
    const IData words[3] = {0x11111111, 0x22222222, 0x33333333};
    const Case cases[] = {
        {0x80000000, 0, 20, 0, words[1], words[2]},           // no carry at the first step: ahead in time
        {0xFFFFFFFF, 0, 20, 0, words[1], words[2]},           // the same at a chip a sample
        {0xFFFFFFFF, 0xFFFFFFFF, 20, 0, words[0], words[1]},  // a carry at every step: never ahead
        {0xFFFFFFFF, 0xFFFFFFFF, 20, 2, words[0], words[1]},  // also while a chip waits out its samples
        {0xFFFFFFFF, 0, 31, 0, words[0], words[1]},           // the boundary before the word arrives
    };
    int u = 0;
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "rate 0x" << t.rate << ", phase 0x" << t.phase << std::dec
                                          << ", chip " << t.chip << ", limit " << int(t.lim0));
        GnssUnitState& g = unit(u);
        const int ch = 4;
        for (int w = 0; w < 3; ++w) write_word(u, w * 8 + ch, words[w]);
        operation(u, &R::cmd_op_0c, ch, 96);
        operation(u, &R::cmd_op_0e, ch, 0x01010101, t.lim0);
        operation(u, &R::cmd_op_0d, ch, t.rate);
        operation(u, &R::cmd_op_0a, ch, static_cast<IData>(t.chip), t.phase);
        g.chan_step = 1 << ch;
        for (int i = 0; i < 400 && g.code_chip_idx[ch] != 45; ++i) edge(u);
        EXPECT_EQ(g.code_chip_idx[ch], 45);
        EXPECT_EQ(g.code_word[ch], t.at45);
        for (int i = 0; i < 400 && g.code_chip_idx[ch] != 70; ++i) edge(u);
        g.chan_step = 0;
        EXPECT_EQ(g.code_chip_idx[ch], 70);
        EXPECT_EQ(g.code_word[ch], t.at70);
        ++u;
    }
}

// A start on the edge another channel's code steps alone with its toggles off: once the started
// channel's code runs, its first toggle counter counts on from the start's value; also in a model
// that takes its short paths (where a channel stepping alone forms only its own increments). The
// position read's toggle field after the start and after each of seven steps of the started channel.
TEST_F(UnitAccum, AStartBesideAChannelSteppingWithoutTogglesCountsOnFromItsToggleValue) {
    const int other = 2, ch = 5;
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "in full" : "short paths");
        syms->runAllBlocks = full;
        const int u = full ? 1 : 7;
        GnssUnitState& g = unit(u);
        g.chan_rst_active = 1;
        edge(u);
        g.chan_rst_active = 0;
        write_word(u, ch, 0x5A5AC3C3);  // word 0
        operation(u, &R::cmd_op_0e, other, 0x0F0F0F0F, 15);
        operation(u, &R::cmd_op_0d, other, 0xFFFFFFFF, 0x00);  // toggles off
        operation(u, &R::cmd_op_0c, ch, 64);
        operation(u, &R::cmd_op_0e, ch, 0x0F0F0F0F, 15);       // tap limits 15: no wrap here
        operation(u, &R::cmd_op_0d, ch, 0xFFFFFFFF, 0x0F);     // first toggle limit 15
        g.chan_step = 1 << other;
        edges(u, 2);  // the other channel's code runs and counts
        operation(u, &R::cmd_op_0a, ch, 5U << 16, 1);  // first toggle at 5, phase 1
        std::string seen(1, static_cast<char>('0' + ((g.code_pos_rd[ch] >> 16) & 0xF)));
        g.chan_step = 1 << ch;
        for (int i = 0; i < 7; ++i) {
            edge(u);
            seen += static_cast<char>('0' + ((g.code_pos_rd[ch] >> 16) & 0xF));
        }
        g.chan_step = 0;
        // Held while the start waits for its first word, then one a step where the code runs (not
        // at the step after the one whose oscillator does not carry).
        EXPECT_EQ(seen, "55556778");
    }
}

// Word loads after a start at a word: each writes its word to the channel's current word of the
// unit memory and moves on by one, the carry through every bit of the 9-bit index and wrapping
// from word 0x1FF to word 0. The start puts the chip at the low 16 bits of its position, every one
// of them (the word is bits 5 to 13, the bit in its word bits 0 to 4).
TEST_F(UnitAccum, WordLoadsWriteConsecutiveWordsFromTheStartWord) {
    struct Case {
        unsigned first;  // the start's word
        int ch;
        IData rest = 0;  // the start position's other bits
    } const cases[] = {
        {0x007, 5}, {0x00F, 5}, {0x01F, 2}, {0x03F, 7}, {0x07F, 0}, {0x0FF, 3}, {0x1FF, 5},
        {0x155, 1, 0xFFFFC01F}, {0x0AA, 6, 0x0001400A},
    };
    GnssUnitState& g = unit(5);
    IData data = 0x10203040;
    for (const Case& t : cases) {
        operation(5, &R::cmd_op_0a, t.ch, t.first << 5 | t.rest);
        EXPECT_EQ(g.code_chip_idx[t.ch], (t.first << 5 | t.rest) & 0xFFFF) << "start word 0x" << std::hex << t.first;
        EXPECT_EQ(g.code_bit_idx[t.ch], t.rest & 31) << "start word 0x" << std::hex << t.first;
        const IData first = data;
        for (int k = 0; k < 3; ++k) operation(5, &R::cmd_op_0b, t.ch, data++);
        edge(5);  // the last staged word written
        for (int k = 0; k < 3; ++k) {
            const unsigned addr = ((t.first + k) & 0x1FF) << 3 | t.ch;
            IData seen = 0;
            for (int lane = 3; lane >= 0; --lane) seen = seen << 8 | g.unit_mem_lane[lane][addr];
            EXPECT_EQ(seen, first + k) << "start word 0x" << std::hex << t.first << ", load " << k;
        }
        EXPECT_EQ(g.code_word_idx[t.ch], (t.first + 3) & 0x1FF) << "start word 0x" << std::hex << t.first;
    }
}

// Word loads move the channel's word index on, and its first step before its code runs then fetches
// ahead from the word after the loaded ones; also in a model that takes its short paths, where the
// loads meet a block whose channel does not step.
TEST_F(UnitAccum, AStepAfterWordLoadsFetchesAheadOfTheLoadedWordsOnTheShortPathsToo) {
    const int ch = 3;
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "in full" : "short paths");
        syms->runAllBlocks = full;
        const int u = full ? 4 : 6;
        GnssUnitState& g = unit(u);
        operation(u, &R::cmd_op_0c, ch, 320);     // length 320: ten words
        operation(u, &R::cmd_op_0a, ch, 2 << 5);  // start at word 2
        edges(u, 4);                              // its fetch
        ASSERT_EQ(g.chan_code_state[ch], 0);
        for (int k = 0; k < 3; ++k) operation(u, &R::cmd_op_0b, ch, 0x1000 + k);  // words 2 to 4
        EXPECT_EQ(g.code_word_idx[ch], 5);
        g.chan_step = 1 << ch;
        edge(u);
        g.chan_step = 0;
        EXPECT_EQ(g.code_prefetch_primed >> ch & 1, 1);
        EXPECT_EQ(g.code_word_idx[ch], 6);
        operation(u, &R::cmd_op_0b, ch, 0xABCD);
        edge(u);  // the staged word written
        EXPECT_EQ(g.unit_mem_lane[0][6 << 3 | ch], 0xCD);
        EXPECT_EQ(g.unit_mem_lane[0][3 << 3 | ch], 0x01);  // the second load's word kept
    }
}

TEST_F(UnitAccum, ACommandReadTakesTheReadPortFromAGrantedFetch) {
    GnssUnitState& g = unit(2);
    g.unit_mem_lane[0][0x12] = 0x5A;  // word 2 of channel 2
    g.unit_mem_lane[0][0x40] = 0x77;  // the command read's word
    operation(2, &R::cmd_op_0a, 2, 2 << 5);  // start at word 2: granted at once
    g.mem_rd_req = 1;
    g.mem_rd_addr = 0x40;
    edge(2);  // E1: the read address is the command's
    g.mem_rd_req = 0;
    edges(2, 2);
    EXPECT_EQ(g.code_word_next[2] & 0xFF, 0x77u);
}

// A command read (0x102) of each address bit alone, and of the last address: the read port
// reaches the word at that address of the 4096-word memory (every word here names its address).
TEST_F(UnitAccum, CommandReadsReachTheWordAtEveryAddressBit) {
    GnssUnitState& g = unit(3);
    const auto word = [](unsigned a) { return 0xC0000000U | (a << 12) | (a ^ 0xFFF); };
    for (unsigned a = 0; a < 4096; ++a)
        for (int lane = 0; lane < 4; ++lane) g.unit_mem_lane[lane][a] = static_cast<CData>(word(a) >> (8 * lane));
    for (unsigned addr = 1; addr <= 0x1000; addr <<= 1) {
        const unsigned a = addr == 0x1000 ? 0xFFF : addr;
        g.mem_rd_req = 1;
        g.mem_rd_addr = static_cast<SData>(a);
        edge(3);
        g.mem_rd_req = 0;
        edge(3);
        EXPECT_EQ(g.mem_rdata, word(a)) << std::hex << a;
    }
}

// A command write of each address bit alone, and of the last address: the word lands at that
// address of the 4096-word memory and nowhere else.
TEST_F(UnitAccum, CommandWritesReachTheWordAtEveryAddressBit) {
    GnssUnitState& g = unit(7);
    for (unsigned addr = 1; addr <= 0x1000; addr <<= 1) {
        const unsigned a = addr == 0x1000 ? 0xFFF : addr;
        for (int lane = 0; lane < 4; ++lane) std::memset(g.unit_mem_lane[lane], 0, sizeof g.unit_mem_lane[lane]);
        const IData word = 0xC0000000U | (a << 12) | (a ^ 0xFFF);
        write_word(7, a, word);
        edge(7);
        for (unsigned b = 0; b < 4096; ++b) {
            IData seen = 0;
            for (int lane = 3; lane >= 0; --lane) seen = seen << 8 | g.unit_mem_lane[lane][b];
            ASSERT_EQ(seen, b == a ? word : 0u) << "written 0x" << std::hex << a << ", word 0x" << b;
        }
    }
}

TEST_F(UnitAccum, AReadAndAWriteOfOneAddressReadZero) {
    GnssUnitState& g = unit(1);
    for (int k = 0; k < 4; ++k) g.unit_mem_lane[k][0xFFF] = 0xEE;
    g.mem_port_raddr = g.mem_port_waddr = 0xFFF;
    g.mem_port_wdata = 0x01020304;
    g.mem_rd_line = g.mem_wr_line = 1;
    kAccum[1](syms);
    kDumpPublish[1](syms);
    EXPECT_EQ(g.mem_rdata, 0u);
    EXPECT_EQ(g.unit_mem_lane[3][0xFFF], 0x01);
}

// A channel reset clears the staged write: a write request that meets the reset's last edge (the
// event flags, out of reset at that edge, raise the write line) writes 0 to word 0 of channel 0 at
// the next edge, not its own word, nor the word an earlier write staged.
TEST_F(UnitAccum, AWriteMeetingTheChannelResetsLastEdgeWritesZeroToWordZero) {
    GnssUnitState& g = unit(4);
    write_word(4, 3 * 8 + 5, 0xA1B2C3D4);  // word 3 of channel 5
    edge(4);
    ASSERT_EQ(g.unit_mem_lane[3][3 * 8 + 5], 0xA1);
    for (int k = 0; k < 4; ++k) g.unit_mem_lane[k][0] = 0xEE;
    g.chan_rst_active = 1;
    g.mem_wr_req = 1;
    g.mem_wr_addr = 7 * 8 + 2;
    g.mem_wr_data = 0x11223344;
    edge(4);
    g.chan_rst_active = 0;
    g.mem_wr_req = 0;
    edge(4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(g.unit_mem_lane[k][0], 0) << "lane " << k;
        EXPECT_EQ(g.unit_mem_lane[k][7 * 8 + 2], 0) << "lane " << k;
    }
}

// The length operation takes the low 16 bits of its parameter, every one of them: a step reaching
// the length ends the code's epoch (the position back at 0), a step reaching the length with any
// one bit different moves on.
TEST_F(UnitAccum, CodeLengthTakesAllSixteenBits) {
    GnssUnitState& g = unit(2);
    const int ch = 1;
    for (int b = 0; b < 16; ++b) {
        const unsigned len = 1U << b | 1U;
        operation(2, &R::cmd_op_0c, ch, 0xABCD0000U | len);
        for (const unsigned inc : {len ^ (1U << b), len}) {
            g.code_chip_idx_inc[ch] = static_cast<SData>(inc);
            g.code_run_mask = 1 << ch;
            g.chan_step = 1 << ch;
            edge(2);
            g.chan_step = 0;
            EXPECT_EQ(g.code_chip_idx[ch], inc == len ? 0 : inc) << "length 0x" << std::hex << len;
        }
    }
}

TEST_F(UnitAccum, SecondaryCodeFollowsItsTableAtEachEpoch) {
    GnssUnitState& g = unit(4);
    const int ch = 3;
    operation(4, &R::cmd_op_0c, ch, 0x83, 0, true);  // length 3, enabled; bit 7 ignored
    EXPECT_EQ(g.sec_code_len[ch], 3);
    EXPECT_EQ(g.sec_code_en, 1 << ch);
    operation(4, &R::cmd_op_0b, ch, 0b010, 0, true);  // table word 0
    EXPECT_EQ(g.sec_chip_idx[ch], 32);
    operation(4, &R::cmd_op_0a, ch, 2, 0, true);  // position at the last chip
    EXPECT_EQ(g.sec_chip_idx[ch], 0);
    EXPECT_EQ(g.epoch_latch >> ch & 1, 1);
    EXPECT_EQ(g.sec_chip >> ch & 1, 0);
    edge(4);  // reload of chip 0
    const int chips[6] = {0, 1, 0, 0, 1, 0};
    const int latch[6] = {0, 0, 0, 1, 0, 0};  // set by the epoch at which the last chip stops being current
    for (int i = 0; i < 6; ++i) {
        code_epoch(4, ch);
        EXPECT_EQ(g.sec_chip >> ch & 1, chips[i]) << i;
        EXPECT_EQ(g.epoch_latch >> ch & 1, latch[i]) << i;
    }
}

// A start of the secondary code takes the chip at its position and moves to the next one, the
// last chip wrapping to 0 and setting the epoch latch; also in a model that takes its short paths,
// where the start meets a block with nothing else to do (no reload pending, no epoch).
TEST_F(UnitAccum, SecondaryStartTakesTheChipAtItsPositionOnTheShortPathsToo) {
    struct Case {
        CData pos;
        int chip;
        int idx;  // the position after the start
        int latch;
    } const cases[] = {{0, 0, 1, 0}, {1, 1, 2, 0}, {3, 1, 4, 0}, {4, 0, 0, 1}, {2, 0, 3, 0}};
    const int ch = 5;
    for (const bool full : {true, false}) {
        syms->runAllBlocks = full;
        const int u = full ? 2 : 3;
        GnssUnitState& g = unit(u);
        operation(u, &R::cmd_op_0c, ch, 5, 0, true);        // length 5
        operation(u, &R::cmd_op_0b, ch, 0b01010, 0, true);  // table word 0
        edges(u, 2);
        for (const Case& t : cases) {
            ASSERT_EQ(g.sec_chip_reload, 0) << full;
            operation(u, &R::cmd_op_0a, ch, t.pos, 0, true);
            EXPECT_EQ(g.sec_chip >> ch & 1, t.chip) << full << " at " << int{t.pos};
            EXPECT_EQ(int{g.sec_chip_idx[ch]}, t.idx) << full << " at " << int{t.pos};
            EXPECT_EQ(g.epoch_latch >> ch & 1, t.latch) << full << " at " << int{t.pos};
            edges(u, 2);  // the reload, then an edge at rest
        }
    }
}

// The length takes all seven bits of the parameter: a code of 100 chips moves past chip 63 and
// wraps only after chip 99.
TEST_F(UnitAccum, SecondaryCodeLengthTakesAllSevenBits) {
    GnssUnitState& g = unit(1);
    const int ch = 6;
    operation(1, &R::cmd_op_0c, ch, 100, 0, true);
    EXPECT_EQ(g.sec_code_len[ch], 100);
    EXPECT_EQ(g.sec_code_en, 1 << ch);
    const struct {
        CData pos;
        int idx;  // the position after the start
        int latch;
    } cases[] = {{35, 36, 0}, {63, 64, 0}, {98, 99, 0}, {99, 0, 1}};
    for (const auto& t : cases) {
        edges(1, 2);
        operation(1, &R::cmd_op_0a, ch, t.pos, 0, true);
        EXPECT_EQ(int{g.sec_chip_idx[ch]}, t.idx) << "at " << int{t.pos};
        EXPECT_EQ(g.epoch_latch >> ch & 1, t.latch) << "at " << int{t.pos};
    }
    // A length whose seven bits are 0 (128 here) switches the channel's secondary code off, and only
    // its own.
    operation(1, &R::cmd_op_0c, 2, 5, 0, true);
    EXPECT_EQ(g.sec_code_en, 1 << 2 | 1 << ch);
    operation(1, &R::cmd_op_0c, ch, 128, 0, true);
    EXPECT_EQ(g.sec_code_len[ch], 0);
    EXPECT_EQ(g.sec_code_len[2], 5);
    EXPECT_EQ(g.sec_code_en, 1 << 2);
}

// A channel reset clears the secondary codes at its first edge: lengths, enables, positions, the
// chips and their reloads, and the epoch latch and epoch event (which the channel status read of
// the next edge reports), with the code positions; the tables read as all ones afterwards.
TEST_F(UnitAccum, ChannelResetClearsTheSecondaryCodeAndItsEpochLatchAtItsFirstEdge) {
    GnssUnitState& g = unit(5);
    const int ch = 3;
    operation(5, &R::cmd_op_0c, ch, 5, 0, true);        // length 5
    operation(5, &R::cmd_op_0b, ch, 0b01010, 0, true);  // table word 0
    edges(5, 2);
    operation(5, &R::cmd_op_0a, ch, 4, 0, true);  // start at the last chip: the latch set
    ASSERT_EQ(g.epoch_latch >> ch & 1, 1);
    ASSERT_EQ(g.sec_chip_reload >> ch & 1, 1);
    // The code positions and an epoch event still up (no step has taken it down), by hand.
    for (int k = 0; k < 8; ++k) g.code_chip_idx[k] = 7, g.code_bit_idx[k] = 7, g.code_word_idx[k] = 3;
    g.epoch_evt = g.epoch_evt_nxt = 0xFF;
    g.code_prefetch_primed = 0xFF;
    g.chan_rst_active = 1;
    edge(5);
    EXPECT_EQ(g.epoch_latch, 0);
    EXPECT_EQ(g.epoch_evt, 0);
    EXPECT_EQ(g.code_prefetch_primed, 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(g.code_chip_idx[k] | g.code_bit_idx[k] | g.code_word_idx[k], 0) << k;
    EXPECT_EQ(g.sec_code_en | g.sec_chip | g.sec_chip_next | g.sec_chip_reload | g.sec_chip_last, 0);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g.sec_code_len[k] | g.sec_chip_idx[k], 0);
        for (int w = 0; w < 4; ++w) {
            EXPECT_EQ(g.sec_code_table[k][w], 0xFFFFFFFFU) << w;
            EXPECT_EQ(g.sec_code_table_q[k][w], 0xFFFFFFFFU) << w;
        }
    }
    edges(5, 3);
    g.chan_rst_active = 0;
    // A start with no table loaded since the reset takes a 1 (the old table's chip 2 was 0).
    operation(5, &R::cmd_op_0c, ch, 5, 0, true);
    edges(5, 2);
    operation(5, &R::cmd_op_0a, ch, 2, 0, true);
    EXPECT_EQ(g.sec_chip >> ch & 1, 1);
    EXPECT_EQ(int{g.sec_chip_idx[ch]}, 3);
    EXPECT_EQ(g.epoch_latch >> ch & 1, 0);
}

// A table load moves the secondary code's position on by one word, 32 chips, whatever the
// position (odd ones too), wrapping within seven bits; the next start sets it anew.
TEST_F(UnitAccum, SecondaryTableLoadMovesThePositionOnByOneWord) {
    GnssUnitState& g = unit(2);
    const int ch = 1;
    operation(2, &R::cmd_op_0c, ch, 100, 0, true);  // length 100
    edges(2, 2);
    operation(2, &R::cmd_op_0a, ch, 4, 0, true);  // position 5
    ASSERT_EQ(int{g.sec_chip_idx[ch]}, 5);
    edges(2, 2);
    const int positions[4] = {37, 69, 101, 5};
    for (int i = 0; i < 4; ++i) {
        operation(2, &R::cmd_op_0b, ch, 0x11111111U * static_cast<IData>(i + 1), 0, true);
        EXPECT_EQ(int{g.sec_chip_idx[ch]}, positions[i]) << i;
    }
    EXPECT_EQ(g.sec_code_table_q[ch][0], 0x11111111U);
    EXPECT_EQ(g.sec_code_table_q[ch][3], 0x44444444U);
    operation(2, &R::cmd_op_0a, ch, 64, 0, true);  // chip 64: bit 0 of word 2 (0x33333333)
    EXPECT_EQ(g.sec_chip >> ch & 1, 1);
    EXPECT_EQ(int{g.sec_chip_idx[ch]}, 65);
}

// The other channels, without a divider (count 0), keep their enables open at every edge.
TEST_F(UnitAccum, EpochEnableOpensOnceInEveryCycleOfReadyEvents) {
    GnssUnitState& g = unit(7);
    operation(7, &R::cmd_op_0c, 0, 100, 2 << 16);  // limit 2, count 1
    const int cnt[4] = {2, 0, 1, 2};
    const int en[4] = {0, 0, 1, 0};
    g.chan_ready_q = 1;
    for (int i = 0; i < 4; ++i) {
        g.chan_ready_q = i == 1 ? 0 : 1;
        edge(7);
        EXPECT_EQ(g.epoch_en_cnt[0], cnt[i]) << i;
        EXPECT_EQ(g.epoch_evt_en, 0xFE | en[i]) << i;
    }
}

// The limit takes all five bits of its field: with a ready event at every edge the count climbs
// from the length command's 1 up to the limit, returns to 0 at the edge after it reaches it, and the
// enable opens at the one edge that finds the count at 0, once in every limit + 1 edges.
TEST_F(UnitAccum, EpochEnableCountsUpToAFiveBitLimit) {
    for (const int limit : {17, 31}) {
        SCOPED_TRACE(testing::Message() << "limit " << limit);
        GnssUnitState& g = unit(3);
        const int ch = 6;
        operation(3, &R::cmd_op_0c, ch, 100, static_cast<IData>(limit) << 16 | 0x1234);  // count 1
        ASSERT_EQ(g.epoch_en_cnt[ch], 1);
        g.chan_ready_q = 1 << ch;
        int count = 1;
        for (int i = 0; i < 2 * (limit + 1); ++i) {
            const bool opens = count == 0;
            edge(3);
            count = count == limit ? 0 : count + 1;
            EXPECT_EQ(g.epoch_en_cnt[ch], count) << "edge " << i;
            EXPECT_EQ(g.epoch_evt_en >> ch & 1, opens ? 1 : 0) << "edge " << i;
        }
        g.chan_ready_q = 0;
        edge(3);
    }
}

TEST_F(UnitAccum, RateLoaderWritesTheSumToTheScanChannelsGroup) {
    struct Case {
        CData sw_mode, auto_chan, group, param_chan;
        CData written;  // channels that take the sum
    } const cases[] = {
        {1, 0, 2, 7, 0x80},  // software mode: one channel
        {0, 5, 1, 7, 0xC0},  // pair of 7, grouping from the scan's channel 5
        {0, 5, 2, 3, 0x0F},
        {0, 5, 3, 3, 0x00},
    };
    for (const Case& t : cases) {
        GnssUnitState& g = unit(6);
        g.chan_rst_active = 1;
        edge(6);
        g.chan_rst_active = 0;
        operation(6, &R::cmd_op_0d, t.param_chan, 0xFFFFFF00);  // offset -256
        g.seq_b_sw_mode = t.sw_mode;
        g.seq_b_auto_chan = t.auto_chan;
        g.chan_group_mode[t.auto_chan] = t.group;
        g.chan_param_idx = t.param_chan;
        g.chan_seq_param[t.param_chan] = 512;
        g.cmd_op_8b = 1;
        edge(6);
        g.cmd_op_8b = 0;
        edge(6);
        for (int ch = 0; ch < 8; ++ch) {
            const IData before = ch == t.param_chan ? 0xFFFFFF00 : 0;
            EXPECT_EQ(g.code_nco_incr[ch], (t.written >> ch) & 1 ? 256u : before) << "group " << int(t.group) << " ch " << ch;
        }
        // The loader writes once: a rate written after it stands, and the group keeps the sum.
        operation(6, &R::cmd_op_0d, t.param_chan, 0x1234);
        edge(6);
        edge(6);
        for (int ch = 0; ch < 8; ++ch) {
            const IData kept = ch == t.param_chan ? 0x1234 : (t.written >> ch) & 1 ? 256u : 0;
            EXPECT_EQ(g.code_nco_incr[ch], kept) << "after a rate write: group " << int(t.group) << " ch " << ch;
        }
    }
}

// A channel reset of a single edge clears the offsets that rate operations left: the rate loader then
// writes its word alone.
TEST_F(UnitAccum, AChannelResetClearsTheRateLoadersOffsets) {
    GnssUnitState& g = unit(6);
    for (const int ch : {3, 6}) operation(6, &R::cmd_op_0d, ch, 0xFFFFFF00);  // offset -256
    g.chan_rst_active = 1;
    edge(6);
    g.chan_rst_active = 0;
    g.seq_b_sw_mode = 1;
    for (const int ch : {3, 6}) {
        g.chan_param_idx = static_cast<CData>(ch);
        g.chan_seq_param[ch] = 512;
        g.cmd_op_8b = 1;
        edge(6);
        g.cmd_op_8b = 0;
        edge(6);
        EXPECT_EQ(g.code_nco_incr[ch], 512u) << "ch " << ch;
    }
}

// Channels whose code steps on the same edge count as each would alone: each channel's tap and
// toggle counters follow its own limits, whichever other channels step with it. The position read
// shows tap 0's counter, which wraps at its limit, and the first toggle counter, which returns to 0
// at its limit (held at 0 with the toggle off) and wherever tap 0 wraps.
TEST_F(UnitAccum, ChannelsSteppingTogetherCountAsEachAlone) {
    struct Chan {
        int ch;
        IData tap_limits, lim0;  // the tap-limit operation's words (taps 1 to 4, tap 0)
        IData toggles;           // the rate operation's second word
        const char* tap;         // the position read's tap field after each of ten steps
        const char* toggle;      // its toggle field
    } const chans[] = {
        {1, 0x0F0F0F0F, 15, 0x05, "0123456789", "0123401234"},  // toggle limit 5
        {3, 0x01020301, 4, 0x0F, "0123012301", "0123012301"},   // tap 0 wraps first
        {4, 0x02020202, 15, 0x00, "0123456789", "7000000000"},  // toggles off, 7 left over
        {6, 0x0F0F0F0F, 6, 0x13, "0123450123", "0120120120"},   // limits 3 and 1
        {7, 0x0F0F0F0F, 15, 0x17, "0123456789", "0123456012"},  // limits 7 and 3
    };
    struct Counts {
        CData tap[5], toggle_a[5], toggle_b[5];
        bool operator==(const Counts& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
    };
    // Runs the channels in `mask` for ten steps; their read fields and every counter after each.
    const auto run = [this, &chans](unsigned mask, std::string (&tap)[8], std::string (&toggle)[8],
                                    Counts (&counts)[8][10]) {
        GnssUnitState& g = unit(4);
        g.chan_rst_active = 1;
        edge(4);
        g.chan_rst_active = 0;
        for (const Chan& t : chans) {
            if (!((mask >> t.ch) & 1)) continue;
            operation(4, &R::cmd_op_0e, t.ch, t.tap_limits, t.lim0);
            operation(4, &R::cmd_op_0d, t.ch, 0xFFFFFFFF, t.toggles);
            // Toggle counters as an earlier rate with its toggles on left them: with the toggles
            // off they return to 0 on the first step that counts.
            if (!t.toggles)
                for (int k = 0; k < 5; ++k) g.toggle_a_cnt[k][t.ch] = g.toggle_b_cnt[k][t.ch] = 7;
        }
        g.chan_step = static_cast<CData>(mask);
        edge(4);  // the first step carries from here on
        for (int i = 0; i < 10; ++i) {
            edge(4);
            for (const Chan& t : chans) {
                const int ch = t.ch;
                tap[ch] += static_cast<char>('0' + ((g.code_pos_rd[ch] >> 24) & 0xF));
                toggle[ch] += static_cast<char>('0' + ((g.code_pos_rd[ch] >> 16) & 0xF));
                for (int k = 0; k < 5; ++k) {
                    counts[ch][i].tap[k] = g.tap_cnt[k][ch];
                    counts[ch][i].toggle_a[k] = g.toggle_a_cnt[k][ch];
                    counts[ch][i].toggle_b[k] = g.toggle_b_cnt[k][ch];
                }
            }
        }
        g.chan_step = 0;
    };
    std::string tap[8], toggle[8];
    Counts together[8][10] = {};
    unsigned all = 0;
    for (const Chan& t : chans) all |= 1U << t.ch;
    run(all, tap, toggle, together);
    for (const Chan& t : chans) {
        std::string alone_tap[8], alone_toggle[8];
        Counts alone[8][10] = {};
        run(1U << t.ch, alone_tap, alone_toggle, alone);
        EXPECT_EQ(alone_tap[t.ch], t.tap) << "channel " << t.ch << " alone";
        EXPECT_EQ(alone_toggle[t.ch], t.toggle) << "channel " << t.ch << " alone";
        EXPECT_EQ(tap[t.ch], t.tap) << "channel " << t.ch << " with the others";
        EXPECT_EQ(toggle[t.ch], t.toggle) << "channel " << t.ch << " with the others";
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(together[t.ch][i] == alone[t.ch][i]) << "channel " << t.ch << "'s counters after step " << i;
    }
}

// A channel's toggles switched off while its code steps send both toggle counters to 0 and hold
// them there; switched on again, they count on from 0 (1 at the first step), not from where they
// stood, on the simulator's short paths too (where a channel stepping alone forms only its own
// increments). After each of four steps with limits 7 and 3, then both limits 0, then 7 and 3
// again: the position read's toggle field (the first toggle) and the second toggle's counter.
TEST_F(UnitAccum, TogglesSwitchedOnAgainCountFromZeroOnTheShortPathsToo) {
    const int ch = 6;
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "in full" : "short paths");
        syms->runAllBlocks = full;
        const int u = full ? 2 : 5;
        GnssUnitState& g = unit(u);
        g.chan_rst_active = 1;
        edge(u);
        g.chan_rst_active = 0;
        operation(u, &R::cmd_op_0e, ch, 0x0F0F0F0F, 15);  // tap limits 15: no wrap
        std::string seen, second;
        for (const IData toggles : {0x17U, 0x10U, 0x17U}) {
            operation(u, &R::cmd_op_0d, ch, 0xFFFFFFFF, toggles);
            g.chan_step = 1 << ch;
            for (int i = 0; i < 4; ++i) {
                edge(u);
                seen += static_cast<char>('0' + ((g.code_pos_rd[ch] >> 16) & 0xF));
                second += static_cast<char>('0' + (g.toggle_b_cnt[0][ch] & 0xF));
            }
            g.chan_step = 0;
            seen += ' ';
            second += ' ';
        }
        EXPECT_EQ(seen, "0012 0000 1234 ");
        EXPECT_EQ(second, "0012 0000 1201 ");
    }
}

// After a table load (position moved on by 32) and after a start (position set), the code epochs
// move the secondary code on from the new position, one chip per epoch; also in a model that takes
// its short paths.
TEST_F(UnitAccum, SecondaryEpochsMoveOnFromThePositionALoadOrAStartSet) {
    const int ch = 2;
    for (const bool full : {true, false}) {
        syms->runAllBlocks = full;
        const int u = full ? 5 : 6;
        GnssUnitState& g = unit(u);
        operation(u, &R::cmd_op_0c, ch, 40, 0, true);       // length 40
        operation(u, &R::cmd_op_0b, ch, 0b01010, 0, true);  // table word 0: position 32
        ASSERT_EQ(g.sec_chip_idx[ch], 32) << full;
        code_epoch(u, ch);
        EXPECT_EQ(g.sec_chip_idx[ch], 33) << full;
        code_epoch(u, ch);
        EXPECT_EQ(g.sec_chip_idx[ch], 34) << full;
        operation(u, &R::cmd_op_0a, ch, 1, 0, true);  // chip 1 now, position 2
        EXPECT_EQ(g.sec_chip >> ch & 1, 1) << full;
        EXPECT_EQ(g.sec_chip_idx[ch], 2) << full;
        edge(u);  // the reload of chip 2
        code_epoch(u, ch);
        EXPECT_EQ(g.sec_chip >> ch & 1, 0) << full;  // chip 2
        EXPECT_EQ(g.sec_chip_idx[ch], 3) << full;
        code_epoch(u, ch);
        EXPECT_EQ(g.sec_chip >> ch & 1, 1) << full;  // chip 3
        EXPECT_EQ(g.sec_chip_idx[ch], 4) << full;
    }
}

// In a code longer than 64 chips the epochs step the position past chip 63 to chip 64 (taking the
// chips of the table's third word) and wrap to 0 only after the code's last chip, 99 here, which
// sets the epoch latch one epoch later; also in a model that takes its short paths.
TEST_F(UnitAccum, SecondaryEpochsStepPastChip63AndWrapAfterTheLastChip) {
    const int ch = 4;
    for (const bool full : {true, false}) {
        syms->runAllBlocks = full;
        const int u = full ? 0 : 7;
        GnssUnitState& g = unit(u);
        operation(u, &R::cmd_op_0c, ch, 100, 0, true);  // length 100
        // Chips 1, 62, 64 and 99 are 1, the others 0: four table words from position 0.
        for (const IData w : {0x00000002U, 0x40000000U, 0x00000001U, 0x00000008U})
            operation(u, &R::cmd_op_0b, ch, w, 0, true);
        ASSERT_EQ(g.sec_chip_idx[ch], 0) << full;
        operation(u, &R::cmd_op_0a, ch, 62, 0, true);  // chip 62 now, position 63
        EXPECT_EQ(g.sec_chip >> ch & 1, 1) << full;
        EXPECT_EQ(g.sec_chip_idx[ch], 63) << full;
        edge(u);  // the reload of chip 63
        code_epoch(u, ch);
        EXPECT_EQ(g.sec_chip >> ch & 1, 0) << full;  // chip 63
        EXPECT_EQ(g.sec_chip_idx[ch], 64) << full;
        code_epoch(u, ch);
        EXPECT_EQ(g.sec_chip >> ch & 1, 1) << full;  // chip 64
        EXPECT_EQ(g.sec_chip_idx[ch], 65) << full;
        EXPECT_EQ(g.epoch_latch >> ch & 1, 0) << full;
        operation(u, &R::cmd_op_0a, ch, 97, 0, true);  // chip 97 now, position 98
        edge(u);                                       // the reload of chip 98
        code_epoch(u, ch);
        EXPECT_EQ(g.sec_chip >> ch & 1, 0) << full;  // chip 98
        EXPECT_EQ(g.sec_chip_idx[ch], 99) << full;
        code_epoch(u, ch);
        EXPECT_EQ(g.sec_chip >> ch & 1, 1) << full;  // chip 99, the last
        EXPECT_EQ(g.sec_chip_idx[ch], 0) << full;
        EXPECT_EQ(g.epoch_latch >> ch & 1, 0) << full;
        code_epoch(u, ch);
        EXPECT_EQ(g.sec_chip >> ch & 1, 0) << full;  // chip 0 again
        EXPECT_EQ(g.sec_chip_idx[ch], 1) << full;
        EXPECT_EQ(g.epoch_latch >> ch & 1, 1) << full;
    }
}

}  // namespace
