#!/usr/bin/env python3
"""Runs seeded random programs through the differential test: the model with the pass (its skips and
short paths) and the model that runs every block, side by side, their whole states compared after
every tick. A difference names the first differing member and the tick.

    random_programs.py --diff BUILD/tests/differential_tests [--seeds N] [--start S] [-j J]
    random_programs.py --diff BUILD/tests/differential_tests --seed-list 3,17,...

Each seed gives five programs: the emulator comparison's straight program and its program with
bounded loops (tests/cosim/cosim_gen.py), the pace comparison's program on one hart (hart seed mod
4) at the plain pace and at the seed's slower pace, and its four-hart program (tests/cosim/pace_gen.py),
each as its own driver renders it for the chip. The signature is not printed (the console output routine
returns at once): the states are compared at every tick, so the programs end right after their
bodies and the stores of their signatures.

Prints one line per program and the count of programs that ran through both models.
Exit status: 0 when every program kept both states equal, 1 when one differed, 2 when one did
not end within its tick budget or could not be built.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'cosim'))
import cosim  # noqa: E402
import pace  # noqa: E402


class Options:
    """The generators' drivers take their parsed options; these are the fields they read."""

    def __init__(self, **kw):
        self.__dict__.update(kw)


def quiet_console(src):
    """The program with its console output routine returning at once and its waits for the console
    (before each byte, and for the last byte to leave before the exit write) left out."""
    out, n = re.subn(r'^putc:\n', 'putc:\n    ret\n', src, flags=re.M)
    if n != 1:
        raise RuntimeError('the program has %d console output routines, expected one' % n)
    out, n = re.subn(r'^\d:  lw t1, 0\(t0\)\n    andi t1, t1, [24]\n    beqz t1, \db\n', '', out, flags=re.M)
    if n < 2:
        raise RuntimeError('the program has %d waits for the console, expected its output routine\'s and the exit\'s' % n)
    return out


def sources(seed, length):
    """(name, assembly source, builder) of the seed's five programs."""
    out = []
    for loops in (False, True):
        case = cosim.Case(Options(loops=loops, fp_specials=False, traps=False, length=length), seed)
        src, _ = cosim.program(case.gen, case.items, 'chip')
        name = 'cosim_%s_%d' % ('loops' if loops else 'straight', seed)
        out.append((name, src, lambda s, work, n: cosim.build(s, 'chip', work, n)))
    for quad in (False, True):
        case = pace.Case(Options(quad=quad, length=length * 2, avoid=[], pace=None), seed)
        # The one-hart program also at the seed's slower pace (NOPs between its instructions, or
        # the instruction cache off: every fetch a refill).
        for p in (pace.PLAIN,) if quad else (pace.PLAIN, case.pace):
            name = 'pace_%s_%s_%d' % ('quad' if quad else 'hart%d' % (seed % 4), re.sub(r'\W', '', p.name), seed)
            out.append((name, pace.program(case.gens, case.items, p), pace.build))
    return out


def run_program(args, work, name, src, build):
    image = build(quiet_console(src), work, name)
    env = dict(os.environ, TLSIM_DIFF_IMAGE=image, TLSIM_DIFF_TICKS=str(args.ticks))
    test = 'Firmware/DifferentialRun.PassAndReferencePassKeepEqualStatesEveryTick/environment_%s_ihex' % name
    r = subprocess.run([args.diff, '--gtest_filter=' + test], env=env, capture_output=True, text=True)
    text = r.stdout + r.stderr
    if r.returncode == 0 and '[  PASSED  ] 1 test' in r.stdout:
        # Both models print the exit write's code; a run that reached its budget passes without it.
        if text.count('TERMINATING WITH CODE') < 2:
            return 'error', 'no end within %d ticks' % args.ticks
        return 'same', ''
    m = re.search(r'states differ after (.*?)(; skipped in that tick: (.*))?$', text, flags=re.M)
    if m:
        skips = m.group(3) or ''
        return 'differ', m.group(1) + ('; skipped in that tick: ' + skips[:300] + (' ...' if len(skips) > 300 else '')
                                       if skips else '')
    return 'error', text[-2000:]


def run_task(args, seed, name, src, build):
    work = tempfile.mkdtemp(prefix='diffrand_%s_' % name, dir=args.keep)
    try:
        status, text = run_program(args, work, name, src, build)
    except (subprocess.CalledProcessError, RuntimeError) as e:
        status, text = 'error', '%s%s' % (e, getattr(e, 'stderr', '') or '')
    if not args.keep and status == 'same':
        shutil.rmtree(work, ignore_errors=True)
    return name, work, status, text


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--diff', required=True, help='the differential test binary (differential_tests)')
    ap.add_argument('--seeds', type=int, default=4, help='number of seeds to run')
    ap.add_argument('--start', type=int, default=1, help='first seed')
    ap.add_argument('--seed-list', help='comma-separated seeds instead of --seeds/--start')
    ap.add_argument('-j', '--jobs', type=int, default=1, help='programs run at once')
    ap.add_argument('--length', type=int, default=80, help='items per program (the pace programs: twice this, per hart)')
    ap.add_argument('--ticks', type=int, default=400000, help='tick budget of each program')
    ap.add_argument('--keep', help='keep the images under this directory')
    args = ap.parse_args(argv)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    seeds = [int(s) for s in args.seed_list.split(',')] if args.seed_list else \
        list(range(args.start, args.start + args.seeds))
    counts = {'same': 0, 'differ': 0, 'error': 0}
    tasks = [(seed,) + program for seed in seeds for program in sources(seed, args.length)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, work, status, text in pool.map(lambda t: run_task(args, *t), tasks):
            counts[status] += 1
            print('%s: %s%s' % (name, status, '' if status == 'same' else ' (%s) %s' % (work, text)), flush=True)
    total = sum(counts.values())
    print('%d random programs ran through both models: %d same, %d differ, %d did not run to their end'
          % (total, counts['same'], counts['differ'], counts['error']))
    return 1 if counts['differ'] else 2 if counts['error'] else 0


if __name__ == '__main__':
    sys.exit(main())
