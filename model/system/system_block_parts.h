// The core system block's register blocks beyond the bus, the exit word and the hart starts: each
// has a reset, a clocked step run by the domain's first function and, where the post stage
// publishes values after the edge, a post step. The two domain functions call them in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vtestbench__Syms.h"

// One-clock acknowledges of the core-local requests: a held request is acknowledged every second
// edge, ack := (ack & ~busy) | (new & busy), for devices 1, 7 and the CSR window, devices 2, 3 and
// the timer (bit k: hart k). Device 4's acknowledge is the capture unit's own.
inline void core_local_acks_edge(Vtestbench_processor_core& c) {
    const auto step = [](CData& ack, CData req_new, CData req_busy) {
        ack = static_cast<CData>(((ack & ~req_busy) | (req_new & req_busy)) & 0xF);
    };
    step(c.dev1_ack, c.dev1_req_new, c.dev1_req_busy);
    step(c.dev7_ack, c.dev7_req_new, c.dev7_req_busy);
    step(c.csr_win_ack, c.csr_win_req_new, c.csr_win_req_busy);
    step(c.dev2_ack, c.dev2_req_new, c.dev2_req_busy);
    step(c.dev3_ack, c.dev3_req_new, c.dev3_req_busy);
    step(c.timer_ack, c.timer_req_new, c.timer_req_busy);
}

// Core-local timer and software interrupts (device 3, 0xC000-0xC188).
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
// (0x8200-0x8208). `full` (a model that runs every block in full)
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
