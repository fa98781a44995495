// Core-local timer and software interrupts: a shared 63-bit counter with a selectable count
// source, one 63-bit compare value and one software-interrupt bit per hart, on device 3 at offsets
// 0xC000-0xC188. A hart's write is latched at one edge and performed at the next, harts 0 to 3 in
// order, so the highest-numbered hart wins when several write one register at the same edge.
#include <cstddef>
#include <cstring>

#include "frame/bits.h"
#include "system/system_block_parts.h"

namespace {

void timer_write(Vtestbench_processor_core& c, unsigned a, IData d) {
    for (unsigned j = 0; j < 4; ++j) {
        if (a == 0xC000 + 4 * j) c.msip = with_bit(c.msip, j, d & 1);
        if (a == 0xC080 + 8 * j) c.mtimecmp_lo[j] = d;
        if (a == 0xC084 + 8 * j) c.mtimecmp_hi[j] = d & 0x7FFFFFFFU;
    }
    if (a == 0xC188) {
        c.timer_en = d & 1;
        c.timer_tick_sel = (d >> 4) & 0xF;
    }
}

}  // namespace

void core_timer_reset(Vtestbench_processor_core& c) {
    c.msip = c.mtip = 0;
    for (int j = 0; j < 4; ++j) {
        c.mtimecmp_lo[j] = c.mtimecmp_hi[j] = 0;
        c.mtimecmp_q[j] = 0;
        c.timer_wr_addr[j] = c.timer_wr_data[j] = 0;
    }
    c.mtime_lo = c.mtime_hi = 0;
    c.mtime_carry = 0;
    c.timer_sync = 0;
    c.timer_en = c.timer_tick_sel = 0;
    c.timer_wr_req = 0;
    c.timer_ack = c.dev2_ack = 0;
}

// One rising clk edge; every right-hand value is the one before the edge except the compare
// copies, which take the compare values this edge writes.
void core_timer_edge(Vtestbench_processor_core& c, bool full) {
    // The comparison sees the counter and the compare values as they stood after the last edge.
    CData mtip = 0;
    for (unsigned j = 0; j < 4; ++j) mtip = with_bit(mtip, j, c.time_q >= c.mtimecmp_q[j]);
    c.mtip = mtip;

    // Count step: the enabled count source passes a three-stage synchroniser.
    const CData sync = c.timer_sync;
    c.timer_sync = static_cast<CData>(((sync << 1) & 6) | (c.timer_en & c.timer_tick & 1));
    if (bit(sync, 2)) {
        const IData lo = c.mtime_lo;
        c.mtime_lo = lo + 1;
        if (c.mtime_carry) c.mtime_hi = (c.mtime_hi + 1) & 0x7FFFFFFFU;
        c.mtime_carry = lo == 0xFFFFFFFEU && !c.mtime_carry;
    }

    // Writes latched at the previous edge, then this clock's writes into the latch. The compare
    // copies follow the compare values, which change only with a write.
    const bool written = (c.timer_wr_req & 0xF) != 0;
    if (!written && (c.timer_bus_wr & 0xF) == 0 && !full) {
        c.timer_wr_req = 0;  // no write latched now or at the last edge
        return;
    }
    for (unsigned rest = c.timer_wr_req & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        timer_write(c, c.timer_wr_addr[k] & 0xFFFF, c.timer_wr_data[k]);
    }
    for (unsigned rest = c.timer_bus_wr & 0xFu; rest != 0; rest &= rest - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(rest));
        c.timer_wr_addr[k] = c.timer_bus_addr[k];
        c.timer_wr_data[k] = c.timer_bus_wdata[k];
    }
    c.timer_wr_req = c.timer_bus_wr & 0xF;

    if (!written && !full) return;
    for (unsigned j = 0; j < 4; ++j) {
        c.mtimecmp_q[j] = (static_cast<QData>(c.mtimecmp_hi[j] & 0x7FFFFFFFU) << 32) | c.mtimecmp_lo[j];
    }
}

void core_timer_post_time(Vtestbench_processor_core& c) {
    c.time_q_before = c.time_q;
    // The counter's two words side by side, the high word's 31 bits on top.
    static_assert(offsetof(SystemBlockState, mtime_hi) == offsetof(SystemBlockState, mtime_lo) + 4,
                  "the counter's words side by side");
    QData t;
    std::memcpy(&t, &c.mtime_lo, sizeof t);
    c.time_q = t & 0x7FFFFFFFFFFFFFFFULL;
}

namespace {

// The count sources as bits of one word: the seven auxiliary channels' valid bits (bits 6:0), a
// constant 1 (bit 8) and the playback's sample strobe (bit 9); bit 10 is always 0. The selection
// names its source's bit.
constexpr unsigned kTickOne = 8, kTickPlayback = 9, kTickNone = 10;
constexpr unsigned char kTickSource[16] = {kTickOne, 0, 3, 4, 1, 2, kTickNone, kTickNone,
                                           kTickNone, kTickNone, 5, 6, kTickNone, kTickNone, kTickNone, kTickPlayback};

}  // namespace

void core_timer_post_tick(Vtestbench_processor_core& c) {
    const unsigned sources = c.aux_chan_valid | (1u << kTickOne) | ((c.play_sample_valid & 1u) << kTickPlayback);
    c.timer_tick = static_cast<CData>((sources >> kTickSource[c.timer_tick_sel & 0xF]) & 1u);
}
