// State of the core side of the memory ports: load/store requests, tag match, bank ports.
#pragma once

#include "verilated.h"

struct CoreMemPortState {
    // Declared ahead for readers; driven by blocks of this area.
    IData ldst_req_addr[4];      // exported load/store request address
    IData ldst_req_wdata[4];     // store data, low word (or atomic operand)
    IData ldst_req_wdata_hi[4];  // store data, high word
    CData ldst_req_be[4];        // 4 bits: atomic-operation code of the request (0 = none)
    CData ldst_req_lr;           // 4-bit vector: load-reserved
    CData ldst_req_sc;           // 4-bit vector: store-conditional
    CData ldst_req_dword;        // 4-bit vector: 64-bit access
    CData fence_vec;             // 4-bit vector: the memory stage completes a FENCE or FENCE.I
    CData exc_commit[4];
    CData hart_dset[4];
};
