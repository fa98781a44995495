// State of the hart pipeline's registered stages, one copy per hart.
#pragma once

#include "verilated.h"

struct HartPipelineState {
    // Declared ahead for readers; driven by blocks of this area.
    IData mem_addr[4];        // memory-stage byte address of the load or store
    IData ex_pc[4];           // 31-bit halfword address of the instruction in execute
    CData mem_sys_req[4];     // the memory stage issues a load request
    CData mem_sys_be_any[4];  // the memory stage's access has byte enables set
    CData hart_active;             // bit k: hart k enabled and out of reset
    IData local_bus_addr[4];       // hart k's core-local request address
    IData local_bus_wdata[4];      // hart k's core-local write data
};
