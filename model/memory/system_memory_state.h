// State of the system level: data RAM in byte lanes, the DMA bus and the per-hart memory banks.
#pragma once

#include "verilated.h"

// Bank k's copy of its fields of the core's packed bank request vectors.
struct BankPortFields {
    CData rf_rd_index[4];   // integer A, integer B, floating-point A, floating-point B
    IData rf32_wr_data;
    QData rf64_wr_data;
    SData icache_data_index;  // 10 bits
    IData icache_wdata[2];    // way 0, way 1
    CData icache_data_ways;   // 2 bits
    CData icache_tag_index;   // 7 bits
    CData icache_tag_ways;    // 2 bits
    SData dcache_index;       // 9 bits
    CData dcache_lanes;       // bit i = lane i
    IData dcache_wdata;
    CData dtag_a_index;       // 5 bits (from bank_22b_b_index)
    IData dtag_a_wdata;       // 22 bits (from bank_22b_a_wdata)
    CData dtag_a_ways;
    CData dtag_b_index;       // 5 bits (from bank_22b_a_index)
    IData dtag_b_wdata;       // 22 bits (from bank_22b_b_wdata)
    CData dtag_b_ways;
    SData lmem_a_addr;        // 13 bits
    IData lmem_a_wdata;
    CData lmem_a_be;
    SData lmem_b_addr;        // 13 bits
    IData lmem_b_wdata;
    CData lmem_b_be;
};

struct SystemMemoryState {
    // Data RAM: lane k holds byte k of every word.
    CData ram_lane[4][1048576];
    CData ram_rdata[4];  // read word of the last in-range access, byte k from lane k
    CData ram_error;     // 1 after an out-of-range access, 0 after an in-range one
    // Pending writes of the RAM port: one flag per lane and two for the read word (byte 0; bytes 1-3).
    CData ram_lane_wr_set[4];
    CData ram_rdata_lo_set;
    CData ram_rdata_hi_set;
    IData ram_lane_wr_index[4];
    CData ram_lane_wr_byte[4];
    CData ram_rdata_next[4];

    // DMA bus: slot 0 is the DMA controller's memory master, slot 1 is unconnected.
    CData dma_bus_cmd;       // 3 bits: bit s = request of slot s
    CData dma_bus_be;        // 8 bits: slot s in bits 4s+3..4s
    QData dma_bus_addr;      // slot s in bits 32s+31..32s
    QData dma_bus_wdata;
    IData dma_bus_rdata[2];  // word s = read data of slot s
    CData dma_bus_req_b;     // 3 bits, always 0
    CData dma_bus_ctrl;      // 6 bits, always 0

    // Memory banks, bank k serving hart k. Storage.
    IData bank_rf32[4][32];
    QData bank_rf64[4][32];
    IData bank_icache_data[4][2][1024];
    IData bank_icache_tag[4][2][128];   // 21 bits
    CData bank_dcache_data[4][512][8];  // lanes 3:0 way 0, lanes 7:4 way 1
    IData bank_dcache_tag[4][2][32];    // 22 bits
    CData bank_lmem[4][8192][4];        // lane i = bits 8i+7..8i of the word
    // Registered register-file read indices.
    CData bank_rf32_rd_addr_a[4];
    CData bank_rf32_rd_addr_b[4];
    CData bank_rf64_rd_addr_a[4];
    CData bank_rf64_rd_addr_b[4];
    // Read registers: the read outputs of the array ports.
    IData bank_rf32_rd_a[4];
    IData bank_rf32_rd_b[4];
    QData bank_rf64_rd_a[4];
    QData bank_rf64_rd_b[4];
    QData bank_icache_data_rd[4];  // way 0 in bits 31:0, way 1 in bits 63:32
    QData bank_icache_tag_rd[4];   // way 0 in bits 20:0, way 1 in bits 41:21
    QData bank_dcache_data_rd[4];  // byte i = lane i
    QData bank_dtag_a_rd[4];       // way 0 in bits 21:0, way 1 in bits 43:22
    QData bank_dtag_b_rd[4];
    IData bank_lmem_a_rd[4];
    IData bank_lmem_b_rd[4];

    // Bank wiring: every bank's fields of the packed request vectors and the one-hot write selects.
    BankPortFields bank_port[4];
    IData bank_rf32_wr_onehot[4];
    IData bank_rf64_wr_onehot[4];

    // Packed read outputs, bank k in field k.
    IData bank_rf32_rdata_a[4];
    IData bank_rf32_rdata_b[4];
    QData bank_rf64_rdata_a[4];
    QData bank_rf64_rdata_b[4];
    IData bank_lmem_rdata_a[4];
    IData bank_lmem_rdata_b[4];
    QData bank_1024w_rdata[4];
    IData bank_128w_rdata[6];   // 168 bits, 42 per bank, least significant word first
    QData bank_512e_rdata[4];
    IData bank_22b_rdata_a[6];  // 176 bits, 44 per bank, least significant word first
    IData bank_22b_rdata_b[6];
};
