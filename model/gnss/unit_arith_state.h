// State of a correlator unit's arithmetic block and its companions: the carrier oscillators and
// wipe-off, the angle, ratio, word and scale engines, the multiplier bank and the divider, the
// result commit (word-engine registers, channel words, overflow flags, slot counters) and the
// event flags. One copy per unit, a base of `GnssUnitState`.
//
// Widths beyond the storage type are noted; every value is kept cut to its width.
#pragma once

#include "verilated.h"

// One copy of the sequential multiplier: 33 x 33 bits on one 17 x 17-bit multiplier used four
// times. Its start and done flags belong to its user and are named there.
struct GnssSeqMul {
    CData state;                 // 3 bits: 0 idle, 1 to 5 busy
    QData arg_a, arg_b;          // 33 bits, captured operands
    IData x, y;                  // 17 bits, factors of the small multiplier
    IData acc;                   // partial sum
    CData acc_sign;
    IData pp;                    // registered low 32 bits of x * y
    CData pp_sign;               // registered bit 32 of x * y
    IData prod_lo, prod_hi;
    QData xy;                    // 34 bits: x * y, both signed 17-bit (combinational)
    QData sum;                   // 33 bits: acc + pp (combinational)
};

struct GnssUnitArithState {
    // ---- Shared state ------------------------------------------------------------------------------
    CData chan_event_enable[8];  // reset 1
    CData unit_chan_event_reg, unit_chan_event;
    CData unit_aux_event_reg, unit_aux_event;  // always 0
    CData mem_wr_line_alt, mem_rd_line_alt;

    // ---- Carrier oscillators and wipe-off, per channel ---------------------------------------------
    IData chan_carrier_phase[8];
    CData chan_mix_mode[8];      // 2 bits
    CData chan_wipe_sample_i[8], chan_wipe_sample_q[8];  // 4 bits
    CData chan_wipe_i[8], chan_wipe_q[8];                // 6 bits
    IData chan_carrier_cycle_acc[8], chan_carrier_cycles[8];  // 28 bits
    CData chan_carrier_sin[8], chan_carrier_cos[8];      // 3 bits (combinational)
    CData chan_wipe_prod_icos[8], chan_wipe_prod_qcos[8], chan_wipe_prod_qsin[8],
        chan_wipe_prod_isin[8];                          // 6 bits (combinational)
    CData chan_wipe_sum_i[8], chan_wipe_sum_q[8];        // 6 bits (combinational)

    // ---- Angle engine ------------------------------------------------------------------------------
    CData seq_angle_idle;        // reset 1
    IData seq_angle_in0, seq_angle_in1;  // 24 bits
    CData seq_angle_two_quadrant, seq_angle_classify, seq_angle_quadrant, seq_angle_sign_diff,
        seq_angle_swapped, seq_angle_div_start, seq_angle_state;
    IData seq_angle_div_dividend, seq_angle_div_divisor;  // 24 bits
    IData seq_angle_add_a, seq_angle_add_b;
    CData seq_angle_carry_in;
    CData seq_angle_div_idle;    // reset 1
    CData seq_angle_div_run, seq_angle_div_count, seq_angle_div_qneg;
    IData seq_angle_div_rem, seq_angle_div_shift, seq_angle_div_dmag, seq_angle_div_quot;  // 24 bits
    IData seq_angle_div_trial;   // 25 bits (combinational)
    QData seq_angle_add_sum;     // 33 bits (combinational)
    CData seq_angle_done_nxt;
    IData seq_angle_result_nxt;

    // ---- Tap-power ratio engine --------------------------------------------------------------------
    CData seq_mac_step;          // 5 bits
    CData seq_mac_idle;          // reset 1
    IData seq_mac_term[7];       // 24 bits: seq_mac_term0 to seq_mac_term6
    IData seq_mac_sq_opnd_a, seq_mac_sq_opnd_b;  // 24 bits
    QData seq_mac_add_a, seq_mac_add_b;          // 47 bits
    CData seq_mac_add_cin;
    QData seq_mac_add_sum;       // 47 bits (combinational)
    QData seq_mac_num, seq_mac_den;              // 47 bits
    CData seq_mac_sq_start;
    CData seq_mac_sq_done;       // reset 1
    QData seq_mac_sq_in_a, seq_mac_sq_in_b;      // 33 bits (combinational)
    QData seq_mac_sq_prod55;     // 55 bits (combinational)
    CData seq_mac_div_start;
    CData seq_mac_div_done;      // reset 1
    QData seq_mac_div_dvd, seq_mac_div_dvs, seq_mac_div_quo, seq_mac_div_rem, seq_mac_div_dvsr;  // 47 bits
    CData seq_mac_div_count, seq_mac_div_qsign, seq_mac_div_busy;
    QData seq_mac_div_result;    // 47 bits
    QData seq_mac_div_trial;     // 48 bits (combinational)
    CData seq_mac_done_nxt;
    IData seq_mac_result_nxt;

    // ---- Word multiply-accumulate engines ------------------------------------------------------
    // Per-channel words (written by the result commit) and accumulators.
    IData seq_wa_chan_w0[8], seq_wa_chan_w1[8], seq_wa_chan_w2[8];
    IData seq_wb_chan_w0[8], seq_wb_chan_w1[8];
    CData seq_wa_w0_zero;        // bit c: word 0 of channel c was last written as 0
    IData seq_wa_chan_ofs[8];
    QData seq_wa_acc[8], seq_wa_acc2[8], seq_wb_acc[8];
    // Side A.
    CData seq_wa_step, seq_wa_chan, seq_wa_opnd_req;  // result commit's registers (opnd_req reset 1)
    IData seq_wa_opnd;
    CData seq_wa_idle;           // reset 1
    IData seq_wa_add_a, seq_wa_add_b;
    CData seq_wa_add_cin;
    QData seq_wa_sum;
    IData seq_wa_hi_hold;
    CData seq_wa_mul_start;
    QData seq_wa_add_sum;        // 33 bits (combinational)
    CData seq_wa_add_ovf_neg, seq_wa_add_ovf_pos;  // combinational
    CData seq_wa_ovf_neg, seq_wa_ovf_pos;          // result commit
    CData seq_wa_cmd_w01, seq_wa_cmd_w2, seq_wa_cmd_ofs, seq_wa_cmd_clr, seq_wa_cmd_chan;
    IData seq_wa_cmd_d0, seq_wa_cmd_d1, seq_wa_cmd_d2, seq_wa_cmd_d3;
    CData seq_wa_done_nxt, seq_wa_step_nxt, seq_wa_chan_nxt, seq_wa_opnd_req_nxt;
    IData seq_wa_result_nxt, seq_wa_opnd_nxt;
    CData seq_wa_chan_w01_wr, seq_wa_chan_w01_wr_idx, seq_wa_chan_w2_wr, seq_wa_chan_w2_wr_idx;
    IData seq_wa_chan_w0_wr_val, seq_wa_chan_w1_wr_val, seq_wa_chan_w2_wr_val;
    CData seq_wa_chan_w_clr;     // bit c: clear words 0 to 2 of channel c
    // Side B.
    CData seq_wb_step, seq_wb_chan, seq_wb_opnd_req;  // result commit's registers (opnd_req reset 1)
    IData seq_wb_opnd;
    CData seq_wb_idle;           // reset 1
    IData seq_wb_add_a, seq_wb_add_b;
    CData seq_wb_add_cin;
    QData seq_wb_sum;
    IData seq_wb_hi_hold;
    CData seq_wb_mul_start;
    IData seq_wb_sat_result;     // the engine's saturated output word (seq_wb_out)
    QData seq_wb_add_sum;        // 33 bits (combinational)
    CData seq_wb_add_ovf_neg, seq_wb_add_ovf_pos;  // combinational
    CData seq_wb_ovf_neg, seq_wb_ovf_pos;          // result commit
    CData seq_wb_cmd_w01, seq_wb_cmd_clr, seq_wb_cmd_chan;
    IData seq_wb_cmd_d0, seq_wb_cmd_d1;
    CData seq_wb_done_nxt, seq_wb_step_nxt, seq_wb_chan_nxt, seq_wb_opnd_req_nxt;
    IData seq_wb_opnd_nxt;
    CData seq_wb_chan_w01_wr, seq_wb_chan_w01_wr_idx;
    IData seq_wb_chan_w0_wr_val, seq_wb_chan_w1_wr_val;
    CData seq_wb_chan_w_clr;     // clear words 0 and 1 of every channel

    // ---- Multiplier bank ---------------------------------------------------------------------------
    GnssSeqMul seq_angle_mul, seq_mac_mul, seq_mac_sq, seq_wa_mul, seq_wb_mul, seq_scale_sq;
    // The smoothing copies' products as their reader takes them.
    IData seq_angle_mul_prod_lo, seq_angle_mul_prod_hi, seq_mac_mul_prod_lo, seq_mac_mul_prod_hi;
    CData seq_angle_mul_done_nxt, seq_mac_mul_done_nxt;  // reset 1
    // The divider of the side-B word-result post-processing (its start and operands are the
    // command block's seq_wb_post_mul_start, seq_wb_post_mul_a and seq_wb_post_mul_b).
    IData seq_wb_post_div_quo, seq_wb_post_div_rem, seq_wb_post_div_dvsr;
    CData seq_wb_post_div_count, seq_wb_post_div_qsign, seq_wb_post_div_busy, seq_wb_post_div_zero;
    QData seq_wb_post_div_trial; // 33 bits (combinational)
    CData seq_wb_post_mul_done_nxt;   // the divider's done (reset 1)
    IData seq_wb_post_mul_prod_nxt;   // the divider's quotient

    // ---- Prompt-level scale engine -----------------------------------------------------------------
    CData chan_prompt_scale[8];  // 4 bits, reset 6
    IData chan_prompt_pow_acc[8], chan_prompt_pow2_acc[8], chan_prompt_pow_out[8], chan_prompt_pow2_out[8];
    CData seq_scale_pending, seq_scale_dump_req, seq_scale_ovf_seen, seq_scale_state, seq_scale_chan;
    IData seq_scale_in_i, seq_scale_in_q;  // 20 bits
    IData seq_scale_pow_in, seq_scale_pow2_in;
    CData seq_scale_shift;       // reset 6
    CData seq_scale_go, seq_scale_calc_state;
    CData seq_scale_calc_idle;   // reset 1
    CData seq_scale_calc_done;
    IData seq_scale_opnd_a, seq_scale_opnd_b;
    IData seq_scale_add_a, seq_scale_add_b, seq_scale_pow_sum, seq_scale_pow_out, seq_scale_pow2_out;
    CData seq_scale_ovf_pow, seq_scale_ovf_pow2;
    CData seq_scale_sq_start;
    CData seq_scale_sq_done;     // reset 1
    QData seq_scale_add_sum;     // 33 bits (combinational)
    CData seq_scale_ovf, seq_scale_calc_active;  // combinational
    IData chan_wide_a[8], chan_wide_b[8];  // the two 256-bit packs, word c = channel c
    IData chan_nibble_word;      // chan_prompt_scale_pack: nibble c = chan_prompt_scale[c]

    // ---- Result commit -----------------------------------------------------------------------------
    CData chan_clear[8];         // the accumulate-and-dump block's synchronous clear
    CData chan_slot_cnt[8], chan_slot_cnt_inc[8], chan_slot_step[8], chan_slot_wrap[8];

    // ---- Event flags and event-line select ---------------------------------------------------------
    CData mem_rd_evt, mem_wr_evt;
    CData chan_rst_active;       // reset 1
    CData mem_wr_line, mem_rd_line;
};
