#!/usr/bin/env python3
"""Runs the four-hart C programs that need no device of the chip (firmware/tests/smp_locks.c,
smp_queues.c and firmware/libc/smp_malloc.c, built with REF_EMULATOR) on QEMU's RISC-V `virt`
machine with four harts, and checks that each ends with code 0 there too, as it does on the chip
(tests/firmware/smp_programs_test.cpp): the programs' own expectations then hold on another machine.

    smp_reference.py --source-dir SRC --work-dir DIR

The programs are linked with the chip's linker script moved to QEMU's RAM (code at 0x80000000, data
4 MiB above) and a start-up file of their own: QEMU starts every hart at once, so harts 1 to 3 wait
for the word that hart 0's start_harts() sets, and the run ends through QEMU's test finisher with the
exit code. Exit status: 0 when every program ends with 0, 1 when one does not, 2 when one could not
be built or run (the toolchain or QEMU missing).
"""
import argparse
import os
import re
import subprocess
import sys

PICOLIBC = '/usr/lib/picolibc/riscv64-unknown-elf'
FINISHER = 0x100000

START = r"""
    .section .text.start, "ax"
    .globl _start
_start:
    li   t0, 0x2000             /* mstatus.FS = Initial: FP on, as on the chip after reset */
    csrs mstatus, t0
    la   t0, ref_trap
    csrw mtvec, t0
    csrr t0, mhartid
    la   sp, __stack_top
    slli t1, t0, 14
    sub  sp, sp, t1
    bnez t0, secondary
    la   t1, __data_load        /* .data and .tdata from their load addresses, as start.S */
    la   t2, __data_start
    la   t3, __data_end
1:  bgeu t2, t3, 9f
    lw   t4, 0(t1)
    sw   t4, 0(t2)
    addi t1, t1, 4
    addi t2, t2, 4
    j    1b
9:  la   t1, __tdata_load
    la   t2, __tdata_start
    la   t3, __tdata_end
10: bgeu t2, t3, 2f
    lw   t4, 0(t1)
    sw   t4, 0(t2)
    addi t1, t1, 4
    addi t2, t2, 4
    j    10b
2:  la   t2, __bss_start
    la   t3, __bss_end
3:  bgeu t2, t3, 4f
    sw   zero, 0(t2)
    addi t2, t2, 4
    j    3b
4:  la   tp, __tls_base
    call main
finish:                         /* the code in a0: 0 passes, else (code << 16) | 0x3333 */
    li   t0, 0x%x
    li   t1, 0x5555
    beqz a0, 5f
    slli t1, a0, 16
    li   t2, 0x3333
    or   t1, t1, t2
5:  sw   t1, 0(t0)
6:  j    6b
secondary:
    la   t1, ref_harts_go
7:  lw   t2, 0(t1)
    beqz t2, 7b
    mv   a0, t0
    call secondary_main
8:  j    8b
ref_trap:                       /* any trap ends the run with 0xBAD0 + the cause, as on the chip */
    csrr a0, mcause
    li   t0, 0xBAD0
    add  a0, a0, t0
    j    finish
    .section .bss
    .balign 64
    .globl ref_harts_go
ref_harts_go:
    .word 0
    .balign 64
""" % FINISHER

PROGRAMS = [
    ('smp_locks', ['firmware/tests/smp_locks.c'], False),
    ('smp_queues', ['firmware/tests/smp_queues.c'], False),
    ('smp_malloc', ['firmware/libc/smp_malloc.c'], True),
]


def linker_script(src, work):
    text = open(os.path.join(src, 'firmware/common/rom.ld')).read()
    text = text.replace('ORIGIN = 0x00000000', 'ORIGIN = 0x80000000')
    text = text.replace('ORIGIN = 0x40000010', 'ORIGIN = 0x80400010')
    text = re.sub(r'\.text 0x100 :', '.text 0x80000000 :', text)
    path = os.path.join(work, 'ref.ld')
    open(path, 'w').write(text)
    return path


def build(src, work, name, sources, libc, ld):
    start = os.path.join(work, 'ref_start.S')
    open(start, 'w').write(START)
    elf = os.path.join(work, name + '.elf')
    cmd = ['clang', '--target=riscv32-unknown-elf', '-march=rv32imafd', '-mabi=ilp32d', '-nostdlib',
           '-fuse-ld=lld', '-O2', '-DREF_EMULATOR', '-I', os.path.join(src, 'firmware/common'),
           '-I', os.path.join(src, 'firmware/tests'), '-T', ld, start]
    cmd += [os.path.join(src, s) for s in sources]
    if libc:
        libgcc = [d for d in (os.path.join('/usr/lib/gcc/riscv64-unknown-elf', v, 'rv32imfd/ilp32d')
                              for v in sorted(os.listdir('/usr/lib/gcc/riscv64-unknown-elf'))
                              if os.path.isdir('/usr/lib/gcc/riscv64-unknown-elf')) if os.path.isdir(d)]
        cmd[1:1] = ['-isystem', PICOLIBC + '/include']
        cmd += ['-L', PICOLIBC + '/lib/release/rv32imfd/ilp32d', '-L', libgcc[-1], '-lc', '-lgcc']
    else:
        cmd += [os.path.join(src, 'firmware/common/mem.c'), '-ffreestanding']
    r = subprocess.run(cmd + ['-o', elf], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError('%s: build failed\n%s' % (name, r.stderr))
    return elf


def run(elf):
    r = subprocess.run(['qemu-system-riscv32', '-machine', 'virt', '-smp', '4', '-cpu', 'rv32,c=false',
                        '-bios', 'none', '-nographic', '-monitor', 'none', '-serial', 'null', '-kernel', elf],
                       capture_output=True, text=True, timeout=120)
    return r.returncode


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--source-dir', required=True)
    ap.add_argument('--work-dir', required=True)
    args = ap.parse_args()
    os.makedirs(args.work_dir, exist_ok=True)
    ld = linker_script(args.source_dir, args.work_dir)
    failed = 0
    for name, sources, libc in PROGRAMS:
        if libc and not os.path.exists(PICOLIBC + '/include/stdio.h'):
            print('%s: skipped (picolibc-riscv64-unknown-elf is not installed)' % name)
            continue
        try:
            elf = build(args.source_dir, args.work_dir, name, sources, libc, ld)
            code = run(elf)
        except (RuntimeError, OSError, subprocess.TimeoutExpired) as e:
            print('%s: could not run: %s' % (name, e))
            return 2
        print('%s: exit code %d on the reference emulator' % (name, code))
        failed += code != 0
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
