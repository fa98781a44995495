// The command line: channel assignment, pairing of the UART descriptions,
// the ROM argument, help and version. Every line is parsed in a child process
// of its own, since the parser ends the process on errors, help and version.

#include <gtest/gtest.h>

#include <iostream>

#include <tclap/ArgException.h>

#include "CommandLine.h"
#include "Helpers.h"
#include "UART.h"

using namespace hosttest;

namespace {

// What the channels were given, as "k:input>output" for k = 0..2, with "stdin"
// for a channel that reads its ephemeral file.
std::string assignment()
{
    std::string text;
    for (std::size_t k = 0; k < UARTS.size(); ++k) {
        const auto& channel = UARTS[k];
        const std::string& input = channel.input().path();
        text += std::to_string(k) + ":" + (input == channel.ephemeralPath() ? "stdin" : input) + ">" +
                channel.output().path() + " ";
    }
    return text;
}

// Parses args in the calling process as the simulator does and ends it:
// status 0 with the result on the standard error, or the parser's own end, or
// status 2 with the text of any other exception.
[[noreturn]] void parseAndExit(const std::string& dir, std::vector<std::string> args)
{
    if (::chdir(dir.c_str()) != 0 || std::freopen("/dev/null", "w", stdout) == nullptr)
        std::exit(3);
    args.insert(args.begin(), "tlsim");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    try {
        const TLSim::CommandLine line = TLSim::parseCommandLine(static_cast<int>(argv.size()), argv.data());
        UARTS.create();
        TLSim::UART::openEndpoints(UARTS, line.uart);
        std::cerr << assignment() << "debug=" << line.debugIdentifier << " rom=" << line.romPath << std::endl;
        std::exit(0);
    } catch (const std::exception& e) {
        std::cerr << "exception: " << e.what() << std::endl;
        std::exit(2);
    }
}

struct Case {
    std::vector<std::string> args;
    int status;
    std::string stderrPattern; // a regular expression
};

TEST(CommandLine, Table)
{
    const std::vector<Case> cases = {
        {{"rom.ihex"}, 0, "0:stdin>stdout 1:stdin>stdout 2:stdin>stdout debug= rom=rom.ihex"},
        {{"--uart-input", "a", "--uart-output", "b", "rom.ihex"}, 0, "0:a>b 1:stdin>stdout 2:stdin>stdout "},
        {{"-u", "a", "-u", "b", "--uart", "c", "rom.srec"}, 0, "0:a>stdout 1:b>stdout 2:c>stdout debug= rom=rom.srec"},
        {{"-u", "a", "--uart-input", "b", "--uart-output", "c", "rom.ihex"}, 0, "0:a>stdout 1:b>c 2:stdin>stdout "},
        {{"--uart-input", "a", "rom.ihex"}, 0, "0:a>stdout 1:stdin>stdout 2:stdin>stdout "},
        {{"-d", "dbg7", "rom.ihex"}, 0, "debug=dbg7 rom=rom.ihex"},
        {{"--debug", "", "rom.ihex"}, 0, "debug= rom=rom.ihex"},
        {{"--uart-output", "b", "rom.ihex"}, 1, "PARSE ERROR: +\n +UART I/O description without a pair\\."},
        {{"--uart-input", "a", "--uart-input", "b", "--uart-output", "c", "rom.ihex"}, 1,
         "UART I/O description without a pair\\."},
        {{"--uart-input", "a", "-u", "b", "rom.ihex"}, 1, "UART i/o description in wrong position among arguments\\."},
        {{"-u", "a", "-u", "b", "-u", "c", "-u", "d", "rom.ihex"}, 1, "\n +Too many UART descriptions\\."},
        {{"--uart-input", "a", "--uart-output", "b", "--uart-input", "c", "--uart-output", "d", "--uart-input", "e",
          "--uart-output", "f", "--uart-input", "g", "rom.ihex"},
         1, "Too many UART input descriptions\\."},
        {{"-u", "a", "-u", "b", "-u", "c", "--uart-output", "d", "rom.ihex"}, 1, "Too many UART output descriptions\\."},
        {{}, 1, "PARSE ERROR: +\n +Required argument missing: ROM\n\nBrief USAGE:"},
        {{"--uart-input", "a"}, 1, "Required argument missing: ROM"},
        {{"--version"}, 0, ""},
        {{"-h"}, 0, ""},
        {{"-u", "missing-dir/x", "rom.ihex"}, 2, "exception: cannot open input file missing-dir/x: No such file or directory: iostream error"},
        {{"--uart-input", "a", "--uart-output", "missing-dir/x", "rom.ihex"}, 2,
         "exception: cannot open output file missing-dir/x: No such file or directory: iostream error"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string shown;
        for (const auto& a : c.args)
            shown += "'" + a + "' ";
        EXPECT_EXIT(parseAndExit(dir.path(), c.args), testing::ExitedWithCode(c.status), c.stderrPattern) << shown;
        EXPECT_TRUE(dir.ephemeralFiles().empty()) << shown;
    }
}

// The whole line is checked before any endpoint is opened: a refused line
// creates no file and empties none.
TEST(CommandLine, RefusedLineTouchesNoFile)
{
    const std::vector<std::vector<std::string>> lines = {
        {"-u", "a", "-u", "b", "-u", "c", "-u", "d", "rom.ihex"},
        {"--uart-output", "keep.log", "--uart-input", "a", "rom.ihex"},
        {"--uart-input", "a", "--uart-output", "keep.log", "-u", "b", "-u", "c", "-u", "d", "rom.ihex"},
        {"--uart-input", "a", "--uart-output", "keep.log"},
    };
    for (const auto& args : lines) {
        TempDir dir;
        writeFile(dir / "keep.log", "precious\n");
        EXPECT_EXIT(parseAndExit(dir.path(), args), testing::ExitedWithCode(1), "PARSE ERROR");
        EXPECT_EQ("precious\n", readFile(dir / "keep.log"));
        for (const char* name : {"a", "b", "c", "d"})
            EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    }
}

} // namespace
