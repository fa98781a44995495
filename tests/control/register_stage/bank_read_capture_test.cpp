// The core's bank read capture: the banks' packed read vectors split into per-hart words, bank k
// from field k only.
#include <cstring>

#include "fixture.h"
#include "memory/packed_bits.h"

namespace {

// The packed read vectors are written by hand here, which in the model only the packing step does
// (it marks the banks it packs for the capture): the capture runs in full.
class BankReadCapture : public RegisterStageTest {
protected:
    BankReadCapture() { syms->runAllBlocks = true; }
};

void capture(Vtestbench__Syms* s) { Vtestbench_processor_core::_multiclk__core__bank_read_capture(s); }

// The narrow words of bank k as the core sees them.
struct NarrowWords {
    IData a0, a1, b0, b1, t0, t1;
};

NarrowWords narrow(const Vtestbench_processor_core& c, int k) {
    return {c.hart_tag_rdata_a0[k], c.hart_tag_rdata_a1[k], c.hart_tag_rdata_b0[k],
            c.hart_tag_rdata_b1[k], c.fetch_tag_rdata[k][0], c.fetch_tag_rdata[k][1]};
}

TEST_F(BankReadCapture, NarrowFieldsTakeTheirBankOnly) {
    // All bits of one bank's 44- and 42-bit fields set: that bank reads all ones in both words,
    // its neighbours read 0.
    for (int bank = 0; bank < 4; ++bank) {
        SCOPED_TRACE(bank);
        std::memset(sim.bank_22b_rdata_a, 0, sizeof sim.bank_22b_rdata_a);
        std::memset(sim.bank_22b_rdata_b, 0, sizeof sim.bank_22b_rdata_b);
        std::memset(sim.bank_128w_rdata, 0, sizeof sim.bank_128w_rdata);
        packed::set(sim.bank_22b_rdata_a, 44 * bank, 44, (QData{1} << 44) - 1);
        packed::set(sim.bank_22b_rdata_b, 44 * bank, 44, (QData{1} << 44) - 1);
        packed::set(sim.bank_128w_rdata, 42 * bank, 42, (QData{1} << 42) - 1);
        capture(syms);
        for (int k = 0; k < 4; ++k) {
            const NarrowWords w = narrow(core, k);
            const IData w22 = k == bank ? 0x3FFFFF : 0, w21 = k == bank ? 0x1FFFFF : 0;
            EXPECT_EQ(w.a0, w22) << k;
            EXPECT_EQ(w.a1, w22) << k;
            EXPECT_EQ(w.b0, w22) << k;
            EXPECT_EQ(w.b1, w22) << k;
            EXPECT_EQ(w.t0, w21) << k;
            EXPECT_EQ(w.t1, w21) << k;
        }
    }
}

TEST_F(BankReadCapture, NarrowWordsStartAtTheirFieldBits) {
    struct Case {
        IData* vec;
        unsigned bit;    // the one bit set in the packed vector
        IData* word;     // the word that takes it
        IData expected;
    };
    const Case cases[] = {
        {sim.bank_22b_rdata_a, 110, &core.hart_tag_rdata_a1[2], 1},          // hart 2, word 1: 131:110
        {sim.bank_22b_rdata_a, 131, &core.hart_tag_rdata_a1[2], 1u << 21},
        {sim.bank_22b_rdata_b, 44, &core.hart_tag_rdata_b0[1], 1},           // bank 1, word 0: 65:44
        {sim.bank_22b_rdata_b, 65, &core.hart_tag_rdata_b0[1], 1u << 21},
        {sim.bank_128w_rdata, 42, &core.fetch_tag_rdata[1][0], 1},           // bank 1, word 0: 62:42
        {sim.bank_128w_rdata, 62, &core.fetch_tag_rdata[1][0], 1u << 20},
        {sim.bank_128w_rdata, 126, &core.fetch_tag_rdata[3][0], 1},          // bank 3, word 0: 146:126
        {sim.bank_128w_rdata, 167, &core.fetch_tag_rdata[3][1], 1u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        std::memset(sim.bank_22b_rdata_a, 0, sizeof sim.bank_22b_rdata_a);
        std::memset(sim.bank_22b_rdata_b, 0, sizeof sim.bank_22b_rdata_b);
        std::memset(sim.bank_128w_rdata, 0, sizeof sim.bank_128w_rdata);
        packed::set(c.vec, c.bit, 1, 1);
        capture(syms);
        EXPECT_EQ(*c.word, c.expected);
    }
}

TEST_F(BankReadCapture, WideWordsAndTheDebuggerCopies) {
    for (int k = 0; k < 4; ++k) {
        sim.bank_rf32_rdata_a[k] = 0xA0000000u + k;
        sim.bank_rf32_rdata_b[k] = 0xB0000000u + k;
        sim.bank_rf64_rdata_a[k] = 0xC00000000000000Aull + k;
        sim.bank_rf64_rdata_b[k] = 0xD00000000000000Bull + k;
        sim.bank_lmem_rdata_a[k] = 0xE0000000u + k;
        sim.bank_lmem_rdata_b[k] = 0xF0000000u + k;
        sim.bank_1024w_rdata[k] = 0x1111111100000000ull + k;
        sim.bank_512e_rdata[k] = 0x8877665544332210ull + k;
    }
    capture(syms);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(core.core_bank_rf32_rdata_a[k], 0xA0000000u + k);
        EXPECT_EQ(core.core_bank_rf32_rdata_b[k], 0xB0000000u + k);
        EXPECT_EQ(core.core_bank_rf64_rdata_a[k], 0xC00000000000000Aull + k);
        EXPECT_EQ(core.core_bank_rf64_rdata_b[k], 0xD00000000000000Bull + k);
        EXPECT_EQ(core.ocd_bank_rf64_a[k], core.core_bank_rf64_rdata_a[k]);
        EXPECT_EQ(core.ocd_bank_rf64_b[k], core.core_bank_rf64_rdata_b[k]);
        EXPECT_EQ(core.core_bank_lmem_rdata[k], 0xE0000000u + k);
        EXPECT_EQ(core.core_bank_lmem_rdata_b[k], 0xF0000000u + k);
        EXPECT_EQ(core.core_bank_1024w_rdata[k], 0x1111111100000000ull + k);
        EXPECT_EQ(core.core_bank_512e_rdata[k], 0x8877665544332210ull + k);
        EXPECT_EQ(core.hart_512e_rdata_lo[k], 0x44332210u + k);
        EXPECT_EQ(core.hart_512e_rdata_hi[k], 0x88776655u);
    }
}

}  // namespace
