#!/usr/bin/env python3
"""Where one hart's clock meets the shared blocks of the pass: what a step that evaluates the hart's
clock at one place of the pass would have to form or hold for the blocks between the hart's places.

  hart_clock_map.py --build BUILD_DIR [--hart K] [--place BLOCK] [--all]

The hart's blocks are hart K's own blocks of the schedule (`_..._core__hart<K>_...`) but its
accelerators' (FFT engine, Viterbi decoder, extension control and issue select, the units' latches and
streams) and its enable register, which a busy integer hart leaves at rest. The shared blocks are the
other blocks between the first and the last of them in pass order, the other harts' and the
correlator units' excepted. What each block reads and writes comes from the read-set lint's trace of
its definition (read_sets_lint.py, clang's AST, its cache under BUILD_DIR/read_sets_lint/), by member
of a state struct: a member of a per-hart array counts whichever copy a block takes, so the figures
are an upper bound.

For each of the hart's places it prints how many members a step there would get wrong if it formed
the hart's clock alone, over how many shared blocks; then, for the place with the fewest (or
--place), the members by shared block, each marked as:
  reads new      the shared block runs before the place and reads what a hart block before it wrote
  reads old      the shared block runs after the place and reads what a hart block after it writes
  feeds          the shared block runs after the place and writes what a hart block after it reads
  overwrites     the shared block runs before the place and writes what a hart block before it read
A step at that place has to form the "feeds" members itself (or find them at rest), leave the
"reads old" members as they were until the shared block has read them, and so on.
--all prints the members for every place.
"""
import argparse
import collections
import concurrent.futures
import hashlib
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blocks as blocksmod  # noqa: E402
import read_sets_lint as lint  # noqa: E402
import schedule_list  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))

# A busy integer hart's blocks that stay at rest: its accelerators and its enable register.
AT_REST = ('_fft', '_viterbi', '_gnss_extension', '_unit_', '_ise_')
OTHER_COPY = re.compile(r'__(?:hart\d|unit\d)_')


def pass_blocks(root):
    """The blocks of the schedule in pass order after the first sample (those a clock pass may call),
    a function made of steps as its steps."""
    with open(os.path.join(root, schedule_list.LIST)) as f:
        _, steps = schedule_list.parse(f.read())
    first = next(i for i, s in enumerate(steps) if s.kind == 'sample')
    return [b for fn in schedule_list.functions(steps[first:]) for b in fn[2]]


def expand(block, defs, eaches):
    """The per-copy blocks an all-copies name stands for (the name itself when it is one block)."""
    if block in defs:
        return [block]
    for each in eaches:
        if each.name == block:
            return [d.block for d in blocksmod.copies_of(defs, each)]
    return []


def traced(root, build, names, jobs):
    """{block: (reads, writes)}, each a set of 'Struct.field', from the lint's trace."""
    entries = lint.entry_points(root)
    with open(os.path.join(build, 'compile_commands.json')) as f:
        commands = {os.path.realpath(e['file']): e for e in json.load(f)}
    cache = os.path.join(build, 'read_sets_lint')
    os.makedirs(cache, exist_ok=True)
    h = hashlib.sha256()
    with open(os.path.abspath(lint.__file__), 'rb') as f:
        h.update(f.read())
    for dirpath, _, files in sorted(os.walk(os.path.join(root, 'model'))):
        for fn in sorted(files):
            if fn.endswith('.h'):
                with open(os.path.join(dirpath, fn), 'rb') as f:
                    h.update(fn.encode() + f.read())
    key = h.digest()
    program = lint.Program()
    program.pins = lint.model_pins(root)

    def load(paths):
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = {p: pool.submit(lint.extract, p, lint.compile_flags(commands[p]), 'clang-query', cache, key)
                       for p in paths if p in commands}
            for p, fut in futures.items():
                program.add(p, fut.result())

    names = [b for b in names if b in entries]
    load(sorted({os.path.realpath(entries[b]) for b in names}))
    for _ in range(4):
        calls = set()
        for b in names:
            calls |= lint.trace(program, os.path.realpath(entries[b]), b)[2]
        more = lint.definers(root, calls) - set(program.units)
        if not more:
            break
        load(sorted(more))
    out = {}
    for b in names:
        reads, writes = lint.trace(program, os.path.realpath(entries[b]), b)[:2]
        out[b] = ({'%s.%s' % k for k in reads}, {'%s.%s' % k for k in writes})
    return out


def conflicts(order, hart, shared, sets_of, place):
    pos = {b: i for i, b in enumerate(order)}
    written = collections.defaultdict(list)
    read = collections.defaultdict(list)
    for b in hart:
        for m in sets_of[b][0]:
            read[m].append(pos[b])
        for m in sets_of[b][1]:
            written[m].append(pos[b])
    p = pos[place]
    out = []
    for s in shared:
        q = pos[s]
        reads, writes = sets_of[s]
        if q < p:
            out += [(s, 'reads new', m) for m in reads if any(x < q for x in written[m])]
            out += [(s, 'overwrites', m) for m in writes if any(x < q for x in read[m])]
        else:
            out += [(s, 'reads old', m) for m in reads if any(x > q for x in written[m])]
            out += [(s, 'feeds', m) for m in writes if any(x > q for x in read[m])]
    return sorted(set(out))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', required=True)
    ap.add_argument('--hart', type=int, default=1)
    ap.add_argument('--place')
    ap.add_argument('--all', action='store_true')
    ap.add_argument('--jobs', type=int, default=3)
    args = ap.parse_args()

    defs, eaches = blocksmod.definitions(ROOT)
    order = []
    for b in pass_blocks(ROOT):
        for c in expand(b, defs, eaches):
            if c not in order:
                order.append(c)
    own = re.compile(r'__hart%d_' % args.hart)
    hart = [b for b in order if own.search(b) and not any(t in b for t in AT_REST) and not b.endswith('_enable')]
    if not hart:
        raise SystemExit('hart_clock_map: no blocks of hart %d in the schedule' % args.hart)
    first, last = order.index(hart[0]), order.index(hart[-1])
    shared = [b for b in order[first:last + 1] if b not in hart and not OTHER_COPY.search(b)]
    sets_of = traced(ROOT, args.build, hart + shared, args.jobs)
    hart = [b for b in hart if b in sets_of]
    shared = [b for b in shared if b in sets_of]
    # A place: a run of the hart's blocks with no shared block between them.
    places = 1 + sum(1 for a, b in zip(hart, hart[1:])
                     if any(s in shared for s in order[order.index(a) + 1:order.index(b)]))
    print('hart %d: %d blocks at %d places of the pass, %d shared blocks between the first and the last'
          % (args.hart, len(hart), places, len(shared)))
    rows = []
    for place in hart:
        c = conflicts(order, hart, shared, sets_of, place)
        rows.append((place, c))
        print('  %-48s %4d members, %2d shared blocks' % (place, len(c), len({s for s, _, _ in c})))
    if args.place:
        chosen = [r for r in rows if r[0] == args.place]
        if not chosen:
            raise SystemExit('hart_clock_map: %s is not one of the hart\'s blocks' % args.place)
    elif args.all:
        chosen = rows
    else:
        chosen = [min(rows, key=lambda r: len(r[1]))]
    for place, c in chosen:
        print('\nat %s:' % place)
        by = collections.defaultdict(list)
        for s, kind, m in c:
            by[(s, kind)].append(m.split('.', 1)[1])
        for (s, kind), members in sorted(by.items(), key=lambda x: order.index(x[0][0])):
            print('  %-44s %-10s %s' % (s, kind, ' '.join(sorted(members))))
    return 0


if __name__ == '__main__':
    sys.exit(main())
