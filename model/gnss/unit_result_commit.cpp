// The arithmetic block's companions:
// - the result commit: applies the word engines' next values and channel-word writes (each word's
//   write before its clears), derives the engines' 64-bit overflow flags, holds the
//   accumulate-and-dump block's channel clear and runs the per-channel slot counters;
// - the event flags: the unit's own one-clock unit-memory read and write strobes and the
//   registered channel reset for the accumulate-and-dump block;
// - the event-line select: the unit memory's lines from the unit's strobes or the alternate pair;
// - the hart status pack: the event bytes of the hart's two units in one 16-bit word.
#include <cstring>

#include "gnss/unit_arith.h"

namespace {

using unit_arith::bit_of;
using Core = Vtestbench_processor_core;
using Unit = GnssUnitState;

void apply_words(IData (&words)[8], CData wr, CData idx, IData val, CData clr_mask) {
    if (wr) words[idx & 7] = val;
    if (!clr_mask) return;
    for (int ch = 0; ch < 8; ++ch)
        if (bit_of(clr_mask, ch)) words[ch] = 0;
}

// Eight per-channel bytes as one vector (channel c in lane c); comparisons give 0xFF or 0 per lane.
typedef uint8_t Lanes8 __attribute__((vector_size(8)));

inline Lanes8 lanes(const CData (&v)[8]) {
    Lanes8 r;
    std::memcpy(&r, v, sizeof r);
    return r;
}
inline void put_lanes(CData (&v)[8], Lanes8 r) { std::memcpy(v, &r, sizeof r); }

// The word engines' channel-word writes and clears, side B, then side A (each word's write before
// its clears).
void apply_channel_words(Unit& g) {
    const CData wb_clr = g.seq_wb_chan_w_clr ? 0xFF : 0;
    apply_words(g.seq_wb_chan_w1, g.seq_wb_chan_w01_wr, g.seq_wb_chan_w01_wr_idx, g.seq_wb_chan_w1_wr_val, wb_clr);
    apply_words(g.seq_wb_chan_w0, g.seq_wb_chan_w01_wr, g.seq_wb_chan_w01_wr_idx, g.seq_wb_chan_w0_wr_val, wb_clr);
    apply_words(g.seq_wa_chan_w2, g.seq_wa_chan_w2_wr, g.seq_wa_chan_w2_wr_idx, g.seq_wa_chan_w2_wr_val,
               g.seq_wa_chan_w_clr);
    apply_words(g.seq_wa_chan_w1, g.seq_wa_chan_w01_wr, g.seq_wa_chan_w01_wr_idx, g.seq_wa_chan_w1_wr_val,
               g.seq_wa_chan_w_clr);
    apply_words(g.seq_wa_chan_w0, g.seq_wa_chan_w01_wr, g.seq_wa_chan_w01_wr_idx, g.seq_wa_chan_w0_wr_val,
               g.seq_wa_chan_w_clr);
}

void result_commit(Vtestbench__Syms* __restrict vlSymsp, int u) {
    Core& c = vlSymsp->core;
    Unit& g = c.units[u];
    const bool rstn = c.unit_rstn[u];

    // Side B, then side A: step, ready flag, channel and operand; then the channel words, which
    // most edges neither write nor clear (one test for the five writes and two clears).
    g.seq_wb_step = g.seq_wb_step_nxt & 7;
    g.seq_wb_opnd_req = g.seq_wb_opnd_req_nxt;
    g.seq_wb_chan = g.seq_wb_chan_nxt & 7;
    g.seq_wb_opnd = g.seq_wb_opnd_nxt;
    g.seq_wa_step = g.seq_wa_step_nxt & 0xF;
    g.seq_wa_opnd_req = g.seq_wa_opnd_req_nxt;
    g.seq_wa_opnd = g.seq_wa_opnd_nxt;
    g.seq_wa_chan = g.seq_wa_chan_nxt & 7;
    if ((g.seq_wb_chan_w01_wr | g.seq_wb_chan_w_clr | g.seq_wa_chan_w2_wr | g.seq_wa_chan_w01_wr | g.seq_wa_chan_w_clr)
        != 0)
        apply_channel_words(g);

    std::memset(g.chan_clear, !rstn, sizeof g.chan_clear);

    // Slot counters: one step per completed group of active events, a wrap every 32nd step (all
    // channels at once).
    if (!rstn) {
        std::memset(g.chan_slot_cnt, 0, sizeof g.chan_slot_cnt);
        std::memset(g.chan_slot_step, 0, sizeof g.chan_slot_step);
        std::memset(g.chan_slot_wrap, 0, sizeof g.chan_slot_wrap);
    } else {
        const Lanes8 zero = {};
        uint64_t stepping;
        std::memcpy(&stepping, g.chan_slot_step, sizeof stepping);
        if (stepping == 0) {  // no channel steps: no wrap, the counters stay
            std::memset(g.chan_slot_wrap, 0, sizeof g.chan_slot_wrap);
        } else {
            const Lanes8 cnt = lanes(g.chan_slot_cnt), inc = lanes(g.chan_slot_cnt_inc);
            const Lanes8 step = reinterpret_cast<Lanes8>(lanes(g.chan_slot_step) != zero);
            put_lanes(g.chan_slot_wrap, step & reinterpret_cast<Lanes8>(cnt == 31) & 1);
            put_lanes(g.chan_slot_cnt, (cnt & ~step) | (inc & step & ~reinterpret_cast<Lanes8>(inc == 32)));
        }
        const Lanes8 lim = lanes(g.chan_epoch_lim), next = lanes(g.chan_epoch_cnt) + 1;
        put_lanes(g.chan_slot_step, reinterpret_cast<Lanes8>(lanes(g.chan_aux_enable) != zero)
                                       & reinterpret_cast<Lanes8>(lanes(g.chan_active_gated) != zero)
                                       & reinterpret_cast<Lanes8>(lim <= next) & 1);
    }
    unit_result_commit_outputs(c, u);
}

void event_flags(Vtestbench__Syms* __restrict vlSymsp, int u) {
    Core& c = vlSymsp->core;
    Unit& g = c.units[u];
    if (!c.unit_chan_rstn[u]) {
        g.mem_rd_evt = 0;
        g.mem_wr_evt = 0;
        g.chan_rst_active = 1;
        return;
    }
    g.chan_rst_active = 0;
    g.mem_wr_evt = (g.cmd_op_0b && !g.cmd_op_0a && !g.cmd_op_alt) || g.mem_wr_req;
    g.mem_rd_evt = (g.code_fetch_req & ~g.code_fetch_done & 0xFF) != 0 || g.mem_rd_req;
}

void event_line_select(Vtestbench__Syms* __restrict vlSymsp, int u) { unit_event_line_select_eval(vlSymsp->core, u); }
void status_pack(Vtestbench__Syms* __restrict vlSymsp, int k) { unit_status_pack_eval(vlSymsp->core, k); }

}  // namespace

// The slot-counter increments and the word engines' overflow flags, from the registers as they
// stand (the sums and accumulators as the arithmetic block left them in this pass).
void unit_result_commit_outputs(Vtestbench_processor_core& c, int u) {
    Unit& g = c.units[u];
    put_lanes(g.chan_slot_cnt_inc, lanes(g.chan_slot_cnt) + 1);
    const auto flags = [](QData sum, IData opnd, QData acc, CData& neg, CData& pos) {
        const unsigned s = static_cast<unsigned>(sum >> 63), o = opnd >> 31, a = static_cast<unsigned>(acc >> 63);
        neg = static_cast<CData>(o & a & (s ^ 1));
        pos = static_cast<CData>(s & ((o | a) ^ 1));
    };
    flags(g.seq_wa_sum, g.seq_wa_opnd, g.seq_wa_acc[g.seq_wa_chan & 7], g.seq_wa_ovf_neg, g.seq_wa_ovf_pos);
    flags(g.seq_wb_sum, g.seq_wb_opnd, g.seq_wb_acc[g.seq_wb_chan & 7], g.seq_wb_ovf_neg, g.seq_wb_ovf_pos);
}

void unit_event_line_select_eval(Vtestbench_processor_core& c, int u) {
    Unit& g = c.units[u];
    if (bit_of(c.ise_unit_evt_sel[u / 2], u % 2)) {
        g.mem_wr_line = g.mem_wr_line_alt;
        g.mem_rd_line = g.mem_rd_line_alt;
    } else {
        g.mem_wr_line = g.mem_wr_evt;
        g.mem_rd_line = g.mem_rd_evt;
    }
}

// Each joined word formed in a register, unit 2k's byte the low one, and stored whole: the four
// harts' words, written as bytes, were joined by the compiler into one wide store built on the
// stack, whose read back waits for the narrow stores on the host.
void unit_status_pack_eval(Vtestbench_processor_core& c, int k) {
    const Unit& a = c.units[2 * k];
    const Unit& b = c.units[2 * k + 1];
    c.hart_unit_events[k] = static_cast<SData>(a.unit_chan_event | (b.unit_chan_event << 8));
    c.hart_unit_aux_events[k] = static_cast<SData>(a.unit_aux_event | (b.unit_aux_event << 8));
}

VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_result_commit, result_commit, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_result_commit, result_commit, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_result_commit, result_commit, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_result_commit, result_commit, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_result_commit, result_commit, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_result_commit, result_commit, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_result_commit, result_commit, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_result_commit, result_commit, 7)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_event_flags, event_flags, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_event_flags, event_flags, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_event_flags, event_flags, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_event_flags, event_flags, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_event_flags, event_flags, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_event_flags, event_flags, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_event_flags, event_flags, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_event_flags, event_flags, 7)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit0_event_line_select, event_line_select, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit1_event_line_select, event_line_select, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit2_event_line_select, event_line_select, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit3_event_line_select, event_line_select, 3)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit4_event_line_select, event_line_select, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit5_event_line_select, event_line_select, 5)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit6_event_line_select, event_line_select, 6)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit7_event_line_select, event_line_select, 7)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_unit_status_pack, status_pack, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_unit_status_pack, status_pack, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_unit_status_pack, status_pack, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_unit_status_pack, status_pack, 3)
VT_EACH(_multiclk__core__hart_unit_status_pack, status_pack, 4)
