// Division and square root: the special cases, the quotient or root bits the iteration develops
// (one per clock, the remainder never joins the rounding), normalisation, range and rounding.
#include "fpu/fpu_arith.h"

namespace fpu {

namespace {

u128 isqrt(u128 n) {
    u128 r = 0;
    u128 bit = u128(1) << 126;
    while (bit > n) bit >>= 2;
    while (bit) {
        if (n >= r + bit) {
            n -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}

}  // namespace

DsOperand ds_unpack(uint64_t v, int fmt) {
    const FormatParams p = params(fmt);
    const uint64_t bits = fmt == FMT_F64 ? v : (v & 0xFFFFFFFFULL);
    DsOperand o{};
    o.sign = (bits >> (p.exp_bits + p.frac_bits)) & 1;
    const uint32_t e = uint32_t((bits >> p.frac_bits) & p.exp_max());
    const uint64_t f = (bits & ((1ULL << p.frac_bits) - 1)) << (52 - p.frac_bits);
    o.zero = e == 0 && f == 0;
    o.inf = e == p.exp_max() && f == 0;
    o.nan = e == p.exp_max() && f != 0;
    o.snan = o.nan && !((f >> 51) & 1);
    if (e != 0) {
        o.sig = (1ULL << 52) | f;
        o.exp = int(e);
    } else if (f != 0) {
        uint64_t m = f;
        int x = 1;
        while (!((m >> 52) & 1)) m <<= 1, --x;
        o.sig = m;
        o.exp = x;
    }
    return o;
}

FpResult divsqrt(bool is_sqrt, uint64_t a, uint64_t b, int fmt, unsigned rm, bool* special) {
    const FormatParams p = params(fmt);
    const DsOperand oa = ds_unpack(a, fmt);
    const DsOperand ob = ds_unpack(b, fmt);
    const bool s = is_sqrt ? oa.sign : (oa.sign != ob.sign);
    const bool snan = oa.snan || ob.snan;

    *special = true;
    if (is_sqrt) {
        if (oa.nan) return {canonical_nan(fmt), uint8_t(snan ? NV : 0)};
        if (oa.zero) return {zero(fmt, oa.sign), 0};
        if (oa.sign) return {canonical_nan(fmt), NV};
        if (oa.inf) return {infinity(fmt, false), OF};
    } else {
        if (oa.nan || ob.nan) return {canonical_nan(fmt), uint8_t(snan ? NV : 0)};
        if (oa.inf && ob.inf) return {canonical_nan(fmt), NV};
        if (oa.inf) return {infinity(fmt, s), OF};
        if (ob.inf) return {zero(fmt, s), OF};
        if (oa.zero && ob.zero) return {canonical_nan(fmt), NV | DZ};
        if (ob.zero) return {infinity(fmt, s), DZ};
        if (oa.zero) return {zero(fmt, s), 0};
    }
    *special = false;

    // Developed bits: T + 1 of them, aligned to the top of a 57-bit word.
    const int t = p.frac_bits + 4;  // 27 or 56
    u128 dev;
    int e;  // 13-bit exponent arithmetic
    if (is_sqrt) {
        const u128 radicand = (oa.exp & 1) ? u128(oa.sig) : u128(oa.sig) << 1;  // value in [1, 4) at 2^52
        dev = isqrt(radicand << (2 * t - 52));
        int sum = (oa.exp + p.bias) & 0x1FFF;
        if (sum & 0x1000) sum -= 0x2000;
        e = sum >> 1;
    } else {
        dev = (u128(oa.sig) << t) / ob.sig;
        e = oa.exp - ob.exp + p.bias;
    }
    e &= 0x1FFF;
    if (e & 0x1000) e -= 0x2000;
    const uint64_t q = uint64_t(dev << (56 - t)) & ((1ULL << 57) - 1);

    // Normalisation: the significand's last bit sits at position pos of q.
    int pos = ((q >> 56) & 1) ? 4 : 3;
    if (!((q >> 56) & 1)) e -= 1;
    uint8_t status = 0;
    uint32_t exp_field;
    if (e >= int(p.exp_max())) return {infinity(fmt, s), OF};
    if (e <= 0) {
        pos += 1 - e;
        exp_field = 0;
        status |= UF;
    } else {
        exp_field = uint32_t(e);
    }
    // Rounding at the format's precision: kept bits from pos + p upwards (p = 52 - M).
    const int kp = pos + (52 - p.frac_bits);
    uint64_t kept = kp >= 64 ? 0 : q >> kp;
    const unsigned g = kp - 1 < 64 ? unsigned((q >> (kp - 1)) & 1) : 0;
    const unsigned r = kp - 2 < 64 ? unsigned((q >> (kp - 2)) & 1) : 0;
    const bool st = kp - 2 >= 64 ? q != 0 : (q & ((1ULL << (kp - 2)) - 1)) != 0;
    const bool nx = g || r || st;
    bool inc = false;
    switch (rm) {
    case 0: inc = g && ((kept & 1) || r || st); break;
    case 2: inc = nx && s; break;
    case 3: inc = nx && !s; break;
    default: inc = false; break;
    }
    kept += inc ? 1 : 0;
    if ((kept >> (p.frac_bits + 1)) & 1) {  // carry into bit 53
        kept >>= 1;
        exp_field += 1;
    }
    if (nx) status |= NX;
    const uint64_t frac = kept & ((1ULL << p.frac_bits) - 1);
    const uint64_t bits = (uint64_t(s) << (p.exp_bits + p.frac_bits)) |
                          (uint64_t(exp_field & p.exp_max()) << p.frac_bits) | frac;
    return {fmt == FMT_F64 ? bits : kBoxUpper | bits, status};
}

}  // namespace fpu
