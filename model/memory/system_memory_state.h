// State of the system level: data RAM in byte lanes and the per-hart memory banks.
#pragma once

#include "verilated.h"

struct SystemMemoryState {
    CData ram_error;
};
