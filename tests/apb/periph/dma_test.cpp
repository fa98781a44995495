// The DMA controller: its register map through the bridge, its interrupt line and its memory-bus
// master. Transfers programmed through the registers run in firmware (tests/firmware).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "apb/apb_bench.h"

namespace {

IData dma(unsigned index) { return kDmaBase + 4 * index; }

TEST(DmaRegisters, Table) {
    struct Reg {
        unsigned index;
        IData reset, all_ones;
    } const regs[] = {
        {0x00, 0, 0x8000000F},
        {0x01, 0x100, 0xFFFE},
        {0x02, 0x00070303, 0x00070303},
        {0x03, 0, 0},
        {0x08, 0x6, 0x6},          // TX status of channel 0: both counts 0
        {0x09, 0, 0x3F},           // TX control (the run request starts nothing: the count is 0)
        {0x0A, 0, 7},
        {0x0B, 0, 0xFFFFFFFF},
        {0x0C, 0, 0xFFFFFFFF},
        {0x0D, 0, 0xFFFF},
        {0x0E, 0, 0xFFFF},
        {0x0F, 0, 0xF},
        {0x1D, 0, 0xFFFF},         // TX count of channel 2
        {0x22, 0, 7},              // RX peripheral select of channel 0
        {0x37, 0, 0xF},            // RX interrupt enables of channel 2
        {0x38, 0, 0},
        {0x3F, 0, 0},
    };
    for (const Reg& r : regs) {
        ApbBench b;
        EXPECT_EQ(b.read(dma(r.index)), r.reset) << "reset 0x" << std::hex << r.index;
        EXPECT_EQ(b.pslverr, 0);
        b.write(dma(r.index), 0xFFFFFFFF);
        EXPECT_EQ(b.read(dma(r.index)), r.all_ones) << "ones 0x" << std::hex << r.index;
    }
}

TEST(DmaRegisters, ActiveHalfLocksItsSetupAndStatusReadClearsStickyBits) {
    ApbBench b;
    b.write(dma(0x00), 1);           // transmit enabled
    b.write(dma(0x0A), 7);           // no peripheral: the half stays inert while it runs
    b.write(dma(0x0B), 0x40000000);
    b.write(dma(0x0D), 4);
    b.write(dma(0x09), 0x09);        // run, address increment
    EXPECT_EQ(b.read(dma(0x08)) & 1, 1u);
    b.write(dma(0x0B), 0x40000100);  // locked while active
    b.write(dma(0x0D), 9);
    b.write(dma(0x0E), 2);           // the next count is not locked
    EXPECT_EQ(b.read(dma(0x0B)), 0x40000000u);
    EXPECT_EQ(b.read(dma(0x0D)), 4u);
    EXPECT_EQ(b.read(dma(0x0E)), 2u);
    b.write(dma(0x09), 0x08);        // stop
    EXPECT_EQ(b.read(dma(0x08)) & 1, 0u);
    EXPECT_EQ(b.read(dma(0x0D)), 4u);  // the remaining count stays readable
}

// While a half is active the writes of its setup are dropped: the peripheral select, the address,
// the count and the control word's step and size bits (its run and repeat bits are taken); the
// next address, the next count and the interrupt enables are written. Once it has stopped every
// field is written again. On a transmit and a receive half alike.
TEST(DmaRegisters, AnActiveHalfKeepsItsSetupButTakesItsNextBufferAndEnables) {
    for (unsigned base : {0x10u, 0x20u, 0x30u}) {  // TX channel 1, RX channels 0 and 2
        SCOPED_TRACE(testing::Message() << "half 0x" << std::hex << base);
        ApbBench b;
        b.write(dma(0x00), 0x5);         // transmit and receive enabled
        b.write(dma(base + 2), 7);       // no peripheral: the half stays inert while it runs
        b.write(dma(base + 3), 0x40000000);
        b.write(dma(base + 5), 4);
        b.write(dma(base + 1), 0x09);    // run, address increment, word items
        ASSERT_EQ(b.read(dma(base)) & 1, 1u);
        b.write(dma(base + 1), 0x37);    // run, repeat, decrement, item size 3
        b.write(dma(base + 2), 1);
        b.write(dma(base + 3), 0x40000100);
        b.write(dma(base + 4), 0x40000200);
        b.write(dma(base + 5), 9);
        b.write(dma(base + 6), 3);
        b.write(dma(base + 7), 0xA);
        const IData active[] = {0x0B, 7, 0x40000000, 0x40000200, 4, 3, 0xA};
        for (unsigned j = 1; j < 8; ++j) EXPECT_EQ(b.read(dma(base + j)), active[j - 1]) << "active, register " << j;
        b.write(dma(base + 1), 0x32);    // stop: repeat, decrement clear, item size 3
        ASSERT_EQ(b.read(dma(base)) & 1, 0u);
        b.write(dma(base + 1), 0x36);    // repeat, decrement, item size 3
        b.write(dma(base + 2), 1);
        b.write(dma(base + 3), 0x40000100);
        b.write(dma(base + 5), 9);
        const IData stopped[] = {0x36, 1, 0x40000100, 0x40000200, 9, 3, 0xA};
        for (unsigned j = 1; j < 8; ++j) EXPECT_EQ(b.read(dma(base + j)), stopped[j - 1]) << "stopped, register " << j;
    }
}

// A run request starts a half only with items left to move: the count decides, not the address.
TEST(DmaRegisters, ARunRequestStartsAHalfOnlyWithACountToGo) {
    struct Row {
        unsigned base;  // the half's first register: TX channel 0 or RX channel 1
        IData addr, count;
        IData status;   // status bits 1:0 after the run request (count 0, active)
    } const rows[] = {
        {0x08, 0x40000000, 0, 0x2},
        {0x08, 0, 4, 0x1},
        {0x28, 0x40000000, 0, 0x2},
        {0x28, 0, 4, 0x1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "half 0x" << std::hex << r.base << ", address 0x" << r.addr
                                        << ", count " << std::dec << r.count);
        ApbBench b;
        b.write(dma(0x00), 0x5);         // transmit and receive enabled
        b.write(dma(r.base + 2), 7);     // no peripheral: the half stays inert while it runs
        b.write(dma(r.base + 3), r.addr);
        b.write(dma(r.base + 5), r.count);
        b.write(dma(r.base + 1), 0x09);  // run, address increment
        EXPECT_EQ(b.read(dma(r.base)) & 3, r.status);
    }
}

// A run request starts a half only while its side is enabled in the global control register
// (bit 0 the transmit side, bit 2 the receive side); the other side's bit does not start it.
TEST(DmaRegisters, ARunRequestStartsAHalfOnlyWithItsSideEnabled) {
    struct Row {
        unsigned base;  // the half's first register: TX channel 0 or RX channel 1
        IData control;  // the global control word
        IData active;
    } const rows[] = {
        {0x08, 0x1, 1}, {0x08, 0x4, 0}, {0x28, 0x4, 1}, {0x28, 0x1, 0}, {0x28, 0x0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "half 0x" << std::hex << r.base << ", control 0x" << r.control);
        ApbBench b;
        b.write(dma(0x00), r.control);
        b.write(dma(r.base + 2), 7);     // no peripheral: the half stays inert while it runs
        b.write(dma(r.base + 3), 0x40000000);
        b.write(dma(r.base + 5), 4);
        b.write(dma(r.base + 1), 0x09);  // run, address increment
        EXPECT_EQ(b.read(dma(r.base)) & 1, r.active);
    }
}

}  // namespace

namespace {

TEST(DmaInterrupt, CountZeroSourceReachesLine8) {
    ApbBench b;
    b.write(dma(0x00), 1);
    b.write(dma(0x0F), 1);  // channel 0 TX: interrupt on count 0
    b.edges(3);
    EXPECT_EQ(b.apb0.irq_lines & 0x80, 0);  // not running
    b.write(dma(0x09), 1);  // run with a count of 0: the half stays inactive, the source is up
    b.edges(3);
    EXPECT_EQ(b.apb0.dma_irq, 1);
    EXPECT_EQ(b.apb0.irq_lines & 0x80, 0x80);
    b.write(dma(0x0F), 0);
    b.edges(4);
    EXPECT_EQ(b.apb0.irq_lines & 0x80, 0);
}

// The count sources of every half reach the DMA's line: with a half running on no peripheral,
// enable bit 0 raises the line while its count is 0 and enable bit 1 while its next count is 0,
// on the transmit and the receive halves alike; a count still to go raises nothing on bit 0.
TEST(DmaInterrupt, EachHalfsCountSourcesReachLine8) {
    struct Row {
        unsigned base;  // the half's first register
        IData count, ie;
        CData line;
    } const rows[] = {
        {0x08, 0, 1, 1},  // TX channel 0: count 0
        {0x08, 4, 1, 0},
        {0x08, 4, 2, 1},  // TX channel 0: next count 0
        {0x18, 4, 2, 1},  // TX channel 2: next count 0
        {0x28, 4, 1, 0},
        {0x28, 4, 2, 1},  // RX channel 1: next count 0
        {0x30, 0, 1, 1},  // RX channel 2: count 0
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "half 0x" << std::hex << r.base << ", count " << std::dec << r.count
                                        << ", enables " << r.ie);
        ApbBench b;
        b.write(dma(0x00), 0x5);         // transmit and receive enabled
        b.write(dma(r.base + 2), 7);     // no peripheral: the half stays inert while it runs
        b.write(dma(r.base + 3), 0x40000000);
        b.write(dma(r.base + 5), r.count);
        b.write(dma(r.base + 7), r.ie);
        b.write(dma(r.base + 1), 0x09);  // run, address increment
        b.edges(3);
        EXPECT_EQ(b.apb0.dma_irq, r.line);
        EXPECT_EQ(b.apb0.irq_lines & 0x80, r.line ? 0x80 : 0);
    }
}

// The sticky sources of every half reach the DMA's line: enable bit 2 raises it while the half has
// gone on with its next buffer (status bit 3) and is still running or still has its run bit, enable
// bit 3 while a memory access failed (status bit 4), running or not; the other enable raises
// nothing. A read of the half's status clears both bits and the line falls. The halves on no
// peripheral, their sticky bits, run bit and active bit as a finished transfer leaves them.
TEST(DmaInterrupt, EachHalfsStickySourcesReachLine8UntilItsStatusIsRead) {
    struct Row {
        unsigned base;  // the half's first register
        CData switched, mem_error, run, active;
        IData ie;
        CData line;
    } const rows[] = {
        {0x08, 1, 0, 1, 0, 4, 1},  // TX channel 0: gone on, ended with its run bit still set
        {0x08, 1, 0, 0, 1, 4, 1},  // gone on, still running after its run bit was cleared
        {0x08, 1, 0, 0, 0, 4, 0},  // gone on, neither running nor its run bit
        {0x08, 1, 0, 1, 1, 8, 0},  // gone on, only the error source enabled
        {0x10, 0, 1, 0, 0, 8, 1},  // TX channel 1: a memory error, stopped
        {0x10, 0, 1, 1, 1, 4, 0},  // a memory error, only the switch source enabled
        {0x18, 1, 0, 0, 1, 4, 1},  // TX channel 2
        {0x20, 0, 1, 1, 1, 8, 1},  // RX channel 0: a memory error while running
        {0x28, 1, 0, 1, 0, 4, 1},  // RX channel 1
        {0x30, 1, 0, 0, 0, 4, 0},  // RX channel 2
        {0x30, 0, 1, 0, 0, 8, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "half 0x" << std::hex << r.base << ", switched " << int(r.switched)
                                        << ", error " << int(r.mem_error) << ", run " << int(r.run) << ", active "
                                        << int(r.active) << ", enables " << r.ie);
        ApbBench b;
        b.write(dma(0x00), 0x5);         // transmit and receive enabled
        b.write(dma(r.base + 2), 7);     // no peripheral: the half stays inert while it runs
        b.write(dma(r.base + 5), 4);     // a count to go: the count sources stay down
        b.write(dma(r.base + 6), 4);
        b.write(dma(r.base + 7), r.ie);
        const unsigned c = ((r.base - 0x08) >> 3) % 3;
        DmaHalf& h = r.base < 0x20 ? b.apb0.dma_tx[c] : b.apb0.dma_rx[c];
        h.switched = r.switched;
        h.mem_error = r.mem_error;
        h.run = r.run;
        h.active = r.active;
        vt_layer::invalidate(b.s->layer);  // written outside the pass
        b.edges(3);
        EXPECT_EQ(b.apb0.dma_irq, r.line);
        EXPECT_EQ(b.apb0.irq_lines & 0x80, r.line ? 0x80 : 0);
        EXPECT_EQ(b.read(dma(r.base)) & 0x18, IData{r.switched} << 3 | IData{r.mem_error} << 4);
        b.edges(3);
        EXPECT_EQ(b.read(dma(r.base)) & 0x18, 0u) << "the read cleared the sticky bits";
        EXPECT_EQ(b.apb0.dma_irq, 0);
        EXPECT_EQ(b.apb0.irq_lines & 0x80, 0);
    }
}

// The memory-bus master alone, the system bus always granting: a read and a write loaded at the
// same edge go read first (issued at edge 1) and write second (issued at edge 6).
TEST(DmaMemoryMaster, ReadThenWriteLoadedTogether) {
    ApbBench b;
    auto& a = b.apb0;
    b.core.dma_mem_grant = 1;
    a.dma_rd_pending = 1;
    a.dma_mm_rd_addr = 0x40000100;
    a.dma_mm_wr_be = 0xF;
    a.dma_mm_wr_addr = 0x40000200;
    a.dma_mm_wr_data = 0x12345678;
    std::vector<int> reads, writes;
    for (int e = 0; e < 12; ++e) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(b.s);
        a.dma_rd_pending = 0;
        a.dma_mm_wr_be = 0;
        if (a.dma_mem_req) reads.push_back(e);
        if (a.dma_mem_be) writes.push_back(e);
        if (e == 0) { EXPECT_EQ(a.dma_mm_free, 0); }
    }
    EXPECT_EQ(reads, std::vector<int>{1});
    EXPECT_EQ(writes, std::vector<int>{6});
    EXPECT_EQ(a.dma_mem_addr, 0x40000200u);
    EXPECT_EQ(a.dma_mem_wdata, 0x12345678u);
    EXPECT_EQ(a.dma_mm_free, 3);
}

// The memory-bus master alone: the edge at which each entry's slot is free again for the engine to
// load (dma_mm_free, read by the engine and the channels). A write frees its slot at the edge the bus
// takes it, two edges after its issue when the bus grants at once, later when the grant comes later;
// a read frees its slot when its word is kept.
TEST(DmaMemoryMaster, ASlotIsFreeAgainWhenItsAccessEnds) {
    struct Row {
        const char* name;
        bool read, write;
        int grant_off_from, grant_off_to;  // edges [from, to) the system bus withholds its grant
        int issue_read, issue_write;       // edges the access goes out (-1: none)
        int free_read, free_write;         // edges after which the slot's free bit is 1 again
    };
    const Row rows[] = {
        {"a write alone", false, true, 0, 0, -1, 2, 0, 4},
        {"a write whose bus grant comes two edges late", false, true, 4, 6, -1, 2, 0, 6},
        {"a read alone", true, false, 0, 0, 1, -1, 4, 0},
        {"a read then a write", true, true, 0, 0, 1, 6, 4, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ApbBench b;
        auto& a = b.apb0;
        a.dma_rd_pending = row.read;
        a.dma_mm_rd_addr = 0x40000100;
        a.dma_mm_wr_be = row.write ? 0xF : 0;
        a.dma_mm_wr_addr = 0x40000200;
        a.dma_mm_wr_data = 0x12345678;
        int issue_read = -1, issue_write = -1, free_read = 0, free_write = 0;  // 0: the slot never taken
        unsigned was_free = a.dma_mm_free;
        for (int e = 0; e < 12; ++e) {
            b.core.dma_mem_grant = e >= row.grant_off_from && e < row.grant_off_to ? 0 : 1;
            Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(b.s);
            a.dma_rd_pending = 0;
            a.dma_mm_wr_be = 0;
            if (a.dma_mem_req) issue_read = e;
            if (a.dma_mem_be) issue_write = e;
            const unsigned freed = a.dma_mm_free & ~was_free;
            if (freed & 1) free_read = e;
            if (freed & 2) free_write = e;
            was_free = a.dma_mm_free;
        }
        EXPECT_EQ(issue_read, row.issue_read);
        EXPECT_EQ(issue_write, row.issue_write);
        EXPECT_EQ(free_read, row.free_read);
        EXPECT_EQ(free_write, row.free_write);
        EXPECT_EQ(a.dma_mm_state, 0);
    }
}

// A receive word packed from items at a part of the word (one byte, a halfword, the whole word)
// goes out with its own byte enables and its data, two edges after its load, and its slot is free
// again after the access; a lone byte of any lane is a write too.
TEST(DmaMemoryMaster, AWriteGoesOutWithTheByteEnablesOfItsItems) {
    for (const CData be : {0x1, 0x2, 0x4, 0x8, 0x3, 0xC, 0xF}) {
        SCOPED_TRACE(int{be});
        ApbBench b;
        auto& a = b.apb0;
        b.core.dma_mem_grant = 1;
        a.dma_mm_wr_be = be;
        a.dma_mm_wr_addr = 0x40000204;
        a.dma_mm_wr_data = 0xA1B2C3D4;
        int issued = -1;
        CData issued_be = 0;
        for (int e = 0; e < 8; ++e) {
            Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(b.s);
            a.dma_mm_wr_be = 0;
            if (e == 0) { EXPECT_EQ(a.dma_mm_free, 1) << "the write slot taken"; }
            if (a.dma_mem_be && issued < 0) {
                issued = e;
                issued_be = a.dma_mem_be;
                EXPECT_EQ(a.dma_mem_addr, 0x40000204u);
                EXPECT_EQ(a.dma_mem_wdata, 0xA1B2C3D4u);
            }
        }
        EXPECT_EQ(issued, 2);
        EXPECT_EQ(issued_be, be);
        EXPECT_EQ(a.dma_mm_free, 3);
    }
}

// A reset at the edge after a write was issued takes the request off the memory port at once: no
// byte enables, address or data stay behind for the RAM's DMA port to write with.
TEST(DmaMemoryMaster, AResetDuringAnIssuedWriteClearsThePort) {
    ApbBench b;
    auto& a = b.apb0;
    b.core.dma_mem_grant = 1;
    a.dma_mm_wr_be = 0x6;
    a.dma_mm_wr_addr = 0x40000300;
    a.dma_mm_wr_data = 0xCAFEF00D;
    int e = 0;
    while (a.dma_mem_be == 0 && e++ < 8) {
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(b.s);
        a.dma_mm_wr_be = 0;
    }
    ASSERT_EQ(a.dma_mem_be, 0x6);
    b.s->periph.periph_rstn = 0;
    Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(b.s);
    b.s->periph.periph_rstn = 1;
    Vtestbench_tlproc_simulator::_sequent__sim__dma_memory_port(b.s);
    EXPECT_EQ(b.s->sim.dma_bus_be, 0);
    EXPECT_EQ(b.s->sim.dma_bus_cmd, 0);
    EXPECT_EQ(b.s->sim.dma_bus_addr, 0u);
    EXPECT_EQ(b.s->sim.dma_bus_wdata, 0u);
}

// A reset while a loaded read or write still waits for the system bus's grant drops it: once the
// grant comes, nothing goes out on the memory port and both slots are free.
TEST(DmaMemoryMaster, AResetDropsAnAccessWaitingForTheBusGrant) {
    struct Row {
        const char* name;
        bool read, write;
    };
    const Row rows[] = {{"a read", true, false}, {"a write", false, true}, {"a read and a write", true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ApbBench b;
        auto& a = b.apb0;
        b.core.dma_mem_grant = 0;
        a.dma_rd_pending = row.read;
        a.dma_mm_rd_addr = 0x40000100;
        a.dma_mm_wr_be = row.write ? 0x6 : 0;
        a.dma_mm_wr_addr = 0x40000300;
        a.dma_mm_wr_data = 0xCAFEF00D;
        for (int e = 0; e < 3; ++e) {
            Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(b.s);
            a.dma_rd_pending = 0;
            a.dma_mm_wr_be = 0;
        }
        ASSERT_EQ(a.dma_mem_req | a.dma_mem_be, 0) << "held back by the withheld grant";
        ASSERT_NE(a.dma_mm_free, 3) << "loaded";
        b.s->periph.periph_rstn = 0;
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(b.s);
        b.s->periph.periph_rstn = 1;
        b.core.dma_mem_grant = 1;
        for (int e = 0; e < 10; ++e) {
            Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(b.s);
            EXPECT_EQ(a.dma_mem_req, 0) << "edge " << e;
            EXPECT_EQ(a.dma_mem_be, 0) << "edge " << e;
        }
        EXPECT_EQ(a.dma_mm_free, 3);
        EXPECT_EQ(a.dma_mm_state, 0);
    }
}

// A running transmit half with no peripheral fills its two-word buffer: the memory port carries the
// word address of each fetch (the item's address with bits 1:0 cleared), the first word from the
// start address, the next one after the items that word holds, in the direction of the steps, and
// no fetch once the count's items are fetched. At a fixed address each fetch holds one item.
TEST(DmaTransmitSide, FetchesPutTheWordAddressesOnTheMemoryPort) {
    struct Row {
        unsigned channel;
        IData control;  // run, decrement (bit 2), increment (bit 3), item size (bits 5:4)
        IData addr;
        IData count;
        std::vector<IData> reads;
    };
    const Row rows[] = {
        {0, 0x19, 0x40000103, 16, {0x40000100, 0x40000104}},  // bytes up from lane 3: one item, then four
        {1, 0x25, 0x40000206, 16, {0x40000204, 0x40000200}},  // half-words down from lane 2
        {2, 0x09, 0x40000300, 16, {0x40000300, 0x40000304}},  // words up
        {1, 0x11, 0x40000402, 16, {0x40000400, 0x40000400}},  // bytes at a fixed address
        {0, 0x19, 0x40000500, 2, {0x40000500}},               // bytes up: both items in one word
        {2, 0x11, 0x40000600, 2, {0x40000600, 0x40000600}},   // bytes fixed (neither bit): one item a fetch
        {1, 0x1D, 0x40000700, 2, {0x40000700, 0x40000700}},   // bytes fixed (both bits): one item a fetch
        {2, 0x11, 0x40000603, 2, {0x40000600, 0x40000600}},   // bytes fixed at lane 3: one item a fetch
        {1, 0x2D, 0x40000702, 2, {0x40000700, 0x40000700}},   // half-words fixed (both bits) at lane 2: the same
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "channel " << r.channel << ", control 0x" << std::hex << r.control
                                        << ", address 0x" << r.addr << ", count " << std::dec << r.count);
        ApbBench b;
        b.core.dma_mem_grant = 1;
        const unsigned base = 0x08 + 8 * r.channel;
        b.write(dma(0x00), 1);           // transmit enabled
        b.write(dma(base + 2), 7);       // no peripheral: no item leaves the buffer
        b.write(dma(base + 3), r.addr);
        b.write(dma(base + 5), r.count);
        std::vector<IData> reads;
        b.after_edge = [&] {
            if (b.apb0.dma_mem_req & 1) reads.push_back(b.apb0.dma_mem_addr);
        };
        b.write(dma(base + 1), r.control);
        b.edges(30);
        EXPECT_EQ(reads, r.reads);
    }
}

// A fetch that ends in a bus error ends the half: at the edge the error comes back no buffered
// item goes to the peripheral (without the error that edge hands one over), and at the next the
// half is inactive with its count left and its error bit up. Channel 0 on UART 0, which asks for
// an item, one word in the buffer and the second fetch on the bus.
TEST(DmaTransmitSide, AFetchErrorHandsNoBufferedItemOverAndEndsTheHalf) {
    struct Row {
        CData error;
        CData select;    // the channel's peripheral select at the edge the fetch returns
        IData status;    // the half's status after the next edge
        IData count;
    } const rows[] = {
        {0, 1, 0x05, 3},  // active, next count 0; one item handed over
        {1, 0, 0x14, 4},  // inactive, next count 0, error
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "error " << int(r.error));
        ApbBench b;
        auto& a = b.apb0;
        a.dma_tx_enable = 1;
        DmaHalf& h = a.dma_tx[0];
        h.periph = 0;
        h.run = h.active = 1;
        h.inc = 1;
        h.addr = h.work_addr = h.hand_addr = 0x40000100;
        h.count = 4;
        h.fetch_count = 3;
        h.buf[0] = 0xA5;
        h.fill = h.buf_items[0] = 1;
        a.dma_ch_st_a[0] = 2;  // the second fetch issued, its slot taken
        a.dma_tx_req = 1;
        a.dma_tx_cand = a.dma_tx_first = 1;
        a.dma_mm_free = 3;     // the read slot free again: the fetch has returned
        a.dma_mm_ack = r.error;
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma(b.s);
        EXPECT_EQ(a.dma_ch_grant[0], r.select);
        EXPECT_EQ(a.dma_ch_twdata[0], r.select ? 0xA5u : 0u);
        a.dma_mm_ack = 0;
        a.dma_tx_cand = a.dma_tx_first = 0;
        Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma(b.s);
        EXPECT_EQ(a.dma_ch_grant[0], 0);
        vt_layer::invalidate(b.s->layer);  // written outside the pass
        EXPECT_EQ(b.read(dma(0x08)), r.status);
        EXPECT_EQ(b.read(dma(0x0D)), r.count);
    }
}

// A stop empties a transmit half's buffer: a half that filled both words, stopped and started again
// on a new buffer, fetches its two words again from the new address (no stale item keeps the
// buffer full).
TEST(DmaTransmitSide, AStoppedHalfFetchesAgainAfterARestart) {
    ApbBench b;
    b.core.dma_mem_grant = 1;
    b.write(dma(0x00), 1);           // transmit enabled
    b.write(dma(0x12), 7);           // channel 1, no peripheral: no item leaves the buffer
    b.write(dma(0x13), 0x40000100);
    b.write(dma(0x15), 16);
    std::vector<IData> reads;
    b.after_edge = [&] {
        if (b.apb0.dma_mem_req & 1) reads.push_back(b.apb0.dma_mem_addr);
    };
    b.write(dma(0x11), 0x09);        // run, words up
    b.edges(30);
    ASSERT_EQ(reads, (std::vector<IData>{0x40000100, 0x40000104})) << "the buffer is full";
    b.write(dma(0x11), 0x08);        // stop
    b.edges(4);
    ASSERT_EQ(b.read(dma(0x10)) & 1, 0u);
    reads.clear();
    b.write(dma(0x13), 0x40000200);
    b.write(dma(0x15), 16);
    b.write(dma(0x11), 0x09);
    b.edges(30);
    EXPECT_EQ(reads, (std::vector<IData>{0x40000200, 0x40000204}));
}

// A half stopped at the edge after its fetch went out leaves that read to finish on the memory
// port: channel 1, waiting behind channel 0, fetches only once the read slot is free again, so
// both reads go out, each from its own half's address. Channels 0 and 1 on no peripheral, both
// running; channel 0's stop takes effect at the edge after its first fetch request.
TEST(DmaTransmitSide, AFetchOfAHalfStoppedAtOnceStillGoesOutBeforeTheNextChannelsFetch) {
    ApbBench b;
    b.core.dma_mem_grant = 1;
    b.write(dma(0x00), 1);  // transmit enabled, fixed priority
    for (unsigned c : {0u, 1u}) {
        const unsigned base = 0x08 + 8 * c;
        b.write(dma(base + 2), 7);  // no peripheral: no item leaves the buffer
        b.write(dma(base + 3), 0x40000100 + 0x100 * c);
        b.write(dma(base + 5), 16);
    }
    for (unsigned c : {0u, 1u}) {  // as a write of run, words up, taken by both halves at one edge
        b.apb0.dma_tx[c].run = b.apb0.dma_tx[c].inc = 1;
        b.apb0.dma_tx[c].start_req = 1;
    }
    std::vector<IData> reads;
    bool stopped = false;
    b.after_edge = [&] {
        if (b.apb0.dma_mem_req & 1) reads.push_back(b.apb0.dma_mem_addr);
        if (!stopped && (b.apb0.dma_ch_rd_req & 1)) {  // as a write of run 0 at this edge
            b.apb0.dma_tx[0].run = 0;
            b.apb0.dma_tx[0].stop_req = 1;
            vt_layer::invalidate(b.s->layer);
            stopped = true;
        }
    };
    vt_layer::invalidate(b.s->layer);  // written outside the pass
    b.edges(40);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(reads, (std::vector<IData>{0x40000100, 0x40000200, 0x40000204}));
    EXPECT_EQ(b.read(dma(0x08)) & 1, 0u);
}

}  // namespace

namespace {

using P = Vtestbench_amba_apb0_peripherals;

// A read takes the register's value at the edge of its setup phase (with its side effects), hands
// it out in the wait state and leaves the DMA's read word at 0 otherwise.
TEST(DmaRegisters, AReadTakesTheValueOfItsSetupEdgeAndTheReadWordReturnsToZero) {
    ApbBench b;
    b.write(dma(0x0E), 0x1234);  // TX next count of channel 0
    b.core.apb_req_addr = dma(0x0E);
    b.core.apb_req_rsize = 3;
    b.core.apb_req_wstrb = 0;
    int e = 0;
    while (!(b.apb0.dma_reg_strobe & 1) && e++ < 10) {
        b.edge();
        if (b.apb0.apb_busy) b.core.apb_req_rsize = 0;
    }
    ASSERT_TRUE(b.apb0.dma_reg_strobe & 1);
    EXPECT_EQ(b.apb0.dma_prdata, 0u);
    b.edge();                          // the setup edge: captured
    b.apb0.dma_tx[0].next_count = 0x77;  // a later change is not read
    b.core.apb_req_rsize = 0;
    IData seen = 0;
    for (int i = 0; i < 6; ++i) {
        b.edge();
        if (b.apb0.apb_bridge_state == 3) seen = b.apb0.apb_prdata;
    }
    EXPECT_EQ(seen, 0x1234u);
    EXPECT_EQ(b.apb0.dma_prdata, 0u);
}

// A read leaves the register it reads as it was: the bridge keeps the last write's word on the bus
// through later reads, and the DMA takes the word only from a write.
TEST(DmaRegisters, AReadChangesNoRegister) {
    for (unsigned index : {0x00u, 0x0Eu, 0x37u}) {  // global control, TX next count, RX interrupt enables
        ApbBench b;
        b.write(dma(0x0C), 0x1F);  // TX next address of channel 0: the word the bus keeps
        EXPECT_EQ(b.read(dma(index)), 0u) << "index 0x" << std::hex << index;  // its reset value
        EXPECT_EQ(b.read(dma(index)), 0u) << "index 0x" << std::hex << index;  // and still after the read
    }
}

// The engine sees a register write from the next edge on: a start request and a count written at
// the same edge do not start the half (its count was 0 before the edge); the count is written.
TEST(DmaRegisters, AWriteReachesTheEngineAtTheNextEdge) {
    ApbBench b;
    auto& a = b.apb0;
    a.dma_tx_enable = 1;
    a.dma_tx[0].periph = 7;
    a.dma_tx[0].run = 1;
    a.dma_tx[0].start_req = 1;
    a.dma_reg_strobe = 1;
    a.apb_pwrite = 1;
    a.apb_paddr = dma(0x0D);
    a.apb_pwdata = 5;
    P::_sequent__apb0__dma(b.s);
    EXPECT_EQ(a.dma_tx[0].count, 5);
    EXPECT_EQ(a.dma_tx[0].active, 0);
}

// The memory side's queued writes wait while the receive side is held, and go out after the
// release: with control bit 2 clear the side stays idle and the first edge after setting it issues
// the write; under a debugger freeze with the freeze enabled it parks with a write queued and the
// write slot free, and the release edge only leaves the parked state. Each channel's copy of the
// memory-side state (which the channel requests and the rest flags read) is 6 while the freeze parks
// the side and 0 (idle, no request) otherwise.
TEST(DmaMemorySide, QueuedWritesWaitWhileTheReceiveSideIsHeld) {
    struct Row {
        const char* hold;
        bool freeze;           // else the receive side disabled
        unsigned heldState;    // the memory side's state while held
        unsigned releaseEdges; // edges after the release before the write goes out
        unsigned channelState; // each channel's memory-side state while held
    };
    const Row rows[] = {
        {"receive side disabled", false, 0, 0, 0},
        {"debugger freeze", true, 4, 1, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hold);
        ApbBench b;
        auto& a = b.apb0;
        a.dma_q_count = 1;
        a.dma_q_addr[0] = 0x40000100;
        a.dma_q_word[0] = 0xABCD;
        a.dma_q_be[0] = 0x3;
        a.dma_q_mask[0] = 1;
        a.dma_mm_free = 3;
        a.dma_rx_enable = row.freeze ? 1 : 0;
        a.dma_freeze_enable = row.freeze ? 1 : 0;
        b.core.ocd_freeze = row.freeze ? 1 : 0;
        for (int i = 0; i < 3; ++i) {
            P::_sequent__apb0__dma(b.s);
            EXPECT_EQ(a.dma_wr_be, 0) << "edge " << i;
            EXPECT_EQ(a.dma_mem_state, row.heldState) << "edge " << i;
            for (unsigned c = 0; c < 3; ++c) {
                EXPECT_EQ(a.dma_ch_mem_state[c], row.channelState) << "edge " << i << ", channel " << c;
            }
        }
        a.dma_rx_enable = 1;
        b.core.ocd_freeze = 0;
        for (unsigned i = 0; i < row.releaseEdges; ++i) {
            P::_sequent__apb0__dma(b.s);
            EXPECT_EQ(a.dma_wr_be, 0) << "the release edge leaves the parked state";
            EXPECT_EQ(a.dma_mem_state, 0);
        }
        P::_sequent__apb0__dma(b.s);
        EXPECT_EQ(a.dma_wr_be, 0x3);
        EXPECT_EQ(a.dma_wr_addr, 0x40000100u);
        EXPECT_EQ(a.dma_wr_data, 0xABCDu);
        EXPECT_EQ(a.dma_mem_state, 1);
        for (unsigned c = 0; c < 3; ++c) EXPECT_EQ(a.dma_ch_mem_state[c], 0) << "channel " << c;
    }
}

// A queued write that ends in a bus error leaves its half's items to be taken again: the half,
// whose items had all been taken, keeps its count, sets its error bit and offers the channel side
// its ready once more; without the error the write ends the half. Receive channel 0, word items up,
// one item to go and its word the queue's one write, the write slot free again with the answer.
TEST(DmaMemorySide, AFailedWriteLeavesItsItemsToBeTakenAgain) {
    struct Row {
        CData ack;      // the memory master's answer: bit 1 a write error
        SData count;    // the half's count after the edge
        IData status;
        CData ready;    // the channel side's ready ahead of a handshake
    } const rows[] = {
        {2, 1, 0x15, 1},  // active, next count 0, error
        {0, 0, 0x06, 0},  // inactive, count and next count 0
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "answer " << int(r.ack));
        ApbBench b;
        auto& a = b.apb0;
        a.dma_rx_enable = 1;
        DmaHalf& h = a.dma_rx[0];
        h.periph = 7;
        h.run = h.active = 1;
        h.inc = 1;
        h.addr = 0x40000100;
        h.work_addr = 0x40000104;
        h.count = 1;
        h.fetch_count = 0;
        a.dma_q_count = 1;
        a.dma_q_wr = 1;
        a.dma_q_addr[0] = 0x40000100;
        a.dma_q_be[0] = 0xF;
        a.dma_q_mask[0] = 1;
        a.dma_q_items[0] = 1;
        a.dma_mem_state = 3;   // the write issued, waiting for its slot
        a.dma_mm_free = 3;
        a.dma_mm_ack = r.ack;
        P::_sequent__apb0__dma(b.s);
        EXPECT_EQ(h.count, r.count);
        EXPECT_EQ(a.dma_ch_rx_force & 1, r.ready);
        a.dma_mm_ack = 0;
        vt_layer::invalidate(b.s->layer);  // written outside the pass
        EXPECT_EQ(b.read(dma(0x20)), r.status);
        EXPECT_EQ(b.read(dma(0x25)), r.count);
    }
}

// The controller's rest flag, which the debugger waits for, follows the rest bits of the clock before
// and is 0 while the DMA is in reset, whatever they say: an unused controller is at rest, not at rest
// from the first edge in its reset, and at rest again at the first edge out of it.
TEST(DmaStatus, TheControllerIsAtRestOnlyOutOfItsReset) {
    ApbBench b;
    auto& a = b.apb0;
    const struct {
        CData rstn;
        CData idle;
    } edges[] = {{1, 1}, {0, 0}, {0, 0}, {1, 1}, {1, 1}};
    int i = 0;
    for (const auto& e : edges) {
        a.dma_rstn = e.rstn;
        P::_sequent__apb0__dma_status(b.s);
        EXPECT_EQ(a.dma_idle, e.idle) << "edge " << i;
        EXPECT_EQ(a.dma_ch_tx_rest, 7) << "edge " << i << ": every transmit side at rest";
        ++i;
    }
}

// The rest flag waits for the memory write side's return to its idle state only with both the
// receive side and the freeze enabled (the receive side then parks): with either one off, a write
// in flight leaves an otherwise unused controller at rest for the debugger. With the receive side and
// the freeze enabled it also waits for the sequencer and every receive channel to park; with the
// transmit side enabled, for every transmit channel to be idle, or parked with the freeze enabled.
TEST(DmaStatus, TheRestFlagWaitsForEachEnabledSideToStopOrPark) {
    struct Row {
        CData rx_enable, freeze_enable;
        CData wr_state;          // the write side's state, 4 while it is idle
        bool seq_parked;         // the receive sequencer in its parked state
        bool mem_parked;         // each receive channel's memory side in its parked state
        CData tx_enable;
        CData tx_a, tx_b;        // transmit channel 1's two states (the others idle or parked alike)
        CData idle;
    } const rows[] = {
        {1, 0, 1, false, false, 0, 0, 0, 1}, {0, 1, 3, false, false, 0, 0, 0, 1},
        {1, 1, 4, true, true, 0, 0, 0, 1},   {1, 1, 1, true, true, 0, 0, 0, 0},
        {1, 1, 4, false, false, 0, 0, 0, 0}, {0, 0, 1, false, false, 0, 0, 0, 1},
        {1, 1, 4, true, false, 0, 0, 0, 0},  {1, 1, 4, false, true, 0, 0, 0, 0},
        {0, 0, 4, false, false, 1, 0, 0, 1}, {0, 0, 4, false, false, 1, 1, 0, 0},
        {0, 1, 4, false, false, 1, 0, 0, 0}, {0, 1, 4, false, false, 1, 6, 1, 1},
        {0, 0, 4, false, false, 1, 6, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "receive " << int(r.rx_enable) << " freeze " << int(r.freeze_enable)
                                        << " write state " << int(r.wr_state) << " parked " << r.seq_parked
                                        << r.mem_parked << " transmit " << int(r.tx_enable) << " states "
                                        << int(r.tx_a) << int(r.tx_b));
        ApbBench b;
        auto& a = b.apb0;
        a.dma_rx_enable_next = r.rx_enable;
        a.dma_freeze_enable_next = r.freeze_enable;
        a.dma_wr_state_next = r.wr_state;
        a.dma_rx_seq_state = r.seq_parked ? 6 : 0;
        a.dma_tx_enable = r.tx_enable;
        for (unsigned c = 0; c < 3; ++c) {
            a.dma_ch_mem_state[c] = r.mem_parked ? 6 : 0;
            const bool parked = r.freeze_enable && r.tx_enable;
            a.dma_ch_st_a[c] = c == 1 ? r.tx_a : parked ? 6 : 0;
            a.dma_ch_st_b[c] = c == 1 ? r.tx_b : parked ? 1 : 0;
        }
        for (int e = 0; e < 3; ++e) P::_sequent__apb0__dma_status(b.s);
        EXPECT_EQ(a.dma_idle, r.idle);
    }
}

// The DMA's reset clears the four arbiters' grants, valid flags and served masks at its first edge.
TEST(DmaArbiter, TheResetClearsEveryArbiterAtItsFirstEdge) {
    struct Arbiter {
        const char* name;
        CData P::*grant;
        CData P::*valid;
        CData P::*served;
    };
    const Arbiter arbiters[] = {
        {"transmit", &P::dma_tx_arb_grant, &P::dma_tx_arb_valid, &P::dma_tx_served},
        {"receive", &P::dma_rx_arb_grant, &P::dma_rx_arb_valid, &P::dma_rx_served},
        {"memory side", &P::dma_mem_arb_grant, &P::dma_mem_arb_valid, &P::dma_mem_served},
        {"fetch", &P::dma_fetch_arb_grant, &P::dma_fetch_arb_valid, &P::dma_fetch_served},
    };
    ApbBench b;
    auto& a = b.apb0;
    for (const Arbiter& r : arbiters) {
        a.*r.grant = 2;
        a.*r.valid = 1;
        a.*r.served = 3;
    }
    a.dma_rstn = 0;
    P::_sequent__apb0__dma(b.s);
    for (const Arbiter& r : arbiters) {
        EXPECT_EQ(a.*r.grant, 0) << r.name;
        EXPECT_EQ(a.*r.valid, 0) << r.name;
        EXPECT_EQ(a.*r.served, 0) << r.name;
    }
}

// A round-robin arbiter with no grant takes the first unserved candidate and holds it: the grant is
// valid from that edge, and a lower channel that starts requesting at the next edge waits for the
// holder, on each of the four arbiters.
TEST(DmaArbiter, ARoundRobinGrantIsValidAtOnceAndStaysWithItsHolder) {
    struct Arbiter {
        const char* name;
        CData P::*grant;
        CData P::*valid;
        CData P::*served;
        CData P::*cand;
        CData P::*first;
        CData P::*first_rr;
    };
    const Arbiter arbiters[] = {
        {"transmit", &P::dma_tx_arb_grant, &P::dma_tx_arb_valid, &P::dma_tx_served, &P::dma_tx_cand,
         &P::dma_tx_first, &P::dma_tx_first_rr},
        {"receive", &P::dma_rx_arb_grant, &P::dma_rx_arb_valid, &P::dma_rx_served, &P::dma_rx_cand,
         &P::dma_rx_first, &P::dma_rx_first_rr},
        {"memory side", &P::dma_mem_arb_grant, &P::dma_mem_arb_valid, &P::dma_mem_served, &P::dma_mem_cand,
         &P::dma_mem_first, &P::dma_mem_first_rr},
        {"fetch", &P::dma_fetch_arb_grant, &P::dma_fetch_arb_valid, &P::dma_fetch_served, &P::dma_fetch_cand,
         &P::dma_fetch_first, &P::dma_fetch_first_rr},
    };
    for (const Arbiter& r : arbiters) {
        ApbBench b;
        auto& a = b.apb0;
        a.dma_tx_enable = a.dma_rx_enable = 1;
        a.dma_tx_round_robin = a.dma_rx_round_robin = 1;
        a.*r.cand = a.*r.first = a.*r.first_rr = 2;  // channel 1 alone
        P::_sequent__apb0__dma(b.s);
        EXPECT_EQ(a.*r.grant, 2) << r.name;
        EXPECT_EQ(a.*r.valid, 1) << r.name;
        a.*r.cand = 3;  // channel 0 as well, not yet served
        a.*r.first = a.*r.first_rr = 1;
        P::_sequent__apb0__dma(b.s);
        EXPECT_EQ(a.*r.grant, 2) << r.name;
        EXPECT_EQ(a.*r.valid, 1) << r.name;
    }
}

// An active receive half offers the channel side its ready before any handshake only while an item
// has room: a free place in the memory side's queue and an item still to take.
TEST(DmaReceiveSide, ReadyAheadOfTheHandshakeOnlyWithRoomForAnItem) {
    struct Row {
        CData queued;
        SData to_take;
        CData ahead;
    };
    const Row rows[] = {{0, 2, 1}, {3, 1, 1}, {4, 2, 0}, {0, 0, 0}};
    for (const Row& r : rows) {
        ApbBench b;
        auto& a = b.apb0;
        a.dma_rx_enable = 1;
        a.dma_rx[0].active = 1;
        a.dma_rx[0].periph = 0;
        a.dma_rx[0].fetch_count = r.to_take;
        a.dma_rx[0].count = r.to_take;
        a.dma_q_count = r.queued;
        P::_sequent__apb0__dma(b.s);
        EXPECT_EQ(a.dma_ch_rx_open & 1, 1) << int{r.queued} << " queued, " << r.to_take << " to take";
        EXPECT_EQ(a.dma_ch_rx_force & 1, r.ahead) << int{r.queued} << " queued, " << r.to_take << " to take";
    }
}

// The memory side's queue holding n one-item words from its first place: word 0x1000 + i to
// 0x40000100 + 4i, all four bytes enabled.
void queue_words(Vtestbench_amba_apb0_peripherals& a, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        a.dma_q_word[i] = 0x1000 + i;
        a.dma_q_addr[i] = 0x40000100 + 4 * i;
        a.dma_q_be[i] = 0xF;
        a.dma_q_mask[i] = 1;
        a.dma_q_items[i] = 1;
    }
    a.dma_q_rd = 0;
    a.dma_q_wr = static_cast<CData>(n & 3);
    a.dma_q_count = static_cast<CData>(n);
}

// Records the address and word of every write the memory port carries, at each edge.
void record_writes(ApbBench& b, std::vector<IData>& addrs, std::vector<IData>& words) {
    b.after_edge = [&b, &addrs, &words] {
        if (b.apb0.dma_mem_be != 0) {
            addrs.push_back(b.apb0.dma_mem_addr);
            words.push_back(b.apb0.dma_mem_wdata);
        }
    };
}

// A word packed while the memory side's queue holds four writes is not queued over them: the
// acknowledge sequencer's word goes into the queue only while it has a free place, so the memory
// port carries the queued words in order and, with a place free, the new one after them.
TEST(DmaReceiveSide, AWordTakenWithTheQueueFullLeavesTheQueuedWrites) {
    struct Row {
        unsigned queued;
        std::vector<IData> addrs, words;  // the writes on the memory port
    };
    const Row rows[] = {
        {3, {0x40000100, 0x40000104, 0x40000108, 0x40000200}, {0x1000, 0x1001, 0x1002, 0x5555AAAA}},
        {4, {0x40000100, 0x40000104, 0x40000108, 0x4000010C}, {0x1000, 0x1001, 0x1002, 0x1003}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.queued << " queued");
        ApbBench b;
        auto& a = b.apb0;
        b.core.dma_mem_grant = 1;
        b.write(dma(0x00), 4);           // receive enabled
        b.write(dma(0x22), 7);           // no peripheral: no further item
        b.write(dma(0x23), 0x40000200);
        b.write(dma(0x25), 8);
        b.write(dma(0x21), 0x09);        // run, word items, address increment
        ASSERT_EQ(b.read(dma(0x20)) & 1, 1u);
        // The queue from its first place, and the sequencer at its step that takes the word.
        queue_words(a, r.queued);
        a.dma_rx_seq_ch = 0;
        a.dma_rx_seq_state = 2;
        a.dma_rdata = 0x5555AAAA;
        vt_layer::invalidate(b.s->layer);  // written outside the pass
        std::vector<IData> addrs, words;
        record_writes(b, addrs, words);
        b.edges(80);
        EXPECT_EQ(addrs, r.addrs);
        EXPECT_EQ(words, r.words);
    }
}

// A DMA reset empties the memory side's queue of writes: the writes queued before it (held there with
// the receive side disabled) never reach the memory port, and a word taken after the release goes
// out alone, at once, however many places the queue had filled.
TEST(DmaMemorySide, AResetEmptiesTheQueueOfWrites) {
    for (const unsigned queued : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << queued << " queued");
        ApbBench b;
        auto& a = b.apb0;
        b.core.dma_mem_grant = 1;
        queue_words(a, queued);
        std::vector<IData> addrs, words;
        record_writes(b, addrs, words);
        a.dma_rst_sync = 0;
        a.dma_rstn = 0;
        vt_layer::invalidate(b.s->layer);  // written outside the pass
        b.edges(8);
        ASSERT_EQ(a.dma_rstn, 1);
        b.write(dma(0x00), 4);           // receive enabled
        b.write(dma(0x22), 7);           // no peripheral: no further item
        b.write(dma(0x23), 0x40000200);
        b.write(dma(0x25), 8);
        b.write(dma(0x21), 0x09);        // run, word items, address increment
        ASSERT_EQ(b.read(dma(0x20)) & 1, 1u);
        a.dma_rx_seq_ch = 0;
        a.dma_rx_seq_state = 2;          // the acknowledge sequencer at its step that takes the word
        a.dma_rdata = 0x5555AAAA;
        vt_layer::invalidate(b.s->layer);
        b.edges(40);
        EXPECT_EQ(addrs, std::vector<IData>{0x40000200});
        EXPECT_EQ(words, std::vector<IData>{0x5555AAAA});
    }
}

// A receive half stopped with a word part packed and started again on a new buffer packs its first
// item into a new word: the bytes taken before the stop are dropped, and the memory port carries
// one word at the new address with the four new bytes alone. Each item comes through the
// acknowledge sequencer's step that takes the word (no peripheral, byte items, address increment).
TEST(DmaReceiveSide, ARestartedHalfPacksItsFirstItemIntoANewWord) {
    ApbBench b;
    auto& a = b.apb0;
    b.core.dma_mem_grant = 1;
    auto take = [&](IData item) {
        a.dma_rx_seq_ch = 0;
        a.dma_rx_seq_state = 2;
        a.dma_rdata = item;
        vt_layer::invalidate(b.s->layer);  // written outside the pass
        b.edges(4);
    };
    b.write(dma(0x00), 4);           // receive enabled
    b.write(dma(0x22), 7);
    b.write(dma(0x23), 0x40000100);
    b.write(dma(0x25), 8);
    b.write(dma(0x21), 0x19);        // run, byte items, address increment
    std::vector<IData> addrs, words, enables;
    b.after_edge = [&] {
        if (a.dma_mem_be != 0) {
            addrs.push_back(a.dma_mem_addr);
            words.push_back(a.dma_mem_wdata);
            enables.push_back(a.dma_mem_be);
        }
    };
    take(0x11);
    take(0x22);
    b.write(dma(0x21), 0x18);        // stop
    b.write(dma(0x23), 0x40000200);
    b.write(dma(0x25), 4);
    b.write(dma(0x21), 0x19);
    ASSERT_EQ(b.read(dma(0x20)) & 1, 1u);
    for (IData v : {0xA1u, 0xA2u, 0xA3u, 0xA4u}) take(v);
    b.edges(20);
    EXPECT_EQ(addrs, std::vector<IData>{0x40000200});
    EXPECT_EQ(words, std::vector<IData>{0xA4A3A2A1});
    EXPECT_EQ(enables, std::vector<IData>{0xF});
    EXPECT_EQ(b.read(dma(0x25)), 0u);
}

}  // namespace

namespace {

// A write to an index the register map does not list (the information word, the gap before the
// transmit halves, the eight words after the receive halves) changes no register: the halves, and
// the state that follows them, equal those of a model that wrote 0 to the same index.
TEST(DmaRegisters, WritesToUnlistedIndicesChangeNothing) {
    for (unsigned index : {0x02u, 0x03u, 0x07u, 0x38u, 0x3Bu, 0x3Fu}) {
        ApbBench ones, zeros;
        ones.write(dma(index), 0xFFFFFFFF);
        zeros.write(dma(index), 0);
        // The six halves and the bytes after them where a seventh would lie, as bytes of the peripheral set.
        const auto* a = reinterpret_cast<const unsigned char*>(&ones.apb0);
        const auto* z = reinterpret_cast<const unsigned char*>(&zeros.apb0);
        const size_t from = static_cast<size_t>(reinterpret_cast<const unsigned char*>(&ones.apb0.dma_tx[0]) - a);
        const size_t span = 7 * sizeof(DmaHalf);
        ASSERT_LE(from + span, sizeof ones.apb0);
        EXPECT_EQ(std::memcmp(a + from, z + from, span), 0) << "index 0x" << std::hex << index;
        EXPECT_EQ(ones.read(dma(0x00)), zeros.read(dma(0x00))) << "index 0x" << std::hex << index;
        EXPECT_EQ(ones.read(dma(0x01)), zeros.read(dma(0x01))) << "index 0x" << std::hex << index;
    }
}

}  // namespace

namespace {

// The transmit side's candidates in round-robin mode: with all three channels requesting (one
// buffered item each, armed, their UARTs asking), the candidates without the served channels are
// the requesting channels not yet served this round, and their selection is the lowest of them, so
// channel 2 is chosen once 0 and 1 have been served.
TEST(DmaArbiter, RoundRobinCandidatesLeaveOutTheServedChannels) {
    ApbBench b;
    auto& a = b.apb0;
    a.dma_tx_enable = 1;
    for (unsigned c = 0; c < 3; ++c) {
        a.dma_ch_tx_periph[c] = static_cast<CData>(c);
        a.dma_ch_rx_periph[c] = 7;
        a.dma_ch_level[c] = 1;
        a.dma_ch_tx_armed[c] = 1;
    }
    a.dma_tx_req = 0x7;
    struct Row {
        CData served, cand_rr, first_rr;
    };
    const Row rows[] = {{0, 7, 1}, {1, 6, 2}, {3, 4, 4}, {5, 2, 2}, {7, 0, 0}};
    for (const Row& r : rows) {
        a.dma_tx_served = r.served;
        P::_multiclk__apb0__dma_arbiter(b.s);
        for (int i = 0; i < 3; ++i) P::_combo__apb0__dma_handshake_sync(b.s);
        EXPECT_EQ(a.dma_tx_cand, 7) << int(r.served);
        EXPECT_EQ(a.dma_tx_cand_rr, r.cand_rr) << int(r.served);
        EXPECT_EQ(a.dma_tx_first, 1) << int(r.served);
        EXPECT_EQ(a.dma_tx_first_rr, r.first_rr) << int(r.served);
    }
}

// Three running transmit halves under round robin, two buffered items each, UARTs 0 to 2 their
// peripherals; edge() runs the arbiter and the channel side for one edge with the given requests.
struct ThreeTxHalves {
    ApbBench b;
    Vtestbench_amba_apb0_peripherals& a = b.apb0;
    ThreeTxHalves() {
        a.dma_tx_enable = 1;
        a.dma_tx_round_robin = 1;
        for (unsigned c = 0; c < 3; ++c) {
            DmaHalf& h = a.dma_tx[c];
            h.periph = static_cast<CData>(c);
            h.run = h.active = 1;
            h.count = 2;
            h.fill = h.buf_items[0] = 2;
            a.dma_rx[c].periph = 7;
        }
        edge(0);  // the channel side takes the halves' levels
    }
    void edge(CData req) {
        a.dma_tx_req = req;
        P::_multiclk__apb0__dma_arbiter(b.s);
        for (int k = 0; k < 3; ++k) P::_combo__apb0__dma_handshake_sync(b.s);
        P::_sequent__apb0__dma(b.s);
    }
};

// A round-robin round on the transmit side: each channel that has held the grant counts as served
// when the grant moves on. Three running halves with two buffered items each and their UARTs
// asking; each UART drops its request for the edge after its word. With 0, 1 and 2 served in turn
// none is left unserved, and the next word goes to channel 0, the lowest requester, not to
// channel 1 again.
TEST(DmaArbiter, ARoundRobinRoundServesEachChannelOnceThenStartsAgainAtTheLowest) {
    ThreeTxHalves t;
    auto& a = t.a;
    struct Row {
        CData req, grant;
        unsigned channel;  // the one handing a word to its UART
    };
    const Row rows[] = {{7, 1, 0}, {6, 2, 1}, {5, 4, 2}, {3, 1, 0}};
    for (unsigned i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Row& r = rows[i];
        t.edge(r.req);
        SCOPED_TRACE(testing::Message() << "step " << i << ", requests " << int(r.req));
        EXPECT_EQ(a.dma_tx_arb_grant, r.grant);
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_EQ(a.dma_ch_grant[c], c == r.channel ? 1u << c : 0u) << "channel " << c;
    }
}

// An edge with no candidate ends a round-robin round: the grant and the served channels clear, so
// the next round starts with the lowest requester. The same three halves and UARTs as above:
// channels 0 and 1 served, then no request for an edge, then channels 0 and 2 asking: the word
// goes to channel 0, which a round still running would leave out as served.
TEST(DmaArbiter, AnEdgeWithNoCandidateEndsTheRoundRobinRound) {
    ThreeTxHalves t;
    auto& a = t.a;
    struct Row {
        CData req, grant, valid, served;
        int channel;  // the one handing a word to its UART, -1 none
    };
    const Row rows[] = {{7, 1, 1, 0, 0}, {6, 2, 1, 1, 1}, {0, 0, 0, 0, -1}, {5, 1, 1, 0, 0}};
    for (unsigned i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Row& r = rows[i];
        t.edge(r.req);
        SCOPED_TRACE(testing::Message() << "step " << i << ", requests " << int(r.req));
        EXPECT_EQ(a.dma_tx_arb_grant, r.grant);
        EXPECT_EQ(a.dma_tx_arb_valid, r.valid);
        EXPECT_EQ(a.dma_tx_served, r.served);
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_EQ(a.dma_ch_grant[c], static_cast<int>(c) == r.channel ? 1u << c : 0u) << "channel " << c;
    }
}

// A fetch that ends in a bus error takes its half out of the transmit side at once: from that edge
// the half is no candidate and its peripheral's select falls, so under fixed priority the grant it
// held moves to the next requesting channel at the next edge, which hands its word over then. The
// same three halves and UARTs as above; channel 0, the grant's holder, has a fetch on the bus that
// comes back with the error; UARTs 0 and 1 ask.
TEST(DmaArbiter, AFetchErrorPassesTheTransmitGrantOnAtTheNextEdge) {
    ThreeTxHalves t;
    auto& a = t.a;
    a.dma_tx_round_robin = 0;
    a.dma_ch_st_a[0] = 2;  // channel 0's fetch issued, its slot taken
    a.dma_tx[0].fetch_count = 2;
    a.dma_mm_free = 3;     // the read slot free again: the fetch has returned
    a.dma_mm_ack = 1;      // with an error
    t.edge(3);
    ASSERT_EQ(a.dma_tx_arb_grant, 1);
    ASSERT_EQ(a.dma_ch_st_a[0], 5);
    for (unsigned c = 0; c < 3; ++c) EXPECT_EQ(a.dma_ch_grant[c], 0) << "the error edge, channel " << c;
    a.dma_mm_ack = 0;
    t.edge(3);
    EXPECT_EQ(a.dma_sel_next, 6) << "channel 0's select has fallen (channel 2's is up with its items)";
    EXPECT_EQ(a.dma_tx_cand, 2);
    EXPECT_EQ(a.dma_tx_arb_grant, 2);
    EXPECT_EQ(a.dma_ch_grant[0], 0);
    EXPECT_EQ(a.dma_ch_grant[1], 2);
    EXPECT_EQ(a.dma_tx[0].active, 0);
    EXPECT_EQ(a.dma_tx[1].count, 1);
}

// A half that hands over its last buffered item keeps its peripheral's select up while the
// peripheral's handshake is active (still asking, then holding the word), and lets it fall once the
// handshake has ended with the buffer empty. The same three halves and UARTs as above; channel 0
// with one item buffered and two to go; channels 1 and 2 keep their selects up with their items.
TEST(DmaTransmitSide, TheSelectStaysUpUntilThePeripheralHasTheLastBufferedItem) {
    ThreeTxHalves t;
    auto& a = t.a;
    a.dma_tx_round_robin = 0;
    a.dma_tx[0].fill = a.dma_tx[0].buf_items[0] = 1;
    a.dma_tx[0].buf[0] = 0x5A;
    t.edge(0);
    a.dma_tx_active = 1;   // UART 0 asking
    t.edge(1);
    ASSERT_EQ(a.dma_ch_grant[0], 1);
    ASSERT_EQ(a.dma_ch_twdata[0], 0x5Au);
    ASSERT_EQ(a.dma_tx[0].fill, 0);
    struct Row {
        CData req, active, sel;
    } const rows[] = {
        {1, 1, 7},  // still asking: the grant has not reached it yet
        {0, 1, 7},  // holding the word
        {0, 0, 6},  // done: the buffer is empty
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "request " << int(r.req) << ", active " << int(r.active));
        a.dma_tx_active = r.active;
        t.edge(r.req);
        EXPECT_EQ(a.dma_sel_next, r.sel);
        EXPECT_EQ(a.dma_ch_grant[0], 0);
    }
}

}  // namespace

namespace {

// A freeze of the receive side and its release take no item: with a receive half running and no
// peripheral request, the acknowledge sequencer parks and comes back to idle: no word reaches
// memory and the half keeps its count.
TEST(DmaReceiveSide, AFreezeAndItsReleaseTakeNoItem) {
    ApbBench b;
    b.core.dma_mem_grant = 1;
    b.write(dma(0x00), 0x80000004);  // receive enabled, frozen with the debugger
    b.write(dma(0x22), 7);           // no peripheral: nothing requests
    b.write(dma(0x23), 0x40000100);
    b.write(dma(0x25), 2);
    b.write(dma(0x21), 0x09);        // run, word items, address increment
    ASSERT_EQ(b.read(dma(0x20)) & 1, 1u);
    int writes = 0;
    b.after_edge = [&] { writes += b.apb0.dma_mem_be != 0; };
    b.core.ocd_freeze = 1;
    vt_layer::invalidate(b.s->layer);  // written outside the pass
    b.edges(4);
    EXPECT_EQ(b.apb0.dma_rx_seq_state, 6);
    b.core.ocd_freeze = 0;
    vt_layer::invalidate(b.s->layer);
    b.edges(12);
    EXPECT_EQ(b.apb0.dma_rx_seq_state, 0);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(b.read(dma(0x25)), 2u);
    EXPECT_EQ(b.read(dma(0x20)) & 1, 1u);
}

}  // namespace

namespace {

// A transmit side switched off and on again starts a fresh round-robin round. Channel 1's fetch
// waits on the bus (which withholds its grant), channel 2 waits behind it through the pause, and
// channel 0 starts after the resume. Once the bus grants, channel 1's word comes back and channel 2
// fetches, the round's first; channel 0, the lowest channel not yet served in it, fetches before
// channel 1, which ends the round, and the next round starts at channel 0 again.
TEST(DmaArbiter, AResumedTransmitSideStartsItsFetchRoundsAfresh) {
    ApbBench b;
    b.core.dma_mem_grant = 0;
    b.write(dma(0x00), 3);  // transmit enabled, round robin
    for (unsigned c : {1u, 2u}) {
        const unsigned base = 0x08 + 8 * c;
        b.write(dma(base + 2), 7);  // no peripheral: no item leaves the buffer
        b.write(dma(base + 3), 0x40000000 + 0x100 * c);
        b.write(dma(base + 5), 16);
        b.write(dma(base + 1), 0x09);  // run, words up
    }
    b.write(dma(0x00), 0);  // paused, both halves still active
    b.edges(4);
    b.write(dma(0x00), 3);
    b.write(dma(0x0A), 7);  // channel 0 as the others
    b.write(dma(0x0B), 0x40000000);
    b.write(dma(0x0D), 16);
    b.write(dma(0x09), 0x09);
    std::vector<IData> reads;
    b.after_edge = [&] {
        if (b.apb0.dma_mem_req & 1) reads.push_back(b.apb0.dma_mem_addr);
    };
    b.core.dma_mem_grant = 1;
    vt_layer::invalidate(b.s->layer);  // written outside the pass
    b.edges(60);
    EXPECT_EQ(reads, (std::vector<IData>{0x40000100, 0x40000200, 0x40000000, 0x40000104, 0x40000004, 0x40000204}));
}

}  // namespace

namespace {

// The port selects hand each peripheral its own bit of the DMA's lines: UARTs 0 to 2 bits 0 to 2,
// the SPI masters bits 3 and 4, the I2C master bit 5, and bit 6 (no peripheral) to none. The
// transmit select, the receive select and the receive acknowledge reach the peripheral at the edge
// that takes them; a channel's transmit grant and word one edge later.
TEST(DmaPortSelects, EachPeripheralSeesItsOwnBitOfTheLines) {
    struct Lines {
        unsigned sel, tx_grant, rx_sel, rx_ack;  // as the peripheral sees them: 1 when its bit is set
    };
    auto uart = [](const P& a, unsigned i) {
        return Lines{(a.uart_dma_sel >> i) & 1u, (a.uart_dma_tx_grant >> i) & 1u, (a.uart_dma_rx_sel >> i) & 1u,
                     (a.uart_dma_rx_ack >> i) & 1u};
    };
    auto spi = [](const P& a, unsigned i) {
        return Lines{(a.spi_dma_sel >> i) & 1u, (a.spi_dma_tx_grant >> i) & 1u, (a.spi_dma_rx_sel >> i) & 1u,
                     (a.spi_dma_rx_ack >> i) & 1u};
    };
    auto i2c = [](const P& a) {
        return Lines{a.i2c_master_dma_sel & 1u, a.i2c_master_dma_tx_grant & 1u, a.i2c_master_dma_rx_sel & 1u,
                     a.i2c_master_dma_rx_ack & 1u};
    };
    // The lines of all six peripherals in bit order, each as four bits (select, grant, receive
    // select, acknowledge from bit 3 down).
    auto seen = [&](const P& a) {
        std::vector<unsigned> v;
        auto put = [&v](Lines l) { v.push_back(l.sel << 3 | l.tx_grant << 2 | l.rx_sel << 1 | l.rx_ack); };
        for (unsigned i = 0; i < 3; ++i) put(uart(a, i));
        for (unsigned i = 0; i < 2; ++i) put(spi(a, i));
        put(i2c(a));
        return v;
    };
    for (unsigned bit = 0; bit < 7; ++bit) {
        SCOPED_TRACE(testing::Message() << "bit " << bit);
        ApbBench b;
        auto& a = b.apb0;
        const CData line = static_cast<CData>(1u << bit);
        a.dma_sel_next = a.dma_rx_sel_next = a.dma_rx_ack_next = line;
        a.dma_ch_grant[1] = line;
        a.dma_ch_twdata[1] = 0xC3;
        P::_sequent__apb0__dma_port_selects(b.s);
        std::vector<unsigned> want(6, 0);
        if (bit < 6) want[bit] = 0xB;  // all but the grant
        EXPECT_EQ(seen(a), want) << "the edge that takes the lines";
        EXPECT_EQ(a.dma_wdata, 0u);
        a.dma_ch_grant[1] = 0;
        a.dma_ch_twdata[1] = 0;
        P::_sequent__apb0__dma_port_selects(b.s);
        if (bit < 6) want[bit] = 0xF;
        EXPECT_EQ(seen(a), want) << "the edge after";
        EXPECT_EQ(a.dma_wdata, 0xC3u);
    }
}

}  // namespace

namespace {

// The DMA's reset, held by its synchroniser for the first edges after the peripherals' reset
// releases, leaves the DMA's register port ready at every edge (no wait state for the bridge),
// also with the receive side's acknowledge sequencer parked by a freeze when it falls; the
// sequencer is idle from the reset on.
TEST(DmaStatus, TheRegisterPortIsReadyThroughTheReset) {
    ApbBench b;
    b.core.dma_mem_grant = 1;
    b.write(dma(0x00), 0x80000004);  // receive enabled, frozen with the debugger
    b.write(dma(0x22), 7);
    b.write(dma(0x23), 0x40000100);
    b.write(dma(0x25), 2);
    b.write(dma(0x21), 0x09);
    b.core.ocd_freeze = 1;
    vt_layer::invalidate(b.s->layer);  // written outside the pass
    b.edges(4);
    ASSERT_EQ(b.apb0.dma_rx_seq_state, 6);
    b.apb0.dma_rst_sync = 0;
    b.apb0.dma_rstn = 0;
    vt_layer::invalidate(b.s->layer);
    int reset_edges = 0;
    for (int e = 0; e < 8; ++e) {
        const bool in_reset = !(b.apb0.dma_rstn & 1);
        b.edge();
        reset_edges += in_reset;
        EXPECT_EQ(b.apb0.dma_pready, 1) << "edge " << e;
        EXPECT_EQ(b.apb0.dma_rx_seq_state, 0) << "edge " << e;
    }
    EXPECT_GE(reset_edges, 2);
    EXPECT_EQ(b.apb0.dma_rstn, 1);
    EXPECT_EQ(b.read(dma(0x00)), 0u);
}

// A DMA reset while the receive side's acknowledge sequencer holds a peripheral's acknowledge
// (either of its two steps before the word is taken) takes the acknowledge down with the sequencer:
// out of the reset no peripheral sees an acknowledge, which would hand the DMA a word no half asked
// for.
TEST(DmaStatus, AResetDuringAReceiveAcknowledgeLeavesNoneUp) {
    for (const CData step : {1, 2}) {
        ApbBench b;
        auto& a = b.apb0;
        b.write(dma(0x00), 4);  // receive enabled
        a.dma_rx_seq_ch = 0;
        a.dma_rx_seq_state = step;
        a.dma_rx_ack_next = 1;  // UART 0's bit
        a.dma_rst_sync = 0;
        a.dma_rstn = 0;
        vt_layer::invalidate(b.s->layer);  // written outside the pass
        for (int e = 0; e < 8; ++e) b.edge();
        ASSERT_EQ(a.dma_rstn, 1) << "step " << int(step);
        EXPECT_EQ(a.dma_rx_seq_state, 0) << "step " << int(step);
        EXPECT_EQ(a.dma_rx_ack, 0) << "step " << int(step);
        EXPECT_EQ(a.uart_dma_rx_ack & 1, 0) << "step " << int(step);
    }
}

// A DMA reset from the edge a read's word is on the register port takes the word off the port: a
// read while the reset is held returns 0, not the word of the read before it.
TEST(DmaStatus, AReadThroughTheResetReturnsZeroAfterAReadsWord) {
    ApbBench b;
    bool in_reset = false;
    b.after_edge = [&] {
        if (b.apb0.dma_prdata != 0) in_reset = true;
        if (in_reset) {  // held in reset from the edge the word is on the port
            b.apb0.dma_rst_sync = 0;
            b.apb0.dma_rstn = 0;
            vt_layer::invalidate(b.s->layer);  // written outside the pass
        }
    };
    const IData id = b.read(dma(0x02));
    ASSERT_TRUE(in_reset);
    EXPECT_EQ(b.read(dma(0x02)), 0u) << "the identification word 0x" << std::hex << id << " left on the port";
    EXPECT_EQ(b.apb0.dma_rstn, 0);
}

}  // namespace

namespace {

// A DMA reset returns every register of both halves of each channel to its reset value: a setup
// written with all ones (the halves' sides disabled, so no run request starts them) reads as after
// power-on once the reset is released.
TEST(DmaRegisters, ADmaResetReturnsEveryHalfOfEachChannelToItsResetValues) {
    ApbBench b;
    for (unsigned base : {0x08u, 0x10u, 0x18u, 0x20u, 0x28u, 0x30u}) {
        for (unsigned j = 1; j < 8; ++j) b.write(dma(base + j), 0xFFFFFFFF);
        ASSERT_EQ(b.read(dma(base + 3)), 0xFFFFFFFFu) << "half 0x" << std::hex << base;
    }
    b.apb0.dma_rst_sync = 0;
    b.apb0.dma_rstn = 0;
    vt_layer::invalidate(b.s->layer);  // written outside the pass
    b.edges(8);
    ASSERT_EQ(b.apb0.dma_rstn, 1);
    for (unsigned base : {0x08u, 0x10u, 0x18u, 0x20u, 0x28u, 0x30u}) {
        EXPECT_EQ(b.read(dma(base)), 0x6u) << "status of half 0x" << std::hex << base;  // both counts 0
        for (unsigned j = 1; j < 8; ++j) EXPECT_EQ(b.read(dma(base + j)), 0u) << "index 0x" << std::hex << base + j;
    }
}

}  // namespace
