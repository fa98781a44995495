// The decoder's control words of recently decoded instruction words, shared by the four harts.
//
// The opcode decode is a function of the instruction word alone, and the harts decode the same
// words again and again (a stalled stage sees its word on every clock, a loop brings its words back
// on every turn). The memo keeps, per entry, a word and its control word (each word in the entry
// its hash picks, replacing what was there); a decode of a kept word takes the kept control word.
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
    struct Entry {
        bool valid;
        std::uint32_t word;  // the instruction word that `decoded` belongs to
        HartDecoded decoded;
    };
    static constexpr unsigned kEntries = 256;
    // The entry a word is kept in (a multiplicative hash of the whole word).
    static unsigned slot(std::uint32_t word) { return (word * 0x9E3779B1u) >> 24; }

    Entry entries[kEntries];
    std::uint64_t hits;  // decodes answered from the memo (for tests and measurements)
};
