// A debug client holds the chip for longer than the watchdog's timeout while the firmware has set
// the watchdog, a 32-bit timer and the 24-bit counter to freeze (firmware/tests/ocd_freeze.c): the
// client waits, reading the core timer through the debugger, until 200000 clocks have passed, then
// writes the command word and lets the chip go. The watchdog must not have bitten, the timer and the
// counter must have stood still, and the core timer must have run on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "debug_client.h"

using namespace hosttest;
using namespace debugclient;

namespace {

constexpr std::uint32_t kCommandWord = 0x40000100; // COMMAND in firmware/tests/ocd_freeze.c
constexpr std::uint32_t kMtimeLow = 0xF003C180;    // device 3, the core timer's low word

std::uint32_t value(const std::vector<std::uint8_t>& b)
{
    return b.size() == 4 ? (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3]
                         : 0;
}

} // namespace

TEST(DebugClientFreeze, FrozenWatchdogAndTimersOutlastALongStop)
{
    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", "--uart-input", dir / "in", "--uart-output", dir / "out",
                              std::string(FIRMWARE_DIR) + "/ocd_freeze.ihex"});
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    Client client(dir);
    ASSERT_TRUE(client.connected());
    const std::vector<std::uint8_t> ack = {0x06};
    ASSERT_TRUE(waitFor([&] { return readFile(dir / "out") == "waiting\n"; })) << readFile(dir / "out");

    client.send({'b'});
    std::vector<HartRecord> dump;
    ASSERT_TRUE(receiveDump(client, dump)) << simulator.err();
    ASSERT_EQ(client.transact({0xA0}, 1), ack);
    const auto mtime = [&] {
        EXPECT_EQ(client.transact(word('a', kMtimeLow), 1), ack);
        return value(client.transact({'m'}, 4));
    };
    const std::uint32_t from = mtime();
    std::uint32_t now = from;
    for (int reads = 0; now - from < 200000 && reads < 100000; ++reads)
        now = mtime();
    ASSERT_GE(now - from, 200000u) << "the core timer stood still during the stop";

    ASSERT_EQ(client.transact(word('a', kCommandWord), 1), ack);
    ASSERT_EQ(client.transact(word('w', 1), 1), ack);
    ASSERT_EQ(client.transact({'f'}, 1), ack);
    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(60)), 0)) << simulator.err();
    char line[64];
    std::snprintf(line, sizeof line, "\nTERMINATING WITH CODE: %10u\n", 0u);
    EXPECT_NE(std::string::npos, simulator.out().find(line)) << simulator.out();
    EXPECT_EQ("waiting\nstop seen, timer and counter held\n", readFile(dir / "out"));
}
