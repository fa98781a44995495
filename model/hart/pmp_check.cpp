// PMP fetch and data checks of the harts: combinational, recomputed from the region table.
#include "Vtestbench__Syms.h"
#include "frame/kept_records.h"
#include "hart/pmp_memo.h"
#include "replicas.h"

namespace {

inline void store_match(const PmpMatch& m, SData& ge_high, SData& lt_high, SData& lt_low, SData& ge_low,
                        SData& inside, SData& match, CData& perm) {
    ge_high = m.ge_high;
    lt_high = m.lt_high;
    lt_low = m.lt_low;
    ge_low = m.ge_low;
    inside = m.inside;
    match = m.match;
    perm = m.perm;
}

// Fetch check of hart k: the byte address of the instruction in execute needs X. The check that is
// left out (its outputs hold it already) takes the inline test alone; the others are out of line, so
// the test saves no registers.
[[gnu::noinline]] void pmp_fetch_check_run(Vtestbench__Syms* __restrict vlSymsp, int k, IData addr) {
    Vtestbench_processor_core& c = vlSymsp->core;
    PmpMatch m;
    if (pmp_memo_match(vlSymsp, vlSymsp->pmpMemo, k, PMP_FETCH_COPY, vlSymsp->pmpTables.loads[k],
                       c.pmp_region[k][PMP_FETCH_COPY], c.pmp_region_flags[k][PMP_FETCH_COPY], addr, 0, m))
        return;
    store_match(m, c.pmp_fetch_ge_high[k], c.pmp_fetch_lt_high[k], c.pmp_fetch_lt_low[k], c.pmp_fetch_ge_low[k],
                c.pmp_fetch_inside[k], c.pmp_fetch_match[k], c.pmp_fetch_perm[k]);
    pmp_fetch_rule(m.perm, c.pmp_fetch_fault[k], c.pmp_fetch_lock_fault[k]);
}

[[gnu::always_inline]] inline void hart_pmp_fetch_check(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const IData addr = (vlSymsp->core.ex_pc[k] & 0x7FFFFFFFu) << 1;
    if (pmp_memo_holds(vlSymsp, vlSymsp->pmpMemo, k, PMP_FETCH_COPY, vlSymsp->pmpTables.loads[k], addr, 0))
        return;
    pmp_fetch_check_run(vlSymsp, k, addr);
}

// Data check of hart k: the memory-stage address (its first byte only) needs R to read, W to write.
// An atomic memory operation reads and writes: it needs both, although it has no byte enables.
[[gnu::noinline]] void pmp_data_check_run(Vtestbench__Syms* __restrict vlSymsp, int k, CData rd, CData wr) {
    Vtestbench_processor_core& c = vlSymsp->core;
    PmpMatch m;
    if (pmp_memo_match(vlSymsp, vlSymsp->pmpMemo, k, PMP_DATA_COPY, vlSymsp->pmpTables.loads[k],
                       c.pmp_region[k][PMP_DATA_COPY], c.pmp_region_flags[k][PMP_DATA_COPY], c.mem_addr[k],
                       static_cast<CData>(rd | (wr << 1)), m))
        return;
    store_match(m, c.pmp_data_ge_high[k], c.pmp_data_lt_high[k], c.pmp_data_lt_low[k], c.pmp_data_ge_low[k],
                c.pmp_data_inside[k], c.pmp_data_match[k], c.pmp_data_perm[k]);
    pmp_data_rule(m.perm, rd, wr, c.pmp_data_fault[k], c.pmp_data_lock_fault[k]);
}

[[gnu::always_inline]] inline void pmp_data_check(Vtestbench__Syms* __restrict vlSymsp, int k) {
    const Vtestbench_processor_core& c = vlSymsp->core;
    const CData rd = c.mem_sys_req[k] & 1;
    const CData wr = static_cast<CData>((c.mem_sys_be_any[k] & 1) | (c.mem_amo_op[k] != 0));
    if (pmp_memo_kept(vlSymsp, vlSymsp->pmpMemo, k, PMP_DATA_COPY, vlSymsp->pmpTables.loads[k],
                      c.mem_addr[k], static_cast<CData>(rd | (wr << 1))))
        return;
    pmp_data_check_run(vlSymsp, k, rd, wr);
}

}  // namespace

void hart_pmp_data_check(Vtestbench__Syms* __restrict vlSymsp, int k) { pmp_data_check(vlSymsp, k); }

// The fetch check runs at every clock of a running hart and is mostly its inline test: its entry
// points are inlined where the link-time-optimised pass calls them (the compiler's own choice left
// them out of line, a call and return at each hart's clock).
VT_ENTRY_INLINE(Vtestbench_processor_core, _multiclk__core__hart0_pmp_fetch_check, hart_pmp_fetch_check, 0)
VT_ENTRY_INLINE(Vtestbench_processor_core, _multiclk__core__hart1_pmp_fetch_check, hart_pmp_fetch_check, 1)
VT_ENTRY_INLINE(Vtestbench_processor_core, _multiclk__core__hart2_pmp_fetch_check, hart_pmp_fetch_check, 2)
VT_ENTRY_INLINE(Vtestbench_processor_core, _multiclk__core__hart3_pmp_fetch_check, hart_pmp_fetch_check, 3)
VT_EACH(_multiclk__core__hart_pmp_fetch_check, hart_pmp_fetch_check, 4)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart0_pmp_data_check, pmp_data_check, 0)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart1_pmp_data_check, pmp_data_check, 1)
VT_ENTRY(Vtestbench_processor_core, _multiclk__core__hart2_pmp_data_check, pmp_data_check, 2)
