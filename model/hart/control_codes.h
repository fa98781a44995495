// The hart decoder's control codes: one enumeration per code family. The decode table
// (hart/decode_table.cpp) sets them, the pipeline's registers carry them as plain bytes and the
// stages that act on them read them by these names.
#pragma once

#include <cstdint>

namespace decode {

// ALU operation (`id_alu_op`, `ex_alu_op`, `alu_op`; five bits). The odd adder codes subtract:
// the execute stage inverts operand B for them and bit 0 is the adder's carry in.
enum AluOp : std::uint8_t {
    kAluAdd = 0,
    kAluSub = 1,
    kAluOr = 2,
    kAluAnd = 3,
    kAluXor = 4,
    kAluShiftLeft = 5,
    kAluShiftRight = 6,  // logical or arithmetic: the shifter takes the kind from instruction bit 30
    kAluSetLess = 7,     // signed, or unsigned with `is_unsigned`
    kAluPassB = 8,       // operand B (an upper immediate)
    kAluMul = 9,
    kAluDiv = 10,        // quotient or remainder
    kAluFpBits = 0x18,   // the first floating-point source's low word
    kAluPassA = 0x19,    // operand A (an integer register bound for a floating-point register)
    kAluFpuResult = 0x1A,  // the FPU's result word, for an FPU operation with an integer result
    kAluNone = 0x1E,     // no ALU result: the sum word passes
};

// Branch condition (`id_branch_cond`, `ex_branch_cond`; four bits, bit 3 set never takes).
// Source 1 is compared with operand B.
enum BranchCond : std::uint8_t {
    kCondNever = 0,
    kCondGe = 1,
    kCondGeu = 2,
    kCondEq = 3,
    kCondLt = 4,
    kCondLtu = 5,
    kCondNe = 6,
    kCondFenceI = 7,  // taken while the execute stage holds no branch
};

// Width and extension of a load or a store (`*_load_type`, `*_store_type`; three bits). Bits 1:0
// give the width below a doubleword, bit 2 a zero extension (or, with both low bits, a doubleword).
enum AccessType : std::uint8_t {
    kAccessNone = 0,
    kAccessByte = 1,
    kAccessHalf = 2,
    kAccessWord = 3,
    kAccessByteU = 5,
    kAccessHalfU = 6,
    kAccessDouble = 7,
};

// Atomic memory operation (`id_amo_op`, `ex_amo_op`, `mem_amo_op`; four bits, carried to the bank
// on the request's byte-enable lines).
enum AmoOp : std::uint8_t {
    kAmoNone = 0,
    kAmoSwap = 1,
    kAmoAdd = 2,
    kAmoAnd = 3,
    kAmoOr = 4,
    kAmoXor = 5,
    kAmoMax = 6,
    kAmoMin = 7,
    kAmoMaxu = 8,
    kAmoMinu = 9,
};

// CSR operation (`alu_csr_op`, `hart_csr_op`; two bits: {clear, set}), from the decoder's
// `csr_set` and `csr_clear`.
enum CsrOp : std::uint8_t {
    kCsrWrite = 0,
    kCsrSet = 1,
    kCsrClear = 2,
};

// FPU operation: bits 6:2 of the FPU operation word (`id_fpu_op`, `ex_fpu_op`), whose bit 1 is
// the format (1: binary64) and bit 0 the request.
enum FpuOp : std::uint8_t {
    kFpuNone = 0,
    kFpuSignInject = 1,  // the variant in the rounding-mode field
    kFpuAdd = 2,
    kFpuSub = 3,
    kFpuMul = 4,
    kFpuDiv = 5,
    kFpuMinMax = 6,      // the variant in the rounding-mode field
    kFpuSqrt = 7,
    kFpuMulAdd = 8,
    kFpuMulSub = 9,
    kFpuNegMulAdd = 10,
    kFpuNegMulSub = 11,
    kFpuToInt = 12,
    kFpuToUint = 13,
    kFpuFromInt = 14,
    kFpuFromUint = 15,
    kFpuConvertFormat = 16,  // the format bit gives the destination
    kFpuClassify = 17,
    kFpuCompare = 18,    // the variant in the rounding-mode field
};

// The FPU operation word of an operation in format `dbl` (0: binary32, 1: binary64).
constexpr std::uint8_t fpu_word(FpuOp op, unsigned dbl) {
    return static_cast<std::uint8_t>(op * 4 + dbl * 2 + 1);
}
// The operation of an FPU operation word.
constexpr FpuOp fpu_op_of(unsigned word) { return static_cast<FpuOp>((word >> 2) & 0x1F); }

}  // namespace decode
