// Multiply-add group: fused multiply-add, addition, subtraction and multiplication with one rounding.
#include "fpu/fpu_arith.h"

namespace fpu {

namespace {

constexpr int kFrameTop = 110;  // both terms are placed with their leading one here before alignment

struct Term {
    bool sign;
    u128 mag;  // 0 for a zero term
    int lsb;   // value = mag * 2^lsb
};

Term place(bool sign, u128 mag, int lsb) {
    if (mag == 0) return {sign, 0, 0};
    const int up = kFrameTop - (bit_length(mag) - 1);
    return {sign, mag << up, lsb - up};
}

}  // namespace

FpResult muladd(unsigned op, bool mod, uint64_t a, uint64_t b, uint64_t c, unsigned boxed_bits, int fmt,
                unsigned rm) {
    Operand oa = unpack(a, (boxed_bits >> (3 * fmt + 0)) & 1, fmt);
    Operand ob = unpack(b, (boxed_bits >> (3 * fmt + 1)) & 1, fmt);
    Operand oc = unpack(c, (boxed_bits >> (3 * fmt + 2)) & 1, fmt);
    oc.sign ^= mod;
    switch (op) {
    case 0: break;
    case 1: oa.sign = !oa.sign; break;
    case 2:  // 1.0 * b + c
        oa = Operand{false, 0, 1ULL << 52, uint8_t(CLS_NORMAL | CLS_BOXED), 0, 0};
        break;
    case 3:  // a * b + (-0); the modifier has no effect
        oc = Operand{true, 0, 0, uint8_t(CLS_ZERO | CLS_BOXED), 0, 0};
        break;
    default: {  // not issued: every operand becomes the record {1, 1, 1} with all class bits
        const Operand filler{true, 0, 0, 0xFF, 1, 1};
        oa = ob = oc = filler;
        break;
    }
    }
    const uint8_t any = oa.cls | ob.cls | oc.cls;
    const bool tentative_sign = oa.sign ^ ob.sign;
    const bool eff_sub = tentative_sign ^ oc.sign;

    // Special cases, first match wins.
    const bool a_inf = oa.cls & CLS_INF, b_inf = ob.cls & CLS_INF, c_inf = oc.cls & CLS_INF;
    const bool a_zero = oa.cls & CLS_ZERO, b_zero = ob.cls & CLS_ZERO, c_zero = oc.cls & CLS_ZERO;
    if ((a_inf && b_zero) || (a_zero && b_inf)) return {canonical_nan(fmt), NV};
    if (any & CLS_NAN) return {canonical_nan(fmt), uint8_t((any & CLS_SIGNALLING) ? NV : 0)};
    if (any & CLS_INF) {
        if ((a_inf || b_inf) && c_inf && eff_sub) return {canonical_nan(fmt), NV};
        if (a_inf || b_inf) return {infinity(fmt, tentative_sign), 0};
        return {infinity(fmt, oc.sign), 0};
    }

    // Exact product and addend.
    const bool prod_zero = a_zero || b_zero;
    Term p = place(tentative_sign, prod_zero ? 0 : u128(oa.mant) * ob.mant, (oa.exp - 52) + (ob.exp - 52));
    Term q = place(oc.sign, c_zero ? 0 : u128(oc.mant), oc.exp - 52);

    u128 mag = 0;
    int lsb = 0;
    bool sticky = false;
    bool sign = tentative_sign;
    if (p.mag == 0 && q.mag == 0) {
        mag = 0;
    } else if (p.mag == 0) {
        mag = q.mag, lsb = q.lsb, sign = q.sign;
    } else if (q.mag == 0) {
        mag = p.mag, lsb = p.lsb, sign = p.sign;
    } else {
        Term hi = p, lo = q;
        if (q.lsb > p.lsb) hi = q, lo = p;
        const int d = hi.lsb - lo.lsb;
        u128 hi_mag = hi.mag, lo_mag = lo.mag;
        if (d <= 16) {
            hi_mag <<= d;
            lsb = lo.lsb;
        } else {
            // The smaller term lies wholly below the larger one's last bits: keep what is left of
            // it and fold the rest into the sticky bit.
            lsb = hi.lsb;
            const u128 kept = d >= 128 ? 0 : lo_mag >> d;
            sticky = d >= 128 ? lo_mag != 0 : (lo_mag & ((u128(1) << d) - 1)) != 0;
            lo_mag = kept;
        }
        if (!eff_sub) {
            mag = hi_mag + lo_mag;
            sign = hi.sign;
        } else if (hi_mag >= lo_mag) {
            mag = hi_mag - lo_mag - (sticky ? 1 : 0);
            sign = hi.sign;
        } else {
            mag = lo_mag - hi_mag;
            sign = lo.sign;
        }
    }
    const Packed k = round_pack(sign, mag, lsb, sticky, fmt, rm, eff_sub);
    return {k.result, k.status()};
}

}  // namespace fpu
