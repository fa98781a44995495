"""The activity layer's values, shared by the writers of its records (tools/schedule/layer.py and the
modes' modules held.py, resting.py, marks.py): a declared member's place and size in the state, its
normalised value (a stretch of an array, a bit, a masked word: a stretch of array elements that is no
word is compared as the word around it in the array with the other bytes masked off, several bits of
one member as one masked value), the windows that compare several values as one word (the records of
held steps and held runs: values within eight bytes of one struct, or of a class's own members, as one
masked word of four or eight bytes, each word's layout checked by `static_assert`s against the
compiler's), the small facts about a step's sets that every mode asks (what only it writes, a read
under its reset), and the few lines of C++ they all write (a record's name, a visit of values, the
stretches' checks). This module imports none of the layer's modules, so that they import it and not each
other, and none of them calls back into layer.py.
"""
import copy
import re

import sets as setsmod

# Storage types of a normalised value.
BIT_TYPE = 'CData'



class LayerError(Exception):
    pass


def scalar_size(ctype):
    if ctype in setsmod.SCALARS:
        return setsmod.SCALARS[ctype]
    w = setsmod.wide_words(ctype)
    if w:
        return 4 * w
    return None


def member_size(res, mem):
    if mem.size is not None:
        return mem.size
    s = scalar_size(mem.ctype)
    if s is None:
        t = setsmod.layout(res.structs, mem.ctype)
        if t is None:
            raise LayerError('%r: the size of %s is not known' % (mem, mem.ctype))
        s = t[0]
    for d in mem.dims:
        s *= d
    return s


def elements(mem):
    """The element paths of a whole array member (one level), or [path]."""
    if not mem.dims:
        return [mem.path]
    if len(mem.dims) > 1:
        raise LayerError('%r: a bit of an array of arrays' % mem)
    return ['%s[%d]' % (mem.path, i) for i in range(mem.dims[0])]


def ref(instance, path):
    return '%s.%s' % (setsmod.instance_expr(instance), path)


def cond_expr(c):
    e = ref(c.instance, c.path)
    if c.bit is not None:
        e = '((%s >> %d) & 1)' % (e, c.bit)
    return '!%s' % e if c.negated else e


def conditions(mem):
    """A read's conditions: one, several (a group's union takes a member once while any holds), or none."""
    return list(getattr(mem, 'conds', None) or ([mem.cond] if mem.cond is not None else []))


def conds_expr(mem):
    cs = conditions(mem)
    return cond_expr(cs[0]) if len(cs) == 1 else '(%s)' % ' || '.join(cond_expr(c) for c in cs)


def conds_key(mem):
    return tuple(sorted(c.key() for c in conditions(mem)))


class Value:
    """One value of a visit: a stretch of members side by side, or one normalised value."""

    def __init__(self, text, size, members):
        self.text = text
        self.size = size
        self.members = members


def array_window(res, first, length):
    """A stretch of elements of one array whose length is no word size, compared as the word around it
    (within the array) with the other bytes masked off: (the word's first byte in the array, its size,
    the mask), or None."""
    if first.index is None or first.dims or length in (1, 2, 4, 8) or length > 8:
        return None
    s = res.structs.get(first.struct)
    f = next((x for x in s.fields if x.name == first.field), None) if s else None
    if f is None or len(f.dims) != 1 or not isinstance(f.dims[0], int):
        return None
    size = member_size(res, first)
    total = f.dims[0] * size
    width = next(w for w in (4, 8) if w >= length)
    if width > total:
        return None
    start = first.index * size
    at = min(start, total - width)
    mask = sum(0xFF << (8 * i) for i in range(start - at, start - at + length))
    return at, width, mask


def stretch(res, run):
    first, last = run[0], run[-1]
    if first.offset is None or last.offset is None or (
            first.index is not None and last.index is not None and first.field == last.field):  # elements of one array
        length = (last.index - first.index + 1) * member_size(res, first)
        window = array_window(res, first, length)
        if window is not None:
            at, width, mask = window
            where = '%s.%s%s' % (setsmod.instance_expr(first.instance), first.prefix, first.field)
            return Value('v.masked(reinterpret_cast<const unsigned char*>(&%s)%s, %d, 0x%xULL);'
                         % (where, ' + %d' % at if at else '', width, mask), width, run)
    else:
        length = last.offset + member_size(res, last) - first.offset
    where = ref(first.instance, first.path)
    if len(run) == 1 and not first.dims:
        return Value('v(%s);' % where, length, run)
    v = Value('v.bytes(reinterpret_cast<const unsigned char*>(&%s), %d);' % (where, length), length, run)
    v.check = None
    if first.index is None and last.index is None:
        v.check = 'static_assert(offsetof(%s, %s) + sizeof(%s::%s) - offsetof(%s, %s) == %d, "%s .. %s");' % (
            last.struct, last.field, last.struct, last.field, first.struct, first.field, length,
            first.field, last.field)
    return v


def normalised(res, mem):
    """A value that is not taken as it lies: a bit select or a read under a condition."""
    out = []
    for path in elements(mem) if mem.bit is not None else [mem.path]:
        e = ref(mem.instance, path)
        if mem.bit is not None:
            e = 'static_cast<CData>((%s >> %d) & 1)' % (e, mem.bit)
            t, size = BIT_TYPE, 1
        else:
            t, size = None, member_size(res, mem)
        if mem.cond is not None:
            if t is None and mem.dims:
                raise LayerError('%r: a whole array under a condition' % mem)
            # Compared only while the condition holds: the condition is itself one of the set's reads
            # or a register of the step's own, so a test that finds it as recorded and 0 may leave the
            # value out (the record holds it as it was).
            out.append(Value('v.under(%s, %s);' % (conds_expr(mem), e), size, [mem]))
            continue
        out.append(Value('v(%s);' % e, size, [mem]))
    return out


def adjacent(res, a, b, filler):
    """Whether b follows a in one struct instance with nothing between them but padding (or members
    that `filler` accepts)."""
    if a.index is not None and b.index == a.index + 1 and a.field == b.field and a.struct == b.struct and \
            a.instance == b.instance and a.prefix == b.prefix and not a.dims and not b.dims:
        return True  # elements of one array, one after the other
    if a.offset is None or b.offset is None or a.instance != b.instance or a.prefix != b.prefix:
        return False
    if a.struct != b.struct or a.index is not None or b.index is not None:
        return False
    end = a.offset + member_size(res, a)
    if b.offset < end:
        return False
    if b.offset == end:
        return True
    s = res.structs[a.struct]
    between = [f for f in s.fields if f.offset is not None and end <= f.offset < b.offset]
    return all(filler(f.name) for f in between)


def values(res, members, filler=lambda name: False, keep_order=True, spans_under=False):
    """The visit of a list of members: runs of plain members side by side as stretches (with
    `spans_under`, members side by side under the same conditions too: a group's union)."""
    out = []
    run = []
    items = members if keep_order else sorted(
        members, key=lambda m: (m.instance, m.prefix, m.offset if m.offset is not None else -1, m.field,
                                m.index if m.index is not None else -1, m.path))
    under = []  # side by side under the same conditions (a group's union)
    for mem in items:
        plain = mem.bit is None and mem.cond is None and (mem.offset is not None or
                                                          (mem.index is not None and not mem.dims))
        if plain and run and adjacent(res, run[-1], mem, filler):
            run.append(mem)
            continue
        if run:
            out.append(stretch(res, run))
            run = []
        side = spans_under and mem.bit is None and mem.cond is not None and mem.offset is not None and not mem.dims
        if side and under and conds_key(under[-1]) == conds_key(mem) and adjacent(res, under[-1], mem, filler):
            under.append(mem)
            continue
        if under:
            out += under_stretch(res, under)
            under = []
        if side:
            under = [mem]
            continue
        if plain:
            run = [mem]
        elif mem.bit is None and mem.cond is None:
            out.append(Value('v(%s);' % ref(mem.instance, mem.path), member_size(res, mem), [mem]))
        elif bit_of_scalar(mem) and out and getattr(out[-1], 'bits_of', None) == (mem.instance, mem.path):
            out[-1] = masked_bits(out[-1].members + [mem])
        else:
            out += normalised(res, mem)
            if bit_of_scalar(mem):
                out[-1].bits_of = (mem.instance, mem.path)
    if run:
        out.append(stretch(res, run))
    if under:
        out += under_stretch(res, under)
    return out


def under_stretch(res, run):
    """Members side by side under the same conditions: one compare of their bytes while one holds."""
    if len(run) == 1:
        return normalised(res, run[0])
    first, last = run[0], run[-1]
    length = last.offset + member_size(res, last) - first.offset
    v = Value('v.under_bytes(%s, reinterpret_cast<const unsigned char*>(&%s), %d);' % (
        conds_expr(first), ref(first.instance, first.path), length), length, run)
    v.check = 'static_assert(offsetof(%s, %s) + sizeof(%s::%s) - offsetof(%s, %s) == %d, "%s .. %s");' % (
        last.struct, last.field, last.struct, last.field, first.struct, first.field, length,
        first.field, last.field)
    return [v]


def place(res, v):
    """Where a value lies, when it is taken as it lies in a laid-out struct (a stretch of its members, or
    selected bits of one scalar member): (instance, prefix, struct), its first byte in the struct, its
    bytes and the mask of the bits it holds over those bytes; else None."""
    mems = v.members
    if not mems or getattr(v, 'window', None):
        return None
    first = mems[0]
    if first.offset is None:
        mems = [own_placed(res, m) for m in mems]
        if any(m is None for m in mems):
            return None
        first = mems[0]
    if any(m.offset is None or m.instance != first.instance or m.prefix != first.prefix or
           m.struct != first.struct or m.cond is not None for m in mems):
        return None
    s = res.structs.get(first.struct)
    if s is None or s.size is None:
        return None
    if first.bit is not None:
        if not getattr(v, 'bits_of', None) or first.dims:
            return None
        size = scalar_size(first.ctype)
        mask = sum(1 << m.bit for m in mems)
    else:
        if any(m.bit is not None for m in mems):
            return None
        last = mems[-1]
        size = last.offset + member_size(res, last) - first.offset
        mask = (1 << (8 * size)) - 1
    if size > 8 or first.offset + size > s.size:
        return None
    return (first.instance, first.prefix, first.struct), first.offset, size, mask


def own_layout(res, name):
    """A class's own members laid out from its first one, in declaration order (the compiler lays them
    out so after its bases; the window's checks hold it to that): {field: offset}, with the size of the
    whole stretch as Struct.size of a stand-in struct; None when a member's size is not known."""
    cache = res.__dict__.setdefault('own_layouts', {})
    if name in cache:
        return cache[name]
    s = res.structs.get(name)
    out = None
    if s is not None and s.is_class:
        out, off = {}, 0
        laid = s.fields if s.unknown_from is None else s.fields[:s.unknown_from]
        for f in laid:
            t = setsmod.layout(res.structs, f.ctype)
            if t is None or any(not isinstance(d, int) for d in f.dims):
                out = None
                break
            size, a = t
            n = 1
            for d in f.dims:
                n *= d
            off = (off + a - 1) // a * a
            out[f.name] = off
            off += size * n
        if out is not None:
            stand_in = setsmod.Struct(name + '::own', [], False)
            stand_in.size = off
            stand_in.fields = laid
            stand_in.owner = name
            res.structs[stand_in.name] = stand_in
    cache[name] = out
    return out


def own_placed(res, m):
    """A class's own member as a member of the stand-in struct of its own members (offsets from the first)."""
    offsets = own_layout(res, m.struct)
    if offsets is None or m.field not in offsets or m.prefix:
        return None
    c = copy.copy(m)
    c.struct = m.struct + '::own'
    size = member_size(res, m)
    c.offset = offsets[m.field] + (m.index or 0) * (size if m.index is not None else 0)
    c.size = size
    return c


def window_checks(res, key, members, at, width):
    """The checks that a window lies as the generator laid it out."""
    fields = sorted(set((m.struct, m.field) for m in members))
    name = key[2]
    if name.endswith('::own'):
        cls = res.structs[name].owner
        own = [f.name for f in res.structs[cls].fields]
        offsets = own_layout(res, cls)
        last = res.structs[name].fields[-1].name
        asserts = ['static_assert(offsetof(%s, %s) - offsetof(%s, %s) == %d, "%s");'
                   % (cls, f, cls, own[0], offsets[f], f) for _, f in fields]
        asserts.append('static_assert(offsetof(%s, %s) + sizeof(%s::%s) - offsetof(%s, %s) == %d, '
                       '"%s: its own members");' % (cls, last, cls, last, cls, own[0], res.structs[name].size, cls))
        return ('_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \\"-Winvalid-offsetof\\"") '
                + ' '.join(asserts) + ' _Pragma("GCC diagnostic pop")')
    s = res.structs[name]
    asserts = ['static_assert(offsetof(%s, %s) == %d, "%s");' % (st, f, s.field(f).offset, f) for st, f in fields]
    asserts.append('static_assert(sizeof(%s) >= %d, "%s: the word around it");' % (name, at + width, fields[0][1]))
    return ' '.join(asserts)


def windows(res, vals):
    """Values that lie within eight bytes of one struct, compared as one masked word of four or eight
    bytes (the other bytes masked off: one load and compare instead of one per value). Each window takes
    the place of its first value in the visit; a value alone in its window stays as it was."""
    placed = {}
    for i, v in enumerate(vals):
        p = place(res, v)
        if p is not None:
            placed.setdefault(p[0], []).append((p[1], i, p[2], p[3]))
    merged = {}  # index of a window's first value -> the window; None for the values it took in
    for key, items in placed.items():
        items.sort()
        size = res.structs[key[2]].size
        k = 0
        while k < len(items):
            j = k + 1
            while j < len(items) and items[j][0] + items[j][2] - items[k][0] <= 8 and \
                    items[j][0] >= items[j - 1][0] + items[j - 1][2]:
                j += 1
            group = items[k:j]
            k = j
            if len(group) < 2 and group[0][2] in (1, 2, 4, 8):
                continue
            start, end = group[0][0], max(g[0] + g[2] for g in group)
            width = 4 if end - start <= 4 else 8
            at = min(start, size - width)
            if at < 0:
                continue
            mask = 0
            for off, _, _, m in group:
                mask |= m << (8 * (off - at))
            first = vals[group[0][1]].members[0]
            base = ref(first.instance, first.path)
            back = group[0][0] - at
            members = [m for _, i, _, _ in group for m in vals[i].members]
            where = 'reinterpret_cast<const unsigned char*>(&%s)%s' % (base, ' - %d' % back if back else '')
            w = Value('v.masked(%s, %d, 0x%xULL);' % (where, width, mask), width, members)
            w.window = True
            w.check = window_checks(res, key, [own_placed(res, m) or m if m.offset is None else m
                                               for m in members], at, width)
            merged[group[0][1]] = w
            for _, i, _, _ in group[1:]:
                merged[i] = None
    out = []
    for i, v in enumerate(vals):
        if i in merged:
            if merged[i] is not None:
                out.append(merged[i])
        else:
            out.append(v)
    return out


def bit_of_scalar(mem):
    return mem.bit is not None and mem.cond is None and not mem.dims and mem.ctype in MASKABLE


# The types whose selected bits are compared as one masked value, with the literal suffix of the mask.
MASKABLE = {'CData': 'U', 'SData': 'U', 'IData': 'U', 'QData': 'ULL'}


def masked_bits(mems):
    """Several bits of one member (one after the other in a visit): the member with the other bits
    masked off, one value."""
    first = mems[0]
    mask = sum(1 << b for b in sorted(set(m.bit for m in mems)))
    v = Value('v(static_cast<%s>(%s & 0x%x%s));' % (first.ctype, ref(first.instance, first.path), mask,
                                                     MASKABLE[first.ctype]),
              scalar_size(first.ctype), mems)
    v.bits_of = (first.instance, first.path)
    return v


def same_place(a, b):
    return a.instance == b.instance and a.path == b.path


def covers(writer, mem):
    """Whether a written member covers the read member (whole, or the same bit)."""
    if writer.instance != mem.instance:
        return False
    if writer.path == mem.path:
        return writer.bit is None or writer.bit == mem.bit
    # A whole struct element or array written covers its members.
    return mem.path.startswith(writer.path + '.') or mem.path.startswith(writer.path + '[')


def raw(mem):
    """The member as it lies (no bit, no condition), and its condition's member."""
    out = [setsmod.Member(mem.instance, mem.path, mem.struct, mem.field, ctype=mem.ctype, dims=mem.dims,
                          index=mem.index)]
    out[0].prefix, out[0].offset, out[0].size = mem.prefix, mem.offset, mem.size
    if mem.cond is not None:
        c = mem.cond
        m = setsmod.Member(c.instance, c.path, c.struct, c.field, ctype=c.ctype, dims=c.dims, index=c.index)
        m.prefix, m.offset, m.size = c.prefix, c.offset, c.size
        out.append(m)
    return out


def unique(members):
    out = []
    for m in members:
        if not any(same_place(m, x) and m.bit == x.bit and (m.cond is None) == (x.cond is None) for x in out):
            out.append(m)
    return out


def exclusive(step):
    """What only the step writes: its own, and its writes that are not among its reads."""
    return step.own + [w for w in step.writes if not any(same_place(w, r) and w.bit == r.bit
                                                         for r in step.reads)]


def is_reset_cond(mem, reset):
    c = mem.cond
    return c is not None and c.instance == reset.instance and c.path == reset.path and c.bit is None


TYPES = {'CData': 'std::uint8_t', 'SData': 'std::uint16_t', 'IData': 'std::uint32_t', 'QData': 'std::uint64_t'}


def header_text(text):
    """A visit's line for the header, where the model's types are not declared (the same types)."""
    return re.sub(r'\b[CSIQ]Data\b', lambda m: TYPES[m.group(0)], text)


def rec(block):
    """A declared step's name in the layer's records (its block without the leading underscore)."""
    return block.lstrip('_')


def written_by(s):
    """What a declared step writes: its own members and its writes."""
    return s.own + s.writes


def filler(g):
    """The filler test of values() for a group: a member that only the group's steps write."""
    return lambda name: any(f == name for _, f in g.filler)


def checks(vals):
    """The static checks of the values' stretches (their lengths as the declarations' expansion found
    them)."""
    return [v.check for v in vals if getattr(v, 'check', None)]


def visit(name, vals):
    """A visit of the values, over the symbol table: `v(...)` of each value in order."""
    out = ['template <typename V>',
           'VT_LAYER_INLINE inline void %s(Vtestbench__Syms* __restrict vlSymsp, V&%s) {'
           % (name, ' v' if vals else '')]
    out += ['    ' + v.text for v in vals]
    out += ['    (void)vlSymsp;', '}']
    return out


def forward(name, target):
    """A visit that is the header's visit `target` (vt_layer::, over the symbol table's type)."""
    return ['template <typename V>',
            'VT_LAYER_INLINE inline void %s(Vtestbench__Syms* __restrict vlSymsp, V& v) {' % name,
            '    vt_layer::%s(vlSymsp, v);' % target, '}']
