// Hart 0 fetches and runs a small image from the ROM: straight-line code over several lines, a
// backward loop and a call to a far line, with the instruction cache off (the state after reset)
// and turned on by the firmware. The image stores 215 to the exit word when every instruction ran
// once and in order.
#include <gtest/gtest.h>

#include <string>

#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

namespace {

// Runs the image the way the simulator does; returns the exit code, or -1 when the run does not end
// within the given number of clock cycles.
long long run_image(const std::string& image, long cycles, int* fills, CData* cache_seen)
{
    Vtestbench model("TOP");
    model.rstn = 0;
    model.clk = 0;
    model.eval();
    for (int i = 0; i < 100; ++i) {
        model.clk = !model.clk;
        model.eval();
    }
    model.rstn = 1;
    loadRom(model, image);
    auto& c = model.__VlSymsp->core;
    *fills = 0;
    *cache_seen = 0;
    for (long cycle = 0; cycle < cycles; ++cycle) {
        model.clk = 1;
        model.eval();
        if (c.refill_state == 1) ++*fills;
        *cache_seen |= c.icache_enable;
        if (model.sim_finish) return c.exit_code;
        model.clk = 0;
        model.eval();
    }
    return -1;
}

TEST(FirmwareFetch, StraightLineLoopAndFarCallRunInOrder)
{
    struct Case {
        const char* image;
        CData cache;  // hart 0's instruction-cache enable seen during the run
        int lines;    // lines the program runs through, each filled once
    };
    // The cached image's three extra instructions push its code into a third line before the far one.
    const Case cases[] = {{"fetch_lines.ihex", 0, 3}, {"fetch_lines_cached.ihex", 1, 4}};
    for (const Case& k : cases) {
        int fills = 0;
        CData cache = 0;
        EXPECT_EQ(run_image(std::string(FIRMWARE_DIR) + "/" + k.image, 5000, &fills, &cache), 215) << k.image;
        EXPECT_EQ(cache & 1, k.cache) << k.image;
        EXPECT_EQ(fills, k.lines) << k.image;
    }
}

}  // namespace
