// The DMA controller's pieces that other blocks call: the memory-bus master (in the peripherals'
// clocked block) and the combinational channel-side functions that the time-zero settle runs too.
#pragma once

#include <cstdint>
#include <cstring>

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
void dma_handshake_step(Vtestbench__Syms* __restrict vlSymsp);
void dma_fetch_step(Vtestbench__Syms* __restrict vlSymsp);

// Every carry settled at 7, one byte lane per selection.
constexpr std::uint64_t kDmaCarriesSettled = 0x0707070707070707ULL;

// The DMA at rest with its selections already stored: no candidate and no selection (the sixteen
// bytes from dma_tx_cand), every carry settled. A step of any of the selections then stores what is
// there, so the blocks that step them test this where they call them (a model that runs every block
// takes the steps).
inline bool dma_selections_at_rest(const Vtestbench__Syms* __restrict vlSymsp) {
    const Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    std::uint64_t lo, hi, carry;
    std::memcpy(&lo, &a.dma_tx_cand, 8);
    std::memcpy(&hi, &a.dma_tx_cand + 8, 8);
    std::memcpy(&carry, a.dma_first_carry, 8);
    return (lo | hi) == 0 && carry == kDmaCarriesSettled && vt_kept::may_rest(vlSymsp);
}

inline void dma_handshake_selects(Vtestbench__Syms* __restrict vlSymsp) {
    if (!dma_selections_at_rest(vlSymsp)) dma_handshake_step(vlSymsp);
}
inline void dma_fetch_selects(Vtestbench__Syms* __restrict vlSymsp) {
    if (!dma_selections_at_rest(vlSymsp)) dma_fetch_step(vlSymsp);
}
// The read-slot and freeze gates.
void dma_gates(Vtestbench__Syms* __restrict vlSymsp);
