// Arithmetic of the harts' atomic memory operations, and the harts' memory flag: computed by the
// FPUs' combinational datapath function although they belong to the harts and the system bus.
#pragma once

#include <cstdint>
#include <cstring>

#include "Vtestbench_processor_core.h"
#include "hart/control_codes.h"

// The operation of a code that is not kAmoNone (see amo_alu_eval).
inline void amo_alu_op(Vtestbench_processor_core& c, IData old_value, IData operand, unsigned code) {
    // 33-bit two's-complement comparison: the old value is sign-extended for the signed codes,
    // the operand carries the extension bit as it stood before this pass. Both fit a signed 64-bit
    // value: bit 32 weighs -2^32.
    static_assert(decode::kAmoMin == decode::kAmoMax + 1, "the signed codes lie side by side");
    const bool is_signed = code - decode::kAmoMax < 2;
    const std::int64_t a = is_signed ? std::int64_t{static_cast<std::int32_t>(old_value)} : std::int64_t{old_value};
    const std::int64_t b = std::int64_t{operand} - (std::int64_t{c.amo_cmp_ext & 1} << 32);
    const bool gt = a > b;
    c.amo_gt = gt ? 1 : 0;

    const IData larger = gt ? old_value : operand;
    const IData smaller = gt ? operand : old_value;
    IData result = 0;
    CData ext = 0;
    switch (code) {
    case decode::kAmoSwap: result = operand; break;
    case decode::kAmoAdd: result = old_value + operand; break;
    case decode::kAmoAnd: result = old_value & operand; break;
    case decode::kAmoOr: result = old_value | operand; break;
    case decode::kAmoXor: result = old_value ^ operand; break;
    case decode::kAmoMax: ext = (operand >> 31) & 1; result = larger; break;
    case decode::kAmoMin: ext = (operand >> 31) & 1; result = smaller; break;
    case decode::kAmoMaxu: result = larger; break;
    case decode::kAmoMinu: result = smaller; break;
    default: break;
    }
    c.amo_cmp_ext = ext;
    c.amo_result = result;
}

// Forms amo_result, the word an atomic operation writes back, from the old memory word
// (sys_bus_word), the register operand (mem_wdata) and the operation code (sys_bus_tag bits 3..0:
// the hart's decode::AmoOp, taken apart by its bits below).
// The comparison reads the extension bit of the previous pass; change detection watches it.
inline void amo_alu_eval(Vtestbench_processor_core& c) {
    const IData old_value = c.sys_bus_word;
    const IData operand = c.mem_wdata;
    const unsigned code = c.sys_bus_tag & 0xF;
    if (code == decode::kAmoNone) {
        // No operation (most passes): the unsigned comparison alone (a set extension bit makes the
        // operand negative, below every old value), a zero word and a clear extension bit.
        c.amo_gt = ((c.amo_cmp_ext & 1) | (old_value > operand)) ? 1 : 0;
        c.amo_cmp_ext = 0;
        c.amo_result = 0;
    } else {
        amo_alu_op(c, old_value, operand, code);
    }

    // Memory flag of each hart: bit 0 stays 0 (set once by the time-zero settle), bit 1 follows it
    // and a load or store in execute. The four harts at once, one byte lane each; flags that are
    // all 0 stay 0.
    static_assert(sizeof c.fpu_busy == 4 && sizeof c.ex_load_type == 4 && sizeof c.ex_store_type == 4);
    uint32_t busy, load, store;
    std::memcpy(&busy, c.fpu_busy, sizeof busy);
    if (busy == 0) return;
    std::memcpy(&load, c.ex_load_type, sizeof load);
    std::memcpy(&store, c.ex_store_type, sizeof store);
    const uint32_t b0 = busy & 0x01010101u;
    const uint32_t types = load | store;
    const uint32_t mem_op = (((types & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | types) & 0x80808080u;  // bit 7: lane not 0
    busy = b0 | ((mem_op >> 6) & (b0 << 1));
    std::memcpy(c.fpu_busy, &busy, sizeof busy);
}
