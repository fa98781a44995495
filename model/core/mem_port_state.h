// State of the core side of the memory ports: load/store requests, tag match, bank ports.
#pragma once

#include "verilated.h"

struct CoreMemPortState {

};
