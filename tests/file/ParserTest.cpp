#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "file/Error.h"
#include "file/FileParser.h"
#include "file/IntelHexFileParser.h"
#include "file/MemoryImage.h"
#include "file/SrecFileParser.h"

namespace {

// Appends one chunk as "address:bytes", after a space unless it is the first.
void renderChunk(std::string& out, std::uint32_t address, const std::uint8_t* data, std::size_t length)
{
    char head[16];
    std::snprintf(head, sizeof head, "%s%08X:", out.empty() ? "" : " ", unsigned(address));
    out += head;
    for (std::size_t i = 0; i < length; ++i) {
        out += "0123456789ABCDEF"[data[i] >> 4];
        out += "0123456789ABCDEF"[data[i] & 0xF];
    }
}

// Renders every chunk as "address:bytes", chunks separated by spaces.
std::string render(const MemoryImage& image)
{
    std::string out;
    for (const Chunk& chunk : image)
        renderChunk(out, chunk.address(), chunk.data(), chunk.length());
    return out;
}

// An image's lowest address and highest end, after its chunks.
std::string renderBounds(std::uint32_t lowest, std::uint32_t highestEnd)
{
    char text[32];
    std::snprintf(text, sizeof text, " [%08X-%08X)", unsigned(lowest), unsigned(highestEnd));
    return text;
}

struct ParseCase {
    const char* name;
    const char* extension;
    const char* text;
    const char* error;  // expected Error text, or nullptr when the parse succeeds
    const char* image;  // expected chunks when the parse succeeds
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.name; }

const ParseCase kCases[] = {
    // S-record: data records of every address size.
    {"SrecS1Data", "srec", "S1130000000102030405060708090A0B0C0D0E0F74\nS9030000FC\n", nullptr,
     "00000000:000102030405060708090A0B0C0D0E0F"},
    {"SrecS2Data", "srec", "S208012345DEADBEEF56\nS9030000FC\n", nullptr, "00012345:DEADBEEF"},
    {"SrecS3DataHighAddress", "srec", "S30780000000010275\nS70500000000FA\n", nullptr, "80000000:0102"},
    {"SrecLowerCaseHeaderLetter", "srec", "s1050010abcd72\n", "invalid SREC record header in line 1", nullptr},
    {"SrecLowerCaseDigits", "srec", "S1050010abcd72\nS9030000FC\n", nullptr, "00000010:ABCD"},
    {"SrecEmptyDataRecord", "srec", "S1030010EC\nS9030000FC\n", nullptr, ""},
    // Skipped records are accepted on their length alone.
    {"SrecHeaderAndCountsSkipped", "srec",
     "S00F000068656C6C6F202020202000003C\nS5030003F8\nS604000003F8\nS10400205A81\nS804000000FB\n", nullptr,
     "00000020:5A"},
    {"SrecEndRecordStopsReading", "srec", "S10400205A81\nS9030000FC\nthis is not a record\n", nullptr,
     "00000020:5A"},
    {"SrecS7EndsParsing", "srec", "S70500000000FA\nS10400205A81\n", nullptr, ""},
    {"SrecNoEndRecord", "srec", "S10400205A81\n", nullptr, "00000020:5A"},
    {"SrecTrailingWhiteSpaceAndCrLf", "srec", "S10400205A81 \t\r\n\r\n   \nS9030000FC\r\n", nullptr,
     "00000020:5A"},
    // S-record refusals, counting every line read, empty ones included.
    {"SrecBadHeader", "srec", "S10400205A81\nX10400205A81\n", "invalid SREC record header in line 2", nullptr},
    {"SrecLeadingSpace", "srec", " S10400205A81\n", "invalid SREC record header in line 1", nullptr},
    {"SrecTypeOnlyTrimmed", "srec", "S1   \r\n", "invalid SREC record length in line 1", nullptr},
    {"SrecLengthMismatch", "srec", "S10500205A81\n", "invalid SREC record length in line 1", nullptr},
    {"SrecChecksumOffByOne", "srec", "S10400205A81\n\nS10400205A82\n", "invalid SREC checksum in line 3", nullptr},
    {"SrecGarbledDataByte", "srec", "S1040020ZZ81\n", "invalid SREC record length in line 1", nullptr},
    {"SrecReservedType4", "srec", "S10400205A81\nS4030000FC\n", "invalid SREC record type in line 2", nullptr},
    {"SrecTypeNotDigit", "srec", "SX030000FC\n", "invalid SREC record type in line 1", nullptr},
    // Records too short to hold their own fields.
    {"SrecLoneS", "srec", "\n\nS\n", "invalid SREC record length in line 3", nullptr},
    {"SrecS1WithoutRoomForChecksum", "srec", "S101FE\n", "invalid SREC record length in line 1", nullptr},
    {"SrecS3WithoutRoomForAddress", "srec", "S10400205A81\nS3030000FC\n", "invalid SREC record length in line 2",
     nullptr},
    {"SrecS1ZeroCount", "srec", "S100\n", "invalid SREC record length in line 1", nullptr},

    // Intel HEX: data, base address records and end record.
    {"IhexData", "ihex", ":0400100001020304E2\n:00000001FF\n", nullptr, "00000010:01020304"},
    {"IhexLinearBase", "ihex", ":020000040001F9\n:0400100001020304E2\n:00000001FF\n", nullptr,
     "00010010:01020304"},
    {"IhexSegmentBase", "ihex", ":020000021000EC\n:0400100001020304E2\n:00000001FF\n", nullptr,
     "00010010:01020304"},
    {"IhexBaseReplacedNotCombined", "ihex",
     ":020000021000EC\n:020000041234B4\n:0400100001020304E2\n:00000001FF\n", nullptr, "12340010:01020304"},
    {"IhexSegmentBaseAfterLinear", "ihex", ":020000041234B4\n:020000020001FB\n:0400100001020304E2\n", nullptr,
     "00000020:01020304"},
    {"IhexCrossesSegmentBoundary", "ihex", ":04FFFE0001020304F5\n:00000001FF\n", nullptr, "0000FFFE:01020304"},
    {"IhexStartAddressesIgnored", "ihex", ":04000005000000CD2A\n:0400000300001234B3\n:0400100001020304E2\n",
     nullptr, "00000010:01020304"},
    {"IhexEmptyDataRecord", "ihex", ":00002000E0\n:00000001FF\n", nullptr, ""},
    {"IhexLowerCase", "ihex", ":02001000aabb89\r\n:00000001ff\r\n", nullptr, "00000010:AABB"},
    {"IhexEndRecordStopsReading", "ihex", ":0400100001020304E2\n:00000001FF\ngarbage\n", nullptr,
     "00000010:01020304"},
    {"IhexNoEndRecord", "ihex", ":0400100001020304E2\n", nullptr, "00000010:01020304"},
    // Intel HEX refusals.
    {"IhexBadHeader", "ihex", "\n0400100001020304E2\n", "invalid IHEX record header in line 2", nullptr},
    {"IhexLoneColon", "ihex", ":\n", "invalid IHEX record length in line 1", nullptr},
    {"IhexLengthMismatch", "ihex", ":0500100001020304E2\n", "invalid IHEX record length in line 1", nullptr},
    {"IhexEndChecksum", "ihex", ":00000001FE\n", "invalid IHEX checksum (ff vs fe) in line 1", nullptr},
    {"IhexDataChecksum", "ihex", ":0400100001020304E2\n\n:0400100001020304E3\n",
     "invalid IHEX checksum (e2 vs e3) in line 3", nullptr},
    {"IhexUnknownTypeGoodChecksum", "ihex", ":00000006FA\n", "invalid IHEX record type in line 1", nullptr},
    // Every bit of the type byte counts in the checksum: type FF with its checksum is refused for its type.
    {"IhexUnknownTypeFFGoodChecksum", "ihex", ":000000FF01\n", "invalid IHEX record type in line 1", nullptr},
    {"IhexUnknownTypeBadChecksum", "ihex", ":00000006FB\n", "invalid IHEX checksum (fa vs fb) in line 1", nullptr},
    {"IhexLinearBaseTooLong", "ihex", ":0400000400010000F7\n", "invalid IHEX record 2 in line 1", nullptr},
    {"IhexSegmentBaseNonZeroAddress", "ihex", ":020010021000DC\n", "invalid IHEX record 2 in line 1", nullptr},
};

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ParsesOrRefuses)
{
    const ParseCase& c = GetParam();
    std::unique_ptr<FileParser> parser = FileParser::create(std::string("image.") + c.extension);
    std::istringstream in(c.text);
    MemoryImage image;
    if (c.error) {
        try {
            parser->parse(in, image);
            FAIL() << "parse accepted the input";
        } catch (const Error& e) {
            EXPECT_STREQ(c.error, e.what());
        }
    } else {
        ASSERT_NO_THROW(parser->parse(in, image));
        EXPECT_EQ(c.image, render(image));
    }
}

INSTANTIATE_TEST_SUITE_P(Records, ParseTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(FileParserCreate, ChoosesParserByExtension)
{
    EXPECT_NE(nullptr, dynamic_cast<SrecFileParser*>(FileParser::create("image.srec").get()));
    EXPECT_NE(nullptr, dynamic_cast<IntelHexFileParser*>(FileParser::create("dir.x/image.ihex").get()));
}

TEST(FileParserCreate, RefusesOtherExtensions)
{
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"image.SREC", "unknown file extension 'SREC'"},
        {"image", "unknown file extension ''"},
        {"dir.old/image", "unknown file extension 'old/image'"},
        {"image.hex", "unknown file extension 'hex'"},
    };
    for (const auto& c : cases) {
        try {
            FileParser::create(c.path);
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(c.message, e.what()) << c.path;
        }
    }
}

// A blank, a sign, a "0x" or any other character that is not a hexadecimal
// digit in a record's fields refuses the record, wherever it stands; each of
// these records would have the right length and checksum if it were read the
// way strtoul reads numbers.
TEST(FileParserFields, EveryFieldCharacterIsAHexDigit)
{
    const struct {
        const char* extension;
        const char* record;
    } cases[] = {
        {"ihex", ":01000000 1FE"},  {"ihex", ":01000100-1FF"}, {"ihex", ":01000200+2FB"},
        {"ihex", ": 100000011EE"},  {"ihex", ":010x000011EE"}, {"ihex", ":01000000\t1FE"},
        {"ihex", ":0100000011EG"},  {"srec", "S1040000 1FA"},  {"srec", "S1 4000001FA"},
        {"srec", "S1040x0001FA"},   {"srec", "S104000-01FB"},  {"srec", "S10400001FZ"},
    };
    for (const auto& c : cases) {
        const bool srec = c.extension[0] == 's';
        const std::string text = std::string(srec ? "S10400205A81\n" : ":0400100001020304E2\n") + c.record +
                                 (srec ? "\nS9030000FC\n" : "\n:00000001FF\n");
        std::unique_ptr<FileParser> parser = FileParser::create(std::string("image.") + c.extension);
        std::istringstream in(text);
        MemoryImage image;
        try {
            parser->parse(in, image);
            ADD_FAILURE() << c.record << " was accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(srec ? "invalid SREC record length in line 2" : "invalid IHEX record length in line 2",
                         e.what())
                << c.record;
        }
    }
}

// A line longer than any record is refused as a record of the wrong length,
// wherever its extra characters are; trailing blanks are trimmed however many.
TEST(FileParserLines, OverlongLines)
{
    const std::string blanks(5000, ' ');
    const struct {
        const char* extension;
        std::string text;
        const char* error; // nullptr: parses
    } cases[] = {
        {"ihex", ":" + std::string(3000, '0') + "\n", "invalid IHEX record length in line 1"},
        {"ihex", ":00000001FF" + blanks + "\t\r\n", nullptr},
        {"ihex", ":0400100001020304E2" + blanks + "x\n", "invalid IHEX record length in line 1"},
        {"srec", "S10400205A81\nS1" + std::string(3000, 'F') + "\n", "invalid SREC record length in line 2"},
        {"srec", "S9030000FC" + blanks + "\n", nullptr},
        {"srec", "Q" + std::string(3000, 'F') + "\n", "invalid SREC record header in line 1"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<FileParser> parser = FileParser::create(std::string("image.") + c.extension);
        std::istringstream in(c.text);
        MemoryImage image;
        try {
            parser->parse(in, image);
            EXPECT_EQ(nullptr, c.error) << c.text.substr(0, 40);
        } catch (const Error& e) {
            ASSERT_NE(nullptr, c.error) << e.what();
            EXPECT_STREQ(c.error, e.what());
        }
    }
}

// A long line is kept to its first kLineLimit characters (after the trim of
// its trailing blanks), whether it is a little or a lot longer, and the line
// after it is read whole.
TEST(FileParserLines, ALongLineIsKeptToItsLimit)
{
    using fileparser_detail::kLineLimit;
    for (const std::size_t length : {kLineLimit, kLineLimit + 1, kLineLimit + 476, 3 * kLineLimit}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += "0123456789ABCDEF"[i % 16];
        std::istringstream in(text + " \t\r\nS9030000FC\n");
        std::string line;
        fileparser_detail::readLine(in, line);
        EXPECT_EQ(text.substr(0, kLineLimit), line) << length;
        fileparser_detail::readLine(in, line);
        EXPECT_EQ("S9030000FC", line) << length;
    }
}

// The line reader ends the input as std::getline does: a read that finds the
// input's end at once takes no line and sets failbit with eofbit, one that
// reads a last line without a line feed sets eofbit alone.
TEST(FileParserLines, TheEndOfTheInputSetsTheStreamsFlagsAsGetlineDoes)
{
    for (const char* text : {"", "\n", "S9\n", "S9", "S1\nS9", "S1\n\nS9\n"}) {
        std::istringstream in(text);
        std::istringstream reference(text);
        std::string line;
        std::string expected;
        for (int read = 0; read < 4; ++read) {
            fileparser_detail::readLine(in, line);
            expected.clear(); // std::getline leaves it as it was on a stream failed already
            std::getline(reference, expected);
            EXPECT_EQ(expected, line) << '"' << text << "\" read " << read;
            EXPECT_EQ(reference.eof(), in.eof()) << '"' << text << "\" read " << read;
            EXPECT_EQ(reference.fail(), in.fail()) << '"' << text << "\" read " << read;
        }
        EXPECT_TRUE(in.fail()) << '"' << text << '"';
    }
}

TEST(FileParserLines, AnEmptyDataRecordStillWidensTheImageBounds)
{
    MemoryImage image;
    std::istringstream in(":00002000E0\n:00000001FF\n");
    IntelHexFileParser().parse(in, image);
    EXPECT_EQ(0u, image.size());
    EXPECT_EQ(0x20u, image.lowestAddress());
    EXPECT_EQ(0x20u, image.highestEndAddress());
}

TEST(FileParserLines, ConsecutiveRecordsFillOneChunk)
{
    MemoryImage image;
    std::istringstream in("S1130000000102030405060708090A0B0C0D0E0F74\n"
                          "S1130010000102030405060708090A0B0C0D0E0F64\n");
    SrecFileParser().parse(in, image);
    ASSERT_EQ(1u, image.size());
    EXPECT_EQ(0u, image.begin()->address());
    EXPECT_EQ(32u, image.begin()->length());
}

TEST(FileParserLines, AStreamThatThrowsOnFailureRefusesAMissingEndRecord)
{
    for (const char* text : {"S10400205A81\n", ":0400100001020304E2\n"}) {
        std::istringstream in(text);
        in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
        MemoryImage image;
        std::unique_ptr<FileParser> parser = FileParser::create(text[0] == 'S' ? "a.srec" : "a.ihex");
        EXPECT_THROW(parser->parse(in, image), std::ios_base::failure) << text;
    }
}

TEST(FileParserLines, AFailedStreamIsNotRead)
{
    std::istringstream in("S10400205A81\n");
    in.setstate(std::ios_base::failbit);
    MemoryImage image;
    SrecFileParser().parse(in, image);
    EXPECT_EQ(0u, image.size());
}

} // namespace

namespace {

// A stream whose one line never ends (as /dev/zero gives), counting the
// characters handed out.
class EndlessLine : public std::streambuf {
public:
    std::size_t given = 0;

protected:
    int_type underflow() override
    {
        given += sizeof block;
        std::fill(block, block + sizeof block, 'S');
        setg(block, block, block + sizeof block);
        return traits_type::to_int_type('S');
    }

private:
    char block[1000];
};

// A sink that reports itself stopped once the stream has given a million
// characters.
class StopAfter : public ImageSink {
public:
    explicit StopAfter(const EndlessLine& stream) : stream(stream) {}
    void add(std::uint32_t, const std::uint8_t*, std::uint32_t) override {}
    bool stopped() const override { return stream.given >= 1000000; }

private:
    const EndlessLine& stream;
};

} // namespace

// A line that never ends still gives way to a stop within a few kilobytes, in
// both parsers, and ends the parse without an error.
TEST(FileParserLines, AnEndlessLineGivesWayToAStop)
{
    for (const char* path : {"x.srec", "x.ihex"}) {
        EndlessLine endless;
        std::istream in(&endless);
        in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
        StopAfter sink(endless);
        EXPECT_NO_THROW(FileParser::create(path)->parse(in, sink)) << path;
        EXPECT_GE(endless.given, 1000000u) << path;
        EXPECT_LE(endless.given, 1000000u + fileparser_detail::kStopCheckInterval + 1000) << path;
    }
}

// A second, plain reading of both formats, written from their record layouts
// and the parsers' rules rather than from the parsers, and a seeded random
// driver that runs both over many small files, well formed and broken, and
// compares the image or the refusal.
namespace {

namespace reference {

// The image as the parsers build it: a record that starts where the last
// chunk ends tops that chunk up to 1024 bytes first; anything else starts a
// new chunk. The bounds count every record, also one of no bytes.
struct Image {
    struct Stretch {
        std::uint32_t address;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Stretch> chunks;
    std::uint32_t lowest = 0xFFFFFFFFu;
    std::uint32_t highestEnd = 0;

    static std::uint32_t endOf(std::uint32_t address, std::uint64_t length)
    {
        return std::uint32_t(std::min<std::uint64_t>(address + length, 0xFFFFFFFFu));
    }

    void add(std::uint32_t address, const std::vector<std::uint8_t>& bytes)
    {
        lowest = std::min(lowest, address);
        highestEnd = std::max(highestEnd, endOf(address, bytes.size()));
        std::size_t from = 0;
        if (!chunks.empty() && endOf(chunks.back().address, chunks.back().bytes.size()) == address) {
            Stretch& last = chunks.back();
            from = std::min(1024 - last.bytes.size(), bytes.size());
            last.bytes.insert(last.bytes.end(), bytes.begin(), bytes.begin() + from);
            address += std::uint32_t(from);
        }
        for (; bytes.size() - from > 1024; from += 1024, address = endOf(address, 1024))
            chunks.push_back({address, {bytes.begin() + from, bytes.begin() + from + 1024}});
        if (from < bytes.size())
            chunks.push_back({address, {bytes.begin() + from, bytes.end()}});
    }
};

struct Refusal {
    std::string text;
};

Refusal refusal(const char* format, unsigned line)
{
    char text[80];
    std::snprintf(text, sizeof text, format, line);
    return {text};
}

const std::string kHexDigits = "0123456789abcdefABCDEF";

// A record field: strtoul in base 16 over exactly the field's characters.
unsigned long field(const std::string& line, std::size_t pos, std::size_t length)
{
    return std::strtoul(line.substr(pos, length).c_str(), nullptr, 16);
}

// Returns false when the record ends parsing.
bool srecLine(const std::string& line, unsigned number, Image& image)
{
    if (line[0] != 'S')
        throw refusal("invalid SREC record header in line %u", number);
    // This program takes only hex digits after the type, and refuses a record
    // too short for its own fields (a lone S, or a data record without room
    // for its address and checksum) as one of the wrong length.
    if (line.find_first_not_of(kHexDigits, 2) != std::string::npos || line.size() < 2)
        throw refusal("invalid SREC record length in line %u", number);
    const char type = line[1];
    const unsigned long count = field(line, 2, 2);
    if (line.size() != 2 * count + 4)
        throw refusal("invalid SREC record length in line %u", number);
    if (type < '0' || type > '9' || type == '4')
        throw refusal("invalid SREC record type in line %u", number);
    if (type == '0' || type == '5' || type == '6')
        return true;
    if (type >= '7')
        return false;
    const unsigned a = 2 * unsigned(type - '0') + 2;
    if (count < a / 2 + 1)
        throw refusal("invalid SREC record length in line %u", number);
    const std::uint32_t address = std::uint32_t(field(line, 4, a));
    std::vector<std::uint8_t> bytes;
    for (unsigned long i = 0; i < count - a / 2 - 1; ++i)
        bytes.push_back(std::uint8_t(field(line, 4 + a + 2 * i, 2)));
    unsigned sum = unsigned(count) + (address >> 24) + (address >> 16 & 0xFF) + (address >> 8 & 0xFF) +
                   (address & 0xFF);
    for (std::uint8_t b : bytes)
        sum += b;
    if ((~sum & 0xFF) != (field(line, 2 * count + 2, 2) & 0xFF))
        throw refusal("invalid SREC checksum in line %u", number);
    image.add(address, bytes);
    return true;
}

bool ihexLine(const std::string& line, unsigned number, Image& image, std::uint32_t& base)
{
    if (line[0] != ':')
        throw refusal("invalid IHEX record header in line %u", number);
    // This program takes only hex digits in the fields.
    if (line.find_first_not_of(kHexDigits, 1) != std::string::npos)
        throw refusal("invalid IHEX record length in line %u", number);
    const unsigned n = unsigned(field(line, 1, 2) & 0xFF);
    if (line.size() != 2 * n + 11)
        throw refusal("invalid IHEX record length in line %u", number);
    const unsigned address = unsigned(field(line, 3, 4));
    const unsigned type = unsigned(field(line, 7, 2));
    std::vector<std::uint8_t> bytes;
    for (unsigned i = 0; i < n; ++i)
        bytes.push_back(std::uint8_t(field(line, 9 + 2 * i, 2)));
    unsigned sum = n + (address >> 8 & 0xFF) + (address & 0xFF) + type;
    for (std::uint8_t b : bytes)
        sum += b;
    const unsigned expected = (256 - sum % 256) % 256;
    const unsigned found = unsigned(field(line, 9 + 2 * n, 2) & 0xFF);
    if (expected != found) {
        char text[80];
        std::snprintf(text, sizeof text, "invalid IHEX checksum (%x vs %x) in line %u", expected, found, number);
        throw Refusal{text};
    }
    if (type == 1)
        return false;
    if (type == 0)
        image.add(base + address, bytes);
    else if (type == 2 || type == 4) {
        if (n != 2 || address != 0)
            throw refusal("invalid IHEX record 2 in line %u", number);
        base = std::uint32_t(field(line, 9, 4)) << (type == 2 ? 4 : 16);
    } else if (type != 3 && type != 5)
        throw refusal("invalid IHEX record type in line %u", number);
    return true;
}

// Either "error: " and the refusal's text, or the chunks as render gives them
// and the image's bounds.
std::string parse(bool srec, const std::string& text)
{
    Image image;
    std::uint32_t base = 0;
    try {
        unsigned number = 1;
        for (std::size_t start = 0; start <= text.size(); ++number) {
            const std::size_t stop = std::min(text.find('\n', start), text.size());
            std::string line = text.substr(start, stop - start);
            start = stop + 1;
            while (!line.empty() && std::string(" \n\r\t").find(line.back()) != std::string::npos)
                line.pop_back();
            if (!line.empty() && !(srec ? srecLine(line, number, image) : ihexLine(line, number, image, base)))
                break;
        }
    } catch (const Refusal& r) {
        return "error: " + r.text;
    }
    std::string out;
    for (const Image::Stretch& chunk : image.chunks)
        renderChunk(out, chunk.address, chunk.bytes.data(), chunk.bytes.size());
    return out + renderBounds(image.lowest, image.highestEnd);
}

} // namespace reference

// The real parser's outcome, in the reference's form.
std::string parseWithProgram(bool srec, const std::string& text)
{
    std::istringstream in(text);
    MemoryImage image;
    try {
        FileParser::create(srec ? "image.srec" : "image.ihex")->parse(in, image);
    } catch (const Error& e) {
        return std::string("error: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
    return render(image) + renderBounds(image.lowestAddress(), image.highestEndAddress());
}

// Random files of a few lines: records of every type, valid or corrupted, empty
// and blank lines, trailing blanks and carriage returns, lines after the end.
class RandomImageText {
public:
    RandomImageText(bool srec, std::uint32_t seed) : srec(srec), rng(seed) {}

    std::string next()
    {
        base = 0;
        // Now and then a run of long records back to back, filling chunks.
        streak = chance(10);
        if (streak && chance(30))
            lastEnd = 0xFFFFFFFFu - below(0x100); // across the top of the address space
        std::string text;
        for (unsigned lines = streak ? 6 + below(6) : 1 + below(8); lines > 0; --lines) {
            text += decorated(corrupted(line()));
            if (lines > 1 || chance(80))
                text += '\n';
        }
        if (chance(60)) {
            const char type = char('7' + below(3));
            text += decorated(corrupted(srec ? srecRecord(type, rng(), {}) : ihexRecord(1, 0, {}))) + "\n";
        }
        return text;
    }

private:
    // Every draw is a statement of its own, so that the files do not depend on
    // the compiler's order of evaluation.
    unsigned below(unsigned n) { return unsigned(rng() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }

    static std::string hex(std::uint32_t value, unsigned digits)
    {
        std::string text(digits, '0');
        for (; digits > 0; value >>= 4)
            text[--digits] = "0123456789ABCDEF"[value & 0xF];
        return text;
    }

    static unsigned addressDigits(char type)
    {
        return type == '2' || type == '6' || type == '8' ? 6 : type == '3' || type == '7' ? 8 : 4;
    }

    static std::string srecRecord(char type, std::uint32_t address, const std::vector<std::uint8_t>& data)
    {
        const unsigned a = addressDigits(type);
        address &= std::uint32_t(0xFFFFFFFFull >> (32 - 4 * a));
        const unsigned count = a / 2 + unsigned(data.size()) + 1;
        unsigned sum = count + (address >> 24) + (address >> 16 & 0xFF) + (address >> 8 & 0xFF) + (address & 0xFF);
        std::string text = std::string("S") + type + hex(count, 2) + hex(address, a);
        for (std::uint8_t b : data) {
            text += hex(b, 2);
            sum += b;
        }
        return text + hex(~sum & 0xFF, 2);
    }

    static std::string ihexRecord(unsigned type, unsigned address, const std::vector<std::uint8_t>& data)
    {
        unsigned sum = unsigned(data.size()) + (address >> 8) + (address & 0xFF) + type;
        std::string text = ":" + hex(unsigned(data.size()), 2) + hex(address, 4) + hex(type, 2);
        for (std::uint8_t b : data) {
            text += hex(b, 2);
            sum += b;
        }
        return text + hex(-sum & 0xFF, 2);
    }

    std::vector<std::uint8_t> bytes(unsigned most)
    {
        std::vector<std::uint8_t> data(streak ? most - below(40) : chance(25) ? below(most + 1)
                                                                          : below(std::min(most, 20u) + 1));
        for (std::uint8_t& b : data)
            b = std::uint8_t(rng());
        return data;
    }

    // Mostly where the last record ended, else the same address again, one
    // near the top of the address space, a small or any address.
    std::uint32_t address()
    {
        const unsigned pick = streak ? 0 : below(100);
        return pick < 40 ? lastEnd : pick < 50 ? lastStart : pick < 65 ? 0xFFFFFFFFu - below(0x200)
               : pick < 80 ? below(0x200) : std::uint32_t(rng());
    }

    std::string dataRecord()
    {
        std::vector<std::uint8_t> data;
        std::uint32_t at;
        std::string text;
        if (srec) {
            const char type = streak && lastEnd > 0xFFFFFF ? '3' : char('1' + below(3));
            data = bytes(254 - addressDigits(type) / 2);
            at = address() & std::uint32_t(0xFFFFFFFFull >> (32 - 4 * addressDigits(type)));
            text = srecRecord(type, at, data);
        } else {
            data = bytes(255);
            const unsigned offset = (address() - base) & 0xFFFF;
            at = base + offset;
            text = ihexRecord(0, offset, data);
        }
        lastStart = at;
        lastEnd = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(at) + data.size(), 0xFFFFFFFFu));
        return text;
    }

    std::string line()
    {
        const unsigned pick = below(100);
        if (pick < 50 || streak)
            return dataRecord();
        if (pick < 60) { // records that are skipped, or that set the base
            if (srec) {
                const char type = "056"[below(3)];
                const std::uint32_t at = rng();
                return srecRecord(type, at, bytes(20));
            }
            const unsigned type = 2 + below(4);
            const unsigned value = chance(30) ? 0xFFFF * below(2) : rng() & 0xFFFF;
            if (type == 2 || type == 4) {
                base = value << (type == 2 ? 4 : 16);
                if (chance(20))
                    lastEnd = lastStart = base;
            }
            const unsigned at = chance(90) ? 0 : rng() & 0xFFFF;
            if (type % 2 == 0 && chance(90))
                return ihexRecord(type, at, {std::uint8_t(value >> 8), std::uint8_t(value)});
            return ihexRecord(type, at, bytes(6));
        }
        if (pick < 72) { // an end record, so that the lines after it are not read, or a type that no record has
            const char type = pick < 67 ? char('7' + below(3)) : "4A:s "[below(5)];
            const unsigned at = rng();
            if (srec)
                return srecRecord(type, at, bytes(4));
            return ihexRecord(pick < 67 ? 1 : 6 + at % 250, pick < 67 ? at & 0xFFFF : 0, bytes(4));
        }
        if (pick < 80) {
            const unsigned length = below(3);
            return std::string(length, " \t\r"[below(3)]);
        }
        if (pick < 90) { // short records, often with a character that is no hex digit
            std::string text;
            if (srec) {
                const unsigned count = below(5);
                text = "S" + std::string(1, char('0' + below(10))) + hex(count, 2);
                while (text.size() < 2 * count + 4)
                    text += "0123456789ABCDEF"[below(16)];
            } else {
                const unsigned at = rng();
                text = ihexRecord(at % 2, at >> 16, {});
            }
            if (chance(20))
                text.resize(below(unsigned(text.size())) + 1);
            else if (chance(50))
                text[1 + below(unsigned(text.size()) - 1)] = " -+xXgGzZ:S.\t\0"[below(14)];
            return text;
        }
        return dataRecord();
    }

    std::string corrupted(std::string text)
    {
        for (unsigned times = chance(12) ? 1 + below(2) : 0; times > 0 && !text.empty(); --times) {
            // Often in the first fields, where a shorter line still passes.
            std::size_t at = below(unsigned(text.size()));
            if (chance(30))
                at = std::min<std::size_t>(at, below(4));
            switch (below(8)) {
            case 0: { // another hex digit
                const std::size_t digit = std::string("0123456789ABCDEF").find(text[at]);
                text[at] = "0123456789ABCDEF"[(digit == std::string::npos ? 0 : digit + 1 + below(15)) % 16];
                break;
            }
            case 1: text[at] = " -+xXgGzZ:S.\t\0"[below(14)]; break;
            case 2: for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c))); break;
            case 3: text[at] = char(std::tolower(static_cast<unsigned char>(text[at]))); break;
            case 4: text.erase(at, 1); break;
            case 5: text.insert(at, 1, text[at]); break;
            case 6: if (text.size() >= 4) text.replace(srec ? 2 : 1, 2, hex(below(256), 2)); break;
            default: text.insert(0, " "); break;
            }
        }
        return text;
    }

    // Trailing blanks, carriage returns, and now and then a white space
    // character that is not trimmed.
    std::string decorated(std::string text)
    {
        if (chance(20)) {
            const unsigned length = 1 + below(2);
            text += std::string(length, " \t\r \t\r\v\f"[below(8)]);
        }
        return text;
    }

    bool srec;
    std::mt19937 rng;
    bool streak = false;
    std::uint32_t base = 0;
    std::uint32_t lastStart = 0;
    std::uint32_t lastEnd = 0;
};

std::string shown(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n\n") : c == '\r' ? "\\r" : c == '\t' ? "\\t" : c == '\0' ? "\\0"
                                                                                           : std::string(1, c);
    return out;
}

} // namespace

TEST(FileParserReference, RandomFilesParseAsTheReferenceDoes)
{
    std::set<std::string> outcomes;
    for (const std::uint32_t seed : {1u, 2u, 3u, 0x5eedu, 20261231u}) {
        for (const bool srec : {true, false}) {
            RandomImageText files(srec, seed);
            for (int file = 0; file < 1000; ++file) {
                const std::string text = files.next();
                const std::string expected = reference::parse(srec, text);
                const std::string got = parseWithProgram(srec, text);
                if (got != expected) {
                    ADD_FAILURE() << (srec ? "srec" : "ihex") << " seed " << seed << " file " << file << ":\n"
                                  << shown(text) << "\nexpected: " << expected << "\n     got: " << got;
                    break;
                }
                // The kind of outcome: the refusal's text without its numbers.
                outcomes.insert(expected.compare(0, 7, "error: ") != 0
                                    ? (expected[0] == ' ' ? "no bytes" : "bytes")
                                    : expected.substr(7, std::min(expected.find(" ("), expected.find(" in line")) - 7));
            }
        }
    }
    // Every outcome occurs, so that no kind of record is left untried.
    const std::set<std::string> all = {"bytes", "no bytes", "invalid IHEX checksum", "invalid IHEX record 2",
                                       "invalid IHEX record header", "invalid IHEX record length",
                                       "invalid IHEX record type", "invalid SREC checksum",
                                       "invalid SREC record header", "invalid SREC record length",
                                       "invalid SREC record type"};
    EXPECT_EQ(all, outcomes);
}
