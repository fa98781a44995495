// The DMA controller's pieces that other blocks call: the memory-bus master (in the peripherals'
// clocked block) and the combinational channel-side functions that the time-zero settle runs too.
#pragma once

#include "Vtestbench__Syms.h"

void dma_master_reset(Vtestbench__Syms* __restrict vlSymsp);
void dma_master_step(Vtestbench__Syms* __restrict vlSymsp);
// Every byte the master's step reads or writes (see apb/apb_quiet.h): its entries and state, the
// engine's requests to it, its port to the system memory, the slot grants and errors, and the read
// word while it takes one.
template <typename V>
APB_QUIET_INLINE inline void dma_master_step_set(Vtestbench__Syms* __restrict vlSymsp, V& v) {
    const Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    APB_QUIET_STRETCH(v, Apb0State, a, dma_mm_state, dma_mm_rdata);
    APB_QUIET_STRETCH(v, Apb0State, a, dma_mm_rd_addr, dma_mm_wr_be);
    APB_QUIET_STRETCH(v, Apb0State, a, dma_mem_req, dma_mem_wdata);
    v(a.dma_rd_pending);
    v(static_cast<CData>(vlSymsp->core.dma_mem_grant & 1));
    v(static_cast<CData>(vlSymsp->core.dma_mem_ack & 1));
    const bool taking = a.dma_mm_state == 2 && (a.dma_mm_is_read & 1) && (vlSymsp->core.dma_mem_grant & 1);
    v(taking ? vlSymsp->sim.dma_bus_rdata[0] : IData{0});
}
// The master's choices and read word from its registers as they stand.
void dma_master_comb(Vtestbench__Syms* __restrict vlSymsp);

// Packing of the peripherals' DMA lines into the 7-bit vectors, and the read-data OR.
void dma_request_vectors(Vtestbench__Syms* __restrict vlSymsp);
// Request detection and candidate vectors of the three channel arbiters, dma_sel_next and
// dma_rx_sel_next.
void dma_channel_requests(Vtestbench__Syms* __restrict vlSymsp);
// One step of the lowest-channel selections of the TX, RX and memory arbiters (carries 0-5), and
// of the TX halves' memory reads (carries 6-7).
void dma_handshake_selects(Vtestbench__Syms* __restrict vlSymsp);
void dma_fetch_selects(Vtestbench__Syms* __restrict vlSymsp);
// The read-slot and freeze gates.
void dma_gates(Vtestbench__Syms* __restrict vlSymsp);
