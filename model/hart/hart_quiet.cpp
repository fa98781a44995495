// Skipping the blocks of a hart held in reset (see hart_quiet.h).
#include "hart/hart_quiet.h"

#include "Vtestbench__Syms.h"

namespace {

// A block with reset byte `rstn` at its trigger: skipped when its last run was in reset and the
// reset is still low (and its declared inputs, compared by the caller, are the same); otherwise it
// runs, and a run in reset arms the record.
inline bool held(HartHeldBlock& q, CData rstn, bool sameInputs) {
    if (rstn) {
        q.armed = false;
        return false;
    }
    if (q.armed && sameInputs) {
        ++q.skipped;
        return true;
    }
    q.armed = true;
    return false;
}

}  // namespace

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
        }
    }
    return mask;
}

bool vt_hart_quiet::memHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    return held(vlSymsp->hartQuiet.mem[k], vlSymsp->core.hart_mem_rstn[k], true);
}

bool vt_hart_quiet::pipelineHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    const Vtestbench_processor_core& c = vlSymsp->core;
    const IData ldBankLo = c.ld_bank_lo[k];
    const IData cmPcHalf = c.cm_pc_half[k];
    const bool same = q.pipelineLdBankLo[k] == ldBankLo && q.pipelineCmPcHalf[k] == cmPcHalf;
    if (held(q.pipeline[k], c.hart_rstn[k], same)) return true;
    q.pipelineLdBankLo[k] = ldBankLo;
    q.pipelineCmPcHalf[k] = cmPcHalf;
    return false;
}

bool vt_hart_quiet::decodeHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    const Vtestbench_processor_core& c = vlSymsp->core;
    const IData trapPc = c.pipe_trap_pc[k];
    // The two resets it holds low are edge signals: they count among its inputs, as they must still
    // hold the values its reset path writes.
    const bool same = q.decodeTrapPc[k] == trapPc && !c.hart_mem_rstn[k] && !c.hart_ise_rstn[k];
    if (held(q.decode[k], c.hart_rstn[k], same)) return true;
    q.decodeTrapPc[k] = trapPc;
    return false;
}
