// Angle engine: atan2(y, x), or atan(y / x) on request, in degrees with 23 fraction bits
// (0x2D000000 = 90 degrees). The smaller magnitude is divided by the larger in a 24-step
// restoring divider; the ratio goes through a four-segment piecewise-linear arctangent on one
// 32-bit adder, which also takes the octant step (90 degrees minus the value) and the quadrant
// step (plus or minus 180 degrees).
//
// The divider takes its operands as unsigned 24-bit magnitudes, so an input of -2^23 (magnitude
// 2^23) gives the angle of the true vector.
#include "gnss/unit_arith.h"

namespace unit_arith {

namespace {

constexpr IData k24 = 0xFFFFFF;
constexpr IData kDeg90 = 0x2D000000, kDegMinus90 = 0xD3000000;
constexpr IData kDeg180 = 0x5A000000, kDegMinus180 = 0xA6000000;

enum Quadrant : CData { kTwoQuadrant = 0, kRight = 1, kLeftUpper = 2, kLeftLower = 3, kUp = 4, kDown = 5, kOrigin = 6 };

void finish_run(Unit& g) {
    g.seq_angle_done_nxt = 1;
    g.seq_angle_idle = 1;
    g.seq_angle_state = 0;
}

// The quadrant step: the next sum adds plus or minus 180 degrees to the value, negated first
// when the signs differ.
void quadrant_step(Unit& g, IData sum) {
    if (g.seq_angle_sign_diff) {
        g.seq_angle_add_a = ~sum;
        g.seq_angle_carry_in = 1;
    } else {
        g.seq_angle_add_a = sum;
    }
    g.seq_angle_add_b = g.seq_angle_quadrant == kLeftUpper ? kDeg180 : kDegMinus180;
    g.seq_angle_state = 7;
}

void finish_value(Unit& g, IData sum) {
    g.seq_angle_result_nxt = g.seq_angle_sign_diff ? ~sum : sum;
    finish_run(g);
}

void classify(Unit& g) {
    g.seq_angle_classify = 0;
    g.seq_angle_sign_diff = static_cast<CData>(bit_of(g.seq_angle_in0 ^ g.seq_angle_in1, 23));
    if (!g.seq_angle_two_quadrant) {
        const bool x_pos = !g.seq_angle_in0_neg && !g.seq_angle_in0_zero;
        CData q;
        if (x_pos) q = kRight;
        else if (g.seq_angle_in0_neg) q = g.seq_angle_in1_neg ? kLeftLower : kLeftUpper;
        else if (g.seq_angle_in1_zero) q = kOrigin;
        else q = g.seq_angle_in1_neg ? kDown : kUp;
        g.seq_angle_quadrant = q;
        if (q >= kUp) {
            g.seq_angle_result_nxt = q == kUp ? kDeg90 : q == kDown ? kDegMinus90 : 0;
            g.seq_angle_state = 8;
            return;
        }
    } else {
        g.seq_angle_quadrant = kTwoQuadrant;
    }
    if (g.seq_angle_in0_mag < g.seq_angle_in1_mag) {
        g.seq_angle_div_dividend = g.seq_angle_in0_mag;
        g.seq_angle_div_divisor = g.seq_angle_in1_mag;
        g.seq_angle_swapped = 1;
    } else {
        g.seq_angle_div_dividend = g.seq_angle_in1_mag;
        g.seq_angle_div_divisor = g.seq_angle_in0_zero ? 1 : g.seq_angle_in0_mag;
    }
    g.seq_angle_div_start = 1;
}

// The sequencer's step codes after classification; sum and q as they stood before the edge.
void sequence(Unit& g, IData sum, IData q, bool div_idle) {
    switch (g.seq_angle_state) {
    case 0:
        if (!div_idle) break;
        g.seq_angle_add_a = q << 5;
        switch ((q >> 21) & 7) {
        case 0: g.seq_angle_add_b = q << 4; g.seq_angle_state = 1; break;
        case 1: g.seq_angle_add_b = q << 4; g.seq_angle_state = 2; break;
        case 2: g.seq_angle_add_b = q << 3; g.seq_angle_state = 3; break;
        default: g.seq_angle_add_b = 0x6800000; g.seq_angle_state = 5; break;
        }
        break;
    case 1: g.seq_angle_add_a = sum; g.seq_angle_add_b = q << 3; g.seq_angle_state = 5; break;
    case 2: g.seq_angle_add_a = sum; g.seq_angle_add_b = q << 1; g.seq_angle_state = 4; break;
    case 3: g.seq_angle_add_a = sum; g.seq_angle_add_b = 0x3400000; g.seq_angle_state = 5; break;
    case 4: g.seq_angle_add_a = sum; g.seq_angle_add_b = 0xC00000; g.seq_angle_state = 5; break;
    case 5:
        if (g.seq_angle_swapped) {
            g.seq_angle_add_a = kDeg90;
            g.seq_angle_add_b = ~sum;
            g.seq_angle_carry_in = 1;
            g.seq_angle_state = 6;
        } else if (g.seq_angle_quadrant >= kLeftUpper) {
            quadrant_step(g, sum);
        } else {
            finish_value(g, sum);
        }
        break;
    case 6:
        g.seq_angle_carry_in = 0;
        if (g.seq_angle_quadrant >= kLeftUpper) quadrant_step(g, sum);
        else finish_value(g, sum);
        break;
    case 7:
        g.seq_angle_result_nxt = sum;
        finish_run(g);
        break;
    default:  // 8 to 15: answered at classification
        finish_run(g);
        break;
    }
}

IData div_trial(const Unit& g) {
    const IData num = ((g.seq_angle_div_rem & 0x7FFFFF) << 1) | bit_of(g.seq_angle_div_shift, 23);
    return (num - g.seq_angle_div_dmag) & 0x1FFFFFF;
}

QData add_sum(const Unit& g) {
    return static_cast<QData>(g.seq_angle_add_a) + g.seq_angle_add_b + g.seq_angle_carry_in;
}

void divide(Unit& g) {
    if (g.seq_angle_div_idle) {
        if (!g.seq_angle_div_start) return;
        const IData m = g.seq_angle_div_dividend & k24;
        g.seq_angle_div_rem = m >> 1;
        g.seq_angle_div_shift = (m & 1) << 23;
        g.seq_angle_div_dmag = g.seq_angle_div_divisor & k24;
        g.seq_angle_div_qneg = 0;
        g.seq_angle_div_count = 24;
        g.seq_angle_div_run = 1;
        g.seq_angle_div_idle = 0;
    } else if (g.seq_angle_div_run) {
        const IData trial = div_trial(g);
        const IData old_shift = g.seq_angle_div_shift;
        const IData qbit = bit_of(trial, 24) ? 0 : 1;
        g.seq_angle_div_shift = ((old_shift << 1) | qbit) & k24;
        g.seq_angle_div_rem = qbit ? (trial & k24) : (((g.seq_angle_div_rem << 1) | bit_of(old_shift, 23)) & k24);
        if (g.seq_angle_div_count == 1) g.seq_angle_div_run = 0;
        g.seq_angle_div_count = (g.seq_angle_div_count - 1) & 0x7F;
    } else {
        const IData s = g.seq_angle_div_shift;
        g.seq_angle_div_quot = g.seq_angle_div_qneg ? (0 - s) & k24 : s;
        g.seq_angle_div_idle = 1;
    }
}

}  // namespace

void angle_reset(Unit& g) {
    g.seq_angle_idle = 1;
    g.seq_angle_in0 = g.seq_angle_in1 = 0;
    g.seq_angle_two_quadrant = g.seq_angle_classify = g.seq_angle_quadrant = 0;
    g.seq_angle_sign_diff = g.seq_angle_swapped = g.seq_angle_div_start = g.seq_angle_state = 0;
    g.seq_angle_div_dividend = g.seq_angle_div_divisor = 0;
    g.seq_angle_add_a = g.seq_angle_add_b = 0;
    g.seq_angle_carry_in = 0;
    g.seq_angle_div_idle = 1;
    g.seq_angle_div_run = g.seq_angle_div_count = g.seq_angle_div_qneg = 0;
    g.seq_angle_div_rem = g.seq_angle_div_shift = g.seq_angle_div_dmag = g.seq_angle_div_quot = 0;
    g.seq_angle_done_nxt = 0;
    g.seq_angle_result_nxt = 0;
}

namespace {

// The step of an engine not at rest.
__attribute__((noinline)) void angle_run(Unit& g) {
    // The sequencer reads the divider's idle flag and quotient, the adder's sum and its own flags
    // as they stood before the edge.
    const bool div_idle = g.seq_angle_div_idle;
    const IData q = g.seq_angle_div_quot;
    const IData sum = static_cast<IData>(add_sum(g));
    const bool div_start = g.seq_angle_div_start;
    const bool classify_now = g.seq_angle_classify;
    g.seq_angle_done_nxt = 0;
    divide(g);

    if (!g.seq_angle_in_valid) return;
    if (g.seq_angle_idle && g.seq_angle_go_100) {
        const bool sw = g.seq_a_sw_mode;
        g.seq_angle_in0 = (sw ? g.cmd_param1 : g.seq_angle_auto_in0) & k24;
        g.seq_angle_in1 = (sw ? g.cmd_param2 : g.seq_angle_auto_in1) & k24;
        g.seq_angle_two_quadrant =
            static_cast<CData>(sw ? g.seq_angle_go_101 & 1 : bit_of(g.chan_group_aux, g.seq_a_auto_chan & 7));
        g.seq_angle_classify = 1;
        g.seq_angle_idle = 0;
        g.seq_angle_swapped = 0;
        g.seq_angle_carry_in = 0;
        g.seq_angle_state = 0;
    } else if (classify_now) {
        classify(g);
    } else if (div_start) {
        g.seq_angle_div_start = 0;
    } else {
        sequence(g, sum, q, div_idle);
    }
}

}  // namespace

bool angle_step(Unit& g, bool full) {
    // Without valid inputs and with the divider idle and not started, only the done pulse ends.
    if (!full && !g.seq_angle_in_valid && g.seq_angle_div_idle && !g.seq_angle_div_start) {
        g.seq_angle_done_nxt = 0;
        return false;
    }
    angle_run(g);
    return true;
}

void angle_outputs(Unit& g) {
    g.seq_angle_div_trial = div_trial(g);
    g.seq_angle_add_sum = add_sum(g);
}

}  // namespace unit_arith
