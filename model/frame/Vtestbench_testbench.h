// Module class: the testbench around the chip: serial transmitters, console bit clocks, debug-byte handshake.
#pragma once

#include "verilated.h"
#include "serial/testbench_state.h"

class Vtestbench__Syms;
class Vtestbench_amba_ux_console;
class Vtestbench_dbg_console;
class Vtestbench_tlproc_simulator_top;

class alignas(128) Vtestbench_testbench final : public VerilatedModule, public TestbenchState {
public:
    // Child instances.
    Vtestbench_tlproc_simulator_top* tlproc_simulator_top_u = nullptr;
    Vtestbench_amba_ux_console* amba_ux_console_0 = nullptr;
    Vtestbench_amba_ux_console* amba_ux_console_1 = nullptr;
    Vtestbench_amba_ux_console* amba_ux_console_2 = nullptr;
    Vtestbench_dbg_console* dbg_u_console = nullptr;

    // Clocks and resets seen by the evaluation pass.
    CData console_rx_clk[3];  // console<c>_rx_clk: receive bit clocks (sampled through copies)
    CData console_tx_clk[3];  // console<c>_tx_clk: transmit bit clocks

    Vtestbench__Syms* __VlSymsp = nullptr;

    explicit Vtestbench_testbench(const char* name);
    ~Vtestbench_testbench();
    Vtestbench_testbench(const Vtestbench_testbench&) = delete;
    Vtestbench_testbench& operator=(const Vtestbench_testbench&) = delete;
    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    void _ctor_var_reset();

    // Initial block, run once at the start of simulation.
    static void _initial__tb(Vtestbench__Syms* __restrict vlSymsp);

    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md
    // names the source of each).
    static void _sequent__tb__baud_dividers(Vtestbench__Syms* __restrict vlSymsp);
    static void _combo__tb__tx_bit_clocks(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__tb__console0_frame_end(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__tb__console1_frame_end(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__tb__console2_frame_end(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__tb__uart0_serial_tx(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__tb__uart1_serial_tx(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__tb__uart2_serial_tx(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__tb__debug_input(Vtestbench__Syms* __restrict vlSymsp);
    static void _combo__tb__tx_start(Vtestbench__Syms* __restrict vlSymsp);
    // End of the blocks of the schedule.

    // Start-up settles (run by the start-up loop before the pass).
    static void _settle__tb__console_glue(Vtestbench__Syms* __restrict vlSymsp);
};
