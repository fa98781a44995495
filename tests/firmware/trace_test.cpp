// A tracer for finding where firmware goes wrong: runs an image in the model the way the simulator
// does and prints a line of chosen model state at every rising clock edge. Not run by default:
//   TRACE_IMAGE=build/firmware/example.ihex TRACE_CYCLES=2000 \
//     build/tests/firmware_tests --gtest_also_run_disabled_tests --gtest_filter='*Trace*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "RomLoader.h"
#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

TEST(Firmware, DISABLED_Trace)
{
    const char* image = std::getenv("TRACE_IMAGE");
    ASSERT_NE(nullptr, image);
    const char* cyclesText = std::getenv("TRACE_CYCLES");
    const long cycles = cyclesText ? std::atol(cyclesText) : 1000;
    const char* hartText = std::getenv("TRACE_HART");
    const int k = hartText ? std::atoi(hartText) : 0;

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
    auto& s = *model.__VlSymsp;
    auto& c = s.core;
    for (long cycle = 0; cycle < cycles && !model.sim_finish; ++cycle) {
        model.clk = 1;
        model.eval();
        std::printf("%6ld rst=%d%d gate=%x halted=%x if_pc=%08x ex_pc=%08x pch=%08x rdy=%x miss=%x ice=%x "
                    "reqf=%x rf_st=%d rf_req=%x rom=%08x/%d%d busreq=%02x retire=%x\n",
                    cycle, s.simtop.sys_rstn, c.hart_rstn[k], c.hart_gate_vec, c.hart_halted, c.if_pc[k] << 1,
                    c.ex_pc[k] << 1, c.hart_pc_half[k] << 1, c.ifetch_ready, c.ifetch_miss, c.icache_enable,
                    c.ifetch_req_flags, c.refill_state, c.refill_req, c.rom_addr, c.rom_rd_req, c.rom_rd_req_b,
                    c.sys_bus_req, c.retire_vec);
        model.clk = 0;
        model.eval();
    }
}
