#!/usr/bin/env python3
"""The activity sets: what each skipped step of the schedule reads, owns and writes, as data.

  sets.py            print every step with its expanded sets
  sets.py --update   rewrite tools/schedule/designs/expanded.txt (accept the ranges as they expand now)
  sets.py --check    exit 1 when a range expands differently from expanded.txt
  sets.py --outside 'REASON' Struct.member...
                     list state members outside the declarations in designs/not_skipped.txt under
                     the group that gives REASON (a new group at the end when none does)

Declarations: one file per design in tools/schedule/designs/ (`*.sets`); `#` starts a comment.

  design uart copies 3                  the steps below have copies k = 0, 1, 2 ({k} in a name is k)
  design hart_regs copies 4 from 1      ... copies k = 1, 2, 3 only (copy 0 stays a plain block)
  design timer{w} copies 2 where w 32 16   the lines below once per value of w ({w} replaced)
  step _sequent__apb0__uart{k} idle     a step: the schedule's block name and its mode
    own    apb0.uart[k].uart_baud_div .. uart_read_replay   a range, expanded from the state header
    reads  apb0.uart[k].uart_reg_index .. uart_reg_wdata
    reads  tb.uart_rxd bit k            a bit select (of every element, for an array)
    reads  apb0.apb_pwrite if apb0.uart_psel[k]   read under a condition (0 while it is 0)
    reads  apb0.uart[k].uart_baud_tick if not apb0.uart[k].uart_rx_in   (0 while it is not 0; an idle
                                        step's only, and not on its reset)
    reads  core.local_dev_addr[k] if core.fft_reg_hit[k]   (again with another condition: it counts
                                        while either holds, each line a value of its own)
    reads  core.amo_result moves        a memo step's read that a pass with no edge may move
    writes apb0.uart_irq_vec bit k
    writes apb0.timer{w}_ch_oe copy 0   a line for one copy only
  step _sequent__apb0__uart{k}_txd_ready follow _sequent__apb0__uart{k}
  group apb_run _sequent__apb0__i2c_master _sequent__apb0__spi{1,0} ...
                                        a union of idle steps' tests, taken once ({a,b} lists copies)
  group uart_run under _sequent__apb0__uart{0..2}_frame
                                        ... whose union compares a read under a condition only while
                                        the condition holds, as the member's own test does (for
                                        members that a step outside moves while the group rests);
                                        without `under` the union takes every read as it lies

Members: `instance.path`, the path as in C++ from the instance (`uart[k].uart_baud_div`, an array whole
or one element); `a .. b` is every member the struct declares from a to b. `reads` are the step's
inputs; `own` the registers only it writes (no other step, the host or the debugger but through the
bus; the settle invalidates every record); `writes` the outputs only it writes (a bit select: only it
writes that bit); a member among both its reads and its writes is one it reads and may write, which
others write too (a reset value it stores). The declared writers of a member are all its writers in the
pass (the generator leaves out of a group's test what only the group's steps write); code outside the
pass that writes a declared member (a settle, a test's fixture) calls vt_layer::invalidate. A condition
member must be among the step's reads or own (a register of its own: as its last run left it while
it skips), or be a held step's reset.

Modes:
  idle          skipped while its reads are what they were after a run that changed none of its sets
  follow S...   skipped when the named steps all skipped at this edge (it reads only what they write,
                and what it reads itself: its `reads`, compared with its last run)
  memo          a combinational step skipped while its reads are as its last run found them (its
                outputs, only it writes them, are then what they are): a triggered step compares all its
                reads at each call; an always-run step (after the last sample) compares on a pass with no
                edge only its reads marked `moves` (written by an always-run step, by a step after it in
                the pass or by the host: the others can move only at an edge) and, when it has reads not
                so marked, runs at every pass with an edge; a memo step owns nothing
  idle RESET    idle, and while RESET (a member among its reads, active low) is 0 only its reads that
                count in reset are compared, inline in the pass (its reads `if RESET` are 0 there) (resting.py)
  held RESET    skipped while RESET (a member, active low) stays 0 and its reads are what they were at a
                run in reset that changed none of its own and writes: a read `if RESET` counts only
                out of reset (left out), and a read that held steps alone write is followed by their
                change counts (tools/schedule/held.py)
  held RESET each   held, for a combinational copy of a replicated design whose copies from 1 are all
                so declared: on a clock pass they are tested at once, in front of the all-copies call
                (nothing follows their change counts: their readers compare what they write)
  plain         never skipped: a block that runs at every call, declared so that held units side by
                side in the pass may lie on both sides of it (tools/schedule/held.py): a run's test
                taken before it holds for the units after it only where it writes (own and writes)
                nothing they read
A group of held steps (one reset, one trigger) runs or skips as one: its first member decides.
A group names idle steps (or follow steps with reads, all following steps of one group): at its first
member it tests all members at once (every one skipped its last edge and the union of their reads, but
what only members and the steps following them without reads write, is as the group's last test found it).

Python API (used by gen_schedule.py and the read-set lint):
  load(root) -> [Step]        one Step per block copy, in file order
  load_groups(root) -> [Group]
  Step: .block .design .copy .mode .follows .reads .own .writes .reset .each
  Member: .instance .path .struct .field .bit .cond (+ .ctype .dims .index, the declared C++ type)
  instance_class(tag), instance_expr(tag)
"""
import os
import re
import sys

DESIGNS = 'tools/schedule/designs'
EXPANDED = 'tools/schedule/designs/expanded.txt'

# Module class of each instance tag, and the expression that reaches it from `vlSymsp`.
CLASSES = {
    'top': 'Vtestbench',
    'tb': 'Vtestbench_testbench',
    'console0': 'Vtestbench_amba_ux_console',
    'console1': 'Vtestbench_amba_ux_console',
    'console2': 'Vtestbench_amba_ux_console',
    'simtop': 'Vtestbench_tlproc_simulator_top',
    'sim': 'Vtestbench_tlproc_simulator',
    'periph': 'Vtestbench_amba_peripherals',
    'apb0': 'Vtestbench_amba_apb0_peripherals',
    'apb0dec': 'Vtestbench_amba_apb0_decoder',
    'core': 'Vtestbench_processor_core',
    'rom': 'Vtestbench_rom_memory',
    'dbgcon': 'Vtestbench_dbg_console',
}

MODES = ('idle', 'held', 'memo', 'follow', 'plain')

# Size and alignment of the storage types.
SCALARS = {'CData': 1, 'SData': 2, 'IData': 4, 'QData': 8, 'bool': 1, 'std::uint8_t': 1, 'std::uint16_t': 2,
           'std::uint32_t': 4, 'std::uint64_t': 8, 'unsigned': 4, 'int': 4}


class SetsError(Exception):
    pass


def instance_class(instance):
    if instance not in CLASSES:
        raise SetsError('unknown instance "%s"' % instance)
    return CLASSES[instance]


def instance_expr(instance):
    """The C++ expression (an lvalue of the instance's class) from `Vtestbench__Syms* vlSymsp`."""
    instance_class(instance)
    return '(*vlSymsp->TOPp)' if instance == 'top' else 'vlSymsp->' + instance


# ---- State headers: the structs' members in declaration order, with their layout ----

class Field:
    def __init__(self, name, ctype, dims, owner):
        self.name = name
        self.ctype = ctype    # storage type or struct name
        self.dims = dims      # array dimensions (ints)
        self.owner = owner    # declaring struct or class
        self.offset = None    # within the owner (None for a class's own members)


class Struct:
    def __init__(self, name, bases, is_class):
        self.name = name
        self.bases = bases
        self.is_class = is_class
        self.fields = []
        self.size = None
        self.align = None
        self.unknown_from = None  # index of the first field after a member the parser does not lay out

    def field(self, name):
        for f in self.fields:
            if f.name == name:
                return f
        return None


DECL = re.compile(r'^\s*((?:std::)?\w+(?:<\s*\d+\s*>)?)\s+(\w+(?:\s*\[\s*\w+\s*\])*(?:\s*,\s*\w+(?:\s*\[\s*\w+\s*\])*)*)\s*'
                  r'(?:=\s*[^;]*)?;')
HEAD = re.compile(r'^(struct|class)\s+(?:alignas\(\d+\)\s+)?(\w+)(?:\s+final)?\s*(?::\s*([^{]*))?\{')
SKIP_WORDS = ('static', 'using', 'typedef', 'friend', 'return', 'explicit', 'virtual', 'template', 'constexpr',
              'enum', 'const', 'inline', 'void')


def strip_comment(line):
    return line.split('//', 1)[0]


CONSTANT = re.compile(r'^\s*(?:static\s+)?constexpr\s+(?:unsigned|int|std::size_t|size_t|std::uint\d+_t)\s+(\w+)\s*=\s*'
                      r'(\d+)[uU]?\s*;|^\s*([A-Z][A-Z0-9_]*)\s*=\s*(\d+)\s*,?\s*(?://.*)?$')


def header_paths(root):
    for folder, _, files in os.walk(os.path.join(root, 'model')):
        for name in sorted(files):
            if name.endswith('.h'):
                yield os.path.join(folder, name)


def parse_constants(paths):
    """The named integer constants of the headers (constexpr integers, upper-case enumerators) that an
    array's dimension may name; a name given two values is left out."""
    found = {}
    for path in paths:
        with open(path) as f:
            for line in f:
                m = CONSTANT.match(strip_comment(line).rstrip() if '=' in line else '')
                if m:
                    name, value = (m.group(1), m.group(2)) if m.group(1) else (m.group(3), m.group(4))
                    found.setdefault(name, set()).add(int(value))
    return {k: next(iter(v)) for k, v in found.items() if len(v) == 1}


def parse_headers(root):
    structs = {}
    paths = list(header_paths(root))
    constants = parse_constants(paths)
    for path in paths:
        parse_header(path, structs, constants)
    return structs


def parse_header(path, structs, constants=None):
    constants = constants or {}
    with open(path) as f:
        lines = f.read().split('\n')
    i = 0
    while i < len(lines):
        m = HEAD.match(strip_comment(lines[i]).strip())
        if not m or lines[i].startswith(' '):
            i += 1
            continue
        kind, name, bases = m.group(1), m.group(2), m.group(3) or ''
        bases = [b.strip().split()[-1] for b in bases.split(',') if b.strip()]
        s = Struct(name, [b for b in bases if b != 'VerilatedModule'], kind == 'class')
        s.path = path
        depth = 1
        i += 1
        while i < len(lines) and depth > 0:
            text = strip_comment(lines[i])
            # A declaration that goes on over the next lines (names after a comma), as one line.
            while depth == 1 and text.strip() and not text.strip().startswith('#') and \
                    not any(c in text for c in '(){};') and not text.strip().endswith(':') and \
                    text.rstrip().endswith(',') and i + 1 < len(lines):
                i += 1
                text = text.rstrip() + ' ' + strip_comment(lines[i]).strip()
            if depth == 1 and '(' not in text and ('*' in text or '&' in text) and text.strip().endswith(';') \
                    and s.unknown_from is None:
                s.unknown_from = len(s.fields)  # a pointer or reference: the layout is not known from here
            if depth == 1 and '(' not in text and '*' not in text and '&' not in text:
                d = DECL.match(text)
                if d and d.group(1) not in SKIP_WORDS:
                    for decl in d.group(2).split(','):
                        fm = re.match(r'\s*(\w+)((?:\s*\[\s*\w+\s*\])*)', decl)
                        dims = [x for x in re.findall(r'\[\s*(\w+)\s*\]', fm.group(2))]
                        dims = [int(x) if x.isdigit() else constants.get(x, x) for x in dims]
                        s.fields.append(Field(fm.group(1), d.group(1).replace(' ', ''), dims, s))
            depth += text.count('{') - text.count('}')
            i += 1
        if name not in structs or not structs[name].fields:
            structs[name] = s


def wide_words(ctype):
    m = re.fullmatch(r'VlWide<(\d+)>', ctype)
    return int(m.group(1)) if m else None


def layout(structs, name, seen=()):
    """Size and alignment of a struct (plain data laid out in declaration order), with each field's
    offset; None for what cannot be laid out (a class, an unknown type)."""
    s = structs.get(name)
    if s is None:
        if name in SCALARS:
            return SCALARS[name], SCALARS[name]
        w = wide_words(name)
        if w:
            return 4 * w, 4
        return None
    if s.size is not None:
        return s.size, s.align
    if s.is_class or s.bases or name in seen or s.unknown_from is not None:
        return None
    off, align = 0, 1
    for f in s.fields:
        t = layout(structs, f.ctype, seen + (name,))
        if t is None or any(not isinstance(d, int) for d in f.dims):
            return None
        size, a = t
        n = 1
        for d in f.dims:
            n *= d
        off = (off + a - 1) // a * a
        f.offset = off
        off += size * n
        align = max(align, a)
    s.size, s.align = (off + align - 1) // align * align, align
    return s.size, s.align


def field_size(structs, f):
    t = layout(structs, f.ctype)
    if t is None:
        return None
    n = 1
    for d in f.dims:
        n *= d if isinstance(d, int) else 0
    return t[0] * n


# ---- Declarations ----

class Member:
    def __init__(self, instance, path, struct, field, bit=None, cond=None, ctype=None, dims=(), index=None):
        self.instance = instance  # instance tag, e.g. apb0
        self.path = path          # C++ member path inside the instance, e.g. uart[1].uart_baud_div
        self.struct = struct      # the struct or class that declares the field
        self.field = field        # the field's name
        self.bit = bit            # int or None
        self.cond = cond          # Member or None: the read counts only while cond is not 0
        self.ctype = ctype        # declared type of the field
        self.dims = list(dims)    # remaining array dimensions (the whole array) or []
        self.index = index        # the element index when the path selects one element of an array field
        self.prefix = path[:-len(field) - (0 if index is None else len('[%d]' % index))]  # path to the struct
        self.offset = None        # of the field in its struct (None when not laid out)
        self.size = None          # bytes of what the path names
        self.moves = False        # a memo step's read that a pass with no edge may move
        self.negated = False      # as a condition: it holds while the member is 0

    def expr(self):
        return '%s.%s' % (instance_expr(self.instance), self.path)

    def key(self):
        key = (self.instance, self.path, self.bit, self.cond.key() if self.cond else None)
        return key + ('not',) if self.negated else key

    def __repr__(self):
        text = '%s.%s' % (self.instance, self.path)
        if self.bit is not None:
            text += ' bit %d' % self.bit
        if self.cond is not None:
            text += ' if %s%r' % ('not ' if self.cond.negated else '', self.cond)
        return text


class Step:
    def __init__(self, block, design, copy, mode, follows):
        self.block = block
        self.design = design
        self.copy = copy
        self.mode = mode
        self.follows = follows
        self.reads = []
        self.own = []
        self.writes = []
        self.where = None  # file:line of the declaration
        self.reset = None  # held: the member that holds it in reset while it is 0
        self.each = False  # held ... each: its copies are held side by side in the all-copies call

    def __repr__(self):
        return 'Step(%s %s)' % (self.block, self.mode)


class Group:
    def __init__(self, name, members, where, under=False):
        self.name = name
        self.members = members   # block names, in the group's declaration order
        self.where = where
        self.under = under       # its union keeps the members' reads under their conditions


def expand_braces(text):
    """`uart{0,1}x` -> [uart0x, uart1x]; `{0..2}` a range."""
    m = re.search(r'\{([^{}]*)\}', text)
    if not m:
        return [text]
    spec = m.group(1)
    r = re.fullmatch(r'(\d+)\.\.(\d+)', spec)
    values = [str(v) for v in range(int(r.group(1)), int(r.group(2)) + 1)] if r else spec.split(',')
    out = []
    for v in values:
        out += expand_braces(text[:m.start()] + v.strip() + text[m.end():])
    return out


class Resolver:
    def __init__(self, root):
        self.structs = parse_headers(root)
        self.ranges = {}  # range text -> member names (for expanded.txt)

    def scope(self, name):
        """The fields visible in a struct or class: its own, then its bases'."""
        s = self.structs.get(name)
        if s is None:
            raise SetsError('no declaration of "%s" in the state headers' % name)
        out = list(s.fields)
        for b in s.bases:
            out += self.scope(b)
        return out

    def resolve(self, text, copy):
        """A member path `instance.a[i].b` -> Member (the field the last segment names)."""
        text = text.replace('[k]', '[%d]' % copy if copy is not None else '[k]')
        m = re.fullmatch(r'(\w+)\.(.+)', text)
        if not m:
            raise SetsError('"%s" is not instance.member' % text)
        instance, path = m.group(1), m.group(2)
        fields = self.scope(instance_class(instance))
        segments = path.split('.')
        f = None
        index = None
        for n, seg in enumerate(segments):
            sm = re.fullmatch(r'(\w+)((?:\[\d+\])*)', seg)
            if not sm:
                raise SetsError('cannot read "%s" in %s' % (seg, text))
            f = next((x for x in fields if x.name == sm.group(1)), None)
            if f is None:
                raise SetsError('%s: no member "%s"' % (text, sm.group(1)))
            idx = [int(x) for x in re.findall(r'\[(\d+)\]', sm.group(2))]
            if len(idx) > len(f.dims):
                raise SetsError('%s: %s has %d dimensions' % (text, f.name, len(f.dims)))
            for i, d in zip(idx, f.dims):
                if isinstance(d, int) and i >= d:
                    raise SetsError('%s: index %d out of %s[%d]' % (text, i, f.name, d))
            if n + 1 < len(segments):
                if len(idx) != len(f.dims):
                    raise SetsError('%s: %s is an array: name one element' % (text, f.name))
                fields = self.scope(f.ctype)
            else:
                index = idx[0] if len(idx) == 1 else None
                if len(idx) > 1:
                    raise SetsError('%s: one index at most on the last member' % text)
                dims = f.dims[len(idx):]
        mem = Member(instance, path, f.owner.name, f.name, ctype=f.ctype, dims=dims, index=index)
        layout(self.structs, f.owner.name)
        mem.offset = f.offset
        if mem.offset is not None:
            t = layout(self.structs, f.ctype)
            n = 1
            for d in dims:
                n *= d
            mem.size = t[0] * n
            if index is not None:
                mem.offset += index * mem.size
        return mem

    def expand(self, first, last_name, copy, where):
        """`first .. last`: every field of first's struct from first to last, in declaration order."""
        m0 = self.resolve(first, copy)
        if m0.index is not None:
            raise SetsError('%s: a range starts at a whole member' % where)
        s = self.structs[m0.struct]
        names = [f.name for f in s.fields]
        if last_name not in names:
            raise SetsError('%s: %s declares no "%s"' % (where, m0.struct, last_name))
        a, b = names.index(m0.field), names.index(last_name)
        if b < a:
            raise SetsError('%s: %s comes before %s in %s' % (where, last_name, m0.field, m0.struct))
        key = '%s.%s .. %s' % (m0.struct, m0.field, last_name)
        self.ranges[key] = names[a:b + 1]
        out = []
        for name in names[a:b + 1]:
            out.append(self.resolve('%s.%s%s' % (m0.instance, m0.prefix, name), copy))
        return out


LINE = re.compile(r'(own|reads|writes)\s+(\S+)(?:\s+\.\.\s+(\w+))?(?:\s+bit\s+(\w+))?'
                  r'(?:\s+if\s+(not\s+)?(\S+)(?:\s+bit\s+(\w+))?)?(?:\s+copy\s+(\d+))?(\s+moves)?$')


def number(text, copy, where):
    if text == 'k':
        if copy is None:
            raise SetsError('%s: "k" outside a design with copies' % where)
        return copy
    if not text.isdigit():
        raise SetsError('%s: bad bit number "%s"' % (where, text))
    return int(text)


def read_designs(root, resolver):
    steps = []
    groups = []
    folder = os.path.join(root, DESIGNS)
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.sets'):
            continue
        with open(os.path.join(folder, name)) as f:
            lines = f.read().split('\n')
        # Designs with a `where` parameter: their lines once per value.
        chunks = []  # (design line or None, [(lineno, text)])
        for lineno, raw in enumerate(lines, 1):
            text = raw.split('#', 1)[0].rstrip()
            if not text.strip():
                continue
            if text.startswith('design ') or text.startswith('group '):
                chunks.append((lineno, text.strip(), []))
            else:
                if not chunks:
                    raise SetsError('%s:%d: a line before any design' % (name, lineno))
                chunks[-1][2].append((lineno, text))
        for lineno, head, body in chunks:
            where = '%s:%d' % (name, lineno)
            if head.startswith('group '):
                parts = head.split()
                if len(parts) < 3 or body:
                    raise SetsError('%s: a group is "group NAME BLOCK..." on one line' % where)
                under = parts[2] == 'under'
                members = []
                for p in parts[3 if under else 2:]:
                    members += expand_braces(p)
                if not members:
                    raise SetsError('%s: a group is "group NAME BLOCK..." on one line' % where)
                groups.append(Group(parts[1], members, where, under))
                continue
            m = re.fullmatch(r'design (\S+)(?: copies (\d+)(?: from (\d+))?)?(?: where (\w+) (.+))?', head)
            if not m:
                raise SetsError('%s: cannot read "%s"' % (where, head))
            copies = int(m.group(2)) if m.group(2) else None
            first = int(m.group(3)) if m.group(3) else 0
            if copies is not None and first >= copies:
                raise SetsError('%s: no copy from %d of %d' % (where, first, copies))
            values = [(None, None)]
            if m.group(4):
                values = [(m.group(4), v) for v in m.group(5).split()]
            for param, value in values:
                design = m.group(1)
                sub = (lambda t: t.replace('{%s}' % param, value)) if param else (lambda t: t)
                for k in (range(first, copies) if copies is not None else [None]):
                    steps += design_steps(sub(design), k, [(n, sub(t)) for n, t in body], name, resolver)
    return steps, groups


def design_steps(design, k, body, filename, resolver):
    out = []
    step = None
    for lineno, text in body:
        where = '%s:%d' % (filename, lineno)
        if k is not None:
            text = text.replace('{k}', str(k))
        if not text.startswith(' '):
            m = re.fullmatch(r'step (\w+) (\w+)(.*)', text.strip())
            if not m or m.group(2) not in MODES:
                raise SetsError('%s: a step is "step BLOCK MODE" (modes: %s)' % (where, ', '.join(MODES)))
            follows = m.group(3).split()
            reset = None
            each = m.group(2) == 'held' and follows[-1:] == ['each']
            if each:
                follows = follows[:-1]
            if m.group(2) == 'held' or (m.group(2) == 'idle' and follows):
                reset = held_reset(follows, resolver, k, where)
                follows = []
            if m.group(2) == 'plain' and follows:
                raise SetsError('%s: a plain step names nothing after its mode' % where)
            if (m.group(2) == 'follow') != bool(follows):
                raise SetsError('%s: "follow" names the steps it follows, and only it' % where)
            step = Step(m.group(1), design, k, m.group(2), follows)
            step.where = where
            step.reset = reset
            step.each = each
            out.append(step)
            continue
        if step is None:
            raise SetsError('%s: a set line before any step' % where)
        m = LINE.fullmatch(text.strip())
        if not m:
            raise SetsError('%s: cannot read "%s"' % (where, text.strip()))
        kind, first, last, bit, negated, cond, cond_bit, only, moves = m.groups()
        if moves and (kind != 'reads' or step.mode != 'memo'):
            raise SetsError('%s: "moves" marks a read of a memo step' % where)
        if only is not None and int(only) != k:
            continue
        members = resolver.expand(first, last, k, where) if last else [resolver.resolve(first, k)]
        c = None
        if cond:
            c = resolver.resolve(cond, k)
            if cond_bit is not None:
                c.bit = number(cond_bit, k, where)
            c.negated = bool(negated)
        for mem in members:
            if bit is not None:
                mem.bit = number(bit, k, where)
            mem.cond = c
            mem.moves = bool(moves)
        getattr(step, kind).extend(members)
    for s in out:
        check_step(s)
    return out


def held_reset(args, resolver, k, where):
    """`held RESET`: the step's reset, a member that holds it while it is 0."""
    if len(args) != 1:
        raise SetsError('%s: a held step names its reset: "step BLOCK held instance.member"' % where)
    reset = resolver.resolve(args[0], k)
    if reset.dims:
        raise SetsError('%s: the reset %r is an array: name one element' % (where, reset))
    return reset


def check_step(s):
    seen = {}
    for kind in ('reads', 'own', 'writes'):
        for mem in getattr(s, kind):
            key = (mem.instance, mem.path, mem.bit)
            if kind == 'reads' and mem.cond is not None:
                key += (mem.cond.key(),)  # one read under several conditions: it counts while any holds
            if key in seen and {kind, seen[key]} != {'reads', 'writes'}:
                raise SetsError('%s: %s %r is also among its %s' % (s.where, kind, mem, seen[key]))
            seen[key] = kind
    for mem in s.reads + s.own + s.writes:
        if mem.cond is not None and not any(r.instance == mem.cond.instance and r.path == mem.cond.path
                                            for r in s.reads + s.own + ([s.reset] if s.reset else [])):
            raise SetsError('%s: the condition %r of %r is not among its reads or own' % (s.where, mem.cond, mem))
        if mem.cond is not None and mem.cond.negated and (s.mode != 'idle' or s.reset is not None):
            raise SetsError('%s: %r: a condition "if not" is for an idle step without a reset' % (s.where, mem))


# ---- Range membership against the last generation ----

def expanded_text(ranges):
    out = ['# The ranges of tools/schedule/designs/*.sets as they expanded at the last generation',
           '# (tools/schedule/sets.py --update rewrites this file).']
    for key in sorted(ranges):
        out.append('%s: %s' % (key, ' '.join(ranges[key])))
    return '\n'.join(out) + '\n'


def range_changes(root, ranges):
    """The ranges whose members differ from expanded.txt: [(range, added, removed)]."""
    path = os.path.join(root, EXPANDED)
    known = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if line.startswith('#') or ':' not in line:
                    continue
                key, names = line.split(':', 1)
                known[key.strip()] = names.split()
    out = []
    for key in sorted(set(ranges) | set(known)):
        now, then = ranges.get(key), known.get(key)
        if now is None or then is None:
            if now is not None:
                out.append((key, now, []))
            continue
        added = [n for n in now if n not in then]
        removed = [n for n in then if n not in now]
        if added or removed or now != then:
            out.append((key, added, removed))
    return out


_cache = {}


def _load(root, check_ranges=True):
    root = os.path.abspath(root)
    if root not in _cache:
        resolver = Resolver(root)
        steps, groups = read_designs(root, resolver)
        blocks = {}
        for s in steps:
            if s.block in blocks:
                raise SetsError('%s: %s is declared twice (first at %s)' % (s.where, s.block, blocks[s.block].where))
            blocks[s.block] = s
        for s in steps:
            for f in s.follows:
                if f not in blocks:
                    raise SetsError('%s: %s follows %s, which is not a declared step' % (s.where, s.block, f))
        for g in groups:
            for b in g.members:
                if b not in blocks:
                    raise SetsError('%s: group %s names %s, which is not a declared step' % (g.where, g.name, b))
        _cache[root] = (steps, groups, resolver)
    steps, groups, resolver = _cache[root]
    if check_ranges:
        changes = range_changes(root, resolver.ranges)
        if changes:
            text = []
            for key, added, removed in changes:
                text.append('range %s changed: added %s, removed %s' % (
                    key, ' '.join(added) or '-', ' '.join(removed) or '-'))
            raise SetsError('\n'.join(text) + '\n(check the declarations, then run tools/schedule/sets.py --update)')
    return steps, groups, resolver


NOT_SKIPPED = 'tools/schedule/designs/not_skipped.txt'
ACCEPT = "tools/schedule/sets.py --outside 'REASON'"


def state_structs(structs):
    """The model's state structs in a fixed order: the module classes of the instances, their bases and
    the structs their members are, and so on down."""
    out = []

    def visit(name):
        if name in out or name not in structs:
            return
        out.append(name)
        for b in structs[name].bases:
            visit(b)
        for f in structs[name].fields:
            if f.ctype in structs:
                visit(f.ctype)
    for cls in sorted(set(CLASSES.values())):
        visit(cls)
    return out


def read_outside(path):
    """The list of members outside the declarations: {(struct, member): (line, reason)}. A group is a
    `why:` line, its reason, and the member lines under it (`Struct.member`) up to a blank line."""
    listed = {}
    if not os.path.exists(path):
        return listed
    reason = None

    def close(n):
        if reason is not None and reason[1] == 0:
            raise SetsError('%s:%d: the reason of line %d has no member under it' % (NOT_SKIPPED, n, reason[2]))
    with open(path) as f:
        lines = f.read().split('\n')
    for n, line in enumerate(lines, 1):
        text = line.split('#', 1)[0].strip()
        if not line.strip():
            close(n)
            reason = None
            continue
        if not text:
            continue
        if text.startswith('why:'):
            close(n)
            reason = [text[4:].strip(), 0, n]
            if not reason[0]:
                raise SetsError('%s:%d: a why: line gives the reason' % (NOT_SKIPPED, n))
            continue
        m = re.fullmatch(r'(\w+)\.(\w+)', text)
        if not m:
            raise SetsError('%s:%d: a line is Struct.member or why: REASON' % (NOT_SKIPPED, n))
        if reason is None:
            raise SetsError('%s:%d: %s has no reason: list it under a why: line (a blank line ends a group)' %
                            (NOT_SKIPPED, n, text))
        key = (m.group(1), m.group(2))
        if key in listed:
            raise SetsError('%s:%d: %s is listed twice (first at line %d)' % (NOT_SKIPPED, n, text, listed[key][0]))
        reason[1] += 1
        listed[key] = (n, reason[0])
    close(len(lines))
    return listed


def accept_outside(root, reason, members):
    """Lists members outside the declarations under a reason: under the group that gives that reason,
    or in a new group at the end."""
    path = os.path.join(root, NOT_SKIPPED)
    lines = ['']
    if os.path.exists(path):
        with open(path) as f:
            lines = f.read().split('\n')
    while lines and lines[-1] == '':
        lines.pop()
    known = read_outside(path)
    members = [m for m in members if tuple(m.split('.', 1)) not in known]
    for m in members:
        if not re.fullmatch(r'\w+\.\w+', m):
            raise SetsError('%s is not Struct.member' % m)
    at = None
    for i, line in enumerate(lines):
        if line.split('#', 1)[0].strip() == 'why: ' + reason:
            at = i + 1
            while at < len(lines) and lines[at].strip():
                at += 1
            break
    if at is None:
        lines += ['', 'why: ' + reason] + members
    else:
        lines[at:at] = members
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    return members


def unnamed_members(root):
    """Messages for the state members that escape the declarations: in every state struct of the model
    (state_structs), every member (a nested struct's members counted in theirs) must be named by a
    declaration (a member line or within a range) or listed in NOT_SKIPPED with its reason (members of
    blocks that are not declared steps). A listed member that a declaration names, or that the struct
    no longer has, is refused too."""
    steps, _, res = _load(root)
    named = {}
    for s in steps:
        for m in s.reads + s.own + s.writes + [m.cond for m in s.reads + s.own + s.writes if m.cond]:
            named.setdefault(m.struct, set()).add(m.field)
    listed = read_outside(os.path.join(root, NOT_SKIPPED))
    out = []
    state = state_structs(res.structs)
    for st in state:
        struct = res.structs[st]
        rel = os.path.relpath(struct.path, root)
        for f in struct.fields:
            if f.ctype in res.structs:
                continue  # a nested struct: its own members are checked with its struct
            key = (st, f.name)
            if f.name in named.get(st, ()):
                if key in listed:
                    out.append('%s:%d: %s.%s is named by a declaration: not a member outside them' %
                               (NOT_SKIPPED, listed[key][0], st, f.name))
                continue
            if key not in listed:
                out.append('%s: %s.%s is named by no declaration of the activity layer and not listed in %s: '
                           'declare it in a step\'s sets, or accept it outside the layer with %s %s.%s' %
                           (rel, st, f.name, NOT_SKIPPED, ACCEPT, st, f.name))
    for (st, field), (n, _) in sorted(listed.items(), key=lambda x: x[1][0]):
        struct = res.structs.get(st)
        if struct is None or struct.field(field) is None:
            out.append('%s:%d: %s has no member %s' % (NOT_SKIPPED, n, st, field))
        elif st not in state:
            out.append('%s:%d: %s is not a state struct of the model: %s.%s need not be listed' %
                       (NOT_SKIPPED, n, st, st, field))
    return out


def load(root):
    """Every declared step, one per block copy, in file order."""
    return _load(root)[0]


def load_groups(root):
    return _load(root)[1]


def resolver(root):
    return _load(root)[2]


def main(argv):
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    try:
        if argv[1:2] == ['--outside'] and len(argv) > 3:
            for m in accept_outside(root, argv[2], argv[3:]):
                print('listed %s outside the layer' % m)
            return 0
        if argv[1:] == ['--update']:
            _, _, r = _load(root, check_ranges=False)
            with open(os.path.join(root, EXPANDED), 'w') as f:
                f.write(expanded_text(r.ranges))
            print('wrote ' + EXPANDED)
            return 0
        steps = load(root)
        if argv[1:] == ['--check']:
            print('ranges are current')
            return 0
        for s in steps:
            print('%s (%s%s)' % (s.block, s.mode, ' ' + ' '.join(s.follows) if s.follows else ''))
            for kind in ('reads', 'own', 'writes'):
                for mem in getattr(s, kind):
                    print('    %-6s %r' % (kind, mem))
        for g in load_groups(root):
            print('group %s: %s' % (g.name, ' '.join(g.members)))
    except SetsError as e:
        print(e)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
