// State of each hart's memory-access controller (store queue, data cache) and PMP checks.
#pragma once

#include "verilated.h"

struct MemAccessState {

    // Declared ahead for readers; driven by blocks of this area.
    CData mac_state[4];
    CData mac_fill_done[4];
    CData mac_fill_active[4];
    CData mac_store64_ways[4];
    CData mac_load64_hi[4];
    SData mac_data_index[4];
    IData mac_data_word[4];
    IData mac_addr[4];
    CData mac_keep_way[4];
    CData mac_keep_way_sel[4];
    CData mac_fill_way[4];
    CData mac_cache_enable[4];
    CData mac_dev7_pulse[4];    // device-7 replay flag
    CData hart_ctrl_busy[4];    // device-7 busy flop
    CData mac_ready_out[4];
    CData mac_load_done_out[4]; // response strobe
    CData mac_error_out[4];     // response error
    CData pmp_data_fault[4];
    CData pmp_data_lock_fault[4];
};
