"""The block index (docs/blocks.md): every evaluation function of the pass and its steps, with its
trigger, the source that defines it and the function that implements it (blocks.py finds them), how the
pass may leave it out, and the tests that cover it; the start-up settles, the all-copies calls and the
bus stages called from inside blocks.
"""
import os
import re

import blocks as blocksmod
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

def implemented_by(d):
    if d.copy is not None:
        return '`%s(vlSymsp, %d)`' % (d.function, d.copy)
    if d.function != d.block:
        return '`%s`' % d.function
    return 'its own body'


def index(fns, layer, groups, defs, eaches):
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
            d = defs[b]
            label = ('step of `%s`: `%s`' % (name, b)) if split(fn) else '`%s`' % b
            out.append('| %s | %s | `%s` | %s | %s | %s |' % (label, trigger_text(trig) if trig else 'always', d.path,
                                                              implemented_by(d), skip_text(layer, groups, b), tests_text(naming[b])))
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
    out += ['', '## Bus stages called from inside blocks', '',
            'The system bus\'s stages (`%s`) that blocks defined elsewhere call.' % BUS_HEADER, '',
            '| Stage | Called by | In |', '|---|---|---|']
    out += ['| `%s` | `%s` | `%s` |' % c for c in blocksmod.callers(ROOT, defs, BUS_HEADER)]
    return '\n'.join(out) + '\n'

