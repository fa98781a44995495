// Registers of one timer (32-bit or 16-bit group, timer 0 with its four capture/compare channels,
// timer 1 without: its channel fields stay at their reset values). Field names are the signal
// names without the group prefix (timer32_count is timer32[k].count).
#pragma once

#include "verilated.h"

struct TimerRegs {
    CData en, down, mode, trig_mode, updown, freeze_en;
    IData period, period_buf;
    CData period_pend;
    SData prescale, prescale_buf;
    CData prescale_pend;
    SData prescale_count;
    CData tick, tick_d;
    IData count;
    CData count_dir, reload_evt, at_period, at_zero;
    CData cmd_restart, cmd_update, cmd_reset;
    CData status, irq_en, irq_flag;
    SData irq_mask;
    IData prdata;
    // Capture/compare channels, bit c or element c = channel c; bit and element 4 stay 0.
    CData ch_en;
    CData ch_mode[5];
    IData ch_a[5];
    IData ch_b[5];
    CData ch_b_pend, ch_a_free, ch_status, ch_ie, ch_level, ch_irq_flags;
    CData ch_at_count, ch_at_period, ch_at_zero;
    CData cap_sync1[5];
    CData cap_sync2;
    CData cap_prev_fall[5];
    CData cap_prev_rise[5];
    CData cap_armed, cap_rise, cap_fall;
    CData overcapture, overcapture_ie, overcapture_flag;
    CData ch_oe, ch_out;
    // Combinational, recomputed after each edge.
    CData cap_event;
    CData trigger;
    CData overcapture_event;
    IData ch_rdata;
};
