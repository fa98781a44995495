// The convergence loops of the evaluation entry: repeat a pass until it reports no change,
// ending the process when more than 1000 passes would be needed.
#pragma once

#include "verilated.h"

namespace vt {

constexpr int kConvergeLimit = 1000;

// Ordinary loop: pass, then the bound test, while the pass reported a change.
template <typename Pass>
inline void eval_until_stable(Pass&& pass) {
    int loops = 0;
    QData change;
    do {
        change = pass();
        if (VL_UNLIKELY(++loops > kConvergeLimit)) {
            VL_FATAL_MT("Vtestbench_main", 56, "", "Verilated model didn't converge");
        }
    } while (VL_UNLIKELY(change));
}

// Start-up loop: the same bound, with its own message.
template <typename Pass>
inline void settle_until_stable(Pass&& pass) {
    int loops = 0;
    QData change;
    do {
        ++loops;
        change = pass();
        if (VL_UNLIKELY(loops > kConvergeLimit)) {
            VL_FATAL_MT("Vtestbench_main", 69, "", "Verilated model didn't DC converge");
        }
    } while (VL_UNLIKELY(change));
}

}  // namespace vt
