// Conversion group: between binary32 and binary64, to and from 32-bit integers.
#include "fpu/fpu_arith.h"

namespace fpu {

namespace {

// Float to a 32-bit integer (op 11); mod = unsigned.
FpResult float_to_int(const Operand& o, bool mod, unsigned rm) {
    const bool is_nan = o.cls & CLS_NAN;
    const bool is_inf = o.cls & CLS_INF;
    const bool is_zero = o.cls & CLS_ZERO;
    // The mantissa with its leading one in bit 106 of a 107-bit frame; the integer's units bit
    // lands in bit 75.
    const u128 frame = u128(is_zero ? 0 : o.mant) << 54;
    int shamt = (31 - o.exp) & 63;
    bool of_before = false;
    if (!is_zero && !is_nan && !is_inf) {
        if (o.exp >= 31 + int(mod)) {
            shamt = 0;
            of_before = true;
        } else if (o.exp < -1) {
            shamt = 33;
        }
    } else if (is_zero) {
        shamt = 0;
    }
    const u128 d = frame >> shamt;
    uint64_t entry = uint64_t(d >> 75) & 0xFFFFFFFFULL;
    if ((entry >> 31) & 1) entry |= 0xFFFFFFFF00000000ULL;
    const unsigned round = unsigned((d >> 74) & 1);
    const bool sticky = (d & ((u128(1) << 74) - 1)) != 0;
    const unsigned rs = (round << 1) | (sticky ? 1 : 0);
    const Rounded r = round_step(entry, 64, o.sign, rs, rm, false);
    const uint64_t rounded_int = o.sign ? (0 - r.abs) : r.abs;
    const bool special = (r.abs != 0 && o.sign && mod) || is_nan || is_inf || of_before || !(o.cls & CLS_BOXED);
    if (special) {
        uint32_t sat;
        if (is_nan) sat = mod ? 0xFFFFFFFFu : 0x7FFFFFFFu;
        else if (o.sign) sat = mod ? 0u : 0x80000000u;
        else sat = mod ? 0xFFFFFFFFu : 0x7FFFFFFFu;
        const uint64_t ext = (sat >> 31) & 1 ? 0xFFFFFFFF00000000ULL : 0;
        return {ext | sat, NV};
    }
    // The group's lane hands a 32-bit integer on with bits 63..32 copied from the result's bit 63.
    const uint64_t upper = (rounded_int >> 63) ? 0xFFFFFFFF00000000ULL : 0;
    return {upper | (rounded_int & 0xFFFFFFFFULL), uint8_t(rs ? NX : 0)};
}

}  // namespace

FpResult convert(unsigned op, bool mod, uint64_t a, int src_fmt, int dst_fmt, unsigned rm) {
    if (op == 11) return float_to_int(unpack(a, boxed(a, src_fmt), src_fmt), mod, rm);

    if (op == 12) {  // 32-bit integer to float; mod = unsigned
        const uint32_t v = uint32_t(a);
        const bool sign = !mod && ((v >> 31) & 1);
        const uint64_t magnitude = sign ? uint64_t(0) - uint64_t(int64_t(int32_t(v))) : uint64_t(v);
        if (magnitude == 0) return {zero(dst_fmt, false), 0};
        const Packed k = round_pack(sign, magnitude, 0, false, dst_fmt, rm, false);
        // An integer too large for the format would be invalid, not an overflow; 32-bit integers
        // never are.
        const bool ovf = k.of_before || k.of_after;
        const bool nx = k.round_sticky != 0 || ovf;
        return {k.result, uint8_t((nx ? NX : 0) | ((k.uf_after && nx) ? UF : 0) | (ovf ? NV : 0))};
    }

    // Float to float.
    const Operand o = unpack(a, boxed(a, src_fmt), src_fmt);
    if (o.cls & CLS_ZERO) return {zero(dst_fmt, o.sign), 0};
    if ((o.cls & CLS_NAN) || !(o.cls & CLS_BOXED)) {
        return {canonical_nan(dst_fmt), uint8_t((o.cls & CLS_SIGNALLING) ? NV : 0)};
    }
    const bool is_inf = o.cls & CLS_INF;
    // An infinity takes the overflow path: the largest finite magnitude with round and sticky
    // set, rounded by the mode; it never signals overflow, only inexact.
    const Packed k = round_pack(o.sign, is_inf ? 0 : o.mant, o.exp - 52, false, dst_fmt, rm, false, is_inf);
    const bool ovf = !is_inf && (k.of_before || k.of_after);
    const bool nx = k.round_sticky != 0 || ovf;
    return {k.result, uint8_t((nx ? NX : 0) | ((k.uf_after && nx) ? UF : 0) | (ovf ? OF : 0))};
}

}  // namespace fpu
