// Support blocks of the correlator units' accumulate-and-dump block, run later in the same pass:
// the code-word fetch select with the per-channel epoch counters, the dump publication (dumps,
// status vectors, memory read word, read-back words, epoch flag commit and the post-processing
// multiplier operands), and the commit of the code generator's delayed array writes.
#include "gnss/unit_accum.h"
#include "gnss/unit_blocks.h"

using Core = Vtestbench_processor_core;
using Unit = GnssUnitState;

// ---- Code-word fetch select and epoch counters ------------------------------------------------------

void unit_fetch_select_outputs(Core& c, int u) {
    Unit& g = c.units[u];
    g.fetch_go = 0;
    g.fetch_chan = g.mem_raddr_chan & 7;
    g.fetch_dst_chan = g.mem_rdata_chan & 7;
    g.fetch_word_idx = g.mem_raddr_word & 0x1FF;
    g.code_fetch_done_next = g.code_fetch_done;
    const unsigned pending = g.code_fetch_req & ~g.code_fetch_done & 0xFF;
    if (pending) {
        const int ch = __builtin_ctz(pending);
        g.fetch_go = 1;
        g.fetch_chan = static_cast<CData>(ch);
        g.fetch_dst_chan = static_cast<CData>(ch);
        g.fetch_word_idx = g.code_word_idx[ch] & 0x1FF;
        g.code_fetch_done_next = static_cast<CData>(g.code_fetch_done | (1U << ch));
    }
    for (int ch = 0; ch < 8; ++ch) g.chan_epoch_cnt_inc[ch] = static_cast<CData>(g.chan_epoch_cnt[ch] + 1);
}

namespace {

void codeFetchSelect(Vtestbench__Syms* __restrict vlSymsp, int u) {
    Core& c = vlSymsp->core;
    Unit& g = c.units[u];
    g.code_word_loaded = g.code_word_loaded_nxt;
    g.code_fetch_req = g.code_fetch_req_nxt;
    g.code_fetch_done = g.code_fetch_done_nxt;
    const unsigned lim_load = g.cmd_param1 & 0xFF;
    for (int ch = 0; ch < 8; ++ch) {
        if (!(g.chan_aux_enable[ch] & 1)) {
            g.chan_epoch_cnt[ch] = 0;
        } else if (g.chan_active_gated[ch] & 1) {
            const unsigned v = g.chan_epoch_cnt_inc[ch];
            g.chan_epoch_cnt[ch] = static_cast<CData>(v < g.chan_epoch_lim[ch] ? v : 0);
        }
        if (((g.chan_aux_strobe >> ch) & 1) && lim_load) g.chan_epoch_lim[ch] = static_cast<CData>(lim_load);
    }
    unit_fetch_select_outputs(c, u);
}

}  // namespace

// ---- Dump publication and read-back words ---------------------------------------------------------

void unit_dump_publish_outputs(Core& c, int u) {
    Unit& g = c.units[u];
    for (int k = 0; k < 5; ++k) {
        for (int ch = 0; ch < 8; ++ch) {
            g.dump_i[k][ch] = static_cast<IData>(unit_sext_to(g.acc_dump_i[k][ch], 20, 24));
            g.dump_q[k][ch] = static_cast<IData>(unit_sext_to(g.acc_dump_q[k][ch], 20, 24));
            unit_pack_put(g.dump_i_pack[k], 24 * ch, 24, g.dump_i[k][ch]);
            unit_pack_put(g.dump_q_pack[k], 24 * ch, 24, g.dump_q[k][ch]);
        }
        for (int ch = 0; ch < 8; ++ch) {
            g.seq_dump_i[k][ch] = unit_pack_get(g.dump_i_pack[k], 24 * ch, 24);
            g.seq_dump_q[k][ch] = unit_pack_get(g.dump_q_pack[k], 24 * ch, 24);
        }
    }
    unsigned ovf = 0, opt = 0, pess = 0;
    for (int ch = 0; ch < 8; ++ch) {
        ovf |= (g.chan_acc_ovf[ch] & 1U) << ch;
        opt |= (g.chan_lock_opt[ch] & 1U) << ch;
        pess |= (g.chan_lock_pess[ch] & 1U) << ch;
    }
    g.acc_ovf_vec = static_cast<CData>(ovf);
    g.lock_opt_vec = static_cast<CData>(opt);
    g.lock_pess_vec = static_cast<CData>(pess);
    g.mem_rdata = static_cast<IData>(g.mem_rdata_lane[3]) << 24 | static_cast<IData>(g.mem_rdata_lane[2]) << 16
                  | static_cast<IData>(g.mem_rdata_lane[1]) << 8 | g.mem_rdata_lane[0];
    for (int ch = 0; ch < 8; ++ch) {
        g.code_tap_word[ch] = static_cast<SData>(unit_pack_get(g.code_tap_word_pack, 10 * ch, 10));
        g.code_nco_latch_rd[ch] = g.code_nco_latch_pack[ch];
        g.code_nco_incr_rd[ch] = g.code_nco_incr_pack[ch];
        g.code_pos_rd[ch] = g.code_pos_pack[ch];
        g.prompt_sign_word[ch] = g.chan_prompt_sign_word[ch];
    }
}

namespace {

// One side's pair of 33-bit operands for the post-processing multiply: the delta squared when a
// result arrives (state 0), the result times the channel's reference before the second multiply
// (state 2).
void loadPostOperands(CData ok, CData state, CData valid, CData arm, CData smooth_idle, IData delta, IData result,
                      IData ref, QData& a, QData& b) {
    if (!(ok & 1)) return;
    if ((state & 7) == 0) {
        if (valid & 1) a = b = unit_operand33(delta);
    } else if ((state & 7) == 2) {
        if ((arm & 1) && (smooth_idle & 1)) {
            a = unit_operand33(result);
            b = unit_operand33(ref);
        }
    }
}

void dumpPublish(Vtestbench__Syms* __restrict vlSymsp, int u) {
    Core& c = vlSymsp->core;
    Unit& g = c.units[u];
    g.epoch_evt = g.epoch_evt_nxt;
    g.epoch_latch = g.epoch_latch_nxt;
    loadPostOperands(g.seq_angle_post_ok, g.seq_angle_post_state, g.seq_angle_result_valid, g.seq_angle_post_arm,
                     g.seq_angle_smooth_idle, g.seq_angle_delta, g.seq_angle_result, g.seq_angle_chan_ref,
                     g.seq_angle_mul32_in_a, g.seq_angle_mul32_in_b);
    loadPostOperands(g.seq_mac_post_ok, g.seq_mac_post_state, g.seq_mac_result_valid, g.seq_mac_post_arm,
                     g.seq_mac_smooth_idle, g.seq_mac_delta, g.seq_mac_result, g.seq_mac_chan_ref,
                     g.seq_mac_mul32_in_a, g.seq_mac_mul32_in_b);
    unit_dump_publish_outputs(c, u);
}

}  // namespace

// ---- Code-generator array commit ------------------------------------------------------------------

void unit_array_commit_outputs(Core& c, int u) {
    Unit& g = c.units[u];
    for (int ch = 0; ch < 8; ++ch) {
        g.tap_cnt_inc[0][ch] = static_cast<CData>((g.tap_cnt[0][ch] + 1) & 0xF);
        g.code_chip_idx_inc[ch] = static_cast<SData>(g.code_chip_idx[ch] + 1);
    }
}

namespace {

void codeArrayCommit(Vtestbench__Syms* __restrict vlSymsp, int u) {
    Core& c = vlSymsp->core;
    Unit& g = c.units[u];
    g.code_run_mask = g.code_run_mask_nxt;
    g.epoch_evt_en = g.epoch_evt_en_nxt;
    for (int ch = 0; ch < 8; ++ch) {
        if ((g.code_clear_req >> ch) & 1) {
            g.tap_lim[0][ch] = 0;
            g.code_len[ch] = 0;
            g.chan_code_state[ch] = 0;
        }
    }
    if (g.tap_lim0_wr & 1) g.tap_lim[0][g.tap_lim0_wr_chan & 7] = g.tap_lim0_wr_val & 0xF;
    if (g.code_len_wr & 1) g.code_len[g.code_len_wr_chan & 7] = g.code_len_wr_val;
    if (g.code_state_set0 & 1) g.chan_code_state[g.code_state_set0_chan & 7] |= 1;
    for (int ch = 0; ch < 8; ++ch) {
        if ((g.code_state_move >> ch) & 1) g.chan_code_state[ch] = static_cast<CData>((g.chan_code_state[ch] & ~1U) | 2U);
        if ((g.code_state_clr1 >> ch) & 1) g.chan_code_state[ch] &= static_cast<CData>(~2U);
    }
    unit_array_commit_outputs(c, u);
}

}  // namespace

VT_CORE_PER_UNIT(_sequent__core__unit, _code_fetch_select, codeFetchSelect)
VT_CORE_PER_UNIT(_sequent__core__unit, _dump_publish, dumpPublish)
VT_CORE_PER_UNIT(_sequent__core__unit, _code_array_commit, codeArrayCommit)
