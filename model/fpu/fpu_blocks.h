// Pieces of the FPUs' combinational datapath function defined beside the blocks they serve.
#pragma once

#include "Vtestbench__Syms.h"

// The division unit's start and the FPU-level result selection of both FPUs.
void fpu_datapath_eval(Vtestbench_processor_core& c);

// The FPUs' share of the core's time-zero settle: the same combinational functions the evaluation
// pass runs after the FPU registers (intake and result return, division output stage, exec
// functions, datapath, status unpack), evaluated from the registers as they stand.
void fpu_time_zero_settle(Vtestbench__Syms* __restrict vlSymsp);
