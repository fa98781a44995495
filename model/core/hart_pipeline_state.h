// State of the hart pipeline's registered stages, one copy per hart.
#pragma once

#include "verilated.h"

struct HartPipelineState {
    // Declared ahead for readers; driven by blocks of this area.
    CData hart_active;             // bit k: hart k enabled and out of reset
    IData local_bus_addr[4];       // hart k's core-local request address
    IData local_bus_wdata[4];      // hart k's core-local write data
};
