// Issue control of each hart's memory stage: permits, kill terms, multi-cycle and RAZE-DAV
// starts, next values of four pipeline flags, the FPU request packing, the device-7/8 start
// handshakes and the data-cache port select.
#include "Vtestbench__Syms.h"
#include "replicas.h"
#include "hart/control_codes.h"
#include "frame/bits.h"

#include <cstring>

namespace {



[[gnu::always_inline]] inline void hart_issue_enable(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const bool strobe = bit(c.mac_load_done_out, k);
    const bool error = bit(c.mac_error_out, k);
    c.mem_permit[k] = bit(c.mac_ready_out, k) && (c.mem_dword_ld_hi[k] | c.mem_dword_st_hi[k]) == 0;
    c.bus_access_error[k] = ((strobe && error) || c.trap_pc_hold[k]) && c.cm_rom_ram[k]
                            && (c.wb_store[k] | c.wb_amo[k] | c.wb_load_type[k]) != 0;
    c.bus_error_next[k] = strobe ? error : (c.trap_pc_hold[k] && !c.exc_entry_q[k]);
}

[[gnu::always_inline]] inline void hart_issue_ctrl(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const bool faultKill = (c.fetch_access_fault[k] | c.mem_fetch_fault[k] | c.bus_access_error[k]
                            | c.fp_disabled_fault[k]) != 0;
    const bool kill = faultKill || c.irq_accept[k] || c.trap_entry[k];
    c.fault_kill[k] = faultKill;
    const bool killAccess = kill || c.data_access_fault[k] || c.bound_fault[k];
    c.mem_ld_cancel = with_bit(c.mem_ld_cancel, k, killAccess || c.mem_load_misaligned[k]);
    c.mem_st_cancel = with_bit(c.mem_st_cancel, k, killAccess || c.mem_store_misaligned[k]);
    // (The request waits while the stage may not complete: see the pipeline's pending flag.)
    const CData word = static_cast<CData>(((c.mem_fpu_op[k] & 0x3F) << 1) | (c.fpu_req_pending[k] & 1));
    c.hart_fpu_op[k] = (kill || !c.mem_permit[k]) ? static_cast<CData>(word & 0x7E) : word;

    const bool completionAllowed = (c.adv_hist[k] >> 1) & 1;
    const bool go = completionAllowed && c.mem_permit[k] && !c.trap_entry[k] && !faultKill;
    const bool muldivGo = go && (c.ctl_q_a[k] | c.ctl_q_b[k]) != 0;
    c.ise_issue[k] = go && c.ctl_q_c[k];
    c.muldiv_go[k] = muldivGo;
    c.multicycle_idle[k] = c.mul_idle[k] && c.div_idle[k]
                           && (c.mul_busy_q[k] | c.div_busy_q[k] | c.mem_fpu_int_req[k] | c.alu_flag_q[k]) == 0 && !muldivGo;
    c.fetch_started_next[k] = (c.id_valid_q[k] || bit(c.hart_start_vec, k)
                               || (bit(c.hart_flag_vec, k) && bit(c.hart_gate_vec, k) && c.mem_permit[k]
                                   && c.pipe_hold_q[k]))
                              && !bit(c.startup_seq[k], 2);
}

[[gnu::always_inline]] inline void hart_stall_flags(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const bool runPermit = c.mem_permit[k] && c.pipe_hold_q[k] && bit(c.hart_gate_vec, k)
                           && bit(c.hart_halted, k);
    c.run_permit[k] = runPermit;
    c.run_permit_b[k] = runPermit;
    const bool first = c.mem_bank_ok[k];
    c.fp_mem_first_next[k] = !(runPermit && first)
                             && ((c.ex_load_type[k] != 0 && c.ex_frd_write[k]) || c.ex_store_type[k] == decode::kAccessDouble || first);
}

[[gnu::always_inline]] inline void hart_issue_valid(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const bool isePermit = c.ise_ready[k] && !c.ise_issue[k] && !c.valid_flag_q[k];
    c.ise_permit[k] = isePermit;
    c.resp_permit[k] = isePermit && c.wb_valid[k] && bit(c.hart_gate_vec, k) && c.pipe_hold_q[k];
}

[[gnu::always_inline]] inline void hart_fpu_issue_ok(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    // A trap squashes an FPU operation whose request has not reached the FPU (the request of the
    // trap's own clock is masked, and so is one a fault or an interrupt killed earlier). An operation
    // the FPU has taken belongs to an instruction that retired (or runs again after the handler): its
    // result and flags still come back, so the flag stays set until they do. Dropping it let the
    // next FP instruction after the handler take the destination register and send its request
    // while the FPU was still busy: the first result landed in the wrong register.
    const bool taken = c.fpu_arb_req_op[k >> 1][k & 1] & 1;
    bool pending;
    if (c.trap_entry[k]) pending = c.mem_fp_write[k] && taken;
    else pending = c.ex_fpu[k] ? !c.mem_redirect[k] : c.mem_fp_write[k];
    c.fpu_pending_next[k] = pending && !bit(c.fpu_done_vec, k);
}

[[gnu::always_inline]] inline void hart_mem_flag_pair(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const bool sel = c.hart_ocd_dev7_sel[k];
    const bool busy = c.hart_ctrl_busy[k];
    c.hart_ctrl_req_new[k] = sel && !busy;
    c.hart_ctrl_req_active[k] = sel || busy;
}

[[gnu::always_inline]] inline void hart_fft_flag_pair(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const bool sel = c.hart_ocd_dev8_sel[k];
    const bool busy = c.fft_req_busy[k];
    c.fft_req_new[k] = sel && !busy;
    c.fft_req_active[k] = sel || busy;
}

[[gnu::always_inline]] inline void hart_local_ram_index(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const bool refill = ((c.mac_store64_ways[k] & 3) | c.mac_fill_active[k]) != 0;
    const IData req = c.ldst_req_addr[k];
    c.hart_dcache_wdata[k] = refill ? c.mac_data_word[k] : c.ldst_req_wdata[k];
    c.hart_dcache_widx[k] = refill ? static_cast<SData>(c.mac_data_index[k] & 0x1FF)
                                   : static_cast<SData>((req >> 2) & 0x1FF);
    const bool ctlRead = (c.mac_fill_done[k] | c.mac_load64_hi[k]) != 0;
    c.hart_dcache_ridx[k] = static_cast<SData>(((ctlRead ? c.mac_addr[k] : req) >> 2) & 0x1FF);
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_issue_enable, hart_issue_enable, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_issue_enable, hart_issue_enable, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_issue_enable, hart_issue_enable, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_issue_enable, hart_issue_enable, 3)
VT_EACH(_multiclk__core__hart_issue_enable, hart_issue_enable, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_issue_ctrl, hart_issue_ctrl, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_issue_ctrl, hart_issue_ctrl, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_issue_ctrl, hart_issue_ctrl, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_issue_ctrl, hart_issue_ctrl, 3)
VT_EACH(_multiclk__core__hart_issue_ctrl, hart_issue_ctrl, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_stall_flags, hart_stall_flags, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_stall_flags, hart_stall_flags, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_stall_flags, hart_stall_flags, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_stall_flags, hart_stall_flags, 3)
VT_EACH(_multiclk__core__hart_stall_flags, hart_stall_flags, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_issue_valid, hart_issue_valid, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_issue_valid, hart_issue_valid, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_issue_valid, hart_issue_valid, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_issue_valid, hart_issue_valid, 3)
VT_EACH(_multiclk__core__hart_issue_valid, hart_issue_valid, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_fpu_issue_ok, hart_fpu_issue_ok, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_fpu_issue_ok, hart_fpu_issue_ok, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_fpu_issue_ok, hart_fpu_issue_ok, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_fpu_issue_ok, hart_fpu_issue_ok, 3)
VT_EACH(_multiclk__core__hart_fpu_issue_ok, hart_fpu_issue_ok, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_mem_flag_pair, hart_mem_flag_pair, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_mem_flag_pair, hart_mem_flag_pair, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_mem_flag_pair, hart_mem_flag_pair, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_mem_flag_pair, hart_mem_flag_pair, 3)
VT_EACH(_multiclk__core__hart_mem_flag_pair, hart_mem_flag_pair, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_fft_flag_pair, hart_fft_flag_pair, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_fft_flag_pair, hart_fft_flag_pair, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_fft_flag_pair, hart_fft_flag_pair, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_fft_flag_pair, hart_fft_flag_pair, 3)
VT_EACH(_multiclk__core__hart_fft_flag_pair, hart_fft_flag_pair, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_local_ram_index, hart_local_ram_index, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_local_ram_index, hart_local_ram_index, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_local_ram_index, hart_local_ram_index, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_local_ram_index, hart_local_ram_index, 3)
VT_EACH(_multiclk__core__hart_local_ram_index, hart_local_ram_index, 4)

void Vtestbench_processor_core::_multiclk__core__fpu_op_pack(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    // The four harts' words as lanes: requester r of FPU j is hart 2j + r, so the [FPU][requester]
    // bytes are the lanes as they lie.
    static_assert(sizeof c.fpu_req_op == sizeof(hart_lanes::Lanes), "four harts' bytes");
    const hart_lanes::Lanes ops = hart_lanes::load(c.hart_fpu_op) & 0x7F7F7F7Fu;
    std::memcpy(c.fpu_req_op, &ops, sizeof ops);
    // Closed up in two steps: each FPU's two requesters into its 16-bit half, then the halves.
    const IData pairs = (ops & 0x007F007Fu) | ((ops >> 1) & 0x3F803F80u);
    c.fpu_op_vec = (pairs & 0x3FFFu) | ((pairs >> 2) & 0x0FFFC000u);
    c.fpu_op_pair[0] = static_cast<SData>(pairs & 0x3FFF);
    c.fpu_op_pair[1] = static_cast<SData>(pairs >> 16);
}
