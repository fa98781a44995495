// State of the hart datapath's per-cycle blocks, one copy per hart.
#pragma once

#include "verilated.h"

struct HartDatapathState {
    // Declared ahead for readers; driven by blocks of this area.
    CData mret_vec;                // bit k: hart k commits a return from trap
    CData ifetch_miss;             // bit k: hart k's fetch needs a line refill
    CData refill_addr_load;
    CData refill_flag_next;
    CData refill_flag_load;
};
