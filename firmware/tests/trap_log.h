/* The trap logger of the test images that check traps: a handler at the trap vector that records
   mcause, mepc and mtval of every trap in a ring of TRAP_LOG_SIZE records (trap n in record
   n % TRAP_LOG_SIZE), counts the traps, steps mepc over the trapping instruction and returns. */
#pragma once

#include <stdint.h>

#define TRAP_LOG_SIZE 8 /* a power of two */
#define TRAP_LOG_STR_(x) #x
#define TRAP_LOG_STR(x) TRAP_LOG_STR_(x)

struct trap_record { uint32_t cause, epc, tval; };
volatile uint32_t trap_count;
volatile struct trap_record trap_log[TRAP_LOG_SIZE];

/* Records the trap, steps mepc over the trapping instruction and returns. */
__asm__(
    "    .section .text\n"
    "    .globl trap_entry\n"
    "trap_entry:\n"
    "    addi sp, sp, -16\n"
    "    sw   t0, 0(sp)\n"
    "    sw   t1, 4(sp)\n"
    "    sw   t2, 8(sp)\n"
    "    la   t0, trap_count\n"
    "    lw   t1, 0(t0)\n"
    "    addi t2, t1, 1\n"
    "    sw   t2, 0(t0)\n"
    "    andi t1, t1, " TRAP_LOG_STR(TRAP_LOG_SIZE) " - 1\n"
    "    slli t2, t1, 3\n"
    "    slli t1, t1, 2\n"
    "    add  t1, t1, t2\n"            /* 12 bytes a record */
    "    la   t0, trap_log\n"
    "    add  t1, t1, t0\n"
    "    csrr t0, mcause\n"
    "    sw   t0, 0(t1)\n"
    "    csrr t0, mepc\n"
    "    sw   t0, 4(t1)\n"
    "    csrr t0, mtval\n"
    "    sw   t0, 8(t1)\n"
    "    csrr t0, mepc\n"
    "    addi t0, t0, 4\n"
    "    csrw mepc, t0\n"
    "    lw   t0, 0(sp)\n"
    "    lw   t1, 4(sp)\n"
    "    lw   t2, 8(sp)\n"
    "    addi sp, sp, 16\n"
    "    mret\n");
