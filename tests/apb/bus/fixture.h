// The whole chip model driven the way the host drives it: a warm-up with rstn held low, then one
// call of eval per half clock period.
#pragma once

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"

struct Model {
    Vtestbench top;
    Vtestbench__Syms* const s = top.__VlSymsp;
    Vtestbench_tlproc_simulator_top& simtop = s->simtop;
    Vtestbench_amba_peripherals& periph = s->periph;
    Vtestbench_amba_apb0_peripherals& apb0 = s->apb0;
    Vtestbench_amba_apb0_decoder& dec = s->apb0dec;
    Vtestbench_processor_core& core = s->core;

    // Construction and the first evaluation with rstn low, then `cycles` clock cycles.
    explicit Model(int cycles = 4) {
        top.rstn = 0;
        top.clk = 0;
        top.eval();
        for (int i = 0; i < cycles; ++i) edge();
    }

    // One clock period: the rising half, then the falling half.
    void edge() {
        top.clk = 1;
        top.eval();
        top.clk = 0;
        top.eval();
    }

    // Releases rstn with clk low and runs `edges` clock periods.
    void release(int edges) {
        top.rstn = 1;
        top.eval();
        for (int i = 0; i < edges; ++i) edge();
    }
};
