// State of the core system block: system bus, memory ports, refill, exit word.
#pragma once

#include "verilated.h"

struct SystemBlockState {
    IData exit_code;  // word hart 0 stored to the exit word
};
