// The 4 MiB data RAM in four byte lanes, and the DMA bus between the DMA controller and the core.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vtestbench__Syms.h"
#include "memory/system_memory.h"

void Vtestbench_tlproc_simulator::_sequent__sim__data_ram_write_flags_clear(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    for (unsigned lane = 0; lane < 4; ++lane) sim.ram_lane_wr_set[lane] = 0;
    sim.ram_rdata_lo_set = 0;
    sim.ram_rdata_hi_set = 0;
}

// The RAM port: at most one access per rising edge of clk. Bit 30 of the address is ignored, so
// the window at 0x40000000 and its alias at 0x00000000 reach the same words. The writes are
// scheduled and performed at the end of the block, so the read word is the word before the edge.
void Vtestbench_tlproc_simulator::_sequent__sim__data_ram(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_processor_core& core = vlSymsp->core;
    const CData be = core.ram_wr_be & 0xF;
    if (core.ram_rd_req | (be != 0)) {
        const IData addr = core.ram_addr;
        if (addr & 0xBFC00000u) {
            sim.ram_error = 1;
        } else {
            const IData index = (addr >> 2) & 0xFFFFF;
            sim.ram_error = 0;
            for (unsigned lane = 0; lane < 4; ++lane) sim.ram_rdata_next[lane] = sim.ram_lane[lane][index];
            sim.ram_rdata_lo_set = 1;
            sim.ram_rdata_hi_set = 1;
            for (unsigned lane = 0; lane < 4; ++lane) {
                if (be & (1u << lane)) {
                    sim.ram_lane_wr_byte[lane] = static_cast<CData>(core.mem_wdata >> (8 * lane));
                    sim.ram_lane_wr_index[lane] = index;
                    sim.ram_lane_wr_set[lane] = 1;
                }
            }
        }
    }
    vtestbench_sim_dma_rdata_copy(vlSymsp);
    // Scheduled writes: the lanes first, then the read word. The six flags side by side, tested at once:
    // most edges have none set.
    static_assert(offsetof(SystemMemoryState, ram_rdata_lo_set) == offsetof(SystemMemoryState, ram_lane_wr_set) + 4
                      && offsetof(SystemMemoryState, ram_rdata_hi_set) == offsetof(SystemMemoryState, ram_lane_wr_set) + 5,
                  "the write flags lie side by side");
    std::uint32_t lane_flags;
    std::uint16_t rdata_flags;
    std::memcpy(&lane_flags, sim.ram_lane_wr_set, sizeof lane_flags);
    std::memcpy(&rdata_flags, &sim.ram_rdata_lo_set, sizeof rdata_flags);
    if ((lane_flags | rdata_flags) == 0) return;
    for (unsigned lane = 0; lane < 4; ++lane) {
        if (sim.ram_lane_wr_set[lane]) sim.ram_lane[lane][sim.ram_lane_wr_index[lane]] = sim.ram_lane_wr_byte[lane];
    }
    if (sim.ram_rdata_lo_set) sim.ram_rdata[0] = sim.ram_rdata_next[0];
    if (sim.ram_rdata_hi_set) {
        for (unsigned lane = 1; lane < 4; ++lane) sim.ram_rdata[lane] = sim.ram_rdata_next[lane];
    }
}

// Slot 0 carries the DMA controller's memory master; slot 1 is unconnected and holds 0.
void vtestbench_sim_dma_bus_from_master(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    const Vtestbench_amba_apb0_peripherals& apb0 = vlSymsp->apb0;
    sim.dma_bus_cmd = apb0.dma_mem_req & 1;
    sim.dma_bus_be = apb0.dma_mem_be & 0xF;
    sim.dma_bus_addr = apb0.dma_mem_addr;
    sim.dma_bus_wdata = apb0.dma_mem_wdata;
}

void vtestbench_sim_dma_rdata_copy(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_tlproc_simulator& sim = vlSymsp->sim;
    // Word 0 the low half, word 1 the high half: the doubleword's bytes as they lie.
    static_assert(sizeof sim.dma_bus_rdata == sizeof(QData) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                  "the two slot words hold the doubleword's halves in memory order");
    std::memcpy(sim.dma_bus_rdata, &vlSymsp->core.dma_mem_rdata, sizeof sim.dma_bus_rdata);
}

void Vtestbench_tlproc_simulator::_sequent__sim__dma_memory_port(Vtestbench__Syms* __restrict vlSymsp) {
    vtestbench_sim_dma_bus_from_master(vlSymsp);
}
