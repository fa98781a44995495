// Change detection: compares every watched variable with its saved copy and refreshes the copy.
// Used by the start-up loop and, inline, by every evaluation loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "frame/edge_copies.h"

// One watched array (or variable) against its copy: the bits in which they differ (0: equal).
template <typename T>
static inline __attribute__((always_inline)) std::uint64_t vtestbench_change_bits(const T& value, const T& copy) {
    return differing_bits(reinterpret_cast<const unsigned char*>(&value),
                          reinterpret_cast<const unsigned char*>(&copy), sizeof(T));
}

// The copy takes the value of its watched array (or variable).
template <typename T>
static inline __attribute__((always_inline)) void vtestbench_change_take(const T& value, T& copy) {
    std::memcpy(&copy, &value, sizeof(T));
}

// The list's second part: variables that no sampled copy mirrors, each array compared as a whole, all
// of them at once; when one differs, every copy takes its value (an equal copy already holds it).
static inline __attribute__((always_inline)) QData vtestbench_change_detect_settling(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench* const __restrict t = vlSymsp->TOPp;
    Vtestbench_processor_core& core = vlSymsp->core;
    Vtestbench_amba_apb0_peripherals& apb0 = vlSymsp->apb0;
    const std::uint64_t moved = vtestbench_change_bits(apb0.dma_first_carry, t->__Vchglast__dma_first_carry) |
                                vtestbench_change_bits(core.amo_cmp_ext, t->__Vchglast__amo_cmp_ext) |
                                vtestbench_change_bits(core.fpu_iter_stage, t->__Vchglast__fpu_iter_stage) |
                                vtestbench_change_bits(core.divsqrt_stage_carry, t->__Vchglast__divsqrt_stage_carry) |
                                vtestbench_change_bits(core.divsqrt_root_masked, t->__Vchglast__divsqrt_root_masked);
    if (!moved) return 0;
    vtestbench_change_take(apb0.dma_first_carry, t->__Vchglast__dma_first_carry);
    vtestbench_change_take(core.amo_cmp_ext, t->__Vchglast__amo_cmp_ext);
    vtestbench_change_take(core.fpu_iter_stage, t->__Vchglast__fpu_iter_stage);
    vtestbench_change_take(core.divsqrt_stage_carry, t->__Vchglast__divsqrt_stage_carry);
    vtestbench_change_take(core.divsqrt_root_masked, t->__Vchglast__divsqrt_root_masked);
    return 1;
}

// Watched: the sources of every sampled clock and reset copy, whose edges act in the pass after
// they change, so a change must force another pass; and the carries of the DMA's lowest-channel
// selections, which settle over several passes; the FPUs' division iteration words and the atomic
// operations' comparison bit, which their combinational functions read from the previous pass.
static inline __attribute__((always_inline)) QData vtestbench_change_detect(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench* const __restrict t = vlSymsp->TOPp;
    Vtestbench_processor_core& core = vlSymsp->core;
    Vtestbench_tlproc_simulator_top& simtop = vlSymsp->simtop;
    Vtestbench_amba_peripherals& periph = vlSymsp->periph;
    Vtestbench_amba_apb0_peripherals& apb0 = vlSymsp->apb0;
    Vtestbench_testbench& tb = vlSymsp->tb;
    QData __req = 0;
    __req |= (core.finish_flag ^ t->__Vchglast__finish_flag);
    t->__Vchglast__finish_flag = core.finish_flag;
    __req |= (simtop.sys_rstn ^ t->__Vchglast__sys_rstn);
    t->__Vchglast__sys_rstn = simtop.sys_rstn;
    __req |= (simtop.ext_rstn ^ t->__Vchglast__ext_rstn);
    t->__Vchglast__ext_rstn = simtop.ext_rstn;
    __req |= (apb0.dma_rstn ^ t->__Vchglast__dma_rstn);
    t->__Vchglast__dma_rstn = apb0.dma_rstn;
    __req |= (periph.periph_rstn ^ t->__Vchglast__periph_rstn);
    t->__Vchglast__periph_rstn = periph.periph_rstn;
    __req |= (core.fpu_rstn[0] ^ t->__Vchglast__fpu_rstn[0]);
    t->__Vchglast__fpu_rstn[0] = core.fpu_rstn[0];
    __req |= (core.fpu_rstn[1] ^ t->__Vchglast__fpu_rstn[1]);
    t->__Vchglast__fpu_rstn[1] = core.fpu_rstn[1];
    __req |= (core.hart_rstn[0] ^ t->__Vchglast__hart_rstn[0]);
    t->__Vchglast__hart_rstn[0] = core.hart_rstn[0];
    __req |= (core.hart_rstn[1] ^ t->__Vchglast__hart_rstn[1]);
    t->__Vchglast__hart_rstn[1] = core.hart_rstn[1];
    __req |= (core.hart_rstn[2] ^ t->__Vchglast__hart_rstn[2]);
    t->__Vchglast__hart_rstn[2] = core.hart_rstn[2];
    __req |= (core.hart_rstn[3] ^ t->__Vchglast__hart_rstn[3]);
    t->__Vchglast__hart_rstn[3] = core.hart_rstn[3];
    __req |= (core.aux_chan_rstn[0] ^ t->__Vchglast__aux_chan_rstn[0]);
    t->__Vchglast__aux_chan_rstn[0] = core.aux_chan_rstn[0];
    __req |= (core.aux_chan_rstn[1] ^ t->__Vchglast__aux_chan_rstn[1]);
    t->__Vchglast__aux_chan_rstn[1] = core.aux_chan_rstn[1];
    __req |= (core.aux_chan_rstn[2] ^ t->__Vchglast__aux_chan_rstn[2]);
    t->__Vchglast__aux_chan_rstn[2] = core.aux_chan_rstn[2];
    __req |= (core.aux_chan_rstn[3] ^ t->__Vchglast__aux_chan_rstn[3]);
    t->__Vchglast__aux_chan_rstn[3] = core.aux_chan_rstn[3];
    __req |= (core.aux_chan_rstn[4] ^ t->__Vchglast__aux_chan_rstn[4]);
    t->__Vchglast__aux_chan_rstn[4] = core.aux_chan_rstn[4];
    __req |= (core.aux_chan_rstn[5] ^ t->__Vchglast__aux_chan_rstn[5]);
    t->__Vchglast__aux_chan_rstn[5] = core.aux_chan_rstn[5];
    __req |= (core.aux_chan_rstn[6] ^ t->__Vchglast__aux_chan_rstn[6]);
    t->__Vchglast__aux_chan_rstn[6] = core.aux_chan_rstn[6];
    __req |= (core.hart_mem_rstn[0] ^ t->__Vchglast__hart_mem_rstn[0]);
    t->__Vchglast__hart_mem_rstn[0] = core.hart_mem_rstn[0];
    __req |= (core.hart_fft_rstn[0] ^ t->__Vchglast__hart_fft_rstn[0]);
    t->__Vchglast__hart_fft_rstn[0] = core.hart_fft_rstn[0];
    __req |= (core.hart_ise_rstn[0] ^ t->__Vchglast__hart_ise_rstn[0]);
    t->__Vchglast__hart_ise_rstn[0] = core.hart_ise_rstn[0];
    __req |= (core.hart_viterbi_rstn[0] ^ t->__Vchglast__hart_viterbi_rstn[0]);
    t->__Vchglast__hart_viterbi_rstn[0] = core.hart_viterbi_rstn[0];
    __req |= (core.hart_mem_rstn[1] ^ t->__Vchglast__hart_mem_rstn[1]);
    t->__Vchglast__hart_mem_rstn[1] = core.hart_mem_rstn[1];
    __req |= (core.hart_fft_rstn[1] ^ t->__Vchglast__hart_fft_rstn[1]);
    t->__Vchglast__hart_fft_rstn[1] = core.hart_fft_rstn[1];
    __req |= (core.hart_ise_rstn[1] ^ t->__Vchglast__hart_ise_rstn[1]);
    t->__Vchglast__hart_ise_rstn[1] = core.hart_ise_rstn[1];
    __req |= (core.hart_viterbi_rstn[1] ^ t->__Vchglast__hart_viterbi_rstn[1]);
    t->__Vchglast__hart_viterbi_rstn[1] = core.hart_viterbi_rstn[1];
    __req |= (core.hart_mem_rstn[2] ^ t->__Vchglast__hart_mem_rstn[2]);
    t->__Vchglast__hart_mem_rstn[2] = core.hart_mem_rstn[2];
    __req |= (core.hart_fft_rstn[2] ^ t->__Vchglast__hart_fft_rstn[2]);
    t->__Vchglast__hart_fft_rstn[2] = core.hart_fft_rstn[2];
    __req |= (core.hart_ise_rstn[2] ^ t->__Vchglast__hart_ise_rstn[2]);
    t->__Vchglast__hart_ise_rstn[2] = core.hart_ise_rstn[2];
    __req |= (core.hart_viterbi_rstn[2] ^ t->__Vchglast__hart_viterbi_rstn[2]);
    t->__Vchglast__hart_viterbi_rstn[2] = core.hart_viterbi_rstn[2];
    __req |= (core.hart_mem_rstn[3] ^ t->__Vchglast__hart_mem_rstn[3]);
    t->__Vchglast__hart_mem_rstn[3] = core.hart_mem_rstn[3];
    __req |= (core.hart_fft_rstn[3] ^ t->__Vchglast__hart_fft_rstn[3]);
    t->__Vchglast__hart_fft_rstn[3] = core.hart_fft_rstn[3];
    __req |= (core.hart_ise_rstn[3] ^ t->__Vchglast__hart_ise_rstn[3]);
    t->__Vchglast__hart_ise_rstn[3] = core.hart_ise_rstn[3];
    __req |= (core.hart_viterbi_rstn[3] ^ t->__Vchglast__hart_viterbi_rstn[3]);
    t->__Vchglast__hart_viterbi_rstn[3] = core.hart_viterbi_rstn[3];
    __req |= (core.unit_rstn[0] ^ t->__Vchglast__unit_rstn[0]);
    t->__Vchglast__unit_rstn[0] = core.unit_rstn[0];
    __req |= (core.unit_chan_rstn[0] ^ t->__Vchglast__unit_chan_rstn[0]);
    t->__Vchglast__unit_chan_rstn[0] = core.unit_chan_rstn[0];
    __req |= (core.unit_rstn[1] ^ t->__Vchglast__unit_rstn[1]);
    t->__Vchglast__unit_rstn[1] = core.unit_rstn[1];
    __req |= (core.unit_chan_rstn[1] ^ t->__Vchglast__unit_chan_rstn[1]);
    t->__Vchglast__unit_chan_rstn[1] = core.unit_chan_rstn[1];
    __req |= (core.unit_rstn[2] ^ t->__Vchglast__unit_rstn[2]);
    t->__Vchglast__unit_rstn[2] = core.unit_rstn[2];
    __req |= (core.unit_chan_rstn[2] ^ t->__Vchglast__unit_chan_rstn[2]);
    t->__Vchglast__unit_chan_rstn[2] = core.unit_chan_rstn[2];
    __req |= (core.unit_rstn[3] ^ t->__Vchglast__unit_rstn[3]);
    t->__Vchglast__unit_rstn[3] = core.unit_rstn[3];
    __req |= (core.unit_chan_rstn[3] ^ t->__Vchglast__unit_chan_rstn[3]);
    t->__Vchglast__unit_chan_rstn[3] = core.unit_chan_rstn[3];
    __req |= (core.unit_rstn[4] ^ t->__Vchglast__unit_rstn[4]);
    t->__Vchglast__unit_rstn[4] = core.unit_rstn[4];
    __req |= (core.unit_chan_rstn[4] ^ t->__Vchglast__unit_chan_rstn[4]);
    t->__Vchglast__unit_chan_rstn[4] = core.unit_chan_rstn[4];
    __req |= (core.unit_rstn[5] ^ t->__Vchglast__unit_rstn[5]);
    t->__Vchglast__unit_rstn[5] = core.unit_rstn[5];
    __req |= (core.unit_chan_rstn[5] ^ t->__Vchglast__unit_chan_rstn[5]);
    t->__Vchglast__unit_chan_rstn[5] = core.unit_chan_rstn[5];
    __req |= (core.unit_rstn[6] ^ t->__Vchglast__unit_rstn[6]);
    t->__Vchglast__unit_rstn[6] = core.unit_rstn[6];
    __req |= (core.unit_chan_rstn[6] ^ t->__Vchglast__unit_chan_rstn[6]);
    t->__Vchglast__unit_chan_rstn[6] = core.unit_chan_rstn[6];
    __req |= (core.unit_rstn[7] ^ t->__Vchglast__unit_rstn[7]);
    t->__Vchglast__unit_rstn[7] = core.unit_rstn[7];
    __req |= (core.unit_chan_rstn[7] ^ t->__Vchglast__unit_chan_rstn[7]);
    t->__Vchglast__unit_chan_rstn[7] = core.unit_chan_rstn[7];
    __req |= (tb.console_rx_clk[0] ^ t->__Vchglast__console_rx_clk[0]);
    t->__Vchglast__console_rx_clk[0] = tb.console_rx_clk[0];
    __req |= (tb.console_rx_clk[1] ^ t->__Vchglast__console_rx_clk[1]);
    t->__Vchglast__console_rx_clk[1] = tb.console_rx_clk[1];
    __req |= (tb.console_rx_clk[2] ^ t->__Vchglast__console_rx_clk[2]);
    t->__Vchglast__console_rx_clk[2] = tb.console_rx_clk[2];
    __req |= vtestbench_change_detect_settling(vlSymsp);
    return __req;
}

// The same detection right after a pass: the pass's last step copied every clock and reset source of
// the list's first part into its sampled copy (`__VinpClk__*`), and those copies lie side by side in
// the top object in the order of their detection copies (`__Vchglast__*`), so that part compares as
// one block. The evaluation loops use this one; `Vtestbench::_change_request` the full list.
static inline __attribute__((always_inline)) QData vtestbench_change_detect_after_pass(
    Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench* const __restrict t = vlSymsp->TOPp;
    QData __req = 0;
    {
        const unsigned char* const copies = &t->__VinpClk__finish_flag;
        unsigned char* const seen = &t->__Vchglast__finish_flag;
        constexpr std::size_t n = Vtestbench::kSampledCopyBytes;
        if (bytes_differ<n>(copies, seen)) {
            __req = 1;
            std::memcpy(seen, copies, n);
        }
    }
    __req |= vtestbench_change_detect_settling(vlSymsp);
    return __req;
}
