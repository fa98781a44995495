"""The activity layer: the records, tests and invalidation of the declared steps (tools/schedule/sets.py),
written by gen_schedule.py into model/frame/Vtestbench_layer.h and Vtestbench_layer.cpp, and the checks
that wrap the declared steps' calls in the pass.

What each mode becomes (VtLayer, beside the instances in Vtestbench__Syms::layer):
- idle: a record of the step's reads (normalised: a bit select as a byte, a read under a condition as 0
  while the condition is 0) followed by its own and written members. Its call tests the record's reads
  when armed (same: the step skips); else it stores the whole set, runs the block and arms the record
  when the run left the set as it was. Bit s of `skippedLast` tells whether step s skipped its latest call.
  Reads that only declared steps write are compared only when a writer ran since the last test (the
  writers' marks, tools/schedule/marks.py); likewise in a group's union.
- follow: skips when every step it follows skipped its latest call (it fires whenever they do, after
  them) and, for a step with reads that those steps neither own nor write, those reads are as its last
  run found them.
- group of idle steps: opened at its first member in the pass; when every member skipped its latest
  call and the union of the members' reads is as the group's record holds it, every member skips at this
  edge without its own test (`quiet`). The union takes each read as it lies (no bit, no condition), or,
  in a group declared `under`, a read under a condition as the member's record does (0 while the
  condition is 0). Left out of the union: what only members and the steps following
  them without reads of their own write (none of them ran since the record); members written by a group
  of follow steps with reads (a follow group) are compared only when that group ran since the record.
- group of follow steps (a follow group): opened at its first member; all skip when all the steps they
  follow skipped and the union of their own reads is as the group's last run found it.
- memo: a record of the reads its test compares (tools/schedule/memo.py): a triggered step's are all its
  reads, compared at each call and taken when they moved; an always-run step with reads that only an edge
  moves runs at every pass with an edge and records after each run what a pass with no edge may move.
- idle behind a reset (tools/schedule/resting.py): an idle step whose test the pass takes inline; with its
  reset low it compares only the reads that count in reset.
- held (tools/schedule/held.py): skipped while its reset stays low and its reads (those that count in
  reset; the change counts of the held steps, or idle steps behind a reset, that alone write some of
  them) are as at its last run in
  reset, which changed none of its own and written members; a group of held steps runs or skips as one.
- the invalidation, vt_layer::invalidate, unarms every record: the settle calls it, and every run and the
  pass's start call it when the model runs every block (Vtestbench__Syms::runAllBlocks); no record arms
  there, so the inline tests need not test the flag.
"""
import copy
import re

import memo as memomod
import held as heldmod
import marks as marksmod
import resting as restingmod
import sets as setsmod

HEADER = 'model/frame/Vtestbench_layer.h'
SOURCE = 'model/frame/Vtestbench_layer.cpp'

import values as valuesmod
from values import LayerError, covers, raw, same_place, unique, values


def union_reads(reads):
    """An idle group's union of its members' reads: a read under a condition stays under it (compared
    only while the condition holds, as the member's own record compares it) and brings its condition's
    member as it lies; every other read is taken as it lies. A member read under several conditions is
    compared once, while any of them holds (`conds`); a conditional read of a member that the union
    takes whole anyway is left out."""
    whole = unique([r for m in reads for r in (raw(m) if m.cond is None else raw(m)[1:])])
    out = list(whole)
    merged = {}
    for m in reads:
        if m.cond is None or any(same_place(m, x) and x.cond is None for x in whole):
            continue
        key = (m.instance, m.path, m.bit)
        if key not in merged:
            merged[key] = copy.copy(m)
            merged[key].conds = [m.cond]
            out.append(merged[key])
        elif not any(c.key() == m.cond.key() for c in merged[key].conds):
            merged[key].conds.append(m.cond)
    return out


class Layer:
    @staticmethod
    def run_all_lines(*actions):
        """The lines a generated test starts with: a model that runs every block unarms every record and
        does `actions` (runs the block and returns, or returns what says "not skipped")."""
        return (['    if (vlSymsp->runAllBlocks) {', '        invalidate(l);'] +
                ['        %s' % a for a in actions] + ['    }'])

    def __init__(self, root, schedule_steps, trigger_of):
        self.res = setsmod.resolver(root)
        declared = setsmod.load(root)
        # Plain steps are never skipped: only the held units' runs read their sets (held.py).
        self.plain = {s.block: s for s in declared if s.mode == 'plain'}
        self.steps = [s for s in declared if s.mode != 'plain']
        self.groups = setsmod.load_groups(root)
        self.by_block = {s.block: s for s in self.steps}
        order = [s.block for s in schedule_steps if s.kind == 'call']
        self.position = {b: i for i, b in enumerate(order)}
        for s in self.steps + list(self.plain.values()):
            if s.block not in self.position:
                raise LayerError('%s: %s is not a step of the schedule' % (s.where, s.block))
            if s.mode not in ('idle', 'follow', 'memo', 'held', 'plain'):
                raise LayerError('%s: the generator does not write %s steps yet' % (s.where, s.mode))
        for g in self.groups:
            for b in g.members:
                if b in self.plain:
                    raise LayerError('%s: %s is a plain step: it is never skipped, so no group holds it' % (g.where, b))
        for s in self.steps:
            for b in s.follows:
                if b in self.plain:
                    raise LayerError('%s: %s follows %s, a plain step, which never skips' % (s.where, s.block, b))
        # Bits of skippedLast, in schedule order.
        self.ordered = sorted((s for s in self.steps if s.mode not in ('memo', 'held')),
                              key=lambda s: self.position[s.block])
        if len(self.ordered) > 64:
            raise LayerError('more than 64 declared steps')
        self.bit = {s.block: i for i, s in enumerate(self.ordered)}
        self.group_of = {}
        for g in self.groups:
            kinds = set(self.by_block[b].mode for b in g.members)
            if len(kinds) != 1:
                raise LayerError('%s: a group of idle steps or of follow steps, not both' % g.where)
            g.mode = kinds.pop()
            if g.under and g.mode != 'idle':
                raise LayerError('%s: only a group of idle steps keeps its reads under their conditions' % g.where)
            for b in g.members:
                if b in self.group_of:
                    raise LayerError('%s: %s is in two groups' % (g.where, b))
                self.group_of[b] = g
            g.first = min(g.members, key=lambda b: self.position[b])
            shapes = set(tuple(sorted(family(e) for e in trigger_of[b])) for b in g.members)
            if len(shapes) != 1:
                raise LayerError('%s: the members of group %s must fire together' % (g.where, g.name))
        self.trigger_of = trigger_of
        try:
            memomod.prepare(self, trigger_of)
        except memomod.MemoError as e:
            raise LayerError(str(e))
        for s in self.steps:
            for f in s.follows:
                if self.position[f] > self.position[s.block]:
                    raise LayerError('%s: %s comes before %s, which it follows' % (s.where, s.block, f))
                if not set(t.member for t in trigger_of[f]) <= set(t.member for t in trigger_of[s.block]):
                    raise LayerError('%s: %s does not fire whenever %s does' % (s.where, s.block, f))
                fg = self.group_of.get(f)
                if fg is not None and fg.mode == 'follow':
                    raise LayerError('%s: %s follows a member of a follow group' % (s.where, s.block))
        self.held_groups = [g for g in self.groups if g.mode == 'held']
        self.groups = [g for g in self.groups if g.mode != 'held']
        for s in self.steps:
            s.foreign = self.foreign_reads(s) if s.mode == 'follow' else []
        for g in self.groups:
            if g.mode == 'follow':
                g.followed = []
                for b in g.members:
                    g.followed += [f for f in self.by_block[b].follows if f not in g.followed]
                g.reads = unique([r for b in g.members for m in self.by_block[b].foreign for r in raw(m)])
            else:
                self.idle_group(g)
        heldmod.prepare(self)
        try:
            restingmod.prepare(self)
        except restingmod.RestingError as e:
            raise LayerError(str(e))
        marksmod.prepare(self, trigger_of)
        self.clock_groups = {}  # see clock_quiet
        self.clock_memos = {}  # see clock_quiet
        self.clock_behind = {}  # see clock_quiet
        for g in self.groups:
            g.clock_followers = None

    # -- sets --

    written_by = staticmethod(valuesmod.written_by)

    def foreign_reads(self, s):
        """The reads of a follow step that neither the steps it follows nor it itself own or write."""
        writers = [m for f in s.follows for m in self.written_by(self.by_block[f])] + s.own + s.writes
        return [m for m in s.reads if not any(covers(w, m) for w in writers)]

    def pure_followers(self, blocks):
        """The follow steps without foreign reads that follow only the given steps (and such followers)."""
        out = set()
        changed = True
        while changed:
            changed = False
            for s in self.steps:
                if s.mode == 'follow' and s.block not in out and not s.foreign and \
                        all(f in blocks or f in out for f in s.follows):
                    out.add(s.block)
                    changed = True
        return out

    def idle_group(self, g):
        members = set(g.members)
        quiet_with = members | self.pure_followers(members)
        # A follow group any of whose members follows a member: what it writes is compared apart,
        # only after it ran (its open leaves its members out while it is quiet, and a member of
        # the group that writes a member's read is one of the writers taken below).
        follow_groups = [h for h in self.groups if h.mode == 'follow' and
                         any(f in members for b in h.members for f in self.by_block[b].follows)]
        reads = [m for b in g.members for m in self.by_block[b].reads]
        union = union_reads(reads) if g.under else unique([r for m in reads for r in raw(m)])
        g.own_names = set()
        g.reads, g.dependent = [], {}
        for mem in union:
            writers = [s for s in self.steps if any(covers(w, mem) or covers(mem, w) for w in self.written_by(s))]
            names = set(s.block for s in writers)
            if writers and names <= quiet_with:
                continue
            fgs = [h for h in follow_groups if names & set(h.members)]
            if writers and fgs and names <= quiet_with | set(b for h in fgs for b in h.members):
                if len(fgs) != 1:
                    raise LayerError('%s: %r is written by two follow groups' % (g.where, mem))
                g.dependent.setdefault(fgs[0].name, []).append(mem)
                continue
            g.reads.append(mem)
        # Steps between the group's members in the pass must not write what the group compares and a
        # member after them reads: every member must see its reads as the open found them.
        lo, hi = self.position[g.first], max(self.position[b] for b in g.members)
        for s in self.steps:
            if lo < self.position[s.block] < hi and s.block not in members:
                later = [self.by_block[b] for b in g.members if self.position[b] > self.position[s.block]]
                for mem in g.reads:
                    if any(covers(w, mem) or covers(mem, w) for w in self.written_by(s)) and any(
                            same_place(r, mem) or covers(r, mem) or covers(mem, r)
                            for b in later for m in b.reads for r in raw(m)):
                        raise LayerError('%s: %s, between the members of %s, writes %r' % (
                            s.where, s.block, g.name, mem))
        g.followers = sorted(quiet_with - members)
        # Filler for stretches: members that only the group's steps write.
        own = set()
        for b in quiet_with:
            for m in self.by_block[b].own:
                own.add((m.struct, m.field))
        g.filler = own

    # -- C++ --

    rec = staticmethod(valuesmod.rec)
    visit = staticmethod(valuesmod.visit)
    forward = staticmethod(valuesmod.forward)
    checks = staticmethod(valuesmod.checks)
    filler = staticmethod(valuesmod.filler)

    def step_values(self, s):
        reads = marksmod.split_values(self, s)
        rest_members = s.own + [m for m in s.writes if not any(same_place(m, r) and m.bit == r.bit for r in s.reads)]
        rest = values(self.res, rest_members)
        return reads, rest

    def header(self):
        out = [
            '// The activity layer: records and tests of the steps declared in tools/schedule/designs/*.sets.',
            '// Generated by tools/schedule/gen_schedule.py: edit the declarations, not this file.',
            '#pragma once',
            '',
            '#include <cstdint>',
            '',
            '#include "frame/layer_runtime.h"',
            '',
            'class Vtestbench__Syms;',
            '',
            '// The records (beside the instances: the model state is the state of a pass that runs every block).',
            'struct VtLayer {',
            '    std::uint64_t skippedLast;  // bit s: declared step s skipped its latest call (vt_layer::kBit*)',
            '    std::uint64_t quiet;        // bit s: step s skips at this edge on its group\'s test',
        ] + marksmod.header_fields()
        for s in self.ordered:
            if s.mode == 'idle':
                r, rest = self.step_values(s)
                n = sum(v.size for v in r + rest)
                out.append('    vt_layer_rt::IdleRecord<%d> %s;  // %s' % (n, self.rec(s.block), s.design))
            elif s.foreign and s.block not in self.group_of:
                n = sum(v.size for v in values(self.res, s.foreign))
                out.append('    vt_layer_rt::FollowRecord<%d> %s;  // %s' % (n, self.rec(s.block), s.design))
            else:
                out.append('    std::uint64_t %s_skipped;  // %s' % (self.rec(s.block), s.design))
        for g in self.groups:
            if g.mode == 'idle':
                n = sum(v.size for v in values(self.res, g.reads, self.filler(g), False, g.under))
                n += sum(v.size for v in marksmod.group_values(self, g))
                out.append('    vt_layer_rt::GroupRecord<%d> %s;  // group' % (n, g.name))
                if g.clock_followers is not None:
                    out.append('    std::uint64_t %s_clock_skipped;  // clock passes whose open found it quiet '
                               '(each member\'s and follower\'s skips too)' % g.name)
                for h, mems in sorted(g.dependent.items()):
                    n = sum(v.size for v in values(self.res, mems, self.filler(g), False))
                    out.append('    vt_layer_rt::Dependent<%d> %s_%s;  // compared when %s ran since the record'
                               % (n, g.name, h, h))
            else:
                n = sum(v.size for v in values(self.res, g.reads, keep_order=False))
                out.append('    vt_layer_rt::FollowGroupRecord<%d> %s;  // group of follow steps' % (n, g.name))
        out += memomod.header_records(self)
        out += restingmod.header_records(self)
        out += heldmod.header_records(self)
        out += ['};', '', 'namespace vt_layer {', '']
        for s in self.ordered:
            out.append('constexpr std::uint64_t kBit%s = 1ULL << %d;' % (s.block, self.bit[s.block]))
        out += [
            '',
            '// Every record unarmed: the next call of each step runs it (the settle, and any test while the model',
            '// runs every block).',
            'void invalidate(VtLayer& l);',
            '',
            '// Whether every step of the mask skipped its latest call.',
            'inline bool skipped(const VtLayer& l, std::uint64_t mask) { return (l.skippedLast & mask) == mask; }',
            '',
            '// The skips of a record\'s skip count (one of l\'s), with those taken for it by a test of several',
            '// steps at once that counts them once: a quiet group\'s open on a clock pass (its members and',
            '// followers), and held units side by side.',
            'std::uint64_t skips(const VtLayer& l, const std::uint64_t& count);',
            '',
        ]
        for s in self.ordered:
            if s.mode == 'idle':
                out.append('void %s(Vtestbench__Syms* __restrict vlSymsp);  // test, run, record' % s.block)
            elif s.foreign and s.block not in self.group_of:
                out.append('bool %s_skips(Vtestbench__Syms* __restrict vlSymsp);' % s.block)
        for g in self.groups:
            out.append('void open_%s(Vtestbench__Syms* __restrict vlSymsp);' % g.name)
            if g.clock_followers is not None:
                out.append('bool open_%s_clock(Vtestbench__Syms* __restrict vlSymsp);  // quiet: its members '
                           'and followers skip' % g.name)
        out += heldmod.header_functions(self)
        out += restingmod.header_functions(self)
        out += ['']
        out += memomod.header_functions(self)
        out += self.idle_inline_functions()
        out += ['}  // namespace vt_layer', '']
        return '\n'.join(out)

    def inline_idle(self, block):
        """An idle step outside a group and not behind a reset: the pass takes its test inline, and calls
        out (vt_layer::<block>) only when the test does not skip it."""
        s = self.by_block[block]
        return s.mode == 'idle' and block not in self.group_of and block not in self.resting

    def idle_inline_functions(self):
        """The inline tests of inline_idle's steps: armed, and its reads (the marked ones while marked) as
        recorded. It has no effect unless it skips the step; then it does what the step's out-of-line test
        does when it skips (takes the mark, counts, sets the skip bit). No test of runAllBlocks: in a
        model that runs every block the pass unarms every record at its start."""
        out = []
        for s in self.ordered:
            if not self.inline_idle(s.block):
                continue
            name = self.rec(s.block)
            r, _ = self.step_values(s)
            reads, marked = r[:len(r) - s.marked_values], r[len(r) - s.marked_values:]
            out.append('// %s (%s): its reads, and whether its record skips it at this call, in the pass.'
                       % (s.block, s.where))
            for visit, vals in (('idleReads_', reads), ('idleMarked_', marked)):
                if visit == 'idleMarked_' and not s.marked:
                    continue
                out += ['template <typename S, typename V>',
                        'VT_LAYER_INLINE inline void %s%s(S* __restrict vlSymsp, V&%s) {'
                        % (visit, name, ' v' if vals else '')]
                out += ['    ' + v.text for v in vals]
                out += ['    (void)vlSymsp;', '}']
            out += [
                'template <typename S>',
                'VT_LAYER_INLINE inline bool %sIdleSkips(S* __restrict vlSymsp) {' % s.block,
                '    auto& l = vlSymsp->layer;',
                '    auto& q = l.%s;' % name,
                '    if (!q.armed) return false;',
                '    vt_layer_rt::Same now(q.set);',
                '    idleReads_%s(vlSymsp, now);' % name,
            ]
            if s.marked and s.mark is not None:
                out.append('    if ((l.marks >> %d) & 1) idleMarked_%s(vlSymsp, now);' % (s.mark, name))
            elif s.marked:
                out.append('    idleMarked_%s(vlSymsp, now);' % name)
            out.append('    if (!now.same()) return false;')
            if s.mark is not None:
                out.append('    l.marks &= ~(std::uint64_t{1} << %d);' % s.mark)
            out += [
                '    ++q.skipped;',
                '    l.skippedLast |= kBit%s;' % s.block,
                '    return true;',
                '}',
                '',
            ]
        return out

    def idle_open(self, g, clock):
        """An idle group's open; `clock`: the clock pass's open of clock_quiet, which returns whether the
        group is quiet."""
        mask = ' | '.join('kBit' + b for b in g.members)
        ret = 'return false;' if clock else 'return;'
        if clock:
            # The clock pass's open: a quiet group's members and followers take their skips here.
            # (One count for all of them: vt_layer::skips adds it to each one's.)
            quiet = []
            if g.clock_followers:
                quiet.append('            l.skippedLast |= %s;' % ' | '.join(
                    'kBit' + f for f in g.clock_followers))
            quiet += ['            ++l.%s_clock_skipped;' % g.name, '            return true;']
        else:
            quiet = ['            l.quiet |= kMembers;', '            ++g.skipped;', '            return;']
        out = [
            '%s vt_layer::open_%s%s(Vtestbench__Syms* __restrict vlSymsp) {' % (
                'bool' if clock else 'void', g.name, '_clock' if clock else ''),
            '    VtLayer& l = vlSymsp->layer;',
            '    auto& g = l.%s;' % g.name,
            '    constexpr std::uint64_t kMembers = %s;' % mask,
            '    l.quiet &= ~kMembers;',
        ] + self.run_all_lines(ret) + marksmod.take_lines(g) + [
            '    if (g.armed && skipped(l, kMembers)) {',
            '        vt_layer_rt::Same now(g.set);',
            '        union_%s(vlSymsp, now);' % g.name,
        ] + marksmod.group_test_lines(g) + [
            '        bool same = now.same();',
        ]
        for h in sorted(g.dependent):
            d = '%s_%s' % (g.name, h)
            out += [
                '        if (same && l.%s.ranSince) {' % d,
                '            vt_layer_rt::Same dep(l.%s.set);' % d,
                '            union_%s(vlSymsp, dep);' % d,
                '            same = dep.same();',
                # Found as recorded: the record holds until the group writing it runs again (a group
                # that stays quiet would compare it at every open otherwise).
                '            if (same) l.%s.ranSince = false;' % d,
                '        }',
            ]
        out += ['        if (same) {'] + quiet + [
            '        }',
            '    }',
            '    vt_layer_rt::Store record(g.set);',
            '    union_%s(vlSymsp, record);' % g.name,
        ] + marksmod.group_record_lines(g)
        for h in sorted(g.dependent):
            d = '%s_%s' % (g.name, h)
            out += [
                '    vt_layer_rt::Store dep_%s(l.%s.set);' % (h, d),
                '    union_%s(vlSymsp, dep_%s);' % (d, h),
                '    l.%s.ranSince = false;' % d,
            ]
        out += ['    g.armed = true;'] + (['    return false;'] if clock else []) + ['}', '']
        return out

    def source(self, class_of):
        out = [
            '// The activity layer\'s tests (see Vtestbench_layer.h).',
            '// Generated by tools/schedule/gen_schedule.py: edit the declarations, not this file.',
            '#include "Vtestbench_layer.h"',
            '',
            '#include <cstddef>',
            '',
            '#include "Vtestbench__Syms.h"',
            '',
            'namespace {',
            '',
        ]
        checks = []
        for s in self.ordered:
            name = self.rec(s.block)
            if s.mode == 'idle':
                r, rest = self.step_values(s)
                checks += self.checks(r + rest)
                out += ['// %s (%s): its reads, then what it owns and writes.' % (s.block, s.where)]
                if self.inline_idle(s.block):
                    # Its reads stand in the header, for the pass's inline test.
                    out += self.forward('reads_' + name, 'idleReads_' + name)
                    if s.marked_values:
                        out += self.forward('marked_' + name, 'idleMarked_' + name)
                else:
                    out += self.visit('reads_' + name, r[:len(r) - s.marked_values])
                    if s.marked_values:
                        out += self.visit('marked_' + name, r[len(r) - s.marked_values:])
                out += self.visit('rest_' + name, rest)
                out.append('constexpr unsigned kReads_%s = %d;' % (name, sum(v.size for v in r)))
                out.append('')
            elif s.foreign:
                vals = values(self.res, s.foreign)
                checks += self.checks(vals)
                out += ['// %s (%s): its reads but what the steps it follows write.' % (s.block, s.where)]
                out += self.visit('foreign_' + name, vals)
                out.append('')
        for g in self.groups:
            if g.mode == 'idle':
                vals = values(self.res, g.reads, self.filler(g), False, g.under)
                checks += self.checks(vals)
                out += ['// Group %s (%s): the members\' reads but what only they and the steps following' % (
                    g.name, g.where), '// them write.']
                out += self.visit('union_' + g.name, vals)
                marked = marksmod.group_values(self, g)
                if marked:
                    checks += self.checks(marked)
                    out += self.visit('union_marked_' + g.name, marked)
                for h, mems in sorted(g.dependent.items()):
                    vals = values(self.res, mems, self.filler(g), False)
                    checks += self.checks(vals)
                    out += ['// What the members read of what group %s writes.' % h]
                    out += self.visit('union_%s_%s' % (g.name, h), vals)
            else:
                vals = values(self.res, g.reads, keep_order=False)
                checks += self.checks(vals)
                out += ['// Group %s (%s): the members\' reads but what the steps they follow write.' % (
                    g.name, g.where)]
                out += self.visit('union_' + g.name, vals)
            out.append('')
        checks += memomod.source_checks(self)
        held_visits, held_checks = heldmod.visits(self)
        out += held_visits
        checks += held_checks
        out += ['// The stretches\' lengths as the declarations\' expansion found them.']
        out += sorted(set(checks))
        out += ['', '}  // namespace', '']
        out += ['void vt_layer::invalidate(VtLayer& l) {', '    l.skippedLast = 0;', '    l.quiet = 0;']
        for s in self.ordered:
            if s.mode == 'idle' or (s.foreign and s.block not in self.group_of):
                out.append('    l.%s.armed = false;' % self.rec(s.block))
        for g in self.groups:
            out.append('    l.%s.armed = false;' % g.name)
            if g.mode == 'follow':
                out.append('    l.%s.quiet = false;' % g.name)
        out += memomod.invalidate_lines(self)
        out += heldmod.invalidate_lines(self)
        out += marksmod.invalidate_lines()
        out += ['}', '']
        dependents = {}
        for g in self.groups:
            if g.mode == 'idle':
                for h in g.dependent:
                    dependents.setdefault(h, []).append(g.name)
        for s in self.ordered:
            name = self.rec(s.block)
            bit = 'kBit' + s.block
            call = '%s::%s(vlSymsp);' % (class_of(s.block), s.block)
            if s.mode == 'idle':
                out += [
                    'void vt_layer::%s(Vtestbench__Syms* __restrict vlSymsp) {' % s.block,
                    '    VtLayer& l = vlSymsp->layer;',
                    '    auto& q = l.%s;' % name,
                ] + (self.run_all_lines(call, 'return;') if s.block not in self.resting else
                     self.run_all_lines('++l.%s;' % restingmod.count_name(self, s.block), call, 'return;')) + \
                    marksmod.take_lines(s) + ([
                    '    if (q.armed) {',
                    '        vt_layer_rt::Same now(q.set);',
                ] + marksmod.test_lines(s, name) + [
                    '        if (now.same()) {',
                    '            ++q.skipped;',
                    '            l.skippedLast |= %s;' % bit,
                    '            return;',
                    '        }',
                    '        ++q.woke;',
                    '    }',
                ] if s.block not in self.resting else restingmod.woke_lines()) + [
                    '    l.skippedLast &= ~%s;' % bit,
                ] + ['    ' + x for x in marksmod.run_mark(self, s.block)] + [
                    '    vt_layer_rt::Store before(q.set);',
                ] + marksmod.record_lines(s, name, 'before') + [
                    '    rest_%s(vlSymsp, before);' % name,
                    '    %s' % call,
                    '    vt_layer_rt::Same after(q.set);',
                ] + marksmod.record_lines(s, name, 'after') + [
                    '    rest_%s(vlSymsp, after);' % name,
                    '    q.armed = after.same();',
                ] + (['    l.%s += !q.armed;' % restingmod.count_name(self, s.block)]
                     if s.block in self.resting else []) + [
                    '}',
                    '',
                ]
            elif s.foreign and s.block not in self.group_of:
                mask = ' | '.join('kBit' + f for f in s.follows)
                out += [
                    'bool vt_layer::%s_skips(Vtestbench__Syms* __restrict vlSymsp) {' % s.block,
                    '    VtLayer& l = vlSymsp->layer;',
                    '    auto& q = l.%s;' % name,
                ] + self.run_all_lines('return false;') + [
                    '    if (q.armed && skipped(l, %s)) {' % mask,
                    '        vt_layer_rt::Same now(q.set);',
                    '        foreign_%s(vlSymsp, now);' % name,
                    '        if (now.same()) {',
                    '            ++q.skipped;',
                    '            l.skippedLast |= %s;' % bit,
                    '            return true;',
                    '        }',
                    '    }',
                    '    l.skippedLast &= ~%s;' % bit,
                ] + ['    ' + x for x in marksmod.run_mark(self, s.block)] + [
                    '    vt_layer_rt::Store record(q.set);',
                    '    foreign_%s(vlSymsp, record);' % name,
                    '    q.armed = true;',
                    '    return false;',
                    '}',
                    '',
                ]
        for g in self.groups:
            if g.mode == 'idle':
                for clock in ((False, True) if g.clock_followers is not None else (False,)):
                    out += self.idle_open(g, clock)
            else:
                mask = ' | '.join('kBit' + f for f in g.followed)
                out += [
                    'void vt_layer::open_%s(Vtestbench__Syms* __restrict vlSymsp) {' % g.name,
                    '    VtLayer& l = vlSymsp->layer;',
                    '    auto& g = l.%s;' % g.name,
                    '    g.quiet = false;',
                ] + self.run_all_lines('return;') + [
                    '    if (g.armed) {',
                    '        if (skipped(l, %s)) {' % mask,
                    '            vt_layer_rt::Same now(g.set);',
                    '            union_%s(vlSymsp, now);' % g.name,
                    '            if (now.same()) {',
                    '                g.quiet = true;',
                    '                ++g.skipped;',
                    '                return;',
                    '            }',
                    '        }',
                    '        ++g.woke;',
                    '    }',
                ]
                for d in dependents.get(g.name, []):
                    out.append('    l.%s_%s.ranSince = true;' % (d, g.name))
                out += [
                    '    vt_layer_rt::Store record(g.set);',
                    '    union_%s(vlSymsp, record);' % g.name,
                    '    g.armed = true;',
                    '}',
                    '',
                ]
        out += self.skips_function()
        out += heldmod.functions(self, class_of)
        return '\n'.join(out)

    def skip_counts(self):
        """(count, [the counts of the tests that skip it with others]) of each step they cover."""
        extra = {}
        for g in self.groups:
            if g.mode == 'idle' and g.clock_followers is not None:
                for b in g.members:
                    extra.setdefault('l.%s.skipped' % self.rec(b), []).append('l.%s_clock_skipped' % g.name)
                for f in g.clock_followers:
                    extra.setdefault('l.%s_skipped' % self.rec(f), []).append('l.%s_clock_skipped' % g.name)
                extra.setdefault('l.%s.skipped' % g.name, []).append('l.%s_clock_skipped' % g.name)
        for count, run in heldmod.skip_counts(self):
            extra.setdefault(count, []).append(run)
        return extra

    def skips_function(self):
        out = ['std::uint64_t vt_layer::skips(const VtLayer& l, const std::uint64_t& count) {']
        for count, more in self.skip_counts().items():
            out.append('    if (&count == &%s) return count + %s;' % (count, ' + '.join(more)))
        out += ['    return count;', '}', '']
        return out

    # -- the pass --

    def wraps(self, block):
        return block in self.by_block

    def clock_quiet(self, fires_untested):
        """The idle groups whose members and followers (the pure ones, each with its own follow test) all
        fire untested on a clock pass (`fires_untested(block)`). There the group's open returns whether the
        group is quiet, into a local of the pass (`quiet_local`), and takes the skips of its members and
        followers at once: their counts, the followers' skip bits (which are already set: a follower's last
        call came after its followed steps' last calls, which all skipped). Each of them then tests the
        local first."""
        self.clock_groups = {}
        for g in self.groups:
            g.clock_followers = None
            if g.mode != 'idle':
                continue
            followers = [f for f in g.followers if f not in self.group_of and self.by_block[f].mode == 'follow'
                         and not self.by_block[f].foreign and f not in self.resting and
                         f not in self.clock_groups]
            if all(fires_untested(b) for b in g.members + followers):
                g.clock_followers = followers
                for b in g.members + followers:
                    self.clock_groups[b] = g
        # A triggered memo step all of whose reads members of one such group own (no other step, the
        # host or the debugger writes them), which run before it in the pass and never without it, finds
        # them as its last call did while the group is quiet.
        self.clock_memos = {}
        for s in self.memo:
            if s.always or not fires_untested(s.block):
                continue
            owners = []
            for r in [r for m in s.reads for r in raw(m)]:
                found = [b for b in self.clock_groups if any(covers(o, r) for o in self.by_block[b].own)]
                if not found:
                    owners = None
                    break
                owners += found
            if not owners:
                continue
            g = self.clock_groups[owners[0]]
            if all(b in g.members and self.position[b] < self.position[s.block] and
                   set(t.member for t in self.trigger_of[b]) <= set(t.member for t in self.trigger_of[s.block])
                   for b in owners):
                self.clock_memos[s.block] = g
        # An idle step outside every group, after such a group's open in the pass and firing whenever it
        # opens, each of whose reads only the group's members write, or the group compares whole and no
        # step between the open and it writes: a quiet open means every member skipped the edge before,
        # so while the group is quiet a step that skipped its latest call (at that edge, after the
        # open) finds its reads as that call did, and skips untested.
        self.clock_behind = {}
        for s in self.steps:
            if s.mode != 'idle' or s.block in self.group_of or not fires_untested(s.block):
                continue
            for g in sorted(set(self.clock_groups.values()), key=lambda g: g.name):
                if g.mode == 'idle' and self.behind(s, g):
                    self.clock_behind[s.block] = g
                    break

    def behind(self, s, g):
        """Whether idle step s finds its reads as its latest call did while group g is quiet."""
        at = self.position[s.block]
        shape = lambda b: set(family(e) for e in self.trigger_of[b])  # noqa: E731
        if at < self.position[g.first] or shape(g.first) != shape(s.block):
            return False
        between = [x for x in self.steps if self.position[g.first] < self.position[x.block] < at and
                   x.block not in g.members]
        compared = [m for m in g.reads + g.marked + [m for ms in g.dependent.values() for m in ms] if m.cond is None]
        for r in [r for m in s.reads for r in raw(m)]:
            writers = [x.block for x in self.steps if any(covers(w, r) or covers(r, w) for w in self.written_by(x))]
            if writers and set(writers) <= set(g.members):
                continue
            if not any(same_place(c, r) or covers(c, r) for c in compared):
                return False
            if any(covers(w, r) or covers(r, w) for x in between for w in self.written_by(x)):
                return False
        return True

    def behind_test(self, g, block):
        """The test in front of a step behind a quiet group (clock_quiet): it skips untested there."""
        return 'vt_layer_rt::behind_skip(%s, vlSymsp->layer.skippedLast, vt_layer::kBit%s, vlSymsp->layer.%s.skipped)' % (
            self.quiet_local(g), block, self.rec(block))

    @staticmethod
    def quiet_local(g):
        return 'quiet_%s' % g.name

    def clock_locals(self):
        """The clock pass's locals of the groups of clock_quiet."""
        names = []
        for g in self.clock_groups.values():
            if self.quiet_local(g) not in names:
                names.append(self.quiet_local(g))
        return ['bool %s = false;  // its open found the group quiet: members and followers skip' % n
                for n in names]

    def follow_run(self, block, s, plain_call):
        """A follow step's mask of the steps it follows, and its call with its run mark."""
        mask = ' | '.join('vt_layer::kBit' + f for f in s.follows)
        run = ' '.join(marksmod.run_mark(self, block, 'vlSymsp->layer') + [plain_call])
        if run != plain_call:
            run = '{ %s }' % run
        return mask, run

    def call_lines(self, block, plain_call, variant=None):
        """The lines of the pass that call a declared step: its group's open first, then its test."""
        s = self.by_block[block]
        cg = self.clock_groups.get(block) if variant == 'clock' else None
        if cg is not None:
            q = self.quiet_local(cg)
            out = []
            if cg.first == block:
                out.append('%s = vt_layer::open_%s_clock(vlSymsp);' % (q, cg.name))
            bit = 'vt_layer::kBit' + block
            if s.mode == 'idle':
                out.append('if (!%s) vt_layer::%s(vlSymsp);' % (q, block))
            else:
                mask, run = self.follow_run(block, s, plain_call)
                out.append('if (!%s && !vt_layer_rt::follow_skip(vlSymsp->layer.skippedLast, %s, %s, '
                           'vlSymsp->layer.%s_skipped)) %s' % (q, mask, bit, self.rec(block), run))
            return out
        if s.mode == 'memo':
            mg = self.clock_memos.get(block) if variant == 'clock' else None
            if mg is not None:
                return ['if (%s) ++vlSymsp->layer.%s.skipped; else vt_layer::%s(vlSymsp);' % (
                    self.quiet_local(mg), memomod.rec(s), block)]
            return memomod.call_lines(self, block)
        if s.mode == 'held':
            return heldmod.call_lines(self, block, plain_call)
        bg = self.clock_behind.get(block) if variant == 'clock' else None
        if block in self.resting:
            lines = restingmod.call_lines(self, block)
            if bg is not None:
                lines = ['if (!%s && !vt_layer::restingSkips_%s(vlSymsp)) vt_layer::%s(vlSymsp);' % (
                    self.behind_test(bg, block), self.rec(block), block)]
            return lines
        g = self.group_of.get(block)
        out = []
        if g is not None and g.first == block:
            out.append('vt_layer::open_%s(vlSymsp);' % g.name)
        bit = 'vt_layer::kBit' + block
        if s.mode == 'idle':
            if g is not None:
                out.append('if (!vt_layer_rt::quiet_skip(vlSymsp->layer.quiet, %s, vlSymsp->layer.%s.skipped)) '
                           'vt_layer::%s(vlSymsp);' % (bit, self.rec(block), block))
            elif self.inline_idle(block):
                out.append('if (!vt_layer::%sIdleSkips(vlSymsp)) vt_layer::%s(vlSymsp);' % (block, block))
            else:
                out.append('vt_layer::%s(vlSymsp);' % block)
            if g is None and bg is not None:
                out[-1] = 'if (!%s) { %s }' % (self.behind_test(bg, block), out[-1])
        elif g is not None:
            out.append('if (!vlSymsp->layer.%s.quiet) %s' % (g.name, plain_call))
        elif s.foreign:
            out.append('if (!vt_layer::%s_skips(vlSymsp)) %s' % (block, plain_call))
        else:
            mask, run = self.follow_run(block, s, plain_call)
            out.append('if (!vt_layer_rt::follow_skip(vlSymsp->layer.skippedLast, %s, %s, '
                       'vlSymsp->layer.%s_skipped)) %s' % (mask, bit, self.rec(block), run))
        return out


CLOCK_FAMILY_RE = re.compile(r'^(clk|\w+_pclk)$')


def family(edge):
    """A trigger term with the peripheral clocks (copies of clk, taken in one store) as clk."""
    name = edge.member.split('[')[0]
    if edge.pol == 'pos' and CLOCK_FAMILY_RE.match(name):
        return 'pos clk'
    return '%s %s' % (edge.pol, edge.member)
