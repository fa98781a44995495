// Multiply and divide unit of a hart's pipeline registers (helpers of the pipeline-register function).
#pragma once

class Vtestbench_processor_core;

namespace hart_muldiv {

// Reset values: both units idle, every other register and the result words 0.
void reset(Vtestbench_processor_core& c, int k);

// One rising hart clock edge out of reset: the step of each unit and the result registers.
void edge(Vtestbench_processor_core& c, int k);

// Recomputes the registers that always follow the others (product, partial sum, trial difference).
void settle(Vtestbench_processor_core& c, int k);

}  // namespace hart_muldiv
