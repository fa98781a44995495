// Skipping the blocks of a hart held in reset (see hart_quiet.h).
#include "hart/hart_quiet.h"

#include <cstring>
#include <initializer_list>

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

// The stages of hart k hold their reset values: its reset is low and the pipeline registers and
// decode last ran in reset.
inline bool stagesInReset(const HartQuiet& q, const Vtestbench_processor_core& c, int k) {
    return !c.hart_rstn[k] && q.pipeline[k].armed && q.decode[k].armed;
}

// A block held while the stages are in reset, with its declared inputs packed in one word.
inline bool heldWithStages(HartQuiet& q, HartHeldBlock& b, const Vtestbench_processor_core& c, int k,
                           std::uint64_t inputs) {
    if (held(b, !stagesInReset(q, c, k), b.inputs == inputs)) return true;
    b.inputs = inputs;
    return false;
}

// Bytes packed into one word, one byte each.
inline std::uint64_t pack(std::initializer_list<CData> bytes) {
    std::uint64_t w = 0;
    for (CData b : bytes) w = (w << 8) | b;
    return w;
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
            q.memRequest[k].armed = false;
            q.requestExport[k].armed = false;
            q.nextPc[k].armed = false;
            q.issueCtrl[k].armed = false;
            q.commitCtrl[k].armed = false;
            q.datapath[k].armed = false;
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

bool vt_hart_quiet::memRequestHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartQuiet& q = vlSymsp->hartQuiet;
    return heldWithStages(q, q.memRequest[k], c, k, pack({c.exc_valid[k], c.retire[k]}));
}

bool vt_hart_quiet::requestExportHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    return heldWithStages(q, q.requestExport[k], vlSymsp->core, k, 0);
}

bool vt_hart_quiet::nextPcHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartQuiet& q = vlSymsp->hartQuiet;
    const CData fault = ((c.user_mode >> k) & 1) ? c.pmp_data_fault[k] : c.pmp_data_lock_fault[k];
    return heldWithStages(q, q.nextPc[k], c, k, fault);
}

bool vt_hart_quiet::issueCtrlHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartQuiet& q = vlSymsp->hartQuiet;
    return heldWithStages(q, q.issueCtrl[k], c, k,
                          pack({c.fetch_access_fault[k], c.bus_access_error[k], c.fp_disabled_fault[k],
                                c.irq_accept[k], c.data_access_fault[k], c.bound_fault[k], c.mem_permit[k]}));
}

bool vt_hart_quiet::commitCtrlHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartQuiet& q = vlSymsp->hartQuiet;
    const CData halted = (c.hart_halted >> k) & 1;
    const CData gate = (c.hart_gate_vec >> k) & 1;
    const CData regReq = (c.ise_reg_req_vec >> k) & 1;
    return heldWithStages(q, q.commitCtrl[k], c, k,
                          pack({halted, gate, regReq, c.run_permit[k], c.multicycle_idle[k], c.ise_permit[k],
                                c.mem_permit[k], c.resp_permit[k]}));
}
