// Skipping the datapath of a hart held in reset (see hart_quiet.h; its check, which the pass inlines,
// is in hart_quiet_checks.h).
#include "hart/hart_quiet.h"

#include "Vtestbench__Syms.h"

unsigned vt_hart_quiet::open(Vtestbench__Syms* __restrict vlSymsp) {
    HartQuiet& q = vlSymsp->hartQuiet;
    const Vtestbench_processor_core& c = vlSymsp->core;
    unsigned mask = 0;
    for (int k = 0; k < 4; ++k) {
        if (!c.hart_rstn[k] && !vlSymsp->runAllBlocks) {
            mask |= 1u << k;
        } else {
            q.datapath[k].armed = false;
            q.streams[k].armed = false;
        }
    }
    return mask;
}

void vt_hart_quiet::settled(Vtestbench__Syms* __restrict vlSymsp) {
    for (HartStreamLines& r : vlSymsp->hartQuiet.streams) r.armed = false;
}
