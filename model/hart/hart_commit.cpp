// Memory-stage close of each hart: result select, write-back select, commit control and the
// exception flags.
#include "Vtestbench__Syms.h"
#include "replicas.h"
#include "hart/control_codes.h"
#include "frame/bits.h"

namespace {



// Works out the hart's result word from the operands load_memory_stage latched, and raises the
// multiplier or divider start. hart_wb_select reads alu_result, so for the same hart it has to run
// after this.
[[gnu::always_inline]] inline void hart_alu_result(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;

    // 1. Next value of the wait-for-FPU flag.
    if (c.alu_flag_q[k]) {
        // Once the wait is on, it lasts until any one of these four events ends it; a new
        // mem_fpu_int_req is not looked at meanwhile.
        c.fpu_wait_next[k] = !(bit(c.fpu_done_vec, k) || c.fault_kill[k] || c.irq_accept[k] || c.trap_entry[k]);
    } else {
        c.fpu_wait_next[k] = c.mem_fpu_int_req[k];
    }

    // 2.-4. Result by operation code.
    CData mulStart = 0, divStart = 0;
    // More than an adder output: load_memory_stage also puts shift results and the CSR address in
    // alu_sum, so those operations need no case of their own below.
    const QData sum = c.alu_sum[k];
    IData result = static_cast<IData>(sum);
    const IData a = c.alu_a[k];
    const IData b = c.alu_b[k];
    const IData muldiv = c.muldiv_hi_sel[k] ? c.muldiv_out_hi[k] : c.muldiv_out_lo[k];
    switch (c.alu_op[k] & 0x1F) {
    case decode::kAluOr: result = a | b; break;
    case decode::kAluAnd: result = a & b; break;
    case decode::kAluXor: result = a ^ b; break;
    case decode::kAluSetLess: {
        // Bit 32 of the 33-bit sum carries the comparison, and alu_unsigned inverts its meaning:
        // with bit 32 at 1 the result is 1 for a signed compare and 0 for an unsigned one.
        IData r = (sum >> 32) & 1;
        if (c.alu_unsigned[k]) r ^= 1;
        result = r;
        break;
    }
    case decode::kAluPassB: result = b; break;
    case decode::kAluMul:
        result = muldiv;
        // muldiv_go passes through only under the matching operation code, so at most one of the
        // two starts is raised and both stay 0 for other codes.
        mulStart = c.muldiv_go[k];
        break;
    case decode::kAluDiv:
        result = muldiv;
        divStart = c.muldiv_go[k];
        break;
    case decode::kAluFpBits: result = static_cast<IData>(c.fp_rs1_value[k]); break;
    case decode::kAluPassA: result = a; break;
    case decode::kAluFpuResult: result = static_cast<IData>(c.fpu_wb_data[k]); break;
    default: break;  // every other code keeps the sum word
    }

    // 5. A store-conditional reads 1 here whatever its code.
    if (c.mem_sc[k]) result = 1;
    // For a store-conditional the 1 is provisional: load_response_stage takes the hart's
    // csr_sc_result bit instead when wb_sc is set and mem_permit is 0.
    c.alu_result[k] = result;
    c.mul_start[k] = mulStart;
    c.div_start[k] = divStart;
}

[[gnu::always_inline]] inline void hart_wb_select(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    // The pending flag counts as well as mem_custom because load_response_stage also loads
    // cm_result from wb_data while a register request is pending, even without a retirement.
    c.wb_data[k] = (c.mem_custom[k] | c.ise_reg_req_pending[k]) != 0 ? c.ise_result[k] : c.alu_result[k];
}

[[gnu::always_inline]] inline void hart_commit_ctrl(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const bool halted = bit(c.hart_halted, k);  // 1: the hart may run
    const bool completionAllowed = (c.adv_hist[k] >> 1) & 1;
    const bool busError = c.bus_access_error[k];

    // The permits, the idle flag and the memory-stage valid bit are truth values (0 or 1, as their
    // writers store them): they are combined as bytes, with no branch per term.
    const unsigned ready = c.multicycle_idle[k] & c.ise_permit[k];
    const unsigned permitted = static_cast<unsigned>(halted) & c.mem_permit[k];
    const bool done = static_cast<unsigned>(completionAllowed) & c.run_permit[k] & ready;
    const bool retire = c.mem_valid[k] & static_cast<unsigned>(done);
    const bool memLoad = ready & permitted & bit(c.hart_gate_vec, k) & static_cast<unsigned>(c.pipe_hold_q[k] != 0);
    // Leaves out ready, so a busy multi-cycle unit holds back the memory-stage load but not this
    // one.
    const bool respLoad = permitted & c.resp_permit[k];
    c.mem_stage_done[k] = done;
    c.retire[k] = retire;
    c.mem_stage_load[k] = memLoad;
    c.mem_stage_load_b[k] = memLoad;
    c.resp_stage_load[k] = respLoad;
    c.fp_load_wb[k] = !busError && c.wb_fp_write[k] && respLoad;
    // A request bit sets the flag, and it then holds until the hart retires an instruction; while
    // it is set, further request bits have no effect.
    c.ise_reg_pending_next[k] = c.ise_reg_req_pending[k] ? !retire : bit(c.ise_reg_req_vec, k);
    // Replaces bit k alone, since the four harts share this vector and each call must keep the
    // others' bits.
    c.retire_vec = with_bit(c.retire_vec, k, retire);
    c.irq_commit[k] = !busError && c.irq_accept[k] && retire;
    // An mret counts only when it retires outside user mode, with neither fetch fault nor a bus
    // error.
    c.mret_vec = with_bit(c.mret_vec, k,
                         c.mem_mret[k] && !(c.mem_pmp_fetch_lock_fault[k] || c.mem_fetch_fault[k])
                             && !(busError || bit(c.user_mode, k)) && retire);
}

// Exception flags of the four harts, each from its own conditions only, computed for the four at
// once on lane words (frame/bits.h: byte k is hart k's; every term is tested for not 0).
[[gnu::always_inline]] inline void hart_exception_flags(Vtestbench_processor_core& c) {
    using hart_lanes::load;
    using hart_lanes::nz;
    const hart_lanes::Lanes busError = nz(load(c.bus_access_error));
    // A fault flag counts only beside an access of its own stage: data_access_fault needs a
    // memory-stage load or store type, and a bus error needs a wb_ one.
    const hart_lanes::Lanes accessFault =
        (nz(load(c.data_access_fault)) & nz(load(c.mem_store_type) | load(c.mem_load_type)))
        | (busError & nz(load(c.wb_store) | load(c.wb_load_type)));
    // Every other cause, unless an accepted interrupt takes precedence.
    const hart_lanes::Lanes other =
        nz(load(c.mem_target_misaligned) | load(c.mem_fetch_fault) | load(c.fetch_access_fault)
           | load(c.wb_bus_error) | load(c.mem_illegal_access) | load(c.bound_fault) | load(c.alu_illegal)
           | load(c.mem_unmapped_access) | load(c.csr_illegal) | load(c.user_access_fault)
           | load(c.wfi_user_fault) | load(c.fp_disabled_fault) | load(c.mem_ebreak)
           | load(c.mem_load_misaligned) | load(c.mem_store_misaligned) | load(c.mem_ecall));
    // Access faults stay outside the interrupt mask, so an accepted interrupt hides the other
    // causes but not these.
    const hart_lanes::Lanes pending = accessFault | (other & ~nz(load(c.irq_accept)) & hart_lanes::kOnes);
    hart_lanes::store(c.exc_pending, pending);
    // exc_pending ignores whether the memory stage holds a valid instruction; exc_valid adds that
    // condition.
    hart_lanes::store(c.exc_valid, pending & nz(load(c.mem_valid)));
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_alu_result, hart_alu_result, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_alu_result, hart_alu_result, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_alu_result, hart_alu_result, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_alu_result, hart_alu_result, 3)
VT_EACH(_multiclk__core__hart_alu_result, hart_alu_result, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_wb_select, hart_wb_select, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_wb_select, hart_wb_select, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_wb_select, hart_wb_select, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_wb_select, hart_wb_select, 3)
VT_EACH(_multiclk__core__hart_wb_select, hart_wb_select, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_commit_ctrl, hart_commit_ctrl, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_commit_ctrl, hart_commit_ctrl, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_commit_ctrl, hart_commit_ctrl, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_commit_ctrl, hart_commit_ctrl, 3)
VT_EACH(_multiclk__core__hart_commit_ctrl, hart_commit_ctrl, 4)

void Vtestbench_processor_core::_multiclk__core__hart_exception_flags(Vtestbench__Syms* __restrict vlSymsp) {
    hart_exception_flags(vlSymsp->core);
}
