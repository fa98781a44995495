// The interrupt controller's edge cases clock by clock: each case sets up priorities and enables,
// then drives source lines, register writes and claims at fixed edges and states the edge at which
// each stage of hart 1's context (pending bits, the candidate stages, the claim register, its line,
// the ID in service) changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "timing_trace.h"

namespace {

constexpr IData kDev3 = 0xF0030000U;
constexpr IData kEnable = 0x8084, kClaim = 0x808C;
constexpr unsigned kHart = 1;

enum class Act { kLines, kWrite, kClaim };
struct Step {
    int edge;
    Act act;
    unsigned hart;
    IData offset;  // kWrite: the register
    IData value;   // kLines: the source lines; kWrite: the data
};

struct IrqCase {
    const char* name;
    std::vector<std::pair<IData, IData>> setup;  // (offset, value) written by hart 1 first
    std::vector<Step> script;
    int edges;
    TimingExpect expect;
};

Step lines(int e, IData v) { return {e, Act::kLines, 0, 0, v}; }
Step write(int e, unsigned k, IData offset, IData v) { return {e, Act::kWrite, k, offset, v}; }
Step claim(int e) { return {e, Act::kClaim, kHart, 0, 0}; }

const IrqCase kCases[] = {
    // A pulse on source 4: pending and the first candidate stage at the edge that sees it, the
    // next two stages one edge apart, the claim register and the line at the third edge after; the
    // claim clears the line at its edge and puts 4 in service.
    {"a source to the claim register", {{kEnable, 1u << 4}}, {lines(0, 1u << 4), lines(1, 0), claim(6)}, 9,
     {{"pending", "0=16 6=0"}, {"cand", "0=4 7=0"}, {"q1", "0=0 1=4 7=0"}, {"q2", "0=0 2=4 7=0"},
      {"claim_id", "0=0 3=4 6=0"}, {"line", "0=0 3=1 6=0"}, {"current", "0=0 6=4"}}},
    // An ID in the stages reaches the claim register even when its pending bit is cleared meanwhile
    // (a write is latched at the edge it is presented at and applied at the next).
    {"an ID in the stages goes on", {{kEnable, 1u << 4}},
     {lines(0, 1u << 4), lines(1, 0), write(1, kHart, 0x8080, 0)}, 6,
     {{"pending", "0=16 2=0"}, {"claim_id", "0=0 3=4"}, {"line", "0=0 3=1"}}},
    // A higher-numbered source arriving later replaces the first in the stages but not in a claim
    // register that already holds an ID.
    {"a later source replaces it in the stages only", {{kEnable, (1u << 4) | (1u << 9)}},
     {lines(0, 1u << 4), lines(4, (1u << 4) | (1u << 9))}, 10,
     {{"cand", "0=4 4=9"}, {"q2", "0=0 2=4 6=9"}, {"claim_id", "0=0 3=4"}}},
    // A level source that stays high pends again one edge after its completion and raises the line
    // again.
    {"a level pends again after its completion", {{kEnable, 1u << 7}},
     {lines(0, 1u << 7), claim(4), write(6, kHart, kClaim, 7)}, 14,
     {{"pending", "0=128 4=0 8=128"}, {"line", "0=0 3=1 4=0 11=1"}, {"current", "0=0 4=7 7=0"},
      {"service", "0=0 4=128 7=0"}}},
    // Sources 2 (priority 2) and 5 (priority 3) high, 5 in service, 2 pending: completing 5 makes 2
    // the candidate at once and 5 an edge later; 2 is held in the claim register.
    {"the lower source is held in the claim register", {{0x8008, 2}, {0x8014, 3}, {kEnable, (1u << 2) | (1u << 5)}},
     {lines(0, 1u << 5), claim(4), lines(5, (1u << 2) | (1u << 5)), write(7, kHart, kClaim, 5)}, 16,
     {{"cand", "0=5 5=0 8=2 9=5"}, {"claim_id", "0=0 3=5 4=0 11=2"}, {"current", "0=0 4=5 8=0"}}},
    // A higher-priority source already pending when the first is claimed: the claim empties the
    // later stages for one edge, then the second ID goes through them and reaches the claim register
    // (a preemption).
    {"a second source right behind a claim", {{0x8024, 1}, {0x8010, 3}, {kEnable, (1u << 9) | (1u << 4)}},
     {lines(0, 1u << 9), claim(4), lines(4, 1u << 4), lines(6, 0)}, 14,
     {{"cand", "0=9 4=4"}, {"q1", "0=0 1=9 5=0 6=4"}, {"q2", "0=0 2=9 5=0 7=4"}, {"claim_id", "0=0 3=9 4=0 8=4"}, {"line", "0=0 3=1 4=0 8=1"}, {"current", "0=0 4=9"}}},
    // A source of the same priority as the one in service is not eligible: it pends but never
    // reaches the claim register until the first is completed.
    {"equal priority does not preempt", {{0x800C, 2}, {0x8014, 2}, {kEnable, (1u << 3) | (1u << 5)}},
     {lines(0, 1u << 3), claim(4), lines(4, 1u << 5), write(10, kHart, kClaim, 3)}, 18,
     {{"pending", "0=8 4=32"}, {"claim_id", "0=0 3=3 4=0 14=5"}, {"line", "0=0 3=1 4=0 14=1"}, {"current", "0=0 4=3 11=0"}}},
    // Hart 0 sends to hart 1 (the write presented before edge 0): the sender mask three edges after
    // the latching edge, source 15 pending one edge later, the line three after that; the
    // acknowledge clears the mask an edge after it is applied.
    {"an inter-hart interrupt", {{kEnable, 1u << 15}}, {write(0, 0, 0x8204, 0x2), write(12, kHart, 0x8208, 0x1)}, 18,
     {{"senders", "0=0 3=1 14=0"}, {"pending", "0=0 4=32768"}, {"line", "0=0 7=1"}}},
};

TEST(IrqTiming, EdgeCasesChangeOnTheirClock) {
    for (const IrqCase& c : kCases) {
        Chip chip;
        auto& core = chip.core;
        for (const auto& [offset, value] : c.setup) {
            core.irq_bus_wr = 1u << kHart;
            core.irq_bus_addr[kHart] = kDev3 + offset;
            core.irq_bus_wdata[kHart] = value;
            chip.edge();
            core.irq_bus_wr = 0;
            chip.edge();
        }
        chip.run(2);
        TimingTrace tr;
        tr.probe("pending", [&] { return core.irq_pending[kHart]; });
        tr.probe("cand", [&] { return core.irq_cand[kHart]; });
        tr.probe("q1", [&] { return core.irq_cand_q1[kHart]; });
        tr.probe("q2", [&] { return core.irq_cand_q2[kHart]; });
        tr.probe("claim_id", [&] { return core.irq_claim_id[kHart]; });
        tr.probe("line", [&] { return (core.ext_irq_pending >> kHart) & 1; });
        tr.probe("current", [&] { return core.irq_current[kHart]; });
        tr.probe("service", [&] { return core.irq_in_service[kHart]; });
        tr.probe("senders", [&] { return core.ipi_senders[kHart]; });
        for (int e = 0; e < c.edges; ++e) {
            core.irq_bus_wr = 0;
            core.sysreg_rd_sel = 0;
            for (const Step& s : c.script) {
                if (s.edge != e) continue;
                if (s.act == Act::kLines) core.core_irq_lines = static_cast<SData>(s.value);
                if (s.act == Act::kWrite) {
                    core.irq_bus_wr |= static_cast<CData>(1u << s.hart);
                    core.irq_bus_addr[s.hart] = kDev3 + s.offset;
                    core.irq_bus_wdata[s.hart] = s.value;
                }
                if (s.act == Act::kClaim) {
                    core.sysreg_rd_sel = static_cast<CData>(1u << s.hart);
                    core.irq_bus_addr[s.hart] = kDev3 + kClaim;
                }
            }
            chip.edge();
            tr.sample(e);
        }
        for (const auto& [probe, want] : c.expect) EXPECT_EQ(tr.of(probe), want) << c.name << ": " << probe;
    }
}

// Each hart's send reaches the target's sender mask as its own bit, three edges after the edge
// that latches the write.
TEST(IrqTiming, EverySenderHasItsOwnBit) {
    for (unsigned sender = 0; sender < 4; ++sender) {
        Chip chip;
        auto& core = chip.core;
        core.irq_bus_wr = static_cast<CData>(1u << sender);
        core.irq_bus_addr[sender] = kDev3 + 0x8204;
        core.irq_bus_wdata[sender] = 0x2;  // to hart 1
        TimingTrace tr;
        tr.probe("senders", [&] { return core.ipi_senders[kHart]; });
        for (int e = 0; e < 6; ++e) {
            chip.edge();
            core.irq_bus_wr = 0;
            tr.sample(e);
        }
        EXPECT_EQ(tr.of("senders"), "0=0 3=" + std::to_string(1u << sender)) << "sender " << sender;
    }
}

// The device-4 block's interrupt lines (the copy the post stage loads) become sources 1 to 15 of
// each hart's context at the next edge, every bit of every hart in its place.
TEST(IrqTiming, DeviceFourLinesBecomeTheirHartsSourcesAtTheNextEdge) {
    Chip chip;
    auto& core = chip.core;
    for (unsigned k = 0; k < 4; ++k) {
        for (unsigned b = 0; b < 15; ++b) {
            for (unsigned j = 0; j < 4; ++j) core.dev4_irq_copy[j] = j == k ? static_cast<SData>(1u << b) : 0;
            chip.edge();
            for (unsigned j = 0; j < 4; ++j)
                EXPECT_EQ(core.dev4_irq_src[j], j == k ? 2u << b : 0u) << "hart " << k << " line " << b << ", context " << j;
        }
    }
}

// Each hart's FFT event word (bits 15:1, a level) is a source of that hart's context only: the bit
// pends at the edge that sees it, every bit of every hart in its place.
TEST(IrqTiming, FftEventWordsPendInTheirHartsContextAtTheEdgeThatSeesThem) {
    Chip chip;
    auto& core = chip.core;
    for (unsigned k = 0; k < 4; ++k) {
        for (unsigned b = 1; b < 16; ++b) {
            for (unsigned j = 0; j < 4; ++j) core.fft_irq_word[j] = j == k ? static_cast<SData>(1u << b) : 0;
            chip.edge();
            // No source is enabled: the pending bits only gather.
            const SData own = static_cast<SData>((2u << b) - 2);
            for (unsigned j = 0; j < 4; ++j)
                EXPECT_EQ(core.irq_pending[j], j < k ? 0xFFFEu : j == k ? own : 0u)
                    << "hart " << k << " bit " << b << ", context " << j;
        }
    }
}

}  // namespace
