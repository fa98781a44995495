// State of each hart's memory-access controller (store queue, bus requester, data cache) and of
// the PMP checks. Element k of every array, or bit k of every 4-bit vector, belongs to hart k.
#pragma once

#include "verilated.h"

// One store-queue entry. Its padding is a member, so an entry built from its three values (the rest
// value-initialised) carries zero there and whole-entry copies move no stray bytes into the state.
struct MacQueueEntry {
    IData addr;     // byte address of the store
    IData data;     // store word
    CData mask;     // bytes written, bit j = byte j of the word
    CData zero[3];  // always 0
};
static_assert(sizeof(MacQueueEntry) == 12, "the entry's padding is spelled out");

// Staging copies of one controller: the entry-select block fills them, the memory-access block
// completes them and commits them at its end, so that every register committed by the memory-access
// block keeps its value from before the clock edge until then.
struct MacStaging {
    // Store queue with its write flags (bit i: entry i is written at the commit).
    MacQueueEntry mem_access_queue[6];
    CData queue_write;
    CData mac_queue_valid;
    CData mac_queue_sc;
    CData mac_stores_pending;
    // New values computed by the entry-select block.
    CData mac_fill_count;
    CData mac_fill_error;
    CData mac_inval_done;
    CData mac_snoop_pending;
    // Request state machine registers.
    CData mac_state;
    IData mac_addr;
    IData mac_wdata;
    CData mac_amo;
    CData mac_lr;
    CData mac_be;
    CData mac_sc;
    CData mac_dbl;
    IData mac_data_word;
    SData mac_data_index;
    CData mac_fill_wvalid;
    CData mac_fill_done;
    CData mac_keep_way;
    CData mac_keep_way_sel;
    CData mac_tag_valid;
    CData mac_load64_hi;
    IData mac_load_word;
    CData mac_store64_ways;
    CData mac_load_idle;
    CData mac_store_idle;
    CData mac_store_done;
    CData mac_amo_idle;
    CData mac_fence_idle;
    CData mac_error;
    CData mac_amo_error;
    CData mac_dev7_pulse;
    CData mac_cache_enable;
    CData mac_cache_ready;
    CData mac_inval_request;
    CData mac_inval_start;
};

struct MemAccessState {
    // ---- Store queue ----
    MacQueueEntry mem_access_queue[4][6];  // entry 0 takes pushes, entry 5 is the head
    CData mac_queue_valid[4];              // 6 bits: entry i holds a store
    CData mac_queue_sc[4];                 // 6 bits: the store in entry i is a store-conditional

    // ---- Queue and write tracking ----
    CData mac_head_taken[4];
    CData mac_write_pending[4];
    CData mac_stores_pending[4];

    // ---- Bus request registers (system-bus master k) ----
    CData mac_bus_req[4];
    CData mac_bus_burst[4];
    CData mac_bus_type[4];   // 3 bits
    IData mac_bus_addr[4];
    IData mac_bus_wdata[4];
    CData mac_bus_be[4];     // 4 bits
    CData mac_bus_word[4];   // 4 bits
    CData mac_bus_amo[4];    // 4 bits
    CData mac_bus_lr[4];
    CData mac_bus_sc[4];

    // ---- Burst tracking ----
    CData mac_fill_active[4];
    CData mac_beat_count[4];       // 5 bits
    CData mac_beat_count_next[4];  // 5 bits
    CData mac_addr_step[4];

    // ---- Request state machine and data cache ----
    CData mac_state[4];            // 3 bits
    IData mac_addr[4];
    IData mac_wdata[4];
    CData mac_amo[4];              // 4 bits
    CData mac_lr[4];
    CData mac_be[4];               // 4 bits
    CData mac_sc[4];
    CData mac_dbl[4];
    IData mac_data_word[4];
    SData mac_data_index[4];       // 9 bits
    CData mac_fill_count[4];       // 5 bits
    CData mac_fill_count_next[4];  // 5 bits
    CData mac_fill_wvalid[4];
    CData mac_fill_done[4];
    CData mac_fill_lanes[4];       // 8 bits
    CData mac_fill_error[4];
    CData mac_way_lfsr[4];         // 8 bits
    CData mac_fill_way[4];         // 8 bits
    CData mac_keep_way[4];
    CData mac_keep_way_sel[4];     // 2 bits
    CData mac_tag_valid[4];
    CData mac_fill_tag_ways[4];    // 2 bits
    CData mac_load_done[4];
    CData mac_load64_hi[4];
    IData mac_load_word[4];
    CData mac_store64_ways[4];     // 2 bits
    CData mac_load_idle[4];
    CData mac_store_idle[4];
    CData mac_store_done[4];
    CData mac_amo_idle[4];
    CData mac_fence_idle[4];
    CData mac_error[4];
    CData mac_amo_error[4];
    CData mac_dev7_pulse[4];
    CData mac_cache_enable[4];
    CData mac_cache_ready[4];
    CData mac_inval_request[4];
    CData mac_inval_start[4];
    CData mac_inval_done[4];
    CData mac_inval_count[4];      // 6 bits
    CData mac_inval_ways[4];       // 2 bits
    CData mac_inval_set[4];        // 5 bits
    IData mac_snoop_addr[4];
    CData mac_snoop_pending[4];
    IData mac_snoop_tag[4];        // 22 bits (address bits 31:11 in bits 20:0)
    CData mac_snoop_set[4];        // 5 bits
    CData mac_snoop_read_set[4];   // 5 bits
    CData mac_snoop_lookup[4];
    CData mac_cmp_valid[4];
    IData mac_cmp_tag[4];          // 22 bits
    CData mac_cmp_set[4];          // 5 bits
    CData mac_tag_index[4];        // 5 bits
    CData mac_tag_fwd_ways[4];     // 2 bits
    CData mac_tag_fwd_set[4];      // 5 bits
    IData mac_tag_fwd_data[4];     // 22 bits

    // ---- Staging copies between the two evaluation functions ----
    MacStaging mac_stage[4];

    // ---- Outputs to the core ----
    CData mac_bus_req_out;         // 4-bit vector
    CData mac_bus_burst_out;       // 4-bit vector
    CData mac_bus_lr_out;          // 4-bit vector
    CData mac_bus_sc_out;          // 4-bit vector
    IData mac_bus_addr_out[4];
    IData mac_bus_wdata_out[4];
    CData mac_bus_be_out[4];       // 4 bits
    CData mac_bus_type_out[4];     // 3 bits
    CData mac_bus_amo_out[4];      // 4 bits
    CData mac_bus_word_out[4];     // 4 bits
    CData mac_load_done_out;       // 4-bit vector
    CData mac_ready_out;           // 4-bit vector
    CData mac_error_out;           // 4-bit vector
    CData mac_amo_error_out;       // 4-bit vector
    CData mac_stores_pending_out;  // 4-bit vector
    IData mac_load_word_out[4];
    CData mac_tag_read_out;        // 4-bit vector
    CData mac_tag_index_out[4];    // 5 bits
    CData mac_tag_fill_we_out[4];  // 2 bits
    CData mac_tag_inval_we_out[4]; // 2 bits
    IData mac_tag_wdata_out[4];    // 22 bits

    // ---- PMP fetch check ----
    SData pmp_fetch_ge_high[4];
    SData pmp_fetch_lt_high[4];
    SData pmp_fetch_lt_low[4];
    SData pmp_fetch_ge_low[4];
    SData pmp_fetch_inside[4];
    SData pmp_fetch_match[4];
    CData pmp_fetch_perm[4];       // {L, X, W, R} of the deciding element
    CData pmp_fetch_fault[4];
    CData pmp_fetch_lock_fault[4];

    // ---- PMP data check ----
    SData pmp_data_ge_high[4];
    SData pmp_data_lt_high[4];
    SData pmp_data_lt_low[4];
    SData pmp_data_ge_low[4];
    SData pmp_data_inside[4];
    SData pmp_data_match[4];
    CData pmp_data_perm[4];
    CData pmp_data_fault[4];
    CData pmp_data_lock_fault[4];

    // The debugger's device-7 handshake (written by the memory-access block, 0 in its reset).
    CData hart_ctrl_busy[4];    // device-7 busy flop: loads hart_ctrl_req_new while hart_ctrl_req_active
};
