"""Where each block of the schedule is defined, found in the model's sources.

A block is defined either directly, as a member of its module class:
    void Vtestbench_processor_core::_sequent__core__system_block(Vtestbench__Syms* __restrict vlSymsp) {
or, for a copy of a replicated design, by a line of model/frame/replicas.h's macros beside the design:
    VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_pipeline, hart_pipeline, 2)
    VT_ENTRY_INLINE(...)                  (the same, inlined where the pass calls it)
    VT_EACH(_sequent__core__hart_pipeline, hart_pipeline, 4)      (all copies in one call)
    VT_EACH_AT_ONCE(_sequent__core__hart_enable, sample_hart_enable, 4, sample_hart_enables)
                                          (all copies in one call that forms them at once)

Python API (gen_schedule.py and the read-set lint):
  definitions(root) -> {block: Definition}, [Each]   every definition in model/**/*.cpp
  check(defs, eaches, blocks, class_of) -> [message]  what disagrees with the schedule's blocks
  copies_of(defs, each) -> [Definition]               the copies an all-copies call runs, in order
  design_name(block) -> name                          a copy's name without its number
  callers(root, defs, header) -> [(function, block, source)]   the blocks that call a function
                                                     declared in `header` from another source
"""
import os
import re

MODEL = 'model'

DIRECT = re.compile(r'^void\s+(\w+)::(_[a-z]+__\w+?__\w+)\s*\(\s*Vtestbench__Syms\b[^)]*\)\s*\{(.*)$', re.M)
ONE_CALL = re.compile(r'^\s*([\w:]+)\((vlSymsp|\*vlSymsp|vlSymsp->\w+)\);\s*\}\s*$')
ENTRY = re.compile(r'^VT_ENTRY(?:_INLINE)?\((\w+),\s*(\w+),\s*([\w:]+),\s*(\d+)\)\s*$', re.M)
EACH = re.compile(r'^VT_EACH\((\w+),\s*([\w:]+),\s*(\d+)\)\s*$|'
                  r'^VT_EACH_AT_ONCE\((\w+),\s*([\w:]+),\s*(\d+),\s*([\w:]+)\)\s*$', re.M)
# The module classes' local alias in some sources (`using Core = Vtestbench_processor_core;`).
ALIAS = re.compile(r'^\s*using\s+(\w+)\s*=\s*(Vtestbench\w*);', re.M)
# The number in a copy's name: the last run of digits after the instance tag (hart2, uart1,
# timer32_0), or in the tag (console2).
COPY_NUMBER = re.compile(r'(\d+)(?!.*\d)')


class Definition:
    def __init__(self, block, cls, path, function, copy=None, line=0):
        self.block = block
        self.cls = cls            # the class the definition names (aliases resolved)
        self.path = path          # relative to the root
        self.function = function  # what implements it: the design's function, or the function the
        #                           definition's body calls alone, or the block itself
        self.copy = copy          # the copy number passed to the design, or None
        self.line = line
        self.again = []           # further definitions of the same block (refused)


class Each:
    def __init__(self, name, function, count, path, at_once=None):
        self.name = name
        self.function = function
        self.count = count
        self.path = path
        self.at_once = at_once    # the function that forms every copy's values at once, or None


def sources(root):
    out = []
    for folder, dirs, files in os.walk(os.path.join(root, MODEL)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith('.cpp'):
                out.append(os.path.join(folder, name))
    return out


def definitions(root):
    defs = {}
    eaches = []
    for path in sources(root):
        with open(path) as f:
            text = f.read()
        rel = os.path.relpath(path, root)
        aliases = dict(ALIAS.findall(text))

        def add(d):
            if d.block in defs:
                defs[d.block].again.append(d)
            else:
                defs[d.block] = d

        for m in DIRECT.finditer(text):
            cls = aliases.get(m.group(1), m.group(1))
            if not cls.startswith('Vtestbench'):
                continue
            one = ONE_CALL.match(m.group(3))
            add(Definition(m.group(2), cls, rel, one.group(1) if one else m.group(2), None,
                           text.count('\n', 0, m.start()) + 1))
        for m in ENTRY.finditer(text):
            add(Definition(m.group(2), m.group(1), rel, m.group(3), int(m.group(4)),
                           text.count('\n', 0, m.start()) + 1))
        for m in EACH.finditer(text):
            name, function, count, at_once = m.group(1, 2, 3) + (None,) if m.group(1) else m.group(4, 5, 6, 7)
            eaches.append(Each(name, function, int(count), rel, at_once))
    return defs, eaches


def check(defs, eaches, blocks, class_of):
    """Messages for every disagreement between the definitions and the schedule's blocks."""
    out = []
    for first in defs.values():
        for d in first.again:
            out.append('%s:%d: %s is defined again (first in %s)' % (d.path, d.line, d.block, first.path))
    for b in blocks:
        if b not in defs:
            out.append('%s: the schedule calls it, but no source in model/ defines it' % b)
    scheduled = set(blocks)
    for d in defs.values():
        if d.copy is None:
            continue
        if d.block not in scheduled:
            out.append('%s:%d: %s is in no step of the schedule' % (d.path, d.line, d.block))
            continue
        if d.cls != class_of(d.block):
            out.append('%s:%d: %s belongs to %s, not %s' % (d.path, d.line, d.block, class_of(d.block), d.cls))
        found = copy_number(d.block)
        if not found or int(found[0].group(1)) != d.copy:
            out.append('%s:%d: %s is given copy number %d' % (d.path, d.line, d.block, d.copy))
    for e in eaches:
        copies = copies_of(defs, e)
        numbers = sorted(d.copy for d in copies)
        if numbers != list(range(e.count)) or any(d.function != e.function for d in copies):
            out.append('%s: VT_EACH(%s) runs copies 0 to %d with %s, but the entry points are %s' %
                       (e.path, e.name, e.count - 1, e.function,
                        ', '.join('%s (%s, %d)' % (d.block, d.function, d.copy) for d in copies) or 'none'))
    return out


def copy_number(block):
    """The match of the copy number in a copy's name, or None."""
    _, tag, rest = block.split('__', 2)
    m = COPY_NUMBER.search(rest)
    if m:
        return m, len(block) - len(rest)
    m = COPY_NUMBER.search(tag)
    return (m, len(block) - len(rest) - 2 - len(tag)) if m else None


def design_name(block):
    """A copy's name without its number: the name of the design's all-copies call
    (_sequent__core__hart2_pipeline -> _sequent__core__hart_pipeline)."""
    found = copy_number(block)
    if not found:
        return None
    m, at = found
    return block[:at + m.start()] + block[at + m.end():]


def copies_of(defs, each):
    """The entry points of the copies that an all-copies call runs, in copy order."""
    return sorted((d for d in defs.values() if d.copy is not None and design_name(d.block) == each.name),
                  key=lambda d: d.copy)


# A function definition's first line: unindented, a name and an opening parenthesis, no `;` after.
# A GNU attribute in a definition head (`inline __attribute__((always_inline)) void f(`): not its name.
ATTRIBUTE = re.compile(r'__attribute__\s*\(\(.*?\)\)\s*')
FUNCTION_HEAD = re.compile(r'^(?!namespace\b|struct\b|class\b|using\b|typedef\b|#|//)[\w:<>,*&\s]*?\b([\w:~]+)\s*\(')


def enclosing(text, pos):
    """Name of the function whose body holds `pos`: the last unindented definition head before it
    with no unindented closing brace between (the sources' layout), or None."""
    lines = text[:pos].split('\n')
    for line in reversed(lines[:-1]):
        if line.startswith('}'):
            return None
        m = FUNCTION_HEAD.match(ATTRIBUTE.sub('', line))
        if m and not line.rstrip().endswith(';'):
            return m.group(1)
    return None


def callers(root, defs, header):
    """For each function declared in `header` (a plain `void f(...)` at the start of a line), the
    blocks outside the header's own source that call it: [(function, block, source)]. A call from a
    helper is traced to the blocks of its source that call the helper."""
    with open(os.path.join(root, header)) as f:
        declared = re.findall(r'^void\s+(\w+)\s*\(', f.read(), re.M)
    own = os.path.splitext(header)[0] + '.cpp'
    by_function = {}
    for d in defs.values():
        by_function.setdefault((d.path, d.function), []).append(d.block)
        by_function.setdefault((d.path, d.block), []).append(d.block)
    out = []
    for path in sources(root):
        rel = os.path.relpath(path, root)
        if rel == own:
            continue
        with open(path) as f:
            text = f.read()
        for fn in declared:
            for m in re.finditer(r'(?<![\w.>:])%s\s*\(' % fn, text):
                line = text[text.rfind('\n', 0, m.start()) + 1:m.start()]
                if line.lstrip().startswith('//') or re.match(r'^\w[\w\s:*&<>]*$', line):
                    continue  # a comment, or a declaration or definition
                blocks = trace(text, rel, m.start(), by_function, set())
                for b in blocks:
                    out.append((fn, b, rel))
    return sorted(set(out))


def trace(text, rel, pos, by_function, seen):
    """The blocks whose run reaches position `pos` of source `rel` (through functions of that source)."""
    fn = enclosing(text, pos)
    if fn is None or fn in seen:
        return []
    short = fn.split('::')[-1]
    if (rel, short) in by_function:
        return by_function[(rel, short)]
    seen = seen | {fn}
    out = []
    for m in re.finditer(r'(?<![\w.>])%s\s*(?:<[\w\s,]*>\s*)?\(' % re.escape(short), text):
        line = text[text.rfind('\n', 0, m.start()) + 1:m.start()]
        if re.match(r'^\w[\w\s:*&<>]*$', ATTRIBUTE.sub('', line)):
            continue
        out += [b for b in trace(text, rel, m.start(), by_function, seen) if b not in out]
    return out
