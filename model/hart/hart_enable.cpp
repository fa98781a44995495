// Hart enable register and start gate: the system block's per-hart enable and start bits as the
// hart sees them.
#include "Vtestbench__Syms.h"
#include "replicas.h"

namespace {

// Samples the system block's enable bit of hart k on the main clock.
void sample_hart_enable(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    c.hart_enable_q[k] = c.hart_rstn[k] ? ((c.hart_enable >> k) & 1) : 0;
    const CData bit = static_cast<CData>(1u << k);
    c.hart_active = static_cast<CData>((c.hart_active & ~bit) | (c.hart_enable_q[k] ? bit : 0));
}

// The start bit of hart k is set and the hart has not taken it yet.
void hart_enable_gate(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_processor_core& c = vlSymsp->core;
    c.hart_start_gate[k] = ((c.hart_start_vec >> k) & 1) && !c.hart_go_seen[k];
}

}  // namespace

VT_CORE_PER_HART(_sequent__core__hart, _enable, sample_hart_enable)
VT_CORE_PER_HART(_multiclk__core__hart, _enable_gate, hart_enable_gate)
