// State of the hart datapath's per-cycle blocks, one copy per hart.
#pragma once

#include "verilated.h"

struct HartDatapathState {
    // Declared ahead for readers; driven by blocks of this area.
    CData mem_tag_hit[4];         // 2 bits: the load/store request address hits way w
    CData mem_refill_way[4];      // 2 bits: registered way of the controller's load word
    IData local_dev_addr[4];      // core-local request address as the hart-local devices see it
    IData local_dev_wdata[4];     // core-local write word as the hart-local devices see it
    CData hart_ocd_dev7_sel[4];   // the hart's local access addresses device 7
    CData mret_vec;                // bit k: hart k commits a return from trap
    CData ifetch_miss;             // bit k: hart k's fetch needs a line refill
    CData refill_addr_load;
    CData refill_flag_next;
    CData refill_flag_load;
};
