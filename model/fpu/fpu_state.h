// State of the two floating-point units.
#pragma once

#include "verilated.h"

struct FpuState {
    // Declared ahead for readers; driven by blocks of this area.
    IData amo_result;              // result of the bus's atomic operation
    CData hart_mem_flag[4];     // 2 bits per hart
    CData fpu_hart_done;
    CData fpu_wb_valid;
    QData fpu_wb_data[4];
};
