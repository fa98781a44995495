#!/usr/bin/env python3
"""Checks of the declarations' reader (sets.py) and of what the activity layer (layer.py) refuses, on a
small state header and schedule of their own (run by CTest as activity_sets)."""
import copy
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import held as heldmod  # noqa: E402
import kept_follows  # noqa: E402
import kept_inputs  # noqa: E402
import layer  # noqa: E402
import memo  # noqa: E402
import schedule_list  # noqa: E402
import sets  # noqa: E402
import values as valuesmod  # noqa: E402

HEADER = """
struct PartRegs {
    CData a_en;
    SData a_count;
    CData a_flag;
    IData a_word;
    CData a_port;
};
struct Apb0State {
    CData sel[2];
    CData vec;
    IData bus;
    PartRegs part[2];
    CData group_out;
};
class alignas(128) Vtestbench_amba_apb0_peripherals final : public VerilatedModule, public Apb0State {
public:
    CData pclk;
    CData lanes[4];
};
class alignas(128) Vtestbench_amba_peripherals final : public VerilatedModule {
public:
    CData periph_rstn;
};
"""

SCHEDULE = """edge pos clk                      clk
edge neg periph_rstn              periph.periph_rstn
sample
_sequent__apb0__part0     neg periph_rstn, pos clk
_sequent__apb0__part1     neg periph_rstn, pos clk
_multiclk__apb0__group    neg periph_rstn, pos clk
"""

PART = """design part copies 2
step _sequent__apb0__part{k} idle
  own    apb0.part[k].a_en .. a_word
  reads  apb0.part[k].a_port
  reads  periph.periph_rstn
  reads  apb0.bus if apb0.sel[k]
  reads  apb0.sel[k]
  writes apb0.vec bit k
"""

GROUP = """design group
step _multiclk__apb0__group follow _sequent__apb0__part0 _sequent__apb0__part1
  reads  apb0.vec bit 0
  reads  apb0.vec bit 1
  reads  apb0.part[0].a_flag
  reads  apb0.part[1].a_flag
  reads  apb0.bus
  writes apb0.group_out
"""


def member(res, text):
    """The member a test names as 'path' or 'path bit N', resolved in `res`."""
    path, _, bit = text.partition(' bit ')
    m = copy.copy(res.resolve(path, None))
    m.bit = int(bit) if bit else None
    return m


class Root:
    """A temporary tree with the header, the designs and the schedule."""

    def __init__(self, test, designs, schedule=SCHEDULE, update=True):
        self.dir = tempfile.TemporaryDirectory()
        test.addCleanup(self.dir.cleanup)
        self.root = self.dir.name
        os.makedirs(os.path.join(self.root, 'model', 'apb'))
        os.makedirs(os.path.join(self.root, sets.DESIGNS))
        self.header(HEADER)
        for name, text in designs.items():
            with open(os.path.join(self.root, sets.DESIGNS, name), 'w') as f:
                f.write(text)
        self.schedule = schedule
        if update:
            steps, groups, res = sets._load(self.root, check_ranges=False)
            with open(os.path.join(self.root, sets.EXPANDED), 'w') as f:
                f.write(sets.expanded_text(res.ranges))
        sets._cache.clear()

    def header(self, text):
        with open(os.path.join(self.root, 'model', 'apb', 'state.h'), 'w') as f:
            f.write(text)
        sets._cache.clear()

    def layer(self):
        order, steps = schedule_list.parse(self.schedule)
        return layer.Layer(self.root, steps, {s.block: s.trigger for s in steps if s.kind == 'call'})


class Reading(unittest.TestCase):
    def test_copies_ranges_bits_and_conditions(self):
        r = Root(self, {'part.sets': PART})
        steps = sets.load(r.root)
        self.assertEqual([s.block for s in steps], ['_sequent__apb0__part0', '_sequent__apb0__part1'])
        s = steps[1]
        self.assertEqual(s.copy, 1)
        self.assertEqual([m.path for m in s.own],
                         ['part[1].a_en', 'part[1].a_count', 'part[1].a_flag', 'part[1].a_word'])
        self.assertEqual(s.own[0].struct, 'PartRegs')
        bus = next(m for m in s.reads if m.field == 'bus')
        self.assertEqual((bus.cond.path, bus.cond.bit), ('sel[1]', None))
        self.assertEqual((s.writes[0].path, s.writes[0].bit), ('vec', 1))
        rstn = next(m for m in s.reads if m.field == 'periph_rstn')
        self.assertEqual((rstn.instance, rstn.struct), ('periph', 'Vtestbench_amba_peripherals'))
        # Layout: a_word after a_flag and padding.
        self.assertEqual(s.own[3].offset - s.own[0].offset, 8)

    def test_declaration_faults_are_named(self):
        cases = [
            ('step _sequent__apb0__part{k} idle\n  reads apb0.part[k].nothing\n', 'no member "nothing"'),
            ('step _sequent__apb0__part{k} idle\n  own apb0.part[k].a_word .. a_en\n', 'comes before'),
            ('step _sequent__apb0__part{k} idle\n  reads apb0.bus if apb0.sel[k]\n', 'not among its reads'),
            ('step _sequent__apb0__part{k} idle\n  reads apb0.vec\n  own apb0.vec\n', 'also among'),
            ('step _sequent__apb0__part{k} sleepy\n', 'a step is'),
        ]
        for body, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(sets.SetsError) as e:
                    Root(self, {'part.sets': 'design part copies 2\n' + body})
                self.assertIn(message, str(e.exception))

    def test_a_range_that_changed_is_reported_with_its_members(self):
        r = Root(self, {'part.sets': PART})
        r.header(HEADER.replace('    IData a_word;\n', '    CData a_new;\n    IData a_word;\n'))
        with self.assertRaises(sets.SetsError) as e:
            sets.load(r.root)
        self.assertIn('range PartRegs.a_en .. a_word changed: added a_new, removed -', str(e.exception))

    OUTSIDE = ('why: the clock blocks drive them\nVtestbench_amba_apb0_peripherals.pclk\n'
               'Vtestbench_amba_apb0_peripherals.lanes\n\nwhy: a plain block\'s output\nApb0State.group_out\n')

    def test_a_member_of_any_state_struct_outside_every_declaration_is_refused_unless_listed(self):
        r = Root(self, {'part.sets': PART})

        def listing(text):
            with open(os.path.join(r.root, sets.NOT_SKIPPED), 'w') as f:
                f.write(text)
            return sets.unnamed_members(r.root)
        # Every state struct counts, the module class and a struct no declared step owns among them.
        problems = sets.unnamed_members(r.root)
        self.assertEqual([p.split(' is named')[0] for p in problems],
                         ['model/apb/state.h: Vtestbench_amba_apb0_peripherals.pclk',
                          'model/apb/state.h: Vtestbench_amba_apb0_peripherals.lanes',
                          'model/apb/state.h: Apb0State.group_out'])
        self.assertEqual(listing(self.OUTSIDE), [])
        # A new register after the owned range, and one in a struct no declared step owns: each named
        # with the command that lists it.
        r.header(HEADER.replace('    CData a_port;\n', '    CData a_port;\n    CData a_extra;\n')
                 .replace('    IData bus;\n', '    IData bus;\n    CData bus_new;\n'))
        problems = sets.unnamed_members(r.root)
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("model/apb/state.h: Apb0State.bus_new is named by no declaration", problems[0])
        self.assertIn("PartRegs.a_extra is named by no declaration", problems[1])
        self.assertIn("accept it outside the layer with tools/schedule/sets.py --outside 'REASON' PartRegs.a_extra",
                      problems[1])
        # The command lists them under the group of its reason, or in a new group.
        sets.accept_outside(r.root, "a plain block's output", ['Apb0State.bus_new'])
        sets.accept_outside(r.root, 'a plain register', ['PartRegs.a_extra'])
        self.assertEqual(sets.unnamed_members(r.root), [])
        listed = sets.read_outside(os.path.join(r.root, sets.NOT_SKIPPED))
        self.assertEqual(listed[('Apb0State', 'bus_new')], (7, "a plain block's output"))
        self.assertEqual(listed[('PartRegs', 'a_extra')], (10, 'a plain register'))
        r.header(HEADER + 'struct Loose {\n    CData x;\n};\n')
        cases = [
            ('PartRegs.a_port\n', 'not_skipped.txt:7: PartRegs.a_port is named by a declaration'),
            ('PartRegs.a_gone\n', 'not_skipped.txt:7: PartRegs has no member a_gone'),
            ('Loose.x\n', 'not_skipped.txt:7: Loose is not a state struct of the model'),
        ]
        for text, message in cases:
            with self.subTest(message):
                problems = listing(self.OUTSIDE + text)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(message, problems[0])
        faults = [
            (self.OUTSIDE + '\nApb0State.vec\n', 'not_skipped.txt:8: Apb0State.vec has no reason'),
            ('why: none\n\n' + self.OUTSIDE, 'not_skipped.txt:2: the reason of line 1 has no member under it'),
            (self.OUTSIDE + 'Apb0State.group_out\n', 'not_skipped.txt:7: Apb0State.group_out is listed twice (first at line 6)'),
            (self.OUTSIDE + 'why:\n', 'not_skipped.txt:7: a why: line gives the reason'),
        ]
        for text, message in faults:
            with self.subTest(message):
                with self.assertRaises(sets.SetsError) as e:
                    listing(text)
                self.assertIn(message, str(e.exception))


class KeptFollows(unittest.TestCase):
    KEPT = """kept partRecord.parts   # a comment
  forms   part_outputs other.cpp:part_outputs
  follows apb0.part[k].a_en .. a_flag
  follows PartRegs::a_port
  compares Apb0State::sel .. vec
  ignores apb0.bus
  keeps   _sequent__apb0__part*
kept groupRecord.parts
"""

    def test_each_part_reads_its_members_as_structs_and_fields(self):
        r = Root(self, {'part.sets': PART, 'kept.follows': self.KEPT})
        parts = kept_follows.load(r.root)
        self.assertEqual([p.name for p in parts], ['partRecord.parts', 'groupRecord.parts'])
        p = parts[0]
        self.assertEqual(p.forms, ['part_outputs', 'other.cpp:part_outputs'])
        self.assertEqual([(m.struct, m.field) for m in p.follows],
                         [('PartRegs', 'a_en'), ('PartRegs', 'a_count'), ('PartRegs', 'a_flag'), ('PartRegs', 'a_port')])
        self.assertEqual([(m.struct, m.field) for m in p.compares], [('Apb0State', 'sel'), ('Apb0State', 'vec')])
        self.assertEqual([(m.struct, m.field) for m in p.ignores], [('Apb0State', 'bus')])
        self.assertEqual(p.keeps, ['_sequent__apb0__part*'])
        self.assertEqual((parts[1].forms, parts[1].follows), ([], []))

    def test_the_listed_parts_are_read_from_the_list(self):
        r = Root(self, {'part.sets': PART})
        os.makedirs(os.path.join(r.root, 'model', 'frame'))
        with open(os.path.join(r.root, kept_follows.KEPT_HEADER), 'w') as f:
            f.write('#define VT_KEPT_RECORDS(X) \\\n    X(partRecord, parts, "a, b") \\\n'
                    '    X(holds, viterbi.parts, "c")\n\nnamespace vt_kept {}\n')
        self.assertEqual(kept_follows.listed(r.root), ['partRecord.parts', 'holds.viterbi.parts'])

    def test_faults_are_named_with_their_line(self):
        cases = [
            ('  follows apb0.bus\n', 'kept.follows:1: a line before any "kept" line'),
            ('kept\n', 'kept.follows:1: a part starts with'),
            ('kept a.parts\n  forms\n', 'kept.follows:2: "forms" names'),
            ('kept a.parts\n  reads apb0.bus\n', 'kept.follows:2: cannot read'),
            ('kept a.parts\n  follows PartRegs::nothing\n', 'PartRegs declares no "nothing"'),
            ('kept a.parts\n  follows Nothing::a_en\n', 'no struct "Nothing"'),
            ('kept a.parts\n  follows PartRegs::a_word .. a_en\n', 'a_en comes before a_word'),
            ('kept a.parts\n  follows apb0.part[k].nothing\n', 'no member "nothing"'),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                r = Root(self, {'part.sets': PART, 'kept.follows': text})
                with self.assertRaises(sets.SetsError) as e:
                    kept_follows.load(r.root)
                self.assertIn(message, str(e.exception))


class Visit(unittest.TestCase):
    # A record's set as a visit: own stretches, a gates word, a local input, per-copy inputs under
    # conditions, and a value formed of members read as one word.
    VISIT = """kept capture.parts
  inputs  model/apb/capture_inputs.h
  visit   cap_set cap_edge
    own     apb0.sel .. bus
    gates   g cap_gates
    input   apb0.pclk mask 0x1 as clk
    each    4 when g&1 clk
      input   apb0.lanes when apb0.vec
      input   apb0.lanes when clk
    input   pick(g) apb0.sel + vec apb0.group_out when g&2
"""

    def generated(self, text):
        r = Root(self, {'part.sets': PART, 'kept.follows': text})
        parts = kept_follows.load(r.root)
        return parts, kept_inputs.header(parts[0], r.root)

    def test_the_lines_are_read_and_visited_in_order_under_their_conditions(self):
        parts, text = self.generated(self.VISIT)
        vis = parts[0].visit
        self.assertEqual((vis.function, vis.block), ('cap_set', 'cap_edge'))
        self.assertEqual([v.kind for v in vis.values], ['own', 'gates', 'input', 'each', 'input'])
        self.assertEqual([m.field for m in vis.values[0].members], ['sel', 'vec', 'bus'])
        each = vis.values[3]
        self.assertEqual((each.count, each.when, len(each.values)), (4, ['g&1', 'clk'], 2))
        pick = vis.values[4]
        self.assertEqual((pick.former, pick.args, [m.field for m in pick.members], pick.joined),
                         ('pick', ['g'], ['sel', 'vec', 'group_out'], {1}))
        body = [line.strip() for line in text.split('\n')]
        start = body.index('APB_QUIET_INLINE inline void cap_set(Vtestbench__Syms* vlSymsp, V& v) {')
        # Every value in its line's order; the copies' inputs seen only with their condition's bit k,
        # all of them left out (as 0) while neither of the each's conditions holds.
        want = ['APB_QUIET_OWN_STRETCH(v, Apb0State, vlSymsp->apb0, sel, bus);',
                'const auto g = v.own_value([&] { return cap_gates(vlSymsp); });',
                'const CData clk = vlSymsp->apb0.pclk & 0x1;',
                'v(clk);',
                'if (((g & 1) | clk) == 0) {']
        self.assertEqual(body[start + 1:start + 1 + len(want)], want)
        self.assertIn('constexpr unsigned kUnseen = 4 * (sizeof vlSymsp->apb0.lanes[0] + sizeof vlSymsp->apb0.lanes[0]);',
                      body)
        loop = body.index('for (unsigned k = 0; k < 4; ++k) {')
        self.assertEqual(body[loop + 1:loop + 3],
                         ['apb_quiet::gated(v, bit(vlSymsp->apb0.vec, k), vlSymsp->apb0.lanes[k]);',
                          'apb_quiet::gated(v, bit(clk, k), vlSymsp->apb0.lanes[k]);'])
        self.assertIn('apb_quiet::gated_value(v, (g & 2), [&] { return pick(vlSymsp, g); });', body)

    def test_faults_are_named_with_their_line(self):
        head = 'kept capture.parts\n  inputs  model/apb/capture_inputs.h\n  visit   cap_set cap_edge\n' \
               '    gates   g cap_gates\n'
        # (the lines after the gates line, the error: the reader's or the generator's, what it says)
        cases = [
            ('    own     apb0.vec when g&1\n', sets.SetsError, 'kept.follows:5: an own stretch is recorded whole'),
            ('    reads   apb0.vec\n', sets.SetsError, 'kept.follows:5: in a visit, only'),
            ('    input   pick apb0.vec .. bus\n', sets.SetsError, 'kept.follows:5: ".." is not instance.member'),
            ('    each    4 when g&1\n    input   apb0.vec\n', kept_inputs.InputsError,
             'kept.follows:5: an "each" holds the inputs indented below it'),
            ('    input   apb0.vec when h&1\n', kept_inputs.InputsError, 'kept.follows:5: the condition h is no local'),
            ('    input   apb0.bus when apb0.vec\n', kept_inputs.InputsError,
             'kept.follows:5: a member as a condition is bit k of it'),
            ('    each    4 when g&1\n      input   apb0.lanes when apb0.vec\n', kept_inputs.InputsError,
             'kept.follows:6: the condition apb0.vec is no value the set holds above'),
            ('    each    4 when g&1\n      input   apb0.sel\n', kept_inputs.InputsError,
             'kept.follows:6: sel is no array of 4'),
            ('    input   apb0.pclk as clk when g&1\n', kept_inputs.InputsError,
             'kept.follows:5: a local is seen at every edge'),
            ('    input   pick(clk) apb0.vec\n', kept_inputs.InputsError, 'kept.follows:5: pick is handed clk'),
        ]
        for lines, error, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(error) as e:
                    self.generated(head + lines)
                self.assertIn(message, str(e.exception))
        for text, message in [('kept a.parts\n  visit   cap_set cap_edge\n', 'kept.follows:2: a visit is'),
                              (head.replace('cap_edge', 'cap_edge more'), 'kept.follows:3: a visit is')]:
            with self.subTest(message=message):
                with self.assertRaises(sets.SetsError) as e:
                    self.generated(text)
                self.assertIn(message, str(e.exception))


class Generating(unittest.TestCase):
    def test_a_read_under_a_condition_that_holds_while_its_member_is_0(self):
        both = '  reads  apb0.bus if apb0.sel[k]\n  reads  apb0.bus if not apb0.sel[k]\n'
        r = Root(self, {'part.sets': PART.replace('  reads  apb0.bus if apb0.sel[k]\n', both)})
        s = r.layer().by_block['_sequent__apb0__part1']
        buses = [m for m in s.reads if m.field == 'bus']
        self.assertEqual([m.cond.negated for m in buses], [False, True])
        self.assertNotEqual(buses[0].key(), buses[1].key())
        reads, _ = r.layer().step_values(s)
        under = [v.text for v in reads if 'under' in v.text]
        self.assertEqual(len(under), 2)
        self.assertNotIn('!', under[0])
        self.assertIn('v.under(!', under[1])
        self.assertIn('sel[1]', under[1])
        for mode in ('follow _sequent__apb0__part0', 'held periph.periph_rstn', 'memo'):
            with self.subTest(mode=mode):
                text = PART.replace('step _sequent__apb0__part{k} idle', 'step _sequent__apb0__part{k} ' + mode)
                with self.assertRaises(sets.SetsError) as e:
                    Root(self, {'part.sets': text.replace('if apb0.sel[k]', 'if not apb0.sel[k]')})
                self.assertIn('"if not" is for an idle step', str(e.exception))

    def test_group_leaves_out_what_only_its_steps_write(self):
        r = Root(self, {'part.sets': PART, 'group.sets': GROUP + 'group parts _sequent__apb0__part{0,1}\n'})
        lay = r.layer()
        g = lay.groups[0]
        paths = [m.path for m in g.reads]
        self.assertNotIn('vec', paths)  # written by the parts alone
        self.assertIn('bus', paths)
        self.assertIn('periph_rstn', paths)
        follow = lay.by_block['_multiclk__apb0__group']
        self.assertEqual([m.path for m in follow.foreign], ['bus'])
        self.assertIn('vt_layer::open_parts(vlSymsp);', lay.call_lines('_sequent__apb0__part0', 'x;'))

    def test_a_group_declared_under_compares_a_read_under_its_condition_only_while_it_holds(self):
        # `other`, in the group too, reads the parts' word whole: it needs no condition then.
        other = """design other
step _sequent__apb0__other idle
  own    apb0.part[1].a_port
  reads  apb0.bus
  reads  periph.periph_rstn
"""
        schedule = SCHEDULE + '_sequent__apb0__other     neg periph_rstn, pos clk\n'
        cases = [
            # group line -> the union's reads of the word (path, condition or None)
            ('group parts _sequent__apb0__part{0,1}\n', [('bus', None)]),
            ('group parts under _sequent__apb0__part{0,1}\n', [('bus', ['sel[0]', 'sel[1]'])]),
            ('group parts under _sequent__apb0__part{0,1} _sequent__apb0__other\n', [('bus', None)]),
        ]
        for line, bus in cases:
            with self.subTest(group=line.strip()):
                r = Root(self, {'part.sets': PART, 'other.sets': other, 'group.sets': line}, schedule=schedule)
                lay = r.layer()
                g = lay.groups[0]
                self.assertEqual([(m.path, [c.path for c in m.conds] if m.cond else None)
                                  for m in g.reads if m.path == 'bus'], bus)
                self.assertLessEqual({'sel[0]', 'sel[1]'}, set(m.path for m in g.reads))  # the conditions, as they lie
                source = lay.source(lambda b: 'Vtestbench_amba_apb0_peripherals')
                for _, c in bus:
                    if c:  # once, while either part is selected
                        self.assertIn('v.under((vlSymsp->apb0.sel[0] || vlSymsp->apb0.sel[1]), vlSymsp->apb0.bus);',
                                      source)
        r = Root(self, {'part.sets': PART, 'group.sets': GROUP + 'group g under _multiclk__apb0__group\n'})
        with self.assertRaises(layer.LayerError) as e:
            r.layer()
        self.assertIn('only a group of idle steps', str(e.exception))

    def test_a_step_behind_a_quiet_group_skips_untested_only_when_the_group_covers_its_reads(self):
        # `tail` is an idle step outside the group; where it lies and what it reads decide.
        tail = """design tail
step _sequent__apb0__tail idle
  own    apb0.part[1].a_port
  reads  periph.periph_rstn
  reads  READ
"""
        line = '_sequent__apb0__tail      neg periph_rstn, pos clk\n'
        after = SCHEDULE + line
        first = SCHEDULE.replace('_sequent__apb0__part0', line + '_sequent__apb0__part0', 1)
        cases = [
            # read, schedule -> behind the group
            ('apb0.part[0].a_en', after, True),    # a member's own register, and the reset the union compares
            ('apb0.bus', after, True),             # compared whole by the union (no member reads it under `under`)
            ('apb0.group_out', after, False),      # the follower between the open and it writes it
            ('apb0.part[0].a_en', first, False),   # before the group's open
        ]
        for read, schedule, behind in cases:
            with self.subTest(read=read, first=schedule is first):
                r = Root(self, {'part.sets': PART, 'group.sets': GROUP + 'group parts _sequent__apb0__part{0,1}\n',
                                'tail.sets': tail.replace('READ', read)}, schedule=schedule)
                lay = r.layer()
                lay.clock_quiet(lambda b: True)
                self.assertEqual('_sequent__apb0__tail' in lay.clock_behind, behind)
                lines = ' '.join(lay.call_lines('_sequent__apb0__tail', 'x;', 'clock'))
                self.assertEqual('behind_skip(quiet_parts' in lines, behind)
                self.assertNotIn('behind_skip', ' '.join(lay.call_lines('_sequent__apb0__tail', 'x;', 'other')))

    def test_a_step_between_a_groups_members_may_write_only_what_no_later_member_reads(self):
        # `mid` runs between the parts and writes a port each part reads: part 0's is read before it.
        mid = """design mid
step _sequent__apb0__mid idle
  own    apb0.part[PORT].a_port
  reads  periph.periph_rstn
"""
        schedule = SCHEDULE.replace('_sequent__apb0__part1', '_sequent__apb0__mid       neg periph_rstn, pos clk\n'
                                    '_sequent__apb0__part1', 1)
        for port, refused in ((0, False), (1, True)):
            with self.subTest(port=port):
                r = Root(self, {'part.sets': PART, 'mid.sets': mid.replace('PORT', str(port)),
                                'group.sets': 'group parts _sequent__apb0__part{0,1}\n'}, schedule=schedule)
                if refused:
                    with self.assertRaises(layer.LayerError) as e:
                        r.layer()
                    self.assertIn('between the members of parts, writes apb0.part[1].a_port', str(e.exception))
                else:
                    g = r.layer().groups[0]
                    self.assertIn('part[0].a_port', [m.path for m in g.reads + g.marked])

    def test_what_a_follow_group_of_two_groups_writes_is_compared_only_after_it_ran(self):
        # Each part's port step follows that part; the two parts are groups of their own.
        ports = """design port copies 2
step _multiclk__apb0__port{k} follow _sequent__apb0__part{k}
  reads  apb0.bus
  writes apb0.part[k].a_port
"""
        schedule = SCHEDULE + """_multiclk__apb0__port0    neg periph_rstn, pos clk
_multiclk__apb0__port1    neg periph_rstn, pos clk
"""
        groups = 'group p0 _sequent__apb0__part0\ngroup p1 _sequent__apb0__part1\n' \
                 'group ports _multiclk__apb0__port{0,1}\n'
        r = Root(self, {'part.sets': PART, 'port.sets': ports, 'group.sets': groups}, schedule=schedule)
        lay = r.layer()
        for k, g in enumerate(lay.groups[:2]):
            with self.subTest(group=g.name):
                self.assertNotIn('a_port', [m.path for m in g.reads])
                self.assertEqual([m.path for m in g.dependent['ports']], ['part[%d].a_port' % k])
        source = lay.source(lambda b: 'Vtestbench_amba_apb0_peripherals')
        for d in ('p0_ports', 'p1_ports'):
            self.assertIn('if (same && l.%s.ranSince) {' % d, source)
            self.assertIn('    l.%s.ranSince = true;' % d, source)
            # found as recorded, the record holds until the follow group runs again
            self.assertIn('            if (same) l.%s.ranSince = false;' % d, source)

    def test_a_quiet_group_on_a_clock_pass_is_one_local_only_when_all_its_steps_fire_untested(self):
        glue = GROUP.replace('  reads  apb0.bus\n', '')  # a follower without reads of its own
        r = Root(self, {'part.sets': PART, 'group.sets': glue + 'group parts _sequent__apb0__part{0,1}\n'})
        steps = ['_sequent__apb0__part0', '_sequent__apb0__part1', '_multiclk__apb0__group']
        cases = [
            # the steps that fire untested on a clock pass -> whether they test the group's local there
            (set(steps), True),
            (set(steps[:2]), False),  # the follower may not be called after the open: no local at all
            (set(steps[1:]), False),  # nor when the first member (the open) may not be
        ]
        for untested, local in cases:
            with self.subTest(untested=sorted(untested)):
                lay = r.layer()
                lay.clock_quiet(lambda b: b in untested)
                for b in steps:
                    self.assertEqual(any('quiet_parts' in t for t in lay.call_lines(b, 'x;', 'clock')), local, b)
                    self.assertFalse(any('quiet_parts' in t for t in lay.call_lines(b, 'x;', 'other')), b)
                source = lay.source(lambda b: 'Vtestbench_amba_apb0_peripherals')
                self.assertEqual('open_parts_clock' in source, local)
                if local:
                    # the quiet open takes every member's and the follower's skip: the follower's skip bit,
                    # and one count that vt_layer::skips adds to each one's
                    for count in ('++l.parts_clock_skipped;', 'l.skippedLast |= kBit_multiclk__apb0__group;',
                                  'if (&count == &l.sequent__apb0__part0.skipped) return count + l.parts_clock_skipped;',
                                  'if (&count == &l.sequent__apb0__part1.skipped) return count + l.parts_clock_skipped;',
                                  'if (&count == &l.multiclk__apb0__group_skipped) return count + l.parts_clock_skipped;'):
                        self.assertIn(count, source)

    def test_elements_of_one_array_side_by_side_are_one_stretch(self):
        r = Root(self, {'part.sets': PART})
        res = r.layer().res
        cases = [
            # members (in any order) -> the compared stretches: (first member, bytes)
            (['apb0.sel[1]', 'apb0.sel[0]'], [('apb0.sel[0]', 2)]),
            (['apb0.sel[0]', 'apb0.vec'], [('apb0.sel[0]', 1), ('apb0.vec', 1)]),
            (['apb0.sel[1]', 'apb0.vec'], [('apb0.sel[1]', 1), ('apb0.vec', 1)]),
            (['apb0.part[0].a_port', 'apb0.part[1].a_port'], [('apb0.part[0].a_port', 1), ('apb0.part[1].a_port', 1)]),
        ]
        for members, stretches in cases:
            with self.subTest(members=members):
                vals = valuesmod.values(res, [res.resolve(m, None) for m in members], keep_order=False)
                self.assertEqual([(v.members[0].instance + '.' + v.members[0].path, v.size) for v in vals], stretches)

    def test_stretches_that_are_no_word_and_bits_of_one_member_are_compared_masked(self):
        r = Root(self, {'part.sets': PART})
        res = r.layer().res

        cases = [
            # members -> the compared values: (bytes in the record, the mask, None for a plain compare)
            (['apb0.lanes[1]', 'apb0.lanes[2]', 'apb0.lanes[3]'], [(4, '0xffffff00ULL')]),
            (['apb0.lanes[0]', 'apb0.lanes[1]', 'apb0.lanes[2]'], [(4, '0xffffffULL')]),
            (['apb0.lanes[1]', 'apb0.lanes[2]'], [(2, None)]),
            (['apb0.sel[0]', 'apb0.sel[1]'], [(2, None)]),
            (['apb0.vec bit 1', 'apb0.vec bit 2'], [(1, '0x6U')]),
            (['apb0.vec bit 1'], [(1, None)]),
        ]
        for members, expected in cases:
            with self.subTest(members=members):
                vals = valuesmod.values(res, [member(res, m) for m in members], keep_order=False)
                got = [(v.size, next((t for t in v.text.replace(')', ' ').split() if t.startswith('0x')), None))
                       for v in vals]
                self.assertEqual(got, expected)

    def test_values_within_a_word_of_one_struct_are_compared_as_one_masked_word(self):
        r = Root(self, {'part.sets': PART})
        res = r.layer().res

        cases = [
            # members -> the compared values: (first member, bytes in the record, the mask or None)
            (['apb0.part[0].a_en', 'apb0.part[0].a_flag'], [('part[0].a_en', 8, '0xff000000ffULL')]),
            # the word ends at the end of the struct: it starts before its first value
            (['apb0.part[1].a_word', 'apb0.part[1].a_port'], [('part[1].a_word', 8, '0xffffffffffULL')]),
            (['apb0.part[0].a_en', 'apb0.part[0].a_port'], [('part[0].a_en', 1, None), ('part[0].a_port', 1, None)]),
            (['apb0.part[0].a_port', 'apb0.part[1].a_port'],
             [('part[0].a_port', 1, None), ('part[1].a_port', 1, None)]),
            (['apb0.sel[0]', 'apb0.vec bit 1'], [('sel[0]', 4, '0x200ffULL')]),
            # a class's own members, laid out from its first one
            (['apb0.pclk', 'apb0.lanes[2]'], [('pclk', 4, '0xff0000ffULL')]),
            (['apb0.lanes[1]', 'apb0.lanes[2]', 'apb0.lanes[3]'], [('lanes[1]', 4, '0xffffff00ULL')]),
        ]
        for members, expected in cases:
            with self.subTest(members=members):
                vals = valuesmod.windows(res, valuesmod.values(res, [member(res, m) for m in members], keep_order=False))
                got = [(v.members[0].path, v.size, next((t.rstrip(',') for t in v.text.replace(')', ' ').split()
                                                         if t.startswith('0x')), None)) for v in vals]
                self.assertEqual(got, expected)
                for v in vals:
                    if getattr(v, 'window', False):
                        # the compiler holds each window to the layout the generator assumed
                        self.assertIn('static_assert(offsetof(', v.check)

    def test_layout_reads_declarations_over_lines_and_named_dimensions(self):
        r = Root(self, {})
        r.header('constexpr unsigned kDepth = 3;\nenum {\n    SLOTS = 2,\n};\n'
                 'struct Lines {\n    CData a, b,\n        c;\n    IData w[kDepth];\n    SData s[SLOTS];\n'
                 '    CData* p;\n    CData after;\n};\n'
                 'class alignas(128) Vtestbench_amba_apb0_peripherals final : public VerilatedModule {\npublic:\n'
                 '    CData pclk;\n    Lines lines;\n};\n'
                 'class alignas(128) Vtestbench_amba_peripherals final : public VerilatedModule {\npublic:\n'
                 '    CData periph_rstn;\n};\n')
        res = sets.resolver(r.root)
        s = res.structs['Lines']
        self.assertEqual([f.name for f in s.fields], ['a', 'b', 'c', 'w', 's', 'after'])
        self.assertEqual([f.dims for f in s.fields if f.dims], [[3], [2]])
        self.assertEqual(s.unknown_from, 5)  # the pointer: no layout past it
        self.assertIsNone(valuesmod.own_layout(res, 'Vtestbench_amba_peripherals::own'))
        self.assertEqual(valuesmod.own_layout(res, 'Vtestbench_amba_peripherals'), {'periph_rstn': 0})

    def test_refusals(self):
        late = SCHEDULE.replace('_multiclk__apb0__group    neg periph_rstn, pos clk\n', '')
        late = late.replace('_sequent__apb0__part0', '_multiclk__apb0__group    neg periph_rstn, pos clk\n'
                            '_sequent__apb0__part0', 1)
        fewer = SCHEDULE.replace('_multiclk__apb0__group    neg periph_rstn, pos clk',
                                 '_multiclk__apb0__group    pos clk')
        cases = [
            (late, 'comes before'),
            (fewer, 'does not fire whenever'),
        ]
        for schedule, message in cases:
            with self.subTest(message=message):
                r = Root(self, {'part.sets': PART, 'group.sets': GROUP}, schedule=schedule)
                with self.assertRaises(layer.LayerError) as e:
                    r.layer()
                self.assertIn(message, str(e.exception))


MEMO_SCHEDULE = SCHEDULE + """_combo__apb0__glue        always
"""

MEMO = """design glue
step _combo__apb0__glue memo
  reads  apb0.bus moves
  reads  apb0.part[0].a_flag
  writes apb0.group_out
design group
step _multiclk__apb0__group memo
  reads  apb0.vec
  reads  apb0.sel
  writes apb0.part[1].a_port
"""


class Held(unittest.TestCase):
    def test_copies_from_a_number_and_reads_an_idle_step_behind_a_reset_writes(self):
        designs = {'rest.sets': """design rest
step _sequent__apb0__part0 idle periph.periph_rstn
  reads  periph.periph_rstn
  own    apb0.part[0].a_en .. a_word
""", 'held.sets': """design held copies 2 from 1
step _sequent__apb0__part{k} held periph.periph_rstn
  reads  apb0.part[0].a_word
  reads  apb0.bus
  own    apb0.part[k].a_en .. a_flag
"""}
        r = Root(self, designs)
        steps = sets.load(r.root)
        self.assertEqual([(s.block, s.mode) for s in steps],
                         [('_sequent__apb0__part1', 'held'), ('_sequent__apb0__part0', 'idle')])
        lay = r.layer()
        u = lay.held_unit_of['_sequent__apb0__part1']
        # The resting step's word is followed by its change count, the bus compared.
        self.assertEqual([m.path for m in u.reads], ['bus'])
        self.assertEqual(u.resting_producers, ['_sequent__apb0__part0'])
        texts = [v.text for v in heldmod.read_values(lay, u)]
        self.assertIn('v(vlSymsp->layer.changes_sequent__apb0__part0);', texts)
        self.assertFalse(any('a_word' in t for t in texts))

    def test_held_copies_side_by_side_are_followed_by_no_one_and_unarm_their_run_when_called_alone(self):
        designs = {'held.sets': """design held copies 2 from 1
step _sequent__apb0__part{k} held periph.periph_rstn each
  reads  apb0.bus
  writes apb0.part[k].a_flag
""", 'group.sets': """design group
step _multiclk__apb0__group held periph.periph_rstn
  reads  apb0.part[1].a_flag
  writes apb0.group_out
"""}
        lay = Root(self, designs).layer()
        part = lay.held_unit_of['_sequent__apb0__part1']
        group = lay.held_unit_of['_multiclk__apb0__group']
        self.assertTrue(part.each)
        self.assertIsNone(part.family)
        # Its reader compares what it writes instead of following a change count it does not keep.
        self.assertEqual(group.producers, [])
        self.assertEqual([m.path for m in group.reads], ['part[1].a_flag'])
        self.assertFalse(any('part1' in line for line in heldmod.header_records(lay)))
        # Called outside its all-copies call only once that call's run exists, which it then unarms.
        with self.assertRaisesRegex(layer.LayerError, 'before its all-copies call'):
            lay.call_lines('_sequent__apb0__part1', 'x;')
        run = heldmod.add_each_run(lay, ['_sequent__apb0__part1'])
        self.assertEqual(lay.call_lines('_sequent__apb0__part1', 'x;'),
                         ['x;', 'vlSymsp->layer.%s.armed = false;' % run.name])
        record = heldmod.each_record(lay, run)
        self.assertIn('    if (vlSymsp->runAllBlocks || vlSymsp->periph.periph_rstn) return;', record)
        self.assertIn('    heldRunReads_%s(vlSymsp, record);' % run.name, record)

    def test_a_run_spans_a_plain_step_only_where_it_writes_nothing_a_later_unit_reads(self):
        held = """design part copies 2
step _sequent__apb0__part{k} held periph.periph_rstn
  reads  apb0.bus
  reads  apb0.part[k].a_port
  own    apb0.part[k].a_en
"""
        blocks = ['_sequent__apb0__part0', '_multiclk__apb0__group', '_sequent__apb0__part1']
        cases = [
            ('apb0.vec', 3),             # read by neither unit
            ('apb0.part[0].a_port', 3),  # read by the unit before it alone
            ('apb0.part[1].a_port', 1),  # the later unit's read: the run ends before the plain step
            ('apb0.part', 1),            # a whole array holding it
            ('apb0.bus', 1),
            ('periph.periph_rstn', 1),   # the later unit's reset
        ]
        for writes, span in cases:
            with self.subTest(writes=writes):
                r = Root(self, {'part.sets': held, 'glue.sets': 'design glue\nstep _multiclk__apb0__group plain\n'
                                                               '  reads  apb0.sel\n  writes %s\n' % writes})
                lay = r.layer()
                self.assertIn('_multiclk__apb0__group', lay.plain)
                self.assertNotIn('_multiclk__apb0__group', lay.by_block)
                self.assertEqual(heldmod.run_span(lay, blocks), span)
                # A plain step after the last unit is never part of the run.
                self.assertEqual(heldmod.run_span(lay, blocks[:2]), 1)

    def test_a_plain_step_is_no_groups_member_and_followed_by_no_one(self):
        plain = 'design glue\nstep _multiclk__apb0__group plain\n  reads  apb0.bus\n  writes apb0.group_out\n'
        cases = [
            ({'glue.sets': plain + 'group g _multiclk__apb0__group\n'}, layer.LayerError, 'no group holds it'),
            ({'glue.sets': plain, 'part.sets': 'design part\nstep _sequent__apb0__part0 follow _multiclk__apb0__group\n'
                                               '  reads  apb0.group_out\n'}, layer.LayerError, 'never skips'),
            ({'glue.sets': 'design glue\nstep _multiclk__apb0__group plain periph.periph_rstn\n  reads apb0.bus\n'},
             sets.SetsError, 'names nothing after its mode'),
        ]
        for designs, error, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(error, message):
                    Root(self, designs).layer()

    def test_a_held_copy_side_by_side_in_a_group_is_refused(self):
        r = Root(self, {'held.sets': 'design held copies 2 from 1\nstep _sequent__apb0__part{k} held '
                                     'periph.periph_rstn each\n  reads apb0.bus\n'
                                     'group parts _sequent__apb0__part1\n'})
        with self.assertRaisesRegex(layer.LayerError, 'side by side'):
            r.layer()

    def test_a_copy_range_past_the_copies_is_refused(self):
        r = Root(self, {'held.sets': 'design held copies 2 from 2\nstep _sequent__apb0__part{k} held '
                                     'periph.periph_rstn\n  reads apb0.bus\n'}, update=False)
        with self.assertRaisesRegex(sets.SetsError, 'no copy from 2 of 2'):
            sets.load(r.root)


class Memo(unittest.TestCase):
    def test_what_each_memo_step_compares_and_where_it_is_called(self):
        r = Root(self, {'memo.sets': MEMO}, schedule=MEMO_SCHEDULE)
        lay = r.layer()
        glue, group = lay.by_block['_combo__apb0__glue'], lay.by_block['_multiclk__apb0__group']
        # Always run with a read that only an edge moves: a pass with an edge runs it and records what a
        # pass with no edge may move; such a pass compares that alone.
        self.assertTrue(glue.at_edges)
        self.assertEqual([m.path for m in glue.compared], ['bus'])
        plain = 'Vtestbench_amba_apb0_peripherals::_combo__apb0__glue(vlSymsp);'
        self.assertEqual(memo.always_lines(lay, glue.block, plain, 'clock'),
                         [plain, 'vt_layer::_combo__apb0__glueRan(vlSymsp);'])
        self.assertIn('quietPass', memo.always_lines(lay, glue.block, plain, 'other')[0])
        # Triggered: every read compared at each call.
        self.assertFalse(group.at_edges)
        self.assertEqual([m.path for m in group.compared], ['vec', 'sel'])
        self.assertEqual(lay.call_lines(group.block, 'x;'), ['vt_layer::_multiclk__apb0__group(vlSymsp);'])
        # No skip bit: nothing follows a memo step.
        self.assertNotIn(group.block, lay.bit)
        self.assertIn('l.multiclk__apb0__group.armed = false;', lay.source(schedule_list.class_of))
        header = lay.header()
        self.assertIn('inline void _multiclk__apb0__group(S* __restrict vlSymsp) {', header)
        self.assertIn('inline bool _combo__apb0__glueHeld(S* __restrict vlSymsp) {', header)

    def test_refusals(self):
        follower = MEMO + """design part
step _sequent__apb0__part0 follow _multiclk__apb0__group
  reads  apb0.vec
"""
        cases = [
            ({'memo.sets': MEMO.replace('  writes apb0.group_out', '  own    apb0.group_out')}, 'owns nothing'),
            ({'memo.sets': follower}, 'follows a memo step'),
            ({'memo.sets': MEMO.replace('  reads  apb0.vec', '  reads  apb0.vec moves')}, 'always-run memo'),
        ]
        for designs, message in cases:
            with self.subTest(message=message):
                r = Root(self, designs, schedule=MEMO_SCHEDULE)
                with self.assertRaises(layer.LayerError) as e:
                    r.layer()
                self.assertIn(message, str(e.exception))
        with self.assertRaises(sets.SetsError) as e:
            Root(self, {'part.sets': PART.replace('  reads  apb0.part[k].a_port', '  reads  apb0.part[k].a_port moves')})
        self.assertIn('marks a read of a memo step', str(e.exception))

    def test_on_a_clock_pass_a_memo_step_of_what_a_quiet_group_owns_takes_the_groups_local(self):
        # Reads a register the part owns (a_flag), or beside it the part's port, which no declared step
        # owns: only the first is sure to be as its last call found it while the group is quiet.
        ready = """design ready copies 2
step _sequent__apb0__ready{k} memo
  reads  apb0.part[k].a_flag
  writes apb0.lanes[k]
"""
        schedule = SCHEDULE + """_sequent__apb0__ready0    neg periph_rstn, pos clk
_sequent__apb0__ready1    neg periph_rstn
"""
        cases = [
            # the ready steps' reads -> whether ready0 / ready1 test the group's local on a clock pass
            (ready, (True, False)),  # ready1 may skip a pass in which part1 runs (its trigger lacks clk)
            (ready.replace('a_flag', 'a_port'), (False, False)),
        ]
        for text, expected in cases:
            with self.subTest(text=text.splitlines()[2]):
                r = Root(self, {'part.sets': PART, 'ready.sets': text,
                                'group.sets': 'group parts _sequent__apb0__part{0,1}\n'}, schedule=schedule)
                lay = r.layer()
                lay.clock_quiet(lambda b: True)
                for k, local in enumerate(expected):
                    block = '_sequent__apb0__ready%d' % k
                    lines = lay.call_lines(block, 'x;', 'clock')
                    self.assertEqual(any('quiet_parts' in t for t in lines), local, block)
                    if local:
                        # a quiet group's skip is still counted as the step's
                        self.assertEqual(lines, ['if (quiet_parts) ++vlSymsp->layer.sequent__apb0__ready0.skipped; '
                                                 'else vt_layer::_sequent__apb0__ready0(vlSymsp);'])
                    self.assertEqual(lay.call_lines(block, 'x;', 'other'), ['vt_layer::%s(vlSymsp);' % block])


MARKS_SCHEDULE = SCHEDULE + """_multiclk__apb0__reader   neg periph_rstn, pos clk
_combo__apb0__glue        always
"""

MARKS = """design reader
step _multiclk__apb0__reader idle
  reads  apb0.vec bit 0
  reads  apb0.part[1].a_flag
  reads  apb0.bus
  reads  apb0.group_out
  reads  apb0.sel[0]
  writes apb0.sel[0]
design glue
step _combo__apb0__glue memo
  reads  apb0.bus moves
  writes apb0.group_out
"""


class Marks(unittest.TestCase):
    def test_reads_only_declared_steps_write_are_compared_when_a_writer_ran(self):
        r = Root(self, {'part.sets': PART, 'marks.sets': MARKS}, schedule=MARKS_SCHEDULE)
        lay = r.layer()
        reader = lay.by_block['_multiclk__apb0__reader']
        # Written by the parts' idle steps: marked. No declared writer, a memo step's output, and what
        # the reader itself writes: compared at every test.
        self.assertEqual([m.path for m in reader.marked], ['vec', 'part[1].a_flag'])
        self.assertEqual([m.path for m in reader.unmarked], ['bus', 'group_out', 'sel[0]'])
        self.assertEqual(lay.marks_of, {'_sequent__apb0__part0': 1, '_sequent__apb0__part1': 1})
        source = lay.source(schedule_list.class_of)
        part0 = source[source.index('void vt_layer::_sequent__apb0__part0('):]
        part0 = part0[:part0.index('\n}\n')]
        run = part0.index('l.skippedLast &= ~kBit_sequent__apb0__part0;')
        self.assertGreater(part0.index('l.marks |= 0x1ULL;'), run)  # on the run path only
        test = source[source.index('void vt_layer::_multiclk__apb0__reader('):]
        self.assertIn('if (marked) marked_multiclk__apb0__reader(vlSymsp, now);', test)
        self.assertIn('l.marks = ~std::uint64_t{0};', source)  # the invalidation marks every reader


if __name__ == '__main__':
    unittest.main()
