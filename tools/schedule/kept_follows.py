"""What each kept record's parts follow, as data: tools/schedule/designs/kept.follows, read by the lint.

A kept record (model/frame/kept_records.h, one line of VT_KEPT_RECORDS each) holds parts (the
bits of a `KeptParts`) that its block arms when it forms them, and that the producers of what a
part follows unarm (`vt_kept::invalidate`). The file gives each listed part one block of lines:

  kept macStage.copies                  the part, as VT_KEPT_RECORDS lists it (record.parts)
    forms   stage_commit stage_load     the functions that form what the part holds (followed through
                                        their calls, as the lint follows a block): they read nothing
                                        outside the part's follows and compares; `viterbi.cpp:reset_edge`
                                        names the unit of a function others define under its name too
    follows core.mac_state[k]           a member what the part holds depends on: every block of the
    follows core.mac_stage[k].mac_lr .. mac_fill_error   pass that writes one invalidates the part
                                        or arms it itself (a range as in the .sets files)
    compares core.sample_rate[k]        a member the record tests itself at each use (against a copy
                                        it keeps, or in its rest test): the forms may read it, and its
                                        writers need not invalidate
    ignores core.amo_result             a member the forms read only on a path that an armed part
                                        excludes (what the part holds does not depend on it): as for
                                        compares, the forms may read it and its writers need not
                                        invalidate
    counted core.pmp_region             a member the record follows through a count that its one
                                        writer steps (the record compares the count): as for compares,
                                        the forms may read it and its writers need not invalidate
    keeps   _sequent__core__soc_capture   blocks (names or patterns, `*` any text) that write members
                                        the part follows and keep what it holds by their own rule (a
                                        register written with its next value), with the reason
    tests   levels_to_scale             the functions in which the record compares (followed through
                                        their calls, but not into the forms): the members they read,
                                        besides those the part follows, are exactly its compares (a
                                        range, compared as one span of bytes, counts as read when its
                                        first member is); a part that compares names its tests

A record that keeps the inputs of its blocks as words (and compares each block's word at its next
edge) declares them in its part's block, after its other lines; the C++ that forms the words, and the
span of the part's one compares range (`kComparedBegin`, `kComparedEnd`, `compared_bytes`), is
generated from them (kept_inputs.py, run by gen_schedule.py). The words' inputs count among the
part's compares, and the words' functions among its tests:
    inputs  model/debug/ocd_inputs.h    the generated header
    word    link_inputs _sequent__core__reset_cause_ocd_link reset_cause_edge
                                        a word: the function that forms it, the block whose inputs it
                                        holds and the functions that block runs (followed as the lint
                                        follows a block): they read nothing outside the part's compares,
                                        the word's inputs and the word's ignores
    input   core.core_reset_strobe      a member the word holds, in its bytes from the word's low end
    input   core.dev11_wr mask 0xF      ... only these bits of it
    input   tb.dbg_in_valid_n + dbg_in_data   members of one struct read as one word (a power of two
                                        of bytes from the first), what lies between them masked off
    input   stop_word core.retire_vec core.hart_run   a byte that a function of the record's own
                                        code forms (from `vlSymsp`) of these members and the compares
    ignores core.bank_fill_word         a member the word's block reads that its word need not hold
                                        (read only off the rest, or at every edge, skipped or not),
                                        with the reason
    input   core.fpu_req_op valid 0x01 mask 0x7F   a byte lane of the member counts only with its
                                        valid bit (bit 0), as 0 without it
    latch   core.fpu_arb_state 1 core.fpu_arb_grant 1   the word's block latches some inputs: while an
                                        arbiter's state byte is 1, those of its holder (the grant's bit 1)
                                        count; the word holds its plain inputs from the low end, then a
                                        byte per arbiter (the FPUs' model/fpu/fpu_inputs.h)
    held    core.fpu_req_rm mask 0x7    the holder's member the arbiter's byte holds, with a flag above it
    operand core.fpu_req_rs1            a holder's member the word has no room for (taken and compared
                                        beside it, for a latching arbiter only)
  skips   fpu_exec                      blocks (or functions) the record skips with its words' blocks,
                                        or whole (`_*__core__unit[0-7]_*`: a pattern, `*`, `?` and
                                        `[...]`, names the blocks of the pass it matches): they read
                                        nothing outside the part's compares, its words' inputs and
                                        ignores, and what it follows

A record that compares every byte its block reads or writes (the sample capture unit's idle edge)
declares that set as a visit: the function that calls v(x) for each value (apb/apb_quiet.h), in the
order given, generated into the part's `inputs` header. Its block reads and writes nothing outside
the set, and reads every input of it:
    visit   dev4_edge_set dev4_edge     the visit's function and the block whose set it is
    own     core.a .. b                 a stretch of the block's own registers (a member alone: `own
                                        core.x`): recorded, left out of the armed test
    state   CData engine engine_state core.cap_xfer_state   a value the function engine_state(vlSymsp)
                                        forms of the block's own registers alone, handed back to the
                                        caller as `engine`; it stands for the members named (own)
    gates   g dev4_gates                ... kept as the visit's local `g`: which inputs the block sees
    input   core.x                      an input: recorded and compared
    input   core.x mask 0xF as name     ... only these bits, kept as the local `name` too
    input   core.x[4] when g&kBit       ... seen only while the condition holds (else 0, left out of
                                        the armed test): a local and a bit of it, or a local alone
    input   former(g) core.a core.b     a value a function of the record's code forms (from `vlSymsp`
                                        and the locals named) of these members (`a + b`: read as one
                                        word from a, `a + b + c`); `as` and `when` as above
    each    4 when g&kBit name          per copy k of the lines indented below it, seen only while
                                        some condition holds; in them `when core.x` (or a local) is
                                        bit k of it, and a member is its element k

Members are written as in the .sets files (tools/schedule/sets.py): `instance.path`, `a .. b` for a
struct's members from a to b, `[k]` for any copy; or as `Struct::member` (`Struct::a .. b`), the
member of every instance and copy of the struct. The lint keys them by (struct, member), whatever
the instance or copy. `#` starts a comment. Every part VT_KEPT_RECORDS lists has exactly one block, and every
block names a listed part: adding a record is its VT_KEPT_RECORDS line and one block here.

Python API (the read-set lint, kept_inputs.py):
  load(root) -> [KeptPart]     one per block, in file order
  listed(root) -> [name]       the parts VT_KEPT_RECORDS lists (record.parts), in order
  KeptPart: .name .where .forms [function] .follows .compares .ignores .counted [Member]
            .compare_lines [[Member]] (one per compares line) .keeps [block pattern] .tests [function]
            .header (or None) .words [Word]
            .skips [function]
  Word: .function .block .runs [function] .where .inputs [Input] .ignores [Member] .latch (or None)
  Input: .members [Member] .mask (or None) .former (a function's name, or None) .where .valid (or None)
         .kind ('input', 'held', 'operand')
  Latch: .state .grant [Member] .value .bit .where
  Visit: .function .block .where .values [VisitValue] (.members of an `each` its lines)
  VisitValue: .kind ('own', 'state', 'gates', 'input', 'each') .members [Member] .range (own: a .. b)
              .joined (an input's members read as one word with the one before: `a + b`)
              .former .args .name .ctype .mask .when [text] .count .values .where
"""
import os
import re

import sets

FOLLOWS = 'tools/schedule/designs/kept.follows'
KEPT_HEADER = 'model/frame/kept_records.h'

_LINE = re.compile(r'(follows|compares|ignores|counted)\s+(\S+)(?:\s+\.\.\s+(\w+))?$')


class KeptPart:
    def __init__(self, name, where):
        self.name = name
        self.where = where
        self.forms = []
        self.follows = []
        self.compares = []
        self.ignores = []
        self.keeps = []
        self.counted = []
        self.compare_lines = []
        self.tests = []
        self.skips = []
        self.header = None
        self.words = []
        self.visit = None


class Word:
    def __init__(self, function, block, runs, where):
        self.function = function
        self.block = block
        self.runs = runs
        self.where = where
        self.inputs = []
        self.ignores = []
        self.latch = None  # Latch, or None


class Input:
    def __init__(self, members, mask, former, where, valid=None, kind='input'):
        self.members = members
        self.mask = mask
        self.former = former
        self.where = where
        self.valid = valid  # a lane's valid bits: a lane without them counts as 0 (or None)
        self.kind = kind    # 'input', or a latched arbiter's 'held' byte or 'operand'


class Latch:
    def __init__(self, state, value, grant, bit, where):
        self.state = state  # the arbiters' state member, one byte per arbiter
        self.value = value  # the state in which an arbiter latches
        self.grant = grant  # the arbiters' grant member: the holder is its bit `bit`
        self.bit = bit
        self.where = where


class Visit:
    def __init__(self, function, block, where):
        self.function = function
        self.block = block
        self.where = where
        self.values = []


class VisitValue:
    def __init__(self, kind, where):
        self.kind = kind
        self.where = where
        self.members = []
        self.range = False
        self.former = None
        self.args = []
        self.name = None
        self.ctype = None
        self.mask = None
        self.when = []
        self.count = None
        self.values = []   # an `each`'s lines
        self.joined = set()  # an input's members read with the one before them, as one word (`a + b`)
        self.indent = 0


def read_visit_line(resolver, visit, words, indent, where):
    """One line of a visit's set -> a VisitValue appended to the visit (or to the `each` above it)."""
    kind = words[0]
    v = VisitValue(kind, where)
    v.indent = indent
    rest = words[1:]
    if 'when' in rest:
        n = rest.index('when')
        v.when = rest[n + 1:]
        rest = rest[:n]
        if not v.when:
            raise sets.SetsError('%s: "when" names a condition' % where)
    if 'as' in rest:
        n = rest.index('as')
        if n + 2 != len(rest):
            raise sets.SetsError('%s: "as NAME" ends the value' % where)
        v.name = rest[n + 1]
        rest = rest[:n]
    if len(rest) >= 2 and rest[-2] == 'mask':
        v.mask = int(rest[-1], 0)
        rest = rest[:-2]
    if kind == 'own':
        if v.when or v.name or v.mask is not None:
            raise sets.SetsError('%s: an own stretch is recorded whole' % where)
        if len(rest) == 3 and rest[1] == '..':
            v.members = resolver.expand(rest[0], rest[2], 0, where)
            v.range = True
        elif len(rest) == 1:
            v.members = [resolver.resolve(rest[0], 0)]
        else:
            raise sets.SetsError('%s: cannot read "own %s"' % (where, ' '.join(rest)))
    elif kind in ('state', 'gates'):
        want = 3 if kind == 'state' else 2
        if len(rest) < want or v.when or v.name or v.mask is not None:
            raise sets.SetsError('%s: "%s" is %s' % (where, kind, 'TYPE NAME FUNCTION [MEMBERS]' if kind == 'state'
                                                      else 'NAME FUNCTION'))
        if kind == 'state':
            v.ctype = rest.pop(0)
        v.name, v.former = rest[:2]
        # The registers the value stands for in the set (own, as the stretches).
        read_members(resolver, v, rest[2:], where)
    elif kind == 'input':
        if not rest:
            raise sets.SetsError('%s: "input" names a member or a function' % where)
        if '.' not in rest[0]:
            m = re.fullmatch(r'(\w+)(?:\(([\w, ]*)\))?', rest[0])
            if not m or len(rest) < 2:
                raise sets.SetsError('%s: "input FUNCTION[(LOCALS)] MEMBERS..." names the members it forms of' % where)
            v.former = m.group(1)
            v.args = [a.strip() for a in (m.group(2) or '').split(',') if a.strip()]
            read_members(resolver, v, rest[1:], where)
        elif len(rest) == 1:
            v.members = [resolver.resolve(rest[0], 0)]
        else:
            raise sets.SetsError('%s: cannot read "input %s"' % (where, ' '.join(rest)))
    elif kind == 'each':
        if len(rest) != 1 or not rest[0].isdigit() or not v.when or v.name or v.mask is not None:
            raise sets.SetsError('%s: "each" is "each COUNT when CONDITION..."' % where)
        v.count = int(rest[0])
    else:
        raise sets.SetsError('%s: in a visit, only "own", "state", "gates", "input" and "each" lines' % where)
    outer = visit.values[-1] if visit.values and visit.values[-1].kind == 'each' else None
    if outer is not None and indent > outer.indent:
        if kind not in ('input',) or v.name:
            raise sets.SetsError('%s: an "each" holds inputs alone' % where)
        outer.values.append(v)
    else:
        visit.values.append(v)


def read_members(resolver, v, words, where):
    """Members, `a + b + c` those of one struct read as one word (from a)."""
    try:
        _read_members(resolver, v, words, where)
    except sets.SetsError as e:
        raise sets.SetsError('%s: %s' % (where, e)) from None


def _read_members(resolver, v, words, where):
    n = 0
    while n < len(words):
        if words[n] == '+':
            if not v.members or n + 1 >= len(words):
                raise sets.SetsError('%s: "+" joins two members' % where)
            first = v.members[-1]
            v.joined.add(len(v.members))
            v.members.append(resolver.resolve('%s.%s%s' % (first.instance, first.prefix, words[n + 1]), 0))
            n += 2
        else:
            v.members.append(resolver.resolve(words[n], 0))
            n += 1


def listed(root):
    """The parts of VT_KEPT_RECORDS, as `record.parts`."""
    with open(os.path.join(root, KEPT_HEADER)) as f:
        text = f.read()
    body = text[text.index('#define VT_KEPT_RECORDS(X)'):]
    body = body[:body.index('\nnamespace')]
    return ['%s.%s' % m for m in re.findall(r'\bX\((\w+),\s*([\w.]+),', body)]


def load(root):
    resolver = sets.Resolver(root)
    out = []
    path = os.path.join(root, FOLLOWS)
    with open(path) as f:
        lines = f.read().split('\n')
    for lineno, raw in enumerate(lines, 1):
        text = raw.split('#', 1)[0].rstrip()
        if not text.strip():
            continue
        where = '%s:%d' % (FOLLOWS, lineno)
        if not text.startswith(' '):
            m = re.fullmatch(r'kept ([\w.]+)', text)
            if not m:
                raise sets.SetsError('%s: a part starts with "kept RECORD.PARTS"' % where)
            out.append(KeptPart(m.group(1), where))
            continue
        if not out:
            raise sets.SetsError('%s: a line before any "kept" line' % where)
        part = out[-1]
        words = text.split()
        if words[0] in ('forms', 'keeps', 'tests', 'skips'):
            if len(words) < 2:
                raise sets.SetsError('%s: "%s" names one function or block or more' % (where, words[0]))
            getattr(part, words[0]).extend(words[1:])
            continue
        if words[0] == 'inputs':
            if len(words) != 2 or part.header:
                raise sets.SetsError('%s: a part names one generated header: "inputs PATH"' % where)
            part.header = words[1]
            continue
        if words[0] == 'word':
            if len(words) < 3 or not part.header:
                raise sets.SetsError('%s: a word is "word FUNCTION BLOCK [RUNS...]", after "inputs"' % where)
            part.words.append(Word(words[1], words[2], words[3:], where))
            continue
        if words[0] == 'visit':
            if len(words) != 3 or not part.header or part.visit or part.words:
                raise sets.SetsError('%s: a visit is "visit FUNCTION BLOCK", once, after "inputs"' % where)
            part.visit = Visit(words[1], words[2], where)
            continue
        if part.visit:
            read_visit_line(resolver, part.visit, words, len(text) - len(text.lstrip()), where)
            continue
        if part.words:
            word = part.words[-1]
            if words[0] == 'input':
                word.inputs.append(read_input(resolver, words[1:], where))
                continue
            if words[0] == 'ignores' and len(words) == 2:
                word.ignores.append(resolver.resolve(words[1], 0))
                continue
            if words[0] == 'latch' and len(words) == 5 and word.latch is None:
                word.latch = Latch(resolver.resolve(words[1], 0), int(words[2], 0), resolver.resolve(words[3], 0),
                                   int(words[4], 0), where)
                continue
            if words[0] in ('held', 'operand') and word.latch is not None:
                inp = read_input(resolver, words[1:], where)
                inp.kind = words[0]
                word.inputs.append(inp)
                continue
            raise sets.SetsError('%s: after a word, only its "input", "latch", "held", "operand" and "ignores" '
                                 'lines' % where)
        m = _LINE.fullmatch(text.strip())
        if not m:
            raise sets.SetsError('%s: cannot read "%s"' % (where, text.strip()))
        kind, first, last = m.groups()
        if '::' in first:
            members = struct_members(resolver, first, last, where)
        else:
            # Any copy: the lint keys members by struct and member.
            members = resolver.expand(first, last, 0, where) if last else [resolver.resolve(first, 0)]
        getattr(part, kind).extend(members)
        if kind == 'compares':
            part.compare_lines.append(members)
    return out


def read_input(resolver, words, where):
    """The words of an `input` line -> Input."""
    if not words:
        raise sets.SetsError('%s: "input" names a member or a function' % where)
    if '.' not in words[0]:
        # A byte a function forms, of the members named after it.
        members = [resolver.resolve(w, 0) for w in words[1:]]
        if not members:
            raise sets.SetsError('%s: "input %s" names the members the function forms it of' % (where, words[0]))
        return Input(members, None, words[0], where)
    mask = None
    valid = None
    if len(words) >= 3 and words[-2] == 'mask':
        mask = int(words[-1], 0)
        words = words[:-2]
    if len(words) >= 3 and words[-2] == 'valid':
        valid = int(words[-1], 0)
        words = words[:-2]
    first = resolver.resolve(words[0], 0)
    members = [first]
    if len(words) == 3 and words[1] == '+':
        members.append(resolver.resolve('%s.%s%s' % (first.instance, first.prefix, words[2]), 0))
    elif len(words) != 1:
        raise sets.SetsError('%s: cannot read "input %s"' % (where, ' '.join(words)))
    return Input(members, mask, None, where, valid)


class StructMember:
    def __init__(self, struct, field):
        self.struct = struct
        self.field = field


def struct_members(resolver, first, last, where):
    """`Struct::member` or `Struct::a .. b`: the struct's members, from the state headers."""
    name, _, field = first.partition('::')
    st = resolver.structs.get(name)
    if st is None:
        raise sets.SetsError('%s: no struct "%s" in the state headers' % (where, name))
    names = [f.name for f in st.fields]
    for n in [field] + ([last] if last else []):
        if n not in names:
            raise sets.SetsError('%s: %s declares no "%s"' % (where, name, n))
    a, b = names.index(field), names.index(last or field)
    if b < a:
        raise sets.SetsError('%s: %s comes before %s in %s' % (where, last, field, name))
    return [StructMember(name, n) for n in names[a:b + 1]]
