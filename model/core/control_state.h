// State of core control: CSRs, interrupts, on-chip debug, clock fan-out.
#pragma once

#include "verilated.h"

struct CoreControlState {

    // Declared ahead for readers; driven by blocks of this area.
    CData hart_halted;             // bit k = 1 while hart k may run (the debug engine clears it to hold the hart)
    CData user_mode;               // bit k = hart k runs in user mode
    CData hart_fetch_error;        // bit k = a fetch of hart k returned an error
    CData csr_irq_req;             // bit k = the CSR file asks hart k to take an interrupt
    CData csr_illegal_fault;       // bit k = hart k's memory-stage CSR access is illegal
    CData user_access_fault;       // bit k = hart k's user-mode device access is refused
    CData hart_step_vec;           // bit k = step request for hart k
    CData apb_req_sel;             // 5 bits, one-hot: bit k = requester k's APB request is selected
    CData mem_ctl_flags;           // bit k = hart k's memory-access controller answers this cycle
    QData core_bank_1024w_rdata[4];  // the two instruction words read from hart k's bank
};
