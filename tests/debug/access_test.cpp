// The debugger's accesses on the system bus, the APB, the core-local ports and the banks, and
// the harts' own commands through device 11. The other areas' registers that answer the
// debugger are modelled beside the bench, loaded at the edge from their inputs before it.
#include <algorithm>
#include <string>

#include "memory/packed_bits.h"
#include "ocd_bench.h"
#include "ocd_peers.h"
#include "timing_trace.h"

namespace {

constexpr std::uint8_t ACK = 0x06;

// The other areas answer as OcdPeers models them; the harts are stopped first.
struct Fixture : OcdPeers {
    Fixture() { EXPECT_EQ(b.transact({0x62}).size(), 8u); }
};

TEST(OcdAccess, SystemBusReadAndWrite) {
    Fixture f;
    f.bus.mem[0x40000000] = 0xCAFEF00D;
    f.bus.mem[0x00000010] = 0x01020304;
    EXPECT_EQ(f.b.address(0x40000000), Bytes{ACK});
    EXPECT_EQ(f.b.transact({0x6D}), OcdBench::be(0xCAFEF00D));
    EXPECT_EQ(f.bus.transfers, 1);
    // The next word, written: the status byte comes once the bus has finished.
    EXPECT_EQ(f.b.write(0x11223344), Bytes{ACK});
    EXPECT_EQ(f.bus.mem[0x40000004], 0x11223344u);
    EXPECT_EQ(f.bus.transfers, 2);
    // The write steps the address too: a read with no new address takes the word after it.
    f.bus.mem[0x40000008] = 0x55667788;
    EXPECT_EQ(f.b.transact({0x6D}), OcdBench::be(0x55667788));
    EXPECT_EQ(f.bus.transfers, 3);
    EXPECT_EQ(f.b.address(0x00000010), Bytes{ACK});
    EXPECT_EQ(f.b.transact({0x6D}), OcdBench::be(0x01020304));
}

// While master 7's done bit stays 1 the read waits in its first state; it goes on once the
// bit has been 0 and completes when it is 1 again.
TEST(OcdAccess, SystemBusReadWaitsForTheBus) {
    Fixture f;
    f.b.address(0x40000000);
    f.b.before_edge = nullptr;  // the bus never takes the request
    f.b.send({0x6D});
    for (int i = 0; i < 100; ++i) f.b.clock();
    EXPECT_EQ(f.b.c.ocd_acc_state, 5);
    EXPECT_TRUE(f.b.c.ocd_read_req);
    f.b.c.sys_bus_done = 0x7F;
    f.b.clock();
    f.b.clock();
    EXPECT_EQ(f.b.c.ocd_acc_state, 6);
    EXPECT_FALSE(f.b.c.ocd_read_req);
    f.b.c.ocd_cap_sysbus = 0x5A5A5A5A;
    f.b.c.sys_bus_done = 0xFF;
    f.b.received.clear();
    f.b.settle();
    EXPECT_EQ(f.b.received, OcdBench::be(0x5A5A5A5A));
}

TEST(OcdAccess, ApbReadAndWrite) {
    Fixture f;
    f.apb_word = 0x0000ABCD;
    EXPECT_EQ(f.b.address(0xE0001000), Bytes{ACK});
    EXPECT_TRUE(f.b.c.ocd_rgn_apb);
    EXPECT_EQ(f.b.transact({0x6D}), OcdBench::be(0x0000ABCD));
    EXPECT_EQ(f.b.write(0x55), Bytes{ACK});
    EXPECT_EQ(f.apb_reads, 1);
    EXPECT_EQ(f.apb_writes, 1);
}

// A one-word write to the system bus or the APB: the status byte comes only once the transfer has
// finished, however long it takes; a client that sees it may rely on the word being written.
TEST(OcdAccess, AOneWordWriteOnTheBusesAnswersOnlyOnceItsTransferHasFinished) {
    for (const IData base : {0x40000200u, 0xE0001000u}) {
        Fixture f;
        const bool sysbus = base < 0xE0000000u;
        f.bus.latency = f.apb_latency = 300;
        f.b.address(base);
        f.b.received.clear();
        f.b.send(OcdBench::word_bytes(0x77, 0x12345678));
        int busy_at_reply = -1;
        for (int i = 0; i < 2000 && f.b.received.empty(); ++i) {
            f.b.clock();
            if (!f.b.received.empty()) busy_at_reply = sysbus ? f.bus.count : f.apb_count;
        }
        EXPECT_EQ(f.b.received, Bytes{ACK}) << std::hex << base;
        EXPECT_EQ(busy_at_reply, 0) << std::hex << base;
        EXPECT_EQ(sysbus ? f.bus.transfers : f.apb_writes, 1) << std::hex << base;
        if (sysbus) {
            EXPECT_EQ(f.bus.mem[base], 0x12345678u);
        }
    }
}

// A write of three words (length register 12) to the system bus or the APB: three transfers to
// consecutive words and one status byte, after the third word.
TEST(OcdAccess, AThreeWordWriteOnTheBusesAnswersOnceAfterItsLastWord) {
    for (const IData base : {0x40000200u, 0xE0001000u}) {
        Fixture f;
        const bool sysbus = base < 0xE0000000u;
        f.b.address(0xC0000020);
        EXPECT_EQ(f.b.write(3 * 4), Bytes{ACK});
        f.b.address(base);
        Bytes data = {0x77};
        for (std::uint32_t w : {0x11111111u, 0x22222222u, 0x33333333u}) {
            const Bytes x = OcdBench::be(w);
            data.insert(data.end(), x.begin(), x.end());
        }
        EXPECT_EQ(f.b.transact(data), Bytes{ACK}) << std::hex << base;
        EXPECT_EQ(f.b.c.ocd_length, 0) << std::hex << base;
        EXPECT_EQ(f.b.c.ocd_addr_word, base + 12) << std::hex << base;
        EXPECT_EQ(sysbus ? f.bus.transfers : f.apb_writes, 3) << std::hex << base;
        if (sysbus) {
            EXPECT_EQ(f.bus.mem[base], 0x11111111u);
            EXPECT_EQ(f.bus.mem[base + 4], 0x22222222u);
            EXPECT_EQ(f.bus.mem[base + 8], 0x33333333u);
        }
    }
}

// A read of three words (length register 12) on the system bus or the APB: three transfers, one per
// word, and the three words in order, each the one its own address gave.
TEST(OcdAccess, AThreeWordReadOnTheBusesGivesEachWordOnce) {
    for (const IData base : {0x40000200u, 0xE0001000u}) {
        Fixture f;
        const bool sysbus = base < 0xE0000000u;
        for (IData k = 0; k < 4; ++k) f.bus.mem[base + 4 * k] = 0xB0000000u | (base + 4 * k);
        const auto peers = f.b.before_edge;
        f.b.before_edge = [&f, peers] {
            f.apb_word = 0xA0000000u | f.b.c.ocd_addr;  // the APB word of the address asked for
            peers();
        };
        f.b.address(0xC0000020);
        EXPECT_EQ(f.b.write(3 * 4), Bytes{ACK});
        f.b.address(base);
        Bytes expect;
        for (IData k = 0; k < 3; ++k) {
            const Bytes x = OcdBench::be((sysbus ? 0xB0000000u : 0xA0000000u) | (base + 4 * k));
            expect.insert(expect.end(), x.begin(), x.end());
        }
        EXPECT_EQ(f.b.transact({0x6D}), expect) << std::hex << base;
        EXPECT_EQ(sysbus ? f.bus.transfers : f.apb_reads, 3) << std::hex << base;
        EXPECT_EQ(f.b.c.ocd_addr_word, base + 12) << std::hex << base;
    }
}

// The debug enable dropped at any clock from a system-bus read's byte to the fall of its request,
// and restored. A drop at the clock the read raises its request leaves the request up while the
// enable is low; the engine reset that the enable's return brings takes it down (and leaves the debug
// mode), so once the client has stopped the harts again and moved the address, master 7 requests
// nothing until the next read, which takes one transfer and gives the word of its own address.
TEST(OcdAccess, AReadCutByTheDebugEnableLeavesNoRequestAfterItsReturn) {
    constexpr IData kFirst = 0x40000000, kNext = 0x40000100;
    // The clocks from the read's byte until its request has risen and fallen again.
    int fell = 0;
    {
        Fixture f;
        f.bus.mem[kFirst] = 0x11112222;
        f.b.address(kFirst);
        f.b.received.clear();
        f.b.send({0x6D});
        bool rose = false;
        for (; fell < 2000 && !(rose && !f.b.c.ocd_read_req); ++fell) {
            f.b.clock();
            rose = rose || f.b.c.ocd_read_req;
        }
        ASSERT_TRUE(rose);
        f.b.settle();
        ASSERT_EQ(f.b.received, OcdBench::be(0x11112222));
    }
    int held = 0;  // drops after which the request stood while the enable was low
    for (int drop = 0; drop <= fell; ++drop) {
        Fixture f;
        auto& c = f.b.c;
        f.bus.mem[kFirst] = 0x11112222;
        f.bus.mem[kNext] = 0x33334444;
        bool watch = false, requested = false;  // master 7's request on a clock after the return
        const auto peers = f.b.before_edge;
        f.b.before_edge = [&] {
            Vtestbench_processor_core::_multiclk__core__sys_bus_masters(f.b.s);
            if (watch && ((c.sys_bus_req >> 7) & 1)) requested = true;
            peers();
        };
        f.b.address(kFirst);
        f.b.send({0x6D});
        f.b.run(drop);
        f.b.s->tb.dbg_en = 0;
        f.b.run(8);
        held += c.ocd_read_req;
        f.b.s->tb.dbg_en = 1;
        f.b.settle();
        watch = true;
        EXPECT_EQ(f.b.transact({0x62}).size(), 8u) << "dropped at clock " << drop;
        EXPECT_EQ(f.b.address(kNext), Bytes{ACK}) << "dropped at clock " << drop;
        f.b.run(50);
        EXPECT_FALSE(requested) << "dropped at clock " << drop;
        watch = false;
        const int transfers = f.bus.transfers;
        EXPECT_EQ(f.b.transact({0x6D}), OcdBench::be(0x33334444)) << "dropped at clock " << drop;
        EXPECT_EQ(f.bus.transfers, transfers + 1) << "dropped at clock " << drop;
    }
    EXPECT_GT(held, 0) << "some drop falls at the clock of the read's request";
}

// An array read cut by the debug enable in its read-back clock, and the enable restored. The engine
// reset keeps the bank read's second phase (only the external reset ends it), so the read leaves
// the port on its own entry: once the client has stopped the harts again and addressed an array,
// the selected hart's port of that array is the debugger's, at the cut read's entry, not at the
// new address. A write to an address between the arrays (the invalid region) leaves that entry
// alone; the next array read presents its own entry and ends the second phase.
TEST(OcdAccess, AnArrayReadCutByTheDebugEnableLeavesThePortOnItsEntry) {
    constexpr IData kCut = 0xC2000040, kInvalid = 0xC2400080, kNext = 0xC2000100;
    Fixture f;
    auto& c = f.b.c;
    c.ocd_cap_w1024[0] = 0x10241024;
    f.b.address(kCut);
    f.b.send({0x6D});
    for (int i = 0; i < 200 && c.ocd_acc_state != 5; ++i) f.b.clock();
    ASSERT_EQ(c.ocd_acc_state, 5);  // the clock that decoded 'm'
    f.b.s->tb.dbg_en = 0;
    f.b.run(8);
    ASSERT_TRUE(c.ocd_bank_rd);  // the read-back began; its last step never came
    ASSERT_EQ(c.ocd_enable, 0);
    f.b.s->tb.dbg_en = 1;
    f.b.received.clear();
    f.b.settle();
    EXPECT_EQ(f.b.received, Bytes{});  // the cut read sends no word
    EXPECT_TRUE(c.ocd_bank_rd);
    EXPECT_EQ(c.ocd_take_icache_data, 0);  // the reset's invalid region takes no port
    EXPECT_EQ(f.b.transact({0x62}).size(), 8u);
    EXPECT_EQ(f.b.address(kInvalid), Bytes{ACK});
    EXPECT_EQ(f.b.write(0x55AA55AA), Bytes{ACK});
    EXPECT_EQ(f.b.address(kNext), Bytes{ACK});
    EXPECT_EQ(c.ocd_take_icache_data, 0x1);
    EXPECT_EQ(c.ocd_port_addr, kCut);
    // The next read: its own entry in both phases, then the port goes back to the harts.
    c.ocd_cap_w1024[0] = 0x01000100;
    EXPECT_EQ(f.b.transact({0x6D}), OcdBench::be(0x01000100));
    EXPECT_FALSE(c.ocd_bank_rd);
    EXPECT_EQ(c.ocd_take_icache_data, 0);
    EXPECT_EQ(c.ocd_bank_index_d, kNext);
}

// A core-local read returns the selected hart's word of the addressed device.
TEST(OcdAccess, CoreLocalReadOfTheSelectedHart) {
    Fixture f;
    auto& c = f.b.c;
    for (int k = 0; k < 4; ++k) {
        c.dev7_rword_q1[k] = 0x7000 + k;
        c.hart_ctrl_rdata_packed[k] = 0x70000;
        c.dev3_rword_q1[k] = 0x3000 + k;
        c.dev11_wr = 0;
    }
    EXPECT_EQ(f.b.transact({0xA2}), Bytes{ACK});
    f.b.address(0xF0070010);
    EXPECT_EQ(f.b.transact({0x6D}), OcdBench::be(0x77002));
    f.b.address(0xF0030004);
    EXPECT_EQ(f.b.transact({0x6D}), OcdBench::be(0x3002));
    f.b.address(0xF00B0200);  // device 11 is not readable by the debugger
    EXPECT_EQ(f.b.transact({0x6D}), OcdBench::be(0));
    // A write raises the write strobe of the selected hart's port for one clock.
    f.b.address(0xF0070010);
    int strobes = 0;
    f.b.send(OcdBench::word_bytes(0x77, 0x99));
    for (int i = 0; i < 200; ++i) {
        f.b.clock();
        if (c.ocd_local_wr) {
            EXPECT_EQ(c.ocd_local_wr, 0x4);
            EXPECT_EQ(c.ocd_local_sel, 0x4);
            EXPECT_EQ(c.ocd_port_addr, 0xF0070010u);
            ++strobes;
        }
    }
    EXPECT_EQ(strobes, 1);
}

// A read or a write finishes its request whatever region it went to: once the address moves to a
// system-bus word, master 7 presents no byte enables and no read request, and the bus sees no
// transfer of the old access.
TEST(OcdAccess, AnAccessLeavesNoRequestForTheNextAddress) {
    struct Case {
        const char* what;
        IData addr;
        bool read;
    } const cases[] = {
        {"core-local write", 0xF0070010, false}, {"APB write", 0xE0001000, false},
        {"bank memory write", 0xD0000040, false}, {"1024 array write", 0xC2000040, false},
        {"core-local read", 0xF0070010, true},   {"APB read", 0xE0001000, true},
        {"bank memory read", 0xD0000040, true},  {"1024 array read", 0xC2000040, true},
    };
    for (const Case& t : cases) {
        Fixture f;
        auto& c = f.b.c;
        unsigned enables = 0;  // master 7's byte enables seen on any clock after the access
        bool read_req = false;  // master 7's read request seen on any clock after the access
        bool watch = false;
        const auto peers = f.b.before_edge;
        f.b.before_edge = [&] {
            Vtestbench_processor_core::_multiclk__core__sys_bus_masters(f.b.s);
            if (watch) {
                enables |= c.sys_bus_master_be[7];
                read_req = read_req || (c.sys_bus_req & 0x80);
            }
            peers();
        };
        EXPECT_EQ(f.b.address(t.addr), Bytes{ACK}) << t.what;
        if (t.read) {
            EXPECT_EQ(f.b.transact({0x6D}).size(), 4u) << t.what;
        } else {
            EXPECT_EQ(f.b.write(0x5AA5C33C), Bytes{ACK}) << t.what;
        }
        f.b.run(10);
        const int transfers = f.bus.transfers;
        watch = true;
        EXPECT_EQ(f.b.address(0x40000100), Bytes{ACK}) << t.what;
        f.b.run(50);
        EXPECT_EQ(enables, 0u) << t.what;
        EXPECT_FALSE(read_req) << t.what;
        EXPECT_EQ(f.bus.transfers, transfers) << t.what;
        EXPECT_EQ(f.bus.mem.count(0x40000100), 0u) << t.what;
    }
}

TEST(OcdAccess, ReadMuxByDevice) {
    OcdBench b;
    auto& c = b.c;
    for (int k = 0; k < 4; ++k) {
        c.dev1_rword_q1[k] = 0x10 + k;
        c.dev2_rword_q1[k] = 0x20 + k;
        c.dev3_rword_q1[k] = 0x30 + k;
        c.dev4_ocd_rdata[k] = 0x40 + k;
        c.dev7_rword_q1[k] = 0x70 + k;
        c.hart_ctrl_rdata_packed[k] = 0x700;
        c.fft_rdata_vec[k] = 0x80 + k;
        c.vit_bus_rdata[k] = 0xA0 + k;
    }
    const struct {
        IData addr;
        IData hart1;
    } cases[] = {{0xF0010000, 0x11}, {0xF0020004, 0x21}, {0xF0030000, 0x31}, {0xF0040000, 0x41},
                 {0xF0070000, 0x771}, {0xF0080000, 0x81}, {0xF00A0000, 0xA1}, {0xF0090000, 0},
                 {0xF00B0000, 0}, {0xF0000000, 0}, {0xF0050000, 0}, {0xF00C0000, 0},
                 // A device number that matches a device's only in a higher bit of its 12 bits.
                 {0xF0110000, 0}, {0xF0210000, 0}, {0xF0410000, 0}, {0xF0810000, 0}, {0xF1010000, 0},
                 {0xF2010000, 0}, {0xF4010000, 0}, {0xF8010000, 0}, {0xF02A0000, 0}, {0xF0470000, 0}};
    for (const auto& k : cases) {
        c.ocd_addr = k.addr;
        Vtestbench_processor_core::_multiclk__core__ocd_read_mux(b.s);
        EXPECT_EQ(c.ocd_local_rvec[1], k.hart1) << std::hex << k.addr;
    }
}

// A read of the 1024-entry arrays of hart 0, clock by clock after the one that decoded 'm'. Both
// phases present the requested entry, whatever entry the hart used last; the first capture strobe
// lasts one clock.
TEST(OcdAccess, BankReadSequence) {
    Fixture f;
    auto& c = f.b.c;
    c.ocd_cap_w1024[0] = 0xDEADBEEF;
    const IData a = 0xC2000040;
    f.b.address(a);
    f.b.send({0x6D});
    for (int i = 0; i < 100 && c.ocd_acc_state != 5; ++i) f.b.clock();
    ASSERT_EQ(c.ocd_acc_state, 5);
    // Clock 1 is the decode clock's result: the request with the current address.
    EXPECT_TRUE(c.ocd_read_req);
    EXPECT_EQ(c.ocd_bsel_w1024, 1);
    EXPECT_EQ(c.ocd_port_addr, a);
    f.b.clock();
    EXPECT_TRUE(c.ocd_capture_req);
    EXPECT_EQ(c.ocd_bsel_w1024, 0);
    EXPECT_EQ(c.ocd_bank_index, a);
    f.b.clock();
    EXPECT_TRUE(c.ocd_bank_rd);
    EXPECT_FALSE(c.ocd_capture_req);
    EXPECT_EQ(c.ocd_bsel_w1024, 1);
    EXPECT_EQ(c.ocd_port_addr, a);
    f.b.clock();
    EXPECT_TRUE(c.ocd_capture);
    EXPECT_FALSE(c.ocd_capture_req);
    EXPECT_EQ(c.ocd_acc_state, 0);
    f.b.received.clear();
    f.b.settle();
    EXPECT_EQ(f.b.received, OcdBench::be(0xDEADBEEF));
}

// A read of each bank array returns that array's captured word of the selected hart, not another
// array's or the debugger's own data word.
TEST(OcdAccess, BankReadsReturnTheirOwnArraysWord) {
    struct Case {
        IData addr;
        IData word;
    } const cases[] = {
        {0xC2000040, 0x10241024}, {0xC2100040, 0x01280128}, {0xC2200040, 0x05120512}, {0xC2300040, 0x00222222},
        {0xD0000040, 0x0D0D0D0D},  // the hart's memory bank
    };
    for (const Case& t : cases) {
        Fixture f;
        auto& c = f.b.c;
        f.b.transact({0xA2});  // hart 2
        for (IData* cap : {c.ocd_cap_w1024, c.ocd_cap_w128, c.ocd_cap_w512, c.ocd_cap_w22, c.ocd_cap_lmem})
            for (int k = 0; k < 4; ++k) cap[k] = 0xBAD00000u | static_cast<IData>(k);
        c.ocd_cap_lmem[2] = 0x0D0D0D0D;
        c.ocd_cap_w1024[2] = 0x10241024;
        c.ocd_cap_w128[2] = 0x01280128;
        c.ocd_cap_w512[2] = 0x05120512;
        c.ocd_cap_w22[2] = 0x00222222;
        f.b.address(t.addr);
        EXPECT_EQ(f.b.transact({0x6D}), OcdBench::be(t.word)) << std::hex << t.addr;
    }
}

// A bank access hands the selected hart's port of the addressed array to the debugger on the very
// clocks of its two phases (a read's request and its read-back, a write's write clock and the
// clock that presents the entry again) and on no other; the other arrays' ports stay with the
// harts throughout; a tag write gives the port the word's 22 bits of tag. The memory bank's
// hart-side port (its address and write word) follows the same clocks, and so does the hold of
// its other port (the FFT engine's requests).
TEST(OcdAccess, BankAccessTakesTheAddressedArraysPortOnItsOwnClocks) {
    struct Case {
        const char* what;
        IData addr;
        unsigned array;  // 0: 1024-entry, 1: 128-entry, 2: 512-entry data lanes, 3: 32-entry tags, 4: memory bank
        bool write;
    } const cases[] = {
        {"1024 read", 0xC2000040, 0, false}, {"128 read", 0xC2100040, 1, false},
        {"512 read", 0xC2200040, 2, false},  {"32 read", 0xC2300040, 3, false},
        {"1024 write", 0xC2000040, 0, true}, {"128 write", 0xC2100040, 1, true},
        {"512 write", 0xC2200040, 2, true},  {"32 write", 0xC2300040, 3, true},
        {"bank memory read", 0xD0000040, 4, false}, {"bank memory write", 0xD0000040, 4, true},
    };
    for (const Case& t : cases) {
        Fixture f;
        auto& c = f.b.c;
        // Each port the debugger may take, with the array it belongs to.
        const struct {
            const CData* take;
            unsigned array;
        } ports[] = {{&c.ocd_take_icache_data, 0}, {&c.ocd_take_icache_tag, 1}, {&c.ocd_take_dcache_data, 2},
                     {&c.ocd_take_dcache_tag, 3},  {&c.ocd_lmem_sel, 4},        {&c.ocd_take_lmem_b, 4}};
        f.b.transact({0xA1});  // hart 1
        f.b.address(t.addr);
        f.b.send(t.write ? OcdBench::word_bytes(0x77, 0x12345678) : Bytes{0x6D});
        int driven = 0;
        for (int i = 0; i < 200; ++i) {
            f.b.clock();
            const bool drives = t.write ? (c.ocd_bank_wr || c.ocd_local_acc) : (c.ocd_read_req || c.ocd_bank_rd);
            driven += drives;
            for (unsigned a = 0; a < 6; ++a)
                EXPECT_EQ(*ports[a].take, ports[a].array == t.array && drives ? 0x2 : 0)
                    << t.what << ", port " << a << ", clock " << i;
            // A tag write hands the hart's tag port the data word's 22 low bits.
            if (t.write && t.array == 3 && drives) {
                EXPECT_EQ(c.ocd_tag_word[1], 0x12345678u & 0x3FFFFF) << t.what << ", clock " << i;
            }
        }
        EXPECT_EQ(driven, 2) << t.what;
    }
}

// A register-file read of the selected hart: the request presents the requested register on the
// second port; the second phase presents the hart's own recorded read indices on both ports, so
// that the held hart's ports read its operands again.
TEST(OcdAccess, RegisterFileReadOfTheRequestedRegister) {
    Fixture f;
    auto& c = f.b.c;
    c.ocd_cap_rf32[1] = 0x12345678;
    c.ocd_idx_rf32[0][1] = 7;   // hart 1's first read index, as the register stage recorded it
    c.ocd_idx_rf32[1][1] = 9;   // its second
    c.ocd_idx_rf32[0][2] = 11;  // another hart's: not presented
    c.ocd_idx_rf32[1][2] = 13;
    f.b.transact({0xA1});
    f.b.address(0xC1000014);  // x5
    f.b.received.clear();
    f.b.send({0x6D});
    bool requested = false, restored = false;
    for (int i = 0; i < 200; ++i) {
        f.b.clock();
        if (c.ocd_read_req) {
            requested = true;
            EXPECT_EQ(c.ocd_bsel_rf, 0x2);
            EXPECT_EQ((c.ocd_port_addr >> 2) & 0x1F, 5u);
        }
        if (!c.ocd_bank_rd) continue;
        restored = true;
        EXPECT_EQ(c.ocd_bsel_rf, 0x2);
        EXPECT_EQ(c.ocd_bsel_rf64, 0);
        EXPECT_EQ(c.ocd_rf_index_d, 7);
        EXPECT_EQ((c.ocd_port_addr >> 2) & 0x1F, 9u);
    }
    EXPECT_TRUE(requested);
    EXPECT_TRUE(restored);
    EXPECT_EQ(f.b.received, OcdBench::be(0x12345678));
}

// Register-file reads of hart 1, then hart 2: the request loads the debugger's first-port index
// from the selected hart's recorded indices, and the hart's first port takes it only from the
// second phase on; on the request clock it still shows the index the access before left (0 after
// the reset), not the new hart's.
TEST(OcdAccess, RegisterFileReadLoadsTheFirstPortsIndexAtItsRequest) {
    Fixture f;
    auto& c = f.b.c;
    c.ocd_idx_rf32[0][1] = 7;
    c.ocd_idx_rf32[1][1] = 9;
    c.ocd_idx_rf32[0][2] = 11;
    c.ocd_idx_rf32[1][2] = 13;
    const struct {
        std::uint8_t select;
        CData bsel, before, first, second;
    } reads[] = {{0xA1, 0x2, 0, 7, 9}, {0xA2, 0x4, 7, 11, 13}};
    for (const auto& r : reads) {
        f.b.transact({r.select});
        f.b.address(0xC1000014);  // x5
        f.b.send({0x6D});
        int requests = 0, restores = 0;
        for (int i = 0; i < 200; ++i) {
            f.b.clock();
            if (c.ocd_read_req) {
                ++requests;
                EXPECT_EQ(c.ocd_bsel_rf, r.bsel) << std::hex << int{r.select};
                EXPECT_EQ(c.ocd_rf_index_d, r.before) << std::hex << int{r.select};
                EXPECT_EQ((c.ocd_port_addr >> 2) & 0x1F, 5u) << std::hex << int{r.select};
            }
            if (c.ocd_bank_rd) {
                ++restores;
                EXPECT_EQ(c.ocd_bsel_rf, r.bsel) << std::hex << int{r.select};
                EXPECT_EQ(c.ocd_rf_index_d, r.first) << std::hex << int{r.select};
                EXPECT_EQ((c.ocd_port_addr >> 2) & 0x1F, r.second) << std::hex << int{r.select};
            }
        }
        EXPECT_EQ(requests, 1) << std::hex << int{r.select};
        EXPECT_EQ(restores, 1) << std::hex << int{r.select};
    }
}

// A bank write to the 128-entry arrays: the selected hart's bank takes the written word's 21 bits.
TEST(OcdAccess, BankWriteOfThe128EntryArraysPassesTheWordsLowBits) {
    Fixture f;
    auto& c = f.b.c;
    f.b.transact({0xA1});
    f.b.address(0xC2100080);
    f.b.received.clear();
    f.b.send(OcdBench::word_bytes(0x77, 0xFFABCDEF));
    int strobes = 0;
    for (int i = 0; i < 200; ++i) {
        f.b.clock();
        if (!c.ocd_bank_wr) continue;
        ++strobes;
        EXPECT_EQ(c.ocd_bsel_w128, 0x2);
        EXPECT_EQ(c.bank_ocd_sel, 0x0BCDEFu);
    }
    EXPECT_GT(strobes, 0);
}

// A bank write: the pair selects follow address bits 12, 11, 9 and 7 for one clock, with the
// write word on the addressed array's port; the 512-entry data array takes the byte lanes of the
// way bit 11 selects (bits 3:0 for way 0, 7:4 for way 1) and no lane of the other way; the
// 128-entry tag array takes the way bit 9 selects, the 32-entry tag array the way bit 7 selects and
// the word's 22 low bits. The arrays the write does not address keep the instruction refill's
// words: its word on the 1024-entry arrays' ports, its tag (all 21 bits) on the 128-entry arrays'.
TEST(OcdAccess, BankWritePairSelects) {
    constexpr IData kFillWord = 0x13579BDF, kFillTag = 0x1FFFFF;
    enum Array { kIcacheData, kDcacheData, kIcacheTag, kDcacheTag };
    struct Row {
        const char* what;
        IData addr;
        CData sel1024, sel512, sel128, sel32, lanes;
        Array array;
    } const rows[] = {
        {"1024-entry array, bits 12, 11, 9, 7 = 1, 0, 1, 0", 0xC2001200, 2, 1, 2, 1, 0x0F, kIcacheData},
        {"512-entry data array, bits 12, 11, 9, 7 = 0, 1, 0, 1", 0xC2200880, 1, 2, 1, 2, 0xF0, kDcacheData},
        {"128-entry tag array, bits 12, 11, 9, 7 = 0, 0, 1, 0", 0xC2100200, 1, 1, 2, 1, 0x0F, kIcacheTag},
        {"32-entry tag array, bits 12, 11, 9, 7 = 0, 0, 0, 1", 0xC2300080, 1, 1, 1, 2, 0x0F, kDcacheTag},
    };
    for (const Row& t : rows) {
        Fixture f;
        auto& c = f.b.c;
        f.b.transact({0xA2});
        f.b.address(t.addr);
        f.b.received.clear();
        c.bank_fill_word = kFillWord;  // the register stage's refill words, held here
        c.bank_fill_tag = kFillTag;
        f.b.send(OcdBench::word_bytes(0x77, 0x00ABCDEF));
        int strobes = 0;
        for (int i = 0; i < 200; ++i) {
            f.b.clock();
            if (!c.ocd_bank_wr) continue;
            ++strobes;
            EXPECT_EQ(c.ocd_sel1024, t.sel1024) << t.what;
            EXPECT_EQ(c.ocd_sel512, t.sel512) << t.what;
            EXPECT_EQ(c.ocd_sel128, t.sel128) << t.what;
            EXPECT_EQ(c.ocd_sel32, t.sel32) << t.what;
            EXPECT_EQ(c.ocd_lane512, t.lanes) << t.what;
            EXPECT_EQ(c.ocd_port_addr, t.addr) << t.what;
            EXPECT_EQ(c.bank_ocd_sel, t.array == kIcacheTag ? 0x0BCDEFu : kFillTag) << t.what;
            if (t.array == kIcacheData) {
                EXPECT_EQ(c.ocd_bsel_w1024, 0x4) << t.what;
                EXPECT_EQ(c.ocd_take_icache_data, 0x4) << t.what;
                EXPECT_EQ(c.ocd_icache_data_ways, 2) << t.what;
                EXPECT_EQ(c.bank_1024w_wdata[2], 0x00ABCDEF00ABCDEFull) << t.what;
                EXPECT_EQ(c.bank_1024w_wdata[0], QData{kFillWord} << 32 | kFillWord) << t.what;  // the refill word elsewhere
            } else if (t.array == kDcacheData) {
                EXPECT_EQ(c.ocd_bsel_w512, 0x4) << t.what;
                EXPECT_EQ(c.ocd_take_dcache_data, 0x4) << t.what;
                EXPECT_EQ(c.ocd_dcache_lanes, t.lanes) << t.what;
            } else if (t.array == kIcacheTag) {
                EXPECT_EQ(c.ocd_bsel_w128, 0x4) << t.what;
                EXPECT_EQ(c.ocd_take_icache_tag, 0x4) << t.what;
                EXPECT_EQ(c.ocd_icache_tag_ways, 2) << t.what;
                EXPECT_EQ(c.ocd_take_icache_data, 0) << t.what;
            } else {
                EXPECT_EQ(c.ocd_bsel_w22, 0x4) << t.what;
                EXPECT_EQ(c.ocd_take_dcache_tag, 0x4) << t.what;
                EXPECT_EQ(c.ocd_dtag_a_ways, 2) << t.what;
                EXPECT_EQ(packed::get(c.bank_22b_b_wdata, 22 * 2, 22), 0x2BCDEFu) << t.what;  // bits 21:0
                EXPECT_EQ(packed::get(c.bank_22b_b_wdata, 0, 22), 0u) << t.what;
            }
        }
        EXPECT_EQ(strobes, 1) << t.what;
        EXPECT_EQ(f.b.received, Bytes{ACK}) << t.what;
    }
}

// Firmware's commands through device 11.
struct Hart {
    OcdBench& b;
    void write(int k, IData offset, IData data) {
        b.c.dev11_wr = static_cast<CData>(1u << k);
        b.c.local_bus_addr[k] = 0xF00B0000u | offset;
        b.c.local_bus_wdata[k] = data;
        b.clock();
        b.c.dev11_wr = 0;
    }
    // Clocks until the command register, held from the next clock on, reads 0 again.
    int wait(int limit = 400) {
        b.clock();
        for (int i = 0; i < limit; ++i) {
            if (b.c.ocd_hcmd == 0) return i;
            b.clock();
        }
        return -1;
    }
};

TEST(OcdHartCommands, ReadWriteAndSelect) {
    OcdBench b;
    Hart h{b};
    b.c.hart_run = 0x1;
    b.c.retire_vec = 0x1;
    // Read the identification word: all harts are stopped, the word is read, they run again.
    h.write(1, 0x204, 0xC0000024);
    h.write(1, 0x200, 0x6D);
    b.clock();
    EXPECT_EQ(b.c.ocd_hcmd, 0x6D);
    bool held = false;
    for (int i = 0; i < 400 && b.c.ocd_hcmd != 0; ++i) {
        held |= b.c.hart_halted == 0;
        b.clock();
    }
    EXPECT_TRUE(held);
    EXPECT_EQ(b.c.ocd_hcmd, 0);
    EXPECT_EQ(b.c.ocd_hreg_result, kOcdIdentification);
    EXPECT_EQ(b.c.hart_halted, 0xF);
    EXPECT_FALSE(b.c.ocd_freeze);
    EXPECT_FALSE(b.c.ocd_debug_mode);
    b.settle();
    EXPECT_EQ(b.received, Bytes{});  // nothing for the client

    // Write address-match register 2.
    h.write(0, 0x204, 0xC0000008);
    h.write(0, 0x208, 0x1234);
    h.write(0, 0x200, 0x77);
    EXPECT_GE(h.wait(), 0);
    EXPECT_EQ(b.c.ocd_break_addr[2], 0x1234u);
    EXPECT_EQ(b.c.ocd_break_valid, 0x4);
    EXPECT_EQ(b.c.hart_halted, 0xF);

    // Select hart 3: taken one clock after the command is held, done two clocks later, no stop.
    h.write(2, 0x208, 3);
    h.write(2, 0x200, 0xA0);
    b.clock();
    EXPECT_EQ(b.c.ocd_hcmd, 0xA0);
    b.clock();
    EXPECT_EQ(b.c.ocd_hart_sel, 3);
    b.clock();
    EXPECT_NE(b.c.ocd_hcmd, 0);
    b.clock();
    EXPECT_EQ(b.c.ocd_hcmd, 0);
    EXPECT_EQ(b.c.hart_halted, 0xF);
}

// A hart's read or write command uses up a transfer length the client set and has not used: the
// client's next read (of address-match registers 0 to 2, in run mode) replies one word, not three.
TEST(OcdHartCommands, AReadOrWriteEndsTheClientsTransferLength) {
    for (const IData cmd : {0x6Du, 0x77u}) {
        SCOPED_TRACE(cmd);
        OcdBench b;
        Hart h{b};
        b.c.hart_run = 0x1;
        b.c.retire_vec = 0x1;
        ASSERT_EQ(b.address(0xC0000020), Bytes{ACK});
        ASSERT_EQ(b.write(3 * 4), Bytes{ACK});
        ASSERT_EQ(b.c.ocd_length, 3);
        h.write(1, 0x204, cmd == 0x6D ? 0xC0000024 : 0xC000001C);
        h.write(1, 0x208, 0x1234);
        h.write(1, 0x200, cmd);
        ASSERT_GE(h.wait(), 0);
        b.settle();
        EXPECT_EQ(b.address(0xC0000000), Bytes{ACK});
        EXPECT_EQ(b.transact({0x6D}), OcdBench::be(0xFFFFFFFF));
    }
}

// A read and a write command clock by clock, counted from the clock after the command's write:
// the harts are held from edge 2, the engine takes the address and makes the access, the read's
// word (0x0CD0B001) or the written register (0x1234) is loaded at edge 16 and the harts run again
// at once (the read) or a clock later (the write), and the command register reads 0 one clock
// after that. The engine takes the word's address: the command's two low address bits are dropped.
// The selected hart (hart 0, or the one a select command named before) is requested to run from
// edge 2 until two clocks after the command register reads 0 (the request enables it and counts it
// as running, whether or not it was started).
TEST(OcdHartCommands, ReadAndWriteHoldTheHartsForTheirClocks) {
    struct Row {
        const char* name;
        IData addr, data, cmd;
        unsigned hart;  // selected before the command
        TimingExpect expect;
    };
    const Row rows[] = {
        {"read of the identification word", 0xC0000024, 0, 0x6D, 0,
         {{"hcmd", "0=109 17=0"}, {"run", "0=15 2=0 16=15"}, {"result", "0=0 16=215003137"}, {"request", "0=0 2=1 19=0"}}},
        {"write of address-match register 2", 0xC0000008, 0x1234, 0x77, 0,
         {{"hcmd", "0=119 18=0"}, {"run", "0=15 2=0 17=15"}, {"match", "0=4294967295 16=4660"}, {"request", "0=0 2=1 20=0"}}},
        {"read with the address's two low bits set: the word's address", 0xC0000027, 0, 0x6D, 0,
         {{"hcmd", "0=109 17=0"}, {"run", "0=15 2=0 16=15"}, {"result", "0=0 16=215003137"}}},
        {"read of the identification word for hart 2", 0xC0000024, 0, 0x6D, 2,
         {{"hcmd", "0=109 17=0"}, {"run", "0=15 2=0 16=15"}, {"result", "0=0 16=215003137"}, {"request", "0=0 2=4 19=0"}}},
    };
    for (const Row& row : rows) {
        OcdBench b;
        Hart h{b};
        b.c.hart_run = 0x1;
        b.c.retire_vec = 0x1;
        if (row.hart != 0) {
            h.write(1, 0x208, row.hart);
            h.write(1, 0x200, 0xA0);
            ASSERT_GE(h.wait(), 0) << row.name;
            b.run(4);
        }
        h.write(1, 0x204, row.addr);
        h.write(1, 0x208, row.data);
        h.write(1, 0x200, row.cmd);
        TimingTrace tr;
        tr.probe("hcmd", [&b] { return b.c.ocd_hcmd; });
        tr.probe("run", [&b] { return b.c.hart_halted; });
        tr.probe("result", [&b] { return b.c.ocd_hreg_result; });
        tr.probe("match", [&b] { return b.c.ocd_break_addr[2]; });
        tr.probe("request", [&b] { return b.c.ocd_hart_vec; });
        for (int edge = 0; edge < 40; ++edge) {
            b.clock();
            tr.sample(edge);
        }
        for (const auto& [probe, want] : row.expect) EXPECT_EQ(tr.of(probe), want) << row.name << ": " << probe;
    }
}

// A client byte that is no command (0xFF) offered at any clock of a hart's read or write command,
// the clocks that take the command's address among them: the access uses the command's address and
// word, not the client's byte, the client gets no reply and the harts run again.
TEST(OcdHartCommands, AClientByteDuringAReadOrWriteCommandLeavesItsAddressAndWord) {
    struct Row {
        const char* name;
        IData addr, data, cmd;
    };
    const Row rows[] = {
        {"read of the identification word", 0xC0000024, 0, 0x6D},
        {"write of address-match register 2", 0xC0000008, 0x1234, 0x77},
    };
    for (const Row& row : rows) {
        for (int edge = 0; edge < 20; ++edge) {
            OcdBench b;
            Hart h{b};
            b.c.hart_run = 0x1;
            b.c.retire_vec = 0x1;
            h.write(1, 0x204, row.addr);
            h.write(1, 0x208, row.data);
            h.write(1, 0x200, row.cmd);
            b.run(edge);
            b.received.clear();
            b.top->dbg_tx_data = 0xFF;
            b.top->dbg_tx_request = 1;
            EXPECT_GE(h.wait(), 0) << row.name << ", byte at edge " << edge;
            b.settle();
            EXPECT_EQ(b.received, Bytes{}) << row.name << ", byte at edge " << edge;
            EXPECT_EQ(b.c.hart_halted, 0xF) << row.name << ", byte at edge " << edge;
            if (row.cmd == 0x6D) {
                EXPECT_EQ(b.c.ocd_hreg_result, kOcdIdentification) << row.name << ", byte at edge " << edge;
            } else {
                EXPECT_EQ(b.c.ocd_break_addr[2], 0x1234u) << row.name << ", byte at edge " << edge;
                EXPECT_EQ(b.c.ocd_break_valid, 0x4) << row.name << ", byte at edge " << edge;
            }
        }
    }
}

// A hart's select command takes the hart from the data register's two low bits, for the select and
// its one-hot mask alike.
TEST(OcdHartCommands, SelectTakesTheHartFromTheDataRegistersLowBits) {
    struct Row {
        IData data;
        CData hart;
    };
    const Row rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {6, 2}, {0xFFFFFFFD, 1}};
    for (const Row& row : rows) {
        OcdBench b;
        Hart h{b};
        h.write(2, 0x208, row.data);
        h.write(2, 0x200, 0xA0);
        EXPECT_GE(h.wait(), 0) << std::hex << row.data;
        EXPECT_EQ(b.c.ocd_hart_sel, row.hart) << std::hex << row.data;
        EXPECT_EQ(b.c.ocd_hart_mask, 1u << row.hart) << std::hex << row.data;
    }
}

// The external reset clears the harts' address, data and result registers of device 11: a select
// command after it, with no data written since, selects hart 0. It clears the engine's read word
// too: a write command's end loads the result register with the word the engine read last, and a
// write after the reset, with no read since, leaves 0 there (not the word read before the reset).
TEST(OcdHartCommands, AnExternalResetClearsTheCommandRegisters) {
    OcdBench b;
    Hart h{b};
    b.c.hart_run = 0x1;
    b.c.retire_vec = 0x1;
    h.write(1, 0x204, 0xC0000024);
    h.write(1, 0x208, 0x12345677);
    h.write(1, 0x200, 0x6D);
    ASSERT_GE(h.wait(), 0);
    ASSERT_EQ(b.c.ocd_hreg_result, kOcdIdentification);
    b.s->simtop.ext_rstn = 0;
    b.clock();
    b.s->simtop.ext_rstn = 1;
    b.run(4);
    EXPECT_EQ(b.c.ocd_hreg_addr, 0u);
    EXPECT_EQ(b.c.ocd_hreg_data, 0u);
    EXPECT_EQ(b.c.ocd_hreg_result, 0u);
    h.write(1, 0x200, 0xA0);
    EXPECT_GE(h.wait(), 0);
    EXPECT_EQ(b.c.ocd_hart_sel, 0);
    EXPECT_EQ(b.c.ocd_hart_mask, 1);
    h.write(1, 0x204, 0xC0000008);
    h.write(1, 0x208, 0x1234);
    h.write(1, 0x200, 0x77);
    ASSERT_GE(h.wait(), 0);
    EXPECT_EQ(b.c.ocd_break_addr[2], 0x1234u);
    EXPECT_EQ(b.c.ocd_hreg_result, 0u);
}

// A hart's read of the identification word with hart 0 running, and the client's 'v' decoded in the
// clock the command ends: the identification word then goes out to the client again and again.
void repeat_the_identification_word(OcdBench& b, Hart& h) {
    b.c.hart_run = 0x1;
    b.c.retire_vec = 0x1;
    h.write(1, 0x204, 0xC0000024);
    h.write(1, 0x200, 0x6D);
    // The read's word is in: the command ends two clocks later, and a byte the client offers now is
    // decoded in that clock.
    for (int i = 0; i < 100 && !(b.c.ocd_state == kOcdRead && b.c.ocd_acc_state == 0); ++i) b.clock();
    ASSERT_EQ(b.c.ocd_state, kOcdRead);
    b.top->dbg_tx_data = 0x76;
    b.top->dbg_tx_request = 1;
    ASSERT_GE(h.wait(), 0);
    EXPECT_EQ(b.c.ocd_hreg_result, kOcdIdentification);
}

// A client's 'v' decoded in the clock a hart read ends: the command's end sends the engine back to
// idle with the identification read still running, and its word then goes out to the client again
// and again. A hart read of the system bus while it repeats, on a bus slow enough for copies of the
// word to go out during the transfer, makes one transfer and takes its word, and the client's reply
// goes on, now with the word the command read.
TEST(OcdHartCommands, AReadWhileAClientWordRepeatsLeavesItGoingOut) {
    // Two bus latencies: with 36 clocks the command's word reaches the word register as a byte of the
    // old word is offered.
    for (int latency : {40, 36}) {
        SCOPED_TRACE(latency);
        OcdPeers p;
        OcdBench& b = p.b;
        Hart h{b};
        repeat_the_identification_word(b, h);
        if (HasFatalFailure()) return;
        // The client's bytes of the next 40 clocks: a word over and over, from wherever in it they start.
        const auto expect_going_out = [&b](IData word, const char* when) {
            const Bytes w = OcdBench::be(word);
            b.received.clear();
            b.run(40);
            ASSERT_GE(b.received.size(), 8u) << when;
            const auto at = static_cast<size_t>(std::find(w.begin(), w.end(), b.received[0]) - w.begin());
            for (size_t i = 0; i < b.received.size(); ++i) {
                EXPECT_EQ(b.received[i], w[(at + i) % 4]) << when << ", byte " << i;
            }
        };
        expect_going_out(kOcdIdentification, "after the first command");

        p.bus.latency = latency;
        p.bus.mem[0x40000010] = 0x13572468;
        const int transfers = p.bus.transfers;
        h.write(1, 0x204, 0x40000010);
        h.write(1, 0x200, 0x6D);
        EXPECT_GE(h.wait(), 0);
        EXPECT_EQ(b.c.ocd_hreg_result, 0x13572468u);
        EXPECT_EQ(p.bus.transfers, transfers + 1);
        // Still going out: the word register now holds the command's word.
        expect_going_out(0x13572468, "after the second command");
    }
}

// A client's hart select while the identification word repeats: the select is taken and its status
// byte goes out in the place of one of the word's bytes, once; the word's bytes go on around it.
TEST(OcdHartCommands, AHartSelectWhileAClientWordRepeatsSendsItsStatusByteInTheWord) {
    OcdBench b;
    Hart h{b};
    repeat_the_identification_word(b, h);
    if (HasFatalFailure()) return;
    b.run(40);
    b.received.clear();
    b.send({0xA2});
    b.run(200);
    EXPECT_EQ(b.c.ocd_hart_sel, 2);
    const Bytes word = OcdBench::be(kOcdIdentification);
    ASSERT_GE(b.received.size(), 20u);
    EXPECT_EQ(std::count(b.received.begin(), b.received.end(), ACK), 1);
    const size_t at = static_cast<size_t>(std::find(word.begin(), word.end(), b.received[0]) - word.begin());
    ASSERT_LT(at, word.size());
    for (size_t i = 0; i < b.received.size(); ++i) {
        if (b.received[i] != ACK) { EXPECT_EQ(b.received[i], word[(at + i) % 4]) << "byte " << i; }
    }
}

// The same select decoded at each of eight clocks in a row of the repeating word, among them the
// clock that offers one of its bytes, where the status byte becomes the next reply byte while the
// word's byte is still on the link: the select is taken in each; its status byte goes out at most
// once, in a word byte's place, and the word's bytes go on in their order around it (a status byte
// set between a word byte's offer and its take is cleared unsent by that take). The data lines hold
// each offered byte until the next offer (the bench checks that at every clock).
TEST(OcdHartCommands, AHartSelectAtEachClockOfARepeatingWordKeepsTheWordsBytesInOrder) {
    int acknowledged = 0;
    for (int lead = 0; lead < 8; ++lead) {
        SCOPED_TRACE(lead);
        OcdBench b;
        Hart h{b};
        repeat_the_identification_word(b, h);
        if (HasFatalFailure()) return;
        b.run(40 + lead);
        b.received.clear();
        b.top->dbg_tx_data = 0xA2;
        b.top->dbg_tx_request = 1;
        b.run(200);
        EXPECT_EQ(b.c.ocd_hart_sel, 2);
        EXPECT_EQ(b.c.ocd_hart_mask, 1u << 2);
        const Bytes word = OcdBench::be(kOcdIdentification);
        ASSERT_GE(b.received.size(), 20u);
        const auto acks = std::count(b.received.begin(), b.received.end(), ACK);
        EXPECT_LE(acks, 1);
        acknowledged += static_cast<int>(acks);
        // The word's place of the first byte received (the status byte may be the first).
        const size_t first = b.received[0] == ACK ? 1 : 0;
        const size_t in_word =
            static_cast<size_t>(std::find(word.begin(), word.end(), b.received[first]) - word.begin());
        ASSERT_LT(in_word, word.size());
        const size_t at = (in_word + 4 - first) % 4;
        for (size_t i = 0; i < b.received.size(); ++i) {
            if (b.received[i] != ACK) { EXPECT_EQ(b.received[i], word[(at + i) % 4]) << "byte " << i; }
        }
    }
    EXPECT_GT(acknowledged, 0);
}

// A client's 'b' while the identification word repeats: the stop and the status dump go ahead, and
// the word stays pending through the dump, so in each record the word's four bytes take the places
// of the first four (the frame byte, the hart byte and the first two bytes of the first debug word);
// the rest of hart 0's record is its own. Harts 1-3, stopped, send two places each, both the word's.
// After the dump the word goes out again from its first byte.
TEST(OcdHartCommands, AStatusDumpWhileAClientWordRepeatsCarriesTheWordInItsFirstPlaces) {
    OcdBench b;
    Hart h{b};
    repeat_the_identification_word(b, h);
    if (HasFatalFailure()) return;
    auto& c = b.c;
    const IData debug_words[6] = {0x11223344, 0x55667788, 0x99AABBCC, 0x13243546, 0x5768798A, 0x9BACBDCE};
    c.dbg_cm_pc[0] = debug_words[0];
    c.dbg_last_instr[0] = debug_words[1];
    c.hart_result_words_b[0] = debug_words[2];
    c.dbg_cm_data[0] = debug_words[3];
    c.hart_addr_words[0] = debug_words[4];
    c.ocd_wb_word[0] = debug_words[5];
    b.received.clear();
    b.send({0x62});
    b.run(400);
    EXPECT_TRUE(c.ocd_debug_mode);
    EXPECT_EQ(c.ocd_state, kOcdIdle);

    const Bytes word = OcdBench::be(kOcdIdentification);
    Bytes record = word;  // hart 0's record from its first place
    for (IData w : debug_words) {
        const Bytes x = OcdBench::be(w);
        record.insert(record.end(), x.begin(), x.end());
    }
    record.erase(record.begin() + 4, record.begin() + 6);  // the first two bytes of the first word
    for (int k = 1; k < 4; ++k) record.insert(record.end(), word.begin(), word.begin() + 2);
    const size_t start = static_cast<size_t>(
        std::search(b.received.begin(), b.received.end(), record.begin(), record.end()) - b.received.begin());
    ASSERT_LT(start, b.received.size()) << "no dump record of hart 0";
    const size_t phase = static_cast<size_t>(std::find(word.begin(), word.end(), b.received[0]) - word.begin());
    for (size_t i = 0; i < start; ++i) EXPECT_EQ(b.received[i], word[(phase + i) % 4]) << "byte " << i;
    const size_t after = start + record.size();
    ASSERT_GE(b.received.size(), after + 8);
    for (size_t i = after; i < b.received.size(); ++i) EXPECT_EQ(b.received[i], word[(i - after) % 4]) << "byte " << i;
}

// A hart's write command to the system bus: master 7 presents the command's address and word with
// all four byte enables (the system bus sees a write only by its byte enables) until the bus has
// taken it, the word lands, and the command stays held while the transfer runs and ends only once
// the bus is done, with the harts running again.
TEST(OcdHartCommands, AWriteToTheSystemBusDrivesMaster7sByteEnables) {
    OcdPeers p;
    OcdBench& b = p.b;
    Hart h{b};
    b.c.hart_run = 0x1;
    b.c.retire_vec = 0x1;
    p.bus.latency = 20;
    int clocks = 0, ended_early = 0;
    std::vector<unsigned> enables;  // master 7's byte enables on each clock it drives them
    const auto peers = b.before_edge;
    b.before_edge = [&] {
        Vtestbench_processor_core::_multiclk__core__sys_bus_masters(b.s);
        if (b.c.sys_bus_master_be[7] != 0) {
            enables.push_back(b.c.sys_bus_master_be[7]);
            EXPECT_EQ(b.c.sys_bus_master_addr[7], 0x40000020u) << "clock " << clocks;
            EXPECT_EQ(b.c.sys_bus_master_wdata[7], 0xA5C30F96u) << "clock " << clocks;
        }
        if (p.bus.transfers > 0 && p.bus.count > 0 && (b.c.ocd_hcmd == 0 || b.c.hart_halted != 0)) ++ended_early;
        ++clocks;
        peers();
    };
    h.write(1, 0x204, 0x40000022);  // the word's address: the two low bits are dropped
    h.write(1, 0x208, 0xA5C30F96);
    h.write(1, 0x200, 0x77);
    ASSERT_GE(h.wait(), 0);
    EXPECT_EQ(p.bus.mem[0x40000020], 0xA5C30F96u);
    EXPECT_EQ(p.bus.transfers, 1);
    EXPECT_EQ(enables, (std::vector<unsigned>{0xF, 0xF}));
    EXPECT_EQ(ended_early, 0);
    EXPECT_EQ(b.c.hart_halted, 0xF);
}

// A hart's write command to the APB: requester 4 is asked once, with the command's word address
// and word, the command stays held while the APB transfer runs and ends once the requester is
// ready again, with the harts running again.
TEST(OcdHartCommands, AWriteToTheApbEndsWhenTheRequesterIsReadyAgain) {
    OcdPeers p;
    OcdBench& b = p.b;
    Hart h{b};
    b.c.hart_run = 0x1;
    b.c.retire_vec = 0x1;
    p.apb_latency = 20;
    int requests = 0, ended_early = 0;
    const auto peers = b.before_edge;
    b.before_edge = [&] {
        if (b.c.ocd_apb_wr_req && p.apb_count == 0) {
            ++requests;
            EXPECT_EQ(b.c.ocd_addr, 0xE0001010u);
            EXPECT_EQ(b.c.ocd_data_word, 0x00C0FFEEu);
        }
        if (requests > 0 && p.apb_count > 0 && (b.c.ocd_hcmd == 0 || b.c.hart_halted != 0)) ++ended_early;
        peers();
    };
    h.write(1, 0x204, 0xE0001012);  // the word's address: the two low bits are dropped
    h.write(1, 0x208, 0x00C0FFEE);
    h.write(1, 0x200, 0x77);
    ASSERT_GE(h.wait(), 0);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(p.apb_writes, 1);
    EXPECT_EQ(p.apb_reads, 0);
    EXPECT_EQ(ended_early, 0);
    EXPECT_EQ(b.c.hart_halted, 0xF);
}

// A hart's read command to the APB clock by clock, counted from the clock after the command's
// write: requester 4 is asked once, with the command's word address; the word is loaded into the
// command's result register and the harts run again at the second edge after the requester is ready
// again, and the command register reads 0 one clock after that, however long the transfer took.
TEST(OcdHartCommands, AReadFromTheApbEndsThreeClocksAfterTheRequesterIsReadyAgain) {
    for (const int latency : {3, 20}) {
        SCOPED_TRACE("transfer of " + std::to_string(latency) + " clocks");
        OcdPeers p;
        OcdBench& b = p.b;
        Hart h{b};
        b.c.hart_run = 0x1;
        b.c.retire_vec = 0x1;
        p.apb_latency = latency;
        p.apb_word = 0x00C0FFEE;
        int requests = 0;
        const auto peers = p.b.before_edge;
        b.before_edge = [&] {
            if (b.c.ocd_apb_rd_req && p.apb_count == 0) {
                ++requests;
                EXPECT_EQ(b.c.ocd_addr, 0xE0001010u);
            }
            peers();
        };
        h.write(1, 0x204, 0xE0001013);  // the word's address: the two low bits are dropped
        h.write(1, 0x200, 0x6D);
        TimingTrace tr;
        tr.probe("hcmd", [&b] { return b.c.ocd_hcmd; });
        tr.probe("run", [&b] { return b.c.hart_halted; });
        tr.probe("result", [&b] { return b.c.ocd_hreg_result; });
        int ready = -1;  // the edge after which requester 4 is ready again
        for (int edge = 0; edge < 80; ++edge) {
            const bool busy = !(b.c.apb_req_ready & 0x10);
            b.clock();
            if (busy && (b.c.apb_req_ready & 0x10)) ready = edge;
            tr.sample(edge);
        }
        ASSERT_GT(ready, 0);
        EXPECT_EQ(requests, 1);
        EXPECT_EQ(p.apb_reads, 1);
        const auto at = [ready](int k) { return std::to_string(ready + k); };
        EXPECT_EQ(tr.of("result"), "0=0 " + at(2) + "=12648430");
        EXPECT_EQ(tr.of("run"), "0=15 2=0 " + at(2) + "=15");
        EXPECT_EQ(tr.of("hcmd"), "0=109 " + at(3) + "=0");
    }
}

// A hart's write command steps the current address past the written word when auto-increment is on
// as its write finishes: a client's 'i' decoded in the clock the command ends (the write's last
// step still to come) turns the step off for that write, and the address stays at the word.
TEST(OcdHartCommands, AutoIncrementOffInTheClockAWriteCommandEndsLeavesTheAddressAtItsWord) {
    struct Row {
        const char* what;
        bool client_i;
        IData addr;
    };
    const Row rows[] = {{"no client byte", false, 0xC000000C}, {"'i' in the clock the command ends", true, 0xC0000008}};
    for (const Row& row : rows) {
        OcdBench b;
        Hart h{b};
        b.c.hart_run = 0x1;
        b.c.retire_vec = 0x1;
        h.write(1, 0x204, 0xC0000008);
        h.write(1, 0x208, 0x1234);
        h.write(1, 0x200, 0x77);
        // The write's access is requested: the command ends two clocks later, and a byte the client
        // offers now is decoded in that clock.
        for (int i = 0; i < 100 && !(b.c.ocd_state == kOcdWrite && b.c.ocd_acc_state == 1); ++i) b.clock();
        ASSERT_EQ(b.c.ocd_state, kOcdWrite) << row.what;
        if (row.client_i) {
            b.top->dbg_tx_data = 0x69;
            b.top->dbg_tx_request = 1;
        }
        ASSERT_GE(h.wait(), 0) << row.what;
        b.run(10);
        EXPECT_EQ(b.c.ocd_break_addr[2], 0x1234u) << row.what;
        EXPECT_EQ(b.c.ocd_auto_inc, row.client_i ? 0 : 1) << row.what;
        EXPECT_EQ(b.c.ocd_addr_word, row.addr) << row.what;
    }
}

// A client's 'B' (a status byte in run mode) decoded in the clock the engine takes a hart's read:
// the command's stop replaces the reply state, but the status byte stays pending, and only the reply
// state clears it. The stop waits for the pending byte and so never ends: the harts stay held and
// the blocks frozen, the command register keeps the read and no word is read, and the status byte
// goes out to the client again and again.
TEST(OcdHartCommands, AStatusByteDecodedWithTheCommandsStopHoldsTheStop) {
    OcdBench b;
    Hart h{b};
    b.c.hart_run = 0x1;
    b.c.retire_vec = 0x1;
    h.write(1, 0x204, 0xC0000024);
    h.write(1, 0x200, 0x6D);
    // A byte the client offers now is decoded in the clock the engine takes the command.
    b.top->dbg_tx_data = 0x42;
    b.top->dbg_tx_request = 1;
    b.run(2);
    ASSERT_EQ(b.c.ocd_state, kOcdStop);
    ASSERT_TRUE(b.c.ocd_ack_pend);
    b.received.clear();
    b.run(400);
    EXPECT_EQ(b.c.ocd_hcmd, 0x6D);
    EXPECT_EQ(b.c.hart_halted, 0x0);
    EXPECT_TRUE(b.c.ocd_freeze);
    EXPECT_EQ(b.c.ocd_hreg_result, 0u);
    ASSERT_GE(b.received.size(), 10u);
    EXPECT_EQ(b.received, Bytes(b.received.size(), ACK));
}

// A client's 'B' (the status dump, in debug mode) decoded in the clock the engine takes a hart's
// read that the hart wrote as the client's break stopped it: the command's stop replaces the dump
// state and the dump runs on beside it. The stop, held by a busy DMA controller, ends once the
// controller is idle only in a clock with no dump byte waiting to be offered or on the link:
// released with a byte waiting, it lasts until that byte has been offered, and then the command
// reads its word and the harts run again.
TEST(OcdHartCommands, ACommandsStopBesideADumpEndsOnlyBetweenItsBytes) {
    OcdBench b;
    Hart h{b};
    auto& c = b.c;
    h.write(0, 0x204, 0xC0000024);
    b.send({0x62});
    for (int i = 0; i < 400 && c.ocd_state != kOcdStop; ++i) b.clock();
    ASSERT_EQ(c.ocd_state, kOcdStop);
    h.write(0, 0x200, 0x6D);  // pending until the engine is idle again, after the break's dump
    for (int i = 0; i < 2000 && !(c.ocd_state == kOcdDump && c.ocd_dump_done && c.ocd_dump_seen); ++i) b.clock();
    ASSERT_EQ(c.ocd_state, kOcdDump);
    b.s->apb0.dma_idle = 0;
    // A byte the client offers now is decoded in the engine's first idle clock, which takes the command.
    b.top->dbg_tx_data = 0x42;
    b.top->dbg_tx_request = 1;
    b.run(2);
    ASSERT_EQ(c.ocd_state, kOcdStop);
    ASSERT_TRUE(c.ocd_hcmd_mode);
    ASSERT_TRUE(c.ocd_dump_on);
    for (int i = 0; i < 100 && !(c.ocd_out_pend && c.dbg_out_valid_n); ++i) b.clock();
    ASSERT_TRUE(c.ocd_out_pend && c.dbg_out_valid_n) << "no dump byte waiting";
    b.s->apb0.dma_idle = 1;
    b.clock();
    EXPECT_EQ(c.ocd_state, kOcdStop) << "the waiting byte is offered";
    EXPECT_FALSE(c.dbg_out_valid_n);
    b.clock();
    EXPECT_EQ(c.ocd_state, kOcdStop) << "the byte is on the link";
    b.clock();
    EXPECT_EQ(c.ocd_state, kOcdSettle);
    for (int i = 0; i < 100 && c.ocd_hcmd != 0; ++i) b.clock();
    EXPECT_EQ(c.ocd_hcmd, 0);
    EXPECT_EQ(c.ocd_hreg_result, kOcdIdentification);
    EXPECT_EQ(c.hart_halted, 0xF);
}

TEST(OcdHartCommands, OnlyReadWriteAndSelectAreTaken) {
    for (IData cmd : {0xA5u, 0x62u, 0x76u, 0x00u}) {
        OcdBench b;
        Hart h{b};
        h.write(0, 0x200, cmd);
        b.run(3);
        EXPECT_EQ(b.c.ocd_hcmd, 0) << std::hex << cmd;
    }
    // Device-11 writes at other offsets (below and beside its three registers, and offsets that match
    // one of them in their low 12 bits only) change none of them.
    for (IData offset : {0x000u, 0x20Cu, 0x1200u, 0x1204u, 0x1208u}) {
        OcdBench b;
        Hart h{b};
        h.write(0, offset, 0x6D);
        b.run(3);
        EXPECT_EQ(b.c.ocd_hcmd, 0) << std::hex << offset;
        EXPECT_EQ(b.c.ocd_hreg_addr, 0u) << std::hex << offset;
        EXPECT_EQ(b.c.ocd_hreg_data, 0u) << std::hex << offset;
    }
    // Two harts in the same clock: the higher-numbered hart's command wins.
    OcdBench b;
    b.c.dev11_wr = 0x6;
    b.c.local_bus_addr[1] = b.c.local_bus_addr[2] = 0xF00B0200;
    b.c.local_bus_wdata[1] = 0x6D;
    b.c.local_bus_wdata[2] = 0xA0;
    b.clock();
    b.c.dev11_wr = 0;
    b.clock();
    EXPECT_EQ(b.c.ocd_hcmd, 0xA0);
}

// A hart writes its data register at every clock while the client's command is decoded and answered
// in run mode: each write is in the register from the clock after it, the write in the clock that
// decodes the command byte too, and the client's reply is the command's own.
TEST(OcdHartCommands, RegisterWritesAtEveryClockOfAClientsCommandAllLand) {
    struct Row {
        std::uint8_t cmd;
        Bytes reply;
    };
    const Row rows[] = {{0x76, OcdBench::be(kOcdIdentification)}, {0x42, Bytes{ACK}}, {0x49, Bytes{ACK}},
                        {0xA2, Bytes{ACK}}};
    for (const Row& row : rows) {
        OcdBench b;
        const long first = b.clocks;
        long last = -1;
        b.before_edge = [&b, &row, first, &last] {
            last = b.clocks - first;
            if (last >= 2) {
                EXPECT_EQ(b.c.ocd_hreg_data, 0x5000u + last - 2) << std::hex << int(row.cmd) << ", clock " << std::dec << last;
            }
            b.c.dev11_wr = 0x2;
            b.c.local_bus_addr[1] = 0xF00B0208;
            b.c.local_bus_wdata[1] = static_cast<IData>(0x5000 + last);
        };
        EXPECT_EQ(b.transact({row.cmd}), row.reply) << std::hex << int(row.cmd);
        b.before_edge = nullptr;
        b.c.dev11_wr = 0;
        b.clock();
        EXPECT_EQ(b.c.ocd_hreg_data, 0x5000u + last) << std::hex << int(row.cmd);
        EXPECT_GE(last, 80) << std::hex << int(row.cmd);
    }
}

}  // namespace
