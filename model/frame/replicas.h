// Per-copy entry points of replicated designs.
//
// A replicated design is written once as a function taking the symbol table and the copy's
// number. Each copy's entry point, the block the evaluation pass calls, is one line beside that
// function, with the block's full name:
//
//   VT_ENTRY(Vtestbench_processor_core, _sequent__core__hart2_pipeline, hart_pipeline, 2)
// defines Vtestbench_processor_core::_sequent__core__hart2_pipeline as hart_pipeline(vlSymsp, 2).
//
//   VT_EACH(_sequent__core__hart_pipeline, hart_pipeline, 4)
// defines vt_each::_sequent__core__hart_pipeline, which runs copies 0 to 3 in order: on a pass where
// every copy fires and the copies lie side by side in the schedule, the pass calls that one instead.
//
//   VT_EACH_AT_ONCE(_sequent__core__hart_enable, sample_hart_enable, 4, sample_hart_enables)
// defines vt_each::_sequent__core__hart_enable as sample_hart_enables(vlSymsp): a function that
// forms the values of copies 0 to 3 of sample_hart_enable at once (a word of the four harts' lanes
// instead of four passes over single bytes); the entry points of the copies stay as they are.
//
// tools/schedule/gen_schedule.py reads these lines: it checks each against the schedule (the block
// exists, its class, the copy number in its name), declares the blocks in the module classes and
// lists them in docs/blocks.md with the function that implements them.
//
// The copy number is a constant at each call, but whether the compiler specialises a copy is its
// own choice: small designs are marked always_inline at their definition and are specialised; the
// larger hart blocks (pipeline registers, decode, datapath, execute stage, memory-access controller)
// are left to the compiler, which keeps one body and passes the number (forcing them inline saved
// about 2 % of host instructions but made four busy harts about 20 % slower in wall-clock time).
#pragma once

struct Vtestbench__Syms;

#define VT_ENTRY(cls, name, fn, n) \
    void cls::name(Vtestbench__Syms* __restrict vlSymsp) { fn(vlSymsp, n); }

// Copy n inlined where the link-time-optimised pass calls it (a build without link-time
// optimisation cannot inline it into another file and keeps the call: no warning for that).
#define VT_ENTRY_INLINE(cls, name, fn, n)                                                      \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wattributes\"")           \
        __attribute__((always_inline)) void cls::name(Vtestbench__Syms* __restrict vlSymsp) { \
        fn(vlSymsp, n);                                                                       \
    }                                                                                         \
    _Pragma("GCC diagnostic pop")

#define VT_EACH(name, fn, count)                                                         \
    namespace vt_each {                                                                  \
    void name(Vtestbench__Syms* __restrict vlSymsp);                                     \
    void name(Vtestbench__Syms* __restrict vlSymsp) {                                    \
        for (int n = 0; n < count; ++n) fn(vlSymsp, n);                                  \
    }                                                                                    \
    }

#define VT_EACH_AT_ONCE(name, fn, count, all)                                            \
    namespace vt_each {                                                                  \
    void name(Vtestbench__Syms* __restrict vlSymsp);                                     \
    void name(Vtestbench__Syms* __restrict vlSymsp) { all(vlSymsp); }                    \
    }
