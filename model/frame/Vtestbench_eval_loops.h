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

// One host call of the model as it runs its own pass: as eval_model, except that a pass after
// which nothing watched moved but the console receivers' bit clocks' sampled copies is followed by
// the receive-clock pass instead of a whole pass (Vtestbench::_eval_receive_clocks says why the
// two leave the same state). The same bound on the passes.
template <typename Pass, typename ReceivePass>
inline void eval_model_receive_clocks(Vtestbench__Syms* __restrict vlSymsp, Pass&& pass, ReceivePass&& receive_pass) {
    if (VL_UNLIKELY(!vlSymsp->__Vm_didInit)) start_up(vlSymsp, pass);
    bool receive_only = false;
    eval_until_stable([vlSymsp, &pass, &receive_pass, &receive_only] {
        if (receive_only)
            receive_pass(vlSymsp);
        else
            pass(vlSymsp);
        const QData change = vtestbench_change_detect_receive_clocks(vlSymsp);
        receive_only = change == kReceiveClocksMoved;
        return change;
    });
}

}  // namespace vt
