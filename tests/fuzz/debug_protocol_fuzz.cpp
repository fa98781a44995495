// The debug protocol fuzzed: a random client drives the debug engine (its domain on the bench, the
// system bus and the APB answering as tests/debug/ocd_peers.h models them) with commands, wrong and
// cut operands, lengths, auto-increment and stray bytes, in whatever state that leaves it, then sends
// the resynchronisation of the README ("Writing a debug client") and checks that `v` answers the
// identification word and nothing else. The one state the README names as beyond the resynchronisation
// (a multi-word write of the debugger's own registers that has run past offset 0x20 and left a length
// of 0 there) is recognised from the engine's registers and counted instead.
//
// DEBUG_FUZZ_SEED and DEBUG_FUZZ_SESSIONS change the seed and the number of sessions (README.md beside
// this file); a failure names the seed and the session, and the client's bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "debug/ocd_peers.h"
#include "debug/resync.h"

namespace {

unsigned long setting(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 0) : fallback;
}

// A random client: the commands of both modes with operands of the regions, lengths that make
// multi-word transfers, operands cut short, and bytes that are no command.
class RandomClient {
public:
    explicit RandomClient(std::mt19937& random) : r(random) {}

    Bytes session() {
        Bytes out;
        const int actions = 1 + pick(12);
        for (int i = 0; i < actions; ++i) action(out);
        return out;
    }

private:
    std::mt19937& r;

    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(r); }

    std::uint32_t address() {
        static const std::uint32_t bases[] = {0x40000000, 0x00000100, 0xE0000100, 0xF0030000, 0xF00B0000,
                                              0xD0000000, 0xC0000000, 0xC0000000, 0xC0000020, 0xC0000020,
                                              0xC1000000, 0xC1000080, 0xC2000000, 0xC2300000, 0xC2400000,
                                              0x20000000, 0xC3000000};
        std::uint32_t a = bases[pick(sizeof bases / sizeof bases[0])];
        if (a != 0xC0000020 && pick(2)) a += 4 * pick(16);
        return a;
    }

    std::uint32_t data() {
        switch (pick(6)) {
        case 0: return 4 * (1 + pick(4));        // a length of 1 to 4 words
        case 1: return 0x1000;                   // 1024 words
        case 2: return 4 * pick(64);             // up to 63 words
        case 3: return 0;
        default: return static_cast<std::uint32_t>(r());
        }
    }

    static void put(Bytes& out, std::uint32_t w, unsigned n = 4) {
        for (unsigned i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(w >> (24 - 8 * i)));
    }

    void action(Bytes& out) {
        static const std::uint8_t plain[] = {0x62, 0x42, 0x73, 0x66, 0x4D, 0x6D, 0x76, 0x52, 0x49, 0x69, 0x72};
        switch (pick(10)) {
        case 0:
        case 1:  // an address, sometimes cut short
            out.push_back(0x61);
            put(out, address(), pick(4) == 0 ? pick(4) : 4);
            break;
        case 2:
        case 3:  // a write of one or more words, sometimes with too few or too many
            out.push_back(0x77);
            for (unsigned n = pick(3) == 0 ? pick(4) : 1; n > 0; --n) put(out, data());
            if (pick(4) == 0) put(out, data(), pick(4));
            break;
        case 4:  // a length through the debugger's own register
            out.push_back(0x61);
            put(out, 0xC0000020);
            out.push_back(0x77);
            put(out, data());
            break;
        case 5:
        case 6:
            out.push_back(plain[pick(sizeof plain)]);
            break;
        case 7:
            out.push_back(static_cast<std::uint8_t>(0xA0 + pick(32)));
            break;
        case 8:  // a byte that is no command, or any byte
            out.push_back(static_cast<std::uint8_t>(pick(2) ? r() : 0x04 * pick(64)));
            break;
        default:  // the wedge the README tells about: each operand word rewrites the length
            for (std::uint8_t b : {0x69, 0x61, 0xC0, 0x00, 0x00, 0x20, 0x77, 0x00, 0x00, 0x00, 0x08, 0x77}) out.push_back(b);
            put(out, data());
            put(out, data());
            break;
        }
    }
};

// The state the resynchronisation cannot end: a write of the own registers past offset 0x20 with
// auto-increment on and a length of 0 that no later word can change.
bool pastTheLength(const OcdBench& b) {
    const auto& c = b.c;
    const std::uint32_t offset = c.ocd_addr & 0x0FFFFFFF;
    return c.ocd_state == 8 && c.ocd_rgn_own && c.ocd_auto_inc && c.ocd_length == 0 && !c.ocd_write_more
           && offset != 0x20;
}

std::string hex(const Bytes& bytes) {
    std::ostringstream text;
    for (std::uint8_t b : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X ", b);
        text << two;
    }
    return text.str();
}

void drain(OcdBench& b) {
    while (!b.pending.empty() || b.top->dbg_tx_request) b.settle();
    b.settle();
}

TEST(DebugProtocolFuzz, ResynchronisationBringsBackTheIdentification) {
    const unsigned long seed = setting("DEBUG_FUZZ_SEED", 77);
    const unsigned long sessions = setting("DEBUG_FUZZ_SESSIONS", 2000);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    RandomClient client(random);
    const Bytes identification = OcdBench::be(kOcdIdentification);
    unsigned long beyond = 0;
    auto peers = std::make_unique<OcdPeers>();
    for (unsigned long n = 0; n < sessions; ++n) {
        // Sessions follow each other on one engine, as on one link, until one fails or reaches
        // the state the README names as beyond the resynchronisation.
        const Bytes bytes = client.session();
        peers->b.send(bytes);
        drain(peers->b);
        peers->b.send(debugresync::sequence());
        drain(peers->b);
        if (pastTheLength(peers->b)) {
            ++beyond;
            peers = std::make_unique<OcdPeers>();
            continue;
        }
        const Bytes reply = peers->b.transact({0x76});
        ASSERT_EQ(identification, reply) << "seed " << seed << ", session " << n << ": " << hex(bytes);
    }
    std::printf("%lu sessions (seed %lu), %lu beyond the resynchronisation\n", sessions, seed, beyond);
}

}  // namespace
