// State of the GNSS extension, FFT, Viterbi decoders and correlator units.
#pragma once

#include "verilated.h"
#include "gnss/unit_state.h"

struct GnssState {
    // Declared ahead for readers; driven by blocks of this area.
    IData vit_bus_rdata[4];      // hart k's Viterbi decoder read word
    CData fft_bank_req;          // bit k
    SData fft_bank_addr[4];      // 13-bit word index
    CData fft_bank_wbe[4];
    CData ise_ready[4];
    IData ise_result[4];
    CData ise_burst_rx_count[4];
    CData ise_burst_rd_count[4];
    CData ise_burst_index[4];
    CData ise_burst_push[4];
    CData ise_start[4];
    IData ise_unit_rsp_data[4];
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
    CData ise_unit_sel[4];      // the extension's unit-select register; bit 0 picks the event byte
    SData fft_irq_word[4];      // hart k's FFT engine event in bits 15:1, bit 0 always 0 (interrupt controller)

    // Declared ahead for readers: the extension's command outputs toward its two units
    // ([hart][side]) and its unit-enable register (bit s of element k releases unit 2k+s).
    CData ise_cmd_valid[4][2];
    SData ise_cmd_word[4][2];
    IData ise_cmd_op1[4][2];
    IData ise_cmd_op2[4][2];
    CData ise_unit_en[4];
    CData ise_unit_evt_sel[4];  // alternate unit-memory port select, bit s for unit 2k+s (tied to 0)

    // ---- Correlator units ------------------------------------------------------------------------
    // Hart-level vectors shared by the hart's two units, bit s for unit 2k+s.
    CData unit_cmd_valid[4];    // the command latch's copies of the extension's strobes
    CData unit_cmd_ready[4];    // each unit's command block writes its own bit
    IData unit_result[8];       // each unit's result word (its unit_result_reg)
    GnssUnitState units[8];
};
