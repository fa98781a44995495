/*
 * Checks how MemoryImage packs added byte runs into chunks of at most 1024 bytes, how lookup and
 * sorting treat overlapping chunks, and how the byte order helpers convert words. A table drives
 * one parameterized test, which fills its adds from a running counter, compares the chunk shapes
 * and bounds, then reads the same bytes back in add order. The other tests work on one small image
 * or chunk that each step changes, so their statements depend on their order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "file/MemoryImage.h"

namespace {

struct Add {
    std::uint32_t address;
    std::uint32_t length;
};

struct ChunkShape {
    std::uint32_t address;
    std::uint32_t length;
    bool operator==(const ChunkShape& o) const { return address == o.address && length == o.length; }
};

// Hex is sticky on a stream, so the switch back to decimal keeps the length, and whatever is
// printed next, out of base 16.
std::ostream& operator<<(std::ostream& os, const ChunkShape& c)
{
    return os << std::hex << "{0x" << c.address << ", " << std::dec << c.length << "}";
}

struct ImageCase {
    const char* name;
    std::vector<Add> adds;
    std::vector<ChunkShape> chunks;
    // The end is exclusive: one add of no bytes at 0x8000 gives 0x8000 for both bounds.
    std::uint32_t lowest;
    std::uint32_t highestEnd;
};

std::ostream& operator<<(std::ostream& os, const ImageCase& c) { return os << c.name; }

// In TopUpThenNewChunk the second add's first 4 bytes fill the chunk from 1020 to 1024, and the
// other 12 start a new one at 1024. In EndSaturatesAtTop, 0xFFFFFFF0 + 32 would pass 32 bits, so
// the end is capped at 0xFFFFFFFF while the chunk keeps all 32 bytes.
const ImageCase kImageCases[] = {
    {"ConsecutiveAddsShareAChunk", {{0, 16}, {16, 16}, {32, 16}}, {{0, 48}}, 0, 48},
    {"TopUpThenNewChunk", {{0, 1020}, {1020, 16}}, {{0, 1024}, {1024, 12}}, 0, 1036},
    {"LongRunSplits", {{0x100, 2048}}, {{0x100, 1024}, {0x500, 1024}}, 0x100, 0x900},
    {"LongRunWithRemainder", {{0x100, 2049}}, {{0x100, 1024}, {0x500, 1024}, {0x900, 1}}, 0x100, 0x901},
    {"OutOfOrderKeepsAddOrder", {{0x20, 16}, {0x10, 16}}, {{0x20, 16}, {0x10, 16}}, 0x10, 0x30},
    {"EmptyAddOnlyWidensBounds", {{0x8000, 0}}, {}, 0x8000, 0x8000},
    {"RepeatedAddressNotMerged", {{0, 4}, {0, 4}}, {{0, 4}, {0, 4}}, 0, 4},
    {"EndSaturatesAtTop", {{0xFFFFFFF0, 32}}, {{0xFFFFFFF0, 32}}, 0xFFFFFFF0, 0xFFFFFFFF},
};

class ImageAdds : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageAdds, BuildsChunks)
{
    const ImageCase& c = GetParam();
    MemoryImage image;
    std::uint32_t total = 0;
    // Starts at 1 so that the first bytes differ from the zeros expected past a chunk's end; it
    // wraps to 0 after 255.
    std::uint8_t next = 1;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> written;
    for (const Add& add : c.adds) {
        std::vector<std::uint8_t> bytes(add.length);
        for (std::uint32_t i = 0; i < add.length; ++i) {
            bytes[i] = next++;
            written.emplace_back(add.address + i, bytes[i]);
        }
        image.add(add.address, bytes.data(), add.length);
        total += add.length;
    }

    std::vector<ChunkShape> shapes;
    for (const Chunk& chunk : image)
        shapes.push_back({chunk.address(), chunk.length()});
    EXPECT_EQ(c.chunks, shapes);
    EXPECT_EQ(c.lowest, image.lowestAddress());
    EXPECT_EQ(c.highestEnd, image.highestEndAddress());
    EXPECT_EQ(total, image.totalLength());

    // The bytes arrive in order across chunk boundaries, and nothing follows them.
    std::size_t k = 0;
    for (const Chunk& chunk : image) {
        // Runs to the capacity, not the length, so the unused tail is checked too; the ASSERT
        // stops at the first stray byte.
        for (std::uint32_t i = 0; i < Chunk::kCapacity; ++i) {
            if (i < chunk.length())
                EXPECT_EQ(written[k++].second, chunk.data()[i]);
            else
                ASSERT_EQ(0, chunk.data()[i]) << "byte " << i << " past the end";
        }
    }
    EXPECT_EQ(written.size(), k);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Adds, ImageAdds, testing::ValuesIn(kImageCases),
                         [](const testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

TEST(MemoryImageLookup, FirstChunkInListOrderAnswers)
{
    MemoryImage image;
    const std::uint8_t a[4] = {1, 2, 3, 4};
    const std::uint8_t b[4] = {9, 9, 9, 9};
    image.add(0x10, a, 4);
    image.add(0x12, b, 4);
    // Both chunks hold 0x12: the first covers 0x10 to 0x13 and answers with its third byte, 3, not
    // the second chunk's 9.
    EXPECT_EQ(3, image.byteAt(0x12));
    EXPECT_EQ(9, image.byteAt(0x14)); // the first address past the first chunk: the second one answers
    EXPECT_EQ(9, image.byteAt(0x15));
    EXPECT_EQ(0, image.byteAt(0x16));
    EXPECT_FALSE(image.contains(0x0F));
    EXPECT_TRUE(image.contains(0x10));
    EXPECT_FALSE(image.contains(0x16)); // the end of the last chunk is outside it

    image.sortByAddress();
    image.add(Chunk(0x0, 2, a));
    image.sortByAddress();
    std::vector<std::uint32_t> order;
    for (const Chunk& chunk : image)
        order.push_back(chunk.address());
    EXPECT_EQ((std::vector<std::uint32_t>{0x0, 0x10, 0x12}), order);

    // A repeated address added last: the sort keeps the chunks of one address in the order they
    // were added, so the first one added still answers.
    const std::uint8_t c[2] = {7, 7};
    // The last chunk now ends at 0x16, so this add joins nothing and becomes a chunk of its own.
    image.add(0x10, c, 2);
    image.sortByAddress();
    order.clear();
    for (const Chunk& chunk : image)
        order.push_back(chunk.address());
    EXPECT_EQ((std::vector<std::uint32_t>{0x0, 0x10, 0x10, 0x12}), order);
    EXPECT_EQ(1, image.byteAt(0x10));
    // The length tells the two chunks at 0x10 apart: 4 bytes for the first added, 2 for the later
    // one.
    EXPECT_EQ(4u, image.findChunk(0x10)->length());
}

TEST(ChunkOperations, AppendEndAndSwap)
{
    const std::uint8_t bytes[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    Chunk chunk(0x1000, 1022);
    // Only 1024 - 1022 = 2 bytes fit; append returns the number taken, and 0 once the chunk is
    // full.
    EXPECT_EQ(2u, chunk.append(bytes, 6));
    EXPECT_EQ(1024u, chunk.length());
    EXPECT_EQ(0x11, chunk.data()[1022]);
    EXPECT_EQ(0u, chunk.append(bytes, 6));

    Chunk top(0xFFFFFFFE, 1);
    EXPECT_EQ(0xFFFFFFFFu, top.end());
    EXPECT_EQ(0xFFFFFFFFu, Chunk(0xFFFFFFFE, 4).end());

    Chunk partial(0, 6, bytes);
    // Six bytes count as two words, rounded up. The swap reverses whole words, so the second, 55
    // 66 00 00 with its zero padding, becomes 00 00 66 55.
    EXPECT_EQ(2u, partial.words());
    partial.swapWords();
    const std::uint8_t swapped[8] = {0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0x66, 0x55};
    EXPECT_EQ(0, std::memcmp(swapped, partial.data(), 8));

    EXPECT_EQ(1024u, Chunk(0, 5000).length());
    // Positions beyond the capacity are held at one past the last byte; word 300 would start at
    // byte 1200.
    EXPECT_EQ(partial.data() + 1024, partial.byte(5000));
    EXPECT_EQ(partial.data() + 1024, partial.word(300));
}

// A cleared chunk is an empty one at address 0: it ends there, holds no byte and reads back zeros.
TEST(ChunkOperations, ClearLeavesAnEmptyChunkAtZero)
{
    const std::uint8_t bytes[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    Chunk chunk(0x2000'0040, 4, bytes);
    chunk.clear();
    EXPECT_EQ(0u, chunk.address());
    EXPECT_EQ(0u, chunk.length());
    EXPECT_EQ(0u, chunk.end());
    EXPECT_EQ(0u, chunk.words());
    EXPECT_FALSE(chunk.contains(0x2000'0040));
    const std::uint8_t zeros[4] = {};
    EXPECT_EQ(0, std::memcmp(zeros, chunk.data(), 4));

    // Appending to it starts a run at address 0.
    EXPECT_EQ(4u, chunk.append(bytes, 4));
    EXPECT_EQ(4u, chunk.end());
    EXPECT_TRUE(chunk.contains(0));
    EXPECT_FALSE(chunk.contains(0x2000'0040));
}

TEST(ByteOrder, SwapsAndConverts)
{
    EXPECT_EQ(0x44332211u, byteSwap32(0x11223344u));
    const std::uint8_t stored[4] = {0x11, 0x22, 0x33, 0x44};
    std::uint32_t raw;
    // Copying the bytes gives the word as this host would load it, without an alignment or
    // aliasing problem.
    std::memcpy(&raw, stored, 4);
    // Whatever the host, the first stored byte becomes the low byte of a
    // little-endian word and the high byte of a big-endian one.
    EXPECT_EQ(0x44332211u, littleEndianToHost(raw));
    EXPECT_EQ(0x11223344u, bigEndianToHost(raw));
    if (hostIsLittleEndian()) {
        EXPECT_EQ(0xCAFEBABEu, littleEndianToHost(0xCAFEBABEu));
        EXPECT_EQ(byteSwap32(0xCAFEBABEu), bigEndianToHost(0xCAFEBABEu));
    }
}

} // namespace
