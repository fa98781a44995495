// State of the core's control: what the blocks of control/ drive. The CSR file with its access check
// and interrupt arbitration, the clock fan-out, the register stage between chip and core (with the
// debugger's captures and bank snapshot indices), the bank read capture, the core-local read path,
// the request wiring of the bus masters, the status vectors handed between areas, and the core's
// time-zero settle's identification words. The debugger's own registers and outputs are in
// debug/ocd_state.h.
#pragma once

#include <cstddef>

#include "verilated.h"
#include "hart/pmp.h"

// The banks' array read words as the debugger's first capture strobe takes them (bank k's fields
// as the banks pack them).
struct OcdBankCapture {
    QData w1024[4];   // the two 1024-word array words: array 0 in bits 31:0, array 1 in 63:32
    IData w128[6];    // 168 bits: two 21-bit 128-entry words per bank, 42 per bank
    QData w512[4];    // eight 8-bit 512-entry lanes per bank
    IData w22[6];     // 176 bits: two 22-bit words of tag read port B per bank, 44 per bank
};

// Next values of the debugger's captures and bank snapshot indices: the register stage computes
// them from the inputs as they were before the clock edge and commits them in its post block.
struct OcdCaptureNext {
    OcdBankCapture bank_cap;
    IData cap_local[4];
    IData cap_lmem[4];
    IData cap_rf32[4];
    QData cap_rf64[4];
    IData cap_w1024[4];
    IData cap_w128[4];
    IData cap_w512[4];
    IData cap_w22[4];
    IData cap_sysbus;
    IData wword_cap;
    SData idx_lmem[4];
    SData idx_w1024[4];
    CData idx_w128[4];
    SData idx_w512[4];
    CData idx_w22[4];
    CData idx_rf32[2][4];
    CData idx_rf64[2][4];
};

struct CoreControlState {
    // Declared ahead for readers; driven by blocks of this area.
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
    CData apb_owner_next;
    CData apb_pend_rsize[5];
    CData apb_pend_wstrb[5];
    CData hart_ctrl_sel[4];        // hart k presents a load to its memory-access controller
    CData mem_req_code[4];         // 4 bits: hart k's store byte mask as passed to its controller
    CData local_wr_req;            // 4-bit vector: hart k's core-local access is a store
    IData hart_512e_rdata_lo[4];   // data-cache word of way 0 read in the previous cycle
    IData hart_512e_rdata_hi[4];   // data-cache word of way 1 read in the previous cycle
    IData hart_tag_rdata_b0[4];    // 22 bits: way-0 tag read at the controller's tag index
    IData hart_tag_rdata_b1[4];    // 22 bits: way-1 tag read at the controller's tag index
    IData pmp_region[4][2][PMP_REGIONS][PMP_REGION_WORDS];  // per hart: fetch copy, load/store copy
    SData pmp_region_flags[4][2];  // per hart: fetch copy, load/store copy
    CData user_mode;
    CData csr_illegal[4];        // the memory-stage CSR access is illegal
    CData user_access_fault[4];  // user-mode device access refused
    CData icache_enable;         // bit k: hart k's line store is enabled (the system block's vector, committed)
    CData hart_mem_access_vec;   // bit k: hart k presents a load or store
    IData req_addr_copy[4];      // copy of ldst_req_addr
    IData req_addr_packed[4];    // packed ldst_req_addr
    IData req_wdata_packed[4];   // packed ldst_req_wdata
    IData fetch_tag_rdata[4][2];  // instruction tags read by the banks, 21 bits
    IData hart_tag_rdata_a0[4];   // data tags read on tag port A, 22 bits
    IData hart_tag_rdata_a1[4];
    // Bank-side vectors of the core.
    CData bank_clk_vec;
    QData dma_mem_rdata;
    QData bank_1024w_index;      // 40 bits: 10 per bank
    IData bank_128w_index;       // 28 bits: 7 per bank
    SData bank_local_en;         // 16 bits: bank-memory port A byte enables
    CData bank_local_rd_en[2];   // bank-memory port A read enable; data-cache read enable
    CData hart_fetch_error;        // bit k: a fetch of hart k returned an error
    CData irq_take_q2;             // bit k: hart k is to take an interrupt (registered take flag)
    CData apb_req_ready;           // 5 bits: bit i = APB requester i may proceed
    CData mem_ctl_flags;           // bit k: hart k's memory-access controller answers this cycle
    QData core_bank_1024w_rdata[4];  // the two instruction words read from hart k's bank
    CData mstatus_mie;
    CData fp_enabled;
    IData csr_fcsr_out[4];
    IData csr_mtvec[4];
    IData csr_mepc[4];
    CData csr_bound_en;
    IData csr_bound_lo[4];
    IData csr_bound_hi[4];
    CData csr_sc_result;        // bit k: hart k's store-conditional result
    CData csr_hart_ok;
    IData mem_ctl_word[4];
    CData mem_entry_flag;
    IData core_bank_rf32_rdata_a[4];
    IData core_bank_rf32_rdata_b[4];
    QData core_bank_rf64_rdata_a[4];
    QData core_bank_rf64_rdata_b[4];
    IData core_bank_lmem_rdata[4];
    IData core_bank_lmem_rdata_b[4];
    QData core_bank_512e_rdata[4];
    IData hart_local_rdata[4];
    IData hart_ctrl_rdata[4];
    CData hart_ctrl_req[4];     // hart k accesses its hart-control registers (device 7)
    CData fft_reg_req[4];       // hart k accesses its FFT engine registers (device 8)

    // ---- CSR file, traps and counters, access check, interrupt arbitration ----
    // Declared ahead by the register stage, which reads them.
    SData fetch_idx_w1024[4];      // 10 bits: hart k's fetch word index into its 1024-word arrays
    CData fetch_idx_w128[4];       // 7 bits: hart k's fetch line index into its 128-entry arrays
    // Declared ahead for the APB bridge: the registered APB request.
    IData apb_req_addr;
    IData apb_req_wdata;
    CData apb_req_wstrb;           // 4 bits: 0 no write, 0xF word write
    CData apb_req_rsize;           // 3 bits: 0 no read, 3 word read
    // Per-hart vectors hold hart k in bit k; per-hart arrays hold hart k in element k.
    // Machine status and interrupt enables.
    CData mstatus_mpie;
    CData mstatus_mpp[4];          // 2 bits: 3 machine, 0 user
    CData mstatus_fs[4];           // 2 bits: 0 off, 1 initial, 2 clean, 3 dirty
    CData mstatus_sd;              // FS dirty
    CData mie_msie, mie_mtie, mie_meie;
    // Trap registers.
    IData mtvec[4];
    IData mepc[4];
    IData mcause[4];
    IData mtval[4];
    IData mscratch[4];
    // Floating-point control word.
    CData csr_fflags[4];           // 5 bits
    CData csr_frm[4];              // 3 bits
    IData csr_fcsr[4];             // 19 bits: fflags in 4:0, frm in 7:5
    // Counters: 32-bit low words, 31-bit high parts, carry noted one clock ahead.
    CData mcounteren_cy, mcounteren_tm, mcounteren_ir;
    CData mcountinhibit_cy, mcountinhibit_ir;
    IData mcycle[4];
    IData mcycleh[4];
    IData minstret[4];
    IData minstreth[4];
    CData mcycle_carry, minstret_carry;
    // Bounds check and the shared custom registers.
    IData bound_lo_reg[4];
    IData bound_hi_reg[4];
    IData csr_7cb;                 // 20 bits, shared by the harts
    // Last write to the CSR window, for the system block's PMP registers.
    IData csr_wr_data[4];
    IData csr_wr_addr[4];
    CData pmp_csr_write;           // one-clock pulse: hart k wrote pmpcfg0/1 or pmpaddr0/1
    // Trap entry and return: request edges, entry pulses.
    CData exc_req_q;
    CData dbg_req_q;
    CData mret_req_q;
    CData exc_trap_taken;
    CData dbg_trap_taken;
    // Interrupt decision held for the next clock.
    CData irq_take_q;
    CData irq_ext_q, irq_sw_q, irq_timer_q;
    CData dbg_take_q;
    // Reset-request registers of core-local device 2.
    CData rstreg_wr_pending;
    IData rstreg_wr_addr[4];
    IData rstreg_wr_data[4];
    CData core_reset_strobe;
    CData full_reset_strobe;
    // The core's APB request, registered for the bridge (declared above).
    CData apb_req_loaded;
    // Interrupt arbitration (combinational) and the registered peripheral lines.
    SData core_irq_lines;          // bits 15:1 = interrupt sources 15..1; bit 0 stays 0
    CData irq_take;
    CData irq_cause_ext, irq_cause_sw, irq_cause_timer;
    CData dbg_take;
    CData fpu_req_rm[4];           // 3 bits
    // Access check.
    CData csr_wr_ok_m, csr_wr_ok_u, csr_rd_ok_m, csr_rd_ok_u;
    CData csr_access_fault;
    // Device request vectors: open = request AND NOT busy, any = request OR busy.
    CData dev2_req_new, dev2_req_busy;
    CData dev3_req_new, dev3_req_busy;
    CData timer_req_new, timer_req_busy;
    CData dev4_req_new, dev4_req_busy;

    // ---- Register stage, clock fan-out, bank read capture, PMP region tables ----
    // Debugger captures (element k = hart k).
    IData ocd_cap_local[4];
    IData ocd_cap_sysbus;
    IData ocd_cap_lmem[4];
    IData ocd_cap_w1024[4];
    IData ocd_cap_w128[4];
    IData ocd_cap_w512[4];
    IData ocd_cap_w22[4];
    IData ocd_cap_rf32[4];
    QData ocd_cap_rf64[4];
    IData bank_fill_tag;         // 21 bits: instruction-cache tag word of a refill
    IData bank_fill_word;        // instruction-cache data word of a refill
    IData dev1_rword_q1[4];      // core-local read words of devices 1, 2, 3 and 7, stage 1
    IData dev2_rword_q1[4];
    IData dev3_rword_q1[4];
    IData dev7_rword_q1[4];
    // Declared ahead for readers (the bank index select of the access check).
    SData bank_fill_index;         // 10 bits: refill word index, registered
    CData bank_fill_set;           // 7 bits: refill line index, registered

    // ---- Core-local read path, request holds and selects, master requests, status vectors ----
    CData dev11_wr;              // bit k: hart k writes device 11 in this clock
    CData ocd_hart_stop;         // bit k: hart k's pipeline asks to stop
    IData ocd_wb_word[4];        // hart k's register write-back word
    IData fft_rdata_vec[4];      // hart k's FFT device read word
    // Declared ahead for readers (the CSR file).
    CData csr_req_valid;           // bit k: hart k writes core-local device 3
    IData csr_req_wdata[4];        // the word written (set and clear forms merged)
    CData dev2_wr;                 // bit k: hart k writes core-local device 2
    IData apb_next_addr;           // next values of the core's APB request register
    IData apb_next_wdata;
    CData apb_next_wstrb;
    CData apb_next_rsize;
    CData apb_req_load;
    IData trap_pc[4];              // the harts' trap words, copied for the CSR file
    IData trap_cause_word[4];
    IData trap_tval[4];
    // System-bus master requests (element or bit m = master m; harts' extra fields per hart).
    CData sys_bus_master_code[8];   // 3-bit transfer code
    CData sys_bus_hart_fill[4];     // 4-bit fill field of hart k's request
    CData sys_bus_hart_wofs[4];     // word offset of hart k's request in its 16-word block
    CData sys_bus_arb_req;          // requests offered to the arbitration
    CData sys_bus_master_active;    // masters requesting or held
    // Shared master 4: the FFT engine under fft_bus_grant, then the port owner's choice.
    CData fft_sel_req, fft_sel_be, fft_sel_burst, fft_sel_code;
    IData fft_sel_addr, fft_sel_wdata;
    CData shared_master_req, shared_master_be, shared_master_burst, shared_master_code;
    IData shared_master_addr, shared_master_wdata;
    // APB request path: new codes, capture vector, next request (requester i: harts 0-3, debugger 4).
    CData apb_new_rsize[5];
    CData apb_new_wstrb[5];
    CData apb_rq_load;              // 5 bits
    // Per-hart packing and status.
    IData hart_ldst_addr_snap[4];
    CData mem_ctl_flags_or;
    CData hart_w22_index[4];        // 5 bits
    CData hart_w22_index_en;
    CData sys_hart_grant;
    // Core-local read path (bit k or element k = hart k). Device groups: the CSR window, the
    // system registers and the timer registers (all device 3), devices 1, 2, 4, 7 and 11.
    CData csr_rd_sel, sysreg_rd_sel, timer_rd_sel, dev1_rd_sel, dev2_rd_sel, dev4_rd_sel, dev7_rd_sel, dev11_rd_sel;
    CData irq_bus_wr;               // system-register write strobe
    CData timer_bus_wr;             // timer-register write strobe
    CData dev4_bus_wr;
    CData csr_rword_load, sysreg_rword_load, timer_rword_load, dev1_rword_load, dev2_rword_load,
        dev4_rword_load, dev7_rword_load;
    IData csr_rword[4], sysreg_rword[4], timer_rword[4], dev1_rword[4], dev2_rword[4], dev4_rword[4],
        dev7_rword[4], dev11_rword[4];
    // Request and acknowledge handshake of the targets: new = request AND NOT acknowledge,
    // busy = request OR acknowledge.
    // Hart-local devices, bank port enables, device-4 windows and the system block's memories.
    CData fft_reg_hit[4];
    CData fft_ram_req[4];
    CData fft_ram_hit[4];
    CData vit_reg_req[4];
    CData vit_reg_hit[4];
    CData bank_lmem_use;            // bit b: hart b uses its bank memory port
    CData bank_w512_use;            // bit b: hart b uses its data-cache lanes
    CData dev4_win0_rd, dev4_win0_wr, dev4_win1_rd, dev4_win1_wr;
    CData sysblk_ram0_rd_en, sysblk_ram1_rd_en;
    CData sysblk_ram0_rd_idx, sysblk_ram0_wr_idx, sysblk_ram1_rd_idx, sysblk_ram1_wr_idx;

    // Declared ahead for readers; driven by the CSR file and the register stage.
    IData apb_rq_addr[5];           // register stage: requester i's address and write data
    IData apb_rq_wdata[5];
    IData dev11_rword_q1[4];
    IData csr_rword_q2[4];          // register stage: stage-2 read words
    IData sysreg_rword_q2[4];
    IData timer_rword_q2[4];
    IData dev1_rword_q2[4];
    IData dev2_rword_q2[4];
    IData dev4_rword_q2[4];
    IData dev7_rword_q2[4];
    IData hart_result_cap[4];       // register stage: captured result word of hart k
    // CSR file registers (bit k of a vector, element k of an array = hart k).
    QData fpu_iter_in[2][4];       // per FPU: the 58-bit input words of the iteration chain (element 0 fed back)
    QData ocd_bank_rf64_a[4];      // the banks' 64-bit register-file read words, for the debugger's captures
    QData ocd_bank_rf64_b[4];
    // Memory and bus words.
    IData nibble_pack_lo;          // the system block's sample packing words
    IData nibble_pack_hi;
    // The system block's two 256-word memories.
    IData sysblk_ram0[256];
    IData sysblk_ram1[256];
    CData sysblk_ram0_rdata[4];    // registered read lanes
    CData sysblk_ram1_rdata[4];
    IData sysblk_ram0_rword;
    IData sysblk_ram1_rword;
    // Core-local read words: stage 1 (what the harts and the debugger read), stage 2 (the copy kept
    // for the debugger's accesses through a hart's port).
    IData csr_rword_q1[4];
    IData sysreg_rword_q1[4];
    IData timer_rword_q1[4];
    IData dev4_rword_q1[4];
    // The debugger's captures (index k = bank k = hart k), and their next values.
    OcdBankCapture ocd_bank_cap;
    IData ocd_wword_cap;           // the debugger's write word for the 64-bit register file
    // Bank snapshot indices: where each hart last accessed each bank array.
    SData ocd_idx_lmem[4];         // 13 bits
    SData ocd_idx_w1024[4];        // 10 bits
    CData ocd_idx_w128[4];         // 7 bits
    SData ocd_idx_w512[4];         // 9 bits
    CData ocd_idx_w22[4];          // 5 bits
    CData ocd_idx_rf32[2][4];      // read ports A and B, 5 bits
    CData ocd_idx_rf64[2][4];
    OcdCaptureNext ocd_cap_nx;

    // ---- Core time-zero settle ----
    // The identification words of the CSR read path (CSRs 0x7c0 to 0x7c2), element k = hart k.
    IData csr_cpu_info_0[4], csr_cpu_info_1[4], csr_cpu_info_2[4];
};

// The interrupt decision's five bytes (the take flag, the three causes, the debug take) and their
// held copies each lie side by side, byte j for byte j, with room for a whole word after the first:
// the arbitration and the CSR file move them as words.
static_assert(offsetof(CoreControlState, irq_ext_q) == offsetof(CoreControlState, irq_take_q) + 1
                  && offsetof(CoreControlState, irq_sw_q) == offsetof(CoreControlState, irq_take_q) + 2
                  && offsetof(CoreControlState, irq_timer_q) == offsetof(CoreControlState, irq_take_q) + 3
                  && offsetof(CoreControlState, dbg_take_q) == offsetof(CoreControlState, irq_take_q) + 4
                  && offsetof(CoreControlState, irq_cause_ext) == offsetof(CoreControlState, irq_take) + 1
                  && offsetof(CoreControlState, irq_cause_sw) == offsetof(CoreControlState, irq_take) + 2
                  && offsetof(CoreControlState, irq_cause_timer) == offsetof(CoreControlState, irq_take) + 3
                  && offsetof(CoreControlState, dbg_take) == offsetof(CoreControlState, irq_take) + 4
                  && offsetof(CoreControlState, irq_take) + 8 <= sizeof(CoreControlState)
                  && offsetof(CoreControlState, irq_take_q) + 8 <= sizeof(CoreControlState),
              "the interrupt decision's bytes and their held copies each side by side");
