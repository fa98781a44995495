// A debug client's session with a four-hart firmware, on the simulator binary's pipes
// (firmware/tests/debug_harts.c): the client connects only after the EBREAK's status dump has been
// sent, reads each hart's registers and CSRs while hart 1 sleeps in WFI, hart 2 waits inside its
// ECALL handler and hart 3 loops on a cached word, leaves and connects again, then changes a RAM
// word, two harts' registers and hart 1's software interrupt, and lets the chip go. The firmware
// checks what each hart saw and ends with its verdict as the exit code.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "debug_client.h"

using namespace hosttest;
using namespace debugclient;

namespace {

constexpr std::uint32_t kWords = 0x40000200;  // the firmware's words, WORD(n) at kWords + 4 n
constexpr std::uint32_t kRelease = kWords + 4 * 4;
constexpr std::uint32_t kShared = kWords + 4 * 5;
constexpr std::uint32_t kEbreakAt = kWords + 4 * 10;
constexpr std::uint32_t kRegister = 0xC1000000;  // xN of the selected hart at kRegister + 4 N
constexpr std::uint32_t kCsr = 0xF0030000;       // CSR n of the selected hart at kCsr + 4 n
constexpr std::uint32_t kMsipHart1 = 0xF003C004;
constexpr std::uint32_t kEbreak = 0x00100073;
const std::vector<std::uint8_t> kAck = {0x06};

bool select(Client& client, unsigned hart)
{
    return client.transact({static_cast<std::uint8_t>(0xA0 + hart)}, 1) == kAck;
}

// The exit code the run printed, or -1.
long exitCode(const std::string& out)
{
    const std::string tag = "TERMINATING WITH CODE:";
    const size_t at = out.find(tag);
    return at == std::string::npos ? -1 : std::stol(out.substr(at + tag.size()));
}

TEST(DebugClientSession, LateClientMeetsHartsInATrapInWfiAndInALoop)
{
    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", "--uart-input", dir / "in", "--uart-output", dir / "out",
                              std::string(FIRMWARE_DIR) + "/debug_harts.ihex"});
    const auto failure = [&] { return "run so far:\n" + simulator.out() + simulator.err(); };
    // Hart 0's EBREAK sends the dump while no client is there: the chip waits for one.
    ASSERT_TRUE(waitFor([&] { return simulator.err().find("Waiting for a debug client connection") != std::string::npos; },
                        std::chrono::seconds(60)))
        << failure();
    auto client = std::make_unique<Client>(dir);
    ASSERT_TRUE(client->connected());

    // The kept dump is the first thing the late client reads: every hart runs, hart 0 at its EBREAK.
    std::vector<HartRecord> first;
    ASSERT_TRUE(receiveDump(*client, first)) << failure();
    for (const auto& record : first)
        EXPECT_TRUE(record.running) << "hart " << record.hart;
    const std::uint32_t ebreakAt = readWord(*client, kEbreakAt);
    EXPECT_EQ(ebreakAt, first[0].words[0]);
    EXPECT_EQ(kEbreak, first[0].words[1]);

    // Each hart's own registers and CSRs, as the firmware left them.
    struct Expect {
        unsigned hart;
        std::uint32_t address;
        std::uint32_t value;
        const char* what;
    };
    const Expect reads[] = {
        {0, kRegister + 4 * 18, 0x5EED0000, "hart 0 s2"},
        {1, kRegister + 4 * 18, 0x5EED0001, "hart 1 s2 (in WFI)"},
        {1, kCsr + 4 * 0x304, 0x8, "hart 1 mie: MSIE"},
        {2, kRegister + 4 * 18, 0x5EED0002, "hart 2 s2 (in its handler)"},
        {2, kCsr + 4 * 0x342, 11, "hart 2 mcause: ECALL"},
        {3, kRegister + 4 * 18, 0x5EED0003, "hart 3 s2 (in its loop)"},
        {3, kRegister + 4 * 19, 0, "hart 3 s3 before the client writes it"},
        {3, kRegister + 0, 0, "hart 3 x0"},
    };
    for (const auto& r : reads) {
        ASSERT_TRUE(select(*client, r.hart)) << r.what;
        EXPECT_EQ(r.value, readWord(*client, r.address)) << r.what;
    }
    ASSERT_TRUE(select(*client, 2));
    const std::uint32_t mepc = readWord(*client, kCsr + 4 * 0x341);
    EXPECT_EQ(0x00000073u, readWord(*client, mepc)) << "hart 2's mepc " << mepc << " holds its ECALL";

    // Gone and back at once: the harts stay held, and the repeated dump is the same, byte for byte.
    client.reset();
    client = std::make_unique<Client>(dir);
    ASSERT_TRUE(client->connected());
    client->send({0x42});
    std::vector<std::uint8_t> expected;
    for (const auto& record : first) {
        expected.push_back(0x7E);
        expected.push_back(static_cast<std::uint8_t>(record.hart));
        for (const std::uint32_t w : record.words)
            for (int shift = 24; shift >= 0; shift -= 8)
                expected.push_back(static_cast<std::uint8_t>(w >> shift));
    }
    EXPECT_EQ(expected, client->receiveAcrossHangUp(expected.size())) << failure();

    // What the firmware is to see once it runs again. Each register write is read back, so the last
    // access to a hart's register file is a read.
    ASSERT_TRUE(writeWord(*client, kShared, 0xC0FFEE03));
    ASSERT_TRUE(writeWord(*client, kRelease, 0x2E1EA5E2));
    ASSERT_TRUE(select(*client, 3));
    ASSERT_TRUE(writeWord(*client, kRegister + 4 * 19, 0x5E7B0003));
    EXPECT_EQ(0x5E7B0003u, readWord(*client, kRegister + 4 * 19));
    ASSERT_TRUE(select(*client, 0));
    ASSERT_TRUE(writeWord(*client, kRegister + 4 * 20, 0x5E7B0000));
    EXPECT_EQ(0x5E7B0000u, readWord(*client, kRegister + 4 * 20));
    ASSERT_TRUE(select(*client, 1));
    ASSERT_TRUE(writeWord(*client, kMsipHart1, 1));
    ASSERT_EQ(client->transact({0x66}, 1), kAck) << failure();

    EXPECT_TRUE(exitedWith(simulator.wait(std::chrono::seconds(60)), 0)) << failure();
    // Bit 0 hart 1 not woken once, 1 hart 2's handler, 2 hart 3 read the old word, 3 hart 3's s3,
    // 4 hart 0's s4, 5 hart 0's breakpoint trap, 6 an unexpected trap, 7 a hart did not finish.
    EXPECT_EQ(0, exitCode(simulator.out())) << failure();
}

} // namespace
