// State of the hart pipeline's registered stages, one copy per hart.
#pragma once

#include "verilated.h"

struct HartPipelineState {
    // Declared ahead for readers; driven by blocks of this area.
    IData mem_addr[4];        // memory-stage byte address of the load or store
    IData ex_pc[4];           // 31-bit halfword address of the instruction in execute
    CData mem_sys_req[4];     // the memory stage issues a load request
    CData mem_sys_be_any[4];  // the memory stage's access has byte enables set
    CData hart_active;             // bit k: hart k enabled and out of reset
    CData mem_valid[4];             // memory stage holds an instruction
    CData adv_hist1[4];             // bit 1 of the 2-bit advance history (reset 1): the memory stage may complete
    CData pipe_hold_q[4];           // hold-release bit: 1 during reset, else the pipeline control's registered flag
    CData trap_entry[4];            // OR of the two trap-entry flops
    CData irq_entry_q[4];           // interrupt trap pending
    CData exc_entry_q[4];           // exception trap pending
    QData mem_store_data[4];        // memory-stage 64-bit store data
    CData mem_amo_op[4];            // atomic-operation code
    CData mem_lr[4];
    CData mem_sc[4];
    CData mem_load_type[4];
    CData mem_store_type[4];
    CData mem_req_load_type[4];     // registered request fields of the memory stage
    CData mem_req_store_type[4];
    CData mem_req_be[4];            // store byte mask (all address classes)
    CData mem_sys_load[4];          // ROM/RAM read flag
    CData mem_sys_be[4];            // ROM/RAM byte mask
    CData mem_apb_load_type[4];
    CData mem_apb_be[4];
    CData mem_fence[4];             // FENCE or FENCE.I
    CData mem_csr[4];
    CData mem_local[4];             // core-local class (0xF or CSR)
    CData mem_bank[4];              // bank class (0xD)
    CData mem_bank_range_fault[4];  // bank access outside the bank window
    CData mem_bank_ok[4];           // doubleword-phase flag of a bank access
    CData mem_load_req[4];          // a load without fetch error
    CData mem_apb_block[4];         // suppresses the APB request fields
    CData mem_pmp_fetch_lock_fault[4];
    CData mem_dword_ld_hi[4];       // registered bank_ld64_next: second word of a doubleword load
    CData mem_dword_st_hi[4];       // registered bank_st64_next: second word of a doubleword store
    CData mem_load_misaligned[4];
    CData mem_store_misaligned[4];
    CData hart_rf32_wr_en;          // bit k: hart k's integer register write
    CData hart_rf32_wr_index[4];
    IData hart_rf32_wr_data[4];
    CData hart_rf64_wr_en;          // bit k: hart k's floating-point register write
    CData hart_rf64_wr_index[4];
    QData hart_rf64_wr_data[4];
    IData id_instr[4];
    CData id_rd[4];
    CData id_rs2_index[4];
    CData id_alu_op[4];
    CData id_use_imm[4];
    CData id_imm_s[4];
    CData id_imm_u[4];
    CData id_rd_write[4];
    CData id_unsigned[4];
    CData id_mul_su[4];
    CData id_muldiv_hi[4];
    CData id_lr[4];
    CData id_sc[4];
    CData id_amo_op[4];
    CData id_fpu_rm[4];
    CData id_fp_src[4];
    CData id_fstore[4];
    CData id_branch[4];
    CData id_branch_cond[4];
    CData id_jump[4];
    CData id_jump_reg[4];
    CData id_mret[4];
    IData id_target[4];
    CData id_csr[4];
    CData id_csr_set[4];
    CData id_csr_clear[4];
    CData id_ecall[4];
    CData id_ebreak[4];
    CData id_illegal[4];
    CData id_fetch_fault[4];
    CData id_valid_q[4];
    CData ex_alu_op[4];
    CData ex_load_type[4];
    CData ex_store_type[4];
    CData ex_frd_write[4];
    CData ex_target_misaligned[4];
    CData ex_redirect[4];
    CData ex_fp_state_use[4];
    CData mem_redirect[4];
    CData wb_sc[4];
    CData ise_reg_req_pending[4];
    CData branch_not_taken[4];
    CData mem_illegal_access[4];
    IData if_pc[4];
    CData startup_seq[4];
    CData ex_link[4];
    CData ex_branch[4];
    CData ex_instr_bits[4];
    CData ex_csr[4];
    CData ex_custom[4];
    CData ex_fstore_data[4];
    CData ex_fp_src[4];
    CData ex_fpu_op[4];
    CData ex_fpu[4];
    CData ex_fma_hold[4];
    CData ex_zero_a[4];
    CData ex_zero_b[4];
    CData ex_zero_c[4];
    CData rf_rd_index_a[4];
    CData rf_rd_index_b[4];
    CData fp_rd_index_a_q[4];
    CData fp_rd_index_b_q[4];
    CData mem_ecall[4];
    CData mem_ebreak[4];
    CData mem_custom[4];
    CData mem_mret[4];
    CData mem_wfi[4];
    CData mem_plain[4];
    CData mem_target_misaligned[4];
    CData mem_fence_i[4];
    CData mem_fetch_fault[4];
    CData mem_rs1_is_x2[4];
    CData mem_pmp_fetch_fault[4];
    CData mem_fpu_op[4];
    CData mem_fpu_rm[4];
    CData mem_fp_state_use[4];
    CData mem_fp_write[4];
    CData mem_zero_a[4];
    CData mem_zero_b[4];
    CData fpu_req_pending[4];
    CData wb_valid[4];
    CData wb_rd[4];
    CData wb_load[4];
    CData wb_load_type[4];
    CData wb_amo[4];
    CData wb_store[4];
    CData wb_fp_write[4];
    CData wb_zero_b[4];
    CData wb_bus_error[4];
    CData id_load_q[4];
    CData trap_park_q[4];
    CData adv_hist[4];
    CData step_flag_q[4];
    CData commit_gate_q[4];
    CData mem_req_done[4];
    CData jalr_rs1_clear_q[4];
    CData rf_rw_clash_q[4];
    CData fp_wr_en_q[4];
    CData ex_fma_hold_q[4];
    CData fpu_state_q[4];
    CData ctl_q_a[4];
    CData ctl_q_b[4];
    CData ctl_q_c[4];
    CData alu_flag_q[4];
    CData hold_flag_q[4];
    CData valid_flag_q[4];
    CData mem_bank_dword[4];
    CData mem_unmapped_access[4];
    CData mem_fpu_int_req[4];
    CData mem_fp_wr[4];
    CData wb_fp_wr[4];
    CData ise_issue_q[4];       // registered ise_issue
    CData bus_error_q[4];       // registered bus_error_next
    CData fp_mem_first_q[4];    // registered fp_mem_first_next
    CData fpu_pending_q[4];     // registered fpu_pending_next
    CData mul_idle[4];
    CData div_idle[4];
    CData mul_busy_q[4];
    CData div_busy_q[4];
    IData muldiv_out_hi[4];
    IData muldiv_out_lo[4];
    CData rf_wr_index[4];
    CData rf_wr_en[4];
    QData rf_wr_data[4];
    CData rf_wr_en_q[4];
    CData rf_wr_index_q[4];
    IData rf_wr_data_q[4];
    CData fp_wr_en[4];
    CData fp_wr_index[4];
    QData fp_wr_data[4];
    CData fp_wr_rs3_hit[4];
    QData ex_frs3_value[4];
    CData ex_frs3_ready[4];
};
