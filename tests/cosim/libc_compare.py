#!/usr/bin/env python3
"""Runs the picolibc programs of firmware/libc/ (format.c, math.c, fenv.c, memory.c) on the chip,
through the tlsim binary, and on QEMU's RISC-V `virt` machine, and compares their text line by line.

    libc_compare.py --tlsim BUILD/tlsim [-j J] [--keep DIR] [PROGRAM]...

Both sides are built here from the same sources with -DLIBC_FULL_TEXT, so that every line reaches
the UART (the project's images send only a digest of them and the lines that begin with '='). The
chip's image links firmware/common/start.S and rom.ld, QEMU's the start-up, linker script and
16550 console of tests/cosim/libc/. A line that begins with '=' is one where the chip is known to
differ from IEEE 754 arithmetic (its floating-point departures, listed in the README): both sides
of such a line are printed for review. Every other line, the digest and the exit code must be equal.
Exit status: 0 when they are, 1 when a program differs, 2 when a side could not be built or run.
"""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
FW = os.path.join(ROOT, 'firmware')
PROGRAMS = ['format', 'math', 'fenv', 'memory']
PICOLIBC = '/usr/lib/picolibc/riscv64-unknown-elf'


def libgcc_dir():
    base = '/usr/lib/gcc/riscv64-unknown-elf'
    for version in sorted(os.listdir(base)) if os.path.isdir(base) else []:
        d = os.path.join(base, version, 'rv32imfd', 'ilp32d')
        if os.path.isdir(d):
            return d
    raise SystemExit('libc_compare: libgcc for rv32imfd/ilp32d not found (gcc-riscv64-unknown-elf)')


def build(program, side, work):
    """The program's ELF file for 'chip' or 'qemu' (and the chip's Intel hex file)."""
    common = ['clang', '--target=riscv32-unknown-elf', '-march=rv32imafd', '-mabi=ilp32d', '-nostdlib',
              '-fuse-ld=lld', '-O2', '-DLIBC_FULL_TEXT', '-isystem', os.path.join(PICOLIBC, 'include')]
    if side == 'chip':
        flags = ['-I', os.path.join(FW, 'common'), '-T', os.path.join(FW, 'common', 'rom.ld'),
                 os.path.join(FW, 'common', 'start.S')]
    else:
        flags = ['-I', os.path.join(HERE, 'libc'), '-I', os.path.join(FW, 'common'),
                 '-T', os.path.join(HERE, 'libc', 'qemu.ld'), os.path.join(HERE, 'libc', 'start.S')]
    elf = os.path.join(work, '%s_%s.elf' % (program, side))
    subprocess.run(common + flags + [os.path.join(FW, 'libc', 'digest.c'), os.path.join(FW, 'libc', program + '.c'),
                                     '-L', os.path.join(PICOLIBC, 'lib', 'release', 'rv32imfd', 'ilp32d'),
                                     '-L', libgcc_dir(), '-lc', '-lgcc', '-o', elf],
                   check=True, capture_output=True, text=True)
    if side == 'qemu':
        return elf
    ihex = elf[:-4] + '.ihex'
    subprocess.run(['llvm-objcopy', '-O', 'ihex', elf, ihex], check=True, capture_output=True)
    return ihex


def run_chip(tlsim, image, work, timeout):
    inp, out = os.path.join(work, 'chip.in'), os.path.join(work, 'chip.out')
    open(inp, 'w').close()
    r = subprocess.run([tlsim, '--uart-input', inp, '--uart-output', out, image], capture_output=True, text=True,
                       timeout=timeout)
    code = None
    for line in r.stdout.splitlines():
        if line.startswith('TERMINATING WITH CODE:'):
            code = int(line.split(':')[1])
    with open(out, 'rb') as f:
        return f.read().decode(errors='replace'), code


def run_qemu(elf, timeout):
    r = subprocess.run(['qemu-system-riscv32', '-machine', 'virt', '-cpu', 'rv32,c=false', '-bios', 'none',
                        '-nographic', '-monitor', 'none', '-serial', 'stdio', '-kernel', elf],
                       capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL)
    return r.stdout.decode(errors='replace').replace('\r\n', '\n'), r.returncode


def compare(args, program):
    """(status, report) for one program: 'same', 'differ' or 'error'."""
    work = tempfile.mkdtemp(prefix='libc_%s_' % program, dir=args.keep)
    try:
        chip_text, chip_code = run_chip(args.tlsim, build(program, 'chip', work), work, args.timeout)
        qemu_text, qemu_code = run_qemu(build(program, 'qemu', work), args.timeout)
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        detail = getattr(e, 'stderr', '') or ''
        return 'error', '%s: could not build or run: %s\n%s' % (program, e, detail)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    chip, qemu = chip_text.splitlines(), qemu_text.splitlines()
    report, status = [], 'same'
    if chip_code != qemu_code:
        status = 'differ'
        report.append('  exit code: chip %s, qemu %s' % (chip_code, qemu_code))
    if len(chip) != len(qemu):
        status = 'differ'
        report.append('  lines: chip %d, qemu %d' % (len(chip), len(qemu)))
    for n, (c, q) in enumerate(zip(chip, qemu), 1):
        if c == q:
            continue
        if c.startswith('=') and q.startswith('='):
            report.append('  departure, line %d:\n    chip %s\n    qemu %s' % (n, c[1:], q[1:]))
        else:
            status = 'differ'
            report.append('  DIFFERS, line %d:\n    chip %s\n    qemu %s' % (n, c, q))
    return status, '%s: %s (%d lines)%s' % (program, status, len(chip), ''.join('\n' + r for r in report))


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--tlsim', required=True, help='the simulator binary')
    ap.add_argument('-j', '--jobs', type=int, default=1, help='programs run at once')
    ap.add_argument('--timeout', type=int, default=300, help='seconds per side and run')
    ap.add_argument('--keep', help='keep the work directories under this directory')
    ap.add_argument('programs', nargs='*', default=PROGRAMS, metavar='PROGRAM',
                    help='of %s (default: all)' % ', '.join(PROGRAMS))
    args = ap.parse_args(argv)
    unknown = [p for p in args.programs if p not in PROGRAMS]
    if unknown:
        ap.error('no program %s (the programs: %s)' % (', '.join(unknown), ', '.join(PROGRAMS)))
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    statuses = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for status, report in pool.map(lambda p: compare(args, p), args.programs):
            statuses.append(status)
            print(report, flush=True)
    return 2 if 'error' in statuses else (1 if 'differ' in statuses else 0)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
