// Accesses right behind multi-cycle accesses, through the real simulator binary: every access kind
// right after an FLD/FSD to the bank memory, a store-conditional, an AMO, an LR, a line fill and a CSR
// access; AMOs on the bank memory and the traps of LR/SC there. The image checks each sequence from
// inside; its exit code is the number of the first failing check (0: all hold) and it names every
// failing check on UART 0.
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace hosttest;
using namespace firmwaretest;

// With the data cache on (as the start-up code leaves it) and off.
TEST(FirmwareMemory, AccessesRightBehindMultiCycleAccesses)
{
    for (const char* name : {"mem_sequences", "mem_sequences_uncached"}) {
        TempDir dir;
        Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", "stdout", image(name)});
        const int status = simulator.wait(kRunLimit);
        EXPECT_TRUE(exitedWith(status, 0)) << name << " status " << status << "\n" << simulator.err();
        const std::string out = simulator.out();
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << name << "\n" << out;
    }
}
