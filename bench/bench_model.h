// The model as the host starts it: built, its first evaluation and 100 ticks with reset held, then
// reset released (the caller loads the ROM image next).
#pragma once

#include <memory>

#include "Vtestbench.h"

inline std::unique_ptr<Vtestbench> modelOutOfReset() {
    auto top = std::make_unique<Vtestbench>("TOP");
    top->clk = 0;
    top->rstn = 0;
    top->eval();
    for (int i = 0; i < 100; ++i) {
        top->clk ^= 1;
        top->eval();
    }
    top->rstn = 1;
    return top;
}
