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
//   own;
// - execute (`execute`, combinational, late in the pass): held while `hart_rstn[k]` is low and the
//   pipeline registers and decode hold their reset values (their records are armed: their last runs
//   were in reset); then every forwarding row, the stage's kind flags, store type, ALU operation and
//   shift control are reset values, and it reads only the execute stage's operand words and fields
//   (`ex_imm`, `ex_imm_op`, `ex_upper_imm`, `ex_rs2_idx`, `ex_unsigned`, `ex_unsigned_b`,
//   `ex_branch_cond`), the register-file words (`rf_rs1_wt`, `core_bank_rf32_rdata_b`,
//   `core_bank_rf64_rdata_a`) and the floating-point write port (`fp_wr_en`; its index, word and the
//   compared source index only while it is enabled);
// - the combinational blocks of the memory stage, held like the execute stage (hart reset low,
//   pipeline registers and decode in reset: no valid instruction in any stage, the start-up sequence
//   at its start), each reading only the one-byte outputs listed here from outside those reset
//   values: the memory request (`mem_request`: `exc_valid[k]`, `retire[k]`), the request export
//   (`request_export`: none), the next PC with the privilege-filtered faults (`next_pc`: the data
//   access fault it selects, `pmp_data_fault[k]` in user mode, `pmp_data_lock_fault[k]` otherwise)
//   and the issue control (`issue_ctrl`: `fetch_access_fault`, `bus_access_error`,
//   `fp_disabled_fault`, `irq_accept`, `data_access_fault`, `bound_fault`, `mem_permit`) and the
//   commit control (`commit_ctrl`: its run enable bit of `hart_halted`, its bit of `hart_gate_vec`
//   and of `ise_reg_req_vec`, `run_permit`, `multicycle_idle`, `ise_permit`, `mem_permit`,
//   `resp_permit`; with no valid instruction it retires nothing, so the bus error and the
//   instruction's flags do not count);
// - the datapath registers (`datapath`, no reset) and their post stage (`datapath_post`): an edge at
//   which none of the datapath's conditional loads fires (no instruction moves or retires, no load
//   data, refill, FP operand, RAZE-DAV or FFT traffic, no device-7/8 request: the conditions are
//   listed beside its check, `vt_hart_quiet::datapathHeld` in hart_quiet_checks.h) writes copies of
//   its own registers, which only those loads change, and of a few declared inputs
//   (`HartDatapathInputs`: the RAZE-DAV command words, the memory-stage address, the local RAM's
//   index, write word and read enable, the debugger's device-7/8 selects). Such a run arms the record; the next edge with no conditional load and the same
//   inputs is skipped, and so is the post stage in the same pass (it reads only the datapath's
//   registers and its own). The delay lines of the sample streams and the APB read capture follow
//   their inputs at every clock: they run in place of the skipped datapath
//   (`hart_datapath_every_clock`). The check does not need the reset: it is made for held harts
//   only as theirs is the one datapath that stays quiet.
// - the sample streams' delay lines in that every-clock part (`HartStreamLines`): their step reads
//   only its own registers (the stage bytes and valid shift registers) and its sources (the auxiliary
//   channels' bytes and valid bits, the playback sample and its valid bit), and it and the full
//   datapath are the only writers of those registers and of the lines' outputs. A step that left the
//   registers as they were is recorded with its sources; the next every-clock run that finds the same
//   sources would write what is there, and leaves the lines out (the time word's line still moves).
//   Any run of the full datapath (the datapath's check lets it through, the hart is not held, a
//   settle) drops the record.
//
// - derived blocks (the generator's `HART_DERIVED`: issue enable, local RAM index, ALU result):
//   combinational blocks of the hart, each the only writer of its outputs, that read only bytes
//   written by the blocks above (of the same hart) and a few declared bytes from elsewhere (listed
//   beside each check, hart_quiet_checks.h). Every run of a block above that its check lets through
//   while the hart is held counts in `runs[k]`, and so does every settle of the whole model (which
//   runs every block outside the pass); a derived block of a held hart whose last run saw the same
//   count and the same declared bytes is skipped.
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
    std::uint64_t inputs;    // a short list of declared inputs, packed, as the last run in reset read them
    std::uint64_t skipped;   // edges skipped so far (for tests and measurements)
};

// The execute stage's declared inputs in reset (the write port's index and word, and the source index
// compared with it, as 0 while the port is off).
struct HartExecuteInputs {
    QData rf64A, fpWrData;
    IData imm, rf32B, rs1Wt;
    CData immOp, upperImm, rs2Idx, isUnsigned, unsignedB, branchCond, fpWrEn, fpWrIndex, rs1PortIdx;
};

// What the datapath reads from outside its own registers at an edge that loads none of its
// conditional registers (the check beside the datapath, hart/hart_datapath.cpp).
struct HartDatapathInputs {
    IData iseCmd[3];         // the RAZE-DAV command registers (copied at every clock)
    IData memAddr;           // the memory-stage address (the pending response-stage address)
    IData fftRamWdata;       // the local RAM's write word and index (pending post values)
    SData lramIndex;
    CData lramRdEn;          // the local RAM's read enable
    CData dev7Sel, dev8Sel;  // the debugger's device-7 and device-8 selects (read-word holds)
};

// The part of hart k's datapath that runs at every clock: the sample-stream delay lines (the time
// word's included) and the APB read capture (hart/hart_datapath.cpp).
void hart_datapath_every_clock(Vtestbench__Syms* __restrict vlSymsp, int k);

// The sample streams' delay lines of a held hart, as its every-clock part last stepped them.
struct HartStreamLines {
    bool armed;              // that step left the lines' registers as they were, with the sources below
    std::uint64_t aux;       // the auxiliary channels' seven bytes (bytes 0-6) and valid bits (byte 7)
    std::uint32_t play;      // the playback sample (bits 7:0) and its valid bit (bits 15:8)
    std::uint64_t skipped;   // steps left out so far (for tests and measurements)
};

// A combinational block of a held hart computed from the outputs of the blocks above (the held
// blocks of the same hart) and a few declared bytes of its own (`HART_DERIVED`, hart_quiet_checks.h).
struct HartDerivedBlock {
    bool armed;              // the block ran with its hart held, after the producer runs recorded below
    std::uint64_t runs;      // HartQuiet::runs[k] at that run
    std::uint64_t inputs;    // its declared bytes from elsewhere, packed, as that run read them
    std::uint64_t skipped;   // passes skipped so far (for tests and measurements)
};

struct HartQuiet {
    HartHeldBlock mem[4];        // memory-access controller (entry select and memory access)
    HartHeldBlock pipeline[4];   // pipeline registers
    HartHeldBlock decode[4];     // decode
    HartHeldBlock execute[4];    // execute
    HartHeldBlock memRequest[4], requestExport[4], nextPc[4], issueCtrl[4], commitCtrl[4];  // memory stage
    HartHeldBlock datapath[4];   // datapath registers but the every-clock part, and their post stage
    HartDatapathInputs datapathInputs[4];  // the datapath's declared inputs as its last quiet run read them
    HartStreamLines streams[4];  // the sample streams' delay lines in the datapath's every-clock part
    IData pipelineLdBankLo[4];   // the pipeline's declared inputs as its last run in reset read them
    IData pipelineCmPcHalf[4];
    IData decodeTrapPc[4];       // the decode's declared input as its last run in reset read it
    HartExecuteInputs executeInputs[4];  // the execute's declared inputs as its last run in reset read them
    // Runs of the held blocks of hart k while it is held (every check above that lets its block run
    // counts one), and settles of the whole model: the derived blocks below read what only those
    // blocks write, so an unchanged count means unchanged inputs.
    std::uint64_t runs[4];
    HartDerivedBlock issueEnable[4], localRamIndex[4], aluResult[4];  // derived blocks (`HART_DERIVED`)
};

namespace vt_hart_quiet {

// Once per pass with an edge: bit k set when hart k's reset is low; drops the records of the others.
unsigned open(Vtestbench__Syms* __restrict vlSymsp);

// The whole model was settled (every block run outside the pass): the derived blocks run again, and
// the held harts' sample-stream lines step again.
void settled(Vtestbench__Syms* __restrict vlSymsp);

// Where a block of held hart k is triggered, the pass calls its check, `vt_hart_quiet::<group>Held`
// (hart_quiet_checks.h, inline): true when the pass may skip it (the records are kept).

}  // namespace vt_hart_quiet
