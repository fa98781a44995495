// State of the core side of the memory ports: load/store requests, tag match, bank ports.
#pragma once

#include "verilated.h"

struct CoreMemPortState {

    // Declared ahead for readers; driven by blocks of this area.
    CData exc_commit[4];
    IData ldst_req_addr[4];
    IData ldst_req_wdata[4];
    CData mem_tag_hit[4];
    CData hart_dset[4];
    CData hart_ocd_dev7_sel[4];
    CData hart_ocd_dev8_sel[4];
};
