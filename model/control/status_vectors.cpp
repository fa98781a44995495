// Core-level wiring of per-hart words: the harts' pipeline and memory-access words handed to the
// CSR file, the debugger, the system block and the harts' datapaths; the accelerator resets,
// the run vector and the system block's grant condition.
//
// Every block here is a continuous assignment: no register, no reset branch. Element k or bit k
// belongs to hart k.
#include <cstring>

#include "Vtestbench__Syms.h"
#include "frame/bits.h"

namespace {

using Core = Vtestbench_processor_core;

// FFT and Viterbi resets of each hart (0 holds the accelerator in reset), the fetch address,
// the write-back word, the load/store activity and the stop vector.
void accel_resets(Core& c) {
    hart_lanes::store(c.hart_fft_rstn, hart_lanes::from_bits(c.accel_rst_vec[0]));
    hart_lanes::store(c.hart_viterbi_rstn, hart_lanes::from_bits(c.accel_rst_vec[1]));
    for (unsigned k = 0; k < 4; ++k) c.hart_pc_half[k] = c.fetch_pc_out[k] & 0x7FFFFFFFU;
    std::memcpy(c.ocd_wb_word, c.wb_data, sizeof c.ocd_wb_word);
    c.hart_mem_access_vec = static_cast<CData>((c.mem_load_vec | c.mem_be_vec) & 0xF);
    c.ocd_hart_stop = c.mem_ebreak_vec & 0xF;
}

// Trap words for the CSR file and the load/store request words for the debugger's address
// match, its snapshot and the five-requester arrays.
void hart_pc_pack(Core& c) {
    for (unsigned k = 0; k < 4; ++k) {
        c.trap_pc[k] = c.hart_trap_pc[k];
        c.trap_cause_word[k] = c.hart_trap_cause[k];
        c.trap_tval[k] = c.hart_trap_value[k];
        c.req_addr_copy[k] = c.ldst_req_addr[k];
        c.hart_ldst_addr_snap[k] = c.ldst_req_addr[k];
        c.req_addr_packed[k] = c.ldst_req_addr[k];
        c.req_wdata_packed[k] = c.ldst_req_wdata[k];
    }
}

// Memory-access controller status for the hart's datapath and issue logic, and the tag index
// with its load enable for the debugger's snapshot.
void hart_mem_status(Core& c) {
    using namespace hart_lanes;
    std::memcpy(c.mem_ctl_word, c.mac_load_word_out, sizeof c.mem_ctl_word);
    store(c.hart_w22_index, load(c.mac_tag_index_out) & 0x1F1F1F1Fu);
    const Lanes ways = (load(c.mac_tag_fill_we_out) | load(c.mac_tag_inval_we_out)) & 0x03030303u;
    c.hart_w22_index_en = static_cast<CData>(to_bits(nz(ways)) | (c.mac_tag_read_out & 0xFu));
    c.mem_ctl_flags_or = static_cast<CData>((c.mac_error_out | c.mac_amo_error_out) & 0xF);
    c.mem_ctl_flags = c.mac_ready_out & 0xF;
}

void hart_local_read_copy(Core& c) {
    for (unsigned k = 0; k < 4; ++k) c.fft_rdata_vec[k] = c.fft_hart_rdata[k];
}

// A hart runs while it is active or the debugger asks it to run.
void hart_status_vectors(Core& c) { c.hart_run = static_cast<CData>((c.hart_active | c.ocd_hart_vec) & 0xF); }

// The system block's grant condition: every requesting hart is permitted, or the bus or the
// memory ports are busy, or no requesting hart may run, or the override flag is set.
void sys_grant(Core& c) {
    const CData req = c.sys_hart_req_vec & 0xF;
    const CData permit = c.sys_hart_permit_vec & 0xF;
    const bool port_busy = c.rom_rd_req || c.ram_rd_req || (c.rom_wr_be & 0xF) || (c.ram_wr_be & 0xF)
                           || c.sys_req_grant != 0;
    c.sys_hart_grant = (req & ~permit) == 0 || c.sys_req_grant != 0 || port_busy
                       || (c.hart_halted & req) == 0 || (c.sys_hart_grant_ovr & 1);
}

}  // namespace

void Core::_multiclk__core__accel_resets(Vtestbench__Syms* __restrict vlSymsp) { accel_resets(vlSymsp->core); }
void Core::_multiclk__core__hart_pc_pack(Vtestbench__Syms* __restrict vlSymsp) { hart_pc_pack(vlSymsp->core); }
void Core::_multiclk__core__hart_mem_status(Vtestbench__Syms* __restrict vlSymsp) { hart_mem_status(vlSymsp->core); }
void Core::_multiclk__core__hart_local_read_copy(Vtestbench__Syms* __restrict vlSymsp) { hart_local_read_copy(vlSymsp->core); }
void Core::_multiclk__core__hart_status_vectors(Vtestbench__Syms* __restrict vlSymsp) { hart_status_vectors(vlSymsp->core); }
void Core::_multiclk__core__sys_grant(Vtestbench__Syms* __restrict vlSymsp) { sys_grant(vlSymsp->core); }
