"""The `held` steps of the activity layer (tools/schedule/layer.py): blocks skipped behind a reset.

A held step (or a group of held steps, which run or skip as one, its first member deciding) names its
reset, a member that holds it while it is 0. Its test, at each call:
- the reset is high (or the model runs every block): it runs, unarmed, and its change count moves;
- the reset is low and the record is armed: it skips when its reads are as the record holds them;
- else it runs in reset: the record takes its reads, and its own and written members before and after
  the run; the run arms the record when it changed none of them (else the change count moves).
Its reads, as the record holds them: the reset itself, and a read under the condition of its reset
(`if RESET`: it counts only out of reset), are left out; a read that only the members themselves write is left out; a read that
another held unit alone writes is followed by that unit's change count (a run that changed nothing
leaves it, a skipped run too), and one that an idle step behind a reset (tools/schedule/resting.py)
alone writes by that step's change count (moved by every run that changed its set); any other read is
compared (normalised, as for an idle step).
The pass tests the reset high in place (vt_layer_rt::held_released), then the compare, an inline template
in the layer header (vt_layer::heldSkips_<unit>): a skip costs a few compares and no call; only a run
(in reset, recording; or in a model that runs every block) calls out, to vt_layer::<block> or open_<unit>.

Held units side by side: on a clock pass, a run of held units that lie next to each other in the pass
(each firing untested, nothing between them but plain steps) is tested at once while the first one's
reset is low (vt_layer::heldRunSkips_<run>): when its record is armed and the members' resets, compared
reads and change counts are as it holds them, every member skips, with no test of its own (a read that
another member alone writes is left out: that member's change count stands for it). Nothing but the
plain steps runs between the members then, and a plain step (a declared block that never skips) lies in
a run only before members that read nothing it writes, their resets included (run_span: the run ends
before the first that does), so each member's reads are what the run's test found. The plain steps run
whether the members skip or not. Else each member takes its own test, and the run's record is taken
again after them (vt_layer::heldRunRecord_<run>): armed only when every member's reset is low and every
member's record is armed and holds its reads as they are now. A member's state moves only by a run that
changed something, which moves its change count: while the counts are as the run's record holds them,
each member's state is what it was when the record was taken. Copy 0's units (the hart that leaves reset
first) are left out of runs: they run while the others are held. An idle step behind a reset
(tools/schedule/resting.py) may be a member too: its reads that count in reset and its own change count
stand for it; the run's record is taken only while the registers of its own that some of its reads count
under are 0 (they stay so while its change count does), and those reads are left out.

Held copies side by side (`held RESET each`): the copies from 1 of a combinational replicated design,
each a held step of its own, whose all-copies call (frame/replicas.h) the pass makes on a clock pass.
There the pass tests copy 1's reset: high, every copy runs in the one call and the copies' record
(a run's, vt_layer::heldRunSkips_<run>) is unarmed; low, the record's test (every copy's reset, compared
reads and followed change counts) leaves copy 0 alone to run when it holds, else the call runs every
copy and takes the record again (vt_layer::heldEachRecord_<run>: armed when every copy's reset is
low). The copies keep no record of their own. The copies write what their reads give at once, so a record taken just after they ran holds for
their outputs. No step follows their change counts (they keep none): a held step that reads what they
write compares it. On any other pass a copy runs plainly and unarms the record.
"""
import values as valuesmod
from values import exclusive, header_text, is_reset_cond
import resting as restingmod


class Unit:
    def __init__(self, name, members, reset, where):
        self.name = name          # the record's name in VtLayer
        self.members = members    # held steps in schedule order
        self.reset = reset        # Member
        self.where = where
        self.reads = []           # members compared
        self.producers = []       # units whose change counts are followed
        self.outputs = []         # own and written members of all members
        self.resting_producers = []  # idle steps behind a reset whose change counts are followed
        self.each = members[0].each if len(members) == 1 else False  # a held copy side by side
        self.each_run = None      # each: the run of the copies' record (add_each_run)


def unit_exclusive(layer, u):
    """What only the unit's members write: each one's exclusive members, and in a group what its
    members read and write when no step outside the group declares writing it."""
    out = [w for s in u.members for w in exclusive(s)]
    if len(u.members) > 1:
        names = set(s.block for s in u.members)
        for s in u.members:
            for w in s.writes:
                if not any(valuesmod.covers(x, w) or valuesmod.covers(w, x) for t in layer.steps
                           if t.block not in names for x in t.own + t.writes):
                    out.append(w)
    return out


class Run:
    def __init__(self, name, units, each=False):
        self.name = name          # the run's record in VtLayer
        self.units = units        # held units side by side in the pass, in pass order
        self.each = each          # held copies side by side in the all-copies call


def prepare(layer):
    """The held units of a layer: one per held group, one per held step outside a group."""
    layer.held_runs = []
    layer.held_units = []
    layer.held_unit_of = {}
    for g in layer.held_groups:
        steps = sorted((layer.by_block[b] for b in g.members), key=lambda s: layer.position[s.block])
        resets = set((s.reset.instance, s.reset.path) for s in steps)
        if len(resets) != 1:
            raise valuesmod.LayerError('%s: the members of held group %s have one reset' % (g.where, g.name))
        if any(s.each for s in steps):
            raise valuesmod.LayerError('%s: a held copy side by side (each) is a group\'s member' % g.where)
        layer.held_units.append(Unit(g.name, steps, steps[0].reset, g.where))
    for s in layer.steps:
        if s.mode == 'held' and s.block not in layer.group_of:
            layer.held_units.append(Unit(valuesmod.rec(s.block), [s], s.reset, s.where))
    for u in layer.held_units:
        for s in u.members:
            layer.held_unit_of[s.block] = u
            for f in layer.steps:
                if s.block in f.follows:
                    raise valuesmod.LayerError('%s: %s follows a held step' % (f.where, f.block))
    exclusive_of = {u.name: unit_exclusive(layer, u) for u in layer.held_units}
    # The idle steps behind a reset (tools/schedule/resting.py): a read that only one of them writes is
    # followed by its change count, which moves with every run that changed what it writes.
    resting_steps = [t for t in layer.steps if t.mode == 'idle' and t.reset is not None]
    for u in layer.held_units:
        u.exclusive = exclusive_of[u.name]
        mine = exclusive_of[u.name]
        u.outputs = valuesmod.unique([m for s in u.members for m in s.own + s.writes])
        for s in u.members:
            for r in s.reads:
                if is_reset_cond(r, u.reset) or (valuesmod.same_place(r, u.reset) and r.bit is None and
                                                 r.cond is None):
                    continue  # 0 while the step is held
                if any(valuesmod.covers(w, r) for w in mine):
                    continue
                producers = [v for v in layer.held_units if v is not u and not v.each and
                             any(valuesmod.covers(w, r) for w in exclusive_of[v.name])]
                if producers:
                    for v in producers:
                        if v not in u.producers:
                            u.producers.append(v)
                    continue
                resting = [t.block for t in resting_steps if any(valuesmod.covers(w, r) for w in exclusive(t))]
                if resting:
                    for b in resting:
                        if b not in u.resting_producers:
                            u.resting_producers.append(b)
                    continue
                u.reads.append(r)
        u.reads = valuesmod.unique(u.reads)
    # Families: the units linked by what they follow share one change count.
    parent = {u.name: u.name for u in layer.held_units}

    def find(x):
        while parent[x] != x:
            x = parent[x]
        return x
    for u in layer.held_units:
        for v in u.producers if not u.each else []:
            parent[find(u.name)] = find(v.name)
    for u in layer.held_units:
        u.family = 'held_changes_' + find(u.name) if not u.each else None


def runs_first(layer, block):
    """Whether a block may be a member of a run: it opens a held unit (its step, or its group's first)
    of a copy other than 0."""
    if block in layer.resting:
        return not layer.by_block[block].reset.path.endswith('[0]')
    u = layer.held_unit_of.get(block)
    return u is not None and not u.each and u.members[0].block == block and not u.reset.path.endswith('[0]')


def touches(a, b):
    """Whether two declared members share any byte: one covers the other as it lies (bits and
    conditions not looked at)."""
    a, b = valuesmod.raw(a)[0], valuesmod.raw(b)[0]
    return valuesmod.covers(a, b) or valuesmod.covers(b, a)


def run_unit(layer, block):
    """The held unit (or idle step behind a reset) that a run's opening block stands for."""
    return restingmod.Member(layer, block) if block in layer.resting else layer.held_unit_of[block]


def run_span(layer, blocks):
    """Of the blocks from a run's first unit on (units' opening blocks and plain steps, in pass order),
    how many the run holds: up to the first plain step that writes what a unit after it reads (or its
    reset), and not past its last unit. A run's test is taken before all of them, so a plain step inside
    may change nothing a later unit's test compares; it runs whether the units skip or not."""
    n = len(blocks)
    for i, b in enumerate(blocks):
        if b not in layer.plain:
            continue
        p = layer.plain[b]
        written = p.own + p.writes
        later = [run_unit(layer, c) for c in blocks[i + 1:] if c not in layer.plain]
        read = [m for u in later for s in u.members for r in s.reads for m in valuesmod.raw(r)] + \
            [u.reset for u in later]
        if any(touches(w, r) for w in written for r in read):
            n = i
            break
    while n and blocks[n - 1] in layer.plain:
        n -= 1
    return n


def add_run(layer, blocks):
    """A run of held units side by side in the pass (their opening blocks, in pass order, and the plain
    steps between them): its name."""
    run = Run('held_run%d' % len(layer.held_runs), [run_unit(layer, b) for b in blocks if b not in layer.plain])
    layer.held_runs.append(run)
    return run


def add_each_run(layer, blocks):
    """The held copies side by side of an all-copies call (their blocks, copy 1 first): the run."""
    run = Run('held_run%d' % len(layer.held_runs), [layer.held_unit_of[b] for b in blocks], each=True)
    for u in run.units:
        if not u.each or u.each_run is not None:
            raise valuesmod.LayerError('%s: %s is no held copy side by side, or in two calls' % (u.where, u.name))
        u.each_run = run.name
    layer.held_runs.append(run)
    return run


def each_families(layer, u):
    """The change counts a held copy side by side follows (it keeps none of its own)."""
    return sorted(set(v.family for v in u.producers))


def run_reset(layer, run):
    return valuesmod.ref(run.units[0].reset.instance, run.units[0].reset.path)


def run_parts(layer, run):
    """The run's record, in this order: the members' resets, the change counts and the reads that
    several members share or that lie side by side across members; then each member's other reads, the
    member with the fewest first. One part, compared in one test: an armed record's test fails only
    where a member's reset or inputs moved, once (the record taken after it is not armed), so ending
    the test early saves little and a branch per part costs at every clock. A part is a list of
    values."""
    vals = run_values(layer, run)
    owners = []
    for v in vals:
        if any(valuesmod.same_place(m, u.reset) for m in v.members for u in run.units):
            owners.append(set())  # a reset: in the first part
            continue
        owners.append(set(i for i, u in enumerate(run.units) for m in v.members
                          if any(valuesmod.same_place(m, r) and m.bit == r.bit for r in u.reads)))
    parts = [[v for v, o in zip(vals, owners) if len(o) != 1]]
    for i in sorted(range(len(run.units)), key=lambda i: len(run.units[i].reads)):
        part = [v for v, o in zip(vals, owners) if o == {i}]
        if part:
            parts.append(part)
    return [[v for p in parts for v in p]]


def run_values(layer, run):
    """The run's record: every member's reset and compared reads (side by side where they lie so), then
    the change counts of the members' families and of what they follow (side by side in VtLayer)."""
    # A read that another member alone writes is left out: that member's change count stands for it.
    reads = [r for u in run.units for r in u.reads
             if not any(v is not u and any(valuesmod.covers(w, m) for w in v.exclusive for m in valuesmod.raw(r))
                        for v in run.units)]
    mems = valuesmod.unique([u.reset for u in run.units] + reads)
    vals = valuesmod.windows(layer.res, valuesmod.values(layer.res, mems, keep_order=False))
    order = sorted(set(u.family for u in layer.held_units if u.family)) + \
        sorted(restingmod.count_name(layer, b) for b in layer.resting)
    fams = sorted(set([u.family for u in run.units if u.family] + [v.family for u in run.units for v in u.producers] +
                      [restingmod.count_name(layer, b) for u in run.units for b in u.resting_producers]),
                  key=order.index)
    i = 0
    while i < len(fams):
        j = i + 1
        while j < len(fams) and order.index(fams[j]) == order.index(fams[i]) + (j - i):
            j += 1
        if j - i == 1:
            vals.append(valuesmod.Value('v(vlSymsp->layer.%s);' % fams[i], 8, []))
        else:
            vals.append(valuesmod.Value('v.bytes(reinterpret_cast<const unsigned char*>(&vlSymsp->layer.%s), %d);'
                                       % (fams[i], 8 * (j - i)), 8 * (j - i), []))
        i = j
    return vals


def read_values(layer, u):
    vals = valuesmod.windows(layer.res, valuesmod.values(layer.res, u.reads, keep_order=False))
    if u.producers:
        for f in each_families(layer, u) if u.each else [u.family]:
            vals.append(valuesmod.Value('v(vlSymsp->layer.%s);' % f, 8, []))
    for b in u.resting_producers:
        vals.append(valuesmod.Value('v(vlSymsp->layer.%s);' % restingmod.count_name(layer, b), 8, []))
    return vals


def out_values(layer, u):
    return valuesmod.windows(layer.res, valuesmod.values(layer.res, u.outputs, keep_order=False))


def header_records(layer):
    out = []
    for f in sorted(set(u.family for u in layer.held_units if u.family)):
        out.append('    std::uint64_t %s;  // runs of these held steps that may have changed what they write:' % f)
        out.append('    //   %s' % ' '.join(u.name for u in layer.held_units if u.family == f))
    for u in layer.held_units:
        if u.each:
            continue  # its copies' run holds its record
        r = sum(v.size for v in read_values(layer, u))
        o = sum(v.size for v in out_values(layer, u))
        out.append('    vt_layer_rt::HeldRecord<%d, %d> %s;  // held: %s' % (
            r, o, u.name, ' '.join(s.block for s in u.members)))
    for run in layer.held_runs:
        n = sum(v.size for p in run_parts(layer, run) for v in p)
        out.append('    vt_layer_rt::HeldRunRecord<%d> %s;  // held side by side: %s' % (
            n, run.name, ' '.join(u.name for u in run.units)))
    return out


def header_functions(layer):
    """The out-of-line runs in reset, then each unit's test as inline templates over the symbol table's
    type (the pass, where it is complete, instantiates them): a skip costs a compare, not a call."""
    out = []
    for u in layer.held_units:
        if u.each:
            continue
        if len(u.members) == 1:
            out.append('void %s(Vtestbench__Syms* __restrict vlSymsp);  // held: run (in reset: record)'
                       % u.members[0].block)
        else:
            out.append('bool open_%s(Vtestbench__Syms* __restrict vlSymsp);  // held group: record; true (its members run)'
                       % u.name)
            out.append('void close_%s(Vtestbench__Syms* __restrict vlSymsp);' % u.name)
    out.append('')
    for u in layer.held_units:
        if u.each:
            continue
        reads = read_values(layer, u)
        out += ['// Held %s (%s): its reads in reset (and the change counts of what it follows).' % (u.name, u.where),
                'template <typename S, typename V>',
                'VT_LAYER_INLINE inline void heldReads_%s(S* __restrict vlSymsp, V&%s) {' % (u.name, ' v' if reads else '')]
        out += ['    ' + header_text(v.text) for v in reads]
        out += ['    (void)vlSymsp;', '}', '',
                '// Its reset low: whether it skips (armed, and its reads as recorded).',
                'template <typename S>',
                'VT_LAYER_INLINE inline bool heldSkips_%s(S* __restrict vlSymsp) {' % u.name,
                '    auto& q = vlSymsp->layer.%s;' % u.name,
                '    if (!q.armed) return false;',
                '    vt_layer_rt::Same now(q.set);',
                '    heldReads_%s(vlSymsp, now);' % u.name,
                '    if (!now.same()) return false;']
        if len(u.members) > 1:
            out += ['    q.quiet = true;', '    q.tracked = false;']
        out += ['    ++q.skipped;', '    return true;', '}', '']
    for run in layer.held_runs:
        parts = run_parts(layer, run)
        out += ['// Held units side by side (%s): their resets, reads and change counts, in parts.'
                % ' '.join(u.name for u in run.units)]
        for i, part in enumerate(parts):
            out += ['template <typename S, typename V>',
                    'VT_LAYER_INLINE inline void heldRunReads_%s_%d(S* __restrict vlSymsp, V& v) {' % (run.name, i)]
            out += ['    ' + header_text(v.text) for v in part]
            out += ['}']
        out += ['template <typename S, typename V>',
                'VT_LAYER_INLINE inline void heldRunReads_%s(S* __restrict vlSymsp, V& v) {' % run.name]
        out += ['    heldRunReads_%s_%d(vlSymsp, v);' % (run.name, i) for i in range(len(parts))]
        out += ['}', '',
                '// The first one\'s reset low: whether all skip (armed, and all as recorded).',
                'template <typename S>',
                'VT_LAYER_INLINE inline bool heldRunSkips_%s(S* __restrict vlSymsp) {' % run.name,
                '    auto& l = vlSymsp->layer;',
                '    if (!l.%s.armed) return false;' % run.name,
                '    vt_layer_rt::Same now(l.%s.set);' % run.name]
        for i in range(len(parts)):
            out += ['    heldRunReads_%s_%d(vlSymsp, now);' % (run.name, i),
                    '    if (!now.same()) return false;']
        for u in run.units:
            if len(u.members) > 1:
                out += ['    l.%s.quiet = true;' % u.name, '    l.%s.tracked = false;' % u.name]
            if isinstance(u, restingmod.Member):
                out.append('    l.skippedLast |= kBit%s;' % u.block)
        out += ['    ++l.%s.skipped;  // each member\'s too (vt_layer::skips)' % run.name,
                '    return true;', '}', '']
        if run.each:
            out.append('void heldEachRecord_%s(Vtestbench__Syms* __restrict vlSymsp);  // after the all-copies call'
                       % run.name)
        else:
            out.append('void heldRunRecord_%s(Vtestbench__Syms* __restrict vlSymsp);  // after the members\' own tests'
                       % run.name)
        out.append('')
    return out


def skip_counts(layer):
    """(count, the count of the run's test) of each held unit, and each idle step behind a reset, that lies
    among held units side by side (vt_layer::skips)."""
    out = []
    for run in layer.held_runs:
        for u in run.units:
            if not getattr(u, 'each', False):  # a held copy side by side keeps no count of its own
                out.append(('l.%s.skipped' % u.name, 'l.%s.skipped' % run.name))
    return out


def visits(layer):
    out = []
    checks = []
    for u in layer.held_units:
        if u.each:
            continue
        rv, ov = read_values(layer, u), out_values(layer, u)
        checks += valuesmod.checks(rv + ov)
        out += ['// Held %s (%s): its own and written members (its reads: vt_layer::heldReads_%s).'
                % (u.name, u.where, u.name)]
        out += valuesmod.visit('out_' + u.name, ov)
        out.append('')
    for run in layer.held_runs:
        checks += valuesmod.checks(run_values(layer, run))
    return out, checks


def invalidate_lines(layer):
    return ['    l.%s.armed = false;' % u.name for u in layer.held_units if not u.each] + \
        ['    l.%s.armed = false;' % r.name for r in layer.held_runs]


def functions(layer, class_of):
    """The runs that the inline test (heldSkips_*) did not skip: in a model that runs every block, or in
    reset, recording the reads and comparing the own and written members around the run."""
    out = []
    for u in layer.held_units:
        if u.each:
            continue
        reset = valuesmod.ref(u.reset.instance, u.reset.path)
        head = [
            '    VtLayer& l = vlSymsp->layer;',
            '    auto& q = l.%s;' % u.name,
        ]
        released = [
            '    if (vlSymsp->runAllBlocks || %s) {' % reset,
            '        if (vlSymsp->runAllBlocks) invalidate(l);',
            '        q.armed = false;',
            '        ++l.%s;' % u.family,
        ]
        record = [
            '    vt_layer_rt::Store record(q.set);',
            '    heldReads_%s(vlSymsp, record);' % u.name,
            '    vt_layer_rt::Store before(q.out);',
            '    out_%s(vlSymsp, before);' % u.name,
        ]
        compare = [
            '    vt_layer_rt::Same after(q.out);',
            '    out_%s(vlSymsp, after);' % u.name,
            '    q.armed = after.same();',
            '    l.%s += !q.armed;' % u.family,
        ]
        if len(u.members) == 1:
            s = u.members[0]
            call = '%s::%s(vlSymsp);' % (class_of(s.block), s.block)
            out.append('void vt_layer::%s(Vtestbench__Syms* __restrict vlSymsp) {' % s.block)
            out += head + released + ['        %s' % call, '        return;', '    }']
            out += record + ['    %s' % call] + compare + ['}', '']
        else:
            out.append('bool vt_layer::open_%s(Vtestbench__Syms* __restrict vlSymsp) {' % u.name)
            out += head + ['    q.quiet = false;', '    q.tracked = false;']
            out += released + ['        return true;', '    }']
            out += record + ['    q.tracked = true;', '    return true;', '}', '']
            out.append('void vt_layer::close_%s(Vtestbench__Syms* __restrict vlSymsp) {' % u.name)
            out += head + ['    if (!q.tracked) return;', '    q.tracked = false;'] + compare + ['}', '']
    for run in layer.held_runs:
        if run.each:
            out += each_record(layer, run)
            continue
        out += ['void vt_layer::heldRunRecord_%s(Vtestbench__Syms* __restrict vlSymsp) {' % run.name,
                '    VtLayer& l = vlSymsp->layer;',
                '    l.%s.armed = false;' % run.name,
                '    if (vlSymsp->runAllBlocks) return;']
        for u in run.units:
            out += ['    if (%s || !l.%s.armed) return;' % (valuesmod.ref(u.reset.instance, u.reset.path), u.name)]
        for u in run.units:
            if isinstance(u, restingmod.Member):
                out += ['    if (!restingSame_%s(vlSymsp)) return;' % u.name]
                out += ['    if (%s) return;' % valuesmod.cond_expr(c) for c in u.quiet_conds]
            elif read_values(layer, u):
                out += ['    {',
                        '        vt_layer_rt::Same now(l.%s.set);' % u.name,
                        '        heldReads_%s(vlSymsp, now);' % u.name,
                        '        if (!now.same()) return;',
                        '    }']
        out += ['    vt_layer_rt::Store record(l.%s.set);' % run.name,
                '    heldRunReads_%s(vlSymsp, record);' % run.name,
                '    l.%s.armed = true;' % run.name,
                '}', '']
    return out


def each_record(layer, run):
    """Held copies side by side, after the all-copies call ran them: the record of their resets, reads
    and followed change counts as they are now, armed when every copy's reset is low."""
    resets = ' || '.join(valuesmod.ref(u.reset.instance, u.reset.path) for u in run.units)
    return ['void vt_layer::heldEachRecord_%s(Vtestbench__Syms* __restrict vlSymsp) {' % run.name,
            '    VtLayer& l = vlSymsp->layer;',
            '    l.%s.armed = false;' % run.name,
            '    if (vlSymsp->runAllBlocks || %s) return;' % resets,
            '    vt_layer_rt::Store record(l.%s.set);' % run.name,
            '    heldRunReads_%s(vlSymsp, record);' % run.name,
            '    l.%s.armed = true;' % run.name,
            '}', '']


def call_lines(layer, block, plain_call):
    """The reset high is tested in place (a running hart's blocks pay no call), then the inline test;
    the out-of-line run (and record) only when it does not skip. A held copy side by side runs plainly
    (outside its all-copies call) and unarms its copies' record."""
    u = layer.held_unit_of[block]
    if u.each:
        if u.each_run is None:
            raise valuesmod.LayerError('%s: %s, a held copy side by side, is called before its all-copies call '
                                      'on a clock pass' % (u.where, block))
        return [plain_call, 'vlSymsp->layer.%s.armed = false;' % u.each_run]
    released = 'vt_layer_rt::%s(vlSymsp->layer.%s, vlSymsp->layer.%s, %s)' % (
        'held_step_released' if len(u.members) == 1 else 'held_released', u.name, u.family,
        valuesmod.ref(u.reset.instance, u.reset.path))
    if len(u.members) == 1:
        return ['if (%s) %s' % (released, plain_call),
                'else if (!vt_layer::heldSkips_%s(vlSymsp)) vt_layer::%s(vlSymsp);' % (u.name, block)]
    names = [s.block for s in u.members]
    if block == names[0]:
        return ['if (%s || (!vt_layer::heldSkips_%s(vlSymsp) && vt_layer::open_%s(vlSymsp))) %s'
                % (released, u.name, u.name, plain_call)]
    if block == names[-1]:
        return ['if (!vlSymsp->layer.%s.quiet) {' % u.name, '    %s' % plain_call,
                '    vt_layer::close_%s(vlSymsp);' % u.name, '}']
    return ['if (!vlSymsp->layer.%s.quiet) %s' % (u.name, plain_call)]
