#!/usr/bin/env python3
"""Checks of the pass's evaluation functions (run by CTest as schedule_functions): the schedule's call
lines name the fixed list of functions (evaluation_functions.txt) in its order and under its triggers,
and a function split into `step` lines is read, declared and called as one function."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import declarations  # noqa: E402
import reference_pass  # noqa: E402
import schedule_list  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED = os.path.join(HERE, 'evaluation_functions.txt')


def fixed_functions():
    out = []
    with open(FIXED) as f:
        for line in f:
            if line.strip() and not line.startswith('#'):
                name, trigger = line.split(None, 1)
                out.append((name, trigger.strip()))
    return out


def trigger_of(step_trigger):
    return 'always' if step_trigger is None else ', '.join('%s %s' % (e.pol, e.member) for e in step_trigger)


EDGES = """edge pos clk                      t->clk
edge neg rst                      copy apb0.rst
"""


def schedule(body):
    return EDGES + 'sample\n' + body


class TheSchedule(unittest.TestCase):
    def test_calls_the_fixed_functions_in_order_under_their_triggers(self):
        with open(os.path.join(schedule_list.ROOT, schedule_list.LIST)) as f:
            order, steps = schedule_list.parse(f.read())
        got = [(name, trigger_of(trig)) for name, trig, _ in schedule_list.functions(steps)]
        want = fixed_functions()
        # The first place where they part, named, before the lists as a whole.
        for i, (g, w) in enumerate(zip(got, want)):
            self.assertEqual(g, w, 'place %d of the pass' % (i + 1))
        self.assertEqual(got, want)

    def test_reference_pass_calls_each_function_once_in_order(self):
        # The reference pass is generated (and kept current by schedule_generated_files_current): its
        # calls are the functions themselves, never their steps.
        with open(os.path.join(schedule_list.ROOT, reference_pass.REFERENCE)) as f:
            text = f.read()
        body = text[text.index('void vt_reference::pass'):text.index('unsigned vt_reference::edge_count')]
        calls = re.findall(r'::(_[a-z]+__\w+)\(vlSymsp\);', body)
        self.assertEqual(calls, [name for name, _ in fixed_functions()])


class StepLines(unittest.TestCase):
    SPLIT = schedule("""_sequent__apb0__whole                 pos clk, neg rst
    step _sequent__apb0__first
    step _sequent__apb0__second
    port out_a = apb0.a
_sequent__apb0__alone                 pos clk
""")

    def parse(self, text):
        return schedule_list.parse(text)[1]

    def test_steps_run_under_their_function_trigger_in_order(self):
        steps = self.parse(self.SPLIT)
        calls = [s for s in steps if s.kind == 'call']
        self.assertEqual([(s.block, s.within) for s in calls],
                         [('_sequent__apb0__first', '_sequent__apb0__whole'),
                          ('_sequent__apb0__second', '_sequent__apb0__whole'),
                          ('_sequent__apb0__alone', '_sequent__apb0__alone')])
        self.assertIs(calls[0].trigger, calls[1].trigger)
        self.assertEqual(calls[0].ports, [])
        self.assertEqual(calls[1].ports, [('out_a', 'apb0.a')])
        self.assertEqual([(n, parts) for n, _, parts in schedule_list.functions(steps)],
                         [('_sequent__apb0__whole', ['_sequent__apb0__first', '_sequent__apb0__second']),
                          ('_sequent__apb0__alone', ['_sequent__apb0__alone'])])

    def test_reference_pass_calls_the_function_then_its_port_copies(self):
        text = reference_pass.reference_pass(*schedule_list.parse(self.SPLIT))
        body = text[text.index('void vt_reference::pass'):text.index('unsigned vt_reference::edge_count')]
        lines = [x.strip() for x in body.split('\n') if 'vlSymsp);' in x or 't->out_a' in x]
        self.assertEqual(lines[-3:], [
            'Vtestbench_amba_apb0_peripherals::_sequent__apb0__whole(vlSymsp);',
            't->out_a = apb0.a;',
            'Vtestbench_amba_apb0_peripherals::_sequent__apb0__alone(vlSymsp);'])

    def test_module_class_defines_the_function_as_its_steps(self):
        fns = schedule_list.functions(self.parse(self.SPLIT))
        body = '\n'.join(declarations.declaration_lines(fns))
        self.assertIn('static void _sequent__apb0__whole(Vtestbench__Syms* __restrict vlSymsp) {\n'
                      '        _sequent__apb0__first(vlSymsp);\n'
                      '        _sequent__apb0__second(vlSymsp);\n'
                      '    }', body)
        for step in ('_sequent__apb0__first', '_sequent__apb0__second', '_sequent__apb0__alone'):
            self.assertIn('static void %s(Vtestbench__Syms* __restrict vlSymsp);' % step, body)

    def test_refused_step_lines(self):
        cases = [
            ('a step line with no call line above it', '    step _sequent__apb0__first\n',
             'follows a call line'),
            ('a step line after the port copies', '_sequent__apb0__whole pos clk\n    port out_a = apb0.a\n'
             '    step _sequent__apb0__first\n', 'follows a call line'),
            ('a step under a port-only trigger', 'when pos clk\n    step _sequent__apb0__first\n',
             'follows a call line'),
            ('a step of another module class', '_sequent__apb0__whole pos clk\n    step _sequent__core__first\n',
             'not a block of the class of _sequent__apb0__whole'),
            ('a step named twice', '_sequent__apb0__whole pos clk\n    step _sequent__apb0__first\n'
             '    step _sequent__apb0__first\n', 'called twice'),
            ('a step named like a call', '_sequent__apb0__first pos clk\n_sequent__apb0__whole pos clk\n'
             '    step _sequent__apb0__first\n', 'called twice'),
        ]
        for what, body, message in cases:
            with self.subTest(what):
                with self.assertRaises(schedule_list.ListError) as caught:
                    self.parse(schedule(body))
                self.assertIn(message, str(caught.exception))


if __name__ == '__main__':
    unittest.main()
