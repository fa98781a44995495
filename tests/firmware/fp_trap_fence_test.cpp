// A floating-point result in flight when a trap is taken, and FENCE.I right after FENCE.I, through
// the real simulator binary. The image runs each sequence (an FP operation, a trap at once or two
// instructions later, FP instructions after the handler's return; runs of sign injections over the
// whole register file with a trap after each; two and three FENCE.I in a row) and checks the
// destinations and fflags from inside; its exit code is the number of the first failing check (0:
// all hold) and it names every failing check on UART 0. A hang shows as the run limit passing.
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace hosttest;
using namespace firmwaretest;

// With the data cache on (as the start-up code leaves it) and off.
TEST(FirmwareFp, ResultInFlightAtATrapAndFenceIPairs)
{
    for (const char* name : {"fp_trap_fence", "fp_trap_fence_uncached"}) {
        TempDir dir;
        Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", "stdout", image(name)});
        const int status = simulator.wait(kRunLimit);
        EXPECT_TRUE(exitedWith(status, 0)) << name << " status " << status << "\n" << simulator.err();
        const std::string out = simulator.out();
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << name << "\n" << out;
    }
}
