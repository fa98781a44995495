// The core-local read path's helpers shared between its source files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hart/mem_port_state.h"

class Vtestbench_processor_core;

// New APB request codes of the five requesters and the register stage's capture vector
// (evaluated with the core-local read path).
void apb_request_codes(Vtestbench_processor_core& c);

// The debugger's seven device strobes on the harts' ports, ORed byte by byte: bit k of a byte set
// when it reaches a device through hart k's port (and the byte's high half 0). They lie side by
// side, so they are read as two overlapping words; a caller that asks only whether the debugger
// reaches any device tests the low half of every byte.
inline std::uint32_t ocd_device_strobe_lanes(const CoreMemPortState& p) {
    static_assert(offsetof(CoreMemPortState, ocd_dev7_sel) == offsetof(CoreMemPortState, ocd_dev1_sel) + 6,
                  "the debugger's seven device strobes side by side");
    std::uint32_t d0, d1;
    std::memcpy(&d0, &p.ocd_dev1_sel, 4);      // dev1, dev2, dev3, dev3_b
    std::memcpy(&d1, &p.ocd_dev1_sel + 3, 4);  // dev3_b, dev3_c, dev4, dev7
    return d0 | d1;
}
