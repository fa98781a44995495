// Helpers of the correlator units' accumulate-and-dump block and its support blocks: sign
// extension of the narrow two's-complement values into wide words, and the packing of
// per-channel fields into arrays of 32-bit words (channel 0 in the least significant bits).
#pragma once

#include <cstdint>

#include "verilated.h"

// The low `width` bits of v as a two's-complement value, sign-extended to 64 bits. Every widening
// of the unit's values (20-bit sums, 36-bit averages, 33-bit operands, 64-bit products) goes
// through here.
inline uint64_t unit_sext(uint64_t v, unsigned width) {
    const uint64_t m = width >= 64 ? ~0ULL : (1ULL << width) - 1;
    v &= m;
    if (width < 64 && ((v >> (width - 1)) & 1)) v |= ~m;
    return v;
}

// The low `width` bits of unit_sext(v, from).
inline uint64_t unit_sext_to(uint64_t v, unsigned from, unsigned width) {
    const uint64_t m = width >= 64 ? ~0ULL : (1ULL << width) - 1;
    return unit_sext(v, from) & m;
}

// A 32-bit value widened to a 33-bit multiplier operand: bit 32 a copy of bit 31.
inline QData unit_operand33(IData v) { return unit_sext_to(v, 32, 33); }

// Field of `width` bits (at most 32) at bit `pos` of a pack of 32-bit words.
inline void unit_pack_put(IData* words, unsigned pos, unsigned width, IData v) {
    const uint64_t m = ((1ULL << width) - 1) << (pos & 31);
    const uint64_t f = (static_cast<uint64_t>(v) << (pos & 31)) & m;
    const unsigned w = pos >> 5;
    words[w] = static_cast<IData>((words[w] & ~m) | f);
    if ((m >> 32) != 0) words[w + 1] = static_cast<IData>((words[w + 1] & ~(m >> 32)) | (f >> 32));
}

inline IData unit_pack_get(const IData* words, unsigned pos, unsigned width) {
    const unsigned w = pos >> 5, sh = pos & 31;
    uint64_t v = words[w] >> sh;
    if (sh + width > 32) v |= static_cast<uint64_t>(words[w + 1]) << (32 - sh);
    return static_cast<IData>(v & ((1ULL << width) - 1));
}
