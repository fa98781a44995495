// The busy-hart step: a hart's clock in a common case taken by the hart's blocks' own bodies
// specialised for that case (each block a template over the case, the case's values constant in the
// step's copies), so the blocks stay the one description of the behaviour and the step follows every
// change to them.
//
// Selected by one run-time switch, `Vtestbench__Syms::hartStep`: its default is the build option
// TLSIM_HART_STEP (off in the build users get), the environment variable TLSIM_HART_STEP (0 or 1)
// read when a model is built overrides it, and a harness sets the member. A model that runs every
// block in full (`runAllBlocks`: the differential test's reference model) never takes the step.
//
// The cases, tested at each of the hart's clock edges on the values the blocks read before the edge
// (one bit per condition; a case is taken when none of its conditions is missing):
//   the advancing integer clock: running, advancing, no trap, no redirect, mul/div idle, no access
//   the stalled clock:           running, stalled, no trap (the multiply/divide unit busy or not)
//   the partial clock:           running, no trap, no redirect, mul/div idle, no access, the stages'
//                                loads as they come (some load, others hold: taken after the two
//                                above, so in practice neither all nor none)
//   the access clock:            running, no trap, no redirect, mul/div idle, a plain access, the
//                                stages' loads as they come (taken after the three above: a load or
//                                store in the memory stage or a load coming back behind it)
//   the redirect clock:          running, no trap, mul/div idle, a plain access or none, the
//                                stages' loads and the redirect as they come (taken last: a taken
//                                branch or jump in the memory stage)
// where
//   running     out of reset, the start-up sequence and both reset stretchers run out
//   advancing   the execute, memory and write-back stages all load (id_to_ex, ex_to_mem, retire)
//   stalled     none of them loads
//   no trap     no trap entered or committed at this edge (trap_entry, irq_commit, exc_commit)
//   no redirect the memory-stage instruction redirects nothing (mem_redirect)
//   mul/div     the multiply and divide unit idle, neither part started
//   no access   no load, store or atomic in the memory stage, no load in the stage behind it, no
//               bus error coming back (so no trap cause, load formatting or response fault)
//   plain access no atomic in the memory stage, no peripheral load in the stage behind it, no bus
//               error coming back (loads and stores of the memories, the bank and the local
//               registers, formatted as they come back)
// The blocks that take the step so far: the pipeline-register function (hart/hart_pipeline.cpp).
#pragma once

#include <cstdint>

namespace hart_step {

// Which copy of a block takes the edge.
enum Clock : unsigned {
    kBlocks = 0,          // the blocks' own body
    kAdvancingClock = 1,  // the advancing integer clock
    kStalledClock = 2,    // the stalled clock
    kPartialClock = 3,    // the partial clock: the advancing clock's case with the stages' loads read
    kAccessClock = 4,     // the access clock: the partial clock's case with plain accesses read
    kRedirectClock = 5,   // the redirect clock: the access clock's case with the redirect read
};

// The cases' conditions, one bit each, as `missing` reports them.
enum Condition : unsigned {
    kRunning = 1u << 0,
    kAdvancing = 1u << 1,
    kNoTrap = 1u << 2,
    kNoRedirect = 1u << 3,
    kMulDivIdle = 1u << 4,
    kNoAccess = 1u << 5,
    kStalled = 1u << 6,
    kPlainAccess = 1u << 7,
};
constexpr unsigned kConditionCount = 8;
// The conditions of each case.
constexpr unsigned kAdvancingCase = kRunning | kAdvancing | kNoTrap | kNoRedirect | kMulDivIdle | kNoAccess;
constexpr unsigned kStalledCase = kRunning | kStalled | kNoTrap;
constexpr unsigned kPartialCase = kRunning | kNoTrap | kNoRedirect | kMulDivIdle | kNoAccess;
constexpr unsigned kAccessCase = kRunning | kNoTrap | kNoRedirect | kMulDivIdle | kPlainAccess;
constexpr unsigned kRedirectCase = kRunning | kNoTrap | kMulDivIdle | kPlainAccess;

// The cases with no redirect, no access and the multiply/divide unit idle: the advancing and the
// partial clock.
constexpr bool quiet(unsigned clock) { return clock == kAdvancingClock || clock == kPartialClock; }
// The cases with no redirect: the quiet cases and the access clock.
constexpr bool straight(unsigned clock) { return quiet(clock) || clock == kAccessClock; }
// The cases with the multiply/divide unit idle and no atomic, peripheral load or bus error: the
// straight cases and the redirect clock.
constexpr bool plain(unsigned clock) { return straight(clock) || clock == kRedirectClock; }

// Whether the model takes the step at all (the run-time switch, never in a model run in full).
template <typename Syms>
[[gnu::always_inline]] inline bool on(const Syms* s) {
    return s->hartStep && !s->runAllBlocks;
}

// The conditions that hart k's state before the edge misses, of all the cases' conditions.
template <typename Core>
[[gnu::always_inline]] inline unsigned missing(const Core& c, int k) {
    const bool running = c.hart_rstn[k] && c.startup_seq[k] == 0 && !c.startup_rf_init[k]
                         && (c.fft_rst_done[k] & c.viterbi_rst_done[k]) && (c.fft_rst_sync[k] & c.viterbi_rst_sync[k]) == 7;
    const bool advancing = (c.id_to_ex[k] & c.ex_to_mem[k] & c.retire[k]) != 0;
    const bool stalled = (c.id_to_ex[k] | c.ex_to_mem[k] | c.retire[k]) == 0;
    const bool no_trap = (c.trap_entry[k] | c.irq_commit[k] | c.exc_commit[k]) == 0;
    const bool no_redirect = c.mem_redirect[k] == 0;
    const bool muldiv_idle = (c.mul_state[k] | c.mul_start[k] | c.div_start[k]) == 0 && c.mul_idle[k] && c.div_idle[k];
    const bool plain_access = (c.mem_amo_op[k] | c.wb_ld_apb[k] | c.bus_access_error[k]) == 0;
    const bool no_access = plain_access && (c.mem_load_type[k] | c.mem_store_type[k] | c.wb_ld_sys[k] | c.wb_ld_bank[k]
                                            | c.wb_ld_local[k]) == 0;
    return (running ? 0u : kRunning) | (advancing ? 0u : kAdvancing) | (stalled ? 0u : kStalled)
           | (no_trap ? 0u : kNoTrap) | (no_redirect ? 0u : kNoRedirect) | (muldiv_idle ? 0u : kMulDivIdle)
           | (no_access ? 0u : kNoAccess) | (plain_access ? 0u : kPlainAccess);
}

// The case hart k's state before the edge is in (kBlocks: none).
template <typename Core>
[[gnu::always_inline]] inline Clock clock_of(const Core& c, int k) {
    const unsigned m = missing(c, k);
    if ((m & kAdvancingCase) == 0) return kAdvancingClock;
    if ((m & kStalledCase) == 0) return kStalledClock;
    if ((m & kPartialCase) == 0) return kPartialClock;
    if ((m & kAccessCase) == 0) return kAccessClock;
    if ((m & kRedirectCase) == 0) return kRedirectClock;
    return kBlocks;
}

// The copy that takes hart k's edge in this model.
template <typename Syms, typename Core>
[[gnu::always_inline]] inline Clock takes(const Syms* s, const Core& c, int k) {
    return on(s) ? clock_of(c, k) : kBlocks;
}

}  // namespace hart_step
