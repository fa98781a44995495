// State of core control: CSRs, interrupts, on-chip debug, clock fan-out.
#pragma once

#include "verilated.h"

struct CoreControlState {

};
