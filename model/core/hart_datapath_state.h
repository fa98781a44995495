// State of the hart datapath's per-cycle blocks, one copy per hart.
#pragma once

#include "verilated.h"

struct HartDatapathState {
    // Declared ahead for readers; driven by blocks of this area.
    CData mem_refill_way[4];      // 2 bits: registered way of the controller's load word
    CData mret_vec;                // bit k: hart k commits a return from trap
    CData refill_flag_load;
    CData multicycle_idle[4];
    CData ise_permit[4];
    CData mem_permit[4];
    CData fault_kill[4];
    CData irq_accept[4];
    CData exc_valid[4];
    CData retire[4];
    CData bound_fault[4];
    CData data_access_fault[4];
    IData hart_addr_sum[4];      // execute-stage address sum
    CData mem_tag_idx[4];        // data-cache tag set index captured for the block tags
    IData hart_dcache_wdata[4];  // data-cache write word
    SData hart_dcache_widx[4];   // data-cache write-word index
    SData hart_dcache_ridx[4];   // data-cache read-word index
    IData dbg_alu_pc[4];         // byte address of the memory-stage instruction
    IData fft_bank_wdata_vec[4];
    IData bank_rf_rd_index[4];   // integer A, integer B, FP A, FP B read indices; 5 bits per bank
    CData bank_rf_rd_en[5];      // integer, FP, icache data, icache tags, dcache tags port A; bit k = bank k
    // Stage advance and hazard logic (per hart).
    CData id_to_ex[4];             // the decoded instruction enters the execute stage
    CData ex_to_mem[4];            // the execute-stage instruction moves to the memory stage
    CData ex_to_mem_valid[4];      // the instruction moving to the memory stage is a valid one
    CData id_step[4];              // the fetch address advances
    CData id_step_b[4];            // the decode slot loads a new instruction pair
    CData fetch_hold[4];           // the fetched pair is captured
    CData id_busy[4];              // third-source read cycle or decode-to-execute advance
    CData id_read_a[4];            // decode presents new floating-point read indices
    CData id_read_new[4];          // decode presents new integer read indices
    CData m_load_en[4];            // load enable of the memory-stage request fields
    CData m_apb_en[4];             // load enable of the memory-stage APB request fields
    CData m_fp_en[4];              // load enable of the memory-stage rounding-mode field
    CData m_aux_en[4];             // load enable of the memory-stage FENCE.I flag
    CData fp_flag_next_a[4];       // next interrupt-trap-entry request
    CData fp_flag_next_b[4];       // next exception-trap-entry request
    CData apb_idle_next[4];        // next value of the APB-idle flag
    CData apb_ack_next[4];         // next value of the APB-response flag
    CData mul_pend_next[4];        // multiplier start raised and not yet taken
    CData div_pend_next[4];        // divider start raised and not yet taken
    CData ise_pend_next[4];        // RAZE-DAV start raised and not yet taken
    CData rf_wr_conflict[4];       // the register-write stage writes a register read this cycle
    CData rf32_port_a_idx[4];      // 5 bits: index at the integer register file's port a
    CData rf32_port_b_idx[4];      // 5 bits: index at the integer register file's port b
    CData rf_rd_idx_a[4];          // 5 bits: floating-point register-file read index a
    CData rf_rd_idx_b[4];          // 5 bits: floating-point register-file read index b
    CData id_hold[4];              // decode holds its instruction (samples id_rs1_value, shifts adv_hist)
    CData adv_hist_en[4];          // load enable of the decode advance history
    CData commit_gate_en[4];       // load enable of commit_gate_q
    CData commit_gate_a[4];        // first gate flag of commit_gate_q
    CData commit_gate_b[4];        // second gate flag of commit_gate_q
    CData req_done_en[4];          // load enable of mem_req_done
    CData req_done_next[4];        // value of mem_req_done
    CData rf_ld_type_en[4];        // load enable of rf_ld_type
    // Execute stage (per hart).
    IData ex_next_addr[4];         // address of the access in flight
    CData ex_req_be[4];            // 4 bits: request byte enables, 0 when suppressed
    CData ex_apb_req[4];           // the access goes to the APB window and is not suppressed
    CData ex_branch_taken[4];
    QData ex_req_wdata[4];         // 64-bit write data of the access in flight
    IData rf_rs1_wt[4];            // first register-file word with the write-through
    // Datapath registers (per hart).
    CData ex_src2_idx[4];          // 5 bits
    CData ex_rs1_idx[4];           // 5 bits
    CData ex_funct7[4];            // 7 bits
    CData ex_fp_rm[4];             // 3 bits
    CData ex_ecall[4];
    CData ex_ebreak[4];
    CData alu_int_rd[4];           // 5 bits
    IData alu_instr[4];
    IData alu_pc[4];               // 31 bits
    CData alu_illegal[4];
    CData alu_mul_short[4];
    QData alu_a33[4];              // 33 bits
    QData alu_b33[4];              // 33 bits
    CData alu_fp_rd[4];            // 5 bits
    IData cm_addr[4];
    CData cm_rom_ram[4];
    IData cm_rom_ram_addr[4];
    IData cm_prev_pc[4];
    IData cm_result[4];
    CData cm_fp_rd[4];             // 5 bits
    IData ld_bank_lo[4];
    IData ld_bank_hi[4];
    IData ld_bank_word[4];
    IData ld_lmem_word[4];
    IData ld_lmem_word2[4];
    IData ld_local_word[4];
    IData ld_apb_word[4];
    QData fp_rf_word[4];
    CData hart_export_refill_way[4];  // 2 bits
    // Result select, commit control, exception flags (per hart).
    CData mul_start[4];
    CData div_start[4];
    CData fpu_wait_next[4];
    CData mem_stage_load[4];
    CData resp_stage_load[4];
    CData fp_load_wb[4];
    CData ise_reg_pending_next[4];
    CData irq_commit[4];
    CData exc_pending[4];
    // Load/store request (per hart).
    // Next PC and data-address checks (per hart).
    IData next_pc[4];              // 31 bits
    CData target_misaligned[4];
    CData fetch_access_fault[4];
    CData wfi_user_fault[4];
    CData fp_disabled_fault[4];
    // Issue control (per hart).
    CData fpu_pending_next[4];
    CData fp_mem_first_next[4];
    CData run_permit[4];
    CData bus_access_error[4];
    CData bus_error_next[4];
    CData fetch_started_next[4];
    CData ise_issue[4];
};
