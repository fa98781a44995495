// State of each hart's memory-access controller (store queue, data cache) and PMP checks.
#pragma once

#include "verilated.h"

struct MemAccessState {
    // Declared ahead for readers; driven by blocks of this area.
    CData mac_state[4];
    CData mac_cache_enable[4];
    CData mac_store64_ways[4];
    CData mac_fill_lanes[4];
    CData mac_fill_done[4];
    IData mac_addr[4];
    CData mac_fill_tag_ways[4];
    CData mac_tag_fwd_ways[4];
    CData mac_tag_fwd_set[4];
    IData mac_tag_fwd_data[4];
    CData mac_tag_read_out;        // bit k
    CData mac_tag_index_out[4];
    CData mac_tag_fill_we_out[4];
    CData mac_tag_inval_we_out[4];
    IData mac_tag_wdata_out[4];
};
