// The memory banks behind the core's packed port vectors: read-first arrays, write-first register
// files, the bank memory's cross-port rule, and the splitting and packing of the port vectors.
#include "memory/packed_bits.h"
#include "model_fixture.h"

namespace {

using Sim = Vtestbench_tlproc_simulator;

class MemoryBankTest : public ModelTest {
protected:
    // One rising edge of the bank clocks: the system level splits the core's vectors (as it does
    // right after their producers), the banks act, and their read registers are packed.
    void edge() {
        Sim::_sequent__sim__bank_22b_and_1024w_wdata_unpack(syms);
        Sim::_multiclk__sim__bank_rf32_write_decode(syms);
        Sim::_multiclk__sim__bank_ctrl_unpack(syms);
        Sim::_multiclk__sim__bank_lmem_addr_be_unpack(syms);
        Sim::_multiclk__sim__bank_lmem_wdata_unpack(syms);
        Sim::_multiclk__sim__bank_22b_index_data_unpack(syms);
        Sim::_multiclk__sim__bank_rf64_write_decode(syms);
        Sim::_multiclk__sim__bank_1024w_128w_addr_unpack(syms);
        Sim::_multiclk__sim__bank_512e_wdata_unpack(syms);
        Sim::_combo__sim__bank_rf_index_unpack(syms);
        Sim::_multiclk__sim__bank_enable_unpack(syms);
        Sim::_multiclk__sim__bank_512e_addr_be_unpack(syms);
        Sim::_multiclk__sim__bank_22b_index_unpack(syms);
        Sim::_sequent__sim__bank0(syms);
        Sim::_sequent__sim__bank1(syms);
        Sim::_sequent__sim__bank2(syms);
        Sim::_sequent__sim__bank3(syms);
        Sim::_multiclk__sim__bank_read_outputs(syms);
    }
    // Clears every write request so that the next edge only reads.
    void no_writes() {
        core.bank_rf32_wr_en = 0;
        core.bank_rf64_wr_en = 0;
        core.bank_ctrl[0] = core.bank_ctrl[1] = 0;
        core.bank_512e_req[0] = 0;
        core.bank_22b_a_ctrl[0] = core.bank_22b_a_ctrl[1] = 0;
        core.bank_local_en = 0;
        core.bank_lmem_be = 0;
    }
    static QData with(QData v, unsigned k, unsigned w, QData f) { return packed::with_field(v, k, w, f); }
};

TEST_F(MemoryBankTest, IntegerRegisterFileIsWriteFirstAndFollowsLaterWrites) {
    const unsigned k = 2;
    core.bank_rf_rd_en[0] = 1 << k;
    core.bank_rf_rd_index[0] = static_cast<IData>(with(0, k, 5, 5));
    core.bank_rf_rd_index[1] = static_cast<IData>(with(0, k, 5, 0));
    core.bank_rf32_wr_en = 1 << k;
    core.bank_rf32_wr_index = static_cast<IData>(with(0, k, 5, 5));
    core.bank_rf32_wr_data[k] = 0x12345678;
    edge();
    EXPECT_EQ(sim.bank_rf32_rdata_a[k], 0x12345678u);  // index latched at the write's edge
    EXPECT_EQ(sim.bank_rf32_rdata_b[k], 0u);

    core.bank_rf_rd_en[0] = 0;
    core.bank_rf_rd_index[0] = 0;  // ignored while the read enable is low
    core.bank_rf32_wr_data[k] = 0x9ABCDEF0;
    edge();
    EXPECT_EQ(sim.bank_rf32_rdata_a[k], 0x9ABCDEF0u);

    core.bank_rf32_wr_index = 0;  // entry 0 is an ordinary register
    core.bank_rf32_wr_data[k] = 0x0000FFFF;
    edge();
    EXPECT_EQ(sim.bank_rf32[k][0], 0x0000FFFFu);
    EXPECT_EQ(sim.bank_rf32_rdata_b[k], 0x0000FFFFu);
    EXPECT_EQ(sim.bank_rf32[1][0], 0u);  // other banks untouched
}

TEST_F(MemoryBankTest, FloatingPointRegisterFileIsWriteFirst) {
    const unsigned k = 1;
    core.bank_rf_rd_en[1] = 1 << k;
    core.bank_rf_rd_index[3] = static_cast<IData>(with(0, k, 5, 31));
    core.bank_rf64_wr_en = 1 << k;
    core.bank_rf64_wr_index = static_cast<IData>(with(0, k, 5, 31));
    core.bank_rf64_wr_data[k] = 0xFFFFFFFF3F800000ull;
    edge();
    EXPECT_EQ(sim.bank_rf64_rdata_b[k], 0xFFFFFFFF3F800000ull);
    EXPECT_EQ(sim.bank_rf64_rdata_a[k], sim.bank_rf64[k][0]);
}

TEST_F(MemoryBankTest, InstructionCacheDataIsReadFirstAndHoldsWithoutARead) {
    const unsigned k = 3;
    const unsigned x = 0x155;
    sim.bank_icache_data[k][0][x] = 0x01010101;
    sim.bank_icache_data[k][1][x] = 0x02020202;
    core.bank_1024w_index = with(0, k, 10, x);
    core.bank_1024w_wdata[k] = 0xBBBBBBBBAAAAAAAAull;
    core.bank_ctrl[0] = static_cast<CData>(3 << (2 * k));
    edge();
    EXPECT_EQ(sim.bank_1024w_rdata[k], 0x0202020201010101ull);  // previous words, read enable low
    EXPECT_EQ(sim.bank_icache_data[k][0][x], 0xAAAAAAAAu);
    EXPECT_EQ(sim.bank_icache_data[k][1][x], 0xBBBBBBBBu);

    no_writes();
    edge();
    EXPECT_EQ(sim.bank_1024w_rdata[k], 0x0202020201010101ull);  // no read, no write: holds
    core.bank_rf_rd_en[2] = 1 << k;
    edge();
    EXPECT_EQ(sim.bank_1024w_rdata[k], 0xBBBBBBBBAAAAAAAAull);
}

TEST_F(MemoryBankTest, BankMemoryPortsReadZeroForBytesTheOtherPortWritesAtTheSameIndex) {
    const unsigned k = 0;
    const unsigned x = 0x1ABC;
    for (unsigned lane = 0; lane < 4; ++lane) sim.bank_lmem[k][x][lane] = static_cast<CData>(0x10 + lane);
    core.bank_local_rd_en[0] = 1 << k;  // port A reads x
    core.bank_lmem_addr_b = with(0, k, 13, x);
    core.bank_lmem_addr = with(0, k, 13, x);  // port B writes lanes 0 and 2 at x
    core.bank_lmem_be = static_cast<SData>(0x5 << (4 * k));
    core.bank_lmem_wdata[k] = 0xD3C2B1A0;
    edge();
    EXPECT_EQ(sim.bank_lmem_rdata_a[k], 0x13001100u);
    EXPECT_EQ(sim.bank_lmem_rdata_b[k], 0x13121110u);  // a port's own write does not affect its read
    EXPECT_EQ(sim.bank_lmem[k][x][0], 0xA0);
    EXPECT_EQ(sim.bank_lmem[k][x][1], 0x11);
    EXPECT_EQ(sim.bank_lmem[k][x][2], 0xC2);
    EXPECT_EQ(sim.bank_lmem[k][x][3], 0x13);

    core.bank_local_en = static_cast<SData>(0x8 << (4 * k));  // both ports write lane 3
    core.bank_lmem_wdata_b[k] = 0xAA000000;
    core.bank_lmem_be = static_cast<SData>(0x8 << (4 * k));
    core.bank_lmem_wdata[k] = 0xBB000000;
    edge();
    EXPECT_EQ(sim.bank_lmem[k][x][3], 0xBB);
}

TEST_F(MemoryBankTest, DataCacheTagPortsPreferPortBAndReadThePreviousWord) {
    const unsigned k = 1;  // its 44-bit fields straddle word boundaries of the packed outputs
    sim.bank_dcache_tag[k][1][9] = 0x111111;
    core.bank_rf_rd_en[4] = 1 << k;  // port A reads index 9
    core.bank_22b_b_index = static_cast<IData>(with(0, k, 5, 9));
    core.bank_22b_a_index = static_cast<IData>(with(0, k, 5, 9));
    core.bank_22b_a_ctrl[0] = static_cast<CData>(2 << (2 * k));
    core.bank_22b_a_ctrl[1] = static_cast<CData>(2 << (2 * k));
    packed::set(core.bank_22b_a_wdata, 22 * k, 22, 0x2AAAAA);
    packed::set(core.bank_22b_b_wdata, 22 * k, 22, 0x155555);
    edge();
    EXPECT_EQ(sim.bank_dcache_tag[k][1][9], 0x155555u);
    EXPECT_EQ(packed::get(sim.bank_22b_rdata_a, 44 * k + 22, 22), 0x111111u);
    EXPECT_EQ(packed::get(sim.bank_22b_rdata_b, 44 * k + 22, 22), 0x111111u);  // port B wrote, so it read
}

TEST_F(MemoryBankTest, DataCacheLaneEnablesSelectWayAndBytes) {
    const unsigned k = 2;
    for (unsigned lane = 0; lane < 8; ++lane) sim.bank_dcache_data[k][0x1F0][lane] = 0xEE;
    core.bank_512e_req[0] = with(0, k, 8, 0xF0);
    core.bank_512e_req[1] = with(0, k, 9, 0x1F0);
    core.bank_512e_wdata[k] = 0x44332211;
    edge();
    const CData* e = sim.bank_dcache_data[k][0x1F0];
    EXPECT_EQ(e[0], 0xEE);
    EXPECT_EQ(e[3], 0xEE);
    EXPECT_EQ(e[4], 0x11);
    EXPECT_EQ(e[7], 0x44);
    EXPECT_EQ(sim.bank_512e_rdata[k], 0xEEEEEEEEEEEEEEEEull);
    no_writes();
    core.bank_local_rd_en[1] = 1 << k;
    edge();
    EXPECT_EQ(sim.bank_512e_rdata[k], 0x44332211EEEEEEEEull);
}

TEST_F(MemoryBankTest, InstructionTagsOfAllBanksTakeTheSharedTagWord) {
    core.bank_ocd_sel = 0xFFE00000u | 0x12345;  // only bits 20:0 are the tag word
    core.bank_128w_index = static_cast<IData>(with(with(0, 0, 7, 3), 3, 7, 100));
    core.bank_ctrl[1] = static_cast<CData>((1 << 0) | (2 << 6));  // bank 0 way 0, bank 3 way 1
    core.bank_rf_rd_en[3] = 0x9;
    edge();
    EXPECT_EQ(sim.bank_icache_tag[0][0][3], 0x12345u);
    EXPECT_EQ(sim.bank_icache_tag[3][1][100], 0x12345u);
    no_writes();
    edge();
    EXPECT_EQ(packed::get(sim.bank_128w_rdata, 0, 21), 0x12345u);
    EXPECT_EQ(packed::get(sim.bank_128w_rdata, 147, 21), 0x12345u);  // bank 3 way 1: bits 167:147
    EXPECT_EQ(packed::get(sim.bank_128w_rdata, 126, 21), 0u);
}

TEST_F(MemoryBankTest, SplitsCutTheFieldsOfEachBank) {
    core.bank_rf32_wr_en = 0x5;
    core.bank_rf32_wr_index = 3 | (7 << 5) | (9 << 10) | (31u << 15);
    core.bank_lmem_addr = QData{0x1FFF} << 39;
    packed::set(core.bank_22b_a_wdata, 44, 22, 0x3FFFFF);
    Sim::_multiclk__sim__bank_rf32_write_decode(syms);
    Sim::_multiclk__sim__bank_lmem_addr_be_unpack(syms);
    Sim::_multiclk__sim__bank_22b_index_data_unpack(syms);
    const IData selects[] = {0x00000008, 0, 0x00000200, 0};
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_EQ(sim.bank_rf32_wr_onehot[k], selects[k]) << k;
        EXPECT_EQ(sim.bank_port[k].lmem_b_addr, k == 3 ? 0x1FFF : 0) << k;
        EXPECT_EQ(sim.bank_port[k].dtag_a_wdata, k == 2 ? 0x3FFFFFu : 0u) << k;
    }
    core.bank_rf32_wr_en = 0x1;
    core.bank_rf32_wr_index = 0;
    Sim::_multiclk__sim__bank_rf32_write_decode(syms);
    EXPECT_EQ(sim.bank_rf32_wr_onehot[0], 1u);
}

}  // namespace
