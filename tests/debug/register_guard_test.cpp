// Random debug client sessions against harts that watch their own registers
// (firmware/tests/debug_reg_guard.S): hart 0, and each other hart told to, compares every register
// with its value without end, so a write that lands in a hart other than the selected one, or in a
// register other than the addressed one, makes it fail at once; the other harts are never started,
// loop, sleep in WFI or wait behind a trap. A session selects harts in run mode and in debug mode,
// before and after the address, stops the harts, steps them, reads and writes registers of the
// integer and floating-point files (one word, or a length of words set earlier, auto-increment on or
// off), sometimes several commands at once, and lets the harts go; a checking hart is written only
// with the values it holds. Every reply is compared with what the client's own account of the
// registers says, and after the sessions every hart's record must show it checking (or its trap).
// The chip runs in this process through its schedule, so a seed gives the same run every time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "chip_schedule.h"
#include "debug_client.h"

namespace {

using Bytes = ChipSchedule::Bytes;

constexpr std::uint32_t kGo = 0x40002000;      // GO; hart k's mode at + 4 k
constexpr std::uint32_t kRecord = 0x40002100;  // hart k's record at + 0x40 k
constexpr std::uint32_t kIntFile = 0xC1000000;
constexpr std::uint32_t kFpLow = 0xC1000080;
constexpr std::uint32_t kIntAlias = 0xC1000100;  // address bit 8 without bit 7: the integer file
constexpr std::uint32_t kFpHigh = 0xC1000180;
constexpr std::uint32_t kLength = 0xC0000020;

enum Mode : std::uint32_t { kNeverStarted = 0, kLoop = 1, kWfi = 2, kChecking = 3, kTrapped = 4 };

struct Hart {
    Mode mode = kNeverStarted;
    std::uint32_t x[32] = {};
    bool xKnown[32] = {};
    std::uint32_t fLow[32] = {}, fHigh[32] = {};
    bool fKnown[32] = {};  // both halves
    bool checking() const { return mode == kChecking; }
    // A checking hart's x30 and x31 are its scratch registers.
    bool fixed(unsigned n) const { return !checking() || n < 30; }
};

std::uint32_t checkerX(unsigned k, unsigned n) { return 0x5A000000u + (k << 16) + (n << 8) + n; }

// What one command's reply is to be: fixed bytes, or a status dump.
struct Expect {
    bool dump = false;
    Bytes bytes;
};

class Session {
public:
    Session(ChipSchedule& m, std::uint32_t seed, std::string& log) : m(m), rng(seed), log(log) {}

    ChipSchedule& m;
    std::mt19937 rng;
    std::string& log;
    Hart harts[4];
    bool debugMode = false;
    bool autoInc = true;
    unsigned length = 0;  // the debugger's length register, in words
    unsigned sel = 0;
    std::uint32_t address = 0;
    bool regfile = false;  // the region decoded at the last address
    Bytes pending;
    std::vector<Expect> expected;
    unsigned long writes = 0, reads = 0, steps = 0;  // register words written and read, steps

    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng); }
    bool chance(unsigned percent) { return pick(100) < percent; }

    void note(const char* fmt, unsigned a = 0, unsigned b = 0, unsigned c = 0)
    {
        char line[128];
        std::snprintf(line, sizeof line, fmt, a, b, c);
        log += line;
        log += '\n';
    }

    void queue(const Bytes& b, Expect e)
    {
        pending.insert(pending.end(), b.begin(), b.end());
        expected.push_back(std::move(e));
    }

    // Sends what is queued and compares the replies in order; false (with a failure) on a mismatch.
    bool flush()
    {
        const Bytes reply = m.transact(pending);
        for (const std::uint8_t b : reply) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", b);
            log += hex;
        }
        log += '\n';
        size_t at = 0;
        for (const Expect& e : expected) {
            if (e.dump) {
                for (unsigned k = 0; k < 4; ++k) {
                    if (at + 2 > reply.size() || reply[at] != 0x7E || (reply[at + 1] & 7) != k) {
                        ADD_FAILURE() << "status dump cut or malformed at byte " << at << " of " << reply.size()
                                      << "\n" << log;
                        return false;
                    }
                    const bool running = (reply[at + 1] & 0x80) == 0;
                    at += running ? 26 : 2;
                }
                if (at > reply.size()) {
                    ADD_FAILURE() << "status dump cut\n" << log;
                    return false;
                }
                continue;
            }
            for (size_t i = 0; i < e.bytes.size(); ++i, ++at) {
                if (at >= reply.size() || reply[at] != e.bytes[i]) {
                    char msg[96];
                    std::snprintf(msg, sizeof msg, "reply byte %zu: got %s, expected 0x%02X", at,
                                  at < reply.size() ? std::to_string(reply[at]).c_str() : "none", e.bytes[i]);
                    ADD_FAILURE() << msg << "\n" << log;
                    return false;
                }
            }
        }
        if (at != reply.size()) {
            ADD_FAILURE() << (reply.size() - at) << " reply bytes more than expected\n" << log;
            return false;
        }
        pending.clear();
        expected.clear();
        return true;
    }

    static Bytes wordBytes(std::uint32_t w)
    {
        return {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)};
    }

    void select(unsigned h)
    {
        const std::uint8_t b = static_cast<std::uint8_t>(0xA0 | (pick(8) << 2) | h);
        note("select 0x%02X", b);
        queue({b}, {false, {0x06}});
        sel = h;
    }

    void setAddress(std::uint32_t a)
    {
        note("a %08X", a);
        queue(ChipSchedule::word('a', a), {false, {0x06}});
        address = a & ~3u;
        regfile = (a >> 24) == 0xC1;
    }

    void toggleIncrement()
    {
        autoInc = !autoInc;
        note(autoInc ? "I" : "i");
        queue({static_cast<std::uint8_t>(autoInc ? 'I' : 'i')}, {false, {0x06}});
    }

    void setLength(unsigned words)
    {
        setAddress(kLength);
        note("w %08X (length)", 4 * words);
        queue(ChipSchedule::word('w', 4 * words), {false, {0x06}});
        length = words;
        if (autoInc) address += 4;
    }

    // The words an access of the current length reaches; the length left after it.
    unsigned accessWords()
    {
        if (length < 2) return 1;
        return length;
    }

    // The selected hart's register word at an address of the register-file region, if known.
    bool registerWord(std::uint32_t a, std::uint32_t& w)
    {
        const Hart& h = harts[sel];
        const unsigned n = (a >> 2) & 31;
        const bool b7 = (a >> 7) & 1, b8 = (a >> 8) & 1;
        if (!b7 && !b8) {
            if (n == 0) {
                w = 0;
                return true;
            }
            w = h.x[n];
            return h.xKnown[n] && h.fixed(n);
        }
        w = b8 ? h.fHigh[n] : h.fLow[n];
        return h.fKnown[n];
    }

    // A read of the current length from the register files; what it reads teaches what was not known.
    void read()
    {
        const unsigned n = accessWords();
        Bytes bytes;
        std::vector<std::uint32_t> addresses;
        std::uint32_t a = address;
        bool all = true;
        for (unsigned i = 0; i < n; ++i) {
            std::uint32_t w = 0;
            all = registerWord(a, w) && all;
            addresses.push_back(a);
            const Bytes b = wordBytes(w);
            bytes.insert(bytes.end(), b.begin(), b.end());
            if (autoInc) a += 4;
        }
        note("m (%u words from %08X, hart %u)", n, address, sel);
        reads += n;
        if (length >= 2) length = 0;
        address = a;
        if (all) {
            queue({'m'}, {false, bytes});
            return;
        }
        // Some words are not known: read them alone and learn them.
        if (!flush()) return;
        const Bytes reply = m.transact({'m'});
        if (reply.size() != 4 * n) {
            ADD_FAILURE() << "read of " << n << " words gave " << reply.size() << " bytes\n" << log;
            return;
        }
        Hart& h = harts[sel];
        for (unsigned i = 0; i < n; ++i) {
            const std::uint32_t w = (std::uint32_t{reply[4 * i]} << 24) | (std::uint32_t{reply[4 * i + 1]} << 16) |
                                    (std::uint32_t{reply[4 * i + 2]} << 8) | reply[4 * i + 3];
            std::uint32_t want = 0;
            if (registerWord(addresses[i], want)) {
                EXPECT_EQ(want, w) << "word " << i << " of the read\n" << log;
                continue;
            }
            const unsigned r = (addresses[i] >> 2) & 31;
            const bool b7 = (addresses[i] >> 7) & 1, b8 = (addresses[i] >> 8) & 1;
            if (!b7 && !b8 && h.fixed(r)) {
                h.x[r] = w;
                h.xKnown[r] = true;
            }
            // The floating-point halves are learnt only in pairs (below).
            (void)b8;
        }
    }

    // The word a write sends to integer register r of hart h: a checking hart's own value (it would
    // notice any other), else a random one; noted as the register's value.
    void appendIntegerWord(Hart& h, unsigned r, Bytes& data)
    {
        const std::uint32_t v = h.checking() ? h.x[r] : static_cast<std::uint32_t>(rng());
        const Bytes b = wordBytes(v);
        data.insert(data.end(), b.begin(), b.end());
        if (r != 0) {
            h.x[r] = v;
            h.xKnown[r] = true;
        }
    }

    // A write of the current length to the integer file from register n on (through the alias with
    // address bit 8 when asked); a checking hart gets its own values.
    void writeIntegers(unsigned n, bool alias)
    {
        const unsigned words = accessWords();
        Hart& h = harts[sel];
        // A write through address bit 8 leaves a held instruction's operands at other registers
        // (README.md): only a hart that reads none of its registers gets it.
        alias = alias && !h.checking();
        // The registers this write reaches must be known where the hart checks them.
        std::uint32_t a = (alias ? kIntAlias : kIntFile) + 4 * n;
        std::vector<unsigned> regs;
        for (unsigned i = 0; i < words; ++i) {
            const unsigned r = (a >> 2) & 31;
            if (h.checking() && r != 0 && !(h.xKnown[r] && h.fixed(r))) return;
            regs.push_back(r);
            if (autoInc) a += 4;
        }
        setAddress((alias ? kIntAlias : kIntFile) + 4 * n);
        Bytes data;
        for (unsigned r : regs) {
            appendIntegerWord(h, r, data);
        }
        note("w %u words to x%u of hart %u", words, n, sel);
        writes += words;
        data.insert(data.begin(), 'w');
        queue(data, {false, {0x06}});
        if (length >= 2) length = 0;
        else length = 1;
        address = a;
    }

    // A write of floating-point register n: its high half, then its low half.
    void writeFp(unsigned n)
    {
        Hart& h = harts[sel];
        if ((h.checking() && !h.fKnown[n]) || length >= 2) return;
        const std::uint32_t hi = h.checking() ? h.fHigh[n] : static_cast<std::uint32_t>(rng());
        const std::uint32_t lo = h.checking() ? h.fLow[n] : static_cast<std::uint32_t>(rng());
        setAddress(kFpHigh + 4 * n);
        queue({'w'}, {false, {}});
        queue(wordBytes(hi), {false, {0x06}});
        setAddress(kFpLow + 4 * n);
        queue({'w'}, {false, {}});
        queue(wordBytes(lo), {false, {0x06}});
        note("f%u of hart %u := %08X:%08X", n, sel, hi);
        writes += 2;
        h.fHigh[n] = hi;
        h.fLow[n] = lo;
        h.fKnown[n] = true;
        length = 1;
        if (autoInc) address = kFpLow + 4 * n + 4;
    }

    // Uses up a length of two words or more by a read of the data RAM (in debug mode).
    bool useUpLength()
    {
        if (length < 2) return true;
        setAddress(kGo);
        if (!flush()) return false;
        const Bytes words = m.transact({'m'});
        if (words.size() != 4 * length) {
            ADD_FAILURE() << "read of " << length << " words gave " << words.size() << " bytes\n" << log;
            return false;
        }
        if (autoInc) address += 4 * length;
        length = 0;
        return true;
    }

    // A step; its whole status dump is read before the next byte (the debugger takes none while it
    // stops the harts).
    bool step()
    {
        note("s");
        ++steps;
        queue({'s'}, {true, {}});
        return flush();
    }

    // One access in debug mode, of a hart and a register picked at random.
    void access()
    {
        if (chance(40)) select(pick(4));
        if (chance(20)) toggleIncrement();
        if (chance(25) && length < 2) setLength(2 + pick(5));
        const unsigned kind = pick(10);
        if (kind < 3) {  // read from any register word
            const std::uint32_t bases[4] = {kIntFile, kFpLow, kIntAlias, kFpHigh};
            setAddress(bases[pick(4)] + 4 * pick(32));
            if (chance(30)) select(pick(4));  // between the address and the read
            read();
        } else if (kind < 8) {
            const unsigned words = accessWords();
            const unsigned span = autoInc ? words : 1;
            if (span > 31) return;
            const unsigned n = 1 + pick(32 - span);
            if (chance(30)) {
                // The hart selected after the address, right before the write.
                const unsigned h = pick(4);
                const bool alias = chance(30) && !harts[h].checking();
                const unsigned before = sel;
                sel = h;
                Hart& t = harts[h];
                bool ok = true;
                for (unsigned i = 0; i < span && ok; ++i) {
                    const unsigned r = n + i;
                    ok = !t.checking() || (t.xKnown[r] && t.fixed(r));
                }
                sel = before;
                if (!ok) return;
                setAddress((alias ? kIntAlias : kIntFile) + 4 * n);
                select(h);
                const std::uint32_t a0 = address;
                writeIntegersAt(a0, n, words);
            } else {
                writeIntegers(n, chance(30));
            }
        } else {
            writeFp(pick(32));
        }
    }

    // The write of writeIntegers at an address already set.
    void writeIntegersAt(std::uint32_t a, unsigned n, unsigned words)
    {
        Hart& h = harts[sel];
        Bytes data{'w'};
        for (unsigned i = 0; i < words; ++i) {
            const unsigned r = (a >> 2) & 31;
            appendIntegerWord(h, r, data);
            if (autoInc) a += 4;
        }
        note("w %u words to x%u of hart %u (selected after the address)", words, n, sel);
        writes += words;
        queue(data, {false, {0x06}});
        length = length >= 2 ? 0 : 1;
        address = a;
    }
};

std::uint32_t readWord(ChipSchedule& m, std::uint32_t a)
{
    if (m.transact(ChipSchedule::word('a', a)) != Bytes{0x06}) return 0xDEADDEAD;
    const Bytes b = m.transact({'m'});
    if (b.size() != 4) return 0xDEADDEAD;
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

// What a checking hart's failed compare stored that is not as the client knows it.
std::string changedRegisters(ChipSchedule& m, const Hart& h, unsigned k)
{
    std::string changed;
    for (unsigned n = 1; n < 30; ++n) {
        const std::uint32_t v = readWord(m, 0x40003000 + 0x200 * k + 4 * n);
        if (h.xKnown[n] && v != h.x[n]) {
            char d[64];
            std::snprintf(d, sizeof d, " x%u=%08X (was %08X)", n, v, h.x[n]);
            changed += d;
        }
    }
    for (unsigned n = 0; n < 32; ++n) {
        const std::uint32_t lo = readWord(m, 0x40003000 + 0x200 * k + 128 + 8 * n);
        const std::uint32_t hi = readWord(m, 0x40003000 + 0x200 * k + 132 + 8 * n);
        if (lo != h.fLow[n] || hi != h.fHigh[n]) {
            char d[64];
            std::snprintf(d, sizeof d, " f%u=%08X:%08X", n, hi, lo);
            changed += d;
        }
    }
    return changed + "\n";
}

// One seed: the harts' modes, then a number of sessions, each ending with a go and a stretch of run.
void runSeed(std::uint32_t seed, unsigned sessions, unsigned long (&counts)[3])
{
    std::string log;
    ChipSchedule m(std::string(FIRMWARE_DIR) + "/debug_reg_guard.ihex");
    ASSERT_TRUE(m.loaded);
    m.paceReplies = true;
    Session s(m, seed, log);
    struct Count {
        Session& s;
        unsigned long (&counts)[3];
        ~Count() { counts[0] += s.writes; counts[1] += s.reads; counts[2] += s.steps; }
    } count{s, counts};
    s.harts[0].mode = kChecking;
    for (unsigned k = 1; k < 4; ++k) s.harts[k].mode = static_cast<Mode>(s.pick(5));
    char line[96];
    std::snprintf(line, sizeof line, "seed %u: modes 3 %u %u %u", seed, s.harts[1].mode, s.harts[2].mode,
                  s.harts[3].mode);
    log = line;
    log += '\n';
    for (unsigned k = 0; k < 4; ++k) {
        if (!s.harts[k].checking()) continue;
        for (unsigned n = 1; n < 30; ++n) {
            if (n == 5 || n == 28) continue;
            s.harts[k].x[n] = checkerX(k, n);
            s.harts[k].xKnown[n] = true;
        }
        s.harts[k].x[5] = kRecord + 0x40 * k + 4;
        s.harts[k].xKnown[5] = true;
        for (unsigned n = 0; n < 32; ++n) {
            s.harts[k].fLow[n] = 0xA5000000u + (k << 16) + ((n % 16) << 8);
            s.harts[k].fHigh[n] = 0x40100000u + (k << 16) + n % 16;
            s.harts[k].fKnown[n] = true;
        }
    }

    // The modes, then GO.
    m.run(4000);
    ASSERT_EQ(m.transact({'b'}).empty(), false);
    for (unsigned k = 1; k < 4; ++k) {
        ASSERT_EQ(m.transact(ChipSchedule::word('a', kGo + 4 * k)), Bytes{0x06});
        ASSERT_EQ(m.transact(ChipSchedule::word('w', s.harts[k].mode)), Bytes{0x06});
    }
    ASSERT_EQ(m.transact(ChipSchedule::word('a', kGo)), Bytes{0x06});
    ASSERT_EQ(m.transact(ChipSchedule::word('w', 1)), Bytes{0x06});
    ASSERT_EQ(m.transact({'f'}), Bytes{0x06});
    s.length = 1;
    m.run(30000);

    for (unsigned r = 0; r < sessions; ++r) {
        s.note("-- session %u", r);
        // Run mode: a select, the increment, a length, perhaps.
        if (s.chance(50)) s.select(s.pick(4));
        if (s.chance(20)) s.toggleIncrement();
        if (s.chance(20) && s.length < 2) s.setLength(2 + s.pick(4));
        s.note("b");
        s.queue({'b'}, {true, {}});
        if (!s.flush()) return;
        // The checking harts found nothing changed in the last session's run.
        if (!s.useUpLength()) return;
        for (unsigned k = 0; k < 4; ++k) {
            if (!s.harts[k].checking()) continue;
            s.setAddress(kRecord + 0x40 * k);
            if (!s.flush()) return;
            const Bytes state = m.transact({'m'});
            s.address += s.autoInc ? 4 : 0;
            if (state != Bytes{0x60, 0x0D, 0x00, static_cast<std::uint8_t>(k)}) {
                s.setAddress(kLength);  // the reads below move the current address
                ADD_FAILURE() << "hart " << k << " failed in the run before session " << r << ":"
                              << changedRegisters(m, s.harts[k], k) << log;
                return;
            }
        }
        const unsigned ops = 2 + s.pick(12);
        for (unsigned i = 0; i < ops; ++i) {
            if (s.chance(20) && !s.step()) return;
            s.access();
            if (s.chance(50) && !s.flush()) return;
        }
        s.note("f");
        s.queue({'f'}, {false, {0x06}});
        if (!s.flush()) return;
        m.run(s.pick(4) == 0 ? 200 : 2000 + s.pick(20000));
    }

    // Every checking hart still checks; a trapped hart took its illegal instruction.
    ASSERT_FALSE(m.transact({'b'}).empty());
    if (!s.useUpLength()) return;
    for (unsigned k = 0; k < 4; ++k) {
        const std::uint32_t state = readWord(m, kRecord + 0x40 * k);
        if (s.harts[k].checking()) {
            const std::string changed = state == 0x0BAD0000u + k ? changedRegisters(m, s.harts[k], k) : std::string();
            EXPECT_EQ(0x600D0000u + k, state) << changed << "hart " << k << " (0x0BAD: a compare failed, 0x7BAD: a trap; mcause "
                                              << readWord(m, kRecord + 0x40 * k + 12) << ", mepc 0x" << std::hex
                                              << readWord(m, kRecord + 0x40 * k + 16) << std::dec << ")\n" << log;
            EXPECT_NE(0u, readWord(m, kRecord + 0x40 * k + 8)) << "hart " << k << " made no pass";
        } else if (s.harts[k].mode == kTrapped) {
            EXPECT_EQ(0x7BAD0000u + k, state) << "hart " << k;
            EXPECT_EQ(2u, readWord(m, kRecord + 0x40 * k + 12)) << "hart " << k << "'s mcause";
        }
    }
    // Every register the client knows of every hart.
    s.length = 1;
    s.pending.clear();
    s.expected.clear();
    for (unsigned k = 0; k < 4; ++k) {
        s.select(k);
        for (unsigned n = 1; n < 32; ++n) {
            if (!s.harts[k].xKnown[n] || !s.harts[k].fixed(n)) continue;
            s.setAddress(kIntFile + 4 * n);
            s.read();
        }
        for (unsigned n = 0; n < 32; ++n) {
            if (!s.harts[k].fKnown[n]) continue;
            s.setAddress(kFpLow + 4 * n);
            s.read();
            s.setAddress(kFpHigh + 4 * n);
            s.read();
        }
        if (!s.flush()) return;
    }
}

TEST(DebugRegisterGuard, RandomSessionsWriteOnlyTheSelectedHartsRegister)
{
    std::uint32_t first = 1, seeds = 4, sessions = 12;
    if (const char* e = std::getenv("TLSIM_GUARD_SEEDS")) {
        // "first:count:sessions" for a wider hunt.
        std::sscanf(e, "%u:%u:%u", &first, &seeds, &sessions);
    }
    unsigned long counts[3] = {0, 0, 0};
    for (std::uint32_t seed = first; seed < first + seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runSeed(seed, sessions, counts);
        if (::testing::Test::HasFailure()) break;
    }
    std::printf("%u seeds of %u sessions: %lu register words written, %lu read, %lu steps\n", seeds, sessions,
                counts[0], counts[1], counts[2]);
}

// Through the simulator binary, as a client meets it: hart 0 and hart 2 check their registers, hart 1
// is never started, hart 3 sleeps in WFI. Each round stops the harts, steps them 0 to 3 times (reading
// each dump whole), selects a hart, reads one of its registers and writes the value back (a value of
// the client's own to hart 1), and lets the harts go, 128 times, so that the harts stand at many
// points of their loops. A checking hart must find its registers and the operands of the instruction
// it was held at as they were, and hart 1 the value written.
TEST(DebugRegisterGuard, ClientWritesLeaveTheHeldHartsOperands)
{
    using namespace hosttest;
    using namespace debugclient;
    const std::vector<std::uint8_t> ack = {0x06};
    TempDir dir;
    Simulator simulator(dir, {"--debug", "dbg", "-u", "/dev/null", std::string(FIRMWARE_DIR) + "/debug_reg_guard.ihex"});
    const auto failure = [&] { return "run so far:\n" + simulator.out() + simulator.err(); };
    ASSERT_TRUE(simulator.waitForOutput("Starting simulator...\n")) << failure();
    Client client(dir);
    ASSERT_TRUE(client.connected());
    std::vector<HartRecord> dump;
    client.send({'b'});
    ASSERT_TRUE(receiveDump(client, dump)) << failure();
    ASSERT_TRUE(writeWord(client, kGo + 8, kChecking) && writeWord(client, kGo + 12, kWfi) && writeWord(client, kGo, 1));
    ASSERT_EQ(ack, client.transact({'f'}, 1));
    // Until both checking harts check.
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 200) << failure();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        client.send({'b'});
        ASSERT_TRUE(receiveDump(client, dump)) << failure();
        const bool checking =
            readWord(client, kRecord) == 0x600D0000u && readWord(client, kRecord + 0x80) == 0x600D0002u;
        ASSERT_EQ(ack, client.transact({'f'}, 1));
        if (checking) break;
    }

    struct Case {
        unsigned hart;
        std::uint32_t address;  // a floating-point register's low half: its high half is written first
    };
    const Case cases[] = {{0, kIntFile + 4 * 5},  {0, kIntFile + 4 * 12}, {0, kIntFile + 4 * 28}, {0, kFpLow + 4 * 3},
                          {2, kIntFile + 4 * 12}, {2, kIntFile + 4 * 28}, {2, kFpLow + 4 * 20}, {1, kIntFile + 4 * 28}};
    unsigned round = 0;
    for (unsigned pass = 0; pass < 16; ++pass) {
        const unsigned steps = pass % 4;
        for (const Case& c : cases) {
            SCOPED_TRACE("round " + std::to_string(round) + ": hart " + std::to_string(c.hart) + ", address 0x" +
                         [&] { char h[12]; std::snprintf(h, sizeof h, "%08X", c.address); return std::string(h); }() +
                         ", " + std::to_string(steps) + " steps");
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            client.send({'b'});
            ASSERT_TRUE(receiveDump(client, dump)) << failure();
            for (unsigned k : {0u, 2u})
                ASSERT_EQ(0x600D0000u + k, readWord(client, kRecord + 0x40 * k))
                    << "hart " << k << " found a change after the round before";
            for (unsigned i = 0; i < steps; ++i) {
                client.send({'s'});
                ASSERT_TRUE(receiveDump(client, dump)) << failure();
            }
            ASSERT_EQ(ack, client.transact({static_cast<std::uint8_t>(0xA0 + c.hart)}, 1));
            if (c.hart == 1) {
                const std::uint32_t value = 0xE6A16A3Bu + round;
                ASSERT_TRUE(writeWord(client, c.address, value));
                EXPECT_EQ(value, readWord(client, c.address));
            } else if (c.address >= kFpLow) {
                const std::uint32_t high = readWord(client, c.address + 0x100), low = readWord(client, c.address);
                ASSERT_TRUE(writeWord(client, c.address + 0x100, high) && writeWord(client, c.address, low));
            } else {
                ASSERT_TRUE(writeWord(client, c.address, readWord(client, c.address)));
            }
            ASSERT_EQ(ack, client.transact({'f'}, 1));
            ++round;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    client.send({'b'});
    ASSERT_TRUE(receiveDump(client, dump)) << failure();
    for (unsigned k : {0u, 2u}) {
        EXPECT_EQ(0x600D0000u + k, readWord(client, kRecord + 0x40 * k)) << "hart " << k << " found a change";
        EXPECT_NE(0u, readWord(client, kRecord + 0x40 * k + 8)) << "hart " << k << " made no pass";
    }
    ASSERT_EQ(ack, client.transact({0xA1}, 1));
    EXPECT_EQ(0xE6A16A3Bu + round - 1, readWord(client, kIntFile + 4 * 28)) << "hart 1's x28";
    ASSERT_EQ(ack, client.transact({'f'}, 1));
}

} // namespace
