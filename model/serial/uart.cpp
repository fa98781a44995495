// The three UARTs (one design): registers, receive FIFO, interrupt flags, bit-rate generator,
// transmitter, receiver, register port with its owner arbitration and the two DMA handshakes.
// One clocked function per copy updates everything from the values before the edge; group
// functions gather the copies into shared vectors; the register-port multiplexer runs last.
#include "Vtestbench__Syms.h"
#include "frame/replicas.h"
#include "apb/apb_bus.h"
#include "serial/serial_bits.h"

namespace {

using serial::bit;
using serial::put_bit;

// Register indices.
enum : unsigned {
    // Word indices from (paddr >> 2) & 0xF: byte offset 0x14 is index 5, the receive data. Indices
    // 10 to 15 read 0 and ignore writes.
    kStatus = 0, kBitRate = 1, kControl = 2, kFormat = 3, kTxData = 4, kRxDataReg = 5,
    kIrqEnable = 6, kIrqFlags = 7, kIrqMask = 8, kTxGaps = 9,
};

// Transmitter states.
enum : unsigned {
    // A frame runs start, data bits, optional parity, stop. A break runs break, hold, mark. Both
    // end in idle or in the optional post-gap, and the pre-gap may precede either.
    kTxIdle = 0, kTxStart = 1, kTxDataBits = 2, kTxParity = 3, kTxStop = 4, kTxBreak = 5,
    kTxBreakHold = 6, kTxMark = 7, kTxPreGap = 8, kTxPostGap = 9,
};

// Receiver states.
enum : unsigned { kRxIdle = 0, kRxStart = 1, kRxData = 2, kRxParity = 3, kRxStop = 4, kRxBreak = 5 };

// Length codes do not rise with the length: 0 is 8 bits, 1 to 3 are 7, 6 and 5, 4 is 9, and the
// remaining codes fall back to 8.
unsigned data_bits(unsigned len) {
    static constexpr unsigned n[8] = {8, 7, 6, 5, 9, 8, 8, 8};
    return n[len & 7];
}

// Whether the bit phase that starts at phase p lasts one clock longer.
bool uart_stretch(unsigned p, unsigned s, bool phase8) {
    // With eight phases the low three bits of s give the number of stretched phases per bit: bit 2
    // stretches the four odd phases, bit 1 phases 2 and 6, bit 0 phase 4. With s = 5 and a divisor
    // of 10, a bit lasts 8 x 10 + 5 = 85 clocks, the longer phases being spread over the bit.
    if (phase8) {
        return (bit(s, 2) && (p & 1)) || (bit(s, 1) && (p & 3) == 2) || (bit(s, 0) && (p & 7) == 4);
    }
    return serial::stretch16(p, s) != 0;
}

IData status_word(const UartRegs& u) {
    return u.uart_rx_full | (u.uart_tx_done << 1) | (u.uart_tx_empty << 2) | (u.uart_rx_parity_err << 3) |
           (u.uart_rx_frame_err << 4) | (u.uart_rx_overrun << 5) | (u.uart_rx_break << 6);
}

IData read_register(const UartRegs& u, unsigned index) {
    switch (index) {
    case kStatus: return status_word(u);
    // The divisor fills the low half and the stretch selection starts at bit 16, so 0x0005000A
    // means divisor 10 and selection 5.
    case kBitRate: return u.uart_baud_div | (static_cast<IData>(u.uart_sample_sel) << 16);
    case kControl:
        return u.uart_tx_en | (u.uart_rx_en << 1) | (u.uart_tx_gap_en << 2) | (u.uart_ctrl_bit3 << 3) |
               (u.uart_tx_break << 4) | (u.uart_loopback << 5);
    case kFormat:
        return u.uart_phase8 | (u.uart_msb_first << 1) | (u.uart_data_len << 2) | (u.uart_stop_mode << 5) |
               (u.uart_parity_mode << 7) | (u.uart_tx_gap_cfg << 10);
    case kTxData: return u.uart_tx_hold;
    case kRxDataReg: return u.uart_rx_data;
    case kIrqEnable: return u.uart_irq_en;
    case kIrqFlags: return u.uart_irq_flag;
    // Stored bit i is shown at bit i+1, and write_register shifts the other way, so bit 0 always
    // reads 0.
    case kIrqMask: return static_cast<IData>(u.uart_irq_mask) << 1;
    case kTxGaps: return u.uart_tx_pre_gap | (static_cast<IData>(u.uart_tx_post_gap) << 16);
    default: return 0;
    }
}

void write_register(UartRegs& n, unsigned index, IData d) {
    switch (index) {
    case kControl:
        n.uart_tx_en = bit(d, 0);
        n.uart_rx_en = bit(d, 1);
        n.uart_tx_gap_en = bit(d, 2);
        n.uart_ctrl_bit3 = bit(d, 3);
        n.uart_tx_break = bit(d, 4);
        n.uart_loopback = bit(d, 5);
        break;
    case kFormat:
        // For example, 0xA4 selects sixteen phases, LSB first, 7 data bits (code 1), two stop bits
        // (mode 1) and parity mode 1.
        n.uart_phase8 = bit(d, 0);
        n.uart_msb_first = bit(d, 1);
        n.uart_data_len = (d >> 2) & 7;
        n.uart_stop_mode = (d >> 5) & 3;
        n.uart_parity_mode = (d >> 7) & 7;
        n.uart_tx_gap_cfg = bit(d, 10);
        break;
    case kTxData: n.uart_tx_hold = d & 0x1FF; break;
    case kIrqEnable: n.uart_irq_en = d & 0x1FF; break;
    case kIrqMask: n.uart_irq_mask = (d >> 1) & 0x7FFF; break;
    case kTxGaps:
        n.uart_tx_pre_gap = d & 0xF;
        n.uart_tx_post_gap = (d >> 16) & 0xF;
        break;
    default: break;  // the bit-rate register (bit_rate_run), read-only registers and unused indices
    }
}

// The UART's registers at reset but the bit-rate register's and generator's, which the generator's
// own step resets (bit_rate_run).
void uart_reset(UartRegs& u, int k) {
    // Members are reset one by one, so a member added to the UART needs its own entry here or in
    // bit_rate_run. The exceptions to 0 are the transmit-empty flags, the idle-high lines, the
    // ready bit, the APB's ownership of the port, the break-follow bit and the interrupt mask.
    u.uart_tx_en = 0; u.uart_rx_en = 0; u.uart_tx_gap_en = 0; u.uart_ctrl_bit3 = 0; u.uart_tx_break = 0;
    u.uart_loopback = 0;
    u.uart_phase8 = 0; u.uart_msb_first = 0; u.uart_data_len = 0; u.uart_stop_mode = 0;
    u.uart_parity_mode = 0; u.uart_tx_gap_cfg = 0;
    u.uart_tx_hold = 0; u.uart_rx_data = 0; u.uart_irq_en = 0; u.uart_irq_flag = 0;
    u.uart_irq_mask = static_cast<SData>(1U << k); u.uart_tx_pre_gap = 0; u.uart_tx_post_gap = 0;
    u.uart_rx_full = 0; u.uart_tx_done = 0; u.uart_tx_empty = 1; u.uart_rx_parity_err = 0;
    u.uart_rx_frame_err = 0; u.uart_rx_overrun = 0; u.uart_rx_break = 0; u.uart_rx_break_follow = 1;
    u.uart_dma_rx_full = 0; u.uart_dma_tx_empty = 1; u.uart_tx_busy_q = 0;
    for (SData& e : u.uart_rx_fifo) e = 0;
    u.uart_rx_fifo_valid = 0; u.uart_rx_fifo_perr = 0; u.uart_rx_fifo_ferr = 0; u.uart_rx_fifo_brk = 0;
    for (SData& e : u.uart_rx_fifo_q) e = 0;
    u.uart_rx_fifo_q_valid = 0; u.uart_rx_fifo_q_perr = 0; u.uart_rx_fifo_q_ferr = 0;
    u.uart_rx_fifo_q_brk = 0; u.uart_rx_new = 0; u.uart_rx_arrived = 0; u.uart_rx_released = 0;
    u.uart_rx_read = 0;
    u.uart_tx_done_q = 0; u.uart_rx_overrun_q = 0; u.uart_rx_head_brk_q = 0; u.uart_rx_head_brk_fq = 0;
    u.uart_tx_load = 0; u.uart_tx_word = 0; u.uart_tx_state = 0;
    u.uart_tx_phase = 0; u.uart_tx_count = 0; u.uart_tx_shift = 0; u.uart_tx_parity = 0; u.uart_tx_line = 1;
    u.uart_tx_busy = 0; u.uart_tx_break_pending = 0; u.uart_txd = 1;
    u.uart_rx_sync = 0; u.uart_rx_sync2 = 0; u.uart_rx_in = 0; u.uart_rx_state = 0; u.uart_rx_phase = 0;
    u.uart_rx_sampling = 0; u.uart_rx_vote = 0; u.uart_rx_count = 0; u.uart_rx_zero_count = 0;
    u.uart_rx_shift = 0; u.uart_rx_parity_acc = 0; u.uart_rx_perr = 0; u.uart_rx_word = 0;
    u.uart_rx_in_break = 0; u.uart_rx_break_high = 0;
    u.uart_port_state = 0; u.uart_port_apb = 1; u.uart_port_rx_grant = 0; u.uart_port_tx_grant = 0;
    u.uart_read_held = 0; u.uart_read_replay = 0; u.uart_reg_index = 0; u.uart_reg_write = 0;
    u.uart_reg_strobe = 0; u.uart_reg_wdata = 0; u.uart_reg_rdata = 0; u.uart_pready = 1; u.uart_prdata = 0;
    u.uart_dma_rx_state = 0; u.uart_dma_rx_want = 0; u.uart_dma_rd_strobe = 0; u.uart_dma_rx_taken = 0;
    u.uart_dma_rx_word = 0; u.uart_dma_rx_latch = 0; u.uart_dma_tx_state = 0; u.uart_dma_tx_want = 0;
    u.uart_dma_wr_strobe = 0; u.uart_dma_tx_written = 0; u.uart_dma_tx_word = 0;
}

// The bit-rate generator's members and divisor before an edge.
struct BitRateBefore {
    // bit_rate_run fills this by position, so the order of the members must match its initialiser.
    SData uart_baud_div;
    CData uart_baud_en;
    SData uart_baud_count;
    CData uart_baud_count_zero;
    CData uart_baud_run;
    CData uart_baud_tick;
    CData uart_baud_phase;
    CData uart_baud_stretch;
};

// Bit-rate generator: a tick ends every bit phase. `o` is the generator before the edge; the
// enables, the frame format and the bit-rate register in `n` are those after it.
void baud_step(const BitRateBefore& o, UartRegs& n) {
    // The generator reacts to the enable of the previous edge, so it starts moving one clock after
    // the transmitter or receiver is switched on. While disabled it keeps its count and phase.
    n.uart_baud_en = n.uart_tx_en | n.uart_rx_en;
    if (o.uart_baud_en && o.uart_baud_tick) n.uart_baud_phase = (o.uart_baud_phase + 1) & 0xF;
    if (!o.uart_baud_en) return;
    if (!o.uart_baud_run) {
        n.uart_baud_tick = 0;
        if (o.uart_baud_div) {
            n.uart_baud_count = 0;
            n.uart_baud_run = 1;
        }
    } else if (!o.uart_baud_div) {
        // A divisor of 0 gives one last tick and then stops the generator; it restarts once the
        // divisor is not 0.
        n.uart_baud_tick = 1;
        n.uart_baud_run = 0;
    } else if (!o.uart_baud_count_zero) {
        n.uart_baud_count = o.uart_baud_count - 1;
        n.uart_baud_tick = 0;
    } else {
        n.uart_baud_tick = 1;
        // The count includes 0, so reloading with div - 1 makes a phase of div clocks and
        // reloading with div one clock more. A divisor of 1 reloads 0 and ticks at every clock
        // unless a phase is stretched.
        n.uart_baud_count = o.uart_baud_stretch ? o.uart_baud_div : o.uart_baud_div - 1;
    }
    // Both are computed from the values after the edge, so that the next edge can test them as
    // plain registered bits.
    n.uart_baud_count_zero = n.uart_baud_count == 0;
    n.uart_baud_stretch = uart_stretch(n.uart_baud_phase, n.uart_sample_sel, n.uart_phase8);
}

// Transmitter: holding register into frames on uart_tx_line; uart_txd follows one edge later.
void transmit_step(const UartRegs& o, UartRegs& n, bool tick) {
    // Loading moves the word out of the holding register one edge before the frame starts;
    // start_frame then reads uart_tx_word from the snapshot. uart_tx_empty returns to 1 in
    // uart_clocked_run, in response to this load.
    n.uart_tx_load = o.uart_tx_en && !o.uart_tx_busy && !o.uart_tx_empty;
    if (n.uart_tx_load) n.uart_tx_word = o.uart_tx_hold;
    n.uart_txd = o.uart_tx_line | !o.uart_tx_en;

    // Disabling the transmitter drops a frame in progress at once and returns the line to its idle
    // level.
    if (!o.uart_tx_en) {
        n.uart_tx_state = kTxIdle;
        n.uart_tx_line = 1;
        n.uart_tx_phase = 0;
        n.uart_tx_count = 0;
        n.uart_tx_shift = 0;
        n.uart_tx_parity = 0;
        n.uart_tx_busy = 0;
        return;
    }

    const unsigned nbits = data_bits(o.uart_data_len);
    // The phase counts down from this value, so a bit lasts 16 ticks (or 8) and ends on the tick
    // that finds phase 0.
    const unsigned last_phase = o.uart_phase8 ? 7 : 15;
    const unsigned stop_count = o.uart_stop_mode == 1 ? 1 : 0;
    const bool parity = o.uart_parity_mode != 0;
    // Gaps need both the control bit and the format bit.
    const bool gaps = o.uart_tx_gap_en && o.uart_tx_gap_cfg;
    const bool bit_end = tick && o.uart_tx_phase == 0;
    if (tick && o.uart_tx_phase != 0) n.uart_tx_phase = o.uart_tx_phase - 1;

    auto start_frame = [&](bool brk) {
        n.uart_tx_busy = 1;
        n.uart_tx_line = 0;
        n.uart_tx_phase = last_phase;
        if (brk) {
            n.uart_tx_state = kTxBreak;
            // A break covers the length of a whole frame. With 8 data bits, no parity and one stop
            // bit the count is 9, which gives 10 low bit times, as many as start + 8 + stop.
            n.uart_tx_count = nbits + (parity ? 1 : 0) + (stop_count ? 2 : 1);
        } else {
            n.uart_tx_state = kTxStart;
            n.uart_tx_count = nbits - 1;
            // For MSB first the word is aligned so that its first bit sits at bit 8, where
            // send_data_bit looks. With 7 bits, 0x41 becomes 0x104 and bit 8 is 1. LSB first needs
            // no alignment: unused high bits are not reached.
            n.uart_tx_shift = (o.uart_msb_first && nbits < 9) ? (o.uart_tx_word << (9 - nbits)) & 0x1FF
                                                               : o.uart_tx_word;
            n.uart_tx_parity = 0;
        }
    };
    auto send_data_bit = [&]() {
        unsigned b;
        if (o.uart_msb_first) {
            b = bit(o.uart_tx_shift, 8);
            n.uart_tx_shift = (o.uart_tx_shift << 1) & 0x1FF;
        } else {
            b = bit(o.uart_tx_shift, 0);
            n.uart_tx_shift = o.uart_tx_shift >> 1;
        }
        n.uart_tx_line = b;
        // Parity accumulates over the bits really sent, so bits of the holding register beyond the
        // frame length do not affect it.
        n.uart_tx_parity = o.uart_tx_parity ^ b;
        n.uart_tx_phase = last_phase;
    };
    // A state entered with count c lasts c + 1 bit times, since the count is tested at the end of
    // each bit. This is why one stop bit is entered with 0 and two with 1.
    auto enter = [&](unsigned state, unsigned line, unsigned count) {
        n.uart_tx_state = state;
        n.uart_tx_line = line;
        n.uart_tx_count = count;
        n.uart_tx_phase = last_phase;
    };
    auto after_frame = [&]() {
        if (gaps && o.uart_tx_post_gap) {
            enter(kTxPostGap, 1, o.uart_tx_post_gap);
        } else {
            n.uart_tx_state = kTxIdle;
            n.uart_tx_line = 1;
        }
    };
    auto count_down = [&]() {
        n.uart_tx_count = o.uart_tx_count - 1;
        n.uart_tx_phase = last_phase;
    };

    switch (o.uart_tx_state) {
    case kTxIdle:
        if (o.uart_tx_load || o.uart_tx_break) {
            n.uart_tx_busy = 1;
            if (gaps && o.uart_tx_pre_gap) {
                enter(kTxPreGap, 1, o.uart_tx_pre_gap);
                // The kind of frame is remembered when the gap starts, so a change of the break
                // bit during the gap does not alter what follows it.
                n.uart_tx_break_pending = o.uart_tx_break;
            } else {
                start_frame(o.uart_tx_break);
            }
        } else {
            n.uart_tx_line = 1;
            n.uart_tx_busy = 0;
            n.uart_tx_phase = 0;
            n.uart_tx_count = 0;
            n.uart_tx_shift = 0;
            n.uart_tx_parity = 0;
        }
        break;
    case kTxStart:
        if (bit_end) {
            n.uart_tx_state = kTxDataBits;
            send_data_bit();
        }
        break;
    case kTxDataBits:
        if (!bit_end) break;
        // The start state has already sent the first data bit, so nbits - 1 remain: for 8 bits the
        // count runs from 7 to 0.
        if (o.uart_tx_count) {
            n.uart_tx_count = o.uart_tx_count - 1;
            send_data_bit();
        } else if (!parity) {
            enter(kTxStop, 1, stop_count);
        } else {
            unsigned p;
            // Mode 2 inverts the accumulated XOR (odd parity), modes 3 and 4 send a fixed 0 or 1,
            // and the other nonzero modes send the XOR itself (even parity). For 0x41, with two
            // ones, mode 1 sends 0 and mode 2 sends 1.
            switch (o.uart_parity_mode) {
            case 2: p = !o.uart_tx_parity; break;
            case 3: p = 0; break;
            case 4: p = 1; break;
            default: p = o.uart_tx_parity; break;
            }
            enter(kTxParity, p, 0);
        }
        break;
    case kTxParity:
        if (bit_end) enter(kTxStop, 1, stop_count);
        break;
    case kTxStop:
        if (!bit_end) break;
        if (o.uart_tx_count) count_down();
        else after_frame();
        break;
    case kTxBreak:
        n.uart_tx_line = 0;
        if (!bit_end) break;
        if (o.uart_tx_count) {
            count_down();
        } else {
            // After the minimum length the line stays low for as long as the break bit is set; no
            // bit times are counted in the hold state.
            n.uart_tx_state = kTxBreakHold;
            n.uart_tx_phase = 0;
            n.uart_tx_count = 0;
        }
        break;
    case kTxBreakHold:
        if (o.uart_tx_break) {
            n.uart_tx_line = 0;
            n.uart_tx_phase = 0;
            n.uart_tx_count = 0;
        } else {
            // The line is then held high for about a frame before anything else is sent: with 8
            // data bits and one stop bit the count is 9, or 10 bit times.
            enter(kTxMark, 1, nbits + 1 + stop_count);
        }
        break;
    case kTxMark:
        n.uart_tx_line = 1;
        if (!bit_end) break;
        if (o.uart_tx_count) count_down();
        else after_frame();
        break;
    case kTxPreGap:
        n.uart_tx_line = 1;
        if (!bit_end) break;
        if (o.uart_tx_count) count_down();
        else start_frame(o.uart_tx_break_pending);
        break;
    case kTxPostGap:
        n.uart_tx_line = 1;
        // Busy drops already in the gap, so the load condition at the top can fetch a waiting word
        // and the done flag can rise before the gap has run out.
        n.uart_tx_busy = 0;
        if (o.uart_tx_break) {
            start_frame(true);
        } else if (o.uart_tx_load) {
            start_frame(false);
        } else if (bit_end) {
            if (o.uart_tx_count) {
                count_down();
            } else {
                n.uart_tx_state = kTxIdle;
            }
        }
        break;
    default: break;
    }
}

// What the receiver hands to fifo_step on one edge. The default, valid = false, is what every
// early return of receive_step delivers; a break comes as word 0 with brk set.
struct Delivery {
    bool valid = false;
    SData word = 0;
    bool perr = false;
    bool ferr = false;
    bool brk = false;
};

// Receiver: three samples per bit at ticks 8, 9 and 10 of its sixteen (4, 5, 6 of eight).
Delivery receive_step(const UartRegs& o, UartRegs& n, unsigned rxd, bool tick) {
    Delivery d;
    // Two stages bring the outside line into the clock domain. While the receiver is disabled they
    // feed each other and ignore the line.
    n.uart_rx_sync = o.uart_rx_en ? rxd : o.uart_rx_sync2;
    n.uart_rx_sync2 = o.uart_rx_sync;
    // Loopback takes the transmitter's line as it is after this edge, which is why transmit_step
    // must run before receive_step.
    n.uart_rx_in = n.uart_loopback ? n.uart_tx_line : n.uart_rx_sync2;

    if (!o.uart_rx_en) {
        n.uart_rx_state = kRxIdle;
        n.uart_rx_phase = 0;
        n.uart_rx_sampling = 0;
        n.uart_rx_vote = 0;
        n.uart_rx_count = 0;
        n.uart_rx_zero_count = 0;
        n.uart_rx_shift = 0;
        n.uart_rx_parity_acc = 0;
        n.uart_rx_perr = 0;
        n.uart_rx_word = 0;
        n.uart_rx_in_break = 0;
        n.uart_rx_break_high = 0;
        return d;
    }
    // Cleared one clock after the break state is left; fifo_step waits for this before it releases
    // a break word.
    if (o.uart_rx_state != kRxBreak) n.uart_rx_in_break = 0;
    if (!tick) return d;

    const unsigned nbits = data_bits(o.uart_data_len);
    const bool low = !o.uart_rx_in;
    const bool parity = o.uart_parity_mode != 0;

    if (o.uart_rx_state == kRxIdle) {
        if (low) {
            n.uart_rx_state = kRxStart;
            // The tick that sees the line low is tick 0 of the start bit. Seven more ticks count
            // the phase down to 0, so the first sample falls on tick 8, near the middle; with
            // eight phases, 3 puts it on tick 4.
            n.uart_rx_phase = o.uart_phase8 ? 3 : 7;
        }
        return d;
    }
    if (o.uart_rx_state == kRxBreak) {
        if (low) {
            n.uart_rx_break_high = 0;
        } else if (o.uart_rx_break_high) {
            n.uart_rx_break_high = 0;
            n.uart_rx_state = kRxIdle;
        } else {
            n.uart_rx_break_high = 1;
        }
        return d;
    }

    if (!o.uart_rx_sampling) {
        if (o.uart_rx_phase) {
            n.uart_rx_phase = o.uart_rx_phase - 1;
        } else {
            // The vote counts low samples, not high ones. It starts with this first sample, and
            // phase 1 then allows for the two that follow.
            n.uart_rx_vote = low;
            n.uart_rx_phase = 1;
            n.uart_rx_sampling = 1;
        }
        return d;
    }
    if (o.uart_rx_phase) {
        n.uart_rx_vote = o.uart_rx_vote + low;
        n.uart_rx_phase = o.uart_rx_phase - 1;
        return d;
    }
    // Third sample: decide the bit by majority.
    const unsigned b = (o.uart_rx_vote + low) >= 2 ? 0 : 1;
    // The decision falls on tick 10; 13 ticks of waiting put the next first sample on tick 24,
    // which is 8 + 16. With eight phases it is 6 + 5 + 1 = 12, or 4 + 8.
    n.uart_rx_phase = o.uart_phase8 ? 5 : 13;
    n.uart_rx_sampling = 0;
    n.uart_rx_vote = 0;

    switch (o.uart_rx_state) {
    case kRxStart:
        // A majority of high samples means the low level was too short for a start bit, and the
        // receiver returns to idle without delivering anything.
        if (b) {
            n.uart_rx_state = kRxIdle;
        } else {
            n.uart_rx_state = kRxData;
            n.uart_rx_count = nbits - 1;
            // Counts down once for each 0 among the data and parity bits. If it reaches 0 the
            // whole frame was low, which is how the stop state tells a break from a framing error.
            n.uart_rx_zero_count = nbits + (parity ? 1 : 0);
            n.uart_rx_shift = 0;
            n.uart_rx_parity_acc = 0;
            n.uart_rx_perr = 0;
        }
        break;
    case kRxData:
        if (o.uart_msb_first) {
            n.uart_rx_shift = ((o.uart_rx_shift << 1) | b) & ((1U << nbits) - 1);
        } else {
            // LSB first enters at the top of the word and moves down, so after nbits steps the
            // first bit is at bit 0. The register was cleared at the start bit, so the bits above
            // the word stay 0.
            n.uart_rx_shift = (o.uart_rx_shift >> 1) | (b << (nbits - 1));
        }
        n.uart_rx_parity_acc = o.uart_rx_parity_acc ^ b;
        if (!b) n.uart_rx_zero_count = o.uart_rx_zero_count - 1;
        if (o.uart_rx_count) n.uart_rx_count = o.uart_rx_count - 1;
        else n.uart_rx_state = parity ? kRxParity : kRxStop;
        break;
    case kRxParity: {
        // The XOR over data and parity bit must be 0 for even parity (mode 1) and 1 for odd (mode
        // 2). Modes 3 and 4 ignore the data and check the parity bit for a fixed 0 or 1.
        const unsigned x = o.uart_rx_parity_acc ^ b;
        switch (o.uart_parity_mode) {
        case 1: n.uart_rx_perr = x == 1; break;
        case 2: n.uart_rx_perr = x == 0; break;
        case 3: n.uart_rx_perr = b == 1; break;
        case 4: n.uart_rx_perr = b == 0; break;
        default: n.uart_rx_perr = 0; break;
        }
        if (!b) n.uart_rx_zero_count = o.uart_rx_zero_count - 1;
        n.uart_rx_state = kRxStop;
        break;
    }
    case kRxStop:
        // The word is delivered at the middle of the first stop bit, whatever the stop mode; a
        // second stop bit is not checked. The receiver is then idle early enough to see the next
        // start bit.
        d.valid = true;
        if (b) {
            d.word = o.uart_rx_shift;
            d.perr = o.uart_rx_perr;
            n.uart_rx_state = kRxIdle;
        } else if (o.uart_rx_zero_count) {
            d.word = o.uart_rx_shift;
            d.perr = o.uart_rx_perr;
            d.ferr = true;
            n.uart_rx_state = kRxIdle;
        } else {
            d.brk = true;
            // The receiver stays in the break state while the line is low, so one long low period
            // gives one break entry and no stream of zero words.
            n.uart_rx_in_break = 1;
            n.uart_rx_break_high = 0;
            n.uart_rx_state = kRxBreak;
        }
        n.uart_rx_word = d.word;
        break;
    default: break;
    }
    return d;
}

// Receive FIFO, receive data register and receive status.
void fifo_step(const UartRegs& o, UartRegs& n, const Delivery& d, bool rx_read) {
    // Disabling the receiver discards the queued words and the receive status, including the data
    // register.
    if (!o.uart_rx_en) {
        n.uart_rx_fifo_valid = n.uart_rx_fifo_perr = n.uart_rx_fifo_ferr = n.uart_rx_fifo_brk = 0;
        n.uart_rx_fifo_q_valid = n.uart_rx_fifo_q_perr = n.uart_rx_fifo_q_ferr = n.uart_rx_fifo_q_brk = 0;
        n.uart_rx_new = n.uart_rx_arrived = n.uart_rx_released = 0;
        n.uart_rx_data = 0;
        n.uart_rx_full = n.uart_rx_overrun = n.uart_rx_parity_err = n.uart_rx_frame_err = 0;
        n.uart_rx_break = 0;
        n.uart_dma_rx_full = 0;
        return;
    }
    // The copy shows the FIFO as it stood before this edge.
    for (int e = 0; e < 4; ++e) n.uart_rx_fifo_q[e] = o.uart_rx_fifo[e];
    // Break detection below reads this copy and not the FIFO itself, so a break at the head is
    // noticed one clock after it arrives there.
    n.uart_rx_fifo_q_valid = o.uart_rx_fifo_valid;
    n.uart_rx_fifo_q_perr = o.uart_rx_fifo_perr;
    n.uart_rx_fifo_q_ferr = o.uart_rx_fifo_ferr;
    n.uart_rx_fifo_q_brk = o.uart_rx_fifo_brk;

    CData valid = o.uart_rx_fifo_valid, perr = o.uart_rx_fifo_perr, ferr = o.uart_rx_fifo_ferr,
          brk = o.uart_rx_fifo_brk;
    // A released break word loses its break tag.
    if (o.uart_rx_released) {
        brk &= ~8U;
        n.uart_rx_fifo_q_brk &= ~8U;
    }
    bool arrived = false;
    // Moves one entry, word and tags, a slot closer to the head at slot 3. Reaching the head
    // starts delivery to the data register, except for a break, which waits until the line has
    // recovered.
    auto move = [&](int from) {
        const int to = from + 1;
        n.uart_rx_fifo[to] = n.uart_rx_fifo[from];
        put_bit(valid, to, bit(valid, from));
        put_bit(perr, to, bit(perr, from));
        put_bit(ferr, to, bit(ferr, from));
        put_bit(brk, to, bit(brk, from));
        put_bit(valid, from, 0);
        put_bit(brk, from, 0);
        if (to == 3 && !bit(brk, 3)) arrived = true;
    };
    // Going from the head downwards lets a slot vacated on this edge be refilled on the same edge,
    // while no word moves more than one place. With valid = 0b0011, slot 1 moves to 2 and then
    // slot 0 to 1, giving 0b0110.
    for (int from = 2; from >= 0; --from) {
        if (bit(valid, from) && !bit(valid, from + 1)) move(from);
    }
    if (d.valid) {
        // Slot 0 can still be occupied after the moves only if all four slots are full. The head
        // is then given up, the others move up one place and the new word takes slot 0.
        if (bit(valid, 0)) {
            put_bit(valid, 3, 0);  // the oldest word is discarded
            for (int from = 2; from >= 0; --from) move(from);
        }
        n.uart_rx_fifo[0] = d.word;
        put_bit(valid, 0, 1);
        put_bit(perr, 0, d.perr);
        put_bit(ferr, 0, d.ferr);
        put_bit(brk, 0, d.brk);
    }
    // Reading the data register frees the head, so the next queued word can move there on the
    // following edge.
    if (rx_read) put_bit(valid, 3, 0);
    n.uart_rx_fifo_valid = valid;
    n.uart_rx_fifo_perr = perr;
    n.uart_rx_fifo_ferr = ferr;
    n.uart_rx_fifo_brk = brk;

    const unsigned head_brk = bit(o.uart_rx_fifo_q_brk, 3);
    n.uart_rx_arrived = arrived;
    // A break word is released once the receiver has left the break state. The last term limits
    // the release to one clock.
    n.uart_rx_released = head_brk && !o.uart_rx_in_break && !o.uart_rx_released;
    // Delivery is a short pipeline: a word reaches the head, uart_rx_new follows one edge later,
    // and the data register, error bits and full flag one edge after that.
    n.uart_rx_new = o.uart_rx_arrived | n.uart_rx_released;
    if (o.uart_rx_new) {
        n.uart_rx_data = o.uart_rx_fifo[3];
        n.uart_rx_parity_err = bit(o.uart_rx_fifo_perr, 3);
        n.uart_rx_frame_err = bit(o.uart_rx_fifo_ferr, 3);
    }

    // A new word wins over a read on the same edge, so the flag stays set for it; in that case the
    // read also prevents an overrun.
    if (o.uart_rx_new) n.uart_rx_full = 1;
    else if (rx_read) n.uart_rx_full = 0;

    if (o.uart_rx_full && o.uart_rx_new && !rx_read) n.uart_rx_overrun = 1;
    else if (rx_read && o.uart_rx_full) n.uart_rx_overrun = 0;

    // The status bit normally follows a break at the head, so software sees it while the line is
    // still low. When the break is released the bit is frozen at 1, with following switched off,
    // until the data register is read; an ordinary word switches following on again.
    if (o.uart_rx_new) {
        n.uart_rx_break = head_brk;
        n.uart_rx_break_follow = !head_brk;
    } else if (o.uart_rx_break_follow) {
        n.uart_rx_break = head_brk;
    } else if (rx_read) {
        n.uart_rx_break = head_brk;
        n.uart_rx_break_follow = 1;
    }

    if (o.uart_rx_new) n.uart_dma_rx_full = 1;
    else if (rx_read || o.uart_dma_rx_taken) n.uart_dma_rx_full = 0;
}

// Interrupt flags: sticky, set by their events, cleared by writing 1s to register 7.
void flag_step(const UartRegs& o, UartRegs& n, bool flags_written, IData wdata) {
    const unsigned head_brk = bit(o.uart_rx_fifo_q_brk, 3);
    const bool rx_new = o.uart_rx_new;
    // The position in this list is the flag number. Entry 2 is a level, so with its interrupt
    // enabled the flag comes back after being cleared for as long as the transmitter is empty;
    // entries 1, 5, 6 and 7 are edges. Flag 8 has no event and stays 0.
    const bool ev[9] = {
        rx_new,
        o.uart_tx_done && !o.uart_tx_done_q,
        o.uart_tx_empty != 0,
        rx_new && bit(o.uart_rx_fifo_perr, 3),
        rx_new && bit(o.uart_rx_fifo_ferr, 3),
        o.uart_rx_overrun && !o.uart_rx_overrun_q,
        head_brk && !o.uart_rx_head_brk_q,
        !head_brk && o.uart_rx_head_brk_fq,
        false,
    };
    SData flags = 0;
    bool on[9];
    for (unsigned i = 0; i < 9; ++i) {
        // A flag is held at 0 unless its enable bit is set and the unit it belongs to, transmitter
        // or receiver, is switched on.
        const unsigned unit = (i == 1 || i == 2) ? o.uart_tx_en : (i == 8 ? o.uart_ctrl_bit3 : o.uart_rx_en);
        on[i] = bit(o.uart_irq_en, i) && unit;
        const unsigned old = bit(o.uart_irq_flag, i);
        unsigned f;
        if (!on[i]) f = 0;
        else if (flags_written) f = old && !bit(wdata, i);
        else f = old || ev[i];
        flags |= static_cast<SData>(f << i);
    }
    n.uart_irq_flag = flags;
    // While a flag is off, its previous-value bit is forced to the level that rules out an edge: 1
    // for the rising detectors, 0 for the falling one. A condition already present when the
    // interrupt is enabled is thus not reported as a new event.
    n.uart_tx_done_q = on[1] ? o.uart_tx_done : 1;
    n.uart_rx_overrun_q = on[5] ? o.uart_rx_overrun : 1;
    n.uart_rx_head_brk_q = on[6] ? head_brk : 1;
    n.uart_rx_head_brk_fq = on[7] ? head_brk : 0;
}

// Owner arbitration, held read and replay, APB ready and read word.
void port_step(const UartRegs& o, UartRegs& n, bool psel, bool pwrite, bool penable, bool rx_sel, bool tx_sel) {
    // The arbitration works on the wants and the read word from before the edge. Its results are
    // registered, and uart_register_port then follows the new owner.
    const serial::PortAfter p = serial::port_arbitrate(
        {o.uart_port_state, o.uart_read_held, o.uart_read_replay, o.uart_pready, o.uart_dma_rx_want,
         o.uart_dma_tx_want, o.uart_reg_rdata},
        psel, pwrite, penable, rx_sel, tx_sel);
    n.uart_port_state = p.owner;
    n.uart_port_apb = p.apb;
    n.uart_port_rx_grant = p.rx_grant;
    n.uart_port_tx_grant = p.tx_grant;
    n.uart_read_held = p.read_held;
    n.uart_read_replay = p.read_replay;
    n.uart_pready = p.pready;
    n.uart_prdata = p.prdata;
}

void uart_clocked_run(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    UartRegs& n = a.uart[k];
    if (!vlSymsp->periph.periph_rstn) {
        uart_reset(n, k);
        for (CData& v : a.uart_flag_vec) put_bit(v, k, 0);
        put_bit(a.uart_irq_vec, k, 0);
        put_bit(a.uart_dma_rx_req, k, 0);
        put_bit(a.uart_dma_rx_active, k, 0);
        put_bit(a.uart_dma_tx_req, k, 0);
        put_bit(a.uart_dma_tx_active, k, 0);
        a.uart_dma_rdata[k] = 0;
        return;
    }
    // Every right-hand side below is a value before the edge. Of the bit-rate generator's members,
    // its own step's (bit_rate_run, after this one), only the tick is used here.
    const UartRegs o = n;
    const bool tick = o.uart_baud_tick;

    // Register access through the port.
    const unsigned index = o.uart_reg_index & 0xF;
    const bool wr = o.uart_reg_strobe && o.uart_reg_write;
    const bool rd = o.uart_reg_strobe && !o.uart_reg_write;
    const bool rx_read = rd && index == kRxDataReg;
    // The read word is registered and is 0 on every clock without a read strobe.
    n.uart_reg_rdata = rd ? read_register(o, index) : 0;
    n.uart_rx_read = rx_read;
    // The write comes before the steps because receive_step looks at the loopback bit as it is
    // after the edge. A bit-rate write is ignored here and handled by bit_rate_run.
    if (wr) write_register(n, index, o.uart_reg_wdata);

    // Must precede the transmit status, which uses the new uart_tx_load, and receive_step, which
    // uses the new line in loopback.
    transmit_step(o, n, tick);

    // Transmit status.
    const bool tx_written = wr && index == kTxData;
    // While the transmitter is off the register counts as empty, so a word written then is stored
    // but not sent on enabling.
    if (!o.uart_tx_en) n.uart_tx_empty = 1;
    else if (tx_written) n.uart_tx_empty = 0;
    else if (o.uart_tx_load) n.uart_tx_empty = 1;
    // Done rises when busy has fallen and no further word is being loaded, so it stays 0 between
    // frames sent back to back.
    if (!o.uart_tx_en || o.uart_tx_busy || n.uart_tx_load) n.uart_tx_done = 0;
    else if (o.uart_tx_busy_q) n.uart_tx_done = 1;
    n.uart_tx_busy_q = o.uart_tx_busy;
    // Unlike uart_tx_empty, this flag does not depend on the transmitter enable, so the transmit
    // handshake has to test the enable itself.
    if (tx_written) n.uart_dma_tx_empty = 0;
    else if (o.uart_tx_load) n.uart_dma_tx_empty = 1;

    const Delivery d = receive_step(o, n, bit(vlSymsp->tb.uart_rxd, k), tick);
    fifo_step(o, n, d, rx_read);
    flag_step(o, n, wr && index == kIrqFlags, o.uart_reg_wdata);
    for (unsigned i = 0; i < 9; ++i) put_bit(a.uart_flag_vec[i], k, bit(n.uart_irq_flag, i));
    // uart_flag_any is gathered by uart_group_outputs, not here, so the request follows the flags
    // by one more edge.
    put_bit(a.uart_irq_vec, k, bit(a.uart_flag_any, k));

    const bool psel = a.uart_psel[k];
    const bool rx_sel = bit(a.uart_dma_rx_sel, k);
    const bool tx_sel = bit(a.uart_dma_sel, k);
    port_step(o, n, psel, a.apb_pwrite, a.apb_penable, rx_sel, tx_sel);

    // Receive handshake: register 5 to the DMA.
    if (!rx_sel) {
        // Deselecting the channel abandons a handshake in any state and withdraws the request.
        n.uart_dma_rx_state = 0;
        n.uart_dma_rx_want = n.uart_dma_rd_strobe = n.uart_dma_rx_taken = 0;
        n.uart_dma_rx_latch = 0;
        put_bit(a.uart_dma_rx_req, k, 0);
        put_bit(a.uart_dma_rx_active, k, 0);
    } else {
        // Shared by states 3 and 4: the request stays up until the acknowledge, which also sends
        // the handshake back to state 0 for the next word.
        auto await_ack = [&]() {
            const unsigned acked = bit(a.uart_dma_rx_ack, k);
            put_bit(a.uart_dma_rx_req, k, !acked);
            put_bit(a.uart_dma_rx_active, k, !acked);
            n.uart_dma_rx_state = acked ? 0 : 4;
        };
        switch (o.uart_dma_rx_state) {
        case 1:
            n.uart_dma_rx_want = 1;
            put_bit(a.uart_dma_rx_active, k, 1);
            put_bit(a.uart_dma_rx_req, k, 0);
            // The read strobe and uart_dma_rx_taken rise together, and on the next edge either of
            // them clears uart_dma_rx_full. The handshake is back in state 0 only later, so it
            // does not fetch the same word twice.
            n.uart_dma_rd_strobe = o.uart_port_rx_grant;
            n.uart_dma_rx_taken = o.uart_port_rx_grant;
            if (o.uart_port_rx_grant) n.uart_dma_rx_state = 2;
            break;
        case 2:
            n.uart_dma_rx_want = n.uart_dma_rd_strobe = n.uart_dma_rx_taken = 0;
            put_bit(a.uart_dma_rx_req, k, 1);
            put_bit(a.uart_dma_rx_active, k, 1);
            n.uart_dma_rx_state = 3;
            break;
        case 3:
            // The request was raised one edge earlier, so the acknowledge may already be here. The
            // word is latched first and the data output below uses the latch after the edge.
            n.uart_dma_rx_latch = o.uart_dma_rx_word;
            await_ack();
            break;
        case 4: await_ack(); break;
        default:
            n.uart_dma_rx_state = 0;
            n.uart_dma_rd_strobe = n.uart_dma_rx_taken = 0;
            n.uart_dma_rx_latch = 0;
            n.uart_dma_rx_want = o.uart_dma_rx_full;
            put_bit(a.uart_dma_rx_active, k, o.uart_dma_rx_full);
            put_bit(a.uart_dma_rx_req, k, 0);
            if (o.uart_dma_rx_full) n.uart_dma_rx_state = 1;
            break;
        }
    }
    a.uart_dma_rdata[k] = (rx_sel && bit(a.uart_dma_rx_ack, k)) ? n.uart_dma_rx_latch : 0;

    // Transmit handshake: a DMA word into register 4.
    if (!tx_sel) {
        n.uart_dma_tx_state = 0;
        n.uart_dma_tx_want = n.uart_dma_wr_strobe = n.uart_dma_tx_written = 0;
        n.uart_dma_tx_word = 0;
        put_bit(a.uart_dma_tx_req, k, 0);
        put_bit(a.uart_dma_tx_active, k, 0);
    } else {
        switch (o.uart_dma_tx_state) {
        case 0: {
            // Asks only when the register can take a word and the transmitter is on.
            const unsigned ask = o.uart_dma_tx_empty && o.uart_tx_en;
            n.uart_dma_tx_want = n.uart_dma_wr_strobe = n.uart_dma_tx_written = 0;
            put_bit(a.uart_dma_tx_req, k, ask);
            put_bit(a.uart_dma_tx_active, k, ask);
            if (ask) n.uart_dma_tx_state = 1;
            break;
        }
        case 1:
            put_bit(a.uart_dma_tx_active, k, 1);
            n.uart_dma_wr_strobe = 0;
            // The DMA's word is taken on the grant edge, cut to the 9 bits of the holding
            // register, and kept until the register port is won in state 2.
            if (bit(a.uart_dma_tx_grant, k)) {
                n.uart_dma_tx_word = a.dma_wdata & 0x1FF;
                put_bit(a.uart_dma_tx_req, k, 0);
                n.uart_dma_tx_want = 1;
                n.uart_dma_tx_state = 2;
            } else {
                put_bit(a.uart_dma_tx_req, k, 1);
                n.uart_dma_tx_want = 0;
            }
            break;
        case 2:
            put_bit(a.uart_dma_tx_req, k, 0);
            put_bit(a.uart_dma_tx_active, k, 1);
            if (o.uart_port_tx_grant) {
                n.uart_dma_wr_strobe = 1;
                n.uart_dma_tx_written = 1;
                n.uart_dma_tx_want = 0;
                n.uart_dma_tx_state = 3;
            } else {
                n.uart_dma_tx_want = 1;
            }
            break;
        // State 3 lasts one clock, in which the strobed write reaches the register and clears
        // uart_dma_tx_empty. State 0 then sees the flag up to date and does not ask again for a
        // register just filled.
        default:
            n.uart_dma_tx_want = n.uart_dma_wr_strobe = n.uart_dma_tx_written = 0;
            put_bit(a.uart_dma_tx_req, k, 0);
            put_bit(a.uart_dma_tx_active, k, 0);
            n.uart_dma_tx_state = 0;
            break;
        }
    }
}

// The bit-rate register and generator of UART k, the second step of its clocked block: the clocked
// run before it has left the enables and the frame format as the edge makes them and has not touched
// the generator's members or the register port's fields, so these are as they were before the edge.
// While the generator is enabled it moves at every clock; the rest of the UART does not, as long as
// no frame is under way and the receive line is high.
void bit_rate_run(Vtestbench__Syms* __restrict vlSymsp, int k) {
    UartRegs& n = vlSymsp->apb0.uart[k];
    if (!vlSymsp->periph.periph_rstn) {
        n.uart_baud_div = 0;
        n.uart_sample_sel = 0;
        n.uart_baud_en = 0;
        n.uart_baud_count = 0;
        // These are not the all-zero state: the generator starts marked as running with its count
        // expired.
        n.uart_baud_count_zero = 1;
        n.uart_baud_run = 1;
        n.uart_baud_tick = 0;
        n.uart_baud_phase = 0;
        n.uart_baud_stretch = 0;
        return;
    }
    // Taken before the register write below, so baud_step still counts with the old divisor on
    // this edge and a new one applies from the next. The stretch selection is read after the
    // write.
    const BitRateBefore o{n.uart_baud_div, n.uart_baud_en, n.uart_baud_count, n.uart_baud_count_zero,
                          n.uart_baud_run, n.uart_baud_tick, n.uart_baud_phase, n.uart_baud_stretch};
    if (n.uart_reg_strobe && n.uart_reg_write && (n.uart_reg_index & 0xF) == kBitRate) {
        n.uart_baud_div = n.uart_reg_wdata & 0xFFFF;
        n.uart_sample_sel = (n.uart_reg_wdata >> 16) & 0xF;
    }
    baud_step(o, n);
}

// The serial line and ready bit, from UART k's registers.
void uart_txd_ready(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    put_bit(a.uart_txd_vec, k, a.uart[k].uart_txd);
    put_bit(a.uart_pready_vec, k, a.uart[k].uart_pready);
}

// Gathers the three UARTs' read words, interrupt lines and flag summaries into shared vectors: a
// function of the UARTs' registers and vectors, which only their clocked blocks write.
void uart_group_outputs(Vtestbench_amba_apb0_peripherals& a) {
    // Each vector holds one flag for all UARTs, so the OR over the nine gives, at bit k, whether
    // UART k has any flag set.
    CData any = 0;
    for (CData v : a.uart_flag_vec) any |= v;
    for (int k = 0; k < 3; ++k) {
        a.uart_prdata_vec[k] = a.uart[k].uart_prdata;
        // A UART contributes its whole mask while its request is up and 0 otherwise, so the mask
        // chooses the interrupt lines.
        a.uart_irq_lines[k] = bit(a.uart_irq_vec, k) ? a.uart[k].uart_irq_mask : 0;
    }
    a.uart_prdata_vec[3] = 0;
    a.uart_irq_lines[3] = 0;
    // Bit 3 belongs to no UART and is kept as it was.
    a.uart_flag_any = (a.uart_flag_any & 8) | (any & 7);
}

}  // namespace

// Register-port multiplexer of UART k: the owner's access for the next edge.
void serial::uart_register_port(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    UartRegs& u = a.uart[k];
    // Reads the owner and strobes that the clocked run has just set, so it must run after it.
    // Owner 1 reads the receive data for the DMA, owner 2 writes the transmit data, and otherwise
    // the APB signals pass through.
    switch (u.uart_port_state) {
    case 1:
        u.uart_reg_write = 0;
        u.uart_reg_index = kRxDataReg;
        u.uart_reg_wdata = 0;
        u.uart_reg_strobe = u.uart_dma_rd_strobe;
        // Follows the registered read word for as long as the DMA read owns the port, so the word
        // is here after the edge that performs the read, ready to be latched in handshake state 3.
        u.uart_dma_rx_word = u.uart_reg_rdata & 0x1FF;
        break;
    case 2:
        u.uart_reg_write = 1;
        u.uart_reg_index = kTxData;
        u.uart_reg_wdata = u.uart_dma_tx_word;
        u.uart_reg_strobe = u.uart_dma_wr_strobe;
        u.uart_dma_rx_word = 0;
        break;
    default: {
        const unsigned psel = a.uart_psel[k];
        u.uart_reg_write = a.apb_pwrite;
        u.uart_reg_index = (a.apb_paddr >> 2) & 0xF;
        u.uart_reg_wdata = a.apb_pwdata;
        // Writes act in the access phase. Reads act already in the setup phase, so that the
        // registered word is there for the access phase, or later through the replay bit if the
        // DMA had the port.
        u.uart_reg_strobe = (psel & a.apb_pwrite & a.apb_penable) | u.uart_read_replay |
                            (u.uart_port_apb & psel & !a.apb_pwrite & !a.apb_penable);
        u.uart_dma_rx_word = 0;
        break;
    }
    }
}

void serial::uart_settle_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    // Spare positions, which no per-pass block writes: the ready bit is 1 so that a transfer never
    // waits on it, the spare read word and line slot are 0.
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    a.uart_pready_vec |= 8;
    a.uart_prdata_vec[3] = 0;
    a.uart_irq_lines[3] = 0;
    // Gathers first, since the decoder copy in the last line takes the read words from the shared
    // vector.
    uart_group_outputs(a);
    for (int k = 0; k < 3; ++k) uart_txd_ready(vlSymsp, k);
    apb_decoder_copy_uart_rdata(vlSymsp);
}

// The blocks in the pass; the activity layer (tools/schedule/designs/uart.sets) skips them. Each
// UART's clocked block is its two steps: the clocked run, then the bit-rate generator.
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__uart0_frame, uart_clocked_run, 0)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__uart1_frame, uart_clocked_run, 1)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__uart2_frame, uart_clocked_run, 2)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__uart0_bit_rate, bit_rate_run, 0)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__uart1_bit_rate, bit_rate_run, 1)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__uart2_bit_rate, bit_rate_run, 2)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__uart0_txd_ready, uart_txd_ready, 0)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__uart1_txd_ready, uart_txd_ready, 1)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__uart2_txd_ready, uart_txd_ready, 2)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _multiclk__apb0__uart0_register_port, serial::uart_register_port, 0)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _multiclk__apb0__uart1_register_port, serial::uart_register_port, 1)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _multiclk__apb0__uart2_register_port, serial::uart_register_port, 2)

void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__uart_group_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    uart_group_outputs(vlSymsp->apb0);
}

// A copy of the group outputs' read words.
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__uart_rdata_to_decoder(Vtestbench__Syms* __restrict vlSymsp) {
    apb_decoder_copy_uart_rdata(vlSymsp);
}
