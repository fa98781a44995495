// The core's clock fan-out: every gated clock is a copy of clk made at the top of the pass, so the
// blocks it triggers act in the pass in which clk rises.
#include <vector>

#include "fixture.h"

namespace {

using ClockFanout = RegisterStageTest;

// Every clock of the core and the banks' copies, as one list of levels.
std::vector<int> clock_levels(const Vtestbench__Syms* s) {
    const auto& c = s->core;
    std::vector<int> v;
    for (int k = 0; k < 4; ++k) v.push_back(c.hart_clk[k]);
    for (int u = 0; u < 8; ++u) v.push_back(c.unit_clk[u]);
    for (int j = 0; j < 2; ++j) v.push_back(c.fpu_clk[j]);
    for (int k = 0; k < 4; ++k) v.push_back((c.bank_clk_vec >> k) & 1);
    for (int k = 0; k < 4; ++k) v.push_back(s->sim.bank_clk[k]);
    return v;
}

TEST_F(ClockFanout, EveryClockFollowsClkWithinOnePass) {
    const std::vector<int> low(22, 0), high(22, 1);
    EXPECT_EQ(clock_levels(syms), low);  // construction
    top->eval();                         // start-up with clk at 0: no clock rises
    EXPECT_EQ(clock_levels(syms), low);
    pass(1);
    EXPECT_EQ(clock_levels(syms), high);
    pass(0);
    EXPECT_EQ(clock_levels(syms), low);
    EXPECT_EQ(core.bank_clk_vec, 0);
}

TEST_F(ClockFanout, BlocksOnTheBankClocksRunInThePassInWhichClkRises) {
    top->eval();
    // The banks' read registers of bank 2 hold a word; the banks pack it on their clock and the
    // core's bank read capture copies it, both triggered only by a rising bank clock.
    for (IData& w : sim.bank_rf32[2]) w = 0x5EC0AD02;
    sim.bank_rf32_rd_a[2] = 0x5EC0AD02;
    pass(0);
    EXPECT_EQ(core.core_bank_rf32_rdata_a[2], 0u);
    pass(1);
    EXPECT_EQ(core.core_bank_rf32_rdata_a[2], 0x5EC0AD02u);
}

TEST_F(ClockFanout, FpuIterationChainInputTakesStageZeroOnly) {
    const QData stage0[2] = {0x3FFFFFFFFFFFFFFull, 0x0123456789ABCDEull};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 4; ++i) core.fpu_iter_stage[j][i] = stage0[j] + i;
        for (int i = 1; i < 4; ++i) core.fpu_iter_in[j][i] = 0x77;
    }
    pass(0);  // no edge: the copy is made in every pass
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(core.fpu_iter_in[j][0], stage0[j]);
        for (int i = 1; i < 4; ++i) EXPECT_EQ(core.fpu_iter_in[j][i], 0x77u);
    }
    EXPECT_EQ(clock_levels(syms), std::vector<int>(22, 0));
}

}  // namespace
