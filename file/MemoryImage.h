#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

// Byte order codes of a chunk.
enum : int {
    kBigEndian = 0,
    kLittleEndian = 1,
};

// A run of at most 1024 consecutive bytes at a 32-bit address. Bytes from
// index length() on are 0.
class Chunk {
public:
    static constexpr std::uint32_t kCapacity = 1024;

    Chunk(std::uint32_t address, std::uint32_t length);
    Chunk(std::uint32_t address, std::uint32_t length, const std::uint8_t* bytes);

    std::uint32_t address() const { return address_; }
    std::uint32_t length() const { return length_; }
    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    // The parsers always store bytes in little-endian order.
    int endianness() const { return kLittleEndian; }

    void clear();
    // address + length, or 0xFFFFFFFF when that would reach or pass it.
    std::uint32_t end() const;
    // Number of 32-bit words that hold the valid bytes.
    std::uint32_t words() const { return (length_ + 3) / 4; }
    std::uint8_t* byte(std::uint32_t i);
    std::uint8_t* word(std::uint32_t i);
    bool contains(std::uint32_t a) const;
    // Copies as many of the n bytes as fit after the valid ones; returns that count.
    std::uint32_t append(const std::uint8_t* bytes, std::uint32_t n);
    // Reverses the byte order of every word that holds valid bytes.
    void swapWords();

private:
    std::uint32_t address_;
    std::uint32_t length_;
    std::uint8_t data_[kCapacity];
};

// Where a parser puts the bytes of the data records, in the order it reads them.
class ImageSink {
public:
    virtual ~ImageSink() = default;
    virtual void add(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t length) = 0;
    // Asked before every line: true ends the parse at once, without an error.
    virtual bool stopped() const { return false; }
};

// The parsed content of an image file: chunks in the order they were added.
// Overlapping or repeated addresses are neither merged nor checked.
class MemoryImage : public ImageSink {
public:
    using const_iterator = std::list<Chunk>::const_iterator;

    MemoryImage() = default;
    ~MemoryImage() override = default;

    void add(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t length) override;
    void add(const Chunk& chunk);

    const_iterator begin() const { return chunks.begin(); }
    const_iterator end() const { return chunks.end(); }
    std::size_t size() const { return chunks.size(); }

    void swapWords();
    bool contains(std::uint32_t a) const;
    const Chunk* findChunk(std::uint32_t a) const;
    std::uint8_t byteAt(std::uint32_t a) const;
    void sortByAddress();

    std::uint32_t lowestAddress() const { return lowest; }
    std::uint32_t highestEndAddress() const { return highestEnd; }
    std::uint32_t totalLength() const { return total; }

private:
    void account(std::uint32_t address, std::uint32_t length);

    std::list<Chunk> chunks;
    std::uint32_t lowest = 0xFFFFFFFFu;
    std::uint32_t highestEnd = 0;
    std::uint32_t total = 0;
};

bool hostIsLittleEndian();
std::uint32_t byteSwap32(std::uint32_t w);
std::uint32_t littleEndianToHost(std::uint32_t w);
std::uint32_t bigEndianToHost(std::uint32_t w);
