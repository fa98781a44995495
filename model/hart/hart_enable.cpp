// Hart enable register and start gate: the system block's per-hart enable and start bits as the
// hart sees them.
#include "Vtestbench__Syms.h"
#include "bits.h"
#include "replicas.h"

namespace {

// Samples the system block's enable bit of hart k on the main clock.
[[gnu::always_inline]] inline void sample_hart_enable(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    c.hart_enable_q[k] = c.hart_rstn[k] ? ((c.hart_enable >> k) & 1) : 0;
    const CData bit = static_cast<CData>(1u << k);
    c.hart_active = static_cast<CData>((c.hart_active & ~bit) | (c.hart_enable_q[k] ? bit : 0));
}

// The start bit of hart k is set and the hart has not taken it yet.
[[gnu::always_inline]] inline void hart_enable_gate(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    c.hart_start_gate[k] = ((c.hart_start_vec >> k) & 1) && !c.hart_go_seen[k];
}

// The four harts' enable registers at once, as lanes: the values of sample_hart_enable for harts 0-3.
[[gnu::always_inline]] inline void sample_hart_enables(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    const hart_lanes::Lanes q = hart_lanes::nz(hart_lanes::load(c.hart_rstn)) & hart_lanes::from_bits(c.hart_enable);
    hart_lanes::store(c.hart_enable_q, q);
    c.hart_active = static_cast<CData>((c.hart_active & ~0xFu) | hart_lanes::to_bits(q));
}

// The four harts' start gates at once: the values of hart_enable_gate for harts 0-3.
[[gnu::always_inline]] inline void hart_enable_gates(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;
    hart_lanes::store(c.hart_start_gate, hart_lanes::from_bits(c.hart_start_vec)
                                             & ~hart_lanes::nz(hart_lanes::load(c.hart_go_seen)));
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_enable, sample_hart_enable, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_enable, sample_hart_enable, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_enable, sample_hart_enable, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_enable, sample_hart_enable, 3)
VT_EACH_AT_ONCE(_sequent__core__hart_enable, sample_hart_enable, 4, sample_hart_enables)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_enable_gate, hart_enable_gate, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_enable_gate, hart_enable_gate, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_enable_gate, hart_enable_gate, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_enable_gate, hart_enable_gate, 3)
VT_EACH_AT_ONCE(_multiclk__core__hart_enable_gate, hart_enable_gate, 4, hart_enable_gates)
