// A debug client on the simulator binary's pipes: commands the debugger answers in run mode.
#include <gtest/gtest.h>

#include "debug/ocd.h"
#include "debug_client.h"

using namespace hosttest;
using namespace debugclient;

namespace {

TEST(DebugClient, IdentificationAndAddressMatchRegistersThroughThePipes)
{
    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", writeEndlessRom(dir)});
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    Client client(dir);
    ASSERT_TRUE(client.connected());

    const std::vector<std::uint8_t> id = {static_cast<std::uint8_t>(kOcdIdentification >> 24),
                                          static_cast<std::uint8_t>(kOcdIdentification >> 16),
                                          static_cast<std::uint8_t>(kOcdIdentification >> 8),
                                          static_cast<std::uint8_t>(kOcdIdentification)};
    EXPECT_EQ(client.transact({0x76}, 4), id);
    const std::vector<std::uint8_t> ack = {0x06};
    EXPECT_EQ(client.transact(word(0x61, 0xC0000010), 1), ack);
    EXPECT_EQ(client.transact(word(0x77, 0x12345678), 1), ack);
    EXPECT_EQ(client.transact(word(0x61, 0xC0000010), 1), ack);
    EXPECT_EQ(client.transact({0x6D}, 4), std::vector<std::uint8_t>({0x12, 0x34, 0x56, 0x78}));

    simulator.signal(SIGINT);
    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(10)), 0)) << simulator.err();
}

} // namespace

// A client stops the running firmware, reads a ROM word the image put there, writes a RAM word
// that the firmware then returns as its exit code, and lets it go on to its end.
TEST(DebugClient, StopReadWriteAndGoWithARunningFirmware)
{
    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", "--uart-input", dir / "in", "--uart-output", dir / "out",
                              std::string(FIRMWARE_DIR) + "/ocd_mailbox.ihex"});
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    Client client(dir);
    ASSERT_TRUE(client.connected());
    const std::vector<std::uint8_t> ack = {0x06};

    EXPECT_EQ(client.transact({0x76}, 4), std::vector<std::uint8_t>({0x0C, 0xD0, 0xB0, 0x01}));
    // Stop: hart 0 runs and sends a full record; harts 1 to 3 are not running.
    const auto dump = client.transact({0x62}, 32);
    ASSERT_EQ(dump.size(), 32u);
    EXPECT_EQ(dump[0], 0x7E);
    EXPECT_EQ(dump[1], 0x00);
    EXPECT_EQ(std::vector<std::uint8_t>(dump.begin() + 26, dump.end()),
              std::vector<std::uint8_t>({0x7E, 0x81, 0x7E, 0x82, 0x7E, 0x83}));
    // The first ROM word at 0x100 is the start-up code's jump over the trap vector (j +8).
    EXPECT_EQ(client.transact(word(0x61, 0x00000100), 1), ack);
    EXPECT_EQ(client.transact({0x6D}, 4), std::vector<std::uint8_t>({0x00, 0x80, 0x00, 0x6F}));
    EXPECT_EQ(client.transact(word(0x61, 0x40000100), 1), ack);
    EXPECT_EQ(client.transact(word(0x77, 42), 1), ack);
    EXPECT_EQ(client.transact({0x66}, 1), ack);

    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(60)), 0)) << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find("TERMINATING WITH CODE:         42")) << simulator.out();
}
