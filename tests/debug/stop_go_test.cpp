// A debug client stops and releases four looping harts many times (go, step and engine reset, paced
// and back to back); the firmware's loop checks that no instruction's result and no taken branch was
// lost and ends with its verdict as the exit code once the client writes the finish word. The same
// loops on harts 1 to 3 are stopped and released by hart 0's own debugger hart commands too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "debug_client.h"

using namespace hosttest;
using namespace debugclient;

namespace {

constexpr std::uint32_t kFinishWord = 0x40010000; // FINISH in firmware/tests/ocd_stop_go.c
constexpr std::uint32_t kFinishValue = 0x00C0FFEE;
constexpr int kPairs = 120;

std::string exitLine(unsigned code)
{
    char text[64];
    std::snprintf(text, sizeof text, "\nTERMINATING WITH CODE: %10u\n", code);
    return text;
}

// Where the harts were stopped: the last committed instruction of each running hart, by kind.
struct StopKinds {
    int loads = 0, branches = 0, alu = 0, records = 0;

    void add(const std::vector<HartRecord>& dump)
    {
        for (const HartRecord& r : dump) {
            if (!r.running)
                continue;
            ++records;
            switch (r.words[1] & 0x7F) {
            case 0x03: ++loads; break;
            case 0x63: ++branches; break;
            case 0x13:
            case 0x33: ++alu; break;
            default: break;
            }
        }
    }
};

TEST(DebugClientStopGo, LoopingHartsLoseNoResultAndNoTakenBranch)
{
    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", "--uart-input", dir / "in", "--uart-output", dir / "out",
                              std::string(FIRMWARE_DIR) + "/ocd_stop_go.ihex"});
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    Client client(dir);
    ASSERT_TRUE(client.connected());
    const std::vector<std::uint8_t> ack = {0x06};
    const auto failure = [&] { return "run so far:\n" + simulator.out() + simulator.err(); };

    StopKinds kinds;
    std::vector<HartRecord> dump;
    for (int i = 0; i < kPairs; ++i) {
        client.send({'b'});
        ASSERT_TRUE(receiveDump(client, dump)) << "stop " << i << ": " << failure();
        kinds.add(dump);
        if (i % 10 == 3) {
            // A few steps before the go: each releases the harts and stops them at their next stop point.
            for (int s = 0; s < 3; ++s) {
                client.send({'s'});
                ASSERT_TRUE(receiveDump(client, dump)) << "step " << i << "." << s << ": " << failure();
                kinds.add(dump);
            }
        }
        // The engine reset releases the harts too.
        const std::uint8_t release = i % 10 == 7 ? 'R' : 'f';
        ASSERT_EQ(client.transact({release}, 1), ack) << "release " << i << ": " << failure();
        // One pair in three follows its predecessor at once; the others after a pause that varies, so
        // the stops land at different places in the loop.
        if (i % 3 != 0)
            std::this_thread::sleep_for(std::chrono::microseconds((i * 373) % 1500));
    }

    client.send({'b'});
    ASSERT_TRUE(receiveDump(client, dump)) << failure();
    ASSERT_EQ(client.transact(word('a', kFinishWord), 1), ack);
    ASSERT_EQ(client.transact(word('w', kFinishValue), 1), ack);
    ASSERT_EQ(client.transact({'f'}, 1), ack);

    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(60)), 0)) << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(0))) << simulator.out();
    // The stops landed on every kind of instruction the loop runs.
    EXPECT_GT(kinds.loads, 0) << kinds.records;
    EXPECT_GT(kinds.branches, 0) << kinds.records;
    EXPECT_GT(kinds.alu, 0) << kinds.records;
}

// Without a client: hart 0 stops and releases the looping harts 1 to 3 through the debugger's hart
// commands, then writes the finish word itself.
TEST(DebugHartCommandsStopGo, LoopingHartsLoseNoResultAndNoTakenBranch)
{
    TempDir dir;
    Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out",
                              std::string(FIRMWARE_DIR) + "/ocd_hart_commands.ihex"});
    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(60)), 0)) << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(0))) << simulator.out();
}

} // namespace
