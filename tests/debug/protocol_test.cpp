// The debug command protocol as a client sees it: bytes in on the model's debug port, replies
// out of the debug console.
#include "ocd_bench.h"

namespace {

constexpr std::uint8_t ACK = 0x06;

Bytes id_bytes() { return OcdBench::be(kOcdIdentification); }

Bytes empty_dump() { return Bytes{0x7E, 0x80, 0x7E, 0x81, 0x7E, 0x82, 0x7E, 0x83}; }

// Puts the engine in debug mode with no hart running.
void break_in(OcdBench& b) { ASSERT_EQ(b.transact({0x62}), empty_dump()); }

TEST(OcdProtocol, IdentificationInBothModes) {
    OcdBench b;
    EXPECT_EQ(b.transact({0x76}), id_bytes());
    break_in(b);
    EXPECT_EQ(b.transact({0x76}), id_bytes());
}

// Bytes of the other mode, unknown bytes and operand-less reads are dropped silently; the
// engine still answers the next valid command.
TEST(OcdProtocol, WrongModeAndUnknownBytesGetNoReply) {
    struct Case {
        const char* what;
        bool debug_mode;
        Bytes bytes;
        Bytes reply;
    };
    const Case cases[] = {
        {"step in run mode", false, {0x73}, {}},
        {"go in run mode", false, {0x66}, {}},
        {"M in run mode", false, {0x4D}, {}},
        {"read in run mode outside the own registers", false, {0x6D}, {}},
        {"write in run mode outside the own registers: the data bytes are commands", false,
         {0x77, 0x42, 0x00, 0x00, 0x00}, {ACK}},
        {"unknown byte", false, {0x00, 0xFF, 0x10}, {}},
        {"break in debug mode", true, {0x62}, {}},
        {"M in debug mode", true, {0x4D}, {}},
        {"B in run mode", false, {0x42}, {ACK}},
        {"B in debug mode repeats the dump", true, {0x42}, empty_dump()},
        {"read before any address reads the invalid region", true, {0x6D}, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        OcdBench b;
        if (k.debug_mode) break_in(b);
        EXPECT_EQ(b.transact(k.bytes), k.reply) << k.what;
        EXPECT_EQ(b.transact({0x76}), id_bytes()) << k.what;
    }
}

TEST(OcdProtocol, BytesWhileBusyAreDropped) {
    OcdBench b;
    // 'v' right behind 'b': it arrives while the dump is still going out.
    b.received.clear();
    b.send({0x62, 0x76});
    b.settle();
    EXPECT_EQ(b.received, empty_dump());
}

TEST(OcdProtocol, HartSelect) {
    struct Case {
        std::uint8_t byte;
        CData hart;
    };
    const Case cases[] = {{0xA0, 0}, {0xA5, 1}, {0xBE, 2}, {0xBF, 3}, {0xA3, 3}};
    for (const Case& k : cases) {
        OcdBench b;
        EXPECT_EQ(b.transact({k.byte}), Bytes{ACK});
        EXPECT_EQ(b.c.ocd_hart_sel, k.hart) << std::hex << int(k.byte);
        EXPECT_EQ(b.c.ocd_hart_mask, 1u << k.hart);
    }
}

TEST(OcdProtocol, OwnRegistersInRunMode) {
    OcdBench b;
    EXPECT_EQ(b.address(0xC0000024), Bytes{ACK});
    EXPECT_TRUE(b.c.ocd_rgn_own);
    EXPECT_EQ(b.transact({0x6D}), id_bytes());
    // Offsets without a register return the last own read; before any, 0.
    OcdBench fresh;
    fresh.transact({0x69});
    fresh.address(0xC0000020);
    EXPECT_EQ(fresh.transact({0x6D}), Bytes({0, 0, 0, 0}));
    fresh.address(0xC0000024);
    fresh.transact({0x6D});
    fresh.address(0xC0000030);
    EXPECT_EQ(fresh.transact({0x6D}), id_bytes());
}

TEST(OcdProtocol, LengthRegister) {
    struct Case {
        std::uint32_t data;
        SData length;
    };
    const Case cases[] = {{0x1000, 0x400}, {0x0FFC, 0x3FF}, {0x0004, 1}, {0x2000, 0}, {0x1FFC, 0x400}};
    for (const Case& k : cases) {
        OcdBench b;
        b.address(0xC0000020);
        EXPECT_EQ(b.write(k.data), Bytes{ACK});
        EXPECT_EQ(b.c.ocd_length, k.length) << std::hex << k.data;
    }
}

TEST(OcdProtocol, AddressMatchRegistersAndAutoIncrement) {
    OcdBench b;
    for (int j = 0; j < 8; ++j) EXPECT_EQ(b.c.ocd_break_addr[j], 0xFFFFFFFFu);
    EXPECT_EQ(b.c.ocd_break_valid, 0);

    b.address(0xC0000014);
    EXPECT_EQ(b.write(0x1234), Bytes{ACK});
    EXPECT_EQ(b.c.ocd_break_valid, 1u << 5);
    EXPECT_EQ(b.c.ocd_break_addr[5], 0x1234u);
    // The address moved on to register 6 after the write.
    EXPECT_EQ(b.c.ocd_addr_word, 0xC0000018u);
    b.write(0x5678);

    b.address(0xC0000014);
    EXPECT_EQ(b.transact({0x6D}), OcdBench::be(0x1234));
    EXPECT_EQ(b.transact({0x6D}), OcdBench::be(0x5678));
    // Auto-increment off: the same word twice.
    b.transact({0x69});
    b.address(0xC0000014);
    EXPECT_EQ(b.transact({0x6D}), OcdBench::be(0x1234));
    EXPECT_EQ(b.transact({0x6D}), OcdBench::be(0x1234));
    // The identification read advances the address too.
    b.transact({0x49});
    b.address(0xC0000014);
    b.transact({0x76});
    EXPECT_EQ(b.transact({0x6D}), OcdBench::be(0x5678));
    // An engine reset clears the valid bits and the registers.
    EXPECT_EQ(b.transact({0x52}), Bytes{ACK});
    EXPECT_EQ(b.c.ocd_break_valid, 0);
    EXPECT_EQ(b.c.ocd_break_addr[5], 0xFFFFFFFFu);
}

// A host that drops its request before the acknowledge and raises it again gets its next byte
// in two clocks behind the last one. Behind an address's last byte it comes while the region
// decode of the address is still under way: it lands in the top byte of the address word, the
// region stays the decoded one, the engine answers once, and the next address command starts
// again from its first byte.
TEST(OcdProtocol, ByteTwoClocksBehindTheAddress) {
    OcdBench b;
    b.address(0xC0000014);
    ASSERT_EQ(b.write(0x1234), Bytes{ACK});  // address match register 5
    b.received.clear();
    b.send({0x61, 0xC0, 0x00, 0x00});
    b.settle(8);
    ASSERT_EQ(b.received, Bytes{});
    auto offer = [&](std::uint8_t byte) {
        b.top->dbg_tx_data = byte;
        b.top->dbg_tx_request = 1;
        b.clock();
        b.top->dbg_tx_request = 0;
    };
    offer(0x14);  // the address's last byte
    b.clock();    // request dropped while the channel counts
    offer(0xD0);
    b.settle();
    EXPECT_EQ(b.received, Bytes{ACK});
    EXPECT_EQ(b.c.ocd_addr_word, 0xD0000014u);
    EXPECT_TRUE(b.c.ocd_rgn_own);
    EXPECT_EQ(b.transact({0x6D}), OcdBench::be(0x1234));
    EXPECT_EQ(b.address(0xC0000018), Bytes{ACK});
    EXPECT_EQ(b.c.ocd_addr_word, 0xC0000018u);
    EXPECT_EQ(b.transact({0x6D}), OcdBench::be(0xFFFFFFFF));
}

TEST(OcdProtocol, MultiWordTransfers) {
    OcdBench b;
    b.address(0xC0000020);
    b.write(3 * 4);
    b.address(0xC0000000);
    Bytes data = {0x77};
    for (std::uint32_t w : {0x11111111u, 0x22222222u, 0x33333333u}) {
        const Bytes x = OcdBench::be(w);
        data.insert(data.end(), x.begin(), x.end());
    }
    // One status byte, after the third word.
    EXPECT_EQ(b.transact(data), Bytes{ACK});
    EXPECT_EQ(b.c.ocd_length, 0);
    EXPECT_EQ(b.c.ocd_break_addr[0], 0x11111111u);
    EXPECT_EQ(b.c.ocd_break_addr[2], 0x33333333u);
    EXPECT_EQ(b.c.ocd_break_valid, 0x7);

    // A read with length 3 replies twelve bytes and uses the length up.
    b.address(0xC0000020);
    b.write(3 * 4);
    b.address(0xC0000000);
    break_in(b);
    Bytes expect;
    for (std::uint32_t w : {0x11111111u, 0x22222222u, 0x33333333u}) {
        const Bytes x = OcdBench::be(w);
        expect.insert(expect.end(), x.begin(), x.end());
    }
    EXPECT_EQ(b.transact({0x6D}), expect);
    EXPECT_EQ(b.c.ocd_length, 0);
    EXPECT_EQ(b.transact({0x6D}), OcdBench::be(0xFFFFFFFF));
}

TEST(OcdProtocol, SingleWordWriteTurnsLengthZeroIntoOne) {
    OcdBench b;
    b.address(0xC0000004);
    EXPECT_EQ(b.c.ocd_length, 0);
    EXPECT_EQ(b.write(0xABCD), Bytes{ACK});
    EXPECT_EQ(b.c.ocd_length, 1);
}

// Regions that are neither memory nor devices answer 0 and take writes without effect; so do
// the addresses between the bank arrays, which must not wedge the engine, and the 0xC region's
// addresses whose bits 27:24 are 8 or more, which lie above its own registers, the register
// files and the arrays (0xC8000024 is not the identification word).
TEST(OcdProtocol, InvalidRegionsAnswer) {
    for (std::uint32_t a : {0x20000000u, 0x9000000Cu, 0xC3000000u, 0xC2400000u, 0xC2F00010u, 0xC8000024u,
                            0xC9000014u, 0xCA000040u, 0xCF000000u}) {
        OcdBench b;
        break_in(b);
        EXPECT_EQ(b.address(a), Bytes{ACK}) << std::hex << a;
        EXPECT_TRUE(b.c.ocd_rgn_invalid) << std::hex << a;
        EXPECT_EQ(b.write(0x12345678), Bytes{ACK}) << std::hex << a;
        b.address(a);
        EXPECT_EQ(b.transact({0x6D}), Bytes({0, 0, 0, 0})) << std::hex << a;
        EXPECT_EQ(b.transact({0x76}), id_bytes()) << std::hex << a;
    }
}

TEST(OcdProtocol, GoChipResetAndEngineReset) {
    OcdBench b;
    break_in(b);
    EXPECT_TRUE(b.c.ocd_freeze);
    EXPECT_EQ(b.transact({0x66}), Bytes{ACK});
    EXPECT_FALSE(b.c.ocd_freeze);
    EXPECT_EQ(b.c.hart_halted, 0xF);
    EXPECT_EQ(b.transact({0x73}), Bytes{});  // run mode again: step is ignored

    // Chip reset: the status byte, then a one-clock request recorded as the debugger's reset.
    EXPECT_EQ(b.c.reset_cause, 1u);
    b.received.clear();
    b.send({0x72});
    int requests = 0;
    for (int i = 0; i < 200; ++i) {
        b.clock();
        requests += b.c.ocd_reset_request;
    }
    EXPECT_EQ(b.received, Bytes{ACK});
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(b.c.reset_cause, 2u);

    // Chip reset from debug mode: the engine lets go of the harts and of the blocks it froze (the
    // chip reset does not reach the engine, so nothing else would release them).
    break_in(b);
    EXPECT_TRUE(b.c.ocd_freeze);
    EXPECT_EQ(b.c.hart_halted, 0x0);
    EXPECT_EQ(b.transact({0x72}), Bytes{ACK});
    EXPECT_FALSE(b.c.ocd_freeze);
    EXPECT_FALSE(b.c.ocd_debug_mode);
    EXPECT_EQ(b.c.hart_halted, 0xF);
    EXPECT_EQ(b.transact({0x73}), Bytes{});  // run mode again: step is ignored

    // Engine reset from debug mode: back to run mode.
    break_in(b);
    EXPECT_EQ(b.transact({0x52}), Bytes{ACK});
    EXPECT_FALSE(b.c.ocd_debug_mode);
    EXPECT_EQ(b.transact({0x42}), Bytes{ACK});
}

// Harts 0 and 2 running, every hart at a stop point, debug word w (1 to 6) of hart k's record
// 0x100 w + base + k; returns the status dump that shows them.
Bytes set_running_harts_records(Vtestbench_processor_core& c, unsigned base) {
    c.hart_run = 0x5;
    c.retire_vec = 0xF;
    for (unsigned k = 0; k < 4; ++k) {
        c.dbg_cm_pc[k] = 0x100 + base + k;
        c.dbg_last_instr[k] = 0x200 + base + k;
        c.hart_result_words_b[k] = 0x300 + base + k;
        c.dbg_cm_data[k] = 0x400 + base + k;
        c.hart_addr_words[k] = 0x500 + base + k;
        c.ocd_wb_word[k] = 0x600 + base + k;
    }
    Bytes expect;
    for (unsigned k = 0; k < 4; ++k) {
        expect.push_back(0x7E);
        if (k == 1 || k == 3) {
            expect.push_back(static_cast<std::uint8_t>(0x80 | k));
            continue;
        }
        expect.push_back(static_cast<std::uint8_t>(k));
        for (unsigned w = 1; w <= 6; ++w) {
            const Bytes x = OcdBench::be(0x100 * w + base + k);
            expect.insert(expect.end(), x.begin(), x.end());
        }
    }
    return expect;
}

// The status dump of harts 0 and 2 running: their records carry the six debug words.
TEST(OcdProtocol, StatusDumpOfRunningHarts) {
    OcdBench b;
    auto& c = b.c;
    const Bytes expect = set_running_harts_records(c, 0);
    const Bytes dump = b.transact({0x62});
    EXPECT_EQ(dump.size(), 56u);
    EXPECT_EQ(dump, expect);
    EXPECT_EQ(c.hart_halted, 0x0);  // the running harts are held
    EXPECT_TRUE(c.ocd_debug_mode);

    // Step: the harts run to their next stop point and the dump comes again.
    EXPECT_EQ(b.transact({0x73}), expect);
    // Go releases them.
    EXPECT_EQ(b.transact({0x66}), Bytes{ACK});
    EXPECT_EQ(c.hart_halted, 0xF);
}

// An instruction-address match stops the harts and sends the dump unrequested.
TEST(OcdProtocol, BreakpointStopsAllHarts) {
    OcdBench b;
    auto& c = b.c;
    b.address(0xC0000000);
    EXPECT_EQ(b.write(0x00000100), Bytes{ACK});
    EXPECT_EQ(c.ocd_break_valid, 1);
    c.hart_run = 0x3;
    c.retire_vec = 0x3;
    b.run(20);
    EXPECT_EQ(c.hart_halted, 0xF);  // no hart at the address yet
    b.received.clear();
    c.ocd_break_hit = 0x2;  // hart 1's instruction at the address completes
    b.clock();
    c.ocd_break_hit = 0;
    b.settle();
    ASSERT_EQ(b.received.size(), 2u * 26 + 4);
    EXPECT_EQ(b.received[1], 0x00);
    EXPECT_EQ(b.received[27], 0x01);
    EXPECT_EQ(c.hart_halted, 0x0);
    EXPECT_TRUE(c.ocd_debug_mode);
}

// The stop sequence waits for the DMA controller and the system bus: while either is busy the engine
// stays in its stop state with the settling not begun, and once the chip is quiet the dump comes as
// many clocks later as it comes after the stop's first clock on a chip quiet all along.
TEST(OcdProtocol, StopWaitsForQuietChip) {
    // Clocks from here to the dump's first byte.
    auto dump_delay = [](OcdBench& b) {
        const long start = b.clocks;
        while (b.received.empty() && b.clocks - start < 2000) b.clock();
        return b.clocks - start;
    };
    long expected = 0;
    {
        OcdBench b;
        b.send({0x62});
        for (int i = 0; i < 2000 && b.c.ocd_state != kOcdStop; ++i) b.clock();
        ASSERT_EQ(b.c.ocd_state, kOcdStop);
        expected = dump_delay(b);
    }
    struct Case {
        const char* what;
        std::function<void(OcdBench&, bool)> busy;
    };
    const Case cases[] = {
        {"DMA controller busy", [](OcdBench& b, bool busy) { b.s->apb0.dma_idle = !busy; }},
        {"system-bus transaction", [](OcdBench& b, bool busy) { b.c.sys_bus_flag_a = busy; }},
    };
    for (const Case& k : cases) {
        OcdBench b;
        k.busy(b, true);
        EXPECT_EQ(b.transact({0x62}), Bytes{}) << k.what;
        EXPECT_EQ(b.c.ocd_state, kOcdStop) << k.what;
        EXPECT_TRUE(b.c.ocd_freeze) << k.what;
        EXPECT_EQ(b.c.ocd_settle, 0) << k.what;
        EXPECT_FALSE(b.c.ocd_debug_mode) << k.what;
        k.busy(b, false);
        EXPECT_EQ(dump_delay(b), expected) << k.what;
        b.settle();
        EXPECT_EQ(b.received, empty_dump()) << k.what;
        EXPECT_TRUE(b.c.ocd_debug_mode) << k.what;
    }
}

// An external reset during the stop's settling starts the next stop's settling afresh: its dump
// comes as many clocks after the stop byte as on a debugger that never stopped, whether the reset
// came while the settling counted or once it had counted out and waited for the system bus.
TEST(OcdProtocol, AnExternalResetDuringTheSettlingRestartsIt) {
    // Clocks from the stop's first clock to the dump's first byte.
    auto dump_delay = [](OcdBench& b) {
        b.received.clear();
        b.send({0x62});
        for (int i = 0; i < 2000 && b.c.ocd_state != kOcdStop; ++i) b.clock();
        const long start = b.clocks;
        while (b.received.empty() && b.clocks - start < 2000) b.clock();
        return b.clocks - start;
    };
    OcdBench fresh;
    const long expected = dump_delay(fresh);
    for (const CData held : {CData{0x3}, CData{0xF}}) {
        SCOPED_TRACE(static_cast<int>(held));
        OcdBench b;
        b.send({0x62});
        for (int i = 0; i < 2000 && b.c.ocd_state != kOcdSettle; ++i) b.clock();
        ASSERT_EQ(b.c.ocd_state, kOcdSettle);
        b.c.sys_bus_flag_a = 1;  // a system-bus transaction holds the settled stop
        for (int i = 0; i < 20 && b.c.ocd_settle != held; ++i) b.clock();
        ASSERT_EQ(b.c.ocd_settle, held);
        b.s->simtop.ext_rstn = 0;
        b.clock();
        b.s->simtop.ext_rstn = 1;
        b.c.sys_bus_flag_a = 0;
        b.run(4);
        b.settle();
        EXPECT_EQ(dump_delay(b), expected);
        EXPECT_EQ(b.received, Bytes{0x7E}) << "the dump's first byte";
    }
}

// A hart held at a trap's PC when the chip is quiet for the stop: the stop does not settle; the held
// hart gets its run enable back while it runs, so it can leave the hold; once it has and has been
// stopped at a retired instruction like any other, the stop ends as usual. The same for each hart
// and for two harts held at once.
TEST(OcdProtocol, StopLetsAHartHeldAtATrapRunOutOfTheHold) {
    for (CData held : {0x2, 0x1, 0x8, 0x5}) {
        SCOPED_TRACE(int(held));
        OcdBench b;
        b.c.hart_debug_mode = held;
        EXPECT_EQ(b.transact({0x62}), Bytes{});
        EXPECT_EQ(b.c.ocd_state, kOcdStop);
        EXPECT_EQ(b.c.hart_halted, 0);  // the held harts are not running: nothing to enable
        b.c.hart_run = held;
        for (int i = 0; i < 4; ++i) {
            b.clock();
            EXPECT_EQ(b.c.hart_halted, held) << "clock " << i;
            EXPECT_EQ(b.c.ocd_state, kOcdStop) << "clock " << i;
        }
        b.c.hart_debug_mode = 0;  // out of the hold, they retire an instruction and are stopped there
        b.c.retire_vec = held;
        b.clock();
        EXPECT_EQ(b.c.hart_halted, 0);
        b.c.hart_run = 0;
        b.c.retire_vec = 0;
        b.received.clear();
        b.settle();
        EXPECT_EQ(b.received, empty_dump());
        EXPECT_TRUE(b.c.ocd_debug_mode);
    }
}

}  // namespace

namespace {

// A status byte is offered two clocks after the clock that decoded the command; the four bytes
// of a data word leave three clocks apart, each offered for one clock.
TEST(OcdReplyTiming, StatusByteAndDataWord) {
    OcdBench b;
    b.send({0x42});
    int decoded = -1;
    std::vector<int> offered;
    for (int i = 0; i < 100; ++i) {
        b.clock();
        if (decoded < 0 && b.c.ocd_ack_pend) decoded = i;
        if (!b.c.dbg_out_valid_n) offered.push_back(i);
    }
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], decoded + 2);
    EXPECT_EQ(b.c.dbg_out_data, 0x06);

    b.send({0x76});
    offered.clear();
    for (int i = 0; i < 100; ++i) {
        b.clock();
        if (!b.c.dbg_out_valid_n) offered.push_back(i);
    }
    ASSERT_EQ(offered.size(), 4u);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(offered[k] - offered[k - 1], 3);
}

// A reset command acts once its status byte has been taken: its one-clock strobe (the chip's reset
// request, the engine's own reset) comes three clocks after the clock that offered the byte.
TEST(OcdReplyTiming, ResetCommandsActOnceTheStatusByteIsTaken) {
    struct Case {
        const char* what;
        std::uint8_t command;
        CData Vtestbench_processor_core::*strobe;
    };
    const Case cases[] = {
        {"chip reset", 0x72, &Vtestbench_processor_core::ocd_reset_request},
        {"engine reset", 0x52, &Vtestbench_processor_core::ocd_soft_reset},
    };
    for (const Case& k : cases) {
        OcdBench b;
        b.send({k.command});
        std::vector<int> offered, strobes;
        for (int i = 0; i < 100; ++i) {
            b.clock();
            if (!b.c.dbg_out_valid_n) offered.push_back(i);
            if (b.c.*k.strobe) strobes.push_back(i);
        }
        ASSERT_EQ(offered.size(), 1u) << k.what;
        EXPECT_EQ(b.c.dbg_out_data, 0x06) << k.what;
        ASSERT_EQ(strobes.size(), 1u) << k.what;
        EXPECT_EQ(strobes[0], offered[0] + 3) << k.what;
    }
}

// Which cause a reset records, and which raises the core's one-clock reset request.
TEST(ResetCause, Priority) {
    struct Case {
        CData debugger, hart, watchdog;
        IData cause;
        CData request;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0}, {1, 0, 0, 2, 0}, {0, 1, 0, 4, 1}, {0, 0, 1, 8, 0},
        {1, 1, 0, 2, 0}, {0, 1, 1, 4, 1}, {1, 1, 1, 2, 0},
    };
    for (const Case& k : cases) {
        OcdBench b;
        b.c.ocd_reset_request = k.debugger;
        b.c.core_reset_strobe = k.hart;
        b.s->apb0.wdt_reset_req = k.watchdog;
        Vtestbench_processor_core::_sequent__core__reset_cause_ocd_link(b.s);
        EXPECT_EQ(b.c.reset_cause, k.cause);
        EXPECT_EQ(b.c.reset_request, k.request);
        // A later cause replaces it; nothing else clears it but the external reset.
        b.c.ocd_reset_request = b.c.core_reset_strobe = b.s->apb0.wdt_reset_req = 0;
        Vtestbench_processor_core::_sequent__core__reset_cause_ocd_link(b.s);
        EXPECT_EQ(b.c.reset_cause, k.cause);
        EXPECT_EQ(b.c.reset_request, 0);
    }
}

// The full-reset strobe is registered for one clock by the engine.
TEST(ResetCause, FullResetRequestFollowsTheStrobe) {
    OcdBench b;
    b.c.full_reset_strobe = 1;
    b.clock();
    EXPECT_EQ(b.c.full_reset_request, 1);
    b.c.full_reset_strobe = 0;
    b.clock();
    EXPECT_EQ(b.c.full_reset_request, 0);
}

// While the debug enable is low the engine takes nothing; when it returns the engine starts
// with an engine reset.
TEST(OcdEnable, DroppedAndRestored) {
    OcdBench b;
    b.address(0xC0000000);
    b.write(0x40);
    EXPECT_EQ(b.c.ocd_break_valid, 1);
    b.s->tb.dbg_en = 0;
    EXPECT_EQ(b.transact({0x76}), Bytes{});
    EXPECT_EQ(b.c.ocd_enable, 0);
    b.s->tb.dbg_en = 1;
    b.clock();
    EXPECT_EQ(b.c.ocd_enable, 0);
    b.clock();
    EXPECT_EQ(b.c.ocd_enable, 1);
    b.run(2);
    EXPECT_EQ(b.c.ocd_break_valid, 0);
    EXPECT_EQ(b.transact({0x76}), OcdBench::be(kOcdIdentification));
}

// The debug enable dropped at any clock between an address command's last byte and its acknowledge
// going out, and restored: the engine reset that the enable's return brings drops the acknowledge it
// still owed, so the client sees it at most once (before the drop) and nothing after the return.
TEST(OcdEnable, DroppedWithAnAcknowledgeOwedSendsNoStaleOne) {
    const Bytes command = OcdBench::word_bytes(0x61, 0xC0000000);
    // The clocks from the start until the acknowledge has gone out.
    int acked = 0;
    {
        OcdBench b;
        b.send(command);
        for (; acked < 2000 && b.received.empty(); ++acked) b.clock();
        ASSERT_EQ(b.received, Bytes{ACK});
    }
    int owed_at_drop = 0;
    for (int drop = acked - 40; drop <= acked; ++drop) {
        OcdBench b;
        b.send(command);
        b.run(drop);
        owed_at_drop += b.c.ocd_ack_pend;
        const Bytes before = b.received;
        EXPECT_LE(before.size(), 1u) << "dropped at clock " << drop;
        b.s->tb.dbg_en = 0;
        b.run(8);
        b.received.clear();
        b.s->tb.dbg_en = 1;
        b.settle();
        EXPECT_EQ(b.received, Bytes{}) << "dropped at clock " << drop;
        EXPECT_EQ(b.transact({0x76}), id_bytes()) << "dropped at clock " << drop;
    }
    EXPECT_GT(owed_at_drop, 0) << "some drop falls while the acknowledge is owed";
}

// A client byte that the channel presents in the clock of an engine reset (the reset command's, or
// the one that the debug enable's return brings) is dropped, like one presented in the clock
// before: the engine starts from its reset as if a byte were already on the channel, so only a
// byte presented after the reset clock is new to it, and one in the very next clock is decoded.
TEST(OcdProtocol, AByteInTheClockOfAnEngineResetIsDropped) {
    struct Case {
        const char* what;
        std::function<void(OcdBench&)> start;
    };
    const Case cases[] = {
        {"reset command", [](OcdBench& b) { b.send({0x52}); }},
        {"debug enable restored",
         [](OcdBench& b) {
             b.s->tb.dbg_en = 0;
             b.run(8);
             b.s->tb.dbg_en = 1;
         }},
    };
    for (const Case& k : cases) {
        // The clocks from the start until the next edge is the engine's reset.
        int n = 0;
        {
            OcdBench b;
            k.start(b);
            for (; n < 400 && !(b.c.ocd_enable && b.c.ocd_soft_reset); ++n) b.clock();
            ASSERT_LT(n, 400) << k.what;
        }
        // Offset of the edge that presents a 'v', from the reset edge.
        for (int offset = -1; offset <= 1; ++offset) {
            OcdBench b;
            k.start(b);
            b.run(n + offset);
            b.received.clear();
            b.top->dbg_tx_data = 0x76;
            b.top->dbg_tx_request = 1;
            b.clock();
            EXPECT_EQ(b.s->tb.dbg_in_valid_n, 0) << k.what << ", offset " << offset;
            EXPECT_EQ(b.c.ocd_soft_reset, offset == -1 ? 1 : 0) << k.what << ", offset " << offset;
            b.settle();
            EXPECT_EQ(b.received, offset == 1 ? id_bytes() : Bytes{}) << k.what << ", offset " << offset;
            // The engine answers the next command as usual.
            EXPECT_EQ(b.transact({0x76}), id_bytes()) << k.what << ", offset " << offset;
        }
    }
}

// The debug enable dropped at any clock of a status dump and restored: the engine starts again from
// its reset, and the next stop's dump carries every record in full with the words of that stop,
// the sixth (the write-back word) too, not a word the interrupted dump had staged.
TEST(OcdEnable, DroppedDuringADumpLeavesTheNextDumpWhole) {
    // The clocks from the stop's byte to the dump's first clock and to its last byte.
    int dump_start = -1, dump_end = 0;
    {
        OcdBench b;
        const Bytes expect = set_running_harts_records(b.c, 0);
        b.send({0x62});
        for (; dump_end < 2000 && b.received.size() < expect.size(); ++dump_end) {
            b.clock();
            if (dump_start < 0 && b.c.ocd_dump_on) dump_start = dump_end;
        }
        ASSERT_EQ(b.received, expect);
        ASSERT_GE(dump_start, 0);
    }
    for (int drop = dump_start; drop <= dump_end; ++drop) {
        OcdBench b;
        set_running_harts_records(b.c, 0);
        b.send({0x62});
        b.run(drop);
        b.s->tb.dbg_en = 0;
        b.run(8);
        b.s->tb.dbg_en = 1;
        b.run(8);
        EXPECT_EQ(b.c.hart_halted, 0xF) << "dropped at clock " << drop;
        const Bytes expect = set_running_harts_records(b.c, 0x10);
        EXPECT_EQ(b.transact({0x62}), expect) << "dropped at clock " << drop;
    }
}

}  // namespace
