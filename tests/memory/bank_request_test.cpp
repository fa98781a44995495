// The core's packed bank port vectors: data-cache lanes and indices, tag set indices, and the
// on-chip debugger's take-over of single banks.
#include "memory/packed_bits.h"
#include "model_fixture.h"

namespace {

using Core = Vtestbench_processor_core;

// The fixture reads one bank's fields back out of the packed request words, so that the tests can
// compare bank by bank. Each test sets signals on the core directly, calls the evaluation
// functions it needs, then reads the outputs, with no clock stepped in between.
class BankRequestTest : public ModelTest {
protected:
    // Eight byte lanes per bank, bank k starting at bit 8k: bits 3:0 of the field are way 0, bits
    // 7:4 are way 1.
    CData lanes(unsigned k) const { return static_cast<CData>(packed::field(core.bank_512e_req[0], k, 8)); }
    // Nine bits per bank, so bank 3 occupies bits 27 to 35 and the packed word needs more than 32
    // bits.
    SData index(unsigned k) const { return static_cast<SData>(packed::field(core.bank_512e_req[1], k, 9)); }
};

// Lanes are the OR of three sources. A store hit puts the byte mask in the nibble of each hit way,
// so mask 0x6 on way 1 gives 0x60. A refill takes all four bytes of its way, whatever the mask.
// Queued lanes pass as they are, so 0x0F with 0x30 gives 0x3F. A ROM address drops the first two
// sources unless the bypass is set, but not the queued lanes.
TEST_F(BankRequestTest, DataCacheLanesOfStoreHitsRefillsAndQueuedWrites) {
    struct Case {
        const char* what;
        CData hit;
        IData addr;
        bool bypass;
        CData refill, queued;
        CData lanes;
        bool write_index;
    };
    // In each row write_index is true exactly when the expected lanes are not zero: a bank that
    // writes nothing must present the read index.
    const Case cases[] = {
        {"store hit way 1 in RAM", 2, 0x40000010, 0, 0, 0, 0x60, true},
        {"store hit in ROM", 2, 0x00000010, 0, 0, 0, 0x00, false},
        {"store hit in ROM, bypass", 2, 0x00000010, 1, 0, 0, 0x60, true},
        {"store hit both ways", 3, 0x40000010, 0, 0, 0, 0x66, true},
        {"refill way 0 in RAM", 0, 0x40000010, 0, 1, 0, 0x0F, true},
        {"refill way 0 in ROM", 0, 0x00000010, 0, 1, 0, 0x00, false},
        {"refill way 0 in ROM, bypass", 0, 0x00000010, 1, 1, 0, 0x0F, true},
        {"refill and queued lanes", 0, 0x40000010, 0, 1, 0x30, 0x3F, true},
        {"queued lanes in ROM", 0, 0x00000010, 0, 0, 0x30, 0x30, true},
    };
    const unsigned k = 2;
    // Each input that a row varies is assigned again here, so no row depends on the one before it.
    for (const Case& c : cases) {
        core.mem_tag_hit[k] = c.hit;
        core.mac_state[k] = 0;
        core.mac_cache_enable[k] = 1;
        core.mem_req_code[k] = 0x6;
        core.hart_mem_be[k] = 0x6;
        core.ldst_req_addr[k] = c.addr;
        core.csr_cache_bypass = c.bypass;
        core.mac_store64_ways[k] = c.refill;
        core.mac_fill_lanes[k] = c.queued;
        // The write and read indices differ, so the index check shows which of the two was chosen.
        core.hart_dcache_widx[k] = 0x123;
        core.hart_dcache_ridx[k] = 0x045;
        Core::_multiclk__core__bank_512e_request(syms);
        EXPECT_EQ(lanes(k), c.lanes) << c.what;
        EXPECT_EQ(index(k), c.write_index ? 0x123 : 0x045) << c.what;
        // The neighbouring bank, 3 for k = 2, must stay idle, which catches a field packed at the
        // wrong position.
        EXPECT_EQ(lanes(k ^ 1), 0) << c.what;
    }
}

// The same hit is tried with the controller in state 2, then with a zero mem_req_code, then with
// neither obstacle. hart_mem_be stays 0xF throughout, so it cannot enable a write by itself. The
// last step shows that the two zeros came from the obstacles and not from an incomplete setup.
TEST_F(BankRequestTest, StoreHitNeedsAnIdleControllerAndAGatedMask) {
    const unsigned k = 0;
    core.mem_tag_hit[k] = 1;
    core.mac_cache_enable[k] = 1;
    core.hart_mem_be[k] = 0xF;
    core.ldst_req_addr[k] = 0x40000000;
    core.mem_req_code[k] = 0xF;
    core.mac_state[k] = 2;
    Core::_multiclk__core__bank_512e_request(syms);
    EXPECT_EQ(lanes(k), 0);
    core.mac_state[k] = 0;
    core.mem_req_code[k] = 0;
    Core::_multiclk__core__bank_512e_request(syms);
    EXPECT_EQ(lanes(k), 0);
    core.mem_req_code[k] = 0xF;
    Core::_multiclk__core__bank_512e_request(syms);
    EXPECT_EQ(lanes(k), 0x0F);
}

TEST_F(BankRequestTest, DebuggerTakesOverOnlyTheBanksOfItsMask) {
    // Every hart gets its own values, different from the debugger's, so a wrong result shows which
    // source or bank it came from.
    for (unsigned k = 0; k < 4; ++k) {
        core.hart_dcache_ridx[k] = static_cast<SData>(k);
        core.hart_dcache_wdata[k] = 0x100 + k;
        core.fft_bank_addr[k] = static_cast<SData>(0x10 + k);
        core.fft_bank_wbe[k] = 0xF;
        core.fft_bank_wdata_vec[k] = 0x200 + k;
        core.refill_data_way[k] = 1;
        core.mac_tag_index_out[k] = static_cast<CData>(k);
        core.mac_tag_wdata_out[k] = 0x300 + k;
        core.hart_rf64_wr_index[k] = static_cast<CData>(k);
        core.hart_rf64_wr_data[k] = 0x400 + k;
    }
    core.fft_bank_req = 0xF;
    core.ocd_addr = 0x7FC;      // bits 10:2 = 0x1FF, bits 6:2 = 0x1F
    core.ocd_wdata = 0x7FFC;    // bits 14:2 = 0x1FFF
    core.ocd_data0 = 0xEE12345678ull;
    core.ocd_data1 = 0xDD87654321ull;
    core.ocd_tag_word[1] = 0xFFFFFFFFFFull;
    core.ocd_dcache_lanes = 0xFF;
    core.ocd_icache_data_ways = 2;
    core.ocd_lmem_req = 0;
    core.ocd_dtag_b_rd = 1;
    core.ocd_wword_cap = 0xCAFE;  // the captured high half
    // Each memory has a different single bank taken, or bank 1 for both data-cache data and tags,
    // so a mask applied to the wrong memory changes a bank that the loop below expects untouched.
    core.ocd_take_dcache_data = 1 << 1;
    core.ocd_take_lmem_b = 1 << 3;
    core.ocd_take_icache_data = 1 << 0;
    core.ocd_take_dcache_tag = 1 << 1;
    core.ocd_take_rf64_data = 1 << 2;
    Core::_multiclk__core__bank_512e_request(syms);
    Core::_multiclk__core__bank_512e_wdata(syms);
    Core::_multiclk__core__bank_lmem_request(syms);
    Core::_multiclk__core__bank_lmem_wdata(syms);
    Core::_multiclk__core__bank_ctrl(syms);
    Core::_multiclk__core__bank_22b_a_request(syms);
    Core::_multiclk__core__bank_rf64_write(syms);

    for (unsigned k = 0; k < 4; ++k) {
        // No hart has a hit, refill or queued write here, so banks that are not taken show no
        // lanes and keep their read index k.
        EXPECT_EQ(lanes(k), k == 1 ? 0xFF : 0) << k;
        EXPECT_EQ(index(k), k == 1 ? 0x1FF : k) << k;
        // Only the low 32 bits of ocd_data0 reach the bank; the 0xEE above them must be dropped.
        EXPECT_EQ(core.bank_512e_wdata[k], k == 1 ? 0x12345678u : 0x100 + k) << k;
        EXPECT_EQ(packed::field(core.bank_lmem_addr, k, 13), k == 3 ? 0x1FFFu : 0x10 + k) << k;
        EXPECT_EQ(packed::field(core.bank_lmem_be, k, 4), k == 3 ? 0u : 0xFu) << k;
        EXPECT_EQ(core.bank_lmem_wdata[k], k == 3 ? 0x87654321u : 0x200 + k) << k;
        EXPECT_EQ(packed::field(core.bank_ctrl[0], k, 2), k == 0 ? 2u : 1u) << k;
        EXPECT_EQ(packed::field(core.bank_22b_a_index, k, 5), k == 1 ? 0x1Fu : k) << k;
        // The tag words are packed without padding: bank 1 occupies bits 22 to 43 and so crosses
        // from the first 32-bit word into the second.
        EXPECT_EQ(packed::get(core.bank_22b_a_wdata, 22 * k, 22), k == 1 ? 0x3FFFFFu : 0x300 + k) << k;
        EXPECT_EQ(packed::field(core.bank_rf64_wr_index, k, 5), k == 2 ? 0x1Fu : k) << k;
        // The 64-bit word joins the captured 0xCAFE, as the high half, to the low 32 bits of
        // ocd_data0.
        EXPECT_EQ(core.bank_rf64_wr_data[k], k == 2 ? 0x0000CAFE12345678ull : 0x400 + k) << k;
    }
    // fft_bank_req asks for all four banks, but the taken bank 3 loses its enable: 0xF without bit
    // 3 is 0x7.
    EXPECT_EQ(core.bank_lmem_en, 0x7);
    EXPECT_EQ(core.bank_22b_a_ctrl[2], 1 << 1);
}

TEST_F(BankRequestTest, WithoutTakeOverEveryBankCarriesItsHartsRequest) {
    // A take-over of every bank first, so that every word left from it must be replaced.
    core.ocd_take_lmem_b = core.ocd_take_icache_data = core.ocd_take_icache_tag = 0xF;
    core.ocd_take_dcache_tag = core.ocd_take_rf64_en = core.ocd_take_rf64_data = 0xF;
    core.ocd_addr = 0x7C;
    core.ocd_wdata = 0x7FFC;
    core.ocd_icache_data_ways = core.ocd_icache_tag_ways = 3;
    core.ocd_dtag_a_ways = core.ocd_dtag_b_ways = 3;
    core.ocd_rf64_wr = 1;
    const auto run = [this] {
        Core::_multiclk__core__bank_lmem_request(syms);
        Core::_multiclk__core__bank_ctrl(syms);
        Core::_multiclk__core__bank_22b_a_request(syms);
        Core::_multiclk__core__bank_rf64_write(syms);
    };
    run();
    // Only the take masks are cleared. The debugger's addresses, ways and write request keep their
    // values, so any of them that still reached a bank would fail the checks below.
    core.ocd_take_lmem_b = core.ocd_take_icache_data = core.ocd_take_icache_tag = 0;
    core.ocd_take_dcache_tag = core.ocd_take_rf64_en = core.ocd_take_rf64_data = 0;

    // Each hart's own fields, with bits above each field's width set where the storage has them.
    for (unsigned k = 0; k < 4; ++k) {
        // The address field is 13 bits wide: for k = 0 the stored 0xF234 must arrive as 0x1234.
        core.fft_bank_addr[k] = static_cast<SData>(0xE000 | (0x1234 + k));
        core.fft_bank_wbe[k] = static_cast<CData>(0xF0 | (1u << k));
        core.refill_data_way[k] = static_cast<CData>(0xFC | (k & 3));
        // The tag way runs opposite to the data way, 3 down to 0, so exchanging the two fails the
        // test.
        core.refill_tag_way[k] = static_cast<CData>(0xFC | (3 - (k & 3)));
        core.mac_tag_fill_we_out[k] = static_cast<CData>(k == 2 ? 2 : 0);
        core.mac_tag_inval_we_out[k] = static_cast<CData>(k == 3 ? 3 : 0);
        core.mac_tag_index_out[k] = static_cast<CData>(0xE0 | (7 * k + 1));
        core.mac_tag_wdata_out[k] = 0xFFC00000u | (0x2AAAAAu >> k);
        core.hart_rf64_wr_index[k] = static_cast<CData>(0xE0 | (31 - k));
        core.hart_rf64_wr_data[k] = 0x1111111100000000ull * (k + 1) + k;
    }
    // Only the low four bits belong to banks: 0xA5 must arrive as 0x5, 0x96 as 0x6 and 0x3C as
    // 0xC.
    core.fft_bank_req = 0xA5;
    core.mac_tag_read_out = 0x96;
    core.hart_rf64_wr_en = 0x3C;
    run();

    EXPECT_EQ(core.bank_lmem_en, 0x5);
    EXPECT_EQ(core.bank_22b_a_ctrl[2], 0x6);
    EXPECT_EQ(core.bank_rf64_wr_en, 0xC);
    for (unsigned k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(packed::field(core.bank_lmem_addr, k, 13), (0x1234u + k) & 0x1FFF);
        EXPECT_EQ(packed::field(core.bank_lmem_be, k, 4), 1u << k);
        EXPECT_EQ(packed::field(core.bank_ctrl[0], k, 2), k & 3);
        EXPECT_EQ(packed::field(core.bank_ctrl[1], k, 2), 3 - (k & 3));
        EXPECT_EQ(packed::field(core.bank_22b_a_ctrl[0], k, 2), k == 2 ? 2u : 0u);
        EXPECT_EQ(packed::field(core.bank_22b_a_ctrl[1], k, 2), k == 3 ? 3u : 0u);
        EXPECT_EQ(packed::field(core.bank_22b_a_index, k, 5), 7 * k + 1);
        EXPECT_EQ(packed::get(core.bank_22b_a_wdata, 22 * k, 22), 0x2AAAAAu >> k);
        EXPECT_EQ(packed::field(core.bank_rf64_wr_index, k, 5), 31 - k);
        EXPECT_EQ(core.bank_rf64_wr_data[k], core.hart_rf64_wr_data[k]);
    }
    // Bits above the last bank must be zero: four fields take 52 bits at 13 each, 20 at 5 each,
    // and 88 at 22 each, which leaves 24 used bits in the third tag word.
    EXPECT_EQ(core.bank_lmem_addr >> 52, 0u);
    EXPECT_EQ(core.bank_22b_a_index >> 20, 0u);
    EXPECT_EQ(core.bank_22b_a_wdata[2] >> 24, 0u);
    EXPECT_EQ(core.bank_rf64_wr_index >> 20, 0u);
}

// The set index starts at address bit 6, and each source holds a different one: 5, 9, 17 and, from
// the debugger, 3. The lookup flag selects 5 over 9, a phase of 1 or 2 selects 17 over either, and
// a take-over puts 3 in the packed index only. In the last row hart_dset therefore stays 9 and
// bank_22b_b_set stays 17.
TEST_F(BankRequestTest, TagSetIndicesFollowLookupSelectRefillPhaseAndDebugger) {
    const unsigned k = 3;
    core.ldst_req_addr[k] = 5u << 6;
    core.hart_addr_sum[k] = 9u << 6;
    core.mac_addr[k] = 17u << 6;
    const struct { bool lookup; CData phase; bool dbg; CData s, t, out; } cases[] = {
        {0, 0, 0, 9, 9, 9}, {1, 0, 0, 5, 5, 5}, {1, 2, 0, 5, 17, 17}, {0, 1, 1, 9, 17, 3},
    };
    core.ocd_wdata = 3u << 2;
    for (const auto& c : cases) {
        core.mac_fill_done[k] = c.lookup;
        core.mac_fill_tag_ways[k] = c.phase;
        core.ocd_take_dcache_tag = static_cast<CData>(c.dbg << k);
        Core::_multiclk__core__bank_rf_index(syms);
        Core::_multiclk__core__bank_22b_b_index(syms);
        EXPECT_EQ(core.hart_dset[k], c.s);
        EXPECT_EQ(core.bank_22b_b_set[k], c.t);
        EXPECT_EQ(packed::field(core.bank_22b_b_index, k, 5), c.out);
    }
}

// The four 9-bit indices are packed with hart 0 lowest and also copied unpacked. Hart 3 reaches
// bit 35, hence the 64-bit constants.
TEST_F(BankRequestTest, ReadIndexCopyForTheDebugger) {
    const SData ridx[] = {0x1FF, 0x001, 0x0AA, 0x155};
    for (unsigned k = 0; k < 4; ++k) core.hart_dcache_ridx[k] = ridx[k];
    Core::_multiclk__core__hart_ram_index_pack(syms);
    EXPECT_EQ(core.dcache_ridx_packed, 0x1FFull | (0x001ull << 9) | (0x0AAull << 18) | (0x155ull << 27));
    for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(core.dcache_ridx_snap[k], ridx[k]);
}

}  // namespace
