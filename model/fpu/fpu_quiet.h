// Skipping the FPUs while they have no operation.
//
// The FPUs' blocks (arbiters, operation chains and division unit, result hold, iteration stages,
// intake and result return, division output stage, exec functions, result selection, status
// unpack) read and write only the FPUs' own state (`FpuState` without the atomic operations' ALU,
// and the iteration chain's fed-back words `fpu_iter_in`), and read four kinds of inputs, all in
// the arbiters: the FPU resets, the harts' request words (only a word with its valid bit counts),
// and, while an arbiter latches an operation (state 1), its holder's operands and rounding mode.
// Those inputs and the compared state are declared in tools/schedule/designs/kept.follows; the code
// that takes and compares them is generated from there (fpu/fpu_inputs.h), and the read-set lint
// holds the FPU blocks' reads to the declaration.
//
// A cycle runs from one pass in which an arbiter runs (a rising clk edge or a falling FPU reset)
// to the next. When a whole cycle, every pass of it including at least one pass without an
// arbiter (the falling clock's), left the FPUs' state exactly as it found it, the next cycle with
// the same inputs leaves it as it is again: every pass of it is skipped, until the inputs differ
// at a cycle's start or a reset changes in between. The datapath block, which runs in every pass
// after all the other FPU blocks but the status unpack, ends each pass's bookkeeping.
//
// This bookkeeping lives beside the model instances (Vtestbench__Syms::fpuQuiet), not in them: the
// model state is exactly the state of a pass that runs every block. The recorded cycle and the
// tracked one are the parts of a kept record of the activity layer (frame/kept_records.h), so a model
// that runs every block in full neither records nor skips.
#pragma once

#include <cstdint>
#include <cstring>

#include "frame/kept_records.h"
#include "verilated.h"

class Vtestbench__Syms;

constexpr unsigned kFpuQuietStateBytes = 2048;  // the FPUs' state without the atomic ALU (checked)

// The FPUs' inputs at a cycle's start, normalised: a request word without its valid bit as 0, the
// operands and rounding mode as 0 unless the arbiter latches (state 1), then its holder's.
struct FpuQuietInputs {
    std::uint64_t small;     // resets, request words and rounding modes, one byte each
    std::uint64_t rs[2][3];  // per FPU: the latched holder's three operands
};

// The parts of FpuQuiet::parts.
enum : std::uint64_t {
    kFpuRecorded = 1,  // the recorded cycle left the state as it found it
    kFpuTracking = 2,  // the current cycle runs and is compared against the recorded state
};

struct FpuQuiet {
    bool opened;    // this pass has opened its cycle (an arbiter ran)
    bool skip;      // the current cycle's passes skip the FPU blocks
    KeptParts parts;  // kFpuRecorded, kFpuTracking; kept: cycles skipped so far
    bool clean;     // every pass of the tracked cycle so far left the recorded state
    bool sawPlainPass;  // the tracked cycle had a pass without an arbiter
    FpuQuietInputs inputs;                      // the inputs of the recorded cycle
    unsigned char state[kFpuQuietStateBytes];   // the state at the recorded cycle's start
};

namespace vt_fpu_quiet {

// Where the two FPU resets lie in the recorded inputs' word (its low bytes, as the reset members lie
// in the state; fpu_quiet.cpp holds this against the generated word's layout).
constexpr std::uint64_t kResetBits = 0x0101;

// The first arbiter's entry in a pass: opens the cycle. True when the cycle's passes skip the FPU
// blocks.
bool open_cycle(Vtestbench__Syms* __restrict vlSymsp);

// A tracked cycle's pass ends: whether it kept the recorded state.
void pass_end_tracked(Vtestbench__Syms* __restrict vlSymsp);

// At each arbiter's entry: opens the cycle in the first arbiter of a pass. True when the cycle's
// passes skip the FPU blocks. (Templates, inlined into the blocks, so that the symbol table's type is
// complete where they are used.)
template <typename Syms>
inline bool open(Syms* __restrict vlSymsp) {
    const FpuQuiet& q = vlSymsp->fpuQuiet;
    if (q.opened) return q.skip;
    return open_cycle(vlSymsp);
}

// At the end of the datapath block, in every pass: records whether the pass kept the state.
template <typename Syms>
inline void pass_end(Syms* __restrict vlSymsp) {
    FpuQuiet& q = vlSymsp->fpuQuiet;
    if (q.skip) {
        // A reset that moved between two cycle starts ends the skip; the cycle runs on unrecorded.
        const auto& c = vlSymsp->core;
        static_assert(sizeof c.fpu_rstn == 2);
        std::uint16_t rstn;
        std::memcpy(&rstn, c.fpu_rstn, sizeof rstn);
        if ((rstn & kResetBits) != (q.inputs.small & kResetBits)) {
            q.skip = false;
            vt_kept::invalidate(q.parts);
        }
    } else if (vt_kept::armed(vlSymsp, q.parts, kFpuTracking) && q.clean) {
        pass_end_tracked(vlSymsp);
    }
    q.opened = false;
}

}  // namespace vt_fpu_quiet
