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

bool ds_special(bool is_sqrt, const DsClasses& k, int fmt, FpResult* out) {
    const bool s = k.sign;
    if (is_sqrt) {
        if (k.a_nan) return *out = {canonical_nan(fmt), uint8_t(k.snan ? NV : 0)}, true;
        if (k.a_zero) return *out = {zero(fmt, s), 0}, true;
        if (s) return *out = {canonical_nan(fmt), NV}, true;
        if (k.a_inf) return *out = {infinity(fmt, false), OF}, true;
        return false;
    }
    if (k.a_nan || k.b_nan) return *out = {canonical_nan(fmt), uint8_t(k.snan ? NV : 0)}, true;
    if (k.a_inf && k.b_inf) return *out = {canonical_nan(fmt), NV}, true;
    if (k.a_inf) return *out = {infinity(fmt, s), OF}, true;
    if (k.b_inf) return *out = {zero(fmt, s), OF}, true;
    if (k.a_zero && k.b_zero) return *out = {canonical_nan(fmt), NV | DZ}, true;
    if (k.b_zero) return *out = {infinity(fmt, s), DZ}, true;
    if (k.a_zero) return *out = {zero(fmt, s), 0}, true;
    return false;
}

int ds_exponent(bool is_sqrt, int exp_a, int exp_b, int fmt) {
    const int bias = params(fmt).bias;
    int e;
    if (is_sqrt) {
        int sum = (exp_a + bias) & 0x1FFF;
        if (sum & 0x1000) sum -= 0x2000;
        e = sum >> 1;
    } else {
        e = exp_a - exp_b + bias;
    }
    e &= 0x1FFF;
    return (e & 0x1000) ? e - 0x2000 : e;
}

FpResult ds_round(uint64_t bits, int e, bool s, int fmt, unsigned rm) {
    const FormatParams p = params(fmt);
    const int t = p.frac_bits + 4;  // the T + 1 developed bits, aligned to the top of 57 bits
    const uint64_t q = (bits & ((2ULL << t) - 1)) << (56 - t);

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
    // Rounding at the format's precision: kept bits from pos + p upwards (p = 52 - M); the guard,
    // round and sticky bits come from the developed bits alone.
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
    default: inc = false; break;  // modes 1 and 4 to 7 never increment
    }
    kept += inc ? 1 : 0;
    if ((kept >> (p.frac_bits + 1)) & 1) {  // carry into bit 53
        kept >>= 1;
        exp_field += 1;
    } else if (exp_field == 0 && ((kept >> p.frac_bits) & 1)) {
        exp_field = 1;  // a subnormal rounded up to the smallest normal number
    }
    if (nx) status |= NX;
    const uint64_t frac = kept & ((1ULL << p.frac_bits) - 1);
    const uint64_t packed = (uint64_t(s) << (p.exp_bits + p.frac_bits)) |
                            (uint64_t(exp_field & p.exp_max()) << p.frac_bits) | frac;
    return {fmt == FMT_F64 ? packed : kBoxUpper | packed, status};
}

DsClasses ds_classes(bool is_sqrt, const DsOperand& a, const DsOperand& b) {
    return {a.zero, a.inf, a.nan, b.zero, b.inf, b.nan, a.snan || b.snan, is_sqrt ? a.sign : (a.sign != b.sign)};
}

FpResult divsqrt(bool is_sqrt, uint64_t a, uint64_t b, int fmt, unsigned rm, bool* special) {
    const FormatParams p = params(fmt);
    const DsOperand oa = ds_unpack(a, fmt);
    const DsOperand ob = ds_unpack(b, fmt);
    const DsClasses k = ds_classes(is_sqrt, oa, ob);
    FpResult out{0, 0};
    *special = ds_special(is_sqrt, k, fmt, &out);
    if (*special) return out;
    // The bits the iteration develops: floor(a / b * 2^T) or floor(sqrt(radicand) * 2^T).
    const int t = p.frac_bits + 4;
    u128 dev;
    if (is_sqrt) {
        const u128 radicand = (oa.exp & 1) ? u128(oa.sig) : u128(oa.sig) << 1;  // value in [1, 4) at 2^52
        dev = isqrt(radicand << (2 * t - 52));
    } else {
        dev = (u128(oa.sig) << t) / ob.sig;
    }
    return ds_round(uint64_t(dev), ds_exponent(is_sqrt, oa.exp, ob.exp, fmt), k.sign, fmt, rm);
}

}  // namespace fpu
