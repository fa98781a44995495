// The core's time-zero settle: the values the firmware and the host see before the first clock,
// start-up convergence, and agreement with the per-cycle blocks.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "Vtestbench_change.h"

namespace {

using Core = Vtestbench_processor_core;

// The core's bytes, for comparing two moments of one model.
std::vector<unsigned char> coreBytes(const Core& c) {
    const auto* p = reinterpret_cast<const unsigned char*>(&c);
    return {p, p + sizeof(Core)};
}

std::vector<std::size_t> changedOffsets(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) out.push_back(i);
    return out;
}

// The host's sequence: first evaluation, 100 ticks with reset held, the ROM image, then ticks.
class HostRun {
public:
    explicit HostRun(const std::string& image) {
        top->eval();
        for (int i = 0; i < 100; ++i) tick();
        top->rstn = 1;
        EXPECT_TRUE(loadRom(*top, image));
    }
    void tick() {
        top->clk = !top->clk;
        top->eval();
        loopbackGpio(*top);
        loopbackPins(*top);
    }
    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* syms = top->__VlSymsp;
};

// On a chip that has run for a while, the settle computes every signal it writes to the value
// the per-cycle blocks left: from one state, both evaluations agree.
TEST(CoreSettle, AgreesWithThePerCycleBlocksOnARunningChip) {
    const struct {
        const char* image;
        int ticks;
    } cases[] = {
        {"example.ihex", 400}, {"example.ihex", 1201}, {"multihart.ihex", 3000}, {"multihart.ihex", 6001},
        {"bench_busy4.ihex", 5000}, {"isa_check.ihex", 4001}, {"traps.ihex", 3000}, {"cdata.ihex", 2500},
    };
    for (const auto& t : cases) {
        HostRun run(std::string(FIRMWARE_DIR) + "/" + t.image);
        for (int i = 0; i < t.ticks; ++i) run.tick();
        Core& c = run.syms->core;
        const auto before = coreBytes(c);
        Core::_settle__core__comb_logic(run.syms);
        const auto diff = changedOffsets(before, coreBytes(c));
        EXPECT_TRUE(diff.empty()) << t.image << " after " << t.ticks << " ticks: " << diff.size()
                                  << " bytes differ, the first at offset " << (diff.empty() ? 0 : diff[0]);
    }
}

}  // namespace
