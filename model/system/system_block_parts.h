// The core system block's register blocks beyond the bus, the exit word and the hart starts: each
// has a reset, a clocked step run by the domain's first function and, where the post stage
// publishes values after the edge, a post step. The two domain functions call them in order.
#pragma once

#include "Vtestbench__Syms.h"

// One-clock acknowledge of a core-local request: a held request is acknowledged every second edge.
inline CData ack_next(CData ack, CData req_new, CData busy) {
    return static_cast<CData>(((ack & ~busy) | (req_new & busy)) & 0xF);
}

// Core-local timer and software interrupts (device 3, 0xC000-0xC188), with the device-2 acknowledge.
// `full` (a model that runs every block in full) loads the compare copies at every edge.
void core_timer_reset(Vtestbench_processor_core& c);
void core_timer_edge(Vtestbench_processor_core& c, bool full);
void core_timer_post_time(Vtestbench_processor_core& c);   // time_q, after the edge
void core_timer_post_tick(Vtestbench_processor_core& c);   // timer_tick, after the edge

// PMP registers of the four harts and their expansion into region descriptors. The expansion is
// combinational: the domain runs it after every edge and reset, and the core's time-zero settle
// runs the same function.
void pmp_regs_reset(Vtestbench_processor_core& c);
void pmp_regs_edge(Vtestbench_processor_core& c);
void pmp_expand(Vtestbench_processor_core& c, unsigned k);

// Interrupt controller with its device-3 registers (0x8000-0x808C) and the inter-hart interrupts
// (0x8200-0x8208), with the device-3 acknowledge. `full` (a model that runs every block in full)
// takes the full edge where the contexts would keep their values.
void irq_ctrl_reset(Vtestbench_processor_core& c);
void irq_ctrl_edge(Vtestbench_processor_core& c, bool full);

// Auxiliary input channels: the read side in the system clock domain (the write side runs on the
// auxiliary clock, in aux_channels.cpp's own blocks).
void aux_read_reset(Vtestbench_processor_core& c);
void aux_sync_edge(Vtestbench_processor_core& c);      // first function: pointer synchronisers
// post stage: outputs from the last pops; then pops and the decoded pointer. `full` (a model that runs
// every block in full) steps every channel where the outputs and pointers would keep their zeros.
void aux_outputs_edge(Vtestbench_processor_core& c, bool full);
void aux_pops_edge(Vtestbench_processor_core& c, bool full);

// Sample capture unit (device 4): register block with the command mailbox and hart 0's sample-RAM
// windows, per-hart event registers and interrupt lines, capture path, transfer engine. All in the
// post stage of the domain.
void dev4_reset(Vtestbench_processor_core& c);
void dev4_read_word_hart0(Vtestbench_processor_core& c);   // before the registers change
void dev4_publish_read_words(Vtestbench_processor_core& c);
void dev4_edge(Vtestbench__Syms* vlSymsp);                  // registers, events, capture, engine
