// The DMA controller's pieces that other blocks call: the memory-bus master (in the peripherals'
// clocked block) and the combinational channel-side functions that the time-zero settle runs too.
#pragma once

#include "Vtestbench__Syms.h"

void dma_master_reset(Vtestbench__Syms* __restrict vlSymsp);
void dma_master_step(Vtestbench__Syms* __restrict vlSymsp);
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
