// The correlator units' published dumps that are current.
//
// A unit's dump publication (the 24-bit dumps, their packs and the sequencers' copies) follows the
// accumulate-and-dump block's dump registers, which only that block writes, and only for the
// channels that it clears or dumps at an edge. The block unarms a channel's part here when it may
// have changed the channel's dumps; the publication recomputes only the channels whose part is
// unarmed and then arms them all. All parts start unarmed (everything recomputed once). This
// bookkeeping lives beside the model instances, not in them; it is a kept record of the activity
// layer (frame/kept_records.h), so a model that runs every block in full recomputes every channel at
// every edge.
#pragma once

#include "frame/kept_records.h"

struct UnitDumpRecord {
    KeptParts parts;  // bit 8u + ch: unit u's channel ch's published dumps follow its registers (not
                      // counted, as the tap products' record)
};
