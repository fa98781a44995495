// Data cache: hits, line refills, way choice, snoop invalidation, the sweep and device 7.
#include <cstring>
#include <vector>

#include "mac_harness.h"

namespace {

constexpr IData kLineA = 0x40001234;           // set 8, word 13
constexpr IData kLineB = kLineA + 0x800;       // same set, another tag
constexpr IData kLineC = kLineA + 0x1000;
constexpr int kSet = (kLineA >> 6) & 31;

IData tag_of(IData addr) { return ((addr >> 11) << 1) | 1; }

// A harness with the cache enabled through device 7.
struct Cache : MacHarness {
    explicit Cache(int hart) : MacHarness(hart) {
        dev7_write(0x2000, 1);
        edge();
    }
    // One load of the hart: presented for one cycle, then edges until the controller is ready.
    int load(IData addr, bool dword = false) {
        present_load(addr, dword);
        edge();
        idle();
        int n = 1;
        if (!ready_out()) n += run_until_ready();
        return n;
    }
};

TEST(DataCache, MissRefillsTheLineWithOneBurstThenHits) {
    Cache h(0);
    Vtestbench_processor_core& c = h.c;
    ASSERT_EQ(c.mac_cache_enable[0], 1);

    h.present_load(kLineA);
    h.edge();
    h.idle();
    EXPECT_EQ(c.mac_state[0], 2);
    EXPECT_FALSE(h.ready_out());
    h.edge();  // the burst starts at the line's first byte with the requested word index
    EXPECT_TRUE(MacHarness::get(c.mac_bus_req_out, 0));
    EXPECT_TRUE(MacHarness::get(c.mac_bus_burst_out, 0));
    EXPECT_EQ(c.mac_bus_type_out[0], 7);
    EXPECT_EQ(c.mac_bus_addr_out[0], kLineA & ~0x3Fu);
    EXPECT_EQ(c.mac_bus_word_out[0], 13);

    int beats = 0, load_done_cycles = 0, edges = 0;
    while (!h.ready_out() && edges < 60) {
        h.edge();
        ++edges;
        beats += MacHarness::get(c.sys_bus_active_d, 0);
        load_done_cycles += h.load_done();
        if (beats < 16) {
            EXPECT_TRUE(MacHarness::get(c.mac_bus_req_out, 0));
            EXPECT_EQ(c.mac_bus_addr_out[0], kLineA & ~0x3Fu);  // a beat every cycle: no word step
        } else if (!c.mac_fill_done[0] && c.mac_state[0] == 2) {
            EXPECT_FALSE(MacHarness::get(c.mac_bus_req_out, 0));  // exactly 16 beats
            EXPECT_EQ(c.mac_beat_count[0], 16);
        }
    }
    EXPECT_EQ(h.bursts, 1);
    EXPECT_EQ(load_done_cycles, 1);
    EXPECT_EQ(c.mac_state[0], 0);
    EXPECT_EQ(c.mac_bus_type_out[0], 0);
    // The first fill goes to way 0: tag valid, the line's words in order from word 0.
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA));
    EXPECT_EQ(h.tags[1][kSet], 0u);
    for (int w = 0; w < 16; ++w)
        EXPECT_EQ(h.data[kSet * 16 + w][0], bus_word_at((kLineA & ~0x3Fu) + 4u * w)) << "word " << w;

    // A 32-bit load hit completes in one edge without a bus transfer.
    h.present_load(kLineA + 8);
    ASSERT_EQ(c.mem_tag_hit[0], 1);
    h.edge();
    h.idle();
    EXPECT_TRUE(h.load_done());
    EXPECT_TRUE(h.ready_out());
    EXPECT_EQ(c.mac_state[0], 0);
    h.edges(3);
    EXPECT_EQ(h.bursts, 1);
}

TEST(DataCache, BurstAddressStepsOnlyAfterABeatWasMissed) {
    Cache h(1);
    Vtestbench_processor_core& c = h.c;
    h.burst_gap = 1;  // no beat in the clock after the request
    h.present_load(kLineA);
    h.edge();
    h.idle();
    h.edge();
    EXPECT_EQ(c.mac_addr_step[1], 0);
    h.edge();  // no beat accepted: the word step is enabled
    EXPECT_EQ(c.mac_addr_step[1], 1);
    EXPECT_EQ(c.mac_bus_addr_out[1], kLineA & ~0x3Fu);
    for (int b = 1; b <= 3; ++b) {
        h.edge();  // each accepted beat steps the word index
        EXPECT_EQ(c.mac_bus_addr_out[1], (kLineA & ~0x3Fu) + 4u * b);
    }
    h.run_until_ready();
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA));
}

// The word step is enabled only by a beat missed after an even number of beats; a burst that
// misses only the clock of its fifteenth beat goes on at the line's first byte to the end, and the
// words after the missed clock still land in their places in the line.
TEST(DataCache, BurstMissingOnlyTheFifteenthBeatTakesNoWordStep) {
    Cache h(3);
    h.pause_at_beat = 14;
    h.present_load(kLineA);
    h.edge();
    h.idle();
    h.run_until_ready();
    ASSERT_EQ(h.beat_addrs.size(), 16u);
    for (unsigned b = 0; b < 16; ++b) EXPECT_EQ(h.beat_addrs[b], kLineA & ~0x3Fu) << "beat " << b;
    EXPECT_EQ(h.c.mac_addr_step[3], 0);
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA));
    for (int w = 0; w < 16; ++w)
        EXPECT_EQ(h.data[kSet * 16 + w][0], bus_word_at((kLineA & ~0x3Fu) + 4u * w)) << "word " << w;
}

// The bus shows its accept vector as a level that is already 1 before the request is granted;
// only the clocks in which the hart's transfer is in its data phase are beats. With the bus's
// grant latency (request captured, then granted) the controller presents the line's words in
// order, one per beat, and stops after the sixteenth.
TEST(DataCache, BurstCountsOnlyBeatsOfItsOwnTransfer) {
    Cache h(2);
    Vtestbench_processor_core& c = h.c;
    h.burst_gap = 2;
    h.present_load(kLineA);
    h.edge();
    h.idle();
    h.run_until_ready();
    ASSERT_EQ(h.beat_addrs.size(), 16u);
    for (unsigned b = 0; b < 16; ++b)
        EXPECT_EQ(h.beat_addrs[b], (kLineA & ~0x3Fu) + 4u * b) << "beat " << b;
    EXPECT_EQ(c.mac_state[2], 0);
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA));
}

// An atomic is read as a 16-beat burst while the bus holds its accept bit at 0; the burst still
// ends after sixteen beats (so the bus can go on to the write-back), the load completes once,
// and the controller waits for the master-ready bit before it is idle again.
TEST(DataCache, AtomicBurstEndsAfterSixteenBeatsAndWaitsForTheBus) {
    Cache h(3);
    Vtestbench_processor_core& c = h.c;
    h.burst_gap = 2;
    h.present_load(kLineA + 8, false, /*amo=*/2);
    h.edge();
    h.idle();
    EXPECT_EQ(c.mac_state[3], 2);
    h.edge();  // the burst starts
    ASSERT_TRUE(c.mac_fill_active[3]);
    h.ready = false;  // the bus is busy with the atomic until it reports the master ready
    int load_done = 0, edges = 0;
    while (h.beat_addrs.size() < 16 || c.mac_fill_active[3]) {
        h.edge();
        load_done += h.load_done();
        ASSERT_LT(++edges, 60) << "the atomic's burst never ends";
    }
    EXPECT_FALSE(MacHarness::get(c.mac_bus_req_out, 3));
    EXPECT_EQ(c.mac_bus_addr_out[3], kLineA + 8);  // the write-back address is the atomic's own
    for (unsigned b = 0; b < 16; ++b) EXPECT_EQ(h.beat_addrs[b], (kLineA & ~0x3Fu) + 4u * b) << "beat " << b;
    h.edges(3);
    EXPECT_FALSE(h.ready_out());
    h.ready = true;
    h.run_until_ready(10);
    EXPECT_TRUE(h.ready_out());
    EXPECT_EQ(c.mac_state[3], 0);
    EXPECT_EQ(h.bursts, 1);
    EXPECT_EQ(load_done, 1);
}

// An atomic's write-back answered with a bus error: the master-ready bit and the error in one clock
// end the atomic with a second load completion and the atomic-error output set (the read's own
// error output stays clear); the next request, a load or an invalidate-all, clears it. A clean
// write-back completes the atomic once and reports no error.
TEST(DataCache, AtomicWriteBackErrorIsReportedWhenTheBusIsReady) {
    Cache h(3);
    Vtestbench_processor_core& c = h.c;
    const struct {
        bool error;
        IData clear_with;  // 0: a load, else the device-7 offset written
    } rounds[] = {{true, 0}, {true, 0x2004}, {false, 0}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(::testing::Message() << "error " << r.error << " cleared by " << r.clear_with);
        h.ready = true;
        h.present_load(kLineA + 8, false, /*amo=*/2);
        h.edge();
        h.idle();
        h.edge();  // the burst starts
        h.ready = false;
        int load_done = 0;
        const size_t beats = h.beat_addrs.size();
        for (int edges = 0; (h.beat_addrs.size() < beats + 16 || c.mac_fill_active[3]) && edges < 60; ++edges) {
            h.edge();
            load_done += h.load_done();
        }
        h.edges(2);
        ASSERT_EQ(load_done, 1);
        ASSERT_EQ(c.mac_state[3], 2);
        EXPECT_FALSE(MacHarness::get(c.mac_amo_error_out, 3));
        MacHarness::set(c.sys_bus_err, 3, r.error);  // the bus reports the write-back failed
        h.edge();
        EXPECT_FALSE(h.load_done());  // not before the master-ready bit
        EXPECT_EQ(c.mac_state[3], 2);
        h.ready = true;
        h.edge();
        MacHarness::set(c.sys_bus_err, 3, false);
        EXPECT_EQ(h.load_done(), r.error);
        EXPECT_EQ(c.mac_state[3], 0);
        EXPECT_TRUE(h.ready_out());
        EXPECT_EQ(MacHarness::get(c.mac_amo_error_out, 3), r.error);
        EXPECT_FALSE(MacHarness::get(c.mac_error_out, 3));
        h.edges(2);
        EXPECT_EQ(MacHarness::get(c.mac_amo_error_out, 3), r.error);
        EXPECT_FALSE(h.load_done());
        if (r.clear_with) {
            h.dev7_write(r.clear_with, 1);
            h.run_until_ready();
        } else {
            h.load(kLineA);
        }
        EXPECT_FALSE(MacHarness::get(c.mac_amo_error_out, 3));
        EXPECT_FALSE(MacHarness::get(c.mac_error_out, 3));
    }
}

// A reset in the middle of an atomic's burst (a read with the atomic code and the reservation
// bit) clears every request output the bus sees, the transfer code with them, and the data-array
// write lanes of the word that arrived just before it; after it the controller starts no transfer
// of its own.
TEST(DataCache, ResetInABurstClearsEveryRequestOutput) {
    Cache h(2);
    Vtestbench_processor_core& c = h.c;
    h.present_load(kLineA + 8, false, /*amo=*/2, /*lr=*/true);
    h.edge();
    h.idle();
    h.edges(4);  // the burst is under way
    ASSERT_TRUE(MacHarness::get(c.mac_bus_req_out, 2));
    ASSERT_EQ(c.mac_bus_type_out[2], 7);
    ASSERT_NE(c.mac_bus_amo_out[2], 0);
    ASSERT_TRUE(MacHarness::get(c.mac_bus_lr_out, 2));
    ASSERT_NE(c.mac_fill_lanes[2], 0);  // a word of the line is being written
    c.hart_mem_rstn[2] = 0;
    h.eval_blocks();
    c.hart_mem_rstn[2] = 1;
    const struct {
        const char* name;
        unsigned value;
    } outputs[] = {
        {"request", MacHarness::get(c.mac_bus_req_out, 2)},
        {"burst", MacHarness::get(c.mac_bus_burst_out, 2)},
        {"reservation", MacHarness::get(c.mac_bus_lr_out, 2)},
        {"conditional", MacHarness::get(c.mac_bus_sc_out, 2)},
        {"transfer code", c.mac_bus_type_out[2]},
        {"atomic code", c.mac_bus_amo_out[2]},
        {"address", c.mac_bus_addr_out[2]},
        {"word index", c.mac_bus_word_out[2]},
        {"byte enables", c.mac_bus_be_out[2]},
    };
    for (const auto& o : outputs) EXPECT_EQ(o.value, 0u) << o.name;
    EXPECT_EQ(c.mac_fill_lanes[2], 0) << "data-array write lanes";
    const int bursts = h.bursts;
    h.edges(5);
    EXPECT_EQ(c.mac_bus_type_out[2], 0);
    EXPECT_FALSE(MacHarness::get(c.mac_bus_req_out, 2));
    EXPECT_EQ(h.bursts, bursts);
    EXPECT_TRUE(h.writes.empty());
}

// A bus error on one beat of a fill: the load still completes once, with the error output set in
// its completion cycle, and the line's tag is written invalid, so the next load of it reads the bus
// again. The error stays reported until the next request: a load hit clears it, and the refill
// after it, whose beats are clean, reports none.
TEST(DataCache, BusErrorOnAFillBeatIsReportedAndLeavesTheLineUncached) {
    Cache h(0);
    Vtestbench_processor_core& c = h.c;
    h.load(kLineB);  // way 0, clean
    ASSERT_EQ(h.tags[0][kSet], tag_of(kLineB));
    ASSERT_FALSE(MacHarness::get(c.mac_error_out, 0));
    h.present_load(kLineA);
    h.edge();
    h.idle();
    for (int guard = 0; h.beat_addrs.size() < 16 + 5 && guard < 20; ++guard) h.edge();
    MacHarness::set(c.sys_bus_err, 0, true);  // the sixth beat of the second fill answers with an error
    h.edge();
    MacHarness::set(c.sys_bus_err, 0, false);
    ASSERT_EQ(h.beat_addrs.size(), 16u + 6u);
    int load_done = 0, error_at_done = 0;
    for (int edges = 0; !h.ready_out() && edges < 60; ++edges) {
        h.edge();
        load_done += h.load_done();
        error_at_done += h.load_done() && MacHarness::get(c.mac_error_out, 0);
    }
    EXPECT_EQ(load_done, 1);
    EXPECT_EQ(error_at_done, 1);
    EXPECT_TRUE(MacHarness::get(c.mac_error_out, 0));
    EXPECT_FALSE(MacHarness::get(c.mac_amo_error_out, 0));
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineB));
    EXPECT_EQ(h.tags[1][kSet], tag_of(kLineA) & ~1u);
    h.edges(3);
    EXPECT_TRUE(MacHarness::get(c.mac_error_out, 0));  // kept until the next request

    h.present_load(kLineB + 4);  // a hit
    h.edge();
    h.idle();
    EXPECT_TRUE(h.load_done());
    EXPECT_FALSE(MacHarness::get(c.mac_error_out, 0));
    h.load(kLineA);
    EXPECT_EQ(h.bursts, 3);
    EXPECT_FALSE(MacHarness::get(c.mac_error_out, 0));
    EXPECT_EQ(h.tags[0][kSet] | h.tags[1][kSet], tag_of(kLineA) | tag_of(kLineB));

    // A fill answered with errors throughout, then an invalidate-all: the sweep clears the error.
    MacHarness::set(c.sys_bus_err, 0, true);
    h.load(kLineC);
    MacHarness::set(c.sys_bus_err, 0, false);
    EXPECT_TRUE(MacHarness::get(c.mac_error_out, 0));
    h.dev7_write(0x2004, 1);
    h.run_until_ready();
    EXPECT_FALSE(MacHarness::get(c.mac_error_out, 0));
}

// A reset of the controller in a fill whose beat had a bus error ends that fill and its error: the
// next fill after the reset (the cache is off then, so the load fills again), with clean beats,
// completes without one.
TEST(DataCache, ResetInAFillAfterABusErrorLeavesTheNextFillClean) {
    Cache h(1);
    Vtestbench_processor_core& c = h.c;
    h.present_load(kLineA);
    h.edge();
    h.idle();
    for (int guard = 0; h.beat_addrs.size() < 3 && guard < 20; ++guard) h.edge();
    MacHarness::set(c.sys_bus_err, 1, true);  // the fourth beat answers with an error
    h.edge();
    MacHarness::set(c.sys_bus_err, 1, false);
    h.edges(2);
    ASSERT_EQ(c.mac_state[1], 2);  // still filling
    c.hart_mem_rstn[1] = 0;
    h.eval_blocks();
    c.hart_mem_rstn[1] = 1;
    h.edges(16);  // the bus's last beats of the burst pass
    ASSERT_FALSE(MacHarness::get(c.mac_error_out, 1));

    const int bursts = h.bursts;
    h.present_load(kLineB);
    h.edge();
    h.idle();
    int load_done = 0, error_at_done = 0;
    for (int edges = 0; !h.ready_out() && edges < 60; ++edges) {
        h.edge();
        load_done += h.load_done();
        error_at_done += h.load_done() && MacHarness::get(c.mac_error_out, 1);
    }
    EXPECT_EQ(h.bursts, bursts + 1);
    EXPECT_EQ(load_done, 1);
    EXPECT_EQ(error_at_done, 0);
    EXPECT_FALSE(MacHarness::get(c.mac_error_out, 1));
}

TEST(DataCache, WayChoiceFollowsTheGeneratorAcrossFills) {
    Cache h(1);
    h.load(kLineA);  // generator's first way: 1 (way 0)
    h.load(kLineB);  // then 2 (way 1)
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA));
    EXPECT_EQ(h.tags[1][kSet], tag_of(kLineB));
    h.load(kLineC);  // then 2 again: replaces line B
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA));
    EXPECT_EQ(h.tags[1][kSet], tag_of(kLineC));
    EXPECT_EQ(h.bursts, 3);
    h.load(kLineA);
    h.load(kLineC);
    EXPECT_EQ(h.bursts, 3);  // both still cached
}

// A load-reserved always reads its line from the bus, even on a hit, and refills the way that
// already holds the line, not the one the generator offers: the other line of the set stays
// cached.
TEST(DataCache, LoadReservedRefillsTheWayThatHoldsItsLine) {
    Cache h(2);
    h.load(kLineA);  // way 0
    h.load(kLineB);  // way 1; the generator offers way 1 again next
    ASSERT_EQ(h.tags[0][kSet], tag_of(kLineA));
    ASSERT_EQ(h.tags[1][kSet], tag_of(kLineB));
    h.present_load(kLineA + 8, false, 0, /*lr=*/true);
    ASSERT_EQ(h.c.mem_tag_hit[2], 1);
    h.edge();
    h.idle();
    h.run_until_ready();
    EXPECT_EQ(h.bursts, 3);
    EXPECT_EQ(h.burst_lr, (std::vector<bool>{false, false, true}));  // only its burst asks for the reservation
    EXPECT_FALSE(MacHarness::get(h.c.mac_bus_lr_out, 2));            // dropped with the fill's end
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA));
    EXPECT_EQ(h.tags[1][kSet], tag_of(kLineB));
    h.load(kLineB);
    EXPECT_EQ(h.bursts, 3);
}

TEST(DataCache, WayGeneratorStepsOnlyOnCompletedFillsAndRepeatsAfterFifteen) {
    MacHarness h(2);
    Vtestbench_processor_core& c = h.c;
    EXPECT_EQ(c.mac_way_lfsr[2], 0x0E);
    EXPECT_EQ(c.mac_fill_way[2], 1);
    h.edges(5);
    EXPECT_EQ(c.mac_way_lfsr[2], 0x0E);  // no fill, no step

    const int kWays[15] = {1, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 1, 2, 1, 2};
    int seen[16];
    seen[0] = c.mac_fill_way[2];
    for (int i = 1; i <= 15; ++i) {
        c.mac_fill_done[2] = 1;
        h.edge();
        seen[i] = c.mac_fill_way[2];
    }
    for (int i = 0; i < 15; ++i) EXPECT_EQ(seen[i], kWays[i]) << "fill " << i;
    EXPECT_EQ(seen[15], kWays[0]);
    EXPECT_EQ(c.mac_way_lfsr[2], 0x0E);
}

// The hart's datapath registers run between the controller's two halves and load the way of the
// completed fill in the edge that ends the fill-done cycle: until the late half has run, that
// edge must still show the way the fill was written into.
TEST(DataCache, FillWayHoldsUntilTheLateHalfOfTheFillDoneEdge) {
    MacHarness h(1);
    Vtestbench_processor_core& c = h.c;
    ASSERT_EQ(c.mac_fill_way[1], 1);
    c.mac_fill_done[1] = 1;
    MacHarness::entry_select(h.syms, 1);
    EXPECT_EQ(c.mac_fill_way[1], 1);
    EXPECT_EQ(c.mac_way_lfsr[1], 0x0E);
    MacHarness::mem_access(h.syms, 1);
    EXPECT_EQ(c.mac_fill_way[1], 2);
    EXPECT_EQ(c.mac_way_lfsr[1], 0x87);
}

TEST(DataCache, DisabledCacheMissesEveryLoadAndWritesNoValidTag) {
    MacHarness h(3);
    h.present_load(kLineA);
    h.edge();
    h.idle();
    h.run_until_ready();
    EXPECT_EQ((h.tags[0][kSet] | h.tags[1][kSet]) & 1u, 0u);
    h.present_load(kLineA);
    h.edge();
    h.idle();
    h.run_until_ready();
    EXPECT_EQ(h.bursts, 2);
}

// A line cached with the cache on, then fills of another line of its set with the cache off (they
// write the data array of the way they take): once the cache is on again, a way whose tag still
// names the first line holds that line's words, and a load of it reads them.
TEST(DataCache, FillWithTheCacheOffLeavesNoTagOverAnotherLinesWords) {
    Cache h(1);
    Vtestbench_processor_core& c = h.c;
    h.load(kLineA);
    ASSERT_EQ(h.tags[0][kSet], tag_of(kLineA));
    h.dev7_write(0x2000, 0);
    h.edge();
    for (int i = 0; i < 4; ++i) h.load(kLineB);
    h.dev7_write(0x2000, 1);
    h.edge();
    for (int way = 0; way < 2; ++way) {
        if (h.tags[way][kSet] != tag_of(kLineA)) continue;
        for (int w = 0; w < 16; ++w)
            EXPECT_EQ(h.data[kSet * 16 + w][way], bus_word_at((kLineA & ~0x3Fu) + 4u * w)) << "way " << way << " word " << w;
    }
    // The fills took both ways, the first line's among them.
    EXPECT_EQ(h.data[kSet * 16][0], bus_word_at(kLineB & ~0x3Fu));
    EXPECT_EQ(h.data[kSet * 16][1], bus_word_at(kLineB & ~0x3Fu));
    EXPECT_EQ(c.mac_state[1], 0);
}

TEST(DataCache, DoublewordLoadHitTakesTwoEdgesAndKeepsTheLowWord) {
    Cache h(0);
    Vtestbench_processor_core& c = h.c;
    h.load(kLineA);
    c.hart_512e_rdata_lo[0] = 0x11111111;
    c.hart_512e_rdata_hi[0] = 0x22222222;
    c.mem_refill_way[0] = 1;

    h.present_load(kLineA & ~7u, true);
    h.edge();
    h.idle();
    EXPECT_EQ(c.mac_state[0], 6);
    EXPECT_EQ(c.mac_addr[0], (kLineA & ~7u) | 4);
    EXPECT_TRUE(h.load_done());  // after both edges
    EXPECT_FALSE(h.ready_out());
    EXPECT_EQ(c.mac_load_word_out[0], 0u);
    h.edge();
    EXPECT_TRUE(h.load_done());
    EXPECT_TRUE(h.ready_out());
    EXPECT_EQ(c.mac_load_word_out[0], 0x11111111u);
    EXPECT_EQ(h.bursts, 1);
}

// A doubleword load that misses: one burst refills the line, the fill's completion is the low
// word's, and the clock after it reads the high word (at the address's upper word) from the way
// the bank names, the upper half of the word pair for way 1.
TEST(DataCache, DoublewordLoadMissRefillsThenReadsTheHighWordFromTheFilledWay) {
    Cache h(2);
    Vtestbench_processor_core& c = h.c;
    c.hart_512e_rdata_lo[2] = 0x11111111;
    c.hart_512e_rdata_hi[2] = 0x22222222;
    c.mem_refill_way[2] = 2;
    h.present_load(kLineA & ~7u, true);
    h.edge();
    h.idle();
    int load_done = 0, edges = 0;
    while (c.mac_state[2] != 6 && edges < 60) {
        h.edge();
        ++edges;
        load_done += h.load_done();
    }
    EXPECT_EQ(load_done, 1);
    EXPECT_EQ(c.mac_addr[2], (kLineA & ~7u) | 4);
    EXPECT_FALSE(h.ready_out());
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA));
    h.edge();
    EXPECT_TRUE(h.load_done());
    EXPECT_TRUE(h.ready_out());
    EXPECT_EQ(c.mac_state[2], 0);
    EXPECT_EQ(c.mac_load_word_out[2], 0x22222222u);
    h.edges(2);
    EXPECT_FALSE(h.load_done());
    EXPECT_EQ(h.bursts, 1);
}

// A doubleword store to a cached line: in the clock after its request the controller hands the
// high word, its data-array index (the line's set and the high word's place in it) and the way
// that holds the line to the bank's write port, for that one clock. A doubleword store that
// misses, or any with the cache off (even where a tag still names the line), names no way.
TEST(DataCache, DoublewordStoreHitHandsItsHighWordToTheWayHoldingTheLine) {
    constexpr IData kHigh = 0x600DF00D;
    Cache h(1);
    Vtestbench_processor_core& c = h.c;
    MacHarness::set(c.icache_enable, 1, true);
    h.load(kLineA);  // way 0
    h.load(kLineB);  // way 1
    const int kHighIndex = kSet * 16 + (((kLineB & ~7u) | 4) >> 2 & 15);
    const struct {
        IData addr;
        bool cache_on;
        CData ways;
    } cases[] = {
        {kLineB & ~7u, true, 2},
        {kLineA & ~7u, true, 1},
        {kLineC & ~7u, true, 0},
        {kLineB & ~7u, false, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << t.addr << " cache " << t.cache_on);
        h.dev7_write(0x2000, t.cache_on);
        h.edge();
        h.present_store(t.addr, 0x1234);
        MacHarness::set(c.ldst_req_dword, 1, true);
        c.ldst_req_wdata_hi[1] = kHigh;
        h.edge();
        h.idle();
        EXPECT_EQ(c.mac_store64_ways[1], t.ways);
        EXPECT_EQ(c.mac_data_word[1], kHigh);
        EXPECT_EQ(c.mac_data_index[1], kHighIndex);
        h.edge();
        EXPECT_EQ(c.mac_store64_ways[1], 0);
        h.edges(20);
        ASSERT_GE(h.writes.size(), 2u);
        EXPECT_EQ(h.writes[h.writes.size() - 2], (MacWrite{t.addr, 0x1234, 0xF}));
        EXPECT_EQ(h.writes.back(), (MacWrite{t.addr | 4, kHigh, 0xF}));
    }
}

// A reset in the clock of a doubleword hit's second half ends that half: after it, a store (with
// the cache off after the reset, it waits for its write) runs without a load completion.
TEST(DataCache, ResetInADoublewordHitsSecondHalfLeavesNoLoadCompletionBehind) {
    Cache h(0);
    Vtestbench_processor_core& c = h.c;
    h.load(kLineA);
    h.present_load(kLineA & ~7u, true);
    h.edge();
    h.idle();
    ASSERT_EQ(c.mac_state[0], 6);
    c.hart_mem_rstn[0] = 0;
    h.edge();
    c.hart_mem_rstn[0] = 1;
    EXPECT_FALSE(h.load_done());
    EXPECT_TRUE(h.ready_out());

    h.present_store(0x40000010, 0x11111111);
    h.edge();
    h.idle();
    int load_done_cycles = 0;
    for (int i = 0; i < 20; ++i) {
        h.edge();
        load_done_cycles += h.load_done();
    }
    EXPECT_EQ(load_done_cycles, 0);
    ASSERT_EQ(h.writes.size(), 1u);
    EXPECT_EQ(h.writes[0], (MacWrite{0x40000010, 0x11111111, 0xF}));
    EXPECT_TRUE(h.ready_out());
}

TEST(DataCache, ForeignWriteInvalidatesTheLineButOwnWritesDoNot) {
    Cache h(2);
    Vtestbench_processor_core& c = h.c;
    h.load(kLineA);
    ASSERT_EQ(h.tags[0][kSet], tag_of(kLineA));

    // The hart's own controller writes the line: not snooped.
    c.sys_req_grant = 1u << 2;
    c.ram_port_write = 1;
    c.ram_addr = kLineA;
    h.edge();
    c.ram_port_write = 0;
    h.edges(6);
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA));

    // Another master writes a word of the line: capture, tag read, compare, invalidation.
    c.sys_req_grant = 1u << 7;
    c.ram_port_write = 1;
    c.ram_addr = (kLineA & ~0x3Fu) + 0x20;
    h.edge();
    c.ram_port_write = 0;
    EXPECT_EQ(c.mac_snoop_pending[2], 1);
    h.edge();
    EXPECT_TRUE(MacHarness::get(c.mac_tag_read_out, 2));
    EXPECT_EQ(c.mac_tag_index_out[2], kSet);
    h.edge();
    EXPECT_EQ(c.mac_cmp_valid[2], 1);
    h.edge();
    EXPECT_EQ(c.mac_tag_inval_we_out[2], 1);
    EXPECT_EQ(c.mac_tag_index_out[2], kSet);
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA));
    h.edge();
    EXPECT_EQ(h.tags[0][kSet], 0u);
    // The invalidation is kept for the lookup path's forwarding.
    EXPECT_EQ(c.mac_tag_fwd_ways[2], 1);
    EXPECT_EQ(c.mac_tag_fwd_set[2], kSet);

    h.load(kLineA);
    EXPECT_EQ(h.bursts, 2);
}

// Another master's write invalidates only a way whose valid tag names the written line: with two
// lines of one set cached, a write to either clears that line's way alone, and a write to a third
// line of the set (among them each line whose tag differs from the first line's in one bit alone),
// or to the same tag in another set, clears neither. Each way's tag is compared in full: with one way
// holding a line one tag bit above the other's, a write to either line clears its own way alone.
TEST(DataCache, ForeignWriteInvalidatesOnlyTheWayHoldingItsLine) {
    constexpr IData kLineD = kLineA ^ 0x2000;  // the same set, tag bit 2 set where the first line's is clear
    struct Case {
        IData addr;
        IData way0, way1;  // the tags left
        IData first = kLineA, second = kLineB;  // the lines cached, in ways 0 and 1
    };
    std::vector<Case> cases = {
        {kLineA - 0x10, 0, tag_of(kLineB)},
        {kLineB - 0x30, tag_of(kLineA), 0},
        {kLineC, tag_of(kLineA), tag_of(kLineB)},
        {kLineA + 0x40, tag_of(kLineA), tag_of(kLineB)},
        {kLineB - 0x40, tag_of(kLineA), tag_of(kLineB)},
    };
    for (int b = 12; b < 32; ++b) cases.push_back({kLineA ^ (1u << b), tag_of(kLineA), tag_of(kLineB)});
    cases.push_back({kLineA + 8, 0, tag_of(kLineD), kLineA, kLineD});
    cases.push_back({kLineD - 8, tag_of(kLineA), 0, kLineA, kLineD});
    cases.push_back({kLineA + 8, tag_of(kLineD), 0, kLineD, kLineA});
    cases.push_back({kLineD - 8, 0, tag_of(kLineA), kLineD, kLineA});
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << t.addr);
        Cache h(3);
        Vtestbench_processor_core& c = h.c;
        h.load(t.first);
        h.load(t.second);
        ASSERT_EQ(h.tags[0][kSet], tag_of(t.first));
        ASSERT_EQ(h.tags[1][kSet], tag_of(t.second));
        c.sys_req_grant = 1u << 5;
        c.ram_port_write = 1;
        c.ram_addr = t.addr;
        h.edge();
        c.ram_port_write = 0;
        h.edges(6);
        EXPECT_EQ(h.tags[0][kSet], t.way0);
        EXPECT_EQ(h.tags[1][kSet], t.way1);
    }
}

// A way whose tag names a line but is not valid (written by fills with the cache off) holds nothing
// for a snoop: another master's write to that line, once the cache is on, rewrites neither way's tag
// and leaves no invalidation for the lookup path to forward; the next load of the line refills it.
TEST(DataCache, ForeignWriteLeavesAnInvalidWayThatNamesItsLine) {
    Cache h(0);
    Vtestbench_processor_core& c = h.c;
    h.dev7_write(0x2000, 0);
    h.edge();
    for (int i = 0; i < 4; ++i) h.load(kLineA);
    const IData invalid = tag_of(kLineA) & ~1u;
    ASSERT_EQ(h.tags[0][kSet], invalid);
    ASSERT_EQ(h.tags[1][kSet], invalid);
    h.dev7_write(0x2000, 1);
    h.edge();
    c.sys_req_grant = 1u << 6;
    c.ram_port_write = 1;
    c.ram_addr = kLineA;
    h.edge();
    c.ram_port_write = 0;
    for (int i = 0; i < 6; ++i) {
        h.edge();
        EXPECT_EQ(c.mac_tag_inval_we_out[0], 0) << "edge " << i;
    }
    EXPECT_EQ(h.tags[0][kSet], invalid);
    EXPECT_EQ(h.tags[1][kSet], invalid);
    EXPECT_EQ(c.mac_tag_fwd_ways[0], 0);
    const int bursts = h.bursts;
    h.load(kLineA);
    EXPECT_EQ(h.bursts, bursts + 1);
}

// The lookup path's block tags while the bank's lookup port may still show a tag that a snoop has
// just invalidated: the controller forwards the invalidation (the way reads invalid in that set)
// until a fill writes a tag, and a reset of the controller drops it, so that after the reset every
// set, set 0 among them, reads the bank's tags.
TEST(DataCache, InvalidationForwardedToTheLookupLastsUntilAFillOrAReset) {
    Cache h(2);
    Vtestbench_processor_core& c = h.c;
    const auto block_tags = [&](int set, IData bank0, IData bank1) {
        c.mem_tag_idx[2] = static_cast<CData>(set);
        c.hart_tag_rdata_a0[2] = bank0;
        c.hart_tag_rdata_a1[2] = bank1;
        Vtestbench_processor_core::_multiclk__core__hart2_mem_block_tags(h.syms);
        return std::vector<IData>{c.mem_block_tag0[2], c.mem_block_tag1[2]};
    };
    const auto foreign_write = [&](IData addr) {
        c.sys_req_grant = 1u << 7;
        c.ram_port_write = 1;
        c.ram_addr = addr;
        h.edge();
        c.ram_port_write = 0;
        h.edges(6);
    };
    const IData kSet0Tag = tag_of(0x40000000), kStale = tag_of(kLineA), kOther = tag_of(kLineB);
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "dropped by a reset" : "dropped by a fill");
        h.load(kLineA);
        const int way = h.tags[0][kSet] == tag_of(kLineA) ? 0 : 1;
        ASSERT_EQ(h.tags[way][kSet], tag_of(kLineA));
        foreign_write(kLineA);
        ASSERT_EQ(h.tags[way][kSet], 0u);
        EXPECT_EQ(block_tags(kSet, kStale, kStale)[way], 0u);
        EXPECT_EQ(block_tags(kSet, kStale, kStale)[1 - way], kStale);
        EXPECT_EQ(block_tags(0, kSet0Tag, kOther), (std::vector<IData>{kSet0Tag, kOther}));
        if (reset) {
            c.hart_mem_rstn[2] = 0;
            h.edge();
            c.hart_mem_rstn[2] = 1;
            h.dev7_write(0x2000, 1);
            h.edge();
        } else {
            h.load(kLineC);
        }
        EXPECT_EQ(block_tags(kSet, kStale, kOther), (std::vector<IData>{kStale, kOther}));
        EXPECT_EQ(block_tags(0, kSet0Tag, kOther), (std::vector<IData>{kSet0Tag, kOther}));
    }
}

// The same snoop in a controller that skips its runs while it rests: a single foreign write
// followed by quiet clocks (no load, store or further write) still reaches the invalidation, and
// the next load of the line refills it.
TEST(DataCache, ForeignWriteBeforeQuietClocksStillInvalidatesTheLine) {
    Cache h(1);
    Vtestbench_processor_core& c = h.c;
    h.keep_stage_record = true;
    h.load(kLineA);
    ASSERT_EQ(h.tags[0][kSet], tag_of(kLineA));
    ASSERT_EQ(h.bursts, 1);

    c.sys_req_grant = 1u << 7;
    c.ram_port_write = 1;
    c.ram_addr = kLineA & ~3u;
    h.edge();
    c.ram_port_write = 0;
    h.edges(8);
    EXPECT_EQ(h.tags[0][kSet], 0u);

    h.load(kLineA);
    EXPECT_EQ(h.bursts, 2);
    EXPECT_EQ(h.tags[0][kSet] | h.tags[1][kSet], tag_of(kLineA));
}

TEST(DataCache, InvalidateAllSweepsEverySetAndHoldsTheController) {
    Cache h(1);
    Vtestbench_processor_core& c = h.c;
    for (int w = 0; w < 2; ++w)
        for (int s = 0; s < 32; ++s) h.tags[w][s] = tag_of(0x40000000u + 0x800u * w + 64u * s);

    h.dev7_write(0x2004, 0);
    EXPECT_EQ(c.mac_inval_request[1], 1);
    EXPECT_FALSE(h.ready_out());
    h.edge();  // state 0 accepts the request
    EXPECT_EQ(c.mac_state[1], 1);
    EXPECT_EQ(c.mac_cache_ready[1], 0);

    // A second request during the sweep is ignored.
    h.dev7_write(0x2004, 0);
    int sweep_edges = 1;
    int sets_written = c.mac_tag_inval_we_out[1] == 3;
    while (!c.mac_cache_ready[1] && sweep_edges < 60) {
        EXPECT_FALSE(h.ready_out());
        h.edge();
        ++sweep_edges;
        sets_written += c.mac_tag_inval_we_out[1] == 3;
    }
    EXPECT_EQ(sets_written, 32);
    EXPECT_EQ(sweep_edges, 34);  // 32 set writes, done at the 33rd, back to state 0 one edge later
    EXPECT_EQ(c.mac_state[1], 0);
    EXPECT_TRUE(h.ready_out());
    for (int w = 0; w < 2; ++w)
        for (int s = 0; s < 32; ++s) EXPECT_EQ(h.tags[w][s], 0u) << "way " << w << " set " << s;
    h.edges(3);
    EXPECT_EQ(c.mac_state[1], 0);
}

// An invalidate-all written while a fill runs (the debugger's core-local writes reach a hart's
// device 7 while the hart's load waits for its line) is kept until the fill has ended; the
// controller then sweeps every set, the line just filled with them, before it is ready again.
TEST(DataCache, InvalidateAllWrittenDuringAFillSweepsOnceTheFillHasEnded) {
    Cache h(1);
    Vtestbench_processor_core& c = h.c;
    for (int s = 0; s < 32; ++s) h.tags[1][s] = tag_of(0x40000800u + 64u * s);
    h.present_load(kLineA);
    h.edge();
    h.idle();
    h.edges(3);  // the burst is under way
    ASSERT_EQ(c.mac_state[1], 2);
    h.dev7_write(0x2004, 0);
    EXPECT_FALSE(h.ready_out());
    h.run_until_ready();
    EXPECT_EQ(h.bursts, 1);
    EXPECT_EQ(c.mac_cache_ready[1], 1);
    for (int w = 0; w < 2; ++w)
        for (int s = 0; s < 32; ++s) EXPECT_EQ(h.tags[w][s], 0u) << "way " << w << " set " << s;
}

// A controller that skips its idle clocks, against one that runs every block in full, with read
// words past a fill's sixteen: a word that lands as the load goes idle stays the fill path's word
// (it is taken again at every clock until the next load), so the controller is not at rest and
// the two agree clock by clock.
TEST(DataCache, ReadWordsPastTheFillKeepTheSkippingControllerWithTheFullOne) {
    for (int extra = 1; extra <= 3; ++extra) {
        Cache skipping(2), full(2);
        full.syms->runAllBlocks = true;
        skipping.keep_stage_record = true;
        Cache* both[] = {&skipping, &full};
        for (Cache* h : both) {
            h->present_load(kLineA);
            h->edge();
            h->idle();
        }
        bool added = false;
        for (int e = 0; e < 60; ++e) {
            for (Cache* h : both) {
                h->edge();
                if (!added && h->bursts == 1) h->beats_left += extra;  // the bus answers with more words
            }
            added = skipping.bursts == 1;
            const Vtestbench_processor_core &a = skipping.c, &b = full.c;
            ASSERT_EQ(a.mac_state[2], b.mac_state[2]) << "extra " << extra << " edge " << e;
            ASSERT_EQ(a.mac_load_idle[2], b.mac_load_idle[2]) << "extra " << extra << " edge " << e;
            ASSERT_EQ(a.mac_fill_wvalid[2], b.mac_fill_wvalid[2]) << "extra " << extra << " edge " << e;
            ASSERT_EQ(a.mac_fill_count[2], b.mac_fill_count[2]) << "extra " << extra << " edge " << e;
            ASSERT_EQ(a.mac_data_index[2], b.mac_data_index[2]) << "extra " << extra << " edge " << e;
            ASSERT_EQ(a.mac_fill_done[2], b.mac_fill_done[2]) << "extra " << extra << " edge " << e;
            ASSERT_EQ(a.mac_ready_out & 4, b.mac_ready_out & 4) << "extra " << extra << " edge " << e;
        }
        EXPECT_EQ(std::memcmp(skipping.tags, full.tags, sizeof full.tags), 0) << "extra " << extra;
        EXPECT_EQ(std::memcmp(skipping.data, full.data, sizeof full.data), 0) << "extra " << extra;
    }
}

// After an atomic, the controller puts its write word (the last store's low word) back on its
// write-data output once the high word of a doubleword store has been written; a controller that
// skips its idle clocks does so too, clock by clock with one that runs every block in full.
TEST(DataCache, WriteDataAfterADoublewordStoreKeepsTheSkippingControllerWithTheFullOne) {
    constexpr IData kLow = 0x0000ABCD, kHigh = 0x00001111;
    Cache skipping(1), full(1);
    full.syms->runAllBlocks = true;
    skipping.keep_stage_record = true;
    Cache* both[] = {&skipping, &full};
    for (Cache* h : both) {
        MacHarness::set(h->c.icache_enable, 1, true);  // the store does not wait in state 4
        h->present_load(kLineA + 8, false, /*amo=*/2);
        h->c.ldst_req_wdata[1] = 0x00C0FFEE;
        h->edge();
        h->idle();
        h->run_until_ready();
        h->present_store(kLineC & ~7u, kLow);
        MacHarness::set(h->c.ldst_req_dword, 1, true);
        h->c.ldst_req_wdata_hi[1] = kHigh;
        h->edge();
        h->idle();
    }
    for (int e = 0; e < 20; ++e) {
        for (Cache* h : both) h->edge();
        ASSERT_EQ(skipping.c.mac_bus_wdata_out[1], full.c.mac_bus_wdata_out[1]) << "edge " << e;
    }
    for (Cache* h : both) {
        ASSERT_EQ(h->writes.size(), 2u);
        EXPECT_EQ(h->writes[0], (MacWrite{kLineC & ~7u, kLow, 0xF}));
        EXPECT_EQ(h->writes[1], (MacWrite{(kLineC & ~7u) | 4, kHigh, 0xF}));
        EXPECT_EQ(h->c.mac_bus_wdata_out[1], kLow);
    }
}

TEST(DataCache, DeviceSevenDecodesOnlyItsOwnAddresses) {
    MacHarness h(0);
    Vtestbench_processor_core& c = h.c;
    MacHarness::set(c.local_wr_req, 0, true);
    std::vector<IData> others = {0xE0072000u, 0xF0082000u};
    // Either register's offset with one more bit set, each bit of the 16-bit offset in turn.
    for (unsigned b = 0; b < 16; ++b)
        if (b != 2 && b != 13)
            for (IData reg : {0x2000u, 0x2004u}) others.push_back(0xF0070000u | reg | 1u << b);
    for (IData addr : others) {
        c.local_dev_addr[0] = addr;
        c.local_dev_wdata[0] = 1;
        h.edge();
        EXPECT_EQ(c.mac_cache_enable[0], 0) << std::hex << addr;
        EXPECT_EQ(c.mac_inval_request[0], 0) << std::hex << addr;
    }
    c.local_dev_addr[0] = 0xF0072000u;
    h.edge();
    EXPECT_EQ(c.mac_cache_enable[0], 1);
    c.local_dev_wdata[0] = 2;  // only bit 0 counts
    h.edge();
    EXPECT_EQ(c.mac_cache_enable[0], 0);
}

// The debugger's device-7 handshake: the start strobe and the busy flop that the controller loads
// with it. A select held for several clocks starts every other clock; a reset of the controller
// clears the busy flop, so the next clock starts again.
TEST(DataCache, DebuggerDeviceSevenSelectStartsEveryOtherClock) {
    using Core = Vtestbench_processor_core;
    void (*const flag_pair[4])(Vtestbench__Syms*) = {
        &Core::_multiclk__core__hart0_mem_flag_pair, &Core::_multiclk__core__hart1_mem_flag_pair,
        &Core::_multiclk__core__hart2_mem_flag_pair, &Core::_multiclk__core__hart3_mem_flag_pair};
    for (int k : {0, 1, 2, 3}) {  // each hart's own copy of the handshake
        SCOPED_TRACE(k);
        MacHarness h(k);
        Core& c = h.c;
        c.hart_ocd_dev7_sel[k] = 1;
        std::vector<int> starts, busy;
        for (int clock = 0; clock < 5; ++clock) {
            flag_pair[k](h.syms);  // before the edge, as in the pass
            starts.push_back(c.hart_ctrl_req_new[k]);
            h.edge();
            busy.push_back(c.hart_ctrl_busy[k]);
        }
        EXPECT_EQ(starts, (std::vector<int>{1, 0, 1, 0, 1}));
        EXPECT_EQ(busy, (std::vector<int>{1, 0, 1, 0, 1}));
        // Busy after the last edge: a reset of the controller clears it.
        c.hart_mem_rstn[k] = 0;
        h.edge();
        EXPECT_EQ(c.hart_ctrl_busy[k], 0);
        c.hart_mem_rstn[k] = 1;
        flag_pair[k](h.syms);
        EXPECT_EQ(c.hart_ctrl_req_new[k], 1);
        // Without a select the handshake is idle and the flop stays clear.
        c.hart_ocd_dev7_sel[k] = 0;
        for (int clock = 0; clock < 2; ++clock) {
            flag_pair[k](h.syms);
            h.edge();
        }
        flag_pair[k](h.syms);
        EXPECT_EQ(c.hart_ctrl_busy[k], 0);
        EXPECT_EQ(c.hart_ctrl_req_new[k], 0);
        EXPECT_EQ(c.hart_ctrl_req_active[k], 0);
    }
}

TEST(DataCache, StoreConditionalWaitsForEntryZeroAndRewritesItsLineInvalid) {
    Cache h(3);
    Vtestbench_processor_core& c = h.c;
    MacHarness::set(c.icache_enable, 3, true);
    h.load(kLineA);
    h.present_store(kLineA + 0x3C, 0xAB, 0xF);
    h.edge();  // plain store pushed into entry 0
    h.present_store(kLineA, 0xCD, 0xF, true);
    h.edge();
    h.idle();
    EXPECT_EQ(c.mac_state[3], 3);  // held: a store-conditional always goes through state 3
    h.edge();                      // entry 0 has moved up: pushed with its sc bit
    EXPECT_EQ(c.mac_state[3], 4);
    EXPECT_EQ(c.mac_queue_sc[3] & 1, 1);
    EXPECT_EQ(c.mac_tag_fill_we_out[3], 1);
    EXPECT_EQ(c.mac_tag_wdata_out[3], tag_of(kLineA) & ~1u);
    h.edge();
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA) & ~1u);
    h.run_until_ready();
    ASSERT_EQ(h.writes.size(), 2u);
    EXPECT_EQ(h.writes[1].data, 0xCDu);
    EXPECT_EQ(h.write_sc, (std::vector<bool>{false, true}));  // the bus sees which write is conditional
    EXPECT_EQ(c.mac_state[3], 0);
}

// A store-conditional behind a full queue: entry 0 stays taken while the bus holds the head, and
// the conditional's line stays valid until the conditional itself enters the queue.
TEST(DataCache, StoreConditionalBehindAFullQueueLeavesItsLineValidUntilQueued) {
    Cache h(1);
    Vtestbench_processor_core& c = h.c;
    MacHarness::set(c.icache_enable, 1, true);  // plain stores do not wait for the queue to drain
    h.load(kLineA);
    ASSERT_EQ(h.tags[0][kSet], tag_of(kLineA));
    h.ready = false;  // the head's write does not complete for now
    for (int i = 0; i < 7; ++i) {  // the head and six queued stores, to another line
        h.present_store(kLineC + 4u * i, 0x100u + i, 0xF);
        h.edge();
        h.idle();
        for (int guard = 0; c.mac_state[1] != 0 && guard < 40; ++guard) h.edge();
        ASSERT_EQ(c.mac_state[1], 0) << "store " << i;
    }
    ASSERT_EQ(c.mac_queue_valid[1], 0x3F);
    h.present_store(kLineA, 0xCD, 0xF, true);
    h.edge();
    h.idle();
    for (int e = 0; e < 4; ++e) {
        ASSERT_EQ(c.mac_state[1], 3) << "edge " << e;
        ASSERT_EQ(c.mem_tag_hit[1], 1) << "edge " << e;  // the lookup still hits the line
        h.edge();
        EXPECT_EQ(c.mac_tag_fill_we_out[1], 0) << "edge " << e;
        EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA)) << "edge " << e;
    }
    h.ready = true;
    for (int guard = 0; c.mac_state[1] == 3 && guard < 40; ++guard) h.edge();
    EXPECT_EQ(c.mac_state[1], 4);
    EXPECT_EQ(c.mac_tag_fill_we_out[1], 1);  // written invalid as it is queued
    h.run_until_ready();
    EXPECT_EQ(h.tags[0][kSet], tag_of(kLineA) & ~1u);
    ASSERT_EQ(h.writes.size(), 8u);
    EXPECT_EQ(h.writes[7], (MacWrite{kLineA, 0xCD, 0xF}));
    EXPECT_EQ(h.write_sc, (std::vector<bool>{false, false, false, false, false, false, false, true}));
}

}  // namespace
