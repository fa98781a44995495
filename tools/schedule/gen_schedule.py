#!/usr/bin/env python3
"""Writes the evaluation pass and its reference from the schedule list, with the module classes'
declarations of the schedule's blocks, the block index (docs/blocks.md) and the core's settle order.

  gen_schedule.py           rewrite the generated files from model/frame/Vtestbench_schedule.txt
  gen_schedule.py --check   exit 1 (and name the file) when a generated file is not current

The pass and its reference are straight sequences of trigger tests and direct block calls in list order;
they differ only in how a trigger is tested:
- the pass (model/frame/Vtestbench_eval.cpp) computes every edge once, as a bit, at the list's `sample`
  steps (a signal array's edges, and a run of one-byte members side by side, a word at a time); a
  trigger test reads those bits, a trigger with a clock of CLOCK_FAMILY fires on `clockPass` alone
  (every clock of the family rose), and a run of triggered steps is skipped in one test when the pass
  has no edge at all; after the first sample the steps are written twice, for a clock pass (those
  triggers fire untested, a run of other triggered steps is skipped in one test of all their terms, and
  the copies of a replicated design side by side run in one call, vt_each::<prefix><suffix> of
  model/frame/replicas.h) and for any other pass;
- the reference pass (tests/differential/reference_pass.cpp) tests every term of every trigger on the
  signal bytes, as the pass did before; the differential test runs both and compares the model states.

The blocks of a correlator unit (`_..._core__unit<N>_...`) form the unit's window, from its first block
to its last. The pass opens the window with vt_unit_quiet::open, which may report the unit quiet (its
last clock edge changed nothing and its inputs are the same): the window's blocks are then skipped. The
window closes with vt_unit_quiet::close. On a clock pass vt_unit_quiet::all_quiet takes every unit's quick
test where the first window opens: when all pass (`unitsQuiet`), each run of consecutive unit blocks, with
the opens and closes among them, is skipped in one test. The reference pass runs every block as triggered.

The blocks of a hart held in reset are `held` steps of the activity layer (tools/schedule/designs/hart.sets);
held copies side by side (`held RESET each`) keep their all-copies call on a clock pass, behind one test of
their record that lets copy 0 run alone (tools/schedule/held.py).

The steps declared in tools/schedule/designs/*.sets (tools/schedule/sets.py) are wrapped in the tests of
the activity layer (tools/schedule/layer.py), which also writes the layer's records and tests into
model/frame/Vtestbench_layer.h and Vtestbench_layer.cpp; the reference pass calls the plain blocks.

Every block the list calls is declared in its module class (model/frame/Vtestbench_<module>.h, the part
between DECL_BEGIN and DECL_END, in pass order) and listed in docs/blocks.md with the source that defines it
and the function that implements it (tools/schedule/blocks.py finds them: a definition of the block, or a
per-copy VT_ENTRY line of model/frame/replicas.h), with the all-copies calls and the blocks that call the
system bus's stages. The core's time-zero settle (model/control/core_settle.cpp) runs its own part, then
core_settle_blocks() (model/control/core_settle_blocks.cpp, written here): the core's other combinational
blocks in pass order; the whole order is checked against the declared sets (no declared step settled after
a declared step that reads what it writes).

A declared `memo` step that is always run (tools/schedule/memo.py) and has reads that only an edge moves
runs in every pass with an edge and records after each run what a pass with no edge may move; a pass with
no edge (`quietPass`, after the last sample) skips it while those are as recorded.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layer as layermod  # noqa: E402
import blocks as blocksmod  # noqa: E402
import held as heldmod  # noqa: E402
import memo as memomod  # noqa: E402
import sets as setsmod  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
LIST = 'model/frame/Vtestbench_schedule.txt'
PASS = 'model/frame/Vtestbench_eval.cpp'
REFERENCE = 'tests/differential/reference_pass.cpp'

# Module class of each instance tag (the tag is the second field of a block name).
CLASSES = setsmod.CLASSES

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


class ListError(Exception):
    pass


class Edge:
    def __init__(self, pol, member, value, source):
        self.pol = pol          # 'pos' or 'neg'
        self.member = member    # suffix of __Vclklast__ (and __VinpClk__ for a copied signal)
        self.source = source    # copied signal: its source; None for a directly tested one
        self.value = 't->__VinpClk__' + member if source else value
        self.bit = None         # bit number in its word (rise for pos, fall for neg)

    @property
    def word(self):
        return 'rise' if self.pol == 'pos' else 'fall'

    @property
    def last(self):
        return 't->__Vclklast__' + self.member

    def byte_term(self):
        if self.pol == 'pos':
            return '(%s & ~%s)' % (self.value, self.last)
        return '(~%s & %s)' % (self.value, self.last)


class Step:
    def __init__(self, kind, block=None, trigger=None, port=None, expr=None, sample=None):
        self.kind = kind          # 'call', 'when', 'port', 'sample'
        self.block = block
        self.trigger = trigger    # list of Edge, or None for always
        self.port = port
        self.expr = expr
        self.sample = sample      # list of Edge for 'sample'
        self.ports = []           # (port, expr) under this step's trigger
        self.within = block       # the evaluation function that holds this call: the block itself, or
        #                           the block whose `step` lines list it


def parse(text):
    edges = {}
    order = []
    steps = []
    blocks = set()

    def terms(spec, lineno):
        out = []
        for term in [x.strip() for x in spec.split(',')]:
            m = re.fullmatch(r'(pos|neg) (\S+)', term)
            if not m:
                raise ListError('line %d: bad trigger term "%s"' % (lineno, term))
            e = edges.get(m.group(2))
            if e is None:
                raise ListError('line %d: "%s" is not a declared edge' % (lineno, m.group(2)))
            if e.pol != m.group(1):
                raise ListError('line %d: %s is declared as a %s edge' % (lineno, e.member, e.pol))
            out.append(e)
        return out

    def add_step_of(block, tag, lineno):
        """A `step` line: `block` is a step of the function of the call line above it, run under its
        trigger in the listed order (the function's own body is its steps, in this order)."""
        host = steps[-1] if steps else None
        if host is None or host.kind != 'call' or host.ports:
            raise ListError('line %d: a step line follows a call line or another step line' % lineno)
        if tag not in CLASSES or CLASSES[tag] != class_of(host.within):
            raise ListError('line %d: %s is not a block of the class of %s' % (lineno, block, host.within))
        if block in blocks:
            raise ListError('line %d: %s is called twice' % (lineno, block))
        blocks.add(block)
        if host.block == host.within:
            host.block = block  # the function's first step takes the call's place
            return
        step = Step('call', block=block, trigger=host.trigger)
        step.within = host.within
        steps.append(step)

    for lineno, raw in enumerate(text.split('\n'), 1):
        line = raw.rstrip()
        if not line or line.lstrip().startswith('#'):
            continue
        indented = line.startswith(' ')
        line = line.strip()
        if indented:
            m = re.fullmatch(r'step (_[a-z]+__(\w+?)__\w+)', line)
            if m:
                add_step_of(m.group(1), m.group(2), lineno)
                continue
            m = re.fullmatch(r'port (\w+) = (.+)', line)
            if not m or not steps or steps[-1].kind not in ('call', 'when') or steps[-1].trigger is None:
                raise ListError('line %d: an indented line is a port copy under a triggered step' % lineno)
            steps[-1].ports.append((m.group(1), m.group(2)))
            continue
        m = re.fullmatch(r'edge (pos|neg) (\S+) +(copy +)?(.+)', line)
        if m:
            if steps:
                raise ListError('line %d: edges come before the steps' % lineno)
            member = m.group(2)
            if member in edges:
                raise ListError('line %d: edge %s declared twice' % (lineno, member))
            source = m.group(4) if m.group(3) else None
            edges[member] = Edge(m.group(1), member, m.group(4), source)
            order.append(edges[member])
            continue
        m = re.fullmatch(r'port (\w+) = (.+)', line)
        if m:
            steps.append(Step('port', port=m.group(1), expr=m.group(2)))
            continue
        if line == 'sample':
            steps.append(Step('sample', sample=list(order)))
            continue
        if line.startswith('sample '):
            steps.append(Step('sample', sample=terms_of_members(line[len('sample '):], edges, lineno)))
            continue
        m = re.fullmatch(r'when +(.+)', line)
        if m:
            steps.append(Step('when', trigger=terms(m.group(1), lineno)))
            continue
        m = re.fullmatch(r'(_[a-z]+__(\w+?)__\w+) +(.+)', line)
        if m:
            block, tag, spec = m.group(1), m.group(2), m.group(3)
            if tag not in CLASSES:
                raise ListError('line %d: unknown instance tag "%s"' % (lineno, tag))
            if block in blocks:
                raise ListError('line %d: %s is called twice' % (lineno, block))
            blocks.add(block)
            trigger = None if spec == 'always' else terms(spec, lineno)
            steps.append(Step('call', block=block, trigger=trigger))
            continue
        raise ListError('line %d: cannot read "%s"' % (lineno, line))

    for word in ('pos', 'neg'):
        of_word = [e for e in order if e.pol == word]
        if len(of_word) > 64:
            raise ListError('more than 64 %s edges' % word)
        for bit, e in enumerate(of_word):
            e.bit = bit
    first_sample = next((i for i, s in enumerate(steps) if s.kind == 'sample'), None)
    if first_sample is None or len(steps[first_sample].sample) != len(order):
        raise ListError('the first sample step must be a plain "sample" (all edges)')
    if any(s.trigger for s in steps[:first_sample]):
        raise ListError('a triggered step comes before the first sample')
    return order, steps


def terms_of_members(spec, edges, lineno):
    out = []
    for member in [x.strip() for x in spec.split(',')]:
        if member not in edges:
            raise ListError('line %d: "%s" is not a declared edge' % (lineno, member))
        out.append(edges[member])
    return out


def class_of(block):
    return CLASSES[re.match(r'_[a-z]+__(\w+?)__', block).group(1)]


def call(block):
    return '%s::%s(vlSymsp);' % (class_of(block), block)


# The activity layer of the declared steps (tools/schedule/layer.py), once the list is read, and the
# declared groups.
LAYER = None
GROUPS = []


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



def mask(edges, word):
    bits = 0
    for e in edges:
        if e.word == word:
            bits |= 1 << e.bit
    return bits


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


def trigger_text(trigger):
    return ', '.join('%s %s' % (e.pol, e.member) for e in trigger)


def reference_pass(order, steps):
    out = [
        '// Reference evaluation pass for the differential test: the schedule with every trigger term',
        '// tested on the signal bytes, one test per block.',
        '// Generated by tools/schedule/gen_schedule.py from %s: edit the list, not this file.' % LIST,
        '#include "reference_pass.h"',
        '',
        '#include "Vtestbench.h"',
        '#include "Vtestbench__Syms.h"',
        '',
        'void vt_reference::pass(Vtestbench__Syms* __restrict vlSymsp) {',
    ]
    out += PREAMBLE
    # One call per evaluation function: a function made of steps is called as a whole (its body runs
    # them in order), with the port copies of its last step after it.
    for i, s in enumerate(steps):
        if s.kind == 'sample':
            continue
        if s.kind == 'port':
            out.append('    t->%s = %s;' % (s.port, s.expr))
            continue
        if s.kind == 'call' and i > 0 and steps[i - 1].kind == 'call' and steps[i - 1].within == s.within:
            continue  # a later step of a function already called
        ports = list(s.ports)
        j = i
        while s.kind == 'call' and j + 1 < len(steps) and steps[j + 1].kind == 'call' and \
                steps[j + 1].within == s.within:
            j += 1
            ports += steps[j].ports
        if s.trigger is None:
            out.append('    ' + call(s.within))
            continue
        out.append('    if (%s) {' % ' | '.join(e.byte_term() for e in s.trigger))
        if s.block:
            out.append('        ' + call(s.within))
        for port, expr in ports:
            out.append('        t->%s = %s;' % (port, expr))
        out.append('    }')
    out += bookkeeping(order)
    out.append('}')
    out += [
        '',
        'unsigned vt_reference::edge_count() { return %d; }' % len(order),
        '',
        'const char* vt_reference::edge_name(unsigned i) {',
        '    static const char* const names[] = {',
    ]
    out += ['        "%s",' % e.member for e in order]
    out += [
        '    };',
        '    return i < %d ? names[i] : nullptr;' % len(order),
        '}',
        '',
        'void vt_reference::set_edge_signals(Vtestbench__Syms* __restrict vlSymsp, const unsigned char* values) {',
    ]
    out += PREAMBLE
    for i, e in enumerate(order):
        out.append('    %s = values[%d];' % (e.source or e.value, i))
    out.append('}')
    return '\n'.join(out) + '\n'


UNIT_BLOCK = re.compile(r'_[a-z]+__core__unit(\d)_')
UNITS = 8  # the correlator units: unit blocks of units 0 to 7

HART_BLOCK = re.compile(r'_[a-z]+__core__hart(\d)_(\w+)$')



COPY_BLOCK = re.compile(r'(_[a-z]+__core__(?:hart|fpu))(\d)(_\w+)$')


def replicated_designs():
    """(prefix, suffix) -> number of copies of each design whose copies one call runs
    (VT_EACH of frame/replicas.h, beside the design in the model's sources)."""
    out = {}
    for e in EACHES:
        copies = blocksmod.copies_of(DEFS, e)
        m = COPY_BLOCK.match(copies[0].block) if copies else None
        if m:
            out[(m.group(1), m.group(3))] = e.count
    return out


def unit_windows(steps):
    """Per unit number: index of its first and last step, and the union of its blocks' triggers."""
    windows = {}
    for i, s in enumerate(steps):
        m = UNIT_BLOCK.match(s.block or '')
        if not m:
            continue
        if s.trigger is None or s.ports:
            raise ListError('%s: a unit block must be triggered and carry no port copies' % s.block)
        w = windows.setdefault(int(m.group(1)), {'first': i, 'last': i, 'trigger': []})
        w['last'] = i
        w['trigger'] += [e for e in s.trigger if e not in w['trigger']]
    return windows


def quiet_memo(step):
    """Whether a step is an always-run memo step that skips only on a pass with no edge."""
    return step.kind == 'call' and step.trigger is None and LAYER is not None and LAYER.wraps(step.block) and \
        LAYER.by_block[step.block].at_edges


def quiet_pass_decl(out, steps, base='    '):
    if any(quiet_memo(s) for s in steps):
        out.append(base + '// A pass with no edge runs no triggered block: the always-run memo steps compare only')
        out.append(base + '// what such a pass may move.')
        out.append(base + 'const bool quietPass = !(rise | fall) && !vlSymsp->runAllBlocks;')


def fast_pass(order, steps):
    out = [
        '// One evaluation pass of the whole model: the fixed block schedule.',
        '// Generated by tools/schedule/gen_schedule.py from %s: edit the list, not this file.' % LIST,
        '//',
        '// Every edge of the pass is computed once, as one bit: rising edges in `rise`, falling edges in',
        '// `fall` (bit numbers in the order of the list\'s edges of each kind). A block\'s trigger test reads',
        '// these bits; a run of triggered blocks is skipped in one test when the pass has no edge at all.',
        '#include <cstddef>',
        '#include <cstdint>',
        '#include <cstring>',
        '',
        '#include "Vtestbench.h"',
        '#include "Vtestbench__Syms.h"',
        '#include "Vtestbench_layer.h"',
        '#include "frame/bits.h"',
        '',
        'namespace {',
        '',
        '// One edge as a bit: the tested value rose (fell) against the value recorded by the previous pass.',
        'inline std::uint64_t rose(CData value, CData last, unsigned bit) {',
        '    return static_cast<std::uint64_t>((value & ~last) != 0) << bit;',
        '}',
        'inline std::uint64_t fell(CData value, CData last, unsigned bit) {',
        '    return static_cast<std::uint64_t>((~value & last) != 0) << bit;',
        '}',
        '',
        'template <unsigned N>',
        'inline std::uint64_t bytes_of(const CData (&a)[N]) {',
        '    std::uint64_t v = 0;',
        '    std::memcpy(&v, a, N);',
        '    return v;',
        '}',
        '// The edges of a signal array, element k at bit k (at most eight elements).',
        'template <unsigned N>',
        'inline std::uint64_t rose_bytes(const CData (&value)[N], const CData (&last)[N]) {',
        '    static_assert(N <= 8, "one byte per bit of a word");',
        '    return nonzero_bytes(bytes_of(value) & ~bytes_of(last));',
        '}',
        'template <unsigned N>',
        'inline std::uint64_t fell_bytes(const CData (&value)[N], const CData (&last)[N]) {',
        '    static_assert(N <= 8, "one byte per bit of a word");',
        '    return nonzero_bytes(~bytes_of(value) & bytes_of(last));',
        '}',
        '// N one-byte signals that lie side by side as one word, signal k in byte k (at most eight).',
        'template <unsigned N>',
        'inline std::uint64_t lanes(const CData* p) {',
        '    static_assert(N <= 8, "one word");',
        '    std::uint64_t v = 0;',
        '    std::memcpy(&v, p, N);',
        '    return v;',
        '}',
        '// A word of N lanes at 1.',
        'template <unsigned N>',
        'constexpr std::uint64_t kLaneOnes = 0x0101010101010101ULL >> (64 - 8 * N);',
        '// The rising edges of N one-byte signals that lie side by side, signal k at bit k (at most 16).',
        'template <unsigned N>',
        'inline std::uint64_t rose_run(const CData* value, const CData* last) {',
        '    static_assert(N <= 16, "two words at most");',
        '    constexpr unsigned kLow = N < 8 ? N : 8;',
        '    std::uint64_t v0 = 0, l0 = 0, v1 = 0, l1 = 0;  // each word loaded in a register',
        '    std::memcpy(&v0, value, kLow);',
        '    std::memcpy(&l0, last, kLow);',
        '    if constexpr (N > 8) {',
        '        std::memcpy(&v1, value + 8, N - 8);',
        '        std::memcpy(&l1, last + 8, N - 8);',
        '    }',
        '    return nonzero_bytes(v0 & ~l0) | (nonzero_bytes(v1 & ~l1) << 8);',
        '}',
        '// N bytes copied as words of 16 bytes (the last one overlapping the one before when N is not a',
        '// multiple), or as one word of at most eight.',
        'template <unsigned N>',
        'inline void copy_bytes(unsigned char* __restrict to, const unsigned char* __restrict from) {',
        '    if constexpr (N >= 16) {',
        '        typedef unsigned char Chunk __attribute__((vector_size(16)));',
        '        const auto chunk = [&](unsigned i) __attribute__((always_inline)) {',
        '            Chunk c;',
        '            std::memcpy(&c, from + i, 16);',
        '            std::memcpy(to + i, &c, 16);',
        '        };',
        '        for (unsigned i = 0; i + 16 <= N; i += 16) chunk(i);',
        '        if (N % 16 != 0) chunk(N - 16);',
        '    } else {',
        '        std::memcpy(to, from, N);',
        '    }',
        '}',
        '// Member b of class C lies right after member a (copies of neighbouring members are one copy).',
        '#define VT_LIES_AFTER(C, a, b) (offsetof(C, b) == offsetof(C, a) + sizeof(C::a))',
        '',
        '}  // namespace',
        '',
        '@EACH@',
        'void Vtestbench::_eval(Vtestbench__Syms* __restrict vlSymsp) {',
    ]
    out += PREAMBLE
    if LAYER is not None:
        # No record of the layer arms in a model that runs every block (each run under runAllBlocks
        # unarms them all), so its inline tests need not test the flag: a model set to run every block
        # after it ran without is brought there at its next pass.
        out.append('    if (vlSymsp->runAllBlocks) vt_layer::invalidate(vlSymsp->layer);')
    out.append('    std::uint64_t rise = 0;')
    out.append('    std::uint64_t fall = 0;')
    windows = unit_windows(steps)
    opens = {w['first']: u for u, w in windows.items()}
    closes = {w['last']: u for u, w in windows.items()}
    unit_of = {}
    for u, w in windows.items():
        for i in range(w['first'], w['last'] + 1):
            m = UNIT_BLOCK.match(steps[i].block or '')
            if m and int(m.group(1)) == u:
                unit_of[i] = u
    if windows:
        if sorted(windows) != list(range(UNITS)):
            raise ListError('the unit windows must be those of units 0 to %d' % (UNITS - 1))
        out.append('    unsigned skipUnits = 0;  // bit u: unit u is quiet, its blocks are skipped in this pass')
    first_open = min(opens) if opens else None
    last_sample = max(i for i, s in enumerate(steps) if s.kind == 'sample')
    # A directly tested edge that a later sample recomputes before any trigger reads it is computed
    # there only (edge -> index of that sample).
    resampled = {}
    first_sample = next(i for i, s in enumerate(steps) if s.kind == 'sample')
    for i, s in enumerate(steps):
        if s.kind == 'sample' and i != first_sample:
            for e in s.sample:
                read = any(t.trigger and e in t.trigger for t in steps[first_sample:i])
                if not e.source and not read and e not in resampled:
                    resampled[e] = i
    for i, s in enumerate(steps):
        if quiet_memo(s) and i < last_sample:
            raise ListError('%s: an always-run memo step that skips on a pass with no edge comes after the '
                            'last sample' % s.block)
    def emit(i, s, variant, base, in_run):
        """One step; returns whether a run of triggered steps is open after it."""
        triggered = s.kind in ('call', 'when') and s.trigger is not None
        if triggered and not in_run and variant != 'clock':
            # Open a run of triggered steps; a run of one step needs no extra test. (On a clock pass
            # the pass has an edge: no run test.)
            nxt = steps[i + 1] if i + 1 < len(steps) else None
            if nxt is not None and nxt.kind in ('call', 'when') and nxt.trigger is not None:
                out.append(base + 'if (rise | fall) {')
                in_run = True
        if not triggered and in_run:
            out.append(base + '}')
            in_run = False
        ind = base + '    ' if in_run else base
        if s.kind == 'sample':
            if len(s.sample) == len(order):
                copied = [e for e in order if e.source]
                out.append('    // Edges of this pass: the directly tested signals, then the sampled copies, unless')
                out.append('    // none of these moved since the last pass (frame/edge_copies.h).')
                out.append('    const unsigned char* const copies = &t->__VinpClk__%s;' % copied[0].member)
                out.append('    const bool copiesMoved = edge_copies_moved<Vtestbench::kSampledCopyBytes>(')
                out.append('        vlSymsp->edgeCopies, copies, vlSymsp->runAllBlocks);')
                for text in direct_edges([e for e in s.sample if not e.source and e not in resampled]):
                    out.append('    ' + text)
                out.append('    if (copiesMoved) {')
                for e in s.sample:
                    if e.source:
                        fn = 'rose' if e.pol == 'pos' else 'fell'
                        out.append('        %s |= %s(%s, %s, %d);' % (e.word, fn, e.value, e.last, e.bit))
                out.append('    }')
                family = [e for e in order if in_clock_family(e)]
                out.append('    // Every clock of the main clock\'s family rose: a trigger with one of them fires.')
                out.append('    const bool clockPass = (rise & 0x%xULL) == 0x%xULL;'
                           % (mask(family, 'rise'), mask(family, 'rise')))
                if i == last_sample:
                    quiet_pass_decl(out, steps)
                return in_run
            else:
                out.append(base + '// Edges of the clocks computed just above.')
                for word in ('rise', 'fall'):
                    m = mask([e for e in s.sample if e not in resampled or resampled[e] != i], word)
                    if m:
                        out.append('%s%s &= ~0x%xULL;' % (base, word, m))
            for text in direct_edges(s.sample):
                out.append(base + text)
            if i == last_sample and variant != 'clock':
                quiet_pass_decl(out, steps, base)
            return in_run
        if s.kind == 'port':
            out.append('%st->%s = %s;' % (ind, s.port, s.expr))
            return in_run
        if s.trigger is None and LAYER is not None and LAYER.wraps(s.block):
            for text in memomod.always_lines(LAYER, s.block, call(s.block), variant):
                out.append(ind + text)
            return in_run
        if s.trigger is None:
            out.append(ind + call(s.block))
            return in_run
        test = trigger_test(s.trigger, variant)
        if i in opens:
            u = opens[i]
            trig = windows[u]['trigger']
            if i == first_open and variant != 'clock':  # on a clock pass vt_unit_quiet::all_quiet starts it
                out.append('%svt_unit_quiet::new_pass(vlSymsp);' % ind)
            out.append('%sif (vt_unit_quiet::open(vlSymsp, %d, rise & 0x%xULL, fall & 0x%xULL)) skipUnits |= 0x%xu;'
                       % (ind, u, mask(trig, 'rise'), mask(trig, 'fall'), 1 << u))
        if i in unit_of:
            bit = 1 << unit_of[i]
            out.append(if_open(ind, '!(skipUnits & 0x%xu)' % bit if test is None else
                               '(%s) && !(skipUnits & 0x%xu)' % (test, bit), s.trigger))
        else:
            out.append(if_open(ind, test, s.trigger))
        if s.block and LAYER is not None and LAYER.wraps(s.block):
            for text in LAYER.call_lines(s.block, call(s.block), variant):
                out.append('%s    %s' % (ind, text))
        elif s.block:
            out.append('%s    %s' % (ind, call(s.block)))
        for port, expr in s.ports:
            out.append('%s    t->%s = %s;' % (ind, port, expr))
        out.append(ind + '}')
        if i in closes:
            out.append('%svt_unit_quiet::close(vlSymsp, %d);' % (ind, closes[i]))
        return in_run

    each = set()
    for i in range(first_sample + 1):
        emit(i, steps[i], None, '    ', False)
    # The rest of the schedule twice: for a clock pass, where every trigger with a clock of the main
    # clock's family fires untested, and for any other pass.
    out.append('    if (clockPass) {')
    out.append('        // A clock pass: the triggers with a clock of the family fire without a test.')
    if LAYER is not None:
        at = {t.block: k for k, t in enumerate(steps) if t.kind == 'call'}
        LAYER.clock_quiet(lambda b: b in at and at[b] > first_sample and at[b] not in unit_of and
                          steps[at[b]].trigger is not None and trigger_test(steps[at[b]].trigger, 'clock') is None)
        out += ['        ' + text for text in LAYER.clock_locals()]
    def tested_on_clock_pass(k):
        t = steps[k]
        return t.kind in ('call', 'when') and t.trigger is not None and k not in unit_of and \
            trigger_test(t.trigger, 'clock') is not None

    designs = replicated_designs()

    def copies_at(k):
        """The number of copies of a replicated design that start at step k and fire untested on a
        clock pass, side by side in copy order (0 when there is no such run)."""
        m = COPY_BLOCK.match(steps[k].block or '')
        if not m or m.group(2) != '0' or (m.group(1), m.group(3)) not in designs:
            return 0
        n = designs[(m.group(1), m.group(3))]
        for c in range(n):
            t = steps[k + c] if k + c < len(steps) else None
            if t is None or t.kind != 'call' or t.block != '%s%d%s' % (m.group(1), c, m.group(3)) or \
                    t.trigger is None or t.ports or k + c in unit_of or \
                    LAYER.wraps(t.block) or trigger_test(t.trigger, 'clock') is not None:
                return 0
        return n

    def held_run_at(k):
        """The steps from k on that open held units side by side and fire untested on a clock pass,
        with no port copy or unit window among them (tools/schedule/held.py)."""
        out = []
        while k < len(steps):
            t = steps[k]
            if t.kind != 'call' or t.trigger is None or t.ports or k in unit_of or k in opens or \
                    k in closes or trigger_test(t.trigger, 'clock') is not None or \
                    not heldmod.runs_first(LAYER, t.block):
                break
            out.append(k)
            k += 1
        return out

    def held_each_at(k):
        """The number of copies of a replicated design that start at step k, fire untested on a clock
        pass side by side in copy order, copy 0 plain and the others held copies side by side
        (tools/schedule/held.py); 0 when there is no such run."""
        m = COPY_BLOCK.match(steps[k].block or '')
        if LAYER is None or not m or m.group(2) != '0' or (m.group(1), m.group(3)) not in designs:
            return 0
        n = designs[(m.group(1), m.group(3))]
        for c in range(n):
            t = steps[k + c] if k + c < len(steps) else None
            if t is None or t.kind != 'call' or t.block != '%s%d%s' % (m.group(1), c, m.group(3)) or \
                    t.trigger is None or t.ports or k + c in unit_of or k + c in opens or k + c in closes or \
                    trigger_test(t.trigger, 'clock') is not None:
                return 0
            u = LAYER.held_unit_of.get(t.block)
            if (c == 0) != (u is None) or (c != 0 and not u.each) or (c == 0 and LAYER.wraps(t.block)):
                return 0
        return n

    i = first_sample + 1
    while i < len(steps):
        if i in unit_of:
            # A run of unit blocks: skipped in one test when every unit is quiet (vt_unit_quiet::all_quiet,
            # where the first window opens; the windows' opens and closes are then left out too).
            if i == first_open:
                rises = [mask(windows[u]['trigger'], 'rise') for u in range(UNITS)]
                falls = [mask(windows[u]['trigger'], 'fall') for u in range(UNITS)]
                anyRise = anyFall = 0
                for r, f in zip(rises, falls):
                    anyRise, anyFall = anyRise | r, anyFall | f
                out.append('        // The edges of each unit\'s window, whose quick tests are taken at once.')
                out.append('        static constexpr UnitWindowEdges kUnitEdges = {')
                out.append('            {%s},' % ', '.join('0x%xULL' % r for r in rises))
                out.append('            {%s},' % ', '.join('0x%xULL' % f for f in falls))
                out.append('            0x%xULL, 0x%xULL};' % (anyRise, anyFall))
                out.append('        const bool unitsQuiet = vt_unit_quiet::all_quiet(vlSymsp, rise, fall, kUnitEdges);')
            j = i
            while j < len(steps) and j in unit_of:
                j += 1
            out.append('        if (!unitsQuiet) {  // unit blocks: %d step%s' % (j - i, 's' if j - i > 1 else ''))
            for k in range(i, j):
                emit(k, steps[k], 'clock', '            ', False)
            out.append('        }')
            i = j
            continue
        sites = []
        j = i
        while held_each_at(j):
            sites.append((j, held_each_at(j)))
            j += sites[-1][1]
        if sites:
            # Held copies side by side (of the all-copies calls that follow each other here): copy 1
            # out of reset, every copy runs in the calls; else one test of the held copies' record
            # leaves each design's copy 0 alone to run (tools/schedule/held.py).
            r = heldmod.add_each_run(LAYER, [steps[k].block for k0, n in sites for k in range(k0 + 1, k0 + n)])
            every = []
            for k0, n in sites:
                m = COPY_BLOCK.match(steps[k0].block)
                every.append('vt_each::%s%s(vlSymsp);  // copies 0-%d' % (m.group(1), m.group(3), n - 1))
                each.add((m.group(1), m.group(3)))
            out.append('        if (%s) {  // held copies side by side: %s' % (
                heldmod.run_reset(LAYER, r), ' '.join(u.name for u in r.units)))
            out += ['            ' + text for text in every]
            out.append('            vlSymsp->layer.%s.armed = false;' % r.name)
            out.append('        } else if (vt_layer::heldRunSkips_%s(vlSymsp)) {' % r.name)
            out += ['            ' + call(steps[k0].block) for k0, n in sites]
            out.append('        } else {')
            out += ['            ' + text for text in every]
            out.append('            vt_layer::heldEachRecord_%s(vlSymsp);' % r.name)
            out.append('        }')
            i = j
            continue
        run = held_run_at(i)
        if len(run) > 1:
            # Held units side by side: while the first one's reset is low, one test for all of them
            # (tools/schedule/held.py); else each takes its own.
            r = heldmod.add_run(LAYER, [steps[k].block for k in run])
            out.append('        if (%s) {  // held units side by side: %s' % (
                heldmod.run_reset(LAYER, r), ' '.join(u.name for u in r.units)))
            for k in run:
                emit(k, steps[k], 'clock', '            ', False)
            out.append('        } else if (!vt_layer::heldRunSkips_%s(vlSymsp)) {' % r.name)
            for k in run:
                emit(k, steps[k], 'clock', '            ', False)
            out.append('            vt_layer::heldRunRecord_%s(vlSymsp);' % r.name)
            out.append('        }')
            i = run[-1] + 1
            continue
        n = copies_at(i)
        if n:
            # Every copy fires: the design's copies in order, in one call.
            m = COPY_BLOCK.match(steps[i].block)
            out.append('        vt_each::%s%s(vlSymsp);  // copies 0-%d' % (m.group(1), m.group(3), n - 1))
            each.add((m.group(1), m.group(3)))
            i += n
            continue
        # A run of steps whose triggers have no clock of the family: one test of all their terms first.
        j = i
        while j < len(steps) and tested_on_clock_pass(j):
            j += 1
        if j - i < 2:
            emit(i, steps[i], 'clock', '        ', False)
            i += 1
            continue
        terms = []
        for k in range(i, j):
            terms += [e for e in steps[k].trigger if e not in terms]
        out.append('        if (%s) {  // any trigger of the %d steps below' % (mask_test(terms), j - i))
        for k in range(i, j):
            emit(k, steps[k], 'clock', '            ', False)
        out.append('        }')
        i = j
    out.append('    } else {')
    in_run = False
    for i in range(first_sample + 1, len(steps)):
        in_run = emit(i, steps[i], 'other', '        ', in_run)
    if in_run:
        out.append('        }')
    out.append('    }')
    decl = ['// The copies of a replicated design in one call (frame/replicas.h).', 'namespace vt_each {']
    decl += ['void %s%s(Vtestbench__Syms* __restrict vlSymsp);' % d for d in sorted(each)]
    decl += ['}  // namespace vt_each', '']
    at = out.index('@EACH@')
    out[at:at + 1] = decl if each else []
    out += bookkeeping(order, copies_guard=True)
    out.append('}')
    return '\n'.join(out) + '\n'


# The module classes' declarations of the schedule's blocks: the part of each module header between
# these two lines is written here, one declaration per block of the class, in pass order.
DECL_BEGIN = '    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md'
DECL_BEGIN2 = '    // names the source of each).'
DECL_END = '    // End of the blocks of the schedule.'
INDEX = 'docs/blocks.md'
# The system bus's stages, called from inside other blocks (listed in the index with their callers).
BUS_HEADER = 'model/system/sys_bus.h'


# The sources for the module headers and the index (found in the model's sources).
DEFS = {}
EACHES = []


def functions(steps):
    """The evaluation functions of the list, in pass order: (name, trigger, [its steps]); a block
    without step lines is its own one step."""
    out = []
    for s in steps:
        if s.kind != 'call':
            continue
        if out and out[-1][0] == s.within and s.within != s.block:
            out[-1][2].append(s.block)
        else:
            out.append((s.within, s.trigger, [s.block]))
    return out


def split(fn):
    """Whether an evaluation function (an entry of functions()) is made of steps."""
    return fn[2] != [fn[0]]


def skip_text(block):
    """How the pass may leave a block out (for the block index)."""
    if LAYER is not None and LAYER.wraps(block):
        step = LAYER.by_block[block]
        reset = ' %s.%s' % (step.reset.instance, step.reset.path) if step.reset is not None else ''
        mode = '`%s%s%s`' % (step.mode, reset, ' each' if step.each else '')
        if step.mode == 'follow':
            mode += ' ' + ', '.join('`%s`' % f for f in step.follows)
        groups = [g.name for g in GROUPS if block in g.members]
        return mode + (' (group `%s`)' % groups[0] if groups else '')
    if UNIT_BLOCK.match(block):
        return 'unit window'
    return '-'


TEST_SOURCES = ('tests',)
GENERATED_TESTS = (REFERENCE, 'tests/activity/perturbation_steps.h')


def tests_naming(blocks):
    """For each block, the test sources (generated ones apart) that name it."""
    wanted = set(blocks)
    out = {b: [] for b in blocks}
    token = re.compile(r'\b(_(?:sequent|multiclk|combo)__\w+)\b')
    for folder in TEST_SOURCES:
        for dirpath, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs.sort()
            for fn in sorted(files):
                if not fn.endswith(('.cpp', '.h')):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, fn), ROOT)
                if rel in GENERATED_TESTS:
                    continue
                with open(os.path.join(dirpath, fn)) as f:
                    found = set(token.findall(f.read())) & wanted
                for b in found:
                    out[b].append(rel)
    return out


def tests_text(paths):
    return ', '.join('`%s`' % p.replace('tests/', '', 1) for p in paths) or '-'


def header_of(cls):
    return 'model/frame/%s.h' % cls


def declarations(path, cls, fns):
    """The module header at `path` with its list of the schedule's blocks rewritten: each evaluation
    function of `fns` (entries of functions()), one made of steps defined here as their calls in order,
    then its steps."""
    with open(os.path.join(ROOT, path)) as f:
        lines = f.read().split('\n')
    try:
        a = lines.index(DECL_BEGIN)
        b = lines.index(DECL_END, a)
    except ValueError:
        raise ListError('%s: no part for the blocks of the schedule (between "%s" and "%s")' %
                        (path, DECL_BEGIN.strip(), DECL_END.strip()))
    body = [DECL_BEGIN, DECL_BEGIN2] + declaration_lines(fns) + [DECL_END]
    return '\n'.join(lines[:a] + body + lines[b + 1:])


def declaration_lines(fns):
    """A module class's declarations of its evaluation functions (entries of functions()): a function
    made of steps is defined as the calls of its steps in order, and its steps declared after it."""
    body = []
    for fn in fns:
        name, _, parts = fn
        if not split(fn):
            body.append('    static void %s(Vtestbench__Syms* __restrict vlSymsp);' % name)
            continue
        body.append('    // %s: its steps, in order (the pass tests each step apart).' % name)
        body.append('    static void %s(Vtestbench__Syms* __restrict vlSymsp) {' % name)
        body += ['        %s(vlSymsp);' % p for p in parts]
        body.append('    }')
        body += ['    static void %s(Vtestbench__Syms* __restrict vlSymsp);' % p for p in parts]
    return body


def implemented_by(d):
    if d.copy is not None:
        return '`%s(vlSymsp, %d)`' % (d.function, d.copy)
    if d.function != d.block:
        return '`%s`' % d.function
    return 'its own body'


def index(fns):
    """The block-to-source index: every evaluation function of the pass (entries of functions()) and
    its steps, the start-up settles, the all-copies calls and the bus stages called from inside blocks."""
    trigger_of = {b: fn[1] for fn in fns for b in fn[2]}
    out = [
        '# Blocks of the evaluation pass',
        '',
        'Written by `tools/schedule/gen_schedule.py` from `%s` and the model\'s sources; do not edit.' % LIST,
        'Each evaluation function of the pass, in pass order, with its trigger, the source that defines it',
        'and what implements it: the replicated design\'s function with the copy\'s number (a `VT_ENTRY` line',
        'of `model/frame/replicas.h` beside the design), the one function its definition calls, or its own',
        'body. A function made of steps (its `step` lines in the schedule) is defined in its module class as',
        'the calls of its steps in order, each step listed below it (marked "step of"); the pass tests each',
        'step apart, so the activity layer may skip one step of a function and run the others.',
        '',
        'Skip: how the pass may leave the block out: its mode in the activity layer\'s declarations',
        '(`tools/schedule/designs/*.sets`, the modes in docs/architecture.md), with its group; a correlator',
        'unit\'s window (`vt_unit_quiet`); "-" for a block the pass calls whenever its trigger holds (a',
        'short path inside the block, where it has one, is in docs/architecture.md\'s table of short paths).',
        'Tests: the test sources that call or name the block. Every block is covered by the differential',
        'test (the pass against the reference pass, every tick of every image); a declared step also by the',
        'perturbation test and the read-set lint (`tests/activity/`).',
        '',
        '| Block | Trigger | Defined in | Implemented by | Skip | Tests |',
        '|---|---|---|---|---|---|',
    ]
    naming = tests_naming([b for fn in fns for b in fn[2]])
    for fn in fns:
        name, trig, parts = fn
        if split(fn):
            out.append('| `%s` | %s | `%s` | its steps: %s | its steps\' | %s |' % (
                name, trigger_text(trig) if trig else 'always', header_of(class_of(name)),
                ', '.join('`%s`' % p for p in parts), tests_text(tests_naming([name])[name])))
        for b in parts:
            d = DEFS[b]
            label = ('step of `%s`: `%s`' % (name, b)) if split(fn) else '`%s`' % b
            out.append('| %s | %s | `%s` | %s | %s | %s |' % (label, trigger_text(trig) if trig else 'always', d.path,
                                                              implemented_by(d), skip_text(b), tests_text(naming[b])))
    settles = sorted((d for d in DEFS.values() if d.block not in trigger_of), key=lambda d: (d.path, d.block))
    out += ['', '## Start-up settles', '',
            'Run by the start-up loop (`Vtestbench::_eval_settle`), not by the pass.', '',
            '| Block | Defined in | Implemented by |', '|---|---|---|']
    out += ['| `%s` | `%s` | %s |' % (d.block, d.path, implemented_by(d)) for d in settles]
    out += ['', '## All copies in one call', '',
            'On a clock pass where every copy fires side by side, the pass calls `vt_each::<name>` instead.', '',
            '| Call | Runs | Defined in |', '|---|---|---|']
    out += ['| `vt_each::%s` | %s | `%s` |' % (
        e.name, ('`%s(vlSymsp)`: the values of `%s(vlSymsp, n)`, n = 0..%d, at once' % (e.at_once, e.function, e.count - 1)
                 if e.at_once else '`%s(vlSymsp, n)`, n = 0..%d' % (e.function, e.count - 1)), e.path)
            for e in sorted(EACHES, key=lambda e: e.name)]
    out += ['', '## Bus stages called from inside blocks', '',
            'The system bus\'s stages (`%s`) that blocks defined elsewhere call.' % BUS_HEADER, '',
            '| Stage | Called by | In |', '|---|---|---|']
    out += ['| `%s` | `%s` | `%s` |' % c for c in blocksmod.callers(ROOT, DEFS, BUS_HEADER)]
    return '\n'.join(out) + '\n'


# The core's time-zero settle (model/control/core_settle.cpp) runs its own part (tie-offs, the clock
# tree, the parts the units and the FPUs expose, in an order of its own), then every other
# combinational block of the core (`_multiclk__core__*`, `_combo__core__*`) in pass order: the
# generated core_settle_blocks(). Left out of that list: the blocks the settle's part calls by name, and
# the blocks whose equations other functions settle.
SETTLE = 'model/control/core_settle.cpp'
SETTLE_BLOCKS = 'model/control/core_settle_blocks.cpp'
SETTLE_COMBINATIONAL = re.compile(r'_(?:multiclk|combo)__core__\w+$')
SETTLED_ELSEWHERE = [
    # the units' blocks: their exposed functions (unit_blocks.h), called per unit or hart by the settle
    (re.compile(r'_\w+__core__(?:unit\d_\w+|hart\d_unit_status_pack)$'), 'unit_blocks.h'),
    # the FPUs' dispatch, execution and datapath: fpu_time_zero_settle
    (re.compile(r'_\w+__core__fpu(?:_dispatch|\d_exec|_datapath|_status_unpack)$'), 'fpu_time_zero_settle'),
    # the system bus's next values and the harts' hazards: the operand-bypass settle
    (re.compile(r'_combo__core__hazards_bus_arbiter$'), '_settle__core__pipeline_bypass'),
]


def settle_hand_calls():
    """The blocks that the settle's own part calls by name, in its order."""
    with open(os.path.join(ROOT, SETTLE)) as f:
        text = f.read()
    return re.findall(r'^\s*(_(?:multiclk|combo)__core__\w+)\(vlSymsp\);', text, re.M)


def settle_blocks(steps):
    hand = set(settle_hand_calls())
    return [s.block for s in steps if s.kind == 'call' and SETTLE_COMBINATIONAL.match(s.block) and
            s.block not in hand and not any(p.match(s.block) for p, _ in SETTLED_ELSEWHERE)]


def settle_order_problems(seq, declared):
    """A declared step (tools/schedule/designs) that the settle runs (`seq`, in order) after a declared
    step reading what it writes: the reader would settle from a stale value."""
    seq = [b for b in seq if b in declared]
    key = lambda m: (m.instance, m.path)  # noqa: E731
    out = []
    for i, reader in enumerate(seq):
        reads = {key(m) for m in declared[reader].reads}
        for writer in seq[i + 1:]:
            late = reads & {key(m) for m in declared[writer].own + declared[writer].writes}
            if late and writer != reader:
                out.append('%s: the settle runs %s after %s, which reads %s' %
                           (SETTLE, writer, reader, ', '.join('.'.join(k) for k in sorted(late))))
    return out


def settle_source(blocks):
    out = [
        '// The core\'s combinational blocks that the time-zero settle (core_settle.cpp) runs after its own',
        '// part, in pass order: every `_multiclk__core__*` and `_combo__core__*` block of the pass but those',
        '// the settle\'s part calls by name and those other functions settle (the units\' blocks, the FPUs\'',
        '// datapath, the hazards).',
        '// Generated by tools/schedule/gen_schedule.py from %s and' % LIST,
        '// %s: edit those, not this file.' % SETTLE,
        '#include "Vtestbench__Syms.h"',
        '',
        'void core_settle_blocks(Vtestbench__Syms* __restrict vlSymsp) {',
    ]
    out += ['    %s' % call(b) for b in blocks]
    out.append('}')
    return '\n'.join(out) + '\n'


def main(argv):
    check = argv[1:] == ['--check']
    if argv[1:] and not check:
        print(__doc__)
        return 2
    with open(os.path.join(ROOT, LIST)) as f:
        try:
            order, steps = parse(f.read())
        except ListError as e:
            print('%s: %s' % (LIST, e))
            return 1
    global LAYER
    try:
        LAYER = layermod.Layer(ROOT, steps, {s.block: s.trigger for s in steps if s.kind == 'call'})
        unnamed = setsmod.unnamed_members(ROOT)
    except (setsmod.SetsError, layermod.LayerError) as e:
        print(e)
        return 1
    if unnamed:
        print('\n'.join(unnamed))
        return 1
    for s in steps:
        if not LAYER.wraps(s.block or ''):
            continue
        mode = LAYER.by_block[s.block].mode
        if UNIT_BLOCK.match(s.block) or (HART_BLOCK.match(s.block) and mode not in ('held', 'follow') and
                                         s.block not in LAYER.resting) or \
                (s.trigger is None and mode != 'memo'):
            print('%s: a declared step is a step of neither a unit nor a hart (a hart\'s only if held, a '
                  'follower or idle behind a reset), '
                  'triggered unless a memo step' % s.block)
            return 1
    global DEFS, EACHES, GROUPS
    DEFS, EACHES = blocksmod.definitions(ROOT)
    GROUPS = setsmod.load_groups(ROOT)
    blocks = [s.block for s in steps if s.kind == 'call']
    problems = blocksmod.check(DEFS, EACHES, blocks, class_of)
    if problems:
        print('\n'.join(problems))
        return 1
    fns = functions(steps)
    by_class = {}
    for fn in fns:
        by_class.setdefault(class_of(fn[0]), []).append(fn)
    try:
        headers = [(header_of(cls), declarations(header_of(cls), cls, fs)) for cls, fs in sorted(by_class.items())]
    except ListError as e:
        print(e)
        return 1
    settled = settle_blocks(steps)
    problems = settle_order_problems(settle_hand_calls() + settled, {s.block: s for s in setsmod.load(ROOT)})
    if problems:
        print('\n'.join(problems))
        return 1
    stale = []
    outputs = ((PASS, fast_pass(order, steps)), (REFERENCE, reference_pass(order, steps)),
               (layermod.HEADER, LAYER.header()), (layermod.SOURCE, LAYER.source(class_of))) + tuple(headers) + \
        ((INDEX, index(fns)),
         (SETTLE_BLOCKS, settle_source(settled)))
    for path, text in outputs:
        full = os.path.join(ROOT, path)
        current = open(full).read() if os.path.exists(full) else None
        if current == text:
            continue
        if check:
            stale.append(path)
        else:
            with open(full, 'w') as f:
                f.write(text)
            print('wrote ' + path)
    if stale:
        for path in stale:
            print('%s is not current: run tools/schedule/gen_schedule.py' % path)
        return 1
    if check:
        print('generated files are current')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
