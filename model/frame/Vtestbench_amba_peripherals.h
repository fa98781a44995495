// Module class: the peripheral wrapper: peripheral reset synchroniser.
#pragma once

#include "verilated.h"
#include "apb/periph_state.h"

class Vtestbench__Syms;
class Vtestbench_amba_apb0_peripherals;

class alignas(128) Vtestbench_amba_peripherals final : public VerilatedModule, public PeriphWrapperState {
public:
    // Child instances.
    Vtestbench_amba_apb0_peripherals* amba_apb0_peripherals_u = nullptr;

    // Clocks and resets seen by the evaluation pass.
    CData periph_rstn;  // peripheral reset (active low)

    Vtestbench__Syms* __VlSymsp = nullptr;

    explicit Vtestbench_amba_peripherals(const char* name);
    ~Vtestbench_amba_peripherals();
    Vtestbench_amba_peripherals(const Vtestbench_amba_peripherals&) = delete;
    Vtestbench_amba_peripherals& operator=(const Vtestbench_amba_peripherals&) = delete;
    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    void _ctor_var_reset();

    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md
    // names the source of each).
    static void _sequent__periph__reset_sync_copy(Vtestbench__Syms* __restrict vlSymsp);
    static void _sequent__periph__reset_sync(Vtestbench__Syms* __restrict vlSymsp);
    // End of the blocks of the schedule.
};
