// The decoder's control words of recently decoded instruction words, shared by the four harts.
//
// The opcode decode is a function of the instruction word alone, and the harts decode the same
// words again and again (a stalled stage sees its word on every clock, a loop brings its words back
// on every turn). The memo keeps, per entry, a word and its control word (each word in the entry
// its hash picks, replacing what was there); a decode of a kept word takes the kept control word.
//
// Each entry also holds the control word as the decode stage writes it into the state: the bytes
// of the two runs of per-hart output arrays (`kLaneBytes`) as hart 0's, each output at byte 0 of its
// four and the other three bytes 0. Hart k's bytes lie k bytes further on, so the stage merges the
// lanes into the state from byte k of each run on, 16 bytes at a time (hart/hart_decode.cpp).
//
// This record lives beside the model instances, not in them (its values are a function of the word
// the decoder reads): the model state is exactly the state of a pass that decodes every word. It is
// a kept record of the activity layer (frame/kept_records.h) with one part: its entries may be
// taken. Nothing that part follows can move (a control word is a function of its word alone), so
// an unarmed memo is one the decoder has not used since the record was unarmed: the decode fills
// the entry it needs and arms the part. A model that runs every block in full does not use it.
#pragma once

#include <cstdint>

#include "frame/kept_records.h"
#include "hart/decode_table.h"

struct HartDecodeMemo {
    // The decoder outputs from id_alu_op to id_redirect (32 arrays) and from id_csr to trap_entry
    // (12 arrays): 128 and 48 bytes.
    static constexpr unsigned kRunABytes = 128, kRunCBytes = 48, kLaneBytes = kRunABytes + kRunCBytes;
    struct Entry {
        bool valid;
        std::uint32_t word;  // the instruction word that `decoded` belongs to
        HartDecoded decoded;
        alignas(16) std::uint8_t lanes[kLaneBytes];  // `decoded` as the state holds hart 0's bytes
    };
    static constexpr unsigned kEntries = 256;
    // The entry a word is kept in (a multiplicative hash of the whole word).
    static unsigned slot(std::uint32_t word) { return (word * 0x9E3779B1u) >> 24; }

    KeptParts parts;  // bit 0: the entries may be taken; kept: decodes answered from the memo
    Entry entries[kEntries];
};
