#!/usr/bin/env python3
"""Runs seeded random programs on up to four harts of the chip (through the tlsim binary) and of
QEMU's RISC-V `virt` machine (-smp 4), and compares each hart's signature and the totals of the
counters the harts share.

    cosim_smp.py --tlsim BUILD/tlsim [--harts H] [--wide] [--seeds N] [--start S] [-j J] [--length L]
    cosim_smp.py --tlsim BUILD/tlsim --seed-list 3,17,...

Each hart runs a program of its own (the emulator comparison's classes; seed * 4 + hart seeds it)
in its own data RAM region and bank memory, with its data cache on or off as its seed says. Hart 0
fills the shared counters, then starts the other harts: on the chip through their start addresses
and start registers, on QEMU (whose harts all start at once) by a word the others wait for. Besides
the other classes the programs add, OR, XOR, AND, and take the minimum or maximum into the shared
counters with AMOs that discard the old value: each counter has one operation, so its total does
not depend on the order in which the harts reach it. When every hart has stored its signature
(x1-x31, f0-f31, fcsr, the trap log, checksums of its RAM and bank regions), hart 0 prints them and
the counters.

With --wide each hart's RAM region is 16 KiB, four times the data cache (two ways of 32 lines of 64
bytes, written through), with the accesses spread over it and many of them 2 KiB from a recent one
(the same cache set), so that lines are evicted and filled again; its checksums then cover 256
bytes each.

A difference is reported with the seed, the hart (or the counter), the first differing word and the
programs shrunk to the fewest items that still differ there: the other harts' first, then the
differing hart's (a counter's difference: every hart's in turn). Exit status: 0 when every program
agrees, 1 when one differs, 2 when a side could not run.
"""
import os
import random
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cosim_gen as G  # noqa: E402
import driver as D  # noqa: E402

Item = G.Item
HARTS = 4
# Registers of the four-hart programs besides the emulator comparison's: the shared counters' base,
# the pointer to one counter, and the pointer into a wide RAM region past the offsets' reach.
SBASE, SPTR, WPTR = 24, 25, 26
RESERVED = G.RESERVED | {SBASE, SPTR, WPTR}
FREE = [r for r in range(32) if r not in RESERVED]
SHARED_WORDS = 32       # two 64-byte lines
SHARED_OPS = ['amoadd.w', 'amoor.w', 'amoxor.w', 'amoand.w', 'amomin.w', 'amomax.w', 'amominu.w', 'amomaxu.w']
WIDE_BYTES = 16384

# Where each platform keeps hart h's data (its RAM region, then its save area and signature at
# SAVE_OFF, its done word last), its bank memory, the shared counters and the start word.
HART_SPAN = 0x10000
SAVE_OFF = 0xC000
SIG_OFF = 0x400          # signature buffer, from the save area
DONE_OFF = 0xFFFC
DONE = 0x600DF00D
PLATFORMS = {
    'chip': dict(text=0x100, data=0x40010000, bank=0xD0000000, bank_span=0, shared=0x40008000),
    'qemu': dict(text=0x80000000, data=0x80100000, bank=0x80200000, bank_span=HART_SPAN, shared=0x80300000),
}
GO_OFF = 0x100           # QEMU's start word, from the shared counters


def ram_sums(ram_bytes):
    """(number of checksums, bytes each) of a RAM region."""
    n = min(ram_bytes // G.LINE, 64)
    return n, ram_bytes // n


def sig_len(ram_bytes):
    return 32 + 64 + 2 + 3 * G.MAX_TRAPS + ram_sums(ram_bytes)[0] + G.REGION_BYTES // G.LINE


def sig_names(h, ram_bytes):
    names = D.register_names(G.MAX_TRAPS)
    n, size = ram_sums(ram_bytes)
    names += ['ram bytes 0x%04x-0x%04x checksum' % (k * size, k * size + size - 1) for k in range(n)]
    names += ['bank line 0x%03x checksum' % (k * G.LINE) for k in range(G.REGION_BYTES // G.LINE)]
    assert len(names) == sig_len(ram_bytes)
    return ['hart %d %s' % (h, n) for n in names]


def shared_names():
    return ['shared counter %d (%s)' % (k, SHARED_OPS[k % len(SHARED_OPS)][:-2]) for k in range(SHARED_WORDS)]


class SmpGenerator(G.Generator):
    """The emulator comparison's programs without the registers above, with AMOs on the shared
    counters and, in a wide region, the RAM accesses reaching past the offsets' 2 KiB."""

    def __init__(self, seed, length, ram_bytes):
        self.ram_bytes = ram_bytes
        super().__init__(seed, length)
        self.init_x = {r: v for r, v in self.init_x.items() if r in FREE}

    def reg(self):
        return self.rng.choice(FREE)

    def src(self):
        return self.rng.choice(FREE + [0] if self.rng.random() < 0.1 else FREE)

    def pick(self):
        classes = G.CLASSES + ['samo']
        return self.rng.choices(classes, [G.WEIGHTS.get(c, 1) if c != 'samo' else 3 for c in classes])[0]

    def offset(self, region, size, wide=True):
        rng = self.rng
        limit = G.C_END if region == 'rom' else (self.ram_bytes if region == 'ram' and wide else G.REGION_BYTES)
        near = [o for r, o in self.recent if r == 'ram']
        if limit > 4096 and near and rng.random() < 0.3:
            # A line of the same cache set as a recent one (2 KiB apart): with two ways, the third
            # such line evicts one.
            off = (rng.choice(near) + 2048 * rng.randrange(1, limit // 2048)) % limit
            off -= off % size
            self.recent = (self.recent + [(region, off)])[-6:]
            return off
        return self.offset_below(region, size, limit)

    def make(self, cls):
        rng = self.rng
        if cls == 'samo':
            k = rng.randrange(SHARED_WORDS)
            return Item('samo', k=k, op=SHARED_OPS[k % len(SHARED_OPS)] + rng.choice(['', '', '.aq', '.rl', '.aqrl']),
                        rs=self.src())
        if cls in ('load', 'store', 'fstore'):
            if cls == 'load':
                op, size = rng.choice(G.LOADS)
                r = 'x%d' % self.reg()
            elif cls == 'store':
                op, size = rng.choice(G.STORES)
                r = 'x%d' % self.src()
            else:
                op, size = rng.choice([('fsd', 8), ('fsw', 4)])
                r = 'f%d' % rng.randrange(32)
            region = self.region(cls != 'load')
            return Item('mem', op=op, r=r, region=region, off=self.offset(region, size), store=cls != 'load')
        if cls == 'aptr':
            region = 'bank' if rng.random() < 0.5 else 'ram'
            return Item('aptr', region=region, off=self.offset(region, 4, wide=False))
        it = super().make(cls)
        if cls in ('jal', 'jalr') and it.f['rd'] in RESERVED:
            it.f['rd'] = 0
        return it


class SmpRenderer(G.Renderer):
    def __init__(self, gen):
        super().__init__(gen)
        self.wblock = None      # the 2 KiB block of the RAM region WPTR points to

    def place(self, region, off):
        """(offset, base register) of an access; WPTR set to its block when past 2 KiB."""
        if region != 'ram' or off < 2048:
            return off, G.BASE_REG[region]
        block = off & ~0x7FF
        if self.wblock != block:
            self.emit('li x%d, %d' % (WPTR, block))
            self.emit('add x%d, x%d, x%d' % (WPTR, WPTR, G.RAM))
            self.wblock = block
        return off - block, WPTR

    def r_mem(self, it):
        f = it.f
        if f['store'] and self.resv != 'none':
            self.resv = 'unknown'
        off, base = self.place(f['region'], f['off'])
        self.emit('%s %s, %d(x%d)' % (f['op'], f['r'], off, base))

    def r_fload(self, it):
        f = it.f
        off, base = self.place(f['region'], f['off'])
        self.emit('%s f%d, %d(x%d)' % ('fld' if f['t'] == 'd' else 'flw', f['fd'], off, base))
        self.fv[f['fd']] = (f['t'], None)

    def r_samo(self, it):
        f = it.f
        if self.resv != 'none':
            self.resv = 'unknown'
        self.emit('addi x%d, x%d, %d' % (SPTR, SBASE, 4 * f['k']))
        self.emit('%s x0, x%d, (x%d)' % (f['op'], f['rs'], SPTR))

    def r_fold(self, it):
        # (the pointers hold addresses, which differ between the platforms)
        if getattr(it.f['of'], 'wrote', None) in RESERVED:
            return
        super().r_fold(it)


def shared_init(seed):
    rng = random.Random(seed * 7919 + 1)
    return [rng.getrandbits(32) for _ in range(SHARED_WORDS)]


def hart_text(h, gen, items, platform):
    """Hart h's program: its prologue, body, signature and done word."""
    p = PLATFORMS[platform]
    pre = 'h%d_' % h
    data = p['data'] + h * HART_SPAN
    save = data + SAVE_OFF
    rng_a, rng_b = gen.mem_seed
    body = [relabel(l, pre) for l in SmpRenderer(gen).render(items)]
    out = ['%sstart:' % pre]
    if platform == 'chip':
        out += ['    li t0, 0xF0070000', '    li t1, 1', '    sw t1, 0(t0)',                  # instruction cache on
                '    li t0, 0xF0072000', '    li t1, %d' % int(gen.dcache), '    sw t1, 0(t0)']  # data cache
    out += ['    la t0, trap_entry', '    csrw mtvec, t0',
            '    li t0, 0x6000', '    csrs mstatus, t0',
            '    li x%d, 0x%x' % (G.RAM, data), '    li x%d, 0x%x' % (G.BANK, p['bank'] + h * p['bank_span']),
            '    li x%d, 0x%x' % (SBASE, p['shared']), '    li x%d, 0' % SPTR, '    li x%d, 0' % WPTR,
            '    li t0, 0x%x' % save, '    csrw mscratch, t0',
            '    la x%d, %sconsts' % (G.ROM, pre), '    la x%d, %sbody_start' % (G.BODY, pre),
            '    csrr t0, mscratch', '    addi t1, t0, %d' % (32 + 16 * G.MAX_TRAPS),
            '1:  sw zero, 0(t0)', '    addi t0, t0, 4', '    bltu t0, t1, 1b']
    out += D.fill_region(G.RAM, gen.ram_bytes, rng_a) + D.fill_region(G.BANK, G.REGION_BYTES, rng_b)
    out += ['    csrw fcsr, zero', '    csrw mepc, zero', '    csrw mtval, zero',
            '    addi x%d, x%d, 0' % (G.APTR, G.RAM), '    li x%d, 0' % G.ACC]
    for r, (t, idx) in sorted(gen.init_f.items()):
        off = (G.C_SINGLE + 4 * idx) if t == 's' else (G.C_DOUBLE + 8 * idx)
        out.append('    %s f%d, %d(x%d)' % ('flw' if t == 's' else 'fld', r, off, G.ROM))
    for r, v in sorted(gen.init_x.items()):
        out.append('    li x%d, 0x%x' % (r, v))
    out += ['    .balign 64', '%sbody_start:' % pre] + body + ['%sbody_end:' % pre] + ['    addi x0, x0, 0'] * 4
    # Signature.
    s = SIG_OFF
    out += D.save_registers(s, RESERVED, G.ACC)
    # (the log holds four words per trap, the signature three)
    out += D.copy_trap_log(s, G.MAX_TRAPS)
    cs = s + 4 * (98 + 3 * G.MAX_TRAPS)
    n, size = ram_sums(gen.ram_bytes)
    out += D.checksums(G.RAM, cs, n, size)
    out += D.checksums(G.BANK, cs + 4 * n, G.REGION_BYTES // G.LINE, G.LINE)
    out += ['    fence', '    li t0, 0x%x' % DONE, '    li t1, 0x%x' % (data + DONE_OFF), '    sw t0, 0(t1)']
    out += ['    j report'] if h == 0 else park(platform)
    return out


def relabel(line, pre):
    """Body labels made the hart's own (every hart's body is in the same image)."""
    return re.sub(r'\bL(\d+)\b', lambda m: pre + 'L' + m.group(1), line)


def park(platform):
    return ['9:  wfi', '    j 9b'] if platform == 'qemu' else ['9:  j 9b']


def program(seed, gens, items, platform):
    """The image's source: the start-up (hart 0 fills the counters and starts the others), the trap
    handler, each hart's program, then hart 0's report."""
    p = PLATFORMS[platform]
    harts = sorted(gens)
    out = ['# seed %d, %s' % (seed, platform), '    .option norelax',
           '    .section .text.start, "ax"', '    .globl _start', '_start:',
           '    j 1f', '    j trap_entry',
           '1:  csrr t0, mhartid', '    beqz t0, boot']
    if platform == 'qemu':
        # QEMU starts every hart here: the others wait for hart 0's start word.
        out += ['    li t1, 0x%x' % (p['shared'] + GO_OFF), '    li t2, %d' % len(harts)]
        out += ['    bgeu t0, t2, 8f',
                '2:  lw t3, 0(t1)', '    beqz t3, 2b', '    fence']
        for h in harts:
            if h:
                out += ['    li t2, %d' % h, '    bne t0, t2, 3f', '    j h%d_start' % h, '3:']
        out += ['8:']
    out += park(platform)
    out += ['boot:']
    if platform == 'chip':
        out += ['    li t0, 0x%x' % D.CHIP_UART, '    li t1, 2', '    sw t1, 4(t0)',        # UART 0: divisor 2, 8N1
                '    sw zero, 12(t0)', '    li t1, 3', '    sw t1, 8(t0)']
    out += ['    li t0, 0x%x' % p['shared']]
    for k, v in enumerate(shared_init(seed)):
        out += ['    li t1, 0x%x' % v, '    sw t1, %d(t0)' % (4 * k)]
    for h in harts:
        out += ['    li t0, 0x%x' % (p['data'] + h * HART_SPAN + DONE_OFF), '    sw zero, 0(t0)']
    out += ['    fence']
    if platform == 'chip':
        for h in harts:
            if h:
                out += ['    li t0, 0x%x' % (0xF0010014 + 4 * (h - 1)), '    la t1, h%d_start' % h, '    sw t1, 0(t0)',
                        '    li t0, 0x%x' % (0xF00100DC + 4 * (h - 1)), '    li t1, 0xA5', '    sw t1, 0(t0)']
    else:
        out += ['    li t0, 0x%x' % (p['shared'] + GO_OFF), '    li t1, 1', '    sw t1, 0(t0)']
    out += ['    j h0_start']
    # Trap handler: log (mcause, mepc from the body's start, mtval) and return past the instruction.
    out += D.trap_handler(G.MAX_TRAPS, G.BODY)
    for h in harts:
        out += hart_text(h, gens[h], items[h], platform)
    # Hart 0's report, once every hart is done: each hart's signature, then the counters.
    out += ['report:']
    for h in harts:
        out += ['    li t0, 0x%x' % (p['data'] + h * HART_SPAN + DONE_OFF), '    li t1, 0x%x' % DONE,
                '1:  lw t2, 0(t0)', '    bne t2, t1, 1b']
    out += ['    fence'] + D.print_text('SIG\n')
    blocks = [(p['data'] + h * HART_SPAN + SAVE_OFF + SIG_OFF, sig_len(gens[h].ram_bytes)) for h in harts]
    for base, n in blocks + [(p['shared'], SHARED_WORDS)]:
        out += ['    li a1, 0x%x' % base, '    li a2, %d' % n] + D.print_words()
    out += D.print_text('END\n')
    out += ['    j finish', 'putc:']
    out += D.console(platform)
    out += ['    .section .rodata']
    for h in harts:
        out += ['    .balign 64', 'h%d_consts:' % h] + ['    .word 0x%08x' % w for w in gens[h].consts.words()]
    return '\n'.join(out) + '\n'


LINKER = D.LINKER_HEAD + '  .text 0x%x : { *(.text.start) *(.text .text.*) *(.rodata .rodata.*) }\n' + D.LINKER_TAIL


class SideError(Exception):
    pass


def run_chip(tlsim, image, work, timeout, words):
    inp = os.path.join(work, 'uart_in')
    out = os.path.join(work, 'uart_out')
    open(inp, 'w').close()
    try:
        r = subprocess.run([tlsim, '--uart-input', inp, '--uart-output', out, image],
                           capture_output=True, text=True, timeout=timeout, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        raise SideError('chip: no end within %d s' % timeout)
    data = open(out, 'rb').read() if os.path.exists(out) else b''
    sig = D.find_signature(data, words)
    if sig is None:
        raise SideError('chip: no signature (status %d)\n%s%s' % (r.returncode, r.stdout[-2000:], r.stderr[-2000:]))
    return sig


def run_qemu(elf, timeout, words):
    # One host thread runs the four harts in turn: a run takes one of the jobs, not four.
    try:
        r = subprocess.run(['qemu-system-riscv32', '-machine', 'virt', '-smp', str(HARTS), '-accel', 'tcg,thread=single',
                            '-cpu', 'rv32,c=false', '-bios', 'none', '-nographic', '-monitor', 'none',
                            '-serial', 'stdio', '-kernel', elf],
                           capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        raise SideError('qemu: no end within %d s' % timeout)
    sig = D.find_signature(r.stdout, words)
    if sig is None:
        raise SideError('qemu: no signature (status %d)\n%r\n%s' % (r.returncode, r.stdout[-200:], r.stderr[-2000:].decode(errors='replace')))
    return sig


class Case:
    def __init__(self, args, seed):
        self.args = args
        self.seed = seed
        ram = WIDE_BYTES if args.wide else G.REGION_BYTES
        self.gens = {h: SmpGenerator(seed * HARTS + h, args.length, ram) for h in range(args.harts)}
        self.items = {h: g.items() for h, g in self.gens.items()}
        self.names = sum((sig_names(h, g.ram_bytes) for h, g in sorted(self.gens.items())), []) + shared_names()

    def owner(self, idx):
        """The hart whose signature holds word idx (None: a shared counter)."""
        for h in sorted(self.gens):
            n = sig_len(self.gens[h].ram_bytes)
            if idx < n:
                return h
            idx -= n
        return None

    def run(self, items, work):
        """Returns (index of the first differing word or None, chip words, qemu words)."""
        sides = {}
        for platform in ('chip', 'qemu'):
            src = program(self.seed, self.gens, items, platform)
            sides[platform] = D.build(src, work, '%s_%d' % (platform, self.seed), LINKER % PLATFORMS[platform]['text'],
                                      platform, platform == 'chip')
        words = len(self.names)
        chip = run_chip(self.args.tlsim, sides['chip'], work, self.args.timeout, words)
        qemu = run_qemu(sides['qemu'], self.args.timeout, words)
        return D.first_difference(chip, qemu), chip, qemu

    def differs(self, chip, qemu, owner):
        """Whether a word of `owner` (a hart, or None: the shared counters) differs."""
        return any(x != y and self.owner(i) == owner for i, (x, y) in enumerate(zip(chip, qemu)))

    def shrink(self, owner, work):
        """The items of each hart in turn dropped while a word of `owner` still differs: the other
        harts' first (a difference may need their accesses; they mostly fall away at once and
        make every later run shorter), each in its share of half the time, then the owner's in
        what is left; returns the items of every hart."""
        items = dict(self.items)
        deadline = time.time() + self.args.shrink_seconds
        others = [h for h in sorted(items) if h != owner]
        share = self.args.shrink_seconds / (len(others) if owner is None else 2 * max(len(others), 1))
        for h in others + ([owner] if owner is not None else []):
            budget = deadline if h == owner else min(deadline, time.time() + share)

            def fails(cand):
                trial = dict(items)
                trial[h] = cand
                try:
                    _, chip, qemu = self.run(trial, work)
                except SideError:
                    return False
                return self.differs(chip, qemu, owner)

            items[h] = D.shrink(items[h], fails, budget)[1]
        return items


def describe(case, idx, chip, qemu):
    return 'first differing word %d (%s): chip 0x%08x, qemu 0x%08x' % (idx, case.names[idx], chip[idx], qemu[idx])


def count_instructions(case, items):
    return sum(sum(1 for l in SmpRenderer(g).render(items[h]) if not l.endswith(':')) for h, g in case.gens.items())


def run_seed(args, seed):
    work = D.work_dir(args, 'cosim_smp', seed)
    case = Case(args, seed)
    caches = ', '.join('hart %d %s' % (h, 'on' if g.dcache else 'off') for h, g in sorted(case.gens.items()))
    what = 'seed %d (%d harts%s; data cache %s)' % (seed, args.harts, ', wide' if args.wide else '', caches)
    try:
        idx, chip, qemu = case.run(case.items, work)
    except (SideError, subprocess.CalledProcessError) as e:
        return 'error', '%s: %s' % (what, str(e) + (getattr(e, 'stderr', '') or '')), 0
    ninstr = count_instructions(case, case.items)
    if idx is None:
        D.passed(args, work)
        return 'pass', '', ninstr
    report = ['%s: %s' % (what, describe(case, idx, chip, qemu))]
    diffs = [i for i in range(len(chip)) if chip[i] != qemu[i]]
    report.append('  all differing words: ' + ', '.join(case.names[i] for i in diffs[:20]) + (' ...' if len(diffs) > 20 else ''))
    if D.claim_shrink(args):
        h = case.owner(idx)
        items = case.shrink(h, work)
        try:
            sidx, schip, sqemu = case.run(items, work)
        except SideError:
            sidx = None
        if sidx is not None:
            report.append('  minimal reproduction (%s): %s' % (', '.join(
                'hart %d: %d of %d items' % (hh, len(items[hh]), len(case.items[hh])) for hh in sorted(items)),
                describe(case, sidx, schip, sqemu)))
            for hh in sorted(items):
                report.append('  body of hart %d:' % hh)
                report += ['    ' + l for l in SmpRenderer(case.gens[hh]).render(items[hh])]
            with open(os.path.join(work, 'minimal_chip.S'), 'w') as f:
                f.write(program(seed, case.gens, items, 'chip'))
            report.append('  full sources: %s (minimal_chip.S; chip_%d.S / qemu_%d.S of the last run)' % (work, seed, seed))
    return 'differ', '\n'.join(report), ninstr


def add_options(ap):
    ap.add_argument('--harts', type=int, default=HARTS, choices=range(1, HARTS + 1), help='harts that run a program')
    ap.add_argument('--wide', action='store_true',
                    help='16 KiB RAM region per hart (four times the data cache), accesses spread over it')


def print_program(args, seed):
    case = Case(args, seed)
    return program(seed, case.gens, case.items, 'chip')


def main(argv=None):
    return D.main(argv, __doc__, run_seed, print_program, add_options=add_options, timeout=60,
                  length_help='items per program (per hart)')


if __name__ == '__main__':
    sys.exit(main())
