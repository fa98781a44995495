// PMP fetch and data checks against one region table, at and around the region bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "hart/pmp_memo.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr CData R = PMP_R, W = PMP_W, X = PMP_X, L = PMP_L;

// The region table as the system block derives it from pmpcfg/pmpaddr (entry j, element 7 - j).
struct Entry {
    IData low, high;
    CData perm;
    bool to_top;  // no upper bound
};
const Entry kEntries[8] = {
    /* 0: NAPOT 4 KiB at 0x1000, locked, read only  */ {0x00001000, 0x00002000, L | R, false},
    /* 1: TOR 0 .. 0x1800, RWX (shadowed by entry 0) */ {0x00000000, 0x00001800, R | W | X, false},
    /* 2: NA4 at 0x40000000, read only               */ {0x40000000, 0x40000004, R, false},
    /* 3: off                                          */ {0xFFFFFFFF, 0xFFFFFFFF, 0, false},
    /* 4: TOR 0x8000 .. 0x9000, locked, execute only  */ {0x00008000, 0x00009000, L | X, false},
    /* 5: NAPOT reaching the top from 0xF0000000, RW  */ {0xF0000000, 0x00000000, R | W, true},
    /* 6: TOR whose bounds cross: matches nothing     */ {0x00030000, 0x00020000, R | W | X, false},
    /* 7: off (time-zero form)                        */ {0x00000000, 0x00000000, 0, false},
};

struct Case {
    IData addr;
    // fetch: fault, lock fault; read: fault, lock fault; write: fault, lock fault
    int ff, fl, rf, rl, wf, wl;
};
const Case kCases[] = {
    {0x00000000, 0, 0, 0, 0, 0, 0},  // entry 1
    {0x00000FFC, 0, 0, 0, 0, 0, 0},  // entry 1, just below entry 0
    {0x00001000, 1, 1, 0, 0, 1, 1},  // entry 0's low bound: locked, no X, no W
    {0x000017FE, 1, 1, 0, 0, 1, 1},  // inside both 0 and 1: entry 0 decides
    {0x00001FFE, 1, 1, 0, 0, 1, 1},  // last halfword of entry 0
    {0x00002000, 1, 0, 1, 0, 1, 0},  // entry 0's high bound is outside; no entry matches
    {0x00004000, 1, 0, 1, 0, 1, 0},  // nothing
    {0x3FFFFFFC, 1, 0, 1, 0, 1, 0},  // below the NA4 word
    {0x40000000, 1, 0, 0, 0, 1, 0},  // NA4 word: read only, unlocked
    {0x40000002, 1, 0, 0, 0, 1, 0},  // still inside the NA4 word
    {0x40000004, 1, 0, 1, 0, 1, 0},  // just above it
    {0x00007FFE, 1, 0, 1, 0, 1, 0},  // below entry 4
    {0x00008000, 0, 0, 1, 1, 1, 1},  // entry 4: locked execute only
    {0x00008FFE, 0, 0, 1, 1, 1, 1},
    {0x00009000, 1, 0, 1, 0, 1, 0},  // entry 4's high bound
    {0x00020000, 1, 0, 1, 0, 1, 0},  // crossed bounds of entry 6
    {0x00030000, 1, 0, 1, 0, 1, 0},
    {0xEFFFFFFE, 1, 0, 1, 0, 1, 0},  // below entry 5
    {0xF0000000, 1, 0, 0, 0, 0, 0},  // entry 5 reaches the top
    {0xFFFFFFFE, 1, 0, 0, 0, 0, 0},
    {0xFFFFFFFF, 1, 0, 0, 0, 0, 0},  // the off entry's bounds never match
};

class PmpCheck : public ::testing::Test {
protected:
    Vtestbench top{"TOP"};
    Vtestbench__Syms* syms = top.__VlSymsp;
    Core& c = syms->core;

    void load_table(int k, const Entry (&entries)[8], SData extra_flags = 0) {
        for (int copy = 0; copy < 2; ++copy) {
            SData flags = extra_flags;
            for (int j = 0; j < 8; ++j) {
                const int i = 7 - j;
                pmp_region_set(c.pmp_region[k][copy][i], entries[j].low, entries[j].high, entries[j].perm);
                if (entries[j].to_top) flags |= static_cast<SData>(1u << i);
            }
            c.pmp_region_flags[k][copy] = flags;
        }
        tablesChanged(k);
    }
    // The register stage counts each load of a hart's tables, and the checks' memos compare the count:
    // a table written here counts as a load.
    void tablesChanged(int k) { ++syms->pmpTables.loads[k]; }
    void fetch(int k, IData addr) {
        c.ex_pc[k] = addr >> 1;
        switch (k) {
        case 0: Core::_multiclk__core__hart0_pmp_fetch_check(syms); break;
        case 1: Core::_multiclk__core__hart1_pmp_fetch_check(syms); break;
        case 2: Core::_multiclk__core__hart2_pmp_fetch_check(syms); break;
        default: Core::_multiclk__core__hart3_pmp_fetch_check(syms); break;
        }
    }
    void data(int k, IData addr, bool rd, bool wr) {
        c.mem_addr[k] = addr;
        c.mem_sys_req[k] = rd;
        c.mem_sys_be_any[k] = wr;
        switch (k) {
        case 0: Core::_multiclk__core__hart0_pmp_data_check(syms); break;
        case 1: Core::_multiclk__core__hart1_pmp_data_check(syms); break;
        default: Core::_multiclk__core__hart2_pmp_data_check(syms); break;
        }
    }
};

TEST_F(PmpCheck, RegionTableAtAndAroundTheBounds) {
    for (int k = 0; k < 3; ++k) {
        load_table(k, kEntries);
        for (const Case& t : kCases) {
            SCOPED_TRACE(::testing::Message() << "hart " << k << " address 0x" << std::hex << t.addr);
            fetch(k, t.addr & ~1u);
            EXPECT_EQ(c.pmp_fetch_fault[k], t.ff);
            EXPECT_EQ(c.pmp_fetch_lock_fault[k], t.fl);
            data(k, t.addr, true, false);
            EXPECT_EQ(c.pmp_data_fault[k], t.rf);
            EXPECT_EQ(c.pmp_data_lock_fault[k], t.rl);
            data(k, t.addr, false, true);
            EXPECT_EQ(c.pmp_data_fault[k], t.wf);
            EXPECT_EQ(c.pmp_data_lock_fault[k], t.wl);
            data(k, t.addr, true, true);
            EXPECT_EQ(c.pmp_data_fault[k], t.rf | t.wf);
            data(k, t.addr, false, false);
            EXPECT_EQ(c.pmp_data_fault[k], 0);
            EXPECT_EQ(c.pmp_data_lock_fault[k], 0);
        }
    }
}

// Every address bit reaches both checks: a region of one halfword at 2^b alone grants a fetch
// and a read there, and nothing at address 0.
TEST_F(PmpCheck, EveryAddressBitReachesTheChecks) {
    for (int b = 1; b < 32; ++b) {
        const IData a = IData{1} << b;
        Entry one[8] = {};
        one[0] = {a, a + 2, R | X, false};
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(::testing::Message() << "hart " << k << " address 0x" << std::hex << a);
            load_table(k, one);
            fetch(k, a);
            EXPECT_EQ(c.pmp_fetch_fault[k], 0);
            fetch(k, 0);
            EXPECT_EQ(c.pmp_fetch_fault[k], 1);
            if (k == 3) continue;
            data(k, a + 1, true, false);
            EXPECT_EQ(c.pmp_data_fault[k], 0);
            data(k, 1, true, false);
            EXPECT_EQ(c.pmp_data_fault[k], 1);
        }
    }
}

TEST_F(PmpCheck, HartThreeFetchCheckAndIntermediateVectors) {
    load_table(3, kEntries);
    fetch(3, 0x00001000);
    EXPECT_EQ(c.pmp_fetch_perm[3], L | R);
    EXPECT_EQ(c.pmp_fetch_fault[3], 1);
    EXPECT_EQ(c.pmp_fetch_lock_fault[3], 1);
    // Elements 7 (entry 0) and 6 (entry 1) match; bits 15:8 hold their constants.
    EXPECT_EQ(c.pmp_fetch_match[3], 0x00C0);
    EXPECT_EQ(c.pmp_fetch_inside[3], 0x00C0);
    EXPECT_EQ(c.pmp_fetch_lt_low[3] & 0xFF00, 0xFF00);
    EXPECT_EQ(c.pmp_fetch_ge_low[3] & 0xFF00, 0);
    EXPECT_EQ(c.pmp_fetch_lt_high[3] & 0xFF00, 0xFF00);
    EXPECT_EQ(c.pmp_fetch_ge_high[3] & 0xFF00, 0);
}

TEST_F(PmpCheck, FlagBitsAboveSevenHaveNoEffect) {
    load_table(1, kEntries, 0xFF00);
    for (const Case& t : kCases) {
        data(1, t.addr, true, true);
        EXPECT_EQ(c.pmp_data_fault[1], t.rf | t.wf) << std::hex << t.addr;
    }
}

TEST_F(PmpCheck, EachHartReadsItsOwnTableCopy) {
    load_table(0, kEntries);
    // Hart 2: one entry granting everything everywhere (low 0, no upper bound).
    Entry open[8] = {};
    open[0] = {0, 0, R | W | X, true};
    load_table(2, open);
    // Hart 0's data copy differs from its fetch copy.
    std::memset(c.pmp_region[0][PMP_DATA_COPY], 0, sizeof(c.pmp_region[0][PMP_DATA_COPY]));
    c.pmp_region_flags[0][PMP_DATA_COPY] = 0;

    fetch(0, 0x00000100);
    EXPECT_EQ(c.pmp_fetch_fault[0], 0);  // fetch copy: entry 1 grants X
    data(0, 0x00000100, true, false);
    EXPECT_EQ(c.pmp_data_fault[0], 1);   // data copy: nothing matches
    data(2, 0x00001000, false, true);
    EXPECT_EQ(c.pmp_data_fault[2], 0);
    fetch(2, 0xFFFFFFFE);
    EXPECT_EQ(c.pmp_fetch_fault[2], 0);
}

// A check keeps its result for the next one: the same table, flag word and an address between the
// same region bounds take the kept result; a changed table word, flag word or a crossed bound
// computes it again. Every result, kept or computed, equals the full match.
TEST_F(PmpCheck, KeptResultIsTakenOnlyForTheSameTableAndRange) {
    load_table(0, kEntries);
    const PmpMemo& memo = syms->pmpMemo.memo[0][PMP_FETCH_COPY];
    auto fetchExpect = [&](IData addr, bool hit, int fault) {
        SCOPED_TRACE(::testing::Message() << "address 0x" << std::hex << addr);
        const std::uint64_t before = memo.hits;
        fetch(0, addr);
        EXPECT_EQ(memo.hits - before, hit ? 1u : 0u);
        EXPECT_EQ(c.pmp_fetch_fault[0], fault);
        const PmpMatch m = pmp_region_match(c.pmp_region[0][PMP_FETCH_COPY], c.pmp_region_flags[0][PMP_FETCH_COPY],
                                            addr);
        EXPECT_EQ(c.pmp_fetch_ge_high[0], m.ge_high);
        EXPECT_EQ(c.pmp_fetch_lt_low[0], m.lt_low);
        EXPECT_EQ(c.pmp_fetch_match[0], m.match);
        EXPECT_EQ(c.pmp_fetch_perm[0], m.perm);
    };
    fetchExpect(0x00008000, false, 0);  // entry 4, first check
    fetchExpect(0x00008FFE, true, 0);   // same range
    fetchExpect(0x00009000, false, 1);  // entry 4's high bound crossed
    fetchExpect(0x00009002, true, 1);
    fetchExpect(0x00007FFE, false, 1);  // below entry 4's low bound
    fetchExpect(0x00008000, false, 0);
    // Entry 4 (element 3) grows to 0xA000: a table word changed.
    pmp_region_set(c.pmp_region[0][PMP_FETCH_COPY][3], 0x00008000, 0x0000A000, L | X);
    tablesChanged(0);
    fetchExpect(0x00009002, false, 0);
    fetchExpect(0x00009FFE, true, 0);
    // Entry 4 loses its upper bound: the flag word changed.
    c.pmp_region_flags[0][PMP_FETCH_COPY] |= 1u << 3;
    tablesChanged(0);
    fetchExpect(0x0000A000, false, 0);
    fetchExpect(0x0001FFFE, true, 0);
    // The load/store copy keeps its own result.
    data(0, 0x00008000, true, false);
    EXPECT_EQ(c.pmp_data_fault[0], 1);
    fetchExpect(0x0000A002, true, 0);

    // Every case address after every other one (each pair once), kept or computed.
    load_table(1, kEntries);
    for (const Case& a : kCases) {
        for (const Case& b : kCases) {
            for (const Case* t : {&a, &b}) {
                data(1, t->addr, true, false);
                ASSERT_EQ(c.pmp_data_fault[1], t->rf) << std::hex << a.addr << " then " << b.addr;
                const PmpMatch m = pmp_region_match(c.pmp_region[1][PMP_DATA_COPY],
                                                    c.pmp_region_flags[1][PMP_DATA_COPY], t->addr);
                ASSERT_EQ(c.pmp_data_inside[1], m.inside);
                ASSERT_EQ(c.pmp_data_perm[1], m.perm);
            }
        }
    }
    EXPECT_GT(syms->pmpMemo.memo[1][PMP_DATA_COPY].hits, 0u);
}

// A check whose table, flag word, address and access bits are those of the last check is left out
// (its outputs hold that check already); a change of any of them computes it again.
TEST_F(PmpCheck, CheckOfUnchangedInputsIsLeftOutAndAnyChangeComputesIt) {
    load_table(1, kEntries);
    const PmpMemo& memo = syms->pmpMemo.memo[1][PMP_DATA_COPY];
    const struct {
        const char* change;
        IData addr;
        bool rd, wr;
        void (*edit)(Core&);  // a change of the table or flag word before the check
        bool leftOut;
    } steps[] = {
        {"first check", 0x40000000, true, false, nullptr, false},
        {"nothing", 0x40000000, true, false, nullptr, true},
        {"write bit", 0x40000000, true, true, nullptr, false},
        {"nothing", 0x40000000, true, true, nullptr, true},
        {"address in the same range", 0x40000002, true, true, nullptr, false},
        {"nothing", 0x40000002, true, true, nullptr, true},
        {"table word: entry 2 gains W", 0x40000002, true, true,
         [](Core& c) { pmp_region_set(c.pmp_region[1][PMP_DATA_COPY][7 - 2], 0x40000000, 0x40000004, R | W); },
         false},
        {"nothing", 0x40000002, true, true, nullptr, true},
        {"flag word: entry 2 reaches the top", 0x40000002, true, true,
         [](Core& c) { c.pmp_region_flags[1][PMP_DATA_COPY] ^= 1u << (7 - 2); }, false},
        {"read bit", 0x40000002, false, true, nullptr, false},
    };
    for (const auto& t : steps) {
        SCOPED_TRACE(t.change);
        if (t.edit) {
            t.edit(c);
            tablesChanged(1);
        }
        const std::uint64_t before = memo.unchanged;
        data(1, t.addr, t.rd, t.wr);
        EXPECT_EQ(memo.unchanged - before, t.leftOut ? 1u : 0u);
        const PmpMatch m = pmp_region_match(c.pmp_region[1][PMP_DATA_COPY], c.pmp_region_flags[1][PMP_DATA_COPY],
                                            t.addr);
        CData fault = 0, lock = 0;
        pmp_data_rule(m.perm, t.rd, t.wr, fault, lock);
        EXPECT_EQ(c.pmp_data_fault[1], fault);
        EXPECT_EQ(c.pmp_data_lock_fault[1], lock);
        EXPECT_EQ(c.pmp_data_perm[1], m.perm);
        EXPECT_EQ(c.pmp_data_inside[1], m.inside);
    }
    // The fetch check likewise.
    const PmpMemo& fetchMemo = syms->pmpMemo.memo[1][PMP_FETCH_COPY];
    fetch(1, 0x00008000);
    const std::uint64_t before = fetchMemo.unchanged;
    fetch(1, 0x00008000);
    EXPECT_EQ(fetchMemo.unchanged - before, 1u);
    EXPECT_EQ(c.pmp_fetch_fault[1], 0);
    fetch(1, 0x00009000);
    EXPECT_EQ(fetchMemo.unchanged - before, 1u);
    EXPECT_EQ(c.pmp_fetch_fault[1], 1);
}

// A model marked to run every block in full computes every check.
TEST_F(PmpCheck, ModelRunningEveryBlockComputesEveryCheck) {
    syms->runAllBlocks = true;
    load_table(2, kEntries);
    for (int n = 0; n < 3; ++n) {
        fetch(2, 0x00008000);
        EXPECT_EQ(c.pmp_fetch_fault[2], 0);
        data(2, 0x00001000, false, true);
        EXPECT_EQ(c.pmp_data_fault[2], 1);
        EXPECT_EQ(c.pmp_data_lock_fault[2], 1);
    }
    EXPECT_EQ(syms->pmpMemo.memo[2][PMP_FETCH_COPY].hits, 0u);
    EXPECT_EQ(syms->pmpMemo.memo[2][PMP_DATA_COPY].hits, 0u);
    EXPECT_EQ(syms->pmpMemo.memo[2][PMP_FETCH_COPY].unchanged, 0u);
    EXPECT_EQ(syms->pmpMemo.memo[2][PMP_DATA_COPY].unchanged, 0u);
}

}  // namespace
