// tlsim_step_coverage [IMAGE WARMUP TICKS]...: the share of hart clocks the busy-hart step's cases
// (model/hart/hart_step.h: the advancing integer clock, the stalled, partial, access and redirect
// clocks) take, per image and hart, measured from outside the pass: before every rising clock edge of
// the measured ticks (after WARMUP ticks from the ROM load) each hart out of reset is asked the case
// test on the state the edge starts from; of the clocks no case takes, how often each condition of
// the advancing case, and the plain access, is missed (a clock whose stages partly load misses
// "advancing"). Without arguments: the benchmark's four-hart loop, four busy harts, one mixed hart
// and the idle harts on `j .`.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Driver.h"
#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "hart/hart_step.h"

namespace {

struct Run {
    std::string image;
    long warmup;
    long ticks;
};

const char* const kConditionNames[hart_step::kConditionCount] = {"running", "advancing", "no trap", "no redirect",
                                                                 "mul/div", "no access", "stalled", "plain access"};
// The cases by `hart_step::Clock`, the blocks' own edge first.
constexpr unsigned kClocks = 6;
const char* const kClockNames[kClocks] = {"blocks", "advancing", "stalled", "partial", "access", "redirect"};

// The conditions counted on the clocks left to the blocks: the advancing case's and the plain access.
constexpr unsigned kLeft = hart_step::kAdvancingCase | hart_step::kPlainAccess;

void measure(const Run& r) {
    Vtestbench top("COVERAGE");
    top.rstn = 0;
    top.clk = 0;
    top.eval();
    for (int t = 1; t <= 100; ++t) {
        top.clk = !top.clk;
        top.eval();
    }
    top.rstn = 1;
    loadRom(top, r.image);
    std::uint64_t clocks[4] = {}, taken[4][kClocks] = {}, missed[4][hart_step::kConditionCount] = {};
    const auto& c = top.__VlSymsp->core;
    for (long t = 1; t <= r.warmup + r.ticks && !top.sim_finish; ++t) {
        if (t > r.warmup && !top.clk) {
            for (int k = 0; k < 4; ++k) {
                if (!c.hart_rstn[k]) continue;
                ++clocks[k];
                const hart_step::Clock clock = hart_step::clock_of(c, k);
                ++taken[k][clock];
                if (clock != hart_step::kBlocks) continue;
                const unsigned m = hart_step::missing(c, k) & kLeft;
                for (unsigned i = 0; i < hart_step::kConditionCount; ++i)
                    if (m & (1u << i)) ++missed[k][i];
            }
        }
        top.clk = !top.clk;
        top.eval();
        loopbackGpio(top);
        loopbackPins(top);
    }
    const std::string name = r.image.substr(r.image.rfind('/') + 1);
    std::uint64_t all = 0, allTaken[kClocks] = {};
    for (int k = 0; k < 4; ++k) {
        all += clocks[k];
        for (unsigned i = 0; i < kClocks; ++i) allTaken[i] += taken[k][i];
        if (!clocks[k]) continue;
        const double n = static_cast<double>(clocks[k]);
        std::printf("%-20s hart %d %8llu clocks ", name.c_str(), k, static_cast<unsigned long long>(clocks[k]));
        for (unsigned i = 1; i < kClocks; ++i) std::printf(" %s %5.1f %%", kClockNames[i], 100.0 * taken[k][i] / n);
        std::printf("  left, missing:");
        for (unsigned i = 0; i < hart_step::kConditionCount; ++i)
            if (kLeft & (1u << i)) std::printf("  %s %.1f %%", kConditionNames[i], 100.0 * missed[k][i] / n);
        std::printf("\n");
    }
    if (!all) return;
    const double n = static_cast<double>(all);
    std::printf("%-20s all    %8llu clocks ", name.c_str(), static_cast<unsigned long long>(all));
    for (unsigned i = 1; i < kClocks; ++i) std::printf(" %s %5.1f %%", kClockNames[i], 100.0 * allTaken[i] / n);
    std::printf("  step %5.1f %%\n", 100.0 * (all - allTaken[hart_step::kBlocks]) / n);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Run> runs;
    for (int i = 1; i + 2 < argc; i += 3) runs.push_back({argv[i], std::atol(argv[i + 1]), std::atol(argv[i + 2])});
    if (argc > 1 && (argc - 1) % 3 != 0) {
        std::fprintf(stderr, "usage: tlsim_step_coverage [IMAGE WARMUP TICKS]...\n");
        return 2;
    }
    if (runs.empty()) {
        const std::string fw = FIRMWARE_DIR;
        runs = {{fw + "/bench_loop4.srec", 100000, 200000},
                {fw + "/bench_busy4.srec", 100000, 200000},
                {fw + "/bench_mixed1.srec", 100000, 200000},
                {fw + "/bench_idle.srec", 20000, 100000}};
    }
    for (const Run& r : runs) measure(r);
    return 0;
}
