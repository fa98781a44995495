// Skipping the FPUs while they have no operation (see fpu_quiet.h).
#include "fpu/fpu_quiet.h"

#include <cstddef>
#include <cstring>

#include "Vtestbench__Syms.h"

namespace {

using Core = Vtestbench_processor_core;

// The FPUs' state: the span of FpuState the record compares (from the first member after the
// atomic ALU's result to the FPUs' last, the flags; the ALU's and the harts' memory flags that follow
// are not the FPUs'), then the iteration chain's fed-back words.
#include "fpu/fpu_inputs.h"

constexpr std::size_t kHeadBytes = kComparedEnd - kComparedBegin;
constexpr std::size_t kIterInBytes = sizeof(Core::fpu_iter_in);

bool same_state(const FpuQuiet& q, const Core& c) {
    return std::memcmp(q.state, compared_bytes(c), kHeadBytes) == 0
           && std::memcmp(q.state + kHeadBytes, c.fpu_iter_in, kIterInBytes) == 0;
}

void record_state(FpuQuiet& q, const Core& c) {
    std::memcpy(q.state, compared_bytes(c), kHeadBytes);
    std::memcpy(q.state + kHeadBytes, c.fpu_iter_in, kIterInBytes);
}

}  // namespace

namespace {

// The cycle's open past an armed record's quick test.
[[gnu::noinline]] bool open_checked(Vtestbench__Syms* __restrict vlSymsp) {
    FpuQuiet& q = vlSymsp->fpuQuiet;
    const Core& c = vlSymsp->core;
    const bool armed = vt_kept::armed(vlSymsp, q.parts, kFpuRecorded) != 0;
    const bool tracking = vt_kept::armed(vlSymsp, q.parts, kFpuTracking) != 0;
    const std::uint64_t small = small_inputs(c);
    const bool same = (armed || (tracking && q.clean && q.sawPlainPass)) && same_inputs(q.inputs, c, small);
    if (armed && same) {  // the state is still the recorded one: nothing ran since
        q.skip = true;
        vt_kept::count(q.parts);
        return true;
    }
    if (tracking && q.clean && q.sawPlainPass && same && same_state(q, c)) {
        vt_kept::invalidate(q.parts, kFpuTracking);
        vt_kept::arm(vlSymsp, q.parts, kFpuRecorded);
        q.skip = true;
        vt_kept::count(q.parts);
        return true;
    }
    // This cycle runs, compared against the state it starts from.
    if (!armed) record_state(q, c);  // an armed record already holds it
    q.inputs = take(c, small);
    vt_kept::invalidate(q.parts, kFpuRecorded);
    q.skip = false;
    vt_kept::arm(vlSymsp, q.parts, kFpuTracking);
    q.clean = true;
    q.sawPlainPass = false;
    return false;
}

}  // namespace

bool vt_fpu_quiet::open_cycle(Vtestbench__Syms* __restrict vlSymsp) {
    FpuQuiet& q = vlSymsp->fpuQuiet;
    q.opened = true;
    // An armed record and the same small inputs with no arbiter latching (so no operands count): the
    // state is still the recorded one, nothing ran since.
    if (vt_kept::armed(vlSymsp, q.parts, kFpuRecorded)) {
        const Core& c = vlSymsp->core;
        const std::uint64_t small = plain_inputs(c);
        if (!any_latching(c) && small == q.inputs.small) {
            q.skip = true;
            vt_kept::count(q.parts);
            return true;
        }
    }
    return open_checked(vlSymsp);
}

void vt_fpu_quiet::pass_end_tracked(Vtestbench__Syms* __restrict vlSymsp) {
    FpuQuiet& q = vlSymsp->fpuQuiet;
    if (!q.opened) q.sawPlainPass = true;
    q.clean = same_state(q, vlSymsp->core);
}

static_assert(kHeadBytes + kIterInBytes <= kFpuQuietStateBytes, "the FPUs' state must fit the record");
static_assert(kComparedEnd == offsetof(FpuState, amo_cmp_ext), "the compared span ends at the atomic ALU's members");
static_assert(kSmallInputsFpuRstn == vt_fpu_quiet::kResetBits,
              "a pass's reset test reads the resets where the inputs' word holds them");
