// State of the two floating-point units.
#pragma once

#include "verilated.h"

struct FpuState {

};
