// Per-copy entry points of replicated designs.
//
// A replicated design is written once as a function taking the symbol table and the copy's
// number; these macros define the entry points the evaluation pass calls, one per copy, each
// passing its constant number (the compiler specialises each call).
//
//   VT_CORE_PER_HART(_sequent__core__hart, _pipeline, hart_pipeline)
// defines _sequent__core__hart0_pipeline ... _sequent__core__hart3_pipeline, and
// vt_each::_sequent__core__hart_pipeline, which runs the copies in order: on a pass where every copy
// fires and the copies lie side by side in the schedule, the pass calls that one instead
// (tools/schedule/gen_schedule.py finds the designs by these macros).
#pragma once

struct Vtestbench__Syms;

#define VT_EACH_(prefix, suffix, fn, count)                                              \
    namespace vt_each {                                                                  \
    void prefix##suffix(Vtestbench__Syms* __restrict vlSymsp);                           \
    void prefix##suffix(Vtestbench__Syms* __restrict vlSymsp) {                          \
        for (int n = 0; n < count; ++n) fn(vlSymsp, n);                                  \
    }                                                                                    \
    }

#define VT_ENTRY_(cls, prefix, n, suffix, fn) \
    void cls::prefix##n##suffix(Vtestbench__Syms* __restrict vlSymsp) { fn(vlSymsp, n); }

#define VT_CORE_PER_HART(prefix, suffix, fn)                           \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 0, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 1, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 2, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 3, suffix, fn)        \
    VT_EACH_(prefix, suffix, fn, 4)

// Harts 0 to 2 only (hart 3's copy sits elsewhere in the schedule and is defined on its own).
#define VT_CORE_PER_HART_0_2(prefix, suffix, fn)                       \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 0, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 1, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 2, suffix, fn)

#define VT_CORE_PER_FPU(prefix, suffix, fn)                            \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 0, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 1, suffix, fn)        \
    VT_EACH_(prefix, suffix, fn, 2)

#define VT_PER_BANK(cls, prefix, suffix, fn) \
    VT_ENTRY_(cls, prefix, 0, suffix, fn)    \
    VT_ENTRY_(cls, prefix, 1, suffix, fn)    \
    VT_ENTRY_(cls, prefix, 2, suffix, fn)    \
    VT_ENTRY_(cls, prefix, 3, suffix, fn)

// One copy by number (for entry points that do not come in a contiguous group).
#define VT_ENTRY(cls, prefix, n, suffix, fn) VT_ENTRY_(cls, prefix, n, suffix, fn)

#define VT_CORE_PER_AUX_CHAN(prefix, suffix, fn)                       \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 0, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 1, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 2, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 3, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 4, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 5, suffix, fn)        \
    VT_ENTRY_(Vtestbench_processor_core, prefix, 6, suffix, fn)
