// The support blocks: code-word fetch choice, epoch counters, the array commit's priorities, the
// dump publication with its packs, and the post-processing operands.
#include "gnss/gnss_fixture.h"

namespace {

TEST_F(UnitAccum, FetchSelectGrantsTheLowestPendingChannelOnly) {
    struct Case {
        CData req, done;
        CData go, chan, done_next;
    } const cases[] = {
        {0x00, 0x00, 0, 5, 0x00},  // nothing pending: the current address repeats
        {0xA4, 0x00, 1, 2, 0x04},  // 2, 5 and 7 pending: 2 wins
        {0xA4, 0x04, 1, 5, 0x24},  // 2 already issued
        {0x01, 0x03, 0, 5, 0x03},  // request with done set is skipped, done alone ignored
        {0x80, 0x00, 1, 7, 0x80},
    };
    GnssUnitState& g = unit(3);
    g.mem_raddr_chan = 5;
    g.mem_rdata_chan = 5;
    g.mem_raddr_word = 0x1AB;
    for (int ch = 0; ch < 8; ++ch) g.code_word_idx[ch] = static_cast<SData>(0x100 + ch);
    for (const Case& t : cases) {
        g.code_fetch_req_nxt = t.req;
        g.code_fetch_done_nxt = t.done;
        kFetchSelect[3](syms);
        SCOPED_TRACE(testing::Message() << "req " << int(t.req) << " done " << int(t.done));
        EXPECT_EQ(g.code_fetch_req, t.req);
        EXPECT_EQ(g.fetch_go, t.go);
        EXPECT_EQ(g.fetch_chan, t.chan);
        EXPECT_EQ(g.fetch_dst_chan, t.chan);
        EXPECT_EQ(g.fetch_word_idx, t.go ? 0x100 + t.chan : 0x1AB);
        EXPECT_EQ(g.code_fetch_done_next, t.done_next);
    }
}

TEST_F(UnitAccum, EpochCounterCountsActiveEdgesModuloTheLoadedLimit) {
    GnssUnitState& g = unit(6);
    auto edge = [&] { kFetchSelect[6](syms); };
    // A limit load on channel 4: the operand's low byte, taken at one strobed edge.
    auto load_limit = [&](uint32_t operand) {
        g.cmd_param1 = operand;
        g.chan_aux_strobe = 0x10;
        edge();
        g.chan_aux_strobe = 0;
    };
    // Load limit 3; the enable comes from the command block.
    load_limit(0x103);
    EXPECT_EQ(g.chan_epoch_lim[4], 3);
    g.chan_aux_enable[4] = 1;
    g.chan_active_gated[4] = 1;
    const int expected[] = {1, 2, 0, 1, 2, 0};
    for (int e : expected) {
        edge();
        EXPECT_EQ(g.chan_epoch_cnt[4], e);
        EXPECT_EQ(g.chan_epoch_cnt_inc[4], e + 1);
    }
    // Not active: holds. A zero load leaves the limit.
    g.chan_active_gated[4] = 0;
    g.cmd_param1 = 0x100;
    g.chan_aux_strobe = 0x10;
    edge();
    EXPECT_EQ(g.chan_epoch_cnt[4], 0);
    EXPECT_EQ(g.chan_epoch_lim[4], 3);
    // Limit lowered from 10 to 4 while the count is 7: the next active edge restarts at 0; the new
    // limit is compared from the edge after its load.
    g.chan_epoch_lim[4] = 10;
    g.chan_epoch_cnt[4] = 7;
    g.chan_epoch_cnt_inc[4] = 8;
    g.cmd_param1 = 9;
    g.chan_active_gated[4] = 1;
    edge();
    EXPECT_EQ(g.chan_epoch_cnt[4], 8);  // compared with the old limit 10
    EXPECT_EQ(g.chan_epoch_lim[4], 9);
    g.chan_aux_strobe = 0;
    edge();
    EXPECT_EQ(g.chan_epoch_cnt[4], 0);
    // Disabled: cleared even when active.
    g.chan_epoch_cnt[4] = 2;
    g.chan_aux_enable[4] = 0;
    edge();
    EXPECT_EQ(g.chan_epoch_cnt[4], 0);
    // The operand's whole low byte loads: a limit above 127 is counted up to.
    g.chan_aux_enable[4] = 1;
    g.chan_active_gated[4] = 0;
    load_limit(0x2C1);
    EXPECT_EQ(g.chan_epoch_lim[4], 0xC1);
    g.chan_epoch_cnt[4] = 0xBF;
    g.chan_epoch_cnt_inc[4] = 0xC0;
    g.chan_active_gated[4] = 1;
    edge();
    EXPECT_EQ(g.chan_epoch_cnt[4], 0xC0);
    EXPECT_EQ(g.chan_epoch_cnt_inc[4], 0xC1);
    edge();
    EXPECT_EQ(g.chan_epoch_cnt[4], 0);
}

TEST_F(UnitAccum, ArrayCommitAppliesClearThenWritesThenStateMoves) {
    GnssUnitState& g = unit(1);
    for (int ch = 0; ch < 8; ++ch) {
        g.code_len[ch] = 500;
        g.tap_lim[0][ch] = 9;
        g.chan_code_state[ch] = 3;
    }
    g.chan_code_state[5] = 2;
    g.code_clear_req = 0xFF;
    g.code_len_wr = 1, g.code_len_wr_chan = 3, g.code_len_wr_val = 1023;
    g.tap_lim0_wr = 1, g.tap_lim0_wr_chan = 0, g.tap_lim0_wr_val = 0xF;
    g.code_state_set0 = 1, g.code_state_set0_chan = 2;
    g.code_state_move = 0x06;  // 1 and 2: move beats the set of bit 0
    g.code_state_clr1 = 0x02;  // 1: the bit-1 clear beats the move
    g.tap_cnt[0][6] = 15;
    g.code_chip_idx[6] = 0xFFFF;
    g.code_chip_idx[7] = 41;
    g.code_run_mask_nxt = 0x5A;
    g.epoch_evt_en_nxt = 0x33;
    kArrayCommit[1](syms);
    for (int ch = 0; ch < 8; ++ch) {
        EXPECT_EQ(g.code_len[ch], ch == 3 ? 1023 : 0) << ch;
        EXPECT_EQ(g.tap_lim[0][ch], ch == 0 ? 15 : 0) << ch;
    }
    EXPECT_EQ(g.chan_code_state[1], 0);
    EXPECT_EQ(g.chan_code_state[2], 2);
    EXPECT_EQ(g.chan_code_state[5], 0);
    EXPECT_EQ(g.code_run_mask, 0x5A);
    EXPECT_EQ(g.epoch_evt_en, 0x33);
    EXPECT_EQ(g.tap_cnt_inc[0][6], 0);
    EXPECT_EQ(g.tap_cnt_inc[0][7], 1);
    EXPECT_EQ(g.code_chip_idx_inc[6], 0);
    EXPECT_EQ(g.code_chip_idx_inc[7], 42);
    // Requests are the accumulate-and-dump block's to withdraw; bit 0 set on a state with bit 1.
    g.code_clear_req = 0, g.code_len_wr = 0, g.tap_lim0_wr = 0, g.code_state_move = 0, g.code_state_clr1 = 0;
    g.chan_code_state[2] = 2;
    kArrayCommit[1](syms);
    EXPECT_EQ(g.chan_code_state[2], 3);
}

TEST_F(UnitAccum, PublicationWidensPacksAndUnpacksTheDumps) {
    GnssUnitState& g = unit(7);
    const IData dumps[8] = {0x80000, 0x7FFFF, 0xFFFFF, 4, 0x80001, 6, 0xC0000, 8};
    for (int ch = 0; ch < 8; ++ch) {
        g.acc_dump_i[3][ch] = dumps[ch];
        g.acc_dump_q[0][ch] = static_cast<IData>(ch + 1);
    }
    g.chan_acc_ovf[7] = 1;
    for (int ch = 0; ch < 8; ++ch) g.chan_lock_opt[ch] = 1;
    g.lock_pess_vec = 0x40;  // rewritten, not merged
    g.mem_rdata_lane[0] = 0x11, g.mem_rdata_lane[1] = 0x22, g.mem_rdata_lane[2] = 0x33, g.mem_rdata_lane[3] = 0x44;
    kDumpPublish[7](syms);
    const IData widened[8] = {0xF80000, 0x07FFFF, 0xFFFFFF, 4, 0xF80001, 6, 0xFC0000, 8};
    for (int ch = 0; ch < 8; ++ch) {
        EXPECT_EQ(g.dump_i[3][ch], widened[ch]) << ch;
        EXPECT_EQ(g.seq_dump_i[3][ch], widened[ch]) << ch;
        EXPECT_EQ(g.seq_dump_q[0][ch], IData(ch + 1)) << ch;
    }
    const IData words[6] = {0x02000001, 0x00030000, 0x00000400, 0x06000005, 0x00070000, 0x00000800};
    for (int w = 0; w < 6; ++w) EXPECT_EQ(g.dump_q_pack[0][w], words[w]) << w;
    EXPECT_EQ(g.acc_ovf_vec, 0x80);
    EXPECT_EQ(g.lock_opt_vec, 0xFF);
    EXPECT_EQ(g.lock_pess_vec, 0);
    EXPECT_EQ(g.mem_rdata, 0x44332211u);
}

TEST_F(UnitAccum, ReadBackWordsUnpackTheCodeTapWordPack) {
    GnssUnitState& g = unit(0);
    g.code_tap_word_pack[0] = 0xC0000000;
    g.code_tap_word_pack[1] = 0xF00000FF;
    g.code_tap_word_pack[2] = 0x0000FFFF;
    g.code_pos_pack[2] = 0x0F030064;
    g.chan_prompt_sign_word[5] = 0x80000001;
    g.epoch_evt_nxt = 0x21;
    g.epoch_latch_nxt = 0x12;
    kDumpPublish[0](syms);
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(g.code_tap_word[ch], (ch == 3 || ch == 6 || ch == 7) ? 0x3FF : 0) << ch;
    EXPECT_EQ(g.code_pos_rd[2], 0x0F030064u);
    EXPECT_EQ(g.prompt_sign_word[5], 0x80000001u);
    EXPECT_EQ(g.epoch_evt, 0x21);
    EXPECT_EQ(g.epoch_latch, 0x12);
}

TEST_F(UnitAccum, PostProcessingOperandsLoadInStatesZeroAndTwo) {
    struct Case {
        CData ok, state, valid, arm, idle;
        QData a, b;  // expected (0x55 = unchanged)
    } const cases[] = {
        {1, 0, 1, 0, 0, 0x180000000ULL, 0x180000000ULL},  // delta 0x80000000 squared
        {1, 0, 0, 1, 1, 0x55, 0x55},
        {1, 2, 0, 1, 1, 0x012345678ULL, 0x1FFFFFFFEULL},   // result times the reference
        {1, 2, 1, 1, 0, 0x55, 0x55},
        {1, 2, 1, 0, 1, 0x55, 0x55},
        {1, 3, 1, 1, 1, 0x55, 0x55},
        {0, 0, 1, 1, 1, 0x55, 0x55},
    };
    GnssUnitState& g = unit(5);
    for (const Case& t : cases) {
        g.seq_mac_mul32_in_a = g.seq_mac_mul32_in_b = 0x55;
        g.seq_angle_mul32_in_a = g.seq_angle_mul32_in_b = 0x77;
        g.seq_mac_post_ok = t.ok, g.seq_mac_post_state = t.state, g.seq_mac_result_valid = t.valid;
        g.seq_mac_post_arm = t.arm, g.seq_mac_smooth_idle = t.idle;
        g.seq_mac_delta = 0x80000000, g.seq_mac_result = 0x12345678, g.seq_mac_chan_ref = 0xFFFFFFFE;
        kDumpPublish[5](syms);
        SCOPED_TRACE(testing::Message() << "state " << int(t.state));
        EXPECT_EQ(g.seq_mac_mul32_in_a, t.a);
        EXPECT_EQ(g.seq_mac_mul32_in_b, t.b);
        EXPECT_EQ(g.seq_angle_mul32_in_a, 0x77u);  // the other side holds
    }
}

// Each side's delta is its result less its previous result, as the front end forms them: a result
// arriving (state 0) loads that difference, sign-extended, into both operands of the side's
// multiplier; the side with no result holds.
TEST_F(UnitAccum, PostProcessingSquaresTheResultLessThePreviousResult) {
    GnssUnitState& g = unit(1);
    for (bool angle : {false, true}) {
        SCOPED_TRACE(angle ? "angle" : "mac");
        g.seq_mac_mul32_in_a = g.seq_mac_mul32_in_b = g.seq_angle_mul32_in_a = g.seq_angle_mul32_in_b = 0x55;
        g.seq_mac_post_idle = g.seq_angle_post_idle = 1;
        g.seq_mac_post_state = g.seq_angle_post_state = 0;
        g.seq_mac_result = g.seq_angle_result = 0x12345678;
        g.seq_mac_prev = g.seq_angle_prev = 0x12345680;
        g.seq_mac_result_valid = !angle;
        g.seq_angle_result_valid = angle;
        unit_tap_products_outputs(c, 1);
        kDumpPublish[1](syms);
        EXPECT_EQ(angle ? g.seq_angle_mul32_in_a : g.seq_mac_mul32_in_a, 0x1FFFFFFF8ULL);
        EXPECT_EQ(angle ? g.seq_angle_mul32_in_b : g.seq_mac_mul32_in_b, 0x1FFFFFFF8ULL);
        EXPECT_EQ(angle ? g.seq_mac_mul32_in_a : g.seq_angle_mul32_in_a, 0x55u);  // no result: holds
        EXPECT_EQ(angle ? g.seq_mac_mul32_in_b : g.seq_angle_mul32_in_b, 0x55u);
    }
}

// A busy smoothing sequencer loads its multiplier with the new value times the weight when it
// starts (state 0 with its go), then with the old value times 1 - weight (16.16) when the first
// product is done (state 2); in other states, or idle, the operands hold. Each side loads its own.
TEST_F(UnitAccum, SmoothingOperandsAreTheNewValueThenTheOldWithTheRestOfTheWeight) {
    struct Case {
        CData busy, state, go, mul_done;
        QData a, b;  // expected (0x55 = unchanged)
    } const cases[] = {
        {1, 0, 1, 0, 0x180000000ULL, 0x4000},  // new 0x80000000, sign-extended, times the weight
        {1, 2, 0, 1, 0x192345678ULL, 0xC000},  // old (negative) times 0x10000 - weight
        {1, 0, 0, 1, 0x55, 0x55},
        {1, 2, 1, 0, 0x55, 0x55},
        {1, 1, 1, 1, 0x55, 0x55},
        {0, 0, 1, 1, 0x55, 0x55},
    };
    GnssUnitState& g = unit(2);
    for (const Case& t : cases) {
        for (bool angle : {false, true}) {
            SCOPED_TRACE(testing::Message() << (angle ? "angle" : "mac") << " state " << int(t.state));
            g.seq_mac_mul_a = g.seq_mac_mul_b = g.seq_angle_mul_a = g.seq_angle_mul_b = 0x55;
            g.seq_mac_smooth_busy = g.seq_angle_smooth_busy = 0;
            CData& busy = angle ? g.seq_angle_smooth_busy : g.seq_mac_smooth_busy;
            busy = t.busy;
            g.seq_mac_smooth_state = g.seq_angle_smooth_state = t.state;
            g.seq_mac_smooth_go = g.seq_angle_smooth_go = t.go;
            g.seq_mac_mul_done = g.seq_angle_mul_done = t.mul_done;
            g.seq_mac_smooth_new = g.seq_angle_smooth_new = 0x80000000;
            g.seq_mac_smooth_old = g.seq_angle_smooth_old = 0x92345678;
            g.seq_mac_smooth_weight = g.seq_angle_smooth_weight = 0x4000;
            edge(2);
            EXPECT_EQ(angle ? g.seq_angle_mul_a : g.seq_mac_mul_a, t.a);
            EXPECT_EQ(angle ? g.seq_angle_mul_b : g.seq_mac_mul_b, t.b);
            EXPECT_EQ(angle ? g.seq_mac_mul_a : g.seq_angle_mul_a, 0x55u);  // the idle side holds
            EXPECT_EQ(angle ? g.seq_mac_mul_b : g.seq_angle_mul_b, 0x55u);
        }
    }
}

// A smoothing sequencer is busy from its go on, before it has left its rest: at the edge of its go
// (state 0, still idle) it loads the new value times the weight, and once out of rest (not idle) it
// loads the old value at the first product's done; at rest without a go the operands hold. The
// busy flag is the front end's, formed from the go and the idle flag as they stand.
TEST_F(UnitAccum, SmoothingSequencerLoadsItsOperandsAtTheEdgeOfItsGo) {
    struct Case {
        CData go, idle, state, mul_done;
        QData a, b;  // expected (0x55 = unchanged)
    } const cases[] = {
        {1, 1, 0, 0, 0x180000000ULL, 0x4000},  // the start from rest
        {0, 0, 2, 1, 0x192345678ULL, 0xC000},
        {0, 1, 0, 1, 0x55, 0x55},
    };
    GnssUnitState& g = unit(4);
    for (const Case& t : cases) {
        for (bool angle : {false, true}) {
            SCOPED_TRACE(testing::Message() << (angle ? "angle" : "mac") << " state " << int(t.state));
            g.seq_mac_mul_a = g.seq_mac_mul_b = g.seq_angle_mul_a = g.seq_angle_mul_b = 0x55;
            g.seq_mac_smooth_go = g.seq_angle_smooth_go = 0;
            g.seq_mac_smooth_idle = g.seq_angle_smooth_idle = 1;
            g.seq_mac_smooth_state = g.seq_angle_smooth_state = 0;
            (angle ? g.seq_angle_smooth_go : g.seq_mac_smooth_go) = t.go;
            (angle ? g.seq_angle_smooth_idle : g.seq_mac_smooth_idle) = t.idle;
            (angle ? g.seq_angle_smooth_state : g.seq_mac_smooth_state) = t.state;
            g.seq_mac_mul_done = g.seq_angle_mul_done = t.mul_done;
            g.seq_mac_smooth_new = g.seq_angle_smooth_new = 0x80000000;
            g.seq_mac_smooth_old = g.seq_angle_smooth_old = 0x92345678;
            g.seq_mac_smooth_weight = g.seq_angle_smooth_weight = 0x4000;
            unit_tap_products_outputs(c, 4);
            edge(4);
            EXPECT_EQ(angle ? g.seq_angle_mul_a : g.seq_mac_mul_a, t.a);
            EXPECT_EQ(angle ? g.seq_angle_mul_b : g.seq_mac_mul_b, t.b);
            EXPECT_EQ(angle ? g.seq_mac_mul_a : g.seq_angle_mul_a, 0x55u);  // the side at rest holds
            EXPECT_EQ(angle ? g.seq_mac_mul_b : g.seq_angle_mul_b, 0x55u);
        }
    }
}

// The word engines' multipliers take their operands from this block at the engines' steps, from the
// registers as they stand before the edge: engine A at step 1 the operand (sign-extended to 33 bits)
// times the channel's word 2, at step 3 word 1 and at step 5 word 0, those two only while the
// engine asks for its operand; engine B at step 1 the operand times word 1, at step 3 word 0 while
// it asks. At any other step, without the request, or with the engine not busy, the operands hold.
TEST_F(UnitAccum, WordEnginesLoadTheirMultiplierOperandsAtTheirSteps) {
    struct Case {
        bool b_engine, busy;
        CData step, opnd_req;
        QData a, b;  // expected (0x55 = unchanged)
    } const cases[] = {
        {false, true, 1, 0, 0x187654321ULL, 0x22222222},
        {false, true, 3, 1, 0x55, 0x11111111},
        {false, true, 3, 0, 0x55, 0x55},
        {false, true, 5, 1, 0x55, 0x00000007},
        {false, true, 5, 0, 0x55, 0x55},
        {false, true, 2, 1, 0x55, 0x55},
        {false, false, 1, 1, 0x55, 0x55},
        {true, true, 1, 0, 0x187654321ULL, 0x33333333},
        {true, true, 3, 1, 0x55, 0x44444444},
        {true, true, 3, 0, 0x55, 0x55},
        {true, true, 5, 1, 0x55, 0x55},
        {true, false, 1, 1, 0x55, 0x55},
    };
    GnssUnitState& g = unit(3);
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << (t.b_engine ? "engine B" : "engine A") << " step " << int(t.step)
                                        << " request " << int(t.opnd_req) << " busy " << t.busy);
        g.seq_wa_mul_a = g.seq_wa_mul_b = g.seq_wb_mul_a = g.seq_wb_mul_b = 0x55;
        g.seq_wa_idle = g.seq_wb_idle = 1;
        g.seq_wa_start = g.seq_wb_start = 0;
        g.seq_wa_busy = g.seq_wb_busy = 0;
        (t.b_engine ? g.seq_wb_idle : g.seq_wa_idle) = !t.busy;
        (t.b_engine ? g.seq_wb_busy : g.seq_wa_busy) = t.busy;
        // The engine at rest sits at the same step with its request up: it must not load.
        g.seq_wa_step = g.seq_wb_step = t.step;
        g.seq_wa_opnd_req = g.seq_wb_opnd_req = 1;
        (t.b_engine ? g.seq_wb_opnd_req : g.seq_wa_opnd_req) = t.opnd_req;
        g.seq_wa_chan = g.seq_wb_chan = 5;
        g.seq_wa_opnd = g.seq_wb_opnd = 0x87654321;
        for (int ch = 0; ch < 8; ++ch) g.seq_wa_chan_w0[ch] = g.seq_wa_chan_w1[ch] = g.seq_wa_chan_w2[ch] = 0x99;
        for (int ch = 0; ch < 8; ++ch) g.seq_wb_chan_w0[ch] = g.seq_wb_chan_w1[ch] = 0x99;
        g.seq_wa_chan_w0[5] = 0x00000007;
        g.seq_wa_chan_w1[5] = 0x11111111;
        g.seq_wa_chan_w2[5] = 0x22222222;
        g.seq_wb_chan_w1[5] = 0x33333333;
        g.seq_wb_chan_w0[5] = 0x44444444;
        edge(3);
        EXPECT_EQ(t.b_engine ? g.seq_wb_mul_a : g.seq_wa_mul_a, t.a);
        EXPECT_EQ(t.b_engine ? g.seq_wb_mul_b : g.seq_wa_mul_b, t.b);
        EXPECT_EQ(t.b_engine ? g.seq_wa_mul_a : g.seq_wb_mul_a, 0x55u);  // the engine at rest holds
        EXPECT_EQ(t.b_engine ? g.seq_wa_mul_b : g.seq_wb_mul_b, 0x55u);
    }
}

}  // namespace
