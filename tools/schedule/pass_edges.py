"""What the pass and the reference pass share (pass_writer.py, reference_pass.py): the pass's opening
lines, each edge's bit and the trigger tests on the edge words, and the edge bookkeeping that ends a
pass.

Every edge of a pass is one bit: rising edges in `rise`, falling edges in `fall`, bit numbers in the
order of the list's edges of each kind. The pass computes them at the list's `sample` steps: a signal
array's edges a word at a time (`rose_bytes`), a run of one-byte members that lie side by side likewise
(`rose_run`, behind the test, folded by the compiler, that they do), and the rising edges at once when
none of them rose or every clock of CLOCK_FAMILY did. The bookkeeping copies the tested values into
their recorded values (`__Vclklast__`), whole arrays and such runs as one memcpy, and the copied signals
into their sampled copies (`__VinpClk__`), those only when a copy moved (`copiesMoved`).
"""
import os
import re

import sets as setsmod
from schedule_list import ROOT, mask, trigger_text

PREAMBLE = [
    '    Vtestbench* const __restrict t = vlSymsp->TOPp;',
    '    Vtestbench_processor_core& core = vlSymsp->core;',
    '    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;',
    '    Vtestbench_testbench& tb = vlSymsp->tb;',
    '    Vtestbench_tlproc_simulator_top& simtop = vlSymsp->simtop;',
    '    Vtestbench_amba_peripherals& periph = vlSymsp->periph;',
    '    Vtestbench_amba_apb0_peripherals& apb0 = vlSymsp->apb0;',
    '    (void)sim; (void)simtop; (void)periph;',
    '',
]


def bookkeeping(order, copies_guard=False):
    out = ['', '    // Edge bookkeeping for the next pass: first the recorded values, then the sampled copies.']
    if not copies_guard:
        for e in order:
            out.append('    %s = %s;' % (e.last, e.value))
    else:
        # Whole arrays at once: a signal array and its recorded values (or sampled copies) have the
        # same shape.
        direct = [e for e in order if not e.source]
        singles = []
        for d, sr, n, e in array_groups(direct, lambda e: e.last, lambda e: e.value):
            if d is None:
                singles.append(e)
                continue
            out += ['    ' + text for text in run_bookkeeping(singles)]
            singles = []
            out.append('    std::memcpy(%s, %s, %d);' % (d, sr, n))
        out += ['    ' + text for text in run_bookkeeping(singles)]
        out.append('    if (copiesMoved) {  // else every recorded copy already equals its copy')
        for text in grouped(order, lambda e: e.source, lambda e: e.last, lambda e: e.value):
            out.append('        ' + text)
        out.append('    }')
        for text in grouped(order, lambda e: e.source, lambda e: 't->__VinpClk__' + e.member,
                            lambda e: e.source):
            out.append('    ' + text)
        return out
    for e in order:
        if e.source:
            out.append('    t->__VinpClk__%s = %s;' % (e.member, e.source))
    return out


ELEMENT = re.compile(r'(.+)\[(\d+)\]$')


def array_groups(edges, dest, src):
    """The edges in runs of whole arrays: (base dest, base src, count) for an array whose elements
    0..n-1 are all among the edges, with matching indices on both sides; None entries for the rest."""
    by_base = {}
    for e in edges:
        md, ms = ELEMENT.match(dest(e)), ELEMENT.match(src(e))
        if md and ms and md.group(2) == ms.group(2):
            by_base.setdefault((md.group(1), ms.group(1)), []).append(int(md.group(2)))
    whole = {k: len(v) for k, v in by_base.items() if sorted(v) == list(range(len(v))) and len(v) > 1}
    out = []
    done = set()
    for e in edges:
        md, ms = ELEMENT.match(dest(e)), ELEMENT.match(src(e))
        key = (md.group(1), ms.group(1)) if md and ms else None
        if key in whole:
            if key not in done:
                done.add(key)
                out.append((key[0], key[1], whole[key], e))
            continue
        out.append((None, None, 0, e))
    return out


def grouped(order, keep, dest, src):
    """The copies of the kept edges, a whole array as one memcpy, and a stretch of consecutive copies
    from one instance whose sources and destinations both lie side by side as one memcpy of the
    stretch (behind the test, folded by the compiler, that they do; else the copies one by one)."""
    items = []
    for d, sr, n, e in array_groups([e for e in order if keep(e)], dest, src):
        items.append((dest(e), src(e), 1, False) if d is None else (d, sr, n, True))
    out = []
    for run in copy_runs(items):
        lines = [('%s = %s;' % (d, sr)) if not arr else ('std::memcpy(%s, %s, %d);' % (d, sr, n))
                 for d, sr, n, arr in run]
        if len(run) == 1:
            out += lines
            continue
        checks = ' '.join('static_assert(VT_LIES_AFTER(%s, %s, %s), "%s");' % (cls, a, b, b)
                          for side in (0, 1) for cls, a, b in adjacent_fields(run, side))
        out.append('_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \\"-Winvalid-offsetof\\"") %s '
                   '_Pragma("GCC diagnostic pop")' % checks)
        out.append('copy_bytes<%d>(reinterpret_cast<unsigned char*>(&%s), reinterpret_cast<const unsigned char*>(&%s));'
                   % (sum(n for _, _, n, _ in run), run[0][0], run[0][1]))
    return out


def adjacent_fields(run, side):
    """(class, a, b) for each two neighbouring copies of a run on one side (0: destinations)."""
    out = []
    for x, y in zip(run, run[1:]):
        mx, my = COPY_EXPR.match(x[side]), COPY_EXPR.match(y[side])
        out.append((setsmod.CLASSES['top' if mx.group(2) else mx.group(1)], mx.group(3), my.group(3)))
    return out


def byte_fields(instance):
    """The one-byte data members of an instance's class (the top object: `t`) as name -> place in the
    class's list of data members: two with neighbouring places lie side by side."""
    cls = setsmod.CLASSES['top' if instance == 't' else instance]
    if cls not in _BYTE_FIELDS:
        structs = {}
        setsmod.parse_header(os.path.join(ROOT, 'model', 'frame', cls + '.h'), structs)
        fields = structs[cls].fields if cls in structs else []
        _BYTE_FIELDS[cls] = {f.name: k for k, f in enumerate(fields) if f.ctype == 'CData'}
    return _BYTE_FIELDS[cls]


_BYTE_FIELDS = {}
COPY_EXPR = re.compile(r'(?:(\w+)\.|(t)->)(\w+)$')


def copy_runs(items):
    """Consecutive copies (dest, src, bytes, array) whose sources lie side by side in one instance's
    class and whose destinations likewise (one-byte members declared one after the other), in runs of
    three or more; one-copy lists for the rest."""
    def next_to(a, b):
        ma, mb = COPY_EXPR.match(a), COPY_EXPR.match(b)
        if not ma or not mb or (ma.group(1) or ma.group(2)) != (mb.group(1) or mb.group(2)):
            return False
        places = byte_fields(ma.group(1) or ma.group(2))
        pa, pb = places.get(ma.group(3)), places.get(mb.group(3))
        return pa is not None and pb == pa + 1
    runs = []
    for it in items:
        prev = runs[-1][-1] if runs else None
        if prev is not None and next_to(prev[1], it[1]) and next_to(prev[0], it[0]):
            runs[-1].append(it)
        else:
            runs.append([it])
    return runs_of_three(runs)


def runs_of_three(runs):
    """Runs of three or more as they are; the items of shorter ones as one-item lists."""
    out = []
    for r in runs:
        if len(r) >= 3:
            out.append(r)
        else:
            out += [[it] for it in r]
    return out


MEMBER = re.compile(r'(\w+)\.(\w+)$')


def member_runs(edges):
    """Runs of three or more consecutive directly tested rising edges of separate one-byte members of
    one instance with consecutive bits: lists of edges (one-edge lists for the rest)."""
    out = []
    for e in edges:
        m = MEMBER.match(e.value) if e.pol == 'pos' and not e.source else None
        prev = out[-1][-1] if out else None
        pm = MEMBER.match(prev.value) if prev is not None and prev.pol == 'pos' and not prev.source else None
        if m and pm and pm.group(1) == m.group(1) and e.bit == prev.bit + 1 and len(out[-1]) < 16:
            out[-1].append(e)
        else:
            out.append([e])
    return runs_of_three(out)


def side_by_side(run):
    """The test, folded by the compiler, that a run's members and their recorded values each lie side
    by side (else the per-member code runs)."""
    n = len(run) - 1
    return '&%s - &%s == %d && &%s - &%s == %d' % (run[-1].value, run[0].value, n, run[-1].last, run[0].last, n)


def run_bookkeeping(edges):
    out = []
    for run in member_runs(edges):
        if len(run) == 1:
            out.append('%s = %s;' % (run[0].last, run[0].value))
            continue
        out.append('if (%s) {' % side_by_side(run))
        out.append('    std::memcpy(&%s, &%s, %d);' % (run[0].last, run[0].value, len(run)))
        out.append('} else {')
        out += ['    %s = %s;' % (e.last, e.value) for e in run]
        out.append('}')
    return out


def direct_edges(edges):
    """Edge computations for directly tested signals: the rising edges first at once, when every such
    signal is 0 (none rose: a pass of the main clock's falling edge) or every one of the main clock's
    family is 1 with its recorded value 0 (each rose: a clock pass; the others, which need not rise with
    it, then each as below), else each group as below; the falling edges as below."""
    pos = [e for e in edges if e.pol == 'pos']
    if len(pos) < 2:
        return direct_edge_groups(edges)
    neg = [e for e in edges if e.pol != 'pos']
    now, rose_all, layout = [], [], []
    singles = []
    # With clocks of the main clock's family among them, the all-rose test takes those alone (the others,
    # which need not rise with them, are then computed each); else it takes them all.
    split = any(in_clock_family(e) for e in pos)
    others = []  # rising edges outside the main clock's family, when split

    def add(value, last, n, family):
        """A group of n one-byte signals side by side (value and recorded value: addresses); `family`:
        they are clocks of the main clock's family."""
        for at in range(0, n, 8):
            k = min(8, n - at)
            v = value if at == 0 else '%s + %d' % (value, at)
            l = last if at == 0 else '%s + %d' % (last, at)
            now.append('lanes<%d>(%s)' % (k, v))
            if family:
                rose_all.append('(lanes<%d>(%s) ^ kLaneOnes<%d>) | lanes<%d>(%s)' % (k, v, k, k, l))

    def flush():
        for run in member_runs(singles):
            fam = all(in_clock_family(e) for e in run) or not split
            if len(run) == 1:
                add('&' + run[0].value, '&' + run[0].last, 1, fam)
            else:
                layout.append(side_by_side(run))
                add('&' + run[0].value, '&' + run[0].last, len(run), fam)
            if not fam:
                others.extend(run)
        del singles[:]
    for d, sr, n, e in array_groups(pos, lambda e: e.last, lambda e: e.value):
        if d is None:
            singles.append(e)
            continue
        flush()
        members = [x for x in pos if ELEMENT.match(x.last) and ELEMENT.match(x.last).group(1) == d]
        members.sort(key=lambda x: int(ELEMENT.match(x.last).group(2)))
        fam = all(in_clock_family(x) for x in members) or not split
        if not fam:
            others.extend(members)
        if [x.bit for x in members] == list(range(members[0].bit, members[0].bit + n)) and n <= 8:
            add(sr, d, n, fam)
        else:
            for x in members:
                add('&' + x.value, '&' + x.last, 1, fam)
    flush()
    where = ''.join('(%s) && ' % c for c in layout)
    out = ['if (%s(%s) == 0) {' % (where, ' | '.join(now)),
           '    // none of them rose',
           '} else if (%s(%s) == 0) {' % (where, ' | '.join(rose_all)),
           '    rise |= 0x%xULL;' % mask([e for e in pos if e not in others], 'rise')]
    out += ['    ' + t for t in direct_edge_groups([e for e in pos if e in others])]
    out.append('} else {')
    out += ['    ' + t for t in direct_edge_groups(pos)]
    out.append('}')
    return out + direct_edge_groups(neg)


def direct_edge_groups(edges):
    """Edge computations for directly tested signals, whole arrays at once where an array's elements
    have consecutive bits of one word, and runs of members that lie side by side likewise."""
    out = []
    singles = []
    for d, sr, n, e in array_groups(edges, lambda e: e.last, lambda e: e.value):
        if d is None:
            singles.append(e)
            continue
        out += flush_singles(singles)
        singles = []
        if d is not None:
            members = [x for x in edges if ELEMENT.match(x.last) and ELEMENT.match(x.last).group(1) == d]
            members.sort(key=lambda x: int(ELEMENT.match(x.last).group(2)))
            if all(x.pol == e.pol for x in members) and \
                    [x.bit for x in members] == list(range(members[0].bit, members[0].bit + n)):
                fn = 'rose_bytes' if e.pol == 'pos' else 'fell_bytes'
                out.append('%s |= %s<%d>(%s, %s) << %d;' % (e.word, fn, n, sr, d, members[0].bit))
                continue
            for x in members:
                fn = 'rose' if x.pol == 'pos' else 'fell'
                out.append('%s |= %s(%s, %s, %d);' % (x.word, fn, x.value, x.last, x.bit))
            continue
    out += flush_singles(singles)
    return out


def single_edge(e):
    fn = 'rose' if e.pol == 'pos' else 'fell'
    return '%s |= %s(%s, %s, %d);' % (e.word, fn, e.value, e.last, e.bit)


def flush_singles(edges):
    out = []
    for run in member_runs(edges):
        if len(run) == 1:
            out.append(single_edge(run[0]))
            continue
        out.append('if (%s) {' % side_by_side(run))
        out.append('    rise |= rose_run<%d>(&%s, &%s) << %d;' % (len(run), run[0].value, run[0].last, run[0].bit))
        out.append('} else {')
        out += ['    ' + single_edge(e) for e in run]
        out.append('}')
    return out


# The main clock and the clocks the clock blocks copy from it (the harts', units', FPUs' and banks'
# clocks and the ten peripheral clocks): on a pass where all of them rose (`clockPass`, every rising
# clk), a trigger with any of them fires without testing its terms. Only the test's order rests on this
# list: any other pass tests the terms.
CLOCK_FAMILY = ('clk', 'hart_clk', 'unit_clk', 'fpu_clk', 'bank_clk', 'i2c_master_pclk', 'spi0_pclk', 'spi1_pclk',
                'uart0_pclk', 'uart1_pclk', 'uart2_pclk', 'timer32_0_pclk', 'timer32_1_pclk', 'timer16_0_pclk',
                'timer16_1_pclk')


def in_clock_family(e):
    return e.pol == 'pos' and e.member.split('[')[0] in CLOCK_FAMILY and not e.source


def bit_test(trigger):
    """The trigger's test on the edge words. A trigger with a clock of the main clock's family tests
    `clockPass` first: on a clock pass it fires, and the test ends there. Else a trigger with a rising
    clock among several terms tests that clock's bit first, on its own."""
    if any(in_clock_family(e) for e in trigger):
        return 'clockPass || (%s)' % mask_test(trigger)
    return terms_test(trigger)


def terms_test(trigger):
    """The test on the trigger's terms alone: a rising clock among several terms first, on its own."""
    rising = [e for e in trigger if e.pol == 'pos']
    if rising and len(trigger) > 1:
        first = next((e for e in rising if e.member == 'clk'), rising[0])
        rest = [e for e in trigger if e is not first]
        return '(rise & 0x%xULL) || (%s)' % (1 << first.bit, mask_test(rest))
    return mask_test(trigger)


def trigger_test(trigger, variant):
    """The trigger's test in one of the pass's two sequences: on a clock pass (`clock`) a trigger with a
    clock of the family fires untested (None) and any other is tested on its terms; on any other pass
    (`other`) clockPass is false, and the test is on the terms, a rising clock among several first."""
    family = any(in_clock_family(e) for e in trigger)
    if variant == 'clock' and family:
        return None
    if variant is None:
        return bit_test(trigger)
    return terms_test(trigger)


def if_open(ind, test, trigger):
    if test is None:
        return '%s{  // %s' % (ind, trigger_text(trigger))
    return '%sif (%s) {  // %s' % (ind, test, trigger_text(trigger))


def mask_test(trigger):
    parts = []
    for word in ('rise', 'fall'):
        m = mask(trigger, word)
        if m:
            parts.append('(%s & 0x%xULL)' % (word, m))
    if len(parts) == 1:
        return parts[0][1:-1]
    return ' | '.join(parts)
