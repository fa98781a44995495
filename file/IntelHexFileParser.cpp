/*
 * Reads Intel HEX text line by line and passes the bytes of each data record to the sink. A line
 * must pass the header, digit, length and checksum checks, in that order, before its type is acted
 * on, so the field reads rely on the earlier tests. The base address carries over from line to
 * line and is added to the 16-bit address of each data record.
 */
#include "file/IntelHexFileParser.h"

#include <cstdint>
#include <vector>

#include "file/Error.h"

using fileparser_detail::hexField;

void IntelHexFileParser::parse(std::istream& in, ImageSink& image)
{
    std::uint32_t base = 0;
    std::vector<std::uint8_t> bytes;

    fileparser_detail::forEachLine(in, image, [&](const std::string& line, unsigned lineNumber) {
        if (image.stopped())
            return false;
        if (line[0] != ':')
            throw Error("invalid IHEX record header in line %u", lineNumber);
        // Every field is hexadecimal digits: a record with anything else in
        // them cannot have the length its count claims.
        if (!fileparser_detail::allHexDigits(line, 1))
            throw Error("invalid IHEX record length in line %u", lineNumber);

        unsigned n = unsigned(hexField(line, 1, 2) & 0xFF);
        // The colon, count, address, type and checksum take 11 characters and each data byte takes
        // 2, so a count of 16 needs exactly 43. This also keeps the reads below inside the line.
        if (line.size() != 2 * n + 11)
            throw Error("invalid IHEX record length in line %u", lineNumber);

        std::uint32_t address = std::uint32_t(hexField(line, 3, 4));
        unsigned long type = hexField(line, 7, 2);

        bytes.resize(n);
        unsigned sum = n + ((address >> 8) & 0xFF) + (address & 0xFF) + unsigned(type & 0xFF);
        for (unsigned i = 0; i < n; ++i) {
            bytes[i] = std::uint8_t(hexField(line, 9 + 2 * i, 2));
            sum += bytes[i];
        }
        // Two's complement of the sum's low byte. For ":00000001FF" the sum is 1 and the result
        // 0xFF; the outer mask turns 256 into 0 when the low byte is 0.
        unsigned expected = (256 - (sum & 0xFF)) & 0xFF;
        unsigned found = unsigned(hexField(line, 9 + 2 * n, 2) & 0xFF);
        if (expected != found)
            throw Error("invalid IHEX checksum (%x vs %x) in line %u", expected, found, lineNumber);

        switch (type) {
        case 0x01:
            return false;
        case 0x00:
            image.add(base + address, bytes.data(), n);
            break;
        case 0x02:
            if (n != 2 || address != 0)
                throw Error("invalid IHEX record 2 in line %u", lineNumber);
            // The new base replaces the old one rather than adding to it: 0x1000 gives 0x10000.
            base = std::uint32_t(hexField(line, 9, 4)) << 4;
            break;
        case 0x04:
            // Refused with the same text as a malformed segment base record.
            if (n != 2 || address != 0)
                throw Error("invalid IHEX record 2 in line %u", lineNumber);
            // The field becomes the upper half of the address: 0x0800 gives 0x08000000.
            base = std::uint32_t(hexField(line, 9, 4)) << 16;
            break;
        case 0x03:
        case 0x05:
            break;
        default:
            throw Error("invalid IHEX record type in line %u", lineNumber);
        }
        return true;
    });
}
