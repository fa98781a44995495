// The core system block's register blocks beyond the bus, the exit word and the hart starts: each
// has a reset, a clocked step run by the domain's first function and, where the post stage
// publishes values after the edge, a post step. The two domain functions call them in order.
#pragma once

#include "Vtestbench__Syms.h"

// Core-local timer and software interrupts (device 3, 0xC000-0xC188), with the device-2 acknowledge.
void core_timer_reset(Vtestbench_processor_core& c);
void core_timer_edge(Vtestbench_processor_core& c);
void core_timer_post_time(Vtestbench_processor_core& c);   // time_q, after the edge
void core_timer_post_tick(Vtestbench_processor_core& c);   // timer_tick, after the edge

// PMP registers of the four harts and their expansion into region descriptors. The expansion is
// combinational: the domain runs it after every edge and reset, and the core's time-zero settle
// runs the same function.
void pmp_regs_reset(Vtestbench_processor_core& c);
void pmp_regs_edge(Vtestbench_processor_core& c);
void pmp_expand(Vtestbench_processor_core& c, unsigned k);
