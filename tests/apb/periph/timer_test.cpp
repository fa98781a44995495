// The four timers through the bridge: register tables of both sizes and both kinds, counting with
// prescaler and period, the interrupt line, soft reset, compare output on a pin and capture.
#include <gtest/gtest.h>

#include <vector>

#include "apb/bus/fixture.h"
#include "apb/apb_bench.h"

namespace {

struct Reg {
    IData offset, reset, all_ones;
};

struct Timer {
    const char* name;
    IData base;
    bool wide;
    bool channels;
};
const Timer kTimers[] = {
    {"32-bit timer 0", kTimer32Base[0], true, true},
    {"32-bit timer 1", kTimer32Base[1], true, false},
    {"16-bit timer 0", kTimer16Base[0], false, true},
    {"16-bit timer 1", kTimer16Base[1], false, false},
};

TEST(TimerRegisters, ResetAndAllOnesPerKind) {
    for (const Timer& t : kTimers) {
        const IData w = t.wide ? 0xFFFFFFFF : 0xFFFF;
        const IData p = t.wide ? 0xFFFF : 0xFF;
        const IData mask_reset = t.base == kTimer16Base[0] ? 0x400 : 0x200;
        std::vector<Reg> regs = {
            // Control: the all-ones write is a soft reset (command 3), which leaves everything at reset.
            {0x00, t.channels ? 0x40000u : 0u, t.channels ? 0x40000u : 0u},
            {0x04, 0, w}, {0x08, 0, w}, {0x0C, 0, p}, {0x10, 0, p}, {0x14, 0, w},
            {0x18, 0, t.channels ? 0x3Fu : 1u},
            {0x1C, 0, 0},  // status: write one to clear
            {0x20, mask_reset, 0xFFFE},
            {0x24, 0, 0},
        };
        if (t.channels) {
            regs.push_back({0x28, 0, 0x3C});                 // channel levels
            regs.push_back({0x2C, 0, 7});                    // channel 0 control
            regs.push_back({0x30, 0, w});                    // A of channel 0
            regs.push_back({0x58, 0, w});                    // B of channel 3
            regs.push_back({0x5C, 0, 0});
        } else {
            regs.push_back({0x44, 0, w});                    // offset 0x44 repeats 0x04
            regs.push_back({0x28, 0, 0});
        }
        for (const Reg& r : regs) {
            ApbBench b;
            EXPECT_EQ(b.read(t.base + r.offset), r.reset) << t.name << " reset 0x" << std::hex << r.offset;
            b.write(t.base + r.offset, 0xFFFFFFFF);
            EXPECT_EQ(b.read(t.base + r.offset), r.all_ones) << t.name << " ones 0x" << std::hex << r.offset;
        }
    }
}

// The offsets past the four channels (0x5C to 0x7C) read 0, also with every channel register set.
TEST(TimerRegisters, OffsetsPastTheChannelsReadZero) {
    for (const Timer& t : kTimers) {
        if (!t.channels) continue;
        ApbBench b;
        for (IData offset = 0x2C; offset <= 0x58; offset += 4) b.write(t.base + offset, 0xFFFFFFFF);
        ASSERT_NE(b.read(t.base + 0x34), 0u) << t.name;  // B of channel 0
        for (IData offset = 0x5C; offset <= 0x7C; offset += 4)
            EXPECT_EQ(b.read(t.base + offset), 0u) << t.name << " 0x" << std::hex << offset;
    }
}

TEST(TimerRegisters, PendingBuffersAndControlFields) {
    ApbBench b;
    b.write(kTimer32Base[0] + 0x00, 0x80000173);  // en, down, mode 3, trig 1, updown, freeze
    EXPECT_EQ(b.read(kTimer32Base[0] + 0x00), 0x80040173u);
    b.write(kTimer16Base[0] + 0x00, 0x000000A1);  // en, mode 2, trig 2: both bits of each field read back
    EXPECT_EQ(b.read(kTimer16Base[0] + 0x00), 0x000400A1u);
    // A timer without channels keeps the enable, the direction and the freeze bit, nothing else.
    for (IData base : {kTimer32Base[1], kTimer16Base[1]}) {
        ApbBench d;
        d.write(base + 0x00, 0x800001F3);
        EXPECT_EQ(d.read(base + 0x00), 0x80000003u) << std::hex << base;
    }
    ApbBench c;
    c.write(kTimer16Base[1] + 0x08, 7);
    c.write(kTimer16Base[1] + 0x10, 3);
    EXPECT_EQ(c.read(kTimer16Base[1] + 0x24), 3u);
}

// Counting up with period 5 and prescaler 2: each value lasts 3 clocks, the status rises one
// clock after reaching 5, the interrupt request follows the flag and reaches line 9.
TEST(TimerCounting, PrescaledWrapStatusAndInterruptLine) {
    for (const Timer& t : kTimers) {
        ApbBench b;
        b.write(t.base + 0x04, 5);
        b.write(t.base + 0x0C, 2);
        b.write(t.base + 0x18, 1);
        b.write(t.base + 0x00, 1);
        TimerRegs& r = t.wide ? b.apb0.timer32[t.base == kTimer32Base[1]] : b.apb0.timer16[t.base == kTimer16Base[1]];
        std::vector<IData> counts;
        int at5 = -1, status = -1, line = -1;
        const SData line_bit = t.base == kTimer16Base[0] ? 0x200 : 0x100;
        for (int e = 0; e < 40; ++e) {
            b.edge();
            if (counts.empty() || counts.back() != r.count) counts.push_back(r.count);
            if (at5 < 0 && r.count == 5) at5 = e;
            if (status < 0 && r.status) status = e;
            if (line < 0 && (b.apb0.irq_lines & line_bit)) line = e;
        }
        EXPECT_EQ(std::vector<IData>(counts.begin(), counts.begin() + 8), (std::vector<IData>{0, 1, 2, 3, 4, 5, 0, 1}))
            << t.name;
        EXPECT_EQ(status, at5 + 1) << t.name;
        EXPECT_EQ(line, status + 2) << t.name;  // flag with the status, then the request, then the lines
        EXPECT_EQ(b.read(t.base + 0x1C) & 1, 1u) << t.name;
        EXPECT_EQ(r.status, 0) << t.name;  // the read cleared it
    }
}

TEST(TimerCounting, DownCountingReloadsThePeriodAndSoftResetRestoresTheMask) {
    ApbBench b;
    const IData base = kTimer32Base[1];
    b.write(base + 0x04, 3);
    b.write(base + 0x20, 0x8);
    b.write(base + 0x00, 0x3 | 0x4);  // enabled, down, restart
    std::vector<IData> counts;
    for (int e = 0; e < 12; ++e) {
        b.edge();
        if (counts.empty() || counts.back() != b.apb0.timer32[1].count) counts.push_back(b.apb0.timer32[1].count);
    }
    EXPECT_EQ(std::vector<IData>(counts.begin(), counts.begin() + 6), (std::vector<IData>{3, 2, 1, 0, 3, 2}));
    b.write(base + 0x00, 0xD);  // command 3 with the enable
    b.edges(2);
    EXPECT_EQ(b.read(base + 0x00), 0u);
    EXPECT_EQ(b.read(base + 0x20), 0x200u);
}

// Compare mode on 32-bit timer 0, channel 0, pin 4 with function 1: period 4, A 2; the pin is
// high for counts 1-2 and low for 3, 4 and 0.
TEST(TimerChannels, CompareOutputDrivesItsPin) {
    ApbBench b;
    b.write(kGpioBase + 0x64, 1u << 8);  // pin 4: alternate function 1
    b.write(kTimer32Base[0] + 0x04, 4);
    b.write(kTimer32Base[0] + 0x30, 2);  // A of channel 0
    b.write(kTimer32Base[0] + 0x2C, 1);  // channel 0 enabled
    b.write(kTimer32Base[0] + 0x00, 0x21 | 0x4);  // mode 2, enabled, restart
    EXPECT_EQ((b.top.gpio_oe >> 4) & 1, 1u);
    std::vector<int> seen;  // (count, pin level) after each edge, once the cycle has begun
    for (int e = 0; e < 20; ++e) {
        b.edge();
        seen.push_back(static_cast<int>(b.apb0.timer32[0].count) * 10 + ((b.top.gpio_out >> 4) & 1));
    }
    // The level changes one clock after the count that causes it.
    std::vector<int> cycle;
    for (size_t i = 0; i + 1 < seen.size(); ++i)
        if (seen[i] / 10 == 0 && i >= 5) { cycle.assign(seen.begin() + i, seen.begin() + i + 5); break; }
    EXPECT_EQ(cycle, (std::vector<int>{0, 11, 21, 30, 40}));
}

// A channel that is off in compare mode drives its pin with its idle level from offset 0x28, not
// the comparison: the level stays put while the count runs through A and the wrap. Its matches
// with A set no channel status and, with its interrupt enabled, no flag.
TEST(TimerChannels, AnOffChannelInCompareModeHoldsItsIdleLevel) {
    struct Case {
        bool wide;
        IData level;
    };
    const Case cases[] = {{true, 0}, {true, 1}, {false, 0}, {false, 1}};
    for (const Case& c : cases) {
        ApbBench b;
        const IData base = c.wide ? kTimer32Base[0] : kTimer16Base[0];
        const unsigned pin = c.wide ? 4 : 20;
        b.write(kGpioBase + (c.wide ? 0x64 : 0x68), 1u << 8);  // pin 4 or 20: alternate function 1
        b.write(base + 0x04, 4);
        b.write(base + 0x30, 2);             // A of channel 0
        b.write(base + 0x28, c.level << 2);  // idle level of channel 0; the channel stays off
        b.write(base + 0x18, 4);             // channel 0's interrupt
        b.write(base + 0x00, 0x21 | 0x4);    // mode 2, enabled, restart
        ASSERT_EQ((b.top.gpio_oe >> pin) & 1, 1u) << "wide " << c.wide;
        const TimerRegs& t = c.wide ? b.apb0.timer32[0] : b.apb0.timer16[0];
        for (int e = 0; e < 12; ++e) {
            b.edge();
            EXPECT_EQ((b.top.gpio_out >> pin) & 1, c.level)
                << "wide " << c.wide << " level " << c.level << " edge " << e;
            EXPECT_EQ(t.ch_status & 1, 0) << "wide " << c.wide << " level " << c.level << " edge " << e;
            EXPECT_EQ(t.ch_irq_flags & 1, 0) << "wide " << c.wide << " level " << c.level << " edge " << e;
        }
        EXPECT_EQ(b.read(base + 0x1C) & 0x3C, 0u) << "wide " << c.wide << " level " << c.level;
    }
}

// A written B waits as the buffered compare value: the period's wrap moves it into A in modes 0
// and 2 and clears its pending flag; in mode 3, and in mode 1 with the channel off (no capture
// queue), A keeps its value and B stays pending.
TEST(TimerChannels, TheWrapTakesOverTheBufferedCompareValueOnlyInModesZeroAndTwo) {
    struct Case {
        IData mode;
        bool takes_over;
    };
    const Case cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        for (unsigned wide = 0; wide < 2; ++wide) {
            ApbBench b;
            const IData base = wide ? kTimer32Base[0] : kTimer16Base[0];
            const TimerRegs& t = wide ? b.apb0.timer32[0] : b.apb0.timer16[0];
            b.write(base + 0x04, 3);                     // period
            b.write(base + 0x30, 1);                     // A of channel 0
            b.write(base + 0x34, 2);                     // B of channel 0: pending
            ASSERT_EQ(t.ch_b_pend & 1, 1) << "mode " << c.mode;
            b.write(base + 0x00, 0x1 | 0x4 | c.mode << 4);  // enabled, restart, the mode
            b.edges(12);                                 // past the wrap at 3
            EXPECT_EQ(b.read(base + 0x30), c.takes_over ? 2u : 1u) << "mode " << c.mode << " wide " << wide;
            EXPECT_EQ(t.ch_b_pend & 1, c.takes_over ? 0 : 1) << "mode " << c.mode << " wide " << wide;
        }
    }
}

// A read of a channel's B clears that channel's pending flag alone (offset 0x24, bits 5:2); reads
// of the channels' control words and A values clear none.
TEST(TimerChannels, ReadingBClearsOnlyItsOwnChannelsPendingFlag) {
    for (const IData base : {kTimer32Base[0], kTimer16Base[0]}) {
        ApbBench b;
        for (IData c = 0; c < 4; ++c) b.write(base + 0x34 + 12 * c, 0x10 + c);  // B of every channel
        ASSERT_EQ(b.read(base + 0x24) & 0x3C, 0x3Cu) << std::hex << base;
        for (IData c = 0; c < 4; ++c) {
            b.read(base + 0x2C + 12 * c);  // control
            b.read(base + 0x30 + 12 * c);  // A
        }
        EXPECT_EQ(b.read(base + 0x24) & 0x3C, 0x3Cu) << std::hex << base;
        IData pending = 0x3C;
        for (IData c = 0; c < 4; ++c) {
            EXPECT_EQ(b.read(base + 0x34 + 12 * c), 0x10 + c) << std::hex << base << " channel " << c;
            pending &= ~(4u << c);
            EXPECT_EQ(b.read(base + 0x24) & 0x3C, pending) << std::hex << base << " channel " << c;
        }
    }
}

// A write of ones to the status (offset 0x1C) clears the channel statuses whose bits (5:2) are
// set, each channel its own bit; the timer's and the overcapture bits (1:0) clear none. Compare
// mode with every A at 1 and a long period sets all four once, early in the cycle.
TEST(TimerChannels, WritingOnesToTheStatusClearsOnlyTheChosenChannels) {
    for (const IData base : {kTimer32Base[0], kTimer16Base[0]}) {
        ApbBench b;
        const TimerRegs& t = base == kTimer32Base[0] ? b.apb0.timer32[0] : b.apb0.timer16[0];
        b.write(base + 0x04, 0xFFFF);
        for (IData c = 0; c < 4; ++c) {
            b.write(base + 0x2C + 12 * c, 1);  // the channel on
            b.write(base + 0x30 + 12 * c, 1);  // its A
        }
        b.write(base + 0x00, 0x21 | 0x4);  // mode 2, enabled, restart
        b.edges(10);
        ASSERT_EQ(t.ch_status & 0xF, 0xF) << std::hex << base;
        b.write(base + 0x1C, 0x3);
        EXPECT_EQ(t.ch_status & 0xF, 0xF) << std::hex << base;
        unsigned left = 0xF;
        for (const unsigned c : {2u, 0u, 3u, 1u}) {
            b.write(base + 0x1C, 4u << c);
            left &= ~(1u << c);
            EXPECT_EQ(t.ch_status & 0xF, left) << std::hex << base << " channel " << c;
        }
    }
}

// Capture mode on 16-bit timer 0, each channel c on its own pin (pin 20 + c with function 2):
// rising edges are captured into A, then B; the third before A is read raises the overcapture
// status, whichever channel it comes from. The channel's interrupt, enabled, raises the timer's
// line 10 with its status until the status read clears it.
// One pulse on a capture pin: high for six clocks, then low for six.
void capture_pulse(ApbBench& b, unsigned pin) {
    b.top.gpio_in = 1u << pin;
    b.edges(6);
    b.top.gpio_in = 0;
    b.edges(6);
}

TEST(TimerChannels, CaptureQueueAndOvercapture) {
    for (unsigned ch = 0; ch < 4; ++ch) {
        ApbBench b;
        b.pad_loop = false;
        const unsigned pin = 20 + ch;
        b.write(kGpioBase + 0x68, 2u << (2 * (pin - 16)));  // the pin: alternate function 2
        b.write(kTimer16Base[0] + 0x04, 0xFFFF);
        b.write(kTimer16Base[0] + 0x2C + 12 * ch, 1);  // the channel on rising edges
        b.write(kTimer16Base[0] + 0x18, 4u << ch);     // the channel's interrupt
        b.write(kTimer16Base[0] + 0x00, 0x11);         // capture mode, enabled
        const auto pulse = [&] { capture_pulse(b, pin); };
        pulse();
        const TimerRegs& t = b.apb0.timer16[0];
        const unsigned bit = 1u << ch;
        EXPECT_EQ(t.ch_status & 0xF, bit) << "channel " << ch;
        EXPECT_EQ(b.apb0.irq_lines & 0x200, 0x200) << "channel " << ch;
        EXPECT_EQ(t.ch_b_pend & 0xF, 0) << "channel " << ch;
        const IData first = t.ch_a[ch];
        EXPECT_NE(first, 0u) << "channel " << ch;
        pulse();
        pulse();
        EXPECT_EQ(t.ch_b_pend & 0xF, bit) << "channel " << ch;
        EXPECT_GT(t.ch_a[ch], first) << "channel " << ch;
        EXPECT_GT(t.ch_b[ch], t.ch_a[ch]) << "channel " << ch;
        const IData status = 0x2 | 4u << ch;  // overcapture and the channel's status
        EXPECT_EQ(b.read(kTimer16Base[0] + 0x1C) & 0x3E, status) << "channel " << ch;
        EXPECT_EQ(b.read(kTimer16Base[0] + 0x1C) & 0x3E, 0u) << "channel " << ch;
        EXPECT_EQ(b.apb0.irq_lines & 0x200, 0) << "channel " << ch;
    }
}

// Trigger modes 1 and 2 with a single channel on, each channel c of both channel timers on its
// own pin (pin 4 + c or 20 + c with function 2): a rising edge restarts the counter and sets the
// counter status; the count goes into that channel's A alone, at the rise (mode 1) or at the
// fall (mode 2).
TEST(TimerChannels, ARisingEdgeOnAnyOneChannelTriggersTheRestart) {
    for (unsigned wide = 0; wide < 2; ++wide) {
        for (unsigned ch = 0; ch < 4; ++ch) {
            for (const IData trig : {1u, 2u}) {
                ApbBench b;
                b.pad_loop = false;
                const unsigned pin = (wide ? 4 : 20) + ch;
                const IData base = wide ? kTimer32Base[0] : kTimer16Base[0];
                const TimerRegs& t = wide ? b.apb0.timer32[0] : b.apb0.timer16[0];
                b.write(kGpioBase + (wide ? 0x64 : 0x68), 2u << (2 * (pin % 16)));  // the pin: alternate function 2
                b.write(base + 0x04, 0xFFFF);
                b.write(base + 0x2C + 12 * ch, 1);        // the channel on
                b.write(base + 0x00, 0x11 | trig << 6);  // capture mode, the trigger mode, enabled
                b.edges(30);
                ASSERT_GE(t.count, 20u) << "wide " << wide << " channel " << ch << " trig " << trig;
                ASSERT_EQ(t.status, 0) << "wide " << wide << " channel " << ch << " trig " << trig;
                b.top.gpio_in = 1u << pin;
                b.edges(6);
                EXPECT_LE(t.count, 3u) << "wide " << wide << " channel " << ch << " trig " << trig;
                EXPECT_EQ(t.status, 1) << "wide " << wide << " channel " << ch << " trig " << trig;
                b.top.gpio_in = 0;
                b.edges(6);
                for (unsigned c = 0; c < 4; ++c)
                    EXPECT_EQ(t.ch_a[c] != 0, c == ch)
                        << "wide " << wide << " channel " << ch << " trig " << trig << " A of " << c;
                EXPECT_EQ(t.ch_a[ch] >= 20, trig == 1) << "wide " << wide << " channel " << ch << " trig " << trig;
            }
        }
    }
}

// A capture left unread in A stays queued while its channel is switched off and on again: only
// reading A frees it, so the next capture goes to B (pending), and A still holds the first.
TEST(TimerChannels, AnUnreadCaptureStaysQueuedWhileTheChannelIsOff) {
    for (unsigned wide = 0; wide < 2; ++wide) {
        ApbBench b;
        b.pad_loop = false;
        const unsigned pin = wide ? 4 : 20;
        const IData base = wide ? kTimer32Base[0] : kTimer16Base[0];
        b.write(kGpioBase + (wide ? 0x64 : 0x68), 2u << (2 * (pin % 16)));  // the pin: alternate function 2
        b.write(base + 0x04, 0xFFFF);
        b.write(base + 0x2C, 1);     // channel 0 on rising edges
        b.write(base + 0x00, 0x11);  // capture mode, enabled
        const auto pulse = [&] { capture_pulse(b, pin); };
        pulse();
        const TimerRegs& t = wide ? b.apb0.timer32[0] : b.apb0.timer16[0];
        const IData first = t.ch_a[0];
        ASSERT_NE(first, 0u) << "wide " << wide;
        b.write(base + 0x2C, 0);  // channel 0 off for a while
        b.edges(8);
        b.write(base + 0x2C, 1);
        b.edges(4);
        pulse();
        EXPECT_EQ(b.read(base + 0x24) & 0x3C, 0x4u) << "wide " << wide;  // B of channel 0 pending
        const IData second = b.read(base + 0x34);
        EXPECT_GT(second, first) << "wide " << wide;
        EXPECT_EQ(b.read(base + 0x30), first) << "wide " << wide;
    }
}

// The peripheral reset clears the capture synchronisers of the timers with channels, whatever they
// held: a capture input's old level never reaches a channel after the reset.
TEST(TimerChannels, ThePeripheralResetClearsTheCaptureSynchronisers) {
    Model m;
    m.release(20);
    TimerRegs* timers[] = {&m.apb0.timer32[0], &m.apb0.timer16[0]};
    for (TimerRegs* t : timers)
        for (CData& v : t->cap_sync1) v = 1;
    vt_layer::invalidate(m.s->layer);  // written outside the timers' steps
    m.top.rstn = 0;
    for (int e = 0; e < 4 && m.periph.periph_rstn; ++e) m.edge();
    ASSERT_EQ(m.periph.periph_rstn, 0);
    m.edge();
    for (TimerRegs* t : timers)
        for (CData v : t->cap_sync1) EXPECT_EQ(v, 0);
}

}  // namespace
