// Shared arithmetic of the FPU's operation classes: formats, operand classes, unpacking, the
// rounding step and the packing of a rounded result. Integer arithmetic only: the host's floating
// point never computes a result.
#pragma once

#include <cstdint>

namespace fpu {

using u128 = unsigned __int128;

// Format codes of the intake; only binary32 and binary64 reach the arithmetic.
enum Format : uint8_t { FMT_F32 = 0, FMT_F64 = 1 };

struct FormatParams {
    int exp_bits;   // E
    int frac_bits;  // M
    int bias;
    uint32_t exp_max() const { return (1u << exp_bits) - 1; }
};

inline FormatParams params(int fmt) { return fmt == FMT_F64 ? FormatParams{11, 52, 1023} : FormatParams{8, 23, 127}; }

// Exception status bits (the fflags order).
enum Status : uint8_t { NX = 1, UF = 2, OF = 4, DZ = 8, NV = 16 };

// Class record of one operand in one format.
enum Class : uint8_t {
    CLS_NORMAL = 0x80, CLS_SUBNORMAL = 0x40, CLS_ZERO = 0x20, CLS_INF = 0x10,
    CLS_NAN = 0x08, CLS_SIGNALLING = 0x04, CLS_QUIET = 0x02, CLS_BOXED = 0x01,
};

constexpr uint64_t kBoxUpper = 0xFFFFFFFF00000000ULL;

// Canonical quiet NaN and infinity of a format, binary32 NaN-boxed.
inline uint64_t canonical_nan(int fmt) { return fmt == FMT_F64 ? 0x7FF8000000000000ULL : kBoxUpper | 0x7FC00000ULL; }
inline uint64_t infinity(int fmt, bool sign) {
    return fmt == FMT_F64 ? (uint64_t(sign) << 63) | 0x7FF0000000000000ULL
                          : kBoxUpper | (uint64_t(sign) << 31) | 0x7F800000ULL;
}
inline uint64_t zero(int fmt, bool sign) {
    return fmt == FMT_F64 ? uint64_t(sign) << 63 : kBoxUpper | (uint64_t(sign) << 31);
}

// A binary32 value in a 64-bit register is boxed when its upper word is all ones.
inline bool boxed(uint64_t v, int fmt) { return fmt == FMT_F64 || (v >> 32) == 0xFFFFFFFFULL; }

// An operand of one format, unpacked. For a finite non-zero value, value = mant * 2^(exp - 52)
// with the leading one of mant in bit 52 (subnormals normalised).
struct Operand {
    bool sign;
    int exp;        // unbiased exponent of the leading bit
    uint64_t mant;  // 53 bits
    uint8_t cls;    // class record
    uint64_t frac;  // fraction field as stored
    uint32_t exp_field;
};

// Classifies and unpacks the format's field of v; an unboxed operand is a quiet NaN.
Operand unpack(uint64_t v, bool is_boxed, int fmt);

inline int bit_length(u128 v) {
    const uint64_t hi = uint64_t(v >> 64);
    if (hi) return 128 - __builtin_clzll(hi);
    const uint64_t lo = uint64_t(v);
    return lo ? 64 - __builtin_clzll(lo) : 0;
}

// The rounding step shared by the multiply-add and conversion groups: the magnitude holds the
// exponent field directly above the fraction field; round_sticky is {round bit, sticky bit}.
struct Rounded {
    uint64_t abs;   // rounded magnitude
    bool sign;
    bool exact_zero;
};
inline Rounded round_step(uint64_t abs_value, unsigned width, bool sign, unsigned round_sticky, unsigned rm,
                          bool eff_sub) {
    bool up;
    if (rm & 4) {
        up = ((round_sticky >> 1) & 1) || (rm & 2) || (rm & 1);  // RMM; modes 5 to 7 always add one
    } else if (rm & 2) {
        up = round_sticky != 0 && ((rm & 1) ? !sign : sign);     // RDN, RUP
    } else {
        up = !(rm & 1) && ((round_sticky >> 1) & 1) && ((round_sticky & 1) || (abs_value & 1));  // RNE
    }
    const uint64_t mask = width >= 64 ? ~0ULL : (1ULL << width) - 1;
    Rounded r;
    r.abs = (abs_value + (up ? 1 : 0)) & mask;
    r.exact_zero = abs_value == 0 && round_sticky == 0;
    r.sign = (r.exact_zero && eff_sub) ? (rm == 2) : sign;
    return r;
}

// A finite value mag * 2^lsb_exp (mag may be 0), cut to the format's precision and rounded.
struct Packed {
    uint64_t result;          // packed, binary32 NaN-boxed
    uint64_t rounded_abs;
    unsigned round_sticky;
    bool of_before, of_after, uf_after;
    // Status by the multiply-add rules: overflow before or after rounding counts as overflow and
    // inexact; underflow only for an inexact result that is still tiny after rounding.
    uint8_t status() const {
        const bool of = of_before || of_after;
        const bool nx = round_sticky != 0 || of;
        return uint8_t((nx ? NX : 0) | (of ? OF : 0) | ((uf_after && nx) ? UF : 0));
    }
};

// sticky_in: bits already lost below mag. force_overflow: treat as too large for the format.
Packed round_pack(bool sign, u128 mag, int lsb_exp, bool sticky_in, int fmt, unsigned rm, bool eff_sub,
                  bool force_overflow = false);

struct FpResult {
    uint64_t value;
    uint8_t status;
};

// An operand of the division unit: the format's low bits as they are (no NaN-boxing test).
struct DsOperand {
    bool sign, zero, inf, nan, snan;
    uint64_t sig;  // 53 bits, leading one in bit 52, the format's significand left-aligned
    int exp;       // biased, corrected for subnormals (may be below 1)
};
DsOperand ds_unpack(uint64_t v, int fmt);

// The start-time classes of a division or square root.
struct DsClasses {
    bool a_zero, a_inf, a_nan, b_zero, b_inf, b_nan, snan;
    bool sign;  // sign of the result
};
DsClasses ds_classes(bool is_sqrt, const DsOperand& a, const DsOperand& b);
// The result of a zero, infinite or NaN operand (or a negative radicand); false if none decides.
bool ds_special(bool is_sqrt, const DsClasses& k, int fmt, FpResult* out);
// The 13-bit result exponent, as a signed number.
int ds_exponent(bool is_sqrt, int exp_a, int exp_b, int fmt);
// The rounded result from the T + 1 developed quotient or root bits (in the low bits of bits).
FpResult ds_round(uint64_t bits, int e, bool sign, int fmt, unsigned rm);

// The operation classes.
FpResult muladd(unsigned op, bool mod, uint64_t a, uint64_t b, uint64_t c, unsigned boxed_bits, int fmt,
                unsigned rm);
FpResult signcmp(unsigned op, bool mod, uint64_t a, uint64_t b, int fmt, unsigned rm);
FpResult convert(unsigned op, bool mod, uint64_t a, int src_fmt, int dst_fmt, unsigned rm);
FpResult divsqrt(bool is_sqrt, uint64_t a, uint64_t b, int fmt, unsigned rm, bool* special);

}  // namespace fpu
