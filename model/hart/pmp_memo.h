// The last result of each PMP check, kept for the next check of the same table.
//
// A check's result is a function of its region table, its flag word and the address alone. For one
// table the result is the same over a whole range of addresses: the range between the region
// bounds that lie nearest to the address below and above it. The memo keeps the table, the flag
// word, that address range and the result of the last check; a check whose table and flag word are
// equal to the kept ones and whose address lies in the kept range takes the kept result.
//
// The check's outputs are written by the check alone: a check whose table, flag word, address and
// access bits (the data check's read and write requests) are those of the last check through the
// same memo would write what they already hold, and is left out (`pmp_check_memo`).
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
    bool outputsKept;    // the outputs hold the last check: of the table above, at the address below
    IData keptAddr;
    CData keptAccess;
    std::uint64_t unchanged;  // checks left out as their outputs held them already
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

// One check through its memo: false with the region match in `m` to store, or true when the
// outputs already hold this check (the same table, flag word, address and access bits as the last
// one). Computed in full, and never left out, when runAll is set.
static inline bool pmp_check_memo(PmpMemo& memo, bool runAll, const IData (&table)[PMP_REGIONS][PMP_REGION_WORDS],
                                  SData flags, IData addr, CData access, PmpMatch& m) {
    if (runAll) {
        m = pmp_region_match(table, flags, addr);
        return false;
    }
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
    const bool sameTable = memo.valid && (differ[0] | differ[1]) == 0;
    if (sameTable && memo.outputsKept && addr == memo.keptAddr && access == memo.keptAccess) {
        ++memo.unchanged;
        return true;
    }
    memo.outputsKept = true;
    memo.keptAddr = addr;
    memo.keptAccess = access;
    if (sameTable && addr - memo.first <= memo.last - memo.first) {
        ++memo.hits;
        m = memo.match;
        return false;
    }
    m = pmp_memo_refill(memo, table, flags, addr);
    return false;
}

class Vtestbench__Syms;

// The data check of hart k (hart/pmp_check.cpp; hart 3's entry point calls it from its own place).
void hart_pmp_data_check(Vtestbench__Syms* __restrict vlSymsp, int k);
