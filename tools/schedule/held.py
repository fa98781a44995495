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
leaves it, a skipped run too); any other read is compared (normalised, as for an idle step).
The pass tests the reset high in place (vt_layer_rt::held_released), then the compare, an inline template
in the layer header (vt_layer::heldSkips_<unit>): a skip costs a few compares and no call; only a run
(in reset, recording; or in a model that runs every block) calls out, to vt_layer::<block> or open_<unit>.
"""
import re

import layer as layermod


class Unit:
    def __init__(self, name, members, reset, where):
        self.name = name          # the record's name in VtLayer
        self.members = members    # held steps in schedule order
        self.reset = reset        # Member
        self.where = where
        self.reads = []           # members compared
        self.producers = []       # units whose change counts are followed
        self.outputs = []         # own and written members of all members


def exclusive(step):
    """What only the step writes: its own, and its writes that are not among its reads."""
    return step.own + [w for w in step.writes if not any(layermod.same_place(w, r) and w.bit == r.bit
                                                         for r in step.reads)]


def unit_exclusive(layer, u):
    """What only the unit's members write: each one's exclusive members, and in a group what its
    members read and write when no step outside the group declares writing it."""
    out = [w for s in u.members for w in exclusive(s)]
    if len(u.members) > 1:
        names = set(s.block for s in u.members)
        for s in u.members:
            for w in s.writes:
                if not any(layermod.covers(x, w) or layermod.covers(w, x) for t in layer.steps
                           if t.block not in names for x in t.own + t.writes):
                    out.append(w)
    return out


def is_reset_cond(mem, reset):
    c = mem.cond
    return c is not None and c.instance == reset.instance and c.path == reset.path and c.bit is None


def prepare(layer):
    """The held units of a layer: one per held group, one per held step outside a group."""
    layer.held_units = []
    layer.held_unit_of = {}
    for g in layer.held_groups:
        steps = sorted((layer.by_block[b] for b in g.members), key=lambda s: layer.position[s.block])
        resets = set((s.reset.instance, s.reset.path) for s in steps)
        if len(resets) != 1:
            raise layermod.LayerError('%s: the members of held group %s have one reset' % (g.where, g.name))
        layer.held_units.append(Unit(g.name, steps, steps[0].reset, g.where))
    for s in layer.steps:
        if s.mode == 'held' and s.block not in layer.group_of:
            layer.held_units.append(Unit(layer.rec(s.block), [s], s.reset, s.where))
    for u in layer.held_units:
        for s in u.members:
            layer.held_unit_of[s.block] = u
            for f in layer.steps:
                if s.block in f.follows:
                    raise layermod.LayerError('%s: %s follows a held step' % (f.where, f.block))
    exclusive_of = {u.name: unit_exclusive(layer, u) for u in layer.held_units}
    for u in layer.held_units:
        mine = exclusive_of[u.name]
        u.outputs = layermod.unique([m for s in u.members for m in s.own + s.writes])
        for s in u.members:
            for r in s.reads:
                if is_reset_cond(r, u.reset) or (layermod.same_place(r, u.reset) and r.bit is None and
                                                 r.cond is None):
                    continue  # 0 while the step is held
                if any(layermod.covers(w, r) for w in mine):
                    continue
                producers = [v for v in layer.held_units if v is not u and
                             any(layermod.covers(w, r) for w in exclusive_of[v.name])]
                if producers:
                    for v in producers:
                        if v not in u.producers:
                            u.producers.append(v)
                    continue
                u.reads.append(r)
        u.reads = layermod.unique(u.reads)
    # Families: the units linked by what they follow share one change count.
    parent = {u.name: u.name for u in layer.held_units}

    def find(x):
        while parent[x] != x:
            x = parent[x]
        return x
    for u in layer.held_units:
        for v in u.producers:
            parent[find(u.name)] = find(v.name)
    for u in layer.held_units:
        u.family = 'held_changes_' + find(u.name)


def read_values(layer, u):
    vals = layermod.values(layer.res, u.reads, keep_order=False)
    if u.producers:
        vals.append(layermod.Value('v(vlSymsp->layer.%s);' % u.family, 8, []))
    return vals


def out_values(layer, u):
    return layermod.values(layer.res, u.outputs, keep_order=False)


def header_records(layer):
    out = []
    for f in sorted(set(u.family for u in layer.held_units)):
        out.append('    std::uint64_t %s;  // runs of these held steps that may have changed what they write:' % f)
        out.append('    //   %s' % ' '.join(u.name for u in layer.held_units if u.family == f))
    for u in layer.held_units:
        r = sum(v.size for v in read_values(layer, u))
        o = sum(v.size for v in out_values(layer, u))
        out.append('    vt_layer_rt::HeldRecord<%d, %d> %s;  // held: %s' % (
            r, o, u.name, ' '.join(s.block for s in u.members)))
    return out


TYPES = {'CData': 'std::uint8_t', 'SData': 'std::uint16_t', 'IData': 'std::uint32_t', 'QData': 'std::uint64_t'}


def header_text(text):
    """A visit's line for the header, where the model's types are not declared (the same types)."""
    return re.sub(r'\b[CSIQ]Data\b', lambda m: TYPES[m.group(0)], text)


def header_functions(layer):
    """The out-of-line runs in reset, then each unit's test as inline templates over the symbol table's
    type (the pass, where it is complete, instantiates them): a skip costs a compare, not a call."""
    out = []
    for u in layer.held_units:
        if len(u.members) == 1:
            out.append('void %s(Vtestbench__Syms* __restrict vlSymsp);  // held: run (in reset: record)'
                       % u.members[0].block)
        else:
            out.append('bool open_%s(Vtestbench__Syms* __restrict vlSymsp);  // held group: record; true (its members run)'
                       % u.name)
            out.append('void close_%s(Vtestbench__Syms* __restrict vlSymsp);' % u.name)
    out.append('')
    for u in layer.held_units:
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
                '    if (!q.armed || vlSymsp->runAllBlocks) return false;',
                '    vt_layer_rt::Same now(q.set);',
                '    heldReads_%s(vlSymsp, now);' % u.name,
                '    if (!now.same()) return false;']
        if len(u.members) > 1:
            out += ['    q.quiet = true;', '    q.tracked = false;']
        out += ['    ++q.skipped;', '    return true;', '}', '']
    return out


def visits(layer):
    out = []
    checks = []
    for u in layer.held_units:
        rv, ov = read_values(layer, u), out_values(layer, u)
        checks += layer.checks(rv + ov)
        out += ['// Held %s (%s): its own and written members (its reads: vt_layer::heldReads_%s).'
                % (u.name, u.where, u.name)]
        out += layer.visit('out_' + u.name, ov)
        out.append('')
    return out, checks


def invalidate_lines(layer):
    return ['    l.%s.armed = false;' % u.name for u in layer.held_units]


def functions(layer, class_of):
    """The runs that the inline test (heldSkips_*) did not skip: in a model that runs every block, or in
    reset, recording the reads and comparing the own and written members around the run."""
    out = []
    for u in layer.held_units:
        reset = layermod.ref(u.reset.instance, u.reset.path)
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
    return out


def call_lines(layer, block, plain_call):
    """The reset high is tested in place (a running hart's blocks pay no call), then the inline test;
    the out-of-line run (and record) only when it does not skip."""
    u = layer.held_unit_of[block]
    released = 'vt_layer_rt::%s(vlSymsp->layer.%s, vlSymsp->layer.%s, %s)' % (
        'held_step_released' if len(u.members) == 1 else 'held_released', u.name, u.family,
        layermod.ref(u.reset.instance, u.reset.path))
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
