// State of the system level: data RAM in byte lanes and the per-hart memory banks.
#pragma once

#include "verilated.h"

struct SystemMemoryState {
    CData ram_error;
    // Declared ahead for readers; driven by blocks of this area.
    CData ram_rdata[4];            // data RAM read lanes, lane k = byte k
};
