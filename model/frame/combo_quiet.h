// Skipping combinational blocks on a pass with no edge.
//
// A pass in which no clock rose and no reset fell (the falling half of every clock) calls no triggered
// block: only the always-run blocks move anything. A combinational block computes its outputs from
// what it reads; when nothing it reads has moved since its last run, and nothing else has written its
// outputs, running it again writes what is already there. The blocks below are skipped on such a pass
// when the few bytes that can move there (declared per block, beside its check) keep the values of its
// last run. Every other byte the block reads or writes is written only by triggered blocks that come
// before it in the schedule: they ran before its last run (a pass with an edge always runs it), and no
// triggered block has run since.
//
// Per block, what can move its bytes after it runs (the blocks after it in the schedule, the always-run
// blocks, the host):
// - the harts' hazards and the system bus's next state (`_combo__core__hazards_bus_arbiter`): of its
//   reads, the atomic operation's result word `amo_result` and the harts' memory flags `fpu_busy[4]`,
//   both written by the FPUs' datapath block on every pass (the result follows the comparison bit of
//   the pass before). The blocks after it in the schedule (local bus read path, bank request and
//   index words, Viterbi and FFT register reads, APB request hold, the memory side's unpacking) write
//   none of its reads or outputs, nor do the other always-run blocks; the host writes only ports;
// - the unpacking of the register-file read indices (`_combo__sim__bank_rf_index_unpack`): it reads
//   only `core.bank_rf_rd_index`, which the hazards block writes right before it, and it alone writes
//   the bank ports' `rf_rd_index`: skipped when the hazards block was skipped in the same pass.
//
// The time-zero settle writes anywhere: it drops the records. This bookkeeping lives beside the model
// instances (Vtestbench__Syms::comboQuiet), not in them; a model that runs every block in full
// (Vtestbench__Syms::runAllBlocks) never skips.
#pragma once

#include <cstdint>
#include <cstring>

#include "verilated.h"

struct ComboQuiet {
    bool valid;                 // the hazards block ran since the last settle, with the bytes below
    bool hazardsSkipped;        // the hazards block was skipped in this pass (set on a pass with no edge)
    std::uint32_t fpuBusy;      // core.fpu_busy[0..3] at its last run
    IData amoResult;            // core.amo_result at its last run
    std::uint64_t skipped;      // passes whose hazards block was skipped
    std::uint64_t woken;        // passes with no edge that ran it because a declared byte had moved
};

namespace vt_combo_quiet {

// On a pass with no edge: true when the hazards block may be skipped.
template <typename Syms>
inline bool hazardsHeld(Syms* s) {
    ComboQuiet& q = s->comboQuiet;
    std::uint32_t busy;
    std::memcpy(&busy, s->core.fpu_busy, sizeof busy);
    const bool same = q.valid && busy == q.fpuBusy && s->core.amo_result == q.amoResult;
    q.hazardsSkipped = same;
    q.skipped += same;
    q.woken += q.valid && !same;
    return same;
}

// After every run of the hazards block.
template <typename Syms>
inline void hazardsRan(Syms* s) {
    ComboQuiet& q = s->comboQuiet;
    std::memcpy(&q.fpuBusy, s->core.fpu_busy, sizeof q.fpuBusy);
    q.amoResult = s->core.amo_result;
    q.valid = true;
}

// On a pass with no edge, after the hazards block's check.
template <typename Syms>
inline bool bankRfIndexUnpackHeld(Syms* s) {
    return s->comboQuiet.hazardsSkipped;
}

template <typename Syms>
inline void bankRfIndexUnpackRan(Syms*) {}

}  // namespace vt_combo_quiet
