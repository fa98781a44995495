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
    // Bit-rate generator of console channel k (divides clk by UART k's divisor).
    SData baud_count[3];
    CData baud_count_zero[3];
    CData baud_run[3];
    CData baud_phase[3];
    CData baud_stretch[3];
    CData tx_div_count[3];
    CData tx_div_clk[3];
    // Serial transmitter of channel k (host byte into UART k's receive input).
    CData tx_line[3];
    CData tx_byte[3];
    CData tx_bit_count[3];
    CData tx_request_prev[3];
    CData tx_start[3];
    CData uart_rxd;           // bit k: tx_line of channel k, the receive input of UART k

    // ---- SPI masters and I2C master ----

    // ---- GPIO, timers, counter, watchdog, I2C slave, DMA ----

};
