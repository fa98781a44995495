// Next program counter of each hart, the privilege-filtered faults of its memory-stage
// instruction, the data-address bound check, and hart 3's data PMP check.
#include "Vtestbench__Syms.h"
#include "hart/pmp_memo.h"
#include "replicas.h"
#include "frame/bits.h"

namespace {

constexpr IData kPcMask = 0x7FFFFFFFu;  // program counters are 31-bit halfword addresses



[[gnu::always_inline]] inline void hart_next_pc_eval(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const bool user = bit(c.user_mode, k);
    const bool trap = (c.irq_entry_q[k] | c.exc_entry_q[k]) != 0;
    const bool dBranch = c.id_branch[k];
    const bool dJump = c.id_jump[k];
    const bool dMret = c.id_mret[k];
    const IData target = c.id_target[k];
    const bool correct = c.branch_not_taken[k];

    // 1.-2. Redirect and next PC.
    // Wrong path: the decode stage's instruction was fetched behind a branch that the memory stage
    // corrected (the pipeline's cancel flag); it is dropped and must not steer the fetch.
    const bool wrongPath = c.mem_req_done[k];
    const bool redirect = ((dBranch || dJump) && !correct && !wrongPath && !c.ex_redirect[k]) || trap;
    IData next;
    if (trap) next = c.csr_mtvec[k] >> 1;
    else if (redirect && dMret) next = c.csr_mepc[k] >> 1;
    else if (redirect) next = target >> 1;
    else if (correct) next = (c.alu_pc[k] + 2) & kPcMask;
    else next = (c.if_pc[k] + 2) & kPcMask;
    c.next_pc[k] = next;
    c.hart_next_pc[k] = next;

    // 3. Misaligned control-transfer target.
    c.target_misaligned[k] = dMret ? bit(c.csr_mepc[k], 1) : ((dBranch || dJump) && bit(target, 1));

    // 4. Effective rounding mode.
    const IData rm = c.mem_fpu_rm[k] & 7;
    const IData rmWord = (rm == 7) ? (c.csr_fcsr_out[k] & 0xE0u) : ((rm << 5) & 0xE0u);
    c.fpu_rm_word[k] = rmWord;
    c.hart_fpu_rm_word[k] = rmWord;

    // 5. Privilege filtering.
    const bool fetchFault = user ? (c.mem_pmp_fetch_fault[k] || c.mem_mret[k]) : c.mem_pmp_fetch_lock_fault[k];
    c.fetch_access_fault[k] = fetchFault;
    // A store to the ROM's or the RAM's address range beyond the memory's 4 MiB reaches no memory: a
    // store access fault, taken here, as the store leaves (the bus reports its write's error only
    // after the store queue has let the store retire). A ROM store inside the ROM that is not
    // allowed is dropped without one.
    const auto beyond = [](IData a) {
        const unsigned top = a >> 28;
        return top <= 1 ? (a & 0xFFC00000u) != 0 : (top - 4u < 4u && (a & 0xBFC00000u) != 0);
    };
    const bool storeBeyond = c.mem_store_type[k] != 0 && beyond(c.mem_addr[k]);
    // The bank memory holds no reservation: a load-reserved or store-conditional there is an
    // access fault (a load fault for the load-reserved, a store fault for the store-conditional).
    const bool bankReserved = c.mem_bank[k] && (c.mem_lr[k] || c.mem_sc[k]);
    c.data_access_fault[k] = ((user ? c.pmp_data_fault[k] : c.pmp_data_lock_fault[k]) | storeBeyond | bankReserved) != 0;
    c.wfi_user_fault[k] = c.mem_wfi[k] && user;

    // 6. Floating point while the unit is off.
    c.fp_disabled_fault[k] = c.mem_fp_state_use[k] && !bit(c.fp_enabled, k);

    // 7. Interrupt acceptance.
    c.irq_accept[k] = (bit(c.mstatus_mie, k) || user) && c.mem_plain[k];  // user mode always admits

    // 8. Bound check of x2-based loads and stores (inclusive window, unsigned).
    const IData addr = c.mem_addr[k];
    c.bound_fault[k] = (c.mem_load_type[k] | c.mem_store_type[k]) != 0 && c.mem_rs1_is_x2[k]
                       && bit(c.csr_bound_en, k)
                       && (addr < c.csr_bound_lo[k] || addr > c.csr_bound_hi[k]);

    // 9. FENCE.I request toward the core system block.
    c.fence_i_req = with_bit(c.fence_i_req, k, c.mem_fence_i[k] && !fetchFault);
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_next_pc, hart_next_pc_eval, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_next_pc, hart_next_pc_eval, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_next_pc, hart_next_pc_eval, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_next_pc, hart_next_pc_eval, 3)
VT_EACH(_multiclk__core__hart_next_pc, hart_next_pc_eval, 4)

// Hart 3's data PMP check sits at its own place in the schedule; it is the other harts' design.
void Vtestbench_processor_core::_multiclk__core__hart3_pmp_data_check(Vtestbench__Syms* __restrict vlSymsp) {
    hart_pmp_data_check(vlSymsp, 3);
}
