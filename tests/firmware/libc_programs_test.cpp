// Programs built with picolibc as an application developer writes them, run through the real
// simulator binary. The fenv program's text goes out as a digest (firmware/libc/digest.c): the line
// count and hash of the lines on which the chip agrees with the reference emulator (QEMU's virt
// machine; the digest below is the one it prints for the same program), and in full the lines that
// begin with '=', where the chip's floating point differs from IEEE 754 as the README's notes on
// floating point say; tests/cosim/libc_compare.py shows every line of both sides. The four-hart
// program checks its harts against themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "FirmwareImages.h"

using namespace hosttest;
using namespace firmwaretest;

// <fenv.h>: fesetround and fegetround in each of the five rounding modes with division, square
// root, addition, multiplication, fused multiply-add, the conversions and rint/lrint/llrint under
// it; the flags fetestexcept finds after operations that raise each of them, feraiseexcept,
// fegetexceptflag/fesetexceptflag, feholdexcept/feupdateenv and fegetenv/fesetenv. The lines in
// full: in nearest-away (rounding mode 4) the chip's divider truncates: 1/3 in binary64 is
// 0x3fd5555555555555 on both sides, but sqrt(2) gives 0x3ff6a09e667f3bcc and 1/3 in binary32
// 0x3eaaaaaa, where the emulator gives ...bcd and 0x3eaaaaab; 0/0 raises DZ beside NV; 1/inf raises
// OF (the emulator: no flag).
TEST(LibcPrograms, FloatingPointEnvironment)
{
    if (!std::filesystem::exists(image("libc_fenv")))
        GTEST_SKIP() << "libc_fenv was not built: picolibc-riscv64-unknown-elf is not installed";
    TempDir dir;
    writeFile(dir / "in", "");
    Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image("libc_fenv")});
    const int status = simulator.wait(kRunLimit);
    EXPECT_TRUE(exitedWith(status, 0)) << status << "\n" << simulator.out() << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(0))) << simulator.out();
    EXPECT_EQ("=away    set 0 get 1 3fd5555555555555 3ff6a09e667f3bcc 3eaaaaaa\n"
              "=0/0       flags:NVDZ\n"
              "=1/inf     flags:OF\n"
              "digest 24 4bf18bd2\n",
              readFile(dir / "out"));
}

// Four harts through libm at once, each in its own rounding mode, two on each shared FPU: every
// result and the flags fetestexcept finds after each operation hash to the same as when hart 0 does
// that hart's work alone in its mode (a rounding mode or a flag that reached the other hart of the
// pair would change the hash or the flag total).
TEST(LibcPrograms, SharedFpusEachHartItsOwnRoundingModeAndFlags)
{
    if (!std::filesystem::exists(image("libc_fpu_harts")))
        GTEST_SKIP() << "libc_fpu_harts was not built: picolibc-riscv64-unknown-elf is not installed";
    TempDir dir;
    writeFile(dir / "in", "");
    Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image("libc_fpu_harts")});
    const int status = simulator.wait(kRunLimit);
    EXPECT_TRUE(exitedWith(status, 0)) << status << "\n" << simulator.out() << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(0))) << simulator.out();
    EXPECT_EQ("hart 0 nearest together 9687639f alone 9687639f flags 3b same\n"
              "hart 1 up      together b95e4685 alone b95e4685 flags 3b same\n"
              "hart 2 down    together 6b4c68e7 alone 6b4c68e7 flags 3b same\n"
              "hart 3 zero    together a61165cd alone a61165cd flags 3b same\n",
              readFile(dir / "out"));
}

namespace {

struct KitRun {
    int status = 0;
    std::string stdoutText, out0, out1;
};

// Runs a kit image with UART 0 reading `input` and both UARTs written to files.
KitRun runKit(const std::string& name, const std::string& input)
{
    TempDir dir;
    writeFile(dir / "in0", input);
    writeFile(dir / "in1", "");
    Simulator simulator(dir, {"--uart-input", dir / "in0", "--uart-output", dir / "out0", "--uart-input", dir / "in1",
                              "--uart-output", dir / "out1", image(name)});
    KitRun run;
    run.status = simulator.wait(kRunLimit);
    run.stdoutText = simulator.out() + simulator.err();
    run.out0 = readFile(dir / "out0");
    run.out1 = readFile(dir / "out1");
    return run;
}

bool kitBuilt(const std::string& name) { return std::filesystem::exists(image(name)); }

}  // namespace

// A C program's constructors with side effects run before main in priority order, and each way a
// program ends gives its code with its last line whole although nothing flushes the UART: a return
// from main (start.S's path; the last line goes to UART 1, so the drain must cover every UART
// whose transmitter is on), exit() (the atexit handler, then the destructor), abort() (code 1
// through the kit's kill and getpid) and a failed assert (its message on stderr, then code 1).
// Before the kit drained the UARTs, the last one or two characters of each were lost; before its
// linker script kept the constructor table beside the thread-local data, this program did not link.
TEST(LibcPrograms, KitConstructorsAndEveryEndDrainTheUarts)
{
    if (!kitBuilt("kit_exit"))
        GTEST_SKIP() << "kit_exit was not built: picolibc-riscv64-unknown-elf is not installed";
    const std::string start = "constructor b after a\nconstructors abc\n";
    struct Case {
        std::string input;
        unsigned code;
        std::string out0, out1;
    };
    const Case cases[] = {
        {"r", 7, start + "return: 81985529216486895 / 1000 = 81985529216486\n", "last line on UART 1\n"},
        {"e", 5, start + "exit: 81985529216486895 % 97 = 38\natexit handler\ndestructor\n", ""},
        {"a", 1, start + "abort\n", ""},
        {"?", 99, start, ""},
    };
    for (const Case& c : cases) {
        const KitRun run = runKit("kit_exit", c.input);
        EXPECT_TRUE(exitedWith(run.status, 0)) << c.input << " " << run.status << "\n" << run.stdoutText;
        EXPECT_NE(std::string::npos, run.stdoutText.find(exitLine(c.code))) << c.input << "\n" << run.stdoutText;
        EXPECT_EQ(c.out0, run.out0) << c.input;
        EXPECT_EQ(c.out1, run.out1) << c.input;
    }
    const KitRun failed = runKit("kit_exit", "f");
    EXPECT_NE(std::string::npos, failed.stdoutText.find(exitLine(1))) << failed.stdoutText;
    const std::string message = "assertion \"noted == 2\" failed: file \"";
    const std::string tail = "kit_exit.c\", line 60, function: main\n";
    ASSERT_GE(failed.out0.size(), start.size() + message.size() + tail.size()) << failed.out0;
    EXPECT_EQ(start + message, failed.out0.substr(0, start.size() + message.size())) << failed.out0;
    EXPECT_EQ(tail, failed.out0.substr(failed.out0.size() - tail.size())) << failed.out0;
}

// C++ global objects whose constructors open a UART and print are built in the order they are
// defined, before main, beside printf and 64-bit division.
TEST(LibcPrograms, KitCppGlobalObjects)
{
    if (!kitBuilt("kit_cpp"))
        GTEST_SKIP() << "kit_cpp was not built: picolibc-riscv64-unknown-elf is not installed";
    const KitRun run = runKit("kit_cpp", "");
    EXPECT_TRUE(exitedWith(run.status, 0)) << run.status << "\n" << run.stdoutText;
    EXPECT_NE(std::string::npos, run.stdoutText.find(exitLine(0))) << run.stdoutText;
    EXPECT_EQ("opened savings\nopened loan\nbuilt 3: 1 2 3 on UART 0\n"
              "savings 1234567890123.45, loan -987654321.09\n",
              run.out0);
}

// An RTOS port's assembly (aligned trap entry, full context save, MRET into another task's stack)
// switches main and two printing tasks round robin.
TEST(LibcPrograms, KitRtosPortSwitchesTasks)
{
    if (!kitBuilt("kit_rtos"))
        GTEST_SKIP() << "kit_rtos was not built: picolibc-riscv64-unknown-elf is not installed";
    const KitRun run = runKit("kit_rtos", "");
    EXPECT_TRUE(exitedWith(run.status, 0)) << run.status << "\n" << run.stdoutText;
    EXPECT_NE(std::string::npos, run.stdoutText.find(exitLine(0))) << run.stdoutText;
    EXPECT_EQ("main round 0\ntask A step 0\ntask B step 0\nmain round 1\ntask A step 1\ntask B step 1\n"
              "main round 2\ntask A step 2\nmain round 3\nboth tasks done after 4 rounds\n",
              run.out0);
}

// malloc, realloc, free and printf on four harts at once with no lock of the program's own: the
// heap stays whole through every round (without the kit's lock hooks hart 1 finds a block damaged
// within the first 40 rounds), each hart's errno is its own, and each hart's lines come in order.
TEST(LibcPrograms, KitHeapAndPrintfOnFourHartsAtOnce)
{
    if (!kitBuilt("kit_harts_malloc"))
        GTEST_SKIP() << "kit_harts_malloc was not built: picolibc-riscv64-unknown-elf is not installed";
    const KitRun run = runKit("kit_harts_malloc", "");
    EXPECT_TRUE(exitedWith(run.status, 0)) << run.status << "\n" << run.stdoutText;
    EXPECT_NE(std::string::npos, run.stdoutText.find(exitLine(0))) << run.stdoutText;
    std::istringstream lines(run.out0);
    unsigned next[4] = {40, 40, 40, 40};
    std::string last;
    for (std::string l; std::getline(lines, l);) {
        unsigned hart = 0, round = 0, size = 0;
        if (std::sscanf(l.c_str(), "hart %u round %u: %u-byte block at", &hart, &round, &size) == 3 && hart < 4) {
            EXPECT_EQ(next[hart], round) << l;
            EXPECT_TRUE(size >= 4 && size < 100) << l;
            next[hart] = round + 40;
        } else {
            last = l;
        }
    }
    for (unsigned h = 0; h < 4; ++h)
        EXPECT_EQ(120u, next[h]) << "hart " << h << "\n" << run.out0;
    EXPECT_EQ("80 rounds on each of 4 harts", last);
}
