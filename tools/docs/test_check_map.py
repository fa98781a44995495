#!/usr/bin/env python3
"""Checks of check_map.py on a small project tree of its own, with and without git
(run by CTest as architecture_map_check)."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_map  # noqa: E402

FILES = ['CMakeLists.txt', 'README.md', 'docs/notes.md', '.gitignore',
         'model/frame/bits.h', 'model/frame/replicas.h', 'model/hart/hart_decode.cpp',
         'tests/hart/decoder_test.cpp', 'tests/hart/tests.cmake', 'tests/hart/fixture.h',
         'firmware/tests/echo.c', 'firmware/tests/gnss.h']

MAP = """# Architecture

## Sources

### Top level

| File | What it holds |
|---|---|
| `CMakeLists.txt` | the project |

### `model/frame/`

| File | What it holds |
|---|---|
| `model/frame/bits.h` | single bits |
| `model/frame/replicas.h` | per-copy entry points |

### `model/hart/`

| File | What it holds |
|---|---|
| `model/hart/hart_decode.cpp` | the decode stage |

### `tests/`

| Folder or file | What it holds |
|---|---|
| `tests/hart/` | the harts |
| `tests/hart/fixture.h` | a model with one hart |

### `firmware/`

| Folder or file | What it holds |
|---|---|
| `firmware/tests/` | the test images |

## The model

| `model/gone.h` | a table outside the map is not read |
"""


def replace(old, new):
    def edit(root):
        path = os.path.join(root, 'docs/architecture.md')
        with open(path) as f:
            text = f.read()
        assert old in text, old
        with open(path, 'w') as f:
            f.write(text.replace(old, new))
    return edit


def add(path):
    def edit(root):
        os.makedirs(os.path.dirname(os.path.join(root, path)) or root, exist_ok=True)
        open(os.path.join(root, path), 'w').close()
    return edit


def both(*edits):
    def edit(root):
        for e in edits:
            e(root)
    return edit


def remove(path):
    return lambda root: os.remove(os.path.join(root, path))


# (case, edit of the tree, the messages expected: each one a list of fragments of one line)
CASES = [
    ('the map as it is', None, []),
    ('a new source', add('model/hart/hart_issue.cpp'),
     [['missing row', '`model/hart/hart_issue.cpp`', '"### `model/hart/`"']]),
    ('a source in a folder without a section', add('model/debug/ocd.cpp'),
     [['missing row', '`model/debug/ocd.cpp`', 'a new section "### `model/debug/`"']]),
    ('a row deleted', replace('| `model/frame/bits.h` | single bits |\n', ''),
     [['missing row', '`model/frame/bits.h`', '"### `model/frame/`"']]),
    ('a file deleted', remove('model/frame/replicas.h'),
     [['remove the row', '`model/frame/replicas.h`', 'no longer exists']]),
    ('a new test source shares its folder row', add('tests/hart/muldiv_test.cpp'), []),
    ('a new test folder', add('tests/fpu/classes_test.cpp'),
     [['missing row', '`tests/fpu/`', 'tests/fpu/classes_test.cpp']]),
    ('a new fixture', add('tests/hart/harness.h'), [['missing row', '`tests/hart/harness.h`']]),
    ('a new firmware image shares its folder row', add('firmware/tests/uart.c'), []),
    ('a row for a file its folder row covers',
     replace('| `tests/hart/` | the harts |\n',
             '| `tests/hart/` | the harts |\n| `tests/hart/decoder_test.cpp` | x |\n'),
     [['remove the row', '`tests/hart/decoder_test.cpp`', 'covers it']]),
    ('a row under another folder\'s heading',
     both(replace('| `model/hart/hart_decode.cpp` | the decode stage |\n', ''),
          replace('| `model/frame/bits.h` | single bits |\n',
                  '| `model/frame/bits.h` | single bits |\n'
                  '| `model/hart/hart_decode.cpp` | the decode stage |\n')),
     [['move the row', '`model/hart/hart_decode.cpp`', '"### `model/hart/`"']]),
    ('a row naming two files',
     replace('| `model/frame/bits.h` | single bits |',
             '| `model/frame/bits.h`, `model/frame/replicas.h` | x |'),
     [['does not name one file or folder'], ['missing row', '`model/frame/bits.h`']]),
    ('a build tree and caches in the source tree',
     both(add('build/CMakeCache.txt'), add('build/gen.cpp'), add('tools/__pycache__/x.pyc')), []),
]


def make_tree(root):
    for path in FILES:
        add(path)(root)
    with open(os.path.join(root, 'docs/architecture.md'), 'w') as f:
        f.write(MAP)
    with open(os.path.join(root, '.gitignore'), 'w') as f:
        f.write('/build*/\n')


def run(with_git):
    failures = 0
    for name, edit, expected in CASES:
        root = tempfile.mkdtemp(prefix='check_map_')
        try:
            make_tree(root)
            if with_git:
                subprocess.run(['git', 'init', '-q', root], check=True)
                subprocess.run(['git', '-C', root, 'add', '-A'], check=True)
            if edit:
                edit(root)
            messages = check_map.check(root)
            unmatched = list(messages)
            missing = []
            for fragments in expected:
                hit = next((m for m in unmatched if all(f in m for f in fragments)), None)
                if hit is None:
                    missing.append(fragments)
                else:
                    unmatched.remove(hit)
            if missing or unmatched:
                failures += 1
                print(f'FAIL ({"git" if with_git else "no git"}) {name}:')
                for fragments in missing:
                    print(f'  expected a line with {fragments}')
                for m in unmatched:
                    print(f'  unexpected: {m}')
        finally:
            shutil.rmtree(root)
    return failures


def main():
    failures = run(with_git=False)
    if shutil.which('git'):
        failures += run(with_git=True)
    print(f'{failures} failing case(s)' if failures else 'check_map: every case as expected')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
