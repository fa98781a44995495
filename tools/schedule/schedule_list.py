"""The schedule list (model/frame/Vtestbench_schedule.txt) as data: its edges, its steps in pass order
and the evaluation functions they make, for the writers of the pass (pass_writer.py), the reference pass
(reference_pass.py), the module classes' declarations (declarations.py), the block index (index.py) and
the settle (settle.py). This module imports none of the writers.

The list: `edge pos|neg MEMBER [copy] VALUE` lines first (a copied signal is sampled into
__VinpClk__MEMBER from VALUE), then the steps in pass order: `sample` (every edge; the first sample must
be this one) or `sample MEMBER, ...` (the edges of clocks computed just above), `port NAME = EXPR` (a copy
into the top object), `when TRIGGER` (the port copies under it only), `BLOCK always` or `BLOCK TRIGGER`
(`pos M, neg N, ...`), with indented `port` lines under a triggered step and indented `step BLOCK` lines
under a call: the function's steps, in order (the pass tests each apart).
"""
import os
import re

import sets as setsmod

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
LIST = 'model/frame/Vtestbench_schedule.txt'

# Module class of each instance tag (the tag is the second field of a block name).
CLASSES = setsmod.CLASSES

# The blocks of a correlator unit, of a hart, and of a replicated design's copies (a hart's or an FPU's).
UNIT_BLOCK = re.compile(r'_[a-z]+__core__unit(\d)_')
UNITS = 8  # the correlator units: unit blocks of units 0 to 7
HART_BLOCK = re.compile(r'_[a-z]+__core__hart(\d)_(\w+)$')
COPY_BLOCK = re.compile(r'(_[a-z]+__core__(?:hart|fpu))(\d)(_\w+)$')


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


def trigger_text(trigger):
    return ', '.join('%s %s' % (e.pol, e.member) for e in trigger)


def mask(edges, word):
    """The bits of the edges of one word ('rise' or 'fall')."""
    bits = 0
    for e in edges:
        if e.word == word:
            bits |= 1 << e.bit
    return bits
