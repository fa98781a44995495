// The byte compare and the byte-lane helpers of frame/bits.h against plain loops over the bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "frame/bits.h"

namespace {

// Every length the compare takes apart differently (empty, one byte, the 2/4/8-byte pairs, the
// 16-byte chunks with and without an overlapping last one), a difference of one bit at each byte.
template <std::size_t N>
void expect_compare_finds_each_byte() {
    unsigned char a[N + 8];
    unsigned char b[N + 8];
    for (std::size_t i = 0; i < sizeof a; ++i) a[i] = b[i] = static_cast<unsigned char>(0x5A ^ i);
    b[N] ^= 0xFF;  // past the stretch: never looked at
    EXPECT_EQ(differing_bits(a, b, N), 0U) << N;
    EXPECT_FALSE(bytes_differ<N>(a, b)) << N;
    for (std::size_t at = 0; at < N; ++at) {
        for (const unsigned char flip : {0x01, 0x80}) {
            b[at] ^= flip;
            EXPECT_NE(differing_bits(a, b, N), 0U) << N << " bytes, byte " << at << " bit " << +flip;
            EXPECT_TRUE(bytes_differ<N>(a, b)) << N << " bytes, byte " << at << " bit " << +flip;
            b[at] ^= flip;
        }
    }
}

template <std::size_t... N>
void expect_compare_finds_each_byte_of(std::index_sequence<N...>) {
    (expect_compare_finds_each_byte<N>(), ...);
}

TEST(Bits, ByteCompareSeesEveryByteOfEveryLengthAndNothingPast) {
    expect_compare_finds_each_byte_of(std::make_index_sequence<50>());
}

// Every length 0 to 8: byte k of the stretch is byte k of the word, and the word's bytes above the
// stretch are 0 (nothing past it lands in the word).
template <unsigned N>
void expect_load_takes_exactly_the_stretch() {
    unsigned char bytes[9];
    for (unsigned i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(0x81 + 0x11 * i);
    std::uint64_t expected = 0;
    for (unsigned k = 0; k < N; ++k) expected |= std::uint64_t{bytes[k]} << 8 * k;
    EXPECT_EQ(load_bytes<N>(bytes), expected) << N << " bytes";
}

template <unsigned... N>
void expect_load_takes_exactly_the_stretch_of(std::integer_sequence<unsigned, N...>) {
    (expect_load_takes_exactly_the_stretch<N>(), ...);
}

TEST(Bits, ByteLoadOfEveryLengthIsTheBytesInOrder) {
    expect_load_takes_exactly_the_stretch_of(std::make_integer_sequence<unsigned, 9>());
}

std::uint64_t nonzero_bytes_by_loop(std::uint64_t x) {
    std::uint64_t r = 0;
    for (unsigned k = 0; k < 8; ++k) r |= static_cast<std::uint64_t>(((x >> 8 * k) & 0xFF) != 0) << k;
    return r;
}

unsigned nonzero_lanes16_by_loop(std::uint64_t x) {
    unsigned r = 0;
    for (unsigned k = 0; k < 4; ++k) r |= static_cast<unsigned>(((x >> 16 * k) & 0xFFFF) != 0) << k;
    return r;
}

// Words built from lane values at the carry trick's edges (0, lowest bit, highest bit, all but the
// highest bit, all), next to each other in every combination of two lanes.
TEST(Bits, NonzeroLanesMatchTheLanesOneByOne) {
    const unsigned byte_values[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    for (unsigned i = 0; i < 8; ++i) {
        for (unsigned j = 0; j < 8; ++j) {
            for (unsigned u : byte_values) {
                for (unsigned v : byte_values) {
                    const std::uint64_t x = (std::uint64_t{u} << 8 * i) | (std::uint64_t{v} << 8 * j);
                    ASSERT_EQ(nonzero_bytes(x), nonzero_bytes_by_loop(x)) << std::hex << x;
                }
            }
        }
    }
    const unsigned lane_values[] = {0x0000, 0x0001, 0x00FF, 0x0100, 0x7FFF, 0x8000, 0xFFFF};
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j) {
            for (unsigned u : lane_values) {
                for (unsigned v : lane_values) {
                    const std::uint64_t x = (std::uint64_t{u} << 16 * i) | (std::uint64_t{v} << 16 * j);
                    ASSERT_EQ(nonzero_lanes16(x), nonzero_lanes16_by_loop(x)) << std::hex << x;
                }
            }
        }
    }
}

TEST(Bits, HartLanesConvertEveryVectorBothWays) {
    using namespace hart_lanes;
    for (unsigned v = 0; v < 16; ++v) {
        const CData expected[4] = {static_cast<CData>(v & 1), static_cast<CData>(v >> 1 & 1),
                                   static_cast<CData>(v >> 2 & 1), static_cast<CData>(v >> 3 & 1)};
        CData a[4];
        store(a, from_bits(v | 0xF0));  // bits above 3 are not harts
        EXPECT_EQ(std::memcmp(a, expected, 4), 0) << v;
        EXPECT_EQ(to_bits(load(a)), v);
        EXPECT_EQ(spread(load(a)), (v & 1 ? 0xFFu : 0) | (v & 2 ? 0xFF00u : 0) | (v & 4 ? 0xFF0000u : 0) |
                                       (v & 8 ? 0xFF000000u : 0))
            << v;
        // Any non-zero byte counts as the hart's 1.
        const CData values[4] = {static_cast<CData>(v & 1 ? 0x80 : 0), static_cast<CData>(v & 2 ? 0x01 : 0),
                                 static_cast<CData>(v & 4 ? 0xFF : 0), static_cast<CData>(v & 8 ? 0x7F : 0)};
        EXPECT_EQ(nz(load(values)), from_bits(v)) << v;
    }
}

}  // namespace
