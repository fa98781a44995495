// Core-local timer and software interrupts: the register writes through the per-hart latch, the
// counter and its count source, the compare at its boundary, the port acknowledges.
#include <gtest/gtest.h>

#include "fixture.h"
#include "system/system_block_parts.h"

namespace {

constexpr IData kDev3 = 0xF0030000U;

// Hart k presents a write to the timer block in the clock before the next edge.
void present(Chip& chip, unsigned k, IData offset, IData data) {
    chip.core.timer_bus_wr |= static_cast<CData>(1U << k);
    chip.core.timer_bus_addr[k] = kDev3 + offset;
    chip.core.timer_bus_wdata[k] = data;
}

// The edge that latches the presented writes, then the edge that performs them.
void perform(Chip& chip) {
    chip.edge();
    chip.core.timer_bus_wr = 0;
    chip.edge();
}

void store(Chip& chip, unsigned k, IData offset, IData data) {
    present(chip, k, offset, data);
    perform(chip);
}

// One edge with the access check's vectors for a request that the harts of req hold on both
// ports (the timer and device 2): new where no acknowledge is up, busy while either is.
void held_request_edge(Chip& chip, CData req) {
    chip.core.timer_req_new = req & ~chip.core.timer_ack & 0xF;
    chip.core.timer_req_busy = (req | chip.core.timer_ack) & 0xF;
    chip.core.dev2_req_new = req & ~chip.core.dev2_ack & 0xF;
    chip.core.dev2_req_busy = (req | chip.core.dev2_ack) & 0xF;
    chip.edge();
}

TEST(CoreTimer, RegisterWritesTakeTheirBitsAndIgnoreTheRest) {
    using Core = Vtestbench_processor_core;
    struct Case {
        const char* what;
        IData offset;
        IData data;
        IData (*reg)(const Core&);
        IData expected;
    };
    const Case cases[] = {
        {"compare 2 low", 0xC090, 0xDEADBEEF, [](const Core& c) { return c.mtimecmp_lo[2]; }, 0xDEADBEEF},
        {"compare 3 high keeps 31 bits", 0xC09C, 0xFFFFFFFF, [](const Core& c) { return c.mtimecmp_hi[3]; },
         0x7FFFFFFF},
        {"software interrupt of hart 3 takes bit 0", 0xC00C, 0xFFFFFFFF, [](const Core& c) { return IData{c.msip}; },
         0x8},
        {"configuration", 0xC188, 0xFFFFFFFF,
         [](const Core& c) { return IData(c.timer_en | (c.timer_tick_sel << 4)); }, 0xF1},
        {"counter low is read-only", 0xC180, 0x12345678, [](const Core& c) { return c.mtime_lo; }, 0},
        {"counter high is read-only", 0xC184, 0x12345678, [](const Core& c) { return c.mtime_hi; }, 0},
        {"0xC001 is not a register", 0xC001, 1, [](const Core& c) { return IData{c.msip}; }, 0},
        {"0xC0A0 is not a register", 0xC0A0, 5,
         [](const Core& c) { return c.mtimecmp_lo[0] | c.mtimecmp_lo[1] | c.mtimecmp_lo[2] | c.mtimecmp_lo[3]; }, 0},
    };
    for (const Case& t : cases) {
        Chip chip;
        store(chip, 1, t.offset, t.data);
        EXPECT_EQ(t.reg(chip.core), t.expected) << t.what;
    }
}

TEST(CoreTimer, WritesOfOneEdgeAreLatchedAndPerformedInHartOrder) {
    Chip chip;
    present(chip, 0, 0xC088, 100);
    present(chip, 3, 0xC088, 300);
    present(chip, 1, 0xC004, 1);
    present(chip, 2, 0xC008, 1);
    chip.edge();  // latched, not yet performed
    chip.core.timer_bus_wr = 0;
    EXPECT_EQ(chip.core.mtimecmp_lo[1], 0u);
    EXPECT_EQ(chip.core.msip, 0);
    chip.edge();
    EXPECT_EQ(chip.core.mtimecmp_lo[1], 300u);  // the higher-numbered hart wins
    EXPECT_EQ(chip.core.msip, 0x6);             // different bits both take effect
}

TEST(CoreTimer, CounterStartsOnTheFourthEdgeAfterTheConfigurationAndCarriesIntoTheHighPart) {
    Chip chip;
    store(chip, 0, 0xC188, 0x1);  // enabled, counting every clock
    std::vector<IData> lo;
    for (int i = 0; i < 6; ++i) {
        chip.edge();
        lo.push_back(chip.core.mtime_lo);
    }
    EXPECT_EQ(lo, (std::vector<IData>{0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(chip.core.time_q, 3u);

    // From 0xFFFFFFFD: the high part steps with the wrap of the low word, every one of its 31 bits
    // carried (0x7FFFFFFE to 0x7FFFFFFF), and from the top value all 63 bits wrap to 0.
    struct Carry {
        IData hi_before, hi_after;
    };
    for (const Carry& k : {Carry{0x7FFFFFFE, 0x7FFFFFFF}, Carry{0x7FFFFFFF, 0}}) {
        Chip wrap;
        wrap.core.mtime_lo = 0xFFFFFFFD;
        wrap.core.mtime_hi = k.hi_before;
        store(wrap, 0, 0xC188, 0x1);
        wrap.run(4);
        EXPECT_EQ(wrap.core.mtime_lo, 0xFFFFFFFEu) << std::hex << k.hi_before;
        wrap.edge();
        EXPECT_EQ(wrap.core.mtime_lo, 0xFFFFFFFFu) << std::hex << k.hi_before;
        EXPECT_EQ(wrap.core.mtime_hi, k.hi_before) << std::hex << k.hi_before;  // not before the low word wraps
        EXPECT_EQ(wrap.core.mtime_carry, 1) << std::hex << k.hi_before;
        wrap.edge();
        EXPECT_EQ(wrap.core.mtime_lo, 0u) << std::hex << k.hi_before;
        EXPECT_EQ(wrap.core.mtime_hi, k.hi_after) << std::hex << k.hi_before;
        EXPECT_EQ(wrap.core.time_q, QData{k.hi_after} << 32) << std::hex << k.hi_before;
        EXPECT_EQ(wrap.core.mtime_carry, 0) << std::hex << k.hi_before;
    }

    // Disabling stops the counter after the steps already in the synchroniser.
    store(chip, 0, 0xC188, 0x0);
    const IData stopped = chip.core.mtime_lo;
    chip.run(5);
    EXPECT_EQ(chip.core.mtime_lo, stopped + 3);
    chip.run(5);
    EXPECT_EQ(chip.core.mtime_lo, stopped + 3);
}

TEST(CoreTimer, CountSourcesOtherThanEveryClockStandStillWhileNothingDelivers) {
    for (IData sel : {1u, 5u, 6u, 10u, 15u}) {
        Chip chip;
        store(chip, 0, 0xC188, (sel << 4) | 1);
        chip.run(10);
        EXPECT_EQ(chip.core.time_q, 0u) << "select " << sel;
    }
}

TEST(CoreTimer, TimerInterruptAtTheCompareBoundary) {
    Chip chip;
    chip.edge();
    EXPECT_EQ(chip.core.mtip, 0xF);  // counter 0 is not below compare value 0

    // Hart 1's compare value a few counts ahead; the others far away.
    for (unsigned j : {0u, 2u, 3u}) store(chip, 0, 0xC084 + 8 * j, 1);
    store(chip, 0, 0xC088, 12);
    chip.edge();
    EXPECT_EQ(chip.core.mtip, 0);
    store(chip, 0, 0xC188, 0x1);
    QData before = 0;
    for (int i = 0; i < 40 && !chip.core.mtip; ++i) {
        before = chip.core.time_q;
        chip.edge();
    }
    EXPECT_EQ(chip.core.mtip, 0x2);
    // Raised by the edge that compared a counter equal to the compare value.
    EXPECT_EQ(before, 12u);

    // A compare write performed at edge N acts at edge N+1.
    present(chip, 2, 0xC088, 0x1000);
    chip.edge();
    chip.core.timer_bus_wr = 0;
    chip.edge();
    EXPECT_EQ(chip.core.mtimecmp_lo[1], 0x1000u);
    EXPECT_EQ(chip.core.mtip, 0x2);
    chip.edge();
    EXPECT_EQ(chip.core.mtip, 0);
}

// Compare values whose high word counts: the counter passes the low word's wrap, and each hart's
// interrupt rises at the edge after the counter first equals its 63-bit value (0xFFFFFFFF,
// 0x100000000, 0x100000001); hart 3's value at the top is never reached.
TEST(CoreTimer, TheComparisonTakesTheCompareValuesHighWord) {
    Chip chip;
    const IData lo[4] = {0xFFFFFFFF, 0, 1, 0xFFFFFFFF}, hi[4] = {0, 1, 1, 0x7FFFFFFF};
    for (unsigned j = 0; j < 4; ++j) {
        store(chip, 0, 0xC080 + 8 * j, lo[j]);
        store(chip, 0, 0xC084 + 8 * j, hi[j]);
    }
    chip.core.mtime_lo = 0xFFFFFFFC;
    store(chip, 0, 0xC188, 0x1);
    QData rose[4] = {0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
        const QData before = chip.core.time_q;
        const CData had = chip.core.mtip;
        chip.edge();
        for (unsigned j = 0; j < 4; ++j)
            if (((chip.core.mtip & ~had) >> j) & 1) rose[j] = before;
    }
    EXPECT_EQ(chip.core.time_q, 0x100000009u);  // thirteen counts from 0xFFFFFFFC
    EXPECT_EQ(rose[0], 0xFFFFFFFFu);
    EXPECT_EQ(rose[1], 0x100000000u);
    EXPECT_EQ(rose[2], 0x100000001u);
    EXPECT_EQ(rose[3], 0u);
    EXPECT_EQ(chip.core.mtip, 0x7);
}

// Every one of the 31 bits of a compare value's high word takes part in the comparison: a value of
// that bit alone keeps its hart's interrupt low while the counter stands at 0 (the harts in turn).
TEST(CoreTimer, EachBitOfTheHighWordHoldsTheInterruptOffAtCounterZero) {
    Chip chip;
    for (unsigned b = 0; b < 31; ++b) {
        const unsigned j = b % 4;
        store(chip, 0, 0xC084 + 8 * j, 1U << b);
        chip.edge();
        EXPECT_EQ((chip.core.mtip >> j) & 1, 0) << "hart " << j << " high-word bit " << b;
    }
    EXPECT_EQ(chip.core.time_q, 0u);
}

// The system reset clears every hart's compare value: afterwards the counter at 0 reaches each of
// them, also once a later write has formed the compare copies again from the values.
TEST(CoreTimer, TheSystemResetClearsTheCompareValues) {
    Chip chip;
    for (unsigned j = 0; j < 4; ++j) {
        store(chip, 0, 0xC080 + 8 * j, 0x100 + j);
        store(chip, 0, 0xC084 + 8 * j, 1);
    }
    chip.edge();
    ASSERT_EQ(chip.core.mtip, 0);
    chip.s->simtop.sys_rstn = 0;
    chip.edge();
    chip.s->simtop.sys_rstn = 1;
    for (unsigned j = 0; j < 4; ++j) {
        EXPECT_EQ(chip.core.mtimecmp_lo[j], 0u) << "hart " << j;
        EXPECT_EQ(chip.core.mtimecmp_hi[j], 0u) << "hart " << j;
    }
    store(chip, 2, 0xC008, 1);  // a software interrupt: the compare copies follow the values
    chip.edge();
    EXPECT_EQ(chip.core.msip, 0x4);
    EXPECT_EQ(chip.core.mtip, 0xF);
}

// The system reset clears the configuration: the enable and the count source, so that the
// register reads 0x003F0000 again and the selection is back at every clock.
TEST(CoreTimer, TheSystemResetClearsTheConfiguration) {
    Chip chip;
    store(chip, 0, 0xC188, 0xA1);  // enabled, counting auxiliary channel 5's strobes
    ASSERT_EQ(chip.core.timer_en, 1);
    ASSERT_EQ(chip.core.timer_tick_sel, 10);
    chip.s->simtop.sys_rstn = 0;
    chip.edge();
    chip.s->simtop.sys_rstn = 1;
    EXPECT_EQ(chip.core.timer_en, 0);
    EXPECT_EQ(chip.core.timer_tick_sel, 0);
    chip.edge();
    EXPECT_EQ(chip.core.timer_tick, 1);  // selection 0 delivers at every clock
}

// A system reset of one edge taken with the low word at 0xFFFFFFFF: the counter restarts from 0
// and its first counts stay in the low word (no carry left over from before the reset).
TEST(CoreTimer, TheSystemResetRestartsTheCounterWithoutAPendingCarry) {
    Chip chip;
    chip.core.mtime_lo = 0xFFFFFFFE;
    store(chip, 0, 0xC188, 0x1);
    chip.run(4);
    ASSERT_EQ(chip.core.mtime_lo, 0xFFFFFFFFu);
    ASSERT_EQ(chip.core.mtime_carry, 1);
    chip.s->simtop.sys_rstn = 0;
    chip.edge();
    chip.s->simtop.sys_rstn = 1;
    EXPECT_EQ(chip.core.time_q, 0u);
    store(chip, 0, 0xC188, 0x1);
    chip.run(6);
    EXPECT_EQ(chip.core.mtime_hi, 0u);
    EXPECT_EQ(chip.core.time_q, 3u);
}

TEST(CoreTimer, HeldRequestsAreAcknowledgedEverySecondEdge) {
    Chip chip;
    std::vector<int> timer, dev2;
    for (int i = 0; i < 5; ++i) {
        held_request_edge(chip, 0x4);  // held by hart 2
        timer.push_back(chip.core.timer_ack);
        dev2.push_back(chip.core.dev2_ack);
    }
    EXPECT_EQ(timer, (std::vector<int>{4, 0, 4, 0, 4}));
    EXPECT_EQ(dev2, timer);
}

// A system reset of one edge taken while both ports hold an acknowledge clears them: the held
// request is acknowledged again at the first edge after the reset, as at the start.
TEST(CoreTimer, TheSystemResetClearsTheHeldAcknowledges) {
    Chip chip;
    const auto held_edge = [&] { held_request_edge(chip, 0x2); };  // held by hart 1
    held_edge();
    ASSERT_EQ(chip.core.timer_ack, 0x2);
    ASSERT_EQ(chip.core.dev2_ack, 0x2);
    chip.s->simtop.sys_rstn = 0;
    chip.edge();
    chip.s->simtop.sys_rstn = 1;
    EXPECT_EQ(chip.core.timer_ack, 0);
    EXPECT_EQ(chip.core.dev2_ack, 0);
    std::vector<int> timer, dev2;
    for (int i = 0; i < 3; ++i) {
        held_edge();
        timer.push_back(chip.core.timer_ack);
        dev2.push_back(chip.core.dev2_ack);
    }
    EXPECT_EQ(timer, (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(dev2, timer);
}

// Every selection of the count source against every input that can deliver a count: the seven
// auxiliary channels' valid strobes and the playback's sample strobe, each alone; the selection's
// own input gives a count, every other one none (selection 0 counts every clock).
TEST(CoreTimer, EachSelectionCountsOnlyItsOwnSource) {
    constexpr int kClock = -1, kNone = -2, kPlayback = 7;
    // selection -> its input: an auxiliary channel 0-6, the playback, every clock or nothing
    const int source[16] = {kClock, 0, 3, 4, 1, 2, kNone, kNone, kNone, kNone, 5, 6, kNone, kNone, kNone, kPlayback};
    Chip chip;
    Vtestbench_processor_core& c = chip.core;
    for (unsigned sel = 0; sel < 16; ++sel) {
        for (int in = -1; in < 8; ++in) {  // -1: nothing delivers
            c.timer_tick_sel = static_cast<CData>(sel);
            c.aux_chan_valid = in >= 0 && in < 7 ? static_cast<CData>(1U << in) : 0;
            c.play_sample_valid = in == kPlayback;
            core_timer_post_tick(c);
            const bool expected = source[sel] == kClock || (in >= 0 && source[sel] == in);
            EXPECT_EQ(c.timer_tick, expected) << "selection " << sel << " input " << in;
        }
    }
}

}  // namespace
