// Helpers shared by the system level's blocks and its time-zero settle.
#pragma once

class Vtestbench__Syms;

// DMA bus slot 0 from the DMA controller's memory master, slot 1 tied to 0.
void vtestbench_sim_dma_bus_from_master(Vtestbench__Syms* __restrict vlSymsp);
// dma_bus_rdata from the core's dma_mem_rdata.
void vtestbench_sim_dma_rdata_copy(Vtestbench__Syms* __restrict vlSymsp);
