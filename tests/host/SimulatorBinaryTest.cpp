// The simulator binary as a user meets it: start-up lines, Ctrl-C, errors,
// UART endpoints and the debug pipes.

#include <gtest/gtest.h>

#include <pty.h>
#include <regex>
#include <sys/stat.h>

#include "Helpers.h"

using namespace hosttest;

namespace {

// Matches the end-of-run line and returns its tick count, or -1.
long long endedTicks(const std::string& out)
{
    std::smatch match;
    static const std::regex line("\n Simulation ended \\(([0-9]+) ticks\\)\n$");
    if (!std::regex_search(out, match, line))
        return -1;
    return std::stoll(match[1]);
}

// Starts a run, waits until it clocks, interrupts it and returns its status.
int interruptedRun(Simulator& simulator)
{
    EXPECT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    simulator.signal(SIGINT);
    return simulator.wait();
}

TEST(SimulatorBinary, CtrlCEndsTheRunInFull)
{
    TempDir dir;
    const std::string rom = writeEndlessRom(dir);
    Simulator simulator(dir, {rom});
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    EXPECT_EQ(3u, dir.ephemeralFiles().size());

    simulator.signal(SIGINT);
    const int status = simulator.wait();
    EXPECT_TRUE(exitedWith(status, 0)) << status << simulator.err();

    const std::string out = simulator.out();
    EXPECT_EQ(0u, out.find("Loading " + rom + "...\nStarting simulator...\n\nuser interrupt, cleaning up\n\n"))
        << out;
    EXPECT_GT(endedTicks(out), 0) << out;
    EXPECT_EQ("", simulator.err());
    EXPECT_TRUE(dir.ephemeralFiles().empty());
}

TEST(SimulatorBinary, ConsoleCloseAndShutdownEndTheRunLikeCtrlC)
{
    for (int event : {SIGHUP, SIGTERM, SIGQUIT}) {
        TempDir dir;
        Simulator simulator(dir, {writeEndlessRom(dir)});
        ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
        simulator.signal(event);
        EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << event;
        EXPECT_NE(std::string::npos, simulator.out().find("user interrupt, cleaning up")) << event;
        EXPECT_GT(endedTicks(simulator.out()), 0) << event;
        EXPECT_TRUE(dir.ephemeralFiles().empty()) << event;
    }
}

TEST(SimulatorBinary, MissingRomIsAFatalError)
{
    TempDir dir;
    Simulator simulator(dir, {"missing.ihex"});
    EXPECT_TRUE(exitedWith(simulator.wait(), 1));
    EXPECT_EQ("Loading missing.ihex...\n", simulator.out());
    EXPECT_EQ("Fatal error: Cannot open input file: iostream error\n", simulator.err());
    EXPECT_TRUE(dir.ephemeralFiles().empty());
}

TEST(SimulatorBinary, UartOutputFileIsTruncatedAndMissingInputCreated)
{
    TempDir dir;
    writeFile(dir / "out.txt", "left over from an earlier run");
    Simulator simulator(dir, {"--uart-input", "in.txt", "--uart-output", "out.txt", writeEndlessRom(dir)});
    EXPECT_TRUE(exitedWith(interruptedRun(simulator), 0)) << simulator.err();
    EXPECT_EQ("", readFile(dir / "out.txt"));
    struct stat st;
    ASSERT_EQ(0, ::stat((dir / "in.txt").c_str(), &st));
    EXPECT_EQ(0, st.st_size);
}

TEST(SimulatorBinary, BadOptionsAreParseErrors)
{
    const std::vector<std::vector<std::string>> lines = {
        {"--uart-output", "b", "rom.ihex"},
        {"--no-such-option", "rom.ihex"},
        {},
    };
    for (const auto& args : lines) {
        TempDir dir;
        Simulator simulator(dir, args);
        EXPECT_TRUE(exitedWith(simulator.wait(), 1));
        EXPECT_EQ(0u, simulator.err().find("PARSE ERROR:")) << simulator.err();
        EXPECT_NE(std::string::npos, simulator.err().find("Brief USAGE:"));
        EXPECT_EQ("", simulator.out());
        EXPECT_TRUE(dir.ephemeralFiles().empty());
    }
}

TEST(SimulatorBinary, UnopenableEndpointsAreFatalErrors)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"-u", "no-such-dir/in", "rom.ihex"}, "Fatal error: cannot open input file: iostream error\n"},
        {{"--uart-input", "in", "--uart-output", "no-such-dir/out", "rom.ihex"},
         "Fatal error: cannot open output file: iostream error\n"},
    };
    for (const auto& [args, message] : cases) {
        TempDir dir;
        Simulator simulator(dir, args);
        EXPECT_TRUE(exitedWith(simulator.wait(), 1));
        EXPECT_EQ(message, simulator.err());
        EXPECT_EQ("", simulator.out());
        EXPECT_TRUE(dir.ephemeralFiles().empty());
    }
}

TEST(SimulatorBinary, HelpAndVersion)
{
    TempDir dir;
    Simulator help(dir, {"--help"});
    EXPECT_TRUE(exitedWith(help.wait(), 0));
    EXPECT_NE(std::string::npos, help.out().find("Tesseline's processor simulator"));
    EXPECT_NE(std::string::npos, help.out().find("ROM memory image, *.srec or *.ihex file"));

    Simulator version(dir, {"--version"});
    EXPECT_TRUE(exitedWith(version.wait(), 0));
    EXPECT_NE(std::string::npos, version.out().find("version: 1.0"));
    EXPECT_TRUE(dir.ephemeralFiles().empty());
}

// A channel waiting for a byte from a FIFO that has none does not keep Ctrl-C
// from ending the run.
TEST(SimulatorBinary, CtrlCEndsARunWaitingForUartInput)
{
    TempDir dir;
    ASSERT_EQ(0, ::mkfifo((dir / "fifo").c_str(), 0600));
    Simulator simulator(dir, {"-u", "fifo", writeEndlessRom(dir)});
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    // A writer that never writes.
    const int writer = ::open((dir / "fifo").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    simulator.signal(SIGINT);
    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(10)), 0));
    ::close(writer);
    EXPECT_NE(std::string::npos, simulator.out().find(" Simulation ended ("));
    EXPECT_TRUE(dir.ephemeralFiles().empty());
}

// Redirected standard input reaches the ephemeral file of every channel.
TEST(SimulatorBinary, PipedStandardInputFeedsEveryChannel)
{
    TempDir dir;
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    Simulator simulator(dir, {writeEndlessRom(dir)}, "", fds[0]);
    ::close(fds[0]);
    ASSERT_EQ(6, ::write(fds[1], "hello\n", 6));
    ::close(fds[1]);
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();

    EXPECT_TRUE(waitFor([&] {
        const auto names = dir.ephemeralFiles();
        if (names.size() != 3)
            return false;
        for (const auto& name : names)
            if (readFile(dir / name) != "hello\n")
                return false;
        return true;
    }));
    simulator.signal(SIGINT);
    EXPECT_TRUE(exitedWith(simulator.wait(), 0));
    EXPECT_TRUE(dir.ephemeralFiles().empty());
}

// Started without standard input, the run fails in its stdin-broadcast
// thread and ends in order.
TEST(SimulatorBinary, MissingStandardInputEndsTheRunWithAFatalError)
{
    TempDir dir;
    Simulator simulator(dir, {writeEndlessRom(dir)}, Simulator::kNoStandardInput);
    EXPECT_TRUE(exitedWith(simulator.wait(), 1));
    EXPECT_EQ("Fatal error: Cannot open stdin for reading: iostream error\n", simulator.err());
    EXPECT_GE(endedTicks(simulator.out()), 0) << simulator.out();
    EXPECT_TRUE(dir.ephemeralFiles().empty());
}

// The standard output belongs to the user: a file it was redirected to keeps
// what it had.
TEST(SimulatorBinary, StandardOutputFileIsNotTruncated)
{
    TempDir dir;
    writeFile(dir / "stdout.txt", "earlier lines\n");
    Simulator simulator(dir, {writeEndlessRom(dir)}, "", -1, true);
    EXPECT_TRUE(exitedWith(interruptedRun(simulator), 0));
    EXPECT_EQ(0u, simulator.out().find("earlier lines\nLoading ")) << simulator.out();
}

// A line begun on the terminal but not entered does not hold the shutdown.
TEST(SimulatorBinary, UnfinishedTerminalLineDoesNotHoldTheEnd)
{
    TempDir dir;
    int master = -1;
    int slave = -1;
    ASSERT_EQ(0, ::openpty(&master, &slave, nullptr, nullptr, nullptr));
    Simulator simulator(dir, {writeEndlessRom(dir)}, "", slave);
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    ASSERT_EQ(7, ::write(master, "partial", 7));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    simulator.signal(SIGINT);
    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(10)), 0));
    for (const auto& name : dir.ephemeralFiles())
        ADD_FAILURE() << name << " left";
    ::close(master);
    ::close(slave);
}

TEST(SimulatorBinary, DebugPipesLiveForTheRun)
{
    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", writeEndlessRom(dir)});
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    for (const char* name : {"dbg.in", "dbg.out"}) {
        struct stat st;
        ASSERT_EQ(0, ::stat((dir / name).c_str(), &st)) << name;
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
        EXPECT_EQ(0600u, st.st_mode & 0777u) << name;
    }
    // A client that connects and stays silent.
    const int fromSimulator = ::open((dir / "dbg.out").c_str(), O_RDONLY);
    const int toSimulator = ::open((dir / "dbg.in").c_str(), O_WRONLY);
    ASSERT_GE(fromSimulator, 0);
    ASSERT_GE(toSimulator, 0);

    simulator.signal(SIGINT);
    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(10)), 0)) << simulator.err();
    EXPECT_FALSE(std::filesystem::exists(dir / "dbg.in"));
    EXPECT_FALSE(std::filesystem::exists(dir / "dbg.out"));
    char byte;
    EXPECT_EQ(0, ::read(fromSimulator, &byte, 1)); // the simulator's end is closed
    ::close(fromSimulator);
    ::close(toSimulator);
}

TEST(SimulatorBinary, DebugPathThatIsNotAFifoIsAFatalError)
{
    TempDir dir;
    writeFile(dir / "dbg.in", "precious");
    Simulator simulator(dir, {"-d", "dbg", writeEndlessRom(dir)});
    EXPECT_TRUE(exitedWith(simulator.wait(), 1));
    EXPECT_EQ("Fatal error: Cannot create named pipe dbg.in: the path exists and is not a FIFO\n", simulator.err());
    EXPECT_EQ("precious", readFile(dir / "dbg.in"));
    EXPECT_FALSE(std::filesystem::exists(dir / "dbg.out"));
    EXPECT_TRUE(dir.ephemeralFiles().empty());
}

} // namespace
