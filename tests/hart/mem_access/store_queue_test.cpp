// Store queue, write hand-off and the ordering of writes before reads.
#include <cstring>

#include "mac_harness.h"

namespace {

TEST(StoreQueue, SingleStoreReachesTheBusAfterItsFixedNumberOfEdges) {
    MacHarness h(1);
    Vtestbench_processor_core& c = h.c;

    h.present_store(0x40000010, 0xCAFEF00D, 0x3);
    h.edge();  // pushed into entry 0; a plain store then waits for the queue to drain
    h.idle();
    EXPECT_EQ(c.mac_queue_valid[1], 0x01);
    EXPECT_EQ(c.mac_state[1], 4);
    EXPECT_FALSE(h.ready_out());
    EXPECT_TRUE(MacHarness::get(c.mac_stores_pending_out, 1));

    for (int i = 1; i <= 5; ++i) {
        h.edge();
        EXPECT_EQ(c.mac_queue_valid[1], 1u << i) << "after move " << i;
        EXPECT_EQ(c.mac_bus_be_out[1], 0);
    }
    h.ready = false;
    h.edge();  // the sixth edge takes the head and presents it
    EXPECT_EQ(c.mac_bus_be_out[1], 0x3);
    EXPECT_EQ(c.mac_bus_addr_out[1], 0x40000010u);
    EXPECT_EQ(c.mac_bus_wdata_out[1], 0xCAFEF00Du);
    EXPECT_EQ(c.mac_bus_word_out[1], 4);
    h.edge();  // presented for exactly one cycle; the head leaves the queue
    EXPECT_EQ(c.mac_bus_be_out[1], 0);
    EXPECT_EQ(c.mac_queue_valid[1], 0);
    EXPECT_EQ(c.mac_write_pending[1], 1);
    h.edges(3);
    EXPECT_EQ(c.mac_write_pending[1], 1);  // until the master-ready bit is seen
    EXPECT_EQ(c.mac_state[1], 4);
    h.ready = true;
    h.edge();
    EXPECT_EQ(c.mac_write_pending[1], 0);
    EXPECT_EQ(c.mac_stores_pending[1], 0);
    h.edge();
    EXPECT_EQ(c.mac_state[1], 0);
    EXPECT_TRUE(h.ready_out());
    EXPECT_FALSE(MacHarness::get(c.mac_stores_pending_out, 1));
    ASSERT_EQ(h.writes.size(), 1u);
    EXPECT_EQ(h.writes[0], (MacWrite{0x40000010, 0xCAFEF00D, 0x3}));
}

// A controller reset forgets the write it handed to the bus: with the bus still holding that write's
// master-ready bit low, a store queued after the reset is handed to the bus as soon as it reaches
// the head, without waiting for the earlier write's completion.
TEST(StoreQueue, AResetForgetsTheWriteWaitingForTheBus) {
    MacHarness h(1);
    Vtestbench_processor_core& c = h.c;
    h.ready = false;  // no write completes
    h.present_store(0x40000010, 0x11111111);
    h.edge();
    h.idle();
    h.edges(8);
    ASSERT_EQ(h.writes.size(), 1u);
    ASSERT_EQ(c.mac_write_pending[1], 1);

    c.hart_mem_rstn[1] = 0;
    h.edge();
    c.hart_mem_rstn[1] = 1;

    h.present_store(0x40000020, 0x22222222, 0x6);
    h.edge();
    h.idle();
    h.edges(8);
    ASSERT_EQ(h.writes.size(), 2u);
    EXPECT_EQ(h.writes[1], (MacWrite{0x40000020, 0x22222222, 0x6}));
}

// A doubleword store without the cache: both words enter the queue, one edge apart, and the
// controller stays not ready until both are written, as for a single word.
TEST(StoreQueue, ADoublewordStoreWaitsUntilBothWordsAreWritten) {
    MacHarness h(2);
    Vtestbench_processor_core& c = h.c;

    h.present_store(0x40000020, 0x11111111);
    MacHarness::set(c.ldst_req_dword, 2, true);
    h.edge();  // the low word pushed; the high word waits for the entry to move on
    h.idle();
    EXPECT_EQ(c.mac_state[2], 7);
    EXPECT_FALSE(h.ready_out());
    for (int i = 0; i < 4 && c.mac_state[2] == 7; ++i) {
        h.edge();
        EXPECT_FALSE(h.ready_out());
    }
    EXPECT_EQ(c.mac_queue_valid[2] & 1, 1);  // the high word pushed
    EXPECT_EQ(c.mac_state[2], 4);             // and the controller waits for the queue to drain
    EXPECT_FALSE(h.ready_out());
    for (int i = 0; i < 40 && !h.ready_out(); ++i) {
        EXPECT_EQ(c.mac_state[2], 4) << "edge " << i;
        h.edge();
    }
    EXPECT_TRUE(h.ready_out());
    ASSERT_EQ(h.writes.size(), 2u);
    EXPECT_EQ(h.writes[0].addr, 0x40000020u);
    EXPECT_EQ(h.writes[0].data, 0x11111111u);
    EXPECT_EQ(h.writes[1].addr, 0x40000024u);
}

TEST(StoreQueue, EntriesMoveOnlyIntoAFreeSlotDirectlyAbove) {
    MacHarness h(0);
    Vtestbench_processor_core& c = h.c;
    h.ready = false;
    c.mem_access_queue[0][0] = MacQueueEntry{0x40000000, 0xA0, 0x1, {}};
    c.mem_access_queue[0][1] = MacQueueEntry{0x40000004, 0xA1, 0x2, {}};
    c.mac_queue_valid[0] = 0x03;
    c.mac_queue_sc[0] = 0x02;

    h.edge();
    EXPECT_EQ(c.mac_queue_valid[0], 0x05);  // entry 1 moved to 2, entry 0 waited
    EXPECT_EQ(c.mac_queue_sc[0] & 0x04, 0x04);
    EXPECT_EQ(c.mem_access_queue[0][2].data, 0xA1u);
    EXPECT_EQ(c.mem_access_queue[0][1].data, 0xA1u);  // the moved entry keeps its old contents
    EXPECT_EQ(c.mem_access_queue[0][0].data, 0xA0u);
    h.edge();
    EXPECT_EQ(c.mac_queue_valid[0], 0x0A);  // both moved
    EXPECT_EQ(c.mem_access_queue[0][1].data, 0xA0u);
    EXPECT_EQ(c.mem_access_queue[0][3].data, 0xA1u);
    EXPECT_EQ(c.mem_access_queue[0][3].mask, 0x2);
}

TEST(StoreQueue, FullQueueHoldsTheNextStoreAndWritesAllInOrder) {
    MacHarness h(2);
    Vtestbench_processor_core& c = h.c;
    // Cache on with the hold-off bit set: plain stores do not wait for the queue to drain.
    c.mac_cache_enable[2] = 1;
    MacHarness::set(c.icache_enable, 2, true);
    h.ready = false;  // the first write never completes for now

    std::vector<MacWrite> expected;
    for (int i = 0; i < 8; ++i) {
        const MacWrite w{0x40000100u + 4u * i, 0x1000u + i, static_cast<CData>(1u << (i & 3))};
        expected.push_back(w);
        h.present_store(w.addr, w.data, w.mask);
        h.edge();
        h.idle();
        int guard = 0;
        while (c.mac_state[2] != 0 && guard++ < 40) h.edge();
        if (i < 7) { ASSERT_EQ(c.mac_state[2], 0) << "store " << i; }
    }
    // The first store was taken as the head; the next six fill the queue; the eighth is held.
    EXPECT_EQ(h.writes.size(), 1u);
    EXPECT_EQ(c.mac_queue_valid[2], 0x3F);
    EXPECT_EQ(c.mac_state[2], 3);
    EXPECT_FALSE(h.ready_out());
    h.edges(4);
    EXPECT_EQ(c.mac_queue_valid[2], 0x3F);
    EXPECT_EQ(c.mac_state[2], 3);

    h.ready = true;
    int guard = 0;
    while ((c.mac_queue_valid[2] || c.mac_state[2] || c.mac_write_pending[2]) && guard++ < 100) h.edge();
    EXPECT_TRUE(h.ready_out());
    EXPECT_EQ(h.writes, expected);
}

TEST(StoreQueue, LoadMissWaitsUntilEarlierStoresAreWritten) {
    MacHarness h(3);
    Vtestbench_processor_core& c = h.c;
    c.mac_cache_enable[3] = 1;
    MacHarness::set(c.icache_enable, 3, true);

    h.present_store(0x40000200, 0x77, 0xF);
    h.edge();
    h.present_load(0x40000200);
    h.edge();
    h.idle();
    EXPECT_EQ(c.mac_state[3], 2);
    int guard = 0;
    while (h.bursts == 0 && guard++ < 60) {
        if (c.mac_stores_pending[3]) { EXPECT_FALSE(MacHarness::get(c.mac_bus_req_out, 3)); }
        h.edge();
    }
    ASSERT_EQ(h.writes.size(), 1u);
    EXPECT_EQ(h.bursts, 1);
    EXPECT_EQ(c.mac_stores_pending[3], 0);
}

TEST(StoreQueue, FenceWaitsForTheStoresAndAStoreBesideItIsNotQueued) {
    MacHarness h(0);
    Vtestbench_processor_core& c = h.c;
    c.mac_cache_enable[0] = 1;
    MacHarness::set(c.icache_enable, 0, true);

    h.present_store(0x40000300, 0x1, 0xF);
    h.edge();
    h.present_store(0x40000304, 0x2, 0xF);
    MacHarness::set(c.fence_vec, 0, true);
    h.edge();
    h.idle();
    EXPECT_EQ(c.mac_state[0], 5);
    EXPECT_FALSE(h.ready_out());
    const int n = h.run_until_ready();
    EXPECT_GE(n, 7);  // the queued store crosses the queue and is written first
    EXPECT_EQ(c.mac_state[0], 0);
    ASSERT_EQ(h.writes.size(), 1u);
    EXPECT_EQ(h.writes[0].addr, 0x40000300u);
}

}  // namespace

// After a memory-access run the staging copies equal the registers, and the next entry select
// starts from them as they are (a copy written by hand here stays); a model that runs every block
// loads them again.
TEST(StagingRecord, EntrySelectAfterACommitStartsFromTheCopies) {
    for (const bool runAll : {false, true}) {
        MacHarness h(1);
        Vtestbench_processor_core& c = h.c;
        h.syms->runAllBlocks = runAll;
        h.keep_stage_record = true;
        h.edges(2);
        ASSERT_EQ(h.syms->macStage.copies.armed >> 1 & 1, runAll ? 0u : 1u);
        c.mac_stage[1].mac_lr = 1;  // the register is 0
        MacHarness::entry_select(h.syms, 1);
        EXPECT_EQ(c.mac_stage[1].mac_lr, runAll ? 0 : 1) << "runAllBlocks " << runAll;
        EXPECT_EQ(h.syms->macStage.copies.armed >> 1 & 1, 0u);
    }
}

// An entry select uses the record up: its changes to the copies wait for the memory-access block's
// commit, so an entry select with no memory-access run after it leaves the next one to load in full.
// Here the first one records a bus error of a fill beat, and the second, with no beat, must start
// again from the register's clear error flag.
TEST(StagingRecord, EntrySelectWithoutCommitLeavesTheNextOneToLoad) {
    MacHarness h(2);
    Vtestbench_processor_core& c = h.c;
    h.keep_stage_record = true;
    h.present_load(0x40000100);  // the cache is off: a miss, waiting for its fill
    h.edge();
    ASSERT_EQ(c.mac_state[2], 2);
    ASSERT_EQ(h.syms->macStage.copies.armed >> 2 & 1, 1u);
    MacHarness::set(c.sys_bus_resp_valid, 2, true);
    MacHarness::set(c.sys_bus_err, 2, true);
    MacHarness::entry_select(h.syms, 2);
    ASSERT_EQ(c.mac_stage[2].mac_fill_error, 1);
    MacHarness::set(c.sys_bus_resp_valid, 2, false);
    MacHarness::set(c.sys_bus_err, 2, false);
    MacHarness::entry_select(h.syms, 2);
    EXPECT_EQ(c.mac_fill_error[2], 0);
    EXPECT_EQ(c.mac_stage[2].mac_fill_error, 0);
}

// The same for the snoop pipeline's pending flag: an entry select with no commit after it sees
// another master's RAM write, and the next one, with the bus quiet, starts again from the clear
// register (the draining path then leaves the flag as loaded), so the commit after it leaves no
// snoop pending and the tags are not read for it.
TEST(StagingRecord, EntrySelectWithoutCommitLeavesTheNextOneToLoadTheSnoopFlag) {
    MacHarness h(2);
    Vtestbench_processor_core& c = h.c;
    h.keep_stage_record = true;
    h.edges(2);
    ASSERT_EQ(h.syms->macStage.copies.armed >> 2 & 1, 1u);
    ASSERT_EQ(c.mac_snoop_pending[2], 0);
    c.sys_req_grant = 1u << 7;
    c.ram_port_write = 1;
    c.ram_addr = 0x40000140;
    MacHarness::entry_select(h.syms, 2);
    ASSERT_EQ(c.mac_stage[2].mac_snoop_pending, 1);
    c.ram_port_write = 0;
    MacHarness::entry_select(h.syms, 2);
    EXPECT_EQ(c.mac_stage[2].mac_snoop_pending, 0);
    MacHarness::mem_access(h.syms, 2);
    EXPECT_EQ(c.mac_snoop_pending[2], 0);
    h.edge();
    EXPECT_EQ(c.mac_snoop_lookup[2], 0);
    EXPECT_FALSE(MacHarness::get(c.mac_tag_read_out, 2));
}

// A controller at rest skips its runs while its inputs are quiet, and any input that can move it
// wakes it: two controllers, one skipping and one in a model that runs every block, see the same
// inputs edge by edge (stores, loads with their fills, a fence, device-7 writes, a foreign RAM
// write to snoop, a read response out of turn) and hold the same registers and copies after every
// edge; the skipping one skips in the quiet stretches between them.
TEST(StagingRecord, ControllerAtRestSkipsWhileItsInputsAreQuietAndWakesOnEachOfThem) {
    MacHarness skip(0), full(0);
    full.syms->runAllBlocks = true;
    std::uint64_t quietEdges = 0;
    for (MacHarness* h : {&skip, &full}) h->keep_stage_record = true;
    const auto same = [&](const char* step) {
        const auto* a = static_cast<const MemAccessState*>(&skip.c);
        const auto* b = static_cast<const MemAccessState*>(&full.c);
        EXPECT_EQ(std::memcmp(a, b, sizeof(MemAccessState)), 0) << step;
    };
    const auto both = [&](const char* step, auto&& f) {
        for (MacHarness* h : {&skip, &full}) f(*h);
        same(step);
    };
    const auto quiet = [&](int n) {
        for (int i = 0; i < n; ++i) {
            both("quiet edge", [](MacHarness& h) { h.idle(); h.edge(); });
            ++quietEdges;
        }
    };
    quiet(4);
    EXPECT_GT(skip.syms->macStage.entry.kept, 0u);
    both("cache on", [](MacHarness& h) { h.dev7_write(0x2000, 1); });
    // The device-7 write's run takes the memory access's full rules, and the controller it leaves
    // is at rest: the first quiet edge after it is already skipped.
    const std::uint64_t keptBeforeQuiet = skip.syms->macStage.entry.kept;
    quiet(1);
    EXPECT_EQ(skip.syms->macStage.entry.kept, keptBeforeQuiet + 1) << "first quiet edge after the device-7 write";
    quiet(2);
    both("store", [](MacHarness& h) { h.present_store(0x40000200, 0x11223344); h.edge(); });
    quiet(6);
    both("load miss", [](MacHarness& h) { h.present_load(0x40000204); h.edge(); });
    for (int i = 0; i < 40; ++i) both("fill", [](MacHarness& h) { h.idle(); h.edge(); });
    both("load hit", [](MacHarness& h) { h.present_load(0x40000208); h.edge(); });
    quiet(3);
    both("fence", [](MacHarness& h) { h.idle(); MacHarness::set(h.c.fence_vec, 0, true); h.edge(); });
    quiet(3);
    both("foreign RAM write", [](MacHarness& h) {
        h.idle();
        h.c.ram_port_write = 1;
        h.c.ram_addr = 0x40000200;
        h.c.sys_req_grant = 1u << 2;
        h.edge();
        h.c.ram_port_write = 0;
    });
    quiet(4);
    both("response out of turn", [](MacHarness& h) {
        h.idle();
        MacHarness::set(h.c.sys_bus_resp_valid, 0, true);
        h.c.sys_bus_rdata[0] = 0x12345678;
        h.eval_blocks();
        MacHarness::set(h.c.sys_bus_resp_valid, 0, false);
    });
    quiet(3);
    both("device-7 select", [](MacHarness& h) { h.idle(); h.c.hart_ocd_dev7_sel[0] = 1; h.edge(); h.c.hart_ocd_dev7_sel[0] = 0; });
    quiet(3);
    both("invalidate all", [](MacHarness& h) { h.dev7_write(0x2004, 1); });
    quiet(50);
    EXPECT_EQ(full.syms->macStage.entry.kept, 0u);
    EXPECT_GT(skip.syms->macStage.entry.kept, quietEdges / 2);
    EXPECT_LE(skip.syms->macStage.entry.kept, quietEdges);

    // A reset run ends the rest.
    skip.c.hart_mem_rstn[0] = 0;
    skip.eval_blocks();
    EXPECT_EQ(skip.syms->macStage.rest.armed & 1, 0u);
}

// A store queue draining while the bus holds its writes back and other masters' RAM writes are
// snooped (some of them into a cached line, which is then invalidated), and fills that wait for
// their first beat, one with a bus error while it waits: a controller in a model that skips work
// and one in a model that runs every block hold the same registers, copies and outputs after
// every edge.
TEST(StagingRecord, DrainingQueueSnoopsAndWaitingFillsKeepTheFullRulesValues) {
    MacHarness fast(3), full(3);
    full.syms->runAllBlocks = true;
    for (MacHarness* h : {&fast, &full}) {
        h->keep_stage_record = true;
        h->burst_gap = 3;
    }
    int edge = 0;
    const auto both = [&](auto&& f) {
        for (MacHarness* h : {&fast, &full}) f(*h);
        ++edge;
        const auto* a = static_cast<const MemAccessState*>(&fast.c);
        const auto* b = static_cast<const MemAccessState*>(&full.c);
        ASSERT_EQ(std::memcmp(a, b, sizeof(MemAccessState)), 0) << "edge " << edge;
    };
    const auto foreign_write = [](MacHarness& h, IData addr) {
        h.c.ram_port_write = 1;
        h.c.ram_addr = addr;
        h.c.sys_req_grant = 1u << 1;
    };
    const auto quiet_edge = [](MacHarness& h) {
        h.idle();
        h.c.ram_port_write = 0;
        h.ready = true;
        MacHarness::set(h.c.sys_bus_err, 3, false);
        h.edge();
    };
    both([](MacHarness& h) { h.dev7_write(0x2000, 1); });
    // A clean fill of the line the stores go to, then a fill with an error while it waits.
    both([](MacHarness& h) { h.present_load(0x40000300); h.edge(); });
    for (int i = 0; i < 30; ++i) both(quiet_edge);
    both([](MacHarness& h) { h.present_load(0x40000740); h.edge(); });
    both([](MacHarness& h) { h.idle(); MacHarness::set(h.c.sys_bus_err, 3, true); h.edge(); });
    for (int i = 0; i < 30; ++i) both(quiet_edge);
    // Stores into the cached line (with the hart's caches on, so that none waits in the state
    // machine), the bus holding every other write back, and foreign writes to that line and to
    // another one.
    for (MacHarness* h : {&fast, &full}) MacHarness::set(h->c.icache_enable, 3, true);
    for (int i = 0; i < 12; ++i) {
        both([i, &foreign_write](MacHarness& h) {
            h.present_store(0x40000300 + 4u * (i % 4), 0x1000u + i);
            h.ready = (i % 2) == 0;
            if (i % 3 == 0) foreign_write(h, (i % 2) ? 0x40000304 : 0x40002000);
            else h.c.ram_port_write = 0;
            h.edge();
        });
        both([i, &foreign_write](MacHarness& h) {
            h.idle();
            h.ready = (i % 3) != 1;
            if (i % 4 == 1) foreign_write(h, 0x40000308);
            else h.c.ram_port_write = 0;
            h.edge();
        });
    }
    for (int i = 0; i < 40; ++i) both(quiet_edge);
    EXPECT_GT(fast.writes.size(), 0u);
    EXPECT_EQ(fast.writes, full.writes);
}
