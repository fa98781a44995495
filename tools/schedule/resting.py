"""Idle steps behind a reset (`step BLOCK idle RESET`, tools/schedule/sets.py), for tools/schedule/layer.py.

Such a step is an idle step (its record: reads, then own and written members; armed when its last run
changed none of them), whose reads are ordered: first those that count in reset, then RESET itself (a
member among its reads, active low), then its reads `if RESET` and those under a condition that it
reads only `if RESET` (the block takes them only out of reset). Its test, at each call:
- RESET low: an armed record whose first reads (RESET among them) are as they are now skips (a record
  taken out of reset differs in RESET; the last reads do not count in reset);
- RESET high: an armed record whose reads are all as they are now skips, a read `if RESET` compared as
  it lies (a record that can match was taken with RESET high, where such a read is as it lies).
The pass takes the test in place (vt_layer::restingSkips_<record>, inline in the layer header): a
resting block pays its compares and no call; only a run calls out (vt_layer::<block>: store, run,
compare).
"""
import values as valuesmod


class RestingError(Exception):
    pass


def is_reset(mem, reset):
    return valuesmod.same_place(mem, reset) and mem.bit is None and mem.cond is None


def counts_out_of_reset(r, s):
    """A read `if RESET`, or a read under a condition that the step reads only `if RESET` (the block
    takes that condition only out of reset)."""
    if valuesmod.is_reset_cond(r, s.reset):
        return True
    if r.cond is None:
        return False
    uses = [x for x in s.reads if valuesmod.same_place(x, r.cond) and x.bit == r.cond.bit]
    return bool(uses) and all(valuesmod.is_reset_cond(x, s.reset) for x in uses)


def own_cond(r, s):
    """The condition of a read under a register of the step's own, or None."""
    if r.cond is None or not any(valuesmod.covers(o, r.cond) for o in s.own):
        return None
    return r.cond


def ungated(r, c):
    """A read under condition c without it (the same read while c holds); another read as it is."""
    if r.cond is None or not valuesmod.same_place(r.cond, c) or r.cond.bit != c.bit:
        return r
    m = valuesmod.raw(r)[0]
    m.bit = r.bit
    return m


def woke_lines():
    """The out-of-line run of a resting step: the pass's test did not skip it."""
    return ['    if (q.armed) ++q.woke;']


def prepare(layer):
    """Orders the reads of each idle step with a reset; the steps in layer.resting."""
    layer.resting = {}
    for s in layer.steps:
        if s.mode != 'idle' or s.reset is None:
            continue
        if s.block in layer.group_of:
            raise RestingError('%s: %s, an idle step with a reset, is in a group' % (s.where, s.block))
        resets = [r for r in s.reads if is_reset(r, s.reset)]
        if not resets:
            raise RestingError('%s: %s reads its reset %r: declare it among its reads' % (s.where, s.block, s.reset))
        gated = [r for r in s.reads if counts_out_of_reset(r, s)]
        rest = [r for r in s.reads if not is_reset(r, s.reset) and not counts_out_of_reset(r, s)]
        # Reads under a register of its own, by condition: that register is as the record found it
        # while the record is armed, so the read counts (as it lies) while the register is not 0.
        conds = []
        for r in rest:
            c = own_cond(r, s)
            if c is not None and not any(valuesmod.same_place(c, x) and c.bit == x.bit for x in conds):
                conds.append(c)
        owned = [[r for r in rest if own_cond(r, s) is not None and valuesmod.same_place(own_cond(r, s), c)
                  and own_cond(r, s).bit == c.bit] for c in conds]
        first = [r for r in rest if own_cond(r, s) is None]
        s.reads = first + resets[:1] + [r for group in owned for r in group] + gated
        prefix = valuesmod.values(layer.res, first + resets[:1])
        whole = valuesmod.values(layer.res, s.reads)
        if [v.text for v in prefix] != [v.text for v in whole[:len(prefix)]]:
            raise RestingError('%s: the reads of %s in reset are not the first of its record' % (s.where, s.block))
        # Each later segment at its place in the record, its reads as they lie (with RESET high, a read
        # `if RESET` is as it lies in any record that can match; a record taken in reset differs in RESET).
        at = sum(v.size for v in prefix)
        segments = []
        for c, group in list(zip(conds, owned)) + [(s.reset, gated)]:
            vals = valuesmod.values(layer.res, [ungated(r, c) for r in group])
            if sum(v.size for v in vals) != sum(v.size for v in valuesmod.values(layer.res, group)):
                raise RestingError('%s: the reads of %s under %r do not lie as its record holds them' % (
                    s.where, s.block, c))
            if vals:
                segments.append((c, at, vals))
            at += sum(v.size for v in vals)
        if at != sum(v.size for v in whole):
            raise RestingError('%s: the segments of %s do not cover its reads' % (s.where, s.block))
        layer.resting[s.block] = (prefix, segments)


def count_name(layer, block):
    """The step's change count: moved by every run that changed its set (and every run of a model
    that runs every block), so that while it stands still the step's registers and outputs do too."""
    return 'changes_' + valuesmod.rec(block)


def header_records(layer):
    return ['    std::uint64_t %s;  // runs that changed its set' % count_name(layer, b)
            for b in sorted(layer.resting, key=lambda b: count_name(layer, b))]


class Member:
    """A resting step as a member of held units side by side (tools/schedule/held.py): held in reset,
    its reads that count in reset but those under its own registers, and its change count."""

    def __init__(self, layer, block):
        s = layer.by_block[block]
        self.block = block
        self.name = valuesmod.rec(block)
        self.members = [s]
        self.reset = s.reset
        gated = [r for r in s.reads if counts_out_of_reset(r, s) or is_reset(r, s.reset) or own_cond(r, s)]
        self.reads = [r for r in s.reads if not any(r is g for g in gated)]
        # The registers of its own that its other reads count under: the run's record is taken only
        # while they are 0 (they stay so while its change count does), so those reads never count.
        self.quiet_conds = []
        for r in s.reads:
            c = own_cond(r, s)
            if c is not None and not any(valuesmod.same_place(c, x) and c.bit == x.bit for x in self.quiet_conds):
                self.quiet_conds.append(c)
        self.family = count_name(layer, block)
        self.producers = []
        self.resting_producers = []
        self.exclusive = valuesmod.exclusive(s)


def header_functions(layer):
    """Each resting step's test in reset, an inline template over the symbol table's type."""
    out = []
    for block, (prefix, segments) in sorted(layer.resting.items(), key=lambda kv: layer.position[kv[0]]):
        s = layer.by_block[block]
        name = valuesmod.rec(block)
        out += ['// %s (%s): whether it skips (armed, its reads that count in reset as recorded, the reset' % (
                    block, s.where),
                '// among them; those under a register of its own while it is not 0; with the reset high the',
                '// others).',
                'template <typename S>',
                'VT_LAYER_INLINE inline bool restingSame_%s(S* __restrict vlSymsp) {' % name,
                '    auto& q = vlSymsp->layer.%s;' % name,
                '    if (!q.armed) return false;',
                '    vt_layer_rt::Same v(q.set);']
        out += ['    ' + valuesmod.header_text(v.text) for v in prefix]
        out += ['    if (!v.same()) return false;']
        for c, at, vals in segments:
            out += ['    if (%s) {' % valuesmod.header_text(valuesmod.cond_expr(c)),
                    '        vt_layer_rt::Same w(q.set + %d);' % at]
            out += ['        ' + valuesmod.header_text(v.text).replace('v(', 'w(', 1).replace('v.bytes(', 'w.bytes(', 1).replace('v.under(', 'w.under(', 1)
                    for v in vals]
            out += ['        if (!w.same()) return false;', '    }']
        out += ['    return true;',
                '}',
                '',
                'template <typename S>',
                'VT_LAYER_INLINE inline bool restingSkips_%s(S* __restrict vlSymsp) {' % name,
                '    if (!restingSame_%s(vlSymsp)) return false;' % name,
                '    auto& l = vlSymsp->layer;',
                '    ++l.%s.skipped;' % name,
                '    l.skippedLast |= kBit%s;' % block,
                '    return true;',
                '}',
                '']
    return out


def reset_ref(s):
    return valuesmod.ref(s.reset.instance, s.reset.path)


def call_lines(layer, block):
    return ['if (!vt_layer::restingSkips_%s(vlSymsp)) vt_layer::%s(vlSymsp);' % (valuesmod.rec(block), block)]
