// The simulator binary as a user meets it: start-up lines, Ctrl-C, errors,
// UART endpoints and the debug pipes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <sys/file.h>
#include <sys/socket.h>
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
    EXPECT_TRUE(dir.ephemeralFiles().empty()) << "the console's files keep no name";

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

// A standard output that is a socket (a run started by a service or a remote
// shell) is written through the shared descriptor: the notice of the Ctrl-C and
// the end-of-run line still reach it, as they reach a pipe.
TEST(SimulatorBinary, CtrlCNoticeReachesASocketStandardOutput)
{
    TempDir dir;
    int fds[2];
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds));
    Simulator simulator(dir, {writeEndlessRom(dir)}, "", -1, false, false, fds[1]);
    ::close(fds[1]);
    std::string out;
    const auto readSome = [&] {
        char buffer[256];
        pollfd ready{fds[0], POLLIN, 0};
        if (::poll(&ready, 1, 10) > 0) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0)
                out.append(buffer, static_cast<std::size_t>(n));
            return n == 0;
        }
        return false;
    };
    ASSERT_TRUE(waitFor([&] {
        readSome();
        return out.find("Starting simulator...\n") != std::string::npos;
    })) << out << simulator.err();
    simulator.signal(SIGINT);
    EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << simulator.err();
    EXPECT_TRUE(waitFor([&] { return readSome(); })) << "the socket reaches its end";
    ::close(fds[0]);
    EXPECT_NE(std::string::npos, out.find("Starting simulator...\n\nuser interrupt, cleaning up\n\n")) << out;
    EXPECT_GT(endedTicks(out), 0) << out;
    EXPECT_EQ("", simulator.err());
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

// A Ctrl-C that reaches the run twice at once, to it and to its process group
// (as `timeout -s INT` sends it), is one console event with one notice.
TEST(SimulatorBinary, OneKeyPressDeliveredTwiceGivesOneNotice)
{
    for (int run = 0; run < 8; ++run) {
        TempDir dir;
        Simulator simulator(dir, {writeEndlessRom(dir)}, "", -1, false, true);
        ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
        ::kill(simulator.pid, SIGINT);
        ::kill(-simulator.pid, SIGINT);
        const int status = simulator.wait();
        EXPECT_TRUE(exitedWith(status, 0)) << run << " status " << status << simulator.err();
        const std::string out = simulator.out();
        std::size_t notices = 0;
        for (std::size_t at = out.find("user interrupt"); at != std::string::npos;
             at = out.find("user interrupt", at + 1))
            ++notices;
        EXPECT_EQ(1u, notices) << "run " << run << ":\n" << out;
    }
}

TEST(SimulatorBinary, MissingRomIsAFatalError)
{
    TempDir dir;
    Simulator simulator(dir, {"missing.ihex"});
    EXPECT_TRUE(exitedWith(simulator.wait(), 1));
    EXPECT_EQ("Loading missing.ihex...\n", simulator.out());
    EXPECT_EQ("Fatal error: Cannot open input file missing.ihex: No such file or directory: iostream error\n",
              simulator.err());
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

// Names of the files in dir other than the run's standard output and error.
std::vector<std::string> filesLeft(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name != "stdout.txt" && name != "stderr.txt")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A refused command line touches no file: it neither empties an output file
// nor creates an endpoint.
TEST(SimulatorBinary, BadOptionsAreParseErrors)
{
    const std::vector<std::vector<std::string>> lines = {
        {"--uart-output", "keep.log", "--uart-input", "in.txt", "rom.ihex"},
        {"--uart-input", "in.txt", "--uart-output", "keep.log", "-u", "a", "-u", "b", "-u", "c", "rom.ihex"},
        {"--uart-output", "out.txt", "rom.ihex"},
        {"--no-such-option", "rom.ihex"},
        {},
    };
    for (const auto& args : lines) {
        TempDir dir;
        writeFile(dir / "keep.log", "precious\n");
        Simulator simulator(dir, args);
        EXPECT_TRUE(exitedWith(simulator.wait(), 1));
        EXPECT_EQ(0u, simulator.err().find("PARSE ERROR:")) << simulator.err();
        EXPECT_NE(std::string::npos, simulator.err().find("Brief USAGE:"));
        EXPECT_EQ("", simulator.out());
        EXPECT_EQ("precious\n", readFile(dir / "keep.log"));
        EXPECT_EQ(std::vector<std::string>{"keep.log"}, filesLeft(dir));
    }
}

// Every refusal after the command line, whatever its point in the start-up,
// leaves every file as it was: the output file keeps its data, a missing input
// is not created, and a FIFO found at a debug path stays (one the run made
// goes). Endpoints that would destroy a file or hang the run (the image, a
// file of two outputs or of an output and an input, a debug FIFO) are among
// them.
TEST(SimulatorBinary, RefusalsLeaveEveryFileAsItWas)
{
    const std::string goodRom = ":040000006F0000008D\n:00000001FF\n";
    struct Case {
        const char* name;
        std::string image;                           // the image argument
        std::function<void(const TempDir&)> prepare; // makes the image and whatever else is there
        std::vector<std::string> extra;              // more options
        std::string message;                         // the standard error
    };
    const auto writeRom = [](const std::string& name, const std::string& text) {
        return [name, text](const TempDir& d) { writeFile(d / name, text); };
    };
    int heldClaim = -1; // the debug name's claim of another run, played by the test
    std::vector<Case> cases = {
        {"unknown extension", "rom.bin", writeRom("rom.bin", goodRom), {},
         "Fatal error: unknown file extension 'bin'\n"},
        {"missing image", "rom.ihex", [](const TempDir&) {}, {},
         "Fatal error: Cannot open input file rom.ihex: No such file or directory: iostream error\n"},
        {"directory as the image", "rom.ihex", [](const TempDir& d) { ::mkdir((d / "rom.ihex").c_str(), 0700); }, {},
         "Fatal error: Cannot open input file rom.ihex: Is a directory: iostream error\n"},
        {"image that cannot be read", "rom.ihex",
         [](const TempDir& d) { ::symlink("/proc/self/mem", (d / "rom.ihex").c_str()); }, {},
         "Fatal error: Cannot read input file rom.ihex: Input/output error: iostream error\n"},
        {"malformed image", "rom.ihex", writeRom("rom.ihex", ":040000006F0000008D\nhello\n"), {},
         "Fatal error: rom.ihex: invalid IHEX record header in line 2\n"},
        {"image without its end record", "rom.srec", writeRom("rom.srec", "S10700006F00000089\n"), {},
         "Fatal error: rom.srec: the image ends without an end record\n"},
        {"empty image", "rom.ihex", writeRom("rom.ihex", ""), {},
         "Fatal error: rom.ihex: the image is empty: it has no end record\n"},
        {"image as a UART output", "rom.ihex", writeRom("rom.ihex", goodRom),
         {"--uart-input", "in3.txt", "--uart-output", "./rom.ihex"},
         "Fatal error: cannot open output file ./rom.ihex: it is the ROM image: iostream error\n"},
        {"two outputs to one file", "rom.ihex", writeRom("rom.ihex", goodRom),
         {"--uart-input", "in3.txt", "--uart-output", "keep.log"},
         "Fatal error: cannot open output file keep.log: it is the output of another UART channel too: iostream "
         "error\n"},
        {"two outputs to one new file", "rom.ihex", writeRom("rom.ihex", goodRom),
         {"--uart-input", "in3.txt", "--uart-output", "new.log", "--uart-input", "in4.txt", "--uart-output",
          "./new.log"},
         "Fatal error: cannot open output file ./new.log: it is the output of another UART channel too: iostream "
         "error\n"},
        {"an input as an output", "rom.ihex",
         [&](const TempDir& d) {
             writeFile(d / "rom.ihex", goodRom);
             writeFile(d / "in.txt", "typed");
         },
         {"-u", "in.txt", "--uart-input", "in3.txt", "--uart-output", "in.txt"},
         "Fatal error: cannot open output file in.txt: it is the input of a UART channel too: iostream error\n"},
        {"debug FIFO as a UART output", "rom.ihex", writeRom("rom.ihex", goodRom),
         {"-d", "same", "--uart-input", "in3.txt", "--uart-output", "same.out"},
         "Fatal error: cannot open output file same.out: it is a FIFO of the debug link: iostream error\n"},
        {"debug FIFO as a UART input", "rom.ihex", writeRom("rom.ihex", goodRom), {"-d", "same", "-u", "same.in"},
         "Fatal error: cannot open input file same.in: it is a FIFO of the debug link: iostream error\n"},
        {"image beyond the ROM", "rom.ihex",
         writeRom("rom.ihex", ":020000040040BA\n:0400000000000000FC\n:00000001FF\n"), {},
         "Fatal error: rom.ihex: ROM is too small: the data record of 4 bytes at 0x00400000 reaches past the "
         "ROM's end 0x00400000: iostream error\n"},
        {"debug path that is not a FIFO", "rom.ihex",
         [&](const TempDir& d) {
             writeFile(d / "rom.ihex", goodRom);
             writeFile(d / "dbg.out", "precious");
         },
         {"-d", "dbg"}, "Fatal error: Cannot create named pipe dbg.out: the path exists and is not a FIFO\n"},
        {"debug name in use", "rom.ihex",
         [&](const TempDir& d) {
             writeFile(d / "rom.ihex", goodRom);
             ::mkfifo((d / "dbg.in").c_str(), 0600);
             heldClaim = ::open((d / "dbg.in").c_str(), O_RDONLY | O_NONBLOCK);
             ::flock(heldClaim, LOCK_EX);
         },
         {"-d", "dbg"}, "Fatal error: Cannot create named pipe dbg.in: the name is in use by another run\n"},
        {"debug FIFO open to others", "rom.ihex",
         [&](const TempDir& d) {
             writeFile(d / "rom.ihex", goodRom);
             ::mkfifo((d / "dbg.out").c_str(), 0600);
             ::chmod((d / "dbg.out").c_str(), 0606);
         },
         {"-d", "dbg"},
         "Fatal error: Cannot create named pipe dbg.out: the FIFO there belongs to another user or is open to "
         "others\n"},
        {"own FIFO found, then a debug path that is not a FIFO", "rom.ihex",
         [&](const TempDir& d) {
             writeFile(d / "rom.ihex", goodRom);
             ::mkfifo((d / "dbg.in").c_str(), 0600);
             writeFile(d / "dbg.out", "f\n");
         },
         {"-d", "dbg"}, "Fatal error: Cannot create named pipe dbg.out: the path exists and is not a FIFO\n"},
        {"own FIFO found, then a malformed image", "rom.ihex",
         [&](const TempDir& d) {
             writeFile(d / "rom.ihex", "hello\n");
             ::mkfifo((d / "dbg.in").c_str(), 0600);
         },
         {"-d", "dbg"}, "Fatal error: rom.ihex: invalid IHEX record header in line 1\n"},
        {"debug FIFO that cannot be made", "rom.ihex", writeRom("rom.ihex", goodRom), {"-d", "no-such-dir/dbg"},
         "Fatal error: CreateNamedPipeA failed (2): no-such-dir/dbg.in: No such file or directory\n"},
        {"input that cannot be opened", "rom.ihex", writeRom("rom.ihex", goodRom), {"-u", "no-such-dir/in"},
         "Fatal error: cannot open input file no-such-dir/in: No such file or directory: iostream error\n"},
        {"output that cannot be opened", "rom.ihex", writeRom("rom.ihex", goodRom),
         {"--uart-input", "in2.txt", "--uart-output", "no-such-dir/out"},
         "Fatal error: cannot open output file no-such-dir/out: No such file or directory: iostream error\n"},
    };
    if (::geteuid() != 0) // the permission bits bind everyone but root
        cases.push_back({"image without read permission", "rom.ihex",
                         [&](const TempDir& d) {
                             writeFile(d / "rom.ihex", goodRom);
                             ::chmod((d / "rom.ihex").c_str(), 0200);
                         },
                         {}, "Fatal error: Cannot open input file rom.ihex: Permission denied: iostream error\n"});
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir / "keep.log", "precious\n");
        c.prepare(dir);
        const auto before = snapshot(dir);
        const std::string image = readFile(dir / c.image);
        std::vector<std::string> args = {"--uart-input", "new.txt", "--uart-output", "keep.log"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.push_back(c.image);
        Simulator simulator(dir, args);
        EXPECT_TRUE(exitedWith(simulator.wait(), 1)) << c.name;
        EXPECT_EQ(c.message, simulator.err()) << c.name;
        EXPECT_EQ("Loading " + c.image + "...\n", simulator.out()) << c.name;
        EXPECT_EQ("precious\n", readFile(dir / "keep.log")) << c.name;
        EXPECT_EQ(image, readFile(dir / c.image)) << c.name;
        if (std::filesystem::exists(dir / "in.txt")) {
            EXPECT_EQ("typed", readFile(dir / "in.txt")) << c.name;
        }
        EXPECT_EQ(before, snapshot(dir)) << c.name;
        if (heldClaim >= 0) {
            ::close(heldClaim);
            heldClaim = -1;
        }
    }
}

// Every end of a started run leaves what the run found as it was and removes
// what it made, except the input file it created, which a run keeps: the
// user's FIFO at a debug path stays, the FIFO the run made goes, the output
// holds every byte the chip sent and no other, a file of the user's is not
// touched. The ends: the firmware's exit, Ctrl-C, the model's stop (an
// undefined GNSS opcode aborts the process, as the runtime's stop does), and a
// write past the file size limit (a write error like a full disk).
TEST(SimulatorBinary, EveryEndKeepsWhatTheRunFoundAndRemovesWhatItMade)
{
    const std::string abortLines = "GNSS_ERROR: Unknown RAZE-DAV opcode: 160!\n\n"
                                   "%Error: lib/GNSS/gnss_extension_control:490: Verilog $stop\nAborting...\n";
    struct Case {
        const char* name;
        std::string image;               // in FIRMWARE_DIR
        std::vector<std::string> limits; // prlimit options
        bool interrupt;                  // Ctrl-C once the output has a few bytes
        int exitStatus;                  // or -1 for SIGABRT
        std::string outputTail;          // the end of the standard output
        std::string error;               // the standard error
        std::function<bool(const std::string&)> outputFile; // the UART output file's bytes
    };
    const auto dots = [](std::size_t least) {
        return [least](const std::string& bytes) {
            return bytes.size() >= least && bytes.find_first_not_of('.') == std::string::npos;
        };
    };
    const auto exactly = [](const std::string& expected) {
        return [expected](const std::string& bytes) { return bytes == expected; };
    };
    const std::vector<Case> cases = {
        {"firmware's exit", "example.ihex", {}, false, 0, " ticks)\n", "",
         exactly("Hello from the simulated chip!\n")},
        {"Ctrl-C", "chatter.ihex", {}, true, 0, " ticks)\n", "", dots(3)},
        {"model's stop", "gnss_stop.ihex", {}, false, -1, abortLines, "", exactly("before the stop\n")},
        {"file size limit", "chatter.ihex", {"--fsize=1024"}, false, 1, " ticks)\n",
         "Fatal error: cannot write output file out.txt: File too large: iostream error\n",
         exactly(std::string(1024, '.'))},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir / "keep.log", "precious\n");
        writeFile(dir / "out.txt", "from an earlier run\n");
        ASSERT_EQ(0, ::mkfifo((dir / "dbg.in").c_str(), 0600));
        auto expected = snapshot(dir);
        expected["in.txt"] = "file 0644 []";
        Simulator simulator(dir,
                            {"-d", "dbg", "--uart-input", "in.txt", "--uart-output", "out.txt",
                             std::string(FIRMWARE_DIR) + "/" + c.image},
                            "", -1, false, false, -1, "", c.limits.empty() ? c.limits : Simulator::limits(c.limits));
        if (c.interrupt) {
            ASSERT_TRUE(waitFor([&] { return readFile(dir / "out.txt").rfind("...", 0) == 0; })) << c.name;
            simulator.signal(SIGINT);
        }
        const int status = simulator.wait();
        if (c.exitStatus < 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << c.name << " " << status;
        } else {
            EXPECT_TRUE(exitedWith(status, c.exitStatus)) << c.name << " " << status;
        }
        const std::string out = simulator.out();
        EXPECT_TRUE(out.size() >= c.outputTail.size() &&
                    out.compare(out.size() - c.outputTail.size(), c.outputTail.size(), c.outputTail) == 0)
            << c.name << ":\n" << out;
        EXPECT_EQ(c.error, simulator.err()) << c.name;
        auto left = snapshot(dir);
        const std::string output = readFile(dir / "out.txt");
        EXPECT_TRUE(c.outputFile(output)) << c.name << ": " << output.size() << " bytes [" << output << "]";
        EXPECT_EQ(0100644u, [&] {
            struct stat st;
            return ::stat((dir / "out.txt").c_str(), &st) == 0 ? st.st_mode : 0u;
        }()) << c.name;
        left.erase("out.txt");
        expected.erase("out.txt");
        EXPECT_EQ(expected, left) << c.name;
    }
}

// A run short of memory is refused with every file as it was, whatever the
// start-up cannot get: a worker thread (each needs room for its stack), or the
// memory of the model or the image. The address space limit grows from run to
// run until a run starts; the runs below it are refused, some of them for a
// thread that cannot start.
TEST(SimulatorBinary, RunShortOfMemoryIsRefusedBeforeAnyFileChanges)
{
#ifdef HOSTTEST_SANITIZED
    GTEST_SKIP() << "the address sanitizer needs an unlimited address space";
#endif
    int threadRefusals = 0;
    bool started = false;
    for (int mebibytes = 8; mebibytes <= 256 && !started; mebibytes += 2) {
        TempDir dir;
        writeFile(dir / "out.txt", "from an earlier run\n");
        ASSERT_EQ(0, ::mkfifo((dir / "dbg.in").c_str(), 0600));
        const auto before = snapshot(dir);
        Simulator simulator(dir,
                            {"-d", "dbg", "--uart-input", "in.txt", "--uart-output", "out.txt",
                             std::string(FIRMWARE_DIR) + "/chatter.ihex"},
                            "", -1, false, false, -1, "",
                            Simulator::limits({"--as=" + std::to_string(mebibytes << 20)}));
        const int status = simulator.wait(std::chrono::milliseconds(1500));
        if (status == -1) {
            // Still running: it has started, and from here on it may change files.
            started = true;
            ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << mebibytes << simulator.err();
            simulator.signal(SIGINT);
            EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << mebibytes << simulator.err();
            break;
        }
        const std::string err = simulator.err();
        EXPECT_EQ(before, snapshot(dir)) << mebibytes << " MiB: " << err;
        // At the smallest limits the dynamic loader itself cannot map the binary
        // (how small depends on the binary's layout): nothing of ours ran.
        if (exitedWith(status, 127) && err.find("error while loading shared libraries") != std::string::npos)
            continue;
        EXPECT_TRUE(exitedWith(status, 1)) << mebibytes << " MiB: " << status << " " << err;
        EXPECT_EQ(0u, err.find("Fatal error: ")) << mebibytes << " MiB: " << err;
        EXPECT_EQ(std::string::npos, simulator.out().find("Starting simulator")) << mebibytes;
        if (err == "Fatal error: cannot start a worker thread: Resource temporarily unavailable\n")
            ++threadRefusals;
    }
    EXPECT_TRUE(started);
    EXPECT_GT(threadRefusals, 0);
}

// Output the chip sends that the UART's output cannot take (here a full
// device) is not lost quietly: the run ends in order with a fatal error that
// names the output and the reason, status 1.
TEST(SimulatorBinary, FailedUartOutputWriteEndsTheRunWithAFatalError)
{
    TempDir dir;
    Simulator simulator(dir, {"--uart-input", "/dev/null", "--uart-output", "/dev/full",
                              std::string(FIRMWARE_DIR) + "/example.ihex"});
    EXPECT_TRUE(exitedWith(simulator.wait(), 1)) << simulator.err();
    EXPECT_EQ("Fatal error: cannot write output file /dev/full: No space left on device: iostream error\n",
              simulator.err());
    const std::string out = simulator.out();
    EXPECT_EQ(std::string::npos, out.find("TERMINATING WITH CODE")) << out;
    EXPECT_GT(endedTicks(out), 0) << out;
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

// The end of a run stopped before its clock loop started: the notice, then the
// end-of-run line with no tick, status 0.
void expectStoppedBeforeTheLoop(Simulator& simulator, int status)
{
    EXPECT_TRUE(exitedWith(status, 0)) << status << simulator.err();
    const std::string out = simulator.out();
    EXPECT_NE(std::string::npos, out.find("\nuser interrupt, cleaning up\n\n")) << out;
    EXPECT_EQ(std::string::npos, out.find("Starting simulator...")) << out;
    EXPECT_EQ(0, endedTicks(out)) << out;
    EXPECT_EQ("", simulator.err());
}

// An output FIFO that nobody reads keeps the open waiting; Ctrl-C ends that
// wait with the normal shutdown and leaves no file of the run behind.
TEST(SimulatorBinary, CtrlCEndsAWaitForAnOutputFifosReader)
{
    TempDir dir;
    ASSERT_EQ(0, ::mkfifo((dir / "pipe").c_str(), 0600));
    const std::string rom = writeEndlessRom(dir);
    Simulator simulator(dir, {"--uart-input", "in.txt", "--uart-output", "pipe", rom});
    ASSERT_TRUE(simulator.waitForOutput("Loading " + rom + "...\n")) << simulator.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ("Loading " + rom + "...\n", simulator.out()); // loaded, still waiting in the open
    simulator.signal(SIGINT);
    expectStoppedBeforeTheLoop(simulator, simulator.wait(std::chrono::seconds(10)));
    EXPECT_EQ((std::vector<std::string>{"endless.ihex", "pipe"}), filesLeft(dir));
}

// A console event at any moment of the start-up, down to the first instant
// after exec, ends the run in order and leaves nothing behind. A signal that
// comes while the program is still being loaded, before any of its code runs,
// ends it by the signal; it has made nothing by then.
// True once the process holds SIGINT back, the first thing the program does:
// the sign that its code runs (however long an instrumented build takes to
// get there).
bool holdsInterrupts(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigBlk:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
    return false;
}

TEST(SimulatorBinary, ConsoleEventAtStartUpLeavesNothing)
{
    int handled = 0;
    // A negative delay: at once, without waiting for the program's code.
    for (int delayMicroseconds : {-1, -1, 0, 100, 300, 1000, 2000, 3000, 5000, 8000, 12000, 20000, 30000, 50000}) {
        TempDir dir;
        const std::string rom = writeEndlessRom(dir);
        Simulator simulator(dir, {"-d", "dbg", rom});
        if (delayMicroseconds >= 0) {
            ASSERT_TRUE(waitFor([&] { return holdsInterrupts(simulator.pid); }));
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
        }
        simulator.signal(SIGINT);
        const int status = simulator.wait(std::chrono::seconds(10));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(SIGINT, WTERMSIG(status));
            EXPECT_EQ("", simulator.out()) << delayMicroseconds;
        } else {
            ++handled;
            EXPECT_TRUE(exitedWith(status, 0)) << delayMicroseconds << " " << status << simulator.err();
            EXPECT_NE(std::string::npos, simulator.out().find("user interrupt, cleaning up")) << delayMicroseconds;
            EXPECT_GE(endedTicks(simulator.out()), 0) << simulator.out();
        }
        EXPECT_EQ(std::vector<std::string>{"endless.ihex"}, filesLeft(dir)) << delayMicroseconds;
    }
    EXPECT_GT(handled, 0);
}

// A ROM image that comes slowly (here from a FIFO whose writer stops before
// the end record) keeps the load waiting; Ctrl-C stops the load and the run
// ends in order.
TEST(SimulatorBinary, CtrlCStopsALongRomLoad)
{
    TempDir dir;
    ASSERT_EQ(0, ::mkfifo((dir / "slow.ihex").c_str(), 0600));
    Simulator simulator(dir, {"slow.ihex"});
    const int writer = ::open((dir / "slow.ihex").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const std::string records = ":040000006F0000008D\n:0400040013000000E5\n";
    ASSERT_EQ(static_cast<ssize_t>(records.size()), ::write(writer, records.data(), records.size()));
    ASSERT_TRUE(simulator.waitForOutput("Loading slow.ihex...\n")) << simulator.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    simulator.signal(SIGINT);
    expectStoppedBeforeTheLoop(simulator, simulator.wait(std::chrono::seconds(10)));
    ::close(writer);
    EXPECT_TRUE(dir.ephemeralFiles().empty());
}

// An image that is one endless line (/dev/zero) still stops on Ctrl-C, and
// the run ends in order.
TEST(SimulatorBinary, CtrlCStopsTheLoadOfAnEndlessLine)
{
    TempDir dir;
    ASSERT_EQ(0, ::symlink("/dev/zero", (dir / "zero.srec").c_str()));
    Simulator simulator(dir, {"zero.srec"});
    ASSERT_TRUE(simulator.waitForOutput("Loading zero.srec...\n")) << simulator.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    simulator.signal(SIGINT);
    expectStoppedBeforeTheLoop(simulator, simulator.wait(std::chrono::seconds(5)));
    EXPECT_EQ(std::vector<std::string>{"zero.srec"}, filesLeft(dir));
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

// The contents of the nameless files in dir that the process holds open (its
// consoles' ephemeral files).
std::vector<std::string> openEphemeralFiles(pid_t pid, const TempDir& dir)
{
    const std::string prefix = std::filesystem::canonical(dir.path()).string() + "/";
    std::vector<std::string> contents;
    std::vector<ino_t> seen;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fds, ignored)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        const std::string deleted = " (deleted)";
        if (target.rfind(prefix, 0) != 0 || target.size() < deleted.size() ||
            target.compare(target.size() - deleted.size(), deleted.size(), deleted) != 0)
            continue;
        struct stat st;
        if (::stat(entry.path().c_str(), &st) != 0 ||
            std::find(seen.begin(), seen.end(), st.st_ino) != seen.end())
            continue;
        seen.push_back(st.st_ino);
        contents.push_back(readFile(entry.path().string()));
    }
    return contents;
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
        return openEphemeralFiles(simulator.pid, dir) == std::vector<std::string>(3, "hello\n");
    }));
    EXPECT_TRUE(dir.ephemeralFiles().empty());
    simulator.signal(SIGINT);
    EXPECT_TRUE(exitedWith(simulator.wait(), 0));
}

// A run killed outright, at any moment, leaves no temporary file behind: the
// console's files lose their names as soon as they are made.
TEST(SimulatorBinary, KilledRunLeavesNoTemporaryFile)
{
    for (int delayMilliseconds : {0, 1, 3, 10, 30, 100}) {
        TempDir dir;
        Simulator simulator(dir, {writeEndlessRom(dir)});
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds));
        simulator.signal(SIGKILL);
        EXPECT_NE(-1, simulator.wait()) << delayMilliseconds;
        EXPECT_EQ(std::vector<std::string>{"endless.ihex"}, filesLeft(dir)) << delayMilliseconds;
    }
}

// Started without standard input or output, or in a directory where no file
// can be made, a run whose endpoints are files runs as any other: a closed
// standard input gives the channels that read it nothing, a closed standard
// output takes what they send, and only console input needs a file in the
// working directory.
TEST(SimulatorBinary, ClosedStandardStreamsAndAnUnwritableDirectoryRunNormally)
{
    struct Case {
        const char* name;
        bool closedInput;
        bool closedOutput;
        bool unwritableDirectory;
        bool consoleChannels; // the other channels left on the console
    };
    for (const Case& c : {Case{"closed standard input", true, false, false, true},
                          Case{"closed standard output", false, true, false, true},
                          Case{"unwritable directory", false, false, true, false},
                          Case{"all three", true, true, true, false},
                          Case{"closed standard input, console channels, unwritable directory", true, false, true, true}}) {
        TempDir dir;
        // Nobody but the kernel makes files in /proc, not even root.
        const std::string workDir = c.unwritableDirectory ? "/proc" : dir.path();
        const std::string in = dir / "in.txt";
        const std::string out = dir / "out.txt";
        writeFile(in, "");
        std::vector<std::string> args = {"--uart-input", in, "--uart-output", out};
        if (!c.consoleChannels) // the other channels take no console input
            args.insert(args.end(), {"-u", "/dev/null", "-u", "/dev/null"});
        args.push_back(std::string(FIRMWARE_DIR) + "/chatter.ihex");
        Simulator simulator(dir, args, c.closedInput ? Simulator::kNoStandardInput : "", -1, false, false,
                            c.closedOutput ? Simulator::kNoStandardOutput : -1, workDir);
        ASSERT_TRUE(waitFor([&] { return readFile(out).find("...") != std::string::npos; })) << c.name
                                                                                             << simulator.err();
        std::ofstream(in, std::ios::app) << "x";
        EXPECT_TRUE(waitFor([&] { return readFile(out).find("<x>") != std::string::npos; })) << c.name;
        simulator.signal(SIGINT);
        EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << c.name << simulator.err();
        EXPECT_EQ("", simulator.err()) << c.name;
        if (!c.closedOutput) {
            EXPECT_GT(endedTicks(simulator.out()), 0) << c.name << simulator.out();
        }
    }
}

// A channel that needs console input in a directory where no file can be
// made is refused, naming the directory and the reason.
TEST(SimulatorBinary, ConsoleInputInAnUnwritableDirectoryIsRefused)
{
    TempDir dir;
    Simulator simulator(dir, {std::string(FIRMWARE_DIR) + "/chatter.ihex"}, "", -1, false, false, -1, "/proc");
    EXPECT_TRUE(exitedWith(simulator.wait(), 1));
    EXPECT_EQ(0u, simulator.err().find("Fatal error: cannot create ephemeral file in /proc: ")) << simulator.err();
    EXPECT_EQ(std::string::npos, simulator.out().find("Starting simulator")) << simulator.out();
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

// A second run with the debug name of a live run is refused and leaves the
// first one's pipes alone; the first run still removes them when it ends.
TEST(SimulatorBinary, DebugNameInUseIsRefused)
{
    TempDir dir;
    const std::string rom = writeEndlessRom(dir);
    Simulator first(dir, {"-d", "twin", rom});
    ASSERT_TRUE(first.waitForOutput("Starting simulator...\n")) << first.err();

    TempDir other; // the second run's output goes there
    Simulator second(other, {"-d", dir / "twin", rom});
    EXPECT_TRUE(exitedWith(second.wait(), 1));
    EXPECT_EQ("Fatal error: Cannot create named pipe " + (dir / "twin.in") +
                  ": the name is in use by another run\n",
              second.err());
    EXPECT_TRUE(std::filesystem::exists(dir / "twin.in"));
    EXPECT_TRUE(std::filesystem::exists(dir / "twin.out"));

    first.signal(SIGINT);
    EXPECT_TRUE(exitedWith(first.wait(), 0)) << first.err();
    EXPECT_EQ((std::vector<std::string>{"endless.ihex"}), filesLeft(dir));

    // Once the first run is over the name is free again.
    Simulator third(dir, {"-d", "twin", rom});
    ASSERT_TRUE(third.waitForOutput("Starting simulator...\n")) << third.err();
    third.signal(SIGINT);
    EXPECT_TRUE(exitedWith(third.wait(), 0)) << third.err();
}

// Runs started at the same moment with one debug name: one goes on, every
// other is refused as the name is in use, and none removes a FIFO from under
// the one that claimed it. Whichever run made the FIFO, the one that goes on
// uses it to the end; afterwards the outbound FIFO is gone, and the inbound
// one is either gone (the winner made it) or left as a private FIFO (a refused
// run made it, the winner found it). Many tries, each of four runs released
// together, so that the runs meet inside the few microseconds that matter.
TEST(SimulatorBinary, RunsStartedTogetherWithOneDebugNameLeaveOneGoingOn)
{
    constexpr int kTries = 60;
    constexpr int kRuns = 4;
    const std::string inUse = "Fatal error: Cannot create named pipe dbg.in: the name is in use by another run\n";
    for (int attempt = 0; attempt < kTries; ++attempt) {
        TempDir work;
        const std::string rom = writeEndlessRom(work);
        ASSERT_EQ(0, ::mkfifo((work / "gate").c_str(), 0600));
        const int gate = ::open((work / "gate").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(gate, 0);
        std::vector<std::unique_ptr<TempDir>> outputs;
        std::vector<std::unique_ptr<Simulator>> runs;
        for (int k = 0; k < kRuns; ++k) {
            outputs.push_back(std::make_unique<TempDir>());
            runs.push_back(std::make_unique<Simulator>(*outputs.back(), std::vector<std::string>{"-d", "dbg", rom},
                                                       "", -1, false, false, -1, work.path(),
                                                       Simulator::gated("gate")));
        }
        // Once every run waits at the gate, closing it lets them all go.
        for (const auto& run : runs)
            ASSERT_TRUE(waitFor([&] { return run->opens(work / "gate"); })) << attempt;
        ::close(gate);

        // All but one end soon; the one left is the run that went on.
        std::vector<int> statuses(kRuns, -1);
        const auto ended = [&] {
            for (int k = 0; k < kRuns; ++k)
                if (statuses[k] == -1)
                    statuses[k] = runs[k]->wait(std::chrono::milliseconds(0));
            return std::count(statuses.begin(), statuses.end(), -1) <= 1;
        };
        EXPECT_TRUE(waitFor(ended, std::chrono::seconds(20))) << attempt;
        int going = -1;
        int refused = 0;
        for (int k = 0; k < kRuns; ++k) {
            if (statuses[k] == -1 && going < 0) {
                going = k;
                continue;
            }
            EXPECT_TRUE(exitedWith(statuses[k], 1)) << attempt << " run " << k << ": " << statuses[k]
                                                     << runs[k]->err();
            EXPECT_EQ(inUse, runs[k]->err()) << attempt << " run " << k;
            ++refused;
        }
        ASSERT_GE(going, 0) << attempt << ": no run went on";
        Simulator& winner = *runs[going];
        EXPECT_TRUE(winner.waitForOutput("Starting simulator...\n")) << attempt << winner.err();
        winner.signal(SIGINT);
        EXPECT_TRUE(exitedWith(winner.wait(), 0)) << attempt << winner.err();
        EXPECT_EQ("", winner.err()) << attempt;
        EXPECT_EQ(kRuns - 1, refused) << attempt;
        auto left = snapshot(work);
        if (left.count("dbg.in") != 0) {
            EXPECT_EQ("fifo 0600", left["dbg.in"]) << attempt;
            left.erase("dbg.in");
        }
        EXPECT_EQ((std::map<std::string, std::string>{{"endless.ihex", "file 0644 [" + readFile(rom) + "]"},
                                                      {"gate", "fifo 0600"}}),
                  left)
            << attempt;
        if (HasFailure())
            break;
    }
}

// What the run finds at a debug pipe's path: its own user's private FIFO is
// taken over (and left at the end); a FIFO open to others, one of another
// user, a symbolic link (even to a good FIFO) and a dangling link are refused
// and left as they are.
TEST(SimulatorBinary, DebugPipePathsAreVetted)
{
    const std::string notAFifo = ": the path exists and is not a FIFO\n";
    const std::string foreign = ": the FIFO there belongs to another user or is open to others\n";
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        std::string message; // "" when the run is to start
    };
    const std::vector<Case> cases = {
        {"own private FIFO", [](const TempDir& d) { ::mkfifo((d / "dbg.in").c_str(), 0600); }, ""},
        {"FIFO open to group",
         [](const TempDir& d) {
             ::mkfifo((d / "dbg.in").c_str(), 0600);
             ::chmod((d / "dbg.in").c_str(), 0620);
         },
         foreign},
        {"FIFO open to others",
         [](const TempDir& d) {
             ::mkfifo((d / "dbg.out").c_str(), 0600);
             ::chmod((d / "dbg.out").c_str(), 0604);
         },
         foreign},
        {"link to a private FIFO",
         [](const TempDir& d) {
             ::mkfifo((d / "target").c_str(), 0600);
             ::symlink("target", (d / "dbg.in").c_str());
         },
         notAFifo},
        {"dangling link", [](const TempDir& d) { ::symlink("nowhere", (d / "dbg.out").c_str()); }, notAFifo},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string rom = writeEndlessRom(dir);
        c.prepare(dir);
        const auto before = snapshot(dir);
        Simulator simulator(dir, {"-d", "dbg", rom});
        if (c.message.empty()) {
            ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << c.name << simulator.err();
            simulator.signal(SIGINT);
            EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << c.name;
        } else {
            EXPECT_TRUE(exitedWith(simulator.wait(), 1)) << c.name;
            const std::string path = std::filesystem::is_symlink(dir / "dbg.in") ||
                                             std::filesystem::exists(std::filesystem::symlink_status(dir / "dbg.in"))
                                         ? "dbg.in"
                                         : "dbg.out";
            EXPECT_EQ("Fatal error: Cannot create named pipe " + path + c.message, simulator.err()) << c.name;
        }
        EXPECT_EQ(before, snapshot(dir)) << c.name;
        struct stat st;
        if (::lstat((dir / "target").c_str(), &st) == 0) {
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.name;
        }
    }
}

// A FIFO of another user at the path is refused. Needs the right to give a
// file away (the tests run as root in the build container).
TEST(SimulatorBinary, DebugPipeOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a FIFO of another user";
    TempDir dir;
    const std::string rom = writeEndlessRom(dir);
    ASSERT_EQ(0, ::mkfifo((dir / "dbg.in").c_str(), 0600));
    ASSERT_EQ(0, ::chown((dir / "dbg.in").c_str(), 65534, 65534));
    Simulator simulator(dir, {"-d", "dbg", rom});
    EXPECT_TRUE(exitedWith(simulator.wait(), 1));
    EXPECT_EQ("Fatal error: Cannot create named pipe dbg.in: the FIFO there belongs to another user or is open to "
              "others\n",
              simulator.err());
    EXPECT_TRUE(std::filesystem::exists(dir / "dbg.in"));
    EXPECT_FALSE(std::filesystem::exists(dir / "dbg.out"));
}

// A pipe removed during the run, or replaced (another FIFO put at the path),
// is neither used nor removed again: the run ends with a fatal error, and a
// stand-in stays. The simulator may look at the path between the removal and
// the stand-in or after a client opened the stand-in; both end the same way.
TEST(SimulatorBinary, DebugPipeReplacedDuringTheRunIsNotUsedOrRemoved)
{
    for (const bool replaced : {false, true}) {
        TempDir dir;
        Simulator simulator(dir, {"-d", "dbg", writeEndlessRom(dir)});
        ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
        ASSERT_EQ(0, ::unlink((dir / "dbg.out").c_str()));
        int client = -1;
        if (replaced) {
            ASSERT_EQ(0, ::mkfifo((dir / "dbg.out").c_str(), 0600));
            client = ::open((dir / "dbg.out").c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(client, 0);
        }
        EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(10)), 1)) << replaced;
        EXPECT_EQ("Fatal error: Cannot open named pipe dbg.out: the path no longer holds the FIFO of this run\n",
                  simulator.err())
            << replaced;
        if (client >= 0)
            ::close(client);
        EXPECT_EQ(replaced, std::filesystem::exists(dir / "dbg.out"));
        EXPECT_FALSE(std::filesystem::exists(dir / "dbg.in")) << replaced;
    }
}

// The firmware that prints dots without end and echoes each byte as "<c>".
std::string chatterImage()
{
    return std::string(FIRMWARE_DIR) + "/chatter.ihex";
}

// A UART input held open with no byte ready (a FIFO with a writer that is
// silent, a terminal nobody types at) never holds the chip: its output keeps
// growing, and a byte that comes later is sent to the chip then.
TEST(SimulatorBinary, IdleUartInputDoesNotHoldTheChip)
{
    for (const bool terminal : {false, true}) {
        TempDir dir;
        std::string input = dir / "in0";
        int writer = -1;
        int slave = -1;
        if (terminal) {
            ASSERT_TRUE(openRawTerminal(writer, slave, input));
        } else {
            ASSERT_EQ(0, ::mkfifo(input.c_str(), 0600));
            writer = ::open(input.c_str(), O_RDWR); // held open, as `exec 3<>in0` does
            ASSERT_GE(writer, 0);
        }
        const std::string out = dir / "out0";
        Simulator simulator(dir, {"--uart-input", input, "--uart-output", out, chatterImage()});
        ASSERT_TRUE(waitFor([&] { return readFile(out).size() >= 10; })) << terminal << simulator.err();
        const std::size_t before = readFile(out).size();
        EXPECT_TRUE(waitFor([&] { return readFile(out).size() > before + 10; })) << terminal;
        ASSERT_EQ(1, ::write(writer, "x", 1));
        EXPECT_TRUE(waitFor([&] { return readFile(out).find("<x>") != std::string::npos; })) << terminal;
        simulator.signal(SIGINT);
        EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << terminal << simulator.err();
        ::close(writer);
        if (slave >= 0)
            ::close(slave);
    }
}

// Fills a pipe through an open file of the test's own: the run's standard
// output stays a blocking one, as a shell's pipe is.
void fillPipe(int writeEnd)
{
    const int filler = ::open(("/proc/self/fd/" + std::to_string(writeEnd)).c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    while (::write(filler, "F", 1) == 1) {
    }
    ::close(filler);
}

// Threads of a process.
std::size_t threadCount(pid_t pid)
{
    std::error_code ignored;
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored);
         it != std::filesystem::directory_iterator(); ++it)
        ++count;
    return count;
}

// A console event ends a run whose standard output is a pipe that its living
// reader has stopped reading, however full: within a second, status 0. The
// pipe fills while the chip prints, or is full from the start, so that the
// program's own first line waits.
TEST(SimulatorBinary, StopEndsARunWhoseStandardOutputIsFull)
{
    for (const int event : {SIGINT, SIGTERM}) {
        for (const bool fullAtStart : {false, true}) {
            TempDir dir;
            int fds[2];
            ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC));
            ASSERT_GT(::fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
            if (fullAtStart)
                fillPipe(fds[1]);
            Simulator simulator(dir, {chatterImage()}, "", -1, false, false, fds[1]);
            if (fullAtStart) {
                // Console events are handled once the handler's thread is there.
                ASSERT_TRUE(waitFor([&] { return threadCount(simulator.pid) >= 2; }));
            } else {
                // Read until the chip prints, then read no more and fill the pipe.
                std::string seen;
                ASSERT_TRUE(waitFor([&] {
                    char buffer[256];
                    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
                    if (n > 0)
                        seen.append(buffer, static_cast<std::size_t>(n));
                    return seen.find("Starting simulator...\n..") != std::string::npos;
                })) << seen;
                fillPipe(fds[1]);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the next write finds it full
            const auto start = std::chrono::steady_clock::now();
            simulator.signal(event);
            const int status = simulator.wait(std::chrono::seconds(10));
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_TRUE(exitedWith(status, 0)) << event << " " << fullAtStart << " " << status << simulator.err();
            EXPECT_LT(took, std::chrono::seconds(1)) << event << " " << fullAtStart;
            EXPECT_EQ("", simulator.err());
            ::close(fds[0]);
            ::close(fds[1]);
        }
    }
}

// A debug client that writes its first command as soon as the FIFOs are
// there, while the chip is just out of reset, is answered every time.
TEST(SimulatorBinary, DebugClientsFirstCommandAtOnceIsAnswered)
{
    for (int run = 0; run < 100; ++run) {
        TempDir dir;
        Simulator simulator(dir, {"-d", "dbg", writeEndlessRom(dir)});
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(dir / "dbg.out"); })) << simulator.err();
        const int toSimulator = ::open((dir / "dbg.in").c_str(), O_WRONLY);
        ASSERT_GE(toSimulator, 0);
        ASSERT_EQ(1, ::write(toSimulator, "B", 1)); // in run mode, answered by 0x06
        const int fromSimulator = ::open((dir / "dbg.out").c_str(), O_RDONLY);
        ASSERT_GE(fromSimulator, 0);
        pollfd fd{fromSimulator, POLLIN, 0};
        unsigned char reply = 0;
        EXPECT_TRUE(::poll(&fd, 1, 30000) == 1 && ::read(fromSimulator, &reply, 1) == 1) << "run " << run;
        EXPECT_EQ(0x06, reply) << "run " << run;
        simulator.signal(SIGINT);
        EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << run;
        ::close(toSimulator);
        ::close(fromSimulator);
        if (HasFailure())
            break;
    }
}

// Replies the client does not take (it closed dbg.out but still writes
// commands) are lost with one notice per stretch, naming the count, once the
// stretch ends: when a client takes a reply again, and at the end of the run.
TEST(SimulatorBinary, LostDebugRepliesGiveOneNoticePerStretch)
{
    TempDir dir;
    Simulator simulator(dir, {"-d", "dbg", writeEndlessRom(dir)});
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(dir / "dbg.out"); })) << simulator.err();
    // A client that takes one reply (run mode answers 'B' with 0x06), stops
    // reading and sends lost more commands, then, when leave is set, goes.
    const auto client = [&](int lost, bool leave) {
        const int toSimulator = ::open((dir / "dbg.in").c_str(), O_WRONLY);
        ASSERT_GE(toSimulator, 0);
        int fromSimulator = ::open((dir / "dbg.out").c_str(), O_RDONLY);
        ASSERT_GE(fromSimulator, 0);
        ASSERT_EQ(1, ::write(toSimulator, "B", 1));
        // A client that comes while the simulator is still letting the previous one go can open
        // the reply end the simulator is about to close: it reads the end of the file at once and
        // opens the reply pipe again (the command waits in the command pipe meanwhile).
        unsigned char reply = 0;
        ssize_t got = 0;
        for (int attempt = 0; attempt < 3 && got != 1; ++attempt) {
            pollfd fd{fromSimulator, POLLIN, 0};
            ASSERT_EQ(1, ::poll(&fd, 1, 30000));
            got = ::read(fromSimulator, &reply, 1);
            if (got == 0) {
                ::close(fromSimulator);
                fromSimulator = ::open((dir / "dbg.out").c_str(), O_RDONLY);
                ASSERT_GE(fromSimulator, 0);
            }
        }
        ASSERT_EQ(1, got);
        EXPECT_EQ(0x06, reply);
        ::close(fromSimulator);
        const std::string commands(static_cast<std::size_t>(lost), 'B');
        ASSERT_EQ(lost, ::write(toSimulator, commands.data(), commands.size()));
        std::this_thread::sleep_for(std::chrono::seconds(1)); // a few thousand ticks at the slowest
        if (leave)
            ::close(toSimulator);
        else
            simulator.signal(SIGINT);
        if (!leave) {
            EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << simulator.err();
            ::close(toSimulator);
        }
    };
    client(20, true);
    EXPECT_EQ("", simulator.err()) << "a stretch is reported once it ends";
    client(30, false);
    const std::string reason = "Error! Failed to write to debug pipe: WriteFile failed (32)";
    EXPECT_EQ(reason + " (20 bytes lost)\n" + reason + " (30 bytes lost)\n", simulator.err());
}

// Disk space of the nameless console files the process holds open in dir.
std::vector<long long> openEphemeralBytes(pid_t pid, const TempDir& dir)
{
    const std::string prefix = std::filesystem::canonical(dir.path()).string() + "/";
    std::vector<long long> sizes;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ignored;
    std::vector<ino_t> seen;
    for (const auto& entry : std::filesystem::directory_iterator(fds, ignored)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        struct stat st;
        if (target.rfind(prefix, 0) != 0 || target.find("(deleted)") == std::string::npos ||
            ::stat(entry.path().c_str(), &st) != 0 || std::find(seen.begin(), seen.end(), st.st_ino) != seen.end())
            continue;
        seen.push_back(st.st_ino);
        sizes.push_back(static_cast<long long>(st.st_blocks) * 512);
    }
    return sizes;
}

// Console input that streams without end (`yes |`): no channel reading it,
// it is left unread and takes no disk; channels that read it while the chip
// takes nothing keep a bounded backlog.
TEST(SimulatorBinary, ConsoleInputUsesNoGrowingDisk)
{
    for (const bool read : {false, true}) {
        TempDir dir;
        int fds[2];
        ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC));
        std::vector<std::string> args;
        if (!read)
            args = {"-u", "/dev/null", "-u", "/dev/null", "-u", "/dev/null"};
        args.push_back(writeEndlessRom(dir)); // reads no UART
        Simulator simulator(dir, args, "", fds[0]);
        ::close(fds[0]);
        ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
        // `yes`: write until the pipe stays full, a megabyte at most.
        ASSERT_EQ(0, ::fcntl(fds[1], F_SETFL, O_NONBLOCK));
        const std::string line(4096, 'y');
        long long written = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int fullFor = 0;
        while (written < (1 << 20) && fullFor < 50 && std::chrono::steady_clock::now() < end) {
            const ssize_t n = ::write(fds[1], line.data(), line.size());
            if (n > 0) {
                written += n;
                fullFor = 0;
            } else {
                ++fullFor;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        const auto sizes = openEphemeralBytes(simulator.pid, dir);
        if (!read) {
            EXPECT_TRUE(sizes.empty()) << sizes.size();
            EXPECT_LT(written, 1 << 20) << "the console input was read";
        } else {
            EXPECT_EQ(3u, sizes.size());
            for (long long bytes : sizes)
                EXPECT_LE(bytes, 2 * 65536 + 8192) << "written " << written; // the backlog and a step
        }
        simulator.signal(SIGINT);
        EXPECT_TRUE(exitedWith(simulator.wait(), 0)) << read << simulator.err();
        ::close(fds[1]);
    }
}

} // namespace
