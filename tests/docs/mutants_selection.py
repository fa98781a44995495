#!/usr/bin/env python3
"""What scripts/mutants picks: the first tests it runs on a mutant, those docs/blocks.md names for
the mutated file's blocks, where a test helper header named there stands for the test sources that
include it; and the places it mutates, none inside a compile-time check, also where the check goes
on over several lines."""
import importlib.machinery
import importlib.util
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def load_mutants():
    path = os.path.join(ROOT, "scripts", "mutants")
    loader = importlib.machinery.SourceFileLoader("mutants", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("mutants", loader))
    loader.exec_module(module)
    return module


def suites(test_source):
    with open(os.path.join(ROOT, "tests", test_source), encoding="utf-8") as f:
        return set(re.findall(r"^\s*(?:TEST|TEST_F|TEST_P)\(\s*(\w+)\s*,", f.read(), re.M))


def main():
    mutants = load_mutants()
    named = mutants.blocks_tests()
    users = mutants.helper_users()
    failures = []

    def selected(source, suite):
        return any(re.search(p, suite + ".Case") for p in named.get(source, ()))

    # Every helper header the index names is read as the tests that include it.
    with open(os.path.join(ROOT, "docs", "blocks.md"), encoding="utf-8") as f:
        headers = set(re.findall(r"`([\w/]+\.h)`", f.read()))
    for header in sorted(h for h in headers if os.path.exists(os.path.join(ROOT, "tests", h))):
        if not users.get(header):
            failures.append(f"{header}: no test source includes it")
    # The CSR file's blocks name the system fixture: the system tests run on its mutants, through
    # the header alone (no system test source names a CSR block).
    for suite in sorted(suites("system/irq_ctrl_test.cpp")):
        if not selected("model/control/csr_file.cpp", suite):
            failures.append(f"model/control/csr_file.cpp: suite {suite} of system/irq_ctrl_test.cpp not selected")
    # A header included only through another helper counts too: the debugger's blocks name the
    # debugger bench, which the protocol fuzz test includes through the bench of its peers.
    for suite in sorted(suites("fuzz/debug_protocol_fuzz.cpp")):
        if not selected("model/debug/ocd.cpp", suite):
            failures.append(f"model/debug/ocd.cpp: suite {suite} of fuzz/debug_protocol_fuzz.cpp not selected")
    # The I2C slave's step names the peripheral bench: the timer tests include it.
    for suite in sorted(suites("apb/periph/timer_test.cpp")):
        if not selected("model/serial/i2c_slave.cpp", suite):
            failures.append(f"model/serial/i2c_slave.cpp: suite {suite} of apb/periph/timer_test.cpp not selected")
    # A source's own named tests are still there, and nothing is selected for a file the index lacks.
    if not any(selected("model/serial/uart.cpp", s) for s in suites("serial/uart_test.cpp")):
        failures.append("model/serial/uart.cpp: its own test source not selected")
    if named.get("model/no_such_file.cpp"):
        failures.append("a file the index does not name has tests")
    # No place inside a static_assert: its span found by its parentheses, over every area's sources.
    for area, (sources, _) in mutants.AREAS.items():
        for spec in sources:
            rel, _, pattern = spec.partition("@")
            with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
                text = f.read()
            inside = set()
            for m in re.finditer(r"\bstatic_assert\s*\(", text):
                depth, i = 0, m.end() - 1
                while i < len(text):
                    depth += {"(": 1, ")": -1}.get(text[i], 0)
                    if depth == 0:
                        break
                    i += 1
                first = text.count("\n", 0, m.start()) + 1
                inside.update(range(first, text.count("\n", 0, i) + 2))
            for site in mutants.find_sites(area, rel, text, pattern or None):
                if site.line in inside:
                    failures.append(f"{rel}:{site.line}: a place inside a static_assert ({site.kind})")
    for f in failures:
        print("mutants_selection:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
