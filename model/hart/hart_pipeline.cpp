// Hart pipeline-register function: fetch address and fetched pair, program counters, the start-up
// sequence, the reset stretchers of the FFT engine and Viterbi decoder, the execute-, memory- and
// write-back-stage registers, the pipeline-control flags, the multiply and divide unit, the
// register-write stage with its load formatting, and the trap cause.
//
// Every register loads from the values that registers and combinational signals had before the
// edge; the stages are therefore updated from the last one to the first, so that each stage reads
// its predecessor before that one changes. The outputs are recomputed afterwards, reset included.
#include "Vtestbench__Syms.h"
#include "frame/kept_records.h"
#include "hart_muldiv.h"
#include "replicas.h"
#include "hart/control_codes.h"
#include "frame/bits.h"
#include "hart/hart_step.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr IData kResetPc = 0x80;         // byte address 0x100
constexpr CData kStartSelect = 0x1;      // bit k = 1: hart k starts at the reset PC, not at a start address
constexpr uint32_t kNop = 0x00000013;    // addi x0, x0, 0
constexpr IData kPcMask = 0x7FFFFFFFu;


// Address region of the access in the execute stage, one bit per region, from the address's top
// four bits (a CSR access is local whatever its address).
constexpr CData kRegionRom = 1, kRegionRam = 2, kRegionBank = 4, kRegionApb = 8, kRegionLocal = 16;
constexpr CData kRegionOf[16] = {kRegionRom, kRegionRom, 0, 0, kRegionRam, kRegionRam, kRegionRam, kRegionRam,
                                 0, 0, 0, 0, 0, kRegionBank, kRegionApb, kRegionLocal};
inline CData region_of(IData addr, bool csr) { return csr ? kRegionLocal : kRegionOf[addr >> 28]; }

// Hart k's bit of a per-hart vector by the hart's mask (1 << k, formed once): a test of the mask
// instead of a shift by k at every use.
[[gnu::always_inline]] inline bool has(unsigned v, unsigned mask) { return (v & mask) != 0; }
[[gnu::always_inline]] inline CData with_mask(CData v, unsigned mask, bool b) {
    return static_cast<CData>((v & ~mask) | (b ? mask : 0u));
}

// The stages' tied-off registers (ex_zero_a-c, mem_zero_a-b, wb_zero_a-c) load 0 in reset and at
// every load of their stage, and no other block writes them: they hold 0 from the model's start, so
// only the reset writes them.
[[gnu::cold, gnu::noinline]] void reset_registers(Core& c, int k) {
    // Fetch, program counters, start-up and reset stretchers.
    c.if_pc[k] = kResetPc; c.id_pc[k] = 0; c.ex_pc[k] = 0; c.if_words[k] = 0; c.if_tag_hit[k] = 0;
    c.fetch_pc_out[k] = kResetPc; c.if_word0[k] = 0; c.if_word1[k] = 0;
    c.id_rs1_value[k] = 0;
    c.startup_stage0[k] = 1; c.startup_stage1[k] = 1; c.startup_stage2[k] = 1;
    c.fft_rst_sync[k] = 0; c.fft_rst_done[k] = 0; c.viterbi_rst_sync[k] = 0; c.viterbi_rst_done[k] = 0;
    // Execute stage and read indices.
    c.ex_link[k] = 0; c.ex_mul[k] = 0; c.ex_div[k] = 0; c.ex_muldiv[k] = 0; c.ex_branch[k] = 0;
    c.ex_fence[k] = 0; c.ex_fence_i[k] = 0; c.ex_instr_bits[k] = 0; c.ex_csr[k] = 0; c.ex_custom[k] = 0;
    c.ex_mret[k] = 0; c.ex_wfi[k] = 0; c.ex_amo_op[k] = 0; c.ex_fetch_fault[k] = 0; c.ex_jump_reg[k] = 0;
    c.ex_fstore_data[k] = 0; c.ex_fp_src[k] = 0; c.ex_fpu_op[k] = 0; c.ex_fpu[k] = 0; c.ex_fma_hold[k] = 0;
    c.ex_zero_a[k] = 0; c.ex_zero_b[k] = 0; c.ex_zero_c[k] = 0;
    c.rf_rd_index_a[k] = 0; c.rf_rd_index_b[k] = 0; c.fp_rd_index_a_q[k] = 0; c.fp_rd_index_b_q[k] = 0;
    // Memory stage.
    c.mem_valid[k] = 0; c.mem_load_type[k] = 0; c.mem_store_type[k] = 0; c.mem_req_load_type[k] = 0;
    c.mem_req_store_type[k] = 0; c.mem_req_be[k] = 0; c.mem_sys_load[k] = 0; c.mem_sys_be[k] = 0;
    c.mem_apb_load_type[k] = 0; c.mem_apb_be[k] = 0; c.mem_ecall[k] = 0; c.mem_ebreak[k] = 0; c.mem_csr[k] = 0;
    c.mem_custom[k] = 0; c.mem_mret[k] = 0; c.mem_wfi[k] = 0; c.mem_plain[k] = 0; c.mem_lr[k] = 0;
    c.mem_amo_op[k] = 0; c.mem_branch_taken[k] = 0; c.mem_target_misaligned[k] = 0; c.mem_addr_unmapped[k] = 0;
    c.mem_fence[k] = 0; c.mem_fence_i[k] = 0; c.mem_local[k] = 0; c.mem_local_width_fault[k] = 0;
    c.mem_bank[k] = 0; c.mem_fetch_fault[k] = 0; c.mem_rs1_is_x2[k] = 0; c.mem_pmp_fetch_fault[k] = 0;
    c.mem_pmp_fetch_lock_fault[k] = 0; c.mem_fpu_int_op[k] = 0; c.mem_fp_load_write[k] = 0; c.mem_fpu_op[k] = 0;
    c.mem_fpu_rm[k] = 0; c.mem_fp_state_use[k] = 0; c.mem_fp_write[k] = 0; c.mem_bank_ok[k] = 0;
    c.mem_store_data[k] = 0; c.mem_branch_resolved[k] = 0; c.mem_zero_a[k] = 0; c.mem_zero_b[k] = 0;
    c.fpu_req_pending[k] = 0;
    // The memory stage's vectors follow its registers, which only reset and the stage's loads move.
    const unsigned kb = 1u << k;
    c.mem_ebreak_vec = with_mask(c.mem_ebreak_vec, kb, false);
    c.mem_be_vec = with_mask(c.mem_be_vec, kb, false);
    c.mem_load_vec = with_mask(c.mem_load_vec, kb, false);
    // Write-back stage.
    c.wb_valid[k] = 0; c.wb_rd[k] = 0; c.wb_load[k] = 0; c.wb_load_type[k] = 0; c.wb_amo[k] = 0;
    c.wb_store[k] = 0; c.wb_fault[k] = 0; c.wb_fp_write[k] = 0; c.wb_zero_a[k] = 0; c.wb_zero_b[k] = 0;
    c.wb_zero_c[k] = 0; c.wb_bus_error[k] = 0;
    // Pipeline control.
    c.hart_go_seen[k] = 0; c.id_load_q[k] = 1; c.trap_park_q[k] = 0; c.adv_hist0[k] = 1; c.adv_hist1[k] = 1;
    c.adv_hist[k] = 3;
    c.step_flag_q[k] = 0; c.commit_gate_q[k] = 0; c.mem_req_done[k] = 0; c.jalr_rs1_clear_q[k] = 0;
    c.irq_entry_q[k] = 0; c.exc_entry_q[k] = 0; c.pipe_hold_q[k] = 1; c.id_valid_q[k] = 0;
    c.rf_rw_clash_q[k] = 0; c.fp_wr_en_q[k] = 0; c.fp_rs3_hit_q[k] = 0; c.ex_fma_hold_q[k] = 0;
    c.fpu_state_q[k] = 0; c.ctl_q_a[k] = 0; c.ctl_q_b[k] = 0; c.ctl_q_c[k] = 0; c.alu_flag_q[k] = 0;
    c.hold_flag_q[k] = 0; c.valid_flag_q[k] = 0;
    // Register-write stage and trap cause.
    c.rf_wr_index[k] = 0; c.rf_commit[k] = 0; c.rf_wr_en_q[k] = 0; c.rf_wr_index_q[k] = 0;
    c.rf_wr_data_q[k] = 0; c.wb_result_q[k] = 0; c.rf_ld_type[k] = 0; c.rf_ld_addr[k] = 0; c.wb_ld_sys[k] = 0;
    c.rf_ld_sys[k] = 0; c.rf_ld_bank[k] = 0; c.rf_ld_local[k] = 0; c.rf_ld_apb[k] = 0; c.sys_rdata_sel[k] = 0;
    c.fp_wb_index[k] = 0; c.fp_wb_en[k] = 0; c.trap_cause[k] = 0; c.trap_pc_hold[k] = 0;
    c.hart_rf32_wr_index[k] = 0; c.hart_trap_cause[k] = 0;
    hart_muldiv::reset(c, k);
}

// Cause code of the trap taken by the memory-stage instruction, first match wins.
[[gnu::cold, gnu::noinline]] IData trap_code(const Core& c, int k) {
    const bool data_fault = c.data_access_fault[k];
    const bool resp_fault = c.bus_access_error[k];
    // The response stage's access is the older one: its bus error outranks the memory stage's
    // access fault (a faulting load reports 5 even with a faulting store right behind it).
    if (resp_fault && c.wb_store[k]) return 7;
    if (resp_fault && c.wb_load_type[k]) return 5;
    // An atomic memory operation that the PMP refuses is a store access fault.
    if (data_fault && (c.mem_store_type[k] || c.mem_amo_op[k])) return 7;
    if (data_fault && c.mem_load_type[k]) return 5;
    if (c.irq_accept[k] || c.mem_target_misaligned[k]) return 0;
    if (c.mem_fetch_fault[k] || c.fetch_access_fault[k]) return 1;
    if (c.mem_illegal_access[k] || c.csr_illegal[k] || c.user_access_fault[k]
        || c.wb_bus_error[k] || c.bound_fault[k] || c.mem_unmapped_access[k] || c.alu_illegal[k]
        || c.wfi_user_fault[k] || c.fp_disabled_fault[k])
        return 2;
    if (c.mem_ebreak[k]) return 3;
    if (c.mem_load_misaligned[k]) return 4;
    if (c.mem_store_misaligned[k]) return 6;
    if (c.mem_ecall[k]) return bit(c.user_mode, k) ? 8 : 11;
    return 0;
}

// Whether the start-up sequence has ended and both reset stretchers have run out: their registers
// and outputs then keep their values at every edge until the hart's next reset. A model that runs
// every block in full steps them anyway.
[[gnu::always_inline]] inline bool started(const Core& c, int k, bool full) {
    return !full && c.startup_seq[k] == 0 && !c.startup_rf_init[k] && (c.fft_rst_done[k] & c.viterbi_rst_done[k])
           && (c.fft_rst_sync[k] & c.viterbi_rst_sync[k]) == 7;
}

// One rising edge out of reset; false when the multiply and divide units took their idle edge.
// `kCase`: the blocks' own edge (0) or a busy-hart step's copy (hart/hart_step.h: the advancing, the
// stalled, the partial, the access or the redirect clock), the values its case fixes taken as constants.
template <unsigned kCase>
[[gnu::always_inline]] inline bool clock_edge(Core& c, const Vtestbench_amba_apb0_peripherals& apb0, int k, bool full,
                                              bool steady) {
    constexpr bool kStep = kCase != hart_step::kBlocks;
    constexpr bool kAdvancing = kCase == hart_step::kAdvancingClock;
    constexpr bool kStalled = kCase == hart_step::kStalledClock;
    constexpr bool kQuiet = hart_step::quiet(kCase);
    constexpr bool kPlain = hart_step::plain(kCase);
    const bool trap = kStep ? false : c.trap_entry[k];
    const bool e_load = kAdvancing ? true : kStalled ? false : c.id_to_ex[k];
    const bool m_load = kAdvancing ? true : kStalled ? false : c.ex_to_mem[k];
    const bool w_load = kAdvancing ? true : kStalled ? false : c.retire[k];
    const bool redirect = hart_step::straight(kCase) ? false : c.mem_redirect[k];
    const bool ex_valid = c.ex_to_mem_valid[k];
    const IData old_rf_wr_index = c.rf_wr_index[k];
    const CData old_ex_fma_hold = c.ex_fma_hold[k];
    const unsigned kb = 1u << k;

    // ---- Trap cause and trap PC (read the memory and write-back stages as they stand) ----
    const bool taken = kStep ? false : (c.irq_commit[k] | c.exc_commit[k]) != 0;
    if (taken) {
        const IData cause = (c.irq_commit[k] ? 0x80000000u : 0u) | trap_code(c, k);
        c.trap_cause[k] = cause;
        c.hart_trap_cause[k] = cause;
    }
    if ((c.exc_entry_q[k] && has(c.hart_halted, kb)) || has(c.mem_ctl_flags, kb)) {
        c.trap_pc_hold[k] = c.bus_error_next[k];
    }

    // ---- Register-write stage ----
    const bool resp_fault = kPlain ? false : c.bus_access_error[k];
    const bool commit = c.resp_stage_load[k];
    c.rf_commit[k] = commit && c.wb_rd[k] != 0 && !resp_fault;
    if (commit) {
        const CData index = resp_fault ? 0 : c.wb_rd[k];
        c.rf_wr_index[k] = index;
        c.hart_rf32_wr_index[k] = index;
        if (kPlain || !c.wb_ld_apb[k]) c.wb_result_q[k] = c.cm_result[k];
    }
    c.rf_wr_en_q[k] = c.rf_wr_en[k];
    if (c.rf_wr_en[k]) {
        c.rf_wr_index_q[k] = static_cast<CData>(old_rf_wr_index);
        c.rf_wr_data_q[k] = static_cast<IData>(c.rf_wr_data[k]);
    }
    c.fp_wb_en[k] = c.fp_load_wb[k];
    if (c.fp_load_wb[k]) c.fp_wb_index[k] = c.cm_fp_rd[k];
    if (commit) c.rf_ld_type[k] = c.wb_load_type[k];
    const CData ld_sys = kQuiet ? 0 : c.wb_ld_sys[k], ld_bank = kQuiet ? 0 : c.wb_ld_bank[k];
    const CData ld_local = kQuiet ? 0 : c.wb_ld_local[k], ld_apb = kPlain ? 0 : c.wb_ld_apb[k];
    c.rf_ld_sys[k] = ld_sys;
    c.rf_ld_bank[k] = ld_bank;
    c.rf_ld_local[k] = ld_local;
    c.rf_ld_apb[k] = ld_apb;
    if ((ld_sys | ld_bank | ld_local | ld_apb) != 0) c.rf_ld_addr[k] = c.cm_addr[k] & 3;
    if (has(c.mem_ctl_flags, kb)) c.sys_rdata_sel[k] = c.hart_export_refill_way[k];

    // ---- Write-back stage (reads the memory stage before it moves) ----
    if (c.run_permit[k]) c.wb_valid[k] = c.mem_valid[k] & !(trap | taken);
    if (w_load) {
        const CData load_type = kQuiet ? 0 : c.mem_load_type[k], store_type = kQuiet ? 0 : c.mem_store_type[k];
        const bool access_fault = (c.data_access_fault[k] | c.bound_fault[k]) != 0;
        const bool accepted = c.ldst_issue[k] && !access_fault;
        c.wb_rd[k] = (c.exc_pending[k] | c.irq_accept[k]) != 0 ? 0 : c.alu_int_rd[k];
        c.wb_load[k] = load_type != 0 && !c.mem_fetch_fault[k];
        c.wb_load_type[k] = accepted ? load_type : 0;
        c.wb_amo[k] = kPlain ? false : c.mem_amo_op[k] != 0;
        c.wb_store[k] = store_type != 0 && accepted;
        c.wb_fault[k] = (c.mem_load_misaligned[k] | c.mem_store_misaligned[k] | c.mem_target_misaligned[k]
                         | c.data_access_fault[k] | c.mem_illegal_access[k] | c.csr_illegal[k] | c.wb_bus_error[k]
                         | c.bound_fault[k]) != 0;
        c.wb_fp_write[k] = c.mem_fp_load_write[k] && !(trap || taken);
    }
    if (w_load || !has(c.apb_req_ready, kb)) c.wb_bus_error[k] = apb0.apb_pslverr && !w_load;
    c.wb_ld_sys[k] = kAdvancing ? false : c.wb_load_type[k] != 0 && c.cm_rom_ram[k];

    // ---- Memory stage (reads the execute stage before it moves) ----
    if (c.mem_stage_load[k]) c.mem_valid[k] = ex_valid;
    if (c.m_load_en[k]) {
        const bool no_req = c.mem_req_done[k] || !ex_valid;
        const CData load_type = (no_req || redirect) ? 0 : c.ex_load_type[k];
        c.mem_req_load_type[k] = load_type;
        c.mem_req_store_type[k] = (no_req || redirect) ? 0 : c.ex_store_type[k];
        const CData be = no_req ? 0 : c.ex_req_be[k];
        c.mem_req_be[k] = be;
        c.mem_be_vec = with_mask(c.mem_be_vec, kb, be != 0);
        c.mem_load_vec = with_mask(c.mem_load_vec, kb, load_type != 0);
    }
    if (c.m_apb_en[k]) {
        const bool no_apb = c.ex_csr[k] || !c.ex_apb_req[k] || !(ex_valid && has(c.apb_req_ready, kb));
        c.mem_apb_load_type[k] = no_apb ? 0 : c.ex_load_type[k];
        c.mem_apb_be[k] = no_apb ? 0 : c.ex_req_be[k];
    }
    // The FENCE.I step: set when a FENCE.I enters the memory stage, cleared when the memory-access
    // controller answers. The execute stage has not moved in that clock, so its flag is not taken
    // then: a second FENCE.I waiting there would take the step again at every answer and never
    // enter itself.
    if (c.m_aux_en[k]) c.mem_fence_i[k] = (c.ex_fence_i[k] != 0) & !c.mem_fence_i[k];
    if (c.m_fp_en[k]) c.mem_fpu_rm[k] = c.ex_fp_rm[k];
    if (m_load || trap || has(c.fpu_done_vec, kb)) c.mem_fp_write[k] = c.fpu_pending_next[k];
    if (m_load || c.run_permit[k]) c.mem_bank_ok[k] = c.fp_mem_first_next[k];
    if ((c.mem_dword_ld_hi[k] | c.mem_dword_st_hi[k] | c.bank_ld64_next[k] | c.bank_st64_next[k]) != 0
        || (m_load && (c.ex_store_type[k] | c.ex_amo_op[k]) != 0)) {
        c.mem_store_data[k] = c.ex_req_wdata[k];
    }
    // The FPU request of the memory-stage operation goes out once the stage may complete (the
    // access before it has answered, without an error): sent earlier, the operation of an
    // instruction that a fault of that access squashes was carried out before the trap and again
    // after the handler's return. It waits pending until then, and a trap drops it.
    const bool req_sent = c.fpu_req_pending[k] && c.mem_permit[k];
    if (m_load || trap || req_sent) {
        c.fpu_req_pending[k] = (c.ex_fpu_op[k] & 1) && !redirect && !(trap || c.fpu_req_pending[k]);
    }
    if (m_load) {
        // The class of the entering access's own address (the next request address is the second
        // word's while a doubleword access to the bank memory issues its first).
        const CData r = region_of(c.ex_mem_addr[k], c.ex_csr[k]);
        const bool rom_or_ram = (r & (kRegionRom | kRegionRam)) != 0;
        const bool local = (r & kRegionLocal) != 0;
        const bool no_sys = c.ex_csr[k] || !ex_valid;
        const bool dropped = redirect || !ex_valid;
        c.mem_load_type[k] = c.ex_load_type[k];
        c.mem_store_type[k] = c.ex_store_type[k];
        c.mem_sys_load[k] = !no_sys && rom_or_ram && c.ex_load_type[k] != 0;
        c.mem_sys_be[k] = (!no_sys && rom_or_ram) ? c.ex_req_be[k] : 0;
        c.mem_ecall[k] = c.ex_ecall[k];
        const CData ebreak = c.ex_ebreak[k];
        c.mem_ebreak[k] = ebreak;
        c.mem_ebreak_vec = with_mask(c.mem_ebreak_vec, kb, ebreak);
        c.mem_csr[k] = c.ex_csr[k];
        c.mem_custom[k] = c.ex_custom[k];
        c.mem_mret[k] = c.ex_mret[k];
        c.mem_wfi[k] = c.ex_wfi[k];
        c.mem_plain[k] = (c.ex_custom[k] | redirect | c.ex_mul[k] | c.ex_div[k] | c.ex_muldiv[k]) == 0
                         && has(c.irq_take_q2, kb);
        c.mem_lr[k] = dropped ? 0 : c.ex_lr[k];
        c.mem_amo_op[k] = dropped ? 0 : c.ex_amo_op[k];
        if (c.ex_branch[k]) c.mem_branch_taken[k] = c.ex_branch_taken[k];
        c.mem_target_misaligned[k] = c.ex_target_misaligned[k] && !(c.ex_branch[k] && !c.ex_branch_taken[k]);
        c.mem_addr_unmapped[k] = r == 0;
        c.mem_fence[k] = c.ex_fence[k];
        c.mem_local[k] = local;
        const CData lt = c.ex_load_type[k], st = c.ex_store_type[k];
        c.mem_local_width_fault[k] = local && ((lt != decode::kAccessNone && lt != decode::kAccessWord)
                                                 || (st != decode::kAccessNone && st != decode::kAccessWord));
        c.mem_bank[k] = (r & kRegionBank) != 0;
        c.mem_fetch_fault[k] = c.ex_fetch_fault[k];
        c.mem_rs1_is_x2[k] = c.ex_rs1_idx[k] == 2;
        c.mem_pmp_fetch_fault[k] = c.pmp_fetch_fault[k];
        c.mem_pmp_fetch_lock_fault[k] = c.pmp_fetch_lock_fault[k];
        const decode::FpuOp op = decode::fpu_op_of(c.ex_fpu_op[k]);
        c.mem_fpu_int_op[k] = op == decode::kFpuToInt || op == decode::kFpuToUint || op == decode::kFpuClassify
                              || op == decode::kFpuCompare;
        c.mem_fp_load_write[k] = c.ex_frd_write[k] && !c.ex_fpu[k];
        c.mem_fpu_op[k] = c.ex_fpu_op[k] >> 1;
        c.mem_fp_state_use[k] = c.ex_fp_state_use[k];
        c.mem_branch_resolved[k] = c.ex_branch[k] && !trap;
    } else if (trap) {
        c.mem_branch_resolved[k] = 0;
    }

    // ---- Execute stage (reads the decoder outputs) ----
    if (e_load) {
        const IData w = c.id_instr[k];
        c.ex_pc[k] = c.id_pc[k];
        c.ex_link[k] = c.id_link[k];
        c.ex_mul[k] = c.id_mul[k];
        c.ex_div[k] = c.id_div[k];
        c.ex_muldiv[k] = c.id_muldiv[k];
        c.ex_branch[k] = c.id_branch[k];
        c.ex_fence[k] = c.id_fence[k];
        c.ex_fence_i[k] = c.id_fence_i[k];
        // Instruction bits 30, 14 and 5 as bits 0, 1 and 2.
        c.ex_instr_bits[k] = static_cast<CData>(((w >> 30) & 1) | (((w >> 14) & 1) << 1) | (((w >> 5) & 1) << 2));
        c.ex_csr[k] = c.id_csr[k];
        c.ex_custom[k] = c.id_custom[k];
        c.ex_mret[k] = c.id_mret[k];
        c.ex_wfi[k] = c.id_wfi[k];
        c.ex_amo_op[k] = c.id_amo_op[k];
        c.ex_fetch_fault[k] = c.id_fetch_fault[k];
        c.ex_jump_reg[k] = c.id_jump_reg[k];
        c.ex_fstore_data[k] = c.id_fstore_data[k];
        c.ex_fp_src[k] = c.id_fp_src[k];
        c.ex_fpu_op[k] = c.id_fpu_op[k];
        c.ex_fpu[k] = c.id_fpu[k];
    }
    if (c.id_busy[k]) c.ex_fma_hold[k] = c.id_fma_hold[k];
    if (c.id_read_new[k]) {
        c.rf_rd_index_a[k] = c.rf32_port_a_idx[k];
        c.rf_rd_index_b[k] = c.rf32_port_b_idx[k];
    }
    if (c.id_read_a[k]) {
        c.fp_rd_index_a_q[k] = c.rf_rd_idx_a[k];
        c.fp_rd_index_b_q[k] = c.rf_rd_idx_b[k];
    }

    // ---- Fetch and decode slot ----
    const CData seq = kStep ? 0 : c.startup_seq[k];
    if ((c.id_jump_reg[k] && !has(c.hart_halted, kb)) || !(c.id_ready[k] && c.jalr_rs1_clear_q[k])) {
        const bool fwd = c.rf_wr_en[k] && old_rf_wr_index == ((c.id_instr[k] >> 15) & 0x1F);
        c.id_rs1_value[k] = fwd ? static_cast<IData>(c.rf_wr_data[k]) : c.rf_rs1_wt[k];
    }
    if (c.id_step_b[k] || ((seq & 2) && !(seq & 1))) c.id_pc[k] = c.if_pc[k];
    const bool take_start = (seq & 1) && !bit(kStartSelect, k);
    // The system block sets a hart's start bit before it releases the hart's reset, so the start
    // request is pending at the first edge too; the start-up's first step decides that edge (hart 0
    // keeps its reset PC), and the request moves the fetch address only after it.
    const bool start_request = has(c.hart_start_vec, kb) && !c.hart_go_seen[k] && !(seq & 1);
    if (c.id_step[k] | take_start | start_request) {
        const IData pc = (take_start ? c.hart_start_pc[k] : c.next_pc[k]) & kPcMask;
        c.if_pc[k] = pc;
        c.fetch_pc_out[k] = pc;
    }
    if (c.fetch_hold[k]) {
        c.if_tag_hit[k] = c.ifetch_way[k] & 3;
        const QData words = trap ? ((QData{kNop} << 32) | kNop) : c.core_bank_1024w_rdata[k];
        c.if_words[k] = words;
        c.if_word0[k] = static_cast<IData>(words);
        c.if_word1[k] = static_cast<IData>(words >> 32);
    }
    if (!kStep && !steady) {
        if (seq & 1) c.startup_stage0[k] = 0;
        if (c.startup_rf_init[k]) c.startup_stage1[k] = 0;
        if ((seq & 4) && !(seq & 2)) c.startup_stage2[k] = 0;
        c.fft_rst_done[k] = c.fft_rst_sync[k] == 7;
        c.fft_rst_sync[k] = static_cast<CData>(((c.fft_rst_sync[k] << 1) | 1) & 7);
        c.viterbi_rst_done[k] = c.viterbi_rst_sync[k] == 7;
        c.viterbi_rst_sync[k] = static_cast<CData>(((c.viterbi_rst_sync[k] << 1) | 1) & 7);
    }

    // ---- Pipeline-control registers ----
    const bool fetch_ctl = has(c.fetch_ctl_vec, kb);
    const bool start_bit = has(c.hart_start_vec, kb);
    const bool step_bit = has(c.hart_step_vec, kb);
    if (fetch_ctl && c.hart_go_seen[k]) c.id_load_q[k] = c.id_step_b[k];
    if (c.hart_start_gate[k]) c.hart_go_seen[k] = 1;
    if (trap || fetch_ctl || start_bit) c.trap_park_q[k] = fetch_ctl && trap && !start_bit;
    if (!c.adv_hist1[k] || step_bit) c.step_flag_q[k] = step_bit;
    if (c.ex_advance_c[k]) {
        const CData hist0 = c.adv_hist0[k], next0 = c.id_ready[k];
        c.adv_hist1[k] = hist0;
        c.adv_hist0[k] = next0;
        c.adv_hist[k] = static_cast<CData>((hist0 << 1) | next0);
    }
    if (c.ex_advance_c[k]) {
        c.commit_gate_q[k] = c.id_ready_b[k] & c.ex_free[k] & !(trap | c.trap_entry_q[k]);
    }
    if (c.id_to_ex_b[k]) c.mem_req_done[k] = c.ex_advance_b[k];
    if (c.id_jump_reg[k]) c.jalr_rs1_clear_q[k] = c.id_rs1_clear[k];
    c.irq_entry_q[k] = c.fp_flag_next_a[k];
    c.exc_entry_q[k] = c.fp_flag_next_b[k];
    c.pipe_hold_q[k] = c.apb_idle_next[k];
    c.hold_flag_q[k] = c.apb_ack_next[k];
    c.id_valid_q[k] = c.fetch_started_next[k];
    c.valid_flag_q[k] = c.ise_issue[k];
    c.rf_rw_clash_q[k] = c.rf_wr_conflict[k];
    c.fp_wr_en_q[k] = c.fp_wr_en[k];
    c.fp_rs3_hit_q[k] = c.fp_wr_rs3_hit[k];
    c.ex_fma_hold_q[k] = old_ex_fma_hold;
    c.fpu_state_q[k] = (c.fpu_busy[k] >> 1) & 1;
    c.ctl_q_a[k] = c.mul_pend_next[k];
    c.ctl_q_b[k] = c.div_pend_next[k];
    c.ctl_q_c[k] = c.ise_pend_next[k];
    c.alu_flag_q[k] = c.fpu_wait_next[k];

    if (kPlain) {
        hart_muldiv::idle_edge(c, k);
        return false;
    }
    return hart_muldiv::edge(c, k, full);
}

// Write word of the register-write stage, with load alignment, extension and NaN-boxing (in the
// advancing and the partial clock's copies no load came back: the result word; in the access and the
// redirect clock's no peripheral load).
template <unsigned kCase>
[[gnu::always_inline]] inline QData write_word(const Core& c, int k) {
    if (hart_step::quiet(kCase)) return (QData{0xFFFFFFFFu} << 32) | c.wb_result_q[k];
    constexpr bool kPlain = hart_step::plain(kCase);
    IData src, second;
    bool formatted = true;
    if (c.rf_ld_sys[k]) {
        src = c.sys_rdata[k];
        second = c.ld_bank_word[k];
    } else if (c.rf_ld_bank[k]) {
        src = c.ld_lmem_word[k];
        second = c.ld_lmem_word2[k];
    } else {
        formatted = false;
        second = 0;
        if (c.rf_ld_local[k]) src = c.ld_local_word[k];
        else if (!kPlain && c.rf_ld_apb[k]) src = c.ld_apb_word[k];
        else src = c.wb_result_q[k];
    }
    const QData boxed_hi = QData{0xFFFFFFFFu} << 32;
    if (!formatted) return boxed_hi | src;
    const unsigned a = c.rf_ld_addr[k] & 3;
    switch (c.rf_ld_type[k]) {
        case 1: return boxed_hi | static_cast<IData>(static_cast<int32_t>(static_cast<int8_t>(src >> (8 * a))));
        case 5: return boxed_hi | ((src >> (8 * a)) & 0xFFu);
        case 2: return boxed_hi | static_cast<IData>(static_cast<int32_t>(static_cast<int16_t>((a & 2) ? src >> 16 : src)));
        case 6: return boxed_hi | (((a & 2) ? src >> 16 : src) & 0xFFFFu);
        case 7: return (QData{src} << 32) | second;
        default: return boxed_hi | src;
    }
}

template <unsigned kCase>
[[gnu::always_inline]] inline void update_outputs(Core& c, int k, bool muldiv_moved, bool steady) {
    constexpr bool kStep = kCase != hart_step::kBlocks;
    const unsigned kb = 1u << k;
    // Start-up and reset stretchers (the fetch words, the fetch address and the advance history
    // are written where their registers load, in reset and at the edge: nothing else moves them).
    if (!kStep && !steady) {
        const CData seq = static_cast<CData>((c.startup_stage2[k] << 2) | (c.startup_stage1[k] << 1) | c.startup_stage0[k]);
        c.startup_seq[k] = seq;
        c.startup_rf_init[k] = (seq & 2) && !(seq & 1);
        c.accel_rst_vec[0] = with_mask(c.accel_rst_vec[0], kb, c.fft_rst_done[k]);
        c.accel_rst_vec[1] = with_mask(c.accel_rst_vec[1], kb, c.viterbi_rst_done[k]);
    }

    // Stage outputs.
    c.mem_fpu_req_word[k] = static_cast<CData>((c.mem_fpu_op[k] << 1) | c.fpu_req_pending[k]);
    c.mem_load_req[k] = c.mem_req_load_type[k] != 0 && !c.mem_fetch_fault[k];
    c.mem_store_req[k] = c.mem_req_store_type[k] != 0 && !c.mem_fetch_fault[k];
    c.mem_sys_req[k] = (c.mem_load_req[k] && c.mem_bank[k]) || c.mem_sys_load[k];
    c.mem_sys_be_any[k] = c.mem_sys_be[k] != 0 || (c.mem_req_be[k] != 0 && c.mem_bank[k]);
    c.mem_bank_dword[k] = c.mem_bank[k] && (c.mem_req_load_type[k] == 7 || c.mem_req_store_type[k] == 7) && c.mem_bank_ok[k];
    c.mem_unmapped_access[k] = c.mem_addr_unmapped[k] && (c.mem_load_type[k] || c.mem_store_type[k]);
    c.mem_fpu_int_req[k] = c.fpu_req_pending[k] && c.mem_fpu_int_op[k];
    c.mem_fp_wr[k] = (c.mem_fp_write[k] | c.mem_fp_load_write[k]) != 0 && c.mem_valid[k];
    c.wb_fp_wr[k] = c.wb_fp_write[k] && c.wb_valid[k];

    // Register-write stage (the write index's and the trap cause's exports are written where their
    // registers load, in reset and at the edge: nothing else moves them).
    c.rf_wr_en[k] = (c.rf_commit[k] | c.startup_rf_init[k]) != 0;
    c.sys_rdata[k] = (c.sys_rdata_sel[k] & 2) ? c.ld_bank_hi[k] : c.ld_bank_lo[k];
    c.rf_wr_data[k] = write_word<kCase>(c, k);
    // A trap is committed by the memory-stage instruction as it retires, and entered in a later
    // clock; by then the next instruction may have entered the memory stage (killed), so the PC comes
    // from the retire stage's copy, which nothing but a retirement moves.
    c.pipe_trap_pc[k] = c.trap_pc_hold[k] ? c.cm_prev_pc[k] : (c.cm_pc_half[k] << 1);
    c.hart_rf32_wr_en = with_mask(c.hart_rf32_wr_en, kb, c.rf_wr_en[k]);
    c.hart_rf32_wr_data[k] = static_cast<IData>(c.rf_wr_data[k]);
    c.hart_trap_pc[k] = c.pipe_trap_pc[k];

    if (!hart_step::plain(kCase) && muldiv_moved) hart_muldiv::settle(c, k);
}

// One body for the six copies, the edge and the outputs in it; the busy-hart step's case takes the
// copy specialised for it.
[[gnu::noinline]] void hart_pipeline(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Core& c = vlSymsp->core;
    bool muldiv_moved = true;
    bool steady = false;
    if (!c.hart_rstn[k]) {
        reset_registers(c, k);
    } else if (const unsigned step = hart_step::takes(vlSymsp, c, k)) {
        if (step == hart_step::kAdvancingClock) {
            clock_edge<hart_step::kAdvancingClock>(c, vlSymsp->apb0, k, false, true);
            update_outputs<hart_step::kAdvancingClock>(c, k, false, true);
        } else if (step == hart_step::kPartialClock) {
            clock_edge<hart_step::kPartialClock>(c, vlSymsp->apb0, k, false, true);
            update_outputs<hart_step::kPartialClock>(c, k, false, true);
        } else if (step == hart_step::kAccessClock) {
            clock_edge<hart_step::kAccessClock>(c, vlSymsp->apb0, k, false, true);
            update_outputs<hart_step::kAccessClock>(c, k, false, true);
        } else if (step == hart_step::kRedirectClock) {
            clock_edge<hart_step::kRedirectClock>(c, vlSymsp->apb0, k, false, true);
            update_outputs<hart_step::kRedirectClock>(c, k, false, true);
        } else {
            muldiv_moved = clock_edge<hart_step::kStalledClock>(c, vlSymsp->apb0, k, false, true);
            update_outputs<hart_step::kStalledClock>(c, k, muldiv_moved, true);
        }
        return;
    } else {
        steady = started(c, k, !vt_kept::may_rest(vlSymsp));
        muldiv_moved = clock_edge<hart_step::kBlocks>(c, vlSymsp->apb0, k, !vt_kept::may_rest(vlSymsp), steady);
    }
    update_outputs<hart_step::kBlocks>(c, k, muldiv_moved, steady);
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_pipeline, hart_pipeline, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_pipeline, hart_pipeline, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_pipeline, hart_pipeline, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_pipeline, hart_pipeline, 3)
VT_EACH(_sequent__core__hart_pipeline, hart_pipeline, 4)
