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


def print_text(text):
    return sum((['    li a0, %d' % ord(ch), '    call putc'] for ch in text), [])
