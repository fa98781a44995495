// State of the core side of the memory ports: load/store requests, tag match, bank ports.
// Per-hart vectors hold hart k in bit k; per-hart arrays are indexed by hart.
#pragma once

#include "verilated.h"

struct CoreMemPortState {
    // Memory request of each hart: the memory-stage access handed to its target this cycle.
    CData exc_commit[4];      // an exception traps at the retiring instruction
    CData ldst_issue[4];      // the memory-stage access is issued this cycle
    CData hart_mem_rd;        // bit k: hart k reads ROM/system RAM
    CData hart_mem_be[4];     // byte mask of hart k's ROM/system-RAM store
    CData hart_bank_rd;       // bit k: hart k reads its bank memory
    CData hart_bank_be[4];    // byte mask of hart k's bank-memory store
    CData hart_apb_ltype[4];  // load type of hart k's APB access
    CData hart_apb_be[4];     // byte mask of hart k's APB store
    CData hart_local_rd;      // bit k: hart k reads a core-local word
    CData hart_local_wr;      // bit k: hart k writes a core-local word
    CData fence_vec;          // bit k: hart k completes a FENCE or FENCE.I
    CData bank_ld64_next[4];  // a doubleword bank load issues its first word
    CData bank_st64_next[4];  // a doubleword bank store issues its first word

    // Exported load/store request of each hart.
    IData ldst_req_addr[4];
    IData ldst_req_wdata[4];     // store data bits 31:0
    IData ldst_req_wdata_hi[4];  // store data bits 63:32
    CData ldst_req_be[4];        // atomic-operation code (0 none, 1 swap ... 9 min unsigned)
    CData ldst_req_lr;           // bit k: the access is an LR.W
    CData ldst_req_sc;           // bit k: the access is an SC.W
    CData ldst_req_dword;        // bit k: doubleword access
    CData hart_dbg_req;          // bit k: exception trap of hart k pending
    CData irq_trap_vec;          // bit k: interrupt trap of hart k pending

    // Instruction-cache tag match.
    CData icache_tag_match[4];   // bit w: way w matches (or the system way vector)
    CData icache_way_hit[4];     // the match qualified by the fetch request flags
    CData ifetch_ready;          // bit k: hart k's fetch is served this cycle
    CData ifetch_miss;           // bit k: hart k's fetch needs a refill
    CData ifetch_way[4];         // way select of hart k's fetch stage
    CData ifetch_way_copy[4];    // copies of ifetch_way
    CData ifetch_way_packed;     // hart k in bits 2k+1..2k

    // Data-cache block tags and tag hit.
    IData mem_block_tag0[4];  // 22 bits: bit 0 valid, bits 21:1 address bits 31:11
    IData mem_block_tag1[4];
    CData mem_tag_hit[4];     // bit w: the request address hits way w

    // Integer register-file write port and bank-memory port A.
    CData bank_rf32_wr_en;       // bit k
    IData bank_rf32_wr_index;    // 20 bits: 5 per bank
    IData bank_rf32_wr_data[4];  // 128 bits: 32 per bank
    QData bank_lmem_addr_b;      // 52 bits: 13 per bank
    IData bank_lmem_wdata_b[4];  // 128 bits

    // Core-local request as the devices see it.
    IData local_dev_addr[4];
    IData local_dev_wdata[4];
    IData local_bus_addr[4];
    IData local_bus_wdata[4];
    // The same request in one copy per device port of the core-local bus.
    IData irq_bus_addr[4];
    IData irq_bus_wdata[4];
    IData timer_bus_addr[4];
    IData timer_bus_wdata[4];
    IData dev1_port_addr[4];
    IData dev1_port_wdata[4];
    IData dev2_port_addr[4];
    IData dev2_port_wdata[4];
    IData dev4_bus_addr[4];
    IData dev4_bus_wdata[4];
    IData dev7_port_addr[4];
    IData dev7_port_wdata[4];
    IData csr_win_addr[4];
    IData csr_win_wdata[4];
    // The debugger's core-local device selects (bit k = hart k).
    CData ocd_dev1_sel;
    CData ocd_dev2_sel;
    CData ocd_dev3_sel;
    CData ocd_dev3_sel_b;
    CData ocd_dev3_sel_c;
    CData ocd_dev4_sel;
    CData ocd_dev7_sel;
    CData hart_ocd_dev7_sel[4];
    CData hart_ocd_dev8_sel[4];
    CData local_dev4_hit;        // bit k: hart k's core-local address is device 4
    IData soc_req_addr[5];       // harts 0-3, the debugger
    IData soc_req_wdata[5];
    CData ocd_break_hit;         // bit k: instruction-address match of hart k
    CData ocd_watch_hit;         // bit k: data-address match of hart k
    CData hart_status_merged;

    // Bank ports formed on the core side (bank k in field k).
    CData bank_ctrl[2];          // instruction-cache data way enables; tag way enables (2 per bank)
    CData bank_lmem_en;          // bank-memory port B request
    QData bank_lmem_addr;        // 52 bits: port B word index
    SData bank_lmem_be;          // 16 bits: port B byte write enables
    IData bank_lmem_wdata[4];    // port B write word
    QData bank_512e_req[2];      // data-cache lane enables (32 bits); word indices (36 bits)
    IData bank_512e_wdata[4];    // data-cache write word
    CData bank_22b_a_ctrl[3];    // tag port A way enables; tag port B way enables; port B read enable
    IData bank_22b_a_index;      // 20 bits: tag port B index
    IData bank_22b_a_wdata[3];   // 88 bits: tag port A write word, 22 per bank
    IData bank_22b_b_index;      // 20 bits: tag port A index
    CData bank_rf64_wr_en;       // bit k
    IData bank_rf64_wr_index;    // 20 bits
    QData bank_rf64_wr_data[4];  // 256 bits
    // Data-cache lanes and indices before packing.
    CData hart_dlane_we[4];        // lanes of the hart's store hit and refill
    CData bank_512e_lanes[4];      // all hart-side lane enables
    CData bank_512e_lanes_dbg[4];  // after the debugger's take-over
    SData bank_512e_index_dbg[4];  // word index after the debugger's take-over
    // Data-cache tag set indices.
    CData hart_dset[4];            // set index of the next lookup
    CData bank_22b_b_set[4];       // tag port A index before the debugger's take-over
    CData bank_22b_b_set_dbg[4];
    // The harts' data-cache read-word indices for the debugger.
    QData dcache_ridx_packed;      // 36 bits, hart k in bits 9k+8..9k
    SData dcache_ridx_snap[4];

    // Declared ahead for readers (the access check's device request vectors): bit k = hart k
    // requests the port. The system-register and timer ports of device 3 share one vector.
    CData dev1_req;
    CData dev2_req;
    CData csr_win_req;
    CData dev3_req;
    CData dev4_req;
    CData dev7_req;
};
