// Multiplier bank: six copies of the sequential multiplier (33 x 33 bits, bits 63:0 of the
// product five clocks after an accepted start, on one 17 x 17-bit multiplier used four times)
// and the restoring divider of the side-B word-result post-processing (32-bit signed quotient
// truncated toward zero, 33 clocks after its start; division by 0 gives 0xFFFFFFFF at once).
#include "gnss/unit_arith.h"

namespace unit_arith {

namespace {

// Each multiplier copy splits its 33-bit operands into a 16-bit low and a signed 17-bit high half
// and sums four partial products over successive clocks, with all its registers in a GnssSeqMul.
// bank_step returns early when nothing is active; otherwise bank_run moves the copies and the
// post-processing divider by one clock and reports the stepped ones as a bit mask. bank_outputs
// takes a mask of the same bits and recomputes values derived from the new registers, so it
// belongs after the step. Completion is a level, not a pulse: the flag drops when a start is
// accepted and stays high once the result is ready.
constexpr unsigned kOp = 33;

// A low half has bit 16 clear, so sign extension from 17 bits leaves it positive, while a high
// half may be negative. Bit 32 serves the callers as the sign; it fails only for -65536 x -65536 =
// 2^32, which only AH x BH can reach, and there just the low 32 bits are used.
uint64_t small_product(IData x, IData y) {
    const int64_t p = static_cast<int64_t>(Wide::sext(x, 17)) * static_cast<int64_t>(Wide::sext(y, 17));
    return Wide::cut(static_cast<uint64_t>(p), 34);
}

uint64_t mul_sum(const GnssSeqMul& m) { return static_cast<uint64_t>(m.acc) + m.pp; }

IData low_half(uint64_t v) { return static_cast<IData>(v & 0xFFFF); }
IData high_half(uint64_t v) { return static_cast<IData>((v >> 16) & 0x1FFFF); }

// Bit 32 of the result is the borrow: set means the divisor does not fit. The remainder stays
// below the divisor, a magnitude of at most 2^31, so doubling it loses nothing in the 32-bit cut.
uint64_t div_trial(const Unit& g) {
    const uint64_t shifted = ((static_cast<uint64_t>(g.seq_wb_post_div_rem) << 1) | bit_of(g.seq_wb_post_div_quo, 31)) & 0xFFFFFFFFULL;
    return Wide::cut(shifted - g.seq_wb_post_div_dvsr, 33);
}

IData mag32(IData v) { return static_cast<IData>(Wide::mag(v, 32)); }

// Works on magnitudes and applies the sign at the end, which truncates toward zero. For -7 / 2 the
// quotient register starts at 7; after 32 shifts it holds 3 with remainder 1, and the last clock
// publishes 0 - 3 = 0xFFFFFFFD. Dividend bits leave at the top of that register while quotient
// bits enter at the bottom. A start is looked at only while the done flag is high.
void divide(Unit& g) {
    const bool done = g.seq_wb_post_mul_done;
    const IData a = g.seq_wb_post_mul_a, b = g.seq_wb_post_mul_b;
    if (done) {
        if (!g.seq_wb_post_mul_start) return;
        g.seq_wb_post_div_qsign = static_cast<CData>(bit_of(a ^ b, 31));
        g.seq_wb_post_div_quo = mag32(a);
        g.seq_wb_post_div_count = 32;
        g.seq_wb_post_mul_done_nxt = 0;
        if (b != 0) {
            g.seq_wb_post_div_dvsr = mag32(b);
            g.seq_wb_post_div_rem = 0;
            g.seq_wb_post_div_busy = 1;
        } else {
            g.seq_wb_post_div_dvsr = 0;
            g.seq_wb_post_div_zero = 1;
        }
    } else if (g.seq_wb_post_div_zero) {
        g.seq_wb_post_mul_prod_nxt = 0xFFFFFFFF;
        g.seq_wb_post_mul_done_nxt = 1;
        g.seq_wb_post_div_zero = 0;
    } else if (g.seq_wb_post_div_busy) {
        const uint64_t t = div_trial(g);
        const bool fits = !((t >> 32) & 1);
        const IData old_quo = g.seq_wb_post_div_quo;
        g.seq_wb_post_div_quo = (old_quo << 1) | (fits ? 1 : 0);
        g.seq_wb_post_div_rem = fits ? static_cast<IData>(t) : (g.seq_wb_post_div_rem << 1) | bit_of(old_quo, 31);
        if (g.seq_wb_post_div_count == 1) g.seq_wb_post_div_busy = 0;
        g.seq_wb_post_div_count = (g.seq_wb_post_div_count - 1) & 0x7F;
    } else {
        const IData q = g.seq_wb_post_div_quo;
        g.seq_wb_post_mul_prod_nxt = g.seq_wb_post_div_qsign ? 0 - q : q;
        g.seq_wb_post_mul_done_nxt = 1;
    }
}

}  // namespace

void seq_mul_reset(GnssSeqMul& m) { m = GnssSeqMul{}; }

// Starts count only in state 0, where both operands are latched, so the caller may change them
// afterwards. The later states read the snapshot o, because x, y, pp and acc act as registers that
// all change at once.
void seq_mul_step(GnssSeqMul& m, bool done_before, bool start, QData in_a, QData in_b, CData& done_out) {
    if (m.state == 0 && !start) {  // idle: only the partial product follows the operands
        if (!done_before) {
            const uint64_t xy = small_product(m.x, m.y);
            m.pp = static_cast<IData>(xy);
            m.pp_sign = static_cast<CData>((xy >> 32) & 1);
        }
        return;
    }
    const GnssSeqMul o = m;
    const uint64_t xy = small_product(o.x, o.y);
    const uint64_t sum = mul_sum(o);
    // The flag must already read low in state 1. Otherwise pp would miss AL x BL, and state 2
    // would add stale upper bits to the product.
    if (!done_before) {
        m.pp = static_cast<IData>(xy);
        m.pp_sign = static_cast<CData>((xy >> 32) & 1);
    }
    switch (o.state) {
    case 0:
        if (!start) break;
        m.arg_a = Wide::cut(in_a, kOp);
        m.arg_b = Wide::cut(in_b, kOp);
        m.x = low_half(in_a);
        m.y = low_half(in_b);
        m.acc_sign = 0;
        done_out = 0;
        m.state = 1;
        break;
    case 1:  // AL x BL is in xy
        m.prod_lo = (o.prod_lo & 0xFFFF0000U) | static_cast<IData>(xy & 0xFFFF);
        m.x = high_half(o.arg_a);
        m.y = low_half(o.arg_b);
        m.state = 2;
        break;
    case 2:  // pp holds AL x BL
        m.acc = o.pp >> 16;
        m.x = low_half(o.arg_a);
        m.y = high_half(o.arg_b);
        m.state = 3;
        break;
    case 3:  // pp holds AH x BL
        // Dropping the carry is harmless: AL x BL >> 16 is less than a non-zero BL, and a negative
        // AH x BL is at most -BL, so their sum stays negative and acc_sign remains right.
        m.acc = static_cast<IData>(sum);
        if (o.pp_sign) m.acc_sign = 1;
        m.x = high_half(o.arg_a);
        m.y = high_half(o.arg_b);
        m.state = 4;
        break;
    case 4: {  // pp holds AL x BH
        m.prod_lo = (o.prod_lo & 0xFFFF) | static_cast<IData>((sum & 0xFFFF) << 16);
        const IData carry = static_cast<IData>((sum >> 32) & 1);
        // Rebuilds the sign extension lost by keeping 32-bit sums: each negative addend counts as
        // -1 and the carry as +1. For -1 x 1, sum is 0xFFFFFFFF with acc_sign 1 and no carry, so
        // top is 0xFFFF, acc becomes 0xFFFFFFFF, and state 5 adds 0 to give a high word of
        // 0xFFFFFFFF.
        const IData top = (carry - o.acc_sign - o.pp_sign) & 0xFFFF;
        m.acc = (top << 16) | static_cast<IData>((sum >> 16) & 0xFFFF);
        m.state = 5;
        break;
    }
    case 5:  // pp holds AH x BH
        m.prod_hi = static_cast<IData>(sum);
        done_out = 1;
        m.state = 0;
        break;
    default:
        done_out = 1;
        m.state = 0;
        break;
    }
}

void seq_mul_outputs(GnssSeqMul& m) {
    m.xy = small_product(m.x, m.y);
    m.sum = mul_sum(m);
}

void bank_reset(Unit& g) {
    seq_mul_reset(g.seq_angle_mul);
    seq_mul_reset(g.seq_mac_mul);
    seq_mul_reset(g.seq_mac_sq);
    seq_mul_reset(g.seq_wa_mul);
    seq_mul_reset(g.seq_wb_mul);
    seq_mul_reset(g.seq_scale_sq);
    g.seq_angle_mul_done_nxt = g.seq_mac_mul_done_nxt = 1;
    g.seq_wa_opnd_req_nxt = g.seq_wb_opnd_req_nxt = 1;
    g.seq_mac_sq_done = g.seq_scale_sq_done = 1;
    g.seq_wb_post_div_quo = g.seq_wb_post_div_rem = g.seq_wb_post_div_dvsr = 0;
    g.seq_wb_post_div_count = g.seq_wb_post_div_qsign = g.seq_wb_post_div_busy = g.seq_wb_post_div_zero = 0;
    g.seq_wb_post_mul_done_nxt = 1;
    g.seq_wb_post_mul_prod_nxt = 0;
}

namespace {

// Operands as the users hold them before the edge; the two squaring copies take their user's
// operand registers sign-extended. A copy idle without a start whose done flag is set keeps
// every register, and so does the divider while done without a start.
__attribute__((noinline)) unsigned bank_run(Unit& g, bool full) {
    unsigned stepped = 0;
    const auto step = [full, &stepped](GnssSeqMul& m, bool done_before, bool start, QData a, QData b,
                                       CData& done_nxt, unsigned bit) {
        // A low done flag alone forces a step, since pp still follows x and y then.
        if (full || m.state != 0 || start || !done_before) {
            seq_mul_step(m, done_before, start, a, b, done_nxt);
            stepped |= bit;
        }
    };
    step(g.seq_angle_mul, g.seq_angle_mul_done, g.seq_angle_mul_start, g.seq_angle_mul_a, g.seq_angle_mul_b,
         g.seq_angle_mul_done_nxt, kAngleMul);
    step(g.seq_mac_mul, g.seq_mac_mul_done, g.seq_mac_mul_start, g.seq_mac_mul_a, g.seq_mac_mul_b,
         g.seq_mac_mul_done_nxt, kMacMul);
    // The squarer's done flag is both input and output here. The bool parameter copies it first,
    // so clearing it through the reference cannot disturb the value the step tests.
    step(g.seq_mac_sq, g.seq_mac_sq_done, g.seq_mac_sq_start, Wide::sext(g.seq_mac_sq_opnd_a, 24),
         Wide::sext(g.seq_mac_sq_opnd_b, 24), g.seq_mac_sq_done, kMacSq);
    step(g.seq_wa_mul, g.seq_wa_opnd_req, g.seq_wa_mul_start, g.seq_wa_mul_a, g.seq_wa_mul_b,
         g.seq_wa_opnd_req_nxt, kWaMul);
    step(g.seq_wb_mul, g.seq_wb_opnd_req, g.seq_wb_mul_start, g.seq_wb_mul_a, g.seq_wb_mul_b,
         g.seq_wb_opnd_req_nxt, kWbMul);
    step(g.seq_scale_sq, g.seq_scale_sq_done, g.seq_scale_sq_start, Wide::sext(g.seq_scale_opnd_a, 32),
         Wide::sext(g.seq_scale_opnd_b, 32), g.seq_scale_sq_done, kScaleSq);
    if (full || !g.seq_wb_post_mul_done || g.seq_wb_post_mul_start) {
        divide(g);
        stepped |= kPostDiv;
    }
    return stepped;
}

}  // namespace

unsigned bank_step(Unit& g, bool full) {
    // The usual edge: every copy and the divider at rest, tested at once.
    const unsigned busy = g.seq_angle_mul.state | g.seq_mac_mul.state | g.seq_mac_sq.state | g.seq_wa_mul.state |
                          g.seq_wb_mul.state | g.seq_scale_sq.state | g.seq_angle_mul_start | g.seq_mac_mul_start |
                          g.seq_mac_sq_start | g.seq_wa_mul_start | g.seq_wb_mul_start | g.seq_scale_sq_start |
                          g.seq_wb_post_mul_start;
    // The flags are combined bitwise, so a single low one clears the result and sends the edge to
    // bank_run.
    const unsigned done = g.seq_angle_mul_done & g.seq_mac_mul_done & g.seq_mac_sq_done & g.seq_wa_opnd_req &
                          g.seq_wb_opnd_req & g.seq_scale_sq_done & g.seq_wb_post_mul_done;
    if (!full && busy == 0 && done != 0) return 0;
    return bank_run(g, full);
}

void bank_outputs(Unit& g, unsigned copies) {
    if (copies & kAngleMul) {
        seq_mul_outputs(g.seq_angle_mul);
        g.seq_angle_mul_prod_lo = g.seq_angle_mul.prod_lo;
        g.seq_angle_mul_prod_hi = g.seq_angle_mul.prod_hi;
    }
    if (copies & kMacMul) {
        seq_mul_outputs(g.seq_mac_mul);
        g.seq_mac_mul_prod_lo = g.seq_mac_mul.prod_lo;
        g.seq_mac_mul_prod_hi = g.seq_mac_mul.prod_hi;
    }
    if (copies & kMacSq) seq_mul_outputs(g.seq_mac_sq);
    if (copies & kWaMul) seq_mul_outputs(g.seq_wa_mul);
    if (copies & kWbMul) seq_mul_outputs(g.seq_wb_mul);
    if (copies & kScaleSq) seq_mul_outputs(g.seq_scale_sq);
    if (copies & kPostDiv) g.seq_wb_post_div_trial = div_trial(g);
}

}  // namespace unit_arith
