// Per-channel values of a correlator unit as rows: the eight channels' bytes in one 64-bit word
// (channel c in byte c), and channel masks (channel c in bit c). The front end and the
// accumulate-and-dump blocks work on whole rows where their arithmetic allows.
#pragma once

#include <cstdint>
#include <cstring>
#include <simde/x86/sse2.h>

#include "verilated.h"

namespace unit_rows {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

inline uint64_t row(const CData (&v)[8]) {
    uint64_t w;
    std::memcpy(&w, v, sizeof w);
    return w;
}
inline void put_row(CData (&v)[8], uint64_t w) { std::memcpy(v, &w, sizeof w); }

// Five per-tap bytes (tap k in byte k) as one word, and back.
inline uint64_t row5(const CData* v) {
    uint32_t lo;
    std::memcpy(&lo, v, sizeof lo);
    return lo | static_cast<uint64_t>(v[4]) << 32;
}
inline void put_row5(CData* v, uint64_t w) {
    const uint32_t lo = static_cast<uint32_t>(w);
    std::memcpy(v, &lo, sizeof lo);
    v[4] = static_cast<CData>(w >> 32);
}

// Bit 0 of each byte gathered into a channel mask.
inline unsigned low_bits(uint64_t r) { return static_cast<unsigned>(((r & kOnes) * 0x0102040810204080ULL) >> 56); }

// The channels whose bytes are not zero.
inline unsigned nonzero(uint64_t r) { return low_bits((((r & kLow7) + kLow7) | r) >> 7); }

// A channel mask as a row of bytes: 0xFF for the channels in it, 0 for the others.
inline uint64_t bytes(unsigned mask) {
    const uint64_t x = (mask & 0xFF) * kOnes & 0x8040201008040201ULL;
    return (((x + kLow7) | x) >> 7 & kOnes) * 0xFF;
}

// Bytes of a and b below 2^n (n at most 7): 0xFF where a >= b, else 0.
inline uint64_t at_least(uint64_t a, uint64_t b, unsigned n) {
    const uint64_t top = kOnes << n;
    return (((a | top) - b) >> n & kOnes) * 0xFF;
}

// The channels whose bytes of a are at least those of b (both below 2^n, n at most 7).
inline unsigned at_least_mask(uint64_t a, uint64_t b, unsigned n) { return low_bits(((a | kOnes << n) - b) >> n); }

// Bytes of a and b: 0xFF where they are equal, else 0.
inline uint64_t equal(uint64_t a, uint64_t b) {
    const uint64_t x = a ^ b;
    return ~(((((x & kLow7) + kLow7) | x) >> 7 & kOnes) * 0xFF);
}

// Four consecutive rows of 4-bit values (a[8r + c]: row r, channel c; the bits above the low four
// ignored) compared at once: bit 8r + c set where a's value is at least b's.
inline uint32_t at_least_rows4(const CData* a, const CData* b) {
    const simde__m128i k15 = simde_mm_set1_epi8(15);
    const auto load = [&k15](const CData* p) {
        return simde_mm_and_si128(simde_mm_loadu_si128(reinterpret_cast<const simde__m128i*>(p)), k15);
    };
    const simde__m128i a0 = load(a), a1 = load(a + 16), b0 = load(b), b1 = load(b + 16);
    const unsigned lo = static_cast<unsigned>(simde_mm_movemask_epi8(simde_mm_cmpeq_epi8(simde_mm_max_epu8(a0, b0), a0)));
    const unsigned hi = static_cast<unsigned>(simde_mm_movemask_epi8(simde_mm_cmpeq_epi8(simde_mm_max_epu8(a1, b1), a1)));
    return lo | hi << 16;
}

}  // namespace unit_rows
