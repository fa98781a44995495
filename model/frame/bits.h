// Bits, bytes and byte lanes: single bits of the core's vectors, the byte compare of two stretches
// of state, and arrays of bytes read as one word of lanes (byte k of the word is element k).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "verilated.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte k of a lane word is element k of its array");

// ---- Single bits (bit k of a per-hart vector belongs to hart k) ----

inline bool bit(unsigned v, unsigned k) { return (v >> k) & 1U; }

inline CData with_bit(CData v, unsigned k, bool b) {
    return static_cast<CData>((v & ~(1U << k)) | (static_cast<unsigned>(b) << k));
}

// Sets bit k of v to bit 0 of b.
inline void set_bit(CData& v, unsigned k, unsigned b) { v = with_bit(v, k, b & 1U); }

// ---- Byte compare ----

// The bits in which two stretches of n bytes differ, folded into one word (0: equal), compared in
// registers, no library call: 16 bytes at a time (the last 16 overlapping the ones before when n is
// not a multiple), and a stretch shorter than that as two words of the widest size that fits, the
// second one ending at its last byte (overlapping the first when n is not twice the size).
// Inlined, so that with n known when the caller is compiled it is a straight run of loads.
__attribute__((always_inline)) inline std::uint64_t differing_bits(const unsigned char* a, const unsigned char* b,
                                                                  unsigned n) {
    if (n >= 16) {
        typedef std::uint64_t Pair __attribute__((vector_size(16)));
        Pair d = {0, 0};
        const auto chunk = [&](unsigned i) __attribute__((always_inline)) {
            Pair x, y;
            std::memcpy(&x, a + i, 16);
            std::memcpy(&y, b + i, 16);
            d |= x ^ y;
        };
        for (unsigned i = 0; i + 16 <= n; i += 16) chunk(i);
        if (n % 16 != 0) chunk(n - 16);
        return d[0] | d[1];
    }
    if (n >= 8) {
        std::uint64_t x0, y0, x1, y1;
        std::memcpy(&x0, a, 8);
        std::memcpy(&y0, b, 8);
        std::memcpy(&x1, a + n - 8, 8);
        std::memcpy(&y1, b + n - 8, 8);
        return (x0 ^ y0) | (x1 ^ y1);
    }
    if (n >= 4) {
        std::uint32_t x0, y0, x1, y1;
        std::memcpy(&x0, a, 4);
        std::memcpy(&y0, b, 4);
        std::memcpy(&x1, a + n - 4, 4);
        std::memcpy(&y1, b + n - 4, 4);
        return (x0 ^ y0) | (x1 ^ y1);
    }
    if (n >= 2) {
        std::uint16_t x0, y0, x1, y1;
        std::memcpy(&x0, a, 2);
        std::memcpy(&y0, b, 2);
        std::memcpy(&x1, a + n - 2, 2);
        std::memcpy(&y1, b + n - 2, 2);
        return static_cast<std::uint16_t>((x0 ^ y0) | (x1 ^ y1));
    }
    return n ? static_cast<unsigned char>(a[0] ^ b[0]) : 0;
}

// True when the N bytes at a and b differ.
template <std::size_t N>
__attribute__((always_inline)) inline bool bytes_differ(const unsigned char* a, const unsigned char* b) {
    return differing_bits(a, b, N) != 0;
}

// ---- Byte lanes ----

// N bytes (0 to 8) as the low bytes of a word, loaded in at most three pieces of 4, 2 and 1 bytes
// joined in registers. A memcpy of three, five, six or seven bytes into a word may be compiled as the
// pieces stored on the stack and read back as one word, a load that waits for those stores.
template <unsigned N>
__attribute__((always_inline)) inline std::uint64_t load_bytes(const unsigned char* p) {
    static_assert(N <= 8, "one word");
    if constexpr (N == 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    } else if constexpr (N >= 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v | (load_bytes<N - 4>(p + 4) << 32);
    } else if constexpr (N >= 2) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v | (load_bytes<N - 2>(p + 2) << 16);
    } else if constexpr (N == 1) {
        return p[0];
    } else {
        return 0;
    }
}

// The bytes of a word that are not 0, byte k as bit k: bit 7 of each byte is set where its low seven
// bits carry into it or it was set; the multiply gathers those bits to bits 56..63 (no two terms meet).
inline std::uint64_t nonzero_bytes(std::uint64_t x) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t top = (((x & kLow7) + kLow7) | x) & ~kLow7;
    return ((top >> 7) * 0x0102040810204080ULL) >> 56;
}

// The 16-bit lanes of a word that are not 0, lane k as bit k (the same with four lanes of 16 bits).
inline unsigned nonzero_lanes16(std::uint64_t x) {
    constexpr std::uint64_t kLow15 = 0x7FFF7FFF7FFF7FFFULL;
    const std::uint64_t top = (((x & kLow15) + kLow15) | x) & ~kLow15;
    return static_cast<unsigned>(((top >> 15) * 0x0001000200040008ULL) >> 48) & 0xF;
}

// Four harts at once: a per-hart CData[4] array read as one 32-bit word, byte k belonging to hart k.
// A term is a word of byte lanes each holding 0 or 1.
namespace hart_lanes {

using Lanes = std::uint32_t;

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
inline Lanes from_bits(unsigned v) { return ((v & 0xFu) * 0x00204081u) & kOnes; }
inline unsigned to_bits(Lanes b) { return ((b & kOnes) * 0x01020408u) >> 24; }
// Each lane of 0 or 1 spread to 0x00 or 0xFF.
inline Lanes spread(Lanes b) { return b * 0xFFu; }

}  // namespace hart_lanes
