// Module class: the system level: data RAM and the per-hart memory banks.
#pragma once

#include "verilated.h"
#include "memory/system_memory_state.h"

class Vtestbench__Syms;
class Vtestbench_amba_peripherals;
class Vtestbench_processor_core;
class Vtestbench_rom_memory;

class alignas(128) Vtestbench_tlproc_simulator final : public VerilatedModule, public SystemMemoryState {
public:
    // Child instances.
    Vtestbench_processor_core* processor_core_u = nullptr;
    Vtestbench_rom_memory* rom_memory = nullptr;
    Vtestbench_amba_peripherals* amba_peripherals_u = nullptr;

    // Clocks and resets seen by the evaluation pass.
    CData bank_clk[4];  // bank<b>_clk: memory-bank clocks

    Vtestbench__Syms* __VlSymsp = nullptr;

    explicit Vtestbench_tlproc_simulator(const char* name);
    ~Vtestbench_tlproc_simulator();
    Vtestbench_tlproc_simulator(const Vtestbench_tlproc_simulator&) = delete;
    Vtestbench_tlproc_simulator& operator=(const Vtestbench_tlproc_simulator&) = delete;
    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    void _ctor_var_reset();

    // Initial block, run once at the start of simulation.
    static void _initial__sim(Vtestbench__Syms* __restrict vlSymsp);

    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md
    // names the source of each).
    static void _combo__sim__bank_clocks(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__sim__data_ram_write_flags_clear(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__sim__dma_memory_port(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__sim__bank0(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__sim__bank1(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__sim__bank2(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__sim__bank3(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__sim__data_ram(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_read_outputs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__sim__bank_22b_and_1024w_wdata_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_rf32_write_decode(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_ctrl_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_lmem_addr_be_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_lmem_wdata_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_22b_index_data_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_rf64_write_decode(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_1024w_128w_addr_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_512e_wdata_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _combo__sim__bank_rf_index_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_enable_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_512e_addr_be_unpack(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__sim__bank_22b_index_unpack(Vtestbench__Syms* __restrict vlSymsp);
    // End of the blocks of the schedule.

    // Start-up settles (run by the start-up loop before the pass).
    static void _settle__sim__bank_clocks_and_ports(Vtestbench__Syms* __restrict vlSymsp);
    static void _settle__sim__bank_index_unpack(Vtestbench__Syms* __restrict vlSymsp);
};
