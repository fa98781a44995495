// Per-hart half of the core's combinational hazard block: stage advance, hand-over terms and
// register-file read ports of the four harts. Evaluated after the system bus's half.
#pragma once

class Vtestbench_processor_core;

void hart_hazards_eval(Vtestbench_processor_core& c);

// The same step written plainly, one hart at a time (hart_hazards_plain.cpp): the reference the tests
// compare the lane form with. The pass never calls it.
void hart_hazards_plain(Vtestbench_processor_core& c);
