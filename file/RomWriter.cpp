/*
 * Writes data records directly into the caller's word array, checking each record's range before
 * its first byte is stored.
 */
#include "file/RomWriter.h"

#include <cstdio>
#include <ios>
#include <string>

void RomWriter::add(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t length)
{
    if (length == 0)
        return;
    // Compared in 64 bits: 8 bytes at 0xFFFFFFFC end at 0x100000004 instead of wrapping to 4.
    if (std::uint64_t(address) + length > std::uint64_t(count) * 4) {
        char where[128];
        std::snprintf(where, sizeof where, ": the data record of %lu %s at 0x%08lX reaches past the ROM's end 0x%08llX",
                      static_cast<unsigned long>(length), length == 1 ? "byte" : "bytes",
                      static_cast<unsigned long>(address),
                      static_cast<unsigned long long>(std::uint64_t(count) * 4));
        throw std::ios_base::failure(std::string("ROM is too small") + where);
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t a = address + i;
        const unsigned shift = 8 * (a % 4);
        std::uint32_t& word = words[a / 4];
        // Clears the one byte, then sets it: 0xAB at address 6 turns word 1 from 0x11223344 into
        // 0x11AB3344.
        word = (word & ~(std::uint32_t(0xFF) << shift)) | (std::uint32_t(bytes[i]) << shift);
    }
}
