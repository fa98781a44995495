// Results and flags of each operation class: worked examples and hand-computed corners.
#include <gtest/gtest.h>

#include <cstdint>

#include "fpu/fpu_arith.h"

namespace {

using fpu::FMT_F32;
using fpu::FMT_F64;

// Joined by OR to a 32-bit pattern, this makes a boxed binary32 register: B | 0x3F800000 is 1.0,
// and B alone is +0. Rows that leave it out of a binary32 operand do so to present an unboxed
// value.
constexpr uint64_t B = 0xFFFFFFFF00000000ULL;  // NaN-boxing upper word
// Fifteen one bits, passed with the binary64 rows of the multiply-add table, where no operand is
// to count as badly boxed.
constexpr unsigned kAllBoxed = 0x7FFF;

// The rows fill this aggregate by position, so a new or moved field shifts the values in every
// table below. Each loop passes on only the columns its operation group takes: c reaches muladd
// alone, and convert gets a as its single operand.
struct Row {
    const char* name;
    // Handed on as it is to muladd, signcmp and convert. The division table only compares it with
    // 5, so there any other code would select division.
    unsigned op;
    // In the multiply-add group it negates c: operation 1 with 1.5, -2 and 0.25 gives 3 - 0.25 =
    // 2.75. In the conversions it selects the unsigned integer type. The sign-and-compare rows all
    // leave it false, and the division loop does not pass it.
    bool mod;
    // Raw register patterns, not numeric values, so that signed zeros, NaN payloads and missing
    // boxing can be written down. For operation 12, a holds an integer: 0xFFFFFFFF is -1 when mod
    // is false and 4294967295 when it is true.
    uint64_t a, b, c;
    int fmt;
    // A rounding mode in the arithmetic tables: 0 to nearest even, 1 towards zero, 2 down, 3 up, 4
    // to nearest with ties away from zero. The sign-and-compare group reads the same column as the
    // variant of the operation, for example 0 for minimum and 1 for maximum.
    unsigned rm;
    // Binary32 results are expected with their upper half all ones. Comparison, class and integer
    // results are plain words without that box.
    uint64_t result;
    // The RISC-V exception bits: 0x01 inexact, 0x02 underflow, 0x04 overflow, 0x08 division by
    // zero, 0x10 invalid. They add up, so 0x05 is an inexact overflow and 0x03 an inexact
    // underflow. The whole byte is compared, so a surplus flag fails a row just as a missing one
    // does.
    uint8_t flags;
};

// Multiply-add group: op 0 a*b+c (mod: -c), 1 -(a*b)+c, 2 b+c (a is replaced by 1.0), 3 a*b.
TEST(MulAdd, Table) {
    // max64 is the largest finite binary64 number, whose last place is worth 2^971. Adding
    // 0x7C90000000000000, which is 2^970, makes an exact tie: to nearest even it carries up to
    // infinity and raises overflow, while rounding towards zero stays at max64 and is merely
    // inexact.
    const uint64_t one = 0x3FF0000000000000ULL, max64 = 0x7FEFFFFFFFFFFFFFULL;
    // This pattern only approximates 1.1, and its square does not fit the format, so the rounding
    // modes can be told apart: the discarded part is below one half, hence nearest, towards zero
    // and down all end in 5D and only the upward result ends in 5E.
    const uint64_t x11 = 0x3FF199999999999AULL;  // 1.1
    // Several rows hold only if the product keeps all its bits until c has been added. With x = 1
    // + 2^-52, x*x is 1 + 2^-51 + 2^-104; subtracting 1 + 2^-51 must leave exactly 2^-104
    // (0x3970000000000000), where a product rounded first would leave 0. Subtracting 1 instead
    // leaves 2^-51 + 2^-104, a tie that rounds to the even 2^-51 and is inexact.
    const Row rows[] = {
        {"1.5*2+0.25", 0, false, 0x3FF8000000000000, 0x4000000000000000, 0x3FD0000000000000, FMT_F64, 0, 0x400A000000000000, 0},
        {"1.1*1.1 RNE", 3, false, x11, x11, 0, FMT_F64, 0, 0x3FF35C28F5C28F5D, 0x01},
        {"1.1*1.1 RTZ", 3, false, x11, x11, 0, FMT_F64, 1, 0x3FF35C28F5C28F5D, 0x01},
        {"1.1*1.1 RDN", 3, false, x11, x11, 0, FMT_F64, 2, 0x3FF35C28F5C28F5D, 0x01},
        {"1.1*1.1 RUP", 3, false, x11, x11, 0, FMT_F64, 3, 0x3FF35C28F5C28F5E, 0x01},
        {"1.1*1.1 mode 5 adds one", 3, false, x11, x11, 0, FMT_F64, 5, 0x3FF35C28F5C28F5E, 0x01},
        {"tie above odd RNE", 3, false, 0x3FF0000000000001, 0x3FF8000000000000, 0, FMT_F64, 0, 0x3FF8000000000002, 0x01},
        {"tie above even RNE", 3, false, 0x3FF0000000000003, 0x3FF8000000000000, 0, FMT_F64, 0, 0x3FF8000000000004, 0x01},
        {"tie above even RMM", 3, false, 0x3FF0000000000003, 0x3FF8000000000000, 0, FMT_F64, 4, 0x3FF8000000000005, 0x01},
        {"1e300*1e300 RNE", 3, false, 0x7E37E43C8800759CULL, 0x7E37E43C8800759CULL, 0, FMT_F64, 0, 0x7FF0000000000000, 0x05},
        {"1e300*1e300 RTZ", 3, false, 0x7E37E43C8800759CULL, 0x7E37E43C8800759CULL, 0, FMT_F64, 1, max64, 0x05},
        {"-1e300*1e300 RUP", 3, false, 0xFE37E43C8800759CULL, 0x7E37E43C8800759CULL, 0, FMT_F64, 3, 0xFFEFFFFFFFFFFFFF, 0x05},
        {"overflow after rounding", 0, false, max64, one, 0x7C90000000000000, FMT_F64, 0, 0x7FF0000000000000, 0x05},
        {"no overflow RTZ", 0, false, max64, one, 0x7C90000000000000, FMT_F64, 1, max64, 0x01},
        {"subnormal exact", 3, false, 0x0010000000000000, 0x3FE0000000000000, 0, FMT_F64, 0, 0x0008000000000000, 0},
        {"subnormal tie", 3, false, 0x0010000000000001, 0x3FE0000000000000, 0, FMT_F64, 0, 0x0008000000000000, 0x03},
        {"tiny rounds to normal", 3, false, 0x0010000000000000, 0x3FEFFFFFFFFFFFFF, 0, FMT_F64, 0, 0x0010000000000000, 0x01},
        {"tiny stays subnormal RTZ", 3, false, 0x0010000000000000, 0x3FEFFFFFFFFFFFFF, 0, FMT_F64, 1, 0x000FFFFFFFFFFFFF, 0x03},
        {"f32 tiny rounds up RUP", 3, false, B | 0x00800000, B | 0x3F7FFFFF, 0, FMT_F32, 3, B | 0x00800000, 0x01},
        {"1e-200 squared RNE", 0, false, 0x16687E92154EF7ACULL, 0x16687E92154EF7ACULL, 0, FMT_F64, 0, 0, 0x03},
        {"1e-200 squared RUP", 0, false, 0x16687E92154EF7ACULL, 0x16687E92154EF7ACULL, 0, FMT_F64, 3, 1, 0x03},
        {"deep cancellation", 0, true, 0x3FF0000000000001, 0x3FF0000000000001, one, FMT_F64, 0, 0x3CC0000000000000, 0x01},
        {"exact cancellation", 0, true, 0x3FF0000000000001, 0x3FEFFFFFFFFFFFFF, one, FMT_F64, 0, 0x3C9FFFFFFFFFFFFE, 0},
        {"product just above the addend", 0, true, 0x3FF0000000000001, 0x3FF0000000000001, 0x3FF0000000000002, FMT_F64, 0, 0x3970000000000000, 0},
        {"1+2^-128 RUP: addend 128 places below", 0, false, one, one, 0x37F0000000000000, FMT_F64, 3, 0x3FF0000000000001, 0x01},
        {"1-2^-128 RTZ: addend 128 places below", 0, true, one, one, 0x37F0000000000000, FMT_F64, 1, 0x3FEFFFFFFFFFFFFF, 0x01},
        {"1*1-1 RNE", 0, true, one, one, one, FMT_F64, 0, 0, 0},
        {"1*1-1 RDN", 0, true, one, one, one, FMT_F64, 2, 0x8000000000000000, 0},
        {"1*1-1 mode 7", 0, true, one, one, one, FMT_F64, 7, 1, 0},
        {"1*1-2", 0, true, one, one, 0x4000000000000000, FMT_F64, 0, 0xBFF0000000000000, 0},
        {"-(1.5*-2)-0.25", 1, true, 0x3FF8000000000000, 0xC000000000000000, 0x3FD0000000000000, FMT_F64, 0, 0x4006000000000000, 0},
        {"sub 3-1", 2, true, 0, 0x4008000000000000, one, FMT_F64, 0, 0x4000000000000000, 0},
        {"inf*0+qnan", 0, false, 0x7FF0000000000000, 0, 0x7FF8000000000000, FMT_F64, 0, 0x7FF8000000000000, 0x10},
        {"qnan", 0, false, one, 0x7FF8000000000001, one, FMT_F64, 0, 0x7FF8000000000000, 0},
        {"snan in c", 0, false, one, one, 0x7FF0000000000001, FMT_F64, 0, 0x7FF8000000000000, 0x10},
        {"inf*1-inf", 0, false, 0x7FF0000000000000, one, 0xFFF0000000000000, FMT_F64, 0, 0x7FF8000000000000, 0x10},
        {"inf*1+inf", 0, false, 0x7FF0000000000000, one, 0x7FF0000000000000, FMT_F64, 0, 0x7FF0000000000000, 0},
        {"1*1-inf", 0, false, one, one, 0xFFF0000000000000, FMT_F64, 0, 0xFFF0000000000000, 0},
        {"inf*-2+1", 0, false, 0x7FF0000000000000, 0xC000000000000000, one, FMT_F64, 0, 0xFFF0000000000000, 0},
        {"-2*inf+1", 0, false, 0xC000000000000000, 0x7FF0000000000000, one, FMT_F64, 0, 0xFFF0000000000000, 0},
        {"f32 max+2^103 RNE", 0, false, B | 0x7F7FFFFF, B | 0x3F800000, B | 0x73000000, FMT_F32, 0, B | 0x7F800000, 0x05},
        {"f32 unboxed is qnan", 3, false, 0x000000003F800000, B | 0x3F800000, 0, FMT_F32, 0, B | 0x7FC00000, 0},
        {"-0 + -0", 2, false, 0, 0x8000000000000000, 0x8000000000000000, FMT_F64, 0, 0x8000000000000000, 0},
        {"+0 + -0 RNE", 2, false, 0, 0, 0x8000000000000000, FMT_F64, 0, 0, 0},
        {"+0 + -0 RDN", 2, false, 0, 0, 0x8000000000000000, FMT_F64, 2, 0x8000000000000000, 0},
        {"-0*1 + -0 RUP", 0, false, 0x8000000000000000, one, 0x8000000000000000, FMT_F64, 3, 0x8000000000000000, 0},
        {"0*-1 - -0 RDN", 0, true, 0, 0xBFF0000000000000, 0x8000000000000000, FMT_F64, 2, 0x8000000000000000, 0},
        {"f32 -0*1 + +0 RNE", 0, false, B | 0x80000000, B | 0x3F800000, B, FMT_F32, 0, B, 0},
    };
    // EXPECT_EQ does not stop the test, so one run reports every failing row; the row's name in
    // the message tells which one it was.
    for (const Row& r : rows) {
        unsigned boxed = kAllBoxed;
        if (r.fmt == FMT_F32) {
            // Bits 3 to 5 stay set and bits 0 to 2 start clear, to be earned operand by operand
            // below. In the row with the unboxed a, only b carries the box, so the mask becomes
            // 0x3A and the result is the canonical quiet NaN without a flag.
            boxed = 0x38;
            // The order matters: slot k decides bit k of the mask, so a, b and c must stay at 0, 1
            // and 2.
            const uint64_t slots[3] = {r.a, r.b, r.c};
            // An operand counts as boxed when its upper 32 bits are all ones. Operation 2 puts 1.0
            // in the place of a, so bit 0 is set there whatever a holds. A product row with c = 0
            // leaves bit 2 clear and still expects a number, since operation 3 has no addend.
            for (int k = 0; k < 3; ++k) if ((slots[k] >> 32) == 0xFFFFFFFF || (r.op == 2 && k == 0)) boxed |= 1u << k;
        }
        // The rounding mode also settles the sign of an exact zero: 1*1-1 gives +0 to nearest and
        // -0 when rounding down, while -0 + -0 remains -0.
        const fpu::FpResult got = fpu::muladd(r.op, r.mod, r.a, r.b, r.c, boxed, r.fmt, r.rm);
        // Comparing the patterns as integers tells -0 from +0 and checks the exact NaN, which a
        // floating-point comparison could not do. The value is printed again in hexadecimal, the
        // form the tables use.
        EXPECT_EQ(got.value, r.result) << r.name << std::hex << " got 0x" << got.value;
        EXPECT_EQ(got.status, r.flags) << r.name;
    }
}

// Sign-and-compare group: op 6 sign injection, 7 min/max, 8 compare (rm 0 le, 1 lt, 2 eq), 9 class.
TEST(SignCompare, Table) {
    // In a NaN the top fraction bit separates quiet from signalling: 0x7FC00001 has it set,
    // 0x7FA00000 has it clear. The extra low bit in q32 serves as a payload, which shows that the
    // minimum of two NaNs gives the canonical 0x7FC00000 and not one of its inputs.
    const uint64_t q32 = B | 0x7FC00001, s32 = B | 0x7FA00000, two32 = B | 0x40000000;
    // Equality raises invalid only for a signalling NaN, whereas less-than raises it for a quiet
    // one too. The minimum of a NaN and a number is the number, with invalid only if the NaN
    // signals. Zeros of both signs compare as equal, yet min and max order -0 below +0. Class
    // results have a single bit set, such as 0x040 for 1.0 and 0x200 for a quiet NaN.
    const Row rows[] = {
        {"feq qnan", 8, false, q32, B | 0x3F800000, 0, FMT_F32, 2, 0, 0},
        {"flt qnan", 8, false, q32, B | 0x3F800000, 0, FMT_F32, 1, 0, 0x10},
        {"feq snan", 8, false, s32, s32, 0, FMT_F32, 2, 0, 0x10},
        {"feq -0 +0", 8, false, 0x8000000000000000, 0, 0, FMT_F64, 2, 1, 0},
        {"flt -0 +0", 8, false, 0x8000000000000000, 0, 0, FMT_F64, 1, 0, 0},
        {"fle -0 +0", 8, false, 0x8000000000000000, 0, 0, FMT_F64, 0, 1, 0},
        {"flt -1 -2", 8, false, 0xBFF0000000000000, 0xC000000000000000, 0, FMT_F64, 1, 0, 0},
        {"flt -2 -1", 8, false, 0xC000000000000000, 0xBFF0000000000000, 0, FMT_F64, 1, 1, 0},
        {"feq unboxed same", 8, false, 0x3F800000, 0x3F800000, 0, FMT_F32, 2, 0, 0},
        {"fmin snan 2", 7, false, s32, two32, 0, FMT_F32, 0, two32, 0x10},
        {"fmin qnan 2", 7, false, q32, two32, 0, FMT_F32, 0, two32, 0},
        {"fmin two nans", 7, false, q32, B | 0xFFC12345, 0, FMT_F32, 0, B | 0x7FC00000, 0},
        {"fmin unboxed 2", 7, false, 0x40000000, two32, 0, FMT_F32, 0, two32, 0},
        {"fmin +0 -0", 7, false, 0, 0x8000000000000000, 0, FMT_F64, 0, 0x8000000000000000, 0},
        {"fmax -0 +0", 7, false, 0x8000000000000000, 0, 0, FMT_F64, 1, 0, 0},
        {"fsgnj unboxed a", 6, false, 0x12345678, B | 0x80000000, 0, FMT_F32, 0, B | 0xFFC00000, 0},
        {"fsgnjn unboxed b", 6, false, B | 0x3F800000, 0x80000000, 0, FMT_F32, 1, B | 0xBF800000, 0},
        {"fsgnjx", 6, false, 0xBFF0000000000000, 0x8000000000000000, 0, FMT_F64, 2, 0x3FF0000000000000, 0},
        {"fsgnj keeps every fraction bit", 6, false, B | 0x3FFFFFFF, B | 0x80000000, 0, FMT_F32, 0, B | 0xBFFFFFFF, 0},
        {"fmax keeps every fraction bit", 7, false, B | 0x407FFFFF, two32, 0, FMT_F32, 1, B | 0x407FFFFF, 0},
        {"fclass unboxed", 9, false, 0x3F800000, 0, 0, FMT_F32, 0, 0x200, 0},
        {"fclass -subnormal", 9, false, B | 0x80000001, 0, 0, FMT_F32, 0, 0x004, 0},
        {"fclass 1.0", 9, false, B | 0x3F800000, 0, 0, FMT_F32, 0, 0x040, 0},
        {"fclass snan", 9, false, 0x7FF4000000000000, 0, 0, FMT_F64, 0, 0x100, 0},
        {"fclass qnan", 9, false, q32, 0, 0, FMT_F32, 0, 0x200, 0},
        {"fclass -qnan f64", 9, false, 0xFFF8000000000001, 0, 0, FMT_F64, 0, 0x200, 0},
        // The variants no instruction names: sign injection 3 keeps a as it is, 4 and min/max 2
        // give the filler word, as compare variant 3 does.
        {"fsgnj variant 3 keeps +a", 6, false, two32, B | 0xBF800000, 0, FMT_F32, 3, two32, 0},
        {"fsgnj variant 3 keeps -a", 6, false, 0xC000000000000000, 0xBFF0000000000000, 0, FMT_F64, 3, 0xC000000000000000, 0},
        {"fsgnj variant 4", 6, false, two32, B | 0xBF800000, 0, FMT_F32, 4, B | 0x80800001, 0},
        {"min/max variant 2", 7, false, two32, B | 0x3F800000, 0, FMT_F32, 2, B | 0x80800001, 0},
        {"compare variant 3", 8, false, B | 0x3F800000, two32, 0, FMT_F32, 3, 0x80800001, 0},
        {"compare variant 3 snan", 8, false, s32, two32, 0, FMT_F32, 3, 0, 0x10},
    };
    for (const Row& r : rows) {
        // Unlike muladd, signcmp is given no mask and has to find missing boxes in the registers
        // themselves. An unboxed binary32 operand acts as the canonical quiet NaN: comparing
        // 0x3F800000 with itself for equality gives 0, and injecting a negative sign into an
        // unboxed a gives 0xFFC00000.
        const fpu::FpResult got = fpu::signcmp(r.op, r.mod, r.a, r.b, r.fmt, r.rm);
        EXPECT_EQ(got.value, r.result) << r.name << std::hex << " got 0x" << got.value;
        // A signalling NaN raises invalid when it is compared, but classifying it returns 0x100
        // and leaves the flags at 0.
        EXPECT_EQ(got.status, r.flags) << r.name;
    }
}

// Conversions: op 10 float to float (fmt = destination, source the other), 11 float to integer,
// 12 integer to float (mod = unsigned).
TEST(Convert, Table) {
    // Far beyond the binary32 range, so narrowing it overflows. The rows that set bit 63 make it
    // negative: rounded down it becomes -infinity, rounded up it stops at the largest finite
    // magnitude, 0xFF7FFFFF.
    const uint64_t e300 = 0x7E37E43C8800759CULL;
    // Ties to nearest go to the even integer, so -3.5 becomes -4 and 2.5 becomes 2, while mode 4
    // turns 2.5 into 3. For unsigned targets the value after rounding decides: -0.3 rounds to 0
    // and is merely inexact, but -3.7 is out of range and gives 0 with invalid.
    const Row rows[] = {
        {"1.5 to f32", 10, false, 0x3FF8000000000000, 0, 0, FMT_F32, 0, B | 0x3FC00000, 0},
        {"1e300 to f32 RNE", 10, false, e300, 0, 0, FMT_F32, 0, B | 0x7F800000, 0x05},
        {"1e300 to f32 RTZ", 10, false, e300, 0, 0, FMT_F32, 1, B | 0x7F7FFFFF, 0x05},
        {"-1e300 to f32 RDN", 10, false, e300 | (1ULL << 63), 0, 0, FMT_F32, 2, B | 0xFF800000, 0x05},
        {"-1e300 to f32 RUP", 10, false, e300 | (1ULL << 63), 0, 0, FMT_F32, 3, B | 0xFF7FFFFF, 0x05},
        {"+inf RNE", 10, false, 0x7FF0000000000000, 0, 0, FMT_F32, 0, B | 0x7F800000, 0x01},
        {"-inf RTZ", 10, false, 0xFFF0000000000000, 0, 0, FMT_F32, 1, B | 0xFF7FFFFF, 0x01},
        {"1e-40 to f32", 10, false, 0x37A16C262777579CULL, 0, 0, FMT_F32, 0, B | 0x000116C2, 0x03},
        {"2^-140 exact", 10, false, 0x3730000000000000, 0, 0, FMT_F32, 0, B | 0x00000200, 0},
        {"1e-50 RNE", 10, false, 0x358DEE7A4AD4B81FULL, 0, 0, FMT_F32, 0, B, 0x03},
        {"1e-50 RUP", 10, false, 0x358DEE7A4AD4B81FULL, 0, 0, FMT_F32, 3, B | 1, 0x03},
        {"f32 subnormal to f64", 10, false, B | 1, 0, 0, FMT_F64, 0, 0x36A0000000000000, 0},
        {"snan to f32", 10, false, 0x7FF0000000000001, 0, 0, FMT_F32, 0, B | 0x7FC00000, 0x10},
        {"qnan to f32", 10, false, 0x7FF8000000000001, 0, 0, FMT_F32, 0, B | 0x7FC00000, 0},
        {"-0 to f32", 10, false, 0x8000000000000000, 0, 0, FMT_F32, 0, B | 0x80000000, 0},
        {"unboxed to f64", 10, false, 0x3F800000, 0, 0, FMT_F64, 0, 0x7FF8000000000000, 0},
        {"-3.5 to w", 11, false, 0xC00C000000000000, 0, 0, FMT_F64, 0, 0xFFFFFFFFFFFFFFFC, 0x01},
        {"2.5 to w RNE", 11, false, 0x4004000000000000, 0, 0, FMT_F64, 0, 2, 0x01},
        {"2.5 to w RMM", 11, false, 0x4004000000000000, 0, 0, FMT_F64, 4, 3, 0x01},
        {"-0.5 to w RDN", 11, false, 0xBFE0000000000000, 0, 0, FMT_F64, 2, 0xFFFFFFFFFFFFFFFF, 0x01},
        {"0.5 to w RUP", 11, false, 0x3FE0000000000000, 0, 0, FMT_F64, 3, 1, 0x01},
        {"0.5 to w RMM", 11, false, 0x3FE0000000000000, 0, 0, FMT_F64, 4, 1, 0x01},
        {"0.75 to w RNE", 11, false, 0x3FE8000000000000, 0, 0, FMT_F64, 0, 1, 0x01},
        {"-3.7 to wu", 11, true, 0xC00D99999999999AULL, 0, 0, FMT_F64, 0, 0, 0x10},
        {"-0.3 to wu", 11, true, 0xBFD3333333333333ULL, 0, 0, FMT_F64, 0, 0, 0x01},
        {"4294967295 to wu", 11, true, 0x41EFFFFFFFE00000, 0, 0, FMT_F64, 0, 0xFFFFFFFFFFFFFFFF, 0},
        {"4294967296 to wu", 11, true, 0x41F0000000000000, 0, 0, FMT_F64, 0, 0xFFFFFFFFFFFFFFFF, 0x10},
        {"nan to w", 11, false, 0xFFF8000000000000, 0, 0, FMT_F64, 0, 0x7FFFFFFF, 0x10},
        {"-inf to w", 11, false, 0xFFF0000000000000, 0, 0, FMT_F64, 0, 0xFFFFFFFF80000000, 0x10},
        {"+inf to wu", 11, true, 0x7FF0000000000000, 0, 0, FMT_F64, 0, 0xFFFFFFFFFFFFFFFF, 0x10},
        {"unboxed to w", 11, false, 0x3F800000, 0, 0, FMT_F32, 0, 0x7FFFFFFF, 0x10},
        {"-2^31 to w", 11, false, 0xC1E0000000000000, 0, 0, FMT_F64, 0, 0xFFFFFFFF80000000, 0x10},
        {"2147483647.5 to w", 11, false, 0x41DFFFFFFFF00000, 0, 0, FMT_F64, 0, 0x80000000, 0x01},
        {"4294967295.5 to wu", 11, true, 0x41EFFFFFFFF00000, 0, 0, FMT_F64, 0, 0, 0x01},
        {"2.0 to w mode 5", 11, false, 0x4000000000000000, 0, 0, FMT_F64, 5, 3, 0},
        {"100.0 to w", 11, false, 0x4059000000000000, 0, 0, FMT_F64, 0, 100, 0},
        {"0 to f32 mode 6", 12, false, 0, 0, 0, FMT_F32, 6, B, 0},
        {"-1 to f64", 12, false, 0xFFFFFFFF, 0, 0, FMT_F64, 0, 0xBFF0000000000000, 0},
        {"0xFFFFFFFF u to f32", 12, true, 0xFFFFFFFF, 0, 0, FMT_F32, 0, B | 0x4F800000, 0x01},
        {"16777217 RNE", 12, false, 16777217, 0, 0, FMT_F32, 0, B | 0x4B800000, 0x01},
        {"16777217 RUP", 12, false, 16777217, 0, 0, FMT_F32, 3, B | 0x4B800001, 0x01},
        // Two bits below the kept ones: the lower is the sticky bit by itself.
        {"33554433 RNE", 12, false, 33554433, 0, 0, FMT_F32, 0, B | 0x4C000000, 0x01},
        {"33554433 RUP", 12, false, 33554433, 0, 0, FMT_F32, 3, B | 0x4C000001, 0x01},
        {"33554435 RNE", 12, false, 33554435, 0, 0, FMT_F32, 0, B | 0x4C000001, 0x01},
        {"-2^31 to f32", 12, false, 0x80000000, 0, 0, FMT_F32, 0, B | 0xCF000000, 0},
    };
    // The integer sources probe the 24-bit binary32 significand. 16777217 is 2^24 + 1, halfway
    // between two neighbours, and goes down to the even one. Above 2^25 the spacing is 4, so
    // 33554433 has a tail of one quarter and rounds down, while 33554435 has three quarters and
    // rounds up to 33554436.
    for (const Row& r : rows) {
        // Taking 1 - fmt for the other format works only while FMT_F32 and FMT_F64 are 0 and 1.
        // Operations 11 and 12 have just one floating-point side, so the same format is passed
        // twice.
        const int src = r.op == 10 ? 1 - r.fmt : r.fmt;
        // The whole register is passed, so a missing box shows here as well: unboxed 0x3F800000
        // widens to the canonical binary64 NaN, and as a signed integer it gives 0x7FFFFFFF with
        // invalid.
        const fpu::FpResult got = fpu::convert(r.op, r.mod, r.a, src, r.fmt, r.rm);
        EXPECT_EQ(got.value, r.result) << r.name << std::hex << " got 0x" << got.value;
        // A narrowed result in the subnormal range raises underflow only when bits are lost:
        // 2^-140 fits exactly as 0x00000200 and sets nothing, whereas 1e-40 is cut off and sets
        // 0x03.
        EXPECT_EQ(got.status, r.flags) << r.name;
    }
}

// Division (op 4) and square root (op 5).
TEST(DivSqrt, Table) {
    // Each of these serves both as an operand and as an expected result; 6/2, for instance, must
    // give exactly the pattern of three.
    const uint64_t one = 0x3FF0000000000000ULL, three = 0x4008000000000000ULL, inf = 0x7FF0000000000000ULL;
    // The binary32 quotient 1/3 loses more than half a unit, so nearest and up end in AB and
    // towards zero in AA. Halving 0x001FFFFFFFFFFFFF gives 2^52 - 1/2 units of the smallest
    // subnormal, a tie that goes to the even 2^52, the smallest normal number; rounding towards
    // zero leaves 2^52 - 1.
    const Row rows[] = {
        {"1/3 f64", 4, false, one, three, 0, FMT_F64, 0, 0x3FD5555555555555, 0x01},
        {"1/3 f32", 4, false, B | 0x3F800000, B | 0x40400000, 0, FMT_F32, 0, B | 0x3EAAAAAB, 0x01},
        {"1/3 f32 RUP", 4, false, B | 0x3F800000, B | 0x40400000, 0, FMT_F32, 3, B | 0x3EAAAAAB, 0x01},
        {"1/3 f32 RTZ", 4, false, B | 0x3F800000, B | 0x40400000, 0, FMT_F32, 1, B | 0x3EAAAAAA, 0x01},
        {"1/3 f32 RMM truncates", 4, false, B | 0x3F800000, B | 0x40400000, 0, FMT_F32, 4, B | 0x3EAAAAAA, 0x01},
        {"-1/3 f32 RDN", 4, false, B | 0xBF800000, B | 0x40400000, 0, FMT_F32, 2, B | 0xBEAAAAAB, 0x01},
        {"6/2 exact", 4, false, 0x4018000000000000, 0x4000000000000000, 0, FMT_F64, 0, three, 0},
        {"sqrt 2", 5, false, 0x4000000000000000, 0, 0, FMT_F64, 0, 0x3FF6A09E667F3BCD, 0x01},
        {"sqrt 4", 5, false, 0x4010000000000000, 0, 0, FMT_F64, 0, 0x4000000000000000, 0},
        {"sqrt 2.25 f32", 5, false, B | 0x40100000, 0, 0, FMT_F32, 0, B | 0x3FC00000, 0},
        {"1/0", 4, false, one, 0, 0, FMT_F64, 0, inf, 0x08},
        {"0/0", 4, false, 0, 0, 0, FMT_F64, 0, 0x7FF8000000000000, 0x18},
        {"inf/2", 4, false, inf, 0x4000000000000000, 0, FMT_F64, 0, inf, 0x04},
        {"inf/0", 4, false, inf, 0, 0, FMT_F64, 0, inf, 0x04},
        {"2/inf", 4, false, 0x4000000000000000, inf, 0, FMT_F64, 0, 0, 0x04},
        {"0/inf", 4, false, 0, 0xFFF0000000000000, 0, FMT_F64, 0, 0x8000000000000000, 0x04},
        {"inf/inf", 4, false, inf, inf, 0, FMT_F64, 0, 0x7FF8000000000000, 0x10},
        {"0/2", 4, false, 0x8000000000000000, 0x4000000000000000, 0, FMT_F64, 0, 0x8000000000000000, 0},
        {"snan/1", 4, false, 0x7FF0000000000001, one, 0, FMT_F64, 0, 0x7FF8000000000000, 0x10},
        {"qnan/1", 4, false, 0x7FF8000000000000, one, 0, FMT_F64, 0, 0x7FF8000000000000, 0},
        {"1/snan", 4, false, one, 0x7FF0000000000001, 0, FMT_F64, 0, 0x7FF8000000000000, 0x10},
        {"1/qnan f32", 4, false, B | 0x3F800000, B | 0x7FC00001, 0, FMT_F32, 0, B | 0x7FC00000, 0},
        {"sqrt -1", 5, false, 0xBFF0000000000000, 0, 0, FMT_F64, 0, 0x7FF8000000000000, 0x10},
        {"sqrt -inf", 5, false, 0xFFF0000000000000, 0, 0, FMT_F64, 0, 0x7FF8000000000000, 0x10},
        // The square root of the largest number lies just over half an ulp below the next
        // binade: rounded up, the carry out of the significand raises the exponent.
        {"sqrt max f32 RUP", 5, false, B | 0x7F7FFFFF, 0, 0, FMT_F32, 3, B | 0x5F800000, 0x01},
        {"sqrt max f32 RNE", 5, false, B | 0x7F7FFFFF, 0, 0, FMT_F32, 0, B | 0x5F7FFFFF, 0x01},
        {"sqrt max f64 RUP", 5, false, 0x7FEFFFFFFFFFFFFF, 0, 0, FMT_F64, 3, 0x5FF0000000000000, 0x01},
        {"sqrt -0", 5, false, 0x8000000000000000, 0, 0, FMT_F64, 0, 0x8000000000000000, 0},
        {"sqrt +inf", 5, false, inf, 0, 0, FMT_F64, 0, inf, 0x04},
        {"max/0.5 overflows", 4, false, 0x7FEFFFFFFFFFFFFF, 0x3FE0000000000000, 0, FMT_F64, 1, inf, 0x04},
        {"min/2 exact tiny", 4, false, 0x0010000000000000, 0x4000000000000000, 0, FMT_F64, 0, 0x0008000000000000, 0x02},
        // A tiny quotient whose rounding carries out of the subnormal range becomes the smallest
        // normal number (underflow is judged before rounding).
        {"subnormal rounds up to min f64", 4, false, 0x001FFFFFFFFFFFFF, 0x4000000000000000, 0, FMT_F64, 0,
         0x0010000000000000, 0x03},
        {"subnormal rounds up to min f64 RUP", 4, false, 0x001FFFFFFFFFFFFF, 0x4000000000000000, 0, FMT_F64, 3,
         0x0010000000000000, 0x03},
        {"subnormal stays below min f64 RTZ", 4, false, 0x001FFFFFFFFFFFFF, 0x4000000000000000, 0, FMT_F64, 1,
         0x000FFFFFFFFFFFFF, 0x03},
        {"subnormal rounds up to min f32", 4, false, B | 0x00FFFFFF, B | 0x40000000, 0, FMT_F32, 0, B | 0x00800000,
         0x03},
        {"negative subnormal rounds to -min f32 RDN", 4, false, B | 0x80FFFFFF, B | 0x40000000, 0, FMT_F32, 2,
         B | 0x80800000, 0x03},
        // Rounding sees only the developed quotient bits, never the remainder: the tail 2^-104 of
        // 1 / (1 + 2^-52) lies beyond them, so the result carries no inexact flag.
        {"remainder beyond the bits", 4, false, one, 0x3FF0000000000001, 0, FMT_F64, 0, 0x3FEFFFFFFFFFFFFE, 0},
        // Quotients far below the smallest subnormal are inexact however far: rounded up to the
        // smallest subnormal, or to 0.
        {"2^-158 f32 RUP", 4, false, B | 0x00800000, B | 0x4F800000, 0, FMT_F32, 3, B | 0x00000001, 0x03},
        {"2^-159 f32 RUP", 4, false, B | 0x00800000, B | 0x50000000, 0, FMT_F32, 3, B | 0x00000001, 0x03},
        {"2^-159 f32", 4, false, B | 0x00800000, B | 0x50000000, 0, FMT_F32, 0, B | 0x00000000, 0x03},
        {"2^-160 f32 RUP", 4, false, B | 0x00800000, B | 0x50800000, 0, FMT_F32, 3, B | 0x00000001, 0x03},
        // The guard bit of a binary64 quotient so far down lies beyond the developed bits: 2^-1022 /
        // (9 * 2^58), whose last developed bit is 1, rounds to 0 to nearest.
        {"2^-1022 / (9 * 2^58) f64", 4, false, 0x0010000000000000, 0x43C2000000000000, 0, FMT_F64, 0, 0, 0x03},
        {"unboxed f32 low bits used", 4, false, 0x3F800000, 0x40000000, 0, FMT_F32, 0, B | 0x3F000000, 0},
    };
    for (const Row& r : rows) {
        // divsqrt takes the address of this flag. It is declared inside the loop, so no row starts
        // with the value left by the one before.
        bool special = false;
        // The square root rows leave b at 0. No boxing is tested on this path: the unboxed
        // patterns of 1.0 and 2.0 are divided by their low halves and give a boxed 0.5, where the
        // other groups would treat them as NaNs.
        const fpu::FpResult got = fpu::divsqrt(r.op == 5, r.a, r.b, r.fmt, r.rm, &special);
        EXPECT_EQ(got.value, r.result) << r.name << std::hex << " got 0x" << got.value;
        // Zero operands depend on the operation: 1/0 gives infinity with the division-by-zero
        // flag, while the root of -0 is -0 without a flag, although the root of any other negative
        // row is invalid.
        EXPECT_EQ(got.status, r.flags) << r.name;
    }
}

// Checks the class byte that unpack derives from a pattern, without any arithmetic. In these rows
// 0x10 marks infinity, 0x20 zero, 0x40 subnormal and 0x80 normal; NaNs have 0x08 together with
// 0x02 if quiet or 0x04 if signalling. Bit 0 is set in the rows marked as boxed.
TEST(Classify, RecordsOfTheWorkedExamples) {
    // Here boxing is a separate argument, so the binary32 patterns come without the upper half of
    // ones. The sign has no influence: +0 and -0 both give 0x21. The last row has the pattern of
    // infinity but is marked unboxed, so it is classed as a quiet NaN with bit 0 clear, 0x0A.
    struct C { uint64_t v; bool boxed; int fmt; uint8_t cls; } cases[] = {
        {0, true, FMT_F64, 0x21}, {0x8000000000000000, true, FMT_F64, 0x21}, {1, true, FMT_F64, 0x41},
        {0x3FF0000000000000, true, FMT_F64, 0x81}, {0xFFF0000000000000, true, FMT_F64, 0x11},
        {0x7FF8000000000000, true, FMT_F64, 0x0B}, {0x7FF4000000000000, true, FMT_F64, 0x0D},
        {0x7FA00000, true, FMT_F32, 0x0D}, {1, true, FMT_F32, 0x41}, {0x7F800000, false, FMT_F32, 0x0A},
    };
    // These cases have no names, so the message identifies a failing one by its pattern in
    // hexadecimal.
    for (const C& c : cases) EXPECT_EQ(fpu::unpack(c.v, c.boxed, c.fmt).cls, c.cls) << std::hex << c.v;
}

}  // namespace
