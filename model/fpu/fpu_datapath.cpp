// The combinational datapath function of both FPUs (it also computes the atomic operations' ALU).
#include "Vtestbench__Syms.h"
#include "fpu/amo_alu.h"
#include "fpu/fpu_blocks.h"

// Runs the atomic operations' ALU on every pass but the FPU datapath only while fpuQuiet.skip is
// clear, then closes the pass.
void Vtestbench_processor_core::_combo__core__fpu_datapath(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    amo_alu_eval(c);
    if (!vlSymsp->fpuQuiet.skip) fpu_datapath_eval(c);
    vt_fpu_quiet::pass_end(vlSymsp);
}

// The op_queues step is not among these calls, so what dispatch puts in element 0 is not yet moved
// towards the last elements the datapath selects from.
void fpu_time_zero_settle(Vtestbench__Syms* __restrict vlSymsp) {
    using C = Vtestbench_processor_core;
    C::_multiclk__core__fpu_dispatch(vlSymsp);
    C::_sequent__core__fpu0_flags(vlSymsp);
    C::_sequent__core__fpu1_flags(vlSymsp);
    C::_multiclk__core__fpu0_exec(vlSymsp);
    C::_multiclk__core__fpu1_exec(vlSymsp);
    C::_combo__core__fpu_datapath(vlSymsp);
    C::_multiclk__core__fpu_status_unpack(vlSymsp);
}
