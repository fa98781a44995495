// The firmware writer's view of the chip's own blocks, as the README's register tables give it: each
// image uses the names of firmware/common/chip.h and gnss.h and checks the behaviour the tables
// describe, from inside (exit code 0: every check passed, else the number of the first failing one),
// or, for the UART and DMA images, by what reaches the host's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FirmwareImages.h"

using namespace hosttest;
using namespace firmwaretest;

namespace {

// 2 KiB of input for a UART channel: a pseudo-random byte sequence (printable, without '#', when
// text is set: then its last byte is the '#' that ends the echo).
std::string twoKiB(bool text)
{
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 2048; ++i) {
        state = state * 1103515245u + 12345u;
        const unsigned r = (state >> 16) & 0xFF;
        bytes.push_back(static_cast<char>(text ? 'a' + r % 26 : r));
    }
    if (text) bytes.back() = '#';
    return bytes;
}

} // namespace

// Self-checking images: memset/memcpy/memmove (firmware/common/mem.c); the FFT of a tone (bin, scale,
// power); the FFT's arithmetic modelled in C word for word (forward, inverse, 16 points, power); a
// Viterbi block with its stale bits above the block; one GNSS instruction (the angle engine's
// precision) and the command mailbox; the angle engine's sign rules, its last segment and its error
// both ways; device 4's push register, a capture's end and its abort; the watchdog's write-enable
// window.
TEST(DocumentedBlocks, SelfCheckingImagesPass)
{
    for (const char* rom : {"mem_check", "fft_tone", "fft_exact", "viterbi_block", "gnss_insn",
                            "gnss_angle_rules", "capture_push_abort", "wdt_window"}) {
        const std::string out = runImage(rom);
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << rom << "\n" << out;
    }
}

// The README's receive-by-interrupt example echoes a 2 KiB input without losing a byte, and the DMA
// takes a 2 KiB input into memory and sends it back.
TEST(DocumentedBlocks, TwoKiBInputArrivesWhole)
{
    struct Case { const char* rom; bool text; unsigned code; };
    for (const Case c : {Case{"uart_rx_irq", true, 2048}, Case{"dma_receive", false, 0}}) {
        TempDir dir;
        const std::string sent = twoKiB(c.text);
        writeFile(dir / "in", sent);
        Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image(c.rom)});
        const int status = simulator.wait(kRunLimit);
        EXPECT_TRUE(exitedWith(status, 0)) << c.rom << " status " << status << "\n" << simulator.err();
        EXPECT_NE(std::string::npos, simulator.out().find(exitLine(c.code))) << c.rom << "\n" << simulator.out();
        EXPECT_EQ(sent, readFile(dir / "out")) << c.rom;
    }
}

// uart_flush returns when nothing is pending (nothing sent since reset: after 30 bit times; the
// transmitter off: at once), and still waits for a line it was given.
TEST(DocumentedBlocks, FlushWithNothingPendingReturns)
{
    TempDir dir;
    Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image("flush_idle")});
    const int status = simulator.wait(kRunLimit);
    EXPECT_TRUE(exitedWith(status, 0)) << status << "\n" << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(0))) << simulator.out();
    EXPECT_EQ("flushed\n", readFile(dir / "out"));
}

// An image built with Debian's picolibc and libgcc (the README's build line with the library): printf
// through stdout on UART 0, malloc and free, a constructor run before main, initialised and zeroed
// thread-local variables and a 64-bit division all work under start.S and rom.ld.
TEST(DocumentedBlocks, PicolibcImagePrintsAndAllocates)
{
    if (!std::filesystem::exists(image("libc_printf")))
        GTEST_SKIP() << "libc_printf was not built: picolibc-riscv64-unknown-elf is not installed "
                        "(./scripts/setup installs it)";
    TempDir dir;
    Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image("libc_printf")});
    const int status = simulator.wait(kRunLimit);
    EXPECT_TRUE(exitedWith(status, 0)) << status << "\n" << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(0))) << simulator.out();
    EXPECT_EQ("heap 9801 again 142857142857 r 1 tls 8 ctor 42  3.25\n", readFile(dir / "out"));
}

// The README's notes checked on the chip (firmware/tests/readme_notes.c): the mtval of every kind of
// cause-2 trap (a narrow access to a device-3 register gives its data address, not a CSR's bus
// address; no device: the instruction word; a write to a read-only CSR: the CSR's bus address), FS
// as it was at a trap behind an FP load, a timer period of N giving N + 1 clocks, and a 256-point
// FFT's time with its data in the RAM and in the bank (about 40 000 clocks).
TEST(DocumentedBlocks, ReadmeNotesOnTrapsTimersAndTheFft)
{
    TempDir dir;
    writeFile(dir / "in", "");
    Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image("readme_notes")});
    const int status = simulator.wait(kRunLimit);
    EXPECT_TRUE(exitedWith(status, 0)) << status << "\n" << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(0))) << simulator.out() << readFile(dir / "out");
    EXPECT_NE(std::string::npos, readFile(dir / "out").find("fft 256 points: ")) << readFile(dir / "out");
}
