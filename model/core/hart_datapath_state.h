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
};
