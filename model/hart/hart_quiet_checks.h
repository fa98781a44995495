// The checks of the blocks of a hart held in reset (hart_quiet.h declares what each reads): inline, so
// that the pass, which calls each with a constant hart number, runs them in place.
#pragma once

#include "Vtestbench__Syms.h"

namespace vt_hart_quiet {
namespace detail {

// A block with reset byte `rstn` at its trigger: skipped when its last run was in reset and the
// reset is still low (and its declared inputs, compared by the caller, are the same); otherwise it
// runs, and a run in reset arms the record.
// Every run it lets through counts in `runs` (HartQuiet::runs[k]: the derived blocks' inputs may move).
[[gnu::always_inline]] inline bool held(HartHeldBlock& q, bool rstn, bool sameInputs, std::uint64_t& runs) {
    if (rstn) {
        q.armed = false;
        ++runs;
        return false;
    }
    if (q.armed && sameInputs) {
        ++q.skipped;
        return true;
    }
    q.armed = true;
    ++runs;
    return false;
}

// The stages of hart k hold their reset values: its reset is low and the pipeline registers and
// decode last ran in reset.
[[gnu::always_inline]] inline bool stagesInReset(const HartQuiet& q, const Vtestbench_processor_core& c, int k) {
    return !c.hart_rstn[k] && q.pipeline[k].armed && q.decode[k].armed;
}

// A block held while the stages are in reset, with its declared inputs packed in one word.
[[gnu::always_inline]] inline bool heldWithStages(HartQuiet& q, HartHeldBlock& b, const Vtestbench_processor_core& c,
                                                  int k, std::uint64_t inputs) {
    if (held(b, !stagesInReset(q, c, k), b.inputs == inputs, q.runs[k])) return true;
    b.inputs = inputs;
    return false;
}

// Two bytes packed into one word, one byte each.
[[gnu::always_inline]] inline std::uint64_t pack2(CData a, CData b) { return (std::uint64_t{a} << 8) | b; }

}  // namespace detail

[[gnu::always_inline]] inline bool memHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    return detail::held(vlSymsp->hartQuiet.mem[k], vlSymsp->core.hart_mem_rstn[k], true, vlSymsp->hartQuiet.runs[k]);
}

[[gnu::always_inline]] inline bool pipelineHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    const Vtestbench_processor_core& c = vlSymsp->core;
    const IData ldBankLo = c.ld_bank_lo[k];
    const IData cmPcHalf = c.cm_pc_half[k];
    const bool same = ((q.pipelineLdBankLo[k] ^ ldBankLo) | (q.pipelineCmPcHalf[k] ^ cmPcHalf)) == 0;
    if (detail::held(q.pipeline[k], c.hart_rstn[k], same, q.runs[k])) return true;
    q.pipelineLdBankLo[k] = ldBankLo;
    q.pipelineCmPcHalf[k] = cmPcHalf;
    return false;
}

[[gnu::always_inline]] inline bool decodeHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    const Vtestbench_processor_core& c = vlSymsp->core;
    const IData trapPc = c.pipe_trap_pc[k];
    // The two resets it holds low are edge signals: they count among its inputs, as they must still
    // hold the values its reset path writes.
    const bool same = q.decodeTrapPc[k] == trapPc && !(c.hart_mem_rstn[k] | c.hart_ise_rstn[k]);
    if (detail::held(q.decode[k], c.hart_rstn[k], same, q.runs[k])) return true;
    q.decodeTrapPc[k] = trapPc;
    return false;
}

[[gnu::always_inline]] inline bool executeHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartExecuteInputs& r = q.executeInputs[k];
    // The write port's index and word, and the source index compared with it, count only while the
    // port is enabled (recorded as 0 while it is off).
    const CData fpWrEn = c.fp_wr_en[k];
    const QData fpWrData = fpWrEn ? c.fp_wr_data[k] : 0;
    const CData fpWrIndex = fpWrEn ? c.fp_wr_index[k] : 0;
    const CData rs1PortIdx = fpWrEn ? c.ex_rs1_port_idx[k] : 0;
    const QData differ = (r.rf64A ^ c.core_bank_rf64_rdata_a[k]) | (r.fpWrData ^ fpWrData)
                         | (r.imm ^ c.ex_imm[k]) | (r.rf32B ^ c.core_bank_rf32_rdata_b[k]) | (r.rs1Wt ^ c.rf_rs1_wt[k])
                         | (r.immOp ^ c.ex_imm_op[k]) | (r.upperImm ^ c.ex_upper_imm[k]) | (r.rs2Idx ^ c.ex_rs2_idx[k])
                         | (r.isUnsigned ^ c.ex_unsigned[k]) | (r.unsignedB ^ c.ex_unsigned_b[k])
                         | (r.branchCond ^ c.ex_branch_cond[k]) | (r.fpWrEn ^ fpWrEn) | (r.fpWrIndex ^ fpWrIndex)
                         | (r.rs1PortIdx ^ rs1PortIdx);
    // In reset only while the pipeline registers and decode hold their reset values.
    if (detail::held(q.execute[k], !detail::stagesInReset(q, c, k), differ == 0, q.runs[k])) return true;
    r.rf64A = c.core_bank_rf64_rdata_a[k];
    r.fpWrData = fpWrData;
    r.imm = c.ex_imm[k];
    r.rf32B = c.core_bank_rf32_rdata_b[k];
    r.rs1Wt = c.rf_rs1_wt[k];
    r.immOp = c.ex_imm_op[k];
    r.upperImm = c.ex_upper_imm[k];
    r.rs2Idx = c.ex_rs2_idx[k];
    r.isUnsigned = c.ex_unsigned[k];
    r.unsignedB = c.ex_unsigned_b[k];
    r.branchCond = c.ex_branch_cond[k];
    r.fpWrEn = fpWrEn;
    r.fpWrIndex = fpWrIndex;
    r.rs1PortIdx = rs1PortIdx;
    return false;
}

[[gnu::always_inline]] inline bool memRequestHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartQuiet& q = vlSymsp->hartQuiet;
    return detail::heldWithStages(q, q.memRequest[k], c, k, detail::pack2(c.exc_valid[k], c.retire[k]));
}

[[gnu::always_inline]] inline bool requestExportHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    return detail::heldWithStages(q, q.requestExport[k], vlSymsp->core, k, 0);
}

[[gnu::always_inline]] inline bool nextPcHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartQuiet& q = vlSymsp->hartQuiet;
    const CData fault = ((c.user_mode >> k) & 1) ? c.pmp_data_fault[k] : c.pmp_data_lock_fault[k];
    return detail::heldWithStages(q, q.nextPc[k], c, k, fault);
}

[[gnu::always_inline]] inline bool issueCtrlHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartQuiet& q = vlSymsp->hartQuiet;
    const std::uint64_t in = (std::uint64_t{c.fetch_access_fault[k]} << 48) | (std::uint64_t{c.bus_access_error[k]} << 40)
                             | (std::uint64_t{c.fp_disabled_fault[k]} << 32) | (std::uint64_t{c.irq_accept[k]} << 24)
                             | (std::uint64_t{c.data_access_fault[k]} << 16) | (std::uint64_t{c.bound_fault[k]} << 8)
                             | c.mem_permit[k];
    return detail::heldWithStages(q, q.issueCtrl[k], c, k, in);
}

[[gnu::always_inline]] inline bool commitCtrlHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartQuiet& q = vlSymsp->hartQuiet;
    // This hart's bits of the three vectors, then five bytes.
    const unsigned vecs = ((c.hart_halted >> k) & 1) | (((c.hart_gate_vec >> k) & 1) << 1)
                          | (((c.ise_reg_req_vec >> k) & 1) << 2);
    const std::uint64_t in = (std::uint64_t{vecs} << 40) | (std::uint64_t{c.run_permit[k]} << 32)
                             | (std::uint64_t{c.multicycle_idle[k]} << 24) | (std::uint64_t{c.ise_permit[k]} << 16)
                             | (std::uint64_t{c.mem_permit[k]} << 8) | c.resp_permit[k];
    return detail::heldWithStages(q, q.commitCtrl[k], c, k, in);
}

// The skip of a held hart's datapath (hart/hart_quiet.h). An edge at which none of the datapath's
// conditional loads (hart/hart_datapath.cpp) fires writes only copies: of its own registers, which
// nothing but those loads changes, and of the declared inputs below. A run at such an edge is
// recorded; a later edge with no conditional load and the same declared inputs would write what is
// already there.
[[gnu::always_inline]] inline bool datapathHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    HartHeldBlock& b = vlSymsp->hartQuiet.datapath[k];
    // Every conditional load of the datapath: its condition, or a byte without which it cannot
    // fire (the burst buffer steps only with a count, a start or a push; the FFT loads only outside
    // its idle state; the refill way moves only with a finished fill or a tag hit).
    const unsigned loads =
        c.ise_issue[k] | c.ise_burst_rx_count[k] | c.ise_start[k] | c.ise_burst_push[k] | c.retire[k]
        | ((c.mem_permit[k] == 0) & (c.wb_sc[k] != 0)) | c.ise_reg_req_pending[k] | c.ex_to_mem[k] | c.id_to_ex[k]
        | c.wb_load_type[k] | c.mem_dword_ld_hi[k] | (c.mem_entry_flag >> k & 1) | c.ex_zero_c[k] | c.mem_req[k]
        | c.m_fp_en[k] | c.fp_wr_rs3_hit[k] | c.ex_fma_hold_q[k] | c.fft_ram_we[k] | c.fft_twiddle_req[k]
        | ((c.fft_bus_grant & c.fft_bus_resp[2]) >> k & 1) | (c.fft_state[k] & 3) | c.fft_req_new_q[k]
        | c.fft_reg_req[k] | c.mac_dev7_pulse[k] | c.hart_ctrl_req[k] | c.mac_fill_done[k] | (c.mem_tag_hit[k] & 3);
    HartStreamLines& lines = vlSymsp->hartQuiet.streams[k];
    if (loads) {
        b.armed = false;
        lines.armed = false;  // the full datapath steps the sample streams' lines too
        ++vlSymsp->hartQuiet.runs[k];
        return false;
    }
    // The declared inputs: what the rest reads from outside its own registers.
    HartDatapathInputs& r = vlSymsp->hartQuiet.datapathInputs[k];
    const IData differ = (r.iseCmd[0] ^ c.ise_cmd_regs[0]) | (r.iseCmd[1] ^ c.ise_cmd_regs[1])
                         | (r.iseCmd[2] ^ c.ise_cmd_regs[2]) | (r.memAddr ^ c.mem_addr[k])
                         | (r.fftRamWdata ^ c.fft_ram_wdata[k]) | (r.lramIndex ^ c.lram_index[k])
                         | (r.lramRdEn ^ c.lram_rd_en[k]) | (r.dev7Sel ^ c.hart_ocd_dev7_sel[k])
                         | (r.dev8Sel ^ c.hart_ocd_dev8_sel[k]);
    if (b.armed && differ == 0) {
        ++b.skipped;
        return true;
    }
    b.armed = true;
    lines.armed = false;
    ++vlSymsp->hartQuiet.runs[k];
    r.iseCmd[0] = c.ise_cmd_regs[0];
    r.iseCmd[1] = c.ise_cmd_regs[1];
    r.iseCmd[2] = c.ise_cmd_regs[2];
    r.memAddr = c.mem_addr[k];
    r.fftRamWdata = c.fft_ram_wdata[k];
    r.lramIndex = c.lram_index[k];
    r.lramRdEn = c.lram_rd_en[k];
    r.dev7Sel = c.hart_ocd_dev7_sel[k];
    r.dev8Sel = c.hart_ocd_dev8_sel[k];
    return false;
}

// Derived blocks (`HART_DERIVED` in the generator): combinational blocks of hart k, each the only
// writer of its outputs, whose inputs are outputs of the held blocks above (of hart k, counted in
// HartQuiet::runs[k] whenever their checks let them run while the hart is held, and at every settle)
// and a few declared bytes from elsewhere, compared here. Only called while hart k is held (the pass
// finds it so at `open`, which drops the records of the others): a run arms the record; a later
// pass with no run of those blocks since and the same declared bytes would write what is there.
namespace detail {
[[gnu::always_inline]] inline bool derivedHeld(HartDerivedBlock& b, std::uint64_t runs, std::uint64_t inputs) {
    if (b.armed && b.runs == runs && b.inputs == inputs) {
        ++b.skipped;
        return true;
    }
    b.armed = true;
    b.runs = runs;
    b.inputs = inputs;
    return false;
}
}  // namespace detail

// The issue enable (hart/hart_issue.cpp) reads the memory-access controller's ready, load-done and
// error bits of hart k (memory-access controller), the response stage's flags and the trap PC hold
// (pipeline registers), the double-word halves (decode) and the response's memory class (datapath).
// No declared bytes from elsewhere.
[[gnu::always_inline]] inline bool issueEnableHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    return detail::derivedHeld(q.issueEnable[k], q.runs[k], 0);
}

// The local RAM's index (hart/hart_issue.cpp) reads the request's address and word (request export;
// hart 3's: its decode) and the memory-access controller's refill and control-read words. No
// declared bytes from elsewhere.
[[gnu::always_inline]] inline bool localRamIndexHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    return detail::derivedHeld(q.localRamIndex[k], q.runs[k], 0);
}

// The ALU result (hart/hart_commit.cpp) reads the memory stage's operands, operation and FP operand
// (datapath), the wait-for-FPU flag, the integer FPU request and the multiply/divide outputs
// (pipeline registers), the store-conditional and trap-entry flags (decode), the kill and
// multiply/divide start (issue control) and the interrupt accept (next PC); declared from elsewhere:
// the FPU's done bit and result word of hart k.
[[gnu::always_inline]] inline bool aluResultHeld(Vtestbench__Syms* __restrict vlSymsp, int k) {
    HartQuiet& q = vlSymsp->hartQuiet;
    const Vtestbench_processor_core& c = vlSymsp->core;
    const bool done = (c.fpu_done_vec >> k) & 1;
    // The done bit rides in the count's top bit, which a count never reaches.
    const std::uint64_t runs = q.runs[k] | (std::uint64_t{done} << 63);
    return detail::derivedHeld(q.aluResult[k], runs, c.fpu_wb_data[k]);
}

}  // namespace vt_hart_quiet
