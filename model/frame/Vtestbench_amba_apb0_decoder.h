// Module class: the APB address decoder.
#pragma once

#include "verilated.h"
#include "apb/apb0_decoder_state.h"

class Vtestbench__Syms;

class alignas(128) Vtestbench_amba_apb0_decoder final : public VerilatedModule, public Apb0DecoderState {
public:
    Vtestbench__Syms* __VlSymsp = nullptr;

    explicit Vtestbench_amba_apb0_decoder(const char* name);
    ~Vtestbench_amba_apb0_decoder();
    Vtestbench_amba_apb0_decoder(const Vtestbench_amba_apb0_decoder&) = delete;
    Vtestbench_amba_apb0_decoder& operator=(const Vtestbench_amba_apb0_decoder&) = delete;
    void __Vconfigure(Vtestbench__Syms* symsp, bool first);
    void _ctor_var_reset();

    // Blocks of the schedule, in pass order (written by tools/schedule/gen_schedule.py; docs/blocks.md
    // names the source of each).
    static void _sequent__apb0dec__slave_select(Vtestbench__Syms* __restrict vlSymsp);
    static void _multiclk__apb0dec__rdata_mux(Vtestbench__Syms* __restrict vlSymsp);
    // End of the blocks of the schedule.

    // Start-up settles (run by the start-up loop before the pass).
    static void _settle__apb0dec__address_decode(Vtestbench__Syms* __restrict vlSymsp);
};
