// State of the hart datapath's per-cycle blocks, one copy per hart.
#pragma once

#include "verilated.h"

struct HartDatapathState {

};
