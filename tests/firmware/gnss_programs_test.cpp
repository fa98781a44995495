// GNSS programs written as a GNSS firmware developer writes them, run through the real simulator
// binary, several harts at once: what they send on UART 0 is checked against values the test computes
// itself from the arithmetic of the correlator units and the FFT engines; the stop on an undefined
// opcode and a record read without a unit are checked by the run's end.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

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

namespace {

int64_t signed47(int64_t v)
{
    v &= (int64_t{1} << 47) - 1;
    return v >> 46 ? v - (int64_t{1} << 47) : v;
}

// The tap-power ratio of four terms as the engine forms it: 24-bit terms squared into 47-bit sums,
// N = tin^2 - t0^2 + t1^2 - t2^2 and D the plain sum, both wrapping at 47 bits; N = 0 gives 0, D = 0
// divides by 1; N x 2^30 / D truncated toward zero, bits 31:0.
uint32_t tapPowerRatio(int32_t tin, int32_t t1, int32_t t0, int32_t t2)
{
    auto square = [](int32_t t) {
        int64_t v = t & 0xFFFFFF;
        if (v & 0x800000)
            v -= 0x1000000;
        return signed47(v * v);
    };
    const int64_t n = signed47(square(tin) - square(t0) + square(t1) - square(t2));
    int64_t d = signed47(square(tin) + square(t0) + square(t1) + square(t2));
    if (n == 0)
        return 0;
    if (d == 0)
        d = 1;
    const auto magnitude = [](int64_t v) { return static_cast<unsigned __int128>(v < 0 ? -v : v); };
    const unsigned __int128 q = (magnitude(n) << 30) / magnitude(d);
    const uint64_t low = static_cast<uint64_t>(q);
    return static_cast<uint32_t>((n < 0) != (d < 0) ? ~low + 1 : low);
}

__int128 saturate(__int128 v, int bits)
{
    const __int128 top = (static_cast<__int128>(1) << (bits - 1)) - 1;
    return v > top ? top : v < -top - 1 ? -top - 1 : v;
}

int64_t high32(__int128 v) { return static_cast<int32_t>(static_cast<uint64_t>(v >> 32)); }

} // namespace

// The arithmetic engines of every unit in software mode, all four harts at once, each unit with
// operands of its own: angles whose values the angle engine's rules fix (below the x axis the
// complement for x > 0 and the exact negation for x < 0; an x of -2^23 taken as the true vector),
// tap-power ratios (the engine's 47-bit sums, truncated toward zero, a term of
// -2^23 negative in its sums), three runs of each word engine into its accumulators (side B: the high
// word of acc + u x w0, shifted right by 16; side A: the cascade of two integrators or, with word 0
// written as 0, the first alone, plus the offset word, saturated at 32 bits), then both sides
// automatic, where 0x106 and 0x108 answer at once with the channel's carrier rate and code NCO
// increment and their post-increment forms leave the channel index alone.
TEST(GnssPrograms, EveryUnitsEnginesInSoftwareAndAutomaticMode)
{
    const UartRun run = runWithUart("gnss_engines_harts");
    ASSERT_NE(std::string::npos, run.text.find(exitLine(0))) << run.text;
    constexpr size_t kPerUnit = 22;
    ASSERT_EQ(8 * kPerUnit * 4, run.uart.size());
    auto word = [&](unsigned u, unsigned i) {
        uint32_t v = 0;
        for (unsigned b = 0; b < 4; ++b)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(run.uart[4 * (u * kPerUnit + i) + b])) << (8 * b);
        return v;
    };

    struct Ratio {
        int32_t tin, t1, t0, t2;
    };
    const Ratio ratios[6] = {{1000, 2000, 300, 400},          {-300, -400, -1000, -2000},
                             {1234, 777, -1234, 777},         {0, 0, 5, 0},
                             {3000000, -1500000, 2500000, -4000000}, {0x800000, 0, 1, 0}};
    // Spot values that pin the model itself (truncation toward zero, -1.0, the -2^23 term's sign).
    EXPECT_EQ(0x39E79E79u, tapPowerRatio(1000, 2000, 300, 400));
    EXPECT_EQ(0xC6186187u, tapPowerRatio(300, 400, 1000, 2000));
    EXPECT_EQ(0xC0000000u, tapPowerRatio(0x800000, 0, 1, 0));

    for (unsigned u = 0; u < 8; ++u) {
        SCOPED_TRACE("unit " + std::to_string(u));
        const int32_t su = static_cast<int32_t>(u);
        for (unsigned k = 0; k < 6; ++k) {
            Ratio t = ratios[k];
            if (k == 0) {
                t.tin += 100 * su;
                t.t1 -= 50 * su;
                t.t0 += 7 * su;
                t.t2 += 13 * su;
            }
            EXPECT_EQ(tapPowerRatio(t.tin, t.t1, t.t0, t.t2), word(u, k)) << "ratio case " << k;
        }

        const int32_t base[3] = {0x01234567, -0x00ABCDEF, 0x07000000};
        const uint32_t bw0 = 0x9E3779B9u + (u << 12), bw1 = 0x7F4A7C15u - u;
        __int128 accB = 0;
        for (unsigned k = 0; k < 3; ++k) {
            const int64_t x = base[k] + su * 0x10101;
            accB = saturate(accB + static_cast<__int128>(x) * bw1, 64);
            const int64_t out = saturate(high32(accB + static_cast<__int128>(x) * bw0), 32);
            EXPECT_EQ(static_cast<uint32_t>(out >> 16), word(u, 6 + k)) << "side B run " << k;
        }

        const bool wordZero = u & 1;
        const uint32_t aw0 = wordZero ? 0 : 0x85EBCA6Bu - (u << 8);
        const uint32_t aw1 = wordZero ? 0x6C8E9CF5u + u : 0xC2B2AE35u;
        const uint32_t aw2 = wordZero ? 0x3C6EF372u : 0x27D4EB2Fu + u;
        const int32_t offset = static_cast<int32_t>(u == 2 ? 0x7FFFF000u : 0x00012345u * u);
        __int128 accA = 0, accA2 = 0;
        for (unsigned k = 0; k < 3; ++k) {
            const int64_t x = base[k] + su * 0x10101;
            accA = saturate(accA + static_cast<__int128>(x) * aw2, 64);
            int64_t h;
            if (!wordZero) {
                accA2 = saturate(saturate(accA + static_cast<__int128>(x) * aw1, 64) + accA2, 64);
                h = high32(accA2 + static_cast<__int128>(x) * aw0);
            } else {
                h = high32(accA + static_cast<__int128>(x) * aw1);
            }
            EXPECT_EQ(static_cast<uint32_t>(saturate(h + offset, 32)), word(u, 9 + k)) << "side A run " << k;
        }

        EXPECT_EQ(0x11111111u * (u + 1), word(u, 12)) << "0x106 automatic, channel 1";
        EXPECT_EQ(0xFEDCBA98u - u, word(u, 13)) << "0x108 automatic, channel 1";
        EXPECT_EQ(0x80000000u | u, word(u, 14)) << "0x306 automatic, channel 6";
        EXPECT_EQ(0x00100000u << (u & 3), word(u, 15)) << "0x308 automatic, channel 6";
        EXPECT_EQ(6u, word(u, 16)) << "channel index after the post-increment forms";

        EXPECT_EQ(0x1068F5C0u, word(u, 17)) << "atan2(658, 1000), 32.82 degrees";
        EXPECT_EQ(0xF2BFFFFFu, word(u, 18)) << "atan2(-500, 1000)";
        EXPECT_EQ(0xB3400000u, word(u, 19)) << "atan2(-500, -1000), -153.5 degrees";
        EXPECT_EQ(0x59FFFFC8u, word(u, 20)) << "atan2(1, -2^23), just below 180 degrees";
        EXPECT_EQ(0x16800000u, word(u, 21)) << "atan(7 / 7), 45 degrees, with the post-increment bit";
    }
}

// An undefined opcode stops the run with the extension's error line and the model's stop (the process
// aborts), from any hart, with the post-increment bit set (the line gives bits 8:0), and through the
// device-4 command mailbox as well as an instruction. The image takes the case's letter on UART 0.
TEST(GnssPrograms, UndefinedOpcodeFromAnyHartOrTheMailboxStopsTheRun)
{
    struct Case {
        char letter;
        const char* how;
        unsigned reported;
    };
    const Case cases[] = {
        {'a', "hart 0, instruction 0x098", 152}, {'b', "hart 0, instruction 0x303", 259},
        {'c', "hart 3, instruction 0x107", 263}, {'d', "hart 1, instruction 0x1FF", 511},
        {'e', "hart 2, mailbox 0x104", 260},     {'f', "hart 0, mailbox 0x2FF", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TempDir dir;
        writeFile(dir / "in", std::string(1, c.letter));
        Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image("gnss_undefined")});
        const int status = simulator.wait(kRunLimit);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status << "\n" << simulator.out();
        const std::string tail = "GNSS_ERROR: Unknown RAZE-DAV opcode: " + std::to_string(c.reported) +
                                 "!\n\n%Error: lib/GNSS/gnss_extension_control:490: Verilog $stop\nAborting...\n";
        const std::string out = simulator.out();
        EXPECT_TRUE(out.size() >= tail.size() && out.compare(out.size() - tail.size(), tail.size(), tail) == 0)
            << out;
        EXPECT_EQ(std::string("case ") + c.letter + "\n", readFile(dir / "out"));
    }
}

namespace {

// The FFT engine's arithmetic: truncated Q15 products of the magnitudes, three per butterfly, the
// twiddle table of the nearest integers to 32768 cos(pi k / 128) (no entry for angle 64, angle 0
// limited to 32767), radix-2 stages in place, the power word's separately truncated partial products.
struct FftModel {
    int32_t table[128];
    uint32_t re[256], im[256];

    FftModel()
    {
        for (int i = 0; i < 128; ++i) {
            const int k = i < 64 ? i : i + 1;
            const long v = std::lround(32768.0 * std::cos(M_PI * k / 128.0));
            table[i] = static_cast<int32_t>(v > 32767 ? 32767 : v);
        }
    }
    static uint32_t q15(uint32_t a, uint32_t b)
    {
        const uint32_t ma = (a >> 31) ? 0u - a : a, mb = (b >> 31) ? 0u - b : b;
        const uint32_t ah = ma >> 16, al = ma & 0xFFFF, bh = mb >> 16, bl = mb & 0xFFFF;
        const uint32_t m = ((al * bl) >> 15) + 2u * ah * bl + 2u * al * bh + ((ah * bh) << 17);
        return ((a ^ b) >> 31) ? 0u - m : m;
    }
    static uint32_t square(uint32_t v)
    {
        const uint32_t m = (v >> 31) ? 0u - v : v, h = m >> 16, l = m & 0xFFFF;
        return ((l * l) >> 30) + 2u * ((h * l) >> 14) + 4u * h * h;
    }
    void transform(unsigned stages, bool inverse)
    {
        for (unsigned s = 1; s <= stages; ++s) {
            const unsigned h = 1u << (s - 1), step = 128u >> (s - 1);
            for (unsigned j = 0; j < h; ++j) {
                const unsigned x = j * step;
                const int32_t c = x < 64 ? table[x] : x == 64 ? 0 : table[x - 1];
                const int32_t minusSine = x == 0 ? 0 : x <= 64 ? table[x + 63] : table[191 - x];
                const uint32_t wr = static_cast<uint32_t>(c);
                const uint32_t wi = static_cast<uint32_t>(inverse ? -minusSine : minusSine);
                for (unsigned t = j; t + h < 256; t += 2 * h) {
                    const uint32_t p = re[t + h], q = im[t + h];
                    const uint32_t t1 = q15(wr, p + q), t2 = q15(q, wr + wi), t3 = q15(p, wi - wr);
                    const uint32_t vr = t1 - t2, vi = t1 + t3;
                    re[t + h] = re[t] - vr;
                    im[t + h] = im[t] - vi;
                    re[t] += vr;
                    im[t] += vi;
                }
            }
        }
    }
};

unsigned reverse8(unsigned i)
{
    unsigned r = 0;
    for (unsigned b = 0; b < 8; ++b)
        r |= ((i >> b) & 1u) << (7 - b);
    return r;
}

uint32_t shiftRight8(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(v) >> 8); }

} // namespace

// The four harts' FFT engines at once, each on its own bank with a command of its own (bit-reversed
// and plain loads, the shifted load and store, forward and inverse, 32-point blocks, power and
// conjugate, the bit-reversed store): every engine's 512 stored words, hashed by the image, equal the
// engine arithmetic's applied to the same input in the phases' order (load, FFT, power, conjugate,
// store).
TEST(GnssPrograms, FourHartsFftEnginesAtOnceEachWithItsOwnCommand)
{
    const UartRun run = runWithUart("fft_harts");
    ASSERT_NE(std::string::npos, run.text.find(exitLine(0))) << run.text << run.uart;
    const auto rows = taggedWords(run.uart, "fft", 4, 3);

    struct Command {
        bool loadReverse, loadShift;
        unsigned stages;
        bool inverse, power, conjugate, storeReverse, storeShift;
    };
    const Command commands[4] = {{true, false, 8, false, false, false, false, false},
                                 {true, true, 8, true, false, false, false, false},
                                 {true, false, 5, false, true, true, false, false},
                                 {false, false, 8, false, false, false, true, true}};
    for (unsigned hart = 0; hart < 4; ++hart) {
        if (rows[hart].size() != 3)
            continue;
        SCOPED_TRACE("hart " + std::to_string(hart));
        const Command& c = commands[hart];
        uint32_t state = 2463534242u + hart * 0x9E3779B9u;
        const unsigned shift = hart == 1 ? 4 : 12;
        FftModel m;
        for (unsigned i = 0; i < 256; ++i) {
            const unsigned at = c.loadReverse ? reverse8(i) : i;
            uint32_t re = (state = xorshift(state)) >> shift, im = (state = xorshift(state)) >> shift;
            re -= 1u << (31 - shift);
            im -= 1u << (31 - shift);
            m.re[at] = c.loadShift ? shiftRight8(re) : re;
            m.im[at] = c.loadShift ? shiftRight8(im) : im;
        }
        m.transform(c.stages, c.inverse);
        for (unsigned i = 0; i < 256; ++i) {
            if (c.power)
                m.re[i] = FftModel::square(m.re[i]) + FftModel::square(m.im[i]);
            if (c.conjugate)
                m.im[i] = 0u - m.im[i];
        }
        uint32_t stored[2][256];
        for (unsigned i = 0; i < 256; ++i) {
            const unsigned from = c.storeReverse ? reverse8(i) : i;
            stored[0][i] = c.storeShift ? shiftRight8(m.re[from]) : m.re[from];
            stored[1][i] = c.storeShift ? shiftRight8(m.im[from]) : m.im[from];
        }
        uint32_t hash = 2166136261u;
        for (const auto& part : stored)
            for (uint32_t w : part)
                for (unsigned b = 0; b < 4; ++b)
                    hash = (hash ^ ((w >> (8 * b)) & 0xFF)) * 16777619u;
        EXPECT_EQ(stored[0][10], rows[hart][1]) << std::hex << "real word 10";
        EXPECT_EQ(stored[1][10], rows[hart][2]) << std::hex << "imaginary word 10";
        EXPECT_EQ(hash, rows[hart][0]) << std::hex << "hash of the 512 stored words";
    }
}

// A unit select that names no unit: hart 1's single-word read completes with 0 (not the index 5 its
// first unit holds), and its record read, which gets one answer of the eleven it waits for, never
// completes; the run goes on and hart 0 ends it.
TEST(GnssPrograms, RecordReadWithoutAUnitHoldsTheHart)
{
    const std::string out = runImage("gnss_no_unit");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The channels' epoch events in each hart's device-4 registers, all four harts at once: hart k's
// channel k of unit a and channel 7 - k of unit b each reach eight epochs in the playback, so both
// pending and overrun flags are set, in the byte that the hart's unit select shows (unit a's byte with
// unit a selected, unit b's with unit b); clearing with unit b selected clears unit b's byte alone. A
// hart whose enables are off (hart 3) sees nothing. Every channel's record holds the same time
// stamp of its last epoch.
TEST(GnssPrograms, ChannelEpochEventsReachEachHartInTheByteOfItsUnitSelect)
{
    const UartRun run = runWithUart("gnss_events_harts");
    ASSERT_NE(std::string::npos, run.text.find(exitLine(0))) << run.text << run.uart;
    const auto rows = taggedWords(run.uart, "events", 4, 6);
    for (unsigned k = 0; k < 4; ++k) {
        const uint32_t a = k == 3 ? 0 : 1u << k, b = k == 3 ? 0 : 1u << (7 - k);
        const std::vector<uint32_t> expected = {a, b, a, b, a, 0};
        EXPECT_EQ(expected, rows[k]) << "hart " << k << " (pending a, b, overrun a, b, pending a, b after the clear)";
    }
    // The time word reaches each unit with its samples (unit b a clock after unit a, both), so the
    // same last epoch carries the same time stamp in every unit of every hart; the code is back at
    // chip 0 after its eight whole periods, and a carrier at rate 0 counts no cycles.
    const auto records = taggedWords(run.uart, "record", 8, 4);
    for (unsigned u = 0; u < 8; ++u) {
        if (records[u].size() != 4)
            continue;
        SCOPED_TRACE("unit " + std::to_string(u));
        EXPECT_EQ(0u, records[u][0]) << "code position";
        EXPECT_NE(0u, records[u][1]) << "time stamp of the last epoch, low";
        EXPECT_EQ(records[0][1], records[u][1]) << "time stamp of the last epoch, low";
        EXPECT_EQ(0u, records[u][2]) << "time stamp, high";
        EXPECT_EQ(0u, records[u][3]) << "carrier cycles";
    }
}
