// EBREAK with a debug client: each EBREAK stops every hart and sends the status dump unrequested;
// a go, at once or after steps, lets hart 0 take its breakpoint trap (cause 3, mepc and mtval the
// EBREAK's address) and run on with every result around the EBREAK kept. The firmware checks the
// trap records and results itself and ends with its verdict as the exit code.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "debug_client.h"

using namespace hosttest;
using namespace debugclient;

namespace {

constexpr std::uint32_t kEbreak = 0x00100073;
constexpr std::uint32_t kTrapVector = 0x104; // the start-up code's trap vector
constexpr int kEbreaks = 6 * 6;              // ROUNDS x EBREAKs a round in firmware/tests/ocd_ebreak.c

TEST(DebugClientEbreak, GoAtOnceOrAfterStepsTakesTheBreakpointTrap)
{
    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", "--uart-input", dir / "in", "--uart-output", dir / "out",
                              std::string(FIRMWARE_DIR) + "/ocd_ebreak.ihex"});
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    Client client(dir);
    ASSERT_TRUE(client.connected());
    const std::vector<std::uint8_t> ack = {0x06};
    const auto failure = [&] { return "run so far:\n" + simulator.out() + simulator.err(); };

    std::vector<HartRecord> dump;
    for (int i = 0; i < kEbreaks; ++i) {
        // The stop at the EBREAK: hart 0's last committed instruction is the EBREAK.
        ASSERT_TRUE(receiveDump(client, dump)) << "EBREAK " << i << ": " << failure();
        ASSERT_TRUE(dump[0].running);
        EXPECT_EQ(dump[0].words[1], kEbreak) << "EBREAK " << i;
        // Go at once, go after the dump repeated, or go after one to three steps; the first step
        // enters the breakpoint trap and stops at the trap vector's first instruction.
        const int steps = i % 4 == 0 ? 0 : i % 4;
        if (i % 8 == 4) {
            client.send({'B'});
            ASSERT_TRUE(receiveDump(client, dump)) << "repeat " << i << ": " << failure();
            EXPECT_EQ(dump[0].words[1], kEbreak) << "EBREAK " << i;
        }
        for (int s = 0; s < steps; ++s) {
            client.send({'s'});
            ASSERT_TRUE(receiveDump(client, dump)) << "step " << i << "." << s << ": " << failure();
            if (s == 0) {
                EXPECT_EQ(dump[0].words[0], kTrapVector) << "EBREAK " << i;
            }
        }
        ASSERT_EQ(client.transact({'f'}, 1), ack) << "go " << i << ": " << failure();
        if (i % 3 == 1)
            std::this_thread::sleep_for(std::chrono::microseconds((i * 373) % 1500));
    }

    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(60)), 0)) << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find("\nTERMINATING WITH CODE:          0\n")) << simulator.out();
    EXPECT_EQ(readFile(dir / "out"), "ebreak done\n");
}

} // namespace
