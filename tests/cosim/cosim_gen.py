"""Seeded random programs for the comparison of the chip with a reference emulator.

A program is a list of items (one instruction, or a short self-contained group such as a branch
with the instructions it skips). Items are drawn in pairs: a class, 0 to 3 other instructions, and
a second class, so every class meets every other one at every short distance. Rendering walks the
items with a small model of what the program's results depend on (which floating-point registers
hold safe values, the rounding mode, the reservation of LR/SC, operations whose flags are still on
their way) and adds the loads and waits that keep the program inside the compared behaviour. The
same rendering of a subset of the items (when a failing program is shrunk) stays valid.

The body is the same text on both platforms: memory is reached only through base registers that
the platform prologue sets, and every code address that reaches a register is made relative to the
body's start at once.
"""
import random
import struct

# Registers the body never writes: region bases, the atomic pointer and the body's start; and the
# accumulator that every integer result is added into soon after it is made, so that a wrong result
# shows in the signature even when its register is written again later.
RAM, BANK, ROM, APTR, BODY, ACC = 8, 9, 18, 19, 22, 23
RESERVED = {0, RAM, BANK, ROM, APTR, BODY, ACC}
FREE = [r for r in range(32) if r not in RESERVED]
BASE_REG = {'ram': RAM, 'bank': BANK, 'rom': ROM}
REGION_BYTES = 2048     # data RAM and bank regions compared at the end
LINE = 64               # checksum and reservation granule

# Layout of the constant table in ROM (offsets from its base).
C_SINGLE, C_DOUBLE, C_DIV_D, C_DIV_S, C_SQRT_D, C_SQRT_S, C_END = 0, 256, 768, 1024, 1152, 1280, 1344

TAME_MIN, TAME_MAX = 2.0 ** -20, 2.0 ** 20
MAX_TRAPS = 16
SIG_WORDS = 32 + 64 + 2 + 3 * MAX_TRAPS + 2 * (REGION_BYTES // LINE)

ALU_RR = ['add', 'sub', 'and', 'or', 'xor', 'sll', 'srl', 'sra', 'slt', 'sltu']
ALU_RI = ['addi', 'andi', 'ori', 'xori', 'slti', 'sltiu']
SHIFT_I = ['slli', 'srli', 'srai']
MULS = ['mul', 'mulh', 'mulhsu', 'mulhu']
DIVS = ['div', 'divu', 'rem', 'remu']
LOADS = [('lb', 1), ('lbu', 1), ('lh', 2), ('lhu', 2), ('lw', 4)]
STORES = [('sb', 1), ('sh', 2), ('sw', 4)]
AMOS = ['amoswap.w', 'amoadd.w', 'amoxor.w', 'amoand.w', 'amoor.w',
        'amomin.w', 'amomax.w', 'amominu.w', 'amomaxu.w']
BRANCHES = ['beq', 'bne', 'blt', 'bge', 'bltu', 'bgeu']
FENCES = ['fence', 'fence rw, rw', 'fence r, r', 'fence w, w', 'fence.i']
# Instruction words that are illegal on both sides (all zeros; all ones). Custom opcodes are left
# out: the chip's GNSS extension lives there.
ILLEGAL_WORDS = [0x00000000, 0xFFFFFFFF]

# Classes and their weights: the memory side (where multi-cycle accesses meet) is drawn more often.
WEIGHTS = {'load': 3, 'store': 3, 'fload': 3, 'fstore': 3, 'amo': 2, 'lr': 2, 'sc': 2, 'csr_m': 2, 'csr_f': 2}
CLASSES = ['alu', 'alui', 'lui', 'mul', 'div', 'load', 'store', 'fload', 'fstore', 'amo', 'lr', 'sc',
           'aptr', 'csr_m', 'csr_f', 'branch', 'jal', 'jalr', 'fence', 'ecall', 'illegal',
           'fparith', 'fpdiv', 'fpmisc', 'fpcvt']

# Behaviour of the chip that departs from the reference on purpose and is kept out of the
# programs (see the README's floating-point notes):
#  - rounding modes 5 to 7 add one unit in the last place: frm is only ever set to 0..4;
#  - FDIV and FSQRT do not round in modes 4 to 7 and round from the quotient bits alone, with
#    departures for zero, infinite, NaN and tiny operands: they get only operands whose exact
#    result is representable, in modes 0..3;
#  - FMUL of +0 by 1.0 in round-down gives -0: no multiply or fused multiply-add in mode 2;
#  - conversions of infinities and out-of-range values, and underflow: arithmetic operands are
#    kept to normal numbers of magnitude 2^-20..2^20 (or zero);
#  - a read or write of fflags/fcsr does not wait for an operation in flight: every access to an
#    FP CSR follows an instruction that uses the last flag-raising result;
#  - a write of fflags or fcsr in the very clock an FP operation's result comes back is lost:
#    fflags then holds its old value ORed with that operation's flags (the frm part of an fcsr
#    write stands). Every operation of the FP unit reports at its end, also those that raise no
#    flag (sign injection, min/max, compares, class, conversions), so the instruction that waits
#    for a result (an FSGNJ of it) is itself still in flight. FP loads, stores and FMV are no
#    operations of the unit and wait for the one in flight: a write of the flags follows one of
#    them (`fmv.x.w x0, f0` where none came since the last operation);
#  - misaligned data accesses and stores to the ROM are not generated; mepc is written only with
#    word-aligned values;
#  - mcause is read-only on the chip (a write takes the illegal-instruction trap; the emulator
#    writes it): it is only read;
#  - LR/SC: the chip's reservation covers a 64-byte line and ends at a store to it, the
#    emulator's is one word compared by value: an SC is generated only where both must agree.
#  - an FLW right behind an FMV.W.X to the same register: an FP read of it right behind the FLW
#    can get the moved value (the README's departure 12): the renderer puts a NOP between the two;
#  - the bank memory holds no reservation on the chip: LR.W and SC.W there take an access fault
#    (the emulator's bank is plain RAM): LR and SC are generated only while the atomic pointer
#    points into the data RAM (AMOs go to both).
FORBIDDEN_RM = {'div': {4}, 'mul': {2}}


def tame(v):
    return v is not None and (v == 0.0 or TAME_MIN <= abs(v) <= TAME_MAX)


def _dyadic(rng, mant, lo, hi):
    return rng.choice([-1, 1]) * rng.choice(mant) * 2.0 ** rng.randint(lo, hi)


class Consts:
    """The ROM table: tame singles and doubles, exact quotient pairs and perfect squares."""

    def __init__(self, rng):
        self.singles = [_dyadic(rng, [1, 3, 5, 7, 9, 11, 13, 15, 0.75, 1.5], -6, 6) for _ in range(64)]
        self.singles[0] = 0.0
        self.doubles = [_dyadic(rng, [1, 3, 5, 7, 9, 11, 13, 15, 1.25, 2.5], -8, 8) for _ in range(64)]
        self.doubles[0] = 0.0
        self.doubles[1] = rng.choice([0.1, 1 / 3.0, 2.0 ** 0.5])   # an inexact one for the flags
        self.div_d = []
        self.div_s = []
        for table in (self.div_d, self.div_s):
            for _ in range(16):
                b = _dyadic(rng, [1, 3, 5, 7], -3, 3)
                q = _dyadic(rng, [1, 3, 5, 7, 9, 11], -3, 3)
                table.append((b * q, b))
        self.sqrt_d = [_dyadic(rng, [1, 3, 5, 7, 9], -4, 4) ** 2 for _ in range(16)]
        self.sqrt_s = [_dyadic(rng, [1, 3, 5, 7, 9], -4, 4) ** 2 for _ in range(16)]

    def words(self):
        out = b''
        out += b''.join(struct.pack('<f', v) for v in self.singles)
        out += b''.join(struct.pack('<d', v) for v in self.doubles)
        out += b''.join(struct.pack('<dd', a, b) for a, b in self.div_d)
        out += b''.join(struct.pack('<ff', a, b) for a, b in self.div_s)
        out += b''.join(struct.pack('<d', v) for v in self.sqrt_d)
        out += b''.join(struct.pack('<f', v) for v in self.sqrt_s)
        assert len(out) == C_END
        return [struct.unpack_from('<I', out, i)[0] for i in range(0, len(out), 4)]


class Item:
    """One unit of the body: a kind and its fields; rendering turns it into instructions."""

    def __init__(self, kind, **f):
        self.kind = kind
        self.f = f

    def __repr__(self):
        return '%s%s' % (self.kind, self.f)


class Generator:
    def __init__(self, seed, length=150):
        self.rng = random.Random(seed)
        self.seed = seed
        self.length = length
        rng = self.rng
        self.consts = Consts(rng)
        self.dcache = rng.random() < 0.6
        self.init_x = {r: self._rand_int() for r in FREE}
        self.init_f = {r: (rng.choice('sd'), rng.randrange(64)) for r in range(32)}
        self.mem_seed = (rng.getrandbits(32), rng.getrandbits(32))
        self.recent = []        # recent (region, offset) of memory accesses, reused to meet again
        self.traps = 0

    # ---- random choices -------------------------------------------------------------------------
    def _rand_int(self):
        rng = self.rng
        return rng.choice([
            lambda: rng.getrandbits(32),
            lambda: rng.randint(-16, 16) & 0xFFFFFFFF,
            lambda: rng.choice([0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x80000001]),
            lambda: rng.getrandbits(12),
        ])()

    def reg(self):
        return self.rng.choice(FREE)

    def src(self):
        return self.rng.choice(FREE + [0] if self.rng.random() < 0.1 else FREE)

    def offset(self, region, size):
        """An aligned offset in the region, most near a line boundary, many at recent addresses."""
        return self.offset_below(region, size, C_END if region == 'rom' else REGION_BYTES)

    def offset_below(self, region, size, limit):
        """offset() within the region's first limit bytes."""
        rng = self.rng
        if self.recent and rng.random() < 0.45:
            reg, off = rng.choice(self.recent)
            if reg == region or rng.random() < 0.3:
                off = off - off % size
                if off + size <= limit:
                    return off
        if rng.random() < 0.7:
            line = rng.randrange(limit // 32)
            off = line * 32 + rng.choice([0, 4, 8, 24, 28, 30, 31])
        else:
            off = rng.randrange(limit)
        off -= off % size
        off = min(off, limit - size)
        self.recent = (self.recent + [(region, off)])[-6:]
        return off

    def region(self, writable):
        r = self.rng.random()
        if not writable and r < 0.25:
            return 'rom'
        return 'bank' if r < 0.6 else 'ram'

    # ---- items of each class -------------------------------------------------------------------
    def make(self, cls):
        rng = self.rng
        if cls == 'alu':
            return Item('raw', text='%s x%d, x%d, x%d' % (rng.choice(ALU_RR), self.reg(), self.src(), self.src()))
        if cls == 'alui':
            if rng.random() < 0.3:
                return Item('raw', text='%s x%d, x%d, %d' % (rng.choice(SHIFT_I), self.reg(), self.src(), rng.randrange(32)))
            return Item('raw', text='%s x%d, x%d, %d' % (rng.choice(ALU_RI), self.reg(), self.src(), rng.randint(-2048, 2047)))
        if cls == 'lui':
            return Item('raw', text='lui x%d, 0x%x' % (self.reg(), rng.getrandbits(20)))
        if cls == 'mul':
            return Item('raw', text='%s x%d, x%d, x%d' % (rng.choice(MULS), self.reg(), self.src(), self.src()))
        if cls == 'div':
            return Item('raw', text='%s x%d, x%d, x%d' % (rng.choice(DIVS), self.reg(), self.src(), self.src()))
        if cls == 'load':
            op, size = rng.choice(LOADS)
            region = self.region(False)
            return Item('raw', text='%s x%d, %d(x%d)' % (op, self.reg(), self.offset(region, size), BASE_REG[region]))
        if cls == 'store':
            op, size = rng.choice(STORES)
            region = self.region(True)
            return Item('store', text='%s x%d, %d(x%d)' % (op, self.src(), self.offset(region, size), BASE_REG[region]))
        if cls == 'fload':
            dbl = rng.random() < 0.5
            region = self.region(False)
            if region == 'rom' and rng.random() < 0.7:
                return Item('fconst', fd=rng.randrange(32), t='d' if dbl else 's', idx=rng.randrange(64))
            return Item('fload', fd=rng.randrange(32), t='d' if dbl else 's', region=region,
                        off=self.offset(region, 8 if dbl else 4))
        if cls == 'fstore':
            dbl = rng.random() < 0.5
            region = self.region(True)
            return Item('store', text='%s f%d, %d(x%d)' % ('fsd' if dbl else 'fsw', rng.randrange(32),
                                                          self.offset(region, 8 if dbl else 4), BASE_REG[region]))
        if cls == 'amo':
            return Item('amo', text='%s%s x%d, x%d, (x%d)' % (rng.choice(AMOS), rng.choice(['', '', '.aq', '.rl', '.aqrl']),
                                                             self.reg(), self.src(), APTR))
        if cls == 'lr':
            return Item('lr', rd=self.reg())
        if cls == 'sc':
            return Item('sc', rd=self.reg(), rs2=self.src())
        if cls == 'aptr':
            region = 'bank' if rng.random() < 0.5 else 'ram'
            return Item('aptr', region=region, off=self.offset(region, 4))
        if cls == 'csr_m':
            k = rng.randrange(5)
            if k == 0:
                return Item('raw', text='csrr x%d, mhartid' % self.reg())
            if k == 1:
                return Item('csrw_m', csr=rng.choice(['mepc', 'mtval']), rd=self.reg(), tmp=self.reg(),
                            val=self._rand_int() & ~3)
            if k == 2:
                return Item('csr_read', csr=rng.choice(['mepc', 'mtval', 'mcause']), rd=self.reg(), op='csrrs', imm=0)
            if k == 3:
                return Item('csr_read', csr=rng.choice(['mepc', 'mtval']), rd=self.reg(), op='csrrci', imm=rng.randrange(32))
            return Item('csr_read', csr='mtval', rd=self.reg(), op='csrrsi', imm=rng.randrange(32))
        if cls == 'csr_f':
            k = rng.randrange(4)
            if k == 0:
                return Item('fcsr', text='csrr x%d, %s' % (self.reg(), rng.choice(['fflags', 'frm', 'fcsr'])))
            if k == 1:
                return Item('fcsr', text='csrrwi x%d, fflags, %d' % (self.reg(), rng.randrange(32)))
            if k == 2:
                return Item('setfrm', rd=self.reg(), frm=rng.randrange(5), how=rng.choice(['imm', 'reg', 'fcsr']),
                            tmp=self.reg(), flags=rng.randrange(32))
            return Item('fcsr', text='csrrci x%d, fflags, %d' % (self.reg(), rng.randrange(32)))
        if cls == 'branch':
            return Item('branch', op=rng.choice(BRANCHES), a=self.src(), b=self.src(), skip=self.filler(rng.randint(1, 3)))
        if cls == 'jal':
            return Item('jal', rd=rng.choice([0, 1] + FREE), skip=self.filler(rng.randint(0, 2)))
        if cls == 'jalr':
            return Item('jalr', rd=rng.choice([0] + FREE), tmp=self.reg(), skip=self.filler(rng.randint(0, 2)))
        if cls == 'fence':
            return Item('raw', text=rng.choice(FENCES))
        if cls == 'ecall':
            return Item('trap', text='ecall')
        if cls == 'illegal':
            return Item('trap', text='.word 0x%08x' % rng.choice(ILLEGAL_WORDS))
        if cls == 'fparith':
            t = rng.choice('sd')
            op = rng.choice(['fadd', 'fsub', 'fmul', 'fmadd', 'fmsub', 'fnmadd', 'fnmsub'])
            return Item('farith', op=op, t=t, fd=rng.randrange(32), srcs=[rng.randrange(32) for _ in range(3)],
                        rm=rng.choice(['dyn', 'rne', 'rtz', 'rdn', 'rup', 'rmm']))
        if cls == 'fpdiv':
            t = rng.choice('sd')
            return Item('fdiv', op=rng.choice(['fdiv', 'fdiv', 'fsqrt']), t=t, fd=rng.randrange(32),
                        a=rng.randrange(32), b=rng.randrange(32), idx=rng.randrange(16),
                        rm=rng.choice(['dyn', 'rne', 'rtz', 'rdn', 'rup']), gap=rng.randint(0, 1))
        if cls == 'fpmisc':
            t = rng.choice('sd')
            k = rng.randrange(6)
            fd, a, b = rng.randrange(32), rng.randrange(32), rng.randrange(32)
            if k == 0:
                return Item('fmisc', op=rng.choice(['fsgnj', 'fsgnjn', 'fsgnjx']), t=t, fd=fd, a=a, b=b)
            if k == 1:
                return Item('fmisc', op=rng.choice(['fmin', 'fmax']), t=t, fd=fd, a=a, b=b)
            if k == 2:
                return Item('fcmp', op=rng.choice(['feq', 'flt', 'fle']), t=t, rd=self.reg(), a=a, b=b)
            if k == 3:
                return Item('fclass', t=t, rd=self.reg(), a=a)
            if k == 4:
                return Item('fmvxw', rd=self.reg(), a=a)
            return Item('fmvwx', fd=fd, rs=self.src())
        if cls == 'fpcvt':
            k = rng.randrange(4)
            rm = rng.choice(['dyn', 'rne', 'rtz', 'rdn', 'rup', 'rmm'])
            if k == 0:
                return Item('fcvt_to_int', t=rng.choice('sd'), u=rng.random() < 0.4, rd=self.reg(), a=rng.randrange(32), rm=rm)
            if k == 1:
                return Item('fcvt_from_int', t=rng.choice('sd'), u=rng.random() < 0.4, fd=rng.randrange(32), rs=self.src(), rm=rm)
            if k == 2:
                return Item('fcvt_sd', fd=rng.randrange(32), a=rng.randrange(32), rm=rm)
            return Item('fcvt_ds', fd=rng.randrange(32), a=rng.randrange(32))
        raise ValueError(cls)

    def filler(self, n):
        return [self.make(self.rng.choice(['alu', 'alui', 'lui', 'mul'])).f['text'] for _ in range(n)]

    def pick(self):
        return self.rng.choices(CLASSES, [WEIGHTS.get(c, 1) for c in CLASSES])[0]

    def items(self):
        rng = self.rng
        out = []
        while len(out) < self.length:
            first, second = self.pick(), self.pick()
            group = []
            for cls in [first] + [self.pick() for _ in range(rng.randint(0, 3))] + [second]:
                if cls in ('ecall', 'illegal'):
                    if self.traps >= MAX_TRAPS - 2:
                        cls = 'alu'
                    else:
                        self.traps += 1
                if cls == 'sc' and rng.random() < 0.6:
                    group.append(self.make('lr'))     # most SCs follow their LR, some none
                group.append(self.make(cls))
            out += group
            for it in group:
                out.append(Item('fold', of=it))
        return out



# Loops and calls (`LoopGenerator`): the loop counter is a register the rest of such a program
# never writes; a loop runs 1 to 4 times over integer items (accesses and atomics among them,
# each followed by its fold into the accumulator, so every pass shows); a call jumps forward to a
# short function that returns through x1.
LOOP = 24
LOOP_INNER = ['alu', 'alui', 'lui', 'mul', 'div', 'load', 'store', 'amo']


class LoopGenerator(Generator):
    def reg(self):
        return self.rng.choice([r for r in FREE if r != LOOP])

    def src(self):
        return self.rng.choice([r for r in FREE if r != LOOP] + ([0] if self.rng.random() < 0.1 else []))

    def pick(self):
        classes = CLASSES + ['loop', 'call']
        return self.rng.choices(classes, [WEIGHTS.get(c, 1) if c not in ('loop', 'call') else 3 for c in classes])[0]

    def make(self, cls):
        rng = self.rng
        if cls == 'loop':
            body = []
            for _ in range(rng.randint(1, 4)):
                it = self.make(rng.choice(LOOP_INNER))
                body += [it, Item('fold', of=it)]
            return Item('loop', n=rng.randint(1, 4), body=body)
        if cls == 'call':
            # (x1 holds a code address there: the function neither reads nor writes it)
            lines = [l for l in self.filler(rng.randint(1, 3)) if 'x1' not in l.replace(',', ' ').split()]
            return Item('call', body=lines)
        if cls in ('jal', 'jalr'):
            it = super().make(cls)
            if it.f['rd'] == LOOP:
                it.f['rd'] = 0
            return it
        return super().make(cls)

# ---- rendering ----------------------------------------------------------------------------------
def fp_value_const(consts, t, idx):
    return consts.singles[idx] if t == 's' else consts.doubles[idx]


NO_RD = set(BRANCHES) | {'sb', 'sh', 'sw'}
# Instructions with an f-register operand that the FP unit does not run: they wait for its
# operation in flight. Every other mnemonic starting with 'f' (FENCE aside) is one of its operations.
FP_NOT_UNIT = {'flw', 'fld', 'fsw', 'fsd', 'fmv.x.w', 'fmv.w.x'}


def written_x(line):
    """The integer register an instruction line writes, if any (x0 and reserved ones excluded)."""
    parts = line.replace(',', ' ').split()
    if len(parts) < 2 or parts[0] in NO_RD or not parts[1].startswith('x'):
        return None
    r = int(parts[1][1:])
    return None if r in RESERVED else r


class Renderer:
    """Turns items into instructions, keeping the program inside the compared behaviour."""

    def __init__(self, gen):
        self.g = gen
        self.consts = gen.consts
        # Tracked value of each f register: (type, approximate value or None for unsafe).
        self.fv = {r: (t, fp_value_const(self.consts, t, i)) for r, (t, i) in gen.init_f.items()}
        self.frm = 0
        self.pending = None     # destination of the last flag-raising FP operation: ('f'|'x', reg)
        self.unit_busy = False  # an FP-unit operation may still be in flight
        self.resv = 'none'      # 'none' (no reservation held), ('held', addr) or 'unknown'
        self.aptr = ('ram', 0)
        self.mepc_code = False  # mepc holds a code address (after a trap), read relative to the body
        self.lines = []
        self.label = 0
        self.traps = 0

    def emit(self, text):
        op = text.split()[0]
        if op == 'flw' and self.last_instruction().startswith('fmv.w.x %s,' % text.split()[1].rstrip(',')):
            self.lines.append('    nop')  # the move-then-load departure kept out (above)
        if op in FP_NOT_UNIT:
            self.unit_busy = False
        elif op.startswith('f') and not op.startswith('fence'):
            self.unit_busy = True
        self.lines.append('    ' + text)

    def last_instruction(self):
        """The last instruction emitted (past any labels), or ''."""
        for line in reversed(self.lines):
            if not line.endswith(':'):
                return line.strip()
        return ''

    def wait_unit(self):
        """Before a write of the flags: waits for any FP-unit operation still in flight."""
        if self.unit_busy:
            self.emit('fmv.x.w x0, f0')

    def new_label(self):
        self.label += 1
        return 'L%d' % self.label

    def load_const(self, fd, t, idx):
        off = (C_SINGLE + 4 * idx) if t == 's' else (C_DOUBLE + 8 * idx)
        self.emit('%s f%d, %d(x%d)' % ('flw' if t == 's' else 'fld', fd, off, ROM))
        self.fv[fd] = (t, fp_value_const(self.consts, t, idx))

    def ensure_tame(self, reg, t):
        ty, v = self.fv[reg]
        if ty == t and tame(v):
            return
        # Any tame constant of the type will do; pick one from the register number.
        self.load_const(reg, t, (reg * 7 + 3) % 64)

    def sync_flags(self):
        """Waits for the last flag-raising FP operation by using its result."""
        if self.pending is None:
            return
        kind, r = self.pending
        if kind == 'f':
            self.emit('fsgnj.d f%d, f%d, f%d' % (r, r, r))
        elif r != 0:
            self.emit('or x%d, x%d, x%d' % (r, r, r))
        self.pending = None

    def rm_for(self, rm, cls):
        bad = FORBIDDEN_RM.get(cls, set())
        if rm == 'dyn' and self.frm in bad:
            return 'rne'
        if rm != 'dyn' and ['rne', 'rtz', 'rdn', 'rup', 'rmm'].index(rm) in bad:
            return 'rtz'
        return rm

    def addr(self, region, off):
        return (region, off)

    def render(self, items):
        for it in items:
            start = len(self.lines)
            getattr(self, 'r_' + it.kind)(it)
            it.wrote = None
            for line in self.lines[start:]:
                r = written_x(line)
                if r is not None:
                    it.wrote = r
        self.sync_flags()
        return self.lines

    def r_loop(self, it):
        f = it.f
        lab = self.new_label()
        self.emit('li x%d, %d' % (LOOP, f['n']))
        self.lines.append('%s:' % lab)
        for inner in f['body']:
            start = len(self.lines)
            getattr(self, 'r_' + inner.kind)(inner)
            inner.wrote = None
            for line in self.lines[start:]:
                r = written_x(line)
                if r is not None:
                    inner.wrote = r
        self.emit('addi x%d, x%d, -1' % (LOOP, LOOP))
        self.emit('bnez x%d, %s' % (LOOP, lab))

    def r_call(self, it):
        func, after = self.new_label(), self.new_label()
        self.emit('jal x1, %s' % func)
        self.emit('jal x0, %s' % after)
        self.lines.append('%s:' % func)
        for s in it.f['body']:
            self.emit(s)
        self.emit('jalr x0, 0(x1)')
        self.lines.append('%s:' % after)
        self.emit('sub x1, x1, x%d' % BODY)

    def r_fold(self, it):
        """Adds the integer register its item wrote last into the accumulator."""
        r = getattr(it.f['of'], 'wrote', None)
        if r is not None:
            self.emit('add x%d, x%d, x%d' % (ACC, ACC, r))

    # plain instructions
    def r_raw(self, it):
        self.emit(it.f['text'])

    def r_store(self, it):
        # A store may end the reservation of its line (the chip's granule is 64 bytes, the
        # emulator's a single word compared by value): the next SC's outcome is left unknown.
        if self.resv not in ('none',):
            self.resv = 'unknown'
        self.emit(it.f['text'])

    def r_trap(self, it):
        if self.traps >= MAX_TRAPS:
            return
        self.traps += 1
        if self.resv != 'none':
            self.resv = 'unknown'
        self.emit(it.f['text'])
        self.mepc_code = True

    def r_fconst(self, it):
        self.load_const(it.f['fd'], it.f['t'], it.f['idx'])

    def r_fload(self, it):
        f = it.f
        self.emit('%s f%d, %d(x%d)' % ('fld' if f['t'] == 'd' else 'flw', f['fd'], f['off'], BASE_REG[f['region']]))
        self.fv[f['fd']] = (f['t'], None)

    def r_amo(self, it):
        if self.resv != 'none':
            self.resv = 'unknown'
        self.emit(it.f['text'])

    def r_aptr(self, it):
        self.aptr = (it.f['region'], it.f['off'])
        self.emit('addi x%d, x%d, %d' % (APTR, BASE_REG[it.f['region']], it.f['off']))

    def r_lr(self, it):
        if self.aptr[0] == 'bank':
            return
        self.emit('lr.w x%d, (x%d)' % (it.f['rd'], APTR))
        self.resv = ('held', self.aptr)

    def r_sc(self, it):
        # Only where both sides must agree: right after an LR of the same word with no store,
        # atomic or trap between (succeeds), or with no reservation at all (fails).
        if self.aptr[0] == 'bank':
            return
        if self.resv == 'none' or self.resv == ('held', self.aptr):
            self.emit('sc.w x%d, x%d, (x%d)' % (it.f['rd'], it.f['rs2'], APTR))
            self.resv = 'none'

    def r_csrw_m(self, it):
        f = it.f
        self.emit('li x%d, 0x%x' % (f['tmp'], f['val'] & 0xFFFFFFFF))
        self.emit('csrrw x%d, %s, x%d' % (f['rd'], f['csr'], f['tmp']))
        if f['csr'] == 'mepc':
            if self.mepc_code and f['rd']:
                self.emit('sub x%d, x%d, x%d' % (f['rd'], f['rd'], BODY))
            self.mepc_code = False

    def r_csr_read(self, it):
        f = it.f
        if f['op'] == 'csrrs':
            self.emit('csrrs x%d, %s, x0' % (f['rd'], f['csr']))
        else:
            self.emit('%s x%d, %s, %d' % (f['op'], f['rd'], f['csr'], f['imm']))
        if f['csr'] == 'mepc' and self.mepc_code:
            # The body starts on a 64-byte boundary on both sides, so clearing low bits of a code
            # address keeps its distance from the body's start.
            self.emit('sub x%d, x%d, x%d' % (f['rd'], f['rd'], BODY))

    def r_fcsr(self, it):
        if not it.f['text'].startswith('csrr '):
            # A write: one FMV of the last flag-raising result both uses it and waits for the unit.
            if self.pending is not None and self.pending[0] == 'f':
                self.emit('fmv.x.w x0, f%d' % self.pending[1])
                self.pending = None
            self.sync_flags()
            self.wait_unit()
        else:
            self.sync_flags()
        self.emit(it.f['text'])

    def r_setfrm(self, it):
        f = it.f
        if f['how'] == 'fcsr' and self.pending is not None and self.pending[0] == 'f':
            self.emit('fmv.x.w x0, f%d' % self.pending[1])
            self.pending = None
        self.sync_flags()
        if f['how'] == 'imm':
            self.emit('csrrwi x%d, frm, %d' % (f['rd'], f['frm']))
        elif f['how'] == 'reg':
            self.emit('li x%d, %d' % (f['tmp'], f['frm']))
            self.emit('csrrw x%d, frm, x%d' % (f['rd'], f['tmp']))
        else:
            self.emit('li x%d, %d' % (f['tmp'], (f['frm'] << 5) | f['flags']))
            self.wait_unit()
            self.emit('csrrw x%d, fcsr, x%d' % (f['rd'], f['tmp']))
        self.frm = f['frm']

    def r_branch(self, it):
        f = it.f
        lab = self.new_label()
        self.emit('%s x%d, x%d, %s' % (f['op'], f['a'], f['b'], lab))
        for s in f['skip']:
            self.emit(s)
        self.lines.append('%s:' % lab)

    def r_jal(self, it):
        f = it.f
        lab = self.new_label()
        self.emit('jal x%d, %s' % (f['rd'], lab))
        for s in f['skip']:
            self.emit(s)
        self.lines.append('%s:' % lab)
        if f['rd']:
            self.emit('sub x%d, x%d, x%d' % (f['rd'], f['rd'], BODY))

    def r_jalr(self, it):
        f = it.f
        lab = self.new_label()
        self.emit('auipc x%d, 0' % f['tmp'])
        self.emit('jalr x%d, %d(x%d)' % (f['rd'], 8 + 4 * len(f['skip']), f['tmp']))
        for s in f['skip']:
            self.emit(s)
        self.lines.append('%s:' % lab)
        if f['rd']:
            self.emit('sub x%d, x%d, x%d' % (f['rd'], f['rd'], BODY))
        if f['tmp'] != f['rd']:
            self.emit('sub x%d, x%d, x%d' % (f['tmp'], f['tmp'], BODY))

    # floating point
    def r_farith(self, it):
        f = it.f
        t, op = f['t'], f['op']
        three = op.startswith('fm') and op not in ('fmul',) or op.startswith('fnm')
        n = 3 if three else 2
        srcs = f['srcs'][:n]
        for s in srcs:
            self.ensure_tame(s, t)
        vals = [self.fv[s][1] for s in srcs]
        if op == 'fadd':
            v = vals[0] + vals[1]
        elif op == 'fsub':
            v = vals[0] - vals[1]
        elif op == 'fmul':
            v = vals[0] * vals[1]
        elif op == 'fmadd':
            v = vals[0] * vals[1] + vals[2]
        elif op == 'fmsub':
            v = vals[0] * vals[1] - vals[2]
        elif op == 'fnmadd':
            v = -(vals[0] * vals[1]) - vals[2]
        else:
            v = -(vals[0] * vals[1]) + vals[2]
        cls = 'mul' if op != 'fadd' and op != 'fsub' else 'add'
        rm = self.rm_for(f['rm'], cls)
        self.emit('%s.%s f%d, %s, %s' % (op, t, f['fd'], ', '.join('f%d' % s for s in srcs), rm))
        self.fv[f['fd']] = (t, v if tame(v) else None)
        self.pending = ('f', f['fd'])

    def r_fdiv(self, it):
        f = it.f
        t = f['t']
        sz = 8 if t == 'd' else 4
        ld = 'fld' if t == 'd' else 'flw'
        rm = self.rm_for(f['rm'], 'div')
        if f['op'] == 'fdiv':
            a, b = (self.consts.div_d if t == 'd' else self.consts.div_s)[f['idx']]
            base = (C_DIV_D if t == 'd' else C_DIV_S) + 2 * sz * f['idx']
            rb = f['b'] if f['b'] != f['a'] else (f['a'] + 1) % 32
            self.emit('%s f%d, %d(x%d)' % (ld, f['a'], base, ROM))
            self.emit('%s f%d, %d(x%d)' % (ld, rb, base + sz, ROM))
            self.fv[f['a']] = (t, a)
            self.fv[rb] = (t, b)
            if f['gap']:
                self.emit('addi x0, x0, 0')
            self.emit('fdiv.%s f%d, f%d, f%d, %s' % (t, f['fd'], f['a'], rb, rm))
            self.fv[f['fd']] = (t, a / b)
        else:
            a = (self.consts.sqrt_d if t == 'd' else self.consts.sqrt_s)[f['idx']]
            base = (C_SQRT_D if t == 'd' else C_SQRT_S) + sz * f['idx']
            self.emit('%s f%d, %d(x%d)' % (ld, f['a'], base, ROM))
            self.fv[f['a']] = (t, a)
            if f['gap']:
                self.emit('addi x0, x0, 0')
            self.emit('fsqrt.%s f%d, f%d, %s' % (t, f['fd'], f['a'], rm))
            self.fv[f['fd']] = (t, a ** 0.5)
        self.pending = ('f', f['fd'])

    def r_fmisc(self, it):
        f = it.f
        t, op = f['t'], f['op']
        self.emit('%s.%s f%d, f%d, f%d' % (op, t, f['fd'], f['a'], f['b']))
        (ta, va), (tb, vb) = self.fv[f['a']], self.fv[f['b']]
        v = None
        if ta == t and tb == t and va is not None and vb is not None:
            if op == 'fsgnj':
                v = abs(va) if vb >= 0 else -abs(va)
            elif op == 'fsgnjn':
                v = -abs(va) if vb >= 0 else abs(va)
            elif op == 'fsgnjx':
                v = va if vb >= 0 else -va
            elif op == 'fmin':
                v = min(va, vb)
            else:
                v = max(va, vb)
            # signs of zeros are not followed; a zero counts as unknown for the sign-sensitive uses
            if v == 0.0:
                v = None
        self.fv[f['fd']] = (t, v)
        if op in ('fmin', 'fmax'):
            self.pending = ('f', f['fd'])

    def r_fcmp(self, it):
        f = it.f
        self.emit('%s.%s x%d, f%d, f%d' % (f['op'], f['t'], f['rd'], f['a'], f['b']))
        self.pending = ('x', f['rd'])

    def r_fclass(self, it):
        f = it.f
        self.emit('fclass.%s x%d, f%d' % (f['t'], f['rd'], f['a']))

    def r_fmvxw(self, it):
        f = it.f
        self.emit('fmv.x.w x%d, f%d' % (f['rd'], f['a']))

    def r_fmvwx(self, it):
        f = it.f
        self.emit('fmv.w.x f%d, x%d' % (f['fd'], f['rs']))
        self.fv[f['fd']] = ('s', None)

    def r_fcvt_to_int(self, it):
        f = it.f
        self.ensure_tame(f['a'], f['t'])
        self.emit('fcvt.w%s.%s x%d, f%d, %s' % ('u' if f['u'] else '', f['t'], f['rd'], f['a'], self.rm_for(f['rm'], 'cvt')))
        self.pending = ('x', f['rd'])

    def r_fcvt_from_int(self, it):
        f = it.f
        rm = ', ' + self.rm_for(f['rm'], 'cvt') if f['t'] == 's' else ''   # to binary64 is exact
        self.emit('fcvt.%s.w%s f%d, x%d%s' % (f['t'], 'u' if f['u'] else '', f['fd'], f['rs'], rm))
        self.fv[f['fd']] = (f['t'], None)
        self.pending = ('f', f['fd'])

    def r_fcvt_sd(self, it):
        f = it.f
        self.ensure_tame(f['a'], 'd')
        v = self.fv[f['a']][1]
        self.emit('fcvt.s.d f%d, f%d, %s' % (f['fd'], f['a'], self.rm_for(f['rm'], 'cvt')))
        self.fv[f['fd']] = ('s', v)
        self.pending = ('f', f['fd'])

    def r_fcvt_ds(self, it):
        f = it.f
        self.ensure_tame(f['a'], 's')
        v = self.fv[f['a']][1]
        self.emit('fcvt.d.s f%d, f%d' % (f['fd'], f['a']))
        self.fv[f['fd']] = ('d', v)
        self.pending = ('f', f['fd'])
