#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ios>
#include <memory>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench_rom_memory.h"
#include "Vtestbench_testbench.h"
#include "Vtestbench_tlproc_simulator.h"
#include "Vtestbench_tlproc_simulator_top.h"
#include "file/Error.h"

namespace {

class RomLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/rom-loader-test-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(templ));
        dir = templ;
        rom.assign(kRomWords, 0);
    }

    void TearDown() override
    {
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(0, std::system(command.c_str()));
    }

    std::string write(const std::string& name, const std::string& text)
    {
        std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    // Loads text as an image file of the given extension; returns the
    // exception text with the image's path shown as IMAGE, or "" when the
    // load succeeds.
    std::string load(const std::string& extension, const std::string& text)
    {
        std::string path = write("image." + extension, text);
        testing::internal::CaptureStdout();
        std::string failure;
        try {
            loadRomImage(rom.data(), rom.size(), path);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        for (std::size_t at; (at = failure.find(path)) != std::string::npos;)
            failure.replace(at, path.size(), "IMAGE");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ("Loading " + path + "...\n", out);
        return failure;
    }

    std::string dir;
    std::vector<std::uint32_t> rom;
};

TEST_F(RomLoaderTest, PlacesLittleEndianWords)
{
    ASSERT_EQ("", load("srec",
                       "S10B0000112233445566778890\n"  // 8 bytes at 0
                       "S106010011223392\n"            // 3 bytes at 0x100
                       "S9030000FC\n"));
    EXPECT_EQ(0x44332211u, rom[0]);
    EXPECT_EQ(0x88776655u, rom[1]);
    EXPECT_EQ(0x00332211u, rom[0x40]);
    EXPECT_EQ(0u, rom[2]);
    EXPECT_EQ(0u, rom[0x3F]);
}

TEST_F(RomLoaderTest, IntelHexUsesItsBaseAddress)
{
    ASSERT_EQ("", load("ihex", ":020000040001F9\n:0400100001020304E2\n:00000001FF\n"));
    EXPECT_EQ(0x04030201u, rom[0x10010 / 4]);
}

// An image from a FIFO is read whole though it comes in pieces cut inside its
// records, with pauses between them: a read that finds the FIFO empty waits
// for the next piece. A read end of the test's own, which reads nothing, lets
// the writer open and write whether the load has the FIFO open or not.
TEST_F(RomLoaderTest, AnImageFromAFifoIsReadWholeThoughItComesInPieces)
{
    const std::string path = dir + "/image.ihex";
    ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    const int keep = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(keep, 0);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string image = ":020000040001F9\n:0400100001020304E2\n:0400140005060708CE\n:00000001FF\n";
    std::thread writer([fd, &image] {
        for (std::size_t at = 0; at < image.size(); at += 7) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::size_t n = std::min<std::size_t>(7, image.size() - at);
            EXPECT_EQ(static_cast<ssize_t>(n), ::write(fd, image.data() + at, n));
        }
        ::close(fd);
    });
    testing::internal::CaptureStdout();
    bool loaded = false;
    std::string failure;
    try {
        loaded = loadRomImage(rom.data(), rom.size(), path);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    testing::internal::GetCapturedStdout();
    writer.join();
    ::close(keep);
    EXPECT_EQ("", failure);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(0x04030201u, rom[0x10010 / 4]);
    EXPECT_EQ(0x08070605u, rom[0x10014 / 4]);
}

TEST_F(RomLoaderTest, LaterChunkWins)
{
    ASSERT_EQ("", load("srec",
                       "S10B0000112233445566778890\n"  // 8 bytes at 0
                       "S1070004AABBCCDDE6\n"          // 4 bytes at 4
                       "S9030000FC\n"));
    EXPECT_EQ(0x44332211u, rom[0]);
    EXPECT_EQ(0xDDCCBBAAu, rom[1]);
}

TEST_F(RomLoaderTest, UnalignedBytesMergeWithWhatIsThere)
{
    for (std::uint32_t& word : rom)
        word = 0xEEEEEEEE;
    ASSERT_EQ("", load("srec",
                       "S10B0000112233445566778890\n"  // 8 bytes at 0
                       "S1050002A1A2B5\n"              // 2 bytes at 2
                       "S1040005B145\n"                // 1 byte at 5
                       "S1080201C1C2C3C4C525\n"        // 5 bytes at 0x201
                       "S9030000FC\n"));
    EXPECT_EQ(0xA2A12211u, rom[0]);
    EXPECT_EQ(0x8877B155u, rom[1]);
    EXPECT_EQ(0xC3C2C1EEu, rom[0x80]);
    EXPECT_EQ(0xEEEEC5C4u, rom[0x81]);
    EXPECT_EQ(0xEEEEEEEEu, rom[2]);
    EXPECT_EQ(0xEEEEEEEEu, rom[0x82]);
}

TEST_F(RomLoaderTest, SizeLimit)
{
    EXPECT_EQ("", load("srec", "S309003FFFFC01020304B2\nS9030000FC\n"));
    EXPECT_EQ(0x04030201u, rom[kRomWords - 1]);

    // The message names the record (its length and address) and the end of the ROM.
    EXPECT_EQ("IMAGE: ROM is too small: the data record of 5 bytes at 0x003FFFFC reaches past the ROM's end 0x00400000: "
              "iostream error",
              load("srec", "S30A003FFFFC0102030405AC\nS9030000FC\n"));
    EXPECT_EQ("IMAGE: ROM is too small: the data record of 16 bytes at 0xFFFFFFF0 reaches past the ROM's end 0x00400000: "
              "iostream error",
              load("srec", "S315FFFFFFF0000102030405060708090A0B0C0D0E0F85\nS9030000FC\n"));
    EXPECT_EQ("IMAGE: ROM is too small: the data record of 2 bytes at 0x80000000 reaches past the ROM's end 0x00400000: "
              "iostream error",
              load("srec", "S30780000000010275\nS9030000FC\n"));
    // A record of no bytes stores nothing, so it fits wherever it stands.
    EXPECT_EQ("", load("ihex", ":020000040040BA\n:0000000000\n:00000001FF\n"));
}

// A record beyond the ROM fails as soon as it is read, before the lines after
// it (here malformed, or missing their end record) are looked at.
TEST_F(RomLoaderTest, RecordBeyondTheRomFailsAsSoonAsItIsRead)
{
    EXPECT_EQ("IMAGE: ROM is too small: the data record of 2 bytes at 0x80000000 reaches past the ROM's end 0x00400000: "
              "iostream error",
              load("srec", "S30780000000010275\nnot a record\n"));
    EXPECT_EQ("IMAGE: ROM is too small: the data record of 1 byte at 0x00400000 reaches past the ROM's end 0x00400000: "
              "iostream error",
              load("ihex", ":0400100001020304E2\n:020000040040BA\n:0100000011EE\n"));
    EXPECT_EQ(0x04030201u, rom[0x10 / 4]); // the records before it are stored
}

// Loading holds no copy of the image: one-byte records at one address, each
// of which would otherwise start a chunk of its own, cost no memory beyond the
// ROM, and neither does one huge line. The peak resident size of a child
// process that loads 700,000 such records (a 9.8 MB file), or a 20 MB line,
// is compared with that of one loading a single record.
TEST_F(RomLoaderTest, PeakMemoryDoesNotGrowWithTheRecordCount)
{
    const std::string small = write("small.ihex", ":0100000011EE\n:00000001FF\n");
    std::string text;
    text.reserve(14 * 700001);
    for (int i = 0; i < 700000; ++i)
        text += ":0100000011EE\n";
    text += ":00000001FF\n";
    const std::string records = write("records.ihex", text);
    text.assign(20 << 20, '0');
    text[0] = ':';
    const std::string line = write("line.ihex", text);
    text.clear();
    text.shrink_to_fit();

    // Peak resident size in KiB of a child that loads path, or -1 when the
    // load does not end as expected (with the image's first byte, or with
    // the failure given).
    const auto peakLoading = [](const std::string& path, const std::string& failure = "") -> long {
        const pid_t child = ::fork();
        if (child == 0) {
            if (std::freopen("/dev/null", "w", stdout) == nullptr)
                ::_exit(3);
            std::vector<std::uint32_t> words(kRomWords, 0);
            try {
                loadRomImage(words.data(), words.size(), path);
            } catch (const std::exception& e) {
                ::_exit(failure == e.what() ? 0 : 2);
            }
            ::_exit(failure.empty() && words[0] == 0x11 ? 0 : 4);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return -1;
        return usage.ru_maxrss;
    };
    const long base = peakLoading(small);
    const long manyRecords = peakLoading(records);
    const long hugeLine = peakLoading(line, line + ": invalid IHEX record length in line 1");
    ASSERT_GT(base, 0);
    ASSERT_GT(manyRecords, 0);
    ASSERT_GT(hugeLine, 0);
    const long romKiB = static_cast<long>(kRomWords * 4 / 1024);
    EXPECT_LT(manyRecords - base, romKiB) << "peak " << manyRecords << " KiB, with one record " << base << " KiB";
    EXPECT_LT(hugeLine - base, romKiB) << "peak " << hugeLine << " KiB, with one record " << base << " KiB";
}

TEST_F(RomLoaderTest, FormatErrorsKeepTheirText)
{
    EXPECT_EQ("IMAGE: invalid SREC checksum in line 2", load("srec", "S10400205A81\nS10400205A82\nS9030000FC\n"));
    EXPECT_EQ("IMAGE: invalid IHEX record length in line 1", load("ihex", ":\n"));
}

// An image without its end record (or an empty one) is refused with the file
// and what is wrong; anything after the end record is never read.
TEST_F(RomLoaderTest, MissingEndRecordIsRefused)
{
    EXPECT_EQ("IMAGE: the image ends without an end record", load("srec", "S10400205A81\n"));
    EXPECT_EQ("IMAGE: the image ends without an end record", load("ihex", ":0400100001020304E2"));
    EXPECT_EQ("IMAGE: the image ends without an end record", load("ihex", ":0400100001020304E2\n\n"));
    EXPECT_EQ("IMAGE: the image is empty: it has no end record", load("ihex", ""));
    EXPECT_EQ("", load("ihex", ":0400100001020304E2\n:00000001FF\nanything"));
}

TEST_F(RomLoaderTest, UnknownExtensionFailsBeforeOpening)
{
    std::string path = dir + "/missing.bin";
    testing::internal::CaptureStdout();
    try {
        loadRomImage(rom.data(), rom.size(), path);
        ADD_FAILURE() << "loaded " << path;
    } catch (const Error& e) {
        EXPECT_STREQ("unknown file extension 'bin'", e.what());
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(RomLoaderTest, MissingFile)
{
    std::string path = dir + "/missing.srec";
    testing::internal::CaptureStdout();
    try {
        loadRomImage(rom.data(), rom.size(), path);
        ADD_FAILURE() << "loaded " << path;
    } catch (const std::ios_base::failure& e) {
        EXPECT_EQ("Cannot open input file " + path + ": No such file or directory: iostream error",
                  std::string(e.what()));
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(RomLoaderTest, FillsTheModelRom)
{
    auto model = std::make_unique<Vtestbench>("TOP");
    std::string path = write("image.srec", "S106010011223392\nS309003FFFFC01020304B2\nS9030000FC\n");
    testing::internal::CaptureStdout();
    loadRom(*model, path);
    EXPECT_EQ("Loading " + path + "...\n", testing::internal::GetCapturedStdout());
    const auto& mem = model->testbench->tlproc_simulator_top_u->tlproc_simulator_u->rom_memory->mem;
    EXPECT_EQ(0x00332211u, mem[0x40]);
    EXPECT_EQ(0x04030201u, mem[kRomWords - 1]);
    EXPECT_EQ(0u, mem[0x41]);
}

} // namespace
