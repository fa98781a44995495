// The timers' combinational pieces that run both after the timers' clock edges and in the
// peripheral set's time-zero settle.
#pragma once

#include "verilated.h"
#include "apb/timer_state.h"

class Vtestbench__Syms;

// Capture events, counter trigger and overcapture events of a channel timer's current state.
void timer_channel_status(TimerRegs& t, bool ocd_freeze);
// Read word of the channel registers at the index in paddr.
void timer_channel_rdata(TimerRegs& t, IData paddr);
// A group's read words, interrupt-source OR and interrupt lines (wide: the 32-bit group).
void timer_group_outputs(Vtestbench__Syms* __restrict vlSymsp, bool wide);
// Everything above for the four timers, with the timers' own comparison flags.
void timers_settle(Vtestbench__Syms* __restrict vlSymsp);
