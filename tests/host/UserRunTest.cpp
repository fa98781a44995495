// The simulator run as a firmware developer runs it: one program written in
// every form of image the loaders take, bytes of every value through each
// UART channel and endpoint kind, and the refusals a user meets.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "Helpers.h"

using namespace hosttest;

namespace {

const std::string kExample = std::string(FIRMWARE_DIR) + "/example.ihex";
// Sends back on each UART what it receives, then "\n<channel>:<count>\n" on
// each once the input is idle, and ends with the total count as its code.
const std::string kRelay = std::string(FIRMWARE_DIR) + "/uart_relay.ihex";

using Bytes = std::vector<std::uint8_t>;
struct Stretch { // consecutive bytes of an image
    std::uint32_t address;
    Bytes data;
};

// The data of an Intel HEX image, as runs of consecutive bytes of at most
// `longest` bytes each, in address order.
std::vector<Stretch> imageRuns(const std::string& path, std::size_t longest)
{
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::istringstream text(readFile(path));
    std::string line;
    std::uint32_t base = 0;
    while (std::getline(text, line)) {
        if (line.size() < 11 || line[0] != ':')
            continue;
        const auto field = [&](std::size_t at, std::size_t size) {
            return static_cast<std::uint32_t>(std::stoul(line.substr(at, size), nullptr, 16));
        };
        const std::uint32_t count = field(1, 2);
        const std::uint32_t type = field(7, 2);
        if (type == 0)
            for (std::uint32_t i = 0; i < count; ++i)
                bytes[base + field(3, 4) + i] = static_cast<std::uint8_t>(field(9 + 2 * i, 2));
        else if (type == 4)
            base = field(9, 4) << 16;
    }
    std::vector<Stretch> runs;
    for (const auto& [address, value] : bytes) {
        if (runs.empty() || runs.back().address + runs.back().data.size() != address ||
            runs.back().data.size() == longest)
            runs.push_back({address, {}});
        runs.back().data.push_back(value);
    }
    return runs;
}

std::string hex(const Bytes& bytes)
{
    std::string text;
    char digits[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        text += digits;
    }
    return text;
}

// An S-record of a type with an address of addressBytes bytes.
std::string srecord(int type, std::uint32_t address, int addressBytes, const Bytes& data = {})
{
    Bytes body;
    for (int i = addressBytes - 1; i >= 0; --i)
        body.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    for (std::uint8_t b : data)
        body.push_back(b);
    unsigned sum = static_cast<unsigned>(body.size() + 1);
    for (std::uint8_t b : body)
        sum += b;
    return "S" + std::to_string(type) + hex({static_cast<std::uint8_t>(body.size() + 1)}) + hex(body) +
           hex({static_cast<std::uint8_t>(~sum)});
}

std::string ihexRecord(int type, std::uint32_t address, const Bytes& data = {})
{
    Bytes body = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                  static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(type)};
    for (std::uint8_t b : data)
        body.push_back(b);
    unsigned sum = 0;
    for (std::uint8_t b : body)
        sum += b;
    body.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    return ":" + hex(body);
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n")
{
    std::string text;
    for (const auto& line : lines)
        text += line + end;
    return text;
}

// The standard output of a run of image (its name in the Loading line).
std::string runOutput(const std::string& image, const std::string& name, std::vector<std::string> args = {})
{
    TempDir dir;
    writeFile(dir / name, readFile(image));
    args.push_back(name);
    Simulator simulator(dir, args);
    EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << name << ": " << simulator.err();
    EXPECT_EQ("", simulator.err()) << name;
    return simulator.out();
}

// One program in every record form of both formats runs as the image the
// build made: the same lines, the same exit code, the same tick count.
TEST(UserRun, EveryImageFormRunsTheSameProgram)
{
    const std::vector<Stretch> runs = imageRuns(kExample, 16);
    const std::vector<Stretch> longRuns = imageRuns(kExample, 250);
    ASSERT_FALSE(runs.empty());
    const auto srecs = [](const std::vector<Stretch>& runs, int type, int addressBytes) {
        std::vector<std::string> lines;
        for (const Stretch& run : runs)
            lines.push_back(srecord(type, run.address, addressBytes, run.data));
        return lines;
    };
    const auto ihexes = [](const std::vector<Stretch>& runs, std::uint32_t base) {
        std::vector<std::string> lines;
        for (const Stretch& run : runs)
            lines.push_back(ihexRecord(0, run.address - base, run.data));
        return lines;
    };
    const auto with = [](std::vector<std::string> head, const std::vector<std::string>& body,
                         const std::vector<std::string>& tail) {
        head.insert(head.end(), body.begin(), body.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::string header = srecord(0, 0, 2, {'f', 'w'});
    const std::string count16 = srecord(5, static_cast<std::uint32_t>(runs.size()), 2);
    const std::string count24 = srecord(6, static_cast<std::uint32_t>(runs.size()), 3);
    const std::vector<std::string> s3 = srecs(runs, 3, 4);
    std::vector<std::string> spaced = {"", "  \t"};
    for (const auto& line : s3) {
        spaced.push_back(line + " \t");
        spaced.push_back("");
    }
    const std::vector<std::string> backwards(s3.rbegin(), s3.rend());
    const std::vector<std::string> ihex = ihexes(runs, 0);

    struct Case {
        const char* name;
        const char* extension;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"16-bit addresses, header, count, end S9", "srec",
         joined(with({header}, srecs(runs, 1, 2), {count16, srecord(9, 0x100, 2)}))},
        {"24-bit addresses, count S6, end S8", "srec",
         joined(with({header}, srecs(runs, 2, 3), {count24, srecord(8, 0x100, 3)}))},
        {"32-bit addresses, end S7", "srec", joined(with({}, s3, {srecord(7, 0x100, 4)}))},
        {"lines ended by CR LF", "srec", joined(with({}, s3, {srecord(7, 0x100, 4)}), "\r\n")},
        {"lower-case digits", "srec", lowerCase(joined(with({}, s3, {srecord(7, 0x100, 4)})))},
        {"blank lines and trailing blanks", "srec", joined(with({}, spaced, {srecord(7, 0x100, 4)}))},
        {"records from the last address to the first", "srec",
         joined(with({}, backwards, {srecord(7, 0x100, 4)}))},
        {"records of 250 bytes", "srec", joined(with({}, srecs(longRuns, 3, 4), {srecord(7, 0, 4)}))},
        {"linear base, start records", "ihex",
         joined(with({ihexRecord(4, 0, {0, 0})}, ihex,
                     {ihexRecord(3, 0, {0, 0, 1, 0}), ihexRecord(5, 0, {0, 0, 1, 0}), ihexRecord(1, 0)}))},
        {"segment base 0x10, addresses from 0", "ihex",
         joined(with({ihexRecord(2, 0, {0x00, 0x10})}, ihexes(runs, 0x100), {ihexRecord(1, 0)}))},
        {"lines ended by CR LF", "ihex", joined(with({}, ihex, {ihexRecord(1, 0)}), "\r\n")},
        {"lower-case digits", "ihex", lowerCase(joined(with({}, ihex, {ihexRecord(1, 0)})))},
        {"records of 250 bytes", "ihex", joined(with({}, ihexes(longRuns, 0), {ihexRecord(1, 0)}))},
        {"anything after the end record", "ihex", joined(with({}, ihex, {ihexRecord(1, 0), "not a record", ":"}))},
    };
    const std::string expected = runOutput(kExample, "rom.ihex");
    ASSERT_NE(std::string::npos, expected.find("TERMINATING WITH CODE:         55\n")) << expected;
    for (const Case& c : cases) {
        const std::string name = std::string("rom.") + c.extension;
        TempDir dir;
        writeFile(dir / name, c.text);
        Simulator simulator(dir, {name});
        EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << c.extension << " " << c.name << ": " << simulator.err();
        std::string want = expected;
        want.replace(want.find("rom.ihex"), 8, name);
        EXPECT_EQ(want, simulator.out()) << c.extension << " " << c.name;
    }
}

// A malformed base address record, linear or segment, is refused with one
// text, naming the image and the line.
TEST(UserRun, MalformedBaseRecordIsRefusedNamingItsLine)
{
    struct Case {
        const char* name;
        const char* image;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"linear base record of four bytes after data and a blank line", "rom.ihex",
         ":040000006F0000008D\n\n:0400000400010000F7\n:00000001FF\n", "rom.ihex: invalid IHEX record 2 in line 3"},
        {"segment base record at an address", "rom.ihex", ":020010021000DC\n:00000001FF\n",
         "rom.ihex: invalid IHEX record 2 in line 1"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir / c.image, c.text);
        Simulator simulator(dir, {c.image});
        EXPECT_TRUE(exitedWith(simulator.wait(), 1)) << c.name;
        EXPECT_EQ(std::string("Fatal error: ") + c.message + "\n", simulator.err()) << c.name;
        EXPECT_EQ(std::string("Loading ") + c.image + "...\n", simulator.out()) << c.name;
    }
}

std::string everyByteValue()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// What the chip receives on a channel it sends back unchanged, so each output
// holds its channel's input byte for byte, then the channel's count line.
TEST(UserRun, EveryByteValueCrossesEachChannel)
{
    const std::string all = everyByteValue();
    struct Case {
        const char* name;
        std::map<std::string, std::string> inputs;  // files made before the run
        std::vector<std::string> args;
        std::map<std::string, std::string> outputs; // files after the run
        std::string standardOutput;                 // between the start and end lines
        int code;
    };
    const std::vector<Case> cases = {
        {"a file for each channel, one of them empty",
         {{"in0", all}, {"in1", "abc"}, {"in2", ""}},
         {"--uart-input", "in0", "--uart-output", "out0", "--uart-input", "in1", "--uart-output", "out1",
          "--uart-input", "in2", "--uart-output", "out2"},
         {{"out0", all + "\n0:256\n"}, {"out1", "abc\n1:3\n"}, {"out2", "\n2:0\n"}},
         "",
         259},
        {"one file as the input of two channels, the third on the console",
         {{"in", all}},
         {"--uart-input", "in", "--uart-output", "out0", "-u", "in"},
         {{"out0", all + "\n0:256\n"}},
         all + "\n1:256\n\n2:0\n",
         512},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const auto& [name, text] : c.inputs)
            writeFile(dir / name, text);
        std::vector<std::string> args = c.args;
        args.push_back(kRelay);
        Simulator simulator(dir, args);
        EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << c.name << ": " << simulator.err();
        for (const auto& [name, text] : c.outputs)
            EXPECT_EQ(text, readFile(dir / name)) << c.name << ": " << name;
        const std::string out = simulator.out();
        const std::string start = "Starting simulator...\n";
        const std::size_t from = out.find(start);
        const std::size_t to = out.find("\nTERMINATING WITH CODE:");
        ASSERT_NE(std::string::npos, from) << c.name << ": " << out;
        ASSERT_NE(std::string::npos, to) << c.name << ": " << out;
        EXPECT_EQ(c.standardOutput, out.substr(from + start.size(), to - from - start.size())) << c.name;
        char code[64];
        std::snprintf(code, sizeof code, "\nTERMINATING WITH CODE: %10d\n", c.code);
        EXPECT_NE(std::string::npos, out.find(code)) << c.name << ": " << out;
    }
}

// A terminal serves one channel both ways: what was typed before the run is
// sent into the chip, and what the chip sends back reaches the terminal whole.
TEST(UserRun, TerminalAsInputAndOutputOfAChannel)
{
    TempDir dir;
    int master = -1;
    int slave = -1;
    std::string name;
    ASSERT_TRUE(openRawTerminal(master, slave, name));
    const std::string all = everyByteValue();
    ASSERT_EQ(256, ::write(master, all.data(), all.size()));

    Simulator simulator(dir, {"--uart-input", name, "--uart-output", name, kRelay});
    EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find("\nTERMINATING WITH CODE:        256\n")) << simulator.out();

    const std::string expected = all + "\n0:256\n";
    std::string got;
    char buffer[512];
    const int flags = ::fcntl(master, F_GETFL);
    ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
    waitFor(
        [&] {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, static_cast<std::size_t>(n));
            return got.size() >= expected.size();
        },
        std::chrono::seconds(10));
    EXPECT_EQ(expected, got);
    ::close(master);
    ::close(slave);
}

// An output path that names a file another stream of the run also writes,
// through a link or a device name, would be emptied and written over at its
// own position: the run is refused before it touches any file. The file the
// run's own lines go to (the standard output or error redirected to a file,
// named again as /dev/stdout or by its name) counts as such a stream; pipes
// and terminals may be named so. A file that a refused run made through a
// link to a missing file is removed again, as any file it made.
TEST(UserRun, EndpointsThroughLinksAndStandardStreams)
{
    struct Case {
        const char* name;
        std::vector<std::string> uarts; // UART options
        const char* message;
    };
    const std::vector<Case> cases = {
        {"/dev/stdout of a file", {"--uart-input", "in", "--uart-output", "/dev/stdout"},
         "Fatal error: cannot open output file /dev/stdout: it is the standard output too: iostream error\n"},
        {"the standard output's file by its name", {"--uart-input", "in", "--uart-output", "stdout.txt"},
         "Fatal error: cannot open output file stdout.txt: it is the standard output too: iostream error\n"},
        {"/dev/stderr of a file", {"--uart-input", "in", "--uart-output", "/dev/stderr"},
         "Fatal error: cannot open output file /dev/stderr: it is the standard error too: iostream error\n"},
        {"a link to a missing file, then that file",
         {"--uart-input", "in", "--uart-output", "link", "--uart-input", "in", "--uart-output", "new.txt"},
         "Fatal error: cannot open output file new.txt: it is the output of another UART channel too: iostream "
         "error\n"},
        {"a link to a link to a missing file, then that file",
         {"--uart-input", "in", "--uart-output", "link2", "--uart-input", "in", "--uart-output", "./new.txt"},
         "Fatal error: cannot open output file ./new.txt: it is the output of another UART channel too: iostream "
         "error\n"},
        {"an input through a link to a missing file, then that file as an output",
         {"--uart-input", "link", "--uart-output", "out", "--uart-input", "in", "--uart-output", "new.txt"},
         "Fatal error: cannot open output file new.txt: it is the input of a UART channel too: iostream error\n"},
        {"an output through a link, then an input that cannot be opened",
         {"--uart-input", "in", "--uart-output", "link", "-u", "no-such-dir/in"},
         "Fatal error: cannot open input file no-such-dir/in: No such file or directory: iostream error\n"},
        {"an input through a link, then an output that cannot be opened",
         {"--uart-input", "link", "--uart-output", "out", "--uart-input", "in", "--uart-output", "no-such-dir/out"},
         "Fatal error: cannot open output file no-such-dir/out: No such file or directory: iostream error\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir / "in", "abc");
        writeFile(dir / "stdout.txt", "earlier lines\n");
        ASSERT_EQ(0, ::symlink("new.txt", (dir / "link").c_str()));
        ASSERT_EQ(0, ::symlink(dir.path().c_str(), (dir / "here").c_str()));
        ASSERT_EQ(0, ::symlink("here/link", (dir / "link2").c_str()));
        const auto before = snapshot(dir);
        std::vector<std::string> args = c.uarts;
        args.push_back(kRelay);
        Simulator simulator(dir, args, "", -1, true);
        EXPECT_TRUE(exitedWith(simulator.wait(), 1)) << c.name;
        EXPECT_EQ(c.message, simulator.err()) << c.name;
        EXPECT_EQ("earlier lines\nLoading " + kRelay + "...\n", simulator.out()) << c.name;
        EXPECT_EQ(before, snapshot(dir)) << c.name;
    }

    // Standard output to a pipe: /dev/stdout is written in order with the
    // run's own lines.
    TempDir dir;
    writeFile(dir / "in", "abc");
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    Simulator simulator(dir, {"--uart-input", "in", "--uart-output", "/dev/stdout", kRelay}, "", -1, false, false,
                        fds[1]);
    ::close(fds[1]);
    std::string got;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << simulator.err();
    EXPECT_NE(std::string::npos, got.find("Starting simulator...\nabc\n0:3\n")) << got;
}

} // namespace
