// Skipping the blocks of a hart held in reset (see hart_quiet.h).
#include "hart/hart_quiet.h"

#include <cstring>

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
            q.execute[k].armed = false;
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

bool vt_hart_quiet::executeHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartExecuteInputs in;
    std::memset(&in, 0, sizeof in);  // padding included: the records are compared as bytes
    in.rf64A = c.core_bank_rf64_rdata_a[k];
    in.imm = c.ex_imm[k];
    in.rf32B = c.core_bank_rf32_rdata_b[k];
    in.rs1Wt = c.rf_rs1_wt[k];
    in.immOp = c.ex_imm_op[k];
    in.upperImm = c.ex_upper_imm[k];
    in.rs2Idx = c.ex_rs2_idx[k];
    in.isUnsigned = c.ex_unsigned[k];
    in.unsignedB = c.ex_unsigned_b[k];
    in.branchCond = c.ex_branch_cond[k];
    in.fpWrEn = c.fp_wr_en[k];
    if (in.fpWrEn) {
        in.fpWrData = c.fp_wr_data[k];
        in.fpWrIndex = c.fp_wr_index[k];
        in.rs1PortIdx = c.ex_rs1_port_idx[k];
    }
    // In reset only while the pipeline registers and decode hold their reset values.
    const CData inReset = !c.hart_rstn[k] && q.pipeline[k].armed && q.decode[k].armed;
    const bool same = std::memcmp(&in, &q.executeInputs[k], sizeof in) == 0;
    if (held(q.execute[k], !inReset, same)) return true;
    std::memcpy(&q.executeInputs[k], &in, sizeof in);
    return false;
}
