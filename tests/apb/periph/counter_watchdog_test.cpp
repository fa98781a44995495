// The 24-bit counter's counting, flag and interrupt line; the watchdog's expiry and early feed,
// and its reset request resetting the chip.
#include <gtest/gtest.h>

#include <vector>

#include "apb/bus/fixture.h"
#include "apb/apb_bench.h"
#include "timing_trace.h"

namespace {

TEST(Counter, PrescaledCountWrapsAtCompareAndRaisesFlagThenLine11) {
    ApbBench b;
    b.write(kCounterBase + 0x08, 5);  // compare
    b.write(kCounterBase + 0x0C, 2);  // prescale: a step every 3 clocks
    b.write(kCounterBase + 0x00, 3);  // enable with interrupt
    std::vector<IData> counts;
    int flag_edge = -1, irq_edge = -1, line_edge = -1;
    for (int e = 0; e < 40; ++e) {
        b.edge();
        if (counts.empty() || counts.back() != b.apb0.counter_count) counts.push_back(b.apb0.counter_count);
        if (flag_edge < 0 && b.apb0.counter_flag) flag_edge = e;
        if (irq_edge < 0 && b.apb0.counter_irq) irq_edge = e;
        if (line_edge < 0 && (b.apb0.irq_lines & 0x400)) line_edge = e;
    }
    const std::vector<IData> want = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1};
    EXPECT_EQ(std::vector<IData>(counts.begin(), counts.begin() + 14), want);
    ASSERT_GE(flag_edge, 0);
    EXPECT_EQ(irq_edge, flag_edge + 1);
    EXPECT_EQ(line_edge, irq_edge + 1);  // irq_or after the request's edge, irq_lines one edge later
    // The flag reads 1, the read clears it, and the line falls.
    EXPECT_EQ(b.read(kCounterBase + 0x10), 1u);
    EXPECT_EQ(b.apb0.counter_flag, 0);
    b.edges(3);
    EXPECT_EQ(b.apb0.irq_lines & 0x400, 0);
}

TEST(Counter, FreezeStopsTheCountOnlyWithItsFreezeBit) {
    for (const bool freeze_en : {false, true}) {
        ApbBench b;
        b.write(kCounterBase + 0x08, 0xFFFFFF);
        b.write(kCounterBase + 0x00, freeze_en ? 0x80000001 : 1);
        b.core.ocd_freeze = 1;
        b.edges(2);  // a tick produced before the freeze still counts
        const IData at = b.apb0.counter_count;
        b.edges(10);
        if (freeze_en) EXPECT_EQ(b.apb0.counter_count, at); else EXPECT_EQ(b.apb0.counter_count, at + 10);
    }
}

// The peripheral reset puts every written register of the counter back to its reset value.
TEST(Counter, ThePeripheralResetRestoresEveryRegister) {
    struct Reg {
        IData offset, written, reset;
    };
    const Reg regs[] = {
        {0x08, 0x123456, 0},        // compare
        {0x0C, 0x00AB, 0},          // prescale
        {0x04, 0x000777, 0},        // count
        {0x14, 0x0000F0F0, 0x800},  // interrupt-line mask
        {0x00, 0x80000003, 0},      // enable, interrupt, freeze (written last)
    };
    ApbBench b;
    for (const Reg& r : regs) b.write(kCounterBase + r.offset, r.written);
    for (const Reg& r : regs) ASSERT_NE(b.read(kCounterBase + r.offset), r.reset) << std::hex << r.offset;
    b.s->periph.periph_rstn = 0;
    vt_layer::invalidate(b.s->layer);  // written outside the pass
    b.edge();
    b.s->periph.periph_rstn = 1;
    vt_layer::invalidate(b.s->layer);
    for (const Reg& r : regs) EXPECT_EQ(b.read(kCounterBase + r.offset), r.reset) << std::hex << r.offset;
}

// The peripheral reset drops a raised interrupt request at its first edge: the merged lines lose
// the counter's line at once and do not pass it on to the core when the reset ends.
TEST(Counter, ThePeripheralResetDropsARaisedLineAtItsFirstEdge) {
    ApbBench b;
    b.write(kCounterBase + 0x08, 2);  // compare
    b.write(kCounterBase + 0x00, 3);  // enable with interrupt
    for (int e = 0; e < 20 && !(b.apb0.irq_lines & 0x400); ++e) b.edge();
    ASSERT_EQ(b.apb0.counter_irq, 1);
    ASSERT_EQ(b.apb0.irq_lines & 0x400, 0x400);
    b.s->periph.periph_rstn = 0;
    vt_layer::invalidate(b.s->layer);  // written outside the pass
    b.edge();
    EXPECT_EQ(b.apb0.counter_irq, 0);
    EXPECT_EQ(b.apb0.irq_or, 0);
    b.s->periph.periph_rstn = 1;
    vt_layer::invalidate(b.s->layer);
    for (int e = 0; e < 3; ++e) {
        b.edge();
        EXPECT_EQ(b.apb0.irq_lines, 0) << "edge " << e << " after the reset";
    }
}

// A peripheral reset at the edge after a register read clears the read word that the counter and
// the watchdog each hold for the decoder's read mux, as it does the registers.
TEST(CounterWatchdog, ThePeripheralResetClearsTheReadWordOfALastRead) {
    struct Row {
        const char* block;
        CData Vtestbench_amba_apb0_peripherals::*strobe;
        IData Vtestbench_amba_apb0_peripherals::*prdata;
        IData address, word;
    };
    const Row rows[] = {
        {"counter", &Vtestbench_amba_apb0_peripherals::counter_reg_strobe,
         &Vtestbench_amba_apb0_peripherals::counter_prdata, kCounterBase + 0x14, 0x800},  // the line mask
        {"watchdog", &Vtestbench_amba_apb0_peripherals::wdt_reg_strobe, &Vtestbench_amba_apb0_peripherals::wdt_prdata,
         kWdtBase + 0x0C, 0xFFFFF},  // the timeout
    };
    for (const Row& r : rows) {
        ApbBench b;
        b.strobe_access(b.apb0.*r.strobe, r.address, false, 0);
        b.edge();
        ASSERT_EQ(b.apb0.*r.prdata, r.word) << r.block;
        b.s->periph.periph_rstn = 0;
        vt_layer::invalidate(b.s->layer);  // written outside the pass
        b.edge();
        EXPECT_EQ(b.apb0.*r.prdata, 0u) << r.block;
        b.edges(3);  // held
        EXPECT_EQ(b.apb0.*r.prdata, 0u) << r.block;
    }
}

void arm_watchdog(ApbBench& b, IData control, IData prescale, IData window, IData timeout) {
    b.write(kWdtBase + 0x00, 0xF);
    b.write(kWdtBase + 0x14, prescale);
    b.write(kWdtBase + 0x10, window);
    b.write(kWdtBase + 0x0C, timeout);
    b.write(kWdtBase + 0x08, 0);  // feed 0
    b.write(kWdtBase + 0x04, control);
}

TEST(Watchdog, NormalModeRequestsResetAtTheTickAfterTheTimeout) {
    ApbBench b;
    arm_watchdog(b, 1, 1, 0, 6);
    int e = 0;
    while (!b.apb0.wdt_reset_req && e < 100) { b.edge(); ++e; }
    EXPECT_EQ(b.apb0.wdt_reset_req, 1);
    EXPECT_EQ(b.apb0.wdt_count, 6u);  // stops at the timeout
    EXPECT_GE(e, 12);                 // 6 steps of 2 clocks, then one more tick
    EXPECT_LE(e, 15);
    b.edges(5);
    EXPECT_EQ(b.apb0.wdt_count, 6u);
    EXPECT_EQ(b.apb0.wdt_reset_req, 1);
}

TEST(Watchdog, WindowedModeEarlyFeedRequestsResetAtOnce) {
    ApbBench b;
    arm_watchdog(b, 3, 1, 3, 6);
    b.edges(2);
    EXPECT_EQ(b.apb0.wdt_closed, 1);
    b.write(kWdtBase + 0x08, 0);
    EXPECT_EQ(b.apb0.wdt_reset_req, 1);
}

TEST(Watchdog, WindowedModeOpensAfterTheWindowAndThenRunsToTheTimeout) {
    ApbBench b;
    arm_watchdog(b, 3, 0, 3, 6);
    std::vector<IData> counts;
    for (int e = 0; e < 30 && !b.apb0.wdt_reset_req; ++e) {
        b.edge();
        if (counts.empty() || counts.back() != b.apb0.wdt_count) counts.push_back(b.apb0.wdt_count);
    }
    EXPECT_EQ(b.apb0.wdt_reset_req, 1);
    // Up to the window (closed), back to 0 with the window open, up to the timeout.
    const std::vector<IData> tail = {2, 3, 0, 1, 2, 3, 4, 5, 6};
    ASSERT_GE(counts.size(), tail.size());
    EXPECT_EQ(std::vector<IData>(counts.end() - tail.size(), counts.end()), tail);
}

TEST(Watchdog, ProtectedWriteWindowLastsThirtyTwoEdges) {
    for (const int gap : {31, 33}) {
        ApbBench b;
        b.write(kWdtBase + 0x00, 0xF);
        b.edges(gap - 4);  // a write transfer ends its access cycle 2 edges after its request
        b.write(kWdtBase + 0x0C, 0x123);
        EXPECT_EQ(b.read(kWdtBase + 0x0C), gap == 31 ? 0x123u : 0xFFFFFu) << gap;
    }
}

// The peripheral reset closes an open write-enable window and puts every written register back to
// its reset value: once it ends, register 0 reads 0 and a protected write is refused.
TEST(Watchdog, ThePeripheralResetClosesTheWriteEnablesAndRestoresEveryRegister) {
    struct Reg {
        IData offset, written, reset;
    };
    const Reg regs[] = {
        {0x0C, 0x54321, 0xFFFFF},     // timeout
        {0x10, 0x12345, 0},           // window
        {0x14, 0x00AB, 0},            // prescale
        {0x08, 0x777, 0},             // count (a feed while disabled)
        {0x04, 0x80000002, 0},        // window mode and freeze, not enabled
    };
    ApbBench b;
    b.write(kWdtBase + 0x00, 0xF);
    for (const Reg& r : regs) b.write(kWdtBase + r.offset, r.written);
    ASSERT_EQ(b.apb0.wdt_wren, 0xF);  // the window still open
    ASSERT_EQ(b.apb0.wdt_timeout, 0x54321u);
    ASSERT_EQ(b.apb0.wdt_window, 0x12345u);
    ASSERT_EQ(b.apb0.wdt_prescale, 0xAB);
    ASSERT_EQ(b.apb0.wdt_count, 0x777u);
    ASSERT_EQ(b.apb0.wdt_window_en, 1);
    b.s->periph.periph_rstn = 0;
    vt_layer::invalidate(b.s->layer);  // written outside the pass
    b.edges(2);
    b.s->periph.periph_rstn = 1;
    vt_layer::invalidate(b.s->layer);
    EXPECT_EQ(b.read(kWdtBase + 0x00), 0u);
    for (const Reg& r : regs) EXPECT_EQ(b.read(kWdtBase + r.offset), r.reset) << std::hex << r.offset;
    b.write(kWdtBase + 0x0C, 0x123);
    EXPECT_EQ(b.read(kWdtBase + 0x0C), 0xFFFFFu);
}

// A peripheral reset disables a running watchdog at whatever edge it comes, the edge after its
// prescaler wraps too: with the prescale lowered to 0 below the running prescaler count, the count
// runs on to 0xFFFF without a tick and wraps to 0, and for that one edge the enable is the only
// register away from its reset value (count 0, no tick, the write-enable window long closed).
// Once the reset ends register 1 reads 0, and the count stays 0 with no tick.
TEST(Watchdog, ThePeripheralResetDisablesItAtTheEdgeItsPrescalerWraps) {
    ApbBench b;
    b.write(kWdtBase + 0x00, 0xF);
    b.write(kWdtBase + 0x14, 0xFFFF);  // prescale
    b.write(kWdtBase + 0x04, 1);       // enabled
    b.write(kWdtBase + 0x00, 0xF);
    b.write(kWdtBase + 0x14, 0);       // below the running prescaler count
    ASSERT_EQ(b.apb0.wdt_prescale, 0);
    ASSERT_NE(b.apb0.wdt_prescale_count, 0);
    for (int e = 0; e < 0x10000 && b.apb0.wdt_prescale_count != 0; ++e) b.edge();
    ASSERT_EQ(b.apb0.wdt_prescale_count, 0);  // wrapped at the last edge
    ASSERT_EQ(b.apb0.wdt_tick, 0);
    ASSERT_EQ(b.apb0.wdt_count, 0u);
    ASSERT_EQ(b.apb0.wdt_wren, 0);
    ASSERT_EQ(b.apb0.wdt_en, 1);
    b.s->periph.periph_rstn = 0;
    vt_layer::invalidate(b.s->layer);  // written outside the pass
    b.edges(4);
    b.s->periph.periph_rstn = 1;
    vt_layer::invalidate(b.s->layer);
    EXPECT_EQ(b.read(kWdtBase + 0x04), 0u);
    b.edges(4);
    EXPECT_EQ(b.read(kWdtBase + 0x08), 0u);
}

// The whole chip: the watchdog's request resets the system through the reset glue, and the
// peripheral reset that follows returns the watchdog to its reset state, the request included at
// its first edge, so that the chip comes out of reset after the synchronisers' edges alone.
TEST(Watchdog, ExpiryResetsTheChip) {
    Model m;
    m.release(20);
    ASSERT_EQ(m.periph.periph_rstn, 1);
    // The watchdog as firmware would leave it: enabled, timeout 3, no prescaler.
    m.apb0.wdt_timeout = 3;
    m.apb0.wdt_en = 1;
    vt_layer::invalidate(m.s->layer);  // written outside the watchdog's step
    TimingTrace tr;
    tr.probe("req", [&m] { return m.apb0.wdt_reset_req; });
    tr.probe("req_n", [&m] { return m.simtop.reset_req_n; });
    tr.probe("sys_rstn", [&m] { return m.simtop.sys_rstn; });
    tr.probe("periph_rstn", [&m] { return m.periph.periph_rstn; });
    for (int e = 0; e < 20; ++e) {
        m.edge();
        tr.sample(e);
    }
    // The request lowers the glue's line at its edge; the system and peripheral resets fall with it
    // at the next edge, and that first edge of the peripheral reset clears the request, so the line
    // is high again at once and the system reset is released 4 edges later, the peripherals' 4 after.
    EXPECT_EQ(tr.of("req"), "0=0 4=1 5=0");
    EXPECT_EQ(tr.of("req_n"), "0=1 4=0 5=1");
    EXPECT_EQ(tr.of("sys_rstn"), "0=1 5=0 9=1");
    EXPECT_EQ(tr.of("periph_rstn"), "0=1 5=0 13=1");
    EXPECT_EQ(m.apb0.wdt_reset_req, 0);
    EXPECT_EQ(m.apb0.wdt_en, 0);
    EXPECT_EQ(m.apb0.wdt_timeout, 0xFFFFFu);
}

// A chip reset in the middle of a prescaled count starts the prescaler again from 0: the first tick
// after the watchdog is enabled once more comes a whole prescaler period later.
TEST(Watchdog, ResetStartsThePrescalerAgain) {
    Model m;
    m.release(20);
    m.apb0.wdt_prescale = 9;
    m.apb0.wdt_en = 1;
    vt_layer::invalidate(m.s->layer);  // written outside the watchdog's step
    for (int e = 0; e < 5; ++e) m.edge();
    ASSERT_NE(m.apb0.wdt_prescale_count, 0);
    m.top.rstn = 0;
    for (int e = 0; e < 4; ++e) m.edge();
    m.release(20);
    EXPECT_EQ(m.apb0.wdt_en, 0);
    EXPECT_EQ(m.apb0.wdt_prescale_count, 0);
}

}  // namespace
