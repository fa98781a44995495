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
  skips   fpu_exec                      blocks (or functions) the record skips with its words' blocks:
                                        they read nothing outside the part's compares and its words'
                                        inputs and ignores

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
