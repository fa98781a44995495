// Fuzz target for the S-record and Intel HEX parsers. Every input is parsed by
// both. A parse may only end quietly or with a line-numbered Error (or, on a
// stream told to throw, with the stream's own failure); any other exception,
// crash or an image that breaks the chunk rules is a finding.
//
// Inputs come in two kinds, picked by the first byte:
// - text: the rest of the input is the image file's text;
// - layout: the rest describes a sequence of data records (where each starts
//   relative to the previous one, how long it is, its bytes), which is written
//   out as both an S-record and an Intel HEX file. Small inputs thus make
//   images of thousands of records that start, continue and overlap chunks of
//   the memory image in every way. Each file is parsed once, into a memory
//   image and, record by record, into a small word array as the ROM loader
//   stores into the ROM; the array must equal the image's chunks applied in
//   order, and a record beyond the array must fail exactly when a chunk lies
//   beyond it.
// The target keeps every input cheap (over a thousand inputs a second on one
// core): the array is small, the images are at most 128 records, and no check
// walks more memory than the input describes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "file/Error.h"
#include "file/FileParser.h"
#include "file/MemoryImage.h"
#include "file/RomWriter.h"

namespace {

// Size of the word array the layout inputs are stored into: small, so that
// records land inside it, across its end and beyond it alike.
constexpr std::size_t kWords = 0x400; // 4 KiB

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isLineNumberedError(const char* what, const char* format)
{
    // "invalid SREC ... in line N" / "invalid IHEX ... in line N"
    std::string text(what);
    std::string::size_type at = text.rfind(" in line ");
    if (text.compare(0, std::strlen(format), format) != 0 || at == std::string::npos)
        return false;
    std::string number = text.substr(at + 9);
    return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos && number[0] != '0';
}

void checkImage(const MemoryImage& image)
{
    static const std::uint8_t zeros[Chunk::kCapacity] = {};
    std::uint64_t total = 0;
    for (const Chunk& chunk : image) {
        check(chunk.length() > 0 && chunk.length() <= Chunk::kCapacity);
        check(std::memcmp(chunk.data() + chunk.length(), zeros, Chunk::kCapacity - chunk.length()) == 0);
        total += chunk.length();
    }
    check(std::uint32_t(total) == image.totalLength());
}

void runText(const char* path, const char* prefix, const std::string& text, bool throwing)
{
    std::unique_ptr<FileParser> parser = FileParser::create(path);
    std::istringstream in(text);
    if (throwing)
        in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    MemoryImage image;
    try {
        parser->parse(in, image);
    } catch (const Error& e) {
        check(isLineNumberedError(e.what(), prefix));
    } catch (const std::ios_base::failure&) {
        check(throwing);
    }
    checkImage(image);
}

struct Record {
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
};

// Descriptions read from one input, and records made from them, at most:
// enough for records over several chunks, few enough to keep the target quick.
constexpr std::size_t kDescriptions = 32;
constexpr std::size_t kRecords = 128;

// Four input bytes per description: how the address moves, the length, and a
// seed for the bytes. A description that continues the last record makes up to
// 16 records in a row.
std::vector<Record> records(const std::uint8_t* data, std::size_t size)
{
    std::vector<Record> out;
    size = std::min(size, 4 * kDescriptions);
    std::uint32_t next = 0;
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        const std::uint8_t move = data[i];
        const std::uint8_t step = data[i + 1];
        Record record;
        switch (move >> 6) {
        case 0: // continue where the last record ended, many times over
            record.address = next;
            break;
        case 1: // a little back or forward, overlapping or leaving a gap
            record.address = next + std::uint32_t(std::int8_t(step));
            break;
        case 2: // anywhere in the array, or just past it
            record.address = (std::uint32_t(move & 0x3F) << 10 | std::uint32_t(step) << 2) % (kWords * 4 + 64);
            break;
        default: // far away, in the high addresses
            record.address = 0xFFFF0000u + (std::uint32_t(step) << 8);
            break;
        }
        const unsigned length = data[i + 2] % 33;
        const unsigned repeat = (move >> 6) == 0 ? 1 + (step & 0x0F) : 1;
        for (unsigned r = 0; r < repeat && out.size() < kRecords; ++r) {
            record.bytes.clear();
            for (unsigned k = 0; k < length; ++k)
                record.bytes.push_back(std::uint8_t(data[i + 3] + 37 * k + r));
            out.push_back(record);
            record.address += length;
        }
        next = record.address;
    }
    return out;
}

// Appends a byte as two upper-case hexadecimal digits.
void appendHex(std::string& text, unsigned byte)
{
    static const char digits[] = "0123456789ABCDEF";
    text += digits[(byte >> 4) & 0xF];
    text += digits[byte & 0xF];
}

std::string srecText(const std::vector<Record>& records)
{
    std::string text;
    for (const Record& record : records) {
        const unsigned count = unsigned(record.bytes.size()) + 5;
        unsigned sum = count;
        text += "S3";
        appendHex(text, count);
        for (int shift = 24; shift >= 0; shift -= 8) {
            const unsigned byte = (record.address >> shift) & 0xFF;
            sum += byte;
            appendHex(text, byte);
        }
        for (std::uint8_t byte : record.bytes) {
            sum += byte;
            appendHex(text, byte);
        }
        appendHex(text, ~sum & 0xFF);
        text += '\n';
    }
    return text + "S70500000000FA\n";
}

std::string ihexText(const std::vector<Record>& records)
{
    std::string text;
    std::uint32_t upper = 0;
    const auto line = [&](unsigned type, unsigned address, const std::vector<std::uint8_t>& bytes) {
        unsigned sum = unsigned(bytes.size()) + (address >> 8) + (address & 0xFF) + type;
        text += ':';
        appendHex(text, unsigned(bytes.size()));
        appendHex(text, address >> 8);
        appendHex(text, address & 0xFF);
        appendHex(text, type);
        for (std::uint8_t byte : bytes) {
            sum += byte;
            appendHex(text, byte);
        }
        appendHex(text, (256 - (sum & 0xFF)) & 0xFF);
        text += '\n';
    };
    for (const Record& record : records) {
        if (record.address >> 16 != upper) {
            upper = record.address >> 16;
            line(4, 0, {std::uint8_t(upper >> 8), std::uint8_t(upper)});
        }
        line(0, record.address & 0xFFFF, record.bytes);
    }
    return text + ":00000001FF\n";
}

// Hands every record to the memory image and to the ROM writer, as the ROM
// loader stores them, in one parse. The writer's refusal of a record beyond
// the array is noted and ends the writing; the image takes every record.
class BothSinks : public ImageSink {
public:
    BothSinks(MemoryImage& image, RomWriter& writer) : image(image), writer(writer) {}

    void add(std::uint32_t address, const std::uint8_t* bytes, std::uint32_t length) override
    {
        image.add(address, bytes, length);
        if (beyond)
            return;
        try {
            writer.add(address, bytes, length);
        } catch (const std::ios_base::failure& e) {
            check(std::strncmp(e.what(), "ROM is too small", 16) == 0);
            beyond = true;
        }
    }

    bool beyond = false;

private:
    MemoryImage& image;
    RomWriter& writer;
};

void runLayout(const char* path, const std::string& text)
{
    MemoryImage image;
    std::vector<std::uint32_t> words(kWords, 0);
    RomWriter writer(words.data(), words.size());
    BothSinks sinks(image, writer);
    {
        std::istringstream in(text);
        in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
        FileParser::create(path)->parse(in, sinks);
    }
    checkImage(image);

    // The chunks applied in order up to the first that lies beyond the array.
    std::vector<std::uint32_t> expected(kWords, 0);
    bool expectedBeyond = false;
    for (const Chunk& chunk : image) {
        if (std::uint64_t(chunk.address()) + chunk.length() > kWords * 4) {
            expectedBeyond = true;
            break;
        }
        for (std::uint32_t i = 0; i < chunk.length(); ++i) {
            const std::uint32_t a = chunk.address() + i;
            const unsigned shift = 8 * (a % 4);
            expected[a / 4] = (expected[a / 4] & ~(0xFFu << shift)) | std::uint32_t(chunk.data()[i]) << shift;
        }
    }
    check(sinks.beyond == expectedBeyond);
    if (!sinks.beyond)
        check(words == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 2) {
        const std::vector<Record> layout = records(data + 1, size - 1);
        runLayout("fuzz.srec", srecText(layout));
        runLayout("fuzz.ihex", ihexText(layout));
        return 0;
    }
    // Bit 0 picks whether the stream throws on failure, as the ROM loader's
    // does.
    bool throwing = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    runText("fuzz.srec", "invalid SREC ", text, throwing);
    runText("fuzz.ihex", "invalid IHEX ", text, throwing);
    return 0;
}
