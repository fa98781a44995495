#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <streambuf>
#include <string>

#include "file/Error.h"
#include "file/FileParser.h"
#include "file/IntelHexFileParser.h"
#include "file/MemoryImage.h"
#include "file/SrecFileParser.h"

namespace {

// Renders every chunk as "address:bytes", chunks separated by spaces.
std::string render(const MemoryImage& image)
{
    std::string out;
    for (const Chunk& chunk : image) {
        char head[16];
        std::snprintf(head, sizeof head, "%08X:", unsigned(chunk.address()));
        if (!out.empty())
            out += ' ';
        out += head;
        for (std::uint32_t i = 0; i < chunk.length(); ++i) {
            char byte[3];
            std::snprintf(byte, sizeof byte, "%02X", unsigned(chunk.data()[i]));
            out += byte;
        }
    }
    return out;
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
