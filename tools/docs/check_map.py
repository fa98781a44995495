#!/usr/bin/env python3
"""Checks that docs/architecture.md gives every source of the project a row, and no row to a file
that is gone.

  check_map.py [--root DIR]    exit 1, naming each row to add, remove or move, when the map is not current

The map is the section "## Sources" of docs/architecture.md: one table per directory, each under a
heading "### `dir/`" (the root's own files under "### Top level"). A row's first cell names one file or
one folder in backticks, its path from the project root (a folder ends in "/"):

    | `model/frame/bits.h` | single bits of the core's vectors |

Which sources need a row:
- a test folder's test sources (`*_test.cpp`, `*Test.cpp`) and its `tests.cmake` share the folder's row
  (`tests/host/`); every other file under tests/ (fixtures, helpers, scripts, generated files) has its own;
- firmware images (`firmware/tests/`, `firmware/bench/`, `firmware/example/`) and the fuzzer's seed inputs
  (`tests/fuzz/corpus/`) have a row per folder;
- every other file has its own row, but the documents (docs/, README.md files) and .gitignore.

The sources are the files git knows (tracked, or new and not ignored) that exist; outside a git checkout,
the files under the root but those of build trees (a directory holding CMakeCache.txt) and caches.
A row sits under the heading of the longest directory that holds its path.
"""
import argparse
import fnmatch
import os
import re
import subprocess
import sys

MAP = 'docs/architecture.md'
SECTION = '## Sources'
TOP_HEADING = '### Top level'

# Folders whose files all share the folder's row.
FOLDER_ROWS = ('firmware/tests/', 'firmware/bench/', 'firmware/example/', 'tests/fuzz/corpus/')
# Under tests/, the files a test folder's row covers.
TEST_FOLDER_FILES = ('*_test.cpp', '*Test.cpp', 'tests.cmake')
# Files that are documents or repository settings, not sources.
NOT_SOURCES = ('docs/*', 'README.md', '*/README.md', '.gitignore')


def listed_files(root):
    """Paths (from the root, '/'-separated) of the project's files."""
    try:
        top = subprocess.run(['git', '-C', root, 'rev-parse', '--show-toplevel'],
                             capture_output=True, text=True, check=True).stdout.strip()
        in_git = os.path.realpath(top) == os.path.realpath(root)
    except (OSError, subprocess.CalledProcessError):
        in_git = False
    if in_git:
        out = subprocess.run(['git', '-C', root, 'ls-files', '-z', '--cached', '--others',
                              '--exclude-standard'], capture_output=True, text=True, check=True).stdout
        paths = {p for p in out.split('\0') if p}
        return sorted(p for p in paths if os.path.isfile(os.path.join(root, p)) and not is_cache(p))
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if d != '.git'
                             and not os.path.exists(os.path.join(dirpath, d, 'CMakeCache.txt')))
        rel = os.path.relpath(dirpath, root)
        for name in filenames:
            path = name if rel == '.' else f'{rel}/{name}'.replace(os.sep, '/')
            if not is_cache(path) and name != '.git' and not name.startswith('.ephemeral-'):
                found.append(path)
    return sorted(found)


def is_cache(path):
    """Python's byte-code caches, which running the tools leaves beside them."""
    return path.endswith('.pyc') or '__pycache__' in path.split('/')


def required_row(path):
    """The row a file needs (its own path or its folder's), or None for a file that needs none."""
    if any(fnmatch.fnmatchcase(path, p) for p in NOT_SOURCES):
        return None
    for folder in FOLDER_ROWS:
        if path.startswith(folder):
            return folder
    folder, name = path.rsplit('/', 1) if '/' in path else ('', path)
    if path.startswith('tests/') and any(fnmatch.fnmatchcase(name, p) for p in TEST_FOLDER_FILES):
        return folder + '/'
    return path


ROW = re.compile(r'^\s*\|(.*)\|\s*$')
RULE = re.compile(r'^[\s|:-]+$')
ONE_PATH = re.compile(r'^`([^`\s]+)`$')
HEADING_DIR = re.compile(r'`([^`\s]+/)`')


class Row:
    def __init__(self, line, path, heading):
        self.line, self.path, self.heading = line, path, heading  # heading: (prefix, title) or None


def read_map(text):
    """The map's rows, its headings (directory prefix -> heading text) and its malformed rows."""
    rows, headings, malformed = [], {}, []
    inside = found = False
    heading = None
    lines = text.splitlines()
    for number, line in enumerate(lines, 1):
        if line.startswith('## '):
            inside = line.strip() == SECTION
            found = found or inside
            continue
        if not inside:
            continue
        if line.startswith('### '):
            title = line.strip()
            m = HEADING_DIR.search(title)
            prefix = m.group(1) if m else ('' if title == TOP_HEADING else None)
            if prefix is None:
                malformed.append((number, f'heading "{title}" names no folder in backticks '
                                          f'(or is not "{TOP_HEADING}")'))
            else:
                headings[prefix] = title
            heading = (prefix, title)
            continue
        m = ROW.match(line)
        if not m or RULE.match(line):
            continue
        if number < len(lines) and RULE.match(lines[number]) and '-' in lines[number]:
            continue  # a table's header row
        first = m.group(1).split('|')[0].strip()
        p = ONE_PATH.match(first)
        if p is None:
            malformed.append((number, f'row "{line.strip()[:80]}" does not name one file or folder '
                                      f'in backticks in its first cell'))
            continue
        rows.append(Row(number, p.group(1), heading))
    if not found:
        malformed.append((0, f'no section "{SECTION}" with the tables of sources'))
    return rows, headings, malformed


def home_heading(path, headings):
    """The prefix of the heading a row for path belongs under: the longest one that holds it."""
    best = None
    for prefix in headings:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best)):
            best = prefix
    return best


def place_for(path, headings):
    prefix = home_heading(path, headings)
    folder = path.rstrip('/').rsplit('/', 1)[0] + '/' if '/' in path.rstrip('/') else ''
    if prefix is None and not folder:
        return f'a new section "{TOP_HEADING}"'
    if prefix is None or (prefix == '' and folder):
        return f'a new section "### `{folder}`" (the folder\'s purpose above its table)'
    return f'the table under "{headings[prefix]}"'


def check(root):
    map_path = os.path.join(root, MAP)
    with open(map_path, encoding='utf-8') as f:
        rows, headings, problems = read_map(f.read())
    messages = [f'{MAP}:{line}: {what}' for line, what in problems]

    files = listed_files(root)
    needed = {}
    for path in files:
        row = required_row(path)
        if row is not None:
            needed.setdefault(row, []).append(path)
    file_set = set(files)
    folders = {p[:i + 1] for p in files for i, c in enumerate(p) if c == '/'}
    present = {r.path for r in rows}

    for row, paths in sorted(needed.items()):
        if row in present:
            continue
        what = 'what its tests check' if row.startswith('tests/') and row.endswith('/') and \
            row not in FOLDER_ROWS else 'what it holds'
        covered = ''
        if row.endswith('/'):
            more = f' and {len(paths) - 3} more' if len(paths) > 3 else ''
            covered = f' (for {", ".join(paths[:3])}{more})'
        messages.append(f'{MAP}: missing row: add "| `{row}` | <{what}> |" '
                        f'to {place_for(row, headings)}{covered}')

    seen = {}
    for r in rows:
        if r.path in seen:
            messages.append(f'{MAP}:{r.line}: remove the row "| `{r.path}` |": '
                            f'line {seen[r.path]} has one already')
            continue
        seen[r.path] = r.line
        exists = r.path in folders if r.path.endswith('/') else r.path in file_set
        if not exists:
            messages.append(f'{MAP}:{r.line}: remove the row "| `{r.path}` |" from the table under '
                            f'"{r.heading[1] if r.heading else SECTION}": '
                            f'{"no such folder" if r.path.endswith("/") else "the file no longer exists"}')
            continue
        if r.path not in needed:
            cover = None if r.path.endswith('/') else required_row(r.path)
            why = f'the row "| `{cover}` |" covers it' if cover else \
                'the map has rows for sources and for the folders that share one only'
            messages.append(f'{MAP}:{r.line}: remove the row "| `{r.path}` |": {why}')
            continue
        home = home_heading(r.path, headings)
        if r.heading is None or r.heading[0] != home or (home == '' and '/' in r.path.rstrip('/')):
            messages.append(f'{MAP}:{r.line}: move the row "| `{r.path}` |" to '
                            f'{place_for(r.path, headings)}')
    return messages


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    default_root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    parser.add_argument('--root', default=default_root, help='the project root (default: this checkout)')
    args = parser.parse_args()
    messages = check(os.path.abspath(args.root))
    for m in messages:
        print(m)
    if messages:
        print(f'{MAP} is not current: {len(messages)} row(s) to change')
        return 1
    print(f'{MAP}: every source has its row')
    return 0


if __name__ == '__main__':
    sys.exit(main())
