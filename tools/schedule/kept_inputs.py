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
    body = '    return ' + terms[0]
    for t in terms[1:]:
        if len(body) + len(t) + 3 > 118:
            lines.append(body)
            body = '           | ' + t
        else:
            body += ' | ' + t
    lines += [body + ';', '}']
    return '\n'.join(lines)


def header(part):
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
            out.append((part.header, header(part)))
    return out


if __name__ == '__main__':
    for path, text in headers(os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))):
        print('// ' + path)
        print(text)
