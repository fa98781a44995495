"""Traps, machine CSRs, user mode and PMP regions (`cosim.py --traps`).

Programs of loads and stores (integer and FP words) to the data RAM, the bank memory, the ROM's
constants, a ROM word no image fills (stores there are dropped) and an address past the data RAM
(access faults); AMOs and LR/SC through the atomic pointer, which may point past the data RAM or,
for AMOs and LR in machine mode, to a misaligned word; ECALL and illegal instructions; reads and
writes of mscratch, mtvec, mepc, mcause, mtval and mstatus (MIE, MPIE, MPP, FS and SD); MRET back
to machine mode; user mode entered by MRET with MPP = 0 and left by ECALL; PMP entries 0 and 1
(OFF, TOR, NA4, NAPOT, any legal R/W/X, some locked) read back and met by accesses inside and
outside them in both modes; the FP operations of the base family (arithmetic, division and square
root, sign injection, min/max, compares, class, moves, conversions), also right behind an
instruction that traps and, with their operands loaded before it, right behind an access past the
data RAM. The handler logs (mcause, mepc from the body's start, mtval), steps
over the instruction and returns, to machine mode after an ECALL from user mode.

Where the chip departs from the ISA, or the emulator from the chip in what the ISA leaves open, the
programs stay out by construction:
 - FS becomes Dirty on the chip only through an FP operation's result or a write of the FP CSRs,
   in the emulator also through FLW: after an FLW the FS field (and SD) of an mstatus read is
   masked until mstatus is written;
 - MRET leaves MPP as it was on the chip (the emulator sets it to 0): after every MRET (the
   handler's among them) MPP is masked in mstatus reads until it is written; MPP is only ever
   written as 0 or 3 (1 and 2 leave it unchanged on the chip);
 - a trap from user mode sets MPIE to 0 on the chip, whatever MIE was, and an MRET to user mode
   leaves MIE and MPIE as they were (the emulator: MIE := MPIE, MPIE := 1): user mode is entered
   with MIE = MPIE = 0, so both sides agree again after the trap that leaves it;
 - mtval of an illegal CSR access is the CSR's bus address on the chip: no CSR access is illegal
   (no write of mcause, no CSR the chip lacks, no machine CSR from user mode, FP CSRs not at all);
 - MRET in user mode takes cause 1 on the chip: no MRET is executed in user mode;
 - pmpaddr0/pmpaddr1 hold byte addresses on the chip, address bits 33:2 in the emulator: every
   pmpaddr value is the byte address shifted right by a register the platform sets (0 on the
   chip, 2 in the emulator), and a read back is shifted right by the other one (2, 0), so both
   sides compare bits 33:2. Region bounds are multiples of 8 bytes and NAPOT blocks at least 8
   bytes, so the shifted values name the same bytes; an NA4 region covers one byte address on the
   chip and four in the emulator: no access starts at the three bytes after an NA4 address;
 - a TOR entry whose pmpaddr is 0 matches nothing on the chip and everything from its lower bound
   up in the emulator (its top bound wraps): a TOR entry's pmpaddr is never 0;
 - WFI does not wait on the chip: no WFI;
 - an FP load or store while FS is 0 whose access would fault (PMP, or past the data RAM) takes
   the access fault on the chip (it ranks above the illegal instruction), cause 2 in the
   emulator: with FS = 0 FP accesses go only where they would not fault;
 - LR/SC on the bank memory trap on the chip: LR and SC only on the data RAM and past it (LR);
 - an AMO needs R and W under PMP on the chip (a missing one is cause 7); the emulator takes
   cause 5 for a missing R, and past the data RAM it reads before it checks W: AMOs go only where
   R is granted, and past the data RAM only where R and W are (there both sides take cause 5,
   as they do for an LR);
 - `mtval` is 0 on the chip for access faults (causes 1, 5, 7), the address in the emulator: the
   handler logs 0 for them; for a misaligned atomic (causes 4 and 6) it logs mtval relative to
   the atomic pointer (the address itself is the platform's);
 - the emulator performs misaligned loads and stores, the chip traps (both allowed): integer and FP
   loads and stores are aligned; a misaligned SC traps on the chip and fails without an access in
   the emulator: no misaligned SC;
 - a store to the ROM: the chip's ROM takes stores while CSR 0x7CD bit 0 is 1 (its reset value),
   so the chip's prologue clears it; the emulator's word is in its boot ROM (stores ignored). The
   ROM's constants are stored to on neither side (the emulator keeps them in RAM);
 - a PMP write takes effect on the chip two clocks after the CSR write: four NOPs follow the
   writes of a configuration;
 - the MRET that enters user mode and the one back to machine mode follow their CSR writes by two
   NOPs (a CSR write in the clock of an MRET is lost on the chip);
 - an SC is generated only where both sides must agree (after an LR of the same word that did not
   trap, with no store, atomic, trap or MRET between; or with no reservation, to a word whose
   PMP entry grants W); a misaligned atomic only in machine mode with no locked entry (which of
   misalignment and PMP wins is left open).
"""
import cosim_gen as G

Item = G.Item

# Registers the platform prologue sets and the body never writes.
SHIFT, UNSHIFT, NOWHERE, ROMW = 24, 25, 26, 27
RESERVED = G.RESERVED | {SHIFT, UNSHIFT, NOWHERE, ROMW}
FREE = [r for r in range(32) if r not in RESERVED]
PLATFORM = {
    # pmpaddr shift of a byte address, shift of a read back, an address past the data RAM, a ROM
    # word no image fills
    'chip': {SHIFT: 0, UNSHIFT: 2, NOWHERE: 0x40400000, ROMW: 0x00300000},
    'qemu': {SHIFT: 2, UNSHIFT: 0, NOWHERE: 0x88000000, ROMW: 0x00002000},
}
SPACE_REG = {'ram': G.RAM, 'bank': G.BANK, 'consts': G.ROM, 'romw': ROMW, 'nowhere': NOWHERE}
CAUSE_LOAD_FAULT, CAUSE_STORE_FAULT = 5, 7

CLASSES = ['alu', 'alui', 'lui', 'mul', 'div', 'branch', 'jal', 'jalr', 'fence', 'ecall', 'illegal',
           'csr_m', 'acc', 'amo', 'lr', 'sc', 'aptr', 'mstatus', 'mscratch', 'mtvec', 'pmp',
           'pmp_read', 'user', 'uecall', 'mret', 'fparith', 'fpdiv', 'fpmisc', 'fpcvt', 'fault_fp']
WEIGHTS = {'acc': 6, 'amo': 2, 'aptr': 2, 'pmp': 3, 'user': 3, 'mstatus': 2, 'csr_m': 2, 'fault_fp': 3}
LOADS = [('lb', 1), ('lbu', 1), ('lh', 2), ('lhu', 2), ('lw', 4), ('flw', 4)]
STORES = [('sb', 1), ('sh', 2), ('sw', 4), ('fsw', 4)]
PERMS = [0, 1, 3, 4, 5, 7]      # R = 1, W = 2, X = 4: W only with R
OFF, TOR, NA4, NAPOT = 0, 1, 2, 3
MSTATUS_FIELDS = {'mie': (3, 1), 'mpie': (7, 1), 'mpp': (11, 2), 'fs': (13, 2)}


class TrapGenerator(G.Generator):
    reserved = RESERVED

    def __init__(self, seed, length=150):
        super().__init__(seed, length)
        for r in (SHIFT, UNSHIFT, NOWHERE, ROMW):
            self.init_x.pop(r, None)

    def platform_setup(self, name):
        out = ['    li x%d, 0x%x' % (r, v) for r, v in sorted(PLATFORM[name].items())]
        if name == 'chip':
            out += ['    li t0, 0xA5000000', '    csrw 0x7CD, t0']    # the ROM takes no stores
        return out

    def trap_handler(self):
        return ['    .balign 4', 'trap_entry:',
                '    csrrw a0, mscratch, a0',
                '    sw t1, 0(a0)', '    sw t2, 4(a0)', '    sw t3, 8(a0)', '    sw t4, 12(a0)',
                '    lw t1, 16(a0)', '    li t2, %d' % G.MAX_TRAPS, '    bgeu t1, t2, 3f',
                '    slli t2, t1, 4', '    add t2, t2, a0',
                '    csrr t3, mcause', '    sw t3, 32(t2)',
                '    csrr t4, mepc', '    sub t4, t4, x%d' % G.BODY, '    sw t4, 36(t2)',
                '    csrr t4, mtval',
                # access faults: 0; misaligned atomics: from the atomic pointer
                '    li t1, 4', '    beq t3, t1, 1f', '    li t1, 6', '    beq t3, t1, 1f',
                '    li t1, 1', '    beq t3, t1, 2f', '    li t1, 5', '    beq t3, t1, 2f',
                '    li t1, 7', '    beq t3, t1, 2f', '    j 4f',
                '1:  sub t4, t4, x%d' % G.APTR, '    j 4f',
                '2:  li t4, 0',
                '4:  sw t4, 40(t2)',
                '    lw t1, 16(a0)',
                '3:  addi t1, t1, 1', '    sw t1, 16(a0)',
                '    csrr t4, mepc', '    addi t4, t4, 4', '    csrw mepc, t4',
                # an ECALL from user mode returns to machine mode
                '    csrr t3, mcause', '    li t1, 8', '    bne t3, t1, 5f',
                '    li t1, 0x1800', '    csrs mstatus, t1',
                '5:  lw t1, 0(a0)', '    lw t2, 4(a0)', '    lw t3, 8(a0)', '    lw t4, 12(a0)',
                '    csrrw a0, mscratch, a0', '    mret']

    # ---- random choices -------------------------------------------------------------------------
    def reg(self):
        return self.rng.choice(FREE)

    def src(self):
        return self.rng.choice(FREE + [0] if self.rng.random() < 0.1 else FREE)

    def space_off(self, space, size):
        rng = self.rng
        limit = {'ram': G.REGION_BYTES, 'bank': G.REGION_BYTES, 'consts': G.C_END,
                 'romw': 2048, 'nowhere': 2048}[space]
        if space in ('ram', 'bank') and self.recent and rng.random() < 0.5:
            off = rng.choice(self.recent)
            off -= off % size
            if off + size <= limit:
                return off
        off = rng.randrange(limit) // size * size
        return off

    def region_point(self, space):
        """An 8-byte aligned offset (a TOR bound or an NA4 address), remembered for accesses."""
        off = self.rng.randrange(G.REGION_BYTES // 8) * 8
        self.recent = (self.recent + [off + self.rng.choice([-4, 0, 0, 4])])[-8:]
        self.recent = [o for o in self.recent if 0 <= o < G.REGION_BYTES]
        return off

    def two_regs(self):
        rd = self.reg()
        return rd, self.rng.choice([r for r in FREE if r != rd])

    def make(self, cls):
        rng = self.rng
        if cls in ('jal', 'jalr'):
            it = super().make(cls)
            if it.f['rd'] in RESERVED:
                it.f['rd'] = 0
            return it
        if cls == 'acc':
            store = rng.random() < 0.45
            op, size = rng.choice(STORES if store else LOADS)
            spaces = ['ram', 'bank', 'romw', 'nowhere'] if store else ['ram', 'bank', 'consts', 'romw', 'nowhere']
            space = rng.choices(spaces, [5, 5, 1, 1] if store else [5, 5, 2, 1, 1])[0]
            return Item('acc', op=op, size=size, store=store, space=space, off=self.space_off(space, size),
                        r=rng.randrange(32) if op[0] == 'f' else (self.src() if store else self.reg()))
        if cls == 'fault_fp':
            # An access past the data RAM (it faults) with an FP operation right behind it.
            store = rng.random() < 0.3
            op, size = rng.choice(STORES if store else LOADS)
            acc = Item('acc', op=op, size=size, store=store, space='nowhere', off=self.space_off('nowhere', size),
                       r=rng.randrange(32) if op[0] == 'f' else (self.src() if store else self.reg()))
            fp = super().make(rng.choice(['fparith', 'fpdiv', 'fpmisc', 'fpcvt']))
            # Its destination one of its sources where it has both: run twice, it would show.
            src = fp.f['srcs'][0] if 'srcs' in fp.f else fp.f.get('a')
            if 'fd' in fp.f and src is not None:
                fp.f['fd'] = src
            return Item('fault_fp', acc=acc, fp=fp)
        if cls == 'amo':
            return Item('amo', op=rng.choice(G.AMOS), order=rng.choice(['', '', '.aq', '.rl', '.aqrl']),
                        rd=self.reg(), rs=self.src())
        if cls == 'lr':
            return Item('lr', rd=self.reg())
        if cls == 'sc':
            return Item('sc', rd=self.reg(), rs2=self.src())
        if cls == 'aptr':
            space = rng.choices(['ram', 'bank', 'nowhere'], [5, 4, 1])[0]
            off = self.space_off(space, 4)
            if rng.random() < 0.12:
                off += rng.randint(1, 3)
            return Item('aptr', space=space, off=off)
        if cls == 'mstatus':
            how = rng.choice(['w', 's', 'c', 'r'])
            val = (rng.randint(0, 1) << 3) | (rng.randint(0, 1) << 7) | (rng.choice([0, 3]) << 11) \
                | (rng.choices([0, 1, 2, 3], [1, 2, 2, 3])[0] << 13)
            mask = sum(rng.choice([0, m]) for m in (0x8, 0x80, 0x1800, 0x2000, 0x4000))
            rd, tmp = self.two_regs()
            return Item('mstatus', how=how, val=val, mask=mask, rd=rd, tmp=tmp)
        if cls == 'mscratch':
            rd, tmp = self.two_regs()
            return Item('mscratch', val=self._rand_int(), rd=rd, tmp=tmp)
        if cls == 'mtvec':
            rd, tmp = self.two_regs()
            return Item('mtvec', val=self._rand_int() & ~3, rd=rd, tmp=tmp)
        if cls == 'pmp':
            entries = []
            for e in range(2):
                mode = rng.choices([OFF, TOR, NA4, NAPOT], [1, 3, 2, 3])[0]
                space = rng.choice(['ram', 'bank'])
                k = rng.randint(3, 11)
                entries.append(dict(
                    mode=mode, perm=rng.choice(PERMS), lock=rng.random() < 0.06,
                    space='zero' if rng.random() < 0.12 else space,
                    whole=rng.random() < 0.15,                   # NAPOT over everything
                    off=self.region_point(space), size=1 << k,
                    noff=rng.randrange(G.REGION_BYTES >> k) << k))
                if mode == NAPOT:
                    lo = entries[-1]['noff']
                    self.recent = (self.recent + [lo, lo + (1 << k) - 4, lo + (1 << k)])[-8:]
            return Item('pmp', entries=entries, tmp=self.reg())
        if cls == 'pmp_read':
            return Item('pmp_read', csr=rng.choice(['pmpcfg0', 'pmpcfg1', 'pmpaddr0', 'pmpaddr1']), rd=self.reg())
        if cls == 'user':
            return Item('user', tmp=self.reg(), perm=rng.choice([4, 5, 7]))
        if cls == 'uecall':
            return Item('uecall')
        if cls == 'mret':
            return Item('mret', tmp=self.reg())
        return super().make(cls)

    def pick(self):
        return self.rng.choices(CLASSES, [WEIGHTS.get(c, 1) for c in CLASSES])[0]


class TrapRenderer(G.Renderer):
    """Follows the mode, the PMP entries, which mstatus fields both sides must agree on, mtval and
    the reservation, and leaves out what the two sides may do differently."""

    def __init__(self, gen):
        super().__init__(gen)
        self.user = False
        self.pmp = [dict(mode=OFF, perm=0, lock=False, addr=('pt', 'zero', 0)) for _ in range(2)]
        # None: not known alike (the prologue turned FS to Dirty)
        self.mst = {'mie': 0, 'mpie': None, 'mpp': None, 'fs': 3}
        self.mtval_known = True
        self.aptr = ('ram', 0)

    def render(self, items):
        lines = super().render(items)
        # Back in machine mode, FP on for the signature.
        if self.user:
            self.emit('ecall')
            self.user = False
        self.emit('li x5, 0x6000')
        self.emit('csrs mstatus, x5')
        return self.lines

    # ---- what the PMP entries do with an address ------------------------------------------------
    @staticmethod
    def _below(point, space, off):
        """Whether the address (space, off) lies below the point ('pt', space, off)."""
        _, ps, po = point
        if ps == 'zero':
            return False
        if space in ('romw', 'consts', 'code'):
            return True      # below the data RAM on both platforms
        if space == 'nowhere':
            return False     # above the data RAM (TOR bounds never lie in the bank past a RAM one)
        if space == ps:
            return off < po
        return space == 'ram' and ps == 'bank'

    def _covers(self, e, space, off):
        """True, False, or None where the two sides differ (the bytes after an NA4 address)."""
        ent = self.pmp[e]
        addr = ent['addr']
        if ent['mode'] == OFF:
            return False
        if ent['mode'] == TOR:
            lo = self.pmp[0]['addr'] if e == 1 else ('pt', 'zero', 0)
            return not self._below(lo, space, off) and self._below(addr, space, off)
        if addr[0] == 'all':
            return True
        if ent['mode'] == NA4:
            _, s, o = addr
            if s != space:
                return False
            return True if off == o else (None if o < off < o + 4 else False)
        _, s, o, size = addr
        return s == space and o <= off < o + size

    def pmp_allows(self, space, off, need):
        """True/False whether an access needing the rights `need` passes, None when undecided."""
        for e in range(2):
            c = self._covers(e, space, off)
            if c is None:
                return None
            if c:
                ent = self.pmp[e]
                ok = ent['perm'] & need == need
                return ok if self.user or ent['lock'] else True
        return not self.user

    def any_na4_near(self, space, off):
        return any(self._covers(e, space, off) is None for e in range(2))

    def locked(self):
        return any(e['lock'] for e in self.pmp)

    # ---- what a trap changes -----------------------------------------------------------------
    def trapped(self, cause):
        """After a trap that the handler returns from (to the same mode, or from an ECALL in user
        mode to machine mode)."""
        if self.resv != 'none':
            self.resv = 'unknown'
        if cause in (4, 5, 6, 7, 1):
            self.mtval_known = False
        self.mepc_code = True
        if cause == 8:
            self.user = False
            self.mst.update(mie=0, mpie=1, mpp=None)
        elif not self.user:
            self.mst.update(mpie=1, mpp=None)

    def access(self, kind, space, off, size, fp=False):
        """The cause an access traps with (0: none) as both sides take it."""
        if fp and self.mst['fs'] == 0:
            return 2
        if off % size:
            return 4
        need = {'load': 1, 'lr': 1, 'store': 2, 'sc': 2, 'amo': 3}[kind]
        if not self.pmp_allows(space, off, need):
            return CAUSE_LOAD_FAULT if kind in ('load', 'lr') else CAUSE_STORE_FAULT
        if space == 'nowhere':
            return CAUSE_STORE_FAULT if kind in ('store', 'sc') else CAUSE_LOAD_FAULT
        return 0

    def after_fp(self):
        if self.mst['fs'] != 0:
            self.mst['fs'] = None

    # ---- FP operations (of the base family), also right behind a trapping instruction ----------
    def _fp(self, render, it):
        if self.mst['fs'] == 0 or not self.pmp_allows('consts', 0, 1):
            return      # (FP off: the illegal-instruction class covers it; the operands' loads from
            #            the ROM's constants must not fault)
        render(self, it)
        self.after_fp()

    def r_farith(self, it):
        self._fp(G.Renderer.r_farith, it)

    def r_fdiv(self, it):
        self._fp(G.Renderer.r_fdiv, it)

    def r_fmisc(self, it):
        self._fp(G.Renderer.r_fmisc, it)

    def r_fcmp(self, it):
        self._fp(G.Renderer.r_fcmp, it)

    def r_fclass(self, it):
        self._fp(G.Renderer.r_fclass, it)

    def r_fmvxw(self, it):
        self._fp(G.Renderer.r_fmvxw, it)

    def r_fmvwx(self, it):
        self._fp(G.Renderer.r_fmvwx, it)

    def r_fcvt_to_int(self, it):
        self._fp(G.Renderer.r_fcvt_to_int, it)

    def r_fcvt_from_int(self, it):
        self._fp(G.Renderer.r_fcvt_from_int, it)

    def r_fcvt_sd(self, it):
        self._fp(G.Renderer.r_fcvt_sd, it)

    def r_fcvt_ds(self, it):
        self._fp(G.Renderer.r_fcvt_ds, it)

    # ---- items -------------------------------------------------------------------------------
    def r_raw(self, it):
        if self.user and it.f['text'].startswith('csr'):
            return
        super().r_raw(it)

    def r_trap(self, it):
        if self.resv != 'none':
            self.resv = 'unknown'
        self.emit(it.f['text'])
        if it.f['text'] == 'ecall':
            self.trapped(8 if self.user else 11)
        else:
            self.trapped(2)

    def known_mtval(self, it):
        # (an mtval the two sides may hold differently is cleared before it is read)
        if it.f['csr'] == 'mtval' and not self.mtval_known:
            self.emit('csrw mtval, x0')
            self.mtval_known = True

    def r_csrw_m(self, it):
        if self.user:
            return
        self.known_mtval(it)
        super().r_csrw_m(it)

    def r_csr_read(self, it):
        if self.user:
            return
        self.known_mtval(it)
        super().r_csr_read(it)

    def r_acc(self, it):
        f = it.f
        space, off = f['space'], f['off']
        if self.any_na4_near(space, off):
            return
        fp = f['op'][0] == 'f'
        kind = 'store' if f['store'] else 'load'
        if fp and self.mst['fs'] == 0 and self.access(kind, space, off, f['size']):
            return      # (the chip ranks the access fault above the illegal instruction)
        cause = self.access(kind, space, off, f['size'], fp)
        if f['store'] and self.resv != 'none':
            self.resv = 'unknown'
        self.emit('%s %s%d, %d(x%d)' % (f['op'], 'f' if fp else 'x', f['r'], off, SPACE_REG[space]))
        if fp and not f['store']:
            self.after_fp()
            self.fv[f['r']] = ('s', None)     # a word of any value: no operand of an FP operation
        if cause:
            self.trapped(cause)

    def r_fault_fp(self, it):
        """The FP operation's operand loads, the faulting access, then the operation itself."""
        fp, acc = it.f['fp'], it.f['acc']
        lines, self.lines = self.lines, []
        getattr(self, 'r_' + fp.kind)(fp)
        ops, self.lines = self.lines, lines
        if not ops:
            return
        for line in ops[:-1]:
            self.emit(line.strip())
        self.r_acc(acc)
        self.emit(ops[-1].strip())

    def atomic_ok(self):
        space, off = self.aptr
        if self.any_na4_near(space, off - off % 4) or self.any_na4_near(space, off):
            return False
        return not off % 4 or (not self.user and not self.locked())

    def r_aptr(self, it):
        self.aptr = (it.f['space'], it.f['off'])
        self.emit('addi x%d, x%d, %d' % (G.APTR, SPACE_REG[it.f['space']], it.f['off']))

    def r_amo(self, it):
        f = it.f
        if not self.atomic_ok():
            return
        space, off = self.aptr
        if self.pmp_allows(space, off, 1) is False:
            return      # (a missing R: the emulator takes cause 5)
        if space == 'nowhere' and not self.pmp_allows(space, off, 3):
            return      # (the emulator reads first: cause 5 where the chip's PMP refuses W)
        cause = self.access('amo', space, off, 4)
        if self.resv != 'none':
            self.resv = 'unknown'
        self.emit('%s%s x%d, x%d, (x%d)' % (f['op'], f['order'], f['rd'], f['rs'], G.APTR))
        if cause:
            self.trapped(cause)

    def r_lr(self, it):
        space, off = self.aptr
        if space == 'bank' or not self.atomic_ok():
            return
        cause = self.access('lr', space, off, 4)
        self.emit('lr.w x%d, (x%d)' % (it.f['rd'], G.APTR))
        if cause:
            self.trapped(cause)
        else:
            self.resv = ('held', self.aptr)

    def r_sc(self, it):
        space, off = self.aptr
        if space != 'ram' or off % 4 or self.any_na4_near(space, off):
            return
        held = self.resv == ('held', self.aptr)
        if not held and (self.resv != 'none' or not self.pmp_allows(space, off, 2)):
            return
        cause = self.access('sc', space, off, 4) if held else 0
        self.emit('sc.w x%d, x%d, (x%d)' % (it.f['rd'], it.f['rs2'], G.APTR))
        self.resv = 'none'
        if cause:
            self.trapped(cause)

    def read_mask(self):
        m = 0
        for name, (bit, width) in MSTATUS_FIELDS.items():
            if self.mst[name] is not None:
                m |= ((1 << width) - 1) << bit
        if self.mst['fs'] is not None:
            m |= 0x80000000     # SD: FS is Dirty
        return m

    def r_mstatus(self, it):
        if self.user:
            return
        f = it.f
        # FS turns Dirty on the chip when an FP operation's result comes back, which may be after
        # this access (in the emulator it is at once): the access waits for the operation.
        if self.unit_busy:
            if self.mst['fs'] == 0:
                return
            self.wait_unit()
        mask = self.read_mask()
        if f['how'] == 'r':
            self.emit('csrr x%d, mstatus' % f['rd'])
        elif f['how'] == 'w':
            self.emit('li x%d, 0x%x' % (f['tmp'], f['val']))
            self.emit('csrrw x%d, mstatus, x%d' % (f['rd'], f['tmp']))
            for name, (bit, width) in MSTATUS_FIELDS.items():
                self.mst[name] = (f['val'] >> bit) & ((1 << width) - 1)
        else:
            m = f['mask']
            for field in (0x1800, 0x6000):
                if (m & field) and self.mst['mpp' if field == 0x1800 else 'fs'] is None:
                    m |= field
            self.emit('li x%d, 0x%x' % (f['tmp'], m))
            self.emit('csrr%s x%d, mstatus, x%d' % (f['how'], f['rd'], f['tmp']))
            for name, (bit, width) in MSTATUS_FIELDS.items():
                fm = (m >> bit) & ((1 << width) - 1)
                if not fm:
                    continue
                old = self.mst[name]
                if fm == (1 << width) - 1:
                    self.mst[name] = fm if f['how'] == 's' else 0
                elif old is not None:
                    self.mst[name] = old | fm if f['how'] == 's' else old & ~fm
        if mask != 0xFFFFFFFF and f['rd']:
            self.emit('li x%d, 0x%x' % (f['tmp'], mask))
            self.emit('and x%d, x%d, x%d' % (f['rd'], f['rd'], f['tmp']))

    def r_mscratch(self, it):
        if self.user:
            return
        f = it.f
        # The handler's save area stays in mscratch: a value goes in and out again at once.
        self.emit('li x%d, 0x%x' % (f['tmp'], f['val']))
        self.emit('csrrw x%d, mscratch, x%d' % (f['tmp'], f['tmp']))
        self.emit('csrrs x%d, mscratch, x0' % f['rd'])
        self.emit('csrrw x%d, mscratch, x%d' % (f['tmp'], f['tmp']))

    def r_mtvec(self, it):
        if self.user:
            return
        f = it.f
        self.emit('li x%d, 0x%x' % (f['tmp'], f['val']))
        self.emit('csrrw x%d, mtvec, x%d' % (f['rd'], f['tmp']))
        self.emit('csrrw x%d, mtvec, x%d' % (f['tmp'], f['rd']))
        self.emit('sub x%d, x%d, x%d' % (f['rd'], f['rd'], G.BODY))

    def _addr_value(self, tmp, addr):
        """Loads the pmpaddr value of `addr` (a byte address) into tmp, shifted for the platform."""
        if addr[0] == 'all':
            self.emit('li x%d, -1' % tmp)
        elif addr[1] == 'zero':
            self.emit('li x%d, 0' % tmp)
            return
        elif addr[0] == 'pt':
            self.emit('addi x%d, x%d, %d' % (tmp, SPACE_REG[addr[1]], addr[2]))
        else:
            _, s, o, size = addr
            self.emit('addi x%d, x%d, %d' % (tmp, SPACE_REG[s], o + size // 2 - 1))
        self.emit('srl x%d, x%d, x%d' % (tmp, tmp, SHIFT))

    def r_pmp(self, it):
        if self.user:
            return
        new = []
        for e, ent in enumerate(it.f['entries']):
            mode = ent['mode']
            if mode == NAPOT and ent['whole']:
                addr = ('all',)
            elif mode == NAPOT:
                addr = ('napot', 'ram' if ent['space'] == 'zero' else ent['space'], ent['noff'], ent['size'])
            elif ent['space'] == 'zero' and mode != NA4:
                addr = ('pt', 'zero', 0)
            else:
                addr = ('pt', 'ram' if ent['space'] == 'zero' else ent['space'], ent['off'])
            if mode == TOR and e == 0 and addr[1] == 'bank':
                addr = ('pt', 'ram', addr[2])
            lock = ent['lock'] and mode in (NA4, NAPOT) and addr[0] != 'all' and ent['perm'] & 1
            new.append(dict(mode=mode, perm=ent['perm'], lock=bool(lock), addr=addr))
        old = self.pmp
        # What the writes leave, with the lock rules: pmpaddr0 first, then pmpaddr1, then pmpcfg0.
        addr0 = old[0]['addr'] if old[0]['lock'] or (old[1]['lock'] and old[1]['mode'] == TOR) else new[0]['addr']
        addr1 = old[1]['addr'] if old[1]['lock'] else new[1]['addr']
        cfg = [old[e] if old[e]['lock'] else new[e] for e in range(2)]
        final = [dict(cfg[0], addr=addr0), dict(cfg[1], addr=addr1)]
        # A TOR entry 1 from pmpaddr0: that must be a plain byte address (a NAPOT value's low bits
        # differ once shifted), and a bound in the bank only above one in the bank.
        if final[1]['mode'] == TOR and not old[1]['lock']:
            lo, hi = addr0, addr1
            if lo[0] != 'pt' or hi[0] != 'pt' or (hi[1] == 'bank' and lo[1] != 'bank'):
                final[1] = dict(final[1], mode=OFF)
                new[1]['mode'] = OFF
        for e in range(2):
            if final[e]['mode'] == TOR and (final[e]['addr'][0] != 'pt' or final[e]['addr'][1] == 'zero'):
                if old[e]['lock']:
                    return      # (cannot happen: locked entries are NA4 or NAPOT)
                final[e] = dict(final[e], mode=OFF)
                new[e]['mode'] = OFF
        tmp = it.f['tmp']
        self._addr_value(tmp, new[0]['addr'])
        self.emit('csrw pmpaddr0, x%d' % tmp)
        self._addr_value(tmp, new[1]['addr'])
        self.emit('csrw pmpaddr1, x%d' % tmp)
        word = 0
        for e in range(2):
            n = new[e]
            word |= (n['perm'] | (n['mode'] << 3) | (0x80 if n['lock'] else 0)) << (8 * e)
        self.emit('li x%d, 0x%x' % (tmp, word))
        self.emit('csrw pmpcfg0, x%d' % tmp)
        for _ in range(4):
            self.emit('addi x0, x0, 0')
        self.pmp = final

    def r_pmp_read(self, it):
        if self.user:
            return
        f = it.f
        rd = f['rd']
        self.emit('csrr x%d, %s' % (rd, f['csr']))
        if f['csr'].startswith('pmpaddr') and rd:
            # bits 33:2 on both sides, as a byte address from the base of its region
            self.emit('srl x%d, x%d, x%d' % (rd, rd, UNSHIFT))
            self.emit('slli x%d, x%d, 2' % (rd, rd))
            addr = self.pmp[int(f['csr'][-1])]['addr']
            if addr[0] != 'all' and addr[1] != 'zero':
                self.emit('sub x%d, x%d, x%d' % (rd, rd, SPACE_REG[addr[1]]))

    def code_runs_in_user_mode(self):
        for e in range(2):
            c = self._covers(e, 'code', 0)
            if c:
                return bool(self.pmp[e]['perm'] & 4)
        return False

    def _mret_to(self, tmp, clear):
        lab = self.new_label()
        self.emit('li x%d, 0x%x' % (tmp, 0x1888 if clear else 0x1800))
        self.emit('%s mstatus, x%d' % ('csrc' if clear else 'csrs', tmp))
        self.emit('la x%d, %s' % (tmp, lab))
        self.emit('csrw mepc, x%d' % tmp)
        self.emit('addi x0, x0, 0')
        self.emit('addi x0, x0, 0')
        self.emit('mret')
        self.lines.append('%s:' % lab)
        self.emit('sub x%d, x%d, x%d' % (tmp, tmp, G.BODY))
        if self.resv != 'none':
            self.resv = 'unknown'
        self.mepc_code = True

    def r_user(self, it):
        if self.user:
            return
        if not self.code_runs_in_user_mode() and not self.pmp[1]['lock']:
            # Entry 1 over all of memory, with X, below whatever entry 0 holds.
            tmp = it.f['tmp']
            e0 = self.pmp[0]
            self._addr_value(tmp, ('all',))
            self.emit('csrw pmpaddr1, x%d' % tmp)
            word = e0['perm'] | (e0['mode'] << 3) | (0x80 if e0['lock'] else 0) | ((it.f['perm'] | NAPOT << 3) << 8)
            self.emit('li x%d, 0x%x' % (tmp, word))
            self.emit('csrw pmpcfg0, x%d' % tmp)
            for _ in range(4):
                self.emit('addi x0, x0, 0')
            self.pmp[1] = dict(mode=NAPOT, perm=it.f['perm'], lock=False, addr=('all',))
        if not self.code_runs_in_user_mode():
            return
        self._mret_to(it.f['tmp'], True)
        self.user = True
        self.mst.update(mie=0, mpie=0, mpp=0)

    def r_uecall(self, it):
        self.emit('ecall')
        self.trapped(8 if self.user else 11)

    def r_mret(self, it):
        if self.user:
            return
        self._mret_to(it.f['tmp'], False)
        self.mst.update(mie=self.mst['mpie'], mpie=1, mpp=None)


TrapGenerator.renderer = TrapRenderer    # (cosim.py renders a family's programs with its renderer)
