// The hart decoder's table: one row per instruction (or per group of instructions that differ
// only in a field the decoder passes on as it stands), each with the bits that identify it and the
// control word it sets. The decode stage and its test walk the same rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hart/control_codes.h"

// Control word of one instruction, as the decoder forms it before the trap and redirect rules.
struct HartDecoded {
    std::uint8_t alu_op = decode::kAluNone;
    std::uint8_t use_imm = 0, imm_s = 0, imm_u = 0, rd_write = 0;
    std::uint8_t load_type = decode::kAccessNone, store_type = decode::kAccessNone;
    std::uint8_t is_unsigned = 0, mul = 0, div = 0, muldiv_hi = 0, mul_su = 0, muldiv = 0;
    std::uint8_t lr = 0, sc = 0, amo_op = decode::kAmoNone;
    std::uint8_t fpu = 0, fpu_op = 0, fpu_rm = 0, frd_write = 0, fp_src = 0, fp_rs3 = 0;
    std::uint8_t fstore = 0, fstore_data = 0;
    std::uint8_t branch = 0, branch_cond = decode::kCondNever, jump = 0, jump_reg = 0, link = 0, ctrl_xfer = 0;
    std::uint8_t csr = 0, csr_set = 0, csr_clear = 0;
    std::uint8_t ecall = 0, ebreak = 0, mret = 0, wfi = 0, fence = 0, fence_i = 0, custom = 0;
    std::uint8_t illegal = 0;
};

namespace decode {

// Parts of a row's control word that depend on the word beyond the row's fixed bits.
enum WordFields : std::uint8_t {
    kRmFromWord = 1,         // fpu_rm is bits 14:12
    kNoReadIfRdZero = 2,     // with rd = x0: no register read (load_type, rd_write cleared)
    kNoWriteIfRs1Zero = 4,   // with rs1 (or zimm) = 0: no register write (store_type, csr_set, csr_clear cleared)
};

struct DecodeRow {
    const char* name;    // the instructions the row decodes, separated by spaces
    std::uint32_t match; // the row's fixed bits ...
    std::uint32_t mask;  // ... where this mask is set
    HartDecoded ctl;
    std::uint8_t word_fields;  // WordFields
};

extern const DecodeRow kDecodeRows[];
extern const std::size_t kDecodeRowCount;

// The control word of `word` under `row` (the row's word plus its word-dependent parts).
HartDecoded decode_row(const DecodeRow& row, std::uint32_t word);

// The decode of one instruction word (no trap or redirect rule applied): the control word of the
// row it matches, or a word with only `illegal` set.
HartDecoded decode_word(std::uint32_t word);

}  // namespace decode
