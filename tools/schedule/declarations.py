"""The module classes' declarations of the schedule's blocks: the part of each module header
(model/frame/Vtestbench_<module>.h) between DECL_BEGIN and DECL_END is written here, one declaration
per evaluation function of the class in pass order; a function made of steps is defined there as the
calls of its steps in order, and its steps declared after it.
"""
import os

from schedule_list import ListError, ROOT, split

# The module classes' declarations of the schedule's blocks: the part of each module header between
# these two lines is written here, one declaration per block of the class, in pass order.
DECL_BEGIN = '    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md'
DECL_BEGIN2 = '    // names the source of each).'
DECL_END = '    // End of the blocks of the schedule.'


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
