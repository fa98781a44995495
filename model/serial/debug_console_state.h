// State of the debug console: bytes from the on-chip debugger to the host.
#pragma once

#include "verilated.h"

struct DebugConsoleState {
    CData rx_data;
    CData rx_ready;
};
