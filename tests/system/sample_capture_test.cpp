// The sample capture unit on device 4: register write rules, the command mailbox, the per-hart
// event registers and their interrupt lines, a capture of samples into the sample RAMs and the GPIO
// time stamp.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr IData kDev4 = 0xF0040000U;

void present(Chip& chip, unsigned k, IData offset, IData data) {
    chip.core.dev4_bus_wr |= static_cast<CData>(1U << k);
    chip.core.dev4_bus_addr[k] = kDev4 + offset;
    chip.core.dev4_bus_wdata[k] = data;
}

// The edge that latches the presented writes, then the edge that applies them.
void perform(Chip& chip) {
    chip.edge();
    chip.core.dev4_bus_wr = 0;
    chip.edge();
}

void store(Chip& chip, unsigned k, IData offset, IData data) {
    present(chip, k, offset, data);
    perform(chip);
}

TEST(CaptureRegisters, ResetValuesAndControlWordRules) {
    Chip chip;
    Core& c = chip.core;
    EXPECT_EQ(c.cap_src_sel, 1);
    EXPECT_EQ(c.cap_irq_sel, 8);  // reads back as 0x10: source 4

    struct Case {
        const char* what;
        IData data;
        CData acc_len, gain, left, right;
    };
    const Case cases[] = {
        {"accumulation 5, gain 3", 0x35000000, 5, 3, 3, 0},
        {"bit 27 and gain 5 change neither field", 0x58000000, 0, 0, 0, 0},
        {"gain -8", 0x80000000, 0, 8, 0, 8},
        {"gain -1", 0xF0000000, 0, 0xF, 0, 1},
    };
    for (const Case& t : cases) {
        Chip chip;
        store(chip, 2, 0x00, t.data);
        EXPECT_EQ(chip.core.cap_acc_len, t.acc_len) << t.what;
        EXPECT_EQ(chip.core.cap_gain, t.gain) << t.what;
        EXPECT_EQ(chip.core.cap_gain_left, t.left) << t.what;
        EXPECT_EQ(chip.core.cap_gain_right, t.right) << t.what;
    }

    store(chip, 1, 0x00, 0x00D01A70);  // enables, source 10, wide, done and trigger enables of hart 1
    EXPECT_EQ(c.aux_ch0_enable | (c.aux_ch12_enable << 1) | (c.aux_ch34_enable << 2), 0x7);
    EXPECT_EQ(c.cap_src_sel, 0xA);
    EXPECT_EQ(c.cap_wide, 1);
    EXPECT_EQ(c.cap_done_ie, 0x2);
    EXPECT_EQ(c.cap_trig_ie, 0x2);
    store(chip, 0, 0x28, 0xFFFF);
    EXPECT_EQ(c.cap_irq_sel, 0x7FFF);
    store(chip, 0, 0x04, 0xFFFFFFFF);
    EXPECT_EQ(c.cap_len, 0xFFFFFFu);
}

TEST(CaptureRegisters, MailboxTakesTheHigherHartsOpcodeAndRaisesBothRequests) {
    Chip chip;
    Core& c = chip.core;
    store(chip, 0, 0x8C, 0x11111111);
    store(chip, 0, 0x90, 0x22222222);
    EXPECT_EQ(c.cap_mbox_used, 0);
    present(chip, 1, 0x88, 0xFFFFF123);
    present(chip, 3, 0x88, 0x0000F0AB);
    chip.edge();
    chip.core.dev4_bus_wr = 0;
    EXPECT_EQ(c.ise_reg_req_vec, 0);
    chip.edge();
    EXPECT_EQ(c.ise_reg_req_vec, 0xA);
    EXPECT_EQ(c.ise_cmd_regs[0], 0x0ABu);
    EXPECT_EQ(c.ise_cmd_regs[1], 0x11111111u);
    EXPECT_EQ(c.ise_cmd_regs[2], 0x22222222u);
    EXPECT_EQ(c.cap_mbox_used, 1);
    chip.edge();
    EXPECT_EQ(c.ise_reg_req_vec, 0);  // a one-clock pulse
}

TEST(CaptureEvents, PendOverrunClearAndTheInterruptLine) {
    Chip chip;
    Core& c = chip.core;
    store(chip, 2, 0x18, 0x3);  // hart 2: events and overruns
    c.ise_unit_events[2] = 0x0108;
    c.ise_unit_events[1] = 0x0108;  // hart 1's events are lost: not enabled
    chip.edge();
    c.ise_unit_events[1] = 0;
    EXPECT_EQ(c.evt_pend[2], 0x0108);
    EXPECT_EQ(c.evt_pend[1], 0);
    EXPECT_EQ(c.evt_ovf[2], 0);
    chip.edge();  // the same events again: overrun
    c.ise_unit_events[2] = 0;
    EXPECT_EQ(c.evt_ovf[2], 0x0108);
    EXPECT_EQ(c.dev4_irq_lines[2], 0x8);  // source 4, from the state one clock earlier
    EXPECT_EQ(c.dev4_irq_lines[1], 0);

    // Hart 2 shows unit b's byte: a clear of 0xFF clears bits 15:8 only, and an event arriving
    // at the clearing edge stays pending.
    c.ise_unit_sel[2] = 1;
    present(chip, 2, 0x1C, 0xFF);
    chip.edge();
    chip.core.dev4_bus_wr = 0;
    c.ise_unit_events[2] = 0x0200;
    chip.edge();
    c.ise_unit_events[2] = 0;
    EXPECT_EQ(c.evt_pend[2], 0x0208);

    // The unit's line reaches hart 2's interrupt context as source 4.
    store(chip, 0, 0x28, 0);  // no source: no line, whatever is pending
    chip.edge();
    EXPECT_EQ(c.dev4_irq_lines[2], 0);
}

TEST(CaptureEvents, ThePendingLineRaisesSourceFourOfTheHartsContext) {
    Chip chip;
    Core& c = chip.core;
    c.irq_bus_wr = 0x4;
    c.irq_bus_addr[2] = 0xF0038084;
    c.irq_bus_wdata[2] = 1U << 4;
    chip.edge();
    c.irq_bus_wr = 0;
    store(chip, 2, 0x18, 0x1);
    c.ise_unit_events[2] = 0x1;
    chip.edge();
    c.ise_unit_events[2] = 0;
    for (int i = 0; i < 10 && !c.ext_irq_pending; ++i) chip.edge();
    EXPECT_EQ(c.ext_irq_pending, 0x4);
    EXPECT_EQ(c.irq_claim_id[2], 4);
    EXPECT_EQ(c.irq_pending[0] | c.irq_pending[1] | c.irq_pending[3], 0);
}

// Offers one sample on aux channel 0's read side before the next edge.
void offer(Chip& chip, CData sample) {
    chip.core.aux_chan_pop_valid = 1;
    chip.core.aux_chan_pop_data[0] = sample;
}

// One edge with the core-local read path after it (it passes the sample RAMs' indices on).
void clock(Chip& chip) {
    chip.edge();
    Core::_multiclk__core__local_bus_read(chip.s);
}

TEST(CaptureIntoRam, EightSamplesFillOneWordOfEachSampleRam) {
    Chip chip;
    Core& c = chip.core;
    store(chip, 0, 0x04, 100);     // a length the RAMs do not reach: the engine leaves them alone
    store(chip, 0, 0x00, 0x8110);  // channel 0 enabled, source channel 0, start the capture
    ASSERT_EQ(c.cap_run & 1, 1);
    for (unsigned word = 0; word < 2; ++word) {
        for (unsigned i = 0; i < 8; ++i) {
            offer(chip, static_cast<CData>(((word + 1) << 4) | i));
            clock(chip);
        }
    }
    for (int i = 0; i < 6; ++i) clock(chip);
    EXPECT_EQ(c.sysblk_ram0[0], 0x76543210u);  // component 0, first sample in the low nibble
    EXPECT_EQ(c.sysblk_ram1[0], 0x11111111u);
    EXPECT_EQ(c.sysblk_ram0[1], 0x76543210u);
    EXPECT_EQ(c.sysblk_ram1[1], 0x22222222u);
    EXPECT_EQ(c.cap_ram_count[0], 2);
    EXPECT_EQ(c.cap_ram_count[1], 2);
    EXPECT_EQ(c.sysblk_ram_wr_cnt[0], 2);
}

TEST(CaptureIntoRam, SummingTwoSamplesWithGain) {
    struct Case {
        IData control;
        IData expected0;
    };
    // 0x11 + 0x22 = 0x33; with a gain of -1 (shift right by 1) 0x11.
    const Case cases[] = {{0x01008110, 0x3}, {0xF1008110, 0x1}};
    for (const Case& t : cases) {
        Chip chip;
        store(chip, 0, 0x04, 100);
        store(chip, 0, 0x00, t.control);
        for (unsigned i = 0; i < 16; ++i) {
            offer(chip, (i & 1) ? 0x22 : 0x11);
            clock(chip);
        }
        for (int i = 0; i < 6; ++i) clock(chip);
        EXPECT_EQ(chip.core.sysblk_ram0[0], t.expected0 * 0x11111111u) << std::hex << t.control;
        EXPECT_EQ(chip.core.sysblk_ram1[0], t.expected0 * 0x11111111u) << std::hex << t.control;
    }
}

TEST(CaptureIntoRam, FillCountWriteAndPushedWord) {
    Chip chip;
    Core& c = chip.core;
    store(chip, 0, 0x2C, 0x10);
    chip.edge();
    EXPECT_EQ(c.cap_ram_count[0], 16);
    EXPECT_EQ(c.cap_ram_count[1], 16);
    store(chip, 0, 0x30, 0xCAFEF00D);  // a pushed word goes into both RAMs at the write index
    for (int i = 0; i < 4; ++i) clock(chip);
    EXPECT_EQ(c.sysblk_ram0[0], 0xCAFEF00Du);
    EXPECT_EQ(c.sysblk_ram1[0], 0xCAFEF00Du);
    EXPECT_EQ(c.cap_ram_count[0], 17);
}

// The GPIO time stamp with the core-local counter running every clock: a rise of the selected pin
// stamps the counter as it stood before the stamping edge, the third edge after the pin rose; a
// second rise stamps anew.
TEST(CaptureTimeStamps, AGpioRiseStampsTheCounterOfTheClockBeforeTheStampingEdge) {
    Chip chip;
    Core& c = chip.core;
    c.timer_bus_wr = 1;  // hart 0 turns the core-local counter on, counting every clock
    c.timer_bus_addr[0] = 0xF003C188U;
    c.timer_bus_wdata[0] = 1;
    chip.edge();
    c.timer_bus_wr = 0;
    chip.edge();
    store(chip, 0, 0x58, 0x20 | 7);  // pin 7, stamps on
    chip.run(6);
    ASSERT_GT(c.time_q, 0u);
    for (int rise = 0; rise < 2; ++rise) {
        chip.top.gpio_in = 1u << 7;
        const QData old = c.cap_ts_gpio;
        QData before = 0;
        int edges = 0;
        while (c.cap_ts_gpio == old && edges < 10) {
            before = c.time_q;
            chip.edge();
            ++edges;
        }
        EXPECT_EQ(edges, 3) << "rise " << rise;
        EXPECT_EQ(c.cap_ts_gpio, before) << "rise " << rise;
        chip.top.gpio_in = 0;
        chip.run(5);
    }
}

}  // namespace
