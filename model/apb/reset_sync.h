// The release synchroniser shared by the four reset trees: asserted at once, released on the
// fourth clock edge after its input reset reads 1 with no hold condition.
#pragma once

#include "verilated.h"

// One evaluation of a synchroniser: run is 1 at a rising clock edge with the input reset at 1
// and the hold condition false. The output takes 1 when the shift register was already full,
// and a 1 shifts in (a full register with its output at 1 stays as it is); otherwise register and
// output clear.
inline void reset_release_step(CData& sync, CData& out, bool run) {
    if (run) {
        if (sync == 7 && out == 1) return;  // released: the register stays full, the output 1
        out = sync == 7;
        sync = static_cast<CData>(((sync << 1) | 1) & 7);
    } else {
        sync = 0;
        out = 0;
    }
}
