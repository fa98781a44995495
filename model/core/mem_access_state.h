// State of each hart's memory-access controller (store queue, data cache) and PMP checks.
#pragma once

#include "verilated.h"

struct MemAccessState {
    // Declared ahead for readers; driven by blocks of this area.
    CData mac_bus_lr_out;          // bit k: hart k's bus request is a load-reserved
    CData mac_bus_sc_out;          // bit k: hart k's bus request is a store-conditional
    CData mac_bus_amo_out[4];      // atomic-operation code of hart k's bus request
    CData mac_bus_word_out[4];     // beat index of hart k's bus request
    CData mac_stores_pending_out;  // bit k: hart k has stores still to write
};
