#pragma once

#include <cstdint>

// A raw byte channel that moves caller-owned buffers. Failures throw Error.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Writes all n bytes or throws.
    virtual void write(const void* buffer, std::uint32_t n) = 0;
    // Reads up to n bytes; returns the count, 0 at the end of the data.
    virtual std::uint32_t read(void* buffer, std::uint32_t n) = 0;
    // Reads exactly n bytes; throws Error "File is closed" when the data ends first.
    virtual void readExactly(void* buffer, std::uint32_t n);
};
