// State of the two floating-point units.
#pragma once

#include "verilated.h"

struct FpuState {
    // Declared ahead for readers; driven by blocks of this area.
    IData amo_result;              // result of the bus's atomic operation
};
