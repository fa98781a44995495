// State of the hart datapath's per-cycle blocks, one copy per hart.
//
// Per-hart signals are arrays indexed by hart; a 4-bit vector holds hart k in bit k.
// Blocks: execute stage, operand bypasses, register-index hazards and register-file read
// ports, result select, write-back and commit control, exception flags, next PC, issue
// control, FPU request operands, hart 3's data PMP check, and the non-reset datapath
// registers (stage registers, load capture, local RAM, RAZE-DAV latches, unit streams).
#pragma once

#include "verilated.h"

struct HartDatapathState {
    // ---- Execute stage ------------------------------------------------------------------
    IData ex_rs1_fwd[4];        // forwarded first integer source
    IData ex_rs2_fwd[4];        // forwarded second integer source (store data, comparator)
    IData ex_op_a[4];           // ALU operand A
    IData ex_op_b[4];           // ALU operand B
    IData ex_op_b_inv[4];       // operand B, inverted for operation codes 1 and 7
    IData ex_op_a_rev[4];       // operand A bit-reversed
    IData ex_shl_result[4];     // left-shift result
    IData ex_addr_sum[4];       // operand A + immediate
    IData ex_mem_addr[4];       // access address (data or CSR window address)
    IData ex_next_addr[4];      // address of the access in flight
    IData hart_addr_sum[4];     // per-hart bank address (the plain address sum)
    QData ex_sum33[4];          // 33-bit adder result
    QData ex_shift64[4];        // shifter word after the right shift
    QData ex_frs1_value[4];     // first floating-point operand
    QData ex_store_data[4];     // lane-replicated store data
    QData ex_req_wdata[4];      // bus data word of the access in flight
    CData ex_rs1_ready[4];
    CData ex_rs2_ready[4];
    CData ex_frs1_ready[4];
    CData ex_a_sext[4];         // bit 32 of the adder's A input
    CData ex_b_sext[4];         // bit 32 of the adder's B input
    CData ex_eq[4];             // ex_rs1_fwd == ex_op_b
    CData ex_range16[4];        // bit 0 A<0x8000, 1 A>=0xFFFF8000, 2 B<0x8000, 3 B>=0xFFFF8000
    CData ex_shamt[4];
    CData ex_branch_taken[4];
    CData ex_in_rom[4];
    CData ex_in_ram[4];
    CData ex_in_bank[4];
    CData ex_in_apb[4];
    CData ex_in_local[4];
    CData ex_apb_req[4];
    CData ex_addr_low2[4];
    CData ex_acc_store_type[4];
    CData ex_store_be[4];       // store byte enables
    CData ex_req_be[4];         // request byte enables (0 when the access is suppressed)

    // ---- Operand bypasses ---------------------------------------------------------------
    IData rf_rs1_wt[4];         // first read word with the register-file write-through
    QData ex_frs2_value[4];     // second floating-point operand
    CData ex_frs2_ready[4];

    // ---- Register-index hazards and register-file read ports ------------------------------
    CData ex_advance[4];        // the execute stage may hand on its instruction (or is empty)
    CData ex_to_mem[4];         // the execute-stage instruction moves to the memory stage
    CData ex_to_mem_valid[4];   // that instruction is accepted as valid
    CData ex_advance_b[4];      // ex_advance AND branch correction
    CData ex_advance_c[4];      // ex_advance AND memory-stage load enable
    CData ex_advance_d[4];      // ex_advance AND the three issue permits
    CData ex_free[4];
    CData id_ready[4];          // fetch term
    CData id_ready_b[4];        // fetch go
    CData id_to_ex[4];          // the decoded instruction enters execute (trap-enter)
    CData id_to_ex_b[4];        // redirect go
    CData id_step[4];           // fetch advance
    CData id_step_b[4];         // fetch start
    CData id_read_a[4];         // new floating-point read indices
    CData id_read_new[4];       // new integer read indices
    CData id_busy[4];           // id_to_ex OR third-source read cycle
    CData fetch_hold[4];        // restart term
    CData fp_flag_next_a[4];    // next interrupt-trap-pending flag
    CData fp_flag_next_b[4];    // next exception-trap-pending flag
    CData apb_idle_next[4];
    CData apb_ack_next[4];
    CData m_load_en[4];
    CData m_fp_en[4];           // FP operand strobe of the datapath registers
    CData m_aux_en[4];
    CData m_apb_en[4];
    CData mul_pend_next[4];     // multiply start condition (registered by the pipeline)
    CData div_pend_next[4];     // divide start condition
    CData ise_pend_next[4];     // RAZE-DAV start condition
    CData mem_req[4];           // data-cache tag read of the hart (tag capture strobe)
    CData mem_issue_vec;        // bit k: hart k issues a load or store (no CSR access)
    CData mem_req_vec;
    CData rf_rd_idx_a[4];       // decode read indices (floating-point sources)
    CData rf_rd_idx_b[4];
    CData rf32_port_a_idx[4];   // integer register-file port indices
    CData rf32_port_b_idx[4];
    CData rf_wr_conflict[4];    // the register-write stage writes a register read now
    CData rf_read_vec;          // bit k: the 64-bit file of hart k is read
    CData rf_rd_en_vec;         // bit k: the 32-bit file of hart k is read
    CData id_step_vec;
    CData rf32_idx_a_vec[4];    // per-hart read indices before the debugger override
    CData rf32_idx_b_vec[4];
    CData rf64_idx_a_vec[4];
    CData rf64_idx_b_vec[4];
    IData rf32_idx_a_word;      // the same, packed (hart k in bits 5k+4..5k)
    IData rf32_idx_b_word;
    IData rf64_idx_a_word;
    IData rf64_idx_b_word;
    CData rf32_idx_a_dbg[4];    // per-hart read indices after the debugger override
    CData rf32_idx_b_dbg[4];
    CData rf64_idx_a_dbg[4];
    CData rf64_idx_b_dbg[4];
    CData rf32_idx_a_snap[4];   // packed words before the override, unpacked again
    CData rf32_idx_b_snap[4];
    CData rf64_idx_a_snap[4];
    CData rf64_idx_b_snap[4];
    IData bank_rf_rd_index[4];  // integer A, integer B, floating-point A, floating-point B
    CData bank_rf_rd_en[5];     // integer, floating-point, i-cache data, i-cache tags, d-cache tags A
    CData hart_evt_vec;         // fetch enable per hart
    CData hart_evt_vec_b;
    CData hart_evt_a;           // snapshot request vector A
    CData hart_evt_b;           // snapshot request vector B
    CData hart_evt_halted;      // hart-ready vector

    // ---- Result select, write-back, commit and exception flags -----------------------------
    IData alu_result[4];
    CData mul_start[4];         // multiplier start strobe
    CData div_start[4];         // divider start strobe
    CData fpu_wait_next[4];
    IData wb_data[4];
    CData exc_pending[4];
    CData exc_valid[4];
    CData mem_stage_done[4];
    CData retire[4];
    CData mem_stage_load[4];
    CData mem_stage_load_b[4];  // second, identical copy
    CData resp_stage_load[4];
    CData fp_load_wb[4];
    CData ise_reg_pending_next[4];
    CData irq_commit[4];
    CData retire_vec;
    CData mret_vec;

    // ---- Next PC and data-address bound check -------------------------------------------------
    IData next_pc[4];           // 31-bit halfword address
    IData hart_next_pc[4];
    IData fpu_rm_word[4];       // 19 bits; bits 7:5 effective rounding mode
    IData hart_fpu_rm_word[4];
    CData target_misaligned[4];
    CData fetch_access_fault[4];
    CData data_access_fault[4];
    CData wfi_user_fault[4];
    CData fp_disabled_fault[4];
    CData irq_accept[4];
    CData bound_fault[4];
    CData fence_i_req;

    // ---- Issue control ---------------------------------------------------------------------
    CData fault_kill[4];
    CData mem_ld_cancel;
    CData mem_st_cancel;
    CData hart_fpu_op[4];       // FPU request word, pending bit cleared by a kill
    CData fetch_started_next[4];
    CData ise_issue[4];
    CData muldiv_go[4];
    CData multicycle_idle[4];
    CData run_permit[4];
    CData run_permit_b[4];      // second, identical copy
    CData fp_mem_first_next[4];
    CData ise_permit[4];
    CData resp_permit[4];
    CData mem_permit[4];
    CData bus_access_error[4];
    CData bus_error_next[4];
    CData fpu_pending_next[4];
    IData fpu_op_vec;           // 28 bits: hart k's FPU word in bits 7k+6..7k
    SData fpu_op_pair[2];       // per FPU: {requester 1, requester 0}
    CData fpu_req_op[2][2];     // [FPU][requester]
    CData hart_ctrl_req_new[4];
    CData hart_ctrl_req_active[4];
    CData fft_req_new[4];
    CData fft_req_active[4];
    IData hart_dcache_wdata[4];
    SData hart_dcache_widx[4];
    SData hart_dcache_ridx[4];

    // ---- FPU request operands and pipeline-word fan-out ----------------------------------------
    QData fpu_req_rs1[2][2];    // [FPU][requester]
    QData fpu_req_rs2[2][2];
    QData fpu_req_rs3[2][2];
    IData dbg_alu_pc[4];
    IData dbg_cm_pc[4];
    IData dbg_last_instr[4];
    IData dbg_cm_data[4];
    IData hart_csr_wdata[4];
    IData hart_csr_op[4];
    IData hart_ctrl_rdata_packed[4];  // 128 bits, hart k in word k

    // ---- Datapath registers: execute stage (loaded on id_to_ex) --------------------------------
    IData ex_instr[4];
    IData ex_imm[4];
    CData ex_funct7[4];
    CData ex_funct3[4];
    CData ex_rs1_idx[4];
    CData ex_rs2_idx[4];
    CData ex_rd_idx[4];
    CData ex_src2_idx[4];
    CData ex_rs1_port_idx[4];   // first floating-point source index
    CData ex_rs2_port_idx[4];   // second floating-point source index
    CData ex_branch_cond[4];
    CData ex_upper_imm[4];
    CData ex_imm_op[4];
    CData ex_muldiv_hi_sel[4];
    CData ex_unsigned[4];
    CData ex_unsigned_b[4];
    CData ex_csr_set[4];
    CData ex_csr_clr[4];
    CData ex_fp_rm[4];
    CData ex_ecall[4];
    CData ex_ebreak[4];
    CData ex_illegal[4];
    CData ex_wb_class[4];
    CData ex_rd_field[4];

    // ---- Datapath registers: memory stage (loaded on ex_to_mem) ----------------------------------
    IData alu_pc[4];            // 31-bit halfword address
    IData alu_a[4];
    IData alu_b[4];
    CData alu_a_ext[4];
    CData alu_b_ext[4];
    IData alu_instr[4];
    CData alu_funct7[4];
    CData alu_funct3[4];
    CData alu_op[4];
    CData muldiv_hi_sel[4];
    CData alu_unsigned[4];
    CData alu_csr_op[4];
    IData alu_csr_wdata[4];
    QData alu_sum[4];           // 33 bits
    CData alu_illegal[4];
    CData alu_int_rd[4];
    CData alu_mul_short[4];
    CData alu_fp_rd[4];         // FPU destination register
    QData alu_a33[4];
    QData alu_a33_b[4];
    QData alu_b33[4];
    QData alu_b33_b[4];

    // ---- Datapath registers: response stage (loaded on retire) -----------------------------------
    IData cm_pc_word[4];        // 30 bits
    IData cm_pc_half[4];        // 31 bits
    IData cm_prev_pc[4];
    IData cm_data[4];
    IData cm_addr[4];
    CData cm_rom_ram[4];
    IData cm_rom_ram_addr[4];
    IData cm_last_instr[4];
    CData cm_fp_rd[4];          // pending-result register
    IData cm_result[4];         // pending-result word

    // ---- Load-data and memory-stage capture registers -------------------------------------------
    IData ld_local_word[4];
    CData ld_local_held[4];     // the word is taken: its load waits in the response stage
    IData ld_apb_raw[4];
    IData ld_apb_word[4];
    IData ld_lmem_word[4];
    IData ld_lmem_word2[4];
    QData ld_bank_pair[4];
    IData ld_bank_word[4];
    IData ld_bank_lo[4];
    IData ld_bank_hi[4];
    IData ls_addr[4];
    QData ls_store_data[4];
    CData mem_tag_idx[4];
    CData mem_refill_way[4];

    // ---- Floating-point operand registers -------------------------------------------------------
    QData fp_rs1_value[4];
    QData fp_rs2_value[4];
    QData fp_rs3_value[4];
    QData fp_rf_word[4];        // latched rs3 value
    QData fpu_req_operands[3][4];  // [operand][hart]

    // ---- Per-hart export arrays --------------------------------------------------------------
    IData hart_export_csr_wdata[4];
    IData hart_export_cm_data[4];
    CData hart_export_csr_op[4];
    IData hart_export_last_instr[4];
    IData hart_export_pc_half[4];
    IData hart_export_alu_pc[4];
    IData hart_export_result[4];
    IData hart_export_addr[4];
    CData hart_export_refill_way[4];
    IData hart_result_words[4];    // 128 bits: hart_export_result, hart k in word k
    IData hart_result_words_b[4];  // the same, for the debug engine
    IData hart_addr_words[4];      // 128 bits: hart_export_addr, hart k in word k

    // ---- GNSS unit input streams ---------------------------------------------------------------
    CData unit_sample_dly[4][8][3];   // [hart][stream 1..8][stage 1..3]
    CData unit_sample_vdly[4][8];
    QData unit_word_dly[4][3];
    CData unit_word_vdly[4];
    CData unit_sample_in[4][16];      // stream s for unit v at element 2(s-1)+v
    CData unit_sample_valid[4][8];
    QData unit_stream_word[4][2];
    CData unit_stream_word_valid[4];
    CData unit_sample_old[4][4][2];   // stage-1 and stage-2 bytes of streams 1-4 before the edge
    QData unit_word_old[4][2];        // stage-1 and stage-2 time words before the edge
    CData unit_word_vold[4];          // time-word valid shift register before the edge

    // ---- Local RAM and device read registers -----------------------------------------------------
    CData lram[4][4][512];            // [hart][lane][word]
    CData lram_rd_bytes[4][4];
    IData lram_rdata[4];
    CData fft_twiddle_addr[4];
    SData fft_twiddle[4];             // signed 16-bit
    IData fft_bus_rdata[4];
    IData fft_bank_rdata[4];
    IData fft_bank_wdata[4];
    IData fft_bank_wdata_vec[4];
    IData fft_host_rdata[4];
    IData fft_host_rdata_hold[4];
    IData hart_ctrl_rdata_q[4];
    IData hart_ctrl_rdata_hold[4];
    IData hart_ctrl_rdata_vec[4];

    // ---- RAZE-DAV operand latches and burst buffer -----------------------------------------------
    SData ise_pipe_opcode[4];
    IData ise_pipe_rs1[4];
    IData ise_pipe_rs2[4];
    SData ise_reg_opcode[4];
    IData ise_reg_op1[4];
    IData ise_reg_op2[4];
    IData ise_result_array[4][10];

    // ---- Delayed-assignment temporaries of the datapath block, committed by its post function --------
    CData dp_post_illegal[4];
    CData dp_post_int_rd[4];
    CData dp_post_mul_short[4];
    CData dp_post_fp_rd_load[4];
    CData dp_post_fp_rd[4];
    CData dp_post_cm_fp_rd[4];
    CData dp_post_cm_result_load[4];
    IData dp_post_cm_result[4];
    CData dp_post_cm_addr_load[4];
    IData dp_post_cm_addr[4];
    CData dp_post_refill_way_load[4];
    CData dp_post_refill_way[4];
    CData dp_post_lram_we[4];
    SData dp_post_lram_index[4];
    IData dp_post_lram_wdata[4];
    CData dp_post_ise_step[4];
    IData dp_post_ise_shift[4][9];
    CData dp_post_ise_insert[4];
    CData dp_post_ise_pos[4];
    IData dp_post_ise_word[4];
    CData dp_post_ex_load[4];       // the execute-stage fields below load at the commit
    CData dp_post_ex_rs1_idx[4];
    CData dp_post_ex_fp_rm[4];
    CData dp_post_ex_ecall[4];
    CData dp_post_ex_ebreak[4];

    // Declared ahead for readers; driven by blocks of this area.
    CData refill_flag_load;
};
