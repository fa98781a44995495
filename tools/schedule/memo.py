"""The `memo` steps of the activity layer (tools/schedule/layer.py writes them with this module's help).

A memo step is a combinational step whose outputs (its `writes`, which only it writes) follow its reads:
a run that finds its reads as its last run found them would write what is already there, so it skips.
- A triggered memo step compares all its reads at each call and takes them into its record when they
  moved (vt_layer::<block>, called in place of the block).
- An always-run memo step (after the schedule's last sample): the reads it compares are those marked
  `moves`, the ones a pass with no edge can move (written by an always-run step, by a step after it in
  the pass, or by the host); every other read is written only by triggered steps before it, which run
  only in a pass with an edge. When all its reads are so marked it is a triggered step's memo, called in
  every pass. Otherwise it runs in every pass with an edge and records the marked reads after each run
  (vt_layer::<block>Ran), and a pass with no edge (`quietPass`) skips it while they are as recorded
  (vt_layer::<block>Held).
A memo step owns no registers and takes no bit of `skippedLast` (no step follows it). Its record is
unarmed by vt_layer::invalidate (the settle, and the start of every pass of a model that runs every
block), as every record is.
The tests are inline templates in Vtestbench_layer.h, instantiated by the pass: a compare of a few words
costs less than a call.
"""
import values as valuesmod


class MemoError(Exception):
    pass


def prepare(layer, trigger_of):
    """Checks the memo steps and sets, per step: .always, .compared (the reads its test compares) and
    .at_edges (an always-run step that runs at every pass with an edge)."""
    layer.memo = sorted([s for s in layer.steps if s.mode == 'memo'], key=lambda s: layer.position[s.block])
    names = set(s.block for s in layer.memo)
    for s in layer.memo:
        if s.own:
            raise MemoError('%s: a memo step owns nothing (its outputs are its writes)' % s.where)
        if not s.reads:
            raise MemoError('%s: a memo step reads something' % s.where)
        if s.block in layer.group_of:
            raise MemoError('%s: a memo step is in no group' % s.where)
        if s.block.split('__')[1] == 'top':
            raise MemoError('%s: a memo step is a block of a module instance' % s.where)
        s.always = trigger_of[s.block] is None
        marked = [m for m in s.reads if m.moves]
        if not s.always and marked:
            raise MemoError('%s: "moves" marks the reads of an always-run memo step' % s.where)
        s.at_edges = s.always and len(marked) < len(s.reads)
        s.compared = marked if s.at_edges else s.reads
    for s in layer.steps:
        for f in s.follows:
            if f in names:
                raise MemoError('%s: %s follows a memo step' % (s.where, s.block))


def rec(s):
    return valuesmod.rec(s.block)


def header_records(layer):
    out = []
    for s in layer.memo:
        n = sum(v.size for v in valuesmod.values(layer.res, s.compared))
        out.append('    vt_layer_rt::MemoRecord<%d> %s;  // %s (memo)' % (n, rec(s), s.design))
    return out


def header_functions(layer):
    """The memo steps' visits and tests, inline templates over the symbol table's type (the pass, where
    it is complete, instantiates them): the compare of a few words costs less than a call."""
    out = []
    for s in layer.memo:
        name = rec(s)
        vals = valuesmod.values(layer.res, s.compared)
        what = 'its reads that a pass with no edge may move' if s.at_edges else 'its reads'
        out += ['// %s (%s, memo): %s.' % (s.block, s.where, what),
                'template <typename S, typename V>',
                'VT_LAYER_INLINE inline void memo_%s(S* __restrict vlSymsp, V& v) {' % name]
        out += ['    ' + v.text for v in vals]
        out += ['}', '']
        # The module class as the symbol table's member has it (a name that depends on S: the class
        # need not be complete where this header is read).
        call = 'decltype(vlSymsp->%s)::%s(vlSymsp);' % (s.block.split('__')[1], s.block)
        if s.at_edges:
            out += [
                '// A pass with no edge: whether the step may be left out.',
                'template <typename S>',
                'inline bool %sHeld(S* __restrict vlSymsp) {' % s.block,
                '    auto& q = vlSymsp->layer.%s;' % name,
                '    if (!q.armed) return false;',
                '    vt_layer_rt::Same now(q.set);',
                '    memo_%s(vlSymsp, now);' % name,
                '    if (now.same()) {',
                '        ++q.skipped;',
                '        return true;',
                '    }',
                '    ++q.woke;',
                '    return false;',
                '}',
                '',
                '// After each run of the step.',
                'template <typename S>',
                'inline void %sRan(S* __restrict vlSymsp) {' % s.block,
                '    auto& q = vlSymsp->layer.%s;' % name,
                '    vt_layer_rt::Store record(q.set);',
                '    memo_%s(vlSymsp, record);' % name,
                '    q.armed = true;',
                '}',
                '',
            ]
            continue
        # No test of runAllBlocks: in a model that runs every block the pass unarms every record at its
        # start, and the step is called once per pass, so it runs (and records) at every call there.
        out += [
            '// Compare, run and record.',
            'template <typename S>',
            'inline void %s(S* __restrict vlSymsp) {' % s.block,
            '    auto& q = vlSymsp->layer.%s;' % name,
            '    vt_layer_rt::Same now(q.set);',
            '    memo_%s(vlSymsp, now);' % name,
            '    if (q.armed && now.same()) {',
            '        ++q.skipped;',
            '        return;',
            '    }',
            '    q.woke += q.armed;',
            '    q.armed = true;',
            '    vt_layer_rt::Store record(q.set);',
            '    memo_%s(vlSymsp, record);' % name,
            '    %s' % call,
            '}',
            '',
        ]
    return out


def invalidate_lines(layer):
    return ['    l.%s.armed = false;' % rec(s) for s in layer.memo]


def source_checks(layer):
    """The stretches' checks of the memo steps' visits."""
    out = []
    for s in layer.memo:
        out += valuesmod.checks(valuesmod.values(layer.res, s.compared))
    return out


def call_lines(layer, block):
    """The pass's call of a memo step that compares at every call."""
    return ['vt_layer::%s(vlSymsp);' % block]


def always_lines(layer, block, plain_call, variant):
    """The pass's lines for an always-run memo step: `clock` is a clock pass (it has an edge); any other
    pass tests `quietPass` (no edge, after the last sample)."""
    s = layer.by_block[block]
    if not s.at_edges:
        return call_lines(layer, block)
    ran = 'vt_layer::%sRan(vlSymsp);' % block
    if variant == 'clock':
        return [plain_call, ran]
    return ['if (!(quietPass && vt_layer::%sHeld(vlSymsp))) {' % block, '    ' + plain_call, '    ' + ran, '}']
