// Four harts at once: a per-hart CData[4] array read as one 32-bit word, byte k belonging to hart k.
// A term is a word of byte lanes each holding 0 or 1.
#pragma once

#include <cstdint>
#include <cstring>

#include "verilated.h"

namespace hart_lanes {

using Lanes = std::uint32_t;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte k of a lane word is element k of its array");

constexpr Lanes kOnes = 0x01010101u;

inline Lanes load(const CData (&a)[4]) {
    Lanes v;
    std::memcpy(&v, a, sizeof v);
    return v;
}
inline void store(CData (&a)[4], Lanes v) { std::memcpy(a, &v, sizeof v); }
// 1 in each lane whose byte is not 0.
inline Lanes nz(Lanes x) { return (((((x & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | x) >> 7) & kOnes); }
// Bits 3:0 of a per-hart vector as lanes, and back (bit 0 of each lane), each by one multiply:
// bit k of v lands at bits k + 7j, which is lane k's bit 0 for j = k only; bit 0 of lane k lands
// at bits 8k + 24 - 7j, which is bit 24 + k for j = k only (the other terms lie below bit 24 without
// meeting, or above bit 31).
inline Lanes fromBits(unsigned v) { return ((v & 0xFu) * 0x00204081u) & kOnes; }
inline unsigned toBits(Lanes b) { return ((b & kOnes) * 0x01020408u) >> 24; }
// Each lane of 0 or 1 spread to 0x00 or 0xFF.
inline Lanes spread(Lanes b) { return b * 0xFFu; }

}  // namespace hart_lanes
