// Module class: the debug byte channel from the core to the host.
#pragma once

#include "verilated.h"
#include "serial/debug_console_state.h"

class Vtestbench__Syms;

class alignas(128) Vtestbench_dbg_console final : public VerilatedModule, public DebugConsoleState {
public:
    Vtestbench__Syms* __VlSymsp = nullptr;

    explicit Vtestbench_dbg_console(const char* name);
    ~Vtestbench_dbg_console();
    Vtestbench_dbg_console(const Vtestbench_dbg_console&) = delete;
    Vtestbench_dbg_console& operator=(const Vtestbench_dbg_console&) = delete;
    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    void _ctor_var_reset();

    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md
    // names the source of each).
    static void _sequent__dbgcon__rx_data(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__dbgcon__rx_ready(Vtestbench__Syms* __restrict vlSymsp);
    // End of the blocks of the schedule.

    // Start-up settles (run by the start-up loop before the pass).
    static void _settle__dbgcon__rx_outputs(Vtestbench__Syms* __restrict vlSymsp);
};
