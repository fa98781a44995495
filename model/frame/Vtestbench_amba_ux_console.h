// Module class: one UART console receiver of the testbench (three instances).
#pragma once

#include "verilated.h"
#include "serial/console_state.h"

class Vtestbench__Syms;

class alignas(128) Vtestbench_amba_ux_console final : public VerilatedModule, public ConsoleState {
public:
    Vtestbench__Syms* __VlSymsp = nullptr;

    explicit Vtestbench_amba_ux_console(const char* name);
    ~Vtestbench_amba_ux_console();
    Vtestbench_amba_ux_console(const Vtestbench_amba_ux_console&) = delete;
    Vtestbench_amba_ux_console& operator=(const Vtestbench_amba_ux_console&) = delete;
    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    void _ctor_var_reset();

    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md
    // names the source of each).
    static void _sequent__console0__serial_rx(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__console1__serial_rx(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__console2__serial_rx(Vtestbench__Syms* __restrict vlSymsp);
    // End of the blocks of the schedule.
};
