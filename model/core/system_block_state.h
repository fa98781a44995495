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
    IData rom_addr;
    CData rom_rd_req;
    CData rom_rd_req_b;
    CData rom_wr_be;
    CData ram_rd_req;
    CData ram_wr_be;
    IData mem_wdata;             // write word of the ROM and RAM ports
    CData sys_ready_vec;         // bit k: the system block lets hart k run
    CData hart_flag_vec;         // fetch-valid vector: bit k = hart k's fetch takes part in the tag compare
    CData refill_field_vec[4];   // way bits that replace the tag compare while the fetch is not valid
    CData ifetch_req_flags;      // bit k: a fetch request of hart k is outstanding
    CData ifetch_skip_flags;     // bit k: the hit of hart k is ignored
    CData ifetch_force_ready;    // bit k: the fetch of hart k is ready without a hit
    CData ifetch_sel_flags;      // bit k: the fetch sequencer's per-hart flag merged under hart_run
    CData refill_data_ways[4];   // instruction-cache data way write enables of the refill
    CData refill_tag_ways[4];    // instruction-cache tag way write enables of the refill
};
