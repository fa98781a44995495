// The pass's record of the sampled copies of computed clocks and resets (`__VinpClk__*`).
//
// An edge of a sampled copy is a change of the copy between two passes: the pass compares it with the
// value it recorded for it at the end of the previous pass (`__Vclklast__*`). The copies lie side by
// side in the top object, so the pass first compares all of them at once with the copies as the
// previous pass found them; when none moved, none has an edge and each recorded value already equals
// its copy, and the pass leaves out their edge tests and their recording.
//
// The record is a kept record (frame/kept_records.h): part i, copy i (the copy's byte in the top
// object), is armed while `seen` holds it as the last pass found it and its recorded value equals it.
// The pass arms every part when it takes the copies; the frame's settle unarms them all, and a model
// that runs every block in full (Vtestbench__Syms::runAllBlocks) arms none, so it tests and records
// every copy on every pass. Nothing is counted: the record is used by every pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/bits.h"
#include "frame/Vtestbench.h"
#include "frame/kept_records.h"

struct EdgeCopies {
    KeptParts parts;         // bit i: copy i as `seen` holds it is the one the last pass found
    unsigned char seen[64];  // the copies' bytes, in their order in the top object
};

// The copies that differ from what the last pass found, by group, and records them: 0 when none
// moved, else bit g set when a copy of group g moved (every bit when a part is unarmed). The groups
// divide the copies in their order, group g ending before byte Ends[g] and the last one at the end
// (the pass computes and records the edges of a group only when one of its copies moved). The
// copies are the top object's, from its first (`sampled_copies`) over `kSampledCopyBytes` bytes (the
// copies and nothing else).
template <unsigned... Ends, typename Syms>
inline __attribute__((always_inline)) std::uint64_t edge_copies_moved(const Syms* s, EdgeCopies& e,
                                                                      const Vtestbench& t) {
    constexpr std::size_t N = Vtestbench::kSampledCopyBytes;
    static_assert(N <= sizeof e.seen && N <= 64, "the record holds every copy, a part each");
    constexpr std::uint64_t kAll = N == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << N) - 1;
    constexpr unsigned kEnds[] = {Ends..., static_cast<unsigned>(N)};
    constexpr unsigned kGroups = sizeof kEnds / sizeof kEnds[0];
    const unsigned char* const copies = t.sampled_copies();
    std::uint64_t moved = (std::uint64_t{1} << kGroups) - 1;
    if (vt_kept::armed(s, e.parts, kAll) == kAll) {
        if (!bytes_differ<N>(copies, e.seen)) return 0;
        moved = 0;
        unsigned from = 0;
        for (unsigned g = 0; g < kGroups; ++g) {
            if (differing_bits(copies + from, e.seen + from, kEnds[g] - from) != 0) moved |= std::uint64_t{1} << g;
            from = kEnds[g];
        }
    }
    std::memcpy(e.seen, copies, N);
    vt_kept::arm(s, e.parts, kAll);
    return moved;
}
