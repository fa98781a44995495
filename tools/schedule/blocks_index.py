"""The block index (docs/blocks.md): every evaluation function of the pass and its steps, with its
trigger, the source that defines it and the function that implements it (blocks.py finds them), how the
pass may leave it out, and the tests that cover it; the start-up settles, the all-copies calls and the
bus stages called from inside blocks.
"""
import os
import re

import blocks as blocksmod
import gen_perturbation
from reference_pass import REFERENCE
from schedule_list import LIST, ROOT, UNIT_BLOCK, class_of, split, trigger_text
from declarations import header_of

INDEX = 'docs/blocks.md'
# The system bus's stages, called from inside other blocks (listed in the index with their callers).
BUS_HEADER = 'model/system/sys_bus.h'


def skip_text(layer, groups, block):
    """How the pass may leave a block out."""
    if layer is not None and layer.wraps(block):
        step = layer.by_block[block]
        reset = ' %s.%s' % (step.reset.instance, step.reset.path) if step.reset is not None else ''
        mode = '`%s%s%s`' % (step.mode, reset, ' each' if step.each else '')
        if step.mode == 'follow':
            mode += ' ' + ', '.join('`%s`' % f for f in step.follows)
        names = [g.name for g in groups if block in g.members]
        return mode + (' (group `%s`)' % names[0] if names else '')
    if UNIT_BLOCK.match(block):
        return 'unit window'
    return '-'


TESTS = 'tests'
GENERATED_TESTS = (REFERENCE, gen_perturbation.OUT)
# A block's name in a test source: the block itself, or its record in the activity layer
# (`layer.sequent__apb0__uart0`, `kBit_sequent__apb0__uart0`).
BLOCK_TOKEN = re.compile(r'(?<![A-Za-z0-9])_?((?:sequent|multiclk|combo)__\w+)')
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


class TestSources:
    """The hand-written test sources (tests/, the generated ones apart): which name each block, and
    which test sources include (directly or through other headers) each helper header."""

    def __init__(self, root):
        self.names = {}      # path -> the blocks it names
        includes = {}        # path -> the test headers it includes
        for dirpath, dirs, files in os.walk(os.path.join(root, TESTS)):
            dirs.sort()
            for fn in sorted(files):
                if not fn.endswith(('.cpp', '.h')):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, fn), root)
                if rel in GENERATED_TESTS:
                    continue
                with open(os.path.join(dirpath, fn)) as f:
                    text = f.read()
                self.names[rel] = set('_' + t for t in BLOCK_TOKEN.findall(text))
                includes[rel] = [i for i in INCLUDE.findall(text)]
        # An include names a file beside the source or under tests/ (the tests' include directory).
        for rel, incs in includes.items():
            found = []
            for inc in incs:
                for cand in (os.path.normpath(os.path.join(os.path.dirname(rel), inc)), os.path.join(TESTS, inc)):
                    if cand in self.names:
                        found.append(cand)
                        break
            includes[rel] = found
        self.users = {}      # header -> the .cpp test sources that include it
        for rel in self.names:
            if not rel.endswith('.cpp'):
                continue
            seen, todo = set(), list(includes[rel])
            while todo:
                h = todo.pop()
                if h not in seen:
                    seen.add(h)
                    todo += includes.get(h, [])
            for h in seen:
                self.users.setdefault(h, []).append(rel)

    def naming(self, block):
        """The test sources, then the helper headers, that name the block."""
        paths = [p for p, names in self.names.items() if block in names]
        return sorted(p for p in paths if p.endswith('.cpp')) + sorted(p for p in paths if p.endswith('.h'))


def short(path):
    return path.replace(TESTS + '/', '', 1)


def coverage(block, tests, shards, declared):
    """The tests that cover a block: the differential test (every block), a declared step's perturbation
    shard and the read-set lint, and the test sources and helper headers that name it."""
    out = ['differential']
    if block in shards:
        out.append('shard %d' % shards[block])
    if block in declared:
        out.append('lint')
    out += ['`%s`' % short(p) for p in tests.naming(block)]
    return ', '.join(out)


def implemented_by(d):
    if d.copy is not None:
        return '`%s(vlSymsp, %d)`' % (d.function, d.copy)
    if d.function != d.block:
        return '`%s`' % d.function
    return 'its own body'


def index(fns, layer, groups, defs, eaches, shards):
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
        '(`tools/schedule/designs/*.sets`; the modes are in docs/architecture.md, "Evaluation"), with its',
        'group; a correlator unit\'s window (`vt_unit_quiet`); "-" for a block the pass calls whenever its',
        'trigger holds (a short path inside the block, where it has one, is in docs/architecture.md\'s table',
        'of short paths, "Where the blocks live").',
        '',
        'Tests: what covers the block. `differential`: every block, the pass against the reference pass',
        'after every tick of each firmware image the differential test runs (CTest',
        '`Firmware/DifferentialRun.*`); `shard N`: a declared step\'s perturbation test (CTest',
        '`Steps/PerturbationShard.*/N`); `lint`: a declared step\'s read-set lint (CTest `read_sets_lint`;',
        '`tools/schedule/read_sets_lint.py --step BLOCK`); then the test sources under `tests/` that name',
        'the block or its record in the layer, and the test helpers that do (each helper\'s tests are',
        'listed under "Test helpers" below).',
        '',
        '| Block | Trigger | Defined in | Implemented by | Skip | Tests |',
        '|---|---|---|---|---|---|',
    ]
    tests = TestSources(ROOT)
    declared = set(layer.by_block) if layer is not None else set()
    for fn in fns:
        name, trig, parts = fn
        if split(fn):
            out.append('| `%s` | %s | `%s` | its steps: %s | its steps\' | %s |' % (
                name, trigger_text(trig) if trig else 'always', header_of(class_of(name)),
                ', '.join('`%s`' % p for p in parts), coverage(name, tests, shards, declared)))
        for b in parts:
            d = defs[b]
            label = ('step of `%s`: `%s`' % (name, b)) if split(fn) else '`%s`' % b
            out.append('| %s | %s | `%s` | %s | %s | %s |' % (
                label, trigger_text(trig) if trig else 'always', d.path, implemented_by(d),
                skip_text(layer, groups, b), coverage(b, tests, shards, declared)))
    settles = sorted((d for d in defs.values() if d.block not in trigger_of), key=lambda d: (d.path, d.block))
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
            for e in sorted(eaches, key=lambda e: e.name)]
    helpers = sorted(set(p for fn in fns for b in fn[2] + [fn[0]] for p in tests.naming(b) if p.endswith('.h')))
    out += ['', '## Test helpers', '',
            'The test headers that name blocks, and the test sources that include them (directly or through',
            'another header).', '',
            '| Helper | Included by |', '|---|---|']
    out += ['| `%s` | %s |' % (short(h), ', '.join('`%s`' % short(p) for p in sorted(tests.users.get(h, []))) or '-')
            for h in helpers]
    out += ['', '## Bus stages called from inside blocks', '',
            'The system bus\'s stages (`%s`) that blocks defined elsewhere call.' % BUS_HEADER, '',
            '| Stage | Called by | In |', '|---|---|---|']
    out += ['| `%s` | `%s` | `%s` |' % c for c in blocksmod.callers(ROOT, defs, BUS_HEADER)]
    return '\n'.join(out) + '\n'
