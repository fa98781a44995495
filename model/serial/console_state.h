// State of a UART console receiver of the testbench.
#pragma once

#include "verilated.h"

struct ConsoleState {
    CData rx_data;   // last byte received from the chip's UART
    CData rx_ready;  // rx_data is valid
    CData rx_shift;         // data bits being assembled
    CData rx_sample_count;  // receive ticks within the current bit; decided at 7
    CData rx_bit_count;     // 0 start bit, 1..8 data bits, 9 stop bit
    CData rx_sync0;
    CData rx_sync1;
    CData rx_busy;
    CData log_armed;
    IData log_fd;           // log descriptor; nothing opens it
};
