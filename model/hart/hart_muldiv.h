// Multiply and divide unit of a hart's pipeline registers (helpers of the pipeline-register function).
#pragma once

class Vtestbench_processor_core;

namespace hart_muldiv {

// Reset values: both units idle, every other register and the result words 0.
void reset(Vtestbench_processor_core& c, int k);

// An edge with a unit busy or started (the full step).
void busy_edge(Vtestbench_processor_core& c, int k);

// One rising hart clock edge out of reset: the step of each unit and the result registers. Both
// units idle and neither started: no unit register moves, no result loads (neither unit was busy)
// and the output words take the result registers, the values the full step writes too; `full` (a
// model that runs every block in full) takes the full step then as well. Inlined into the pipeline
// registers' edge (a template so that the core's type is complete where it is used). Returns false
// for the idle edge (`idle_edge`, which the busy-hart step takes untested): no register that `settle`
// reads has moved.
template <typename Core>
inline void idle_edge(Core& c, int k) {
    c.mul_busy_q[k] = 0;
    c.div_busy_q[k] = 0;
    c.muldiv_out_hi[k] = c.muldiv_res_hi[k];
    c.muldiv_out_lo[k] = c.muldiv_res_lo[k];
}
template <typename Core>
inline bool edge(Core& c, int k, bool full) {
    if (!full && (c.mul_state[k] | c.mul_start[k] | c.div_start[k]) == 0 && c.mul_idle[k] && c.div_idle[k]) {
        idle_edge(c, k);
        return false;
    }
    busy_edge(c, k);
    return true;
}

// Recomputes the registers that always follow the others (product, partial sum, trial difference).
// Their sources move only at a reset or a full step, each followed by this, so after an idle edge
// they already hold these values.
void settle(Vtestbench_processor_core& c, int k);

}  // namespace hart_muldiv
