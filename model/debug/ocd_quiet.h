// Skipping the debugger's clock edges while no client talks to it.
//
// The debugger's domain is three blocks in one pass (reset cause and reply sequencer, command
// engine, bank selects), all on the rising clk and the falling ext_rstn. Only these blocks write
// the debugger's registers and outputs. At rest (enabled, not resetting, no dump, the engine idle
// with no access step and no capture pending) the blocks read, besides those registers, only a short
// list of inputs, one word per block: the resets and reset strobes, the debug channel's byte and its
// valid flag, the harts' device-11 write strobes, the stop word the engine's stop rule forms, and the
// debug enable. The words' inputs are declared once, in the part's block of
// tools/schedule/designs/kept.follows; their functions (`link_inputs`, `command_inputs`, `bank_inputs`,
// debug/ocd_inputs.h) are generated from it, and the read-set lint fails a block that reads a member
// outside its word, the registers and the members the declaration says it reads only off the rest.
//
// An edge that starts at rest is tracked: the registers are recorded where the first block starts and
// compared after the last one. When the edge left them as they were, the next edge with the same
// inputs would too, and would write the same outputs: each block then skips, as long as the blocks
// before it in the pass skipped and its own inputs are those of the tracked edge. A byte on the
// debug channel, a device-11 write, a stop or a reset changes an input and the blocks run again.
// The bank selects' write words also pass on the banks' fill words, which move with the harts'
// refills: a skipped bank-select block still forms those words.
//
// This bookkeeping lives beside the model instances (Vtestbench__Syms::ocdQuiet), not in them: the
// model state is exactly the state of a pass that runs every block. Whether the tracked edge left the
// registers as they were is a kept record of the activity layer (frame/kept_records.h, bit 0 of
// `parts`; its count the edges skipped), so a model that runs every block in full never skips.
#pragma once

#include <cstdint>

#include "frame/kept_records.h"

constexpr unsigned kOcdQuietRegisterBytes = 640;  // the debugger's registers and outputs (checked)

struct OcdQuiet {
    KeptParts parts;      // bit 0: the tracked edge left the registers as they were
    bool tracking;        // this edge started at rest: its registers are compared after the last block
    bool linkSkipped;     // this edge skipped the reset-cause block
    bool commandsSkipped; // this edge skipped the reset-cause block and the command engine
    std::uint64_t link, commands, bank;  // each block's inputs at the tracked edge
    unsigned char registers[kOcdQuietRegisterBytes];  // the registers where the tracked edge started
};
