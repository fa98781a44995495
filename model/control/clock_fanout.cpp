// The core's clock tree: every hart, unit, FPU and bank clock is a plain copy of clk, made at the
// top of every pass so that the blocks each clock triggers run in the same pass as clk's edge.
// The same block closes each FPU's iteration chain: the chain's stage-0 word is fed back as its
// input word, and change detection on the stage words repeats the pass until it settles.
#include <cstdint>
#include <cstring>

#include "Vtestbench__Syms.h"

namespace {

constexpr QData kFpuIterMask = (QData{1} << 58) - 1;  // the chain's words are 58 bits wide

}  // namespace

void Vtestbench_processor_core::_combo__core__clock_fanout(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_processor_core& c = vlSymsp->core;

    c.fpu_iter_in[0][0] = c.fpu_iter_stage[0][0] & kFpuIterMask;
    c.fpu_iter_in[1][0] = c.fpu_iter_stage[1][0] & kFpuIterMask;

    const CData clk = vlSymsp->TOPp->clk & 1;
    c.bank_clk_vec = clk ? 0xF : 0;
    // Every hart clock, the two GNSS units' clocks of each hart and the FPU clocks: clk in every byte.
    const std::uint64_t copies = clk * 0x0101010101010101ULL;
    std::memcpy(c.hart_clk, &copies, sizeof c.hart_clk);
    std::memcpy(c.unit_clk, &copies, sizeof c.unit_clk);
    std::memcpy(c.fpu_clk, &copies, sizeof c.fpu_clk);
}
