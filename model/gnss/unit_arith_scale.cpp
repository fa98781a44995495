// Prompt-level scale engine: at each ready event of a channel with its auxiliary enable set, the
// channel's prompt I and Q dumps, shifted right by the channel's scale, are squared (low 32 bits
// of the product), P = I^2 + Q^2 is added to the running power sum and (P >> 12)^2 to the running
// squared-power sum; a ready event with the event enable set makes the channel's next processing
// publish both sums, restart them and adapt the scale (up on a large sum or an overflow, down on
// a small one).
#include "gnss/unit_arith.h"

namespace unit_arith {

namespace {

constexpr CData kResetScale = 6;

uint64_t add_sum(const Unit& g) { return static_cast<uint64_t>(g.seq_scale_add_a) + g.seq_scale_add_b; }

IData shifted_dump(IData dump, CData shift) {
    return static_cast<IData>(static_cast<int32_t>(Wide::sext(dump, 20)) >> (shift & 0xF));
}

void load_operand(Unit& g, IData v) {
    g.seq_scale_opnd_a = v;
    g.seq_scale_opnd_b = v;
    g.seq_scale_sq_start = 1;
}

// The computation's steps; every input as it stood before the edge.
void compute(Unit& g, CData sq_done, IData sq_prod) {
    const bool active = !g.seq_scale_calc_idle || g.seq_scale_go;
    g.seq_scale_sq_start = 0;
    g.seq_scale_calc_done = 0;
    if (!active) return;
    const uint64_t sum = add_sum(g);
    const bool carry = (sum >> 32) & 1;
    const IData slo = static_cast<IData>(sum);
    const auto next = [&](CData n) { g.seq_scale_calc_state = n; };
    switch (g.seq_scale_calc_state) {
    case 0:
        if (!g.seq_scale_go) break;
        g.seq_scale_calc_idle = 0;
        g.seq_scale_ovf_pow = 0;
        g.seq_scale_ovf_pow2 = 0;
        load_operand(g, shifted_dump(g.seq_scale_in_i, g.seq_scale_shift));
        next(1);
        break;
    case 1: case 3: next(g.seq_scale_calc_state + 1); break;
    case 2:
        if (!sq_done) break;
        g.seq_scale_add_a = sq_prod;
        load_operand(g, shifted_dump(g.seq_scale_in_q, g.seq_scale_shift));
        next(3);
        break;
    case 4:
        if (!sq_done) break;
        g.seq_scale_add_b = sq_prod;
        next(5);
        break;
    case 5:
        if (!carry) {
            g.seq_scale_add_b = slo;
            g.seq_scale_add_a = g.seq_scale_pow_in;
            load_operand(g, slo >> 12);
            next(6);
        } else {
            g.seq_scale_ovf_pow = 1;
            next(8);
        }
        break;
    case 6:
        if (carry) g.seq_scale_ovf_pow = 1;
        else g.seq_scale_pow_sum = slo;
        next(7);
        break;
    case 7:
        if (!sq_done) break;
        g.seq_scale_add_a = g.seq_scale_pow2_in;
        g.seq_scale_add_b = sq_prod;
        next(8);
        break;
    case 8:
        if (!g.seq_scale_ovf_pow && !carry) {
            g.seq_scale_pow2_out = slo;
            g.seq_scale_pow_out = g.seq_scale_pow_sum;
        } else {
            g.seq_scale_pow2_out = g.seq_scale_pow2_in;
            g.seq_scale_pow_out = g.seq_scale_pow_in;
        }
        g.seq_scale_ovf_pow2 = carry;
        next(9);
        break;
    case 9:
        g.seq_scale_calc_idle = 1;
        g.seq_scale_calc_done = 1;
        next(0);
        break;
    default:  // 10 to 31
        g.seq_scale_calc_idle = 1;
        next(0);
        break;
    }
}

}  // namespace

void scale_reset(Unit& g) {
    for (int ch = 0; ch < 8; ++ch) {
        g.chan_prompt_scale[ch] = kResetScale;
        g.chan_prompt_pow_acc[ch] = g.chan_prompt_pow2_acc[ch] = 0;
        g.chan_prompt_pow_out[ch] = g.chan_prompt_pow2_out[ch] = 0;
    }
    g.seq_scale_pending = g.seq_scale_dump_req = g.seq_scale_ovf_seen = 0;
    g.seq_scale_state = g.seq_scale_chan = 0;
    g.seq_scale_in_i = g.seq_scale_in_q = 0;
    g.seq_scale_pow_in = g.seq_scale_pow2_in = 0;
    g.seq_scale_shift = kResetScale;
    g.seq_scale_go = g.seq_scale_calc_state = 0;
    g.seq_scale_calc_idle = 1;
    g.seq_scale_calc_done = 0;
    g.seq_scale_opnd_a = g.seq_scale_opnd_b = 0;
    g.seq_scale_add_a = g.seq_scale_add_b = 0;
    g.seq_scale_pow_sum = g.seq_scale_pow_out = g.seq_scale_pow2_out = 0;
    g.seq_scale_ovf_pow = g.seq_scale_ovf_pow2 = 0;
    g.seq_scale_sq_start = 0;
}

namespace {

// The step of an engine not at rest.
__attribute__((noinline)) void scale_run(Unit& g, CData sq_done_before, IData sq_prod_lo_before) {
    // Values before the edge that the scan reads and the computation changes.
    const bool calc_done = g.seq_scale_calc_done;
    const IData pw = g.seq_scale_pow_out, p2 = g.seq_scale_pow2_out;
    const bool ovf = g.seq_scale_ovf_pow || g.seq_scale_ovf_pow2;
    const CData pending = g.seq_scale_pending, dump_req = g.seq_scale_dump_req, ovf_seen = g.seq_scale_ovf_seen;
    const CData ch = g.seq_scale_chan & 7;
    const CData bitc = static_cast<CData>(1U << ch);
    const CData scale_before = g.chan_prompt_scale[ch];

    // The computation reads its start, inputs and squarer as they stood before the edge.
    compute(g, sq_done_before, sq_prod_lo_before);

    // Event collection; the scan's clears below apply to the new masks.
    g.seq_scale_pending = pending | (g.chan_ready_evt & g.chan_aux_enable_mask);
    g.seq_scale_dump_req = dump_req | (g.chan_ready_evt & g.chan_event_enable_mask);

    // Command 0x009 resets the scale; an adaptation at the same edge wins (below).
    for (unsigned left = g.chan_op09_strobe & 0xFFU; left; left &= left - 1)
        g.chan_prompt_scale[__builtin_ctz(left)] = kResetScale;

    g.seq_scale_go = 0;
    switch (g.seq_scale_state) {
    case 0:
        if (pending & bitc) {
            g.seq_scale_in_i = g.seq_prompt_i[ch] & 0xFFFFF;
            g.seq_scale_in_q = g.seq_prompt_q[ch] & 0xFFFFF;
            g.seq_scale_pow_in = g.chan_prompt_pow_acc[ch];
            g.seq_scale_pow2_in = g.chan_prompt_pow2_acc[ch];
            g.seq_scale_shift = scale_before;
            g.seq_scale_go = 1;
            g.seq_scale_pending &= static_cast<CData>(~bitc);
            g.seq_scale_state = 1;
        } else if (pending != 0) {
            g.seq_scale_chan = static_cast<CData>((ch + 1) & 7);
        }
        break;
    case 1:
        if (!calc_done) break;
        if (ovf) g.seq_scale_ovf_seen |= bitc;
        if (!(dump_req & bitc)) {
            g.chan_prompt_pow_acc[ch] = pw;
            g.chan_prompt_pow2_acc[ch] = p2;
        } else {
            g.seq_scale_dump_req &= static_cast<CData>(~bitc);
            g.chan_prompt_pow_acc[ch] = 0;
            g.chan_prompt_pow2_acc[ch] = 0;
            g.chan_prompt_pow_out[ch] = pw;
            g.chan_prompt_pow2_out[ch] = p2;
            CData s = scale_before;
            bool adapt = true;
            if ((ovf_seen & bitc) || ovf) {
                g.seq_scale_ovf_seen &= static_cast<CData>(~bitc);
                if (s < 15) ++s;
            } else if (((pw >> 29) & 3) == 3) {
                if (s < 15) ++s;
            } else if ((pw >> 27) == 0) {
                if (s > 0) --s;
            } else {
                adapt = false;
            }
            if (adapt) {
                g.chan_prompt_scale[ch] = s;
                g.chan_prompt_pow_out[ch] = 0;
                g.chan_prompt_pow2_out[ch] = 0;
            }
        }
        g.seq_scale_state = 0;
        break;
    default:  // 2 and 3 do not occur
        g.seq_scale_state = 0;
        break;
    }
}

}  // namespace

bool scale_step(Unit& g, CData sq_done_before, IData sq_prod_lo_before, bool full) {
    // The computation idle and not started, the scan at rest with nothing pending and no scale
    // reset: only the events are collected and the pulses end.
    if (!full && g.seq_scale_calc_idle && !g.seq_scale_go && g.seq_scale_state == 0 && g.seq_scale_pending == 0 &&
        g.chan_op09_strobe == 0) {
        g.seq_scale_sq_start = 0;
        g.seq_scale_calc_done = 0;
        g.seq_scale_pending = g.chan_ready_evt & g.chan_aux_enable_mask;
        g.seq_scale_dump_req |= g.chan_ready_evt & g.chan_event_enable_mask;
        return false;
    }
    scale_run(g, sq_done_before, sq_prod_lo_before);
    return true;
}

void scale_outputs(Unit& g) {
    g.seq_scale_add_sum = add_sum(g);
    g.seq_scale_ovf = g.seq_scale_ovf_pow | g.seq_scale_ovf_pow2;
    g.seq_scale_calc_active = !g.seq_scale_calc_idle || g.seq_scale_go;
    IData pack = 0;
    for (int ch = 0; ch < 8; ++ch) {
        pack |= static_cast<IData>(g.chan_prompt_scale[ch] & 0xF) << (4 * ch);
        g.chan_wide_a[ch] = g.chan_prompt_pow2_out[ch];
        g.chan_wide_b[ch] = g.chan_prompt_pow_out[ch];
    }
    g.chan_nibble_word = pack;
}

}  // namespace unit_arith
