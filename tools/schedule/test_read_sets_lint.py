#!/usr/bin/env python3
"""Checks of what the read-set lint (read_sets_lint.py) sees a block read and write, which bits of a
per-copy vector a copy's block writes, and what a kept record's tests and input word read against its
declaration, on a small unit of its own parsed with clang-query (run by CTest as read_sets_lint_cases).

  test_read_sets_lint.py [--clang-query PATH]
"""
import os
import sys
import tempfile
import types
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import read_sets_lint as lint  # noqa: E402

CLANG_QUERY = 'clang-query'

# A module class of the model (its name makes its members state) and one block per case.
UNIT = """
#include <cstddef>
#include <cstring>
typedef unsigned char CData;
typedef unsigned short SData;
struct Regs { CData en; SData count; };
class Vtestbench_amba_apb0_peripherals {
  public:
    CData flag;
    CData vec;
    CData other;
    SData lines[3];
    Regs regs[2];
    CData req_out;    // four 4-bit vectors side by side
    CData burst_out;
    CData lr_out;
    CData sc_out;
    CData codes[4];   // per-copy codes, then two vectors, in a run from codes[1]
    CData run_lr;
    CData run_sc;
    CData unpinned;
    CData spare;
    unsigned quad[4];  // stored as one vector
};
struct Vtestbench__Syms { Vtestbench_amba_apb0_peripherals apb0; };
static_assert(offsetof(Vtestbench_amba_apb0_peripherals, burst_out) == offsetof(Vtestbench_amba_apb0_peripherals, req_out) + 1
              && offsetof(Vtestbench_amba_apb0_peripherals, lr_out) == offsetof(Vtestbench_amba_apb0_peripherals, req_out) + 2
              && offsetof(Vtestbench_amba_apb0_peripherals, sc_out) == offsetof(Vtestbench_amba_apb0_peripherals, req_out) + 3,
              "four vectors side by side");
static_assert(offsetof(Vtestbench_amba_apb0_peripherals, run_lr) == offsetof(Vtestbench_amba_apb0_peripherals, codes) + 4
              && offsetof(Vtestbench_amba_apb0_peripherals, run_sc) == offsetof(Vtestbench_amba_apb0_peripherals, codes) + 5,
              "codes and two vectors side by side");

void set_line(SData& line, CData v) { line = v; }

void direct_write(Vtestbench__Syms* s) { s->apb0.lines[1] = s->apb0.flag; }
void write_through_reference(Vtestbench__Syms* s) {
    SData& line = s->apb0.lines[1];
    if (s->apb0.flag) line = 1;
}
void read_through_reference(Vtestbench__Syms* s) {
    const CData& v = s->apb0.vec;
    s->apb0.flag = v;
}
void either_side(Vtestbench__Syms* s, bool wide) {
    CData& v = wide ? s->apb0.vec : s->apb0.other;
    v = 0;
}
void reference_handed_on(Vtestbench__Syms* s) {
    SData& line = s->apb0.lines[2];
    set_line(line, s->apb0.flag);
}
void record_reference(Vtestbench__Syms* s) {
    Regs& r = s->apb0.regs[1];
    r.count = r.en;
}

// Copy k's bit of a per-copy vector, written in the shapes the model writes one: each block below is
// copy 2's, which owns bit 2 of `vec` alone.
CData with_bit(CData v, unsigned k, bool b) { return static_cast<CData>((v & ~(1u << k)) | (b ? 1u << k : 0u)); }
void set_bit(CData& v, unsigned k, unsigned b) { v = with_bit(v, k, b & 1U); }
void bit_by_helper(Vtestbench__Syms* s, unsigned k) { s->apb0.vec = with_bit(s->apb0.vec, k, s->apb0.flag); }
void bit_by_reference(Vtestbench__Syms* s, unsigned k) { set_bit(s->apb0.vec, k, s->apb0.flag); }
void bit_by_mask(Vtestbench__Syms* s, unsigned k) {
    const CData bit = static_cast<CData>(1u << k);
    s->apb0.vec = static_cast<CData>((s->apb0.vec & ~bit) | (s->apb0.flag ? bit : 0));
}
void bit_set_and_cleared(Vtestbench__Syms* s, unsigned k) {
    if (s->apb0.flag) s->apb0.vec |= static_cast<CData>(1u << k);
    else s->apb0.vec &= static_cast<CData>(~(1u << k));
}
void copy2_helper(Vtestbench__Syms* s) { bit_by_helper(s, 2); }
void copy2_reference(Vtestbench__Syms* s) { bit_by_reference(s, 2); }
void copy2_mask(Vtestbench__Syms* s) { bit_by_mask(s, 2); }
void copy2_set_and_cleared(Vtestbench__Syms* s) { bit_set_and_cleared(s, 2); }
void copy2_writes_bit_3(Vtestbench__Syms* s) { bit_by_helper(s, 3); }
void copy2_writes_bit_0(Vtestbench__Syms* s) { bit_set_and_cleared(s, 0); }
void copy2_writes_every_bit(Vtestbench__Syms* s) { s->apb0.vec = s->apb0.flag; }
void copy2_clears_every_bit(Vtestbench__Syms* s) { s->apb0.vec &= s->apb0.flag; }
void line_of(Vtestbench__Syms* s, unsigned k) { s->apb0.lines[k] = s->apb0.flag; }
void copy2_line(Vtestbench__Syms* s) { line_of(s, 2); }
void copy2_writes_line_0(Vtestbench__Syms* s) { line_of(s, 0); }

// Copy k's bits written through a member's address: bit k of four vectors at once, and a masked run of
// bytes from codes[1] (copy k's code, k > 0, and its bits of the two vectors after the codes). Each
// block below is copy 2's, which owns bit 2 of the six vectors and writes codes[2].
void set_bit_of_four(CData* first, int k, unsigned lanes) {
    unsigned w;
    std::memcpy(&w, first, sizeof w);
    w = (w & ~(0x01010101u << k)) | ((lanes & 0x01010101u) << k);
    std::memcpy(first, &w, sizeof w);
}
void set_bits_of_eight(CData* first, unsigned long long mask, unsigned long long value) {
    unsigned long long w;
    std::memcpy(&w, first, sizeof w);
    w = (w & ~mask) | value;
    std::memcpy(first, &w, sizeof w);
}
void unknown_writer(CData* first, int k);  // defined in no unit the lint parses
void store_first(CData* first, int k) { first[0] = static_cast<CData>(1u << k); }
unsigned reader(const CData* first) { return first[0]; }
void four_of(Vtestbench__Syms* s, int k) { set_bit_of_four(&s->apb0.req_out, k, s->apb0.flag * 0x01010101u); }
void run_of(Vtestbench__Syms* s, const unsigned k) {
    const unsigned long long code_mask = k == 0 ? 0 : 0xFFull << (8 * (k - 1));
    set_bits_of_eight(&s->apb0.codes[1], (0x0101ull << (24 + k)) | code_mask, s->apb0.flag);
}
void copy2_four(Vtestbench__Syms* s) { four_of(s, 2); }
void copy2_four_of_3(Vtestbench__Syms* s) { four_of(s, 3); }
void copy2_run(Vtestbench__Syms* s) { run_of(s, 2); }
void copy2_run_of_1(Vtestbench__Syms* s) { run_of(s, 1); }
void copy2_run_past_pins(Vtestbench__Syms* s) { set_bits_of_eight(&s->apb0.codes[1], 0xFFull << 48, 0); }
void copy2_run_of_unknown_bits(Vtestbench__Syms* s) { set_bits_of_eight(&s->apb0.codes[1], s->apb0.vec, 0); }
void copy2_unknown_helper(Vtestbench__Syms* s) { unknown_writer(&s->apb0.lr_out, 2); }
void copy2_unknown_helper_of_read(Vtestbench__Syms* s) { unknown_writer(&s->apb0.vec, 2); }
void copy2_unknown_helper_of_whole(Vtestbench__Syms* s) { unknown_writer(s->apb0.codes, 2); }
void copy2_reads_through_pointer(Vtestbench__Syms* s) { s->apb0.codes[2] = static_cast<CData>(reader(&s->apb0.lr_out)); }
void copy2_followed_helper(Vtestbench__Syms* s) { store_first(&s->apb0.lr_out, 2); }

// Addresses formed and handed on in the other shapes the model uses: a helper handed an array by
// reference that copies into it, a pointer parameter written in a loop, a vector stored whole, an
// offset added to a member's address, a local pointer (in a loop, bounded by a conditional), a
// constexpr count, an index the copy does not decide, a lambda, a pointer kept in a record of the
// function's own, a pointer returned.
struct simde__m128i { long long lanes[2]; };
void simde_mm_storeu_si128(simde__m128i* p, simde__m128i v);  // known by name, as the vector headers' are
void store4(CData (&a)[4], unsigned v) { std::memcpy(a, &v, sizeof v); }
void clear_lines(SData* lines, int n) {
    for (int i = 0; i < n; i += 1) lines[i] = 0;
}
void lanes_by_reference(Vtestbench__Syms* s) { store4(s->apb0.codes, s->apb0.flag); }
void pointer_parameter(Vtestbench__Syms* s) { clear_lines(s->apb0.lines, 3); }
void vector_store(Vtestbench__Syms* s) {
    simde_mm_storeu_si128(reinterpret_cast<simde__m128i*>(s->apb0.quad), simde__m128i{});
}
void address_plus_offset(Vtestbench__Syms* s) {
    const unsigned short v = s->apb0.flag;
    std::memcpy(&s->apb0.req_out + 2, &v, sizeof v);
}
void constexpr_count(Vtestbench__Syms* s) {
    constexpr std::size_t kRun = offsetof(Vtestbench_amba_apb0_peripherals, run_sc) - offsetof(Vtestbench_amba_apb0_peripherals, codes) + 1;
    std::memset(s->apb0.codes, 0, kRun);
}
void lambda_helper(Vtestbench__Syms* s) {
    const auto put = [](CData* d, CData v) { d[0] = v; };
    put(&s->apb0.other, s->apb0.flag);
}
struct Ptrs { CData* a; SData* b; };
Ptrs ptrs_of(Vtestbench__Syms* s) { return {&s->apb0.flag, &s->apb0.lines[1]}; }
void pointer_in_own_record(Vtestbench__Syms* s) {
    const Ptrs r = ptrs_of(s);
    *r.b = 1;
}
void copy2_pointer_variable(Vtestbench__Syms* s) {
    CData* const p = &s->apb0.codes[1];
    p[1] = s->apb0.flag;
}
void copy2_pointer_variable_loop(Vtestbench__Syms* s) {
    CData* const p = s->apb0.codes;
    for (int i = 0; i < 2; ++i) p[2 * i + 1] = s->apb0.flag;
}
void copy2_bounded_by_condition(Vtestbench__Syms* s) {
    CData* const p = s->apb0.codes;
    for (int i = 0; i < 2; ++i) *(i < 1 ? p + 2 + i : p + 1 + i) = s->apb0.flag;
}
void copy2_any_element(Vtestbench__Syms* s) { std::memset(&s->apb0.codes[s->apb0.flag & 3], 0, 1); }
void copy2_offsetof_count(Vtestbench__Syms* s) {
    std::memset(&s->apb0.codes[2], 0, offsetof(Vtestbench_amba_apb0_peripherals, run_lr) - offsetof(Vtestbench_amba_apb0_peripherals, codes) - 2);
}
CData* code_of(Vtestbench__Syms* s) { return &s->apb0.codes[2]; }
void copy2_returned_address(Vtestbench__Syms* s) { *code_of(s) = 0; }
void copy2_vector_past_member(Vtestbench__Syms* s) {
    simde_mm_storeu_si128(reinterpret_cast<simde__m128i*>(&s->apb0.quad[1]), simde__m128i{});
}
void copy2_byte_by_reference(Vtestbench__Syms* s) { store4(reinterpret_cast<CData (&)[4]>(s->apb0.req_out), 0); }

// A record that compares two members against its copies, and skips a block while the block's input
// word is that of its tracked edge.
bool rest_test(const Vtestbench_amba_apb0_peripherals& a, CData flag, CData vec) { return a.flag == flag && a.vec == vec; }
unsigned long long word_of(Vtestbench__Syms* s) { return s->apb0.flag; }
void word_block(Vtestbench__Syms* s) {
    if (s->apb0.flag) s->apb0.other = s->apb0.vec;
}
// A block the record skips with the word's block, which reads a member neither holds.
void skipped_block(Vtestbench__Syms* s) { s->apb0.other = s->apb0.lines[1] + s->apb0.flag; }

// A correlator unit's window, which a record skips whole while the inputs it compares stay as they
// were: each unit's command block reads the compared input and the unit's registers (followed: the
// record's close compares them); unit 1's block also reads a new copy of the input, which another
// block writes beside it and the record does not compare.
void _sequent__core__unit0_cmd(Vtestbench__Syms* s) {
    s->apb0.regs[0].count = static_cast<SData>(s->apb0.regs[0].count + s->apb0.flag);
}
void _sequent__core__unit1_cmd(Vtestbench__Syms* s) {
    s->apb0.regs[1].count = static_cast<SData>(s->apb0.regs[1].count + (s->apb0.flag ^ s->apb0.spare));
}

// A record that compares every byte its block reads or writes, declared as a visit: the block's
// own registers, a value formed of them, and its inputs (one formed by the record's code).
CData own_gate(Vtestbench__Syms* s) { return static_cast<CData>(s->apb0.flag & 1); }
CData line_pick(Vtestbench__Syms* s) { return static_cast<CData>(s->apb0.lines[1]); }
void visited_block(Vtestbench__Syms* s) {
    s->apb0.flag = static_cast<CData>(s->apb0.flag + 1);
    if (s->apb0.flag & 1) s->apb0.other = static_cast<CData>(s->apb0.vec + s->apb0.lines[1]);
}
"""

CLASS = 'Vtestbench_amba_apb0_peripherals'


def ref(field, struct=CLASS):
    return (struct, field)


# Block: (the members it reads, the members it writes).
CASES = {
    'direct_write': ({ref('flag')}, {ref('lines')}),
    'write_through_reference': ({ref('flag')}, {ref('lines')}),
    'read_through_reference': ({ref('vec')}, {ref('flag')}),
    'either_side': (set(), {ref('vec'), ref('other')}),
    'reference_handed_on': ({ref('flag')}, {ref('lines')}),
    'record_reference': ({ref('en', 'Regs')}, {ref('count', 'Regs')}),
    'copy2_four': ({ref('flag')}, {ref('req_out'), ref('burst_out'), ref('lr_out'), ref('sc_out')}),
    'copy2_run': ({ref('flag')}, {ref('codes'), ref('run_lr'), ref('run_sc')}),
    'copy2_reads_through_pointer': ({ref('lr_out')}, {ref('codes')}),
    'lanes_by_reference': ({ref('flag')}, {ref('codes')}),
    'pointer_parameter': (set(), {ref('lines')}),
    'vector_store': (set(), {ref('quad')}),
    'address_plus_offset': ({ref('flag'), ref('req_out')}, {ref('lr_out'), ref('sc_out')}),
    'constexpr_count': (set(), {ref('codes'), ref('run_lr'), ref('run_sc')}),
    'lambda_helper': ({ref('flag')}, {ref('other')}),
    'pointer_in_own_record': ({ref('flag')}, {ref('lines')}),
}


# Copy 2's blocks that own bit 2 of `vec`: the failures the lint reports for each (the lint before
# the check by bit passed them all, as each writes a member its step owns).
BIT_CASES = {
    'copy2_helper': [],
    'copy2_reference': [],
    'copy2_mask': [],
    'copy2_set_and_cleared': [],
    'copy2_writes_bit_3': ['writes bit 3 of'],
    'copy2_writes_bit_0': ['writes bit 0 of', 'writes bit 0 of'],
    'copy2_writes_every_bit': ['writes every bit of'],
    'copy2_clears_every_bit': ['writes every bit of'],
}


# Copy 2's blocks that write through a member's address; the step owns bit 2 of the six vectors and
# writes codes[2] (and reads vec): the failures the lint reports, each by what it says (the lint before
# saw none of these writes: a member whose address is taken was only read).
POINTER_CASES = {
    'copy2_four': [],
    'copy2_four_of_3': [('writes bit 3 of %s.%s' % (CLASS, v),) for v in ('req_out', 'burst_out', 'lr_out', 'sc_out')],
    'copy2_run': [],
    'copy2_run_of_1': [('writes bit 1 of %s.run_lr' % CLASS,), ('writes bit 1 of %s.run_sc' % CLASS,),
                       ('writes %s.codes of element [1]' % CLASS,)],
    'copy2_run_past_pins': [('hands %s.codes to set_bits_of_eight' % CLASS, 'byte 7 from %s.codes' % CLASS,
                             'no static_assert pins')],
    'copy2_run_of_unknown_bits': [('hands %s.codes to set_bits_of_eight' % CLASS, 'which bits it writes is not known')],
    'copy2_unknown_helper': [('hands %s.lr_out to unknown_writer' % CLASS, 'does not know')],
    'copy2_unknown_helper_of_read': [('hands %s.vec to unknown_writer' % CLASS, 'does not know')],
    # A member the step writes whole, handed to a helper the lint cannot follow: what else the helper
    # writes is not known either (the lint before let this pass).
    'copy2_unknown_helper_of_whole': [('hands %s.codes to unknown_writer' % CLASS, 'does not know')],
    'copy2_reads_through_pointer': [],
    # A helper the lint parses is followed: it stores a whole byte of lr_out.
    'copy2_followed_helper': [('writes bit 0, 1, 3, 4, 5, 6, 7 of %s.lr_out' % CLASS,)],
    'copy2_pointer_variable': [],
    'copy2_pointer_variable_loop': [('writes %s.codes of element [1]' % CLASS,)],
    'copy2_bounded_by_condition': [],
    'copy2_any_element': [('writes %s.codes of element [0]' % CLASS,)],
    'copy2_offsetof_count': [('hands %s.codes to memset' % CLASS, 'the count of bytes it writes is not known')],
    'copy2_returned_address': [('hands %s.codes to an address' % CLASS, 'returned')],
    'copy2_vector_past_member': [('hands %s.quad to simde_mm_storeu_si128' % CLASS, 'byte 16 from %s.quad' % CLASS,
                                  'no static_assert pins')],
    'copy2_byte_by_reference': [('writes bit 0, 1, 3, 4, 5, 6, 7 of %s.%s' % (CLASS, v),)
                                for v in ('req_out', 'burst_out', 'lr_out', 'sc_out')],
}


class Accesses(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        model = os.path.join(cls.tmp.name, 'model')
        os.makedirs(model)
        cls.tu = os.path.join(model, 'unit.cpp')
        with open(cls.tu, 'w') as f:
            f.write(UNIT)
        cache = os.path.join(cls.tmp.name, 'cache')
        os.makedirs(cache)
        cls.program = lint.Program()
        cls.program.add(cls.tu, lint.extract(cls.tu, ['-std=c++17'], CLANG_QUERY, cache, b''))
        cls.program.pins = lint.layout_pins([UNIT])

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_each_block_reads_and_writes_what_it_names(self):
        for block, (want_reads, want_writes) in CASES.items():
            with self.subTest(block=block):
                reads, writes = lint.trace(self.program, self.tu, block)[:2]
                self.assertEqual(set(writes), want_writes)
                self.assertEqual(set(reads) - want_writes, want_reads)

    def test_a_copy_writes_only_its_own_bit(self):
        own = types.SimpleNamespace(struct=CLASS, field='vec', bit=2)
        for block, want in BIT_CASES.items():
            with self.subTest(block=block):
                step = types.SimpleNamespace(block=block, own=[own], writes=[])
                writes = lint.trace(self.program, self.tu, block)[1]
                got = lint.bit_checks(self.program, self.tu, step, writes, self.tmp.name)
                self.assertEqual(len(got), len(want), got)
                for message, part in zip(got, want):
                    self.assertIn(part + ' %s.vec' % CLASS, message)

    def test_writes_through_a_members_address(self):
        own = [lint.sets.Member('apb0', v, CLASS, v, bit=2)
               for v in ('req_out', 'burst_out', 'lr_out', 'sc_out', 'run_lr', 'run_sc')]
        writes = [lint.sets.Member('apb0', 'codes[2]', CLASS, 'codes', index=2)]
        for block, want in POINTER_CASES.items():
            with self.subTest(block=block):
                step = types.SimpleNamespace(block=block, own=own, writes=writes)
                t = lint.trace(self.program, self.tu, block)
                got = (lint.bit_checks(self.program, self.tu, step, t[1], self.tmp.name)
                       + lint.element_checks(step, t[5], self.tmp.name) + lint.pointer_checks(step, t[6], self.tmp.name))
                self.assertEqual(len(got), len(want), got)
                for parts in want:
                    self.assertTrue(any(all(p in g for p in parts) for g in got), (parts, got))

    def test_a_write_through_an_address_its_step_leaves_out_fails(self):
        # Each form of address above: the step that declares what the block writes passes; the step
        # without one of those members fails, naming it and the line of the write.
        for block in ('lanes_by_reference', 'pointer_parameter', 'vector_store', 'address_plus_offset',
                      'constexpr_count', 'lambda_helper', 'pointer_in_own_record', 'copy2_four', 'copy2_run'):
            want = sorted(CASES[block][1])
            writes = {k: lint.rel(w, self.tmp.name) for k, w in lint.trace(self.program, self.tu, block)[1].items()}
            for dropped in [None] + want:
                with self.subTest(block=block, dropped=dropped):
                    own = [types.SimpleNamespace(struct=st, field=fl) for st, fl in want if (st, fl) != dropped]
                    step = types.SimpleNamespace(block=block, own=own, writes=[])
                    got = lint.undeclared_writes(step, writes)
                    self.assertEqual(len(got), 0 if dropped is None else 1, got)
                    if dropped:
                        self.assertIn('writes %s.%s (model/unit.cpp:' % dropped, got[0])

    def test_a_copy_writes_only_its_own_element(self):
        own = lint.sets.Member('apb0', 'lines[2]', CLASS, 'lines', index=2)
        for block, want in (('copy2_line', 0), ('copy2_writes_line_0', 1)):
            with self.subTest(block=block):
                step = types.SimpleNamespace(block=block, own=[own], writes=[])
                got = lint.element_checks(step, lint.trace(self.program, self.tu, block)[5], self.tmp.name)
                self.assertEqual(len(got), want, got)
                if want:
                    self.assertIn('writes %s.lines of element [0]' % CLASS, got[0])

    def test_a_record_compares_what_it_declares(self):
        def member(field):
            return types.SimpleNamespace(struct=CLASS, field=field, instance='apb0', path=field)

        def part(compares, word_inputs=None, ignores=(), skips=()):
            p = lint.kept_follows.KeptPart('rec.parts', 'kept.follows:1')
            p.skips = list(skips)
            p.compares = [member(f) for f in compares]
            p.compare_lines = [[m] for m in p.compares]
            p.tests = ['rest_test']
            if word_inputs is not None:
                w = lint.kept_follows.Word('word_of', 'word_block', [], 'kept.follows:5')
                w.inputs = [lint.kept_follows.Input([member(f)], None, None, 'kept.follows:6') for f in word_inputs]
                w.ignores = [member(f) for f in ignores]
                p.words = [w]
            return p
        # (compares, the word's inputs, its ignores[, the part's skips]): the failures, by what they say.
        cases = [
            (['flag', 'vec'], None, (), []),
            (['flag'], None, (), ['reads %s.vec, which the part neither compares nor follows' % CLASS]),
            (['flag', 'vec', 'other'], None, (), ['compares %s.other, which its tests never read' % CLASS]),
            (['flag', 'vec'], ['flag'], ['vec'], []),
            (['flag'], ['flag'], [], ['reads %s.vec, which the part neither compares nor follows' % CLASS,
                                      'word_block reads %s.vec, which neither its input word' % CLASS]),
            (['flag', 'vec'], ['flag'], ['vec', 'lines'], ['ignores apb0.lines, which word_block never reads']),
            (['flag', 'vec'], ['flag'], ['vec'], [], ['word_block']),
            (['flag', 'vec'], ['flag'], ['vec'], ['skipped_block, which kept part rec.parts skips, reads %s.lines' % CLASS],
             ['skipped_block']),
        ]
        for compares, inputs, ignores, want, *skips in cases:
            with self.subTest(compares=compares, inputs=inputs, ignores=ignores, skips=skips):
                got = lint.compare_checks(self.program, self.tmp.name, part(compares, inputs, ignores, *skips))
                self.assertEqual(len(got), len(want), got)
                for part_text in want:
                    self.assertTrue(any(part_text in g for g in got), (part_text, got))

    def test_a_window_the_record_skips_reads_only_what_it_compares_and_follows(self):
        # The experiment of a unit's command block that reads a new copy of an input: once another
        # block's write of the copy is declared, the record's window must fail the lint until the
        # record compares the copy.
        def member(field):
            return types.SimpleNamespace(struct=CLASS, field=field, instance='apb0', path=field)
        blocks = {'_sequent__core__unit0_cmd': self.tu, '_sequent__core__unit1_cmd': self.tu}

        def part(skips, follows=('regs',)):
            p = lint.kept_follows.KeptPart('unitRec.parts', 'kept.follows:1')
            p.compares = [member('flag'), member('vec')]
            p.compare_lines = [[m] for m in p.compares]
            p.follows = [member(f) for f in follows]
            p.tests = ['rest_test']
            p.skips = list(skips)
            return p
        cases = [
            (part(['_sequent__core__unit0_*']), []),
            (part(['_sequent__core__unit[0-7]_*']),
             ['_sequent__core__unit1_cmd, which kept part unitRec.parts skips, reads %s.spare' % CLASS]),
            # The unit's registers, a struct's members, only as the record follows the struct.
            (part(['_sequent__core__unit0_*'], follows=()),
             ['_sequent__core__unit0_cmd, which kept part unitRec.parts skips, reads Regs.count']),
            (part(['_sequent__core__unit[89]_*']), ['skips _sequent__core__unit[89]_*, which names no block of the pass']),
        ]
        for p, want in cases:
            with self.subTest(skips=p.skips, follows=[m.field for m in p.follows]):
                got = lint.compare_checks(self.program, self.tmp.name, p, blocks)
                self.assertEqual(len(got), len(want), got)
                for text in want:
                    self.assertTrue(any(text in g for g in got), (text, got))

    def test_a_visit_holds_what_its_block_reads_and_writes(self):
        def member(field):
            return types.SimpleNamespace(struct=CLASS, field=field, instance='apb0', path=field)

        def visit(lines):
            p = lint.kept_follows.KeptPart('rec.parts', 'kept.follows:1')
            p.visit = lint.kept_follows.Visit('vis_set', 'visited_block', 'kept.follows:2')
            for n, (kind, fields, former) in enumerate(lines):
                v = lint.kept_follows.VisitValue(kind, 'kept.follows:%d' % (n + 3))
                v.members = [member(f) for f in fields]
                v.former = former
                p.visit.values.append(v)
            return p
        good = [('own', ['flag'], None), ('own', ['other'], None), ('gates', [], 'own_gate'),
                ('input', ['vec'], None), ('input', ['lines'], 'line_pick')]
        # The visit's lines: the failures, by what they say.
        cases = [
            (good, []),
            ([good[0], good[1], good[2], good[4]], ['visited_block reads %s.vec, which its visit vis_set' % CLASS]),
            ([good[0]] + good[2:], ['visited_block writes %s.other, which its visit vis_set' % CLASS]),
            (good + [('input', ['spare'], None)], ['holds apb0.spare, which visited_block never reads']),
            (good + [('own', ['spare'], None)], ['holds own apb0.spare, which visited_block neither reads']),
            (good[:2] + [('gates', [], 'line_pick')] + good[3:],
             ['line_pick, which forms a value of the visit vis_set, reads %s.lines, which no own line' % CLASS]),
            (good[:4] + [('input', ['lines', 'vec'], 'line_pick')],
             ['line_pick forms a value of apb0.vec, which it never reads']),
            (good[:4] + [('input', ['lines'], 'own_gate')],
             ['own_gate, which forms a value of the visit vis_set, reads %s.flag, which its line' % CLASS,
              'own_gate forms a value of apb0.lines, which it never reads']),
        ]
        for lines, want in cases:
            with self.subTest(lines=lines):
                got = lint.visit_checks(self.program, self.tmp.name, visit(lines))
                self.assertEqual(len(got), len(want), got)
                for part_text in want:
                    self.assertTrue(any(part_text in g for g in got), (part_text, got))


if __name__ == '__main__':
    if len(sys.argv) > 2 and sys.argv[1] == '--clang-query':
        CLANG_QUERY = sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
