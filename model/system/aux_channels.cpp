// The seven auxiliary input channels: eight-entry asynchronous FIFOs carrying 8-bit samples from
// the auxiliary clock domain into the system clock domain. The write side runs on core_aux_clk
// with its own reset synchroniser and a Gray-coded write pointer; the read side synchronises that
// pointer in two stages, pops one entry per clock and registers the outputs, gated by the enables
// of the device-4 control register. The auxiliary clock is tied to 0 in this chip, so only the
// write side's reset branches ever run and the outputs stay 0; the logic is complete all the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/bits.h"
#include "system/system_block_parts.h"
#include "frame/replicas.h"

namespace {

using Core = Vtestbench_processor_core;

constexpr unsigned kChannels = 7;
constexpr CData kSampleIn = 0;  // every channel's sample input is tied to 0

constexpr CData gray(CData b) { return static_cast<CData>((b ^ (b >> 1)) & 7); }

// The 3-bit count whose Gray code is g (the inverse of gray above).
constexpr CData kGrayCount[8] = {0, 1, 3, 2, 7, 6, 4, 5};
static_assert(kGrayCount[gray(4)] == 4 && kGrayCount[gray(5)] == 5 && kGrayCount[gray(7)] == 7, "inverse of gray");
inline CData gray_decode(CData g) { return kGrayCount[g & 7]; }

// The seven bytes of a per-channel array as one word, channel k in bits 8k+7..8k.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte k of the word is channel k");
// Every such array of the state is followed by another member, so the word is read whole and the
// next member's byte masked off.
inline std::uint64_t lanes7(const CData (&a)[kChannels]) {
    std::uint64_t v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(a), sizeof v);
    return v & 0x00FFFFFFFFFFFFFFULL;
}
static_assert(offsetof(SystemBlockState, aux_chan_valid) + 1 < sizeof(SystemBlockState), "a member after the arrays");
inline void store7(CData (&a)[kChannels], std::uint64_t v) { std::memcpy(a, &v, kChannels); }

// Channel 0 by bit 4 of the device-4 control register, 1-2 by bit 5, 3-4 by bit 6; 5-6 always.
bool output_enabled(const Core& c, unsigned k) {
    switch (k) {
    case 0: return c.aux_ch0_enable & 1;
    case 1: case 2: return c.aux_ch12_enable & 1;
    case 3: case 4: return c.aux_ch34_enable & 1;
    default: return true;
    }
}

// Write pointer of channel k: counts while the channel's synchronised reset is high.
void aux_chan_fifo_wptr(Vtestbench__Syms* __restrict vlSymsp, unsigned k) {
    Core& c = vlSymsp->core;
    if (!c.aux_chan_rstn[k]) {
        c.aux_chan_wptr_bin[k] = 0;
        c.aux_chan_wptr[k] = 0;
        return;
    }
    c.aux_chan_wptr_bin[k] = (c.aux_chan_wptr_bin[k] + 1) & 7;
    c.aux_chan_wptr[k] = gray(c.aux_chan_wptr_bin[k]);
}

}  // namespace

VT_ENTRY(Vtestbench_processor_core, _sequent__core__aux_chan0_fifo_wptr, aux_chan_fifo_wptr, 0)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__aux_chan1_fifo_wptr, aux_chan_fifo_wptr, 1)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__aux_chan2_fifo_wptr, aux_chan_fifo_wptr, 2)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__aux_chan3_fifo_wptr, aux_chan_fifo_wptr, 3)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__aux_chan4_fifo_wptr, aux_chan_fifo_wptr, 4)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__aux_chan5_fifo_wptr, aux_chan_fifo_wptr, 5)
VT_ENTRY(Vtestbench_processor_core, _sequent__core__aux_chan6_fifo_wptr, aux_chan_fifo_wptr, 6)

// Index latch: the entry this edge writes is the one the pointer names before its update.
void Vtestbench_processor_core::_sequent__core__aux_chan_fifo_write_index(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    for (unsigned k = 0; k < kChannels; ++k) {
        c.aux_chan_wr_idx[k] = c.aux_chan_wptr_bin[k] & 7;
        c.aux_chan_wr_flag[k] = 1;  // the write enable is tied to 1
    }
}

// Reset synchronisers: the release each one gives at this edge, sampled before their update.
void Vtestbench_processor_core::_sequent__core__aux_chan_reset_sync_sample(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    const bool in_reset = !vlSymsp->simtop.sys_rstn;
    for (unsigned k = 0; k < kChannels; ++k) c.aux_chan_rst_sample[k] = !in_reset && c.aux_chan_rst_sync[k] == 7;
}

void Vtestbench_processor_core::_sequent__core__aux_chan_reset_sync(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    const bool in_reset = !vlSymsp->simtop.sys_rstn;
    for (unsigned k = 0; k < kChannels; ++k) {
        if (in_reset) {
            c.aux_chan_rst_sync[k] = 0;
            c.aux_chan_rst_sample[k] = 0;
            c.aux_chan_rstn[k] = 0;
            continue;
        }
        c.aux_chan_rst_sync[k] = static_cast<CData>(((c.aux_chan_rst_sync[k] << 1) & 6) | 1);
        c.aux_chan_rstn[k] = c.aux_chan_rst_sample[k];
    }
}

void Vtestbench_processor_core::_sequent__core__aux_chan_fifo_write(Vtestbench__Syms* __restrict vlSymsp) {
    Core& c = vlSymsp->core;
    for (unsigned k = 0; k < kChannels; ++k) {
        if (c.aux_chan_wr_flag[k]) c.aux_chan_fifo[k][c.aux_chan_wr_idx[k] & 7] = kSampleIn;
    }
}

// ---- Read side, system clock domain ----

void aux_read_reset(Core& c) {
    for (unsigned k = 0; k < kChannels; ++k) {
        c.aux_chan_wsync1[k] = c.aux_chan_wsync2[k] = 0;
        c.aux_chan_wbin[k] = c.aux_chan_rptr[k] = 0;
        c.aux_chan_pop_data[k] = 0;
        c.aux_chan_data[k] = 0;
    }
    c.aux_chan_pop_valid = 0;
    c.aux_chan_valid = 0;
}

void aux_sync_edge(Core& c) {
    store7(c.aux_chan_wsync2, lanes7(c.aux_chan_wsync1));
    store7(c.aux_chan_wsync1, lanes7(c.aux_chan_wptr) & 0x0707070707070707ULL);
}

void aux_outputs_edge(Core& c, bool full) {
    // Nothing popped and every output 0: each channel keeps its 0 (an enabled one holds it, a
    // disabled one is cleared).
    if (!full && c.aux_chan_pop_valid == 0 && lanes7(c.aux_chan_data) == 0) {
        c.aux_chan_valid = 0;
        return;
    }
    CData valid = 0;
    for (unsigned k = 0; k < kChannels; ++k) {
        if (!output_enabled(c, k)) {
            c.aux_chan_data[k] = 0;
            continue;
        }
        const bool popped = bit(c.aux_chan_pop_valid, k);
        valid = with_bit(valid, k, popped);
        if (popped) c.aux_chan_data[k] = c.aux_chan_pop_data[k];
    }
    c.aux_chan_valid = valid;
}

void aux_pops_edge(Core& c, bool full) {
    CData valid = 0;
    // Every read pointer at its channel's write pointer: nothing to pop.
    const bool empty = !full && lanes7(c.aux_chan_rptr) == lanes7(c.aux_chan_wbin);
    for (unsigned k = 0; k < kChannels && !empty; ++k) {
        const CData r = c.aux_chan_rptr[k] & 7;
        if (r != c.aux_chan_wbin[k]) {
            valid = with_bit(valid, k, true);
            c.aux_chan_pop_data[k] = c.aux_chan_fifo[k][r];
            c.aux_chan_rptr[k] = (r + 1) & 7;
        }
    }
    // The decoded pointers; every synchronised pointer at 0 decodes to 0 (the state the tied-off
    // auxiliary clock leaves them in).
    if (!full && lanes7(c.aux_chan_wsync2) == 0) {
        store7(c.aux_chan_wbin, 0);
    } else {
        for (unsigned k = 0; k < kChannels; ++k) c.aux_chan_wbin[k] = gray_decode(c.aux_chan_wsync2[k]);
    }
    c.aux_chan_pop_valid = valid;
}
