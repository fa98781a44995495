// State of the testbench: serial transmitters, debug-byte handshake.
#pragma once

#include "verilated.h"

struct TestbenchState {
    CData dbg_en;          // debug enable, 1 from the initial block on
    CData dbg_in_count;
    CData dbg_in_valid_n;
    CData dbg_in_ack;      // the debug input took the host's byte
    CData dbg_in_data;     // the byte taken from the host
    CData tx_idle[3];      // transmitter c has no frame in progress

    // ---- APB bridge, decoder, interrupt lines, reset glue ----

    // ---- UARTs and register ports ----

    // ---- SPI masters and I2C master ----

    // ---- GPIO, timers, counter, watchdog, I2C slave, DMA ----

};
