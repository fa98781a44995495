// The harts' PMP registers under the lock rules, and their expansion into region descriptors.
#include <gtest/gtest.h>

#include "hart/pmp.h"
#include "system/system_block_parts.h"
#include "fixture.h"
#include "memory/packed_bits.h"

namespace {

using Core = Vtestbench_processor_core;

// Hart k's CSR file registered a write to CSR n at the previous edge; this edge applies it.
void csr_write(Chip& chip, unsigned k, unsigned n, IData d) {
    // The strobe has one bit per hart and is assigned whole, so one call requests a write for hart
    // k alone.
    chip.core.pmp_csr_write = static_cast<CData>(1U << k);
    // The CSR number travels as a word offset, four bytes per CSR: 0x3A0 becomes 0xF0030E80 and
    // 0x3B0 becomes 0xF0030EC0.
    chip.core.csr_wr_addr[k] = 0xF0030000U + 4 * n;
    chip.core.csr_wr_data[k] = d;
    chip.edge();
}

// Rebuilds the register image of four entries from the per-field bit vectors: first = 0 gives
// pmpcfg0, first = 4 gives pmpcfg1. Bits 6:5 of each byte have no field behind them and stay 0 in
// the result.
IData cfg_word(const Core& c, unsigned k, unsigned first) {
    IData w = 0;
    for (unsigned i = 0; i < 4; ++i) {
        const unsigned e = first + i;
        // The mode takes two bits per entry, hence the shift by 2 * e where the other fields shift
        // by e. With R, X and mode 3 set, the byte is 0x01 | 0x04 | 0x18 = 0x1D.
        const IData b = ((c.pmp_cfg_r[k] >> e) & 1) | (((c.pmp_cfg_w[k] >> e) & 1) << 1) |
                        (((c.pmp_cfg_x[k] >> e) & 1) << 2) | (((c.pmp_cfg_a[k] >> (2 * e)) & 3) << 3) |
                        (((c.pmp_cfg_l[k] >> e) & 1) << 7);
        w |= b << (8 * i);
    }
    return w;
}

struct Write {
    unsigned csr;
    IData data;
};

// Each case plays its writes through hart 2, one edge per write, and then compares both
// configuration words and three address registers. Registers that a case expects to be untouched
// are listed as 0, their value in a new chip.
TEST(PmpRegisters, WritesUnderTheLockRules) {
    struct Case {
        const char* what;
        std::vector<Write> writes;
        IData cfg0, cfg1;
        IData addr3, addr6, addr7;
    };
    // In the pmpcfg1 case the first write locks entry 6 with 0x80, so the second changes bytes 0,
    // 1 and 3 only: 0x0F800F0F. In the TOR cases, 0x88 is lock plus mode 1. A locked TOR entry
    // also freezes the address register below it, since that is its lower bound; 0x98 (NAPOT) has
    // no such bound and leaves pmpaddr3 writable.
    const Case cases[] = {
        {"bits 6:5 are not stored", {{0x3A0, 0x7F7F7F7F}}, 0x1F1F1F1F, 0, 0, 0, 0},
        {"0xFF reads back as 0x9F, R=0 W=1 as written", {{0x3A0, 0x020000FF}}, 0x0200009F, 0, 0, 0, 0},
        {"a lock takes the other fields of the same write and holds from the next write on",
         {{0x3A0, 0x00008B00}, {0x3A0, 0x00000100}},
         0x00008B00, 0, 0, 0, 0},
        {"pmpcfg1 updates only the unlocked bytes",
         {{0x3A1, 0x00800000}, {0x3A1, 0x0F0F0F0F}},
         0, 0x0F800F0F, 0, 0, 0},
        {"pmpaddr3 under a locked TOR entry 4", {{0x3A1, 0x00000088}, {0x3B3, 0x1234}}, 0, 0x88, 0, 0, 0},
        {"pmpaddr3 under a locked NAPOT entry 4", {{0x3A1, 0x00000098}, {0x3B3, 0x1234}}, 0, 0x98, 0x1234, 0, 0},
        {"pmpaddr3 under an unlocked TOR entry 4", {{0x3A1, 0x00000008}, {0x3B3, 0x1234}}, 0, 0x08, 0x1234, 0, 0},
        {"pmpaddr3 under its own lock", {{0x3A0, 0x80000000}, {0x3B3, 0x1234}}, 0x80000000, 0, 0, 0, 0},
        {"pmpaddr7 follows only entry 7's lock",
         {{0x3B7, 0x55}, {0x3A1, 0x80000000}, {0x3B7, 0x66}},
         0, 0x80000000, 0, 0, 0x55},
        {"pmpaddr6 under a locked TOR entry 7, the top one",
         {{0x3B6, 0x55}, {0x3A1, 0x88000000}, {0x3B6, 0x66}},
         0, 0x88000000, 0, 0x55, 0},
        {"all 32 bits stored, other CSRs ignored", {{0x3B7, 0xFFFFFFFF}, {0x3A2, 0xFFFFFFFF}}, 0, 0, 0, 0, 0xFFFFFFFF},
    };
    for (const Case& t : cases) {
        // A new chip per case is needed because a lock set by one case would block the writes of
        // the next.
        Chip chip;
        for (const Write& w : t.writes) csr_write(chip, 2, w.csr, w.data);
        EXPECT_EQ(cfg_word(chip.core, 2, 0), t.cfg0) << t.what;
        EXPECT_EQ(cfg_word(chip.core, 2, 4), t.cfg1) << t.what;
        EXPECT_EQ(chip.core.pmp_addr[2][3], t.addr3) << t.what;
        EXPECT_EQ(chip.core.pmp_addr[2][6], t.addr6) << t.what;
        EXPECT_EQ(chip.core.pmp_addr[2][7], t.addr7) << t.what;
        // A hart writes only its own registers.
        EXPECT_EQ(cfg_word(chip.core, 1, 0) | cfg_word(chip.core, 3, 4), 0u) << t.what;
    }
}

TEST(PmpRegisters, ResetClearsEveryLock) {
    Chip chip;
    // The address goes first: 0x9F locks entry 0, after which a write to pmpaddr0 would be
    // ignored.
    csr_write(chip, 0, 0x3B0, 0x100);
    csr_write(chip, 0, 0x3A0, 0x9F);
    // The reset is active low, and the one edge taken with it low must clear locked entries too.
    chip.s->simtop.sys_rstn = 0;
    chip.edge();
    EXPECT_EQ(chip.core.pmp_cfg_l[0], 0);
    EXPECT_EQ(chip.core.pmp_addr[0][0], 0u);
    EXPECT_EQ(cfg_word(chip.core, 0, 0), 0u);
}

// One entry's descriptor, unpacked. The bounds are in pmpaddr units of four bytes, and upper is
// the first unit past the region.
struct Expanded {
    IData lower, upper;
    CData flags;
    bool wrap;
};

Expanded region(const Core& c, unsigned k, unsigned i) {
    // Descriptors are packed 68 bits apart: flags in bits 3:0, upper in 35:4, lower in 67:36.
    // Entry 1 therefore starts at bit 68. The wrap bit is kept in a separate vector, one bit per
    // entry.
    const unsigned lsb = 68 * i;
    return {static_cast<IData>(packed::get(c.pmp_regions[k], lsb + 36, 32)),
            static_cast<IData>(packed::get(c.pmp_regions[k], lsb + 4, 32)),
            static_cast<CData>(packed::get(c.pmp_regions[k], lsb, 4)), ((c.pmp_hi_wrap[k] >> i) & 1) != 0};
}

TEST(PmpRegions, ExpansionOfEachAddressMode) {
    struct Case {
        // Mode encoding: 0 off, 1 TOR, 2 NA4, 3 NAPOT.
        unsigned mode;
        IData x;
        IData below;  // pmpaddr of the entry before (TOR)
        IData lower, upper;
        bool wrap;
        bool enabled;
        unsigned entry = 5;  // entry 1 is the first whose TOR lower bound is a register
    };
    // NAPOT takes its size from the trailing ones: 0x3FF has ten, giving 2^11 units, so 0 to
    // 0x800. For 0xBFFFFFFF, thirty ones give 2^31 units from 0x80000000; the end no longer fits
    // in 32 bits, so upper is 0 and wrap is set.
    const Case cases[] = {
        {3, 0x000003FF, 0, 0x00000000, 0x00000800, false, true},
        {3, 0x00001001, 0, 0x00001000, 0x00001004, false, true},
        {3, 0x8FFFFFFF, 0, 0x80000000, 0xA0000000, false, true},
        {3, 0xBFFFFFFF, 0, 0x80000000, 0x00000000, true, true},
        {3, 0x7FFFFFFF, 0, 0, 0, true, true},
        {3, 0xFFFFFFFF, 0, 0, 0, true, true},
        {2, 0x00001000, 0, 0x00001000, 0x00001001, false, true},
        {2, 0x7FFFFFFF, 0, 0x7FFFFFFF, 0x80000000, true, true},
        {2, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0xFFFFFFFF, true, true},
        {2, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF, true, true},
        {1, 0x2000, 0x1000, 0x1000, 0x2000, false, true},
        {1, 0x2000, 0x2000, 0xFFFFFFFF, 0xFFFFFFFF, false, false},  // empty: disabled even with L
        {1, 0x2000, 0x3000, 0xFFFFFFFF, 0xFFFFFFFF, false, false},
        {1, 0x2000, 0x1000, 0x1000, 0x2000, false, true, 1},
        {1, 0x2000, 0x2000, 0xFFFFFFFF, 0xFFFFFFFF, false, false, 1},
        {1, 0x2000, 0x3000, 0xFFFFFFFF, 0xFFFFFFFF, false, false, 1},
        {0, 0x2000, 0, 0xFFFFFFFF, 0xFFFFFFFF, false, false},
    };
    for (const Case& t : cases) {
        Chip chip;
        Core& c = chip.core;
        const unsigned i = t.entry;
        // The registers are set directly, without CSR writes, so the lock rules play no part. The
        // index i - 1 requires entry to be at least 1.
        c.pmp_addr[1][i - 1] = t.below;
        c.pmp_addr[1][i] = t.x;
        // Assigning the whole vector leaves every other entry in mode 0, which the loop at the end
        // relies on.
        c.pmp_cfg_a[1] = static_cast<SData>(t.mode << (2 * i));
        c.pmp_cfg_r[1] = c.pmp_cfg_l[1] = static_cast<CData>(1U << i);
        pmp_expand(c, 1);
        const Expanded r = region(c, 1, i);
        const std::string what = "entry " + std::to_string(i) + " mode " + std::to_string(t.mode) + " x " +
                                 std::to_string(t.x) + " below " + std::to_string(t.below);
        EXPECT_EQ(r.lower, t.lower) << what;
        EXPECT_EQ(r.upper, t.upper) << what;
        EXPECT_EQ(r.wrap, t.wrap) << what;
        // L and R were both set on the entry, so a disabled region has to drop the lock flag as
        // well as the permission.
        EXPECT_EQ(r.flags, t.enabled ? (PMP_L | PMP_R) : 0) << what;
        for (unsigned j = 0; j < 8; ++j) {
            if (j == i) continue;
            const Expanded o = region(c, 1, j);
            EXPECT_TRUE(o.lower == 0xFFFFFFFF && o.upper == 0xFFFFFFFF && o.flags == 0 && !o.wrap) << what;
        }
    }
}

// Entry 0 has no register below it, so its lower bound is 0. With pmpaddr0 still 0 the bounds
// coincide, yet the X flag survives, whereas entries 1 and 5 lose their flags when their bounds
// meet.
TEST(PmpRegions, TorEntryZeroStartsAtZeroWithoutAnEmptinessTest) {
    Chip chip;
    Core& c = chip.core;
    c.pmp_cfg_a[0] = 1;
    c.pmp_cfg_x[0] = 1;
    pmp_expand(c, 0);
    const Expanded r = region(c, 0, 0);
    EXPECT_EQ(r.lower, 0u);
    EXPECT_EQ(r.upper, 0u);
    EXPECT_EQ(r.flags, PMP_X);
}

TEST(PmpRegions, ACsrWriteReachesTheCheckersTableAtTheEdgeAfterItIsApplied) {
    Chip chip;
    // A new chip starts with every entry off, which expands to a lower bound of all ones.
    for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(region(chip.core, 3, i).lower, 0xFFFFFFFFu);
    csr_write(chip, 3, 0x3B1, 0x00001001);
    csr_write(chip, 3, 0x3A0, 0x00001D00);  // entry 1: NAPOT, X, R
    // Applied and expanded at this edge; the capture stage still holds the previous table.
    EXPECT_EQ(region(chip.core, 3, 1).lower, 0x1000u);
    // This is a reference, so the checks after the next edge see the updated element. The table
    // runs in descending entry order, which puts entry 1 at index 6.
    const IData(&element)[PMP_REGION_WORDS] = chip.core.pmp_region[3][PMP_DATA_COPY][7 - 1];
    EXPECT_EQ(pmp_region_perm(element), 0);
    // This edge moves the expanded descriptor into the capture stage: 0x1001 has one trailing one,
    // so the region is four units, 0x1000 to 0x1004.
    chip.edge();
    EXPECT_EQ(pmp_region_low(element), 0x1000u);
    EXPECT_EQ(pmp_region_high(element), 0x1004u);
    EXPECT_EQ(pmp_region_perm(element), PMP_X | PMP_R);
}

}  // namespace
