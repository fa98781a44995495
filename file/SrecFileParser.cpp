#include "file/SrecFileParser.h"

#include <cstdint>
#include <vector>

#include "file/Error.h"

using fileparser_detail::hexField;

namespace {

// Returns false when the record ends parsing.
bool handleRecord(const std::string& line, unsigned lineNumber, ImageSink& image,
                  std::vector<std::uint8_t>& bytes)
{
    if (image.stopped())
        return false;
    if (line[0] != 'S')
        throw Error("invalid SREC record header in line %u", lineNumber);
    // Every field after the type is hexadecimal digits: a record with anything
    // else in them cannot have the length its count claims.
    if (!fileparser_detail::allHexDigits(line, 2))
        throw Error("invalid SREC record length in line %u", lineNumber);

    // A line too short to hold its count reads the count as 0 and so fails
    // the length test like any other record of the wrong length.
    unsigned long count = hexField(line, 2, 2);
    if (count > 0xFF || line.size() != 2 * count + 4)
        throw Error("invalid SREC record length in line %u", lineNumber);

    unsigned addressChars;
    switch (line[1]) {
    case '0':
    case '5':
    case '6':
        return true;
    case '7':
    case '8':
    case '9':
        return false;
    case '1':
        addressChars = 4;
        break;
    case '2':
        addressChars = 6;
        break;
    case '3':
        addressChars = 8;
        break;
    default:
        throw Error("invalid SREC record type in line %u", lineNumber);
    }

    // A data record must at least hold its address and checksum.
    if (count < addressChars / 2 + 1)
        throw Error("invalid SREC record length in line %u", lineNumber);

    std::uint32_t address = std::uint32_t(hexField(line, 4, addressChars));
    std::size_t n = count - addressChars / 2 - 1;
    bytes.resize(n);
    unsigned sum = unsigned(count) + (address & 0xFF) + ((address >> 8) & 0xFF) +
                   ((address >> 16) & 0xFF) + (address >> 24);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = std::uint8_t(hexField(line, 4 + addressChars + 2 * i, 2));
        sum += bytes[i];
    }
    unsigned long checksum = hexField(line, 2 * count + 2, 2);
    if (std::uint8_t(~sum) != std::uint8_t(checksum))
        throw Error("invalid SREC checksum in line %u", lineNumber);

    image.add(address, bytes.data(), std::uint32_t(n));
    return true;
}

} // namespace

void SrecFileParser::parse(std::istream& in, ImageSink& image)
{
    std::vector<std::uint8_t> bytes;
    fileparser_detail::forEachLine(in, image, [&](const std::string& line, unsigned lineNumber) {
        return handleRecord(line, lineNumber, image, bytes);
    });
}
