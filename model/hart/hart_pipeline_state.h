// State of the hart pipeline's registered stages, one copy per hart.
//
// Per-hart registers and outputs are arrays indexed by hart number; a 4-bit per-hart vector
// carries hart k in bit k. Program addresses are 31-bit halfword addresses (byte address = 2 x value).
#pragma once

#include "verilated.h"

struct HartPipelineState {
    // ---- Hart enable and start gate -------------------------------------------------------
    CData hart_enable_q[4];        // hart_enable bit sampled on the main clock
    CData hart_active;             // bit k = hart k's hart_enable_q
    CData hart_start_gate[4];   // start bit set and not yet taken

    // ---- Decode stage: registers ----------------------------------------------------------
    CData ex_alu_op[4];            // 5 bits
    CData ex_store_type[4];        // 3 bits
    CData ex_load_type[4];         // 3 bits
    CData ex_frd_write[4];
    CData ex_lr[4];
    CData ex_sc[4];
    CData ex_target_misaligned[4];
    CData ex_redirect[4];
    CData mem_redirect[4];
    CData mem_sc[4];
    CData wb_sc[4];
    IData mem_addr[4];
    CData mem_dword_ld_hi[4];
    CData mem_dword_st_hi[4];
    CData trap_entry_q[4];
    CData id_fetch_fault[4];
    CData ise_reg_req_pending[4];
    CData ise_rst_sync[4];         // 3 bits
    CData mem_rst_sync[4];         // 3 bits

    // ---- Decode stage: decoder outputs ----------------------------------------------------
    IData id_instr[4];
    CData id_rd[4];                // 5 bits
    CData id_rs2_index[4];         // 5 bits
    CData id_rs1_clear[4];
    CData id_alu_op[4];            // 5 bits
    CData id_use_imm[4];
    CData id_imm_s[4];
    CData id_imm_u[4];
    CData id_rd_write[4];          // 2 bits
    CData id_load_type[4];         // 3 bits
    CData id_store_type[4];        // 3 bits
    CData id_unsigned[4];
    CData id_mul[4];
    CData id_div[4];
    CData id_muldiv_hi[4];
    CData id_mul_su[4];
    CData id_muldiv[4];
    CData id_lr[4];
    CData id_sc[4];
    CData id_amo_op[4];            // 4 bits
    CData id_fpu[4];
    CData id_fpu_op[4];            // 7 bits
    CData id_fpu_rm[4];            // 3 bits
    CData id_frd_write[4];
    CData id_fp_src[4];
    CData id_fp_rs3[4];
    CData id_fma_hold[4];
    CData id_fstore[4];
    CData id_fstore_data[4];
    CData id_branch[4];
    CData id_branch_cond[4];       // 4 bits
    CData id_jump[4];
    CData id_jump_reg[4];
    CData id_link[4];
    CData id_ctrl_xfer[4];
    CData id_redirect[4];
    IData id_target[4];
    IData id_target_base[4];
    IData id_target_offset[4];
    CData id_csr[4];
    CData id_csr_set[4];
    CData id_csr_clear[4];
    CData id_ecall[4];
    CData id_ebreak[4];
    CData id_mret[4];
    CData id_wfi[4];
    CData id_fence[4];
    CData id_fence_i[4];
    CData id_custom[4];
    CData id_illegal[4];

    // ---- Decode stage: other outputs -------------------------------------------------------
    CData trap_entry[4];
    CData branch_not_taken[4];
    CData ex_fp_state_use[4];
    CData mem_load_misaligned[4];
    CData mem_store_misaligned[4];
    CData mem_bank_range_fault[4];
    CData mem_illegal_access[4];
    CData wb_ld_bank[4];
    CData wb_ld_apb[4];
    CData wb_ld_local[4];
    IData hart_trap_value[4];
    CData hart_debug_mode;         // bit k = hart k's trap_pc_hold

    // ---- Fetch, program counters, start-up ------------------------------------------------
    IData if_pc[4];                // 31 bits
    IData id_pc[4];                // 31 bits
    IData ex_pc[4];                // 31 bits
    QData if_words[4];
    IData if_word0[4];
    IData if_word1[4];
    CData if_tag_hit[4];           // 2 bits
    IData fetch_pc_out[4];         // 31 bits
    IData id_rs1_value[4];
    CData startup_stage0[4];
    CData startup_stage1[4];
    CData startup_stage2[4];
    CData startup_seq[4];          // 3 bits
    CData startup_rf_init[4];
    CData fft_rst_sync[4];         // 3 bits
    CData fft_rst_done[4];
    CData viterbi_rst_sync[4];     // 3 bits
    CData viterbi_rst_done[4];
    CData accel_rst_vec[2];        // [0] FFT engines, [1] Viterbi decoders; bit k = hart k, 0 = held in reset

    // ---- Multiply unit -------------------------------------------------------------------
    CData mul_idle[4];
    CData mul_state[4];            // 3 bits
    CData mul_short[4];
    QData mul_op_a[4];             // 33 bits
    QData mul_op_b[4];             // 33 bits
    IData mul_half_a[4];           // 17 bits
    IData mul_half_b[4];           // 17 bits
    QData mul_prod[4];             // 34 bits
    IData mul_acc_a[4];
    IData mul_acc_b[4];
    QData mul_sum[4];              // 33 bits
    CData mul_cross_neg_a[4];
    CData mul_cross_neg_b[4];
    IData mul_res_lo[4];
    IData mul_res_hi[4];
    IData mul_short_res[4];
    CData mul_short_sign[4];
    CData mul_busy_q[4];

    // ---- Divide unit ---------------------------------------------------------------------
    CData div_idle[4];
    CData div_run[4];
    CData div_zero[4];
    CData div_count[4];            // 7 bits
    CData div_neg_quot[4];
    CData div_neg_rem[4];
    QData div_quot[4];             // 33 bits
    QData div_divisor[4];          // 33 bits
    QData div_rem[4];              // 33 bits
    QData div_trial[4];            // 34 bits
    QData div_quot_out[4];         // 33 bits
    CData div_busy_q[4];

    // ---- Multiply/divide results ---------------------------------------------------------
    IData muldiv_res_hi[4];
    IData muldiv_res_lo[4];
    IData muldiv_out_hi[4];
    IData muldiv_out_lo[4];

    // ---- Execute-stage registers ---------------------------------------------------------
    CData ex_link[4];
    CData ex_mul[4];
    CData ex_div[4];
    CData ex_muldiv[4];
    CData ex_branch[4];
    CData ex_fence[4];
    CData ex_fence_i[4];
    CData ex_instr_bits[4];        // 3 bits: instruction bits 30, 14, 5 in bits 0, 1, 2
    CData ex_csr[4];
    CData ex_custom[4];
    CData ex_mret[4];
    CData ex_wfi[4];
    CData ex_amo_op[4];            // 4 bits
    CData ex_fetch_fault[4];
    CData ex_jump_reg[4];
    CData ex_fstore_data[4];
    CData ex_fp_src[4];
    CData ex_fpu_op[4];            // 7 bits
    CData ex_fpu[4];
    CData ex_fma_hold[4];
    CData ex_zero_a[4];
    CData ex_zero_b[4];
    CData ex_zero_c[4];

    // ---- Register-file read indices ------------------------------------------------------
    CData rf_rd_index_a[4];        // 5 bits
    CData rf_rd_index_b[4];        // 5 bits
    CData fp_rd_index_a_q[4];      // 5 bits
    CData fp_rd_index_b_q[4];      // 5 bits

    // ---- Memory-stage registers ----------------------------------------------------------
    CData mem_valid[4];
    CData mem_load_type[4];        // 3 bits
    CData mem_store_type[4];       // 3 bits
    CData mem_req_load_type[4];    // 3 bits
    CData mem_req_store_type[4];   // 3 bits
    CData mem_req_be[4];           // 4 bits
    CData mem_sys_load[4];
    CData mem_sys_be[4];           // 4 bits
    CData mem_apb_load_type[4];    // 3 bits
    CData mem_apb_be[4];           // 4 bits
    CData mem_ecall[4];
    CData mem_ebreak[4];
    CData mem_csr[4];
    CData mem_custom[4];
    CData mem_mret[4];
    CData mem_wfi[4];
    CData mem_plain[4];
    CData mem_lr[4];
    CData mem_amo_op[4];           // 4 bits
    CData mem_branch_taken[4];
    CData mem_target_misaligned[4];
    CData mem_addr_unmapped[4];
    CData mem_fence[4];
    CData mem_fence_i[4];
    CData mem_local[4];
    CData mem_local_width_fault[4];
    CData mem_bank[4];
    CData mem_fetch_fault[4];
    CData mem_rs1_is_x2[4];
    CData mem_pmp_fetch_fault[4];
    CData mem_pmp_fetch_lock_fault[4];
    CData mem_fpu_int_op[4];
    CData mem_fp_load_write[4];
    CData mem_fpu_op[4];           // 6 bits: execute-stage FPU word bits 6:1
    CData mem_fpu_rm[4];           // 3 bits
    CData mem_fp_state_use[4];
    CData mem_fp_write[4];
    CData mem_bank_ok[4];
    QData mem_store_data[4];
    CData mem_branch_resolved[4];
    CData mem_zero_a[4];
    CData mem_zero_b[4];
    CData fpu_req_pending[4];
    CData mem_fpu_req_word[4];     // 7 bits: {mem_fpu_op, fpu_req_pending}
    CData mem_apb_block[4];        // suppresses the APB request fields (no block of this area drives it yet)

    // ---- Write-back-stage registers ------------------------------------------------------
    CData wb_valid[4];
    CData wb_rd[4];                // 5 bits
    CData wb_load[4];
    CData wb_load_type[4];         // 3 bits
    CData wb_amo[4];
    CData wb_store[4];
    CData wb_fault[4];
    CData wb_fp_write[4];
    CData wb_zero_a[4];
    CData wb_zero_b[4];
    CData wb_zero_c[4];
    CData wb_bus_error[4];

    // ---- Pipeline-control registers ------------------------------------------------------
    CData hart_go_seen[4];
    CData id_load_q[4];
    CData trap_park_q[4];
    CData adv_hist0[4];
    CData adv_hist1[4];
    CData adv_hist[4];             // 2 bits: {adv_hist1, adv_hist0}
    CData step_flag_q[4];
    CData commit_gate_q[4];
    CData mem_req_done[4];
    CData jalr_rs1_clear_q[4];
    CData irq_entry_q[4];
    CData exc_entry_q[4];
    CData pipe_hold_q[4];
    CData id_valid_q[4];
    CData rf_rw_clash_q[4];
    CData fp_wr_en_q[4];
    CData fp_rs3_hit_q[4];
    CData ex_fma_hold_q[4];
    CData fpu_state_q[4];
    CData ctl_q_a[4];
    CData ctl_q_b[4];
    CData ctl_q_c[4];
    CData alu_flag_q[4];
    CData hold_flag_q[4];
    CData valid_flag_q[4];

    // ---- Stage outputs -------------------------------------------------------------------
    CData mem_load_req[4];
    CData mem_store_req[4];
    CData mem_sys_req[4];
    CData mem_sys_be_any[4];
    CData mem_bank_dword[4];
    CData mem_unmapped_access[4];
    CData mem_fpu_int_req[4];
    CData mem_fp_wr[4];
    CData wb_fp_wr[4];
    CData mem_ebreak_vec;          // bit k
    CData mem_be_vec;              // bit k
    CData mem_load_vec;            // bit k

    // ---- Register-write stage, load formatting, trap cause -------------------------------
    CData rf_wr_index[4];          // 5 bits
    CData rf_wr_en[4];
    CData rf_commit[4];
    QData rf_wr_data[4];
    CData rf_wr_en_q[4];
    CData rf_wr_index_q[4];        // 5 bits
    IData rf_wr_data_q[4];
    IData wb_result_q[4];
    CData rf_ld_type[4];           // 3 bits
    CData rf_ld_addr[4];           // 2 bits
    CData wb_ld_sys[4];
    CData rf_ld_sys[4];
    CData rf_ld_bank[4];
    CData rf_ld_local[4];
    CData rf_ld_apb[4];
    CData sys_rdata_sel[4];        // 2 bits
    IData sys_rdata[4];
    CData fp_wb_index[4];          // 5 bits
    CData fp_wb_en[4];
    IData trap_cause[4];
    CData trap_pc_hold[4];
    IData pipe_trap_pc[4];
    CData hart_rf32_wr_en;         // bit k
    CData hart_rf32_wr_index[4];   // 5 bits
    IData hart_rf32_wr_data[4];
    IData hart_trap_cause[4];
    IData hart_trap_pc[4];

    // ---- FP register write port and rs3 forwarding ---------------------------------------
    CData hart_rf64_wr_en;         // bit k
    CData hart_rf64_wr_index[4];   // 5 bits
    QData hart_rf64_wr_data[4];
    CData fp_wr_en[4];
    CData fp_wr_index[4];          // 5 bits
    QData fp_wr_data[4];
    CData fp_wr_rs3_hit[4];
    QData ex_frs3_value[4];
    CData ex_frs3_ready[4];
};
