// Pipeline sequences through the real simulator binary, each image built twice: with the data cache
// on (as the start-up code leaves it) and off. The images check every sequence from inside; the exit
// code is the number of the first failing check (0: all hold), every failing check is named on
// UART 0, and a hang shows as the run limit passing.
//  - mem_sequences: every access kind right after an FLD/FSD to the bank memory, a
//    store-conditional, an AMO, an LR, a line fill and a CSR access; AMOs on the bank memory and
//    the traps of LR/SC there.
//  - fp_trap_fence: an FP operation with a trap at once (or two instructions later) and FP
//    instructions after the handler's return; runs of sign injections over the whole register file
//    with a trap after each; two and three FENCE.I in a row; an FP store and an FMV.X.W right after
//    the FMV.W.X that writes their source.
//  - local_then_apb: a read of every core-local device group (and CSR instructions) with 0-3 NOPs
//    and then an APB load or store, a RAM load or store, a bank load, a division or another
//    core-local load, on every hart: each read gets its own device's word.
//  - dcache_off_fill: a cached ROM or RAM line, fills of the same set with the data cache off, the
//    cache on again: the line reads its own words (LW, FLW, FLD after LW, FLW, FLD, LBU, LR.W fills).
//  - fp_after_fault: FLW or FLD of a ROM constant 0-3 instructions behind each trapping load kind.
//  - fp_behind_traps: every kind of FP instruction right behind every trapping kind, at each word of
//    an instruction line, on all four harts at once: no trace at the handler, one effect after it;
//    a timer interrupt at 48 delays in a run of FP instructions.
//  - fp_trap_fs: mstatus.FS at a trap with an FDIV or FSQRT in flight: as it was at the handler's
//    first instruction, Dirty (with the flags) behind an instruction that waits for the FPU.
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace hosttest;
using namespace firmwaretest;

namespace {

void expectAllChecksHold(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        TempDir dir;
        Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", "stdout", image(name)});
        const int status = simulator.wait(kRunLimit);
        EXPECT_TRUE(exitedWith(status, 0)) << name << " status " << status << "\n" << simulator.err();
        const std::string out = simulator.out();
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << name << "\n" << out;
    }
}

}  // namespace

TEST(FirmwareMemory, AccessesRightBehindMultiCycleAccesses)
{
    expectAllChecksHold({"mem_sequences", "mem_sequences_uncached"});
}

TEST(FirmwareFp, ResultInFlightAtATrapAndFenceIPairs)
{
    expectAllChecksHold({"fp_trap_fence", "fp_trap_fence_uncached"});
}

TEST(FirmwareMemory, CoreLocalReadRightBeforeAnotherAccess)
{
    expectAllChecksHold({"local_then_apb", "local_then_apb_uncached"});
}

TEST(FirmwareMemory, LineFilledWithTheCacheOffLeavesNoStaleHit)
{
    expectAllChecksHold({"dcache_off_fill"});
}

TEST(FirmwareFp, FpLoadBehindATrappingLoadBringsItsWord)
{
    expectAllChecksHold({"fp_after_fault", "fp_after_fault_uncached"});
}

TEST(FirmwareFp, FpInstructionBehindATrapLeavesNoTrace)
{
    expectAllChecksHold({"fp_behind_traps"});
}

TEST(FirmwareFp, FsTurnsDirtyWhenAnOperationInFlightAtATrapEnds)
{
    expectAllChecksHold({"fp_trap_fs"});
}
