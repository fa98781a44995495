// The evaluation entry's two loops around a pass routine. Vtestbench::eval runs them with the
// evaluation pass (_eval); the differential test runs the same loops with its reference pass.
#pragma once

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "Vtestbench_change.h"
#include "Vtestbench_converge.h"

namespace vt {

// Start-up: the initial blocks once, then settle, pass and change detection until stable.
template <typename Pass>
inline void start_up(Vtestbench__Syms* __restrict vlSymsp, Pass&& pass) {
    vlSymsp->__Vm_didInit = true;
    Vtestbench::_eval_initial(vlSymsp);
    settle_until_stable([vlSymsp, &pass] {
        Vtestbench::_eval_settle(vlSymsp);
        pass(vlSymsp);
        return Vtestbench::_change_request(vlSymsp);
    });
}

// One host call: start-up on the first call, then passes until change detection is quiet.
template <typename Pass>
inline void eval_model(Vtestbench__Syms* __restrict vlSymsp, Pass&& pass) {
    if (VL_UNLIKELY(!vlSymsp->__Vm_didInit)) start_up(vlSymsp, pass);
    eval_until_stable([vlSymsp, &pass] {
        pass(vlSymsp);
        return vtestbench_change_detect_after_pass(vlSymsp);
    });
}

}  // namespace vt
