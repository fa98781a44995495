/* Instruction-fetch check: straight-line code over several ROM lines, a backward loop, a call to a
 * line far away and back, then the sum stored to the exit word (215 when every instruction ran once
 * and in order). Built twice: FETCH_CACHED first turns hart 0's instruction cache on (device 7,
 * offset 0). Uses no data memory besides the exit word. */
    .option norelax
    .section .text.start, "ax"
    .globl _start
_start:
    j    reset                  /* 0x100 */
    j    fail                   /* 0x104: trap vector */
reset:
#ifdef FETCH_CACHED
    li   t4, 0xF0070000
    li   t5, 1
    sw   t5, 0(t4)
#endif
    li   t0, 0
    li   t1, 1
    li   t2, 21
1:  add  t0, t0, t1             /* t0 = 1 + 2 + ... + 20 = 210 */
    addi t1, t1, 1
    bne  t1, t2, 1b
    jal  ra, far
    addi t0, t0, -1             /* 215 = 210 + 6 - 1 */
    li   t3, 0x40000000
    sw   t0, 0(t3)
2:  j    2b
fail:
    csrr t0, mcause
    li   t3, 0x40000000
    li   t1, 0xBAD0
    add  t0, t0, t1
    sw   t0, 0(t3)
3:  j    3b
    .org 0x300                  /* far: 0x400, a line of another set */
far:
    addi t0, t0, 2
    addi t0, t0, 4
    ret
