// A debug client on the simulator binary's pipes: commands the debugger answers in run mode.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

// The write that rewrites the length register with every word (README.md, "Writing a debug
// client") holds the link until the client's resynchronisation ends it; then `v` answers again.
TEST(DebugClient, ResynchronisationEndsTheWriteOfTheLengthRegister)
{
    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", writeEndlessRom(dir)});
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    Client client(dir);
    ASSERT_TRUE(client.connected());
    const std::vector<std::uint8_t> ack = {0x06};
    ASSERT_EQ(client.transact({0x69}, 1), ack);
    ASSERT_EQ(client.transact(word(0x61, 0xC0000020), 1), ack);
    ASSERT_EQ(client.transact(word(0x77, 8), 1), ack);
    client.send({0x77, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x42, 0x76});  // two words, then B and v
    EXPECT_TRUE(client.resynchronise()) << simulator.err();
    const std::vector<std::uint8_t> id = {static_cast<std::uint8_t>(kOcdIdentification >> 24),
                                          static_cast<std::uint8_t>(kOcdIdentification >> 16),
                                          static_cast<std::uint8_t>(kOcdIdentification >> 8),
                                          static_cast<std::uint8_t>(kOcdIdentification)};
    EXPECT_EQ(client.transact({0x76}, 4), id);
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

// The README's register view of the debugger: an address-match register reads 0xFFFFFFFF while it is
// off; register xN of the selected hart is at 0xC1000000 + 4 N; a stop by an instruction-address
// match sends a dump whose record shows the matched instruction as committed; and writing 0 to a
// load/store match register arms a match at address 0, which a load from address 0 hits.
TEST(DebugClient, RegisterFileAndAddressMatchesOfARunningFirmware)
{
    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", "--uart-input", dir / "in", "--uart-output", dir / "out",
                              std::string(FIRMWARE_DIR) + "/ocd_registers.ihex"});
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << simulator.err();
    Client client(dir);
    ASSERT_TRUE(client.connected());
    const std::vector<std::uint8_t> ack = {0x06};
    const auto failure = [&] { return "run so far:\n" + simulator.out() + simulator.err(); };

    for (std::uint32_t r = 0; r < 8; ++r)
        EXPECT_EQ(0xFFFFFFFFu, readWord(client, 0xC0000000 + 4 * r)) << "match register " << r;

    // Stop the harts once the firmware holds its values in s2 and s3.
    std::vector<HartRecord> dump;
    std::uint32_t s2 = 0;
    for (int tries = 0; tries < 50 && s2 != 0x5EED1234; ++tries) {
        if (tries > 0) {
            ASSERT_EQ(client.transact({0x66}, 1), ack) << failure();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        client.send({0x62});
        ASSERT_TRUE(receiveDump(client, dump)) << failure();
        ASSERT_EQ(client.transact({0xA0}, 1), ack); // hart 0
        s2 = readWord(client, 0xC1000000 + 4 * 18);
    }
    EXPECT_EQ(0x5EED1234u, s2);
    EXPECT_EQ(0xA5A50019u, readWord(client, 0xC1000000 + 4 * 19));
    EXPECT_EQ(0u, readWord(client, 0xC1000000));
    const std::uint32_t loopAt = readWord(client, 0x40000104), loadAt = readWord(client, 0x40000108);
    const std::uint32_t loopInstruction = readWord(client, loopAt);
    ASSERT_EQ(0x03u, loopInstruction & 0x7F) << "a load at " << loopAt; // lw t0, 0(a0)

    // An instruction-address match on the loop's load: the unrequested dump shows it committed.
    ASSERT_TRUE(writeWord(client, 0xC0000000, loopAt));
    EXPECT_EQ(loopAt, readWord(client, 0xC0000000));
    ASSERT_EQ(client.transact({0x66}, 1), ack) << failure();
    ASSERT_TRUE(receiveDump(client, dump)) << failure();
    ASSERT_TRUE(dump[0].running);
    EXPECT_EQ(loopAt, dump[0].words[0]);
    EXPECT_EQ(loopInstruction, dump[0].words[1]);

    // Off again (0xFFFFFFFF); 0 in the first load/store match register arms address 0.
    ASSERT_TRUE(writeWord(client, 0xC0000000, 0xFFFFFFFF));
    ASSERT_TRUE(writeWord(client, 0xC0000010, 0));
    EXPECT_EQ(0u, readWord(client, 0xC0000010));
    ASSERT_TRUE(writeWord(client, 0x40000100, 7)); // the mailbox: the loop ends
    ASSERT_EQ(client.transact({0x66}, 1), ack) << failure();
    ASSERT_TRUE(receiveDump(client, dump)) << failure();
    EXPECT_EQ(loadAt, dump[0].words[0]);

    ASSERT_TRUE(writeWord(client, 0xC0000010, 0xFFFFFFFF));
    ASSERT_EQ(client.transact({0x66}, 1), ack) << failure();
    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(60)), 0)) << failure();
    EXPECT_NE(std::string::npos, simulator.out().find("TERMINATING WITH CODE:          7")) << failure();
}
