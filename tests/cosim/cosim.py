#!/usr/bin/env python3
"""Runs seeded random programs on the chip (through the tlsim binary) and on QEMU's RISC-V `virt`
machine, and compares the signatures they print: x1-x31, f0-f31, fcsr, the trap log and a checksum
of every 64-byte line of the data RAM and bank regions the program touched.

    cosim.py --tlsim BUILD/tlsim [--loops | --traps] [--seeds N] [--start S] [-j J] [--length L] [--keep DIR]
    cosim.py --tlsim BUILD/tlsim --seed-list 3,17,...

A difference is reported with the seed, the first differing signature word and the program shrunk
to the fewest items that still differ, as assembly (a chip that does not end: its shortest hanging
prefix, then shrunk the same way); the work directory with both sides' sources is kept.
Exit status: 0 when every program agrees, 1 when one differs, 2 when a side could not run.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cosim_gen as G  # noqa: E402
import cosim_fp  # noqa: E402
import cosim_traps as T  # noqa: E402
import driver as D  # noqa: E402

# Where each platform keeps the compared regions, the trap save area and the signature buffer.
PLATFORMS = {
    'chip': dict(text=0x100, ram=0x40000800, bank=0xD0000000, save=0x40004000),
    'qemu': dict(text=0x80000000, ram=0x80100000, bank=0x80200000, save=0x80300000),
}
SIG_OFF = 0x400          # signature buffer, from the save area


def sig_names():
    names = D.register_names(G.MAX_TRAPS)
    for region in ('ram', 'bank'):
        for line in range(G.REGION_BYTES // G.LINE):
            names.append('%s line 0x%03x checksum' % (region, line * G.LINE))
    assert len(names) == G.SIG_WORDS
    return names


NAMES = sig_names()


def platform_head(name, gen):
    p = PLATFORMS[name]
    out = ['    .section .text.start, "ax"', '    .globl _start', '_start:']
    if name == 'chip':
        out += [
            '    j 1f',
            '    j trap_entry',
            '1:  li t0, 0xF0070000', '    li t1, 1', '    sw t1, 0(t0)',             # instruction cache on
            '    li t0, 0xF0072000', '    li t1, %d' % int(gen.dcache), '    sw t1, 0(t0)',  # data cache
            '    li t0, 0x%x' % D.CHIP_UART, '    li t1, 2', '    sw t1, 4(t0)',        # UART 0: divisor 2, 8N1
            '    sw zero, 12(t0)', '    li t1, 3', '    sw t1, 8(t0)',
        ]
    out += [
        '    li x%d, 0x%x' % (G.RAM, p['ram']),
        '    li x%d, 0x%x' % (G.BANK, p['bank']),
        '    li t0, 0x%x' % p['save'],
        '    csrw mscratch, t0',
    ]
    out += gen.platform_setup(name) if hasattr(gen, 'platform_setup') else []
    out += [
        '    j common_start',
        'putc:',
    ]
    out += D.console(name)
    return out


def common_text(gen, body):
    rng_a, rng_b = gen.mem_seed
    out = ['common_start:',
           '    la t0, trap_entry', '    csrw mtvec, t0',
           '    li t0, 0x6000', '    csrs mstatus, t0',
           '    la x%d, consts' % G.ROM,
           '    la x%d, body_start' % G.BODY,
           '    csrr t0, mscratch', '    addi t1, t0, %d' % (32 + 16 * G.MAX_TRAPS),
           '1:  sw zero, 0(t0)', '    addi t0, t0, 4', '    bltu t0, t1, 1b']
    # Both regions filled from a linear congruential sequence.
    for base, seed in ((G.RAM, rng_a), (G.BANK, rng_b)):
        out += D.fill_region(base, G.REGION_BYTES, seed)
    out += ['    csrw fcsr, zero', '    csrw mepc, zero', '    csrw mtval, zero',
            '    addi x%d, x%d, 0' % (G.APTR, G.RAM), '    li x%d, 0' % G.ACC]
    for r, (t, idx) in sorted(gen.init_f.items()):
        off = (G.C_SINGLE + 4 * idx) if t == 's' else (G.C_DOUBLE + 8 * idx)
        out.append('    %s f%d, %d(x%d)' % ('flw' if t == 's' else 'fld', r, off, G.ROM))
    for r, v in sorted(gen.init_x.items()):
        out.append('    li x%d, 0x%x' % (r, v))
    # A few instructions without memory or CSR accesses between the body and the signature, so
    # that the body's last instruction meets no access of the harness's own.
    out += ['    .balign 64', 'body_start:'] + body + ['body_end:'] + ['    addi x0, x0, 0'] * 4
    # Signature.
    s = SIG_OFF
    out += D.save_registers(s, getattr(gen, 'reserved', G.RESERVED), G.ACC)
    for i in range(G.MAX_TRAPS):
        for w in range(3):
            out += ['    lw t0, %d(a0)' % (32 + 16 * i + 4 * w), '    sw t0, %d(a0)' % (s + 4 * (98 + 3 * i + w))]
    cs = s + 4 * (98 + 3 * G.MAX_TRAPS)
    for k, base in enumerate((G.RAM, G.BANK)):
        out += D.checksums(base, cs + 4 * k * (G.REGION_BYTES // G.LINE), G.REGION_BYTES // G.LINE, G.LINE)
    # Print: "SIG", the words as raw little-endian bytes, "END".
    out += ['    addi a1, a0, %d' % s, '    li a2, %d' % G.SIG_WORDS]
    out += D.print_text('SIG\n')
    out += D.print_words()
    out += D.print_text('END\n')
    out += ['    j finish']
    # Trap handler: log (mcause, mepc from the body's start, mtval) and return past the instruction.
    # (a family with a handler of its own brings it)
    trap = D.trap_handler(G.MAX_TRAPS, G.BODY)
    out += gen.trap_handler() if hasattr(gen, 'trap_handler') else trap
    out += ['    .section .rodata', '    .balign 8', 'consts:']
    out += ['    .word 0x%08x' % w for w in gen.consts.words()]
    return out


def renderer(gen):
    """The renderer of the generator's family."""
    return getattr(gen, 'renderer', G.Renderer)(gen)


def program(gen, items, platform):
    body = renderer(gen).render(items)
    return '\n'.join(['# seed %d, %s' % (gen.seed, platform), '    .option norelax']
                     + platform_head(platform, gen) + common_text(gen, body)) + '\n', body


LINKER = D.LINKER_HEAD + '  .text 0x%x : { *(.text.start) *(.text .text.*) *(.rodata .rodata.*) }\n' + D.LINKER_TAIL


def build(src, platform, out_dir, name):
    return D.build(src, out_dir, name, LINKER % PLATFORMS[platform]['text'], platform, platform == 'chip')


def parse_sig(data):
    return D.find_signature(data, G.SIG_WORDS)


class SideError(Exception):
    pass


def run_chip(tlsim, image, work, timeout):
    inp = os.path.join(work, 'uart_in')
    out = os.path.join(work, 'uart_out')
    open(inp, 'w').close()
    try:
        r = subprocess.run([tlsim, '--uart-input', inp, '--uart-output', out, image],
                           capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise SideError('chip: no end within %d s' % timeout)
    data = open(out, 'rb').read() if os.path.exists(out) else b''
    sig = parse_sig(data)
    if sig is None:
        raise SideError('chip: no signature (status %d)\n%s%s' % (r.returncode, r.stdout[-2000:], r.stderr[-2000:]))
    return sig


def run_qemu(elf, timeout):
    try:
        r = subprocess.run(['qemu-system-riscv32', '-machine', 'virt', '-cpu', 'rv32,c=false', '-bios', 'none',
                            '-nographic', '-monitor', 'none', '-serial', 'stdio', '-kernel', elf],
                           capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        raise SideError('qemu: no end within %d s' % timeout)
    sig = parse_sig(r.stdout)
    if sig is None:
        raise SideError('qemu: no signature (status %d)\n%r\n%s' % (r.returncode, r.stdout[-200:], r.stderr[-2000:].decode(errors='replace')))
    return sig


class Case:
    def __init__(self, args, seed):
        self.args = args
        self.seed = seed
        family = (cosim_fp.FPGenerator if args.fp_specials else T.TrapGenerator if args.traps
                  else G.LoopGenerator if args.loops else G.Generator)
        self.gen = family(seed, args.length)
        self.items = self.gen.items()

    def run(self, items, work):
        """Returns (index of the first differing word or None, chip signature, qemu signature)."""
        sides = {}
        for platform in ('chip', 'qemu'):
            src, _ = program(self.gen, items, platform)
            sides[platform] = build(src, platform, work, '%s_%d' % (platform, self.seed))
        chip = run_chip(self.args.tlsim, sides['chip'], work, self.args.timeout)
        qemu = run_qemu(sides['qemu'], self.args.timeout)
        return D.first_difference(chip, qemu), chip, qemu

    def shrink(self, work, hang=False):
        """Items dropped, in chunks and then one by one, while the program still differs (or, for a
        chip that does not end, still hangs)."""
        items = self.items
        budget = time.time() + self.args.shrink_seconds

        def fails(cand):
            try:
                return not hang and self.run(cand, work)[0] is not None
            except SideError as e:
                return hang and str(e).startswith('chip: no end')

        window = D.shortest_prefix(items, fails, budget) if hang else items
        lo, window = D.shrink(window, fails, budget)
        hi = lo + len(window)
        return lo, hi, window


def describe(idx, chip, qemu):
    return 'first differing signature word %d (%s): chip 0x%08x, qemu 0x%08x' % (idx, NAMES[idx], chip[idx], qemu[idx])


def run_seed(args, seed):
    work = D.work_dir(args, 'cosim', seed)
    case = Case(args, seed)
    try:
        idx, chip, qemu = case.run(case.items, work)
    except (SideError, subprocess.CalledProcessError) as e:
        text = 'seed %d: %s' % (seed, str(e) + (getattr(e, 'stderr', '') or ''))
        if str(e).startswith('chip: no end') and args.shrink_seconds > 0:
            lo, hi, window = case.shrink(work, hang=True)
            text += '\n  shortest program that still hangs (%d of %d items kept):\n' % (len(window), len(case.items))
            text += '\n'.join('    ' + l for l in renderer(case.gen).render(window))
        return 'error', text, 0
    ninstr = sum(1 for l in renderer(case.gen).render(case.items) if not l.endswith(':'))
    if idx is None:
        D.passed(args, work)
        return 'pass', '', ninstr
    report = ['seed %d (data cache %s): %s' % (seed, 'on' if case.gen.dcache else 'off', describe(idx, chip, qemu))]
    diffs = [i for i in range(len(chip)) if chip[i] != qemu[i]]
    report.append('  all differing words: ' + ', '.join(NAMES[i] for i in diffs[:20]) + (' ...' if len(diffs) > 20 else ''))
    if D.claim_shrink(args):
        lo, hi, window = case.shrink(work)
        try:
            sidx, schip, sqemu = case.run(window, work)
        except SideError:
            sidx = None
        if sidx is not None:
            body = renderer(case.gen).render(window)
            report.append('  minimal reproduction (%d of %d items kept): %s'
                          % (len(window), len(case.items), describe(sidx, schip, sqemu)))
            report.append('  body:')
            report += ['    ' + l for l in body]
            src, _ = program(case.gen, window, 'chip')
            with open(os.path.join(work, 'minimal_chip.S'), 'w') as f:
                f.write(src)
            report.append('  full sources: %s (minimal_chip.S; chip_%d.S / qemu_%d.S of the last run)' % (work, seed, seed))
    return 'differ', '\n'.join(report), ninstr


def add_options(ap):
    ap.add_argument('--loops', action='store_true', help='programs with bounded loops (accesses and atomics inside) and calls')
    ap.add_argument('--fp-specials', action='store_true',
                    help='programs of FP special operands in every rounding mode (tests/cosim/cosim_fp.py)')
    ap.add_argument('--traps', action='store_true', help='programs of traps, machine CSRs, user mode and PMP regions')


def print_program(args, seed):
    case = Case(args, seed)
    return program(case.gen, case.items, 'chip')[0]


def main(argv=None):
    return D.main(argv, __doc__, run_seed, print_program, add_options=add_options)


if __name__ == '__main__':
    sys.exit(main())
