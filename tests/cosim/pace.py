#!/usr/bin/env python3
"""Runs seeded random programs on the chip (through the tlsim binary) at two paces and compares
their architectural signatures: what a program computes must not depend on how fast its
instructions follow each other.

    pace.py --tlsim BUILD/tlsim [--quad | --fft] [--seeds N] [--start S] [-j J] [--length L] [--keep DIR]
    pace.py --tlsim BUILD/tlsim --seed-list 3,17,...

A seed's program runs on one hart (hart seed mod 4; the others stay stopped, hart 0 starting it and
printing its signature) or, with --quad, on all four, each hart with its own program, data RAM
region and bank memory, and its own share of the shared registers. Each program runs as generated
(every instruction straight behind the last) and at a slower pace: with 1 or 3 NOPs before every
instruction, or with the instruction cache off (every fetch goes to the ROM again). The signature
of each hart: x1-x31, f0-f31, fcsr, the trap log (mcause, mepc as a distance from the body's start
at the plain pace, mtval), a checksum of every 64-byte line of its RAM region and its bank region,
and the stable bits of every device register it may reach, read back at the end. Timers, counters
and status bits that move with time are never read.

With --fft (one hart a program) another hart keeps its FFT engine moving data all through the run,
a second master on the system bus: command after command, a load from the data RAM and a store
whose real half goes to the data RAM at a 1 KiB boundary and whose imaginary half to that hart's
bank, in buffers no program touches. Each program must compute the same at both paces with the
engine's traffic between its accesses.

A difference is reported with the seed, the hart, the pace, the first differing word (with both
values) and the differing hart's program shrunk to the fewest items that still differ.
Exit status: 0 when every program agrees, 1 when one differs, 2 when a run did not end.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cosim_gen as G  # noqa: E402
import driver as D  # noqa: E402
import pace_gen as P  # noqa: E402

UART = 0xE0000100
EXIT = 0x40000000
REGION = 0x40010000      # hart h's data: REGION + h * HART_SPAN
HART_SPAN = 0x4000
SAVE_OFF = 0x1000        # trap save area and log, from the hart's data
SIG_OFF = SAVE_OFF + 0x300  # signature buffer
DONE_OFF = 0x3FFC        # the hart's done word
DONE = 0x600DF00D
ROM_TEXT = 0x100


def readback(gen):
    return [r for r in gen.regs if r.read is not None and r.write != 'mepc']


def sig_names(gen):
    names = D.register_names(P.MAX_TRAPS)
    for region in ('ram', 'bank'):
        for line in range(G.REGION_BYTES // G.LINE):
            names.append('%s line 0x%03x checksum' % (region, line * G.LINE))
    names += ['%s (0x%08x)' % (r.name, r.addr) for r in readback(gen)]
    return names


class Pace:
    """A way to run the programs: NOPs before each body instruction, the instruction cache."""

    def __init__(self, name, nops=0, icache=True):
        self.name, self.nops, self.icache = name, nops, icache
        self.shift = {0: 0, 1: 1, 3: 2, 7: 3}[nops]


PLAIN = Pace('plain')
PACES = [Pace('1 nop', nops=1), Pace('3 nops', nops=3), Pace('icache off', icache=False)]


def hart_text(h, gen, items, pace):
    """The program of hart h: its prologue, body, signature and done word."""
    p = 'h%d_' % h
    data = REGION + h * HART_SPAN
    save = data + SAVE_OFF
    rng_a, rng_b = gen.mem_seed
    r = P.PaceRenderer(gen, pace.shift)
    body = P.pace(r.render(items), pace.nops)
    body = [relabel(l, p) for l in body]
    out = ['%sstart:' % p,
           '    li t0, 0xF0070000', '    li t1, %d' % int(pace.icache), '    sw t1, 0(t0)',
           '    li t0, 0xF0072000', '    li t1, %d' % int(gen.dcache), '    sw t1, 0(t0)',
           '    la t0, trap_entry', '    csrw mtvec, t0',
           '    li t0, 0x6000', '    csrs mstatus, t0',
           '    li x%d, 0x%x' % (G.RAM, data), '    li x%d, 0x%x' % (G.BANK, 0xD0000000),
           '    li t0, 0x%x' % save, '    csrw mscratch, t0',
           '    la x%d, %sconsts' % (G.ROM, p), '    la x%d, %sbody_start' % (G.BODY, p),
           '    csrr t0, mscratch', '    addi t1, t0, %d' % (32 + 16 * P.MAX_TRAPS),
           '1:  sw zero, 0(t0)', '    addi t0, t0, 4', '    bltu t0, t1, 1b']
    for base, seed in ((G.RAM, rng_a), (G.BANK, rng_b)):
        out += D.fill_region(base, G.REGION_BYTES, seed)
    out += ['    csrw fcsr, zero', '    csrw mepc, zero', '    csrw mtval, zero',
            '    addi x%d, x%d, 0' % (G.APTR, G.RAM), '    li x%d, 0' % G.ACC]
    for reg in (P.CPTR, P.PPTR, P.UPTR):
        out.append('    li x%d, 0' % reg)
    for fr, (t, idx) in sorted(gen.init_f.items()):
        off = (G.C_SINGLE + 4 * idx) if t == 's' else (G.C_DOUBLE + 8 * idx)
        out.append('    %s f%d, %d(x%d)' % ('flw' if t == 's' else 'fld', fr, off, G.ROM))
    for reg, v in sorted(gen.init_x.items()):
        out.append('    li x%d, 0x%x' % (reg, v))
    out += ['    .balign 64', '%sbody_start:' % p] + body + ['%sbody_end:' % p] + ['    addi x0, x0, 0'] * 4
    # Signature: registers first, then the rest with the registers free.
    s = SIG_OFF - SAVE_OFF
    out += D.save_registers(s, P.RESERVED, G.ACC, fp_wait=True)
    # (the log holds four words per trap, the signature three)
    out += D.copy_trap_log(s, P.MAX_TRAPS)
    cs = s + 4 * (98 + 3 * P.MAX_TRAPS)
    for k, base in enumerate((G.RAM, G.BANK)):
        out += D.checksums(base, cs + 4 * k * (G.REGION_BYTES // G.LINE), G.REGION_BYTES // G.LINE, G.LINE)
    dv = cs + 4 * 2 * (G.REGION_BYTES // G.LINE)
    for i, reg in enumerate(readback(gen)):
        out += ['    li t0, 0x%x' % reg.addr, '    lw t1, 0(t0)']
        if reg.read != P.M32:
            out += ['    li t2, 0x%x' % reg.read, '    and t1, t1, t2']
        out += ['    li t0, %d' % (dv + 4 * i), '    add t0, t0, a0', '    sw t1, 0(t0)']
    out += ['    fence', '    li t0, 0x%x' % DONE, '    li t1, 0x%x' % (data + DONE_OFF), '    sw t0, 0(t1)']
    out += ['    j report' if h == 0 else '4:  j 4b']
    return out, body


def relabel(line, p):
    """Body labels made the hart's own (every hart's body is in the same image)."""

    return re.sub(r'\bL(\d+)\b', lambda m: p + 'L' + m.group(1), line)


GROUP = 8   # signature words per digest word


def digest_len(n):
    return -(-n // GROUP)


def digest(words):
    """The digest the chip prints for a signature: one rotate-and-xor checksum per group."""
    out = []
    for g in range(0, len(words), GROUP):
        c = 0
        for w in words[g:g + GROUP]:
            c = (((c << 5) | (c >> 27)) & P.M32) ^ w
        out.append(c)
    return out


FFT_LOOP = 0x40040000   # the second master's buffers: load 0x000-0x7FF, store 0x1000-0x13FF


def fft_loop(h):
    """Hart h's endless FFT commands: load from the data RAM, store the real half to the data RAM
    (a page boundary: the half ends with a burst) and the imaginary half to the hart's bank."""
    return ['h%d_fft:' % h, '    li t0, 0xF0080000',
            '    li t1, 0x%x' % FFT_LOOP, '    sw t1, 4(t0)',
            '    li t1, 0x%x' % (FFT_LOOP + 0x400), '    sw t1, 8(t0)',
            '    li t1, 0x%x' % (FFT_LOOP + 0x1000), '    sw t1, 12(t0)',
            '    li t1, 0xD0006000', '    sw t1, 16(t0)',
            '    li t2, 0x1092',  # start, load, store, status
            '1:  li t1, 3', '    sw t1, 0x14(t0)', '    sw t2, 0(t0)',
            '2:  lw t1, 0x14(t0)', '    beqz t1, 2b', '    j 1b']


def fft_hart(gens):
    """The hart that runs the FFT loop beside a one-hart program (never hart 0, which reports)."""
    (h,) = gens
    return 2 if h == 1 else 1


def program(gens, items, pace, full=None, fft=False):
    """The image's source: the start-up that dispatches on the hart number, hart 0 starting the
    others and printing the signatures (as digests, printing takes most of a run; or the full
    signature of hart `full` alone), the
    trap handler, then each hart's program."""
    harts = sorted(gens)
    started = harts + ([fft_hart(gens)] if fft else [])
    out = ['    .option norelax', '    .section .text.start, "ax"', '    .globl _start', '_start:',
           '    j 1f', '    j trap_entry',
           '1:  csrr t0, mhartid', '    beqz t0, h0_boot']
    for h in started:
        if h:
            entry = 'h%d_fft' % h if h not in gens else 'h%d_start' % h
            out += ['    li t1, %d' % h, '    bne t0, t1, 1f', '    j %s' % entry, '1:']
    out += ['4:  j 4b']
    # Hart 0: the console, the other harts, its own program, then the report.
    out += ['h0_boot:',
            '    li t0, 0x%x' % UART, '    li t1, 2', '    sw t1, 4(t0)', '    sw zero, 12(t0)', '    li t1, 3',
            '    sw t1, 8(t0)']
    for h in started:
        if h:
            out += ['    li t0, 0x%x' % (0xF00100DC + 4 * (h - 1)), '    li t1, 0xA5', '    sw t1, 0(t0)']
    out += ['    j h0_start' if 0 in gens else '    j report']
    # Trap handler: log (mcause, mepc from the body's start at the plain pace, mtval), return
    # past the instruction.
    out += D.trap_handler(P.MAX_TRAPS, G.BODY,
                          ['    addi t3, t3, 4', '    srai t3, t3, %d' % pace.shift, '    addi t3, t3, -4'])
    for h in harts:
        text, _ = hart_text(h, gens[h], items[h], pace)
        out += text
    if fft:
        out += fft_loop(fft_hart(gens))
    out += ['    .section .rodata']
    for h in harts:
        out += ['    .balign 64', 'h%d_consts:' % h] + ['    .word 0x%08x' % w for w in gens[h].consts.words()]
    # The report last: the harts' code and data lie where they lie in every form of the report.
    out += ['    .section .text.report, "ax"', 'report:']
    for h in harts:
        out += ['    li t0, 0x%x' % (REGION + h * HART_SPAN + DONE_OFF), '    li t1, 0x%x' % DONE,
                '1:  lw t2, 0(t0)', '    bne t2, t1, 1b']
    out += D.print_text('SIG\n')
    for h in harts:
        if full is not None and h != full:
            continue
        n = len(sig_names(gens[h]))
        base = REGION + h * HART_SPAN + SIG_OFF
        out += ['    li a1, 0x%x' % base, '    li a2, %d' % (n if full is not None else digest_len(n)),
                '    li a6, 0x%x' % (base + 4 * n)]
        if full is not None:
            out += ['4:  lw a3, 0(a1)', '    addi a1, a1, 4']
        else:
            out += ['4:  li a3, 0', '    li a5, %d' % GROUP,
                    '6:  bgeu a1, a6, 7f', '    lw a7, 0(a1)', '    slli t2, a3, 5', '    srli a3, a3, 27', '    or a3, a3, t2',
                    '    xor a3, a3, a7', '    addi a1, a1, 4', '    addi a5, a5, -1', '    bnez a5, 6b', '7:']
        out += ['    li a4, 4',
                '5:  andi a0, a3, 255', '    call putc', '    srli a3, a3, 8', '    addi a4, a4, -1', '    bnez a4, 5b',
                '    addi a2, a2, -1', '    bnez a2, 4b']
    out += D.print_text('END\n')
    out += ['    li t0, 0x%x' % UART,
            '1:  lw t1, 0(t0)', '    andi t1, t1, 4', '    beqz t1, 1b',
            '2:  lw t1, 0(t0)', '    andi t1, t1, 2', '    beqz t1, 2b',
            '    li t0, 0x%x' % EXIT, '    sw zero, 0(t0)', '3:  j 3b',
            'putc:', '    li t0, 0x%x' % UART,
            '1:  lw t1, 0(t0)', '    andi t1, t1, 4', '    beqz t1, 1b',
            '    sw a0, 16(t0)', '    ret']
    return '\n'.join(out) + '\n'


LINKER = D.LINKER_HEAD + '  .text 0x%x : { *(.text.start) *(.rodata .rodata.*) *(.text.report) }\n' + D.LINKER_TAIL


def build(src, work, name):
    return D.build(src, work, name, LINKER % ROM_TEXT, 'pace', True)


class RunError(Exception):
    pass


def run_chip(tlsim, image, work, timeout, words):
    args = [tlsim]
    outs = []
    for ch in range(3):
        inp = os.path.join(work, 'uart%d_in' % ch)
        out = os.path.join(work, 'uart%d_out' % ch)
        open(inp, 'w').close()
        args += ['--uart-input', inp, '--uart-output', out]
        outs.append(out)
    try:
        r = subprocess.run(args + [image], capture_output=True, text=True, timeout=timeout, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        raise RunError('no end within %d s' % timeout)
    data = open(outs[0], 'rb').read() if os.path.exists(outs[0]) else b''
    sig = D.find_signature(data, words)
    if sig is None:
        raise RunError('no signature (status %d)\n%s%s' % (r.returncode, r.stdout[-2000:], r.stderr[-2000:]))
    return sig


class Case:
    def __init__(self, args, seed):
        self.args = args
        self.seed = seed
        harts = range(P.HARTS) if args.quad else [seed % P.HARTS]
        self.gens = {h: P.PaceGenerator(seed * P.HARTS + h, args.length, h, args.quad) for h in harts}
        for g in self.gens.values():
            g.avoid = args.avoid
        self.items = {h: g.items() for h, g in self.gens.items()}
        self.names = {h: sig_names(g) for h, g in self.gens.items()}
        # The slower pace: NOPs or the instruction cache, chosen by the seed.
        self.pace = PACES[seed % len(PACES)] if args.pace is None else PACES[args.pace]

    def run(self, items, pace, work, tag, full=None):
        src = program(self.gens, items, pace, full, self.args.fft)
        image = build(src, work, 'pace_%d_%s' % (self.seed, tag))
        harts = sorted(self.gens) if full is None else [full]
        size = digest_len if full is None else (lambda n: n)
        words = sum(size(len(self.names[h])) for h in harts)
        try:
            sig = run_chip(self.args.tlsim, image, work, self.args.timeout, words)
        except RunError as e:
            raise RunError('%s pace: %s' % (pace.name, e))
        out, at = {}, 0
        for h in harts:
            n = size(len(self.names[h]))
            out[h] = sig[at:at + n]
            at += n
        return out

    def compare(self, items, work, full=None):
        """(hart, index) of the first difference or None, and both signatures: the digests (an
        index then counts digest words), or hart `full`'s whole signature."""
        a = self.run(items, PLAIN, work, 'plain', full)
        b = self.run(items, self.pace, work, 'paced', full)
        for h in sorted(a):
            for i, (x, y) in enumerate(zip(a[h], b[h])):
                if x != y:
                    return (h, i), a, b
        return None, a, b

    def shrink(self, hart, work):
        """The differing hart's items dropped, in chunks and then one by one, while a difference
        stays (the other harts keep their programs)."""
        budget = time.time() + self.args.shrink_seconds

        def fails(cand):
            items = dict(self.items)
            items[hart] = cand
            try:
                return self.compare(items, work)[0] is not None
            except RunError:
                return False

        return D.shrink(self.items[hart], fails, budget)[1]


def count_instructions(case):
    n = 0
    for h, g in case.gens.items():
        n += sum(1 for l in P.PaceRenderer(g).render(case.items[h]) if not l.endswith(':'))
    return n


def run_seed(args, seed):
    work = D.work_dir(args, 'pace', seed)
    case = Case(args, seed)
    alone = 'hart %d alone' % (seed % P.HARTS)
    if args.fft:
        alone = 'hart %d with hart %d\'s FFT engine' % (seed % P.HARTS, fft_hart(case.gens))
    what = 'seed %d (%s, %s pace)' % (seed, 'four harts' if args.quad else alone, case.pace.name)
    try:
        diff, a, b = case.compare(case.items, work)
    except (RunError, subprocess.CalledProcessError) as e:
        return 'error', '%s: %s%s' % (what, e, getattr(e, 'stderr', '') or ''), 0
    ninstr = count_instructions(case)
    if diff is None:
        D.passed(args, work)
        return 'pass', '', ninstr
    # The digests name the group; the full signatures name the word.
    try:
        diff, a, b = case.compare(case.items, work, full=diff[0])
    except RunError as e:
        return 'error', '%s: digests differ, then %s' % (what, e), ninstr
    if diff is None:
        return 'error', '%s: digests differ, full signatures agree' % what, ninstr
    h, i = diff
    names = case.names[h]
    report = ['%s: hart %d, first differing signature word %d (%s): plain 0x%08x, paced 0x%08x'
              % (what, h, i, names[i], a[h][i], b[h][i])]
    diffs = [(hh, j) for hh in sorted(a) for j in range(len(a[hh])) if a[hh][j] != b[hh][j]]
    report.append('  all differing words: ' + ', '.join('hart %d %s' % (hh, case.names[hh][j]) for hh, j in diffs[:20])
                  + (' ...' if len(diffs) > 20 else ''))
    if D.claim_shrink(args):
        window = case.shrink(h, work)
        items = dict(case.items)
        items[h] = window
        try:
            sdiff, sa, sb = case.compare(items, work, full=h)
        except RunError:
            sdiff = None
        if sdiff is not None:
            sh, si = sdiff
            report.append('  minimal reproduction (hart %d: %d of %d items kept): hart %d word %d (%s): plain 0x%08x, paced 0x%08x'
                          % (h, len(window), len(case.items[h]), sh, si, case.names[sh][si], sa[sh][si], sb[sh][si]))
            report.append('  body of hart %d at the plain pace:' % h)
            report += ['    ' + l for l in P.PaceRenderer(case.gens[h]).render(window)]
            with open(os.path.join(work, 'minimal.S'), 'w') as f:
                f.write(program(case.gens, items, PLAIN, fft=args.fft))
            report.append('  full sources: %s (minimal.S; pace_%d_plain.S / pace_%d_paced.S of the last run)'
                          % (work, seed, seed))
    return 'differ', '\n'.join(report), ninstr


def add_options(ap):
    ap.add_argument('--quad', action='store_true', help='all four harts at once, each its own program')
    ap.add_argument('--fft', action='store_true',
                    help='another hart runs FFT loads and stores all through the run (not with --quad)')
    ap.add_argument('--pace', type=int, choices=range(len(PACES)),
                    help='the slower pace: %s (default: by seed)' % ', '.join('%d %s' % (i, p.name) for i, p in enumerate(PACES)))
    ap.add_argument('--avoid', default='', type=lambda s: [k for k in s.split(',') if k],
                    help='keep apart the instruction pairs of these known faults: %s; bus-error: no access '
                         'that the system bus answers with an error' % ', '.join(sorted(P.KNOWN)))


def prepare(args):
    if args.fft and args.quad:
        sys.exit('pace.py: --fft runs beside one-hart programs only')
    if 'bus-error' in args.avoid:
        P.FAULT_BASES[:] = [b for b in P.FAULT_BASES if b not in P.BUS_ERROR_BASES]


def print_program(args, seed):
    case = Case(args, seed)
    return program(case.gens, case.items, PLAIN, fft=args.fft)


def main(argv=None):
    return D.main(argv, __doc__, run_seed, print_program, add_options=add_options, prepare=prepare,
                  timeout=60, timeout_help='seconds per run', length_help='items per program (per hart)',
                  print_help='print the plain program of a seed and stop')


if __name__ == '__main__':
    sys.exit(main())
