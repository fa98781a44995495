// State of the hart pipeline's registered stages, one copy per hart.
#pragma once

#include "verilated.h"

struct HartPipelineState {
    // Declared ahead for readers; driven by blocks of this area.
    IData mem_addr[4];        // memory-stage byte address of the load or store
    IData ex_pc[4];           // 31-bit halfword address of the instruction in execute
    CData mem_sys_req[4];     // the memory stage issues a load request
    CData mem_sys_be_any[4];  // the memory stage's access has byte enables set
    CData hart_active;             // bit k: hart k enabled and out of reset
    CData mem_valid[4];             // memory stage holds an instruction
    CData adv_hist1[4];             // bit 1 of the 2-bit advance history (reset 1): the memory stage may complete
    CData pipe_hold_q[4];           // hold-release bit: 1 during reset, else the pipeline control's registered flag
    CData trap_entry[4];            // OR of the two trap-entry flops
    CData irq_entry_q[4];           // interrupt trap pending
    CData exc_entry_q[4];           // exception trap pending
    QData mem_store_data[4];        // memory-stage 64-bit store data
    CData mem_amo_op[4];            // atomic-operation code
    CData mem_lr[4];
    CData mem_sc[4];
    CData mem_load_type[4];
    CData mem_store_type[4];
    CData mem_req_load_type[4];     // registered request fields of the memory stage
    CData mem_req_store_type[4];
    CData mem_req_be[4];            // store byte mask (all address classes)
    CData mem_sys_load[4];          // ROM/RAM read flag
    CData mem_sys_be[4];            // ROM/RAM byte mask
    CData mem_apb_load_type[4];
    CData mem_apb_be[4];
    CData mem_fence[4];             // FENCE or FENCE.I
    CData mem_csr[4];
    CData mem_local[4];             // core-local class (0xF or CSR)
    CData mem_bank[4];              // bank class (0xD)
    CData mem_bank_range_fault[4];  // bank access outside the bank window
    CData mem_bank_ok[4];           // doubleword-phase flag of a bank access
    CData mem_load_req[4];          // a load without fetch error
    CData mem_apb_block[4];         // suppresses the APB request fields
    CData mem_pmp_fetch_lock_fault[4];
    CData mem_dword_ld_hi[4];       // registered bank_ld64_next: second word of a doubleword load
    CData mem_dword_st_hi[4];       // registered bank_st64_next: second word of a doubleword store
    CData mem_load_misaligned[4];
    CData mem_store_misaligned[4];
    CData hart_rf32_wr_en;          // bit k: hart k's integer register write
    CData hart_rf32_wr_index[4];
    IData hart_rf32_wr_data[4];
    CData hart_rf64_wr_en;          // bit k: hart k's floating-point register write
    CData hart_rf64_wr_index[4];
    QData hart_rf64_wr_data[4];
};
