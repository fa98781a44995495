// State of the core system block: system bus, memory ports, refill, exit word.
#pragma once

#include "verilated.h"

struct SystemBlockState {
    IData exit_code;  // word hart 0 stored to the exit word

    // Declared ahead for readers; driven by blocks of this area.
    CData sys_bus_done;       // 8 bits: master m's transaction has completed (may start a new one)
    CData sys_bus_accept;     // 8 bits: the bus has taken master m's current beat
    CData sys_bus_resp_valid; // 8 bits, one-hot: read word valid for master m
    CData sys_bus_err;        // 8 bits: error response of master m
    IData sys_bus_rdata[8];   // read word of master m
    CData sys_req_grant;      // 8 bits, one-hot: the master in its data phase
    IData ram_addr;           // transaction byte address of the ROM and RAM ports
    CData ram_port_write;     // the ROM or RAM port writes in this clock
    CData line_store_en;      // 4 bits: per-hart line-store enable
};
