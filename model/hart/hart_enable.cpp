// Hart enable register and start gate: the system block's per-hart enable and start bits as the
// hart sees them.
#include "Vtestbench__Syms.h"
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

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart0_enable, sample_hart_enable, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart1_enable, sample_hart_enable, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_enable, sample_hart_enable, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart3_enable, sample_hart_enable, 3)
VT_EACH(_sequent__core__hart_enable, sample_hart_enable, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_enable_gate, hart_enable_gate, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_enable_gate, hart_enable_gate, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_enable_gate, hart_enable_gate, 2)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart3_enable_gate, hart_enable_gate, 3)
VT_EACH(_multiclk__core__hart_enable_gate, hart_enable_gate, 4)
