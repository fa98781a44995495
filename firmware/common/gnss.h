/* The GNSS custom instructions: R-type on the custom-0 major opcode (0x0B). A 10-bit opcode sits in
   funct7 (opcode bits 9:3) and funct3 (opcode bits 2:0); rs1 is the first operand, rs2 the second,
   and rd receives the answer. The hart waits for the answer of an opcode that has one. */
#pragma once
#include <stdint.h>

#define GNSS_OP(opcode, a, b) ({ uint32_t r_; \
    __asm__ volatile(".insn r 0x0b, %3, %4, %0, %1, %2" \
                     : "=r"(r_) : "r"((uint32_t)(a)), "r"((uint32_t)(b)), \
                       "i"((opcode) & 7), "i"(((opcode) >> 3) & 0x7f) : "memory"); \
    r_; })

/* Opcodes the extension answers itself */
#define GNSS_SET_STATUS 0x001   /* status bit := op1 bit 0 */
#define GNSS_GET_STATUS 0x081   /* 0x02000000 | busy/status bit 0 */
#define GNSS_SET_UNIT 0x08F     /* unit select := op1 bits 7:0: 0 the hart's first unit, 1 its second */
#define GNSS_GET_UNIT 0x090
/* Commands of the selected correlator unit (a few; the README lists the classes) */
#define GNSS_ATAN2 0x100        /* atan2(op2, op1) of two signed 24-bit values, degrees * 2^23 */
#define GNSS_ATAN 0x101         /* atan(op2 / op1), degrees * 2^23 */
#define GNSS_MEM_WRITE 0x01C    /* unit memory word op1 bits 11:0 := op2 */
#define GNSS_MEM_READ 0x102     /* unit memory word op1 bits 11:0 */
#define GNSS_POST_INC 0x200     /* opcode bit 9: step the unit's channel index after the command */
