// State of the two floating-point units.
#pragma once

#include "verilated.h"

struct FpuState {
    // Declared ahead for readers; driven by blocks of this area.
    IData amo_result;              // result of the bus's atomic operation
    CData fpu_wb_valid;            // bit k: the FPU serving hart k returns hart k's result this cycle
    QData fpu_wb_data[4];          // that result
    CData fpu_done_vec;            // bit k: the FPU completed hart k's operation this cycle (fpu_hart_done)
    CData fpu_hart_flags[4];       // 6 bits: exception flags of hart k's completed operation
    QData fpu_iter_stage[2][4];    // per FPU: the 58-bit stage words of the iteration chain

    // ---- Request arbiter of each FPU (requester 0 = hart 2j, requester 1 = hart 2j + 1) ----
    CData fpu_arb_state[2];        // 0 idle, 1 latch, 2 pass grant, 3 wait for completion
    CData fpu_arb_grant[2];        // one-hot; resets to 01
    CData fpu_arb_pending[2];
    CData fpu_arb_req_op[2][2];    // captured request words
    QData fpu_op_a[2];             // the FPU's input registers
    QData fpu_op_b[2];
    QData fpu_op_c[2];
    CData fpu_op_code[2];          // 7 bits: bit 0 valid for one clock, bit 1 format, bits 6..2 code
    CData fpu_op_rm[2];
    QData fpu_arb_rsp_data[2][2];  // per requester: result of its last completed operation
    CData fpu_arb_rsp_flags[2][2]; // per requester: its 6-bit flags
    CData fpu_arb_rsp_fp[2];       // pulse: completed with a floating-point destination
    CData fpu_done[2];             // pulse: bit r = requester r completed

    // ---- Intake (decoded operation of each FPU) ----
    CData fpu_op[2];               // internal operation number
    CData fpu_op_mod[2];
    CData fpu_src_fmt[2];
    CData fpu_dst_fmt[2];
    CData fpu_op_fp_dest[2];
    CData fpu_fp_dest_vec;         // bit j: FPU j's operation writes a floating-point register
    SData fpu_boxed[2];            // 15 bits: bit 3f + k = slot k is a boxed value of format f
    CData fpu_grp_valid[2];        // bit g: the operation word is valid and belongs to group g

    // ---- Operation groups: chains of valid bits carrying the finished result and status ----
    // Group g's chain of FPU j; element 0 is the intake's, the further elements are registers.
    // Element counts: multiply-add 7 (input, mid, output chains), sign-and-compare 6 (both
    // slices), conversion 6, division input chain 3.
    CData fpu_chain_valid[2][4];   // bit e = element e holds an operation
    QData fpu_chain_result[2][4][8];
    CData fpu_chain_status[2][4][8];
    CData fpu_chain_fmt[2][4][8];  // division: the element's format (selects the iteration length)
    CData fpu_chain_sqrt[2][8];    // division: the element is a square root
    CData fpu_chain_rm[2][8];      // division: the element's rounding mode
    QData fpu_chain_b[2][8];       // division: the element's operands
    QData fpu_chain_a[2][8];

    // ---- Division and square-root unit ----
    CData divsqrt_free[2];
    CData divsqrt_finish[2];
    CData divsqrt_iter_needed[2];
    CData divsqrt_div_first[2];
    CData divsqrt_sqrt_first[2];
    CData divsqrt_div_busy[2];
    CData divsqrt_sqrt_busy[2];
    CData divsqrt_iter_count[2];   // 6 bits
    CData divsqrt_iter_run[2];
    CData divsqrt_iter_last[2];
    CData divsqrt_iter_fmt[2];
    // Start-time registers: the operands' classes, the result's sign, the rounding mode.
    CData divsqrt_a_zero[2], divsqrt_b_zero[2], divsqrt_a_inf[2], divsqrt_b_inf[2];
    CData divsqrt_a_nan[2], divsqrt_b_nan[2], divsqrt_snan[2], divsqrt_sign[2];
    CData divsqrt_rm[2];
    // Iteration registers: one quotient or root bit per clock (non-restoring, one 58-bit adder).
    QData divsqrt_norm_sig_a[2];   // 53 bits, leading one in bit 52
    QData divsqrt_norm_sig_b[2];
    SData divsqrt_norm_exp_a[2];   // 12 bits, two's complement
    SData divsqrt_norm_exp_b[2];
    QData divsqrt_rem[2];          // 58 bits: partial remainder
    QData divsqrt_quot[2];         // 57 bits: quotient or root bits, newest in bit 0
    QData divsqrt_stage_in[2];     // 58 bits: the stage adder's input word
    QData divsqrt_divisor_neg[2];  // 54 bits
    QData divsqrt_radicand[2];     // 54 bits, leading pair in bits 53 and 52
    CData divsqrt_stage_div_busy[2];
    CData divsqrt_stage_sqrt_busy[2];
    // The iteration step (combinational; element 0 of the four-stage arrays is the one stage).
    QData divsqrt_root_masked[2];
    QData divsqrt_root_compl[2];
    QData divsqrt_root_addend[2];
    CData divsqrt_rad_pair[2];
    CData divsqrt_stage_cin[2];
    QData divsqrt_stage_addend[2];
    CData divsqrt_stage_carry[2][4];
    CData divsqrt_stage_signs[2];  // bit 3: the stage value is not negative
    CData divsqrt_rem_low_bits[2];
    QData divsqrt_rem_next[2];
    QData divsqrt_quot_next[2];
    CData divsqrt_start[2];        // the input chain's head is valid and the unit takes it
    CData divsqrt_iterate[2];      // the head needs the iteration (no special case)
    QData divsqrt_result[2];       // the unit's result and flags, valid while divsqrt_finish is 1
    CData divsqrt_flags[2];
    QData divsqrt_out_data[2];     // output stage
    CData divsqrt_out_flags[2];
    CData divsqrt_hold_capture[2];
    QData divsqrt_result_hold[2];
    CData divsqrt_flags_hold[2];
    CData divsqrt_out_valid[2];    // output chain: bit e = element e (element 0 the unit's push)
    QData divsqrt_out_results[2][4];
    CData divsqrt_out_status[2][4];

    // ---- FPU-level result selection ----
    CData fpu_out_valid;           // bit j: FPU j presents a finished result this clock
    QData fpu_result[2];
    CData fpu_status[2];           // 6 bits, bit 5 always 0

    // ---- Result return to the harts ----
    IData fpu_flags;               // 24 bits: hart k's flags in bits 6k+5..6k

    // ---- Atomic memory operation ALU and the harts' memory flag ----
    CData amo_cmp_ext;             // extension bit above mem_wdata for the signed comparison
    CData amo_gt;                  // old value greater than the register operand
    CData fpu_busy[4];             // the hart's 2-bit memory flag: bit 0 always 0, bit 1 = bit 0 and a load/store in execute
};
