/* Start-up on the reference emulator's virt machine for the picolibc programs of firmware/libc/: what
   firmware/common/start.S does on the chip for hart 0 (floating point on, a stack, .bss cleared, tp
   at the thread-local block, the constructors, main), then the exit through the test finisher at
   0x100000 with main's return value as the emulator's exit status. The image is loaded in RAM, so
   nothing is copied. A trap ends the run with status 0xBAD0 plus the cause, as on the chip. */
    .section .text.start, "ax"
    .globl _start
_start:
    csrr t0, mhartid
1:  bnez t0, 1b
    li   t0, 0x2000             /* mstatus.FS = Initial, as the chip after reset */
    csrs mstatus, t0
    la   t0, trap_entry
    csrw mtvec, t0
    la   sp, __stack_top
    la   t2, __bss_start
    la   t3, __bss_end
2:  bgeu t2, t3, 3f
    sw   zero, 0(t2)
    addi t2, t2, 4
    j    2b
3:  la   tp, __tls_base
    la   s0, __preinit_array_start
    la   s1, __init_array_end
4:  bgeu s0, s1, 5f
    lw   t0, 0(s0)
    jalr t0
    addi s0, s0, 4
    j    4b
5:  call main
finish:
    li   t0, 0x100000
    li   t1, 0x5555             /* status 0 */
    beqz a0, 6f
    slli t1, a0, 16
    ori  t1, t1, 0x333          /* status a0 */
    li   t2, 0x3000
    or   t1, t1, t2
6:  sw   t1, 0(t0)
7:  j    7b

    .balign 4
trap_entry:
    csrr a0, mcause
    li   t1, 0xBAD0
    add  a0, a0, t1
    j    finish
