// State of the on-chip debugger (device 11): what its blocks drive. The reset-cause and reply-byte
// sequencer, the command engine with its access sequencer and the harts' debug registers, and the
// bank selects form one clock domain (rising clk, falling ext_rstn); the read mux follows the harts'
// core-local read words. The captures the engine reads back are formed by the register stage and
// live with it (control/control_state.h).
#pragma once

#include "verilated.h"

struct OcdState {
    // ---- Registers and outputs of the debugger's clock domain ----
    // The skip of its edges at rest (debug/ocd_quiet.h) records every member from `hart_halted` to
    // `ocd_enable_sync`: nothing else writes them.
    // Run control of the harts.
    CData hart_halted;             // bit k: hart k may run (reset 0xF); the debug engine clears it to hold the hart
    CData ocd_hart_vec;            // bit k: debugger run request of hart k
    // The debugger's access.
    IData ocd_addr;
    IData ocd_wdata;
    QData ocd_data0;             // 40 bits: register-file, data-cache and FP low write word
    QData ocd_data1;             // 40 bits: bank-memory port B write word
    QData ocd_tag_word[4];       // 40 bits: tag port A write word of bank k
    CData ocd_icache_data_ways;
    CData ocd_icache_tag_ways;
    CData ocd_dtag_a_ways;
    CData ocd_dtag_b_ways;
    CData ocd_dcache_lanes;
    CData ocd_lmem_req;
    CData ocd_dtag_b_rd;
    CData ocd_rf64_wr;
    CData ocd_wr_strobe;
    CData ocd_local_sel;         // bit k: core-local access routed to hart k
    IData ocd_break_addr[8];
    CData ocd_break_valid;       // bit j: address register j takes part in the match
    CData ocd_lmem_sel;          // bit k: bank-memory access of hart k
    CData ocd_rf_sel;            // bit k: register-file access of hart k
    CData ocd_rf64_sel;          // bit k: that access is to the FP file
    // Take-over masks of the bank port groups, bit k = bank k.
    CData ocd_take_lmem_b;
    CData ocd_take_icache_data;
    CData ocd_take_icache_tag;
    CData ocd_take_dcache_data;
    CData ocd_take_dcache_tag;
    CData ocd_take_rf64_data;
    CData ocd_take_rf64_en;
    IData bank_22b_b_wdata[3];   // 88 bits: tag port B write word, 22 per bank
    // Bank selects.
    CData ocd_bsel_rf;
    CData ocd_bsel_rf64;
    CData ocd_bsel_w1024;
    CData ocd_bsel_w128;
    CData ocd_bsel_w22;
    CData ocd_active;
    CData ocd_bank_rd;
    CData ocd_rf_index_d;
    IData ocd_port_addr;
    // Access requests.
    CData ocd_read_req;             // read access request
    CData ocd_write_req;            // write access request
    CData ocd_apb_rd_req;           // APB read request
    CData ocd_apb_wr_req;           // APB write request
    CData ocd_local_wr;             // bit k = write strobe on hart k's core-local port
    CData ocd_bsel_lmem;            // bit k = it takes bank k's memory port
    CData ocd_bsel_w512;            // bit k = it takes bank k's data-cache lanes
    CData ocd_bank_wr;              // its bank access writes
    CData ocd_hcmd;                 // hart-side debug registers (device 11)
    IData ocd_hreg_addr;
    IData ocd_hreg_data;
    IData ocd_hreg_result;
    IData reset_cause;              // one-hot cause of the last reset
    // Read by the register stage.
    CData ocd_capture_req;         // first capture strobe
    CData ocd_addr_bit8;           // the engine's registered copy of bit 8 of ocd_addr_word
    IData ocd_addr_word;
    IData ocd_data_word;
    CData ocd_enable;
    CData ocd_soft_reset;
    // Reset requests to the chip top (each 1 while raised; reset by ext_rstn).
    CData reset_request;           // the reset-cause block's reset request
    CData full_reset_request;      // full reset: also holds the external reset
    CData ocd_reset_request;       // the debug engine's chip-reset command
    // Engine: main state, stop and release of the harts (hart_halted above is the run enable).
    CData ocd_state;
    CData ocd_settle;
    CData ocd_debug_mode;
    CData ocd_stop_events;
    CData ocd_break_harts;
    CData ocd_freeze;
    CData ocd_ack_pend;
    CData ocd_word_pend;
    CData ocd_dump_on;
    CData ocd_dump_seen;
    CData ocd_in_last;
    CData ocd_byte_cnt;
    CData ocd_addr_bytes[4];     // element 0 = address bits 31:24
    CData ocd_data_bytes[4];     // element 0 = data bits 31:24
    SData ocd_length;            // 11 bits: word count of a multi-word transfer
    CData ocd_read_more;
    CData ocd_write_more;
    CData ocd_auto_inc;
    CData ocd_hart_sel, ocd_hart_sel_d;
    CData ocd_hart_mask, ocd_hart_mask_d;
    CData ocd_rgn_invalid, ocd_rgn_sysbus, ocd_rgn_bankmem, ocd_rgn_local, ocd_rgn_apb, ocd_rgn_regfile;
    CData ocd_rgn_own, ocd_rgn_arr1024, ocd_rgn_arr128, ocd_rgn_arr512, ocd_rgn_arr32;
    SData ocd_rgn_stage1;        // the region flags decoded from the address, one bit per flag
    CData ocd_decode_step1, ocd_decode_step2;
    CData ocd_addr_bit7;
    CData ocd_rgn_local_d;
    CData ocd_read_req_dly;      // the engine's new value, stored by the bank-select block
    CData ocd_soft_reset_dly;    // the engine's new value, stored by the bank-select block
    IData ocd_data_vec[4];       // the data word once per bank
    CData ocd_out_byte;          // the reply byte to offer next
    // Engine: access sequencer.
    CData ocd_acc_state;
    CData ocd_version_req;
    CData ocd_capture;
    CData ocd_access_done, ocd_access_post;
    CData ocd_sys_wait, ocd_apb_wait;
    IData ocd_apb_rdata;
    CData ocd_local_acc, ocd_local_rd;
    CData ocd_sel1024, ocd_sel512, ocd_sel128, ocd_sel32;
    CData ocd_lane512;
    IData ocd_bank_index, ocd_bank_index_d;
    CData ocd_rf_index;
    QData ocd_rdata, ocd_rdata_d;
    IData ocd_own_rdata;         // last own-register or identification read
    // Hart-side debug registers and hart commands.
    CData ocd_hwr_valid;
    IData ocd_hwr_addr[4], ocd_hwr_data[4];
    CData ocd_hcmd_pend, ocd_hcmd_pend_d;
    CData ocd_hcmd_ready, ocd_hcmd_ready_d;
    CData ocd_hcmd_mode, ocd_hcmd_done;
    IData ocd_hcmd_addr, ocd_hcmd_data;
    CData ocd_hcmd_harts;
    // Reset cause and the reply-byte sequencer.
    CData dbg_out_data;
    CData dbg_out_valid_n;
    CData ocd_out_pend, ocd_out_taken, ocd_dump_done, ocd_word_sent;
    CData ocd_out_idx;
    CData ocd_rec_hart, ocd_next_hart;
    IData ocd_rec_words[6];
    IData ocd_fifo[4];
    CData ocd_fifo_stage;
    CData ocd_seq_live;
    // The sequencer's flags as they were before the edge, for the engine.
    CData ocd_out_pend_q, ocd_out_taken_q, ocd_dump_done_q, ocd_word_sent_q, dbg_out_valid_n_q;
    // Bank select: the debug enable, synchronised.
    CData ocd_enable_sync;

    // ---- Outside the record ----
    // The bank write words: the debugger's data word where it selects a bank, the banks' fill words
    // elsewhere (formed at every edge, at rest too).
    IData bank_ocd_sel;          // bits 20:0: instruction-cache tag write word
    QData bank_1024w_wdata[4];   // per bank: way 0 word, way 1 word
    // The read mux: the harts' read words of the core-local device the debugger addresses (formed
    // later in the pass than the domain's blocks, which do not read them).
    IData ocd_local_rvec[4];
};
