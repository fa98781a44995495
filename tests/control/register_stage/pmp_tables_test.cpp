// PMP region tables: the system block's PMP entry vector of each hart, registered at the rising
// edge and laid out for the harts' fetch and load/store checks, entry 7 - i in element i.
#include "hart/pmp.h"
#include "fixture.h"
#include "memory/packed_bits.h"

namespace {

using PmpTables = RegisterStageTest;

struct Entry {
    IData lower, upper;
    CData perm;  // {L, X, W, R}
};

void set_entry(IData (&vec)[17], int j, const Entry& e) {
    packed::set(vec, 68 * j, 4, e.perm);
    packed::set(vec, 68 * j + 4, 32, e.upper);
    packed::set(vec, 68 * j + 36, 32, e.lower);
}

// Entries as the system block derives them from pmpcfg / pmpaddr (pmpaddr units, no scaling).
const Entry kOff{0xFFFFFFFF, 0xFFFFFFFF, 0};
const Entry kEntries[8] = {
    {0x00000000, 0x00000800, PMP_R | PMP_X},          // NAPOT 0x000003FF, R X
    kOff,                                             // OFF
    {0x00001000, 0x00001004, PMP_R | PMP_W},          // NAPOT 0x00001001, R W
    {0x00001004, 0x00002000, PMP_L | PMP_R},          // TOR over pmpaddr2, locked R
    {0x80000000, 0x00000000, PMP_R | PMP_W | PMP_X},  // NAPOT 0xBFFFFFFF: upper wrapped, top flag
    {0x00001000, 0x00001001, PMP_X},                  // NA4 0x00001000
    {0x00000000, 0x00000000, PMP_W},                  // NAPOT 0xFFFFFFFF: whole space, top flag
    {0xB0000007, 0xA0000007, PMP_L | PMP_X | PMP_R},  // arbitrary bounds pass unchanged
};

TEST_F(PmpTables, EntriesAreReversedIntoBothCopiesOneEdgeLater) {
    const CData top_flags[4] = {0x50, 0x01, 0x03, 0x80};
    for (int h = 0; h < 4; ++h) {
        for (int j = 0; j < 8; ++j) set_entry(core.pmp_regions[h], j, kEntries[(j + h) % 8]);
        core.pmp_hi_wrap[h] = top_flags[h];
    }
    for (int h = 0; h < 4; ++h) EXPECT_EQ(core.pmp_region_flags[h][PMP_FETCH_COPY], 0u);
    register_stage_edge(syms);
    const SData flag_words[4] = {0x000A, 0x0080, 0x00C0, 0x0001};
    for (int h = 0; h < 4; ++h) {
        for (int copy = 0; copy < 2; ++copy) {
            SCOPED_TRACE(testing::Message() << "hart " << h << " copy " << copy);
            EXPECT_EQ(core.pmp_region_flags[h][copy], flag_words[h]);
            for (int i = 0; i < 8; ++i) {
                const Entry& e = kEntries[(7 - i + h) % 8];
                const auto& el = core.pmp_region[h][copy][i];
                EXPECT_EQ(pmp_region_low(el), e.lower) << i;
                EXPECT_EQ(pmp_region_high(el), e.upper) << i;
                EXPECT_EQ(pmp_region_perm(el), e.perm) << i;
                EXPECT_EQ(el[2] >> 4, 0u) << i;
            }
        }
    }
}

// The tables are left as they are while their descriptors stay the same (the load is skipped), and
// follow every change of an entry or of the wrap vector that their writer marks at the next edge. Each
// load of a hart's tables counts (the PMP checks' memos compare the count), a skipped one does not.
TEST_F(PmpTables, TablesFollowEveryDescriptorChange) {
    const PmpTableRecord& record = syms->pmpTables;
    for (int h = 0; h < 4; ++h)
        for (int j = 0; j < 8; ++j) set_entry(core.pmp_regions[h], j, kEntries[j]);
    register_stage_edge(syms);
    std::uint64_t loads[4];
    for (int h = 0; h < 4; ++h) loads[h] = record.loads[h];
    register_stage_edge(syms);
    for (int h = 0; h < 4; ++h) EXPECT_EQ(record.loads[h], loads[h]) << "skipped load, hart " << h;
    auto expect_entry = [&](int h, int i, const Entry& e, const char* when) {
        for (int copy = 0; copy < 2; ++copy) {
            const auto& el = core.pmp_region[h][copy][i];
            EXPECT_EQ(pmp_region_low(el), e.lower) << when << " hart " << h << " element " << i;
            EXPECT_EQ(pmp_region_high(el), e.upper) << when << " hart " << h << " element " << i;
            EXPECT_EQ(pmp_region_perm(el), e.perm) << when << " hart " << h << " element " << i;
        }
    };
    expect_entry(2, 2, kEntries[5], "loaded");
    set_entry(core.pmp_regions[2], 5, kEntries[7]);
    core.pmp_hi_wrap[2] = 0x01;
    syms->pmpTables.written[2] = true;  // as the system block marks the hart whose descriptors it writes
    register_stage_edge(syms);
    expect_entry(2, 2, kEntries[7], "changed");
    expect_entry(1, 2, kEntries[5], "other hart");
    EXPECT_EQ(record.loads[2], loads[2] + 1);
    EXPECT_EQ(record.loads[1], loads[1]);
    EXPECT_EQ(core.pmp_region_flags[2][PMP_DATA_COPY], 0x80u);
    set_entry(core.pmp_regions[2], 5, kEntries[5]);
    core.pmp_hi_wrap[2] = 0;
    syms->pmpTables.written[2] = true;
    register_stage_edge(syms);
    expect_entry(2, 2, kEntries[5], "back");
    EXPECT_EQ(record.loads[2], loads[2] + 2);
    EXPECT_EQ(core.pmp_region_flags[2][PMP_FETCH_COPY], 0u);
}

TEST_F(PmpTables, FetchCheckSeesTheRegionsOfItsHart) {
    // Hart 1: entry 0 lets 0x000-0x7FF execute, entry 4 covers 0x80000000 to the top (top flag).
    set_entry(core.pmp_regions[1], 0, kEntries[0]);
    for (int j = 1; j < 8; ++j) set_entry(core.pmp_regions[1], j, kOff);
    set_entry(core.pmp_regions[1], 4, kEntries[4]);
    core.pmp_hi_wrap[1] = 0x10;
    register_stage_edge(syms);
    const auto& table = core.pmp_region[1][PMP_FETCH_COPY];
    const SData flags = core.pmp_region_flags[1][PMP_FETCH_COPY];
    EXPECT_EQ(pmp_region_match(table, flags, 0x000007FC).perm, PMP_R | PMP_X);
    EXPECT_EQ(pmp_region_match(table, flags, 0x00000800).perm, 0);
    EXPECT_EQ(pmp_region_match(table, flags, 0xFFFFFFF0).perm, PMP_R | PMP_W | PMP_X);
    // Hart 0's table is untouched by hart 1's entries.
    EXPECT_EQ(pmp_region_match(core.pmp_region[0][PMP_FETCH_COPY], core.pmp_region_flags[0][PMP_FETCH_COPY],
                               0x000007FC).perm, 0);
}

}  // namespace
