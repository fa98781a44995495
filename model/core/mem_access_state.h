// State of each hart's memory-access controller (store queue, data cache) and PMP checks.
#pragma once

#include "verilated.h"

struct MemAccessState {

};
