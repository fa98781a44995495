#!/usr/bin/env python3
"""Writes the evaluation pass and everything generated from the schedule list.

  gen_schedule.py           rewrite the generated files from model/frame/Vtestbench_schedule.txt
  gen_schedule.py --check   exit 1 (and name the file) when a generated file is not current

What it writes, and the module that writes each:
- the pass, model/frame/Vtestbench_eval.cpp (pass_writer.py; the edge bits and trigger tests it shares
  with the reference pass: pass_edges.py);
- the reference pass of the differential test, tests/differential/reference_pass.cpp (reference_pass.py);
- the activity layer's records and tests, model/frame/Vtestbench_layer.h and Vtestbench_layer.cpp
  (layer.py, with the modes' modules memo.py, held.py, resting.py, marks.py and their values, values.py),
  from the declared steps of tools/schedule/designs/*.sets (sets.py);
- each module class's declarations of its blocks, model/frame/Vtestbench_<module>.h between DECL_BEGIN
  and DECL_END (declarations.py);
- the block index, docs/blocks.md (blocks_index.py; each block's definition found by blocks.py, its
  perturbation shard by gen_perturbation.py);
- the core's time-zero settle order, model/control/core_settle_blocks.cpp (settle.py);
- the input words of the kept records that declare them in tools/schedule/designs/kept.follows, the
  debugger's model/debug/ocd_inputs.h and the FPUs' model/fpu/fpu_inputs.h, and the sample capture
  unit's visit of its edge's set, model/system/sample_capture_inputs.h (kept_inputs.py).
The list is read by schedule_list.py. The perturbation test's table of declared steps has a generator of
its own (gen_perturbation.py).

Before writing, the generator refuses: a list it cannot read, declared sets that do not hold (sets.py,
layer.py), a state member that no declaration names and designs/not_skipped.txt does not list, a
declared step that is neither a unit's nor a hart's (a hart's only if held, a follower or idle behind a
reset) or untriggered but a memo step, a block whose definition is missing or ambiguous (blocks.py), and
a settle order that runs a declared step after one that reads what it writes.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blocks as blocksmod  # noqa: E402
import blocks_index  # noqa: E402
import declarations  # noqa: E402
import gen_perturbation  # noqa: E402
import kept_inputs  # noqa: E402
import layer as layermod  # noqa: E402
import pass_writer  # noqa: E402
import reference_pass  # noqa: E402
import sets as setsmod  # noqa: E402
import settle  # noqa: E402
from schedule_list import HART_BLOCK, LIST, ROOT, UNIT_BLOCK, ListError, class_of, functions, parse  # noqa: E402


def declared_step_problems(layer, steps):
    """The declared steps the pass cannot wrap: a unit's block (its window skips it), a hart's block
    but a held step, a follower or an idle step behind a reset, an untriggered step but a memo step."""
    out = []
    for s in steps:
        if not layer.wraps(s.block or ''):
            continue
        mode = layer.by_block[s.block].mode
        if UNIT_BLOCK.match(s.block) or (HART_BLOCK.match(s.block) and mode not in ('held', 'follow') and
                                         s.block not in layer.resting) or \
                (s.trigger is None and mode != 'memo'):
            out.append('%s: a declared step is a step of neither a unit nor a hart (a hart\'s only if held, a '
                       'follower or idle behind a reset), '
                       'triggered unless a memo step' % s.block)
            break
    return out


def outputs():
    """(path, text) of every generated file; raises ListError (or the layer's and sets' errors) with
    what is wrong."""
    with open(os.path.join(ROOT, LIST)) as f:
        try:
            order, steps = parse(f.read())
        except ListError as e:
            raise ListError('%s: %s' % (LIST, e))
    layer = layermod.Layer(ROOT, steps, {s.block: s.trigger for s in steps if s.kind == 'call'})
    problems = setsmod.unnamed_members(ROOT) or declared_step_problems(layer, steps)
    defs, eaches = blocksmod.definitions(ROOT)
    problems = problems or blocksmod.check(defs, eaches, [s.block for s in steps if s.kind == 'call'], class_of)
    if problems:
        raise ListError('\n'.join(problems))
    fns = functions(steps)
    by_class = {}
    for fn in fns:
        by_class.setdefault(class_of(fn[0]), []).append(fn)
    headers = [(declarations.header_of(cls), declarations.declarations(declarations.header_of(cls), cls, fs))
               for cls, fs in sorted(by_class.items())]
    settled = settle.settle_blocks(steps)
    problems = settle.settle_order_problems(settle.settle_hand_calls() + settled,
                                            {s.block: s for s in setsmod.load(ROOT)})
    if problems:
        raise ListError('\n'.join(problems))
    # The pass first: it adds to the layer the held runs and the clock pass's quiet groups it finds,
    # which the layer's records and tests then hold.
    eval_pass = pass_writer.fast_pass(order, steps, layer, pass_writer.replicated_designs(defs, eaches))
    return [(pass_writer.PASS, eval_pass),
            (reference_pass.REFERENCE, reference_pass.reference_pass(order, steps)),
            (layermod.HEADER, layer.header()),
            (layermod.SOURCE, layer.source(class_of))] + headers + \
        [(blocks_index.INDEX, blocks_index.index(fns, layer, setsmod.load_groups(ROOT), defs, eaches,
                                                 gen_perturbation.shards(ROOT))),
         (settle.SETTLE_BLOCKS, settle.settle_source(settled))] + kept_inputs.headers(ROOT)


def main(argv):
    check = argv[1:] == ['--check']
    if argv[1:] and not check:
        print(__doc__)
        return 2
    try:
        files = outputs()
    except (ListError, setsmod.SetsError, layermod.LayerError, kept_inputs.InputsError) as e:
        print(e)
        return 1
    stale = []
    for path, text in files:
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
