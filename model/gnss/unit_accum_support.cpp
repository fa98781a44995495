// Support blocks of the correlator units' accumulate-and-dump block, run later in the same pass:
// the code-word fetch select with the per-channel epoch counters, the dump publication (dumps,
// status vectors, memory read word, read-back words, epoch flag commit and the post-processing
// multiplier operands), and the commit of the code generator's delayed array writes.
#include <cstring>

#include "gnss/unit_accum.h"
#include "gnss/unit_blocks.h"
#include "gnss/unit_rows.h"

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
    // Each count plus one, modulo 256 within its byte.
    const uint64_t cnt = unit_rows::row(g.chan_epoch_cnt);
    unit_rows::put_row(g.chan_epoch_cnt_inc, ((cnt & unit_rows::kLow7) + unit_rows::kOnes) ^ (cnt & ~unit_rows::kLow7));
}

namespace {

void code_fetch_select(Vtestbench__Syms* __restrict vlSymsp, int u) {
    Core& c = vlSymsp->core;
    Unit& g = c.units[u];
    g.code_word_loaded = g.code_word_loaded_nxt;
    g.code_fetch_req = g.code_fetch_req_nxt;
    g.code_fetch_done = g.code_fetch_done_nxt;
    const unsigned lim_load = g.cmd_param1 & 0xFF;
    // A disabled channel's count returns to 0; an enabled one counts its active edges.
    const unsigned enabled = unit_rows::low_bits(unit_rows::row(g.chan_aux_enable));
    unit_rows::put_row(g.chan_epoch_cnt, unit_rows::row(g.chan_epoch_cnt) & unit_rows::bytes(enabled));
    for (unsigned left = enabled & unit_rows::low_bits(unit_rows::row(g.chan_active_gated)); left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        const unsigned v = g.chan_epoch_cnt_inc[ch];
        g.chan_epoch_cnt[ch] = static_cast<CData>(v < g.chan_epoch_lim[ch] ? v : 0);
    }
    if (lim_load)
        for (unsigned left = g.chan_aux_strobe & 0xFFU; left; left &= left - 1)
            g.chan_epoch_lim[__builtin_ctz(left)] = static_cast<CData>(lim_load);
    unit_fetch_select_outputs(c, u);
}

}  // namespace

// ---- Dump publication and read-back words ---------------------------------------------------------

namespace {

// The 24-bit dumps of the eight channels as one 192-bit pack (channel 0 in the low bits).
inline void pack24(const IData* d, IData* w) {
    w[0] = d[0] | d[1] << 24;
    w[1] = d[1] >> 8 | d[2] << 16;
    w[2] = d[2] >> 16 | d[3] << 8;
    w[3] = d[4] | d[5] << 24;
    w[4] = d[5] >> 8 | d[6] << 16;
    w[5] = d[6] >> 16 | d[7] << 8;
}

}  // namespace

namespace {

// Bit 0 of eight per-channel bytes, gathered into bits 0..7 (channel 0 in bit 0).
inline CData low_bits8(const CData (&v)[8]) {
    uint64_t w;
    std::memcpy(&w, v, sizeof w);
    return static_cast<CData>(((w & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56);
}

// Four 10-bit fields (bits 0..39 of x) spread to the four 16-bit words of the result.
inline uint64_t spread_tap_words(uint64_t x) {
    const uint64_t y = (x & 0xFFFFF) | (x << 12 & 0x000FFFFF00000000ULL);
    return (y & 0x000003FF000003FFULL) | (y << 6 & 0x03FF000003FF0000ULL);
}

inline IData widen24(IData v) { return (((v & 0xFFFFF) ^ 0x80000U) - 0x80000U) & 0xFFFFFF; }

// The publication, its dumps for the channels in `chans` (the others' dump registers are as they
// were when their dumps were last published).
void publish_outputs(Core& c, int u, unsigned chans) {
    Unit& g = c.units[u];
    // The dumps widened to 24 bits; the sequencers read them back from the packs unchanged.
    if (chans == 0xFF) {  // all taps and channels at once
        constexpr int kDumps = 5 * 8;
        const IData* ai = &g.acc_dump_i[0][0];
        const IData* aq = &g.acc_dump_q[0][0];
        IData* di = &g.dump_i[0][0];
        IData* dq = &g.dump_q[0][0];
        IData* si = &g.seq_dump_i[0][0];
        IData* sq = &g.seq_dump_q[0][0];
        for (int n = 0; n < kDumps; ++n) {
            const IData wi = widen24(ai[n]);
            const IData wq = widen24(aq[n]);
            di[n] = si[n] = wi;
            dq[n] = sq[n] = wq;
        }
    } else {
        for (unsigned left = chans; left; left &= left - 1) {
            const int ch = __builtin_ctz(left);
            for (int k = 0; k < 5; ++k) {
                g.dump_i[k][ch] = g.seq_dump_i[k][ch] = widen24(g.acc_dump_i[k][ch]);
                g.dump_q[k][ch] = g.seq_dump_q[k][ch] = widen24(g.acc_dump_q[k][ch]);
            }
        }
    }
    if (chans) {
        for (int k = 0; k < 5; ++k) {
            pack24(g.dump_i[k], g.dump_i_pack[k]);
            pack24(g.dump_q[k], g.dump_q_pack[k]);
        }
    }
    g.acc_ovf_vec = low_bits8(g.chan_acc_ovf);
    g.lock_opt_vec = low_bits8(g.chan_lock_opt);
    g.lock_pess_vec = low_bits8(g.chan_lock_pess);
    g.mem_rdata = static_cast<IData>(g.mem_rdata_lane[3]) << 24 | static_cast<IData>(g.mem_rdata_lane[2]) << 16
                  | static_cast<IData>(g.mem_rdata_lane[1]) << 8 | g.mem_rdata_lane[0];
    // The 80-bit tap-word pack as two 40-bit halves, each spread to four 16-bit words.
    const uint64_t taps_lo = g.code_tap_word_pack[0] | static_cast<uint64_t>(g.code_tap_word_pack[1]) << 32;
    const uint64_t taps_hi = taps_lo >> 40 | static_cast<uint64_t>(g.code_tap_word_pack[2] & 0xFFFF) << 24;
    const uint64_t words[2] = {spread_tap_words(taps_lo), spread_tap_words(taps_hi)};
    std::memcpy(g.code_tap_word, words, sizeof g.code_tap_word);
    std::memcpy(g.code_nco_latch_rd, g.code_nco_latch_pack, sizeof g.code_nco_latch_rd);
    std::memcpy(g.code_nco_incr_rd, g.code_nco_incr_pack, sizeof g.code_nco_incr_rd);
    std::memcpy(g.code_pos_rd, g.code_pos_pack, sizeof g.code_pos_rd);
    std::memcpy(g.prompt_sign_word, g.chan_prompt_sign_word, sizeof g.prompt_sign_word);
}

}  // namespace

void unit_dump_publish_outputs(Core& c, int u) { publish_outputs(c, u, 0xFF); }

namespace {

// One side's pair of 33-bit operands for the post-processing multiply: the delta squared when a
// result arrives (state 0), the result times the channel's reference before the second multiply
// (state 2).
void load_post_operands(CData ok, CData state, CData valid, CData arm, CData smooth_idle, IData delta, IData result,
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

void dump_publish(Vtestbench__Syms* __restrict vlSymsp, int u) {
    Core& c = vlSymsp->core;
    Unit& g = c.units[u];
    g.epoch_evt = g.epoch_evt_nxt;
    g.epoch_latch = g.epoch_latch_nxt;
    load_post_operands(g.seq_angle_post_ok, g.seq_angle_post_state, g.seq_angle_result_valid, g.seq_angle_post_arm,
                     g.seq_angle_smooth_idle, g.seq_angle_delta, g.seq_angle_result, g.seq_angle_chan_ref,
                     g.seq_angle_mul32_in_a, g.seq_angle_mul32_in_b);
    load_post_operands(g.seq_mac_post_ok, g.seq_mac_post_state, g.seq_mac_result_valid, g.seq_mac_post_arm,
                     g.seq_mac_smooth_idle, g.seq_mac_delta, g.seq_mac_result, g.seq_mac_chan_ref,
                     g.seq_mac_mul32_in_a, g.seq_mac_mul32_in_b);
    // Only the channels whose dumps the accumulate-and-dump block may have changed since.
    KeptParts& parts = vlSymsp->unitDumps.parts;
    const std::uint64_t unit = std::uint64_t{0xFF} << (8 * u);
    const unsigned stale = static_cast<unsigned>((~vt_kept::armed(vlSymsp, parts, unit) & unit) >> (8 * u));
    vt_kept::arm(vlSymsp, parts, unit);
    publish_outputs(c, u, stale);
}

}  // namespace

// ---- Code-generator array commit ------------------------------------------------------------------

void unit_array_commit_outputs(Core& c, int u) {
    Unit& g = c.units[u];
    constexpr uint64_t k15 = 0x0F0F0F0F0F0F0F0FULL;
    unit_rows::put_row(g.tap_cnt_inc[0], ((unit_rows::row(g.tap_cnt[0]) & k15) + unit_rows::kOnes) & k15);
    for (int ch = 0; ch < 8; ++ch) g.code_chip_idx_inc[ch] = static_cast<SData>(g.code_chip_idx[ch] + 1);
}

namespace {

void code_array_commit(Vtestbench__Syms* __restrict vlSymsp, int u) {
    Core& c = vlSymsp->core;
    Unit& g = c.units[u];
    g.code_run_mask = g.code_run_mask_nxt;
    g.epoch_evt_en = g.epoch_evt_en_nxt;
    for (unsigned left = g.code_clear_req & 0xFFU; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        g.tap_lim[0][ch] = 0;
        g.code_len[ch] = 0;
        g.chan_code_state[ch] = 0;
    }
    if (g.tap_lim0_wr & 1) g.tap_lim[0][g.tap_lim0_wr_chan & 7] = g.tap_lim0_wr_val & 0xF;
    if (g.code_len_wr & 1) g.code_len[g.code_len_wr_chan & 7] = g.code_len_wr_val;
    if (g.code_state_set0 & 1) g.chan_code_state[g.code_state_set0_chan & 7] |= 1;
    if (g.code_state_move | g.code_state_clr1) {
        for (int ch = 0; ch < 8; ++ch) {
            if ((g.code_state_move >> ch) & 1) g.chan_code_state[ch] = static_cast<CData>((g.chan_code_state[ch] & ~1U) | 2U);
            if ((g.code_state_clr1 >> ch) & 1) g.chan_code_state[ch] &= static_cast<CData>(~2U);
        }
    }
    unit_array_commit_outputs(c, u);
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_code_fetch_select, code_fetch_select, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_code_fetch_select, code_fetch_select, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_code_fetch_select, code_fetch_select, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_code_fetch_select, code_fetch_select, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_code_fetch_select, code_fetch_select, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_code_fetch_select, code_fetch_select, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_code_fetch_select, code_fetch_select, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_code_fetch_select, code_fetch_select, 7)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_dump_publish, dump_publish, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_dump_publish, dump_publish, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_dump_publish, dump_publish, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_dump_publish, dump_publish, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_dump_publish, dump_publish, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_dump_publish, dump_publish, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_dump_publish, dump_publish, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_dump_publish, dump_publish, 7)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_code_array_commit, code_array_commit, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_code_array_commit, code_array_commit, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_code_array_commit, code_array_commit, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_code_array_commit, code_array_commit, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_code_array_commit, code_array_commit, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_code_array_commit, code_array_commit, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_code_array_commit, code_array_commit, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_code_array_commit, code_array_commit, 7)
