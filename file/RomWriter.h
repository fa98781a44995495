#pragma once

#include <cstddef>
#include <cstdint>

#include "file/MemoryImage.h"

// Stores the data records of an image straight into an array of 32-bit words
// as the parser reads them: byte address a goes to word a / 4, bits
// 8 * (a % 4) + 7 down to 8 * (a % 4). Loading thus needs no memory beyond the
// array, whatever the layout of the records. A later record overwrites the
// bytes of an earlier one; bytes that no record covers keep their value.
class RomWriter : public ImageSink {
public:
    RomWriter(std::uint32_t* words, std::size_t count) : words(words), count(count) {}

    // Throws std::ios_base::failure "ROM is too small: the data record of N
    // bytes at 0xADDRESS reaches past the ROM's end 0xEND" for a record that
    // reaches past the array (its end taken without 32-bit wrap-around),
    // before any of its bytes is stored. A record of no bytes stores nothing
    // and never fails, wherever it stands.
    void add(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t length) override;

private:
    std::uint32_t* words;
    std::size_t count;
};
