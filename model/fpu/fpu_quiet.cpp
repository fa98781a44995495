// Skipping the FPUs while they have no operation (see fpu_quiet.h).
#include "fpu/fpu_quiet.h"

#include <cstddef>
#include <cstring>

#include "Vtestbench__Syms.h"

namespace {

using Core = Vtestbench_processor_core;

// The FPUs' state: the bytes of FpuState from the first member after the atomic ALU's result to
// the atomic ALU's comparison bit (the last members, the ALU's and the harts' memory flags, are
// not the FPUs'), then the iteration chain's fed-back words.
struct StateBytes {
    const unsigned char* head;
    std::size_t headBytes;
    const unsigned char* iterIn;
};

StateBytes state_bytes(const Core& c) {
    const auto* first = reinterpret_cast<const unsigned char*>(&c.fpu_wb_valid);
    const auto* end = reinterpret_cast<const unsigned char*>(&c.amo_cmp_ext);
    return {first, static_cast<std::size_t>(end - first), reinterpret_cast<const unsigned char*>(c.fpu_iter_in)};
}

constexpr std::size_t kIterInBytes = sizeof(Core::fpu_iter_in);

bool same_state(const FpuQuiet& q, const Core& c) {
    const StateBytes s = state_bytes(c);
    return std::memcmp(q.state, s.head, s.headBytes) == 0
           && std::memcmp(q.state + s.headBytes, s.iterIn, kIterInBytes) == 0;
}

void record_state(FpuQuiet& q, const Core& c) {
    const StateBytes s = state_bytes(c);
    std::memcpy(q.state, s.head, s.headBytes);
    std::memcpy(q.state + s.headBytes, s.iterIn, kIterInBytes);
}

// The resets, the request words as the arbiters capture them (only with their valid bit) and, for
// an arbiter that latches (state 1), its holder's rounding mode with a flag: one byte each.
std::uint64_t small_inputs(const Core& c) {
    static_assert(sizeof c.fpu_rstn == 2 && sizeof c.fpu_req_op == 4 && sizeof c.fpu_arb_state == 2);
    std::uint16_t rstn, state;
    std::uint32_t ops;
    std::memcpy(&rstn, c.fpu_rstn, sizeof rstn);
    std::memcpy(&ops, c.fpu_req_op, sizeof ops);  // [0][0], [0][1], [1][0], [1][1]
    std::memcpy(&state, c.fpu_arb_state, sizeof state);
    const std::uint32_t requests = ops & ((ops & 0x01010101u) * 0x7Fu);  // a lane without its valid bit as 0
    std::uint64_t small = (rstn & 0x0101u) | (std::uint64_t{requests} << 16);
    if ((state & 0xFF) == 1 || (state >> 8) == 1) {
        for (int j = 0; j < 2; ++j) {
            if (c.fpu_arb_state[j] != 1) continue;
            const int holder = (c.fpu_arb_grant[j] >> 1) & 1;
            small |= std::uint64_t((c.fpu_req_rm[2 * j + holder] & 7) | 8) << (48 + 8 * j);
        }
    }
    return small;
}

// An arbiter latches: its byte of the small inputs holds a flag.
bool latching(std::uint64_t small, int j) { return ((small >> (48 + 8 * j)) & 0xFF) != 0; }

FpuQuietInputs take(const Core& c, std::uint64_t small) {
    FpuQuietInputs in{};
    in.small = small;
    for (int j = 0; j < 2; ++j) {
        if (!latching(small, j)) continue;
        const int holder = (c.fpu_arb_grant[j] >> 1) & 1;
        in.rs[j][0] = c.fpu_req_rs1[j][holder];
        in.rs[j][1] = c.fpu_req_rs2[j][holder];
        in.rs[j][2] = c.fpu_req_rs3[j][holder];
    }
    return in;
}

// The inputs now are those recorded: the same small inputs (so the same arbiters latch; the
// operands of one that does not are 0 in both) and the latching holders' operands.
bool same_inputs(const FpuQuietInputs& recorded, const Core& c, std::uint64_t small) {
    if (small != recorded.small) return false;
    for (int j = 0; j < 2; ++j) {
        if (!latching(small, j)) continue;
        const int holder = (c.fpu_arb_grant[j] >> 1) & 1;
        if (recorded.rs[j][0] != c.fpu_req_rs1[j][holder] || recorded.rs[j][1] != c.fpu_req_rs2[j][holder]
            || recorded.rs[j][2] != c.fpu_req_rs3[j][holder])
            return false;
    }
    return true;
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
        std::uint16_t rstn, state;
        std::uint32_t ops;
        std::memcpy(&rstn, c.fpu_rstn, sizeof rstn);
        std::memcpy(&ops, c.fpu_req_op, sizeof ops);
        std::memcpy(&state, c.fpu_arb_state, sizeof state);
        const std::uint32_t requests = ops & ((ops & 0x01010101u) * 0x7Fu);
        const std::uint64_t small = (rstn & 0x0101u) | (std::uint64_t{requests} << 16);
        if ((state & 0xFF) != 1 && (state >> 8) != 1 && small == q.inputs.small) {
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

static_assert(sizeof(FpuState) + sizeof(Vtestbench_processor_core::fpu_iter_in) <= kFpuQuietStateBytes,
              "the FPUs' state must fit the record");
