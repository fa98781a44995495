/* Start-up code shared by the firmware images.
 *
 * Every hart starts at 0x100 (hart 0 always, harts 1 to 3 unless device 1 gave them another start
 * address); the trap vector after reset is 0x104. Each hart turns its instruction cache and its data
 * cache on (device 7: offset 0 and offset 0x2000) and gets a 16 KiB stack below the top of the data
 * RAM. Hart 0 copies the initialised data (.data, .tdata) from ROM to RAM, clears .bss (and
 * .tbss), points tp at its thread-local block, calls the constructors of .preinit_array and
 * .init_array, runs main() and ends the run with its return value through _exit. The other harts
 * run secondary_main(hartid), which a firmware may define (with tp = 0); the default parks the hart.
 *
 * _exit(code) (also what the C library's exit and abort end in) first waits until every UART whose
 * transmitter is on has sent its last frame, then stores the code to the exit word: the run ends at
 * that store, and a frame still leaving the transmitter would be cut off. The destructors of
 * .fini_array run only through exit(), which calls them before _exit.
 */
    .section .text.start, "ax"
    .globl _start
_start:
    j    reset                  /* 0x100: reset address */
    j    trap_entry             /* 0x104: trap vector after reset */

reset:
    li   t0, 0xF0070000         /* device 7, this hart's cache controls */
    li   t1, 1
    sw   t1, 0(t0)              /* instruction cache (line store) on */
    li   t0, 0xF0072000
    sw   t1, 0(t0)              /* data cache on */
    csrr t0, mhartid
    la   sp, __stack_top
    slli t1, t0, 14
    sub  sp, sp, t1
    bnez t0, secondary

    /* Initialised data: ROM image -> RAM. */
    la   t1, __data_load
    la   t2, __data_start
    la   t3, __data_end
1:  bgeu t2, t3, 2f
    lw   t4, 0(t1)
    sw   t4, 0(t2)
    addi t1, t1, 4
    addi t2, t2, 4
    j    1b
    /* Initialised thread-local data (hart 0's block), ROM image -> RAM. */
2:  la   t1, __tdata_load
    la   t2, __tdata_start
    la   t3, __tdata_end
9:  bgeu t2, t3, 10f
    lw   t4, 0(t1)
    sw   t4, 0(t2)
    addi t1, t1, 4
    addi t2, t2, 4
    j    9b
    /* Zero-initialised data, the thread-local .tbss included. */
10: la   t2, __bss_start
    la   t3, __bss_end
3:  bgeu t2, t3, 4f
    sw   zero, 0(t2)
    addi t2, t2, 4
    j    3b
    /* The thread pointer: hart 0's thread-local block. */
4:  la   tp, __tls_base
    /* Constructors: .preinit_array, then .init_array, in order. */
    la   s0, __preinit_array_start
    la   s1, __init_array_end
11: bgeu s0, s1, 12f
    lw   t0, 0(s0)
    jalr t0
    addi s0, s0, 4
    j    11b
12: call main
    j    _exit

    /* _exit(code): drain UARTs 0 to 2, then store the code to the exit word. For each UART whose
       transmitter is enabled (control bit 0): wait for "transmit empty" (status bit 2), then for
       "transmit done" (status bit 1), or, while that stays 0 (no frame since reset), at most 30 bit
       times of 16 x (divisor + 1) clocks, the longest frame with its gap (as uart_flush does). */
    .weak _exit
_exit:
    li   t0, 0xE0000100         /* UART 0 */
    li   t6, 0xE0000400         /* past UART 2 */
13: lw   t1, 8(t0)              /* control */
    andi t1, t1, 1
    beqz t1, 16f                /* transmitter off: nothing to send */
14: lw   t1, 0(t0)              /* status */
    andi t1, t1, 4
    beqz t1, 14b                /* a byte waits in the holding register */
    lw   t2, 4(t0)              /* bit rate: divisor in bits 15:0 */
    slli t2, t2, 16
    srli t2, t2, 16
    addi t2, t2, 1
    slli t2, t2, 4
    li   t3, 30
    mul  t2, t2, t3
    csrr t3, mcycle
15: lw   t1, 0(t0)
    andi t1, t1, 2
    bnez t1, 16f                /* the last frame has left */
    csrr t4, mcycle
    sub  t4, t4, t3
    bleu t4, t2, 15b
16: addi t0, t0, 0x100
    bltu t0, t6, 13b
    li   t0, 0x40000000         /* the exit word */
    sw   a0, 0(t0)
5:  j    5b

secondary:
    mv   a0, t0
    call secondary_main
6:  j    6b

    .weak secondary_main
secondary_main:
7:  j    7b

    /* Default trap handler: store 0xBAD0 plus the cause to the exit word. */
    .weak trap_entry
trap_entry:
    csrr t0, mcause
    li   t1, 0xBAD0
    add  t1, t1, t0
    li   t0, 0x40000000
    sw   t1, 0(t0)
8:  j    8b
