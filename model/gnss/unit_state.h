// State of one GNSS correlator unit (eight channels). The core holds eight copies,
// `GnssState::units[u]`; unit u belongs to hart u / 2 and is that hart's side u % 2.
//
// Sections by the block that drives them: the command and register block, the channel
// front end, the arithmetic block and its companions (`GnssUnitArithState`), and (declared
// ahead for their readers) the accumulate-and-dump block and its support blocks.
#pragma once

#include "verilated.h"
#include "gnss/unit_arith_state.h"

// The registers of the unit's command and register block (it copies them at each edge to read
// the values before the edge).
struct GnssUnitCmdRegs {
    // ---- Command and register block: command interface ------------------------------------------
    CData unit_ready_reg;        // 1 = no command waits for a result (reset 1)
    IData unit_result_reg;
    CData chan_idx;              // 3 bits
    CData chan_idx_next;
    CData chan_idx_load;

    // One-clock strobes raised by commands.
    CData test_sample_strobe;
    CData chan_phase_load;       // 8 bits
    CData chan_sel_mask_04;
    CData chan_manual_step;
    CData chan_snapshot_req;
    CData cmd_op_07, cmd_op_08, cmd_op_09, cmd_op_15, cmd_op_16, cmd_op_17, cmd_op_18;
    CData chan_op09_strobe;
    CData cmd_op_0a, cmd_op_0b, cmd_op_0c, cmd_op_0d, cmd_op_0e, cmd_op_alt;
    CData chan_group_load;
    CData chan_op1a_strobe, chan_op1b_strobe;
    CData mem_wr_req;
    CData chan_aux_strobe;
    CData chan_adj_req, chan_wr_req;
    CData test_sample_chan;
    CData result_fifo_start;
    CData chan_single_step;
    CData chan_status_snapshot_req;
    CData cmd_op_8b;
    CData mem_rd_req;
    CData seq_angle_sw_go, seq_angle_go_101, seq_mac_sw_go, seq_wa_sw_go, seq_wb_sw_go;

    // Write and start commands.
    CData status_bit0;
    CData test_sample;           // {Q nibble, I nibble}
    IData cmd_param1, cmd_param2, cmd_param3;
    IData seq_mac_sw_in0, seq_mac_sw_in1;  // 24 bits
    CData chan_enable;
    CData all_chan_idle;         // reset 1
    CData chan_mode_mask;
    CData chan_start_armed, chan_stop_armed;
    IData chan_start_time[8], chan_stop_time[8];  // 24 bits
    CData seq_a_auto_mask, seq_b_auto_mask;
    CData seq_a_sw_mode, seq_b_sw_mode;  // reset 1
    QData reg64_val;
    CData chan_src_sel[8];       // nibble c of reg64_val
    CData chan_group_cfg;
    CData chan_group_aux;        // reset 0xff
    CData chan_group_mode[8];    // 0 single, 1 pair, 2 group of four
    IData chan_op1x_param1, chan_op1x_param2;
    IData chan_angle_weight[8], chan_angle_ref[8];
    IData chan_mac_weight[8], chan_mac_ref[8];
    CData chan_wb_factor_wr, chan_wb_factor_idx;
    IData chan_wb_factor_data;
    IData chan_wb_factor[8];
    SData mem_wr_addr;           // 12 bits
    IData mem_wr_data;
    CData chan_aux_enable[8];
    CData chan_aux_enable_mask;
    CData chan_scale_shift[8];   // 4 bits, reset 10
    CData chan_loop_mode[8];     // 3 bits, reset 1

    // Read commands and the dump result queue.
    IData result_queue[10];      // 24 bits each
    CData result_fifo_active;
    CData result_fifo_count;     // 4 bits
    CData rd_seq_idx;            // 2 bits
    CData rd_chan_mask;
    CData chan_status_seen_a, chan_status_seen_b;
    IData chan_param_word[8];
    IData chan_adj_data, chan_wr_data;
    CData chan_wr_idx;
    SData mem_rd_addr;           // 12 bits: word index 11:3, channel 2:0
    CData mem_rd_wait;           // 3 bits
    IData mem_rd_word;

    // Per-channel registers.
    CData chan_active_gated[8];
    CData chan_event_enable_mask;
    CData chan_force_mask;       // always 0
    CData chan_sample_valid_d1, chan_sample_valid_d2, chan_sample_valid_d3;
    CData chan_sample_d1[8], chan_sample_d2[8], chan_sample_d3[8];
    CData chan_sample_i[8], chan_sample_q[8];  // 4 bits
    CData chan_sample_strobe;
    CData chan_step_mask;
    CData chan_mix_i[8], chan_mix_q[8];        // 6 bits
    CData chan_iq_i[8], chan_iq_q[8];          // 6 bits
    IData chan_carrier_rate[8], chan_carrier_rate_base[8];
    IData chan_carrier_phase_next[8];
    CData chan_wrap_fwd, chan_wrap_back;
    CData chan_code_class[8];    // 2 bits
    QData chan_scaled_level[8];  // 36 bits
    IData chan_word_82[8], chan_word_8b[8];
    IData chan_rec_w0[8], chan_rec_w1[8], chan_rec_w2[8], chan_rec_w3[8];
    CData chan_word_97[8];       // 4 bits
    IData chan_seq_param[8];
    IData chan_phase_copy[8];    // the carrier phases as they stood after the last edge
    IData chan_wide_a_copy[8], chan_wide_b_copy[8];

    // Sequencer commands and automatic channel scans.
    CData seq_a_scan_state, seq_a_auto_chan, seq_a_pending;
    CData seq_a_auto_angle_go, seq_a_auto_wa_go;
    IData seq_angle_auto_in0, seq_angle_auto_in1;  // 24 bits
    IData seq_wa_auto_opnd;
    IData seq_angle_smooth_weight, seq_angle_prev, seq_angle_prev2;
    IData seq_a_member_val[4];
    CData seq_a_sum_state, seq_a_sum_go, seq_a_sum_idle, seq_a_sum_done, seq_a_sum_quad;
    IData seq_a_sum_opa, seq_a_sum_opb, seq_a_sum_result;
    CData seq_a_rate_wr;
    IData seq_a_rate_val;

    CData seq_b_scan_state, seq_b_auto_chan, seq_b_pending;
    CData seq_b_auto_mac_go, seq_b_auto_wb_go;
    IData seq_mac_auto_in;       // 24 bits
    IData seq_mac_coef0, seq_mac_coef1, seq_mac_coef2, seq_mac_coef3, seq_mac_coef4, seq_mac_coef5,
        seq_mac_coef6;           // 24 bits each
    IData seq_wb_auto_opnd;
    IData seq_mac_smooth_weight, seq_mac_prev, seq_mac_prev2;
    IData seq_b_member_val[4];
    CData seq_b_sum_state, seq_b_sum_go, seq_b_sum_idle, seq_b_sum_done, seq_b_sum_quad;
    IData seq_b_sum_opa, seq_b_sum_opb, seq_b_sum_result;
    CData seq_wb_post_go;
    IData seq_wb_post_opnd;
    CData seq_b_word_wr;

    IData chan_angle_prev[8], chan_angle_prev2[8];
    IData chan_mac_prev[8], chan_mac_prev2[8];
    IData chan_wa_result[8];

    // Engine starts and selections toward the arithmetic block.
    CData seq_angle_go_100, seq_wa_start, seq_mac_go_105, seq_wb_start;
    IData seq_mac_in;            // 24 bits
    CData seq_b_auto_go;
    CData chan_param_idx;
    CData seq_wa_busy, seq_wb_busy, seq_mac_go;

    // Engine done pulses and results, registered from the arithmetic block's next values.
    CData seq_angle_done, seq_mac_done, seq_wa_done, seq_wb_done;
    IData seq_wa_result;
    IData seq_wb_result;         // side-B word value >> 16, sign-filled
    CData seq_wb_post_mul_done;
    IData seq_wb_post_mul_prod;

    // Result post-processing (angle side, then the coefficient twins).
    CData seq_angle_post_idle, seq_angle_post_done, seq_angle_post_strobe;
    IData seq_angle_smooth_new, seq_angle_smooth_old;
    IData seq_angle_prev_new, seq_angle_prev2_new, seq_angle_scaled;
    CData seq_angle_mul32_state;
    QData seq_angle_mul32_a, seq_angle_mul32_b;    // 33 bits
    IData seq_angle_mul17_a, seq_angle_mul17_b;    // 17 bits
    QData seq_angle_mul17_prod;  // 34 bits
    IData seq_angle_mul32_pp;
    CData seq_angle_mul32_pp_sign, seq_angle_mul32_xsign;
    IData seq_angle_mul32_acc;
    QData seq_angle_mul32_sum;   // 33 bits
    IData seq_angle_mul32_lo, seq_angle_mul32_hi;

    CData seq_mac_post_idle, seq_mac_post_done, seq_mac_post_strobe;
    IData seq_mac_smooth_new, seq_mac_smooth_old;
    IData seq_mac_prev_new, seq_mac_prev2_new, seq_mac_scaled;
    CData seq_mac_mul32_state;
    QData seq_mac_mul32_a, seq_mac_mul32_b;
    IData seq_mac_mul17_a, seq_mac_mul17_b;
    QData seq_mac_mul17_prod;
    IData seq_mac_mul32_pp;
    CData seq_mac_mul32_pp_sign, seq_mac_mul32_xsign;
    IData seq_mac_mul32_acc;
    QData seq_mac_mul32_sum;
    IData seq_mac_mul32_lo, seq_mac_mul32_hi;

    CData seq_wb_post_state, seq_wb_post_idle, seq_wb_post_chan;
    IData seq_wb_post_x, seq_wb_post_base;
    IData seq_wb_post_mul_a, seq_wb_post_mul_b;
    CData seq_wb_post_mul_start;
    IData seq_wb_post_term, seq_wb_post_sum;
    CData seq_wb_post_ovf_neg, seq_wb_post_ovf_pos;
    IData seq_wb_post_out;
    CData seq_wb_post_done;

    // Angle-input conditioning.
    CData seq_angle_in_valid;
    IData seq_angle_in0_mag, seq_angle_in1_mag;    // 24 bits
    CData seq_angle_in0_neg, seq_angle_in1_neg, seq_angle_in0_zero, seq_angle_in1_zero;
    CData seq_angle_in0_pos, seq_angle_in1_pos;

    // Next values that the channel front end commits later in the same pass.
    CData seq_angle_result_valid_nxt, seq_angle_post_state_nxt, seq_angle_post_arm_nxt,
        seq_angle_smooth_go_nxt;
    IData seq_angle_chan_ref_nxt;
    CData seq_mac_result_valid_nxt, seq_mac_post_state_nxt, seq_mac_post_arm_nxt, seq_mac_smooth_go_nxt;
    IData seq_mac_chan_ref_nxt;
};

struct GnssUnitState : GnssUnitCmdRegs, GnssUnitArithState {
    // ---- Channel front end -----------------------------------------------------------------------
    // Command latch (the unit's own word and operands; the valid bits are per hart).
    SData unit_cmd_word;         // 10 bits
    IData unit_cmd_op1, unit_cmd_op2;
    // Channel ready mask and activity merge.
    CData chan_ready, chan_ready_q, chan_ready_evt;
    CData chan_active;
    // Sample selection and timed start and stop.
    CData chan_sample[8];
    CData chan_sample_valid;
    CData chan_enable_next, chan_start_armed_next, chan_stop_armed_next;
    IData chan_start_time_next[8], chan_stop_time_next[8];
    // Tap products, step strobe, channel reset synchroniser.
    SData chan_tap_codes[8];     // 10 bits
    CData chan_tap_prod_i[8][5], chan_tap_prod_q[8][5];  // 6 bits
    CData chan_step;
    CData chan_rst_sync;         // 3 bits
    // Smoothing multiply-add sequencers.
    CData seq_angle_smooth_state, seq_angle_smooth_idle, seq_angle_mul_start, seq_angle_smooth_busy;
    IData seq_angle_smooth_term1, seq_angle_smooth_term2, seq_angle_smooth_sum;
    CData seq_mac_smooth_state, seq_mac_smooth_idle, seq_mac_mul_start, seq_mac_smooth_busy;
    IData seq_mac_smooth_term1, seq_mac_smooth_term2, seq_mac_smooth_sum;
    QData seq_angle_smooth_scaled, seq_mac_smooth_scaled;  // the multiplier products >> 16
    // Engine results and post-processing control, committed from their next values.
    IData seq_angle_result, seq_angle_chan_ref;
    CData seq_angle_post_state, seq_angle_result_valid, seq_angle_post_arm, seq_angle_mul_done,
        seq_angle_smooth_go;
    IData seq_mac_result, seq_mac_chan_ref;
    CData seq_mac_post_state, seq_mac_result_valid, seq_mac_post_arm, seq_mac_mul_done, seq_mac_smooth_go;
    CData seq_angle_post_ok, seq_mac_post_ok;
    IData seq_angle_delta, seq_mac_delta;
    // Spreading-code generator: next tap state.
    CData tap_chip_nxt[5], tap_phase_nxt[5];  // tap_chip_nxt<k>, bit c = channel c
    CData tap_toggle_a[8], tap_toggle_b[8];   // 5 bits, bit k = tap k

    // ---- Accumulate-and-dump block: members read by the blocks above -----------------------------
    QData chan_lock_level[8];      // 36 bits
    CData tap_chip[5], tap_phase[5];          // tap_chip<k>, bit c = channel c
    CData tap_toggle_a_reg[8], tap_toggle_b_reg[8];
    CData tap_lim[5][8];           // tap_lim<k>; tap_lim0 comes from the support block
    CData tap_cnt_inc[5][8];       // tap_cnt_inc<k>; tap_cnt_inc0 comes from the support block
    CData toggle_a_lim[8], toggle_b_lim[8];
    CData toggle_a_en, toggle_b_en;
    CData toggle_a_cnt_inc[5][8], toggle_b_cnt_inc[5][8];
    CData code_bit_idx[8], code_bit_idx_inc[8];
    IData code_word[8], code_word_next[8];
    CData code_preload_mask;
    CData sec_code_en, sec_chip, sec_chip_next;
    // The multiplier operands it loads (33 bits, sign in bit 32) and the prompt dumps it publishes.
    QData seq_angle_mul_a, seq_angle_mul_b, seq_mac_mul_a, seq_mac_mul_b;
    QData seq_wa_mul_a, seq_wa_mul_b, seq_wb_mul_a, seq_wb_mul_b;
    IData seq_prompt_i[8], seq_prompt_q[8];  // 20 bits

    // ---- Accumulate-and-dump support blocks: members read by the blocks above ----------------------
    IData dump_i[5][8], dump_q[5][8];          // dump_i<k>, dump_q<k>: 24 bits
    IData seq_dump_i[5][8], seq_dump_q[5][8];
    CData lock_pess_vec, lock_opt_vec, acc_ovf_vec;
    CData epoch_evt, epoch_latch;
    SData code_tap_word[8];        // 10 bits
    IData code_nco_latch_rd[8], code_nco_incr_rd[8], code_pos_rd[8];
    IData prompt_sign_word[8];
    IData mem_rdata;
    QData seq_angle_mul32_in_a, seq_angle_mul32_in_b;  // 33 bits
    QData seq_mac_mul32_in_a, seq_mac_mul32_in_b;
    CData code_run_mask, epoch_evt_en;
    SData code_len[8], code_chip_idx_inc[8];
    CData chan_code_state[8];      // bit 0 start pending, bit 1 first word arrived

    // ---- Accumulate-and-dump support blocks ---------------------------------------------------------
    // Code-word fetch select and epoch counters.
    CData code_fetch_req, code_fetch_done, code_word_loaded;  // channel masks
    CData fetch_go, fetch_chan, fetch_dst_chan;
    SData fetch_word_idx;          // 9 bits
    CData code_fetch_done_next;
    CData chan_epoch_cnt[8], chan_epoch_lim[8], chan_epoch_cnt_inc[8];
    // Dump publication.
    IData dump_i_pack[5][6], dump_q_pack[5][6];  // 192-bit packs of the 24-bit dumps, tap k
    // Read-back packs unpacked by the publication.
    IData code_nco_incr_pack[8], code_nco_latch_pack[8], code_pos_pack[8];
    IData code_tap_word_pack[3];   // 80 bits

    // ---- Accumulate-and-dump block -----------------------------------------------------------------
    // Correlator accumulators and dumps (per channel, element k = tap k).
    CData chan_tap_prod_reg_i[8][5], chan_tap_prod_reg_q[8][5];  // 6 bits
    CData chan_acc_pending[8];
    IData chan_acc_reg_i[8][5], chan_acc_reg_q[8][5];  // 20 bits
    IData chan_acc_i[8][5], chan_acc_q[8][5];          // running sums, 20 bits
    SData chan_acc_ovf_bits[8];    // bits 0..4 I taps, 5..9 Q taps
    IData chan_dump_i[8][5], chan_dump_q[8][5];        // 20 bits
    IData chan_prompt_sign_sr[8];
    IData acc_dump_i2_pack[5], acc_dump_q2_pack[5];    // 160 bits
    // Lock detector.
    CData chan_lock_state[8];      // 3 bits
    QData chan_lock_i_avg[8], chan_lock_i_ref[8], chan_lock_q_avg[8];  // 36 bits
    QData chan_lock_opnd_a[8], chan_lock_opnd_b[8];
    SData chan_lock_cnt[8][4];     // chan_lock_cnt<n>: 12 bits
    // Code NCO and tap timing.
    IData code_nco_phase[8], code_nco_incr[8], code_nco_sum[8], code_nco_latch[8];
    CData code_nco_carry;
    CData toggle_a_cnt[5][8], toggle_b_cnt[5][8];  // toggle_a_cnt<k>: 4 bits
    // Tap code formation.
    CData toggle_mode_cfg[8], toggle_mode[8];  // 2 bits
    CData tap_chip_val[5];         // tap_chip_val<k>, bit c = channel c
    CData tap_off_mask[8];         // 5 bits, bit k = stage k
    SData code_tap_word_reg[8];    // 10 bits
    // Code sequence, code-word fetch and staged memory writes.
    SData code_word_idx_inc[8];    // 9 bits
    CData code_prefetch_primed;
    IData code_pos[8];
    SData mem_waddr_word;          // 9 bits
    CData mem_waddr_chan;
    IData mem_wdata_stage;
    // Unit memory: four byte lanes of 4096 words and the two ports.
    CData unit_mem_lane[4][4096];
    SData mem_port_waddr, mem_port_raddr;  // 12 bits
    IData mem_port_wdata;
    SData mem_waddr_alt, mem_raddr_alt;
    IData mem_wdata_alt;
    SData mem_ext_addr;            // alternate port inputs, tied to 0
    IData mem_ext_wdata;
    // Secondary code overlay.
    IData sec_code_table[8][4], sec_code_table_q[8][4];  // 128 bits each, word w = bits 32w+31:32w
    CData sec_code_len[8], sec_chip_idx[8], sec_chip_idx_inc[8];  // 7 bits
    CData sec_chip_reload, sec_chip_last;
    // Epoch enable counter.
    CData epoch_en_lim[8], epoch_en_cnt[8], epoch_en_cnt_inc[8];  // 5 bits
    // Code NCO rate loader.
    IData code_rate_offset[8];
    CData code_rate_pending, code_rate_chan, code_rate_group;
    IData code_rate_word, code_rate_sum;
    // Sequencer multiplier operands (33 bits, sign in bit 32).

    // Next values and write requests it leaves for the support blocks of the same pass.
    CData code_fetch_req_nxt, code_fetch_done_nxt, code_word_loaded_nxt;
    CData code_run_mask_nxt, epoch_evt_en_nxt;
    CData epoch_evt_nxt, epoch_latch_nxt;
    CData code_clear_req;          // bit c: clear channel c's code-generator arrays
    CData tap_lim0_wr, tap_lim0_wr_chan, tap_lim0_wr_val;
    CData code_len_wr, code_len_wr_chan;
    SData code_len_wr_val;
    CData code_state_set0, code_state_set0_chan;
    CData code_state_move, code_state_clr1;  // channel masks
    // Registers the support blocks read.
    CData tap_cnt[5][8];           // tap_cnt<k>: 4 bits
    SData code_chip_idx[8];
    SData code_word_idx[8];        // 9 bits
    CData mem_raddr_chan, mem_rdata_chan;
    SData mem_raddr_word;          // 9 bits
    IData acc_dump_i[5][8], acc_dump_q[5][8];  // 20 bits
    CData chan_acc_ovf[8], chan_lock_opt[8], chan_lock_pess[8];
    CData mem_rdata_lane[4];
    IData chan_prompt_sign_word[8];
};
