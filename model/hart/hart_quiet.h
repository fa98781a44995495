// Skipping the blocks of a hart held in reset.
//
// A hart that is held in reset (never started, or stopped by a reset request) runs its reset paths at
// every clock edge, writing the same values again. The blocks below are skipped while their reset is
// held: each one's reset path writes only bytes that no other block writes, as a function of its
// reset input and of a short list of bytes it reads from outside its own reset values (declared per
// block below, beside its check). Once the block has run with its reset low, a later edge that finds
// the reset still low and the declared bytes as that run read them would write what is already there:
// the block is skipped. A run with the reset high (or any pass in which the hart's reset is high)
// ends the skip; the next run in reset starts it again.
//
// Per block, what its reset path reads (everything else it reads is one of its own reset values):
// - memory-access controller (`mem_entry_select`, `mem_access`): its reset `hart_mem_rstn[k]`
//   only; the two halves run and skip together (same trigger; the entry select decides for both,
//   as the memory access undoes the staging flags the entry select leaves in its reset path);
// - pipeline registers (`pipeline`): its reset `hart_rstn[k]`, the datapath's `ld_bank_lo[k]`
//   (the register-write stage's system read word) and `cm_pc_half[k]` (the trap PC);
// - decode (`decode`): its reset `hart_rstn[k]` and the pipeline's `pipe_trap_pc[k]` (the trap value
//   offered to the CSR file), and the two resets its reset path holds low (`hart_mem_rstn[k]`,
//   `hart_ise_rstn[k]`: edge signals, which a test may drive; they must still be low); everything else it reads in reset is a reset value of the pipeline
//   registers (the fetched pair, the stage and trap flags), which run in reset in the same pass
//   before it (the same trigger, the same reset byte: nothing writes it in between), or one of its
//   own.
//
// The pass first finds the harts whose reset is low (`open`, once per pass with an edge); only their
// blocks are checked, and the records of the other harts are dropped, as their blocks run in full.
// This bookkeeping lives beside the model instances (Vtestbench__Syms::hartQuiet), not in them: the
// model state is exactly the state of a pass that runs every block. A model that runs every block in
// full (Vtestbench__Syms::runAllBlocks) never skips.
#pragma once

#include <cstdint>

#include "verilated.h"

class Vtestbench__Syms;

struct HartHeldBlock {
    bool armed;              // the block's last run was in reset, with the inputs recorded below
    std::uint64_t skipped;   // edges skipped so far (for tests and measurements)
};

struct HartQuiet {
    HartHeldBlock mem[4];        // memory-access controller (entry select and memory access)
    HartHeldBlock pipeline[4];   // pipeline registers
    HartHeldBlock decode[4];     // decode
    IData pipelineLdBankLo[4];   // the pipeline's declared inputs as its last run in reset read them
    IData pipelineCmPcHalf[4];
    IData decodeTrapPc[4];       // the decode's declared input as its last run in reset read it
};

namespace vt_hart_quiet {

// Once per pass with an edge: bit k set when hart k's reset is low; drops the records of the others.
unsigned open(Vtestbench__Syms* __restrict vlSymsp);

// Where a block of held hart k is triggered: true when the pass may skip it (the records are kept).
bool memHeld(Vtestbench__Syms* __restrict vlSymsp, int k);
bool pipelineHeld(Vtestbench__Syms* __restrict vlSymsp, int k);
bool decodeHeld(Vtestbench__Syms* __restrict vlSymsp, int k);

}  // namespace vt_hart_quiet
