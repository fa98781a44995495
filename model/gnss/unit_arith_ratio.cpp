// Tap-power ratio engine: for up to eight 24-bit terms,
//   N = tin^2 - t0^2 + t1^2 - t2^2 + h(t3^2) - h(t4^2) + h(t5^2) - h(t6^2)
//   D = tin^2 + t0^2 + t1^2 + t2^2 + h(t3^2) + h(t4^2) + h(t5^2) + h(t6^2)
// and N * 2^30 / D truncated toward zero (h halves arithmetically; the half-weight terms only in
// an eight-term run). Squares come from the copy seq_mac_sq of the multiplier; one 47-bit adder
// feeds both sums, all modulo 2^47; a 47-step restoring divider of its own gives the quotient.
#include "gnss/unit_arith.h"

namespace unit_arith {

namespace {

// One squarer and one adder are time-shared by a step sequence in ratio_run, which advances at
// most one step per clock. Each square enters the adder twice, first for the numerator and then
// for the denominator, and the sum is stored one step after its operands are loaded. While the
// adder handles one square, the squarer already works on the next term. The finished sums go to
// the divider, whose quotient ends the run with a one-clock done pulse. ratio_step skips all this
// at rest, and ratio_outputs derives the visible values from the registers.
constexpr unsigned kW = 47;
constexpr IData k24 = 0xFFFFFF;

uint64_t add_sum(const Unit& g) { return Wide::cut(g.seq_mac_add_a + g.seq_mac_add_b + g.seq_mac_add_cin, kW); }

// Bit 47 of the 48-bit difference is the borrow, which divide reads as "does not fit".
uint64_t div_trial(const Unit& g) {
    const uint64_t shifted = Wide::cut((g.seq_mac_div_rem << 1) | (Wide::sign(g.seq_mac_div_quo, kW) ? 1 : 0), kW);
    return Wide::cut(shifted - g.seq_mac_div_dvsr, kW + 1);
}

// The start is a pulse: ratio_run clears it on its next call, after the bank has seen it.
void square(Unit& g, IData term) {
    g.seq_mac_sq_opnd_a = term & k24;
    g.seq_mac_sq_opnd_b = term & k24;
    g.seq_mac_sq_start = 1;
}

void finish(Unit& g, IData result) {
    g.seq_mac_idle = 1;
    g.seq_mac_done_nxt = 1;
    g.seq_mac_result_nxt = result;
    g.seq_mac_step = 0;
}

// The 94-bit dividend |dvd| * 2^30 is spread over rem (upper half) and quo (lower half), so 47
// shifts yield the quotient. This needs rem to start below the divisor, which holds for |N| <= D.
// With 8 and 10, rem starts at 0, quo at 8 * 2^30, and the result is 858993459, or 0.8 * 2^30
// truncated.
void divide(Unit& g) {
    if (g.seq_mac_div_done) {
        if (!g.seq_mac_div_start) return;
        const uint64_t dvd = Wide::mag(g.seq_mac_div_dvd, kW);
        g.seq_mac_div_dvsr = Wide::mag(g.seq_mac_div_dvs, kW);
        g.seq_mac_div_rem = dvd >> 17;  // bits 93:47 of |dvd| * 2^30
        g.seq_mac_div_quo = Wide::cut(dvd << 30, kW);
        g.seq_mac_div_qsign = static_cast<CData>(Wide::sign(g.seq_mac_div_dvd, kW) ^ Wide::sign(g.seq_mac_div_dvs, kW));
        g.seq_mac_div_count = 47;
        g.seq_mac_div_busy = 1;
        g.seq_mac_div_done = 0;
    } else if (g.seq_mac_div_busy) {
        const uint64_t t = div_trial(g);
        const bool fits = !Wide::sign(t, kW + 1);
        const uint64_t old_quo = g.seq_mac_div_quo;
        g.seq_mac_div_quo = Wide::cut(old_quo << 1, kW) | (fits ? 1 : 0);
        g.seq_mac_div_rem = fits ? Wide::cut(t, kW)
                                 : Wide::cut((g.seq_mac_div_rem << 1) | (Wide::sign(old_quo, kW) ? 1 : 0), kW);
        if (g.seq_mac_div_count == 1) g.seq_mac_div_busy = 0;
        g.seq_mac_div_count = (g.seq_mac_div_count - 1) & 0x7F;
    } else {
        g.seq_mac_div_result = g.seq_mac_div_qsign ? Wide::neg(g.seq_mac_div_quo, kW) : g.seq_mac_div_quo;
        g.seq_mac_div_done = 1;
    }
}

}  // namespace

void ratio_reset(Unit& g) {
    g.seq_mac_step = 0;
    g.seq_mac_idle = 1;
    for (IData& t : g.seq_mac_term) t = 0;
    g.seq_mac_sq_opnd_a = g.seq_mac_sq_opnd_b = 0;
    g.seq_mac_add_a = g.seq_mac_add_b = 0;
    g.seq_mac_add_cin = 0;
    g.seq_mac_num = g.seq_mac_den = 0;
    g.seq_mac_sq_start = 0;
    g.seq_mac_div_start = 0;
    g.seq_mac_div_done = 1;
    g.seq_mac_div_dvd = g.seq_mac_div_dvs = g.seq_mac_div_quo = g.seq_mac_div_rem = g.seq_mac_div_dvsr = 0;
    g.seq_mac_div_count = g.seq_mac_div_qsign = g.seq_mac_div_busy = 0;
    g.seq_mac_div_result = 0;
    g.seq_mac_done_nxt = 0;
    g.seq_mac_result_nxt = 0;
}

namespace {

// The step of an engine not at rest.
__attribute__((noinline)) void ratio_run(Unit& g, CData sq_done_before, QData sq_prod55_before) {
    // Everything below reads the values before the edge: the adder's sum, the divider's done flag
    // and result, and the squarer's product and done flag (passed in, the bank has stepped).
    const uint64_t sum = add_sum(g);
    const bool div_done = g.seq_mac_div_done;
    const uint64_t div_result = g.seq_mac_div_result;
    const uint64_t p = Wide::cut(sq_prod55_before, kW);
    // Copying bit 46 back makes the shift arithmetic in 47 bits; an odd square rounds down, so 9
    // gives 4.
    const uint64_t h = (p >> 1) | (p & (1ULL << (kW - 1)));
    const bool sq_done = sq_done_before;
    const CData step = g.seq_mac_step;
    divide(g);
    // These clears must follow divide, which reads the divider's start, and precede the switch,
    // which may raise either start again.
    g.seq_mac_sq_start = 0;
    g.seq_mac_div_start = 0;
    g.seq_mac_done_nxt = 0;
    // With seq_mac_go low the sequence pauses in its current step, while a division under way
    // continues. Nothing is lost, because both done flags are levels that can still be read on
    // resuming.
    if (!g.seq_mac_go) return;

    auto& a = g.seq_mac_add_a;
    auto& b = g.seq_mac_add_b;
    auto& cin = g.seq_mac_add_cin;
    const uint64_t old_b = b;
    const auto next = [&](CData n) { g.seq_mac_step = n; };
    switch (step) {
    case 0:
        if (!g.seq_mac_go_105) break;
        g.seq_mac_idle = 0;
        if (g.seq_b_sw_mode) {
            g.seq_mac_term[0] = g.cmd_param1 & k24;
            g.seq_mac_term[1] = g.seq_mac_sw_in1 & k24;
            g.seq_mac_term[2] = g.cmd_param2 & k24;
        } else {
            g.seq_mac_term[0] = g.seq_mac_coef0 & k24;
            g.seq_mac_term[1] = g.seq_mac_coef1 & k24;
            g.seq_mac_term[2] = g.seq_mac_coef2 & k24;
            if (g.seq_b_auto_go) {
                g.seq_mac_term[3] = g.seq_mac_coef3 & k24;
                g.seq_mac_term[4] = g.seq_mac_coef4 & k24;
                g.seq_mac_term[5] = g.seq_mac_coef5 & k24;
                g.seq_mac_term[6] = g.seq_mac_coef6 & k24;
            }
        }
        // The input itself is squared at once and never stored; the other terms are latched
        // because they are needed many clocks later.
        square(g, g.seq_mac_in);
        next(1);
        break;
    // One clock must pass after a start, because the done flag read here still belongs to the
    // previous operation and would pass off the old result as new. Steps 5, 7, 9, 11, 13 and 15
    // fill the same gap with adder work.
    case 1: case 3: case 19: next(step + 1); break;
    case 2:
        if (!sq_done) break;
        g.seq_mac_num = p;
        square(g, g.seq_mac_term[0]);
        next(3);
        break;
    case 4:
        if (!sq_done) break;
        // Subtracts by adding the complement plus one. With an input of 3 and a first term of 1,
        // this forms 9 - 1 = 8; step 5 then inverts b back to 1 and drops the carry, so the same a
        // gives 9 + 1 = 10 for the denominator.
        a = g.seq_mac_num; b = Wide::inv(p, kW); cin = 1;
        square(g, g.seq_mac_term[1]);
        next(5);
        break;
    case 5:
        g.seq_mac_num = sum; b = Wide::inv(old_b, kW); cin = 0;
        next(6);
        break;
    case 6:
        if (!sq_done) break;
        g.seq_mac_den = sum; a = g.seq_mac_num; b = p; cin = 0;
        square(g, g.seq_mac_term[2]);
        next(7);
        break;
    case 7: case 11: case 15:
        g.seq_mac_num = sum; a = g.seq_mac_den;
        next(step + 1);
        break;
    case 8:
        if (!sq_done) break;
        g.seq_mac_den = sum; a = g.seq_mac_num; b = Wide::inv(p, kW); cin = 1;
        // Read here again rather than latched at step 0, so it has to stay stable until this step.
        if (g.seq_b_auto_go) {
            square(g, g.seq_mac_term[3]);
            next(9);
        } else {
            next(17);
        }
        break;
    case 9: case 13:
        g.seq_mac_num = sum; b = Wide::inv(old_b, kW); cin = 0; a = g.seq_mac_den;
        next(step + 1);
        break;
    case 10: case 14:
        if (!sq_done) break;
        g.seq_mac_den = sum; a = g.seq_mac_num; b = h; cin = 0;
        square(g, g.seq_mac_term[step == 10 ? 4 : 6]);
        next(step + 1);
        break;
    case 12:
        if (!sq_done) break;
        g.seq_mac_den = sum; a = g.seq_mac_num; b = Wide::inv(h, kW); cin = 1;
        square(g, g.seq_mac_term[5]);
        next(13);
        break;
    case 16:
        if (!sq_done) break;
        g.seq_mac_den = sum; a = g.seq_mac_num; b = Wide::inv(h, kW); cin = 1;
        next(17);
        break;
    case 17:
        // A zero numerator ends the run without a division. The denominator then lacks its last
        // term, which does no harm since the next run rewrites it at step 6.
        if (sum == 0) {
            finish(g, 0);
            break;
        }
        g.seq_mac_num = sum; b = Wide::inv(old_b, kW); cin = 0; a = g.seq_mac_den;
        next(18);
        break;
    case 18:
        g.seq_mac_den = sum;
        g.seq_mac_div_dvd = g.seq_mac_num;
        // Keeps a zero divisor out of the divider, which has no case of its own for it.
        g.seq_mac_div_dvs = sum == 0 ? 1 : sum;
        g.seq_mac_div_start = 1;
        next(19);
        break;
    case 20:
        if (div_done) finish(g, static_cast<IData>(div_result));
        break;
    default:  // 21 to 31 do not occur
        break;
    }
}

}  // namespace

bool ratio_step(Unit& g, CData sq_done_before, QData sq_prod55_before, bool full) {
    // Not running, the divider done and not started: only the start and done pulses end.
    if (!full && !g.seq_mac_go && g.seq_mac_div_done && !g.seq_mac_div_start) {
        g.seq_mac_sq_start = 0;
        g.seq_mac_done_nxt = 0;
        return false;
    }
    ratio_run(g, sq_done_before, sq_prod55_before);
    return true;
}

void ratio_outputs(Unit& g) {
    g.seq_mac_add_sum = add_sum(g);
    g.seq_mac_div_trial = div_trial(g);
    g.seq_mac_sq_in_a = Wide::cut(Wide::sext(g.seq_mac_sq_opnd_a, 24), 33);
    g.seq_mac_sq_in_b = Wide::cut(Wide::sext(g.seq_mac_sq_opnd_b, 24), 33);
    // Joins 23 high and 32 low product bits; ratio_run keeps 47, enough for the largest 24-bit
    // square, 2^46.
    g.seq_mac_sq_prod55 = (static_cast<QData>(g.seq_mac_sq.prod_hi & 0x7FFFFF) << 32) | g.seq_mac_sq.prod_lo;
}

}  // namespace unit_arith
