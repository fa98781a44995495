// State of core control: CSRs, interrupts, on-chip debug, clock fan-out.
#pragma once

#include "verilated.h"

struct CoreControlState {
    // Declared ahead for readers; driven by blocks of this area.
    CData hart_halted;             // bit k: hart k halted (debug engine)
    CData ocd_hart_vec;            // bit k: debugger run request of hart k
    CData hart_run;                // hart_active OR ocd_hart_vec
    CData csr_cache_bypass;
    CData sys_bus_req;             // system-bus read requests, bit m = master m
    CData sys_bus_burst_req;       // system-bus burst flags
    CData sys_bus_master_be[8];
    IData sys_bus_master_addr[8];
    IData sys_bus_master_wdata[8];
    CData dma_be_lo;               // DMA slot 0 byte enables, registered
    CData dma_be_hi;               // DMA slot 1 byte enables, registered
    CData dev1_bus_wr;             // bit k: hart k stores a word to device 1
    CData dev7_bus_wr;             // bit k: hart k stores a word to device 7
    CData dev1_req_new, dev1_req_busy;
    CData dev7_req_new, dev7_req_busy;
    CData csr_win_req_new, csr_win_req_busy;
    IData hart_pc_half[4];         // per-hart fetch address, halfword units
    CData refill_run_load;
    CData apb_owner_next;
    CData apb_pend_rsize[5];
    CData apb_pend_wstrb[5];
};
