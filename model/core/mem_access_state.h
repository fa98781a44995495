// State of each hart's memory-access controller (store queue, data cache) and PMP checks.
#pragma once

#include "verilated.h"

struct MemAccessState {

    // Declared ahead for readers; driven by blocks of this area.
    CData pmp_fetch_fault[4];       // fetch not permitted
    CData pmp_fetch_lock_fault[4];  // fetch not permitted by a locked entry
};
