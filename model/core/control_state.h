// State of core control: CSRs, interrupts, on-chip debug, clock fan-out.
#pragma once

#include "verilated.h"
#include "core/pmp.h"

struct CoreControlState {
    // Declared ahead for readers; driven by blocks of this area.
    CData hart_ctrl_sel[4];        // hart k presents a load to its memory-access controller
    CData mem_req_code[4];         // 4 bits: hart k's store byte mask as passed to its controller
    CData local_wr_req;            // 4-bit vector: hart k's core-local access is a store
    IData hart_512e_rdata_lo[4];   // data-cache word of way 0 read in the previous cycle
    IData hart_512e_rdata_hi[4];   // data-cache word of way 1 read in the previous cycle
    IData hart_tag_rdata_b0[4];    // 22 bits: way-0 tag read at the controller's tag index
    IData hart_tag_rdata_b1[4];    // 22 bits: way-1 tag read at the controller's tag index
    IData pmp_region[4][2][PMP_REGIONS][PMP_REGION_WORDS];  // per hart: fetch copy, load/store copy
    SData pmp_region_flags[4][2];  // per hart: fetch copy, load/store copy
};
