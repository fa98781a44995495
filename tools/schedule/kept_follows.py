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
    keeps   _sequent__core__soc_capture   blocks (names or patterns, `*` any text) that write members
                                        the part follows and keep what it holds by their own rule (a
                                        register written with its next value), with the reason

Members are written as in the .sets files (tools/schedule/sets.py): `instance.path`, `a .. b` for a
struct's members from a to b, `[k]` for any copy; or as `Struct::member` (`Struct::a .. b`), the
member of every instance and copy of the struct. The lint keys them by (struct, member), whatever
the instance or copy. `#` starts a comment. Every part VT_KEPT_RECORDS lists has exactly one block, and every
block names a listed part: adding a record is its VT_KEPT_RECORDS line and one block here.

Python API (the read-set lint):
  load(root) -> [KeptPart]     one per block, in file order
  listed(root) -> [name]       the parts VT_KEPT_RECORDS lists (record.parts), in order
  KeptPart: .name .where .forms [function] .follows .compares .ignores [Member] .keeps [block pattern]
"""
import os
import re

import sets

FOLLOWS = 'tools/schedule/designs/kept.follows'
KEPT_HEADER = 'model/frame/kept_records.h'

_LINE = re.compile(r'(follows|compares|ignores)\s+(\S+)(?:\s+\.\.\s+(\w+))?$')


class KeptPart:
    def __init__(self, name, where):
        self.name = name
        self.where = where
        self.forms = []
        self.follows = []
        self.compares = []
        self.ignores = []
        self.keeps = []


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
        if words[0] in ('forms', 'keeps'):
            if len(words) < 2:
                raise sets.SetsError('%s: "%s" names one function or block or more' % (where, words[0]))
            getattr(part, words[0]).extend(words[1:])
            continue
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
    return out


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
