"""Seeded random programs for the comparison of the chip with itself at another pace.

The programs draw from every access kind a hart has: the data RAM, the bank memory and the ROM, the
core-local devices and the APB peripherals (registers whose read-back does not move with time),
addresses nothing answers, misaligned and narrow accesses that trap, AMOs and LR/SC anywhere, CSR
instructions, floating point, ECALL, illegal instructions and `mret` through the trap handler. The
classes and their pairing are those of the emulator comparison (`cosim_gen`), with these added.

Each program is rendered once and then laid out at a pace (`pace()`): as rendered, or with `k`
NOPs before every instruction (k + 1 a power of two). Code addresses are the only values a NOP can
change; every code address that reaches a register is made relative to the body's start and
divided by k + 1 at once (`srai`, by 0 bits at the plain pace), so both layouts compute the same
words. Every pseudo-instruction is rendered as a fixed number of machine instructions (`li` always
as LUI and ADDI) for the same reason.
"""
import cosim_gen as G

# Pointer registers of the accesses that need an address no base register reaches: core-local
# devices, APB peripherals and the faulting addresses. The renderer loads them when an access needs
# another 2 KiB block than the one they hold.
CPTR, PPTR, UPTR = 24, 25, 26
RESERVED = G.RESERVED | {CPTR, PPTR, UPTR}
FREE = [r for r in range(32) if r not in RESERVED]
MAX_TRAPS = 40
HARTS = 4

M32 = 0xFFFFFFFF


class DevReg:
    """A device register: its address, what may be written (`any`: any word, a mask of the bits
    that may be set, or a function of the generator's random source giving a value; None: never
    written), and the mask of its read-back bits that do not move with time (None: never read)."""

    def __init__(self, name, addr, write='any', read=M32, fixed=0):
        self.name, self.addr, self.write, self.read, self.fixed = name, addr, write, read, fixed

    def value(self, rng):
        if callable(self.write):
            return self.write(rng) & M32
        if self.write == 'any':
            return rng.getrandbits(32)
        return (rng.getrandbits(32) & self.write) | self.fixed


def _csr(n):
    return 0xF0030000 + 4 * n


def device_regs(hart, quad):
    """The registers hart `hart` may reach. Per-hart devices are its own; with four harts running,
    each shared register (APB, compare values, priorities, capture control, start addresses) has
    one owner, so that no hart's result depends on another's timing."""
    own = []
    # CSRs through the device-3 window (the trap CSRs, counter enable, PMP without lock bits).
    own += [DevReg('csr mepc', _csr(0x341), 'mepc'),
            DevReg('csr mtval', _csr(0x343)),
            DevReg('csr mcounteren', _csr(0x306)),
            DevReg('csr pmpaddr0', _csr(0x3B0)),
            DevReg('csr pmpaddr1', _csr(0x3B1)),
            DevReg('csr pmpcfg0', _csr(0x3A0), 0x7F7F7F7F),
            DevReg('csr mscratch', _csr(0x340), None),
            DevReg('csr mhartid', _csr(0xF14), None),
            DevReg('csr misa', _csr(0x301), None),
            DevReg('csr mie', _csr(0x304), None)]
    # Interrupt controller: this hart's enables and threshold (nothing interrupts: mie stays 0).
    own += [DevReg('irq enable', 0xF0038084, 0xFFFE), DevReg('irq threshold', 0xF0038088, 7)]
    # Timer block: this hart's compare value and software interrupt bit.
    own += [DevReg('mtimecmp lo', 0xF003C080 + 8 * hart),
            DevReg('mtimecmp hi', 0xF003C084 + 8 * hart, 0x7FFFFFFF),
            DevReg('msip', 0xF003C000 + 4 * hart, 1)]
    own += [DevReg('hart count', 0xF0010004, None)]
    if hart:
        own.append(DevReg('start address', 0xF0010014 + 4 * (hart - 1), 0xFFFFFFFC))
    # Data cache: enable (its other bits move), invalidate, identification.
    own += [DevReg('dcache enable', 0xF0072000, 1, read=1),
            DevReg('dcache invalidate', 0xF0072004, 'any', read=None),
            DevReg('dcache id', 0xF0072008, None)]
    # FFT engine: control without the start bit, addresses, interrupt lines, stages, RAM words.
    own += [DevReg('fft ctrl', 0xF0080000, 0x3FFC, read=0xFFFFFFFC),
            DevReg('fft load re', 0xF0080004), DevReg('fft load im', 0xF0080008),
            DevReg('fft store re', 0xF008000C), DevReg('fft store im', 0xF0080010),
            DevReg('fft irq lines', 0xF0080018, 0xFFFE),
            DevReg('fft stages', 0xF008001C, lambda rng: rng.randint(1, 8))]
    own += [DevReg('fft ram %d' % i, 0xF0088000 + 4 * i) for i in (0, 1, 2, 127, 255, 256, 257, 511)]
    # Viterbi decoder: status and a configuration loaded without a start.
    own += [DevReg('viterbi status', 0xF00A0000, None),
            DevReg('viterbi config', 0xF00A0004, 0x03F7FFFF, fixed=1 << 19)]
    prio = [DevReg('irq priority %d' % s, 0xF0038000 + 4 * s, 7) for s in range(1, 16)]
    cap = [DevReg('capture len', 0xF0040004, 0xFFFFFF),
           DevReg('capture addr0', 0xF0040008), DevReg('capture addr1', 0xF004000C),
           DevReg('capture irq lines', 0xF0040028, 0xFFFE),
           DevReg('capture rate', 0xF0040040), DevReg('capture trigger period', 0xF0040044),
           DevReg('capture window start', 0xF004005C), DevReg('capture window stop', 0xF0040060),
           DevReg('capture trigger limit', 0xF0040064), DevReg('capture nco step', 0xF004007C),
           DevReg('capture ctrl', 0xF0040000, None)]
    apb = []
    for n in (1, 2):
        b = 0xE0000100 + 0x100 * n
        apb += [DevReg('uart%d divisor' % n, b + 0x04, lambda rng: (rng.getrandbits(4) << 16) | rng.randint(2, 999)),
                DevReg('uart%d ctrl' % n, b + 0x08, 0x2F), DevReg('uart%d format' % n, b + 0x0C, 0xFF),
                DevReg('uart%d irq enable' % n, b + 0x18, 0xFF), DevReg('uart%d irq lines' % n, b + 0x20, 0xFFFE)]
    apb += [DevReg('gpio oe', 0xE0000E00, 0xFFFFFF), DevReg('gpio out', 0xE0000E10, 0xFFFFFF),
            DevReg('gpio irq lines', 0xE0000E34, 0xFFFE), DevReg('gpio polarity', 0xE0000E38, 0xFFFFFF),
            DevReg('gpio pull lo', 0xE0000E54), DevReg('gpio info', 0xE0000E30, None)]
    for name, b in (('timer32.0', 0xE0000F00), ('timer32.1', 0xE0001000), ('timer16.0', 0xE0001100),
                    ('timer16.1', 0xE0001200)):
        apb += [DevReg(name + ' period', b + 0x04), DevReg(name + ' prescale', b + 0x0C),
                DevReg(name + ' irq lines', b + 0x20, 0xFFFE)]
    apb += [DevReg('counter compare', 0xE0001308), DevReg('counter prescale', 0xE000130C),
            DevReg('counter irq lines', 0xE0001314, 0xFFFE)]
    apb += [DevReg('dma irq lines', 0xE0008004, 0xFFFE), DevReg('dma info', 0xE0008008, None)]
    for c in range(3):
        for half, off in (('tx', 0x20), ('rx', 0x80)):
            b = 0xE0008000 + off + 0x20 * c
            apb += [DevReg('dma %s%d periph' % (half, c), b + 0x08, 7),
                    DevReg('dma %s%d addr' % (half, c), b + 0x0C), DevReg('dma %s%d next addr' % (half, c), b + 0x10),
                    DevReg('dma %s%d count' % (half, c), b + 0x14, 0xFFFF),
                    DevReg('dma %s%d next count' % (half, c), b + 0x18, 0xFFFF),
                    DevReg('dma %s%d irq enable' % (half, c), b + 0x1C, 0xF)]
    for n in (0, 1):
        b = 0xE0000A00 + 0x100 * n
        apb += [DevReg('spi%d ctrl' % n, b + 0x04, 0xFFF6), DevReg('spi%d irq enable' % n, b + 0x10, 0x1F),
                DevReg('spi%d irq lines' % n, b + 0x14, 0xFFFE)]
    apb += [DevReg('i2c master prescale', 0xE000160C, 0xFFFF), DevReg('i2c master timing', 0xE0001610),
            DevReg('i2c master irq lines', 0xE0001628, 0xFFFE), DevReg('i2c master filter', 0xE000162C, 0xFF),
            DevReg('i2c slave filter', 0xE000180C, 0xFF), DevReg('i2c slave timing', 0xE0001810, 0xFFFF),
            DevReg('i2c slave own addresses', 0xE0001818, 0x03FF03FF),
            DevReg('i2c slave irq lines', 0xE0001828, 0xFFFE)]
    if not quad:
        return own + prio + cap + apb
    shared = [r for i, r in enumerate(prio + apb) if i % HARTS == hart]
    if hart == 0:
        shared += cap
    return own + shared


# Addresses nothing answers or that trap, reached through UPTR (offsets up to 2 KiB above).
FAULT_BASES = [0x20000000, 0x3FFFF800, 0x80000000, 0xC0000000, 0x40400000, 0x00400000, 0xD0008000,
               0xF0050000]
# The faulting addresses that the system bus answers with an error (past the RAM, past the ROM).
BUS_ERROR_BASES = (0x40400000, 0x00400000)
WEIGHTS = dict(G.WEIGHTS, dev_load=4, dev_store=4, bad=3, csr_x=2, dev_narrow=1, mret=1, bad_pair=1)
CLASSES = G.CLASSES + ['dev_load', 'dev_store', 'bad', 'csr_x', 'dev_narrow', 'mret', 'bad_pair']
# Items that may trap; a program stops drawing them once the trap log would be full.
TRAPPING = {'ecall', 'illegal', 'bad', 'dev_narrow', 'csr_x', 'bad_pair'}
# CSRs the CSR instructions reach besides those of the emulator comparison: read-write ones (with
# the mask of bits that may be set), read-only ones and ones that trap (a write of mcause, an
# absent PMP address register).
CSR_RW = {'mtval': M32, 'mcounteren': M32, 'pmpaddr0': M32, 'pmpaddr1': M32, 'pmpcfg0': 0x7F7F7F7F}
CSR_RO = ['mscratch', 'mcause', 'mhartid', 'misa', 'mvendorid', 'marchid', 'mimpid', 'mie', 'pmpcfg1',
          '0x7c0', '0x7c1', '0x7c2', '0x7cd']
CSR_TRAP = [('csrw', 'mcause'), ('csrr', '0x3b2'), ('csrw', '0x3b7'), ('csrr', '0x7ff')]


class PaceGenerator(G.Generator):
    def __init__(self, seed, length, hart=0, quad=False):
        self.hart = hart
        self.quad = quad
        self.regs = device_regs(hart, quad)
        self.loadable = [r for r in self.regs if r.read is not None]
        self.storable = [r for r in self.regs if r.write is not None]
        super().__init__(seed, length)
        self.init_x = {r: v for r, v in self.init_x.items() if r in FREE}
        self.last_dev = None
        self.avoid = ()         # names of `KNOWN` pairs the renderer keeps apart

    def reg(self):
        return self.rng.choice(FREE)

    def src(self):
        return self.rng.choice(FREE + [0] if self.rng.random() < 0.1 else FREE)

    def pick(self):
        return self.rng.choices(CLASSES, [WEIGHTS.get(c, 1) for c in CLASSES])[0]

    def dev(self, pool):
        # Most accesses go back to a register of the same block, so pointers are seldom reloaded
        # and device accesses meet each other directly.
        rng = self.rng
        if self.last_dev is not None and rng.random() < 0.5:
            near = [r for r in pool if r.addr >> 11 == self.last_dev >> 11]
            if near:
                r = rng.choice(near)
                self.last_dev = r.addr
                return r
        r = rng.choice(pool)
        self.last_dev = r.addr
        return r

    def make(self, cls):
        rng = self.rng
        if cls == 'dev_load':
            r = self.dev(self.loadable)
            return Item('dev', op='lw', reg=r, rd=self.reg())
        if cls == 'dev_store':
            r = self.dev(self.storable)
            if r.write == 'any' and rng.random() < 0.6:
                return Item('dev', op='sw', reg=r, rs=self.src())
            return Item('dev', op='sw', reg=r, rs=self.reg(), val=r.value(rng) if r.write != 'mepc'
                        else rng.getrandbits(32) & ~3)
        if cls == 'dev_narrow':
            r = self.dev([r for r in self.regs if r.addr >> 28 == 0xF])
            op = rng.choice(['lb', 'lbu', 'lh', 'lhu', 'sb', 'sh'])
            return Item('devnarrow', op=op, reg=r, r=self.reg() if op[0] == 'l' else self.src(),
                        off=rng.choice([0, 1, 2, 3]) & (2 if op[1] == 'h' else 3))
        if cls == 'bad':
            return self.make_bad()
        if cls == 'bad_pair':
            # Two faulting accesses straight after each other, each with its own cause.
            base = rng.choice(FAULT_BASES)
            return Item('badpair', base=base, first=rng.choice(['lw', 'lbu', 'lh', 'sw', 'flw']),
                        second=rng.choice(['sw', 'sb', 'sh', 'lw', 'fsd']), off1=rng.randrange(0, 2048, 4),
                        off2=rng.randrange(0, 2048, 4), r=self.reg(), rs=self.src(), fr=rng.randrange(32))
        if cls == 'csr_x':
            k = rng.randrange(4)
            if k == 0:
                csr = rng.choice(sorted(CSR_RW))
                return Item('csrx', op=rng.choice(['csrrw', 'csrrs', 'csrrc']), csr=csr, rd=self.reg(), tmp=self.reg(),
                            val=rng.getrandbits(32) & CSR_RW[csr])
            if k == 1:
                return Item('raw', text='csrr x%d, %s' % (self.reg(), rng.choice(CSR_RO)))
            if k == 2:
                op, csr = rng.choice(CSR_TRAP)
                return Item('trap', text=('csrr x%d, %s' % (self.reg(), csr)) if op == 'csrr'
                            else ('csrw %s, x%d' % (csr, self.src())), maybe=True)
            return Item('raw', text='csrrsi x%d, %s, 0' % (self.reg(), rng.choice(sorted(CSR_RW))))
        if cls == 'jal':
            return Item('jal', rd=rng.choice([0, 1] + FREE), skip=self.filler(rng.randint(0, 2)))
        if cls == 'jalr':
            return Item('jalr', rd=rng.choice([0] + FREE), tmp=self.reg(), skip=self.filler(rng.randint(0, 2)))
        if cls == 'mret':
            return Item('mret', tmp=self.reg(), tmp2=self.reg())
        if cls == 'aptr':
            region = 'bank' if rng.random() < 0.5 else 'ram'
            return Item('aptr', region=region, off=self.offset(region, 4))
        return super().make(cls)

    def make_bad(self):
        rng = self.rng
        k = rng.randrange(6)
        if k <= 1:
            # Misaligned, in the RAM or the bank memory.
            region = rng.choice(['ram', 'bank'])
            op, size = rng.choice([('lh', 2), ('lhu', 2), ('lw', 4), ('sh', 2), ('sw', 4), ('flw', 4), ('fsw', 4),
                                   ('fld', 8), ('fsd', 8)])
            off = self.offset(region, 8) + rng.choice([k for k in range(1, size) if k % 4])
            if op[0] == 'l' or op in ('flw', 'fld'):
                return Item('badmem', op=op, r=self.reg() if op[0] == 'l' else rng.randrange(32), region=region, off=off)
            return Item('badmem', op=op, r=self.src() if op[0] == 's' else rng.randrange(32), region=region, off=off)
        if k <= 3:
            # An address nothing answers: a load, a store, an FP access or an AMO.
            base = rng.choice(FAULT_BASES)
            op = rng.choice(['lw', 'lbu', 'lh', 'sw', 'sb', 'sh', 'flw', 'fsd', 'amoadd.w', 'amoswap.w', 'lr.w', 'sc.w'])
            off = 0 if op.startswith(('amo', 'lr', 'sc')) else rng.randrange(0, 2048, 4)
            return Item('unmapped', op=op, base=base, off=off, r=self.reg(), rs=self.src(), fr=rng.randrange(32))
        if k == 4:
            # LR/SC on the bank memory (no reservation there) or a misaligned atomic.
            op = rng.choice(['lr.w', 'sc.w', 'amoadd.w', 'amoor.w'])
            return Item('badatomic', op=op, rd=self.reg(), rs=self.src(), tmp=self.reg(),
                        region=rng.choice(['bank', 'ram']), off=self.offset('ram', 4) + rng.choice([0, 1, 2, 3]))
        return Item('trap', text=rng.choice(['ecall', '.word 0x00000000', '.word 0xffffffff']))

    def items(self):
        rng = self.rng
        out = []
        while len(out) < self.length:
            first, second = self.pick(), self.pick()
            group = []
            for cls in [first] + [self.pick() for _ in range(rng.randint(0, 3))] + [second]:
                if cls in TRAPPING:
                    if self.traps >= MAX_TRAPS - 2:
                        cls = 'alu'
                    else:
                        self.traps += 1
                if cls == 'sc' and rng.random() < 0.6:
                    group.append(self.make('lr'))
                group.append(self.make(cls))
            out += group
            for it in group:
                out.append(Item('fold', of=it))
        return out


Item = G.Item


def li_words(v):
    """LUI and ADDI operands that build a 32-bit value."""
    v &= M32
    lo = v & 0xFFF
    if lo >= 0x800:
        lo -= 0x1000
    hi = ((v - lo) >> 12) & 0xFFFFF
    return hi, lo


class PaceRenderer(G.Renderer):
    """The emulator comparison's renderer with the added classes, without its emulator-only limits
    (LR/SC and the bank memory), and with every code address divided by the pace's factor."""

    def __init__(self, gen, shift=0):
        super().__init__(gen)
        self.shift = shift
        self.avoid = set(gen.avoid)
        self.ptr = {CPTR: None, PPTR: None, UPTR: None}
        self.prev = None

    def emit(self, text, tag=None):
        parts = text.replace(',', ' ').replace('(', ' ').replace(')', ' ').split()
        if parts[0] == 'li':
            hi, lo = li_words(int(parts[2], 0))
            self.emit('lui %s, 0x%x' % (parts[1], hi))
            self.emit('addi %s, %s, %d' % (parts[1], parts[1], lo))
            return
        if tag is None:
            tag = self.classify(parts)
        for rule in self.avoid & set(KNOWN):
            first, second = KNOWN[rule]
            if self.prev in first and tag in second:
                super().emit('nop')
        self.prev = tag
        super().emit(text)

    @staticmethod
    def classify(parts):
        """What an instruction is for the pairs kept apart (`KNOWN`)."""
        op, regs = parts[0], parts[1:]
        if op.startswith('csr'):
            return 'local read'
        base = regs[-1] if regs else ''
        store = op[0] == 's' or op.startswith('fs') or op.startswith('amo')
        load = op[0] == 'l' or op.startswith('fl') or op.startswith('amo') or op.startswith('lr')
        if base == 'x%d' % PPTR and (load or store):
            return 'apb'
        if base == 'x%d' % CPTR and load and not store:
            return 'local read'
        if base == 'x%d' % UPTR:
            return 'fault store' if store and not op.startswith('amo') else 'fault load'
        return 'store' if store or op.startswith('sc') else None

    def code_off(self, r):
        self.emit('sub x%d, x%d, x%d' % (r, r, G.BODY))
        self.emit('srai x%d, x%d, %d' % (r, r, self.shift))

    def point(self, reg, addr):
        """The pointer register `reg` set to the 2 KiB block of `addr`; returns the offset."""
        block = addr & ~0x7FF
        if self.ptr[reg] != block:
            self.emit('li x%d, 0x%x' % (reg, block))
            self.ptr[reg] = block
        return addr & 0x7FF

    # The emulator comparison's items whose code addresses reach a register.
    def r_jal(self, it):
        f = it.f
        lab = self.new_label()
        self.emit('jal x%d, %s' % (f['rd'], lab))
        for s in f['skip']:
            self.emit(s)
        self.lines.append('%s:' % lab)
        if f['rd']:
            self.code_off(f['rd'])

    def r_jalr(self, it):
        # JAL to the next instruction gives a code address; JALR jumps over the skipped
        # instructions from it (the distance scales with the pace).
        f = it.f
        here, lab = self.new_label(), self.new_label()
        self.emit('jal x%d, %s' % (f['tmp'], here))
        self.lines.append('%s:' % here)
        self.emit('jalr x%d, %d(x%d)' % (f['rd'], (4 + 4 * len(f['skip'])) << self.shift, f['tmp']))
        for s in f['skip']:
            self.emit(s)
        self.lines.append('%s:' % lab)
        if f['rd']:
            self.code_off(f['rd'])
        if f['tmp'] != f['rd']:
            self.code_off(f['tmp'])

    def r_csrw_m(self, it):
        f = it.f
        rd = f['rd'] if f['csr'] != 'mepc' or self.mepc_code is not None else 0
        self.emit('li x%d, 0x%x' % (f['tmp'], f['val'] & M32))
        self.emit('csrrw x%d, %s, x%d' % (rd, f['csr'], f['tmp']))
        if f['csr'] == 'mepc':
            if self.mepc_code and rd:
                self.code_off(rd)
            self.mepc_code = False

    def r_csr_read(self, it):
        f = it.f
        # mepc that may or may not hold a code address (after an access that may trap) is read
        # into x0.
        rd = f['rd'] if f['csr'] != 'mepc' or self.mepc_code is not None else 0
        if f['op'] == 'csrrs':
            self.emit('csrrs x%d, %s, x0' % (rd, f['csr']))
        else:
            imm = f['imm']
            if f['csr'] == 'mepc' and self.mepc_code is not False:
                imm &= 3       # a code address keeps its scaled distance only with bits 1:0 cleared
            self.emit('%s x%d, %s, %d' % (f['op'], rd, f['csr'], imm))
        if f['csr'] == 'mepc' and self.mepc_code and rd:
            self.code_off(rd)

    def trapped(self, certain=True):
        """After an instruction that traps (or may trap): mepc holds (or may hold) a code address."""
        if certain:
            self.mepc_code = True
        elif self.mepc_code is False:
            self.mepc_code = None

    def r_lr(self, it):
        self.emit('lr.w x%d, (x%d)' % (it.f['rd'], G.APTR), 'fault load' if self.aptr[0] == 'bank' else None)
        self.resv = 'unknown'
        if self.aptr[0] == 'bank':
            self.trapped()

    def r_sc(self, it):
        self.emit('sc.w x%d, x%d, (x%d)' % (it.f['rd'], it.f['rs2'], G.APTR))
        if self.aptr[0] == 'bank':
            self.trapped()

    # added items
    def r_dev(self, it):
        f = it.f
        r = f['reg']
        reg = PPTR if r.addr >> 28 == 0xE else CPTR
        off = self.point(reg, r.addr)
        if f['op'] == 'lw':
            rd = f['rd'] if r.write != 'mepc' or self.mepc_code is not None else 0
            self.emit('lw x%d, %d(x%d)' % (rd, off, reg))
            if r.write == 'mepc' and self.mepc_code and rd:
                self.code_off(rd)
            if r.read != M32:
                self.emit('andi x%d, x%d, %d' % (f['rd'], f['rd'], r.read if r.read < 0x800 else -4))
            return
        if 'val' in f:
            self.emit('li x%d, 0x%x' % (f['rs'], f['val']))
        if r.name == 'dcache enable':
            # The hart's stores while its data cache is off update no cached copy, and whether a
            # line filled just before the cache went off stays valid depends on when the fill
            # ended: the cache is invalidated before every write of its enable, as firmware
            # must before turning it on again.
            self.emit('sw x0, %d(x%d)' % (off + 4, reg))
        self.emit('sw x%d, %d(x%d)' % (f['rs'], off, reg))
        if r.write == 'mepc':
            self.mepc_code = False

    def r_devnarrow(self, it):
        f = it.f
        r = f['reg']
        reg = PPTR if r.addr >> 28 == 0xE else CPTR
        off = self.point(reg, r.addr)
        self.emit('%s x%d, %d(x%d)' % (f['op'], f['r'], off + f['off'], reg),
                  'fault store' if f['op'][0] == 's' else 'local read')
        self.trapped()

    def r_badmem(self, it):
        f = it.f
        reg = 'f' if f['op'][0] == 'f' else 'x'
        store = f['op'] in ('sh', 'sw', 'fsw', 'fsd')
        self.emit('%s %s%d, %d(x%d)' % (f['op'], reg, f['r'], f['off'], G.BASE_REG[f['region']]),
                  'fault store' if store else 'fault load')
        if f['op'] in ('flw', 'fld'):
            self.fv[f['r']] = ('s' if f['op'] == 'flw' else 'd', None)
        self.trapped(reg == 'x')

    def r_unmapped(self, it):
        f = it.f
        off = self.point(UPTR, f['base'] + f['off'])
        op = f['op']
        if op in ('flw', 'fsd'):
            self.emit('%s f%d, %d(x%d)' % (op, f['fr'], off, UPTR))
            if op == 'flw':
                self.fv[f['fr']] = ('s', None)
        elif op[0] == 'l' and op != 'lr.w':
            self.emit('%s x%d, %d(x%d)' % (op, f['r'], off, UPTR))
        elif op[0] == 's' and op != 'sc.w':
            self.emit('%s x%d, %d(x%d)' % (op, f['rs'], off, UPTR))
        elif op == 'lr.w':
            self.emit('lr.w x%d, (x%d)' % (f['r'], UPTR))
        elif op == 'sc.w':
            self.emit('sc.w x%d, x%d, (x%d)' % (f['r'], f['rs'], UPTR))
        else:
            self.emit('%s x%d, x%d, (x%d)' % (op, f['r'], f['rs'], UPTR))
        self.trapped(False)
        if self.resv != 'none':
            self.resv = 'unknown'

    def r_badpair(self, it):
        f = it.f
        self.point(UPTR, f['base'])
        for op, off in ((f['first'], f['off1']), (f['second'], f['off2'])):
            if op[0] == 'f':
                self.emit('%s f%d, %d(x%d)' % (op, f['fr'], off, UPTR))
                if op == 'flw':
                    self.fv[f['fr']] = ('s', None)
            else:
                self.emit('%s x%d, %d(x%d)' % (op, f['r'] if op[0] == 'l' else f['rs'], off, UPTR))
        self.trapped(False)

    def r_badatomic(self, it):
        f = it.f
        if f['op'] in ('lr.w', 'sc.w') and f['region'] == 'bank':
            self.emit('addi x%d, x%d, %d' % (f['tmp'], G.BANK, f['off'] & ~3))
        else:
            self.emit('addi x%d, x%d, %d' % (f['tmp'], G.RAM, f['off']))
        if f['op'] == 'lr.w':
            self.emit('lr.w x%d, (x%d)' % (f['rd'], f['tmp']), 'fault load')
        elif f['op'] == 'sc.w':
            self.emit('sc.w x%d, x%d, (x%d)' % (f['rd'], f['rs'], f['tmp']), 'fault store')
        else:
            self.emit('%s x%d, x%d, (x%d)' % (f['op'], f['rd'], f['rs'], f['tmp']), 'fault load')
        self.trapped(False)
        self.resv = 'unknown'

    def r_trap(self, it):
        self.emit(it.f['text'])
        self.trapped(not it.f.get("maybe"))

    def r_mret(self, it):
        # mret to the next instruction, MPP set to machine mode first.
        f = it.f
        here, nxt = self.new_label(), self.new_label()
        self.emit('li x%d, 0x1800' % f['tmp2'])
        self.emit('csrs mstatus, x%d' % f['tmp2'])
        self.emit('jal x%d, %s' % (f['tmp'], here))
        self.lines.append('%s:' % here)
        self.emit('addi x%d, x%d, %d' % (f['tmp'], f['tmp'], 12 << self.shift))
        self.emit('csrw mepc, x%d' % f['tmp'])
        self.emit('mret')
        self.lines.append('%s:' % nxt)
        self.code_off(f['tmp'])
        self.mepc_code = True

    def r_csrx(self, it):
        f = it.f
        self.emit('li x%d, 0x%x' % (f['tmp'], f['val']))
        self.emit('%s x%d, %s, x%d' % (f['op'], f['rd'], f['csr'], f['tmp']))


# Pairs of instructions, straight after each other, that meet a known fault of the chip; with
# `avoid` naming them, the renderer puts a NOP between.
KNOWN = {
    # a core-local read (a load or any CSR instruction) followed by an APB access
    'local-apb': ({'local read'}, {'apb'}),
    # a load that faults followed by a store (it may fault too)
    'fault-pair': ({'fault load'}, {'fault store', 'store', 'apb'}),
}


def pace(lines, k):
    """The body laid out with `k` NOPs before every instruction (labels stay before them)."""
    if not k:
        return list(lines)
    out = []
    for line in lines:
        if not line.endswith(':'):
            out += ['    nop'] * k
        out.append(line)
    return out
