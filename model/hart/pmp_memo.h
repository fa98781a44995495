// The last result of each PMP check, kept for the next check of the same table.
//
// A check's result is a function of its region table, its flag word and the address alone. For one
// table the result is the same over a whole range of addresses: the range between the region
// bounds that lie nearest to the address below and above it. The memo keeps the table, the flag
// word, that address range and the result of the last check; a check whose table and flag word are
// equal to the kept ones and whose address lies in the kept range takes the kept result.
//
// This bookkeeping lives beside the model instances, not in them (its values are a function of
// the model state the checks read): the model state is exactly the state of a pass that computes
// every check. A model that runs every block in full does not use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hart/pmp.h"

struct PmpMemo {
    bool valid;
    SData flags;
    IData table[PMP_REGIONS][PMP_REGION_WORDS];
    IData first, last;  // the address range of the kept result, both ends included
    PmpMatch match;
    std::uint64_t hits;  // checks answered from the memo (for tests and measurements)
};

// A check that does not take the kept result: the match in full, and the range it holds for.
[[gnu::noinline]] static PmpMatch pmp_memo_refill(PmpMemo& memo,
                                                  const IData (&table)[PMP_REGIONS][PMP_REGION_WORDS],
                                                  SData flags, IData addr) {
    // Every bound: a comparison with it changes its outcome only where the address crosses it.
    IData first = 0;
    IData last = 0xFFFFFFFFu;
    for (int i = 0; i < PMP_REGIONS; ++i) {
        const IData bounds[2] = {pmp_region_low(table[i]), pmp_region_high(table[i])};
        for (const IData b : bounds) {
            if (b <= addr) {
                if (b > first) first = b;
            } else if (b - 1 < last) {
                last = b - 1;
            }
        }
    }
    std::memcpy(memo.table, table, sizeof memo.table);
    memo.flags = flags;
    memo.first = first;
    memo.last = last;
    memo.match = pmp_region_match(table, flags, addr);
    memo.valid = true;
    return memo.match;
}

// The region match of one check, through its memo; computed in full when runAll is set.
static inline PmpMatch pmp_region_match_memo(PmpMemo& memo, bool runAll,
                                             const IData (&table)[PMP_REGIONS][PMP_REGION_WORDS], SData flags,
                                             IData addr) {
    if (runAll) return pmp_region_match(table, flags, addr);
    // The table against the kept one, sixteen bytes at a time.
    using Lanes = std::uint64_t __attribute__((vector_size(16)));
    static_assert(sizeof memo.table % sizeof(Lanes) == 0, "the table is a whole number of lane words");
    Lanes differ = {static_cast<std::uint64_t>(flags ^ memo.flags), 0};
    for (std::size_t at = 0; at < sizeof memo.table; at += sizeof(Lanes)) {
        Lanes now, kept;
        std::memcpy(&now, reinterpret_cast<const char*>(table) + at, sizeof now);
        std::memcpy(&kept, reinterpret_cast<const char*>(memo.table) + at, sizeof kept);
        differ |= now ^ kept;
    }
    if (memo.valid && (differ[0] | differ[1]) == 0 && addr - memo.first <= memo.last - memo.first) {
        ++memo.hits;
        return memo.match;
    }
    return pmp_memo_refill(memo, table, flags, addr);
}
