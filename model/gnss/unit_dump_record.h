// The correlator units' published dumps that are current.
//
// A unit's dump publication (the 24-bit dumps, their packs and the sequencers' copies) follows the
// accumulate-and-dump block's dump registers, which only that block writes, and only for the
// channels that it clears or dumps at an edge. The block clears a channel's bit here when it may
// have changed the channel's dumps; the publication recomputes only the channels whose bit is clear
// and then sets them all. All bits start clear (everything recomputed once). This bookkeeping lives
// beside the model instances, not in them; a model that runs every block in full
// (Vtestbench__Syms::runAllBlocks) recomputes every channel at every edge.
#pragma once

#include "verilated.h"

struct UnitDumpRecord {
    CData current[8];  // unit u: bit ch set while channel ch's published dumps follow its registers
};
