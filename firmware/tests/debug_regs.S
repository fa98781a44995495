/* For the debugger's register-access test: every hart fills its 31 integer and 32 floating-point
 * registers with values of its own, then waits in a loop that uses none of them. A software
 * interrupt (the client sets the hart's MSIP while the harts are held) makes the hart store all its
 * registers, with mcause and mepc, to its record in the data RAM; the hart then loads its values
 * again and waits once more, so that a client can check one round after another.
 *
 * Hart 0 starts harts 1 to 3.
 *
 * Values: integer register xN of hart k = 0x5A000000 + (k << 16) + (N << 8) + N; floating-point
 * register fN of hart k = (0x40100000 + (k << 16) + N) << 32 | 0xA5000000 + (k << 16) + (N << 8).
 *
 * Record of hart k at 0x40001000 + 0x200 k (words): 0 mcause, 1 to 31 x1 to x31, 32 + 2N and
 * 33 + 2N the low and high halves of fN, 96 mepc, 97 the round (1 after the first store), and
 * word 98 = 0x600D0000 + k once the hart waits for the first time. */
    .option norelax
    .section .text.start, "ax"
    .globl _start
_start:
    j    reset                  /* 0x100 */
    j    trap                   /* 0x104: trap vector */

reset:
    li   t0, 0x2000             /* mstatus.FS: Initial */
    csrs mstatus, t0
    csrr t0, mhartid
    li   t1, 0x40001000
    slli t2, t0, 9
    add  t1, t1, t2
    csrw mscratch, t1           /* the hart's record */
    sw   zero, 388(t1)          /* no round yet */
    li   t2, 0x600D0000
    add  t2, t2, t0
    sw   t2, 392(t1)
    li   t1, 8
    csrs mie, t1                /* MSIE */
    bnez t0, load
    li   t1, 0xF00100DC         /* hart 0 starts harts 1 to 3 (device 1, guard byte) */
    li   t2, 0xA5
    sw   t2, 0(t1)
    sw   t2, 4(t1)
    sw   t2, 8(t1)
load:
    csrr x31, mhartid
    slli x31, x31, 8            /* 256 bytes of floating-point values a hart */
    la   x1, fvalues
    add  x31, x31, x1
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    fld  f\n, 8*\n(x31)
    .endr
    csrr x31, mhartid
    slli x31, x31, 7            /* 128 bytes of integer values a hart */
    la   x1, xvalues
    add  x31, x31, x1
    .irp n, 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    lw   x\n, 4*\n(x31)
    .endr
    csrsi mstatus, 8            /* MIE */
wait:
    j    wait

    .balign 64
trap:
    csrrw x31, mscratch, x31    /* x31: the record; mscratch: the hart's x31 */
    .irp n, 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30
    sw   x\n, 4*\n(x31)
    .endr
    csrrw x1, mscratch, x31     /* mscratch: the record again */
    sw   x1, 124(x31)
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    fsd  f\n, 128+8*\n(x31)
    .endr
    csrr x1, mcause
    sw   x1, 0(x31)
    csrr x1, mepc
    sw   x1, 384(x31)
    lw   x1, 388(x31)
    addi x1, x1, 1
    sw   x1, 388(x31)
    csrr x1, mhartid            /* MSIP off */
    slli x1, x1, 2
    li   x2, 0xF003C000
    add  x1, x1, x2
    sw   zero, 0(x1)
    la   x1, load
    csrw mepc, x1
    li   x1, 0x1800             /* back in machine mode, interrupts off until the values are in */
    csrs mstatus, x1
    li   x1, 0x80
    csrc mstatus, x1
    mret

    .balign 8
fvalues:
    .irp k, 0,1,2,3
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    .word 0xA5000000 + (\k << 16) + (\n << 8)
    .word 0x40100000 + (\k << 16) + \n
    .endr
    .endr
xvalues:
    .irp k, 0,1,2,3
    .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    .word 0x5A000000 + (\k << 16) + (\n << 8) + \n
    .endr
    .endr
