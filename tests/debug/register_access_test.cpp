// A debug client's reads and writes of every register of every hart, through the simulator binary's
// pipes (firmware/tests/debug_regs.S: each hart holds values of its own in all its registers, and on
// a software interrupt stores them to its record, then loads its values again). One round a row of
// the table: the client selects the hart while the harts run, once they are stopped or once they
// have been stepped, with the other harts running or held (stopped through device 1), or with the
// hart itself held; it reads all 95 register words of every hart, writes all of the selected hart's
// and reads them back, and lets the harts go. What each running hart then stores must be its own
// values, and the client's in the selected hart: a write reaches that hart's register and no other.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "debug_client.h"

using namespace hosttest;
using namespace debugclient;

namespace {

const std::vector<std::uint8_t> kAck = {0x06};
constexpr std::uint32_t kRecords = 0x40001000;  // hart k's record at kRecords + 0x200 k
constexpr std::uint32_t kIntFile = 0xC1000000;  // xN at + 4 N
constexpr std::uint32_t kFpLow = 0xC1000080;    // bits 31:0 of fN at + 4 N
constexpr std::uint32_t kFpHigh = 0xC1000180;   // bits 63:32 of fN at + 4 N (a write keeps them for the next)
constexpr unsigned kWords = 95;                 // x1-x31, then fN low and high for N = 0..31

std::uint32_t hartValue(unsigned k, unsigned word)
{
    if (word < 31) {
        const unsigned n = word + 1;
        return 0x5A000000u + (k << 16) + (n << 8) + n;
    }
    const unsigned n = (word - 31) / 2;
    return (word - 31) % 2 == 0 ? 0xA5000000u + (k << 16) + (n << 8) : 0x40100000u + (k << 16) + n;
}

std::uint32_t clientValue(unsigned round, unsigned k, unsigned word)
{
    return 0xC0000000u ^ (round << 20) ^ (k << 16) ^ (word * 0x0101u + 0x37u);
}

std::string wordName(unsigned word)
{
    char name[16];
    if (word < 31)
        std::snprintf(name, sizeof name, "x%u", word + 1);
    else
        std::snprintf(name, sizeof name, "f%u.%s", (word - 31) / 2, (word - 31) % 2 ? "hi" : "lo");
    return name;
}

class Link {
public:
    explicit Link(Client& c) : client(c) {}

    bool select(unsigned hart) { return client.transact({static_cast<std::uint8_t>(0xA0 + hart)}, 1) == kAck; }

    // n words from consecutive addresses (the length register, then one read).
    std::vector<std::uint32_t> read(std::uint32_t address, unsigned n)
    {
        std::vector<std::uint32_t> words;
        if (n > 1 && (client.transact(word(0x61, 0xC0000020), 1) != kAck ||
                      client.transact(word(0x77, 4 * n), 1) != kAck))
            return words;
        if (client.transact(word(0x61, address), 1) != kAck)
            return words;
        const auto bytes = client.transact({0x6D}, 4 * n);
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            words.push_back((std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                            (std::uint32_t{bytes[i + 2]} << 8) | bytes[i + 3]);
        return words;
    }

    // The selected hart's 95 register words.
    std::vector<std::uint32_t> registers()
    {
        std::vector<std::uint32_t> words = read(kIntFile + 4, 31);
        const auto low = read(kFpLow, 32);
        const auto high = read(kFpHigh, 32);
        for (size_t n = 0; n < 32 && n < low.size() && n < high.size(); ++n) {
            words.push_back(low[n]);
            words.push_back(high[n]);
        }
        return words;
    }

    bool write(std::uint32_t address, std::uint32_t value) { return writeWord(client, address, value); }

    // Writes the selected hart's 95 register words: each FP register high half first, then its low half.
    bool setRegisters(const std::vector<std::uint32_t>& words)
    {
        bool ok = true;
        for (unsigned n = 1; n < 32; ++n)
            ok = ok && write(kIntFile + 4 * n, words[n - 1]);
        for (unsigned n = 0; n < 32; ++n)
            ok = ok && write(kFpHigh + 4 * n, words[32 + 2 * n]) && write(kFpLow + 4 * n, words[31 + 2 * n]);
        return ok;
    }

    Client& client;
};

enum class Phase { Running, Stopped, Stepped };
const char* const kPhaseNames[] = {"running", "stopped", "stepped"};

struct Round {
    Phase phase;
    unsigned hart;
    unsigned held;  // bit k: hart k held through device 1 during the round
};

TEST(DebugRegisterAccess, ReadsAndWritesReachOnlyTheSelectedHart)
{
    std::vector<Round> rounds;
    for (const Phase phase : {Phase::Running, Phase::Stopped, Phase::Stepped}) {
        for (unsigned h = 0; h < 4; ++h) {
            rounds.push_back({phase, h, 0});
            rounds.push_back({phase, h, 0xEu & ~(1u << h)});
            if (h != 0)
                rounds.push_back({phase, h, 1u << h});
        }
    }

    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", "-u", "/dev/null", std::string(FIRMWARE_DIR) + "/debug_regs.ihex"});
    const auto failure = [&] { return "run so far:\n" + simulator.out() + simulator.err(); };
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << failure();
    Client client(dir);
    ASSERT_TRUE(client.connected());
    Link link(client);

    // The harts' own values in their files; what each running hart is to store at its next interrupt.
    std::vector<std::uint32_t> inFile[4], stored[4];
    unsigned storedRounds[4] = {0, 0, 0, 0};
    bool interrupted[4] = {false, false, false, false};
    for (unsigned k = 0; k < 4; ++k)
        for (unsigned w = 0; w < kWords; ++w)
            inFile[k].push_back(hartValue(k, w));

    // Stops the harts once every one waits in its loop (its last instruction the loop's jump), so
    // that each holds exactly its values; false when they do not get there.
    std::uint32_t waitAddress = 0;
    const auto stopInTheLoop = [&](std::vector<HartRecord>& dump) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            client.send({0x62});
            if (!receiveDump(client, dump))
                return false;
            bool waiting = true;
            for (unsigned k = 0; k < 4; ++k)
                waiting = waiting && dump[k].running && dump[k].words[0] == waitAddress;
            if (waiting)
                return true;
            if (client.transact({0x66}, 1) != kAck)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };

    // Every hart has filled its registers: the loop's address is where they all stand.
    for (int attempt = 0; waitAddress == 0; ++attempt) {
        ASSERT_LT(attempt, 100) << failure();
        std::vector<HartRecord> dump;
        client.send({0x62});
        ASSERT_TRUE(receiveDump(client, dump)) << failure();
        bool ready = true;
        for (unsigned k = 0; k < 4; ++k)
            ready = ready && dump[k].running && dump[k].words[0] == dump[0].words[0] &&
                    link.read(kRecords + 0x200 * k + 4 * 98, 1) == std::vector<std::uint32_t>{0x600D0000u + k};
        if (ready)
            waitAddress = dump[0].words[0];
        ASSERT_EQ(kAck, client.transact({0x66}, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    unsigned long checked = 0;
    for (unsigned r = 0; r < rounds.size(); ++r) {
        const Round& round = rounds[r];
        char label[96];
        std::snprintf(label, sizeof label, "round %u: hart %u selected while %s, held harts 0x%X", r, round.hart,
                      kPhaseNames[static_cast<int>(round.phase)], round.held);
        SCOPED_TRACE(label);

        if (round.phase == Phase::Running) {
            ASSERT_TRUE(link.select(round.hart)) << failure();
        }
        std::vector<HartRecord> dump;
        ASSERT_TRUE(stopInTheLoop(dump)) << failure();
        if (round.phase == Phase::Stepped) {
            client.send({0x73});
            ASSERT_TRUE(receiveDump(client, dump)) << failure();
            for (unsigned k = 0; k < 4; ++k)
                EXPECT_EQ(waitAddress, dump[k].words[0]) << "hart " << k << " after the step";
        }

        // What the harts stored after the last round's go.
        for (unsigned k = 0; k < 4; ++k) {
            if (!interrupted[k])
                continue;
            const auto record = link.read(kRecords + 0x200 * k, 98);
            ASSERT_EQ(98u, record.size()) << failure();
            EXPECT_EQ(storedRounds[k], record[97]) << "hart " << k << "'s rounds";
            EXPECT_EQ(0x80000003u, record[0]) << "hart " << k << "'s mcause";
            EXPECT_EQ(waitAddress, record[96]) << "hart " << k << "'s mepc";
            for (unsigned w = 0; w < kWords; ++w, ++checked)
                EXPECT_EQ(stored[k][w], record[1 + w]) << "hart " << k << " stored " << wordName(w);
            interrupted[k] = false;
        }

        if (round.held != 0) {
            ASSERT_TRUE(link.write(0xF0010008, 0xA5000000u | round.held)) << failure();
        }
        if (round.phase != Phase::Running) {
            ASSERT_TRUE(link.select(round.hart)) << failure();
        }

        // The selected hart's registers, then its new values written and read back.
        const auto before = link.registers();
        ASSERT_EQ(kWords, before.size()) << failure();
        for (unsigned w = 0; w < kWords; ++w, ++checked)
            EXPECT_EQ(inFile[round.hart][w], before[w]) << "read of hart " << round.hart << "'s " << wordName(w);
        std::vector<std::uint32_t> values;
        for (unsigned w = 0; w < kWords; ++w)
            values.push_back(clientValue(r, round.hart, w));
        ASSERT_TRUE(link.setRegisters(values)) << failure();
        inFile[round.hart] = values;
        const auto after = link.registers();
        ASSERT_EQ(kWords, after.size()) << failure();
        for (unsigned w = 0; w < kWords; ++w, ++checked)
            EXPECT_EQ(values[w], after[w]) << "read back of hart " << round.hart << "'s " << wordName(w);

        // The other harts' registers are their own.
        for (unsigned k = 0; k < 4; ++k) {
            if (k == round.hart)
                continue;
            ASSERT_TRUE(link.select(k)) << failure();
            const auto words = link.registers();
            ASSERT_EQ(kWords, words.size()) << failure();
            for (unsigned w = 0; w < kWords; ++w, ++checked)
                EXPECT_EQ(inFile[k][w], words[w]) << "hart " << k << "'s " << wordName(w) << " after the write to hart "
                                                  << round.hart;
        }

        // The running harts store their registers at the go; the held ones start again from reset.
        for (unsigned k = 0; k < 4; ++k) {
            if (round.held & (1u << k)) {
                ASSERT_TRUE(link.write(0xF00100DC + 4 * (k - 1), 0xA5)) << failure();
                storedRounds[k] = 0;
            } else {
                ASSERT_TRUE(link.select(k)) << failure();
                ASSERT_TRUE(link.write(0xF003C000 + 4 * k, 1)) << failure();
                stored[k] = inFile[k];
                ++storedRounds[k];
                interrupted[k] = true;
            }
            inFile[k].clear();
            for (unsigned w = 0; w < kWords; ++w)
                inFile[k].push_back(hartValue(k, w));  // loaded again after the store, or from reset
        }
        ASSERT_EQ(kAck, client.transact({0x66}, 1)) << failure();
    }
    std::printf("%zu rounds, %lu register words compared\n", rounds.size(), checked);
}

} // namespace
