/* For the debugger's register-write tests: hart 0 (and every hart told to) checks its own registers
 * without end, so that a debug client's write that lands in one of them shows; the other harts wait
 * in the state the client asks for.
 *
 * Hart 0 waits until the word GO (0x40002000) is not 0, then starts each hart k = 1..3 whose mode
 * word (0x40002000 + 4 k) is not 0. Modes: 0 never started, 1 a loop that uses no register, 2 WFI
 * without end (no interrupt enabled), 3 checks its registers like hart 0, 4 a trap (an illegal
 * instruction) whose handler records it and then waits in a loop.
 *
 * A checking hart k holds xN = 0x5A000000 + (k << 16) + (N << 8) + N, except x5 (the address of its
 * record's word 1), x28 (the address of its loop, which it jumps through) and x30, x31 (x31 is the
 * loop's scratch register, x30 the scratch of x31's own check: both vary). fN and f(N+16), N = 0..15,
 * both hold (0x40100000 + (k << 16) + N) << 32 | 0xA5000000 + (k << 16) + (N << 8). Every pass
 * compares each integer register with its value, each fN with f(N+16), word 1 of the record (loaded
 * through x5) with 0x123, counts the pass in word 2 and jumps back through x28.
 *
 * Record of hart k at 0x40002100 + 0x40 k (words): 0 state (0x600D0000 + k while it checks,
 * 0x0BAD0000 + k once a compare failed, 0x7BAD0000 + k after a trap), 1 0x123, 2 the passes, 3 mcause,
 * 4 mepc, 5 mtval. A failed compare stores x1..x29 and f0..f31 at 0x40003000 + 0x200 k (words 1..29,
 * then 32 + 2N, 33 + 2N) before it marks the record; a trap leaves the registers as they were but x30 and
 * x31. */
    .option norelax
    .section .text.start, "ax"
    .globl _start
_start:
    j    reset                  /* 0x100 */
    j    trap0                  /* 0x104: the reset trap vector */

reset:
    li   t0, 0x2000             /* mstatus.FS: Initial */
    csrs mstatus, t0
    csrr t0, mhartid
    la   t1, vectors
    slli t2, t0, 2
    add  t1, t1, t2
    lw   t1, 0(t1)
    csrw mtvec, t1              /* the hart's own handler */
    li   t1, 0x40002000
    bnez t0, own_mode
wait_go:
    lw   t2, 0(t1)
    beqz t2, wait_go
    li   t3, 0xF00100DC         /* device 1: start of hart 1 (2 and 3 follow), the guard byte */
    li   t4, 0xA5
    .irp k, 1,2,3
    lw   t2, 4*\k(t1)
    beqz t2, 1f
    sw   t4, 4*(\k-1)(t3)
1:
    .endr
    j    check_0
own_mode:
    slli t2, t0, 2
    add  t2, t2, t1
    lw   t2, 0(t2)
    li   t3, 1
    beq  t2, t3, mode_loop
    li   t3, 2
    beq  t2, t3, mode_wfi
    li   t3, 4
    beq  t2, t3, mode_trap
    li   t3, 1
    beq  t0, t3, check_1
    li   t3, 2
    beq  t0, t3, check_2
    j    check_3

mode_loop:
    j    mode_loop
mode_wfi:
    wfi
    j    mode_wfi
mode_trap:
    .word 0                     /* illegal instruction */
    j    mode_trap

    .balign 4
vectors:
    .word trap0, trap1, trap2, trap3

/* Hart k's record, and its registers' values. */
#define REC(k) (0x40002100 + 0x40 * (k))

    .macro fload k, a, b, n
    fld  f\a, 8*\n(x31)
    fld  f\b, 8*\n(x31)
    .endm

    .macro xcheck k, n
    li   x31, 0x5A000000 + (\k << 16) + (\n << 8) + \n
    bne  x\n, x31, fail_\k
    .endm

    .macro fcheck k, a, b
    feq.d x31, f\a, f\b
    beqz x31, fail_\k
    .endm

    .macro checker k
    .balign 64
check_\k:
    la   x31, fvalues_\k
    fload \k, 0, 16, 0
    fload \k, 1, 17, 1
    fload \k, 2, 18, 2
    fload \k, 3, 19, 3
    fload \k, 4, 20, 4
    fload \k, 5, 21, 5
    fload \k, 6, 22, 6
    fload \k, 7, 23, 7
    fload \k, 8, 24, 8
    fload \k, 9, 25, 9
    fload \k, 10, 26, 10
    fload \k, 11, 27, 11
    fload \k, 12, 28, 12
    fload \k, 13, 29, 13
    fload \k, 14, 30, 14
    fload \k, 15, 31, 15
    .irp n, 1,2,3,4,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,29,30,31
    li   x\n, 0x5A000000 + (\k << 16) + (\n << 8) + \n
    .endr
    li   x5, REC(\k) + 4
    li   x31, 0x123
    sw   x31, 0(x5)
    sw   zero, 4(x5)
    li   x31, 0x600D0000 + \k
    sw   x31, -4(x5)
    li   x31, 0x5A000000 + (\k << 16) + (31 << 8) + 31
    la   x28, loop_\k
loop_\k:
    csrrw x31, mscratch, x31    /* x31 kept in mscratch: the scratch register of the compares */
    .irp n, 1,2,3,4,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,29,30
    xcheck \k, \n
    .endr
    lw   x31, 0(x5)
    addi x31, x31, -0x123
    bnez x31, fail_\k
    li   x31, REC(\k) + 4
    bne  x5, x31, fail_\k
    la   x31, loop_\k
    bne  x28, x31, fail_\k
    fcheck \k, 0, 16
    fcheck \k, 1, 17
    fcheck \k, 2, 18
    fcheck \k, 3, 19
    fcheck \k, 4, 20
    fcheck \k, 5, 21
    fcheck \k, 6, 22
    fcheck \k, 7, 23
    fcheck \k, 8, 24
    fcheck \k, 9, 25
    fcheck \k, 10, 26
    fcheck \k, 11, 27
    fcheck \k, 12, 28
    fcheck \k, 13, 29
    fcheck \k, 14, 30
    fcheck \k, 15, 31
    lw   x31, 4(x5)
    addi x31, x31, 1
    sw   x31, 4(x5)
    csrrw x31, mscratch, x31    /* x31 back, then checked with x30 as the scratch */
    csrrw x30, mscratch, x30
    li   x30, 0x5A000000 + (\k << 16) + (31 << 8) + 31
    bne  x31, x30, fail_\k
    csrrw x30, mscratch, x30
    jr   x28

fail_\k:
    li   x31, 0x40003000 + 0x200 * \k
    .irp n, 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29
    sw   x\n, 4*\n(x31)
    .endr
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    fsd  f\n, 128+8*\n(x31)
    .endr
    li   x31, REC(\k)
    li   x30, 0x0BAD0000 + \k
    sw   x30, 0(x31)
1:  j    1b

    .balign 64
trap\k:
    li   x31, REC(\k)
    csrr x30, mcause
    sw   x30, 12(x31)
    csrr x30, mepc
    sw   x30, 16(x31)
    csrr x30, mtval
    sw   x30, 20(x31)
    li   x30, 0x7BAD0000 + \k
    sw   x30, 0(x31)
1:  j    1b
    .endm

    checker 0
    checker 1
    checker 2
    checker 3

    .balign 8
    .irp k, 0,1,2,3
fvalues_\k:
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
    .word 0xA5000000 + (\k << 16) + (\n << 8)
    .word 0x40100000 + (\k << 16) + \n
    .endr
    .endr
