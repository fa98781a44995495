// State of the GNSS extension, FFT, Viterbi decoders and correlator units.
#pragma once

#include "verilated.h"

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
    CData ise_stage_ready[4];    // 3 bits; bit 0 is the constant 1
    SData ise_stage_opcode[4][3];
    IData ise_stage_op1[4][3];
    IData ise_stage_op2[4][3];
    IData ise_stage_result[4][3];  // element 0 is the constant 0, element 2 is ise_unit_rsp_data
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
};
