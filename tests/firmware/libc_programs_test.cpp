// Programs built with picolibc as an application developer writes them, run through the real
// simulator binary. The fenv program's text goes out as a digest (firmware/libc/digest.c): the line
// count and hash of the lines on which the chip agrees with the reference emulator (QEMU's virt
// machine; the digest below is the one it prints for the same program), and in full the lines that
// begin with '=', where the chip's floating point differs from IEEE 754 as the README's notes on
// floating point say; tests/cosim/libc_compare.py shows every line of both sides. The four-hart
// program checks its harts against themselves.
#include <gtest/gtest.h>

#include <filesystem>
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
