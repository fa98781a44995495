// Unpacking, classification and packing of rounded results, shared by the operation classes.
#include "fpu/fpu_arith.h"

namespace fpu {

// Only normals and subnormals get mant and exp; zeros, infinities and NaNs leave both at 0, so a
// caller must look at cls before using them.
Operand unpack(uint64_t v, bool is_boxed, int fmt) {
    const FormatParams p = params(fmt);
    Operand o{};
    const uint64_t bits = fmt == FMT_F64 ? v : (v & 0xFFFFFFFFULL);
    o.sign = (bits >> (p.exp_bits + p.frac_bits)) & 1;
    o.exp_field = uint32_t((bits >> p.frac_bits) & p.exp_max());
    o.frac = bits & ((1ULL << p.frac_bits) - 1);
    const bool b = is_boxed;
    const bool e_zero = o.exp_field == 0;
    const bool e_ones = o.exp_field == p.exp_max();
    const bool f_zero = o.frac == 0;
    const bool nan = (e_ones && !f_zero) || !b;
    // An unboxed operand counts as a quiet NaN whatever its bits, so convert raises no NV for it.
    const bool signalling = b && nan && !((o.frac >> (p.frac_bits - 1)) & 1);
    uint8_t cls = 0;
    if (b && !e_zero && !e_ones) cls |= CLS_NORMAL;
    if (b && e_zero && !f_zero) cls |= CLS_SUBNORMAL;
    if (b && e_zero && f_zero) cls |= CLS_ZERO;
    if (b && e_ones && f_zero) cls |= CLS_INF;
    if (nan) cls |= CLS_NAN;
    if (signalling) cls |= CLS_SIGNALLING;
    if (nan && !signalling) cls |= CLS_QUIET;
    if (b) cls |= CLS_BOXED;
    o.cls = cls;
    // Normalised significand, leading one in bit 52.
    const int shift_up = 52 - p.frac_bits;
    if (cls & CLS_NORMAL) {
        o.mant = ((1ULL << p.frac_bits) | o.frac) << shift_up;
        o.exp = int(o.exp_field) - p.bias;
    } else if (cls & CLS_SUBNORMAL) {
        uint64_t m = o.frac << shift_up;
        int e = 1 - p.bias;
        // Ends because a subnormal's fraction is not 0. For binary32 with frac = 1, m starts at
        // bit 29, takes 23 shifts, and e goes from -126 to -149.
        while (!((m >> 52) & 1)) {
            m <<= 1;
            --e;
        }
        o.mant = m;
        o.exp = e;
    }
    return o;
}

// Builds exponent field and fraction as one integer, so a round-up that carries out of the
// fraction raises the exponent by itself. A zero mag skips all three branches and leaves abs at 0.
Packed round_pack(bool sign, u128 mag, int lsb_exp, bool sticky_in, int fmt, unsigned rm, bool eff_sub,
                  bool force_overflow) {
    const FormatParams p = params(fmt);
    const uint64_t frac_mask = (1ULL << p.frac_bits) - 1;
    Packed k{};
    uint64_t abs = 0;
    unsigned rs = sticky_in ? 1 : 0;
    const int len = bit_length(mag);
    // Biased exponent of the leading bit.
    const int eb = len ? lsb_exp + len - 1 + p.bias : 0;
    // Cuts mag at bit position cut (bits below go to the round and sticky bits).
    auto cut = [&](int pos) -> uint64_t {
        // Nothing is cut off here, so rs keeps just the incoming sticky bit.
        if (pos <= 0) return uint64_t(mag << -pos);
        unsigned r = 0;
        bool s = false;
        u128 kept = 0;
        if (pos <= 127) {
            kept = mag >> pos;
            r = unsigned((mag >> (pos - 1)) & 1);
            s = pos >= 2 && (mag & ((u128(1) << (pos - 1)) - 1)) != 0;
        } else {
            s = mag != 0;
        }
        rs = (r << 1) | ((s || sticky_in) ? 1 : 0);
        return uint64_t(kept);
    };
    if (force_overflow || (len && eb >= int(p.exp_max()))) {
        k.of_before = true;
        abs = (uint64_t(p.exp_max() - 1) << p.frac_bits) | frac_mask;
        // With round and sticky set, the mode decides: for binary32, adding one to 0x7F7FFFFF
        // gives infinity, 0x7F800000; otherwise the largest finite value stays.
        rs = 3;
    } else if (len && eb >= 1) {
        // Keeps the leading one plus frac_bits bits; the mask then drops that one. Binary32
        // example: 2^24 + 1 has len 25, one bit is cut, rs = 2, and the tie under RNE goes to the
        // even 2^24.
        const uint64_t kept = cut(len - (p.frac_bits + 1));
        abs = (uint64_t(eb) << p.frac_bits) | (kept & frac_mask);
    } else if (len) {
        // Subnormal or below: the last kept bit has weight 2^(1 - bias - M).
        abs = cut((1 - p.bias - p.frac_bits) - lsb_exp);
    }
    const unsigned width = fmt == FMT_F64 ? 63 : 63;
    const Rounded r = round_step(abs, width, sign, rs, rm, eff_sub);
    k.round_sticky = rs;
    k.rounded_abs = r.abs;
    const uint64_t field = (r.abs >> p.frac_bits) & p.exp_max();
    k.of_after = field == p.exp_max();
    // Taken after rounding: a subnormal that rounds up to the smallest normal has field 1 and is
    // not tiny. An exact zero sets it too, but status() also requires inexactness.
    k.uf_after = field == 0;
    if (fmt == FMT_F64) {
        k.result = (uint64_t(r.sign) << 63) | (r.abs & 0x7FFFFFFFFFFFFFFFULL);
    } else {
        k.result = kBoxUpper | (uint64_t(r.sign) << 31) | (r.abs & 0x7FFFFFFFULL);
    }
    return k;
}

}  // namespace fpu
