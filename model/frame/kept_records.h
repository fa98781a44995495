// Kept records: the activity layer's one interface to the records that blocks keep beside the
// instances for work finer than a step (a channel's products, a bank's packed words, a hart's
// region tables, a group of outputs), and their list.
//
// A kept record holds, for each of its parts (a bit of `KeptParts::armed`), values a block formed
// and what it formed them from, or its producers' word that they are still current. The block asks
// the layer which parts it may take as they are (`vt_kept::armed`), forms the others, and arms what
// it formed (`vt_kept::arm`); a producer that moves what a part follows unarms it
// (`vt_kept::invalidate`), and `vt_kept::count` keeps the work left out (the differential test
// names the counts that moved in a tick that differs; the correlator units' records, used by every
// unit at every edge, count nothing: that costs their clock measurably). In a model that runs every block in full
// (Vtestbench__Syms::runAllBlocks) no part is armed and none arms: the blocks there form everything
// at every run, so the block's code never asks which model it runs in; a short path that keeps no
// record (inputs at rest: return) asks `vt_kept::may_rest`. The frame's settle unarms every listed
// record (`vt_kept::invalidate_all`).
//
// Every kept record is one line of VT_KEPT_RECORDS below: its place in the symbol table and what its
// parts hold (the blocks that take from each are in the kept records' test, which fails for a line
// without them; what each part follows is in tools/schedule/designs/kept.follows, which the read-set
// lint holds the blocks to). A record whose shape the declared layer cannot express yet is listed
// here, not tested by hand in its block.
#pragma once

#include <cstdint>

// A kept record's parts: bit i set while part i holds what its block last formed.
struct KeptParts {
    std::uint64_t armed;
    std::uint64_t kept;  // parts (or runs) left as they were, for tests and measurements
};

// X(record, parts, what they hold): every kept record, a member of Vtestbench__Syms, and its parts.
#define VT_KEPT_RECORDS(X)                                                                                 \
    X(csrDerived, parts, "the CSR file's register-following outputs (bit 0)")                               \
    X(unitTaps, parts, "the units' tap products: bit u, unit u's record of codes and sample values")       \
    X(unitDumps, parts, "the units' published dumps: bit 8u + ch, unit u's channel ch")                    \
    X(unitCmds, levels, "the units' scaled lock levels: bit u, unit u's record of levels and shifts")      \
    X(unitCmds, routes, "the units' sample routing: bit u, unit u's routing table")                       \
    X(pmpTables, parts, "the register stage's PMP region tables: bit k, hart k's tables hold its record")  \
    X(bankRead, pack, "the banks' packed read words: bit k, bank k's packing follows its read registers") \
    X(bankRead, capture, "the core's copies of the packed read words: bit k, bank k's copies are current") \
    X(sysBusRest, parts, "the system bus's next values at rest (bit 0)")                                    \
    X(ocdCaptureLoads, held, "the debugger's capture groups: bit g, group g's next values equal its registers") \
    X(engineResetHolds, viterbi.parts, "the Viterbi decoders held in reset: bit k, hart k's reset values in place") \
    X(engineResetHolds, ise.parts, "the extension controls held in reset: bit k, hart k's reset values in place") \
    X(fpuQuiet, parts, "the FPUs with no operation: kFpuRecorded, kFpuTracking (fpu/fpu_quiet.h)")                           \
    X(ocdQuiet, parts, "the debugger's edges at rest: bit 0, the tracked edge left its registers as they were")              \
    X(apbQuiet, sample_capture.parts, "the sample capture unit's idle edge: bit 0, its last run left its set as it was")     \
    X(pmpMemo, parts, "the PMP checks' memos: bit 2k + copy, hart k's memo of that copy holds a kept result")                \
    X(decodeMemo, parts, "the decoder's memo of control words: bit 0, its entries may be taken")                             \
    X(macStage, copies, "the memory-access controllers' staging copies: bit k, hart k's copies hold its registers")          \
    X(macStage, rest, "the memory-access controllers at rest: bit k, hart k's last memory-access run left it so")            \
    X(macStage, entry, "the memory-access controllers' skipped entry selects: bit k, hart k's of this edge") \
    X(unitQuiet, parts, "the correlator units' quiet windows: bit u, unit u's last tracked edge left it as it was") \
    X(edgeCopies, parts, "the pass's sampled clock copies: bit i, copy i is as the last pass found and recorded it")

namespace vt_kept {

// The parts of `which` that a block may take as they are (none in a model run in full).
template <typename Syms>
inline __attribute__((always_inline)) std::uint64_t armed(const Syms* s, const KeptParts& r, std::uint64_t which) {
    return s->runAllBlocks ? 0 : r.armed & which;
}

// The parts of `which` now hold what their block formed (not in a model run in full).
template <typename Syms>
inline __attribute__((always_inline)) void arm(const Syms* s, KeptParts& r, std::uint64_t which) {
    if (!s->runAllBlocks) r.armed |= which;
}

// What the parts of `which` follow may have moved: the block forms them at its next run.
inline __attribute__((always_inline)) void invalidate(KeptParts& r, std::uint64_t which = ~std::uint64_t{0}) {
    r.armed &= ~which;
}

// Work left out: n parts (or one run) taken as they were.
inline __attribute__((always_inline)) void count(KeptParts& r, std::uint64_t n = 1) { r.kept += n; }

// Whether a block may take a short path that finds its inputs at rest, with no record (never in a
// model run in full, whose blocks take their full paths).
template <typename Syms>
inline __attribute__((always_inline)) bool may_rest(const Syms* s) {
    return !s->runAllBlocks;
}

// Every listed record unarmed (the settle writes anywhere).
template <typename Syms>
inline void invalidate_all(Syms* s) {
#define VT_KEPT_INVALIDATE(record, parts, what) invalidate(s->record.parts);
    VT_KEPT_RECORDS(VT_KEPT_INVALIDATE)
#undef VT_KEPT_INVALIDATE
}

}  // namespace vt_kept
