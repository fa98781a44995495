/* GNSS custom instructions: a 10-bit opcode (funct7 in bits 9:3, funct3 in bits 2:0) on the custom-0
   major opcode, with rs1 and rs2 as operands and the extension's answer in rd. */
#pragma once
#include <stdint.h>

#define GNSS_OP(opcode, a, b) ({ uint32_t r_; \
    __asm__ volatile(".insn r 0x0b, %3, %4, %0, %1, %2" \
                     : "=r"(r_) : "r"((uint32_t)(a)), "r"((uint32_t)(b)), \
                       "i"((opcode) & 7), "i"(((opcode) >> 3) & 0x7f) : "memory"); \
    r_; })
