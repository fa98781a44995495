#!/usr/bin/env python3
"""Checks of where the generator finds the schedule's blocks (blocks.py): the per-copy entry lines it
refuses, the callers of a bus stage it traces, and the order check of the core's settle, on small
sources of their own (run by CTest as schedule_blocks)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blocks  # noqa: E402
import blocks_index  # noqa: E402
import schedule_list  # noqa: E402
import settle  # noqa: E402

DESIGN = """#include "replicas.h"
namespace {
void part_block(Vtestbench__Syms* __restrict vlSymsp, int k) {
    vlSymsp->apb0.x[k] = 1;
}
}  // namespace

VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__part0, part_block, 0)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__part1, part_block, 1)
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__group(Vtestbench__Syms* __restrict vlSymsp) { group(vlSymsp); }
"""

BUS_HEADER = """#pragma once
// Register stage at the top of a rising clk.
void bus_capture_stage(Vtestbench__Syms* vlSymsp);
void bus_next(Vtestbench__Syms* vlSymsp);
"""

BUS_SOURCE = """void bus_capture_stage(Vtestbench__Syms* vlSymsp) {
    bus_next(vlSymsp);  // its own source: not listed
}
"""

CALLER = """namespace {

void capture(Vtestbench__Syms* __restrict vlSymsp) {
    // bus_capture_stage(vlSymsp) in a comment is no call
    bus_capture_stage(vlSymsp);
}

}  // namespace

void Vtestbench_processor_core::_sequent__core__capture(Vtestbench__Syms* __restrict vlSymsp) {
    capture(vlSymsp);
}

using Core = Vtestbench_processor_core;

void Core::_sequent__core__capture_post(Vtestbench__Syms* __restrict vlSymsp) {
    if (vlSymsp->core.x) {
        bus_next(vlSymsp);
    }
}
"""

BLOCKS = ['_sequent__apb0__part0', '_sequent__apb0__part1', '_multiclk__apb0__group',
          '_sequent__core__capture', '_sequent__core__capture_post']


class Tree:
    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        for path, text in files.items():
            full = os.path.join(self.dir.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)

    def problems(self, blocks_=BLOCKS):
        defs, eaches = blocks.definitions(self.dir.name)
        return defs, blocks.check(defs, eaches, blocks_, schedule_list.class_of)


def tree(design=DESIGN, **more):
    files = {'model/apb/part.cpp': design, 'model/system/bus.h': BUS_HEADER, 'model/system/bus.cpp': BUS_SOURCE,
             'model/control/capture.cpp': CALLER}
    files.update(more)
    return Tree(files)


class Definitions(unittest.TestCase):
    def test_copies_and_direct_definitions_are_found(self):
        defs, problems = tree().problems()
        self.assertEqual(problems, [])
        self.assertEqual((defs['_sequent__apb0__part1'].function, defs['_sequent__apb0__part1'].copy), ('part_block', 1))
        self.assertEqual(defs['_multiclk__apb0__group'].function, 'group')
        self.assertEqual(defs['_sequent__core__capture'].function, '_sequent__core__capture')
        # A copy inlined into the pass is a copy of the design.
        inline = DESIGN.replace('VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__part0',
                                'VT_ENTRY_INLINE(Vtestbench_amba_apb0_peripherals, _sequent__apb0__part0')
        more, found = tree(inline + 'VT_EACH(_sequent__apb0__part, part_block, 2)\n').problems()
        self.assertEqual(found, [])
        self.assertEqual([(more[b].function, more[b].copy) for b in ('_sequent__apb0__part0', '_sequent__apb0__part1')],
                         [('part_block', 0), ('part_block', 1)])
        # A definition through the module class's local alias counts, with the class it names.
        self.assertEqual(defs['_sequent__core__capture_post'].cls, 'Vtestbench_processor_core')
        self.assertEqual(defs['_sequent__core__capture_post'].path, 'model/control/capture.cpp')

    def test_refused_entry_lines(self):
        cases = [
            ('a copy given the wrong number',
             DESIGN.replace('_sequent__apb0__part1, part_block, 1', '_sequent__apb0__part1, part_block, 0'),
             'is given copy number 0'),
            ('a copy of another class',
             DESIGN.replace('VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__part1',
                            'VT_ENTRY(Vtestbench_processor_core, _sequent__apb0__part1'),
             'belongs to Vtestbench_amba_apb0_peripherals'),
            ('a copy the schedule does not call',
             DESIGN + 'VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__part2, part_block, 2)\n',
             'is in no step of the schedule'),
            ('a block defined twice',
             DESIGN + 'VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__part1, part_block, 1)\n',
             'is defined again'),
            ('a block the schedule calls that nothing defines',
             DESIGN.replace('VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__part0, part_block, 0)\n', ''),
             'no source in model/ defines it'),
            ('an all-copies call of more copies than are defined',
             DESIGN + 'VT_EACH(_sequent__apb0__part, part_block, 3)\n',
             'runs copies 0 to 2 with part_block'),
            ('an all-at-once call of more copies than are defined',
             DESIGN + 'VT_EACH_AT_ONCE(_sequent__apb0__part, part_block, 3, parts_at_once)\n',
             'runs copies 0 to 2 with part_block'),
        ]
        for what, design, message in cases:
            with self.subTest(what):
                _, problems = tree(design).problems()
                self.assertTrue(any(message in p for p in problems), problems)

    def test_all_copies_call_names_its_copies(self):
        for copy, design in [('_sequent__core__hart2_pipeline', '_sequent__core__hart_pipeline'),
                             ('_sequent__core__aux_chan3_fifo_wptr', '_sequent__core__aux_chan_fifo_wptr'),
                             ('_sequent__apb0__timer32_1', '_sequent__apb0__timer32_'),
                             ('_sequent__console2__serial_rx', '_sequent__console__serial_rx')]:
            self.assertEqual(blocks.design_name(copy), design)
        _, problems = tree(DESIGN + 'VT_EACH(_sequent__apb0__part, part_block, 2)\n').problems()
        self.assertEqual(problems, [])


class BusCallers(unittest.TestCase):
    def test_stage_calls_are_traced_to_the_calling_blocks(self):
        t = tree()
        defs, _ = t.problems()
        self.assertEqual(blocks.callers(t.dir.name, defs, 'model/system/bus.h'), [
            ('bus_capture_stage', '_sequent__core__capture', 'model/control/capture.cpp'),
            ('bus_next', '_sequent__core__capture_post', 'model/control/capture.cpp'),
        ])


class SettleOrder(unittest.TestCase):
    def test_a_declared_writer_after_its_declared_reader_is_refused(self):
        class Member:
            def __init__(self, path):
                self.instance, self.path = 'core', path

        class Step:
            def __init__(self, reads=(), own=(), writes=()):
                self.reads = [Member(p) for p in reads]
                self.own = [Member(p) for p in own]
                self.writes = [Member(p) for p in writes]

        declared = {'_multiclk__core__a': Step(writes=['x']), '_multiclk__core__b': Step(reads=['x'], own=['y'])}
        self.assertEqual(settle.settle_order_problems(
            ['_multiclk__core__a', '_multiclk__core__undeclared', '_multiclk__core__b'], declared), [])
        problems = settle.settle_order_problems(
            ['_multiclk__core__b', '_multiclk__core__undeclared', '_multiclk__core__a'], declared)
        self.assertEqual(len(problems), 1)
        self.assertIn('runs _multiclk__core__a after _multiclk__core__b, which reads core.x', problems[0])


class IndexTests(unittest.TestCase):
    """What the block index lists as a block's tests: the sources that name the block or its layer
    record, and a helper's users through other headers."""

    def test_names_through_records_and_helpers(self):
        t = Tree({
            'tests/apb/uart_test.cpp': '#include "apb/bench.h"\nTEST(U, A) { run(&C::_sequent__apb0__uart0); }\n',
            'tests/apb/skip_test.cpp': '#include "bench.h"\n'
                                       'EXPECT_GT(l.sequent__apb0__uart1.skipped, 0u);  // its record\n'
                                       'EXPECT_TRUE(l.skippedLast & vt_layer::kBit_sequent__apb0__uart2);\n',
            'tests/apb/bench.h': '#include "inner.h"\n',
            'tests/apb/inner.h': 'inline void step(S* s) { C::_multiclk__apb0__group(s); }\n',
            'tests/other_test.cpp': 'int x;  // names no block\n',
            'tests/differential/reference_pass.cpp': 'C::_sequent__apb0__uart0(vlSymsp);\n',
        })
        tests = blocks_index.TestSources(t.dir.name)
        # The generated reference pass, which calls every block, is no test of its own.
        self.assertEqual(tests.naming('_sequent__apb0__uart0'), ['tests/apb/uart_test.cpp'])
        self.assertEqual(tests.naming('_sequent__apb0__uart1'), ['tests/apb/skip_test.cpp'])
        self.assertEqual(tests.naming('_sequent__apb0__uart2'), ['tests/apb/skip_test.cpp'])
        self.assertEqual(tests.naming('_multiclk__apb0__group'), ['tests/apb/inner.h'])
        # A helper's users: through `apb/bench.h` (from tests/) and `bench.h` (beside the source).
        self.assertEqual(sorted(tests.users['tests/apb/inner.h']),
                         ['tests/apb/skip_test.cpp', 'tests/apb/uart_test.cpp'])
        self.assertEqual(blocks_index.coverage('_sequent__apb0__uart1', tests, {'_sequent__apb0__uart1': 5},
                                               {'_sequent__apb0__uart1'}),
                         'differential, shard 5, lint, `apb/skip_test.cpp`')
        self.assertEqual(blocks_index.coverage('_sequent__apb0__uart9', tests, {}, set()), 'differential')


if __name__ == '__main__':
    unittest.main()
