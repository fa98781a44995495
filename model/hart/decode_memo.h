// The decoder's control word of each hart's last decoded instruction word.
//
// The opcode decode is a function of the instruction word alone, and a hart's decode stage sees
// the same word for many passes in a row (the block runs on every edge of its clock, the word
// changes at most once per fetch). The memo keeps the last word and its control word; a decode of
// the same word takes the kept one.
//
// This bookkeeping lives beside the model instances, not in them (its values are a function of
// the word the decoder reads): the model state is exactly the state of a pass that decodes every
// word. A model that runs every block in full does not use it.
#pragma once

#include <cstdint>

// Control word of one instruction, as the decoder forms it before the trap and redirect rules.
struct HartDecoded {
    std::uint8_t alu_op = 0x1e;
    std::uint8_t use_imm = 0, imm_s = 0, imm_u = 0, rd_write = 0;
    std::uint8_t load_type = 0, store_type = 0;
    std::uint8_t is_unsigned = 0, mul = 0, div = 0, muldiv_hi = 0, mul_su = 0, muldiv = 0;
    std::uint8_t lr = 0, sc = 0, amo_op = 0;
    std::uint8_t fpu = 0, fpu_op = 0, fpu_rm = 0, frd_write = 0, fp_src = 0, fp_rs3 = 0;
    std::uint8_t fstore = 0, fstore_data = 0;
    std::uint8_t branch = 0, branch_cond = 0, jump = 0, jump_reg = 0, link = 0, ctrl_xfer = 0;
    std::uint8_t csr = 0, csr_set = 0, csr_clear = 0;
    std::uint8_t ecall = 0, ebreak = 0, mret = 0, wfi = 0, fence = 0, fence_i = 0, custom = 0;
    std::uint8_t illegal = 0;
};

struct HartDecodeMemo {
    bool valid = false;
    std::uint32_t word = 0;  // the instruction word that `decoded` belongs to
    HartDecoded decoded;
    std::uint64_t hits = 0;  // decodes answered from the memo (for tests and measurements)
};
