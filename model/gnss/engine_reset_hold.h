// Skipping the reset writes of a hart's engine held in reset.
//
// While its reset is low, every clock edge of a hart's Viterbi decoder or extension control writes
// the same reset values into the engine's registers. Only the engine's own block writes those
// registers, so once one edge has written them, the next edges with the reset still
// low find them in place: the block then leaves them as they are and computes only what depends on
// its inputs. The first edge with the reset high ends the hold.
//
// This bookkeeping lives beside the model instances, not in them; it is a kept record of the
// activity layer (frame/kept_records.h), so a model that runs every block in full writes the reset
// values at every edge.
#pragma once

#include "frame/kept_records.h"

struct EngineResetHold {
    KeptParts parts;  // bit k: engine k's reset values are in place; kept: edges that found them so
};

struct EngineResetHolds {
    EngineResetHold viterbi, ise;
};

// True when the reset edge of engine k may leave the reset values in place; records the edge.
template <typename Syms>
inline bool reset_values_in_place(const Syms* s, EngineResetHold& h, int k) {
    const bool in_place = vt_kept::armed(s, h.parts, 1u << k) != 0;
    vt_kept::arm(s, h.parts, 1u << k);
    if (in_place) vt_kept::count(h.parts);
    return in_place;
}
