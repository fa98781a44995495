// Master 4's port: the FFT engines take the port in turn, and the sample transfer engine's request
// takes it over at a master-4 completion; the port's response bits reach every engine.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

// Edges until the hand-over gives the port to the FFT engines; the grant comes with it.
int edges_until_fft_owns(Chip& chip) {
    for (int i = 1; i <= 8; ++i) {
        chip.edge();
        if (chip.core.port4_owner == 0b10) return i;
        EXPECT_EQ(chip.core.fft_bus_grant, 0) << "a grant while the port presents the transfer engine";
    }
    return 0;
}

TEST(Master4Port, TheGrantRotatesAmongTheRequestingFftEngines) {
    Chip chip;
    auto& c = chip.core;
    ASSERT_TRUE((c.sys_bus_done >> 4) & 1);  // no master-4 transaction running
    c.fft_pending_vec = 0b1011;
    ASSERT_NE(edges_until_fft_owns(chip), 0);
    std::vector<int> grants{c.fft_bus_grant};
    for (int i = 0; i < 4; ++i) {
        c.fft_bus_grant = 0;  // the engine has issued; the port presents nothing
        chip.edge();
        grants.push_back(c.fft_bus_grant);
    }
    EXPECT_EQ(grants, (std::vector<int>{0b0001, 0b0010, 0b1000, 0b0001, 0b0010}));
}

TEST(Master4Port, ALonePendingEngineIsGrantedAgainAtEveryDecision) {
    Chip chip;
    auto& c = chip.core;
    c.fft_pending_vec = 0b0100;
    ASSERT_NE(edges_until_fft_owns(chip), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.fft_bus_grant, 0b0100);
        c.fft_bus_grant = 0;
        chip.edge();
    }
    EXPECT_EQ(c.fft_bus_grant, 0b0100);
    c.fft_pending_vec = 0;
    c.fft_bus_grant = 0;
    chip.edge();
    EXPECT_EQ(c.fft_bus_grant, 0);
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

// Master 4's completion, error and word-valid bits reach all four FFT engines: a read past the ROM
// comes back with the error, a read of the last ROM word without it.
TEST(Master4Port, EveryFftEngineSeesThePortsCompletionErrorAndWord) {
    struct Case {
        const char* what;
        IData addr;
        CData error;
    };
    const Case cases[] = {
        {"last ROM word", 0x003FFFFC, 0x0},
        {"just past the ROM", 0x00400000, 0xF},
    };
    for (const Case& t : cases) {
        Chip chip;
        auto& c = chip.core;
        chip.submit(4, single_read(t.addr));
        for (int i = 0; i < 12 && c.fft_bus_resp[2] == 0; ++i) chip.edge();
        // The word, its error and the completion come at one edge.
        ASSERT_EQ(c.fft_bus_resp[2], 0xF) << t.what;
        EXPECT_EQ(c.fft_bus_resp[1], t.error) << t.what;
        EXPECT_EQ(c.fft_bus_resp[0], 0xF) << t.what;
    }
}

}  // namespace
