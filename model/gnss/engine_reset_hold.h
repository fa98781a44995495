// Skipping the reset writes of a hart's engine held in reset.
//
// While its reset is low, every clock edge of a hart's Viterbi decoder or extension control writes
// the same reset values into the engine's registers. Only the engine's own block writes those
// registers, so once one edge has written them, the next edges with the reset still
// low find them in place: the block then leaves them as they are and computes only what depends on
// its inputs. The first edge with the reset high ends the hold.
//
// This bookkeeping lives beside the model instances, not in them; a model that runs every block in
// full (Vtestbench__Syms::runAllBlocks) writes the reset values at every edge.
#pragma once

#include <cstdint>

struct EngineResetHold {
    bool held[4];            // the engine's reset values are in place
    std::uint64_t kept[4];   // edges that found them in place (for tests and measurements)
};

struct EngineResetHolds {
    EngineResetHold viterbi, ise;
};

// True when the reset edge of engine k may leave the reset values in place; records the edge.
inline bool reset_values_in_place(EngineResetHold& h, int k, bool runAllBlocks) {
    const bool in_place = h.held[k] && !runAllBlocks;
    h.held[k] = true;
    h.kept[k] += in_place;
    return in_place;
}
