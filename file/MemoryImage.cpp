/*
 * Keeps the bytes of an image as a list of chunks of at most 1024 bytes and answers lookups by
 * address. Added runs are first counted into the address limits and the total, then fill up the
 * last chunk if they continue it, and are cut into new chunks otherwise. Lookups walk the list
 * from the front. The free functions at the end convert 32-bit words between byte orders.
 */
#include "file/MemoryImage.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t saturatingEnd(std::uint32_t address, std::uint32_t length)
{
    // Added in 64 bits, since a 32-bit sum could wrap to a small address and pass for a low end.
    std::uint64_t end = std::uint64_t(address) + length;
    return end >= 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(end);
}

} // namespace

Chunk::Chunk(std::uint32_t address, std::uint32_t length)
    : address_(address), length_(std::min(length, kCapacity))
{
    std::memset(data_, 0, sizeof data_);
}

Chunk::Chunk(std::uint32_t address, std::uint32_t length, const std::uint8_t* bytes)
    : Chunk(address, length)
{
    if (length_ > 0)
        std::memcpy(data_, bytes, length_);
}

void Chunk::clear()
{
    address_ = 0;
    length_ = 0;
    std::memset(data_, 0, sizeof data_);
}

std::uint32_t Chunk::end() const
{
    return saturatingEnd(address_, length_);
}

std::uint8_t* Chunk::byte(std::uint32_t i)
{
    return data_ + std::min(i, kCapacity);
}

std::uint8_t* Chunk::word(std::uint32_t i)
{
    // An index past the last word is clamped to 256, which gives the pointer just past the array:
    // it may be compared but not dereferenced.
    return data_ + 4 * std::min(i, kCapacity / 4);
}

bool Chunk::contains(std::uint32_t a) const
{
    return address_ <= a && a < std::uint32_t(address_ + length_);
}

std::uint32_t Chunk::append(const std::uint8_t* bytes, std::uint32_t n)
{
    // Bytes that do not fit are left to the caller, which must look at the returned count.
    std::uint32_t k = std::min(n, kCapacity - length_);
    if (k > 0)
        std::memcpy(data_ + length_, bytes, k);
    length_ += k;
    return k;
}

void Chunk::swapWords()
{
    // The word count is rounded up, so a partial last word is reversed together with its zero
    // padding. A second call restores the chunk.
    for (std::uint32_t i = 0; i < words(); ++i) {
        std::uint8_t* w = data_ + 4 * i;
        std::swap(w[0], w[3]);
        std::swap(w[1], w[2]);
    }
}

void MemoryImage::account(std::uint32_t address, std::uint32_t length)
{
    // The limits start at 0xFFFFFFFF and 0, so the first run sets both.
    lowest = std::min(lowest, address);
    highestEnd = std::max(highestEnd, saturatingEnd(address, length));
    total += length;
}

void MemoryImage::add(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t length)
{
    // Must come before the top-up, which changes address and length; the run is counted once, as a
    // whole.
    account(address, length);

    // Top up the last chunk when this run continues it.
    if (!chunks.empty() && chunks.back().end() == address) {
        // With 1000 bytes in the last chunk, a run of 100 puts 24 here and leaves 76 for a new
        // chunk. A full chunk takes 0.
        std::uint32_t k = chunks.back().append(bytes, length);
        address += k;
        bytes += k;
        length -= k;
    }
    if (length == 0)
        return;

    // The strict comparison leaves 1 to 1024 bytes for the final chunk, never 0: 2500 bytes become
    // 1024, 1024 and 452.
    while (length > Chunk::kCapacity) {
        chunks.emplace_back(address, Chunk::kCapacity, bytes);
        address = saturatingEnd(address, Chunk::kCapacity);
        bytes += Chunk::kCapacity;
        length -= Chunk::kCapacity;
    }
    chunks.emplace_back(address, length, bytes);
}

void MemoryImage::add(const Chunk& chunk)
{
    account(chunk.address(), chunk.length());
    chunks.push_back(chunk);
}

void MemoryImage::swapWords()
{
    for (Chunk& chunk : chunks)
        chunk.swapWords();
}

bool MemoryImage::contains(std::uint32_t a) const
{
    return findChunk(a) != nullptr;
}

const Chunk* MemoryImage::findChunk(std::uint32_t a) const
{
    // Where chunks overlap, the first in list order wins, so sorting can change the answer.
    for (const Chunk& chunk : chunks)
        if (chunk.contains(a))
            return &chunk;
    return nullptr;
}

std::uint8_t MemoryImage::byteAt(std::uint32_t a) const
{
    const Chunk* chunk = findChunk(a);
    // An uncovered address reads as 0, just like a stored 0; contains tells them apart.
    return chunk ? chunk->data()[a - chunk->address()] : 0;
}

void MemoryImage::sortByAddress()
{
    // The list sort is stable and relinks nodes, so chunks with equal addresses keep their order
    // and pointers from findChunk stay valid.
    chunks.sort([](const Chunk& a, const Chunk& b) { return a.address() < b.address(); });
}

bool hostIsLittleEndian()
{
    const std::uint8_t stored[2] = {0x00, 0x01};
    std::uint16_t word;
    // The bytes 00 01 load as 0x0100 on a little-endian host and as 0x0001 on a big-endian one.
    std::memcpy(&word, stored, sizeof word);
    return (word >> 8) == 1;
}

std::uint32_t byteSwap32(std::uint32_t w)
{
    return (w >> 24) | ((w >> 8) & 0x0000FF00u) | ((w << 8) & 0x00FF0000u) | (w << 24);
}

std::uint32_t littleEndianToHost(std::uint32_t w)
{
    return hostIsLittleEndian() ? w : byteSwap32(w);
}

std::uint32_t bigEndianToHost(std::uint32_t w)
{
    return hostIsLittleEndian() ? byteSwap32(w) : w;
}
