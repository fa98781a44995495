/* Start-up code shared by the firmware images.
 *
 * Every hart starts at 0x100 (hart 0 always, harts 1 to 3 unless device 1 gave them another start
 * address); the trap vector after reset is 0x104. Each hart turns its instruction cache and its data
 * cache on (device 7: offset 0 and offset 0x2000) and gets a 16 KiB stack below the top of the data
 * RAM. Hart 0 copies the initialised data (.data, .tdata) from ROM to RAM, clears .bss (and
 * .tbss), points tp at its thread-local block, calls the constructors of .preinit_array and
 * .init_array, runs main() and stores its return value to the exit word (the destructors of
 * .fini_array are not run: the run ends at that store). The other harts run
 * secondary_main(hartid), which a firmware may define (with tp = 0); the default parks the hart.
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
