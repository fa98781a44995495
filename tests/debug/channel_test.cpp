// The debug byte channel: the testbench's input handshake and the whole path through the
// model's evaluation schedule.
#include "chip_schedule.h"
#include "ocd_bench.h"

namespace {

// The input handshake alone: request R before each rising edge; what the testbench shows after it.
TEST(DebugInput, HandshakeTable) {
    struct Step {
        CData request;
        CData data;
        CData valid_n, count, ack, taken;
    };
    const Step steps[] = {
        {0, 0x11, 1, 0, 0, 0x00},  // idle
        {1, 0x41, 0, 1, 0, 0x41},  // taken, presented for one clock
        {1, 0x42, 1, 2, 0, 0x41},  // counting; the port byte is not taken again
        {1, 0x43, 1, 3, 0, 0x41},
        {1, 0x44, 1, 0, 1, 0x41},  // acknowledge
        {1, 0x45, 0, 1, 1, 0x45},  // request still high: the port byte is taken a second time
        {0, 0x46, 1, 0, 0, 0x45},  // dropped while counting: no acknowledge
        {0, 0x47, 1, 0, 0, 0x45},
        {1, 0x48, 0, 1, 0, 0x48},
    };
    Vtestbench top{"TOP"};
    Vtestbench__Syms* s = top.__VlSymsp;
    Vtestbench_testbench::_initial__tb(s);
    EXPECT_EQ(s->tb.dbg_in_valid_n, 1);  // no byte before the first edge
    int row = 0;
    for (const Step& t : steps) {
        top.dbg_tx_request = t.request;
        top.dbg_tx_data = t.data;
        Vtestbench_testbench::_sequent__tb__debug_input(s);
        EXPECT_EQ(s->tb.dbg_in_valid_n, t.valid_n) << "row " << row;
        EXPECT_EQ(s->tb.dbg_in_count, t.count) << "row " << row;
        EXPECT_EQ(s->tb.dbg_in_ack, t.ack) << "row " << row;
        EXPECT_EQ(s->tb.dbg_in_data, t.taken) << "row " << row;
        ++row;
    }
}

// The console mirrors the reply sequencer's byte and strobe; at time zero it shows ready.
TEST(DebugConsole, MirrorsTheReplyPort) {
    Vtestbench top{"TOP"};
    Vtestbench__Syms* s = top.__VlSymsp;
    Vtestbench_dbg_console::_settle__dbgcon__rx_outputs(s);
    EXPECT_EQ(s->dbgcon.rx_ready, 1);
    s->core.dbg_out_data = 0x7E;
    s->core.dbg_out_valid_n = 0;
    Vtestbench_dbg_console::_sequent__dbgcon__rx_data(s);
    Vtestbench_dbg_console::_sequent__dbgcon__rx_ready(s);
    EXPECT_EQ(s->dbgcon.rx_data, 0x7E);
    EXPECT_EQ(s->dbgcon.rx_ready, 1);
    s->core.dbg_out_valid_n = 1;
    Vtestbench_dbg_console::_sequent__dbgcon__rx_ready(s);
    EXPECT_EQ(s->dbgcon.rx_ready, 0);
}

// Client bytes through the model's ports and the full evaluation schedule.
TEST(DebugChannel, IdentificationAndBreakThroughTheSchedule) {
    ChipSchedule m;
    EXPECT_EQ(m.transact({0x76}), OcdBench::be(kOcdIdentification));
    // Hart 0 runs (an empty ROM keeps it trapping at the reset and trap addresses), harts 1 to 3
    // do not: hart 0's record carries six words, the others only their hart byte with bit 7 set.
    const Bytes dump = m.transact({0x62});
    ASSERT_EQ(dump.size(), 2u + 24u + 6u);
    EXPECT_EQ(dump[0], 0x7E);
    EXPECT_EQ(dump[1], 0x00);
    const std::uint32_t pc = (std::uint32_t{dump[2]} << 24) | (dump[3] << 16) | (dump[4] << 8) | dump[5];
    EXPECT_GE(pc, 0x100u);
    EXPECT_LT(pc, 0x120u);
    EXPECT_EQ(Bytes(dump.begin() + 26, dump.end()), Bytes({0x7E, 0x81, 0x7E, 0x82, 0x7E, 0x83}));
    EXPECT_EQ(m.s->core.ocd_freeze, 1);
    EXPECT_EQ(m.transact({0x66}), Bytes{0x06});
    EXPECT_EQ(m.s->core.hart_halted, 0xF);
}

// A register-file write through the debugger lands in the hart's bank at the next bank edge and
// reads back through the same path.
TEST(DebugChannel, RegisterFileWriteReachesTheBank) {
    ChipSchedule m;
    ASSERT_EQ(m.transact({0x62}).size(), 2u + 24u + 6u);  // debug mode
    EXPECT_EQ(m.transact({0xA1}), Bytes{0x06});            // hart 1
    EXPECT_EQ(m.transact({0x61, 0xC1, 0x00, 0x00, 0x24}), Bytes{0x06});  // integer register 9
    EXPECT_EQ(m.transact({0x77, 0x00, 0x00, 0xAB, 0xCD}), Bytes{0x06});
    EXPECT_EQ(m.s->sim.bank_rf32[1][9], 0xABCDu);
    EXPECT_EQ(m.s->sim.bank_rf32[0][9], 0u);
    EXPECT_EQ(m.transact({0x61, 0xC1, 0x00, 0x00, 0x24}), Bytes{0x06});
    EXPECT_EQ(m.transact({0x6D}), OcdBench::be(0xABCD));
}

// A read of the data-cache tag array returns the entry that address bits 6:2 index in the way bit 7
// selects, from the selected hart's bank: the request clock reads the entry on the tag port that the
// debugger takes, and the word comes back from that read, not from one left in the port before.
TEST(DebugChannel, TagArrayReadReturnsTheAddressedEntryOfTheSelectedHart) {
    struct Case {
        IData addr;
        unsigned way, index;
    } const cases[] = {{0xC2300000, 0, 0}, {0xC2300014, 0, 5}, {0xC230007C, 0, 31},
                       {0xC2300094, 1, 5}, {0xC23000FC, 1, 31}};
    ChipSchedule m;
    ASSERT_EQ(m.transact({0x62}).size(), 2u + 24u + 6u);  // debug mode
    ASSERT_EQ(m.transact({0xA2}), Bytes{0x06});            // hart 2
    auto& tags = m.s->sim.bank_dcache_tag;
    for (unsigned k = 0; k < 4; ++k)
        for (unsigned w = 0; w < 2; ++w)
            for (unsigned i = 0; i < 32; ++i) tags[k][w][i] = (k << 18) | (w << 17) | (i << 8) | 0xA5;
    for (const Case& t : cases) {
        ASSERT_EQ(m.transact(ChipSchedule::word(0x61, t.addr)), Bytes{0x06}) << std::hex << t.addr;
        EXPECT_EQ(m.transact({0x6D}), OcdBench::be(tags[2][t.way][t.index])) << std::hex << t.addr;
    }
}

// The external reset releases every hart, whatever the debugger held.
TEST(DebugChannel, ExternalResetReleasesTheHarts) {
    OcdBench b;
    b.c.hart_run = 0x1;
    b.c.retire_vec = 0x1;
    b.transact({0x62});
    EXPECT_EQ(b.c.hart_halted, 0x0);  // the stop clears the bits of harts not running too
    b.s->simtop.ext_rstn = 0;
    b.clock();
    EXPECT_EQ(b.c.hart_halted, 0xF);
    EXPECT_EQ(b.c.ocd_freeze, 0);
    EXPECT_EQ(b.c.reset_cause, 1u);
    EXPECT_EQ(b.c.dbg_out_valid_n, 1);
}

// A stop whose settling is under way when the system reset of a watchdog that bites comes
// (firmware/tests/wdt_reset.c): the reset ends every transaction on the system bus, so the settling
// finds the bus quiet while the reset holds, and the dump's first byte comes 8 clocks after the
// settling began. The stop byte is offered at each tick from 40 ticks before the bite to 4 after it;
// each stop whose engine is settling at the bite must dump on time, and some of the stops are.
TEST(DebugChannel, AStopSettlingWhenTheWatchdogBitesDumpsOnTime) {
    const std::string image = std::string(FIRMWARE_DIR) + "/wdt_reset.ihex";
    long bite = 0;  // the tick the watchdog's reset begins at, on a chip the debugger leaves alone
    {
        ChipSchedule m(image);
        ASSERT_TRUE(m.loaded);
        while (m.s->simtop.sys_rstn && m.ticks < 100000) m.half();
        ASSERT_FALSE(m.s->simtop.sys_rstn) << "the watchdog did not bite";
        bite = m.ticks;
    }
    int settling = 0;  // stops whose engine was settling at the bite
    for (long at = bite - 40; at <= bite + 4; ++at) {
        SCOPED_TRACE(at - bite);
        ChipSchedule m(image);
        m.run(at - m.ticks);
        m.top.dbg_tx_data = 0x62;  // offered at this tick, outside the client's pace
        m.top.dbg_tx_request = 1;
        long settle = -1;
        bool at_bite = false;
        while (m.received.empty() && m.ticks < at + 2000) {
            m.half();
            if (settle < 0 && m.s->core.ocd_state == kOcdSettle) settle = m.ticks;
            if (m.ticks == bite) {
                ASSERT_FALSE(m.s->simtop.sys_rstn) << "the stop moved the bite";
                at_bite = m.s->core.ocd_state == kOcdSettle;
            }
        }
        ASSERT_FALSE(m.received.empty()) << "no dump";
        if (!at_bite) continue;
        ++settling;
        EXPECT_EQ(m.ticks - settle, 16) << "ticks from the settling's first to the dump's first byte";
    }
    EXPECT_GT(settling, 0);
}

}  // namespace
