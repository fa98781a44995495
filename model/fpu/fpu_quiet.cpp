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

StateBytes stateBytes(const Core& c) {
    const auto* first = reinterpret_cast<const unsigned char*>(&c.fpu_wb_valid);
    const auto* end = reinterpret_cast<const unsigned char*>(&c.amo_cmp_ext);
    return {first, static_cast<std::size_t>(end - first), reinterpret_cast<const unsigned char*>(c.fpu_iter_in)};
}

constexpr std::size_t kIterInBytes = sizeof(Core::fpu_iter_in);

bool sameState(const FpuQuiet& q, const Core& c) {
    const StateBytes s = stateBytes(c);
    return std::memcmp(q.state, s.head, s.headBytes) == 0
           && std::memcmp(q.state + s.headBytes, s.iterIn, kIterInBytes) == 0;
}

void recordState(FpuQuiet& q, const Core& c) {
    const StateBytes s = stateBytes(c);
    std::memcpy(q.state, s.head, s.headBytes);
    std::memcpy(q.state + s.headBytes, s.iterIn, kIterInBytes);
}

// A request word as the arbiter captures it: only with its valid bit.
std::uint64_t requestWord(CData word) { return (word & 1) ? (word & 0x7F) : 0; }

FpuQuietInputs take(const Core& c) {
    FpuQuietInputs in{};
    std::uint64_t small = (c.fpu_rstn[0] & 1) | (std::uint64_t(c.fpu_rstn[1] & 1) << 8);
    for (int j = 0; j < 2; ++j) {
        small |= requestWord(c.fpu_req_op[j][0]) << (16 + 16 * j);
        small |= requestWord(c.fpu_req_op[j][1]) << (24 + 16 * j);
        if (c.fpu_arb_state[j] == 1) {
            const int holder = (c.fpu_arb_grant[j] >> 1) & 1;
            small |= std::uint64_t((c.fpu_req_rm[2 * j + holder] & 7) | 8) << (48 + 8 * j);
            in.rs[j][0] = c.fpu_req_rs1[j][holder];
            in.rs[j][1] = c.fpu_req_rs2[j][holder];
            in.rs[j][2] = c.fpu_req_rs3[j][holder];
        }
    }
    in.small = small;
    return in;
}

bool same(const FpuQuietInputs& a, const FpuQuietInputs& b) {
    return a.small == b.small && a.rs[0][0] == b.rs[0][0] && a.rs[0][1] == b.rs[0][1] && a.rs[0][2] == b.rs[0][2]
           && a.rs[1][0] == b.rs[1][0] && a.rs[1][1] == b.rs[1][1] && a.rs[1][2] == b.rs[1][2];
}

}  // namespace

bool vt_fpu_quiet::open(Vtestbench__Syms* __restrict vlSymsp) {
    FpuQuiet& q = vlSymsp->fpuQuiet;
    if (q.opened) return q.skip;
    q.opened = true;
    if (vlSymsp->runAllBlocks) {
        q.skip = q.armed = q.tracking = false;
        return false;
    }
    const Core& c = vlSymsp->core;
    const FpuQuietInputs now = take(c);
    if (q.armed && same(now, q.inputs)) {  // the state is still the recorded one: nothing ran since
        q.skip = true;
        ++q.skipped;
        return true;
    }
    if (q.tracking && q.clean && q.sawPlainPass && same(now, q.inputs) && sameState(q, c)) {
        q.armed = true;
        q.tracking = false;
        q.skip = true;
        ++q.skipped;
        return true;
    }
    // This cycle runs, compared against the state it starts from.
    if (!q.armed) recordState(q, c);  // an armed record already holds it
    q.inputs = now;
    q.armed = false;
    q.skip = false;
    q.tracking = true;
    q.clean = true;
    q.sawPlainPass = false;
    return false;
}

void vt_fpu_quiet::passEnd(Vtestbench__Syms* __restrict vlSymsp) {
    FpuQuiet& q = vlSymsp->fpuQuiet;
    const Core& c = vlSymsp->core;
    if (q.skip) {
        // A reset that moved between two cycle starts ends the skip; the cycle runs on unrecorded.
        const std::uint64_t resets = (c.fpu_rstn[0] & 1) | (std::uint64_t(c.fpu_rstn[1] & 1) << 8);
        if (resets != (q.inputs.small & 0xFFFF)) q.skip = q.armed = q.tracking = false;
    } else if (q.tracking && q.clean) {
        if (!q.opened) q.sawPlainPass = true;
        q.clean = sameState(q, c);
    }
    q.opened = false;
}

static_assert(sizeof(FpuState) + sizeof(Vtestbench_processor_core::fpu_iter_in) <= kFpuQuietStateBytes,
              "the FPUs' state must fit the record");
