// State of a UART console receiver of the testbench.
#pragma once

#include "verilated.h"

struct ConsoleState {
    CData rx_data;   // last byte received from the chip's UART
    CData rx_ready;  // rx_data is valid
};
