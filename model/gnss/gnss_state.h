// State of the GNSS extension, FFT, Viterbi decoders and correlator units.
#pragma once

#include "verilated.h"
#include "gnss/unit_state.h"

// One FFT engine's registers (the engine of hart k is fft[k]).
struct FftEngine {
    // Register block.
    CData fft_start, fft_busy;
    SData fft_ctrl;              // control bits 2-8 and 10-13 at their register positions
    CData fft_in_shift8;         // control bit 9
    CData fft_state;             // 0 idle, 1 load, 2 store, 3 FFT, 4 power, 5 conjugate
    IData fft_addr[4];
    CData fft_addr_bank;         // bit i: address i lies in the memory bank
    CData fft_addr_written;
    CData fft_addr_bank_q;
    CData fft_status;            // bit 0 done, bit 1 error
    SData fft_event_code;        // 15 bits
    SData fft_event;             // 15 bits
    CData fft_log2n;
    CData fft_done, fft_error;
    // Hart access latch.
    IData fft_host_addr, fft_host_wdata;
    CData fft_host_wr, fft_host_ram_we, fft_rd_ram_sel, fft_req_ack;
    // Command sequencer to compute side.
    CData fft_calc_start, fft_mode_power, fft_mode_conj, fft_calc_idle;
    // Transfers.
    CData fft_dma_state, fft_dma_half;
    SData fft_ram_ptr;           // 9 bits
    CData fft_dma_we, fft_dma_rd, fft_bank_rd, fft_bank_wr, fft_bank_rd_sel, fft_bank_wr_seen;
    CData fft_prefetch, fft_half_by_burst, fft_burst_beat, fft_burst_data, fft_burst_err;
    IData fft_maddr, fft_mwdata;
    CData fft_mreq, fft_mburst, fft_mbe, fft_bus_pending;
    // Twiddle fetch.
    CData fft_tw_state, fft_angle;
    IData fft_angle_step;
    CData fft_twiddle_req, fft_twiddle_index;
    SData fft_w_cos, fft_w_nsin;
    CData fft_tw_ready;
    // Multiplier.
    CData fft_mul_state, fft_mul_term, fft_mul_step, fft_mul_neg;
    IData fft_mul_a, fft_mul_b;
    SData fft_mul_x, fft_mul_y;
    IData fft_mul_pp, fft_add_a, fft_add_b, fft_neg_in;
    CData fft_mul_done;
    IData fft_prod_re, fft_prod_im;
    // Compute sequencer.
    CData fft_seq_state, fft_seq_step, fft_stage, fft_angle_stage;
    SData fft_span, fft_block, fft_group_pos, fft_base;  // 9 bits each
    CData fft_conj_tw;
    IData fft_w_re, fft_w_im, fft_bf_u, fft_bf_v;
    CData fft_bf_add;
    CData fft_addr_init, fft_addr_span, fft_mul_start, fft_stage_start, fft_angle_adv;
    // Local-RAM access sequencer.
    CData fft_mem_state, fft_mem_count;
    SData fft_mem_plane, fft_mem_half, fft_calc_ptr;
    CData fft_calc_rd, fft_calc_we;
    IData fft_calc_wdata;
    IData fft_x_re, fft_x_im, fft_u_re, fft_u_im;
};

// One Viterbi decoder's registers, its register logic's next values and its combinational values
// (the decoder of hart k is vit[k]).
struct ViterbiDecoder {
    // Register block and the register logic's next values and pulses.
    CData vit_busy, vit_busy_next;
    IData vit_cfg, vit_cfg_next;  // length bits 11:0, start state bits 17:12, end state bits 25:20
    CData vit_odd_invert, vit_odd_invert_next;
    IData vit_in_data, vit_in_data_next;
    IData vit_rdata, vit_rdata_next;
    CData vit_cfg_write, vit_start, vit_in_write, vit_out_ack;
    CData vit_cfg_write_q, vit_start_q, vit_in_write_q;
    // Control.
    SData vit_len;               // 9 bits
    CData vit_start_state, vit_end_state;
    CData vit_state;             // one-hot: 1 idle, 2 start, 4 step, 8 window end, 0x10 output, 0x20 finish
    SData vit_step;              // 9 bits
    CData vit_win;               // 6 bits
    CData vit_nwords;            // 5 bits
    // Trellis.
    CData vit_sym0, vit_sym1;
    SData vit_pm[64];            // 11 bits
    CData vit_metric_init, vit_acs_step;
    SData vit_acs_metric[64];
    QData vit_acs_dec;
    // Best-state search; entries {state in bits 16:11, metric in bits 10:0}.
    CData vit_search_en;
    IData vit_best_stage[8];
    CData vit_best_stage_valid;
    CData vit_best_state;
    CData vit_best_valid;
    IData vit_best_l3[8];
    IData vit_best_l5[2];
    // Survivors and output.
    CData vit_surv_step;
    QData vit_sel_surv;
    CData vit_out_write;
    SData vit_out_ptr;           // 9 bits
    IData vit_buf[19];           // 608 bits, word k = bits 32k+31..32k
    IData vit_out_data;
    CData vit_done;
};

struct GnssState {
    // ---- RAZE-DAV control (one copy per hart, element k) -----------------------------------
    // Request latch and source.
    SData ise_req_opcode[4];     // 10 bits
    IData ise_req_op1[4];
    IData ise_req_op2[4];
    CData ise_reg_req[4];        // bit k of ise_reg_req_vec, one clock late
    CData ise_start[4];          // issue select: a request is presented
    // Chain stages 0 (decode), 1 (after unit a), 2 (after unit b); bit or element s.
    CData ise_stage_valid[4];    // 3 bits
    CData ise_stage_bcast[4];    // 3 bits
    CData ise_stage_ready[4];    // 3 bits; bit 0 is the settle's tie-off 1
    SData ise_stage_opcode[4][3];
    IData ise_stage_op1[4][3];
    IData ise_stage_op2[4][3];
    IData ise_stage_result[4][3];  // element 0 is the settle's tie-off 0, element 2 is ise_unit_rsp_data
    CData ise_stage_sel[4][3];     // element 0 is the unit-select register
    IData ise_unit_rsp_data[4];
    // Unit nodes, [hart][0 = unit 2k, 1 = unit 2k + 1].
    CData ise_cmd_valid[4][2];
    SData ise_cmd_word[4][2];
    IData ise_cmd_op1[4][2];
    IData ise_cmd_op2[4][2];
    CData ise_cmd_valid_q[4][2];
    CData ise_unit_ready_q[4][2];
    CData ise_repeat_count[4][2];
    CData ise_repeat_total[4][2];
    CData ise_unit_rst_sync[4][2];  // 3 bits
    CData ise_unit_en[4];           // bit s releases unit 2k + s from reset
    // Control registers.
    CData ise_ready[4];
    IData ise_result[4];
    CData ise_status[4];
    CData ise_status_rd[4];
    CData ise_busy[4];
    CData ise_wait_units[4];
    CData ise_ready_delay[4];
    CData ise_rsp_match[4];
    CData ise_burst_push[4];
    CData ise_burst_rx_count[4];
    CData ise_burst_rd_count[4];
    CData ise_burst_index[4];
    // Status lanes and their core-level export.
    SData ise_unit_events[4];
    SData ise_unit_aux_events[4];
    CData ise_unit_sel[4];       // the extension's unit-select register one clock late; bit 0 picks the event byte
    SData ise_export_events[4];
    SData ise_export_aux_events[4];
    CData ise_export_sel[4];

    // ---- Correlator units: read by the RAZE-DAV control, driven by the units' blocks --------
    CData unit_cmd_ready[4];     // 2 bits per hart: bit s = unit 2k + s has no engine operation pending
    IData unit_result[8];        // each unit's result register
    SData hart_unit_events[4];   // {unit 2k + 1's event byte, unit 2k's event byte}
    SData hart_unit_aux_events[4];

    // ---- FFT engines -----------------------------------------------------------------------
    FftEngine fft[4];
    SData fft_ram_ptr_rev[4];    // fft_ram_ptr with bits 7:0 reversed
    IData fft_hart_rdata[4];     // device 8's read word on hart k's local bus
    CData fft_pending_vec;       // bit k: engine k claims the core's local bus
    SData fft_event_arr[4];      // 15 bits
    SData fft_irq_word[4];       // bits 15:1 the engine's event, bit 0 always 0

    // ---- Viterbi decoders --------------------------------------------------------------------
    ViterbiDecoder vit[4];
    QData vit_surv[4][64];       // each decoder's survivors, 35 bits; bit 34 the newest decision
    IData vit_rdata_vec[4];      // the four decoders' read words for the debugger, hart k in word k

    // Declared ahead for readers; driven by blocks of this area.
    IData vit_bus_rdata[4];      // hart k's Viterbi decoder read word
    CData fft_bank_req;          // bit k
    SData fft_bank_addr[4];      // 13-bit word index
    CData fft_bank_wbe[4];
    CData fft_ram_we[4];
    IData fft_ram_wdata[4];
    SData lram_index[4];        // local-RAM word index
    CData lram_rd_en[4];        // local-RAM read enable
    CData fft_twiddle_req[4];
    CData fft_twiddle_index[4];
    CData fft_state[4];
    IData fft_ram_rdata[4];
    CData fft_bank_capture[4];  // bank-read capture flag
    CData fft_req_new_q[4];     // registered new-request flag
    IData fft_reg_rdata[4];     // register word selected by the device address
    CData fft_req_busy[4];      // device-8 busy flop
    // Each FFT engine's system-bus request, the core-level copies (engine k in element or bit k).
    CData fft_bus_req;          // bit k
    CData fft_bus_burst;        // bit k: the request is a 16-word burst
    IData fft_bus_addr[4];
    IData fft_bus_wdata[4];
    CData fft_bus_be[4];        // 4 bits
    CData fft_req_field[4];     // 3-bit transfer code, 7 for every engine

    // Declared ahead for readers: the extension's command outputs toward its two units
    // ([hart][side]) and its unit-enable register (bit s of element k releases unit 2k+s).

    // ---- Correlator units ------------------------------------------------------------------------
    // Hart-level vectors shared by the hart's two units, bit s for unit 2k+s.
    CData unit_cmd_valid[4];    // the command latch's copies of the extension's strobes
    // The units' event bytes joined per hart (unit 2k in bits 7:0, unit 2k+1 in bits 15:8).
    // The alternate unit-memory port, tied off: no block drives these (bit s for unit 2k+s).
    CData ise_unit_evt_sel[4], hart_unit_wr_alt_in[4], hart_unit_rd_alt_in[4];
    GnssUnitState units[8];
    // Declared ahead for the sample capture unit's event registers.
};
