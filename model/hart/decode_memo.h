// The decoder's control words of recently decoded instruction words, shared by the four harts.
//
// The opcode decode is a function of the instruction word alone, and the harts decode the same
// words again and again (a stalled stage sees its word on every clock, a loop brings its words back
// on every turn). The memo keeps, per entry, a word and its control word (each word in the entry
// its hash picks, replacing what was there); a decode of a kept word takes the kept control word.
//
// This bookkeeping lives beside the model instances, not in them (its values are a function of
// the word the decoder reads): the model state is exactly the state of a pass that decodes every
// word. A model that runs every block in full does not use it.
#pragma once

#include <cstdint>

#include "hart/decode_table.h"

struct HartDecodeMemo {
    struct Entry {
        bool valid;
        std::uint32_t word;  // the instruction word that `decoded` belongs to
        HartDecoded decoded;
    };
    static constexpr unsigned kEntries = 256;
    // The entry a word is kept in (a multiplicative hash of the whole word).
    static unsigned slot(std::uint32_t word) { return (word * 0x9E3779B1u) >> 24; }

    Entry entries[kEntries];
    std::uint64_t hits;  // decodes answered from the memo (for tests and measurements)
};
