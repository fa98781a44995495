"""The input words of a kept record's blocks, generated from their declaration in kept.follows.

A record that skips a block while the block's inputs are those of a tracked edge keeps them as one
64-bit word per block (the debugger's skip at rest, model/debug/ocd_quiet.h). The word's inputs are
declared in the part's block of tools/schedule/designs/kept.follows (`inputs`, `word`, `input`: format
at the top of kept_follows.py); this module writes, for each word, the inline function that forms it,
into the header the part names. The read-set lint holds the declaration to the code: the word's block
reads nothing outside the part's compares, the word's inputs and ignores.

Each input takes the bytes of its type from the word's low end on (a masked member its type's bytes;
members read as one word the bytes from the first to the end of the last; a byte a function forms
one byte), in declaration order; a word holds 64 bits at most.

A word whose block latches some inputs (`latch`: the FPUs' arbiters) holds its plain inputs from the
low end, then one byte per arbiter: while the arbiter latches, its holder's `held` input with a flag
above it. The holders' `operand`s, too wide for the word, get the functions that take and compare
them (`take`, `same_inputs`), beside `plain_inputs` (the word while no arbiter latches) and
`any_latching`. The lint holds the word's block and the part's `skips` to the part's compares and
the words' inputs.

A record that compares every byte its block reads or writes (the sample capture unit's idle edge,
model/apb/apb_quiet.h) declares that set as a visit (`visit`, `own`, `state`, `gates`, `input`,
`each`); this module writes the visit's function (model/system/sample_capture_inputs.h): one call of
v for each value in declaration order, an input under a condition through `apb_quiet::gated` (0 while
it is off), the copies of an `each` in a loop behind one test of its conditions. The lint holds the
block to the set and the values' functions to their lines.

  headers(root) -> [(path, text)]   used by gen_schedule.py (and its --check)
"""
import os

import kept_follows
import sets


class InputsError(Exception):
    pass


def _size(m, where):
    size = sets.SCALARS.get(m.ctype)
    if size is None or m.dims:
        raise InputsError('%s: %s.%s is not a scalar member' % (where, m.instance, m.path))
    return size


def _mask_text(mask, size):
    return '0x%0*Xu' % (2 * size if mask >> 8 else 1, mask)


def _constant(function, field):
    return 'k' + ''.join(w[:1].upper() + w[1:] for w in (function + '_' + field).split('_'))


def wrapped(lines, head, terms, sep, cont, limit):
    """The terms joined by sep after head; a line that would pass limit goes to lines and the next
    starts with cont. Returns the last line."""
    body = head + terms[0]
    for t in terms[1:]:
        if len(body) + len(t) + len(sep) > limit:
            lines.append(body)
            body = cont + t
        else:
            body += sep + t
    return body


def word_function(word):
    """The C++ of one word's function."""
    setup = []
    terms = []
    named = []
    formed = []
    shift = 0
    for n, inp in enumerate(word.inputs):
        if inp.former:
            # Formed first, as the word's other bytes are read after it.
            formed.append('    const unsigned byte%d = %s(vlSymsp);' % (n, inp.former))
            value, width = 'byte%d' % n, 1
        elif len(inp.members) == 1:
            m = inp.members[0]
            width = _size(m, inp.where)
            value = m.expr()
            if inp.mask is not None:
                if inp.mask >> (8 * width):
                    raise InputsError('%s: the mask is wider than %s' % (inp.where, m.path))
                value = '%s & %s' % (value, _mask_text(inp.mask, width))
        else:
            first, last = inp.members
            if first.offset is None or last.offset is None or first.prefix != last.prefix:
                raise InputsError('%s: %s and %s are not laid out in one struct' % (inp.where, first.path, last.path))
            span = last.offset + _size(last, inp.where) - first.offset
            load = 1
            while load < span:
                load *= 2
            if span <= 0 or load > 8:
                raise InputsError('%s: %s .. %s is not one word of 8 bytes at most' % (inp.where, first.path, last.path))
            mask = 0
            for m in inp.members:
                mask |= ((1 << (8 * _size(m, inp.where))) - 1) << (8 * (m.offset - first.offset))
            if inp.mask is not None:
                mask &= inp.mask
            ctype = {1: 'std::uint8_t', 2: 'std::uint16_t', 4: 'std::uint32_t', 8: 'std::uint64_t'}[load]
            name = 'word%d' % n
            setup += ['    // %s and %s, read as one word, what lies between them masked off.' % (first.field, last.field),
                      '    static_assert(offsetof(%s, %s) == offsetof(%s, %s) + %d);' % (
                          first.struct, last.field, first.struct, first.field, last.offset - first.offset),
                      '    static_assert(offsetof(%s, %s) + sizeof(%s) <= sizeof(%s));' % (
                          first.struct, first.field, ctype, first.struct),
                      '    %s %s;' % (ctype, name),
                      '    std::memcpy(&%s, &%s, sizeof %s);' % (name, first.expr(), name)]
            value, width = '%s & %s' % (name, _mask_text(mask, load)), (mask.bit_length() + 7) // 8
        if shift + 8 * width > 64:
            raise InputsError('%s: the word %s holds more than 64 bits' % (inp.where, word.function))
        bits = (inp.mask if inp.mask is not None and not inp.former and len(inp.members) == 1
                else mask if len(inp.members) == 2 and not inp.former else (1 << (8 * width)) - 1)
        named.append('constexpr std::uint64_t %s = 0x%Xull << %d;' % (
            _constant(word.function, inp.former or inp.members[0].field), bits, shift))
        term = 'std::uint64_t{%s}' % value
        terms.append(term if shift == 0 else '(%s << %d)' % (term, shift))
        shift += 8 * width
    if not terms:
        raise InputsError('%s: the word %s holds no input' % (word.where, word.function))
    lines = ['// The inputs of %s, and where each lies in the word.' % word.block] + named + [
        'inline std::uint64_t %s(const Vtestbench__Syms* __restrict vlSymsp) {' % word.function] + formed + setup
    body = wrapped(lines, '    return ', terms, ' | ', '           | ', 118)
    lines += [body + ';', '}']
    return '\n'.join(lines)


def _lanes(m, where):
    """A member read as one word: its bytes and its elements' bytes."""
    lane = sets.SCALARS.get(m.ctype)
    size = lane
    for d in m.dims:
        size = size * d if lane and isinstance(d, int) else None
    if lane is None or size not in (1, 2, 4, 8):
        raise InputsError('%s: %s.%s is not read as one word of 8 bytes at most' % (where, m.instance, m.path))
    return size, lane


def _bytes(size, pattern, lane):
    value = 0
    for n in range(size // lane):
        value |= pattern << (8 * lane * n)
    return value


def _ex(m):
    # A member of the instance the record's code names `c`.
    return 'c.%s' % m.path


def latched_word(word):
    """The C++ of a word whose block latches some inputs (`latch`): its plain inputs from the word's
    low end, then one byte per arbiter, its holder's `held` input with a flag above it while the
    arbiter latches (else 0); the `operand`s, which the word has no room for, are taken and compared
    by `take` and `same_inputs`, for the latching arbiters only."""
    latch = word.latch
    where = latch.where
    arbiters = latch.state.dims[0] if len(latch.state.dims) == 1 else 0
    if not arbiters or _lanes(latch.state, where) != (arbiters, 1) or latch.grant.dims != latch.state.dims:
        raise InputsError('%s: the latch names the arbiters\' state and grant bytes, one per arbiter' % where)
    plain = [i for i in word.inputs if i.kind == 'input']
    held = [i for i in word.inputs if i.kind == 'held']
    operands = [i for i in word.inputs if i.kind == 'operand']
    if len(held) != 1 or any(i.former or len(i.members) != 1 for i in word.inputs):
        raise InputsError('%s: a latching word holds plain members, one held byte and its operands' % where)
    fn = word.function
    state = latch.state
    lines = ['// The inputs of %s, and where each lies in the word: the plain ones from the low end, then a' % word.block,
             '// byte per arbiter, which holds its holder\'s %s with a flag while it latches (%s %d).' % (
                 held[0].members[0].field, state.field, latch.value)]
    setup = []
    terms = []
    shift = 0
    for n, inp in enumerate(plain):
        m = inp.members[0]
        size, lane = _lanes(m, inp.where)
        ctype = {1: 'std::uint8_t', 2: 'std::uint16_t', 4: 'std::uint32_t', 8: 'std::uint64_t'}[size]
        bits = (1 << (8 * size)) - 1
        setup.append('    %s word%d;' % (ctype, n))
        setup.append('    std::memcpy(&word%d, %s, sizeof word%d);' % (n, _ex(m), n))
        value = 'word%d' % n
        if inp.valid is not None:
            # A lane without its valid bit as 0: the valid bit, multiplied out over the lane's mask.
            if inp.valid != 1 or inp.mask is None or not inp.mask & 1 or lane != 1:
                raise InputsError('%s: a byte lane\'s valid bit is its bit 0, kept by its mask' % inp.where)
            setup.append('    const %s lanes%d = word%d & ((word%d & %s) * %s);' % (
                ctype, n, n, n, _mask_text(_bytes(size, 1, 1), size), _mask_text(inp.mask, 1)))
            value = 'lanes%d' % n
            bits = _bytes(size, inp.mask, 1)
        elif inp.mask is not None:
            value = '%s & %s' % (value, _mask_text(inp.mask, size))
            bits = inp.mask
        lines.append('constexpr std::uint64_t %s = 0x%Xull << %d;' % (_constant(fn, m.field), bits, shift))
        terms.append('std::uint64_t{%s}' % value if shift == 0 else '(std::uint64_t{%s} << %d)' % (value, shift))
        shift += 8 * size
    rest = shift
    if rest + 8 * arbiters > 64:
        raise InputsError('%s: the word %s holds more than 64 bits' % (where, fn))
    h = held[0]
    hm = h.members[0]
    if h.mask is None or h.mask >= 0x80:
        raise InputsError('%s: a held byte keeps the bits below its flag (mask)' % h.where)
    flag = 1 << h.mask.bit_length()
    lines.append('constexpr std::uint64_t %s = 0x%Xull << %d;  // arbiter j: << %d + 8 * j' % (
        _constant(fn, hm.field), h.mask | flag, rest, rest))

    def pick(m, inp):
        # A member per requester ([arbiter][requester]) or per hart (requester r of arbiter j: hart 2j + r).
        if m.dims == [arbiters, 2]:
            return '%s[j][holder]' % _ex(m)
        if m.dims == [2 * arbiters]:
            return '%s[2 * j + holder]' % _ex(m)
        raise InputsError('%s: %s.%s is neither [arbiter][requester] nor [hart]' % (inp.where, m.instance, m.path))

    hold = '(%s[j] >> %d) & 1' % (_ex(latch.grant), latch.bit)
    plain_fn = 'plain_inputs'
    lines += ['',
              '// The plain inputs: %s.' % ', '.join(i.members[0].field for i in plain),
              'inline std::uint64_t %s(const Core& c) {' % plain_fn] + setup
    lines.append('    return ' + ' | '.join(terms) + ';')
    lines += ['}',
              '',
              '// Some arbiter latches (%s %d).' % (state.field, latch.value),
              'inline bool any_latching(const Core& c) {',
              '    static_assert(sizeof %s == %d);' % (_ex(state), arbiters)]
    if arbiters != 2:
        raise InputsError('%s: two arbiters, one state byte each' % where)
    lines += ['    std::uint16_t state;',
              '    std::memcpy(&state, %s, sizeof state);' % _ex(state),
              '    return (state & 0xFF) == %d || (state >> 8) == %d;' % (latch.value, latch.value),
              '}',
              '',
              '// The word: the plain inputs and, for each arbiter that latches, its holder\'s %s with a flag.' % hm.field,
              'inline std::uint64_t %s(const Core& c) {' % fn,
              '    std::uint64_t small = %s(c);' % plain_fn,
              '    if (any_latching(c)) {',
              '        for (int j = 0; j < %d; ++j) {' % arbiters,
              '            if (%s[j] != %d) continue;' % (_ex(state), latch.value),
              '            const int holder = %s;' % hold,
              '            small |= std::uint64_t((%s & %d) | %d) << (%d + 8 * j);' % (pick(hm, h), h.mask, flag, rest),
              '        }',
              '    }',
              '    return small;',
              '}',
              '',
              '// An arbiter latches: its byte of the word holds a flag.',
              'inline bool latching(std::uint64_t small, int j) { return ((small >> (%d + 8 * j)) & 0xFF) != 0; }' % rest,
              '']
    count = len(operands)
    lines += ['// The latching holders\' operands (%s): the word has no room for them.' % ', '.join(
                  i.members[0].field for i in operands),
              'static_assert(sizeof(FpuQuietInputs::rs) == %d * %d * sizeof(std::uint64_t));' % (arbiters, count),
              'inline FpuQuietInputs take(const Core& c, std::uint64_t small) {',
              '    FpuQuietInputs in{};',
              '    in.small = small;',
              '    for (int j = 0; j < %d; ++j) {' % arbiters,
              '        if (!latching(small, j)) continue;',
              '        const int holder = %s;' % hold]
    lines += ['        in.rs[j][%d] = %s;' % (n, pick(i.members[0], i)) for n, i in enumerate(operands)]
    lines += ['    }',
              '    return in;',
              '}',
              '',
              '// The inputs now are those recorded: the same word (so the same arbiters latch; the operands of',
              '// one that does not are 0 in both) and the latching holders\' operands.',
              'inline bool same_inputs(const FpuQuietInputs& recorded, const Core& c, std::uint64_t small) {',
              '    if (small != recorded.small) return false;',
              '    for (int j = 0; j < %d; ++j) {' % arbiters,
              '        if (!latching(small, j)) continue;',
              '        const int holder = %s;' % hold]
    cmp = ['recorded.rs[j][%d] != %s' % (n, pick(i.members[0], i)) for n, i in enumerate(operands)]
    body = wrapped(lines, '        if (', cmp, ' || ', '            || ', 114)
    lines += [body + ')', '            return false;', '    }', '    return true;', '}']
    return '\n'.join(lines)


def visit_header(part, root):
    """The C++ of a part's visit (`visit`): one call of v for each value of the block's set, in order."""
    vis = part.visit
    if part.words:
        raise InputsError('%s: a part declares input words or a visit, not both' % vis.where)
    formers = []
    locals_ = set()
    params = []
    body = []

    def former_call(v):
        for a in v.args:
            if a not in locals_:
                raise InputsError('%s: %s is handed %s, which no line above names' % (v.where, v.former, a))
        if v.former not in formers:
            formers.append(v.former)
        return '%s(%s)' % (v.former, ', '.join(['vlSymsp'] + v.args))

    def condition(v, each):
        terms = []
        for t in v.when:
            name, _, mask = t.partition('&')
            if '.' in name:
                if mask or not each:
                    raise InputsError('%s: a member as a condition is bit k of it, in an "each"' % v.where)
                m = resolver.resolve(name, 0)
                if m.key()[:2] not in keyed:
                    raise InputsError('%s: the condition %s is no value the set holds above' % (v.where, name))
                terms.append('bit(%s, k)' % m.expr())
                continue
            if name not in locals_:
                raise InputsError('%s: the condition %s is no local that a line above names' % (v.where, name))
            terms.append('(%s & %s)' % (name, mask) if mask else 'bit(%s, k)' % name if each else name)
        return terms

    def element(m, each, where):
        if not each:
            return m.expr()
        if len(m.dims) != 1 or m.dims[0] != each.count:
            raise InputsError('%s: %s is no array of %d, one element per copy' % (where, m.path, each.count))
        return '%s[k]' % m.expr()

    def value_lines(v, each, pad):
        out = []
        if v.former:
            call = former_call(v)
        else:
            call = element(v.members[0], each, v.where)
            if v.mask is not None:
                call = '%s & 0x%X' % (call, v.mask)
        if v.name:
            if v.when:
                raise InputsError('%s: a local is seen at every edge (no "when")' % v.where)
            ctype = 'auto' if v.former else v.members[0].ctype
            out.append('%sconst %s %s = %s;' % (pad, ctype, v.name, call))
            out.append('%sv(%s);' % (pad, v.name))
            locals_.add(v.name)
        elif v.when:
            cond = condition(v, each)
            if len(cond) != 1:
                raise InputsError('%s: an input is seen under one condition' % v.where)
            if v.former or v.mask is not None:
                out.append('%sapb_quiet::gated_value(v, %s, [&] { return %s; });' % (pad, cond[0], call))
            else:
                out.append('%sapb_quiet::gated(v, %s, %s);' % (pad, cond[0], call))
        elif v.mask is not None:
            out.append('%sv(static_cast<%s>(%s));' % (pad, v.members[0].ctype, call))
        else:
            out.append('%sv(%s);' % (pad, call))
        return out

    resolver = sets.Resolver(root)
    keyed = set()
    for v in vis.values:
        where = v.where.rpartition(':')[2]
        if v.kind == 'own':
            first, last = v.members[0], v.members[-1]
            if first.prefix:
                raise InputsError('%s: an own stretch lies in the instance itself' % v.where)
            if v.range:
                body.append('    APB_QUIET_OWN_STRETCH(v, %s, %s, %s, %s);' % (
                    first.struct, sets.instance_expr(first.instance), first.field, last.field))
            else:
                body.append('    v.own(%s);' % first.expr())
        elif v.kind in ('state', 'gates'):
            call = '%s(vlSymsp)' % v.former
            formers.append(v.former)
            if v.kind == 'state':
                params.append('%s& %s' % (v.ctype, v.name))
                body.append('    %s = v.own_value([&] { return %s; });' % (v.name, call))
            else:
                body.append('    const auto %s = v.own_value([&] { return %s; });' % (v.name, call))
            locals_.add(v.name)
        elif v.kind == 'input':
            body += value_lines(v, None, '    ')
        else:
            if not v.values:
                raise InputsError('%s: an "each" holds the inputs indented below it' % v.where)
            cond = condition(v, None)
            sizes = ['sizeof %s[0]' % i.members[0].expr() if not i.former else
                     'sizeof %s' % former_call(i) for i in v.values]
            body.append('    if ((%s) == 0) {' % ' | '.join(cond))
            body.append('        // None of the inputs below is seen: their bytes as 0, left out of the armed test.')
            body.append(wrapped(body, '        constexpr unsigned kUnseen = %d * (' % v.count, sizes, ' + ',
                                '                                          + ', 114) + ');')
            body.append('        static_assert(kUnseen <= sizeof apb_quiet::kNoInputs);')
            body.append('        v.own_bytes(apb_quiet::kNoInputs, kUnseen);')
            body.append('    } else {')
            body.append('        for (unsigned k = 0; k < %d; ++k) {' % v.count)
            for i in v.values:
                body += value_lines(i, v, '            ')
                keyed.update(m.key()[:2] for m in i.members)
            body += ['        }', '    }']
        keyed.update(m.key()[:2] for m in v.members)
    out = ['// Generated by tools/schedule/gen_schedule.py (tools/schedule/kept_inputs.py) from the block of',
           '// %s in %s: do not edit. Every value one run of' % (part.name, kept_follows.FOLLOWS),
           '// %s reads or writes, as the record visits them (apb/apb_quiet.h): its own stretches, the' % vis.block,
           '// values formed of them, and its inputs as it can see them (0 while a condition of the set is off).',
           '//',
           '// Included within the unnamed namespace of the record\'s code, after apb/apb_quiet.h, frame/bits.h,',
           '// Vtestbench__Syms.h, the constants its conditions name and the functions that form its values:']
    text = '//'
    for n, f in enumerate(formers):
        word = ' %s%s' % (f, ',' if n + 1 < len(formers) else '.')
        if len(text) + len(word) > 110:
            out.append(text)
            text = '//'
        text += word
    out += [text,
           '',
           'template <typename V>',
           'APB_QUIET_INLINE inline void %s(%s) {' % (vis.function, ', '.join(
               ['Vtestbench__Syms* vlSymsp', 'V& v'] + params))]
    out += body + ['}', '']
    return '\n'.join(out)


def header(part, root):
    if part.visit:
        return visit_header(part, root)
    if any(w.latch for w in part.words):
        return latched_header(part)
    formers = sorted({i.former for w in part.words for i in w.inputs if i.former})
    out = ['// Generated by tools/schedule/gen_schedule.py (tools/schedule/kept_inputs.py) from the block of',
           '// %s in %s: do not edit. The input words of the blocks the' % (part.name, kept_follows.FOLLOWS),
           '// record skips, one per block (its skip compares the word with that of the tracked edge), and the',
           '// span of registers it compares.',
           '//',
           '// Included within the unnamed namespace of the record\'s code, after <cstddef>, <cstring>,',
           '// Vtestbench__Syms.h' + (' and the functions that form its bytes (%s).' % ', '.join(formers)
                                     if formers else '.'),
           '']
    out += [compared_span(part), '']
    for w in part.words:
        out += [word_function(w), '']
    return '\n'.join(out)


def latched_header(part):
    out = ['// Generated by tools/schedule/gen_schedule.py (tools/schedule/kept_inputs.py) from the block of',
           '// %s in %s: do not edit. The inputs the record keeps' % (part.name, kept_follows.FOLLOWS),
           '// (its skip compares them with those of the tracked cycle), and the span of the state it compares.',
           '//',
           '// Included within the unnamed namespace of the record\'s code, after <cstddef>, <cstring>,',
           '// Vtestbench__Syms.h and `using Core` (the class of the instance that holds them).',
           '']
    out += [compared_span(part), '']
    for w in part.words:
        out += [latched_word(w) if w.latch else word_function(w), '']
    return '\n'.join(out)


def compared_span(part):
    """The one range of registers the part compares as a span of bytes, and its start."""
    spans = [line for line in part.compare_lines if len(line) > 1 or not hasattr(line[0], 'instance')]
    if len(spans) != 1 or any(hasattr(m, 'instance') for m in spans[0]):
        raise InputsError('%s: %s compares one range of a struct\'s registers (compares Struct::a .. b)' %
                          (part.where, part.name))
    first, last = spans[0][0], spans[0][-1]
    return '\n'.join([
        '// The registers the record compares, as one span of bytes (%s::%s .. %s).' % (first.struct, first.field,
                                                                                     last.field),
        'constexpr std::size_t kComparedBegin = offsetof(%s, %s);' % (first.struct, first.field),
        'constexpr std::size_t kComparedEnd = offsetof(%s, %s) + sizeof(%s::%s);' % (
            first.struct, last.field, first.struct, last.field),
        'inline const unsigned char* compared_bytes(const %s& s) {' % first.struct,
        '    return reinterpret_cast<const unsigned char*>(&s.%s);' % first.field,
        '}'])


def headers(root):
    out = []
    for part in kept_follows.load(root):
        if part.header:
            out.append((part.header, header(part, root)))
    return out


if __name__ == '__main__':
    for path, text in headers(os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))):
        print('// ' + path)
        print(text)
