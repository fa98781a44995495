"""Writers' marks in the activity layer: reads that only declared steps write, compared only when marked.

A reader is an idle step outside a group, or a group of idle steps. Its read is `marked` when every
step that writes it is a declared step whose runs the layer sees (an idle step, or a follow step: its
run is in the generated test or call) and it is not the reader's own step (their `own` or `writes`
cover it, so nothing else writes it; a member a writer reads too may have other writers). Each such writer, when it runs, sets the reader's bit in
`VtLayer::marks` (the producer marks its readers); the reader compares its marked reads only when its
bit is set and clears the bit at each test. Between two tests of the reader its marked reads move only
when a writer ran, which set the bit. A read under a condition is marked only when the condition's
member is too. The record keeps every read (the marked ones after the others), taken and compared in
full around a run; the invalidation sets every bit.
"""
import copy

import values as valuesmod


def _writers(layer, mem, reader):
    """The declared steps that write (part of) mem, or None when mem may have other writers or the
    reader writes it."""
    covered = False
    names = []
    for s in layer.steps:
        for w in valuesmod.written_by(s):
            if valuesmod.covers(w, mem):
                covered = True
            if valuesmod.covers(w, mem) or valuesmod.covers(mem, w):
                if s.block not in names:
                    names.append(s.block)
    if not covered or any(n in reader for n in names):
        return None
    # A member that a writer reads too is one that others may write as well.
    for n in names:
        for r in layer.by_block[n].reads:
            if r.instance == mem.instance and (r.path == mem.path or valuesmod.covers(r, mem) or
                                               valuesmod.covers(mem, r)):
                return None
    return names


def _markable(layer, name):
    """Whether a writer's runs are seen by the layer (they can set the marks)."""
    s = layer.by_block[name]
    return s.mode in ('idle', 'follow') and not (s.mode == 'follow' and s.block in layer.group_of)


def _parts(mem):
    """The member read (its bit select kept) and its conditions' members."""
    part = copy.copy(mem)
    part.cond = None
    return [part] + valuesmod.conditions(mem)


def _split(layer, reads, reader):
    unmarked, marked, writers = [], [], set()
    for mem in reads:
        found = set()
        ok = True
        for part in _parts(mem):
            names = _writers(layer, part, reader)
            if not names or not all(_markable(layer, n) for n in names):
                ok = False
                break
            found.update(names)
        if ok:
            marked.append(mem)
            writers.update(found)
        else:
            unmarked.append(mem)
    return unmarked, marked, writers


def prepare(layer, trigger_of):
    """Splits each reader's reads (`.unmarked`, `.marked`), gives each reader with marked reads a bit
    (`.mark`), and each writer the readers it marks (`layer.marks_of`)."""
    layer.marks_of = {}
    readers = []
    for s in layer.steps:
        s.marked, s.unmarked, s.mark = [], list(s.reads), None
        # A step with a reset orders and tests its reads inline in the pass (resting.py): no marks.
        if s.mode == 'idle' and s.block not in layer.group_of and s.block not in getattr(layer, 'resting', {}):
            s.unmarked, s.marked, writers = _split(layer, s.reads, {s.block})
            if s.marked:
                readers.append((s, writers))
    for g in layer.groups:
        g.marked, g.mark = [], None
        if g.mode == 'idle':
            g.reads, g.marked, writers = _split(layer, g.reads, set(g.members))
            if g.marked:
                readers.append((g, writers))
    if len(readers) > 64:
        raise valuesmod.LayerError('more than 64 readers with marked reads')
    for i, (r, writers) in enumerate(readers):
        r.mark = i
        for w in writers:
            layer.marks_of[w] = layer.marks_of.get(w, 0) | (1 << i)


def header_fields():
    return ['    std::uint64_t marks;        // bit r: a writer of reader r\'s marked reads ran since its last test']


def invalidate_lines():
    return ['    l.marks = ~std::uint64_t{0};']


def run_mark(layer, block, l='l'):
    """The statement a writer runs with: it marks its readers (empty for a step that marks none)."""
    m = layer.marks_of.get(block)
    return ['%s.marks |= 0x%xULL;' % (l, m)] if m else []


def split_values(layer, s):
    """The visit of an idle step's reads: the unmarked ones, then the marked (their number of values in
    `s.marked_values`)."""
    unmarked = valuesmod.values(layer.res, getattr(s, 'unmarked', s.reads))
    marked = valuesmod.values(layer.res, getattr(s, 'marked', []))
    s.marked_values = len(marked)
    return unmarked + marked


def test_lines(s, name):
    """The compare of an armed idle step's reads: the marked ones only when its bit is set."""
    out = ['        reads_%s(vlSymsp, now);' % name]
    if s.marked:
        out.append('        if (marked) marked_%s(vlSymsp, now);' % name)
    return out


def take_lines(r):
    """A reader's bit, taken and cleared at its test (after the run-every-block lines)."""
    if r.mark is None:
        return []
    return ['    const bool marked = (l.marks >> %d) & 1;' % r.mark,
            '    l.marks &= ~(std::uint64_t{1} << %d);' % r.mark]


def record_lines(s, name, visitor):
    out = ['    reads_%s(vlSymsp, %s);' % (name, visitor)]
    if s.marked:
        out.append('    marked_%s(vlSymsp, %s);' % (name, visitor))
    return out


def group_values(layer, g):
    return valuesmod.values(layer.res, g.marked, valuesmod.filler(g), False, g.under) if g.marked else []


def group_test_lines(g):
    return ['        if (marked) union_marked_%s(vlSymsp, now);' % g.name] if g.marked else []


def group_record_lines(g):
    return ['    union_marked_%s(vlSymsp, record);' % g.name] if g.marked else []
