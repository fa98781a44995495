// Top class of the chip model: construction, evaluation entry, start-up and convergence loops.
#include "Vtestbench.h"

#include <cstring>
#include <new>

#include "Vtestbench__Syms.h"
#include "Vtestbench_change.h"
#include "Vtestbench_eval_loops.h"

Vtestbench::Vtestbench(const char* name) : VerilatedModule(name) {
    void* mem = ::operator new(sizeof(Vtestbench__Syms), std::align_val_t(128));
    // Padding too starts at 0, whatever the memory held before: the state is compared and digested
    // byte by byte, padding included.
    std::memset(mem, 0, sizeof(Vtestbench__Syms));
    try {
        __VlSymsp = new (mem) Vtestbench__Syms(this, name);
    } catch (...) {
        ::operator delete(mem, std::align_val_t(128));
        throw;
    }
    _ctor_var_reset();
}

Vtestbench::~Vtestbench() {
    __VlSymsp->~Vtestbench__Syms();
    ::operator delete(__VlSymsp, std::align_val_t(128));
    __VlSymsp = nullptr;
}

void Vtestbench::__Vconfigure(Vtestbench__Syms* symsp, bool) { __VlSymsp = symsp; }

void Vtestbench::_ctor_var_reset() {
    // Ports, sampled copies and change-detection copies start at 0; the recorded edge values at 1,
    // so the first pass sees a falling edge on every reset held low.
    char* const first = reinterpret_cast<char*>(&rstn);
    std::memset(first, 0, reinterpret_cast<char*>(&__VlSymsp) - first);
    char* const clklast = reinterpret_cast<char*>(&__Vclklast__finish_flag);
    std::memset(clklast, 1, reinterpret_cast<char*>(&__Vclklast__console_tx_clk[3]) - clklast);
}

void Vtestbench::final() {}

void Vtestbench::eval() {
    Vtestbench__Syms* __restrict vlSymsp = __VlSymsp;
    if (VL_UNLIKELY(!vlSymsp->__Vm_didInit)) _eval_initial_loop(vlSymsp);
    vt::eval_model(vlSymsp, _eval);
}

void Vtestbench::_eval_initial_loop(Vtestbench__Syms* __restrict vlSymsp) { vt::start_up(vlSymsp, _eval); }

QData Vtestbench::_change_request(Vtestbench__Syms* __restrict vlSymsp) {
    return vtestbench_change_detect(vlSymsp);
}

void Vtestbench::_eval_initial(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core::_initial__core(vlSymsp);
    Vtestbench_tlproc_simulator::_initial__sim(vlSymsp);
    Vtestbench_rom_memory::_initial__rom(vlSymsp);
    Vtestbench_testbench::_initial__tb(vlSymsp);
}

void Vtestbench::_eval_settle(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench* const __restrict t = vlSymsp->TOPp;
    vt_layer::invalidate(vlSymsp->layer);  // the settle writes anywhere: every declared step runs next
    vt_kept::invalidate_all(vlSymsp);       // and every kept record's block forms all of its parts
    Vtestbench_amba_apb0_peripherals::_settle__apb0__peripheral_outputs(vlSymsp);
    _settle__top__output_ports(vlSymsp);
    Vtestbench_processor_core::_settle__core__comb_logic(vlSymsp);
    Vtestbench_amba_apb0_decoder::_settle__apb0dec__address_decode(vlSymsp);
    Vtestbench_tlproc_simulator::_settle__sim__bank_clocks_and_ports(vlSymsp);
    Vtestbench_tlproc_simulator_top::_settle__simtop__pin_glue_reset_request(vlSymsp);
    Vtestbench_dbg_console::_settle__dbgcon__rx_outputs(vlSymsp);
    Vtestbench_testbench::_settle__tb__console_glue(vlSymsp);
    Vtestbench_amba_apb0_peripherals::_settle__apb0__register_ports(vlSymsp);
    Vtestbench_processor_core::_settle__core__pipeline_bypass(vlSymsp);
    t->gpio_out = vlSymsp->apb0.gpio_out;
    t->gpio_oe = vlSymsp->apb0.gpio_oe;
    Vtestbench_tlproc_simulator::_settle__sim__bank_index_unpack(vlSymsp);
}
