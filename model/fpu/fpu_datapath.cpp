// The combinational datapath function of both FPUs (it also computes the atomic operations' ALU).
#include "Vtestbench__Syms.h"
#include "fpu/amo_alu.h"
#include "fpu/fpu_blocks.h"

void Vtestbench_processor_core::_combo__core__fpu_datapath(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    amo_alu_eval(c);
    fpu_datapath_eval(c);
}
