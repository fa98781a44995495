// The core-local read path's helpers shared between its source files.
#pragma once

class Vtestbench_processor_core;

// New APB request codes of the five requesters and the register stage's capture vector
// (evaluated with the core-local read path).
void apb_request_codes(Vtestbench_processor_core& c);
