// Sign-and-compare group: sign injection, minimum/maximum, comparisons and classification.
#include "fpu/fpu_arith.h"

namespace fpu {

namespace {

// One-hot class mask of FCLASS.
uint64_t class_mask(const Operand& o) {
    const bool s = o.sign;
    // An unboxed operand classifies as a quiet NaN whatever its low bits hold, so this test comes
    // before every class bit.
    if (!(o.cls & CLS_BOXED)) return 0x200;
    if (o.cls & CLS_INF) return s ? 0x001 : 0x080;
    if (o.cls & CLS_NORMAL) return s ? 0x002 : 0x040;
    if (o.cls & CLS_SUBNORMAL) return s ? 0x004 : 0x020;
    if (o.cls & CLS_ZERO) return s ? 0x008 : 0x010;
    if (o.cls & CLS_SIGNALLING) return 0x100;
    // Neither a number nor signalling, so a quiet NaN.
    return 0x200;
}

}  // namespace

FpResult signcmp(unsigned op, bool mod, uint64_t a, uint64_t b, int fmt, unsigned rm) {
    const bool wide = fmt == FMT_F64;
    const int w = wide ? 64 : 32;
    const uint64_t wmask = wide ? ~0ULL : 0xFFFFFFFFULL;
    const bool boxed_a = boxed(a, fmt), boxed_b = boxed(b, fmt);
    const uint64_t xa = a & wmask, xb = b & wmask;
    const Operand oa = unpack(a, boxed_a, fmt);
    const Operand ob = unpack(b, boxed_b, fmt);
    const uint64_t nan = wide ? 0x7FF8000000000000ULL : 0x7FC00000ULL;
    const uint64_t filler = wide ? 0x8010000000000001ULL : 0x80800001ULL;
    // For 32 bits this is 0x80000000, and sign_bit - 1 is the mask of everything below the sign.
    const uint64_t sign_bit = 1ULL << (w - 1);

    const bool any_nan = (oa.cls | ob.cls) & CLS_NAN;
    const bool any_snan = (oa.cls | ob.cls) & CLS_SIGNALLING;
    // Zeros of opposite sign are equal though their bits differ.
    const bool equal = ((oa.cls & CLS_ZERO) && (ob.cls & CLS_ZERO)) || xa == xb;
    // Unsigned order of the bits, inverted as soon as either sign is set. For -2.0 and -1.0,
    // 0xC0000000 < 0xBF800000 is false and the inversion makes it true. Identical negative values
    // also come out true, which is why the strict comparison below adds !equal.
    const bool a_less = (xa < xb) != (((xa | xb) & sign_bit) != 0);
    const bool sign_a = ((xa >> (w - 1)) & 1) && boxed_a;
    const bool sign_b = ((xb >> (w - 1)) & 1) && boxed_b;
    // Sign injection on an unboxed a works on the canonical NaN, with sign_a forced to 0.
    const uint64_t value_a = boxed_a ? xa : nan;

    uint64_t x = filler;
    uint8_t status = 0;
    bool ext = false;
    switch (op) {
    case 6: {  // sign injection
        const uint64_t body = value_a & (sign_bit - 1);
        switch (rm) {
        case 0: x = body | (sign_b ? sign_bit : 0); break;
        case 1: x = body | (sign_b ? 0 : sign_bit); break;
        case 2: x = body | ((sign_a != sign_b) ? sign_bit : 0); break;
        // The raw bits pass through, even from an unboxed operand.
        case 3: x = xa; break;
        default: x = filler; break;
        }
        // With mod set the upper half follows bit 31, as a sign extension: it is filled for
        // 0x80000000 and stays zero for 0x3F800000.
        ext = !mod || (x & sign_bit);
        break;
    }
    case 7: {  // minimum, maximum
        const bool a_nan = oa.cls & CLS_NAN, b_nan = ob.cls & CLS_NAN;
        if (a_nan && b_nan) x = nan;
        else if (a_nan) x = xb;
        else if (b_nan) x = xa;
        else if (rm == 0) x = a_less ? xa : xb;
        else if (rm == 1) x = a_less ? xb : xa;
        else x = filler;
        // A signalling NaN raises NV even when the other operand is returned as the result.
        status = any_snan ? NV : 0;
        ext = true;
        break;
    }
    case 8:  // comparison
        if (any_snan) {
            x = 0, status = NV;
        } else if (rm == 0) {
            if (any_nan) x = 0, status = NV;
            else x = (a_less || equal) ^ mod;
        } else if (rm == 1) {
            if (any_nan) x = 0, status = NV;
            else x = (a_less && !equal) ^ mod;
        } else if (rm == 2) {
            // A quiet NaN raises no flag here and counts as unequal, so mod turns the 0 into 1.
            x = any_nan ? mod : (equal ^ mod);
        } else {
            x = filler;
        }
        ext = false;
        break;
    case 9:  // classification: the class mask is the result
        // Returns past the boxing step below; even a signalling NaN raises no flag.
        return {class_mask(oa), 0};
    default:
        x = filler, status = 0x1F, ext = true;
        break;
    }
    const uint64_t result = wide ? x : ((ext ? kBoxUpper : 0) | (x & 0xFFFFFFFFULL));
    return {result, status};
}

}  // namespace fpu
