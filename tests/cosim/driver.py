"""The driver that every random-program comparison shares (cosim.py, pace.py, cosim_smp.py): the
common options, the pool that runs the seeds, the summary line and exit status, the work
directories, the shrinking of a failing program, the build of an image and the reading of the
printed signature, and the start-up and signature code that every family's programs contain.

A family gives `main` its own options (a hook that adds them to the parser, and one that acts on
them once parsed) and two functions: one that prints the program of a seed, and one that runs a
seed and says how it went: ('pass' | 'differ' | 'error', report text, body instructions).
"""
import argparse
import concurrent.futures
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time

SHRINK_LOCK = threading.Lock()


def main(argv, doc, run_seed, print_program, add_options=None, prepare=None, timeout=30,
         timeout_help='seconds per side and run', length_help='items per program',
         print_help='print the chip program of a seed and stop'):
    """Parses the options, then runs the seeds or prints one program. Returns the exit status:
    0 when every program agrees, 1 when one differs, 2 when one could not run."""
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--tlsim', required=True, help='the simulator binary')
    if add_options:
        add_options(ap)
    ap.add_argument('--seeds', type=int, default=10, help='number of seeds to run')
    ap.add_argument('--start', type=int, default=1, help='first seed')
    ap.add_argument('--seed-list', help='comma-separated seeds instead of --seeds/--start')
    ap.add_argument('-j', '--jobs', type=int, default=1, help='programs run at once')
    ap.add_argument('--length', type=int, default=150, help=length_help)
    ap.add_argument('--timeout', type=int, default=timeout, help=timeout_help)
    ap.add_argument('--shrink-seconds', type=int, default=120, help='time to shrink each difference (0: none)')
    ap.add_argument('--shrink-count', type=int, default=1 << 30, help='shrink at most this many differences')
    ap.add_argument('--keep', help='keep the work directories under this directory')
    ap.add_argument('--print-program', type=int, metavar='SEED', help=print_help)
    args = ap.parse_args(argv)
    if prepare:
        prepare(args)
    if args.print_program is not None:
        import sys
        sys.stdout.write(print_program(args, args.print_program))
        return 0
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    seeds = [int(s) for s in args.seed_list.split(',')] if args.seed_list else \
        list(range(args.start, args.start + args.seeds))
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for seed, (status, text, ninstr) in zip(seeds, pool.map(lambda s: run_seed(args, s), seeds)):
            results.append((seed, status, ninstr))
            print(text if status != 'pass' else 'seed %d: same' % seed, flush=True)
    passed = sum(1 for r in results if r[1] == 'pass')
    differ = [r[0] for r in results if r[1] == 'differ']
    errors = [r[0] for r in results if r[1] == 'error']
    print('%d programs, %d body instructions: %d same, %d differ %s, %d could not run %s'
          % (len(results), sum(r[2] for r in results), passed, len(differ), differ, len(errors), errors))
    return 2 if errors else (1 if differ else 0)


# ---- work directories and shrinking ---------------------------------------------------------------
def work_dir(args, prefix, seed):
    return tempfile.mkdtemp(prefix='%s_%d_' % (prefix, seed), dir=args.keep)


def passed(args, work):
    """A seed that agreed leaves nothing behind unless the directories are kept."""
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


def claim_shrink(args):
    """True while differences may still be shrunk (--shrink-count, shared by the pool's threads)."""
    with SHRINK_LOCK:
        ok = args.shrink_count > 0
        args.shrink_count -= 1
    return ok and args.shrink_seconds > 0


def shortest_prefix(items, fails, budget):
    """The shortest prefix that still fails (a failure that stays in every longer prefix, such as
    a hang)."""
    a, b = 0, len(items)
    while a + 1 < b and time.time() < budget:
        mid = (a + b) // 2
        if fails(items[:mid]):
            b = mid
        else:
            a = mid
    return items[:b]


def shrink(window, fails, budget):
    """Items dropped, halves first, then ever smaller chunks down to single items, while `fails`
    still holds, until the time `budget`. Returns (items dropped from the front, items kept)."""
    lo = 0
    n = 2
    while len(window) >= 2 and time.time() < budget:
        chunk = -(-len(window) // n)
        for start in range(0, len(window), chunk):
            cand = window[:start] + window[start + chunk:]
            if time.time() < budget and fails(cand):
                if start == 0:
                    lo += chunk
                window = cand
                n = max(n - 1, 2)
                break
        else:
            if n >= len(window):
                break
            n = min(len(window), n * 2)
    return lo, window


# ---- images and signatures -----------------------------------------------------------------------
LINKER_HEAD = 'OUTPUT_ARCH(riscv)\nENTRY(_start)\nSECTIONS {\n'
LINKER_TAIL = '  /DISCARD/ : { *(.comment) *(.riscv.attributes) }\n}\n'


def build(src, work, name, linker, ld_name, ihex):
    """Assembles and links `src` with the linker script text `linker`; returns the ELF file, or
    the Intel hex file made from it (the chip's image)."""
    asm = os.path.join(work, name + '.S')
    ld = os.path.join(work, ld_name + '.ld')
    elf = os.path.join(work, name + '.elf')
    with open(asm, 'w') as f:
        f.write(src)
    with open(ld, 'w') as f:
        f.write(linker)
    subprocess.run(['clang', '--target=riscv32-unknown-elf', '-march=rv32imafd', '-mabi=ilp32d', '-mno-relax',
                    '-nostdlib', '-fuse-ld=lld', '-T', ld, asm, '-o', elf],
                   check=True, capture_output=True, text=True)
    if not ihex:
        return elf
    hexf = os.path.join(work, name + '.ihex')
    subprocess.run(['llvm-objcopy', '-O', 'ihex', elf, hexf], check=True, capture_output=True)
    return hexf


def find_signature(data, words):
    """The words printed between "SIG\\n" and "END\\n" (raw little-endian), or None."""
    start = data.find(b'SIG\n')
    if start < 0:
        return None
    body = data[start + 4:start + 4 + 4 * words]
    if data[start + 4 + 4 * words:start + 8 + 4 * words] != b'END\n':
        return None
    return list(struct.unpack('<%dI' % words, body))


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return None


# ---- code the programs share ---------------------------------------------------------------------
def fill_region(base, nbytes, seed):
    """Fills nbytes from the address in register x`base` from a linear congruential sequence."""
    end = ['    addi t1, t0, %d' % (nbytes - 1), '    addi t1, t1, 1'] if nbytes <= 2048 else \
        ['    li t1, %d' % nbytes, '    add t1, t1, t0']
    return ['    mv t0, x%d' % base] + end + [
            '    li t2, 0x%x' % seed, '    li t3, 1664525', '    li t4, 1013904223',
            '1:  mul t2, t2, t3', '    add t2, t2, t4', '    sw t2, 0(t0)', '    addi t0, t0, 4',
            '    bltu t0, t1, 1b']


def checksums(base, dest, count, granule):
    """Stores `count` rotate-and-xor checksums of `granule` bytes each, of the memory from the
    address in register x`base`, to `dest` bytes past a0."""
    return ['    mv t0, x%d' % base, '    addi t1, a0, %d' % dest,
            '    li t2, %d' % count,
            '2:  li t3, 0', '    li t4, %d' % (granule // 4),
            '3:  lw t5, 0(t0)', '    slli t6, t3, 5', '    srli t3, t3, 27', '    or t3, t3, t6',
            '    xor t3, t3, t5', '    addi t0, t0, 4', '    addi t4, t4, -1', '    bnez t4, 3b',
            '    sw t3, 0(t1)', '    addi t1, t1, 4', '    addi t2, t2, -1', '    bnez t2, 2b']


# The console and the end of a run on each platform: the chip's UART 0 and its exit register, QEMU's
# 16550 UART and its test finisher.
CHIP_UART = 0xE0000100
CHIP_EXIT = 0x40000000
QEMU_UART = 0x10000000
QEMU_FINISHER = 0x100000


def console(platform):
    """The lines after the `putc:` label: the platform's putc (a0 the byte) and `finish:`, which
    waits for the chip's UART to drain before the exit write."""
    if platform == 'chip':
        return ['    li t0, 0x%x' % CHIP_UART,
                '1:  lw t1, 0(t0)', '    andi t1, t1, 4', '    beqz t1, 1b',
                '    sw a0, 16(t0)', '    ret',
                'finish:',
                '    li t0, 0x%x' % CHIP_UART,
                '1:  lw t1, 0(t0)', '    andi t1, t1, 4', '    beqz t1, 1b',
                '2:  lw t1, 0(t0)', '    andi t1, t1, 2', '    beqz t1, 2b',
                '    li t0, 0x%x' % CHIP_EXIT, '    sw zero, 0(t0)', '3:  j 3b']
    return ['    li t0, 0x%x' % QEMU_UART,
            '1:  lbu t1, 5(t0)', '    andi t1, t1, 0x20', '    beqz t1, 1b',
            '    sb a0, 0(t0)', '    ret',
            'finish:',
            '    li t0, 0x%x' % QEMU_FINISHER, '    li t1, 0x5555', '    sw t1, 0(t0)', '3:  j 3b']


def save_registers(s, reserved, acc, fp_wait=False):
    """Lines that store, at offset s from a0 (the save area, swapped out of mscratch): x1-x31 (the
    reserved registers but the accumulator, and a0 itself, as 0), the body's a0 from mscratch,
    f0-f31, fcsr (after an FP operation when fp_wait, so that flags in flight are in) and the trap
    count."""
    out = ['    csrrw a0, mscratch, a0']
    for r in range(1, 32):
        if (r in reserved and r != acc) or r == 10:
            out.append('    sw zero, %d(a0)' % (s + 4 * r))
        else:
            out.append('    sw x%d, %d(a0)' % (r, s + 4 * r))
    out += ['    csrr t0, mscratch', '    sw t0, %d(a0)' % (s + 40)]
    for r in range(32):
        out.append('    fsd f%d, %d(a0)' % (r, s + 128 + 8 * r))
    out += (['    fmv.x.w x0, f0'] if fp_wait else []) + [
        '    csrr t0, fcsr', '    sw t0, %d(a0)' % (s + 4 * 96),
        '    lw t0, 16(a0)', '    sw t0, %d(a0)' % (s + 4 * 97)]
    return out


def copy_trap_log(s, max_traps):
    """Lines that copy the trap log (four words per trap from a0 + 32) into the signature at offset
    s + 4 * 98 (three words per trap)."""
    return ['    addi t1, a0, 32', '    addi t2, a0, %d' % (s + 4 * 98), '    li t4, %d' % max_traps,
            '1:  lw t0, 0(t1)', '    sw t0, 0(t2)', '    lw t0, 4(t1)', '    sw t0, 4(t2)',
            '    lw t0, 8(t1)', '    sw t0, 8(t2)', '    addi t1, t1, 16', '    addi t2, t2, 12',
            '    addi t4, t4, -1', '    bnez t4, 1b']


def trap_handler(max_traps, body, mepc_offset=()):
    """Lines of `trap_entry`: logs mcause, mepc as a distance from the body's start (register x`body`;
    `mepc_offset` lines may rescale that distance in t3) and mtval, four words per trap from a0 + 32
    with the count at a0 + 16 (at most `max_traps` logged, every one counted), and returns past the
    instruction; a0 is swapped with mscratch, t1-t3 saved at a0."""
    return (['    .balign 4', 'trap_entry:',
             '    csrrw a0, mscratch, a0',
             '    sw t1, 0(a0)', '    sw t2, 4(a0)', '    sw t3, 8(a0)',
             '    lw t1, 16(a0)', '    li t2, %d' % max_traps, '    bgeu t1, t2, 1f',
             '    slli t2, t1, 4', '    add t2, t2, a0',
             '    csrr t3, mcause', '    sw t3, 32(t2)',
             '    csrr t3, mepc', '    sub t3, t3, x%d' % body] + list(mepc_offset) + ['    sw t3, 36(t2)',
             '    csrr t3, mtval', '    sw t3, 40(t2)',
             '1:  addi t1, t1, 1', '    sw t1, 16(a0)',
             '    csrr t3, mepc', '    addi t3, t3, 4', '    csrw mepc, t3',
             '    lw t1, 0(a0)', '    lw t2, 4(a0)', '    lw t3, 8(a0)',
             '    csrrw a0, mscratch, a0', '    mret'])


def register_names(max_traps):
    """The names of the signature's first words, as save_registers and copy_trap_log write them:
    x0-x31, f0-f31 (two words each), fcsr, the trap count and three words per logged trap."""
    names = ['x%d' % i for i in range(32)]
    for i in range(32):
        names += ['f%d.lo' % i, 'f%d.hi' % i]
    names += ['fcsr', 'trap count']
    for i in range(max_traps):
        names += ['trap %d mcause' % i, 'trap %d mepc offset' % i, 'trap %d mtval' % i]
    return names


def print_words():
    """Lines that print a2 words from a1 on, each as four raw little-endian bytes."""
    return ['4:  lw a3, 0(a1)', '    li a4, 4',
            '5:  andi a0, a3, 255', '    call putc', '    srli a3, a3, 8', '    addi a4, a4, -1', '    bnez a4, 5b',
            '    addi a1, a1, 4', '    addi a2, a2, -1', '    bnez a2, 4b']


def print_text(text):
    return sum((['    li a0, %d' % ord(ch), '    call putc'] for ch in text), [])
