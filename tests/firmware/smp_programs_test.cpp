// Programs written the way a developer of a four-hart application writes them, run through the real
// simulator binary: spin locks (LR/SC and an atomic swap) guarding a shared counter and structure
// with plain loads and stores, a sense-reversing barrier, a single-producer ring and a
// multi-producer queue, flag and data hand-offs with and without FENCE, a store followed by a load
// of another hart's word with and without FENCE and Peterson's lock (each with the data caches on
// and off), code written to RAM and to the ROM and run behind FENCE.I by the writer and by other
// harts, picolibc's malloc from every hart under a lock, and harts 1 to 3 started at an entry of
// the firmware's own, stopped and started again. Each image checks its own results and
// ends with code 0; another code names the hart and the check that failed (see the image's
// comment). A hart that spins on a word whose change it never sees keeps the run from ending.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FirmwareImages.h"

using namespace firmwaretest;

TEST(SmpPrograms, EveryHartSeesTheSharedResults)
{
    const char* const images[] = {
        "smp_locks", "smp_locks_uncached", "smp_queues", "smp_queues_uncached", "smp_code", "smp_malloc", "smp_start",
        "smp_fence", "smp_fence_uncached",
    };
    for (const char* rom : images) {
        if (!std::filesystem::exists(image(rom))) {
            std::printf("%s was not built (picolibc-riscv64-unknown-elf is not installed)\n", rom);
            continue;
        }
        const std::string out = runImage(rom);
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << rom << "\n" << out;
    }
}
