// Module class: the chip's top: reset controller and pin glue.
#pragma once

#include "verilated.h"
#include "apb/simtop_state.h"

class Vtestbench__Syms;
class Vtestbench_tlproc_simulator;

class alignas(128) Vtestbench_tlproc_simulator_top final : public VerilatedModule, public SimTopState {
public:
    // Child instances.
    Vtestbench_tlproc_simulator* tlproc_simulator_u = nullptr;

    // Clocks and resets seen by the evaluation pass.
    CData sys_rstn;  // system reset (active low)
    CData ext_rstn;  // external reset, synchronised (active low)

    Vtestbench__Syms* __VlSymsp = nullptr;

    explicit Vtestbench_tlproc_simulator_top(const char* name);
    ~Vtestbench_tlproc_simulator_top();
    Vtestbench_tlproc_simulator_top(const Vtestbench_tlproc_simulator_top&) = delete;
    Vtestbench_tlproc_simulator_top& operator=(const Vtestbench_tlproc_simulator_top&) = delete;
    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    void _ctor_var_reset();

    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md
    // names the source of each).
    static void _sequent__simtop__ext_reset_sync(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__simtop__timer32_0_pin_outputs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__simtop__timer16_0_pin_outputs(Vtestbench__Syms* __restrict vlSymsp);
    static void _combo__simtop__timer_capture_inputs(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__simtop__reset_b(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__simtop__system_reset_sync(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__simtop__reset_request(Vtestbench__Syms* __restrict vlSymsp);
    // End of the blocks of the schedule.

    // Start-up settles (run by the start-up loop before the pass).
    static void _settle__simtop__pin_glue_reset_request(Vtestbench__Syms* __restrict vlSymsp);
};
