// The firmware images run to their exit word on hart 0: loads and stores through the data cache's
// refills over the system bus, the UART through the APB bridge, the ISA self-check (its exit code is
// the number of its first failing check), C data initialisation and trap handling.
#include <gtest/gtest.h>

#include <string>

#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

namespace {

// Runs the image the way the simulator does; returns the exit code, or -1 when the run does not end
// within the given number of clock cycles.
long long run_to_exit(const std::string& image, long cycles)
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
    for (long cycle = 0; cycle < cycles; ++cycle) {
        model.clk = 1;
        model.eval();
        if (model.sim_finish) return model.__VlSymsp->core.exit_code;
        model.clk = 0;
        model.eval();
    }
    return -1;
}

TEST(FirmwareRun, ImagesReachTheirExitCodes)
{
    struct Case {
        const char* image;
        long long exit_code;
    };
    const Case cases[] = {
        {"example.ihex", 55},
        {"isa_check.ihex", 0},
        {"cdata.ihex", 0},
        {"traps.ihex", 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(run_to_exit(std::string(FIRMWARE_DIR) + "/" + k.image, 100000), k.exit_code) << k.image;
}

}  // namespace
