"""The floating-point specials family of the emulator comparison (`cosim.py --fp-specials`).

Programs of this family run the FP unit at the edges of its formats: quiet and signalling NaNs
(with payloads and either sign), infinities, zeros of both signs, subnormal numbers, the smallest
and largest normal numbers and values next to them, integers and halves next to the limits of the
integer conversions, and binary32 values in double registers that are not NaN-boxed. They go
through FMADD/FMSUB/FNMADD/FNMSUB, FADD/FSUB/FMUL, FDIV, FSQRT, FMIN/FMAX, FEQ/FLT/FLE, FCLASS,
FSGNJ/FSGNJN/FSGNJX, FMV, every FCVT of RV32FD (to and from W and WU, single to double and back),
in every static rounding mode and the dynamic one, with `frm` set by `csrw`/`csrwi`/`fsrm`/`fsrmi`/
`fscsr` to each of the five modes. Results are stored to the compared RAM region, integer results
and the flags (read, and read and cleared, by `frflags`/`fsflags`/`csrrw`/`csrrs`) are added into
the accumulator, so every operation's value and flags show in the signature.

The renderer follows the exact bits of every f register (a small IEEE 754 model with the RISC-V
rules: canonical NaNs, NaN-boxing, tininess after rounding) and keeps out, by construction, what the
chip does differently on purpose (README, "The harts: CSRs, traps and floating point"):
  - frm 5 to 7 add one unit in the last place: frm is only ever set to 0..4;
  - FDIV and FSQRT round from the quotient bits alone and do not round in mode 4: only operands
    whose quotient or root is exact and a normal number (all five modes then agree);
  - FDIV/FSQRT special operands: infinite over finite, finite over infinite, infinite over zero,
    zero over infinite and FSQRT(+inf) raise OF; 0/0 raises NV and DZ; a result at or above the
    largest exponent is inf with OF but no NX; a tiny result raises UF even when exact, also one
    that rounds up to the smallest normal number: none of these is generated (x/0, 0/x, inf/inf,
    NaNs and negative roots are);
  - FDIV/FSQRT do not check the NaN-boxing of binary32 operands: their operands are boxed;
  - FSQRT of a NaN raises NV when f0 (its rs2 field) holds a signalling NaN: not generated;
  - FMUL whose exact product is +0 gives -0 in round-down;
  - FCVT.S.D and FCVT.D.S of an infinity raise NX (and give the largest finite number in some
    modes): infinities are not converted between the formats;
  - FCVT.W.S/D of a value that rounds to -2^31 from -2^31 or below raises NV; a positive value
    below 2^31 that rounds up to it passes unsaturated, and so does (as 0, NX only) a value of
    magnitude below 2^32 that FCVT.WU rounds to a magnitude of 2^32, either sign: none is generated;
  - underflow: the chip judges tininess on the result rounded to the subnormal precision, the
    RISC-V rule on the result rounded with an unbounded exponent; results where the two disagree
    (just below the smallest normal number, rounding up to it) are not generated;
  - the flags' timing (a read of fflags does not wait for an operation in flight, a write in the
    clock a result comes back is lost): the base renderer's waits are used.
"""
import math
from fractions import Fraction as Q

import cosim_gen as G

FMT = {'s': (8, 23), 'd': (11, 52)}
BOX = 0xFFFFFFFF00000000
CANON = {'s': BOX | 0x7FC00000, 'd': 0x7FF8000000000000}
NV, DZ, OF, UF, NX = 16, 8, 4, 2, 1
RMS = ['rne', 'rtz', 'rdn', 'rup', 'rmm']
TABLE = G.C_END          # the family's own constants in the ROM, after the base table
TABLE_N = 80             # 8-byte entries (offsets up to 1984: within a 12-bit immediate)


class Dep(Exception):
    """The operation would meet a departure of the chip (or an operand whose value is not known)."""


# ---- a small IEEE 754 model with the RISC-V rules ---------------------------------------------
def fields(t):
    e, m = FMT[t]
    bias = (1 << (e - 1)) - 1
    return e, m, bias


def view(reg, t):
    """(class, sign, value) of a 64-bit register read as format t; an unboxed binary32 is the
    canonical quiet NaN. Classes: 'zero', 'sub', 'norm', 'inf', 'qnan', 'snan'."""
    if reg is None:
        raise Dep('unknown operand')
    if t == 's':
        if reg >> 32 != 0xFFFFFFFF:
            return ('qnan', 0, None)
        bits, w = reg & 0xFFFFFFFF, 32
    else:
        bits, w = reg, 64
    e, m, bias = fields(t)
    s = bits >> (w - 1) & 1
    ef = bits >> m & ((1 << e) - 1)
    f = bits & ((1 << m) - 1)
    if ef == (1 << e) - 1:
        if f == 0:
            return ('inf', s, None)
        return ('qnan' if f >> (m - 1) else 'snan', s, None)
    if ef == 0:
        v = Q(f) * Q(2) ** (1 - bias - m)
        return ('zero' if f == 0 else 'sub', s, v)
    return ('norm', s, Q(f + (1 << m)) * Q(2) ** (ef - bias - m))


def is_nan(c):
    return c[0] in ('qnan', 'snan')


def ilog2(v):
    """floor(log2(v)) of a positive fraction."""
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Q(2) ** e > v:
        e -= 1
    return e


def round_int(x, rm, neg):
    """x (a non-negative fraction) rounded to an integer magnitude; returns (n, inexact)."""
    n = x.numerator // x.denominator
    fr = x - n
    if fr == 0:
        return n, False
    up = {'rne': fr > Q(1, 2) or (fr == Q(1, 2) and n & 1),
          'rtz': False, 'rdn': neg, 'rup': not neg, 'rmm': fr >= Q(1, 2)}[rm]
    return n + (1 if up else 0), True


def pack(t, s, mag_bits):
    e, m, _ = fields(t)
    bits = (s << (e + m)) | mag_bits
    return (BOX | bits) if t == 's' else bits


def rounded(t, s, v, rm):
    """v > 0 with sign s rounded to format t: (register value, flags). Raises Dep where the chip's
    tininess (on the result rounded to the subnormal precision) differs from the RISC-V one."""
    e, m, bias = fields(t)
    emin, emax = 1 - bias, bias
    E = ilog2(v)
    q = max(E, emin) - m
    n, inexact = round_int(v / Q(2) ** q, rm, s == 1)
    val = n * Q(2) ** q
    flags = NX if inexact else 0
    if val >= Q(2) ** (emax + 1):
        to_inf = {'rne': True, 'rmm': True, 'rtz': False, 'rdn': s == 1, 'rup': s == 0}[rm]
        mag = ((1 << e) - 1) << m if to_inf else (((1 << e) - 1) << m) - 1
        return pack(t, s, mag), OF | NX
    chip_tiny = val < Q(2) ** emin
    if E < emin:
        nu, _ = round_int(v / Q(2) ** (E - m), rm, s == 1)
        riscv_tiny = nu * Q(2) ** (E - m) < Q(2) ** emin
    else:
        riscv_tiny = False
    if inexact and chip_tiny != riscv_tiny:
        raise Dep('tininess')
    if inexact and riscv_tiny:
        flags |= UF
    if val < Q(2) ** emin:
        mag = int(val / Q(2) ** (emin - m))
    else:
        Ev = ilog2(val)
        mag = ((Ev + bias) << m) | (int(val / Q(2) ** (Ev - m)) - (1 << m))
    return pack(t, s, mag), flags


def signed_value(c):
    return -c[2] if c[1] else c[2]


def from_value(t, x, rm, zero_sign):
    """An exact value x (fraction) to format t; an exact zero takes zero_sign."""
    if x == 0:
        return pack(t, zero_sign, 0), 0
    return rounded(t, 1 if x < 0 else 0, abs(x), rm)


def inf(t, s):
    e, m, _ = fields(t)
    return pack(t, s, ((1 << e) - 1) << m)


def op_fma(op, t, regs, rm):
    """FMADD/FMSUB/FNMADD/FNMSUB/FADD/FSUB/FMUL: (result, flags)."""
    if op in ('fadd', 'fsub'):
        a, c = view(regs[0], t), view(regs[1], t)
        b = ('norm', 0, Q(1))
        if op == 'fsub':
            c = (c[0], c[1] ^ 1, c[2])
        neg_prod = False
    elif op == 'fmul':
        a, b = view(regs[0], t), view(regs[1], t)
        c = None
        neg_prod = False
    else:
        a, b, c = (view(r, t) for r in regs)
        neg_prod = op in ('fnmadd', 'fnmsub')
        if op in ('fmsub', 'fnmadd'):
            c = (c[0], c[1] ^ 1, c[2])
    ops = [a, b] + ([c] if c else [])
    snan = any(x[0] == 'snan' for x in ops)
    infzero = (a[0] == 'inf' and b[0] == 'zero') or (a[0] == 'zero' and b[0] == 'inf')
    if infzero:
        return CANON[t], NV
    if any(is_nan(x) for x in ops):
        return CANON[t], NV if snan else 0
    ps = a[1] ^ b[1] ^ (1 if neg_prod else 0)
    if a[0] == 'inf' or b[0] == 'inf':
        if c and c[0] == 'inf' and c[1] != ps:
            return CANON[t], NV
        return inf(t, ps), 0
    if c and c[0] == 'inf':
        return inf(t, c[1]), 0
    prod = a[2] * b[2] * (-1 if ps else 1)
    if c is None:
        if prod == 0:
            if rm == 'rdn' and ps == 0:
                raise Dep('fmul +0 in round-down')
            return pack(t, ps, 0), 0
        return rounded(t, ps, abs(prod), rm)
    x = prod + signed_value(c)
    if x == 0:
        if prod == 0 and c[2] == 0 and ps == c[1]:
            zs = ps
        else:
            zs = 1 if rm == 'rdn' else 0
        return pack(t, zs, 0), 0
    return rounded(t, 1 if x < 0 else 0, abs(x), rm)


def boxed(reg, t):
    return t == 'd' or (reg is not None and reg >> 32 == 0xFFFFFFFF)


def exact_in(t, x):
    """x (non-zero) is a normal number of format t, exactly."""
    e, m, bias = fields(t)
    ax = abs(x)
    E = ilog2(ax)
    if E < 1 - bias or E > bias:
        return False
    return (ax / Q(2) ** (E - m)).denominator == 1


def op_div(t, regs, rm):
    if not (boxed(regs[0], t) and boxed(regs[1], t)):
        raise Dep('unboxed FDIV operand')
    a, b = view(regs[0], t), view(regs[1], t)
    if is_nan(a) or is_nan(b):
        return CANON[t], NV if 'snan' in (a[0], b[0]) else 0
    s = a[1] ^ b[1]
    if a[0] == 'inf' and b[0] == 'inf':
        return CANON[t], NV
    if a[0] == 'inf' or b[0] == 'inf' or (a[0] == 'zero' and b[0] == 'zero'):
        raise Dep('FDIV special operands')
    if b[0] == 'zero':
        return inf(t, s), DZ
    if a[0] == 'zero':
        return pack(t, s, 0), 0
    x = a[2] / b[2]
    if not exact_in(t, x):
        raise Dep('FDIV result not exact or not normal')
    return rounded(t, s, x, rm)


def isqrt_exact(v):
    def sq(n):
        r = math.isqrt(n)
        return r if r * r == n else None
    a, b = sq(v.numerator), sq(v.denominator)
    return None if a is None or b is None else Q(a, b)


def op_sqrt(t, regs, rm, f0):
    if not boxed(regs[0], t):
        raise Dep('unboxed FSQRT operand')
    a = view(regs[0], t)
    if is_nan(a):
        if f0 is None or view(f0 if t == 'd' else (BOX | (f0 & 0xFFFFFFFF)), t)[0] == 'snan':
            raise Dep('FSQRT of a NaN with f0 signalling')
        return CANON[t], NV if a[0] == 'snan' else 0
    if a[0] == 'zero':
        return pack(t, a[1], 0), 0
    if a[1]:
        return CANON[t], NV
    if a[0] == 'inf':
        raise Dep('FSQRT(+inf)')
    r = isqrt_exact(a[2])
    if r is None or not exact_in(t, r):
        raise Dep('FSQRT result not exact')
    return rounded(t, 0, r, rm)


def ext_value(c):
    if c[0] == 'inf':
        return Q(10) ** 400 * (-1 if c[1] else 1)
    return signed_value(c)


def less(a, b):
    """a < b, with -0 below +0 (the order of FMIN and FMAX)."""
    x, y = ext_value(a), ext_value(b)
    return x < y or (x == y and a[0] == 'zero' and a[1] > b[1])


def op_minmax(op, t, regs):
    a, b = view(regs[0], t), view(regs[1], t)
    fl = NV if 'snan' in (a[0], b[0]) else 0
    if is_nan(a) and is_nan(b):
        return CANON[t], fl
    if is_nan(a):
        return regs[1], fl
    if is_nan(b):
        return regs[0], fl
    pick_a = not less(b, a) if op == 'fmin' else not less(a, b)
    return regs[0] if pick_a else regs[1], fl


def op_cmp(op, t, regs):
    a, b = view(regs[0], t), view(regs[1], t)
    if is_nan(a) or is_nan(b):
        sig = 'snan' in (a[0], b[0])
        return 0, NV if (sig or op != 'feq') else 0
    x, y = ext_value(a), ext_value(b)
    return int({'feq': x == y, 'flt': x < y, 'fle': x <= y}[op]), 0


def op_class(t, regs):
    c, s, _ = view(regs[0], t)
    if c == 'snan':
        return 1 << 8
    if c == 'qnan':
        return 1 << 9
    i = {'inf': 0, 'norm': 1, 'sub': 2, 'zero': 3}[c]
    return 1 << (i if s else 7 - i)


def op_sgnj(op, t, regs):
    if t == 's':
        a = regs[0] & 0xFFFFFFFF if boxed(regs[0], 's') else 0x7FC00000
        b = regs[1] & 0xFFFFFFFF if boxed(regs[1], 's') else 0x7FC00000
        top = 1 << 31
    else:
        a, b, top = regs[0], regs[1], 1 << 63
    sa, sb = a & top, b & top
    s = {'fsgnj': sb, 'fsgnjn': sb ^ top, 'fsgnjx': sa ^ sb}[op]
    r = (a & (top - 1)) | s
    return (BOX | r) if t == 's' else r


def op_to_int(t, u, regs, rm):
    c = view(regs[0], t)
    hi, lo = ((1 << 32) - 1, 0) if u else ((1 << 31) - 1, -(1 << 31))
    if is_nan(c):
        return hi & 0xFFFFFFFF, NV
    if c[0] == 'inf':
        return (lo if c[1] else hi) & 0xFFFFFFFF, NV
    if c[0] == 'zero':
        return 0, 0
    n, inexact = round_int(c[2], rm, c[1] == 1)
    r = -n if c[1] else n
    if not u and c[1] and c[2] >= 2 ** 31 and r == lo:
        raise Dep('FCVT.W from -2^31 or below')
    if c[2] < 2 ** (32 if u else 31) and (r > hi or (u and n == 1 << 32)):
        raise Dep('FCVT.W rounding up past the range')
    if r > hi or r < lo:
        return (hi if r > hi else lo) & 0xFFFFFFFF, NV
    return r & 0xFFFFFFFF, NX if inexact else 0


def op_from_int(t, u, x, rm):
    if x is None:
        raise Dep('unknown integer')
    v = x if u or x < 1 << 31 else x - (1 << 32)
    return from_value(t, Q(v), rm, 0)


def op_cvt_ff(to, regs, rm):
    frm_t = 'd' if to == 's' else 's'
    c = view(regs[0], frm_t)
    if is_nan(c):
        return CANON[to], NV if c[0] == 'snan' else 0
    if c[0] == 'inf':
        raise Dep('FCVT of an infinity between the formats')
    if c[0] == 'zero':
        return pack(to, c[1], 0), 0
    return rounded(to, c[1], c[2], rm)


# ---- values ------------------------------------------------------------------------------------
def bits_of(t, x):
    """The pattern of an exactly representable value x (fraction) in format t."""
    r, _ = from_value(t, x, 'rne', 0)
    return r & (0xFFFFFFFF if t == 's' else (1 << 64) - 1)


def special_patterns(t):
    """The fixed edge values of format t, as patterns of its width."""
    e, m, bias = fields(t)
    w = 1 + e + m
    S = 1 << (w - 1)
    EM = ((1 << e) - 1) << m
    Qb = 1 << (m - 1)
    P = [0, S, EM, S | EM,                                       # zeros, infinities
         EM | Qb, S | EM | Qb, EM | Qb | 1, EM | (1 << m) - 1, S | EM | (1 << m) - 1,   # quiet NaNs
         EM | 1, S | EM | 1, EM | (Qb >> 1), EM | (Qb - 1),      # signalling NaNs
         1, S | 1, (1 << m) - 1, S | (1 << m) - 1, Qb, 3,         # subnormals
         1 << m, S | (1 << m), (1 << m) | 1, (2 << m) - 1,        # smallest normals and near them
         EM - 1, S | (EM - 1), EM - 2, EM - (1 << m), (EM - (1 << m)) | ((1 << m) - 1) >> 1]   # largest
    for x in [Q(1), Q(-1), Q(2), Q(1, 2), Q(-1, 2), Q(3, 2), Q(5, 2), Q(-5, 2), Q(-3, 2), Q(3),
              Q(2) ** 24, Q(2) ** 24 + 1 if t == 'd' else Q(2) ** 24 + 2, Q(2) ** 31, -Q(2) ** 31,
              Q(2) ** 32, Q(2) ** 31 - (1 if t == 'd' else 128), Q(2) ** 32 - (1 if t == 'd' else 256),
              -Q(2) ** 31 - (1 if t == 'd' else 256), Q(3, 4), Q(-7, 8)]:
        P.append(bits_of(t, x))
    P += [bits_of(t, Q(1)) + 1, bits_of(t, Q(1)) - 1, bits_of(t, Q(2)) - 1]
    if t == 'd':
        for x in [Q(2147483647) + Q(1, 2), Q(2147483648) + Q(1, 2), -Q(2147483648) - Q(1, 2),
                  -Q(2147483647) - Q(1, 2), Q(4294967295) + Q(1, 2), Q(4294967294) + Q(1, 2),
                  Q(-5, 16), Q(5, 16), Q(-3, 4), Q(2147483647) + Q(1, 4),
                  -Q(2147483648) - Q(3, 4), Q(4294967295) + Q(3, 4), -Q(2147483649),
                  -Q(4294967295) - Q(1, 2), -Q(4294967295) - Q(3, 4), -Q(4294967296) + Q(2) ** -20]:
            P.append(bits_of('d', x))
        # binary32 limits seen from binary64
        fmax = (Q(2) - Q(2) ** -23) * Q(2) ** 127
        for x in [fmax, fmax + Q(2) ** 103, fmax + Q(2) ** 103 - Q(2) ** 60, Q(2) ** 128, Q(2) ** -126,
                  Q(2) ** -149, Q(2) ** -150, Q(2) ** -150 + Q(2) ** -170, Q(2) ** -151, Q(3) * Q(2) ** -151,
                  Q(2) ** -126 - Q(2) ** -151, Q(2) ** -126 - Q(2) ** -149, Q(2) ** -126 - Q(2) ** -175,
                  (Q(1) + Q(2) ** -24) * Q(2) ** -126, Q(2) ** -140, -Q(2) ** -149 * 5, Q(1) + Q(2) ** -24,
                  Q(1) + Q(2) ** -24 + Q(2) ** -50, Q(1) + Q(3) * Q(2) ** -24, Q(2) ** 200, Q(2) ** -200]:
            P.append(bits_of('d', x))
    return P


class FPConsts(G.Consts):
    """The base table and, after it, this family's entries (8 bytes each): binary64 edge and
    random values, pairs of binary32 values (FLW of either half, FLD of the pair: an unboxed
    binary32), exact quotient pairs and perfect squares of every range."""

    def __init__(self, rng):
        super().__init__(rng)
        self.entries = []
        dpool = special_patterns('d')
        spool = special_patterns('s')
        for _ in range(34):
            self.entries.append(rng.choice(dpool) if rng.random() < 0.75 else random_pattern(rng, 'd'))
        for _ in range(14):
            lo = rng.choice(spool) if rng.random() < 0.7 else random_pattern(rng, 's')
            hi = rng.choice(spool) if rng.random() < 0.7 else random_pattern(rng, 's')
            self.entries.append(hi << 32 | lo)
        self.div_pairs = []     # (index of a, index of b), binary64
        while len(self.div_pairs) < 10:
            a, b = exact_pair(rng, 'd')
            self.div_pairs.append((len(self.entries), len(self.entries) + 1))
            self.entries += [bits_of('d', a), bits_of('d', b)]
        self.squares = []
        while len(self.squares) < 6:
            self.squares.append(len(self.entries))
            self.entries.append(bits_of('d', exact_square(rng, 'd')))
        while len(self.entries) < TABLE_N:
            self.entries.append(random_pattern(rng, 'd'))
        assert len(self.entries) == TABLE_N

    def words(self):
        out = super().words()
        for v in self.entries:
            out += [v & 0xFFFFFFFF, v >> 32]
        return out


def random_pattern(rng, t):
    e, m, bias = fields(t)
    k = rng.randrange(5)
    if k == 0:
        return rng.getrandbits(1 + e + m)
    if k == 1:      # near underflow
        ef = rng.choice([0, 0, 1, 2, 3])
    elif k == 2:    # near overflow
        ef = (1 << e) - 2 - rng.randrange(3)
    elif k == 3:    # near one, or near the integer limits
        ef = bias + rng.choice([0, -1, 1, 23, 24, 30, 31, 32])
    else:
        ef = rng.randrange(1, (1 << e) - 1)
    f = rng.choice([rng.getrandbits(m), (1 << m) - 1 - rng.getrandbits(3), rng.getrandbits(4) << (m - 4),
                    rng.getrandbits(3), 1 << (m - 1) | rng.getrandbits(2)])
    return rng.getrandbits(1) << (e + m) | ef << m | f


def exact_pair(rng, t):
    """(a, b) with a / b exact and normal in format t; a and b may be subnormal or near the limits."""
    e, m, bias = fields(t)
    while True:
        qm = rng.choice([1, 3, 5, 7, 9, 15, 255, 1023, (1 << (m - 4)) - 1])
        bm = rng.choice([1, 3, 5, 7, 11, 2 ** 10 + 1])
        qe = rng.randint(1 - bias, bias - 12)
        be = rng.choice([rng.randint(-bias - m + 12, bias - 12), rng.randint(-bias - m + 12, -bias + 4),
                         rng.randint(bias - 40, bias - 12), 0])
        q = Q(qm) * Q(2) ** qe * rng.choice([1, -1])
        b = Q(bm) * Q(2) ** be * rng.choice([1, -1])
        a = q * b
        try:
            if exact_or_sub(t, a) and exact_or_sub(t, b) and exact_in(t, q):
                return a, b
        except ValueError:
            pass


def exact_or_sub(t, x):
    """x is exactly a finite number of format t (subnormals included)."""
    e, m, bias = fields(t)
    ax = abs(x)
    E = ilog2(ax)
    if E > bias:
        return False
    q = max(E, 1 - bias) - m
    return (ax / Q(2) ** q).denominator == 1


def exact_square(rng, t):
    e, m, bias = fields(t)
    while True:
        r = Q(rng.choice([1, 3, 5, 7, 9, 255, 4095])) * Q(2) ** rng.randint(-(bias + m) // 2 + 2, bias // 2 - 6)
        if exact_in(t, r) and exact_or_sub(t, r * r):
            return r * r


def random_normal(rng, t, exp):
    """A normal number of format t with exponent exp and a random significand."""
    e, m, bias = fields(t)
    sig = (1 << m) | rng.choice([rng.getrandbits(m), (1 << m) - 1 - rng.getrandbits(2), rng.getrandbits(2),
                                 1 << (m - 1) | rng.getrandbits(1)])
    return Q(sig) * Q(2) ** (exp - m) * rng.choice([1, -1])


def edge_operands(rng, op, t):
    """Patterns of edge_values (drawn again until every value is exact in format t)."""
    while True:
        vals = edge_values(rng, op, t)
        if all(v == 0 or exact_or_sub(t, v) for v in vals):
            return [bits_of(t, v) for v in vals]


def edge_values(rng, op, t):
    """Operand patterns of a multiply-add group operation whose result lies next to the underflow or
    the overflow threshold, in the subnormal range, or comes from a cancellation."""
    e, m, bias = fields(t)
    emin, emax = 1 - bias, bias
    where = rng.choice(['under', 'under', 'over', 'cancel'])
    et = rng.randint(emin - m - 2, emin + 1) if where == 'under' else rng.randint(emax - 1, emax)
    if where == 'cancel':
        et = rng.choice([rng.randint(emin + 1, emin + m + 3), rng.randint(-4, 4), rng.randint(emax - m, emax)])
    ea = rng.randint(max(emin, et - emax), min(emax, et - emin + m)) if op not in ('fadd', 'fsub') else max(et, emin)
    a = random_normal(rng, t, ea)
    b = Q(2) ** (et - ea) * rng.choice([1, -1]) if rng.random() < 0.5 else random_normal(rng, t, et - ea)
    if not exact_or_sub(t, b):
        b = Q(2) ** (et - ea)
    if op == 'fmul':
        return [a, b]
    prod = a * b if op not in ('fadd', 'fsub') else a
    k = rng.random()
    if where == 'cancel' or k < 0.3:
        try:
            r, _ = rounded(t, 0, abs(prod), rng.choice(RMS))
            c = view(r, t)[2]
            c = (Q(2) - Q(2) ** -m) * Q(2) ** emax if c is None else c      # rounded to infinity
            c *= -1 if prod > 0 else 1
        except Dep:
            c = Q(2) ** emin
        if rng.random() < 0.5:
            c += Q(2) ** (ilog2(abs(prod)) - m - rng.randint(0, 2)) * rng.choice([1, -1])
    elif k < 0.6:
        c = Q(rng.choice([1, 2, 3, (1 << m) - 1])) * Q(2) ** (emin - m) * rng.choice([1, -1])
    else:
        c = random_normal(rng, t, max(emin, min(emax, ilog2(abs(prod)) - rng.randint(-1, m + 3))))
    if c == 0 or not exact_or_sub(t, c):
        c = Q(2) ** emin
    if op in ('fadd', 'fsub'):
        c = -c if op == 'fsub' else c
        return [a, c]
    if op in ('fmsub', 'fnmadd'):
        c = -c
    if op in ('fnmadd', 'fnmsub'):
        a = -a
    return [a, b, c]


def random_int(rng):
    return rng.choice([
        lambda: rng.getrandbits(32),
        lambda: rng.choice([0, 1, 2, 3, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFF, 0xFFFFFFFE,
                            0x01000000, 0x01000001, 0x01000003, 0xFEFFFFFF, 0x00FFFFFF, 0x7FFFFFC0,
                            0x7FFFFFBF, 0x7FFFFF80, 0xFFFFFF7F]),
        lambda: ((1 << rng.randint(24, 31)) + rng.randint(-3, 3)) & 0xFFFFFFFF,
        lambda: rng.randint(-8, 8) & 0xFFFFFFFF,
        lambda: rng.getrandbits(rng.randint(1, 32)) << rng.randrange(8) & 0xFFFFFFFF,
    ])()


# ---- items -------------------------------------------------------------------------------------
FMA_OPS = ['fmadd', 'fmsub', 'fnmadd', 'fnmsub', 'fadd', 'fsub', 'fmul']
NSRC = {'fmadd': 3, 'fmsub': 3, 'fnmadd': 3, 'fnmsub': 3, 'fadd': 2, 'fsub': 2, 'fmul': 2,
        'fdiv': 2, 'fsqrt': 1, 'fmin': 2, 'fmax': 2, 'feq': 2, 'flt': 2, 'fle': 2, 'fclass': 1,
        'fsgnj': 2, 'fsgnjn': 2, 'fsgnjx': 2, 'fcvt.w': 1, 'fcvt.wu': 1, 'fcvt.s.d': 1, 'fcvt.d.s': 1}
INT_RESULT = {'feq', 'flt', 'fle', 'fclass', 'fcvt.w', 'fcvt.wu'}
NEVER_DEP = {'fmin', 'fmax', 'feq', 'flt', 'fle', 'fclass', 'fsgnj', 'fsgnjn', 'fsgnjx'}
# CSR pseudo-instructions: no operations of the FP unit (the base renderer counts every other
# mnemonic starting with 'f' as one).
CSR_PSEUDO = {'frflags', 'fsflags', 'fsflagsi', 'frcsr', 'fscsr', 'frrm', 'fsrm', 'fsrmi'}
ALL_RM = ['dyn', 'rne', 'rtz', 'rdn', 'rup', 'rmm']

FAMILY_WEIGHTS = {'x_fma': 7, 'x_edge': 5, 'x_div': 4, 'x_sqrt': 3, 'x_minmax': 3, 'x_cmp': 3, 'x_class': 2,
                  'x_sgnj': 3, 'x_cvti': 4, 'x_cvtf': 3, 'x_cvtff': 3, 'x_mv': 1, 'x_frm': 3,
                  'x_flags': 3, 'csr_f': 1, 'fstore': 1, 'alu': 1, 'store': 1, 'load': 1, 'branch': 1,
                  'ecall': 0.3, 'illegal': 0.3}


class FPGenerator(G.Generator):
    def __init__(self, seed, length=150):
        super().__init__(seed, length)
        self.consts = FPConsts(self.rng)
        self.renderer = FPRenderer

    def pick(self):
        names = list(FAMILY_WEIGHTS)
        return self.rng.choices(names, [FAMILY_WEIGHTS[n] for n in names])[0]

    # operand sources, resolved at rendering: ('reg', r) uses what the register holds;
    # ('tab', idx, r, how) loads a table entry (how: 'fld', 'flw' low half, 'flwh' high half);
    # ('imm', pattern, r, xtmp) makes a binary32 by LI and FMV.W.X; ('ram', pattern, r, xtmp, slot)
    # a binary64 by two stores to the data RAM and an FLD.
    def fresh(self, t, r):
        rng = self.rng
        if t == 's' and rng.random() < 0.55:
            p = rng.choice(special_patterns('s')) if rng.random() < 0.7 else random_pattern(rng, 's')
            return ('imm', p, r, self.reg())
        if t == 's':
            idx = rng.randrange(34, 48) if rng.random() < 0.7 else rng.randrange(TABLE_N)
            how = rng.choice(['flw', 'flwh', 'flw', 'flwh', 'fld']) if rng.random() < 0.9 else 'fld'
            if idx >= 48 or idx < 34:
                how = 'flw' if rng.random() < 0.9 else 'fld'
            return ('tab', idx, r, how)
        return ('tab', rng.randrange(TABLE_N) if rng.random() < 0.8 else rng.randrange(34), r, 'fld')

    def constant(self, t, pattern, r):
        """A source that makes any value: LI and FMV.W.X, or (binary64) two stores and an FLD."""
        if t == 's':
            return ('imm', pattern, r, self.reg())
        return ('ram', pattern, r, self.reg(), 8 * self.rng.randrange(G.REGION_BYTES // 8))

    def operands(self, t, n, reuse=0.45):
        """n operand sources: some registers as they are, the rest fresh values in distinct registers."""
        rng = self.rng
        regs = rng.sample(range(32), n)
        prim = [('reg', r) if rng.random() < reuse else self.fresh(t, r) for r in regs]
        fb = [self.fresh(t, r) for r in regs]
        return prim, fb

    def make(self, cls):
        rng = self.rng
        if not cls.startswith('x_'):
            return super().make(cls)
        t = rng.choice('sd')
        flags = rng.choice([None, None, 'rc', 'r', 'rc'])
        obs = rng.random() < 0.6
        slot = 8 * rng.randrange(G.REGION_BYTES // 8)
        base = dict(t=t, fd=rng.randrange(32), rd=self.reg(), rm=rng.choice(ALL_RM), flags=flags, obs=obs,
                    slot=slot, fx=self.reg())
        if cls == 'x_fma':
            op = rng.choice(FMA_OPS)
            prim, fb = self.operands(t, NSRC[op])
            return Item('fpop', op=op, srcs=prim, fb=fb, **base)
        if cls == 'x_div':
            regs = rng.sample(range(1, 32), 2)
            if t == 'd' and rng.random() < 0.6:
                ia, ib = rng.choice(self.consts.div_pairs)
                prim = [('tab', ia, regs[0], 'fld'), ('tab', ib, regs[1], 'fld')]
            elif t == 's' and rng.random() < 0.6:
                a, b = exact_pair(rng, 's')
                prim = [('imm', bits_of('s', a), regs[0], self.reg()), ('imm', bits_of('s', b), regs[1], self.reg())]
            else:
                prim = [('reg', r) if rng.random() < 0.4 else self.fresh(t, r) for r in regs]
            a, b = exact_pair(rng, t)
            if t == 's':
                fb = [('imm', bits_of('s', a), regs[0], self.reg()), ('imm', bits_of('s', b), regs[1], self.reg())]
            else:
                ia, ib = rng.choice(self.consts.div_pairs)
                fb = [('tab', ia, regs[0], 'fld'), ('tab', ib, regs[1], 'fld')]
            return Item('fpop', op='fdiv', srcs=prim, fb=fb, **base)
        if cls == 'x_sqrt':
            r = rng.randrange(1, 32)
            if t == 'd':
                sq = ('tab', rng.choice(self.consts.squares), r, 'fld')
            else:
                sq = ('imm', bits_of('s', exact_square(rng, 's')), r, self.reg())
            k = rng.random()
            prim = [sq if k < 0.5 else (('reg', r) if k < 0.7 else self.fresh(t, r))]
            return Item('fpop', op='fsqrt', srcs=prim, fb=[sq], **base)
        if cls in ('x_minmax', 'x_cmp', 'x_sgnj'):
            op = rng.choice({'x_minmax': ['fmin', 'fmax'], 'x_cmp': ['feq', 'flt', 'fle'],
                             'x_sgnj': ['fsgnj', 'fsgnjn', 'fsgnjx']}[cls])
            prim, fb = self.operands(t, 2, reuse=0.5)
            if rng.random() < 0.15:
                prim[1] = ('reg', prim[0][1] if prim[0][0] == 'reg' else prim[0][2])   # both the same
            if rng.random() < 0.12:      # an operand of the other format (unboxed binary32)
                prim[0] = self.fresh('d' if t == 's' else 's', prim[0][1] if prim[0][0] == 'reg' else prim[0][2])
            return Item('fpop', op=op, srcs=prim, fb=fb, **base)
        if cls == 'x_class':
            prim, fb = self.operands(t, 1, reuse=0.5)
            if rng.random() < 0.12:
                prim[0] = self.fresh('d' if t == 's' else 's', prim[0][1] if prim[0][0] == 'reg' else prim[0][2])
            return Item('fpop', op='fclass', srcs=prim, fb=fb, **base)
        if cls == 'x_edge':
            op = rng.choice(FMA_OPS)
            vals = edge_operands(rng, op, t)
            regs = rng.sample(range(32), len(vals))
            prim = [self.constant(t, v, r) for v, r in zip(vals, regs)]
            fb = [self.fresh(t, r) for r in regs]
            return Item('fpop', op=op, srcs=prim, fb=fb, **base)
        if cls == 'x_cvti':
            op = rng.choice(['fcvt.w', 'fcvt.wu'])
            prim, fb = self.operands(t, 1, reuse=0.35)
            return Item('fpop', op=op, srcs=prim, fb=fb, **base)
        if cls == 'x_cvtff':
            to = rng.choice('sd')
            op = 'fcvt.%s.%s' % (to, 'd' if to == 's' else 's')
            src_t = 'd' if to == 's' else 's'
            prim, fb = self.operands(src_t, 1, reuse=0.4)
            base['t'] = to
            return Item('fpop', op=op, srcs=prim, fb=fb, **base)
        if cls == 'x_cvtf':
            xs = self.reg()
            return Item('fcvtf', u=rng.random() < 0.4, xs=xs, val=random_int(rng) if rng.random() < 0.75 else None,
                        **base)
        if cls == 'x_mv':
            if rng.random() < 0.5:
                return Item('fmvwx', fd=rng.randrange(32), rs=self.reg(), val=rng.choice(special_patterns('s')))
            return Item('fmvxw2', rd=self.reg(), a=rng.randrange(32))
        if cls == 'x_frm':
            return Item('frm', frm=rng.randrange(5), how=rng.choice(['fsrm', 'fsrmi', 'csrw', 'csrwi', 'fscsr', 'csrrw']),
                        rd=rng.choice([0] + G.FREE), tmp=self.reg(), flags=rng.randrange(32))
        if cls == 'x_flags':
            return Item('flags', how=rng.choice(['frflags', 'fsflags', 'csrrs', 'csrrc', 'frcsr', 'fsflagsi']),
                        rd=self.reg(), tmp=self.reg(), val=rng.randrange(32))
        raise ValueError(cls)


Item = G.Item


class FPRenderer(G.Renderer):
    """The base renderer with the exact value of every f register followed (None: not known)."""

    def __init__(self, gen):
        super().__init__(gen)
        c = gen.consts
        self.fx = {}
        for r, (t, idx) in gen.init_f.items():
            if t == 's':
                self.fx[r] = BOX | c.words()[(G.C_SINGLE + 4 * idx) // 4]
            else:
                w = c.words()
                self.fx[r] = w[(G.C_DOUBLE + 8 * idx) // 4] | w[(G.C_DOUBLE + 8 * idx) // 4 + 1] << 32

    def emit(self, text):
        # An instruction that writes the register the last flag-raising result went to waits
        # until that result has been used (the flags are read behind it).
        if self.pending is not None and self.pending[0] == 'x' and G.written_x(text) == self.pending[1]:
            self.sync_flags()
        if text.split()[0] in CSR_PSEUDO:
            self.lines.append('    ' + text)
        else:
            super().emit(text)

    def sync_flags(self):
        pending, self.pending = self.pending, None
        if pending is not None:
            kind, r = pending
            self.emit('fsgnj.d f%d, f%d, f%d' % (r, r, r) if kind == 'f' else 'or x%d, x%d, x%d' % (r, r, r))

    # base items that touch f registers
    def r_fconst(self, it):
        super().r_fconst(it)
        self.fx[it.f['fd']] = None

    def r_fload(self, it):
        super().r_fload(it)
        self.fx[it.f['fd']] = None

    def source_value(self, source):
        if source[0] == 'reg':
            return self.fx[source[1]]
        if source[0] == 'imm':
            return BOX | source[1]
        if source[0] == 'ram':
            return source[1]
        e = self.consts.entries[source[1]]
        return {'fld': e, 'flw': BOX | (e & 0xFFFFFFFF), 'flwh': BOX | (e >> 32)}[source[3]]

    def load(self, source):
        if source[0] == 'reg':
            return
        if source[0] == 'imm':
            _, p, r, xt = source
            self.emit('li x%d, 0x%x' % (xt, p))
            self.emit('fmv.w.x f%d, x%d' % (r, xt))
        elif source[0] == 'ram':
            _, p, r, xt, slot = source
            if self.resv != 'none':
                self.resv = 'unknown'
            self.emit('li x%d, 0x%x' % (xt, p & 0xFFFFFFFF))
            self.emit('sw x%d, %d(x%d)' % (xt, slot, G.RAM))
            self.emit('li x%d, 0x%x' % (xt, p >> 32))
            self.emit('sw x%d, %d(x%d)' % (xt, slot + 4, G.RAM))
            self.emit('fld f%d, %d(x%d)' % (r, slot, G.RAM))
        else:
            _, idx, r, how = source
            off = TABLE + 8 * idx + (4 if how == 'flwh' else 0)
            self.emit('%s f%d, %d(x%d)' % ('fld' if how == 'fld' else 'flw', r, off, G.ROM))
        self.fx[source[2]] = self.source_value(source)

    @staticmethod
    def reg_of(source):
        return source[1] if source[0] == 'reg' else source[2]

    def compute(self, f, srcs, rm):
        op, t = f['op'], f['t']
        # every fresh value is loaded before the operation reads its registers
        loaded = {s[2]: self.source_value(s) for s in srcs if s[0] != 'reg'}
        vals = [loaded.get(self.reg_of(s), self.fx[self.reg_of(s)]) for s in srcs]
        if None in vals:
            if op in NEVER_DEP:
                return None, 0      # the chip follows the rules for every operand here
            raise Dep('unknown operand')
        if op in FMA_OPS:
            return op_fma(op, t, vals, rm)
        if op == 'fdiv':
            return op_div(t, vals, rm)
        if op == 'fsqrt':
            return op_sqrt(t, vals, rm, loaded.get(0, self.fx[0]))
        if op in ('fmin', 'fmax'):
            return op_minmax(op, t, vals)
        if op in ('feq', 'flt', 'fle'):
            return op_cmp(op, t, vals)
        if op == 'fclass':
            return op_class(t, vals), 0
        if op in ('fsgnj', 'fsgnjn', 'fsgnjx'):
            return op_sgnj(op, t, vals), 0
        if op in ('fcvt.w', 'fcvt.wu'):
            return op_to_int(t, op == 'fcvt.wu', vals, rm)
        if op in ('fcvt.s.d', 'fcvt.d.s'):
            return op_cvt_ff(t, vals, rm)
        raise ValueError(op)

    def eff_rm(self, rm):
        return RMS[self.frm] if rm == 'dyn' else rm

    def text(self, f, srcs):
        op, t = f['op'], f['t']
        regs = ['f%d' % self.reg_of(s) for s in srcs]
        rm = f['rm']
        if op in ('fcvt.w', 'fcvt.wu'):
            return '%s.%s x%d, %s, %s' % (op, t, f['rd'], regs[0], rm)
        if op in ('feq', 'flt', 'fle'):
            return '%s.%s x%d, %s' % (op, t, f['rd'], ', '.join(regs))
        if op == 'fclass':
            return 'fclass.%s x%d, %s' % (t, f['rd'], regs[0])
        if op == 'fcvt.d.s':
            return 'fcvt.d.s f%d, %s' % (f['fd'], regs[0])
        if op == 'fcvt.s.d':
            return 'fcvt.s.d f%d, %s, %s' % (f['fd'], regs[0], rm)
        if op in ('fmin', 'fmax', 'fsgnj', 'fsgnjn', 'fsgnjx'):
            return '%s.%s f%d, %s' % (op, t, f['fd'], ', '.join(regs))
        return '%s.%s f%d, %s, %s' % (op, t, f['fd'], ', '.join(regs), rm)

    def r_fpop(self, it):
        f = it.f
        rm = 'rne' if f['op'] == 'fcvt.d.s' else self.eff_rm(f['rm'])
        for srcs in (f['srcs'], f['fb']):
            try:
                res, fl = self.compute(f, srcs, rm)
                break
            except Dep:
                continue
        else:
            return
        for s in srcs:
            self.load(s)
        self.emit(self.text(f, srcs))
        if f['op'] in INT_RESULT:
            self.pending = ('x', f['rd'])
            if f['obs'] or f['flags']:
                self.emit('add x%d, x%d, x%d' % (G.ACC, G.ACC, f['rd']))
        else:
            self.fx[f['fd']] = res
            self.pending = ('f', f['fd'])
            if f['obs']:
                self.r_store(Item('store', text='fsd f%d, %d(x%d)' % (f['fd'], f['slot'], G.RAM)))
        self.after_flags(f)

    def after_flags(self, f):
        if f['flags'] == 'rc':       # read and clear
            if self.pending is not None and self.pending[0] == 'f':
                self.emit('fmv.x.w x0, f%d' % self.pending[1])
                self.pending = None
            self.sync_flags()
            self.wait_unit()
            self.emit('csrrw x%d, fflags, x0' % f['fx'])
            self.emit('add x%d, x%d, x%d' % (G.ACC, G.ACC, f['fx']))
        elif f['flags'] == 'r':
            self.sync_flags()
            self.emit('frflags x%d' % f['fx'])
            self.emit('add x%d, x%d, x%d' % (G.ACC, G.ACC, f['fx']))

    def r_fcvtf(self, it):
        f = it.f
        rm = self.eff_rm(f['rm'])
        t, u = f['t'], f['u']
        if f['val'] is not None:
            self.emit('li x%d, 0x%x' % (f['xs'], f['val']))
        res = None
        if f['val'] is not None:
            res, _ = op_from_int(t, u, f['val'], rm)
        suffix = ', %s' % f['rm'] if t == 's' else ''
        self.emit('fcvt.%s.w%s f%d, x%d%s' % (t, 'u' if u else '', f['fd'], f['xs'], suffix))
        self.fx[f['fd']] = res
        self.pending = ('f', f['fd'])
        if f['obs']:
            self.r_store(Item('store', text='fsd f%d, %d(x%d)' % (f['fd'], f['slot'], G.RAM)))
        self.after_flags(f)

    def r_fmvwx(self, it):
        f = it.f
        self.emit('li x%d, 0x%x' % (f['rs'], f['val']))
        self.emit('fmv.w.x f%d, x%d' % (f['fd'], f['rs']))
        self.fx[f['fd']] = BOX | f['val']

    def r_fmvxw2(self, it):
        self.emit('fmv.x.w x%d, f%d' % (it.f['rd'], it.f['a']))

    def r_frm(self, it):
        f = it.f
        how, rd, tmp, frm = f['how'], f['rd'], f['tmp'], f['frm']
        if how in ('fscsr', 'csrrw'):
            # writes the flags too: the unit must have nothing in flight
            if self.pending is not None and self.pending[0] == 'f':
                self.emit('fmv.x.w x0, f%d' % self.pending[1])
                self.pending = None
            self.sync_flags()
            self.emit('li x%d, %d' % (tmp, frm << 5 | f['flags']))
            self.wait_unit()
            if how == 'fscsr':
                self.emit('fscsr x%d, x%d' % (rd, tmp))
            else:
                self.emit('csrrw x%d, fcsr, x%d' % (rd, tmp))
        else:
            self.sync_flags()
            if how == 'fsrmi':
                self.emit('fsrmi x%d, %d' % (rd, frm))
            elif how == 'csrwi':
                self.emit('csrwi frm, %d' % frm)
            else:
                self.emit('li x%d, %d' % (tmp, frm))
                self.emit('fsrm x%d, x%d' % (rd, tmp) if how == 'fsrm' else 'csrw frm, x%d' % tmp)
        self.frm = frm

    def r_flags(self, it):
        f = it.f
        how, rd = f['how'], f['rd']
        if how in ('frflags', 'frcsr'):
            self.sync_flags()
            self.emit('%s x%d' % (how, rd))
            return
        if self.pending is not None and self.pending[0] == 'f':
            self.emit('fmv.x.w x0, f%d' % self.pending[1])
            self.pending = None
        self.sync_flags()
        self.wait_unit()
        if how == 'fsflags':
            self.emit('li x%d, %d' % (f['tmp'], f['val']))
            self.wait_unit()
            self.emit('fsflags x%d, x%d' % (rd, f['tmp']))
        elif how == 'fsflagsi':
            self.emit('fsflagsi x%d, %d' % (rd, f['val']))
        else:
            self.emit('%si x%d, fflags, %d' % (how, rd, f['val']))
