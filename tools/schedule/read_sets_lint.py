#!/usr/bin/env python3
"""The read-set lint: what each declared step's block reads and writes, from clang's AST, against its sets.

  read_sets_lint.py --build BUILD_DIR [--verbose] [--step NAME]... [--kept PART]...

For every step of tools/schedule/designs/*.sets (sets.py), the lint finds the translation unit that
defines the block (its per-copy entry macro or its definition), parses it with clang-query using the
flags of BUILD_DIR/compile_commands.json, and follows the block's calls through every function that
unit defines (its own and those of the model's headers), the bookkeeping of the skips excepted
(BOOKKEEPING below: the records' tests and their input visits, which the generated layer replaces).
Lambdas in a followed function are part of it.

Every use of a member of a state struct (a struct or module class whose members are model state) is
a read, a write or both, from where it stands: an rvalue is a read, the left side of `=` a write, a
compound assignment or increment both, a member bound to a non-const reference or whose address is
taken a read (and perhaps a write), a whole struct copied a read of all its members (assigned: a
write of all of them). A local reference bound to a member that is not a struct (or to either side
of a conditional) stands for it: each use of the reference is a use of the member. Members are keyed by (struct, field), whatever instance or copy the path
reaches.

  FAIL  a member the block reads that is in none of its step's reads, own or writes
  FAIL  a member the block writes that is in neither its own nor its writes (where the copy's
        constants decide the indices: a copy or element of it that they do not name, x[j] for x[k])
  FAIL  a member its step owns or writes by bits only (`own core.retire_vec bit k`) that the block
        writes another bit of (a write that keeps the member's other bits: `m = with_bit(m, k, b)`,
        `m = (m & ~mask) | v`, `m |= mask`, `m &= ~mask`, or through a helper handed the member by
        reference that writes it so, or through its address handed to a helper POINTER_WRITERS knows;
        the bits as the copy's constants decide them), or writes whole (any other write); a bit the
        copy's constants leave unknown is not held
Writes through an address are placed from the bytes they reach (address_flow and site_writes below):
the address of a member or an element (`&m`, an array decayed, `&m[i]`, `m + n`, `&m + n`, casts,
either side of a conditional), kept in a local `T* const p` or in a pointer member of a record of the
function's own (`return {&g.a, &g.b}`), handed to a helper POINTER_WRITERS knows (set_bit_of_four,
set_bits_of_eight, memcpy, memset, the vector stores) or to a function the lint parsed (its pointer and
reference parameters followed the same way, lambdas included), stored through (`p[i] = v`). The count
and offsets are read from the arguments, sizeof, constexpr variables, the copy's constants and the
loops' ranges (bounded by a conditional on the way, `s < 4 ? early + 2 * s : ...`); an index the copy
does not decide is any element of its dimension, an addend any place inside the member. The bytes
past the member are the members the static_asserts of offsetof pin there. What they reach is written
(and read: the bits it keeps), checked as any other write, copy, element and bit.
  FAIL  a member whose address goes where the lint cannot place what is written through it: to a
        helper it does not know and no parsed unit defines, returned, stored, with a count it cannot
        read, bytes past the member that no static_assert pins, bits not known for the copy; whatever
        the step declares (the failure names the file, line, helper and why). In a block of the pass
        that a kept part does not keep (below), such a write from a struct whose members the part
        follows fails too, unless the block unarms or arms the part
  warn  a member among its reads that the block never reads (in a group: that no member of the
        group reads, as the group's record is the union of its members' reads), unless UNSEEN_READS
        names it: a read through a wider load that starts at another member
Any warning fails the run as a failure does, so that the tree stays without one and a new one is
seen at once; an UNSEEN_READS entry that the lint no longer needs (the read is seen, or no longer
declared) is a failure too.

The kept records' parts (model/frame/kept_records.h) are held to their blocks in
tools/schedule/designs/kept.follows (kept_follows.py: forms, follows, compares, ignores, keeps). Without
--step (or with --kept PART), the lint follows every block of the pass (evaluation_functions.txt; a block split into steps, each
step) and
the forms of every part, and records each call of vt_kept::arm, invalidate and invalidate_all with the
members that name the part (through a reference variable bound to a member too; a part reached only
through a reference parameter, `EngineResetHold& h`, names every part of that struct's type):
  FAIL  a block that writes a member a part follows, and neither unarms the part nor arms it (in any
        of the functions it calls, the records' own code included) nor is one the part `keeps`
  FAIL  a read of a part's forms outside its follows, compares, ignores and counted, or a write
        outside its follows (what the forms write is what the part holds)
  FAIL  a part with compares (or input words) that names no tests; a member its tests read (not
        followed into its forms) that it neither compares nor follows; a compares line (or a word's
        input) its tests never read, so that the compares and the code cannot drift
  FAIL  a read of an input word's block (its runs, followed as a block is) outside the part's
        compares and the word's inputs and ignores; an ignores line the block never reads
  FAIL  a read of a block the part skips (`skips`: a function, or a pattern over the blocks of the
        pass, such as a correlator unit's window) outside the part's compares, its words' inputs
        and ignores and what it follows (a followed struct member: its members); a pattern that
        names no block
  FAIL  a read or write of a visit's block (the set its record compares, `visit`) outside the visit's
        members; an input of the visit the block never reads, an own stretch it neither reads nor
        writes; a read of a value's function outside its line's members (an own value's: outside the
        own stretches), a member of its line it never reads
  FAIL  a part VT_KEPT_RECORDS lists without its block in kept.follows, or a block of no listed part

Results are cached per translation unit (BUILD_DIR/read_sets_lint/), keyed by the unit's text, every
model header, the flags and this script: a run after a change parses only what the change touches.
"""
import argparse
import concurrent.futures
import fnmatch
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import threading
import types

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blocks  # noqa: E402
import kept_follows  # noqa: E402
import sets  # noqa: E402

ROOT = sets.ROOT if hasattr(sets, 'ROOT') else os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))

# Declared reads that the lint cannot see: the block loads them with a neighbour as one wider word or
# vector (a memcpy or vector load from the neighbour's address, behind a static_assert of the layout),
# which the lint counts as a read of the neighbour alone. (block, member as declared): why.
UNSEEN_READS = {
    ('_combo__core__hazards_bus_arbiter', 'core.rf_rd_index_b'):
        'loaded with rf_rd_index_a, the harts\' held indices as one vector (model/hart/hart_hazards.cpp)',
    ('_combo__core__hazards_bus_arbiter', 'core.fp_rd_index_a_q'):
        'loaded with rf_rd_index_a, the harts\' held indices as one vector (model/hart/hart_hazards.cpp)',
    ('_combo__core__hazards_bus_arbiter', 'core.fp_rd_index_b_q'):
        'loaded with rf_rd_index_a, the harts\' held indices as one vector (model/hart/hart_hazards.cpp)',
    ('_combo__core__hazards_bus_arbiter', 'core.sys_bus_tag'):
        'loaded with sys_bus_be, the transaction\'s byte registers as one word (model/system/sys_bus.cpp)',
}

# The skips' own bookkeeping, not followed: functions defined in these files or with these names.
# (A lambda handed to one of them is still part of the function that writes it.)
BOOKKEEPING_FILES = re.compile(r'(_quiet\.h|_quiet\.cpp|_record\.h|kept_records\.h|'
                               r'_memo\.h|edge_copies\.h|layer_runtime\.h|Vtestbench_layer\.cpp)$')
BOOKKEEPING_NAMES = re.compile(r'(_set$|^visit_)')

NODE = re.compile(r'^([|` -]*?)([A-Za-z<][^ ]*)(?: (0x[0-9a-f]+))?(.*)$')
RANGE = re.compile(r'<([^>]*)>')
QUOTED = re.compile(r"'([^']*)'")


class Node:
    __slots__ = ('kind', 'addr', 'text', 'children', 'parent', 'file', 'line')

    def __init__(self, kind, addr, text, file, line):
        self.kind = kind
        self.addr = addr
        self.text = text
        self.children = []
        self.parent = None
        self.file = file
        self.line = line


def parse_dump(text):
    """clang-query's dump -> list of root nodes (one per match), locations tracked in print order."""
    roots = []
    stack = []
    cur_file = ''
    cur_line = 0
    for raw in text.split('\n'):
        if not raw or raw.startswith('Match #') or raw.startswith('Binding for') or raw.endswith(' matches.') \
                or raw.endswith(' match.'):
            continue
        m = NODE.match(raw)
        if not m:
            continue
        prefix, kind, addr, rest = m.groups()
        depth = len(prefix) // 2
        r = RANGE.search(rest)
        if r:
            loc = r.group(1).split(',')[0].strip()
            if loc.startswith('col:'):
                pass
            elif loc.startswith('line:'):
                try:
                    cur_line = int(loc.split(':')[1])
                except ValueError:
                    pass
            elif ':' in loc and not loc.startswith('<'):
                parts = loc.rsplit(':', 2)
                if len(parts) == 3 and parts[1].isdigit():
                    cur_file, cur_line = parts[0], int(parts[1])
        node = Node(kind, addr, rest, cur_file, cur_line)
        if depth == 0:
            roots.append(node)
            stack = [node]
            continue
        while len(stack) > depth:
            stack.pop()
        if not stack:
            continue
        node.parent = stack[-1]
        stack[-1].children.append(node)
        stack.append(node)
    return roots


def decl_name(node):
    """Name and type of a FunctionDecl / CXXMethodDecl line."""
    rest = node.text
    # Skip 'parent 0x.. prev 0x..' and the source range.
    i = rest.find('>')
    tail = rest[i + 1:] if i >= 0 else rest
    m = re.search(r"(\S+) '([^']*)'", tail)
    if not m:
        return None, None
    return m.group(1), m.group(2)


def records_of(roots):
    """{record: (bases, [(field, type, addr)])} and {field addr: record} from the record matches."""
    recs = {}
    owner = {}
    for root in roots:
        if root.kind != 'CXXRecordDecl' or ' definition' not in root.text:
            continue
        m = re.search(r'(?:struct|class) (\w+) definition', root.text)
        if not m:
            continue
        name = m.group(1)
        bases = []
        fields = []
        for c in root.children:
            if c.kind in ('public', 'private', 'protected'):
                q = QUOTED.search(c.text)
                if q:
                    bases.append(q.group(1))
            elif c.kind == 'FieldDecl':
                q = re.search(r"(\w+) '([^']*)'", c.text[c.text.find('>') + 1:])
                if q:
                    fields.append((q.group(1), q.group(2), c.addr))
                    owner[c.addr] = name
        recs[name] = (bases, fields)
    return recs, owner


def base_type(t):
    """The record or scalar type of a declared type, without qualifiers, references or array bounds
    ('' for a pointer: what it points to is not its own)."""
    t = t.split("':'")[0].strip("'")
    if '*' in t:
        return ''
    t = re.sub(r'\b(const|volatile|struct|class)\b', '', t)
    t = re.sub(r'\[\d+\]', '', t).replace('&', '').replace('*', '').strip()
    return t


def state_records(recs):
    """Records whose members are model state: the module classes, their bases and member types."""
    out = set()

    def reach(n):
        if n in out or n not in recs:
            return
        out.add(n)
        bases, fields = recs[n]
        for b in bases:
            reach(b)
        for _, t, _ in fields:
            reach(base_type(t))
    for cls in set(sets.CLASSES.values()):
        reach(cls)
    return out


_ALL_FIELDS = {}


def all_fields(recs, name):
    """Every (struct, field) a whole record holds (bases and nested records included)."""
    if name in _ALL_FIELDS:
        return _ALL_FIELDS[name]
    _ALL_FIELDS[name] = []
    out = []
    bases, fields = recs.get(name, ([], []))
    for b in bases:
        out += all_fields(recs, b)
    for f, t, _ in fields:
        bt = base_type(t)
        if bt in recs:
            out += all_fields(recs, bt)
        elif bt:
            out.append((name, f))
    _ALL_FIELDS[name] = out
    return out


TRANSPARENT = ('ImplicitCastExpr', 'ParenExpr', 'ArraySubscriptExpr', 'MaterializeTemporaryExpr',
               'CXXFunctionalCastExpr', 'CStyleCastExpr', 'CXXStaticCastExpr')


def access_kind(node):
    """How the expression `node` is used: 'r', 'w', 'rw' or None (navigation to a deeper member)."""
    child = node
    p = node.parent
    while p is not None:
        k = p.kind
        if k == 'MemberExpr':
            return None  # the base of a deeper member: that member is the access
        if k == 'ArraySubscriptExpr':
            if p.children and p.children[0] is not child:
                return 'r'  # used as an index
            child, p = p, p.parent
            continue
        if k == 'ImplicitCastExpr':
            if '<LValueToRValue>' in p.text:
                return 'r'
            if '<ArrayToPointerDecay>' in p.text and (p.parent is None or p.parent.kind != 'ArraySubscriptExpr'):
                return 'r'  # an array handed on as a pointer: read through it (a write through it is not seen)
            child, p = p, p.parent
            continue
        if k in ('ParenExpr', 'MaterializeTemporaryExpr'):
            child, p = p, p.parent
            continue
        if k == 'BinaryOperator':
            if "'='" in p.text and p.children and p.children[0] is child:
                return 'w'
            return 'r'
        if k == 'CompoundAssignOperator':
            return 'rw' if p.children and p.children[0] is child else 'r'
        if k == 'UnaryOperator':
            if "'++'" in p.text or "'--'" in p.text:
                return 'rw'
            return 'r'  # '&' too: a pointer to it is read through (a write through it is not seen)
        if k == 'CXXOperatorCallExpr' and "'='" in p.text:
            return 'w' if len(p.children) > 1 and p.children[1] is child else 'r'
        if k == 'VarDecl' and re.search(r"'[^']*&'", p.text) and '&&' not in p.text:
            return None  # a reference: its uses are the accesses
        return 'r'
    return 'r'



def strip(node):
    while node is not None and node.kind in ('ImplicitCastExpr', 'ParenExpr', 'ExprWithCleanups',
                                             'ConstantExpr', 'MaterializeTemporaryExpr'):
        if not node.children:
            return None
        node = node.children[0]
    return node


def value_of(node):
    """A small expression a copy's constant decides: ['const', v], ['param', name], ['not', e],
    ['eq', a, b], ['ne', a, b]; None for anything else."""
    node = strip(node)
    if node is None:
        return None
    k = node.kind
    if k == 'SubstNonTypeTemplateParmExpr':
        return value_of(node.children[-1]) if node.children else None
    if k == 'CXXBoolLiteralExpr':
        return ['const', 1 if node.text.rstrip().endswith('true') else 0]
    if k == 'IntegerLiteral':
        m = re.search(r"(-?\d+)\s*$", node.text)
        return ['const', int(m.group(1))] if m else None
    if k == 'DeclRefExpr':
        m = re.search(r"ParmVar 0x[0-9a-f]+ '(\w+)'", node.text)
        if m:
            return ['param', m.group(1)]
        m = re.search(r" Var (0x[0-9a-f]+) '", node.text)
        if m and m.group(1) in constants():
            return ['const', constants()[m.group(1)]]
        return loop_range(node, m.group(1)) if m else None
    if k == 'UnaryOperator' and "'!'" in node.text and node.children:
        e = value_of(node.children[0])
        return ['not', e] if e else None
    if k == 'BinaryOperator' and len(node.children) == 2 and ("'=='" in node.text or "'!='" in node.text):
        a, b = value_of(node.children[0]), value_of(node.children[1])
        if a and b:
            return ['eq' if "'=='" in node.text else 'ne', a, b]
    return None


# The values of the constexpr variables of the unit being analysed (declaration addr: value), per
# thread (units are analysed side by side).
_UNIT = threading.local()


def constants():
    if not hasattr(_UNIT, 'constants'):
        _UNIT.constants = {}
    return _UNIT.constants


def loop_range(node, var):
    """['range', lo, hi] for the variable of an enclosing `for (T v = lo; v < hi; ++v)`, else None."""
    p = node.parent
    while p is not None:
        if p.kind == 'ForStmt' and len(p.children) >= 5:
            init, _, cond, inc, _ = p.children[:5]
            decl = init.children[0] if init.kind == 'DeclStmt' and init.children else None
            if decl is not None and decl.kind == 'VarDecl' and decl.addr == var:
                lo = value_of(decl.children[0]) if decl.children else None
                hi = value_of(cond.children[1]) if cond.kind == 'BinaryOperator' and "'<'" in cond.text and \
                    len(cond.children) == 2 else None
                if lo and hi and lo[0] == 'const' and hi[0] == 'const' and inc.kind == 'UnaryOperator' and \
                        "'++'" in inc.text:
                    return ['range', lo[1], hi[1], var]
                step = 1 if inc.kind == 'UnaryOperator' and "'++'" in inc.text else \
                    value_of(inc.children[1]) if inc.kind == 'CompoundAssignOperator' and "'+='" in inc.text and \
                    len(inc.children) == 2 else None
                if step == 1:
                    step = ['const', 1]
                if lo and hi and step and step[0] == 'const' and step[1] > 0:
                    return ['loop', lo, hi, var, step[1]]  # bounds the copy's constants decide
                return None
        p = p.parent
    return None


def evaluate(e, ctx):
    """The value of such an expression with the known parameters of a copy; None when unknown."""
    if e is None:
        return None
    if e[0] == 'const':
        return e[1]
    if e[0] in ('range', 'loop', 'idx'):
        return None
    if e[0] == 'param':
        return ctx.get(e[1])
    if e[0] == 'not':
        v = evaluate(e[1], ctx)
        return None if v is None else int(not v)
    a, b = evaluate(e[1], ctx), evaluate(e[2], ctx)
    if a is None or b is None:
        return None
    return int(a == b) if e[0] == 'eq' else int(a != b)


# The helpers that return a value with bits of another replaced: (argument of the value, argument of
# the bit or the mask, 'bit' or 'mask'). A helper that writes bits of a member handed to it by
# reference (set_bit, put_bit) is followed into: its writes of the parameter are read as any others.
BIT_WRITERS = {'with_bit': (0, 1, 'bit'), 'with_mask': (0, 1, 'mask')}


# The helpers handed a member's address (or an element's) that write bytes from there: the member and
# those after it, side by side as static_asserts of offsetof pin them. name: (the pointer's argument,
# the bytes written: a count or ('arg', i), the value of argument i; the bits written: a function of
# the arguments' mask expressions giving a mask of those bytes, byte j as bits 8j to 8j + 7, or None
# for every bit). A helper of the model's own that is not here is followed into (its parameters'
# addresses as any others); one that no parsed unit defines is a failure.
POINTER_WRITERS = {
    'set_bit_of_four': (0, 4, lambda a: ['shl', ['const', 0x01010101], a[1]]),  # bit k of each byte
    'set_bits_of_eight': (0, 8, lambda a: a[1]),  # the bits of the mask
    'memcpy': (0, ('arg', 2), None),
    'memset': (0, ('arg', 2), None),
    '__builtin_memcpy': (0, ('arg', 2), None),  # a struct's copy as the compiler writes it
    '__builtin_memset': (0, ('arg', 2), None),
    'simde_mm_storeu_si128': (0, 16, None),     # a vector stored whole
    'simde_mm_storel_epi64': (0, 8, None),      # its low eight bytes
}

# The sizes of the scalar types the state structs use.
TYPE_SIZES = {'CData': 1, 'SData': 2, 'IData': 4, 'EData': 4, 'QData': 8, 'bool': 1, 'char': 1,
              'unsigned char': 1, 'signed char': 1, 'short': 2, 'unsigned short': 2, 'int': 4, 'unsigned int': 4,
              'unsigned': 4, 'long': 8, 'unsigned long': 8, 'long long': 8, 'unsigned long long': 8,
              'std::uint8_t': 1, 'std::uint16_t': 2, 'std::uint32_t': 4, 'std::uint64_t': 8, 'uint8_t': 1,
              'uint16_t': 2, 'uint32_t': 4, 'uint64_t': 8, 'std::int8_t': 1, 'std::int16_t': 2, 'std::int32_t': 4,
              'std::int64_t': 8}


def type_layout(t):
    """A member's size and the size of an element of its outer array (its size when it is no array),
    from its declared type; None for a type the table does not hold."""
    t = t.split("':'")[0].strip("'")
    dims = [int(d) for d in re.findall(r'\[(\d+)\]', t)]
    base = re.sub(r'\b(const|volatile)\b', '', re.sub(r'\[\d+\]', '', t)).strip()
    if base not in TYPE_SIZES:
        return None
    inner = TYPE_SIZES[base]
    for d in dims[1:]:
        inner *= d
    return inner * (dims[0] if dims else 1), inner


def param_types(ftype):
    """The parameter types of a function type ('void (CData *, int)')."""
    t = re.sub(r'\s*noexcept(\([^)]*\))?\s*$', '', ftype).strip()
    if not t.endswith(')'):
        return []
    depth = 0
    i = len(t) - 1
    while i >= 0:
        depth += {')': 1, '(': -1}.get(t[i], 0)
        if depth == 0:
            break
        i -= 1
    out, cur, depth = [], '', 0
    for ch in t[i + 1:-1]:
        depth += {'(': 1, '<': 1, '[': 1, ')': -1, '>': -1, ']': -1}.get(ch, 0)
        if ch == ',' and depth == 0:
            out.append(cur.strip())
            cur = ''
        else:
            cur += ch
    return out + ([cur.strip()] if cur.strip() else [])


def layout_pins(texts):
    """The places of members relative to others that static_asserts pin, from source texts:
    {struct: {field: (group, offset from the group's first member)}}."""
    eqs = {}
    for text in texts:
        for body in re.findall(r'static_assert\s*\((.*?)\)\s*;', text, re.S):
            for st, a, b, n in re.findall(r'offsetof\(\s*(\w+)\s*,\s*(\w+)\s*\)\s*==\s*offsetof\(\s*\1\s*,'
                                          r'\s*(\w+)\s*\)\s*(?:\+\s*(\d+))?', body):
                eqs.setdefault(st, []).append((a, b, int(n or 0)))
    out = {}
    for st, rel in eqs.items():
        edges = {}
        for a, b, n in rel:
            edges.setdefault(a, []).append((b, -n))
            edges.setdefault(b, []).append((a, n))
        places = {}
        for start in sorted(edges):
            if start in places:
                continue
            places[start] = (start, 0)
            todo = [start]
            while todo:
                x = todo.pop()
                for y, d in edges[x]:
                    if y not in places:
                        places[y] = (start, places[x][1] + d)
                        todo.append(y)
        out[st] = places
    return out


def model_pins(root):
    """layout_pins of every source and header of the model."""
    texts = []
    for dirpath, _, files in sorted(os.walk(os.path.join(root, 'model'))):
        for fn in sorted(files):
            if fn.endswith(('.h', '.cpp')):
                with open(os.path.join(dirpath, fn)) as f:
                    texts.append(f.read())
    return layout_pins(texts)


def bits_value(node, var_inits, depth=0):
    """A mask expression: ['mask', e] parts: value_of's forms and ['shl', a, b], ['or', a, b],
    ['and', a, b], ['inv', a]; a local constant stands for its initialiser. None when unknown."""
    node = strip(node)
    if node is None or depth > 8:
        return None
    if node.kind in ('CStyleCastExpr', 'CXXStaticCastExpr', 'CXXFunctionalCastExpr') and node.children:
        return bits_value(node.children[-1], var_inits, depth + 1)
    if node.kind == 'DeclRefExpr':
        m = re.search(r" Var (0x[0-9a-f]+) '", node.text)
        if m and m.group(1) in var_inits:
            return bits_value(var_inits[m.group(1)], var_inits, depth + 1)
    if node.kind == 'BinaryOperator' and len(node.children) == 2:
        for op, name in (("'<<'", 'shl'), ("'>>'", 'shr'), ("'|'", 'or'), ("'&'", 'and'), ("'+'", 'add'), ("'-'", 'sub'),
                         ("'*'", 'mul')):
            if op in node.text:
                a, b = (bits_value(c, var_inits, depth + 1) for c in node.children)
                return [name, a, b] if a and b else None
    if node.kind == 'ConditionalOperator' and len(node.children) == 3:
        c, a, b = (bits_value(x, var_inits, depth + 1) for x in node.children)
        return ['cond', c, a, b] if c and a and b else None
    if node.kind == 'UnaryOperator' and "'~'" in node.text and node.children:
        a = bits_value(node.children[0], var_inits, depth + 1)
        return ['inv', a] if a else None
    if node.kind == 'UnaryExprOrTypeTraitExpr' and ' sizeof' in node.text:
        tail = node.text[node.text.find(' sizeof') + 7:]
        t = node_type(types.SimpleNamespace(text=tail)) if QUOTED.search(tail) else \
            (node_type(node.children[0]) if node.children else '')
        size = type_size(t)
        return ['const', size] if size else None
    if node.kind == 'value:':
        m = re.match(r'\s*Int (-?\d+)\s*$', node.text)  # a constexpr variable's value
        return ['const', int(m.group(1))] if m else None
    return value_of(node)


BIT_OPS = {'shl': lambda a, b: a << b, 'shr': lambda a, b: a >> b, 'or': lambda a, b: a | b, 'and': lambda a, b: a & b,
           'add': lambda a, b: a + b, 'sub': lambda a, b: a - b, 'mul': lambda a, b: a * b}


def evaluate_bits(e, ctx):
    """The value of a mask expression with a copy's known parameters; None when unknown."""
    if e is None:
        return None
    if e[0] == 'cond':
        c = evaluate_bits(e[1], ctx)
        return None if c is None else evaluate_bits(e[2] if c else e[3], ctx)
    if e[0] in BIT_OPS:
        a, b = evaluate_bits(e[1], ctx), evaluate_bits(e[2], ctx)
        if a is None or b is None or (e[0] in ('shl', 'shr') and not 0 <= b < 64):
            return None
        return BIT_OPS[e[0]](a, b) & ((1 << 64) - 1)
    if e[0] == 'inv':
        a = evaluate_bits(e[1], ctx)
        return None if a is None else ~a & ((1 << 64) - 1)
    return evaluate(e, ctx)



# ---- Addresses: where a member's address (or a parameter's, or a pointer variable's) goes ----
#
# An address is followed up the expression that forms it: `&m`, an array member decayed, an element
# `&m[i]`, `p + n` (n elements of what p points to), a cast, either side of a conditional, a local
# `T* const p = ...` (each use of p is the address again). It ends in a store through it (`p[i] = v`,
# `*p = v`), an argument of a call (a helper POINTER_WRITERS knows, or a function the lint parsed,
# whose uses of the parameter are followed in turn), or somewhere the lint cannot follow (returned,
# stored, handed to a function no unit defines): that last is a failure wherever the pointer may write.
# A cast to a pointer to const ends it as a read. Offsets are bytes from the member's start (or the
# parameter's), as mask expressions a copy's constants and the loops' ranges decide.

def node_type(node):
    """The type of an expression node as clang prints it (the desugared form where it gives one)."""
    m = re.search(r"'([^']*)'(?::'([^']*)')?", node.text)
    if not m:
        return ''
    return m.group(2) or m.group(1)


def type_size(t):
    """The size of a type (an array of a scalar type, a scalar, a vector the model stores whole)."""
    t = re.sub(r'\b(const|volatile)\b', '', t).strip()
    if t in VECTOR_SIZES:
        return VECTOR_SIZES[t]
    v = re.match(r'^__attribute__\(\(__vector_size__\((\d+)(?:\s*\*\s*sizeof\(([^)]*)\))?\)\)\)\s*(.*)$', t)
    if v:
        unit = type_size(v.group(2)) if v.group(2) else 1
        return int(v.group(1)) * unit if unit else None
    lay = type_layout(t)
    return lay[0] if lay else None


# The vector types the model loads and stores whole.
VECTOR_SIZES = {'simde__m128i': 16, '__m128i': 16, 'simde__m128i_private': 16}


def pointee(t):
    """What a pointer type points to ('CData *' -> 'CData', 'CData (*)[3]' -> 'CData[3]'), or None."""
    t = t.strip()
    m = re.match(r'^(.*)\(\*\s*(?:const\s*)?\)(\[.*\])$', t)
    if m:
        return m.group(1).strip() + m.group(2)
    if t.endswith('*'):
        return t[:-1].strip()
    if re.search(r'\*\s*const$', t):
        return re.sub(r'\*\s*const$', '', t).strip()
    return None


def to_const_pointee(t):
    """Whether a pointer type points to const."""
    q = pointee(t)
    return q is not None and bool(re.search(r'\bconst\b', q))


def less_than(cond):
    """`v < C` or `v <= C` on a local variable: (variable, bound) with v < bound, else None."""
    c = strip(cond)
    if c is None or c.kind != 'BinaryOperator' or len(c.children) != 2:
        return None
    op = "'<'" in c.text and '<' or "'<='" in c.text and '<=' or None
    if op is None:
        return None
    v, b = strip(c.children[0]), value_of(c.children[1])
    m = re.search(r" Var (0x[0-9a-f]+) '", v.text) if v is not None and v.kind == 'DeclRefExpr' else None
    if not m or not b or b[0] != 'const':
        return None
    return m.group(1), b[1] + (1 if op == '<=' else 0)


def address_flow(origin, var_inits, pointer):
    """Where the address of `origin` goes: [offset, sink, refine, via] or None when it is only read or
    written in place (the plain accesses see that). `pointer`: the origin is a pointer's value (a
    pointer parameter or variable). offset: a mask expression of bytes from the origin's address;
    sink: ['store', size], ['call', callee addr, name, type, argument index, the arguments as
    value_of and as mask expressions], ['var', declaration addr, name, to const] or ['escape', what];
    refine: {loop variable: (lo, hi)} that a conditional on the way bounds; via: whether a pointer
    was formed on the way (the address taken, an array decayed and not subscripted, arithmetic)."""
    top = origin
    p = origin.parent
    offset = ['const', 0]
    refine = {}
    addressed = via = False
    if pointer:
        if p is None or p.kind != 'ImplicitCastExpr' or '<LValueToRValue>' not in p.text:
            return None  # the pointer itself assigned or bound: not an address of the state
        addressed = via = True
        top, p = p, p.parent
    while p is not None:
        k = p.kind
        if k == 'MemberExpr':
            return None  # a member of a record reached through it: its own access
        if k == 'ArraySubscriptExpr':
            if not addressed or not p.children or p.children[0] is not top:
                return None  # used as an index
            size = type_size(node_type(p))
            i = bits_value(p.children[1], var_inits) if len(p.children) > 1 else None
            dim = array_dim(top)
            if size is None or (i is None and dim is None):
                return [offset, ['escape', 'an element whose index or size the lint cannot read'], refine, True] \
                    if via else None
            # An index the copy's constants may not decide: any element of the dimension then.
            offset = ['add', offset, ['mul', ['idx', i, dim, p.addr], ['const', size]]]
            addressed = False
        elif k == 'ImplicitCastExpr' and '<ArrayToPointerDecay>' in p.text:
            addressed = True
            if p.parent is None or p.parent.kind != 'ArraySubscriptExpr' or p.parent.children[0] is not p:
                via = True
        elif k == 'UnaryOperator' and "'&'" in p.text and not addressed:
            addressed = via = True
        elif k == 'UnaryOperator' and "'*'" in p.text and addressed:
            addressed = False
        elif k == 'ParenExpr' or (k == 'ImplicitCastExpr' and '<NoOp>' in p.text and not addressed):
            pass
        elif addressed and k in ('ImplicitCastExpr', 'CStyleCastExpr', 'CXXReinterpretCastExpr',
                                 'CXXStaticCastExpr', 'CXXConstCastExpr', 'CXXFunctionalCastExpr'):
            t = node_type(p)
            if pointee(t) is None:
                return None  # the address as a number (compared, tested): read
            if to_const_pointee(t):
                return None  # read through a pointer to const
        elif addressed and k == 'BinaryOperator' and len(p.children) == 2 and \
                ("'+'" in p.text or ("'-'" in p.text and p.children[0] is top)):
            other = p.children[1] if p.children[0] is top else p.children[0]
            if pointee(node_type(other)) is not None:
                return None  # a difference of two addresses
            n = bits_value(other, var_inits)
            size = type_size(pointee(node_type(p)) or '')
            if size is None:
                return [offset, ['escape', 'an address offset the lint cannot read'], refine, True]
            # An addend the copy's constants may not decide: anywhere inside the member then (the
            # arithmetic stays in the array it starts in).
            n = ['idx', n, None, p.addr]
            offset = ['add' if "'+'" in p.text else 'sub', offset, ['mul', n, ['const', size]]]
            via = True
        elif addressed and k == 'ConditionalOperator' and len(p.children) == 3 and top is not p.children[0]:
            bound = less_than(p.children[0])
            if bound:
                lo, hi = refine.get(bound[0], (None, None))
                refine = dict(refine)
                refine[bound[0]] = (lo, bound[1]) if top is p.children[1] else (bound[1], hi)
        elif not addressed and ((k == 'BinaryOperator' and "'='" in p.text) or k == 'CompoundAssignOperator') and \
                p.children and p.children[0] is top:
            return [offset, ['store', type_size(node_type(top))], refine, via] if via else None
        elif not addressed and k == 'UnaryOperator' and ("'++'" in p.text or "'--'" in p.text):
            return [offset, ['store', type_size(node_type(top))], refine, via] if via else None
        elif k in ('CallExpr', 'CXXMemberCallExpr', 'CXXOperatorCallExpr') and top in p.children[1:]:
            if not addressed and not via:
                return None  # an lvalue bound to a reference parameter: ref_binding follows it
            callee = strip(p.children[0])
            m = re.search(r"(?:Function|CXXMethod) (0x[0-9a-f]+) '([^']*)' '([^']*)'", callee.text) \
                if callee is not None and callee.kind == 'DeclRefExpr' else None
            if not m:
                return [offset, ['escape', 'a call the lint cannot name'], refine, via]
            # A call of an operator (a lambda's) has its object first, then the arguments.
            first = 2 if k == 'CXXOperatorCallExpr' else 1
            if top not in p.children[first:]:
                return None
            index = p.children.index(top) - first
            types_ = param_types(m.group(3))
            if addressed and index < len(types_) and to_const_pointee(types_[index]):
                return None
            if not addressed and index < len(types_) and re.search(r'\bconst\b', types_[index]) and \
                    '&' in types_[index]:
                return None
            return [offset, ['call', m.group(1), m.group(2), m.group(3), index,
                             [value_of(a) for a in p.children[first:]],
                             [bits_value(a, var_inits) for a in p.children[first:]]], refine, via]
        elif addressed and k == 'InitListExpr' and top in p.children:
            t = node_type(p)
            name = re.sub(r'^(struct|class)\s+', '', t).strip().split('::')[-1]
            return [offset, ['field', name, p.children.index(top)], refine, True]
        elif addressed and k == 'VarDecl':
            q = re.search(r"(\w+) '([^']*)'", p.text[p.text.find('>') + 1:])
            t = node_type(p)
            if pointee(t) is None:
                return [offset, ['escape', 'bound to a variable the lint cannot follow'], refine, True]
            return [offset, ['var', p.addr, q.group(1) if q else '?', to_const_pointee(t),
                             bool(re.search(r'\*\s*const\b', t))], refine, True]
        elif addressed:
            if k in ('BinaryOperator',) and any(op in p.text for op in ("'=='", "'!='", "'<'", "'>'", "'<='", "'>='")):
                return None
            if k == 'BinaryOperator' and "'='" in p.text and p.children and p.children[-1] is top:
                return [offset, ['escape', 'stored in a variable the lint cannot follow'], refine, True]
            if k == 'ReturnStmt':
                return [offset, ['escape', 'returned'], refine, True]
            return [offset, ['escape', 'used as ' + k], refine, True] if via else None
        else:
            return None
        top, p = p, p.parent
    return None


def array_dim(decayed):
    """The number of elements of the array a decayed pointer came from (`T[8][3]` -> 8), or None."""
    if decayed.kind != 'ImplicitCastExpr' or '<ArrayToPointerDecay>' not in decayed.text or not decayed.children:
        return None
    m = re.search(r'\[(\d+)\]', node_type(decayed.children[0]))
    return int(m.group(1)) if m else None


def known_indices(e, ctx):
    """An offset with each index a copy's constants do not decide made a range over its dimension."""
    if not isinstance(e, list):
        return e
    if e and e[0] == 'idx':
        i, dim, uid = e[1], e[2], e[3]
        if i is not None:
            env = {v: lo for v, (lo, _, _) in ranges_in(i, {}, ctx).items() if lo is not None}
            if evaluate_bits(substitute(i, env), ctx) is not None:
                return known_indices(i, ctx)
        return ['range', 0, dim, uid] if dim else ['inside']
    out = [known_indices(x, ctx) for x in e]
    return None if None in out else out


def has_inside(e):
    return isinstance(e, list) and (e == ['inside'] or any(has_inside(x) for x in e))


def substitute(e, env):
    """A mask expression with each loop variable's range replaced by its value in env."""
    if not isinstance(e, list):
        return e
    if e and ((e[0] == 'range' and len(e) > 3) or e[0] == 'loop'):
        return ['const', env[e[3]]] if e[3] in env else e
    return [substitute(x, env) for x in e]


def ranges_in(e, out, ctx=None):
    """The loop variables of an offset: {variable: (lo, hi, step)}; a loop whose bounds the copy's
    constants do not decide: (None, None, step)."""
    if isinstance(e, list):
        if e and e[0] == 'range' and len(e) > 3:
            out[e[3]] = (e[1], e[2], 1)
        elif e and e[0] == 'loop':
            out[e[3]] = (evaluate(e[1], ctx or {}), evaluate(e[2], ctx or {}), e[4])
            return out
        for x in e:
            ranges_in(x, out, ctx)
    return out


def offsets_of(e, ctx, refine=None):
    """The values an offset takes for a copy over the loops' ranges (bounded by the conditionals on
    the way): a sorted list, or None when a value is not known."""
    e = known_indices(e, ctx)
    if e is None:
        return None
    if has_inside(e):
        return [INSIDE]
    rs = ranges_in(e, {}, ctx)
    for v, (lo, hi) in (refine or {}).items():
        if v in rs and rs[v][0] is not None and rs[v][1] is not None:
            a, b, st = rs[v]
            rs[v] = (a if lo is None else max(a, lo), b if hi is None else min(b, hi), st)
    envs = [{}]
    for v, (lo, hi, st) in sorted(rs.items()):
        if lo is None or hi is None or (hi - lo) // st > 1 << 16:
            return None
        envs = [dict(env, **{v: x}) for env in envs for x in range(lo, hi, st)]
        if len(envs) > 1 << 16:
            return None
    out = set()
    for env in envs:
        x = evaluate_bits(substitute(e, env), ctx)
        if x is None:
            return None
        out.add(x)
    return sorted(out)


# An offset not known that stays inside the member the address starts in.
INSIDE = 'inside'


def plus(a, b):
    return INSIDE if INSIDE in (a, b) else a + b


def site_writes(program, tu, f, site, ctx, depth=0):
    """The bytes an address site of function f writes, from the site's origin: [(offset, count, mask
    of the count's bytes' bits)], or a string that says why the lint cannot tell (naming the helper),
    or [] when it only reads."""
    offset, sink, refine = site[0], site[1], site[2]
    offs = offsets_of(offset, ctx, refine)
    kind = sink[0]
    if kind == 'escape':
        return sink[1]
    if kind == 'var':
        return []  # its uses are sites of their own
    if offs is None:
        return 'an offset the lint cannot read for this copy'
    if kind == 'store':
        if sink[1] is None:
            return 'a store whose size the lint cannot read'
        return [(o, sink[1], (1 << 8 * sink[1]) - 1) for o in offs]
    _, addr, name, ftype, index, values, args = sink
    if name in POINTER_WRITERS:
        at, width, bits = POINTER_WRITERS[name]
        if index != at:
            return []
        n = width if isinstance(width, int) else (evaluate_bits(args[width[1]], ctx) if len(args) > width[1] else None)
        if n is None:
            return f'{name}: the count of bytes it writes is not known'
        mask = evaluate_bits(bits(args), ctx) if bits else (1 << 8 * n) - 1
        if mask is None:
            return f'{name}: which bits it writes is not known for this copy'
        return [(o, n, mask) for o in offs]
    t = program.resolve(tu, addr, name, ftype) if depth < 8 else None
    callee = program.units[t[0]][t[1]] if t else None
    if not callee or callee['skip'] or index >= len(callee['params']):
        return f'{name}: a helper it does not know (POINTER_WRITERS), nor defined in a parsed unit'
    cctx = callee_context(callee, values, ctx)
    out = []
    for csite in param_sites(callee, callee['params'][index], cctx):
        got = site_writes(program, t[0], callee, csite, cctx, depth + 1)
        if isinstance(got, str):
            return got if got.startswith(name) else f'{name}: {got}'
        out += [(plus(o, o2), n2, m2) for o in offs for o2, n2, m2 in got]
    return out


def param_sites(f, pname, ctx):
    """The address sites of a function's parameter that the copy's context takes."""
    return [s for s in f.get('addr_sites', []) if s[4] == ['param', pname] and taken(s[5], ctx)]


def place_bytes(program, st, fl, rec, writes):
    """The members, elements and bits that bytes written from a member's start reach, the member
    and those static_asserts pin after it: [(struct, field, (record indices, element), mask)], or a
    string that says what the lint cannot place."""
    fields = dict((f, t) for f, t in program.records.get(st, [[], []])[1])
    pins = program.pins.get(st, {})

    def place(field):
        return type_layout(fields[field]) if field in fields else None

    first = place(fl)
    if first is None:
        return f'the size of {st}.{fl} is not known'
    out = {}
    spread = []
    for start, n, mask in writes:
        # An offset not known: anywhere from the member's start that the bytes stay inside it.
        spread += [(s0, n, mask) for s0 in range(0, first[0] - n + 1)] if start == INSIDE else [(start, n, mask)]
    for start, n, mask in spread:
        for j in range(n):
            byte = (mask >> 8 * j) & 0xFF
            if not byte:
                continue
            off = start + j
            target, at = fl, off
            if off < 0 or off >= first[0]:
                if fl not in pins:
                    return f'it writes byte {off} from {st}.{fl}, past the member, and no static_assert pins what lies there'
                group, base = pins[fl]
                hits = [g for g, (gr, o) in pins.items() if gr == group and g in fields and place(g)
                        and o <= base + off < o + place(g)[0]]
                if not hits:
                    return f'it writes byte {off} from {st}.{fl}, past the member, and no static_assert pins what lies there'
                target, at = hits[0], base + off - pins[hits[0]][1]
            size, esub = place(target)
            e = at // esub if size != esub else None
            key = (st, target, (tuple(rec), e))
            out[key] = out.get(key, 0) | byte << 8 * (at % esub)
    return [(s_, f_, i_, m_) for (s_, f_, i_), m_ in sorted(out.items(), key=lambda x: str(x[0]))]


def place_for_copies(program, st, fl, idx, ctx, got):
    """place_bytes of the bytes `got` for each copy the record indices take, or a string (why not)."""
    out = []
    for rec, _ in concrete_indices([idx[0], None], ctx):
        if '*' in rec:
            return f'the copy of {st}.{fl} is not known'
        placed = place_bytes(program, st, fl, rec, got)
        if isinstance(placed, str):
            return placed
        out += placed
    return out


def member_writes(program, tu, f, st, fl, site, idx, ctx):
    """What an address site of a member writes: place_bytes for each copy the record indices take, a
    string (why not known, naming the helper), or [] when it only reads."""
    got = site_writes(program, tu, f, site, ctx)
    if isinstance(got, str) or not got:
        return got
    return place_for_copies(program, st, fl, idx, ctx, got)


def helper_of(site):
    sink = site[1]
    if sink[0] == 'call':
        return sink[2]
    if sink[0] == 'var':
        return 'pointer variable ' + sink[2]
    return 'an address'


def same_member(node, target):
    """Whether an expression reads what the write stores to: the member (by its declaration's
    address) or, for ('param', name), the function's parameter."""
    node = strip(node)
    while node is not None and node.kind in ('CStyleCastExpr', 'CXXStaticCastExpr', 'CXXFunctionalCastExpr',
                                             'ImplicitCastExpr', 'ParenExpr'):
        node = strip(node.children[-1]) if node.children else None
    if node is not None and node.kind == 'ArraySubscriptExpr' and node.children:
        node = strip(node.children[0])
    if node is not None and isinstance(target, tuple) and node.kind == 'DeclRefExpr':
        m = re.search(r"ParmVar 0x[0-9a-f]+ '(\w+)'", node.text)
        return bool(m) and m.group(1) == target[1]
    if node is None or node.kind != 'MemberExpr':
        return False
    m = re.search(r'(?:\.|->)(\w+) (0x[0-9a-f]+)\s*$', node.text)
    return bool(m) and m.group(2) == target


def written_bits(node, target, var_inits):
    """The bits of a member that a write of it may change: ['mask', expression] when the write keeps
    the member's other bits (`m = with_bit(m, k, b)`, `m = (m & ~mask) | v`, `m |= mask`, `m &= ~mask`),
    else 'all'."""
    top = node
    p = node.parent
    while p is not None and (p.kind in ('ParenExpr',) or (p.kind == 'ArraySubscriptExpr' and p.children and
                                                              p.children[0] is top) or
                             (p.kind == 'ImplicitCastExpr' and '<ArrayToPointerDecay>' in p.text)):
        top, p = p, p.parent
    if p is None:
        return 'all'

    def kept_except(e):
        """`(m & ~mask) | v` (either order) or a helper call on m: the mask, else None."""
        e = strip(e)
        while e is not None and e.kind in ('CStyleCastExpr', 'CXXStaticCastExpr', 'CXXFunctionalCastExpr',
                                           'ParenExpr') and e.children:
            e = strip(e.children[-1])
        if e is None:
            return None
        if e.kind == 'CallExpr' and e.children:
            callee = strip(e.children[0])
            m = re.search(r"Function 0x[0-9a-f]+ '(\w+)'", callee.text) if callee is not None else None
            w = BIT_WRITERS.get(m.group(1)) if m else None
            if w and len(e.children) > w[1] + 1 and same_member(e.children[1 + w[0]], target):
                v = bits_value(e.children[1 + w[1]], var_inits)
                return (['shl', ['const', 1], v] if w[2] == 'bit' else v) if v else ['unknown']
            return None
        if e.kind == 'BinaryOperator' and "'|'" in e.text and len(e.children) == 2:
            for keep in e.children:
                k = strip(keep)
                while k is not None and k.kind == 'ParenExpr' and k.children:
                    k = strip(k.children[0])
                if k is not None and k.kind == 'BinaryOperator' and "'&'" in k.text and len(k.children) == 2:
                    for a, b in (k.children, k.children[::-1]):
                        if same_member(a, target):
                            inv = bits_value(b, var_inits)
                            return ['inv', inv] if inv else ['unknown']
        return None

    if p.kind == 'BinaryOperator' and "'='" in p.text and p.children and p.children[0] is top:
        mask = kept_except(p.children[1]) if len(p.children) > 1 else None
        return ['mask', mask] if mask else 'all'
    if p.kind == 'CompoundAssignOperator' and p.children and p.children[0] is top and len(p.children) > 1:
        v = bits_value(p.children[1], var_inits)
        if v is None:
            return 'all'  # a mask of values: any bit may change
        if "'&='" in p.text:
            return ['mask', ['inv', v]]
        if "'|='" in p.text or "'^='" in p.text:
            return ['mask', v]
    return 'all'


def guards(node, root):
    """The branches that lead to a node: [[condition, taken]] for the conditions a copy may decide."""
    out = []
    child = node
    p = node.parent
    while p is not None and p is not root:
        if p.kind in ('IfStmt', 'ConditionalOperator') and child in p.children:
            kids = p.children
            if p.kind == 'IfStmt':
                skip = ('has_init' in p.text) + ('has_var' in p.text)
                kids = kids[skip:]
            i = kids.index(child) if child in kids else -1
            if i in (1, 2) and kids:
                cond = value_of(kids[0])
                if cond:
                    out.append([cond, 1 if i == 1 else 0])
        child, p = p, p.parent
    return out


def params_of(root):
    out = []
    for c in root.children:
        if c.kind == 'ParmVarDecl':
            m = re.search(r"(\w+) '[^']*'(?: cinit)?\s*$", c.text)
            out.append(m.group(1) if m else '')
    return out


def const_refs_of(root):
    """For each parameter: whether it is a reference (or pointer) to const, through which the
    function only reads."""
    out = []
    for c in root.children:
        if c.kind == 'ParmVarDecl':
            m = re.search(r"'([^']*)'(?::'[^']*')?(?: cinit)?\s*$", c.text)
            t = m.group(1) if m else ''
            out.append(t.startswith('const ') and ('&' in t or '*' in t) and '&&' not in t)
    return out


def callee_context(callee, call_args, ctx):
    """The parameters of a callee that the call's arguments fix, with the caller's known values."""
    out = {}
    for pname, arg in zip(callee['params'], call_args):
        v = evaluate(arg, ctx)
        if pname and v is not None:
            out[pname] = v
    return out


def taken(gs, ctx):
    for cond, want in gs:
        v = evaluate(cond, ctx)
        if v is not None and bool(v) != bool(want):
            return False
    return True

class Unit:
    """What one translation unit's functions do: accesses and calls per function definition."""

    def __init__(self):
        self.functions = {}  # addr -> {name, type, file, line, accesses, calls, skip}
        self.alias = {}      # declaration addr -> definition addr
        self.by_name = {}    # (name, type) -> definition addr
        self.recs = {}
        self.state = set()


def subscripts(node, bindings):
    """The indices on the way to a member: [[index...] of the records around it (outer first), the
    element's index or None]; each index an expression for value_of/evaluate, or None (unknown)."""
    rec = []
    cur = node.children[0] if node.children else None
    while cur is not None:
        c = strip(cur) if cur.kind in ('ImplicitCastExpr', 'ParenExpr') else cur
        if c is None:
            break
        if c.kind == 'ArraySubscriptExpr' and len(c.children) == 2:
            rec.insert(0, value_of(c.children[1]))
            cur = c.children[0]
            c2 = strip(cur)
            if c2 is not None and c2.kind == 'MemberExpr':
                cur = c2.children[0] if c2.children else None
            elif c2 is not None and c2.kind == 'DeclRefExpr':
                # A pointer to an array of records: the subscript picks the record.
                m = re.search(r" Var (0x[0-9a-f]+) '", c2.text)
                outer = bindings.get(m.group(1)) if m else None
                if outer and outer[1] is None:
                    rec = outer[0] + rec
                break
            else:
                break
            continue
        if c.kind == 'MemberExpr':
            cur = c.children[0] if c.children else None
            continue
        if c.kind == 'DeclRefExpr':
            m = re.search(r" Var (0x[0-9a-f]+) '", c.text)
            outer = bindings.get(m.group(1)) if m else None
            if outer:
                rec = outer[0] + ([outer[1]] if outer[1] is not None else []) + rec
            break
        break
    # The element of an array member: the member decayed and subscripted.
    elem = None
    p = node.parent
    if p is not None and p.kind == 'ImplicitCastExpr' and '<ArrayToPointerDecay>' in p.text and \
            p.parent is not None and p.parent.kind == 'ArraySubscriptExpr' and p.parent.children[0] is p:
        elem = value_of(p.parent.children[1])
        if elem is None:
            elem = ['unknown']
    return [rec, elem]


def whole_use(node):
    """How a whole record (a member or a variable of record type) is used: 'r' copied from, 'w'
    assigned to, None when only reached through (its members are the accesses)."""
    child = node
    p = node.parent
    while p is not None and p.kind in ('ImplicitCastExpr', 'ParenExpr', 'MaterializeTemporaryExpr') and \
            '<LValueToRValue>' not in p.text:
        child, p = p, p.parent
    if p is None:
        return None
    if p.kind == 'CXXConstructExpr':
        return 'r'
    if p.kind == 'CXXOperatorCallExpr' and "'='" in p.text:
        return 'w' if len(p.children) > 1 and p.children[1] is child else 'r'
    return None


def ref_binding(node):
    """A member handed to a call by reference: ['ref', callee addr, name, type, argument index,
    the call's arguments], else None."""
    top = node
    p = node.parent
    while p is not None:
        if p.kind == 'ArraySubscriptExpr' and p.children and p.children[0] is top:
            top, p = p, p.parent
            continue
        if p.kind == 'ImplicitCastExpr' and ('<ArrayToPointerDecay>' in p.text or '<NoOp>' in p.text):
            if '<ArrayToPointerDecay>' in p.text and (p.parent is None or p.parent.kind != 'ArraySubscriptExpr'):
                return None
            top, p = p, p.parent
            continue
        if p.kind == 'ParenExpr' or (p.kind in ('CXXReinterpretCastExpr', 'CStyleCastExpr') and ' lvalue' in p.text):
            top, p = p, p.parent  # a cast to a reference: the member itself
            continue
        break
    if p is None or p.kind not in ('CallExpr', 'CXXMemberCallExpr') or top not in p.children[1:]:
        return None
    callee = strip(p.children[0])
    if callee is None or callee.kind != 'DeclRefExpr':
        return None
    m = re.search(r"(Function|CXXMethod) (0x[0-9a-f]+) '([^']*)' '([^']*)'", callee.text)
    if not m:
        return None
    return ['ref', m.group(2), m.group(3), m.group(4), p.children.index(top) - 1,
            [value_of(a) for a in p.children[1:]]]


def bound_members(init, owner, state, recs):
    """The members of state structs, records excepted, that a reference's initialiser names (either
    side of a conditional; an element of an array member): [(struct, field, member node)]."""
    e = strip(init)
    if e is None:
        return []
    if e.kind == 'ConditionalOperator' and len(e.children) == 3:
        return bound_members(e.children[1], owner, state, recs) + bound_members(e.children[2], owner, state, recs)
    if e.kind == 'ArraySubscriptExpr' and len(e.children) == 2:
        e = strip(e.children[0])
        if e is None:
            return []
    if e.kind != 'MemberExpr':
        return []
    m = re.search(r'(?:\.|->)(\w+) (0x[0-9a-f]+)\s*$', e.text)
    if not m or m.group(2) not in owner or owner[m.group(2)] not in state:
        return []
    q = QUOTED.search(e.text)
    t = base_type(q.group(1)) if q else ''
    if t in recs and t in state:
        return []
    return [(owner[m.group(2)], m.group(1), e)]


def analyse(text):
    roots = parse_dump(text)
    consts = constants()
    consts.clear()
    for root in roots:
        for n in preorder(root):
            if n.kind == 'VarDecl' and ' constexpr' in n.text and n.children and n.children[0].kind == 'value:':
                v = re.match(r'\s*Int (-?\d+)\s*$', n.children[0].text)
                if v:
                    consts[n.addr] = int(v.group(1))
    recs, owner = records_of([r for r in roots if r.kind == 'CXXRecordDecl'])
    state = state_records(recs)
    u = {'functions': {}, 'records': {n: [list(b), [[f, t] for f, t, _ in fl]] for n, (b, fl) in recs.items()},
         'state': sorted(state), 'field_ptrs': {}}
    for root in roots:
        if root.kind not in ('FunctionDecl', 'CXXMethodDecl', 'CXXConstructorDecl', 'CXXConversionDecl'):
            continue
        name, ftype = decl_name(root)
        if not name:
            continue
        prev = re.search(r'prev (0x[0-9a-f]+)', root.text)
        f = {'name': name, 'type': ftype, 'file': root.file, 'line': root.line, 'params': params_of(root),
             'const_refs': const_refs_of(root), 'prev': prev.group(1) if prev else None}
        f['skip'] = bool(BOOKKEEPING_FILES.search(root.file or '') or BOOKKEEPING_NAMES.search(name))
        acc = []
        calls = []
        kept = []
        bindings = {}
        kept_refs = {}  # reference variables bound to a member: the members on the way to it
        bit_writes = []  # [struct, field, written bits, file, line, guards] of each write
        var_inits = {}   # local constants: their initialisers (for the masks of bit writes)
        # Reference variables bound to a member that is not a record: their uses are its accesses.
        refs = {}
        # Reference and pointer variables bound to a member: the indices on the way to it.
        for n in preorder(root):
            if n.kind == 'VarDecl' and n.children and re.search(r"'const [^'&*]*'", n.text) and 'cinit' in n.text:
                var_inits[n.addr] = n.children[0]
            if n.kind == 'VarDecl' and n.children and '&' in n.text:
                init = strip(n.children[0])
                if init is not None and init.kind == 'MemberExpr':
                    kept_refs[n.addr] = kept_chain(init, owner, kept_refs)
            if n.kind == 'VarDecl' and n.children and ('&' in n.text or '*' in n.text):
                init = strip(n.children[0])
                if init is not None and init.kind == 'ArraySubscriptExpr' and len(init.children) == 2:
                    base_ = strip(init.children[0])
                    if base_ is not None and base_.kind == 'MemberExpr':
                        inner = subscripts(base_, bindings)
                        bindings[n.addr] = [inner[0] + [value_of(init.children[1])], None]
                elif init is not None and init.kind == 'MemberExpr':
                    bindings[n.addr] = subscripts(init, bindings)
            if n.kind == 'VarDecl' and n.children and re.search(r"'[^']*&'", n.text) and '&&' not in n.text:
                targets = bound_members(n.children[0], owner, state, recs)
                if targets:
                    refs[n.addr] = targets

        def add(s_, fl, kind, n):
            idx = subscripts(n, bindings) if n.kind == 'MemberExpr' else [[], None]
            acc.append([s_, fl, kind, n.file, n.line, guards(n, root), idx])

        sites, addressed = address_sites(root, owner, state, recs, var_inits, bindings, refs, f['params'],
                                         u['field_ptrs'])

        todo = [root]
        while todo:
            n = todo.pop()
            todo.extend(n.children)
            if n.kind == 'MemberExpr':
                m = re.search(r'(?:\.|->)(\w+) (0x[0-9a-f]+)\s*$', n.text)
                if not m:
                    continue
                if m.group(2) in owner and owner[m.group(2)] in state:
                    rec = owner[m.group(2)]
                    q = QUOTED.search(n.text)
                    t = base_type(q.group(1)) if q else ''
                    if t in recs and t in state:
                        # A record-typed member (or an element of one): whole when copied or assigned.
                        top = n
                        while top.parent is not None and (top.parent.kind == 'ArraySubscriptExpr' or (
                                top.parent.kind == 'ImplicitCastExpr' and '<ArrayToPointerDecay>' in top.parent.text)):
                            if top.parent.kind == 'ArraySubscriptExpr' and top.parent.children[0] is not top:
                                break
                            top = top.parent
                        kind = whole_use(top)
                        if kind:
                            for s_, fl in all_fields(recs, t):
                                add(s_, fl, kind, n)
                        continue
                    if n.addr in addressed:
                        # Its address handed on: read through it (from the element it names on, which
                        # elements is not known); what it writes, its sites (addr_sites).
                        rec_idx, elem = subscripts(n, bindings)
                        acc.append([rec, m.group(1), 'r', n.file, n.line, guards(n, root),
                                    [rec_idx, None if elem is None else ['unknown']]])
                        continue
                    bound = ref_binding(n)
                    if bound:
                        bound.append(lvalue_offset(n, var_inits))
                        acc.append([rec, m.group(1), bound, n.file, n.line, guards(n, root),
                                    subscripts(n, bindings)])
                        # Handed to a call by reference: the bits the callee writes of its parameter.
                        bit_writes.append([rec, m.group(1), bound, n.file, n.line, guards(n, root)])
                        continue
                    kind = access_kind(n)
                    if kind:
                        add(rec, m.group(1), kind, n)
                        if 'w' in kind:
                            bit_writes.append([rec, m.group(1), written_bits(n, m.group(2), var_inits), n.file,
                                               n.line, guards(n, root)])
                elif n.parent is not None and n.parent.kind == 'CXXMemberCallExpr' and m.group(1) != 'operator()':
                    calls.append([m.group(2), m.group(1), '', [], guards(n, root)])
            elif n.kind == 'DeclRefExpr':
                m = re.search(r"(Function|CXXMethod) (0x[0-9a-f]+) '([^']*)' '([^']*)'", n.text)
                if m:
                    if m.group(3) == 'operator()':
                        continue  # a lambda: its body is part of the function that writes it
                    # The call's arguments, as far as a copy's constants decide them.
                    call = n.parent
                    while call is not None and call.kind == 'ImplicitCastExpr':
                        call = call.parent
                    args = []
                    if call is not None and call.kind in ('CallExpr', 'CXXMemberCallExpr'):
                        args = [value_of(a) for a in call.children[1:]]
                        op = KEPT_OPS.get(m.group(3))
                        if op is not None and ('KeptParts' in m.group(4) or op[1] is None) and \
                                (op[1] is None or len(call.children) > op[1]):
                            # A kept record's part armed or unarmed: the member path of the part.
                            chain = kept_chain(call.children[op[1]], owner, kept_refs) if op[1] is not None else []
                            kept.append([op[0], chain, n.file, n.line, guards(n, root)])
                    calls.append([m.group(2), m.group(3), m.group(4), args, guards(n, root)])
                else:
                    vm = re.search(r" Var (0x[0-9a-f]+) '", n.text)
                    if vm and vm.group(1) in refs:
                        kind = 'r' if n.addr in addressed else ref_binding(n) or access_kind(n)
                        if kind:
                            for s_, fl, target in refs[vm.group(1)]:
                                k2 = kind + [lvalue_offset(target, var_inits)] if isinstance(kind, list) else kind
                                acc.append([s_, fl, k2, n.file, n.line, guards(n, root),
                                            subscripts(target, bindings)])
                    pm = re.search(r"ParmVar 0x[0-9a-f]+ '(\w+)'", n.text)
                    if pm and pm.group(1) in f['params']:
                        kind = access_kind(n)
                        if kind:
                            f.setdefault('param_uses', {}).setdefault(pm.group(1), []).append(
                                [kind, guards(n, root)])
                            if 'w' in kind:
                                f.setdefault('param_bit_writes', {}).setdefault(pm.group(1), []).append(
                                    [written_bits(n, ('param', pm.group(1)), var_inits), guards(n, root)])
                    q = QUOTED.search(n.text)
                    t = base_type(q.group(1)) if q else ''
                    if t in recs and t in state:
                        kind = whole_use(n)
                        if kind:
                            for s_, fl in all_fields(recs, t):
                                add(s_, fl, kind, n)
        f['accesses'] = acc
        f['calls'] = calls
        f['kept'] = kept
        f['bit_writes'] = bit_writes
        f['addr_sites'] = sites
        u['functions'][root.addr] = f
    return u


def lvalue_offset(node, var_inits):
    """The bytes from a member's start to the element an lvalue of it names (`m[i][j]`), as a mask
    expression; None when an index is not readable."""
    top = node
    p = node.parent
    offset = ['const', 0]
    while p is not None:
        if p.kind == 'ImplicitCastExpr' and '<ArrayToPointerDecay>' in p.text and p.parent is not None and \
                p.parent.kind == 'ArraySubscriptExpr' and p.parent.children[0] is p:
            sub = p.parent
            size = type_size(node_type(sub))
            i = bits_value(sub.children[1], var_inits) if len(sub.children) > 1 else None
            dim = array_dim(p)
            if size is None or (i is None and dim is None):
                return None
            offset = ['add', offset, ['mul', ['idx', i, dim, sub.addr], ['const', size]]]
            top, p = sub, sub.parent
            continue
        if p.kind in ('ParenExpr',) or (p.kind == 'ImplicitCastExpr' and '<NoOp>' in p.text):
            top, p = p, p.parent
            continue
        break
    return offset


def param_kind(text, recs, state):
    """How a parameter's address is followed: 'pointer' (a pointer to a scalar or an array), 'ref' (a
    reference to one), or None (a record, a value, or a pointer to const)."""
    m = re.search(r"'([^']*)'(?::'[^']*')?(?: cinit)?\s*$", text)
    t = m.group(1) if m else ''
    bare = re.sub(r'\b(const|volatile|struct|class)\b', '', t).replace('&', '').replace('*', '')
    bare = re.sub(r'\(\s*\)|\[\d*\]', '', bare).strip()
    if bare in recs or '::' in bare and bare.split('::')[-1] in recs or bare in ('Vtestbench__Syms', 'void'):
        return None
    if pointee(t) is not None:
        return None if to_const_pointee(t) else 'pointer'
    if '&' in t and '&&' not in t and not t.startswith('const '):
        return 'ref'
    return None


def address_sites(root, owner, state, recs, var_inits, bindings, refs, params, field_ptrs):
    """A function's address sites: [offset, sink, refine, via, origin, guards, file, line, record
    indices] for every address of a state member, of a parameter or of a local pointer bound to one
    (origin ['member', struct, field] or ['param', name]), and the member nodes whose address is taken."""
    sites = []
    addressed = set()
    pkinds = {}
    for c in root.children:
        if c.kind == 'ParmVarDecl':
            m = re.search(r"(\w+) '[^']*'(?::'[^']*')?(?: cinit)?\s*$", c.text)
            if m:
                pkinds[m.group(1)] = param_kind(c.text, recs, state)
    var_ptrs = {}

    def add(n, flow, origin, idx, base=None, base_refine=None):
        offset, sink, refine, via = flow
        if base is not None:
            offset = ['add', base, offset]
            refine = dict(base_refine or {}, **refine)
        if sink[0] == 'var':
            var_ptrs[sink[1]] = (origin, offset, refine, idx, sink[2], sink[4])
            return
        if sink[0] == 'field' and origin[0] == 'member':
            # An address kept in a pointer member of a record of the function's own (not state):
            # each use of that member, in any function of the unit, is the address again.
            fields_ = recs.get(sink[1], ([], []))[1]
            if sink[2] < len(fields_):
                field_ptrs.setdefault(sink[1] + '.' + fields_[sink[2]][0], []).append([origin, offset, idx])
                return
            sink = ['escape', f'kept in a record the lint cannot read ({sink[1]})']
        sites.append([offset, sink, refine, via, origin, guards(n, root), n.file, n.line, idx])

    for n in preorder(root):
        if n.kind == 'MemberExpr':
            m = re.search(r'(?:\.|->)(\w+) (0x[0-9a-f]+)\s*$', n.text)
            if m and m.group(2) in owner and owner[m.group(2)] not in state and pointee(node_type(n)) is not None \
                    and not to_const_pointee(node_type(n)):
                # A pointer member of a record of the function's own: the addresses bound to it.
                flow = address_flow(n, var_inits, True)
                if flow:
                    add(n, flow, ['field', owner[m.group(2)] + '.' + m.group(1)], [[], None])
                continue
            if not m or m.group(2) not in owner or owner[m.group(2)] not in state:
                continue
            q = QUOTED.search(n.text)
            t = base_type(q.group(1)) if q else ''
            if t in recs and t in state:
                continue
            flow = address_flow(n, var_inits, False)
            if flow:
                addressed.add(n.addr)
                add(n, flow, ['member', owner[m.group(2)], m.group(1)], subscripts(n, bindings))
        elif n.kind == 'DeclRefExpr':
            pm = re.search(r"ParmVar 0x[0-9a-f]+ '(\w+)'", n.text)
            if pm and pkinds.get(pm.group(1)) and pm.group(1) in params:
                flow = address_flow(n, var_inits, pkinds[pm.group(1)] == 'pointer')
                if flow:
                    add(n, flow, ['param', pm.group(1)], [[], None])
                continue
            vm = re.search(r" Var (0x[0-9a-f]+) '", n.text)
            if not vm:
                continue
            if vm.group(1) in var_ptrs:
                origin, offset, refine, idx, name, fixed = var_ptrs[vm.group(1)]
                flow = address_flow(n, var_inits, True)
                if flow:
                    add(n, flow, origin, idx, offset, refine)
                elif not fixed and (n.parent is None or n.parent.kind != 'ImplicitCastExpr'):
                    sites.append([offset, ['escape', f'pointer variable {name} moved'], refine, True, origin,
                                  guards(n, root), n.file, n.line, idx])
            elif vm.group(1) in refs:
                flow = address_flow(n, var_inits, False)
                if flow:
                    addressed.add(n.addr)
                    for s_, fl, target in refs[vm.group(1)]:
                        base = lvalue_offset(target, var_inits)
                        if base is None:
                            flow = [flow[0], ['escape', 'an element whose index the lint cannot read'], flow[2], True]
                            base = ['const', 0]
                        add(n, flow, ['member', s_, fl], subscripts(target, bindings), base, {})
    return sites, addressed


# The kept records' interface (model/frame/kept_records.h): the calls that arm or unarm a part, and
# the argument that names it (None: every part).
KEPT_OPS = {'arm': ('arm', 2), 'invalidate': ('invalidate', 1), 'invalidate_all': ('invalidate_all', None)}


def kept_chain(node, owner, refs=None):
    """The members on the way to a kept part, innermost first: [[struct, member]...], as far as the
    expression names them (through a reference variable bound to a member, as far as its binding
    names them)."""
    out = []
    n = strip(node)
    while n is not None:
        if n.kind == 'DeclRefExpr' and refs:
            m = re.search(r" Var (0x[0-9a-f]+) '", n.text)
            if m and m.group(1) in refs:
                out += refs[m.group(1)]
            break
        if n.kind == 'MemberExpr':
            m = re.search(r'(?:\.|->)(\w+) (0x[0-9a-f]+)\s*$', n.text)
            if not m:
                break
            out.append([owner.get(m.group(2), ''), m.group(1)])
            n = strip(n.children[0]) if n.children else None
        elif n.kind == 'ArraySubscriptExpr' and n.children:
            n = strip(n.children[0])
        else:
            break
    return out


def preorder(node):
    out = []
    todo = [node]
    while todo:
        n = todo.pop()
        out.append(n)
        todo.extend(reversed(n.children))
    return out


def descendants_first(node):
    out = []
    todo = [node]
    while todo:
        n = todo.pop()
        out.append(n)
        todo.extend(n.children)
    return out


def compile_flags(entry):
    """The include paths, definitions and standard of a compile command."""
    args = entry.get('arguments') or shlex.split(entry['command'])
    out = []
    i = 1
    while i < len(args):
        a = args[i]
        if a in ('-isystem', '-I', '-D', '-include') and i + 1 < len(args):
            out += [a, args[i + 1]]
            i += 2
            continue
        if a.startswith(('-I', '-D', '-std=')):
            out.append(a)
        i += 1
    if not any(a.startswith('-std=') for a in out):
        out.append('-std=c++17')
    return out


def extract(source, flags, clang_query, cache_dir, key_extra):
    with open(source, 'rb') as f:
        h = hashlib.sha256(f.read())
    h.update(key_extra)
    h.update(' '.join(flags).encode())
    key = h.hexdigest()[:24]
    path = os.path.join(cache_dir, os.path.basename(source) + '.' + key + '.json')
    if os.path.exists(path):
        with open(path) as f:
            return json.load(f)
    cmd = [clang_query, '-c', 'set output dump',
           '-c', 'match cxxRecordDecl(isDefinition(), isExpansionInFileMatching("model/"), unless(isImplicit()))',
           '-c', 'match functionDecl(isDefinition(), isExpansionInFileMatching("model/"))',
           source, '--'] + flags
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0 or 'Match #' not in r.stdout:
        raise RuntimeError(f'clang-query failed on {source}:\n{r.stderr[-3000:]}')
    u = analyse(r.stdout)
    for old in os.listdir(cache_dir):
        if old.startswith(os.path.basename(source) + '.') and old.endswith('.json'):
            os.remove(os.path.join(cache_dir, old))
    with open(path + '.tmp', 'w') as f:
        json.dump(u, f)
    os.replace(path + '.tmp', path)
    return u


def entry_points(root):
    """{block name: source file} from the definitions in model/ (tools/schedule/blocks.py)."""
    defs, _ = blocks.definitions(root)
    return {b: os.path.join(root, d.path) for b, d in defs.items()}



class Program:
    """The functions of the units parsed so far, by unit and address, and by name."""

    def __init__(self):
        self.units = {}    # unit -> {addr: function}
        self.by_addr = {}  # unit -> {declaration addr: definition addr}
        self.by_name = {}  # unit -> {(name, type): addr}
        self.anywhere = {}  # (name, type) -> (unit, addr), for calls into another unit
        self.records = {}   # record -> [bases, [[field, type]...]], from every unit
        self.pins = {}      # struct -> {field: (group, offset)}: the places static_asserts pin (layout_pins)
        self.field_ptrs = {}  # unit -> {record.field: [[origin, offset, indices]]}: addresses kept in pointer members

    def add(self, tu, u):
        self.records.update(u['records'])
        self.field_ptrs[tu] = u.get('field_ptrs', {})
        funcs = u['functions']
        self.units[tu] = funcs
        ba = self.by_addr.setdefault(tu, {})
        bn = self.by_name.setdefault(tu, {})
        for addr, f in funcs.items():
            ba[addr] = addr
            if f['prev']:
                ba.setdefault(f['prev'], addr)
            bn.setdefault((f['name'], f['type']), addr)
            bn.setdefault((f['name'], ''), addr)
            self.anywhere.setdefault((f['name'], f['type']), (tu, addr))
            self.anywhere.setdefault((f['name'], ''), (tu, addr))

    def resolve(self, tu, addr, name, ftype):
        a = self.by_addr[tu].get(addr) or self.by_name[tu].get((name, ftype))
        if a:
            return tu, a
        return self.anywhere.get((name, ftype)) or self.anywhere.get((name, ''))


def rel(where, root):
    file, _, line = where.rpartition(':')
    return f'{os.path.relpath(file, root) if file.startswith("/") else file}:{line}'


def visits(program, tu, name, skip_bookkeeping, seen, unresolved, stop=frozenset()):
    """The functions a block (or function) reaches through its calls, each once per context of the
    call (the constant arguments its guards test): yields (unit, function, context). `seen` gets
    every (function, context) met, `unresolved` the names of the calls no parsed unit defines. With
    `skip_bookkeeping`, the functions of the skip records' own code are met but not entered; the
    functions named in `stop` are not entered either."""
    start = [(tu, a) for a, f in program.units[tu].items() if f['name'] == name]
    todo = [(k, ()) for k in start]
    while todo:
        key, ctx_items = todo.pop()
        if (key, ctx_items) in seen:
            continue
        seen.add((key, ctx_items))
        utu, a = key
        f = program.units[utu][a]
        if ((skip_bookkeeping and f['skip']) or f['name'] in stop) and key not in start:
            continue
        ctx = dict(ctx_items)
        yield utu, f, ctx
        for addr, cname, ftype, call_args, gs in f['calls']:
            if not taken(gs, ctx):
                continue
            t = program.resolve(utu, addr, cname, ftype)
            if not t:
                if not cname.startswith('__builtin'):
                    unresolved.add(cname)
                continue
            callee = program.units[t[0]][t[1]]
            todo.append((t, tuple(sorted(callee_context(callee, call_args, ctx).items()))))


def trace(program, tu, block, stop=frozenset()):
    """The members a block reads and writes: {(struct, field): where}, both, the names of the calls
    no parsed unit defines, the functions followed (not into those named in `stop`), and the copies
    and elements it reads and writes: {(struct, field, (record indices, element index)): where}."""
    reads = {}
    writes = {}
    indexed = {}
    windexed = {}
    blind = {}
    unresolved = set()
    seen = set()
    for utu, f, ctx in visits(program, tu, block, True, seen, unresolved, stop):
        for s_, fl, kind, file, line, gs, idx in f['accesses']:
            if not taken(gs, ctx):
                continue
            where = f'{file}:{line}'
            if isinstance(kind, list):
                # Bound to a reference parameter: as the callee uses the parameter (and its address).
                binding = kind
                _, addr, name, ftype, index, call_args = kind[:6]
                t = program.resolve(utu, addr, name, ftype)
                callee = program.units[t[0]][t[1]] if t else None
                if not callee or callee['skip'] or index >= len(callee['params']):
                    # Not followed: read and perhaps written, or only read through a reference to const.
                    const = callee and index < len(callee.get('const_refs', [])) and callee['const_refs'][index]
                    kind = 'r' if const else 'rw'
                else:
                    cctx = callee_context(callee, call_args, ctx)
                    uses = callee.get('param_uses', {}).get(callee['params'][index], [])
                    kind = ''.join(sorted({c for k2, g2 in uses if taken(g2, cctx) for c in k2}))
                    got = ref_writes(program, t[0], callee, index, cctx, s_, fl, binding, idx, ctx)
                    if isinstance(got, str):
                        blind.setdefault((s_, fl), (name, got, where))
                    for s2, f2, i2, _ in got if isinstance(got, list) else []:
                        reads.setdefault((s2, f2), where)
                        writes.setdefault((s2, f2), where)
                        indexed.setdefault((s2, f2, i2), where)
                        windexed.setdefault((s2, f2, i2), where)
            if 'r' in kind:
                reads.setdefault((s_, fl), where)
                for concrete in concrete_indices(idx, ctx):
                    indexed.setdefault((s_, fl, concrete), where)
            if 'w' in kind:
                writes.setdefault((s_, fl), where)
                for concrete in concrete_indices(idx, ctx):
                    windexed.setdefault((s_, fl, concrete), where)
        for site, s_, fl, sidx in member_sites(program, utu, f, ctx):
            where = f'{site[6]}:{site[7]}'
            got = member_writes(program, utu, f, s_, fl, site, sidx, ctx)
            if isinstance(got, str):
                blind.setdefault((s_, fl), (helper_of(site), got, where))
                continue
            # Each member, copy and element it writes (and reads: the bits it keeps).
            for s2, f2, i2, _ in got:
                reads.setdefault((s2, f2), where)
                writes.setdefault((s2, f2), where)
                indexed.setdefault((s2, f2, i2), where)
                windexed.setdefault((s2, f2, i2), where)
    return reads, writes, unresolved, {k for k, _ in seen}, indexed, windexed, blind


def member_sites(program, tu, f, ctx):
    """A function's address sites of members that the copy's context takes: (site, struct, field,
    indices), those of a pointer member of a record of its own once for each address bound to it."""
    for site in f.get('addr_sites', []):
        origin = site[4]
        if not taken(site[5], ctx):
            continue
        if origin[0] == 'member':
            yield site, origin[1], origin[2], site[8]
        elif origin[0] == 'field':
            for (_, st, fl), offset, idx in program.field_ptrs.get(tu, {}).get(origin[1], []):
                yield [['add', offset, site[0]]] + site[1:], st, fl, idx


def ref_writes(program, tu, callee, index, cctx, st, fl, kind, idx, ctx):
    """What a callee writes through the address of a reference parameter bound to a member (kind: the
    binding, its last item the lvalue's offset from the member's start): as member_writes."""
    base = kind[6] if len(kind) > 6 else ['const', 0]
    if base is None:
        return 'an element whose index the lint cannot read'
    starts = offsets_of(base, ctx)
    if starts is None:
        return 'an element not known for this copy'
    got = []
    for csite in param_sites(callee, callee['params'][index], cctx):
        w = site_writes(program, tu, callee, csite, cctx)
        if isinstance(w, str):
            return f"{callee['name']} ({csite[6]}:{csite[7]}): {w}"
        got += [(plus(b, o), n, m) for b in starts for o, n, m in w]
    if not got:
        return []
    return place_for_copies(program, st, fl, idx, ctx, got)


def bit_writes(program, tu, block):
    """The writes of a block, bit by bit: {(struct, field): [(mask, where)]}, the mask an int, 'all' (the
    write may change every bit) or None (the bits it keeps are not known for this copy)."""
    def value(bits, ctx):
        return 'all' if bits == 'all' else evaluate_bits(bits[1], ctx) if bits[1] != ['unknown'] else None

    out = {}
    for utu, f, ctx in visits(program, tu, block, True, set(), set()):
        for s_, fl, bits, file, line, gs in f.get('bit_writes', []):
            if not taken(gs, ctx):
                continue
            where = f'{file}:{line}'
            if bits[0] == 'ref':
                # As the callee writes the parameter (not followed: not known), and through its address.
                _, addr, name, ftype, index, call_args = bits[:6]
                t = program.resolve(utu, addr, name, ftype)
                callee = program.units[t[0]][t[1]] if t else None
                if not callee or callee['skip'] or index >= len(callee['params']):
                    out.setdefault((s_, fl), []).append((None, where))
                    continue
                cctx = callee_context(callee, call_args, ctx)
                for b, g in callee.get('param_bit_writes', {}).get(callee['params'][index], []):
                    if taken(g, cctx):
                        out.setdefault((s_, fl), []).append((value(b, cctx), where))
                got = ref_writes(program, t[0], callee, index, cctx, s_, fl, bits, [[], None], ctx) \
                    if len(bits) > 6 else []
                for s2, f2, _, mask in got if isinstance(got, list) else []:
                    out.setdefault((s2, f2), []).append((mask, where))
                continue
            out.setdefault((s_, fl), []).append((value(bits, ctx), where))
        for site, s_, fl, sidx in member_sites(program, utu, f, ctx):
            got = member_writes(program, utu, f, s_, fl, site, [[], None], ctx)
            for s2, f2, _, mask in got if isinstance(got, list) else []:
                out.setdefault((s2, f2), []).append((mask, f'{site[6]}:{site[7]}'))
    return out


def kept_ops(program, tu, name):
    """The kept parts a block (or function) arms and unarms, through every call it makes (the
    records' own code included): [(op, chain, where)]."""
    out = []
    for _, f, ctx in visits(program, tu, name, False, set(), set()):
        for op, chain, file, line, gs in f.get('kept', []):
            if taken(gs, ctx):
                out.append((op, chain, f'{file}:{line}'))
    return out


def listed_chain(records, part):
    """The members on the way from the symbol table to a listed part (`record.parts`), innermost
    first, or None when the records do not declare them."""
    cur = 'Vtestbench__Syms'
    out = []
    for seg in part.split('.'):
        fields = []
        todo = [cur]
        while todo:
            r = records.get(todo.pop())
            if r:
                todo += r[0]
                fields += r[1]
        t = next((ft for fn, ft in fields if fn == seg), None)
        if t is None:
            return None
        out.append([cur, seg])
        cur = base_type(t)
        if cur not in records and '<' in cur:
            cur = cur.split('<')[0]  # a class template's member: the template's record
    return out[::-1]


def kept_checks(program, root, entries, only):
    """The kept parts against their declared follows (kept_follows.py): every block that writes a
    member a part follows unarms the part or arms it; what forms a part reads nothing else."""
    failures = []
    try:
        parts = kept_follows.load(root)
    except sets.SetsError as e:
        return [str(e)]
    names = kept_follows.listed(root)
    declared = {}
    for p in parts:
        if p.name in declared:
            failures.append(f'{p.where}: {p.name} has a block already ({declared[p.name].where})')
        declared[p.name] = p
    for n in names:
        if n not in declared:
            failures.append(f'{n}: a kept part of VT_KEPT_RECORDS without its block in {kept_follows.FOLLOWS}')
    for p in parts:
        if p.name not in names:
            failures.append(f'{p.where}: {p.name} is not a part VT_KEPT_RECORDS lists')
    parts = [p for p in parts if p.name in names and (not only or p.name in only)]
    chains = {}
    for p in parts:
        chains[p.name] = listed_chain(program.records, p.name)
        if chains[p.name] is None:
            failures.append(f'{p.where}: {p.name}: the symbol table declares no such member')
    parts = [p for p in parts if chains[p.name] is not None]

    def names_part(chain, part):
        full = chains[part.name]
        return bool(chain) and full[:len(chain)] == chain

    # (b) What forms a part reads only what it follows or compares.
    for p in parts:
        allowed = {(m.struct, m.field) for m in p.follows + p.compares + p.ignores + p.counted}
        followed = {(m.struct, m.field) for m in p.follows}
        for form in p.forms:
            tu, fn = unit_of(program, form)
            if tu is None:
                failures.append(f'{p.where}: {p.name} forms {fn}, which no parsed unit defines')
                continue
            reads, writes = trace(program, tu, fn)[:2]
            for key, where in sorted(reads.items()):
                if key not in allowed:
                    failures.append(f'{rel(where, root)}: {fn}, which forms kept part {p.name}, reads {key[0]}.{key[1]}, '
                                    f'which the part neither follows, compares nor ignores ({p.where})')
            # What the forms write is what the part holds: another writer of it unarms the part.
            for key, where in sorted(writes.items()):
                if key not in followed:
                    failures.append(f'{rel(where, root)}: {fn}, which forms kept part {p.name}, writes {key[0]}.{key[1]}, '
                                    f'which the part does not follow ({p.where})')
    # The blocks of the pass the lint parsed, with their units. A block split into steps is followed
    # step by step (the schedule's `step` lines).
    in_pass = set()
    with open(os.path.join(root, 'tools/schedule/evaluation_functions.txt')) as f:
        in_pass |= {line.split()[0] for line in f if line.strip() and not line.startswith('#')}
    with open(os.path.join(root, 'model/frame/Vtestbench_schedule.txt')) as f:
        in_pass |= {m.group(1) for m in re.finditer(r'^\s+step\s+(\w+)', f.read(), re.M)}
    pass_blocks = {}
    for block, src in sorted(entries.items()):
        tu = os.path.realpath(src)
        if block in in_pass and tu in program.units and any(f['name'] == block for f in program.units[tu].values()):
            pass_blocks[block] = tu
    # (c) What each record compares is its declared compares, each input word's block reads nothing
    # outside the part's compares and the word's inputs and ignores, and each block the part skips
    # nothing outside what it compares and follows.
    for p in parts:
        failures += compare_checks(program, root, p, pass_blocks)
        failures += visit_checks(program, root, p)
    # (a) Every block of the pass that writes what a part follows unarms it, or arms it itself.
    # (The settles are not blocks of the pass: the frame's settle unarms every part.)
    for block, tu in sorted(pass_blocks.items()):
        t = trace(program, tu, block)
        writes, blind = t[1], t[6]
        ops = None
        for p in parts:
            follows = {(m.struct, m.field) for m in p.follows}
            hit = sorted((k, w) for k, w in writes.items() if k in follows)
            # A write the lint cannot place, from a member of a struct the part follows members of:
            # it may reach one of them.
            unplaced = sorted((k, v) for k, v in blind.items() if k[0] in {st for st, _ in follows})
            if not (hit or unplaced) or any(fnmatch.fnmatchcase(block, pat) for pat in p.keeps):
                continue
            if ops is None:
                ops = kept_ops(program, tu, block)
            if any(op == 'invalidate_all' or names_part(chain, p) for op, chain, _ in ops):
                continue
            if hit:
                (st, fl), where = hit[0]
                failures.append(f'{rel(where, root)}: {block} writes {st}.{fl}, which kept part {p.name} follows '
                                f'({p.where}), and neither unarms the part (vt_kept::invalidate) nor arms it')
                continue
            (st, fl), (helper, why, where) = unplaced[0]
            failures.append(f'{rel(where, root)}: {block} hands {st}.{fl} to {helper} through a pointer it may write, '
                            f'and the lint cannot see what it writes ({why}): it may write a member of {st} that '
                            f'kept part {p.name} follows ({p.where}), and the block neither unarms the part nor '
                            f'arms it')
    return failures


def unit_of(program, name):
    """The unit that defines a function (`source:function` names the unit of a function that others
    define under the same name) and the function's name; (None, name) when no parsed unit does."""
    unit, _, fn = name.rpartition(':')
    tu = next((u for u, funcs in sorted(program.units.items())
               if (not unit or u.endswith('/' + unit)) and any(f['name'] == fn for f in funcs.values())), None)
    return tu, fn


def keys(members):
    return {(m.struct, m.field) for m in members}


def nested_members(program, members):
    """The members of the records that members are (a followed record member follows its members),
    down to the plain ones, as (record, field)."""
    def fields(rec):
        return [(f[0], base_type(f[1])) for f in program.records.get(rec, [[], []])[1]]
    out = set()
    todo = [t for m in members for f, t in fields(m.struct) if f == m.field and t in program.records]
    while todo:
        rec = todo.pop()
        for f, t in fields(rec):
            if (rec, f) not in out:
                out.add((rec, f))
                if t in program.records:
                    todo.append(t)
    return out


def skipped_blocks(program, p, blocks):
    """The functions a part skips, each with its unit: a `skips` name, or each block of the pass a
    pattern names (`*`, `?`, `[...]`); a failure for a name no parsed unit defines or a pattern that
    names no block."""
    out, failures = [], []
    for name in p.skips:
        if any(c in name for c in '*?['):
            hit = sorted(b for b in blocks if fnmatch.fnmatchcase(b, name))
            if not hit:
                failures.append(f'{p.where}: {p.name} skips {name}, which names no block of the pass')
            out += [(blocks[b], b) for b in hit]
            continue
        utu, ufn = unit_of(program, name)
        if utu is None:
            failures.append(f'{p.where}: {p.name} skips {ufn}, which no parsed unit defines')
            continue
        out.append((utu, ufn))
    return out, failures


def compare_checks(program, root, p, blocks=None):
    """A part's tests against its compares, and its input words against their blocks; the blocks the
    part skips (`skips`: names, or patterns over `blocks`, {block of the pass: unit}) against what it
    compares and follows."""
    failures = []
    compares = keys(p.compares) | {k for w in p.words for i in w.inputs for k in keys(i.members)}
    if (p.compares or p.words) and not p.tests:
        failures.append(f'{p.where}: {p.name} compares members, and names no tests (the functions in which it '
                        f'compares them)')
    followed = keys(p.follows)
    stop = frozenset(f.rpartition(':')[2] for f in p.forms)
    read = {}
    for test in p.tests + [w.function for w in p.words]:
        tu, fn = unit_of(program, test)
        if tu is None:
            failures.append(f'{p.where}: {p.name} tests in {fn}, which no parsed unit defines')
            continue
        reads = trace(program, tu, fn, stop - {fn})[0]
        for key, where in sorted(reads.items()):
            read.setdefault(key, where)
            if key not in compares | followed:
                failures.append(f'{rel(where, root)}: {fn}, in which kept part {p.name} compares, reads '
                                f'{key[0]}.{key[1]}, which the part neither compares nor follows ({p.where})')
    # Every compares line is read by the tests: a member; a range, a span of bytes, from its first
    # member on (or member by member); members read as one word, from the first; each member a
    # function forms a byte of.
    lines = [(line, p.where, len(line) > 1) for line in p.compare_lines]
    for w in p.words:
        for i in w.inputs:
            if i.former:
                lines += [([m], i.where, False) for m in i.members]
            else:
                lines.append((i.members, i.where, True))
    for members, where, span in lines:
        got = [(m.struct, m.field) in read for m in members]
        if p.tests and not (all(got) or (span and got[0])):
            m = members[0]
            failures.append(f'{where}: {p.name} compares {m.struct}.{m.field}' +
                            (f' .. {members[-1].field}' if len(members) > 1 else '') +
                            ', which its tests never read')
    # The blocks the record skips (with its words' blocks, or whole, as a unit's window) read nothing
    # outside the part's compares, its words' inputs and ignores, and what it follows (whose writers
    # unarm it) either.
    inputs = keys(p.compares) | {k for w in p.words for i in w.inputs for k in keys(i.members)}
    inputs |= {k for w in p.words for k in keys(w.ignores)}
    inputs |= {k for w in p.words if w.latch for k in keys([w.latch.state, w.latch.grant])}
    inputs |= followed | nested_members(program, p.follows)
    skipped, missing = skipped_blocks(program, p, blocks or {})
    failures += missing
    for utu, ufn in skipped:
        for key, where in sorted(trace(program, utu, ufn)[0].items()):
            if key not in inputs:
                failures.append(f'{rel(where, root)}: {ufn}, which kept part {p.name} skips, reads {key[0]}.{key[1]}, '
                                f'which neither its words hold nor the part compares, follows or its words ignore '
                                f'({p.where})')
    for w in p.words:
        tu, fn = unit_of(program, w.block)
        if tu is None:
            failures.append(f'{w.where}: the word {w.function} holds the inputs of {w.block}, which no parsed '
                            f'unit defines')
            continue
        allowed = keys(p.compares) | {k for i in w.inputs for k in keys(i.members)} | keys(w.ignores)
        if w.latch:
            allowed |= keys([w.latch.state, w.latch.grant])
        seen = {}
        for name in [w.block] + w.runs:
            utu, ufn = unit_of(program, name)
            if utu is None:
                failures.append(f'{w.where}: {w.block} runs {ufn}, which no parsed unit defines')
                continue
            for key, where in sorted(trace(program, utu, ufn)[0].items()):
                seen.setdefault(key, where)
        for key, where in sorted(seen.items()):
            if key not in allowed:
                failures.append(f'{rel(where, root)}: {w.block} reads {key[0]}.{key[1]}, which neither its input word '
                                f'{w.function} holds nor the part compares or the word ignores ({w.where})')
        for m in w.ignores:
            if (m.struct, m.field) not in seen:
                failures.append(f'{w.where}: the word {w.function} ignores {m.instance}.{m.path}, which '
                                f'{w.block} never reads')
    return failures


def undeclared_writes(step, writes):
    """The members a block writes (trace's writes, each with where, relative to the root) that its step
    declares in neither its own nor its writes."""
    declared = {(m.struct, m.field) for m in step.own + step.writes}
    return [f'{step.block} writes {key[0]}.{key[1]} ({where}), which is in neither its own nor its writes'
            for key, where in sorted(writes.items()) if key not in declared]


def pointer_checks(step, blind, root):
    """The members whose address goes where the lint cannot place what is written through it (trace's
    last result: a helper it does not know, a count or offset it cannot read, a pointer stored or
    returned): a failure whatever the step declares, naming the helper and why."""
    out = []
    for (st, fl), (helper, why, where) in sorted(blind.items()):
        out.append(f'{step.block} hands {st}.{fl} to {helper} ({rel(where, root)}) through a pointer it may write, '
                   f'and the lint cannot see what it writes: '
                   + (why if why else 'a helper it does not know (POINTER_WRITERS), or a pointer variable'))
    return out


def visit_checks(program, root, p):
    """A part's visit (the set its block's record compares, kept.follows' `visit`) against its block:
    the block reads and writes nothing outside the set and reads each of its inputs; the functions
    that form the set's values read only what their lines name (the own values: own stretches)."""
    vis = p.visit
    if vis is None:
        return []
    failures = []
    lines = vis.values + [i for v in vis.values for i in v.values]
    held = {k for v in lines for k in keys(v.members)}
    own = {k for v in lines if v.kind in ('own', 'state') for k in keys(v.members)}
    tu, fn = unit_of(program, vis.block)
    if tu is None:
        return [f'{vis.where}: the visit {vis.function} holds the set of {vis.block}, which no parsed unit defines']
    reads, writes = trace(program, tu, fn)[:2]
    for what, got in (('reads', reads), ('writes', writes)):
        for key, where in sorted(got.items()):
            if key not in held:
                failures.append(f'{rel(where, root)}: {fn} {what} {key[0]}.{key[1]}, which its visit '
                                f'{vis.function} does not hold ({vis.where})')
    for v in lines:
        if v.kind in ('own', 'state') and v.members:
            if not any(k in reads or k in writes for k in keys(v.members)):
                m = v.members[0]
                failures.append(f'{v.where}: the visit {vis.function} holds own {m.instance}.{m.path}'
                                f'{" .. " + v.members[-1].field if v.range else ""}, which {fn} neither reads '
                                f'nor writes')
        elif v.kind == 'input':
            # Members read as one word (`a + b`) are read from the first.
            for m in [m for n, m in enumerate(v.members) if n not in v.joined]:
                if (m.struct, m.field) not in reads:
                    failures.append(f'{v.where}: the visit {vis.function} holds {m.instance}.{m.path}, which '
                                    f'{fn} never reads')
        if v.former:
            allowed = own if v.kind in ('state', 'gates') else keys(v.members)
            ftu, ffn = unit_of(program, v.former)
            if ftu is None:
                failures.append(f'{v.where}: {v.former}, which forms a value of the visit, no parsed unit defines')
                continue
            freads = trace(program, ftu, ffn)[0]
            for key, where in sorted(freads.items()):
                if key not in allowed:
                    failures.append(f'{rel(where, root)}: {ffn}, which forms a value of the visit {vis.function}, '
                                    f'reads {key[0]}.{key[1]}, which ' +
                                    ('no own line holds' if v.kind in ('state', 'gates') else 'its line does not name') +
                                    f' ({v.where})')
            if v.kind == 'input':
                for n, m in enumerate(v.members):
                    if n not in v.joined and (m.struct, m.field) not in freads:
                        failures.append(f'{v.where}: {ffn} forms a value of {m.instance}.{m.path}, which it never reads')
    return failures


def element_checks(step, windexed, root):
    """The copy or element of a member the block writes, where the indices are known, against its
    step's own and writes (`writes x[k]`: not x[j])."""
    declared = {}
    for m in step.own + step.writes:
        declared.setdefault((m.struct, m.field), []).append(declared_indices(m))
    out = []
    reported = set()
    for (st, fl, (rec, elem)), where in sorted(windexed.items(), key=lambda x: str(x)):
        if (st, fl) not in declared or (st, fl) in reported or covered(rec, elem, declared[(st, fl)]):
            continue
        reported.add((st, fl))
        at = (''.join(f'[{i}]' for i in rec) + ('' if elem is None else f' element [{elem}]')).strip()
        out.append(f'{step.block} writes {st}.{fl} of {at or "its copy"} ({rel(where, root)}), which is in neither '
                   f'its own nor its writes')
    return out


def bit_checks(program, tu, step, writes, root):
    """A member the step owns or writes only by bits (`own x bit k`): the block writes no other bit of
    it (another copy's), and keeps the others when it writes (with_bit, a mask, `|=`, `&= ~`)."""
    declared = {}
    whole = set()
    for m in step.own + step.writes:
        if m.bit is None:
            whole.add((m.struct, m.field))
        else:
            declared.setdefault((m.struct, m.field), set()).add(m.bit)
    fields = {k: v for k, v in declared.items() if k not in whole and k in writes}
    if not fields:
        return []
    out = []
    found = bit_writes(program, tu, step.block)
    for key, bits in sorted(fields.items()):
        mask = sum(1 << b for b in bits)
        names = ', '.join(str(b) for b in sorted(bits))
        for got, where in found.get(key, []):
            if got is None:
                continue
            if got == 'all':
                out.append(f'{step.block} writes every bit of {key[0]}.{key[1]} ({rel(where, root)}), of which its '
                           f'step declares bit {names} only')
            elif got & ~mask:
                other = ', '.join(str(b) for b in range(64) if (got & ~mask) >> b & 1)
                out.append(f'{step.block} writes bit {other} of {key[0]}.{key[1]} ({rel(where, root)}), which its step '
                           f'does not declare (bit {names})')
    return out


def concrete_indices(idx, ctx):
    """The index tuples an access reaches: ((record indices, outer first), element index), each an
    int or '*' (unknown); a loop's range gives one tuple per value."""
    rec, elem = idx

    def values(e):
        if e is None or e == ['unknown']:
            return ['*']
        if e[0] == 'range':
            return list(range(e[1], e[2])) if 0 <= e[2] - e[1] <= 64 else ['*']
        v = evaluate(e, ctx)
        return ['*'] if v is None else [v]
    out = [((), None if elem is None else '*')]
    combos = [()]
    for e in rec:
        combos = [c + (v,) for c in combos for v in values(e)][:256]
    elems = [None] if elem is None else values(elem)
    out = [(c, v) for c in combos for v in elems][:512]
    return out


def declared_indices(m):
    """A declared member's record indices (outer first) and element indices."""
    parts = m.path.split('.')
    rec = tuple(int(x) for p in parts[:-1] for x in re.findall(r'\[(\d+)\]', p))
    elem = tuple(int(x) for x in re.findall(r'\[(\d+)\]', parts[-1]))
    return rec, elem or None


def covered(rec, elem, declared):
    """Whether a declared member of the same field holds the access's indices (aligned from the
    innermost record; an unknown index or a whole declared array holds any)."""
    for d_rec, d_elem in declared:
        if not all(a == '*' or a == d for a, d in zip(reversed(rec), reversed(d_rec))):
            continue
        if elem not in (None, '*') and d_elem is not None and d_elem[0] != elem:
            continue
        return True
    return False


def definers(root, names):
    """The model's source files that seem to define functions of these names (a line that starts
    with a declaration of the name and does not end with ';')."""
    out = set()
    if not names:
        return out
    pattern = re.compile(r'^(?![\s#/])(?!.*;\s*$)[^(]*\b(' + '|'.join(re.escape(n) for n in sorted(names)) +
                         r')\s*\(', re.M)
    for dirpath, _, files in os.walk(os.path.join(root, 'model')):
        for fn in files:
            if fn.endswith('.cpp'):
                path = os.path.join(dirpath, fn)
                with open(path) as f:
                    if pattern.search(f.read()):
                        out.add(os.path.realpath(path))
    return out


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--build', required=True)
    p.add_argument('--root', default=ROOT)
    p.add_argument('--clang-query', default='clang-query')
    p.add_argument('--verbose', action='store_true')
    p.add_argument('--step', action='append', default=[])
    p.add_argument('--jobs', type=int, default=3)
    p.add_argument('--kept', action='append', default=[])
    args = p.parse_args()
    kept = not args.step or bool(args.kept)

    steps = sets.load(args.root)
    if args.step:
        steps = [s for s in steps if s.block in args.step]
    entries = entry_points(args.root)
    with open(os.path.join(args.build, 'compile_commands.json')) as f:
        commands = {os.path.realpath(e['file']): e for e in json.load(f)}
    cache = os.path.join(args.build, 'read_sets_lint')
    os.makedirs(cache, exist_ok=True)
    h = hashlib.sha256()
    with open(os.path.abspath(__file__), 'rb') as f:
        h.update(f.read())
    for dirpath, _, files in sorted(os.walk(os.path.join(args.root, 'model'))):
        for fn in sorted(files):
            if fn.endswith('.h'):
                with open(os.path.join(dirpath, fn), 'rb') as f:
                    h.update(fn.encode() + f.read())
    key_extra = h.digest()

    missing = [s.block for s in steps if s.block not in entries]
    program = Program()
    program.pins = model_pins(args.root)

    def load(paths):
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = {}
            for src in paths:
                if src not in commands:
                    raise SystemExit(f'read_sets_lint: {os.path.relpath(src, args.root)} is not in compile_commands.json')
                futures[src] = pool.submit(extract, src, compile_flags(commands[src]), args.clang_query, cache,
                                           key_extra)
            for src, fut in futures.items():
                program.add(src, fut.result())

    # The kept parts' checks follow every block of the pass.
    followed = sorted(entries) if kept else [s.block for s in steps if s.block in entries]
    load(sorted({os.path.realpath(entries[b]) for b in followed}))
    # Calls into functions another unit defines: load the units that define them, until none is left.
    for _ in range(4):
        names = set()
        for b in followed:
            if any(f['name'] == b for f in program.units[os.path.realpath(entries[b])].values()):
                names |= trace(program, os.path.realpath(entries[b]), b)[2]
        more = definers(args.root, names) - set(program.units)
        if not more:
            break
        load(sorted(more))

    failures = []
    warnings = []
    # The members each step's block reads (for the union of a group's reads).
    read_by = {}
    group_of = {}
    for g in sets.load_groups(args.root):
        for b in g.members:
            group_of[b] = g.members
    unseen_used = set()
    for block in missing:
        failures.append(f'{block}: no definition found in model/ (declared in tools/schedule/designs)')
    for step in steps:
        if step.block not in entries:
            continue
        tu = os.path.realpath(entries[step.block])
        if not any(f['name'] == step.block for f in program.units[tu].values()):
            failures.append(f'{step.block}: its definition was not found in {os.path.relpath(tu, args.root)}')
            continue
        reads, writes, unresolved, seen, indexed, windexed, blind = trace(program, tu, step.block)
        reads = {k: rel(v, args.root) for k, v in reads.items()}
        writes = {k: rel(v, args.root) for k, v in writes.items()}
        declared_reads = {(m.struct, m.field) for m in step.reads}
        declared_own = {(m.struct, m.field) for m in step.own}
        declared_writes = {(m.struct, m.field) for m in step.writes}
        conds = {(m.cond.struct, m.cond.field) for m in step.reads + step.own + step.writes if m.cond}
        anything = declared_reads | declared_own | declared_writes | conds
        for key, where in sorted(reads.items()):
            if key not in anything:
                failures.append(f'{step.block} reads {key[0]}.{key[1]} ({where}), which its step does not declare '
                                f'(reads, own or writes)')
        # The copy or element it reads, where the indices are known.
        by_field = {}
        for m in step.reads + step.own + step.writes + [m.cond for m in step.reads + step.own + step.writes if m.cond]:
            by_field.setdefault((m.struct, m.field), []).append(declared_indices(m))
        reported = set()
        for (st, fl, (rec, elem)), where in sorted(indexed.items(), key=lambda x: str(x)):
            if (st, fl) not in anything or (st, fl) in reported or covered(rec, elem, by_field[(st, fl)]):
                continue
            reported.add((st, fl))
            at = ''.join(f'[{i}]' for i in rec) + ('' if elem is None else f' element [{elem}]')
            failures.append(f'{step.block} reads {st}.{fl} of {at or "its copy"} ({rel(where, args.root)}), '
                            f'which its step does not declare (reads, own or writes)')
        failures += undeclared_writes(step, writes)
        failures += pointer_checks(step, blind, args.root)
        failures += element_checks(step, windexed, args.root)
        failures += bit_checks(program, tu, step, writes, args.root)
        read_by[step.block] = set(reads)
        if args.verbose:
            print(f'{step.block}: {len(seen)} functions, {len(reads)} members read, {len(writes)} written'
                  + (f'; calls not followed (defined elsewhere): {", ".join(sorted(unresolved))}' if unresolved else ''))
    for step in steps:
        if step.block not in read_by:
            continue
        members = group_of.get(step.block, [step.block])
        seen_reads = set().union(*(read_by.get(b, set()) for b in members))
        for m in step.reads:
            key = (step.block, '%s.%s' % (m.instance, m.path))
            if (m.struct, m.field) in seen_reads:
                if key in UNSEEN_READS:
                    failures.append(f'{step.block}: {key[1]} is seen read now: remove its entry from UNSEEN_READS')
                    unseen_used.add(key)
                continue
            if key in UNSEEN_READS:
                unseen_used.add(key)
                continue
            warnings.append(f'{step.block}: declared read {m.instance}.{m.path} is never read by the block'
                            + (' or the other members of its group' if len(members) > 1 else ''))
    if kept:
        # The units that define the kept parts' forms, where no block's unit does.
        try:
            forms = {f.rpartition(':')[2] for p_ in kept_follows.load(args.root)
                     for f in p_.forms + p_.tests + p_.skips + [n for w in p_.words for n in [w.function, w.block] + w.runs]}
        except sets.SetsError:
            forms = set()
        defined = {f['name'] for funcs in program.units.values() for f in funcs.values()}
        more = definers(args.root, forms - defined) - set(program.units)
        if more:
            load(sorted(more))
        failures += kept_checks(program, args.root, entries, set(args.kept))
    if not args.step:
        for key in sorted(set(UNSEEN_READS) - unseen_used):
            failures.append(f'{key[0]}: UNSEEN_READS names {key[1]}, which its step does not declare')
    for w in warnings:
        print('warning: ' + w)
    for fl in failures:
        print('FAIL: ' + fl)
    print(f'read_sets_lint: {len(steps)} steps in {len(program.units)} translation units, '
          f'{len(failures)} failures, {len(warnings)} warnings')
    if warnings and not failures:
        print('read_sets_lint: a warning fails the lint (mend the declaration, or the code)')
    return 1 if failures or warnings else 0


if __name__ == '__main__':
    sys.exit(main())
