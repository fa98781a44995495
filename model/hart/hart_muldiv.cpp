// Multiply and divide unit: a five-step multiplier built on one 17 x 17 signed multiplier (with a
// single-step short form for 16-bit operands) and a 33-step restoring divider on 33-bit magnitudes.
#include "hart_muldiv.h"

#include "Vtestbench__Syms.h"

namespace hart_muldiv {
namespace {

// Advances one hart's multiplier and divider by a clock edge and recomputes the combinational
// values they feed on. `busy_edge` consumes the product, partial sum and trial difference that
// `settle` left after the previous step, so `settle` must follow each reset and each full step.
// Operands arrive as 33-bit two's-complement words. Both units report completion by returning to
// idle, and that same edge loads the shared result registers, which reach the output words one
// edge later.
constexpr QData kMask33 = (QData{1} << 33) - 1;
constexpr QData kMask34 = (QData{1} << 34) - 1;

inline int64_t sext17(IData v) { return (v & 0x10000u) ? static_cast<int64_t>(v) - 0x20000 : static_cast<int64_t>(v); }
// Widens a signed 16-bit operand to the multiplier's 17-bit input: 0x8000 becomes 0x18000, which
// `sext17` reads as -32768.
inline IData sext16_to17(QData v) { return static_cast<IData>((v & 0x8000u) ? ((v & 0xFFFFu) | 0x10000u) : (v & 0xFFFFu)); }
// Zero stays zero, and the most negative input, 0x100000000, maps to itself, which is its correct
// magnitude when read as unsigned.
inline QData neg33(QData v) { return (~v + 1) & kMask33; }

}  // namespace

// Leaves the product, partial sum and trial difference untouched; they are stale until `settle`
// runs.
void reset(Vtestbench_processor_core& c, int k) {
    c.mul_idle[k] = 1; c.mul_state[k] = 0; c.mul_short[k] = 0;
    c.mul_op_a[k] = 0; c.mul_op_b[k] = 0; c.mul_half_a[k] = 0; c.mul_half_b[k] = 0;
    c.mul_acc_a[k] = 0; c.mul_acc_b[k] = 0;
    c.mul_cross_neg_a[k] = 0; c.mul_cross_neg_b[k] = 0;
    c.mul_res_lo[k] = 0; c.mul_res_hi[k] = 0; c.mul_short_res[k] = 0; c.mul_short_sign[k] = 0;
    c.mul_busy_q[k] = 0;
    c.div_idle[k] = 1; c.div_run[k] = 0; c.div_zero[k] = 0; c.div_count[k] = 0;
    c.div_neg_quot[k] = 0; c.div_neg_rem[k] = 0;
    c.div_quot[k] = 0; c.div_divisor[k] = 0; c.div_rem[k] = 0; c.div_quot_out[k] = 0;
    c.div_busy_q[k] = 0;
    c.muldiv_res_hi[k] = 0; c.muldiv_res_lo[k] = 0; c.muldiv_out_hi[k] = 0; c.muldiv_out_lo[k] = 0;
}

void busy_edge(Vtestbench_processor_core& c, int k) {
    // ---- Multiply (every value read is the one from before the edge) ----
    const bool mul_idle = c.mul_idle[k];
    const CData state = c.mul_state[k];
    const QData prod = c.mul_prod[k];
    const QData sum = c.mul_sum[k];
    const IData acc_b = c.mul_acc_b[k];
    const CData neg_a = c.mul_cross_neg_a[k];
    const CData neg_b = c.mul_cross_neg_b[k];
    const QData op_a = c.mul_op_a[k];
    const QData op_b = c.mul_op_b[k];
    // Captures the product of the halves chosen at the previous edge, so `mul_acc_b` runs one step
    // behind the half registers. Bit 32 is the sign of a cross product, which the 32-bit
    // accumulator would lose.
    if (!mul_idle) {
        c.mul_acc_b[k] = static_cast<IData>(prod);
        c.mul_cross_neg_b[k] = (prod >> 32) & 1;
        c.mul_short_res[k] = static_cast<IData>(prod);
        c.mul_short_sign[k] = (prod >> 31) & 1;
    }
    const IData a_lo = op_a & 0xFFFFu, a_hi = (op_a >> 16) & 0x1FFFFu;
    const IData b_hi = (op_b >> 16) & 0x1FFFFu;
    switch (state) {
        case 0:
            if (c.mul_start[k]) {
                const QData a = c.alu_a33[k] & kMask33, b = c.alu_b33[k] & kMask33;
                if (!c.alu_mul_short[k]) {
                    c.mul_op_a[k] = a;
                    c.mul_op_b[k] = b;
                    // Bit 16 stays 0, so the signed multiplier treats the low halves as unsigned.
                    c.mul_half_a[k] = a & 0xFFFFu;
                    c.mul_half_b[k] = b & 0xFFFFu;
                    c.mul_short[k] = 0;
                    c.mul_cross_neg_a[k] = 0;
                    c.mul_state[k] = 1;
                } else {
                    c.mul_half_a[k] = sext16_to17(a);
                    c.mul_half_b[k] = sext16_to17(b);
                    c.mul_short[k] = 1;
                    c.mul_state[k] = 6;
                }
                c.mul_idle[k] = 0;
            }
            break;
        case 1:
            c.mul_half_a[k] = a_hi;
            c.mul_res_lo[k] = (c.mul_res_lo[k] & 0xFFFF0000u) | static_cast<IData>(prod & 0xFFFFu);
            c.mul_state[k] = 2;
            break;
        case 2:
            c.mul_half_a[k] = a_lo;
            c.mul_half_b[k] = b_hi;
            // Takes the old `acc_b`, the low-by-low product, whose low 16 bits are already in the
            // result; the new one now holds a_hi * b_lo.
            c.mul_acc_a[k] = acc_b >> 16;
            c.mul_state[k] = 3;
            break;
        case 3:
            c.mul_half_a[k] = a_hi;
            c.mul_half_b[k] = b_hi;
            c.mul_acc_a[k] = static_cast<IData>(sum);
            c.mul_cross_neg_a[k] = neg_a | neg_b;
            c.mul_state[k] = 4;
            break;
        case 4: {
            c.mul_res_lo[k] = (c.mul_res_lo[k] & 0xFFFFu) | (static_cast<IData>(sum & 0xFFFFu) << 16);
            const IData carried = static_cast<IData>((sum >> 16) & 0x1FFFFu);
            // Each negative cross product was added as its low 32 bits, 2^32 too large, which is
            // 0x10000 after the shift by 16. For -1 * 3 the sum is 0xFFFFFFFF with one sign set:
            // 0xFFFF - 0x10000 gives 0xFFFFFFFF, the correct high word.
            c.mul_acc_a[k] = carried - 0x10000u * static_cast<IData>(neg_a + neg_b);
            c.mul_state[k] = 5;
            break;
        }
        case 5:
            c.mul_res_hi[k] = static_cast<IData>(sum);
            c.mul_state[k] = 0;
            c.mul_idle[k] = 1;
            break;
        case 6:
            c.mul_state[k] = 0;
            c.mul_idle[k] = 1;
            break;
        default: break;
    }

    // ---- Divide ----
    const bool div_idle = c.div_idle[k];
    if (div_idle) {
        if (c.div_start[k]) {
            const QData dividend = c.alu_a33[k] & kMask33, divisor = c.alu_b33[k] & kMask33;
            const bool dividend_neg = (dividend >> 32) & 1, divisor_neg = (divisor >> 32) & 1;
            // Division runs on magnitudes and the signs return at the end: -7 / 2 gives 3 and 1,
            // then -3 and -1. The remainder follows the dividend's sign.
            c.div_quot[k] = dividend_neg ? neg33(dividend) : dividend;
            c.div_divisor[k] = divisor_neg ? neg33(divisor) : divisor;
            c.div_neg_quot[k] = dividend_neg != divisor_neg;
            c.div_neg_rem[k] = dividend_neg;
            c.div_count[k] = 33;
            c.div_idle[k] = 0;
            if (divisor != 0) {
                c.div_run[k] = 1;
                c.div_rem[k] = 0;
            } else {
                c.div_zero[k] = 1;
                // The untouched dividend, sign included, is the remainder of a division by zero;
                // this path skips the final negation, and its quotient is all ones.
                c.div_rem[k] = dividend;
            }
        }
    } else if (c.div_zero[k]) {
        c.div_quot_out[k] = kMask33;
        c.div_zero[k] = 0;
        c.div_idle[k] = 1;
    } else if (c.div_run[k]) {
        const QData trial = c.div_trial[k], quot = c.div_quot[k], rem = c.div_rem[k];
        const QData quot_top = (quot >> 32) & 1;
        // Bit 33 is the borrow. Without one the divisor fits, so the difference is kept and a 1
        // enters the quotient; otherwise the shifted remainder is restored. `div_quot` gives up
        // dividend bits at the top as quotient bits enter below.
        if (!((trial >> 33) & 1)) {
            c.div_rem[k] = trial & kMask33;
            c.div_quot[k] = ((quot << 1) | 1) & kMask33;
        } else {
            c.div_rem[k] = ((rem << 1) | quot_top) & kMask33;
            c.div_quot[k] = (quot << 1) & kMask33;
        }
        if (c.div_count[k] == 1) c.div_run[k] = 0;
        c.div_count[k] = (c.div_count[k] - 1) & 0x7F;
    } else {
        // Runs one edge after the 33rd step. For -2^31 / -1 the signs agree, so the quotient's low
        // word stays 0x80000000 with remainder 0.
        c.div_quot_out[k] = c.div_neg_quot[k] ? neg33(c.div_quot[k]) : c.div_quot[k];
        c.div_rem[k] = c.div_neg_rem[k] ? neg33(c.div_rem[k]) : c.div_rem[k];
        c.div_idle[k] = 1;
    }

    // ---- Result registers: loaded at the edge at which a unit returns to idle ----
    const IData res_hi = c.muldiv_res_hi[k], res_lo = c.muldiv_res_lo[k];
    c.mul_busy_q[k] = !mul_idle;
    c.div_busy_q[k] = !div_idle;
    // Pairs the idle flag from before the edge with the one just written, so it holds only on the
    // finishing edge. It must come after both unit steps, whose fresh results it copies.
    if (c.div_busy_q[k] && c.div_idle[k]) {
        c.muldiv_res_lo[k] = static_cast<IData>(c.div_quot_out[k]);
        c.muldiv_res_hi[k] = static_cast<IData>(c.div_rem[k]);
    } else if (c.mul_busy_q[k] && c.mul_idle[k]) {
        if (!c.mul_short[k]) {
            c.muldiv_res_lo[k] = c.mul_res_lo[k];
            c.muldiv_res_hi[k] = c.mul_res_hi[k];
        } else {
            c.muldiv_res_lo[k] = c.mul_short_res[k];
            c.muldiv_res_hi[k] = c.mul_short_sign[k] ? 0xFFFFFFFFu : 0u;
        }
    }
    c.muldiv_out_hi[k] = res_hi;
    c.muldiv_out_lo[k] = res_lo;
}

void settle(Vtestbench_processor_core& c, int k) {
    c.mul_prod[k] = static_cast<QData>(sext17(c.mul_half_a[k]) * sext17(c.mul_half_b[k])) & kMask34;
    c.mul_sum[k] = (static_cast<QData>(c.mul_acc_a[k]) + c.mul_acc_b[k]) & kMask33;
    // The remainder stays below the divisor, at most 2^32, so the shifted value fits in 33 bits
    // and bit 33 of the difference can only mean a borrow.
    const QData shifted = ((c.div_rem[k] << 1) | ((c.div_quot[k] >> 32) & 1)) & kMask34;
    c.div_trial[k] = (shifted - c.div_divisor[k]) & kMask34;
}

}  // namespace hart_muldiv
