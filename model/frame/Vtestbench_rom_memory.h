// Module class: the ROM array and its port.
#pragma once

#include "verilated.h"
#include "memory/rom_state.h"

class Vtestbench__Syms;

class alignas(128) Vtestbench_rom_memory final : public VerilatedModule, public RomState {
public:
    Vtestbench__Syms* __VlSymsp = nullptr;

    explicit Vtestbench_rom_memory(const char* name);
    ~Vtestbench_rom_memory();
    Vtestbench_rom_memory(const Vtestbench_rom_memory&) = delete;
    Vtestbench_rom_memory& operator=(const Vtestbench_rom_memory&) = delete;
    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    void _ctor_var_reset();

    // Initial block, run once at the start of simulation.
    static void _initial__rom(Vtestbench__Syms* __restrict vlSymsp);

    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md
    // names the source of each).
    static void _sequent__rom__port(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__rom__error_flag(Vtestbench__Syms* __restrict vlSymsp);
    // End of the blocks of the schedule.
};
