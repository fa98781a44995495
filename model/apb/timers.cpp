// The four timers: one design at two sizes (32-bit counter with a 16-bit prescaler, 16-bit
// counter with an 8-bit prescaler); timer 0 of each group carries four capture/compare channels.
// Each timer's clocked block, the channels' combinational status and read data, and the group
// glue that gathers read words and interrupt lines.
#include <cstddef>
#include <cstring>

#include "Vtestbench__Syms.h"
#include "apb/apb_bus.h"
#include "apb/irq_mask.h"
#include "apb/timer.h"
#include "frame/replicas.h"

namespace {

// What differs between the copies of the design.
struct TimerKind {
    IData count_mask;     // W bits
    SData prescale_mask;  // P bits
    bool channels;        // timer 0 of a group
    SData reset_mask;     // interrupt-line mask at reset
};

TimerKind kind(bool wide, unsigned k) {
    return {wide ? 0xFFFFFFFFu : 0xFFFFu, static_cast<SData>(wide ? 0xFFFF : 0xFF), k == 0,
            wide ? irq_mask_reset::kTimer32[k] : irq_mask_reset::kTimer16[k]};
}

// Reset values of every register (the capture synchronisers apart, which the caller decides on).
void timer_reset(TimerRegs& t, const TimerKind& kd) {
    // Saved first because the memcpy below overwrites these fields too. A soft reset must not
    // disturb the synchronisers, or a capture input that is high could look like a new edge.
    const CData sync1[5] = {t.cap_sync1[0], t.cap_sync1[1], t.cap_sync1[2], t.cap_sync1[3], t.cap_sync1[4]};
    const CData sync2 = t.cap_sync2;
    const CData prev_fall[5] = {t.cap_prev_fall[0], t.cap_prev_fall[1], t.cap_prev_fall[2], t.cap_prev_fall[3], 0};
    const CData prev_rise[5] = {t.cap_prev_rise[0], t.cap_prev_rise[1], t.cap_prev_rise[2], t.cap_prev_rise[3], 0};
    // The channel blocks' event, trigger and read-word registers, the last of the struct, are theirs:
    // the reset leaves them.
    static_assert(offsetof(TimerRegs, cap_event) < offsetof(TimerRegs, trigger) &&
                      offsetof(TimerRegs, trigger) < offsetof(TimerRegs, overcapture_event) &&
                      offsetof(TimerRegs, overcapture_event) < offsetof(TimerRegs, ch_rdata) &&
                      offsetof(TimerRegs, ch_rdata) + sizeof(IData) == sizeof(TimerRegs),
                  "the channel blocks' registers last, after the timer's own");
    // Clears up to cap_event only. A field added to the struct before cap_event is therefore
    // cleared automatically, one added after it is not.
    static const TimerRegs kClear{};
    std::memcpy(&t, &kClear, offsetof(TimerRegs, cap_event));
    // Count and period are both 0 now, so the stored comparisons must already read true.
    t.at_period = 1;
    t.at_zero = 1;
    t.irq_mask = kd.reset_mask;
    if (kd.channels) {
        // An empty capture queue: each ch_a is free to take the first captured count.
        t.ch_a_free = 0xF;
        t.ch_at_count = t.ch_at_period = t.ch_at_zero = 0xF;
    }
    for (unsigned c = 0; c < 5; ++c) {
        t.cap_sync1[c] = sync1[c];
        t.cap_prev_fall[c] = prev_fall[c];
        t.cap_prev_rise[c] = prev_rise[c];
    }
    t.cap_sync2 = sync2;
}

// Used by the hardware reset only. The rise history starts at 1 for the four channels, so an input
// that is already high at release does not count as a rising edge.
void capture_sync_reset(TimerRegs& t) {
    for (unsigned c = 0; c < 5; ++c) {
        t.cap_sync1[c] = 0;
        t.cap_prev_fall[c] = 0;
        t.cap_prev_rise[c] = c < 4;
    }
    t.cap_sync2 = 0;
}

IData timer_read(const TimerRegs& t, const TimerKind& kd, unsigned index) {
    switch (index) {
    case 0:
        // Timer 1 shows only the fields it has. The command bits 3:2 read 0 in both forms.
        if (!kd.channels) return (t.en & 1u) | (t.down & 1u) << 1 | (t.freeze_en & 1u) << 31;
        // Bit 18 is a constant 1 that exists only in timer 0's word.
        return (t.en & 1u) | (t.down & 1u) << 1 | (t.mode & 3u) << 4 | (t.trig_mode & 3u) << 6 |
               (t.updown & 1u) << 8 | 1u << 18 | (t.freeze_en & 1u) << 31;
    case 1: return t.period;
    case 2: return t.period_buf;
    case 3: return t.prescale;
    case 4: return t.prescale_buf;
    case 5: return t.count;
    case 6: return (t.irq_en & 1u) | (t.overcapture_ie & 1u) << 1 | (t.ch_ie & 0xFu) << 2;
    case 7: return (t.status & 1u) | (t.overcapture & 1u) << 1 | (t.ch_status & 0xFu) << 2;
    case 8: return irq_mask_read(t.irq_mask);
    case 9: return (t.prescale_pend & 1u) | (t.period_pend & 1u) << 1 | (t.ch_b_pend & 0xFu) << 2;
    case 10: return (t.ch_level & 0xFu) << 2;
    // ch_rdata must already match the current address, because timer_channel_rdata forms it from
    // paddr before the edge. Timer 1 reads 0 from index 11 on.
    default: return kd.channels && index >= 11 ? t.ch_rdata : 0;
    }
}

// One rising edge of the timer's clock with periph_rstn at 1; o holds the values before the edge.
void timer_edge(TimerRegs& n, const TimerRegs& o, const TimerKind& kd, bool strobe, bool pwrite, IData paddr,
                IData d, bool ocd_freeze, CData capture_in) {
    // Word index of the register. Timer 1 decodes one address bit less, so its registers repeat
    // every 64 bytes: address 0x44 gives index 17 in timer 0 but 1, the period, in timer 1.
    const unsigned index = (paddr >> 2) & (kd.channels ? 0x1F : 0xF);
    const bool wr = strobe && pwrite;
    const bool rd = strobe && !pwrite;
    auto write = [&](unsigned i) { return wr && index == i; };
    auto read = [&](unsigned i) { return rd && index == i; };
    const IData W = kd.count_mask;
    // A freeze stops the prescaler, not the counter itself; a tick already registered is still
    // counted.
    const bool frozen = (o.freeze_en & 1) && ocd_freeze;
    const unsigned mode = kd.channels ? (o.mode & 3) : 0;
    const unsigned trig_mode = kd.channels ? (o.trig_mode & 3) : 0;
    // Capture with a trigger: the counter restarts at each trigger and otherwise runs freely, so
    // the period is not its limit.
    const bool trig_capture = mode == 1 && (trig_mode == 1 || trig_mode == 2);
    const bool trigger = kd.channels && (o.trigger & 1);

    // Soft reset: everything back to its reset value; the capture synchronisers keep running.
    if (o.cmd_reset & 1) {
        // cmd_reset was registered at the previous edge. A register write arriving at this edge is
        // lost, and the read word becomes 0.
        timer_reset(n, kd);
    } else {
        // 1. Commands and control.
        n.cmd_restart = n.cmd_update = n.cmd_reset = 0;
        // Commands last one edge and act at the next one, since the steps below test o. Writing
        // 0x5 sets en now and cmd_restart for the following edge.
        if (write(0)) {
            n.en = d & 1;
            n.down = (d >> 1) & 1;
            n.freeze_en = (d >> 31) & 1;
            if (kd.channels) {
                n.mode = (d >> 4) & 3;
                n.trig_mode = (d >> 6) & 3;
                n.updown = (d >> 8) & 1;
            }
            const unsigned cmd = (d >> 2) & 3;
            n.cmd_restart = cmd == 1;
            n.cmd_update = cmd == 2;
            n.cmd_reset = cmd == 3;
        }
        // 2. Buffered values.
        const bool takeover = (o.reload_evt & 1) || (o.cmd_update & 1);
        // A direct write beats a takeover at the same edge.
        if (write(1)) n.period = d & W;
        else if ((o.period_pend & 1) && takeover) n.period = o.period_buf;
        // A buffer write at the same edge as a takeover stays pending: period receives the old
        // buffer from o, and the new word waits for the next takeover.
        if (write(2)) {
            n.period_buf = d & W;
            n.period_pend = 1;
        } else if (takeover) {
            n.period_pend = 0;
        }
        if (write(3)) n.prescale = static_cast<SData>(d & kd.prescale_mask);
        else if ((o.prescale_pend & 1) && takeover) n.prescale = o.prescale_buf;
        if (write(4)) {
            n.prescale_buf = static_cast<SData>(d & kd.prescale_mask);
            n.prescale_pend = 1;
        } else if (takeover) {
            n.prescale_pend = 0;
        }
        // 3. Prescaler.
        if ((o.cmd_restart & 1) || trigger) {
            n.prescale_count = 0;
            n.tick = 0;
        } else if ((o.en & 1) && !frozen) {
            // A prescale of 3 counts 0, 1, 2, 3 and so ticks every 4 clocks; 0 ticks at every
            // clock. The match is by equality, so a count above a newly lowered prescale first
            // wraps at the mask.
            if (o.prescale_count == o.prescale) {
                n.tick = 1;
                n.prescale_count = 0;
            } else {
                n.tick = 0;
                n.prescale_count = static_cast<SData>((o.prescale_count + 1) & kd.prescale_mask);
            }
        } else {
            n.tick = 0;
        }
        // The counter moves one edge after tick, so tick_d marks the first edge at which o.count
        // holds the moved value.
        n.tick_d = o.tick;
        // 4. Counter.
        const IData reload = (o.period_pend & 1) ? o.period_buf : o.period;
        // A reload happens one edge before the pending period is taken over, which is why reload
        // looks at period_buf first; a down-counter would otherwise start its new cycle from the
        // old period.
        const bool tick = o.tick & 1;
        n.reload_evt = 0;
        // A count write has priority over restart, trigger and tick, works on a stopped timer, and
        // raises no reload event.
        if (write(5)) {
            n.count = d & W;
        } else if (o.cmd_restart & 1) {
            // Restart is tested before en, so it also loads a stopped timer. Its reload event
            // makes pending buffers take over at the next edge.
            n.reload_evt = 1;
            if (mode == 1 || (mode == 2 && (o.updown & 1))) {
                n.count = 0;
                n.count_dir = 0;
            } else {
                n.count_dir = o.down & 1;
                n.count = (o.down & 1) ? reload : 0;
            }
        } else if (!(o.en & 1)) {
            // everything holds
        } else if (mode == 1 && trig_capture) {
            n.count_dir = 0;
            // The trigger clears the count without waiting for a tick. Between triggers the count
            // wraps at the mask W.
            if (trigger) {
                n.count = 0;
                n.reload_evt = 1;
            } else if (tick) {
                n.count = (o.count + 1) & W;
            }
        } else if (mode == 2 && (o.updown & 1)) {
            // Up and down counting: a period of 3 gives 0, 1, 2, 3, 2, 1 and then 0 again, six
            // ticks a cycle, with the reload event on leaving 0 upwards.
            if (tick) {
                if (!(o.count_dir & 1)) {
                    // Period 0 must be caught first, since the turn at the top would otherwise
                    // take 1 from 0 and wrap. The count stays 0 while the direction flips at each
                    // tick.
                    if (o.count == 0 && o.period == 0) {
                        n.reload_evt = 1;
                        n.count_dir = 1;
                    } else if (o.count != o.period) {
                        n.count = (o.count + 1) & W;
                    } else {
                        n.count = (o.count - 1) & W;
                        n.count_dir = 1;
                    }
                } else {
                    if (o.count == 0 && o.period == 0) {
                        n.reload_evt = 1;
                        n.count_dir = 0;
                    } else if (o.count != 0) {
                        n.count = (o.count - 1) & W;
                    } else {
                        // The turn at the bottom goes straight to 1, so 0 lasts one tick only.
                        n.count = 1;
                        n.reload_evt = 1;
                        n.count_dir = 0;
                    }
                }
            }
        } else {
            // Plain counting (capture mode without a trigger counts upwards).
            const bool down = mode == 1 ? false : (o.down & 1);
            // The direction follows the control bit at once, even between ticks.
            n.count_dir = down;
            if (tick) {
                if (!down) {
                    // Upwards, a cycle takes period + 1 ticks: a period of 3 gives 0, 1, 2, 3, 0.
                    if (o.count == o.period) {
                        n.count = 0;
                        n.reload_evt = 1;
                    } else {
                        n.count = (o.count + 1) & W;
                    }
                } else if (o.count == 0) {
                    n.count = reload;
                    n.reload_evt = 1;
                } else {
                    n.count = (o.count - 1) & W;
                }
            }
        }
        // Compared on the new values, because a write or takeover at this edge may have changed
        // either side.
        n.at_period = n.count == n.period;
        n.at_zero = n.count == 0;
        // 5. Counter status.
        const bool end = (o.count_dir & 1) ? o.count == 0 : o.count == o.period;
        // tick_d limits this to one edge per counter step; with a prescaler the count stands at
        // its end value for many clocks. In up-down counting both turning points qualify, through
        // the direction chosen in end.
        const bool step_end = (o.tick_d & 1) && end;
        const bool event = trig_capture ? (((o.tick_d & 1) && o.count == 0) || trigger) : step_end;
        // Reading the status clears it, unless a counter end arrives at the same edge, which must
        // not be lost. Writing a 1 clears it even then, and a stopped timer holds both bits at 0.
        if ((write(7) && (d & 1)) || (read(7) && !step_end) || !(o.en & 1)) {
            n.status = 0;
            n.irq_flag = 0;
        } else if (event) {
            n.status = 1;
            // With a triggered capture the flag needs a status that was already 1, so on the first
            // event it rises one edge after the status.
            n.irq_flag = trig_capture ? ((o.irq_en & 1) && (o.status & 1)) : (o.irq_en & 1);
        } else {
            // The flag is formed anew from the standing status, so enabling the interrupt late
            // still raises it and disabling it drops it.
            n.irq_flag = (o.irq_en & 1) && (o.status & 1);
        }
        // 6. Enables and mask.
        if (write(6)) n.irq_en = d & 1;
        if (write(8)) n.irq_mask = irq_mask_write(d);
        // 7. Read data, from the values before the edge.
        n.prdata = rd ? timer_read(o, kd, index) : 0;
    }
    // Timer 1 stops here, which keeps its channel fields at their reset values.
    if (!kd.channels) return;

    // ---- Capture/compare channels ----
    // 1. Capture input path (also during the soft reset).
    for (unsigned c = 0; c < 4; ++c) {
        const unsigned armed = (o.cap_armed >> c) & 1;
        const unsigned s2 = (o.cap_sync2 >> c) & 1;
        // An unarmed channel feeds 0 into the synchroniser and holds its histories at "was low"
        // for falls and "was high" for rises, so arming it produces no false edge.
        n.cap_sync1[c] = ((capture_in >> c) & 1) & armed;
        n.cap_prev_fall[c] = s2 & armed;
        n.cap_prev_rise[c] = s2 | !armed;
    }
    CData sync2 = 0;
    // The second stage takes the first stage from before the edge; using n here would shorten the
    // synchroniser to one stage.
    for (unsigned c = 0; c < 4; ++c) sync2 |= static_cast<CData>((o.cap_sync1[c] & 1) << c);
    n.cap_sync2 = sync2;
    // n.en already includes a control write of this edge, but channel enables are written further
    // down, so a newly enabled channel is armed one edge later.
    const CData armed_new = (n.en & 1) ? (n.ch_en & 0xF) : 0;
    n.cap_armed = armed_new;
    CData rise = 0, fall = 0;
    for (unsigned c = 0; c < 4; ++c) {
        const unsigned s2 = (sync2 >> c) & 1, armed = (armed_new >> c) & 1;
        // A one-clock pulse. An input that goes high is in cap_sync1 after the first edge and in
        // cap_sync2 after the second, where cap_rise becomes 1; at the third the count is captured
        // and cap_rise falls back.
        rise |= static_cast<CData>((s2 & !n.cap_prev_rise[c] & armed) << c);
        fall |= static_cast<CData>(((!s2) & n.cap_prev_fall[c] & armed) << c);
    }
    n.cap_rise = rise;
    n.cap_fall = fall;
    if (o.cmd_reset & 1) {
        n.ch_oe = 0;
        n.ch_out = 0;
        // Leaving here keeps the reset values; the steps below would bring back state from o.
        return;
    }

    const bool takeover = (o.reload_evt & 1) || (o.cmd_update & 1);
    const bool tick_d = o.tick_d & 1;
    const bool any_ov_event = (o.overcapture_event & 0xF) != 0;
    for (unsigned c = 0; c < 4; ++c) {
        const unsigned bit = 1u << c;
        const bool enabled = ((o.ch_en & bit) != 0) && (o.en & 1);
        // F: ch_a is empty. Bp: ch_b holds a word not yet passed on. E: this channel captures at
        // this edge.
        const bool F = o.ch_a_free & bit, Bp = o.ch_b_pend & bit, E = o.cap_event & bit;
        // Channel c owns indexes 11 + 3c (control), 12 + 3c (ch_a) and 13 + 3c (ch_b), so channel
        // 2 has 17, 18 and 19. timer_channel_rdata decodes the same layout and must change with
        // it.
        const bool wr_a = write(12 + 3 * c), wr_b = write(13 + 3 * c);
        const bool rd_a = read(12 + 3 * c), rd_b = read(13 + 3 * c);
        bool a_takes_b = false;
        auto set = [&](CData& v, bool b) { v = static_cast<CData>(b ? (v | bit) : (v & ~bit)); };
        if (wr_b) n.ch_b[c] = d & W;
        if (mode == 1 && enabled) {
            // 3. Capture queue.
            if (wr_a) {
                // ch_a is the head of a two-entry queue and ch_b its tail. Captures of 10, 20 and
                // 30 with no read leave 10 in ch_a, then 20 in ch_b, and at the third drop the 10:
                // ch_a takes 20 and ch_b takes 30.
                n.ch_a[c] = d & W;
            } else if (F && E) {
                n.ch_a[c] = o.count;
            } else if ((F && Bp) || (!F && Bp && E)) {
                // ch_b moves up either because a read freed ch_a or because a further capture
                // needs its place.
                n.ch_a[c] = o.ch_b[c];
                a_takes_b = true;
            }
            if (!wr_b && E && !F) n.ch_b[c] = o.count;
            // A read of ch_a only marks it free; the waiting ch_b follows at the next edge.
            if ((F && E) || (F && Bp)) set(n.ch_a_free, false);
            else if (rd_a) set(n.ch_a_free, true);
            if (wr_b || (E && !F)) set(n.ch_b_pend, true);
            else if (rd_b) set(n.ch_b_pend, false);
            else if (F && Bp) set(n.ch_b_pend, false);
        } else {
            if (wr_a) n.ch_a[c] = d & W;
            if (rd_a) set(n.ch_a_free, true);
            // 5. Buffered compare value.
            if ((mode == 0 || mode == 2) && Bp && takeover) {
                // A direct write to ch_a wins over the buffered value, which is then discarded
                // unless ch_b is written at this edge too.
                if (!wr_a) {
                    n.ch_a[c] = o.ch_b[c];
                    a_takes_b = true;
                }
                if (!wr_b) set(n.ch_b_pend, false);
            } else if (wr_b) {
                set(n.ch_b_pend, true);
            } else if (rd_b) {
                set(n.ch_b_pend, false);
            }
        }
        // 4. Compare output.
        if (!wr_a && !a_takes_b) {
            // Skipped on an edge that loads ch_a, because the comparison bits in o still belong to
            // the old value; the output then holds.
            bool level = (o.ch_out & bit) != 0;
            if (!enabled || mode != 2) {
                // Without an active compare the output rests at the programmed idle level.
                level = (o.ch_level & bit) != 0;
            } else if (o.ch_at_zero & bit) {
                // The two extremes come before the ordinary match: a compare value of 0 keeps the
                // output low, and one equal to the period keeps it high with no dip at the match.
                level = false;
            } else if (o.ch_at_period & bit) {
                level = true;
            } else if (o.ch_at_count & bit) {
                // Counting up with period 9 and ch_a 3, the output is set by count 0 and cleared
                // by count 3, high for 3 of 10 ticks. In up-down counting the match clears it on
                // the way up and sets it on the way down.
                level = (o.updown & 1) ? (o.count_dir & 1) : false;
            } else if (o.at_zero & 1) {
                level = true;
            }
            set(n.ch_out, level);
        }
        // 6. Channel status.
        const bool fresh = (mode == 1 && E) || (mode == 2 && (o.ch_at_count & bit) && tick_d);
        bool status = (o.ch_status & bit) != 0, flag;
        // Channel c sits in bit c + 2, so writing 0x10 clears channel 2. A read spares an event of
        // the same edge, a write does not.
        if ((write(7) && (d & (4u << c))) || (read(7) && !fresh)) {
            status = flag = false;
        } else if (!enabled || mode == 0 || mode == 3) {
            status = flag = false;
        } else if (fresh) {
            status = true;
            flag = (o.ch_ie & bit) != 0;
        } else {
            // The status holds, and the flag follows the channel's interrupt enable.
            flag = status && (o.ch_ie & bit);
        }
        set(n.ch_status, status);
        set(n.ch_irq_flags, flag);
    }
    // 7. Overcapture status.
    if ((write(7) && (d & 2)) || (read(7) && !(mode == 1 && any_ov_event)) || !(o.en & 1) || mode != 1) {
        // Also held at 0 outside capture mode. A read does not clear it when a new overcapture
        // arrives at the same edge.
        n.overcapture = 0;
        n.overcapture_flag = 0;
    } else if (any_ov_event) {
        n.overcapture = 1;
        n.overcapture_flag = o.overcapture_ie & 1;
    } else {
        n.overcapture_flag = (o.overcapture & 1) && (o.overcapture_ie & 1);
    }
    // 8. Channel register writes.
    if (write(6)) {
        n.overcapture_ie = (d >> 1) & 1;
        n.ch_ie = (d >> 2) & 0xF;
    }
    // The output logic above reads o.ch_level, so a new idle level reaches ch_out one edge later.
    if (write(10)) n.ch_level = (d >> 2) & 0xF;
    for (unsigned c = 0; c < 4; ++c) {
        // Only bit c changes in the shared enable vector; the other channels keep theirs.
        if (write(11 + 3 * c)) {
            n.ch_en = static_cast<CData>((n.ch_en & ~(1u << c)) | ((d & 1) << c));
            n.ch_mode[c] = (d >> 1) & 3;
        }
    }
    // All four outputs are enabled with the timer itself, whichever channels are in use.
    n.ch_oe = (n.en & 1) ? 0xF : 0;
    // 10. Comparison bits.
    CData at_count = 0, at_period = 0, at_zero = 0;
    // Must stay last: ch_a, count and period may each have changed above, and the next edge's
    // output logic relies on these bits matching the stored registers.
    for (unsigned c = 0; c < 4; ++c) {
        at_count |= static_cast<CData>((n.ch_a[c] == n.count) << c);
        at_period |= static_cast<CData>((n.ch_a[c] == n.period) << c);
        at_zero |= static_cast<CData>((n.ch_a[c] == 0) << c);
    }
    n.ch_at_count = at_count;
    n.ch_at_period = at_period;
    n.ch_at_zero = at_zero;
}

TimerRegs& regs(Vtestbench_amba_apb0_peripherals& a, bool wide, unsigned k) {
    return wide ? a.timer32[k] : a.timer16[k];
}

// The group's request vector bit k and timer 0's channel outputs towards the pin glue.
void group_outputs_of_edge(CData& irq_vec, CData irq_or_vec, unsigned k, bool rstn, const TimerRegs& t, CData& ch_oe,
                           CData& ch_out) {
    // The request copies irq_or_vec as timer_group_outputs last formed it, so it follows a flag by
    // one edge. Both timers share the vector, hence only bit k is replaced.
    const unsigned bit = 1u << k;
    irq_vec = static_cast<CData>((irq_vec & ~bit) | (rstn ? (irq_or_vec & bit) : 0));
    if (k == 0) {
        ch_oe = t.ch_oe & 0xF;
        ch_out = t.ch_out & 0xF;
    }
}

template <bool Wide>
void timer_block_run(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    TimerRegs& t = regs(a, Wide, k);
    const TimerKind kd = kind(Wide, k);
    const bool rstn = vlSymsp->periph.periph_rstn & 1;
    if (!rstn) {
        timer_reset(t, kd);
        // Only this reset clears the capture synchronisers; timer_reset has just preserved them.
        if (kd.channels) capture_sync_reset(t);
    } else {
        // A full copy is needed because t is updated in place. Since t starts equal to o, a
        // register that timer_edge does not assign simply holds.
        const TimerRegs o = t;
        const CData strobe = Wide ? a.timer32_reg_strobe[k] : a.timer16_reg_strobe[k];
        const CData capture_in = Wide ? vlSymsp->simtop.timer32_capture_in : vlSymsp->simtop.timer16_capture_in;
        timer_edge(t, o, kd, strobe & 1, a.apb_pwrite & 1, a.apb_paddr, a.apb_pwdata, vlSymsp->core.ocd_freeze & 1,
                   capture_in);
    }
    if (Wide) {
        group_outputs_of_edge(a.timer32_irq_vec, a.timer32_irq_or_vec, k, rstn, t, a.timer32_ch_oe, a.timer32_ch_out);
    } else {
        group_outputs_of_edge(a.timer16_irq_vec, a.timer16_irq_or_vec, k, rstn, t, a.timer16_ch_oe, a.timer16_ch_out);
    }
}

void timer32_block(Vtestbench__Syms* __restrict vlSymsp, int k) { timer_block_run<true>(vlSymsp, k); }
void timer16_block(Vtestbench__Syms* __restrict vlSymsp, int k) { timer_block_run<false>(vlSymsp, k); }

}  // namespace

// Works on the state the last edge left, and its results are read by the next edge. It has to run
// again after each edge or change of the freeze input, or a stale event would be captured twice.
void timer_channel_status(TimerRegs& t, bool ocd_freeze) {
    const unsigned mode = t.mode & 3, trig = t.trig_mode & 3;
    const bool live = mode == 1 && (t.en & 1) && !((t.freeze_en & 1) && ocd_freeze);
    if (!live) {  // no channel event, no trigger (a stopped or frozen timer, or another mode)
        t.cap_event = 0;
        t.trigger = 0;
        t.overcapture_event = 0;
        return;
    }
    CData event = 0;
    for (unsigned c = 0; c < 4; ++c) {
        const unsigned r = (t.cap_rise >> c) & 1, f = (t.cap_fall >> c) & 1;
        unsigned edge;
        // A trigger mode overrides the channels' own edge choice: 1 captures on rises, 2 on falls.
        // Otherwise ch_mode decides, with 0 and 3 both meaning a rise.
        if (trig == 1) edge = r;
        else if (trig == 2) edge = f;
        else {
            switch (t.ch_mode[c] & 3) {
            case 1: edge = f; break;
            case 2: edge = r | f; break;
            default: edge = r; break;
            }
        }
        event |= static_cast<CData>((live && ((t.ch_en >> c) & 1) && edge) << c);
    }
    t.cap_event = event;
    // The trigger is a rise on any armed channel in both modes. Mode 1 therefore captures the time
    // between rises, as the old count is stored at the edge that clears it, and mode 2 the time
    // from rise to fall.
    t.trigger = (trig == 1 || trig == 2) && live && (t.ch_en & 0xF) && (t.cap_rise & 0xF);
    // An event that finds ch_b still occupied.
    t.overcapture_event = event & t.ch_b_pend & 0xF;
}

void timer_channel_rdata(TimerRegs& t, IData paddr) {
    const unsigned index = (paddr >> 2) & 0x1F;
    IData v = 0;
    // Address 0x48 is index 18: 18 - 11 = 7, so channel 2 and, with remainder 1, its ch_a. Indexes
    // outside 11 to 22 give 0.
    if (index >= 11 && index <= 22) {
        const unsigned c = (index - 11) / 3;
        switch ((index - 11) % 3) {
        case 0: v = (t.ch_mode[c] & 3u) << 1 | ((t.ch_en >> c) & 1u); break;
        case 1: v = t.ch_a[c]; break;
        default: v = t.ch_b[c]; break;
        }
    }
    t.ch_rdata = v;
}

void timer_group_outputs(Vtestbench__Syms* __restrict vlSymsp, bool wide) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    TimerRegs* t = wide ? a.timer32 : a.timer16;
    IData* prdata = wide ? a.timer32_prdata_vec : a.timer16_prdata_vec;
    SData* lines = wide ? a.timer32_irq_lines : a.timer16_irq_lines;
    const CData irq_vec = wide ? a.timer32_irq_vec : a.timer16_irq_vec;
    CData flag_vec = 0, or_vec = 0;
    for (unsigned k = 0; k < 2; ++k) {
        prdata[k] = t[k].prdata;
        flag_vec |= static_cast<CData>((t[k].irq_flag & 1) << k);
        // The lines use the registered request, not the flags gathered in this loop, so they come
        // up after the following edge.
        lines[k] = irq_mask_lines(t[k].irq_mask, (irq_vec >> k) & 1);
    }
    const CData ov_vec = t[0].overcapture_flag & 1;
    const CData ch_flags = t[0].ch_irq_flags & 0xF;
    // Overcapture and channel flags exist only in timer 0 and fold into bit 0. With timer 1's flag
    // and channel flags 0x4 the result is 2 | 0 | 1 = 3.
    or_vec = static_cast<CData>(flag_vec | ov_vec | (ch_flags != 0));
    if (wide) {
        a.timer32_irq_flag_vec = flag_vec;
        a.timer32_overcapture_flag_vec = ov_vec;
        a.timer32_ch_irq_flags = ch_flags;
        a.timer32_irq_or_vec = or_vec;
    } else {
        a.timer16_irq_flag_vec = flag_vec;
        a.timer16_overcapture_flag_vec = ov_vec;
        a.timer16_ch_irq_flags = ch_flags;
        a.timer16_irq_or_vec = or_vec;
    }
}

void timers_settle(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const bool freeze = vlSymsp->core.ocd_freeze & 1;
    // Only the timers 0 have channels to evaluate.
    for (TimerRegs* t : {&a.timer32[0], &a.timer16[0]}) {
        timer_channel_status(*t, freeze);
        timer_channel_rdata(*t, a.apb_paddr);
    }
    for (TimerRegs* t : {&a.timer32[0], &a.timer32[1], &a.timer16[0], &a.timer16[1]}) {
        t->at_zero = t->count == 0;
        t->at_period = t->count == t->period;
    }
    // The group outputs come before the decoder copies, so that the copies follow freshly gathered
    // read words.
    timer_group_outputs(vlSymsp, true);
    timer_group_outputs(vlSymsp, false);
    apb_decoder_copy_timer32_rdata(vlSymsp);
    apb_decoder_copy_timer16_rdata(vlSymsp);
}

VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__timer32_0, timer32_block, 0)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__timer32_1, timer32_block, 1)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__timer16_0, timer16_block, 0)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__timer16_1, timer16_block, 1)

// The group outputs and their read-word copies (the activity layer, tools/schedule/designs/timer.sets,
// skips them with the two timers).
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer32_group_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    // Gathers from both timers of the group, so it belongs after both of their clocked blocks.
    timer_group_outputs(vlSymsp, true);
}
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer16_group_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    timer_group_outputs(vlSymsp, false);
}
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer32_rdata_to_decoder(Vtestbench__Syms* __restrict vlSymsp) {
    apb_decoder_copy_timer32_rdata(vlSymsp);
}
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer16_rdata_to_decoder(Vtestbench__Syms* __restrict vlSymsp) {
    apb_decoder_copy_timer16_rdata(vlSymsp);
}
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer32_0_channel_status(Vtestbench__Syms* __restrict vlSymsp) {
    timer_channel_status(vlSymsp->apb0.timer32[0], vlSymsp->core.ocd_freeze & 1);
}
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer16_0_channel_status(Vtestbench__Syms* __restrict vlSymsp) {
    timer_channel_status(vlSymsp->apb0.timer16[0], vlSymsp->core.ocd_freeze & 1);
}
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer32_0_channel_rdata(Vtestbench__Syms* __restrict vlSymsp) {
    // Depends on the bus address as well as the registers, so a new address alone calls for a new
    // evaluation.
    timer_channel_rdata(vlSymsp->apb0.timer32[0], vlSymsp->apb0.apb_paddr);
}
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__timer16_0_channel_rdata(Vtestbench__Syms* __restrict vlSymsp) {
    timer_channel_rdata(vlSymsp->apb0.timer16[0], vlSymsp->apb0.apb_paddr);
}
