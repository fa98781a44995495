// Skipping the datapath of a hart held in reset.
//
// A hart that is held in reset (never started, or stopped by a reset request) runs its reset paths at
// every clock edge, writing the same values again. Its memory-access controller, pipeline registers,
// decode, execute stage, the memory stage's combinational blocks and the blocks computed from them
// (issue enable, local RAM index, ALU result) are `held` steps of the activity layer
// (tools/schedule/designs/hart.sets): skipped while their reset stays low and what they read in reset
// is unchanged. The datapath has no reset; its skip is kept here:
//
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
// The pass first finds the harts whose reset is low (`open`, once per pass with an edge); only their
// datapaths are checked, and the records of the other harts are dropped, as their datapaths run in full.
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

struct HartQuiet {
    HartHeldBlock datapath[4];   // datapath registers but the every-clock part, and their post stage
    HartDatapathInputs datapathInputs[4];  // the datapath's declared inputs as its last quiet run read them
    HartStreamLines streams[4];  // the sample streams' delay lines in the datapath's every-clock part
};

namespace vt_hart_quiet {

// Once per pass with an edge: bit k set when hart k's reset is low; drops the records of the others.
unsigned open(Vtestbench__Syms* __restrict vlSymsp);

// The whole model was settled (every block run outside the pass): the held harts' sample-stream lines
// step again.
void settled(Vtestbench__Syms* __restrict vlSymsp);

// Where the datapath of held hart k is triggered, the pass calls its check, `vt_hart_quiet::datapathHeld`
// (hart_quiet_checks.h, inline): true when the pass may skip it (the records are kept).

}  // namespace vt_hart_quiet
