// The Viterbi decoder of each hart (core-local device 10): a rate-1/2, constraint-length-7
// register-exchange decoder. Its register logic turns one hart access into next values; the
// decoder block latches them, runs the sequencer, the add-compare-select over 64 states, the
// best-state search, the survivors and the bit buffer.

#include <cstddef>
#include <cstring>

#include "Vtestbench_processor_core.h"
#include "Vtestbench__Syms.h"
#include "replicas.h"

namespace {

using Core = Vtestbench_processor_core;
using Vit = ViterbiDecoder;

constexpr CData kIdle = 1, kStart = 2, kStep = 4, kWindow = 8, kOutput = 0x10, kFinish = 0x20;
constexpr SData kUnreachable = 0x400;

constexpr unsigned parity(unsigned v) {
    unsigned p = 0;
    for (; v; v &= v - 1) p ^= 1;
    return p;
}

// Expected code pair (e0 in bit 1, e1 in bit 0) of the branch from p into a state with input bit u:
// generators 171 and 133 octal, the 133 output inverted.
constexpr unsigned expected_pair(unsigned p, unsigned u) {
    const unsigned w = (u << 6) | p;
    return (parity(w & 0x79) << 1) | (parity(w & 0x5B) ^ 1);
}

// The expected pair of each state's two incoming branches, from predecessors 2s and 2s + 1.
struct BranchTable {
    CData pair[64][2] = {};
    constexpr BranchTable() {
        for (unsigned s = 0; s < 64; ++s)
            for (unsigned j = 0; j < 2; ++j) pair[s][j] = static_cast<CData>(expected_pair((2 * s + j) & 63, s >> 5));
    }
};
constexpr BranchTable kBranches;

IData entry(unsigned state, unsigned metric) { return ((state & 63) << 11) | (metric & 0x7FF); }
IData node(IData left, IData right) { return (left & 0x7FF) < (right & 0x7FF) ? left : right; }

CData nwords(SData len) { return static_cast<CData>(((((len - 1u) & 0x1FF) >> 4) + 1) & 0x1F); }

bool buf_bit(const IData* buf, unsigned i) { return i < 608 && ((buf[i >> 5] >> (i & 31)) & 1u); }

// The add-compare-select results, from the path metrics and the received pair.
void add_compare_select(Vit& v) {
    const BranchTable& t = kBranches;
    unsigned bm[4];  // by expected pair e0e1
    for (unsigned e = 0; e < 4; ++e) bm[e] = ((v.vit_sym0 & 1u) ^ (e >> 1)) + ((v.vit_sym1 & 1u) ^ (e & 1));
    QData dec = 0;
    for (unsigned s = 0; s < 64; ++s) {
        unsigned cand[2];
        for (unsigned j = 0; j < 2; ++j) {
            const SData m = v.vit_pm[(2 * s + j) & 63];
            cand[j] = (m & kUnreachable) ? kUnreachable : ((m + bm[t.pair[s][j]]) & 0x7FF);
        }
        const unsigned d = cand[0] < cand[1] ? 0 : 1;
        v.vit_acs_metric[s] = static_cast<SData>(cand[d]);
        dec |= static_cast<QData>(d) << s;
    }
    v.vit_acs_dec = dec;
}

// Levels 1 to 3 of the best-state search, over the gated metrics.
void search_levels(Vit& v) {
    IData level[32];
    for (unsigned i = 0; i < 32; ++i) {
        const unsigned m0 = v.vit_search_en ? v.vit_pm[2 * i] : 0;
        const unsigned m1 = v.vit_search_en ? v.vit_pm[2 * i + 1] : 0;
        level[i] = node(entry(2 * i, m0), entry(2 * i + 1, m1));
    }
    for (unsigned n = 16; n >= 8; n /= 2)
        for (unsigned i = 0; i < n; ++i) level[i] = node(level[2 * i], level[2 * i + 1]);
    for (unsigned i = 0; i < 8; ++i) v.vit_best_l3[i] = level[i];
}

// Levels 4 and 5, over the registered level-3 winners.
void stage_levels(Vit& v) {
    IData l4[4];
    for (unsigned i = 0; i < 4; ++i) l4[i] = node(v.vit_best_stage[2 * i], v.vit_best_stage[2 * i + 1]);
    v.vit_best_l5[0] = node(l4[0], l4[1]);
    v.vit_best_l5[1] = node(l4[2], l4[3]);
}

void selection(Vit& v, const QData* surv) {
    v.vit_sel_surv = surv[(v.vit_step == v.vit_len ? v.vit_end_state : v.vit_best_state) & 63];
    v.vit_nwords = nwords(v.vit_len);
}

// The bit buffer's update: exactly one request acts, two or more cancel each other.
void buffer_update(Vit& n, const Vit& o) {
    const int requests = o.vit_cfg_write_q + o.vit_in_write_q + o.vit_metric_init + o.vit_out_ack + o.vit_out_write;
    n.vit_out_data = o.vit_buf[0];
    if (requests != 1) return;
    if (o.vit_cfg_write_q) {
        n.vit_len = static_cast<SData>(o.vit_cfg & 0x1FF);
        n.vit_start_state = static_cast<CData>((o.vit_cfg >> 12) & 63);
        n.vit_end_state = static_cast<CData>((o.vit_cfg >> 20) & 63);
    } else if (o.vit_in_write_q) {
        for (int i = 0; i < 18; ++i) n.vit_buf[i] = o.vit_buf[i + 1];
        n.vit_buf[18] = o.vit_in_data;
    } else if (o.vit_metric_init) {
        // Shift right by 608 - 32 x words: the last `words` words written move to the bottom.
        const unsigned words = o.vit_nwords;
        const unsigned drop = (words == 0 || words > 19) ? 19 : 19 - words;
        for (unsigned i = 0; i < 19; ++i) n.vit_buf[i] = i + drop < 19 ? o.vit_buf[i + drop] : 0;
    } else if (o.vit_out_ack) {
        for (int i = 0; i < 18; ++i) n.vit_buf[i] = o.vit_buf[i + 1];
        n.vit_buf[18] = 0;
        n.vit_out_data = o.vit_buf[1];
    } else {
        const unsigned count = ((o.vit_out_ptr + 35u) & 0x1FF) == o.vit_len ? 35 : 25;
        for (unsigned b = 0; b < count; ++b) {
            const unsigned pos = o.vit_out_ptr + b;
            const IData mask = 1u << (pos & 31);
            if ((o.vit_sel_surv >> b) & 1) n.vit_buf[pos >> 5] |= mask;
            else n.vit_buf[pos >> 5] &= ~mask;
        }
    }
}

void search_update(Vit& n, const Vit& o) {
    if (o.vit_search_en && !o.vit_best_stage_valid && !o.vit_best_valid) {
        for (int i = 0; i < 8; ++i) n.vit_best_stage[i] = o.vit_best_l3[i];
        n.vit_best_stage_valid = 1;
        n.vit_best_valid = 0;
    } else if (o.vit_search_en && o.vit_best_stage_valid && !o.vit_best_valid) {
        n.vit_best_stage_valid = 0;
        n.vit_best_state = static_cast<CData>((node(o.vit_best_l5[0], o.vit_best_l5[1]) >> 11) & 63);
        n.vit_best_valid = 1;
    } else {
        n.vit_best_stage_valid = 0;
        n.vit_best_valid = 0;
    }
}

void sequencer(Vit& n, const Vit& o) {
    CData next = kIdle;
    switch (o.vit_state) {
    case kIdle:
        n.vit_step = 0;
        n.vit_win = 0;
        next = o.vit_start ? kStart : kIdle;
        break;
    case kStart: next = kStep; break;
    case kStep:
        n.vit_step = static_cast<SData>((o.vit_step + 1) & 0x1FF);
        n.vit_win = static_cast<CData>((o.vit_win + 1) & 63);
        next = (n.vit_win == 35 || n.vit_step == n.vit_len) ? kWindow : kStep;
        break;
    case kWindow: next = (n.vit_best_valid || o.vit_step == n.vit_len) ? kOutput : kWindow; break;
    case kOutput:
        n.vit_win = static_cast<CData>((o.vit_win - 25) & 63);
        next = o.vit_step == n.vit_len ? kFinish : kStep;
        break;
    default: break;  // the finish state and values that are not one of the six return to idle
    }
    n.vit_state = next;

    n.vit_metric_init = o.vit_state == kStart;
    n.vit_acs_step = o.vit_state == kStep;
    n.vit_surv_step = o.vit_state == kStep;
    n.vit_search_en = o.vit_state == kWindow && o.vit_step != o.vit_len;
    n.vit_out_write = o.vit_state == kOutput;
    n.vit_done = o.vit_state == kFinish;
    if (o.vit_state == kOutput) n.vit_out_ptr = static_cast<SData>((o.vit_step - 35u) & 0x1FF);
}

void trellis(Vit& n, const Vit& o, QData* surv) {
    if (o.vit_state == kIdle) {
        n.vit_sym0 = 0;
        n.vit_sym1 = 0;
    } else if (o.vit_state == kStep) {
        const unsigned i = o.vit_step;
        n.vit_sym0 = 2 * i <= 599 && buf_bit(o.vit_buf, 2 * i);
        n.vit_sym1 = 2 * i + 1 <= 599 && buf_bit(o.vit_buf, 2 * i + 1);
    }
    if (o.vit_metric_init) {
        for (unsigned s = 0; s < 64; ++s) n.vit_pm[s] = s == o.vit_start_state ? 0 : kUnreachable;
    } else if (o.vit_acs_step) {
        for (unsigned s = 0; s < 64; ++s) n.vit_pm[s] = o.vit_acs_metric[s];
    }
    if (o.vit_surv_step) {
        QData old[64];
        for (unsigned s = 0; s < 64; ++s) old[s] = surv[s];
        for (unsigned s = 0; s < 64; ++s) {
            const unsigned p = (2 * s + ((o.vit_acs_dec >> s) & 1)) & 63;
            surv[s] = (static_cast<QData>(s >> 5) << 34) | (old[p] >> 1);
        }
    }
}

void reset_decoder(Vit& v) {
    v.vit_busy = 0;
    v.vit_cfg = 0;
    v.vit_odd_invert = 0;
    v.vit_in_data = 0;
    v.vit_rdata = 0;
    v.vit_cfg_write_q = v.vit_start_q = v.vit_in_write_q = 0;
    v.vit_len = 0;
    v.vit_start_state = v.vit_end_state = 0;
    v.vit_state = kIdle;
    v.vit_step = 0;
    v.vit_win = 0;
    v.vit_sym0 = v.vit_sym1 = 0;
    for (auto& m : v.vit_pm) m = 0;
    v.vit_metric_init = v.vit_acs_step = 0;
    v.vit_search_en = 0;
    for (auto& e : v.vit_best_stage) e = 0;
    v.vit_best_stage_valid = 0;
    v.vit_best_state = 0;
    v.vit_best_valid = 0;
    v.vit_surv_step = 0;
    v.vit_out_write = 0;
    v.vit_out_ptr = 0;
    for (auto& w : v.vit_buf) w = 0;
    v.vit_out_data = 0;
    v.vit_done = 0;
}

// The reset state with its add-compare-select and search values: what the decoder holds at every
// edge while its reset is low, but for the register logic's next values and pulses. It lives in
// static storage, so the bytes between its fields are zero, as they are in the model.
struct ResetImage {
    Vit v;
    ResetImage() {
        reset_decoder(v);
        add_compare_select(v);
        search_levels(v);
        stage_levels(v);
    }
};
const ResetImage kReset;

// The reset edge: the reset state, but for the values the register logic wrote for the next edge
// (the next values beside the register block's registers and the pulses after them), which it leaves.
void hold_reset(Vit& n) {
    n.vit_busy = kReset.v.vit_busy;
    n.vit_cfg = kReset.v.vit_cfg;
    n.vit_odd_invert = kReset.v.vit_odd_invert;
    n.vit_in_data = kReset.v.vit_in_data;
    n.vit_rdata = kReset.v.vit_rdata;
    // Everything from the pulses' registered copies on, in one copy.
    constexpr std::size_t from = offsetof(Vit, vit_cfg_write_q);
    static_assert(offsetof(Vit, vit_out_ack) < from, "the pulses before their registered copies");
    std::memcpy(reinterpret_cast<unsigned char*>(&n) + from, reinterpret_cast<const unsigned char*>(&kReset.v) + from,
                sizeof n - from);
}

// An edge of the idle decoder with no request and no search under way: the registers take their
// next values, the sequencer stays idle and only the received pair clears.
bool idle_edge(const Vit& v) {
    return v.vit_state == kIdle && !v.vit_start && !v.vit_cfg_write_q && !v.vit_in_write_q && !v.vit_metric_init
           && !v.vit_out_ack && !v.vit_out_write && !v.vit_search_en && !v.vit_best_stage_valid && !v.vit_best_valid
           && !v.vit_acs_step && !v.vit_surv_step;
}

void idle_step(Vit& n) {
    n.vit_busy = n.vit_busy_next;
    n.vit_cfg = n.vit_cfg_next;
    n.vit_odd_invert = n.vit_odd_invert_next;
    n.vit_in_data = n.vit_in_data_next;
    n.vit_rdata = n.vit_rdata_next;
    n.vit_cfg_write_q = n.vit_cfg_write;
    n.vit_start_q = n.vit_start;
    n.vit_in_write_q = n.vit_in_write;
    n.vit_out_data = n.vit_buf[0];
    n.vit_step = 0;
    n.vit_win = 0;
    n.vit_done = 0;
    const bool pair_changed = n.vit_sym0 || n.vit_sym1;
    n.vit_sym0 = n.vit_sym1 = 0;
    if (pair_changed) add_compare_select(n);
}

// A clock edge out of reset: the registers from the values before the edge (kept out of line: the
// held and idle edges need none of its registers or stack). `full` (a model that runs every block
// in full) recomputes the combinational values whether or not their registers changed.
[[gnu::noinline]] void clocked_step(Vit& n, QData* surv, bool full) {
    const Vit o = n;
    n.vit_busy = o.vit_busy_next;
    n.vit_cfg = o.vit_cfg_next;
    n.vit_odd_invert = o.vit_odd_invert_next;
    n.vit_in_data = o.vit_in_data_next;
    n.vit_rdata = o.vit_rdata_next;
    n.vit_cfg_write_q = o.vit_cfg_write;
    n.vit_start_q = o.vit_start;
    n.vit_in_write_q = o.vit_in_write;
    buffer_update(n, o);
    search_update(n, o);
    sequencer(n, o);
    trellis(n, o, surv);
    // The combinational values are recomputed where their registers changed at this edge.
    const bool metrics = o.vit_metric_init || o.vit_acs_step;
    if (full || metrics || n.vit_sym0 != o.vit_sym0 || n.vit_sym1 != o.vit_sym1) add_compare_select(n);
    if (full || metrics || n.vit_search_en != o.vit_search_en) search_levels(n);
    if (n.vit_best_stage_valid) stage_levels(n);
}

// A reset edge that writes the reset values.
[[gnu::noinline]] void reset_edge(Vit& n, QData (&surv)[64]) {
    hold_reset(n);
    std::memset(surv, 0, sizeof surv);
}

void viterbi_decoder(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Core& c = vlSymsp->core;
    Vit& n = c.vit[k];
    EngineResetHold& hold = vlSymsp->engineResetHolds.viterbi;
    if (!c.hart_viterbi_rstn[k]) {
        // Reset values in place: the read word and the selection below read only registers the
        // register logic leaves alone, so the last edge's values stand as well.
        if (reset_values_in_place(vlSymsp, hold, k)) return;
        reset_edge(n, c.vit_surv[k]);
    } else {
        vt_kept::invalidate(hold.parts, 1u << k);
        // The idle edge's short path is not taken in a model that runs every block in full.
        const bool full = !vt_kept::may_rest(vlSymsp);
        if (!full && idle_edge(n)) idle_step(n);
        else clocked_step(n, c.vit_surv[k], full);
    }
    c.vit_bus_rdata[k] = n.vit_rdata;
    selection(n, c.vit_surv[k]);
}

// One hart access of device 10 as next values for the decoder's next edge.
[[gnu::always_inline]] inline void viterbi_regs(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Core& c = vlSymsp->core;
    Vit& v = c.vit[k];
    const unsigned a = c.local_dev_addr[k] & 0xFFFF;
    const IData d = c.local_dev_wdata[k];

    // The four pulses (configuration write, start, input write, output acknowledge) cleared as one
    // word; the accesses below set theirs.
    static_assert(offsetof(ViterbiDecoder, vit_out_ack) == offsetof(ViterbiDecoder, vit_cfg_write) + 3 &&
                      offsetof(ViterbiDecoder, vit_start) == offsetof(ViterbiDecoder, vit_cfg_write) + 1 &&
                      offsetof(ViterbiDecoder, vit_in_write) == offsetof(ViterbiDecoder, vit_cfg_write) + 2,
                  "the four pulses side by side");
    std::memset(&v.vit_cfg_write, 0, 4);
    v.vit_rdata_next = v.vit_rdata;
    if (c.vit_reg_req[k]) {
        if (a == 0x0) {
            v.vit_rdata_next = 0x012C0002u | (v.vit_busy & 1u);
        } else if (a == 0x4) {
            v.vit_rdata_next = (v.vit_cfg & 0x03F3FFFFu) | ((v.vit_odd_invert & 1u) << 18);
        } else if (a == 0xC) {
            v.vit_rdata_next = v.vit_busy ? 0 : v.vit_out_data;
            v.vit_out_ack = 1;
        }
    }

    v.vit_cfg_next = v.vit_cfg;
    v.vit_odd_invert_next = v.vit_odd_invert;
    v.vit_in_data_next = v.vit_in_data;
    v.vit_busy_next = v.vit_busy && !v.vit_done;
    if (c.vit_reg_hit[k]) {
        if (a == 0x4) {
            v.vit_start = d >> 31;
            v.vit_busy_next = d >> 31;
            v.vit_cfg_write = (d >> 19) & 1;
            if (v.vit_cfg_write) {
                v.vit_cfg_next = d & 0x03F3FFFFu;
                v.vit_odd_invert_next = (d >> 18) & 1;
            }
        } else if (a == 0x8) {
            v.vit_in_write = 1;
            v.vit_in_data_next = v.vit_odd_invert ? d ^ 0xAAAAAAAAu : d;
        }
    }
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_viterbi, viterbi_decoder, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_viterbi, viterbi_decoder, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_viterbi, viterbi_decoder, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_viterbi, viterbi_decoder, 3)
VT_EACH(_sequent__core__hart_viterbi, viterbi_decoder, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_viterbi_regs, viterbi_regs, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_viterbi_regs, viterbi_regs, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_viterbi_regs, viterbi_regs, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_viterbi_regs, viterbi_regs, 3)
VT_EACH(_multiclk__core__hart_viterbi_regs, viterbi_regs, 4)

void Core::_multiclk__core__viterbi_word_pack(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    for (int k = 0; k < 4; ++k) c.vit_rdata_vec[k] = c.vit_bus_rdata[k];
}
