// The pass's record of the sampled copies of computed clocks and resets (`__VinpClk__*`).
//
// An edge of a sampled copy is a change of the copy between two passes: the pass compares it with the
// value it recorded for it at the end of the previous pass (`__Vclklast__*`). The copies lie side by
// side in the top object, so the pass first compares all of them at once with the copies as the
// previous pass found them; when none moved, none has an edge and each recorded value already equals
// its copy, and the pass leaves out their edge tests and their recording.
//
// This record lives beside the model instances, not in them; a model that runs every block in full
// (Vtestbench__Syms::runAllBlocks) tests and records every copy on every pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/bits.h"

struct EdgeCopies {
    bool valid;              // `seen` holds the copies as the last pass found them
    unsigned char seen[64];  // the copies' bytes, in their order in the top object
};

// True when some copy differs from what the last pass found (or there is no record); records them.
// `copies` is the first copy, N the bytes from there to the first recorded value (the copies and
// nothing else).
template <std::size_t N>
inline __attribute__((always_inline)) bool edge_copies_moved(EdgeCopies& e, const unsigned char* copies, bool all) {
    static_assert(N <= sizeof e.seen, "the record holds every copy");
    if (!all && e.valid && !bytes_differ<N>(copies, e.seen)) return false;
    std::memcpy(e.seen, copies, N);
    e.valid = true;
    return true;
}
