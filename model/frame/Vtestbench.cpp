// Top class of the chip model: construction, evaluation entry, start-up and convergence loops.
#include "Vtestbench.h"

#include <cstring>
#include <new>

#include "Vtestbench__Syms.h"
#include "Vtestbench_change.h"
#include "Vtestbench_eval_loops.h"

Vtestbench::Vtestbench(const char* name) : VerilatedModule(name) {
    void* mem = ::operator new(sizeof(Vtestbench__Syms), std::align_val_t(128));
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
    if (VL_UNLIKELY(vlSymsp->runAllBlocks)) {
        vt::eval_model(vlSymsp, _eval);  // every pass whole
        return;
    }
    vt::eval_model_receive_clocks(vlSymsp, _eval, _eval_receive_clocks);
}

// The pass after one that moved nothing watched but the sampled copies of the console receivers' bit
// clocks (`console_rx_clk`, which the bit-rate generators form at the clock's rising edge and whose
// edges act only through their copies, so the whole pass would run again to take them). Such a pass
// has no other edge: the directly tested clocks and resets and the other copies are as the pass before
// recorded them. Its triggered blocks are the receivers whose clock rose (their only other term, a
// falling `rstn`, was taken by the pass before). Its always-run blocks and port copies find the
// inputs the pass before left them and form the same values: change detection watches every value
// that a block reads before a later block of the pass writes it, and nothing of those moved. The
// receivers write only their own state, which no block reads. So this pass runs the receivers whose
// clock rose and keeps the copies' record and edge values as the whole pass does.
void Vtestbench::_eval_receive_clocks(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench* const __restrict t = vlSymsp->TOPp;
    (void)edge_copies_moved(vlSymsp, vlSymsp->edgeCopies, *t);  // records the copies, as the pass does
    const CData* const copy = t->__VinpClk__console_rx_clk;
    const CData* const last = t->__Vclklast__console_rx_clk;
    if (copy[0] & ~last[0]) Vtestbench_amba_ux_console::_sequent__console0__serial_rx(vlSymsp);
    if (copy[1] & ~last[1]) Vtestbench_amba_ux_console::_sequent__console1__serial_rx(vlSymsp);
    if (copy[2] & ~last[2]) Vtestbench_amba_ux_console::_sequent__console2__serial_rx(vlSymsp);
    std::memcpy(t->__Vclklast__console_rx_clk, t->__VinpClk__console_rx_clk, sizeof t->__Vclklast__console_rx_clk);
    std::memcpy(t->__VinpClk__console_rx_clk, vlSymsp->tb.console_rx_clk, sizeof t->__VinpClk__console_rx_clk);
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
