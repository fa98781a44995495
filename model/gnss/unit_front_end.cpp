// Channel front end of the correlator units: each hart's command latch and unit resets, and per
// unit the channel ready mask, the activity merge, the input sample selection with the timed
// channel start and stop, the tap products with the step strobe and the channel reset
// synchroniser, the two smoothing multiply-add sequencers with the engine result commit, and the
// spreading-code generator's next tap state. Each unit block is one body for the eight units (the
// unit's number passed), its rare paths (timed start and stop, a new routing, a channel's start,
// resets, working sequencers) out of line: a clock walks through less code.
#include <cstdint>
#include <cstring>

#include "frame/bits.h"
#include "gnss/unit_blocks.h"
#include "gnss/unit_rows.h"

using Core = Vtestbench_processor_core;

// ---- Command latch and unit resets (per hart; plain copies of the extension's registers) ----------

void unit_cmd_latch_eval(Core& c, int k) {
    c.unit_cmd_valid[k] = static_cast<CData>((c.ise_cmd_valid[k][0] & 1) | ((c.ise_cmd_valid[k][1] & 1) << 1));
    for (int s = 0; s < 2; ++s) {
        GnssUnitState& g = c.units[2 * k + s];
        g.unit_cmd_word = static_cast<SData>(c.ise_cmd_word[k][s] & 0x3FF);
        g.unit_cmd_op1 = c.ise_cmd_op1[k][s];
        g.unit_cmd_op2 = c.ise_cmd_op2[k][s];
    }
}

// The two units' resets as one two-byte store, from a table of the enable's two bits (unit 2k's
// reset in the low byte).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "unit 2k's byte is the pair's low byte");
constexpr std::uint16_t kResetPairs[4] = {0x0000, 0x0001, 0x0100, 0x0101};

void unit_resets_eval(Core& c, int k) {
    std::memcpy(&c.unit_rstn[2 * k], &kResetPairs[c.ise_unit_en[k] & 3], 2);
}

// ---- Channel ready mask and activity merge ---------------------------------------------------------

void unit_mask_merge_eval(Core& c, int u) {
    GnssUnitState& g = c.units[u];
    const unsigned running = (g.chan_ready_evt | g.chan_force_mask) & g.chan_enable;
    g.chan_active = static_cast<CData>(running | (g.chan_manual_step & ~g.chan_enable));
}

namespace {

[[gnu::noinline, gnu::noclone]] void ready_mask(Core& c, GnssUnitState& g, int u) {
    if (!c.unit_chan_rstn[u]) {
        g.chan_ready = 0;
        g.chan_ready_q = 0;
        g.chan_ready_evt = 0;
        return;
    }
    // The channels that step while running with no start pending, at the last chip of their code.
    using namespace unit_rows;
    constexpr uint64_t k15 = 0x0F0F0F0F0F0F0F0FULL;
    const unsigned stepping = g.chan_step & g.code_run_mask & ~low_bits(row(g.chan_code_state)) & 0xFF;
    unsigned ready = 0;
    if (stepping) {
        const unsigned last = stepping & at_least_mask(row(g.tap_cnt_inc[0]) & k15, row(g.tap_lim[0]) & k15, 4);
        for (unsigned left = last; left; left &= left - 1) {
            const int ch = __builtin_ctz(left);
            if (g.code_chip_idx_inc[ch] == g.code_len[ch]) ready |= 1U << ch;
        }
    }
    g.chan_ready_q = g.chan_ready;
    g.chan_ready = static_cast<CData>(ready);
    g.chan_ready_evt = static_cast<CData>(ready & g.epoch_evt_en);
}

inline void chan_ready_mask(Vtestbench__Syms* __restrict vlSymsp, int u) {
    ready_mask(vlSymsp->core, vlSymsp->core.units[u], u);
}

void chan_mask_merge(Vtestbench__Syms* __restrict vlSymsp, int u) { unit_mask_merge_eval(vlSymsp->core, u); }

}  // namespace

// ---- Input sample selection and timed channel start and stop ---------------------------------------

namespace {

// Stream (1 to 8) that a channel's select code names.
constexpr unsigned kStreamOfCode[16] = {8, 1, 4, 5, 2, 3, 8, 8, 8, 8, 6, 7, 8, 8, 8, 8};

}  // namespace

namespace {

// The timed start and stop of the channels while one is armed: the next values from the time word.
[[gnu::noinline, gnu::cold]] void timed_armed(const Core& c, GnssUnitState& g, int k, int s) {
    const IData t = static_cast<IData>(c.unit_stream_word[k][s] & 0xFFFFFF);
    unsigned enable = 0, start_armed = 0, stop_armed = 0;
    for (int ch = 0; ch < 8; ++ch) {
        IData start_time = g.chan_start_time[ch];
        IData stop_time = g.chan_stop_time[ch];
        unsigned start_arm = (g.chan_start_armed >> ch) & 1;
        unsigned stop_arm = (g.chan_stop_armed >> ch) & 1;
        unsigned e = (g.chan_enable >> ch) & 1;
        // Equality only: an armed time that the clock has passed never fires.
        if (start_arm && start_time == t) {
            start_time = 0;
            start_arm = 0;
            e = 1;
        }
        if (stop_arm && stop_time == t) {  // after the start: both firing leaves the channel off
            stop_time = 0;
            stop_arm = 0;
            e = 0;
        }
        g.chan_start_time_next[ch] = start_time;
        g.chan_stop_time_next[ch] = stop_time;
        start_armed |= start_arm << ch;
        stop_armed |= stop_arm << ch;
        enable |= e << ch;
    }
    g.chan_enable_next = static_cast<CData>(enable);
    g.chan_start_armed_next = static_cast<CData>(start_armed);
    g.chan_stop_armed_next = static_cast<CData>(stop_armed);
}

// The timed channel start and stop (the sample-selection block's next values); the armed case,
// rare, out of line.
inline void timed_start_stop(Core& c, GnssUnitState& g, int k, int s) {
    if ((g.chan_start_armed | g.chan_stop_armed) & 0xFF) return timed_armed(c, g, k, s);
    std::memcpy(g.chan_start_time_next, g.chan_start_time, sizeof g.chan_start_time_next);
    std::memcpy(g.chan_stop_time_next, g.chan_stop_time, sizeof g.chan_stop_time_next);
    g.chan_enable_next = g.chan_enable;
    g.chan_start_armed_next = 0;
    g.chan_stop_armed_next = 0;
}

// The side's valid bit of each stream as a row (byte n - 1: stream n, 1 or 0).
inline uint64_t stream_valid_row(const Core& c, int k, int s) {
    uint64_t valid_row;
    std::memcpy(&valid_row, c.unit_sample_valid[k], sizeof valid_row);
    return (valid_row >> s) & 0x0101010101010101ULL;
}

}  // namespace

void unit_sample_select_eval(Core& c, int u) {
    GnssUnitState& g = c.units[u];
    const int k = u >> 1;
    const int s = u & 1;
    const uint64_t valid_row = stream_valid_row(c, k, s);
    const unsigned stream_valid = static_cast<unsigned>((valid_row * 0x0102040810204080ULL) >> 56);
    unsigned valid = 0;
    for (int ch = 0; ch < 8; ++ch) {
        const unsigned n = kStreamOfCode[g.chan_src_sel[ch] & 0xF];
        g.chan_sample[ch] = c.unit_sample_in[k][2 * (n - 1) + s];
        valid |= ((stream_valid >> (n - 1)) & 1U) << ch;
    }
    g.chan_sample_valid = static_cast<CData>(valid);
    timed_start_stop(c, g, k, s);
}

namespace {

[[gnu::noinline, gnu::cold]] void select_in_full(Core& c, int u) { unit_sample_select_eval(c, u); }

// The routing of select codes `codes` (the unit's `chan_src_sel` as a row).
[[gnu::noinline, gnu::cold]] void route_channels(UnitCmdRecord::Route& route, const GnssUnitState& g, uint64_t codes) {
    route.src_sel = codes;
    route.channels = 0;
    route.streams = 0;
    for (uint64_t& r : route.rows) r = 0;
    for (int ch = 0; ch < 8; ++ch) {
        const unsigned n = kStreamOfCode[g.chan_src_sel[ch] & 0xF];
        route.channels |= static_cast<uint64_t>(1U << ch) << (8 * (n - 1));
        route.rows[n - 1] |= 0xFFULL << (8 * ch);
        route.streams |= static_cast<CData>(1U << (n - 1));
    }
}

// The selection through a routing that is current.
[[gnu::always_inline]] inline void select_routed(const Core& c, GnssUnitState& g, const UnitCmdRecord::Route& route,
                                                 int u) {
    const int k = u >> 1;
    const int s = u & 1;
    // Each stream that has channels: its byte of the side's sample inputs into its channels' bytes
    // (most routings take one stream or two).
    const CData* in = c.unit_sample_in[k] + s;
    uint64_t samples = 0;
    for (unsigned left = route.streams; left; left &= left - 1) {
        const int n = __builtin_ctz(left);
        samples |= (in[2 * n] * unit_rows::kOnes) & route.rows[n];
    }
    unit_rows::put_row(g.chan_sample, samples);
    // The channels of the valid streams: each valid stream's byte of channels, all bytes merged.
    uint64_t valid = (stream_valid_row(c, k, s) * 0xFF) & route.channels;
    valid |= valid >> 32;
    valid |= valid >> 16;
    valid |= valid >> 8;
    g.chan_sample_valid = static_cast<CData>(valid);
}

// The routing rebuilt after a channel's select code moved, then the selection through it.
[[gnu::noinline, gnu::cold]] void select_rerouted(Vtestbench__Syms* __restrict vlSymsp, GnssUnitState& g, int u,
                                                 uint64_t codes) {
    UnitCmdRecord& record = vlSymsp->unitCmds;
    route_channels(record.route[u], g, codes);
    select_routed(vlSymsp->core, g, record.route[u], u);
    timed_start_stop(vlSymsp->core, g, u >> 1, u & 1);
}

// A unit with no routing (at the first selection, and always in a model run in full): the selection
// as above, and the routing built for the next.
[[gnu::noinline, gnu::cold]] void select_unrouted(Vtestbench__Syms* __restrict vlSymsp, GnssUnitState& g, int u,
                                                 uint64_t codes) {
    select_in_full(vlSymsp->core, u);
    UnitCmdRecord& record = vlSymsp->unitCmds;
    route_channels(record.route[u], g, codes);
    vt_kept::arm(vlSymsp, record.routes, 1U << u);
}

// The selection through the unit's routing, rebuilt when a channel's select code moved. The rare
// paths are tail calls: the common one saves no registers.
[[gnu::noinline, gnu::noclone]] void select_samples(Vtestbench__Syms* __restrict vlSymsp, GnssUnitState& g, int u) {
    const UnitCmdRecord& record = vlSymsp->unitCmds;
    const UnitCmdRecord::Route& route = record.route[u];
    const uint64_t codes = unit_rows::row(g.chan_src_sel);
    if (!vt_kept::armed(vlSymsp, record.routes, 1U << u)) return select_unrouted(vlSymsp, g, u, codes);
    if (codes != route.src_sel) return select_rerouted(vlSymsp, g, u, codes);
    select_routed(vlSymsp->core, g, route, u);
    timed_start_stop(vlSymsp->core, g, u >> 1, u & 1);
}

inline void sample_select(Vtestbench__Syms* __restrict vlSymsp, int u) {
    select_samples(vlSymsp, vlSymsp->core.units[u], u);
}

}  // namespace

// ---- Tap products, step strobe, channel reset synchroniser; smoothing sequencers and commit ---------

namespace {

// Code field that feeds each tap: fields 0 to 4 drive taps 2, 1, 3, 0 and 4.
constexpr unsigned kFieldOfTap[5] = {3, 1, 0, 2, 4};

// Bits 47:16 of a 64-bit product held as two words: the product shifted right by 16.
inline QData scaled_product(IData hi, IData lo) {
    const int64_t p = static_cast<int64_t>((static_cast<QData>(hi) << 32) | lo);
    return static_cast<QData>(p >> 16);
}

struct SmoothRegs {
    CData* state;
    CData* idle;
    CData* mul_start;
    IData* term1;
    IData* term2;
    IData* sum;
};

SmoothRegs angle_regs(GnssUnitState& g) {
    return {&g.seq_angle_smooth_state, &g.seq_angle_smooth_idle, &g.seq_angle_mul_start,
            &g.seq_angle_smooth_term1, &g.seq_angle_smooth_term2, &g.seq_angle_smooth_sum};
}

SmoothRegs mac_regs(GnssUnitState& g) {
    return {&g.seq_mac_smooth_state, &g.seq_mac_smooth_idle, &g.seq_mac_mul_start,
            &g.seq_mac_smooth_term1, &g.seq_mac_smooth_term2, &g.seq_mac_smooth_sum};
}

// One edge of a smoothing sequencer with its inputs as they stood before the edge (out of line:
// the sequencers work only while a scan's result is post-processed).
[[gnu::noinline]] void smooth_step(const SmoothRegs& r, bool go, bool mul_done, QData scaled) {
    *r.mul_start = 0;
    switch (*r.state & 7) {
    case 0:
        if (go) {
            *r.idle = 0;
            *r.mul_start = 1;
            *r.state = 1;
        }
        break;
    case 1: *r.state = 2; break;
    case 2:
        if (mul_done) {
            *r.term1 = static_cast<IData>(scaled);
            *r.mul_start = 1;
            *r.state = 3;
        }
        break;
    case 3: *r.state = 4; break;
    case 4:
        if (mul_done) {
            *r.term2 = static_cast<IData>(scaled);
            *r.state = 5;
        }
        break;
    case 5:
        *r.sum = *r.term1 + *r.term2;
        *r.idle = 1;
        *r.state = 0;
        break;
    default: *r.state = 0; break;
    }
}


// The five taps' choices for each 10-bit word of codes, one byte per tap (tap t in byte t): the
// taps that take the value (code 1) and those that take its negation (code 3).
struct TapChoice {
    uint64_t plus, minus;
};

struct TapChoices {
    TapChoice of[1024];
    uint64_t value[64], negated[64];  // a 6-bit value and its negation in each of five bytes
};

constexpr TapChoices tap_choices() {
    TapChoices t{};
    for (unsigned codes = 0; codes < 1024; ++codes) {
        for (int tap = 0; tap < 5; ++tap) {
            const unsigned code = (codes >> (2 * kFieldOfTap[tap])) & 3;
            if (code == 1) t.of[codes].plus |= 0xFFULL << (8 * tap);
            if (code == 3) t.of[codes].minus |= 0xFFULL << (8 * tap);
        }
    }
    for (unsigned v = 0; v < 64; ++v) {
        t.value[v] = v * 0x0101010101ULL;
        t.negated[v] = ((64 - v) & 0x3F) * 0x0101010101ULL;
    }
    return t;
}

constexpr TapChoices kTapChoices = tap_choices();

// The five tap products of a 6-bit value under a choice, one byte per tap.
inline uint64_t tap_products(const TapChoice& t, unsigned v) {
    return (kTapChoices.value[v & 0x3F] & t.plus) | (kTapChoices.negated[v & 0x3F] & t.minus);
}

// The codes of each channel's taps: an enabled channel's own, a disabled channel's from the
// command's second operand.
inline void tap_codes_row(const GnssUnitState& g, SData (&codes)[8]) {
    const IData p = g.cmd_param2;
    // The five 2-bit fields at bits 0, 4, 8, 12 and 16 of p closed up to bits 0..9: pairs of
    // fields first, then pairs of pairs.
    IData f = p & 0x33333;
    f = (f | f >> 2) & 0x0F0F0F;
    f = (f | f >> 4) & 0xFF00FF;
    const SData param_codes = static_cast<SData>((f & 0xFF) | (f >> 8 & 0x300));
    // All eight channels at once (channel c in lane c).
    typedef uint16_t Lanes __attribute__((vector_size(16)));
    const Lanes chan_bit = {1, 2, 4, 8, 16, 32, 64, 128}, zero = {};
    const Lanes enabled = reinterpret_cast<Lanes>((chan_bit & g.chan_enable) != zero);
    Lanes own;
    std::memcpy(&own, g.code_tap_word, sizeof own);
    const Lanes row = (own & 0x3FF & enabled) | (param_codes & ~enabled);
    std::memcpy(codes, &row, sizeof row);
}

// Channel ch's tap codes and products.
inline void form_taps(GnssUnitState& g, int ch, SData codes, unsigned vi, unsigned vq) {
    g.chan_tap_codes[ch] = codes;
    const TapChoice& t = kTapChoices.of[codes];
    const uint64_t pi = tap_products(t, vi), pq = tap_products(t, vq);
    std::memcpy(g.chan_tap_prod_i[ch], &pi, sizeof g.chan_tap_prod_i[ch]);
    std::memcpy(g.chan_tap_prod_q[ch], &pq, sizeof g.chan_tap_prod_q[ch]);
}

// The step strobe and the sequencers' combinational values.
void step_and_sequencer_outputs(GnssUnitState& g) {
    if (g.all_chan_idle) {
        g.chan_step = g.chan_single_step;
    } else {
        g.chan_step = static_cast<CData>(g.chan_enable & (g.chan_sample_valid_d3 | (g.test_sample_strobe ? 0xFF : 0)));
    }
    g.seq_angle_post_ok = static_cast<CData>(!g.seq_angle_post_idle || g.seq_angle_result_valid);
    g.seq_angle_delta = g.seq_angle_result - g.seq_angle_prev;
    g.seq_mac_post_ok = static_cast<CData>(!g.seq_mac_post_idle || g.seq_mac_result_valid);
    g.seq_mac_delta = g.seq_mac_result - g.seq_mac_prev;
    g.seq_angle_smooth_scaled = scaled_product(g.seq_angle_mul_prod_hi, g.seq_angle_mul_prod_lo);
    g.seq_mac_smooth_scaled = scaled_product(g.seq_mac_mul_prod_hi, g.seq_mac_mul_prod_lo);
    g.seq_angle_smooth_busy = static_cast<CData>(g.seq_angle_smooth_go || !g.seq_angle_smooth_idle);
    g.seq_mac_smooth_busy = static_cast<CData>(g.seq_mac_smooth_go || !g.seq_mac_smooth_idle);
}

}  // namespace

void unit_tap_products_outputs(Core& c, int u) {
    GnssUnitState& g = c.units[u];
    SData codes[8];
    tap_codes_row(g, codes);
    for (int ch = 0; ch < 8; ++ch) form_taps(g, ch, codes[ch], g.chan_iq_i[ch] & 0x3F, g.chan_iq_q[ch] & 0x3F);
    step_and_sequencer_outputs(g);
}

namespace {

// The tap products of the channels whose codes or sample values differ from those they were last
// formed from (every channel without a record), then the rest as above.
void tap_products_outputs(Vtestbench__Syms* __restrict vlSymsp, GnssUnitState& g, int u) {
    UnitTapRecord::Values& r = vlSymsp->unitTaps.unit[u];
    UnitTapRecord::Values now;
    tap_codes_row(g, now.codes);
    uint64_t vi, vq;
    std::memcpy(&vi, g.chan_iq_i, sizeof vi);
    std::memcpy(&vq, g.chan_iq_q, sizeof vq);
    vi &= 0x3F3F3F3F3F3F3F3FULL;
    vq &= 0x3F3F3F3F3F3F3F3FULL;
    std::memcpy(now.i, &vi, sizeof vi);
    std::memcpy(now.q, &vq, sizeof vq);
    uint64_t c0, c1, ri, rq, r0, r1;
    std::memcpy(&c0, now.codes, sizeof c0);
    std::memcpy(&c1, now.codes + 4, sizeof c1);
    std::memcpy(&r0, r.codes, sizeof r0);
    std::memcpy(&r1, r.codes + 4, sizeof r1);
    std::memcpy(&ri, r.i, sizeof ri);
    std::memcpy(&rq, r.q, sizeof rq);
    unsigned form = nonzero_lanes16(c0 ^ r0) | nonzero_lanes16(c1 ^ r1) << 4 | nonzero_bytes((vi ^ ri) | (vq ^ rq));
    const unsigned bit = 1U << u;
    KeptParts& parts = vlSymsp->unitTaps.parts;
    if (!vt_kept::armed(vlSymsp, parts, bit)) form = 0xFF;
    if (form) {
        for (unsigned left = form; left; left &= left - 1) {
            const int ch = __builtin_ctz(left);
            form_taps(g, ch, now.codes[ch], now.i[ch], now.q[ch]);
        }
        r = now;
        vt_kept::arm(vlSymsp, parts, bit);
    }
    step_and_sequencer_outputs(g);
}

}  // namespace

namespace {

[[gnu::noinline, gnu::cold]] void sequencers_reset(Core& c, GnssUnitState& g, int u) {
    g.chan_rst_sync = 0;
    c.unit_chan_rstn[u] = 0;
    const SmoothRegs angle = angle_regs(g), mac = mac_regs(g);
    for (const SmoothRegs* r : {&angle, &mac}) {
        *r->state = 0;
        *r->idle = 1;
        *r->mul_start = 0;
        *r->term1 = 0;
        *r->term2 = 0;
        *r->sum = 0;
    }
}

[[gnu::noinline, gnu::noclone]] void unit_taps(Vtestbench__Syms* __restrict vlSymsp, GnssUnitState& g, int u) {
    Core& c = vlSymsp->core;
    // The sequencers work on the values before the edge; the commit below replaces them.
    const bool angle_go = g.seq_angle_smooth_go, angle_done = g.seq_angle_mul_done;
    const bool mac_go = g.seq_mac_smooth_go, mac_done = g.seq_mac_mul_done;

    // Commit of the engine results and the post-processing control (no reset branch: during a
    // reset the blocks that form the next values supply the reset values).
    g.seq_angle_result = g.seq_angle_result_nxt;
    g.seq_angle_chan_ref = g.seq_angle_chan_ref_nxt;
    g.seq_angle_post_state = g.seq_angle_post_state_nxt & 7;
    g.seq_angle_result_valid = g.seq_angle_result_valid_nxt;
    g.seq_angle_post_arm = g.seq_angle_post_arm_nxt;
    g.seq_angle_mul_done = g.seq_angle_mul_done_nxt;
    g.seq_angle_smooth_go = g.seq_angle_smooth_go_nxt;
    g.seq_mac_result = g.seq_mac_result_nxt;
    g.seq_mac_chan_ref = g.seq_mac_chan_ref_nxt;
    g.seq_mac_post_state = g.seq_mac_post_state_nxt & 7;
    g.seq_mac_result_valid = g.seq_mac_result_valid_nxt;
    g.seq_mac_post_arm = g.seq_mac_post_arm_nxt;
    g.seq_mac_mul_done = g.seq_mac_mul_done_nxt;
    g.seq_mac_smooth_go = g.seq_mac_smooth_go_nxt;

    if (!c.unit_rstn[u]) {
        sequencers_reset(c, g, u);
    } else {
        c.unit_chan_rstn[u] = g.chan_rst_sync == 7;
        g.chan_rst_sync = static_cast<CData>(((g.chan_rst_sync << 1) & 6) | 1);
        // A sequencer at state 0 with no start only drops its multiplier start.
        if ((g.seq_angle_smooth_state & 7) || angle_go) {
            smooth_step(angle_regs(g), angle_go, angle_done, g.seq_angle_smooth_scaled);
        } else {
            g.seq_angle_mul_start = 0;
        }
        if ((g.seq_mac_smooth_state & 7) || mac_go) {
            smooth_step(mac_regs(g), mac_go, mac_done, g.seq_mac_smooth_scaled);
        } else {
            g.seq_mac_mul_start = 0;
        }
    }
    tap_products_outputs(vlSymsp, g, u);
}

inline void tap_products(Vtestbench__Syms* __restrict vlSymsp, int u) { unit_taps(vlSymsp, vlSymsp->core.units[u], u); }

}  // namespace

// ---- Spreading-code generator: next tap state ------------------------------------------------------

namespace {

// Each channel mask as a row of bytes: 0xFF for the channels in it, 0 for the others.
struct ByteRows {
    uint64_t of[256];
};

constexpr ByteRows byte_rows() {
    ByteRows t{};
    for (unsigned mask = 0; mask < 256; ++mask)
        for (int ch = 0; ch < 8; ++ch)
            if ((mask >> ch) & 1) t.of[mask] |= 0xFFULL << (8 * ch);
    return t;
}

constexpr ByteRows kByteRows = byte_rows();

// Tap 0's chips `chips` with those of the channels in `preload` taken from their current code
// positions (a channel's start, out of line).
[[gnu::noinline, gnu::cold]] CData preload_chips(const GnssUnitState& g, unsigned preload, CData chips) {
    for (unsigned left = preload; left; left &= left - 1) {
        const int ch = __builtin_ctz(left);
        unsigned chip = (g.code_word[ch] >> (g.code_bit_idx[ch] & 31)) & 1;
        if (((g.sec_code_en >> ch) & 1) && !((g.sec_chip >> ch) & 1)) chip ^= 1;
        chips = static_cast<CData>((chips & ~(1U << ch)) | (chip << ch));
    }
    return chips;
}

}  // namespace

namespace {

[[gnu::noinline, gnu::noclone]] void next_taps(GnssUnitState& g) {
    using namespace unit_rows;
    constexpr uint64_t k15 = 0x0F0F0F0F0F0F0F0FULL, k31 = 0x1F1F1F1F1F1F1F1FULL;
    // The five taps' chips and phases as words (tap k in byte k, channel c in bit c of each).
    const uint64_t chip = row5(g.tap_chip), phase = row5(g.tap_phase);
    uint64_t chip_nxt = chip, phase_nxt = phase;
    // The toggles of every channel as rows (bit k of byte c: tap k of channel c); a channel with no
    // start pending that does not step while running keeps its toggles.
    uint64_t ta = row(g.tap_toggle_a_reg) & k31, tb = row(g.tap_toggle_b_reg) & k31;
    const unsigned pending = low_bits(row(g.chan_code_state));
    const auto first_tap = [&](unsigned ch, unsigned value) {
        chip_nxt = (chip_nxt & ~(uint64_t{1} << ch)) | static_cast<uint64_t>(value & 1U) << ch;
    };
    // Start pending: only the preload of tap 0 from the current code position.
    const unsigned preload = pending & g.code_preload_mask & 0xFF;
    if (preload) {
        chip_nxt = (chip_nxt & ~uint64_t{0xFF}) | preload_chips(g, preload, static_cast<CData>(chip_nxt));
        phase_nxt &= ~static_cast<uint64_t>(preload);
        const uint64_t first = kByteRows.of[preload] & kOnes;
        ta &= ~first;
        tb &= ~first;
    }
    // Stepping while running: the delay line moves on where its counters reach their limits, taps 1
    // to 4 at once (byte k of `adv`: the channels whose tap k takes tap k - 1's chip and phase).
    const unsigned run = g.chan_step & g.code_run_mask & ~pending & 0xFF;
    if (run) {
        static_assert(sizeof g.tap_cnt_inc == 40 && sizeof g.tap_lim == 40, "five rows of eight");
        uint64_t adv = static_cast<uint64_t>(at_least_rows4(&g.tap_cnt_inc[1][0], &g.tap_lim[1][0])) << 8;
        adv &= run * 0x0101010100ULL;
        chip_nxt = (chip_nxt & ~adv) | (chip << 8 & adv);
        phase_nxt = (phase_nxt & ~adv) | (phase << 8 & adv);
        // A tap whose phase moves restarts its toggles.
        const uint64_t moved = adv & ((phase << 8) ^ phase);
        uint64_t restart = 0;
        for (int k = 1; k < 5; ++k) restart |= kByteRows.of[(moved >> (8 * k)) & 0xFF] & (kOnes << k);
        ta &= ~restart;
        tb &= ~restart;
        const unsigned adv0 = run & at_least_mask(row(g.tap_cnt_inc[0]) & k15, row(g.tap_lim[0]) & k15, 4);
        if (adv0) {
            phase_nxt = (phase_nxt & ~static_cast<uint64_t>(adv0)) | (~phase & adv0);
            const uint64_t first = kByteRows.of[adv0] & kOnes;
            ta &= ~first;
            tb &= ~first;
            for (unsigned left = adv0; left; left &= left - 1) {
                const int ch = __builtin_ctz(left);
                unsigned chip, sec;
                if (g.code_chip_idx_inc[ch] == g.code_len[ch]) {  // code epoch
                    chip = (g.code_bit_idx_inc[ch] & 31) ? g.code_word_next[ch] & 1 : g.code_word[ch] & 1;
                    sec = (g.sec_chip_next >> ch) & 1;
                } else {
                    chip = (g.code_word[ch] >> (g.code_bit_idx_inc[ch] & 31)) & 1;
                    sec = (g.sec_chip >> ch) & 1;
                }
                if (((g.sec_code_en >> ch) & 1) && !sec) chip ^= 1;
                first_tap(ch, chip);
            }
        }
        // The toggles flip where their counters reach their limits.
        if (const unsigned on = run & g.toggle_a_en) {
            const uint64_t lim = row(g.toggle_a_lim) & k15, chans = kByteRows.of[on];
            for (int k = 0; k < 5; ++k) ta ^= at_least(row(g.toggle_a_cnt_inc[k]) & k15, lim, 4) & chans & (kOnes << k);
        }
        if (const unsigned on = run & g.toggle_b_en) {
            const uint64_t lim = row(g.toggle_b_lim) & k15, chans = kByteRows.of[on];
            for (int k = 0; k < 5; ++k) tb ^= at_least(row(g.toggle_b_cnt_inc[k]) & k15, lim, 4) & chans & (kOnes << k);
        }
    }
    put_row(g.tap_toggle_a, ta);
    put_row(g.tap_toggle_b, tb);
    put_row5(g.tap_chip_nxt, chip_nxt);
    put_row5(g.tap_phase_nxt, phase_nxt);
}

}  // namespace

void unit_code_gen_eval(Core& c, int u) { next_taps(c.units[u]); }

namespace {

void cmd_latch(Vtestbench__Syms* __restrict vlSymsp, int k) { unit_cmd_latch_eval(vlSymsp->core, k); }
void unit_resets(Vtestbench__Syms* __restrict vlSymsp, int k) { unit_resets_eval(vlSymsp->core, k); }
void code_gen(Vtestbench__Syms* __restrict vlSymsp, int u) { unit_code_gen_eval(vlSymsp->core, u); }

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_unit_cmd_latch, cmd_latch, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_unit_cmd_latch, cmd_latch, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_unit_cmd_latch, cmd_latch, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_unit_cmd_latch, cmd_latch, 3)
VT_EACH(_sequent__core__hart_unit_cmd_latch, cmd_latch, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_unit_resets, unit_resets, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_unit_resets, unit_resets, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_unit_resets, unit_resets, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_unit_resets, unit_resets, 3)
VT_EACH(_sequent__core__hart_unit_resets, unit_resets, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_chan_ready_mask, chan_ready_mask, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_chan_ready_mask, chan_ready_mask, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_chan_ready_mask, chan_ready_mask, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_chan_ready_mask, chan_ready_mask, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_chan_ready_mask, chan_ready_mask, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_chan_ready_mask, chan_ready_mask, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_chan_ready_mask, chan_ready_mask, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_chan_ready_mask, chan_ready_mask, 7)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit0_chan_mask_merge, chan_mask_merge, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit1_chan_mask_merge, chan_mask_merge, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit2_chan_mask_merge, chan_mask_merge, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit3_chan_mask_merge, chan_mask_merge, 3)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit4_chan_mask_merge, chan_mask_merge, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit5_chan_mask_merge, chan_mask_merge, 5)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit6_chan_mask_merge, chan_mask_merge, 6)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit7_chan_mask_merge, chan_mask_merge, 7)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit0_sample_select, sample_select, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit1_sample_select, sample_select, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit2_sample_select, sample_select, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit3_sample_select, sample_select, 3)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit4_sample_select, sample_select, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit5_sample_select, sample_select, 5)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit6_sample_select, sample_select, 6)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__unit7_sample_select, sample_select, 7)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_tap_products, tap_products, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_tap_products, tap_products, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_tap_products, tap_products, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_tap_products, tap_products, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_tap_products, tap_products, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_tap_products, tap_products, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_tap_products, tap_products, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_tap_products, tap_products, 7)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit0_code_gen, code_gen, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit1_code_gen, code_gen, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit2_code_gen, code_gen, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit3_code_gen, code_gen, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit4_code_gen, code_gen, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit5_code_gen, code_gen, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit6_code_gen, code_gen, 6)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__unit7_code_gen, code_gen, 7)
