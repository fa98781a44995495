// Master 4's port: the FFT engines take the port in turn, and the sample transfer engine's request
// takes it over at a master-4 completion.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

TEST(Master4Port, TheGrantRotatesAmongTheRequestingFftEngines) {
    Chip chip;
    auto& c = chip.core;
    ASSERT_TRUE((c.sys_bus_done >> 4) & 1);  // no master-4 transaction running
    std::vector<int> grants;
    c.fft_pending_vec = 0b1011;
    for (int i = 0; i < 4; ++i) {
        chip.edge();
        grants.push_back(c.fft_bus_grant);
        c.fft_bus_grant = 0;  // the engine has issued; the port presents nothing
    }
    EXPECT_EQ(grants, (std::vector<int>{0b0001, 0b0010, 0b1000, 0b0001}));

    // A pending vector equal to the last granted engine alone grants nobody.
    Chip one;
    one.core.fft_pending_vec = 0b0100;
    one.edge();
    EXPECT_EQ(one.core.fft_bus_grant, 0b0100);
    one.edge();
    EXPECT_EQ(one.core.fft_bus_grant, 0);
}

TEST(Master4Port, TheTransferEnginesRequestTakesThePortOneDecisionLater) {
    Chip chip;
    auto& c = chip.core;
    EXPECT_EQ(c.port4_owner, 0);
    c.cap_bus_req = 1;
    chip.edge();  // pending sampled
    EXPECT_EQ(c.port4_pending, 0b01);
    chip.edge();  // decision: the last decision (transfer engine) stands
    EXPECT_EQ(c.port4_owner, 0b01);
    // While it holds its request the port stays with it, even when an FFT engine asks.
    c.fft_pending_vec = 0b0001;
    chip.run(3);
    EXPECT_EQ(c.port4_owner, 0b01);
    EXPECT_EQ(c.fft_bus_grant, 0);
    c.cap_bus_req = 0;
    chip.run(3);
    EXPECT_EQ(c.port4_owner, 0b10);
}

}  // namespace
