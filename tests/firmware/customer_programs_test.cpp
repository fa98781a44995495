// Programs written the way a customer writes firmware, several blocks at once, run through the real
// simulator binary with their UART input in files: what reaches the host's UART files and the exit
// code. The images are in firmware/tests/ and firmware/libc/ (those with picolibc are skipped where
// it is not installed).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FirmwareImages.h"

using namespace hosttest;
using namespace firmwaretest;

namespace {

struct ProgramRun {
    std::string out[2];
    std::string stdoutText;
    int status = 0;
};

// Runs an image with UART channels 0 and 1 reading the given inputs.
ProgramRun runWithInputs(const std::string& rom, const std::string& in0, const std::string& in1)
{
    TempDir dir;
    writeFile(dir / "in0", in0);
    writeFile(dir / "in1", in1);
    Simulator simulator(dir, {"--uart-input", dir / "in0", "--uart-output", dir / "out0", "--uart-input",
                              dir / "in1", "--uart-output", dir / "out1", image(rom)});
    ProgramRun run;
    run.status = simulator.wait(kRunLimit);
    run.stdoutText = simulator.out() + simulator.err();
    run.out[0] = readFile(dir / "out0");
    run.out[1] = readFile(dir / "out1");
    return run;
}

bool built(const std::string& rom) { return std::filesystem::exists(image(rom)); }

} // namespace

// Each program's whole output on UART 0 and 1 and its exit code: interrupts taken by harts 1 to 3
// (UART 1 input on hart 1, timer wraps on hart 2, inter-hart interrupts on hart 3); SPI in loop-back
// fed and emptied by the DMA in 32-bit and 16-bit words, with timer register writes beside it that
// all take effect; every hart's Viterbi decoder at once; two user-mode tasks under a PMP region,
// switched by the machine timer (every integer and FP register and fcsr saved and restored) and
// making system calls, whose results equal an uninterrupted run; a shell on UART 1 whose input and
// output go through its interrupts while a timer interrupt of higher priority preempts the UART
// handler and uses floating point.
TEST(CustomerPrograms, OutputAndExitCode)
{
    struct Case {
        const char* rom;
        std::string in1;
        std::string out0, out1;
        unsigned code;
    };
    const Case cases[] = {
        {"irq_harts", "hello from channel one\n",
         "hart 1 got \"hello from channel one\", hart 2 counted many wraps, hart 3 took 5 of 5, 0 astray\n", "", 0},
        {"spi_dma", "",
         "32-bit words: 0 of 48 wrong\n16-bit words: 0 of 48 wrong\ntimer writes while the DMA ran: many, 0 lost\n", "", 0},
        {"viterbi_harts", "", "hart 0: 0 wrong\nhart 1: 0 wrong\nhart 2: 0 wrong\nhart 3: 0 wrong\n", "", 0},
        {"rtos_tasks", "", "tasks done: integer same, double same, switched often, 3 calls\n", "", 0},
        {"libc_shell", "add 2 40\nadd -7 0x10\nticks\nhello there\nmean\ncheck\nquit\n", "",
         "shell ready\n42\n9\nticking\n? hello there\nmean in range\nfp intact\npreempted\nno overrun\nbye\n", 7},
    };
    for (const Case& c : cases) {
        if (!built(c.rom)) {
            std::printf("%s was not built (picolibc-riscv64-unknown-elf is not installed)\n", c.rom);
            continue;
        }
        const ProgramRun run = runWithInputs(c.rom, "", c.in1);
        EXPECT_TRUE(exitedWith(run.status, 0)) << c.rom << " status " << run.status << "\n" << run.stdoutText;
        EXPECT_NE(std::string::npos, run.stdoutText.find(exitLine(c.code))) << c.rom << "\n" << run.stdoutText;
        EXPECT_EQ(c.out0, run.out[0]) << c.rom;
        EXPECT_EQ(c.out1, run.out[1]) << c.rom;
    }
}

// The DMA takes 128 bytes from UART 0 into memory while the firmware feeds the watchdog, and sends
// them back; both ends come as DMA interrupts. Then the watchdog, no longer fed, resets the chip: the
// program starts again, reads reset cause 8 and finds the word it left in RAM.
TEST(CustomerPrograms, DmaCompletionInterruptsThenWatchdogReset)
{
    std::string sent;
    unsigned sum = 0, state = 7;
    for (int i = 0; i < 128; ++i) {
        state = state * 1103515245u + 12345u;
        const char c = static_cast<char>(' ' + (state >> 16) % 95);
        sent.push_back(c);
        sum = sum * 31u + static_cast<unsigned char>(c);
    }
    char line[80], note[80];
    std::snprintf(line, sizeof line, "received 128 bytes, sum %08x, fed yes\n", sum);
    std::snprintf(note, sizeof note, "after the watchdog: note 5afe%04x\n", sum & 0xFFFFu);
    const ProgramRun run = runWithInputs("dma_irq_watchdog", sent, "");
    EXPECT_TRUE(exitedWith(run.status, 0)) << run.status << "\n" << run.stdoutText;
    EXPECT_NE(std::string::npos, run.stdoutText.find(exitLine(0))) << run.stdoutText;
    EXPECT_EQ(std::string(line) + sent + "\nsent back, 0 spurious\n" + note, run.out[0]);
}

// With picolibc: harts 1 and 2 print through printf under an atomic-swap spinlock, each with its
// own thread-local count, while hart 3 computes with doubles and hart 0 reads the core timer as
// hart 2 drives the GPIO; hart 3 stopped and started again computes the same results. How the two
// printing harts' lines interleave is timing; each hart's own lines come in order.
TEST(CustomerPrograms, PicolibcPrintfFromSeveralHarts)
{
    if (!built("libc_harts"))
        GTEST_SKIP() << "libc_harts was not built: picolibc-riscv64-unknown-elf is not installed";
    const ProgramRun run = runWithInputs("libc_harts", "", "");
    EXPECT_TRUE(exitedWith(run.status, 0)) << run.status << "\n" << run.stdoutText;
    EXPECT_NE(std::string::npos, run.stdoutText.find(exitLine(0))) << run.stdoutText;
    std::istringstream lines(run.out[0]);
    std::vector<std::string> rest;
    int next[3] = {0, 0, 0};
    for (std::string l; std::getline(lines, l);) {
        unsigned hart = 0;
        int index = 0, count = 0;
        if (std::sscanf(l.c_str(), "hart %u line %d (%d)", &hart, &index, &count) == 3 && (hart == 1 || hart == 2)) {
            EXPECT_EQ(next[hart], index) << l;
            EXPECT_EQ(index + 1, count) << l;
            next[hart] = index + 1;
        } else {
            rest.push_back(l);
        }
    }
    EXPECT_EQ(6, next[1]);
    EXPECT_EQ(6, next[2]);
    const std::vector<std::string> tail = {
        "hart 0 1: series -20.632774349790036 newton 3.162277660168379",
        "trig 3.1035699098356333 lsq 3.000072253319082",
        "timer 0, restarted run same, runs 2",
    };
    EXPECT_EQ(tail, rest) << run.out[0];
}
