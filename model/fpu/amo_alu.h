// Arithmetic of the harts' atomic memory operations, and the harts' memory flag: computed by the
// FPUs' combinational datapath function although they belong to the harts and the system bus.
#pragma once

#include "Vtestbench_processor_core.h"

// Forms amo_result, the word an atomic operation writes back, from the old memory word
// (sys_bus_word), the register operand (mem_wdata) and the operation code (sys_bus_tag bits 3..0).
// The comparison reads the extension bit of the previous pass; change detection watches it.
inline void amo_alu_eval(Vtestbench_processor_core& c) {
    const IData old_value = c.sys_bus_word;
    const IData operand = c.mem_wdata;
    const CData code = c.sys_bus_tag & 0xF;
    // 33-bit two's-complement comparison: the old value is sign-extended for the signed codes,
    // the operand carries the extension bit as it stood before this pass.
    const bool is_signed = (code == 6) || (code == 7);
    const uint64_t ext_old = is_signed ? (old_value >> 31) & 1 : 0;
    const uint64_t a = (ext_old << 32) | old_value;
    const uint64_t b = (static_cast<uint64_t>(c.amo_cmp_ext & 1) << 32) | operand;
    // Sign bit of the 33-bit values is bit 32: flip it to compare as unsigned.
    c.amo_gt = ((a ^ (1ULL << 32)) > (b ^ (1ULL << 32))) ? 1 : 0;

    c.amo_cmp_ext = 0;
    c.amo_result = 0;
    if (code & 8) {
        if ((code & 6) == 0) c.amo_result = (code & 1) ? (c.amo_gt ? operand : old_value)
                                                       : (c.amo_gt ? old_value : operand);
    } else if (code & 4) {
        if (code & 2) {
            c.amo_cmp_ext = (operand >> 31) & 1;
            c.amo_result = (code & 1) ? (c.amo_gt ? operand : old_value) : (c.amo_gt ? old_value : operand);
        } else {
            c.amo_result = (code & 1) ? (old_value ^ operand) : (old_value | operand);
        }
    } else if (code & 2) {
        c.amo_result = (code & 1) ? (old_value & operand) : (old_value + operand);
    } else if (code & 1) {
        c.amo_result = operand;
    }

    // Memory flag of each hart: bit 0 stays 0 (set once by the time-zero settle), bit 1 follows it.
    for (int k = 0; k < 4; ++k) {
        const bool mem_op = c.ex_load_type[k] != 0 || c.ex_store_type[k] != 0;
        const CData b0 = c.fpu_busy[k] & 1;
        c.fpu_busy[k] = static_cast<CData>(b0 | ((b0 && mem_op) ? 2 : 0));
    }
}
