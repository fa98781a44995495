// Pieces of the FPUs' combinational datapath function defined beside the blocks they serve.
#pragma once

#include "Vtestbench_processor_core.h"

// The division unit's start and the FPU-level result selection of both FPUs.
void fpu_datapath_eval(Vtestbench_processor_core& c);
