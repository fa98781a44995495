// State of the core system block: system bus, memory ports, refill, exit word.
#pragma once

#include "verilated.h"

struct SystemBlockState {
    IData exit_code;  // word hart 0 stored to the exit word

    // Declared ahead for readers; driven by blocks of this area.
    CData hart_enable;             // bit k = hart k enabled
    CData hart_start_vec;          // bit k = start request for hart k
    IData hart_start_addr[4];      // 31 bits: halfword start address of hart k
    CData hart_ctl_a;              // bit k qualifies id_load_q and trap_park_q of hart k
};
