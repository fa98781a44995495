// Arithmetic of the harts' atomic memory operations, and the harts' memory flag: computed by the
// FPUs' combinational datapath function although they belong to the harts and the system bus.
#pragma once

#include <cstdint>
#include <cstring>

#include "Vtestbench_processor_core.h"
#include "hart/control_codes.h"

// Forms amo_result, the word an atomic operation writes back, from the old memory word
// (sys_bus_word), the register operand (mem_wdata) and the operation code (sys_bus_tag bits 3..0:
// the hart's decode::AmoOp, taken apart by its bits below).
// The comparison reads the extension bit of the previous pass; change detection watches it.
inline void amo_alu_eval(Vtestbench_processor_core& c) {
    const IData old_value = c.sys_bus_word;
    const IData operand = c.mem_wdata;
    const CData code = c.sys_bus_tag & 0xF;
    // 33-bit two's-complement comparison: the old value is sign-extended for the signed codes,
    // the operand carries the extension bit as it stood before this pass.
    const bool is_signed = (code == decode::kAmoMax) || (code == decode::kAmoMin);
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

    // Memory flag of each hart: bit 0 stays 0 (set once by the time-zero settle), bit 1 follows it
    // and a load or store in execute. The four harts at once, one byte lane each.
    static_assert(sizeof c.fpu_busy == 4 && sizeof c.ex_load_type == 4 && sizeof c.ex_store_type == 4);
    uint32_t busy, load, store;
    std::memcpy(&busy, c.fpu_busy, sizeof busy);
    std::memcpy(&load, c.ex_load_type, sizeof load);
    std::memcpy(&store, c.ex_store_type, sizeof store);
    const uint32_t b0 = busy & 0x01010101u;
    const uint32_t types = load | store;
    const uint32_t mem_op = (((types & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | types) & 0x80808080u;  // bit 7: lane not 0
    busy = b0 | ((mem_op >> 6) & (b0 << 1));
    std::memcpy(c.fpu_busy, &busy, sizeof busy);
}
