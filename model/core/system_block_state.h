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
    CData hart_start_vec;       // system ready vector
    CData hart_gate_vec;        // system start vector
    CData hart_flag_vec;
    CData sys_hart_hold;        // bit k blocks hart k's execute advance
    CData sys_fetch_req_a;      // instruction-array read requests
    CData sys_fetch_req_b;
    CData sys_hart_ok;
    CData sys_field_a[4];
    CData sys_field_b[4];
    CData ise_reg_req_vec;
    IData ise_cmd_regs[3];      // opcode word, first operand, second operand
    CData aux_chan_data[7];
    CData aux_chan_valid;
    CData play_sample;
    CData play_sample_valid;
    QData time_q;
    CData time_q_strobe;
    CData fft_bus_grant;
};
