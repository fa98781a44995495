// The last result of each PMP check, kept for the next check of the same table.
//
// A check's result is a function of its region table, its flag word and the address alone. For one
// table the result is the same over a whole range of addresses: the range between the region
// bounds that lie nearest to the address below and above it. The memo keeps the count of the
// table's loads at its last check, that address range and the result; a check that finds the
// count unchanged and its address in the kept range takes the kept result. The register stage is
// the one writer of a hart's tables and flag words (control/pmp_table_record.h) and counts every
// load of them (`PmpTableRecord::loads`): an unchanged count means the table and the flag word the
// memo saw, which the check then need not compare.
//
// The check's outputs are written by the check alone: a check whose table (load count), address
// and access bits (the data check's read and write requests) are those of the last check through
// the same memo would write what they already hold, and is left out; so is one that takes the kept
// result with the access bits of the check the outputs hold (`pmp_memo_holds`, `pmp_memo_kept`,
// `pmp_memo_match`).
//
// This record lives beside the model instances, not in them (its values are a function of the
// model state the checks read): the model state is exactly the state of a pass that computes every
// check. It is a kept record of the activity layer (frame/kept_records.h): a memo holds a kept
// result while its part is armed, which its check's refill does; the record compares the tables'
// load count itself. A model that runs every block in full arms none, and computes every check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/kept_records.h"
#include "hart/pmp.h"

// The memo of one check (of one hart's fetch or data copy of the tables).
struct PmpMemo {
    std::uint64_t loads;  // the table's load count (PmpTableRecord::loads) at the kept result
    IData first, last;  // the address range of the kept result, both ends included
    PmpMatch match;
    std::uint64_t hits;  // checks answered from the memo (for tests and measurements)
    // The check the outputs hold (of the table above): its address, its access bits at bits 32-39
    // and bit 40 set (pmp_kept_key); 0 while they hold none.
    std::uint64_t keptKey;
    std::uint64_t unchanged;  // checks left out as their outputs held them already
};

// Every check's memo: hart k's fetch and data checks (copies PMP_FETCH_COPY, PMP_DATA_COPY).
struct PmpMemos {
    KeptParts parts;  // bit 2k + copy: hart k's memo of that copy holds a kept result
    PmpMemo memo[4][2];
    static constexpr std::uint64_t part(int k, int copy) { return std::uint64_t{1} << (2 * k + copy); }
};

// A check that does not take the kept result: the match in full, and the range it holds for.
template <typename Syms>
[[gnu::noinline]] static PmpMatch pmp_memo_refill(const Syms* s, PmpMemos& memos, int k, int copy,
                                                  const IData (&table)[PMP_REGIONS][PMP_REGION_WORDS],
                                                  SData flags, IData addr, std::uint64_t loads) {
    PmpMemo& memo = memos.memo[k][copy];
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
    memo.loads = loads;
    memo.first = first;
    memo.last = last;
    memo.match = pmp_region_match(table, flags, addr);
    vt_kept::arm(s, memos.parts, PmpMemos::part(k, copy));
    return memo.match;
}

[[gnu::always_inline]] static inline std::uint64_t pmp_kept_key(IData addr, CData access) {
    return addr | (static_cast<std::uint64_t>(access) << 32) | (std::uint64_t{1} << 40);
}

// Whether the check the outputs hold is this one (no load of the table since, the same address and
// access bits): the check is then left out, counted in `unchanged`. Never while its part is unarmed.
template <typename Syms>
[[gnu::always_inline]] static inline bool pmp_memo_kept(const Syms* s, PmpMemos& memos, int k, int copy,
                                                        std::uint64_t loads, IData addr, CData access) {
    PmpMemo& memo = memos.memo[k][copy];
    if (!vt_kept::armed(s, memos.parts, PmpMemos::part(k, copy)) || memo.keptKey != pmp_kept_key(addr, access)
        || memo.loads != loads)
        return false;
    ++memo.unchanged;
    return true;
}

// Whether the outputs already hold this check, so that nothing is stored: the check the outputs hold
// is this one (no load of the table since, the same address and access bits: counted in `unchanged`),
// or the table is the same, the address lies in the kept result's range and the access bits are
// those of the check the outputs hold (which stored the kept result, the memo's one writer being the
// checks through it: counted in `hits`). Never while its part is unarmed. Inline and small, so that
// such a check costs no call (the fetch check's: its access bits never change, while the data
// check's change with the accesses, and its in-range test is left to pmp_memo_match).
template <typename Syms>
[[gnu::always_inline]] static inline bool pmp_memo_holds(const Syms* s, PmpMemos& memos, int k, int copy,
                                                         std::uint64_t loads, IData addr, CData access) {
    PmpMemo& memo = memos.memo[k][copy];
    if (!vt_kept::armed(s, memos.parts, PmpMemos::part(k, copy)) || memo.loads != loads) return false;
    const std::uint64_t key = pmp_kept_key(addr, access);
    if (memo.keptKey == key) {
        ++memo.unchanged;
        return true;
    }
    // Bit 40 of the kept key: the outputs hold a check (the memo is filled: its part is armed).
    if ((memo.keptKey ^ key) >> 32 == 0 && addr - memo.first <= memo.last - memo.first) {
        memo.keptKey = key;
        ++memo.hits;
        return true;
    }
    return false;
}

// A check that pmp_memo_holds or pmp_memo_kept did not leave out: the region match to store in `m`, from the kept result
// when the part is armed, the table is the same and the address lies in its range, else in full
// (always in full in a model run in full, where the part is never armed). True when the outputs
// hold that match already: the kept result taken with the access bits of the check the outputs hold
// (which stored the kept result, the memo's one writer being the checks through it), so that the
// stores are left out.
template <typename Syms>
static inline bool pmp_memo_match(const Syms* s, PmpMemos& memos, int k, int copy, std::uint64_t loads,
                                  const IData (&table)[PMP_REGIONS][PMP_REGION_WORDS], SData flags, IData addr,
                                  CData access, PmpMatch& m) {
    PmpMemo& memo = memos.memo[k][copy];
    const std::uint64_t key = pmp_kept_key(addr, access);
    const bool sameAccess = (memo.keptKey ^ key) >> 32 == 0;  // bit 40: the outputs hold a check
    const bool sameTable = vt_kept::armed(s, memos.parts, PmpMemos::part(k, copy)) && memo.loads == loads;
    memo.keptKey = key;
    if (sameTable && addr - memo.first <= memo.last - memo.first) {
        ++memo.hits;
        m = memo.match;
        return sameAccess;
    }
    m = pmp_memo_refill(s, memos, k, copy, table, flags, addr, loads);
    return false;
}

class Vtestbench__Syms;

// The data check of hart k (hart/pmp_check.cpp; hart 3's entry point calls it from its own place).
void hart_pmp_data_check(Vtestbench__Syms* __restrict vlSymsp, int k);
