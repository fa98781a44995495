// Harts started while the debugger holds every hart: a client stops the harts, starts harts 1 to 3
// through device 1, so that their resets end while they are held, and releases them by a go, by
// steps and by the engine reset. Each started hart must then run from its first instruction on
// (firmware/tests/ocd_held_start.c). The chip runs in this process through its schedule, so every
// byte lands at the same tick in every run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chip_schedule.h"

namespace {

using Bytes = ChipSchedule::Bytes;

constexpr std::uint32_t kGoWord = 0x40010000;     // GO in firmware/tests/ocd_held_start.c
constexpr std::uint32_t kHartStart1 = 0xF00100DC;  // device 1: start of hart 1 (2 and 3 follow)
constexpr std::uint32_t kGuardByte = 0xA5;
const Bytes kAck = {0x06};

// A status dump's length: two bytes per hart, and six words more for each hart that runs.
size_t dumpSize(unsigned running) { return 2 * 4 + 24 * running; }

struct Release {
    const char* name;
    int steps;          // 's' before the last byte: each releases the harts to their next stop point
    std::uint8_t last;  // 'f' (go) or 'R' (engine reset)
};

void PrintTo(const Release& r, std::ostream* os) { *os << r.name; }

class HeldStart : public ::testing::TestWithParam<Release> {};

TEST_P(HeldStart, StartedHartsRunFromTheirFirstInstruction)
{
    const Release& release = GetParam();
    ChipSchedule m(std::string(FIRMWARE_DIR) + "/ocd_held_start.ihex");
    ASSERT_TRUE(m.loaded);
    m.run(20000);  // hart 0 waits for the go word
    ASSERT_EQ(m.transact({'b'}).size(), dumpSize(1));
    for (unsigned k = 1; k < 4; ++k) {
        ASSERT_EQ(m.transact(ChipSchedule::word('a', kHartStart1 + 4 * (k - 1))), kAck) << k;
        ASSERT_EQ(m.transact(ChipSchedule::word('w', kGuardByte)), kAck) << k;
    }
    ASSERT_EQ(m.transact(ChipSchedule::word('a', kGoWord)), kAck);
    ASSERT_EQ(m.transact(ChipSchedule::word('w', 1)), kAck);
    // Harts 1 to 3 are out of reset, and held.
    const Vtestbench_processor_core& c = m.s->core;
    ASSERT_EQ(c.hart_reset_vec & 0xE, 0xE);
    ASSERT_EQ(c.hart_halted & 0xE, 0);

    for (int i = 0; i < release.steps; ++i) EXPECT_EQ(m.transact({'s'}).size(), dumpSize(4)) << "step " << i;
    ASSERT_EQ(m.transact({release.last}), kAck);
    ASSERT_TRUE(m.runToExit(2000000));
    EXPECT_EQ(c.exit_code, 0u) << "bit k: hart k left no result or a wrong one";
}

INSTANTIATE_TEST_SUITE_P(Releases, HeldStart,
                         ::testing::Values(Release{"go", 0, 'f'}, Release{"steps_then_go", 3, 'f'},
                                           Release{"engine_reset", 0, 'R'}),
                         [](const ::testing::TestParamInfo<Release>& info) { return std::string(info.param.name); });

} // namespace
