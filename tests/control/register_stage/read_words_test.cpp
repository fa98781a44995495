// Core-local read-word registers: stage 1 takes the read path's word when its load bit is set,
// stage 2 keeps stage 1's old word when the debugger reaches the device through a hart's port.
#include "fixture.h"

namespace {

using ReadWords = RegisterStageTest;

// One two-stage group as the tests drive it.
struct Group {
    const char* name;
    IData (Vtestbench_processor_core::*word)[4];
    CData Vtestbench_processor_core::*load;
    CData Vtestbench_processor_core::*copy;  // the harts' stage-2 strobe of the group's device
    IData (Vtestbench_processor_core::*q1)[4];
    IData (Vtestbench_processor_core::*q2)[4];
};

using C = Vtestbench_processor_core;
const Group kGroups[] = {
    {"csr", &C::csr_rword, &C::csr_rword_load, &C::ocd_dev3_sel, &C::csr_rword_q1, &C::csr_rword_q2},
    {"sysreg", &C::sysreg_rword, &C::sysreg_rword_load, &C::ocd_dev3_sel_b, &C::sysreg_rword_q1, &C::sysreg_rword_q2},
    {"timer", &C::timer_rword, &C::timer_rword_load, &C::ocd_dev3_sel_c, &C::timer_rword_q1, &C::timer_rword_q2},
    {"dev1", &C::dev1_rword, &C::dev1_rword_load, &C::ocd_dev1_sel, &C::dev1_rword_q1, &C::dev1_rword_q2},
    {"dev2", &C::dev2_rword, &C::dev2_rword_load, &C::ocd_dev2_sel, &C::dev2_rword_q1, &C::dev2_rword_q2},
    {"dev4", &C::dev4_rword, &C::dev4_rword_load, &C::ocd_dev4_sel, &C::dev4_rword_q1, &C::dev4_rword_q2},
    {"dev7", &C::dev7_rword, &C::dev7_rword_load, &C::ocd_dev7_sel, &C::dev7_rword_q1, &C::dev7_rword_q2},
};

TEST_F(ReadWords, StageOneLoadsByHartAndStageTwoTakesTheOldStageOne) {
    for (const Group& g : kGroups) {
        SCOPED_TRACE(g.name);
        for (int k = 0; k < 4; ++k) (core.*g.word)[k] = 0x1000u * (k + 1);
        core.*g.load = 0x5;
        register_stage_edge(syms);
        const IData after_load[4] = {0x1000, 0, 0x3000, 0};
        for (int k = 0; k < 4; ++k) EXPECT_EQ((core.*g.q1)[k], after_load[k]) << k;

        // Both stages in one clock: stage 2 takes stage 1 from before the edge.
        for (int k = 0; k < 4; ++k) (core.*g.word)[k] = 0xA000u + k;
        core.*g.load = 0xF;
        core.*g.copy = 0xF;
        register_stage_edge(syms);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ((core.*g.q2)[k], after_load[k]) << k;
            EXPECT_EQ((core.*g.q1)[k], 0xA000u + k) << k;
        }
        core.*g.load = 0;
        core.*g.copy = 0;
        register_stage_edge(syms);
        for (int k = 0; k < 4; ++k) EXPECT_EQ((core.*g.q1)[k], 0xA000u + k) << k;  // holds
    }
}

TEST_F(ReadWords, DebuggerOnHartOnesDeviceThreeCopiesAllThreeWordsOfThatHartOnly) {
    for (int k = 0; k < 4; ++k) {
        core.csr_rword[k] = 0x00000100u << k;
        core.sysreg_rword[k] = 0x00010000u << k;
        core.timer_rword[k] = 0x01000000u << k;
    }
    core.csr_rword_load = core.sysreg_rword_load = core.timer_rword_load = 0xF;
    register_stage_edge(syms);
    core.csr_rword_load = core.sysreg_rword_load = core.timer_rword_load = 0;
    // dev3_rword_q1 is the OR of the three device-3 words of the same hart.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(core.dev3_rword_q1[k], 0x01010100u << k) << k;

    core.ocd_dev3_sel = core.ocd_dev3_sel_b = core.ocd_dev3_sel_c = 0x2;
    register_stage_edge(syms);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(core.csr_rword_q2[k], k == 1 ? 0x200u : 0u) << k;
        EXPECT_EQ(core.sysreg_rword_q2[k], k == 1 ? 0x20000u : 0u) << k;
        EXPECT_EQ(core.timer_rword_q2[k], k == 1 ? 0x2000000u : 0u) << k;
    }
}

TEST_F(ReadWords, DebugRegistersHaveOneStageLoadedByTheirReadSelect) {
    for (int k = 0; k < 4; ++k) core.dev11_rword[k] = 0xD0B0000u + k;
    core.dev11_rd_sel = 0x8;
    register_stage_edge(syms);
    core.dev11_rd_sel = 0;
    for (int k = 0; k < 4; ++k) core.dev11_rword[k] = 0;
    register_stage_edge(syms);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(core.dev11_rword_q1[k], k == 3 ? 0xD0B0003u : 0u) << k;
}

}  // namespace
