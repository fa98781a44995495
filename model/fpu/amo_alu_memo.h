// The atomic operations' ALU's last operands.
//
// The FPUs' datapath block forms the atomic operation's result in every pass, and its operands (the
// old memory word, the register operand, the operation code and the extension bit) stay the same
// over long stretches: the system bus carries an atomic operation rarely. The ALU's outputs
// (`amo_result`, `amo_gt`, `amo_cmp_ext`) are written by it alone, so when its operands are those of
// its last run and that run left the extension bit as it found it, the outputs already hold what
// the ALU would write.
//
// This bookkeeping lives beside the model instances, not in them; a model that runs every block in
// full (Vtestbench__Syms::runAllBlocks) forms the result in every pass.
#pragma once

#include <cstdint>

struct AmoAluMemo {
    bool valid;            // the last run's operands are recorded and it kept the extension bit
    std::uint64_t words;   // old memory word (high half) and register operand (low half)
    std::uint32_t code;    // operation code (bits 3..0) and extension bit (bit 8)
};
