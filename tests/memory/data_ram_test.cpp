// The data RAM port and the DMA bus of the system level.
#include <algorithm>
#include <iterator>

#include "model_fixture.h"

namespace {

class DataRamTest : public ModelTest {
protected:
    // The flags are cleared first because the RAM step raises new ones; in the other order the
    // flags of the current edge would be wiped.
    void edge() {
        Vtestbench_tlproc_simulator::_sequent__sim__data_ram_write_flags_clear(syms);
        Vtestbench_tlproc_simulator::_sequent__sim__data_ram(syms);
    }
    // The request stays applied until the next call. With be at its default of 0 nothing is
    // written, and rd and be may be active together.
    void request(IData addr, bool rd, CData be = 0, IData wdata = 0) {
        core.ram_addr = addr;
        core.ram_rd_req = rd;
        core.ram_wr_be = be;
        core.mem_wdata = wdata;
    }
    IData rdata() const {
        // Lane 0 is the lowest byte. The casts widen each byte to an unsigned word before the
        // shift, since a byte promoted to int could be shifted into the sign bit.
        return sim.ram_rdata[0] | (IData{sim.ram_rdata[1]} << 8) | (IData{sim.ram_rdata[2]} << 16)
               | (IData{sim.ram_rdata[3]} << 24);
    }
    void store_word(IData index, IData word) {
        // Writes the lanes directly, bypassing the port and its address check; index counts words,
        // not bytes.
        for (unsigned lane = 0; lane < 4; ++lane) sim.ram_lane[lane][index] = static_cast<CData>(word >> (8 * lane));
    }
};

TEST_F(DataRamTest, AddressCheckAndAlias) {
    // The RAM answers at 0x40000000 and again at 0, 4 MB each. The index is the offset divided by
    // 4, so 0x403FFFFC gives 0xFFFFF, and 0x403FFFFF gives the same word because the low two bits
    // are ignored. Rejected rows do not use their index.
    const struct { IData addr; bool ok; IData index; } cases[] = {
        {0x40000000, true, 0},        {0x00000010, true, 4},       {0x40000010, true, 4},
        {0x403FFFFC, true, 0xFFFFF},  {0x403FFFFF, true, 0xFFFFF}, {0x40400000, false, 0},
        {0xC0000010, false, 0},       {0x80000000, false, 0},      {0x00400000, false, 0},
        {0x20000000, false, 0},
    };
    for (const auto& c : cases) {
        sim.ram_error = c.ok;  // the opposite of the expected flag
        if (c.ok) store_word(c.index, 0xA0000000u | c.index);
        // The fill shows whether the read register was loaded: a rejected read must leave
        // 0x77777777, while an accepted one returns a word that contains its own index.
        std::fill(std::begin(sim.ram_rdata), std::end(sim.ram_rdata), CData{0x77});
        request(c.addr, true);
        edge();
        EXPECT_EQ(sim.ram_error, !c.ok) << std::hex << c.addr;
        EXPECT_EQ(rdata(), c.ok ? (0xA0000000u | c.index) : 0x77777777u) << std::hex << c.addr;
    }
}

TEST_F(DataRamTest, ByteWriteChangesItsLaneAndTheSameEdgeReadsTheOldWord) {
    store_word(3, 0x44332211);
    // The address selects word 3 and the mask 0x2 selects lane 1, so only 0xBB, bits 15:8 of the
    // data, is stored. The read back goes through the alias at 0.
    request(0x4000000C, true, 0x2, 0xDDCCBBAA);
    edge();
    EXPECT_EQ(rdata(), 0x44332211u);
    EXPECT_EQ(sim.ram_lane[0][3], 0x11);
    EXPECT_EQ(sim.ram_lane[1][3], 0xBB);
    EXPECT_EQ(sim.ram_lane[2][3], 0x33);
    EXPECT_EQ(sim.ram_lane[3][3], 0x44);
    request(0x0000000C, true);
    edge();
    EXPECT_EQ(rdata(), 0x4433BB11u);
}

TEST_F(DataRamTest, OutOfRangeWriteStoresNothingAndEdgesWithoutRequestChangeNothing) {
    store_word(0, 0x01020304);
    // Cut to the RAM's size, this address would fall on word 0, so that is the word checked for an
    // unwanted write.
    request(0xC0000000, false, 0xF, 0xFFFFFFFF);
    edge();
    EXPECT_EQ(sim.ram_error, 1);
    EXPECT_EQ(sim.ram_lane[0][0], 0x04);
    EXPECT_EQ(sim.ram_lane[3][0], 0x01);
    // The address is valid, yet without a read or write the error flag must keep its 1 and the
    // read word must not load.
    request(0x40000000, false);
    edge();
    EXPECT_EQ(sim.ram_error, 1);
    EXPECT_EQ(rdata(), 0u);
    request(0x40000000, false, 0x1, 0xEE);  // a write alone clears the flag and loads the read word
    edge();
    EXPECT_EQ(sim.ram_error, 0);
    EXPECT_EQ(rdata(), 0x01020304u);
}

TEST_F(DataRamTest, PendingWriteFlagsAreClearedAtTheStartOfTheNextEdge) {
    request(0x40000000, true, 0x9, 0);
    // Called without the clearing step so that the raised flags can be seen: mask 0x9 marks lanes
    // 0 and 3.
    Vtestbench_tlproc_simulator::_sequent__sim__data_ram(syms);
    EXPECT_EQ(sim.ram_lane_wr_set[0], 1);
    EXPECT_EQ(sim.ram_lane_wr_set[1], 0);
    EXPECT_EQ(sim.ram_lane_wr_set[3], 1);
    EXPECT_EQ(sim.ram_rdata_lo_set, 1);
    Vtestbench_tlproc_simulator::_sequent__sim__data_ram_write_flags_clear(syms);
    for (CData f : sim.ram_lane_wr_set) EXPECT_EQ(f, 0);
    EXPECT_EQ(sim.ram_rdata_lo_set, 0);
    EXPECT_EQ(sim.ram_rdata_hi_set, 0);
}

TEST_F(DataRamTest, DmaBusCarriesSlotZeroAndReturnsTheCoreReadWords) {
    apb0.dma_mem_req = 1;
    apb0.dma_mem_be = 0xC;
    apb0.dma_mem_addr = 0x40001230;
    apb0.dma_mem_wdata = 0x89ABCDEF;
    Vtestbench_tlproc_simulator::_sequent__sim__dma_memory_port(syms);
    EXPECT_EQ(sim.dma_bus_cmd, 0x1);
    EXPECT_EQ(sim.dma_bus_be, 0x0C);
    EXPECT_EQ(sim.dma_bus_addr, 0x40001230ull);
    EXPECT_EQ(sim.dma_bus_wdata, 0x89ABCDEFull);
    apb0.dma_mem_req = 0;
    Vtestbench_tlproc_simulator::_sequent__sim__dma_memory_port(syms);
    EXPECT_EQ(sim.dma_bus_cmd, 0);

    core.dma_mem_rdata = 0x1111222233334444ull;
    request(0, false);
    // The core's read words return to the DMA bus in the RAM step, not in the port step above, and
    // do so even with the RAM idle. The low half goes to word 0.
    Vtestbench_tlproc_simulator::_sequent__sim__data_ram(syms);
    EXPECT_EQ(sim.dma_bus_rdata[0], 0x33334444u);
    EXPECT_EQ(sim.dma_bus_rdata[1], 0x11112222u);
}

TEST_F(DataRamTest, SettleTiesTheUnusedSlotAndTheAuxiliaryClock) {
    // Nonzero values are placed first, so the zeros below can come only from the settle step.
    sim.dma_bus_req_b = 7;
    sim.dma_bus_ctrl = 0x3F;
    sim.dma_bus_addr = ~0ull;
    core.core_aux_clk = 1;
    apb0.dma_mem_addr = 0x40000004;
    Vtestbench_tlproc_simulator::_settle__sim__bank_clocks_and_ports(syms);
    EXPECT_EQ(sim.dma_bus_req_b, 0);
    EXPECT_EQ(sim.dma_bus_ctrl, 0);
    EXPECT_EQ(sim.dma_bus_addr, 0x40000004ull);
    EXPECT_EQ(core.core_aux_clk, 0);
}

TEST_F(DataRamTest, ThroughTheScheduleAWriteIsSeenByAReadAtTheFollowingEdge) {
    top->clk = 0;
    top->eval();
    request(0x40000020, false, 0xF, 0xFEEDFACE);
    top->clk = 1;
    top->eval();
    request(0x40000020, true);
    // The read request is already applied at this falling edge, which must not perform it; the
    // read word changes at the next rising edge.
    top->clk = 0;
    top->eval();
    EXPECT_EQ(rdata(), 0u);  // the write edge loads the word as it was before the write
    top->clk = 1;
    top->eval();
    EXPECT_EQ(rdata(), 0xFEEDFACEu);
    EXPECT_EQ(sim.ram_error, 0);
}

}  // namespace
