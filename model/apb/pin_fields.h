// Word operations on the pins' per-pin fields: the 24 pins' byte arrays (one CData per pin),
// their packed forms (2 or 3 bits per pin) and single bit planes (bit p = pin p). Each helper
// gives the same bits as a loop over the pins, eight pins per 64-bit word.
#pragma once

#include <cstdint>
#include <cstring>

#include "verilated.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte p of a word is pin p's byte");

namespace pin_fields {

constexpr std::uint64_t kByteLsb = 0x0101010101010101ULL;

inline std::uint64_t load8(const CData* b) {
    std::uint64_t v;
    std::memcpy(&v, b, sizeof v);
    return v;
}

inline void store8(CData* b, std::uint64_t v) { std::memcpy(b, &v, sizeof v); }

// Bit j of bytes b[0..7] as bits 0..7.
inline unsigned plane8(const CData* b, unsigned j) {
    return static_cast<unsigned>((((load8(b) >> j) & kByteLsb) * 0x0102040810204080ULL) >> 56);
}

// Bit j of the 24 pins' bytes as a 24-bit plane.
inline IData plane(const CData* b, unsigned j) {
    return plane8(b, j) | plane8(b + 8, j) << 8 | plane8(b + 16, j) << 16;
}

// Eight 2-bit fields (bits 2i..2i+1 of v) as eight bytes.
inline std::uint64_t spread2(unsigned v) {
    std::uint64_t y = v & 0xFFFF;
    y = (y | (y << 24)) & 0x000000FF000000FFULL;
    y = (y | (y << 12)) & 0x000F000F000F000FULL;
    y = (y | (y << 6)) & 0x0303030303030303ULL;
    return y;
}

// Eight 3-bit fields (bits 3i..3i+2 of v) as eight bytes.
inline std::uint64_t spread3(unsigned v) {
    std::uint64_t y = v & 0xFFFFFF;
    y = (y | (y << 20)) & 0x00000FFF00000FFFULL;
    y = (y | (y << 10)) & 0x003F003F003F003FULL;
    y = (y | (y << 5)) & 0x0707070707070707ULL;
    return y;
}

// The low three bits of eight bytes as eight 3-bit fields (the inverse of spread3).
inline unsigned gather3(std::uint64_t y) {
    y &= 0x0707070707070707ULL;
    y = (y | (y >> 5)) & 0x003F003F003F003FULL;
    y = (y | (y >> 10)) & 0x00000FFF00000FFFULL;
    y = (y | (y >> 20)) & 0xFFFFFF;
    return static_cast<unsigned>(y);
}

// The 72-bit value of three words as three 24-bit groups (pins 0-7, 8-15, 16-23).
inline void split72(const IData* w, unsigned g[3]) {
    g[0] = w[0] & 0xFFFFFF;
    g[1] = ((w[0] >> 24) | (w[1] << 8)) & 0xFFFFFF;
    g[2] = ((w[1] >> 16) | (w[2] << 16)) & 0xFFFFFF;
}

// Stores three 24-bit groups as bits 0..71 of three words; bits 72..95 are kept.
inline void join72(IData* w, const unsigned g[3]) {
    w[0] = g[0] | (g[1] << 24);
    w[1] = (g[1] >> 8) | (g[2] << 16);
    w[2] = (w[2] & ~0xFFu) | (g[2] >> 16);
}

}  // namespace pin_fields
