// State of the hart pipeline's registered stages, one copy per hart.
#pragma once

#include "verilated.h"

struct HartPipelineState {

};
