// PMP region matching, shared by every hart's fetch and data checks.
//
// A hart's region table has eight 68-bit elements; element i describes PMP entry 7 - i. Each
// element is held as three 32-bit words: word 0 = bits 31:0, word 1 = bits 63:32, word 2 = bits
// 67:64 in its low four bits. Fields: bits 67:36 inclusive low bound, bits 35:4 exclusive high
// bound, bits 3:0 {L, X, W, R}. Bit i of the 16-bit flag word lifts element i's high bound (the
// element then reaches the top of the address space); bits 15:8 are ignored.
#pragma once

#include "verilated.h"

enum : int {
    PMP_REGIONS = 8,
    PMP_REGION_WORDS = 3,
    PMP_FETCH_COPY = 0,  // the table copy read by the fetch check
    PMP_DATA_COPY = 1,   // the table copy read by the load/store check
};

enum : CData { PMP_R = 1, PMP_W = 2, PMP_X = 4, PMP_L = 8 };

// Fields of one element.
static inline IData pmp_region_low(const IData (&e)[PMP_REGION_WORDS]) { return (e[2] << 28) | (e[1] >> 4); }
static inline IData pmp_region_high(const IData (&e)[PMP_REGION_WORDS]) { return (e[1] << 28) | (e[0] >> 4); }
static inline CData pmp_region_perm(const IData (&e)[PMP_REGION_WORDS]) { return static_cast<CData>(e[0] & 0xF); }

// Packs an element from its fields.
static inline void pmp_region_set(IData (&e)[PMP_REGION_WORDS], IData low, IData high, CData perm) {
    e[0] = (high << 4) | (perm & 0xFu);
    e[1] = (low << 4) | (high >> 28);
    e[2] = low >> 28;
}

// The intermediate vectors and the deciding permission of one check.
struct PmpMatch {
    SData ge_high;  // bit i: address >= high of element i and flag i clear; bits 15:8 = 0
    SData lt_high;  // NOT ge_high (bits 15:8 all ones)
    SData lt_low;   // bit i: address < low of element i; bits 15:8 all ones
    SData ge_low;   // NOT lt_low (bits 15:8 = 0)
    SData inside;   // NOT (ge_high OR lt_low)
    SData match;    // lt_high AND ge_low (always equal to inside)
    CData perm;     // {L, X, W, R} of the highest-numbered matching element; 0 when none matches
};

// Matches a byte address against one region table. The highest-numbered matching element (the
// lowest-numbered PMP entry) decides alone.
static inline PmpMatch pmp_region_match(const IData (&table)[PMP_REGIONS][PMP_REGION_WORDS], SData flags,
                                        IData addr) {
    PmpMatch m;
    SData ge_high = 0;
    SData lt_low = 0xFF00;
    for (int i = 0; i < PMP_REGIONS; ++i) {
        if (addr >= pmp_region_high(table[i]) && !((flags >> i) & 1)) ge_high |= static_cast<SData>(1u << i);
        if (addr < pmp_region_low(table[i])) lt_low |= static_cast<SData>(1u << i);
    }
    m.ge_high = ge_high;
    m.lt_high = static_cast<SData>(~ge_high);
    m.lt_low = lt_low;
    m.ge_low = static_cast<SData>(~lt_low);
    m.inside = static_cast<SData>(~(ge_high | lt_low));
    m.match = static_cast<SData>(m.lt_high & m.ge_low);
    m.perm = 0;
    if (m.match) {
        int w = PMP_REGIONS - 1;
        while (!((m.match >> w) & 1)) --w;
        m.perm = pmp_region_perm(table[w]);
    }
    if (!m.inside) m.perm = 0;
    return m;
}

// Fetch rule: fault when X is missing; lock fault when the deciding element is also locked.
static inline void pmp_fetch_rule(CData perm, CData& fault, CData& lock_fault) {
    fault = !(perm & PMP_X);
    lock_fault = static_cast<CData>(((perm & PMP_L) != 0) & fault);
}

// Data rule: a read needs R, a write needs W; with neither flag set nothing faults.
static inline void pmp_data_rule(CData perm, CData rd, CData wr, CData& fault, CData& lock_fault) {
    fault = static_cast<CData>((rd && !(perm & PMP_R)) || (wr && !(perm & PMP_W)));
    lock_fault = static_cast<CData>(((perm & PMP_L) != 0) & fault);
}
