// The core system block's register blocks beyond the bus, the exit word and the hart starts: each
// has a reset, a clocked step run by the domain's first function and, where the post stage
// publishes values after the edge, a post step. The two domain functions call them in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <simde/x86/sse2.h>

#include "Vtestbench__Syms.h"

// One-clock acknowledges of the core-local requests: a held request is acknowledged every second
// edge, ack := (ack & ~busy) | (new & busy). The acknowledge vectors lie side by side in two runs,
// devices 1, 7 and the CSR window, then devices 2, 3, the timer and device 4, and their requests'
// new and busy vectors as byte pairs in the same order: both runs step as one vector of 16-bit
// lanes. Device 4's acknowledge (the capture unit's own) and the byte after the first run keep their
// values (their lanes see no busy bit and keep all eight bits).
inline void core_local_acks_edge(Vtestbench_processor_core& c) {
    static_assert(offsetof(SystemBlockState, dev7_ack) == offsetof(SystemBlockState, dev1_ack) + 1
                      && offsetof(SystemBlockState, csr_win_ack) == offsetof(SystemBlockState, dev1_ack) + 2
                      && offsetof(SystemBlockState, dev1_ack) + 4 <= sizeof(SystemBlockState)
                      && offsetof(SystemBlockState, dev3_ack) == offsetof(SystemBlockState, dev2_ack) + 1
                      && offsetof(SystemBlockState, timer_ack) == offsetof(SystemBlockState, dev2_ack) + 2
                      && offsetof(SystemBlockState, dev4_ack) == offsetof(SystemBlockState, dev2_ack) + 3,
                  "acknowledge vectors side by side");
    static_assert(offsetof(CoreControlState, dev1_req_busy) == offsetof(CoreControlState, dev1_req_new) + 1
                      && offsetof(CoreControlState, dev7_req_new) == offsetof(CoreControlState, dev1_req_new) + 2
                      && offsetof(CoreControlState, dev7_req_busy) == offsetof(CoreControlState, dev1_req_new) + 3
                      && offsetof(CoreControlState, csr_win_req_new) == offsetof(CoreControlState, dev1_req_new) + 4
                      && offsetof(CoreControlState, csr_win_req_busy) == offsetof(CoreControlState, dev1_req_new) + 5
                      && offsetof(CoreControlState, dev1_req_new) + 8 <= sizeof(CoreControlState)
                      && offsetof(CoreControlState, dev2_req_busy) == offsetof(CoreControlState, dev2_req_new) + 1
                      && offsetof(CoreControlState, dev3_req_new) == offsetof(CoreControlState, dev2_req_new) + 2
                      && offsetof(CoreControlState, dev3_req_busy) == offsetof(CoreControlState, dev2_req_new) + 3
                      && offsetof(CoreControlState, timer_req_new) == offsetof(CoreControlState, dev2_req_new) + 4
                      && offsetof(CoreControlState, timer_req_busy) == offsetof(CoreControlState, dev2_req_new) + 5
                      && offsetof(CoreControlState, dev4_req_new) == offsetof(CoreControlState, dev2_req_new) + 6,
                  "request vectors side by side, in the acknowledges' order");
    std::uint32_t a1, a2;
    std::uint64_t r1, r2;
    std::memcpy(&a1, &c.dev1_ack, sizeof a1);
    std::memcpy(&a2, &c.dev2_ack, sizeof a2);
    std::memcpy(&r1, &c.dev1_req_new, sizeof r1);
    std::memcpy(&r2, &c.dev2_req_new, sizeof r2);
    const simde__m128i zero = simde_mm_setzero_si128();
    // Lanes 0-3 the first run, 4-7 the second.
    const simde__m128i acks = simde_mm_unpacklo_epi8(simde_mm_unpacklo_epi32(simde_mm_cvtsi32_si128(static_cast<int>(a1)),
                                                                             simde_mm_cvtsi32_si128(static_cast<int>(a2))),
                                           zero);
    const simde__m128i reqs = simde_mm_unpacklo_epi64(simde_mm_cvtsi64_si128(static_cast<long long>(r1)),
                                                      simde_mm_cvtsi64_si128(static_cast<long long>(r2)));
    const simde__m128i stepped = simde_mm_set_epi16(0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF);
    const simde__m128i kept = simde_mm_set_epi16(0xFF, 0xF, 0xF, 0xF, 0xFF, 0xF, 0xF, 0xF);
    const simde__m128i busy = simde_mm_and_si128(simde_mm_srli_epi16(reqs, 8), stepped);
    // reqs & busy: the new bits under busy (busy lies in the low byte of each lane).
    const simde__m128i next = simde_mm_and_si128(simde_mm_or_si128(simde_mm_andnot_si128(busy, acks), simde_mm_and_si128(reqs, busy)), kept);
    const simde__m128i bytes = simde_mm_packus_epi16(next, zero);
    a1 = static_cast<std::uint32_t>(simde_mm_cvtsi128_si32(bytes));
    a2 = static_cast<std::uint32_t>(simde_mm_cvtsi128_si32(simde_mm_srli_si128(bytes, 4)));
    std::memcpy(&c.dev1_ack, &a1, sizeof a1);
    std::memcpy(&c.dev2_ack, &a2, sizeof a2);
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
