// Skipping the blocks of a hart held in reset (see hart_quiet.h; the per-block checks, which the pass
// inlines, are in hart_quiet_checks.h).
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
            q.mem[k].armed = false;
            q.pipeline[k].armed = false;
            q.decode[k].armed = false;
            q.execute[k].armed = false;
            q.memRequest[k].armed = false;
            q.requestExport[k].armed = false;
            q.nextPc[k].armed = false;
            q.issueCtrl[k].armed = false;
            q.commitCtrl[k].armed = false;
            q.datapath[k].armed = false;
            q.streams[k].armed = false;
            q.issueEnable[k].armed = false;
            q.localRamIndex[k].armed = false;
            q.aluResult[k].armed = false;
        }
    }
    return mask;
}

void vt_hart_quiet::settled(Vtestbench__Syms* __restrict vlSymsp) {
    for (std::uint64_t& n : vlSymsp->hartQuiet.runs) ++n;
    for (HartStreamLines& r : vlSymsp->hartQuiet.streams) r.armed = false;
}
