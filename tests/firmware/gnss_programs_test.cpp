// GNSS programs written as a GNSS firmware developer writes them, run through the real simulator
// binary: what they print on UART 0 is checked against values the test computes itself from the
// correlator units' arithmetic (carrier NCO, wipe-off, cycle counts).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "FirmwareImages.h"

using namespace hosttest;
using namespace firmwaretest;

namespace {

struct UartRun {
    std::string uart;
    std::string text;
};

UartRun runWithUart(const std::string& rom)
{
    TempDir dir;
    writeFile(dir / "in", "");
    Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image(rom)});
    const int status = simulator.wait(kRunLimit);
    EXPECT_TRUE(exitedWith(status, 0)) << rom << " status " << status << "\n" << simulator.err();
    return {readFile(dir / "out"), simulator.out()};
}

// The lines "<tag> <index> <hex words...>" of a program's output, by index.
std::vector<std::vector<uint32_t>> taggedWords(const std::string& uart, const std::string& tag, size_t lines,
                                               size_t words)
{
    std::vector<std::vector<uint32_t>> rows(lines);
    std::istringstream in(uart);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        size_t index = 0;
        if (!(fields >> name >> index) || name != tag || index >= lines)
            continue;
        std::string word;
        while (fields >> word)
            rows[index].push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
    }
    for (size_t i = 0; i < lines; ++i)
        EXPECT_EQ(words, rows[i].size()) << tag << " " << i << " in\n" << uart;
    return rows;
}

uint32_t xorshift(uint32_t x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Sample n of a playback buffer: nibble n mod 8 of word n / 8, 4-bit two's complement.
int nibble(const std::vector<uint32_t>& buffer, unsigned n)
{
    const int v = static_cast<int>((buffer[n / 8] >> (4 * (n % 8))) & 0xF);
    return v >= 8 ? v - 16 : v;
}

} // namespace

// All four harts at once, each on its own two units (unit u runs channel u), over one playback of 512
// samples that reaches every unit. Each unit's carrier starts at a phase, mixing mode and signed rate
// of its own; after a hand dump of the stopped channel (its snapshot) the unit returns:
// - the phase of the snapshot: the start phase plus 512 rates, modulo 2^32;
// - the whole carrier cycles: forward wraps for a rate with bit 31 clear, minus the backward wraps
//   (no carry) for one with bit 31 set (0x80000000 counts as -2^31);
// - the code position and the time stamp words: 0, the code NCO being at rest and no epoch seen;
// - the wiped pair of the last step: the sample before the last times the octant of the phase after
//   511 steps, under the unit's mixing mode, each part 6-bit, sign-extended into its half word.
TEST(GnssPrograms, EveryUnitOfEveryHartRunsItsCarrierOverOnePlayback)
{
    const UartRun run = runWithUart("gnss_carrier_harts");
    ASSERT_NE(std::string::npos, run.text.find(exitLine(0))) << run.text << run.uart;
    const auto rows = taggedWords(run.uart, "unit", 8, 6);

    constexpr unsigned kWords = 64, kSteps = 8 * kWords;
    std::vector<uint32_t> bufI(kWords), bufQ(kWords);
    uint32_t x = 0x2545F491u;
    for (unsigned w = 0; w < kWords; ++w) {
        bufI[w] = x = xorshift(x);
        bufQ[w] = x = xorshift(x);
    }
    const std::array<uint32_t, 8> phase = {0x00000000u, 0x30000000u, 0xF0000000u, 0x7FFFFFFFu,
                                           0x12345678u, 0xC0000001u, 0x00000000u, 0xA0000000u};
    const std::array<unsigned, 8> mode = {0, 1, 2, 3, 0, 1, 2, 3};
    const std::array<uint32_t, 8> rate = {0x01000000u, 0xFF000000u, 0x40000000u, 0xC0000000u,
                                          0x0123457Bu, 0x80000000u, 0x00000000u, 0xFFFFFFFFu};
    const int cosine[8] = {2, 1, -1, -2, -2, -1, 1, 2};
    const int sine[8] = {1, 2, 2, 1, -1, -2, -2, -1};

    for (unsigned u = 0; u < 8; ++u) {
        if (rows[u].size() != 6)
            continue;
        // Phase and cycles, one step at a time as the NCO counts them.
        uint32_t p = phase[u];
        int32_t cycles = 0;
        uint32_t phaseBeforeLast = 0;
        for (unsigned s = 0; s < kSteps; ++s) {
            if (s == kSteps - 1)
                phaseBeforeLast = p;
            const uint64_t sum = static_cast<uint64_t>(p) + rate[u];
            const bool carry = (sum >> 32) != 0;
            if (!(rate[u] & 0x80000000u) && carry)
                ++cycles;
            if ((rate[u] & 0x80000000u) && !carry)
                --cycles;
            p = static_cast<uint32_t>(sum);
        }
        // The wiped pair after the last step: sample kSteps - 2 times the octant after kSteps - 1 steps.
        const unsigned octant = phaseBeforeLast >> 29;
        int si = nibble(bufI, kSteps - 2), sq = nibble(bufQ, kSteps - 2);
        int c = cosine[octant], sn = sine[octant];
        if (mode[u] & 2)
            sq = -sq; // the conjugate sample
        if (mode[u] & 1)
            sn = -sn; // the conjugate carrier
        const int wipedI = si * c - sq * sn, wipedQ = sq * c + si * sn;
        const uint32_t wiped = (static_cast<uint32_t>(wipedQ) << 16) | (static_cast<uint32_t>(wipedI) & 0xFFFFu);

        SCOPED_TRACE("unit " + std::to_string(u));
        EXPECT_EQ(p, rows[u][0]) << std::hex << "phase";
        EXPECT_EQ(0u, rows[u][1]) << "code position";
        EXPECT_EQ(0u, rows[u][2]) << "time stamp, low";
        EXPECT_EQ(0u, rows[u][3]) << "time stamp, high";
        EXPECT_EQ(static_cast<uint32_t>(cycles), rows[u][4]) << "carrier cycles " << cycles;
        EXPECT_EQ(wiped, rows[u][5]) << std::hex << "wiped pair";
    }
}
