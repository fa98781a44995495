// Arithmetic block of a correlator unit: one clocked process on the unit clock with the unit's
// asynchronous reset, the first block of its unit in the pass. Each evaluation
//   1. preloads the next values it computes with their registers' present values and clears the
//      word engines' write requests,
//   2. clears the auxiliary event register,
//   3. under reset loads the reset values, otherwise
//   4. steps the shared state, the carrier oscillators, the engines and the multiplier bank, all
//      from the values before the edge,
//   5. recomputes the combinational values from the new registers.
// The carrier oscillators and the shared state live here; the engines in unit_arith_*.cpp.
#include "gnss/unit_arith.h"

#include <cstring>
#include <simde/x86/sse2.h>

namespace unit_arith {

// ---- Carrier oscillators and wipe-off --------------------------------------------------------------

namespace {

// Sine and cosine codes (3-bit two's complement) of the eight octants.
constexpr CData kSin[8] = {1, 2, 2, 1, 7, 6, 6, 7};
constexpr CData kCos[8] = {2, 1, 7, 6, 6, 7, 1, 2};

constexpr CData six(int v) { return static_cast<CData>(v & 0x3F); }

struct Wipe {
    CData sin, cos, icos, qcos, qsin, isin, sum_i, sum_q;
};

// The codes, products and mixed pair of every octant, mixing mode and sample pair.
struct Wipes {
    Wipe of[4][8][16][16];  // mode, octant, I sample, Q sample
};

constexpr Wipes wipes() {
    Wipes t{};
    for (int mode = 0; mode < 4; ++mode) {
        for (int oct = 0; oct < 8; ++oct) {
            for (int si = 0; si < 16; ++si) {
                for (int sq = 0; sq < 16; ++sq) {
                    Wipe& w = t.of[mode][oct][si][sq];
                    w.sin = kSin[oct];
                    w.cos = kCos[oct];
                    const int i = static_cast<int>(Wide::sext(static_cast<unsigned>(si), 4));
                    const int q = static_cast<int>(Wide::sext(static_cast<unsigned>(sq), 4));
                    const int s = static_cast<int>(Wide::sext(w.sin, 3)), co = static_cast<int>(Wide::sext(w.cos, 3));
                    const int icos = i * co, qcos = q * co, qsin = q * s, isin = i * s;
                    w.icos = six(icos);
                    w.qcos = six(qcos);
                    w.qsin = six(qsin);
                    w.isin = six(isin);
                    switch (mode) {
                    case 0: w.sum_i = six(icos - qsin); w.sum_q = six(qcos + isin); break;
                    case 1: w.sum_i = six(icos + qsin); w.sum_q = six(qcos - isin); break;
                    case 2: w.sum_i = six(icos + qsin); w.sum_q = six(isin - qcos); break;
                    default: w.sum_i = six(icos - qsin); w.sum_q = six(-(qcos + isin)); break;
                    }
                }
            }
        }
    }
    return t;
}

constexpr Wipes kWipes = wipes();

// The codes, products and mixed pair that follow from a channel's registers.
inline const Wipe& wipe(IData phase, CData mode, CData sample_i, CData sample_q) {
    return kWipes.of[mode & 3][phase >> 29][sample_i & 15][sample_q & 15];
}

}  // namespace

namespace {

// The combinational values of channel ch's oscillator and wipe-off, from its registers.
inline void carrier_values(Unit& g, int ch) {
    const Wipe& w = wipe(g.chan_carrier_phase[ch], g.chan_mix_mode[ch], g.chan_wipe_sample_i[ch],
                         g.chan_wipe_sample_q[ch]);
    g.chan_carrier_sin[ch] = w.sin;
    g.chan_carrier_cos[ch] = w.cos;
    g.chan_wipe_prod_icos[ch] = w.icos;
    g.chan_wipe_prod_qcos[ch] = w.qcos;
    g.chan_wipe_prod_qsin[ch] = w.qsin;
    g.chan_wipe_prod_isin[ch] = w.isin;
    g.chan_wipe_sum_i[ch] = w.sum_i;
    g.chan_wipe_sum_q[ch] = w.sum_q;
}

}  // namespace

void carrier_reset(Unit& g) {
    for (int ch = 0; ch < 8; ++ch) {
        g.chan_carrier_phase[ch] = 0;
        g.chan_mix_mode[ch] = 0;
        g.chan_wipe_sample_i[ch] = g.chan_wipe_sample_q[ch] = 0;
        g.chan_wipe_i[ch] = g.chan_wipe_q[ch] = 0;
        g.chan_carrier_cycle_acc[ch] = g.chan_carrier_cycles[ch] = 0;
    }
}

void carrier_step(Unit& g, bool full) {
    // Cycle count: a wrap forward counts +1 with a non-negative rate, a wrap back -1 with a
    // negative one; a snapshot latches the count before this edge's contribution. Without a
    // snapshot only a channel whose wrap counts moves its count (the others add 0 to a count
    // that is always kept to 28 bits).
    const bool snapshot = g.chan_snapshot_req;
    unsigned counting = 0xFF;
    if (!snapshot && !full) {
        // The rates' sign bits, four at a time.
        const simde__m128 lo = simde_mm_castsi128_ps(simde_mm_loadu_si128(&g.chan_carrier_rate[0]));
        const simde__m128 hi = simde_mm_castsi128_ps(simde_mm_loadu_si128(&g.chan_carrier_rate[4]));
        const unsigned negative = static_cast<unsigned>(simde_mm_movemask_ps(lo) | (simde_mm_movemask_ps(hi) << 4));
        counting = ((g.chan_wrap_fwd & ~negative) | (g.chan_wrap_back & negative)) & 0xFFU;
    }
    for (unsigned left = counting; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        IData contrib = 0;
        if (bit_of(g.chan_carrier_rate[ch], 31)) {
            if (bit_of(g.chan_wrap_back, ch)) contrib = 0xFFFFFFF;
        } else if (bit_of(g.chan_wrap_fwd, ch)) {
            contrib = 1;
        }
        if (snapshot) {
            g.chan_carrier_cycles[ch] = g.chan_carrier_cycle_acc[ch];
            g.chan_carrier_cycle_acc[ch] = contrib;
        } else {
            g.chan_carrier_cycle_acc[ch] = (g.chan_carrier_cycle_acc[ch] + contrib) & 0xFFFFFFF;
        }
    }

    // Only a channel that loads its phase or steps moves its oscillator and wipe-off (the other
    // channels keep theirs, `full` or not), and its combinational values follow at once. A
    // stepping channel registers the mixed pair its registers give, which is the wipe-off sum
    // the last evaluation formed from them.
    const unsigned load = g.chan_phase_load & 0xFFU;
    for (unsigned left = (load | g.chan_step_mask) & 0xFFU; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        if (bit_of(load, ch)) {
            g.chan_carrier_phase[ch] = g.cmd_param1;
            g.chan_mix_mode[ch] = static_cast<CData>(g.cmd_param2 & 3);
        } else {
            g.chan_wipe_i[ch] = g.chan_wipe_sum_i[ch];
            g.chan_wipe_q[ch] = g.chan_wipe_sum_q[ch];
            g.chan_carrier_phase[ch] = g.chan_carrier_phase_next[ch];
            g.chan_wipe_sample_i[ch] = g.chan_sample_i[ch] & 0xF;
            g.chan_wipe_sample_q[ch] = g.chan_sample_q[ch] & 0xF;
        }
        carrier_values(g, ch);
    }
}

void carrier_outputs(Unit& g, unsigned chans) {
    for (unsigned left = chans & 0xFF; left; left &= left - 1) carrier_values(g, __builtin_ctz(left));
}

namespace {

// ---- Shared state ----------------------------------------------------------------------------------

void shared_reset(Unit& g) {
    for (int ch = 0; ch < 8; ++ch) g.chan_event_enable[ch] = 1;
    g.unit_chan_event_reg = 0;
    g.mem_wr_line_alt = g.mem_rd_line_alt = 0;
}

// The eight channels' bytes side by side.
typedef uint8_t Lanes8 __attribute__((vector_size(8)));

Lanes8 lanes(const CData (&v)[8]) {
    Lanes8 r;
    std::memcpy(&r, v, sizeof r);
    return r;
}

void shared_step(Core& c, Unit& g, int u) {
    // Per channel: no auxiliary enable, or the last slot of the last epoch.
    const Lanes8 slot = lanes(g.chan_slot_cnt), lim = lanes(g.chan_epoch_lim);
    const Lanes8 cnt_next = lanes(g.chan_epoch_cnt) + 1;
    const Lanes8 last_slot = reinterpret_cast<Lanes8>(slot == 31) & reinterpret_cast<Lanes8>(lim <= cnt_next);
    const Lanes8 enable = (reinterpret_cast<Lanes8>(lanes(g.chan_aux_enable) == 0) | last_slot) & 1;
    std::memcpy(g.chan_event_enable, &enable, sizeof enable);
    g.unit_chan_event_reg = g.chan_event_enable_mask & g.chan_ready_evt;
    const int k = u / 2, s = u % 2;
    if (bit_of(c.ise_unit_evt_sel[k], s)) {
        g.mem_wr_line_alt = static_cast<CData>(bit_of(c.hart_unit_wr_alt_in[k], s));
        g.mem_rd_line_alt = static_cast<CData>(bit_of(c.hart_unit_rd_alt_in[k], s));
    }
}

// Next values of the main clock domain that this block computes: each holds its register's
// present value unless a section writes it; the indexed writes start without a request. (The
// engines' done pulses are not preloaded: every step, at rest or not, and every reset writes them
// before anything reads them.)
void preload(Unit& g) {
    g.seq_angle_result_nxt = g.seq_angle_result;
    g.seq_mac_result_nxt = g.seq_mac_result;
    g.seq_wa_result_nxt = g.seq_wa_result;
    g.seq_wa_step_nxt = g.seq_wa_step;
    g.seq_wa_chan_nxt = g.seq_wa_chan;
    g.seq_wa_opnd_nxt = g.seq_wa_opnd;
    g.seq_wa_opnd_req_nxt = g.seq_wa_opnd_req;
    g.seq_wb_step_nxt = g.seq_wb_step;
    g.seq_wb_chan_nxt = g.seq_wb_chan;
    g.seq_wb_opnd_nxt = g.seq_wb_opnd;
    g.seq_wb_opnd_req_nxt = g.seq_wb_opnd_req;
    g.seq_angle_mul_done_nxt = g.seq_angle_mul_done;
    g.seq_mac_mul_done_nxt = g.seq_mac_mul_done;
    g.seq_wb_post_mul_done_nxt = g.seq_wb_post_mul_done;
    g.seq_wb_post_mul_prod_nxt = g.seq_wb_post_mul_prod;
    g.seq_wa_chan_w01_wr = g.seq_wa_chan_w2_wr = 0;
    g.seq_wa_chan_w_clr = 0;
    g.seq_wb_chan_w01_wr = 0;
    g.seq_wb_chan_w_clr = 0;
}

// The reset values and their combinational values, out of the way of the common edge.
[[gnu::noinline, gnu::cold]] void reset(Unit& g) {
    shared_reset(g);
    carrier_reset(g);
    angle_reset(g);
    ratio_reset(g);
    words_reset(g);
    scale_reset(g);
    bank_reset(g);
    outputs(g, 0xFF);
}

// One body for the eight units (the unit and its number passed): a clock walks through one copy of it.
[[gnu::noinline, gnu::noclone]] void unit_step(Vtestbench__Syms* __restrict vlSymsp, Unit& g, int u) {
    Core& c = vlSymsp->core;
    preload(g);
    g.unit_aux_event_reg = 0;
    if (!c.unit_rstn[u]) {
        reset(g);
        return;
    }
    // The engines read the products and done flags of their directly written multiplier copies
    // as they stood before the edge; the bank steps first.
    const CData mac_sq_done = g.seq_mac_sq_done;
    const QData mac_sq_prod55 = g.seq_mac_sq_prod55;
    const CData scale_sq_done = g.seq_scale_sq_done;
    const IData scale_sq_prod = g.seq_scale_sq.prod_lo;
    const Product wa_mul{g.seq_wa_mul.prod_lo, g.seq_wa_mul.prod_hi};
    const Product wb_mul{g.seq_wb_mul.prod_lo, g.seq_wb_mul.prod_hi};
    const bool full = !vt_kept::may_rest(vlSymsp);
    shared_step(c, g, u);
    const unsigned copies = bank_step(g, full);
    carrier_step(g, full);
    const bool angle = angle_step(g, full);
    const bool ratio = ratio_step(g, mac_sq_done, mac_sq_prod55, full);
    const unsigned sides = words_step(g, wa_mul, wb_mul, full);
    const bool scale = scale_step(g, scale_sq_done, scale_sq_prod, full);

    // The combinational values of what this edge may have changed (all of them when every block
    // runs in full); the carrier step formed those of the channels it moved.
    if (full) {
        outputs(g, 0xFF);
        return;
    }
    if (angle) angle_outputs(g);
    if (ratio || (copies & kMacSq)) ratio_outputs(g);
    if (sides) words_outputs(g, sides);
    if (copies) bank_outputs(g, copies);
    if (scale) scale_outputs(g);
    g.unit_chan_event = g.unit_chan_event_reg;
    g.unit_aux_event = g.unit_aux_event_reg;
}

inline void arith(Vtestbench__Syms* __restrict vlSymsp, int u) { unit_step(vlSymsp, vlSymsp->core.units[u], u); }

}  // namespace

}  // namespace unit_arith

void unit_arith_outputs(Vtestbench_processor_core& c, int u) { unit_arith::outputs(c.units[u], 0xFF); }

void unit_arith::outputs(Unit& g, unsigned carriers) {
    carrier_outputs(g, carriers);
    angle_outputs(g);
    ratio_outputs(g);
    words_outputs(g);
    bank_outputs(g);
    scale_outputs(g);
    g.unit_chan_event = g.unit_chan_event_reg;
    g.unit_aux_event = g.unit_aux_event_reg;
}

VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_arith, unit_arith::arith, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_arith, unit_arith::arith, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_arith, unit_arith::arith, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_arith, unit_arith::arith, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_arith, unit_arith::arith, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_arith, unit_arith::arith, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_arith, unit_arith::arith, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_arith, unit_arith::arith, 7)
