// The DMA controller's register block and channel engine (clk, dma_rstn): the register map, the
// transmit halves (memory reads into a two-word buffer, items handed to the peripheral), the
// receive halves (items taken from the peripheral, packed into words, queued as memory writes),
// the channel arbiters and the receive acknowledge sequencer.
#include "Vtestbench__Syms.h"
#include "apb/irq_mask.h"

namespace {

constexpr IData kIdentification = 0x00070303;

// Item size in bytes for the transfer-size field: 1 byte, 2 half-word, 0 and 3 word.
unsigned item_bytes(unsigned size) { return size == 1 ? 1 : size == 2 ? 2 : 4; }

// The address after one item: bit 3 alone up, bit 2 alone down, both or neither fixed.
IData step_addr(const DmaHalf& h, IData addr) {
    const unsigned n = item_bytes(h.size & 3);
    if ((h.inc & 1) && !(h.dec & 1)) return addr + n;
    if ((h.dec & 1) && !(h.inc & 1)) return addr - n;
    return addr;
}

// Items of one memory word starting at addr (within that word, in the direction of the steps).
unsigned items_in_word(const DmaHalf& h, IData addr) {
    const unsigned n = item_bytes(h.size & 3);
    if (n == 4) return 1;
    const unsigned lane = addr & 3 & ~(n - 1);
    if ((h.inc & 1) && !(h.dec & 1)) return (4 - lane) / n;
    if ((h.dec & 1) && !(h.inc & 1)) return lane / n + 1;
    return 1;
}

// The item at addr taken out of a memory word, in the low bits.
IData item_of(const DmaHalf& h, IData word, IData addr) {
    switch (item_bytes(h.size & 3)) {
    case 1: return (word >> (8 * (addr & 3))) & 0xFF;
    case 2: return (addr & 2) ? word >> 16 : word & 0xFFFF;
    default: return word;
    }
}

IData half_status(const DmaHalf& h) {
    return (h.active & 1u) | (h.count == 0) << 1 | (h.next_count == 0) << 2 | (h.switched & 1u) << 3 |
           (h.mem_error & 1u) << 4;
}

IData half_read(const DmaHalf& h, unsigned j) {
    switch (j) {
    case 0: return half_status(h);
    case 1: return (h.run & 1u) | (h.repeat & 1u) << 1 | (h.dec & 1u) << 2 | (h.inc & 1u) << 3 | (h.size & 3u) << 4;
    case 2: return h.periph & 7u;
    case 3: return h.addr;
    case 4: return h.next_addr;
    case 5: return h.count;
    case 6: return h.next_count;
    default: return h.ie & 0xFu;
    }
}

// A register write; `locked`: the half was active before the write's edge.
void half_write(DmaHalf& h, unsigned j, IData d, bool locked) {
    switch (j) {
    case 1: {
        const CData run = d & 1;
        if (run != (h.run & 1)) {
            h.start_req = run;
            h.stop_req = !run;
        }
        h.run = run;
        h.repeat = (d >> 1) & 1;
        if (!locked) {
            h.dec = (d >> 2) & 1;
            h.inc = (d >> 3) & 1;
            h.size = (d >> 4) & 3;
        }
        break;
    }
    case 2: if (!locked) h.periph = d & 7; break;
    case 3:
        if (!locked) {
            h.addr = d;
            h.work_addr = d;
            h.hand_addr = d;
        }
        break;
    case 4: h.next_addr = d; break;
    case 5:
        if (!locked) {
            h.count = static_cast<SData>(d);
            h.fetch_count = static_cast<SData>(d);
        }
        break;
    case 6: h.next_count = static_cast<SData>(d); break;
    case 7: h.ie = d & 0xF; break;
    default: break;
    }
}

// Continue with the next buffer when the count runs out; else the half ends.
void buffer_change(DmaHalf& h) {
    if (h.next_count != 0) {
        h.addr = h.next_addr;
        h.work_addr = h.next_addr;
        h.hand_addr = h.next_addr;
        h.count = h.next_count;
        h.fetch_count = h.next_count;
        if (!(h.repeat & 1)) h.next_count = 0;
        h.switched = 1;
    } else {
        h.active = 0;
    }
}

void empty_buffer(DmaHalf& h) {
    h.fill = 0;
    h.buf_items[0] = h.buf_items[1] = 0;
    h.buf_head = 0;
}

void interrupt_flags(DmaHalf& h, bool en) {
    const bool run = h.run & 1;
    h.flags = static_cast<CData>((en && run && h.count == 0 && (h.ie & 1)) |
                                 (en && run && h.next_count == 0 && (h.ie & 2)) << 1 |
                                 (en && (run || (h.active & 1)) && (h.switched & 1) && (h.ie & 4)) << 2 |
                                 (en && (h.mem_error & 1) && (h.ie & 8)) << 3);
}

// The channel arbiters: fixed priority keeps the granted channel while it stays a candidate;
// round robin serves each candidate once per round.
void arbitrate(CData& grant, CData& valid, CData& served, CData cand, CData first, CData first_rr, bool enable,
               bool rr) {
    if (!enable) {
        grant = valid = served = 0;
        return;
    }
    if (!rr) {
        if (!(grant & cand)) {
            grant = first;
            valid = 0;
            served = 7;
        }
        return;
    }
    if (!valid) {
        if (first_rr) {
            grant = first_rr;
            valid = 1;
        } else {
            grant = valid = served = 0;
        }
    } else if (!(grant & cand)) {
        if (first_rr) {
            served = static_cast<CData>((grant | served) & 7);
            grant = first_rr;
        } else if (first) {
            served = grant;
            grant = first;
        } else {
            grant = valid = served = 0;
        }
    }
}

void dma_reset(Vtestbench_amba_apb0_peripherals& a) {
    a.dma_tx_enable = a.dma_tx_round_robin = a.dma_rx_round_robin = 0;
    a.dma_rx_enable_next = a.dma_freeze_enable_next = 0;
    a.dma_irq_mask = irq_mask_reset::kDma;
    a.dma_prdata = 0;
    a.dma_rd_glob = a.dma_rd_tx = a.dma_rd_rx = 0;
    for (unsigned c = 0; c < 3; ++c) {
        a.dma_tx[c] = DmaHalf{};
        a.dma_rx[c] = DmaHalf{};
        a.dma_ch_grant[c] = 0;
        a.dma_ch_twdata[c] = 0;
        a.dma_ch_rd_addr[c] = 0;
        a.dma_ch_st_a[c] = a.dma_ch_st_b[c] = 0;
        a.dma_ch_flag[c] = 0;
        a.dma_ch_tx_periph[c] = a.dma_ch_rx_periph[c] = 0;
        a.dma_ch_level[c] = a.dma_ch_tx_armed[c] = a.dma_ch_tx_force[c] = a.dma_ch_tx_follow[c] = 0;
        a.dma_ch_mem_state[c] = a.dma_ch_mem_force[c] = 0;
    }
    a.dma_ch_rx_open = a.dma_ch_rx_force = a.dma_ch_rx_hold = a.dma_ch_rx_pend = 0;
    a.dma_ch_mem_open = a.dma_ch_mem_mask = 0;
    a.dma_ch_rd_req = 0;
    a.dma_wr_addr = a.dma_wr_data = 0;
    a.dma_wr_be = 0;
    a.dma_wr_state_next = 4;
    a.dma_rx_seq_state = a.dma_rx_seq_ch = 0;
    a.dma_rx_ack_next = 0;
    a.dma_tx_arb_grant = a.dma_tx_arb_valid = a.dma_tx_served = 0;
    a.dma_rx_arb_grant = a.dma_rx_arb_valid = a.dma_rx_served = 0;
    a.dma_mem_arb_grant = a.dma_mem_arb_valid = a.dma_mem_served = 0;
    a.dma_fetch_arb_grant = a.dma_fetch_arb_valid = a.dma_fetch_served = 0;
    for (unsigned i = 0; i < 4; ++i) {
        a.dma_q_word[i] = a.dma_q_addr[i] = 0;
        a.dma_q_be[i] = a.dma_q_mask[i] = a.dma_q_items[i] = 0;
    }
    a.dma_q_rd = a.dma_q_wr = a.dma_q_count = 0;
    a.dma_mem_state = 0;
}

void dma_run(Vtestbench__Syms* __restrict vlSymsp);

}  // namespace

// The activity layer (tools/schedule/designs/dma.sets) skips it while idle.
void Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    if (!(a.dma_rstn & 1)) {
        dma_reset(a);
        return;
    }
    dma_run(vlSymsp);
}

namespace {

void dma_run(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    // Values before the edge (this block runs first in the pass).
    const bool tx_en = a.dma_tx_enable & 1;
    const bool rx_en = a.dma_rx_enable & 1;
    const bool park = (a.dma_freeze_enable & 1) && (vlSymsp->core.ocd_freeze & 1);
    const CData tx_req = a.dma_tx_req, tx_active = a.dma_tx_active;
    const bool rd_slot_free = a.dma_mm_free & 1;
    const bool wr_slot_free = (a.dma_mm_free >> 1) & 1;
    const bool rd_error = a.dma_mm_ack & 1;
    const bool wr_error = (a.dma_mm_ack >> 1) & 1;
    const IData rd_word = static_cast<IData>(a.dma_mm_rdata);
    const IData rdata = a.dma_rdata;
    const bool rd_free = a.dma_ch_rd_free[0] & 1;
    const CData rx_seq = a.dma_rx_seq_state;
    const CData tx_cand = a.dma_tx_cand, rx_cand = a.dma_rx_cand;

    // Register access. A read's word leaves the read registers in its wait state (0 at every other
    // edge); a read is captured, with its side effects, at the edge of its setup phase. A write is
    // applied at the end of this edge, so the engine sees the new value from the next clock on.
    const unsigned index = (a.apb_paddr >> 2) & 0x7F;
    const bool write = (a.dma_reg_strobe & 1) && (a.apb_pwrite & 1);
    const bool read = (a.dma_reg_strobe & 1) && !(a.apb_pwrite & 1);
    const IData wdata = a.apb_pwdata;
    a.dma_prdata = (a.dma_pready & 1) ? 0 : (a.dma_rd_glob | a.dma_rd_tx | a.dma_rd_rx);
    bool tx_locked[3], rx_locked[3];
    // Start and stop requests of the previous edge's writes act now; new ones wait for the next edge.
    CData start_tx[3], stop_tx[3], start_rx[3], stop_rx[3];
    for (unsigned c = 0; c < 3; ++c) {
        tx_locked[c] = a.dma_tx[c].active & 1;
        rx_locked[c] = a.dma_rx[c].active & 1;
        start_tx[c] = a.dma_tx[c].start_req;
        stop_tx[c] = a.dma_tx[c].stop_req;
        start_rx[c] = a.dma_rx[c].start_req;
        stop_rx[c] = a.dma_rx[c].stop_req;
        a.dma_tx[c].start_req = a.dma_tx[c].stop_req = a.dma_rx[c].start_req = a.dma_rx[c].stop_req = 0;
    }
    if (read) {
        a.dma_rd_glob = a.dma_rd_tx = a.dma_rd_rx = 0;
        if (index == 0) {
            a.dma_rd_glob = (a.dma_tx_enable & 1u) | (a.dma_tx_round_robin & 1u) << 1 |
                            (a.dma_rx_enable_next & 1u) << 2 | (a.dma_rx_round_robin & 1u) << 3 |
                            (a.dma_freeze_enable_next & 1u) << 31;
        } else if (index == 1) {
            a.dma_rd_glob = irq_mask_read(a.dma_irq_mask);
        } else if (index == 2) {
            a.dma_rd_glob = kIdentification;
        } else if (index >= 0x08 && index < 0x38) {
            const bool tx = index < 0x20;
            DmaHalf& h = tx ? a.dma_tx[(index - 0x08) >> 3] : a.dma_rx[(index - 0x20) >> 3];
            (tx ? a.dma_rd_tx : a.dma_rd_rx) = half_read(h, index & 7);
            if ((index & 7) == 0) h.switched = h.mem_error = 0;  // a status read clears the sticky bits
        }
    }

    // Arbiters.
    arbitrate(a.dma_tx_arb_grant, a.dma_tx_arb_valid, a.dma_tx_served, tx_cand, a.dma_tx_first, a.dma_tx_first_rr,
              tx_en, a.dma_tx_round_robin & 1);
    arbitrate(a.dma_rx_arb_grant, a.dma_rx_arb_valid, a.dma_rx_served, rx_cand, a.dma_rx_first, a.dma_rx_first_rr,
              rx_en, a.dma_rx_round_robin & 1);
    arbitrate(a.dma_mem_arb_grant, a.dma_mem_arb_valid, a.dma_mem_served, a.dma_mem_cand, a.dma_mem_first,
              a.dma_mem_first_rr, rx_en, a.dma_rx_round_robin & 1);
    arbitrate(a.dma_fetch_arb_grant, a.dma_fetch_arb_valid, a.dma_fetch_served, a.dma_fetch_cand, a.dma_fetch_first,
              a.dma_fetch_first_rr, tx_en, a.dma_tx_round_robin & 1);

    // Transmit halves.
    bool read_in_flight = false;
    for (unsigned c = 0; c < 3; ++c) read_in_flight |= a.dma_ch_st_a[c] == 1 || a.dma_ch_st_a[c] == 2 || a.dma_ch_st_a[c] == 4;
    CData rd_req = 0;
    for (unsigned c = 0; c < 3; ++c) {
        DmaHalf& h = a.dma_tx[c];
        CData& S = a.dma_ch_st_a[c];
        CData& H = a.dma_ch_st_b[c];
        const unsigned p = h.periph & 7;
        a.dma_ch_grant[c] = 0;
        a.dma_ch_twdata[c] = 0;
        a.dma_ch_rd_addr[c] = 0;
        if (stop_tx[c]) {
            h.active = 0;
            S = H = 0;
            empty_buffer(h);
        } else if (start_tx[c] && h.count != 0 && tx_en) {
            h.active = 1;
            S = H = 0;
            empty_buffer(h);
        }
        // Freeze: a half in state 0 parks, working or not (the controller is at rest for the
        // debugger only once every half has parked), and resumes where it stopped.
        if (tx_en) {
            if (S == 0 && H != 2 && park) {
                S = 6;
                H = 1;
            } else if (S == 6 && !park) {
                S = 0;
                H = 0;
            }
        }
        if (tx_en && (h.active & 1)) {
            // Fetch.
            switch (S) {
            case 0:
                if (h.fetch_count != 0 && !(h.buf_items[0] && h.buf_items[1]) && rd_free && !read_in_flight &&
                    ((a.dma_fetch_arb_grant >> c) & 1)) {
                    rd_req |= static_cast<CData>(1u << c);
                    a.dma_ch_rd_addr[c] = h.work_addr & ~3u;
                    read_in_flight = true;
                    S = 1;
                }
                break;
            case 1:
                if (!rd_slot_free) S = 2;
                break;
            case 2:
                if (rd_slot_free) {
                    if (rd_error) {
                        S = 5;
                        H = 3;
                        h.mem_error = 1;
                    } else {
                        S = 4;
                    }
                }
                break;
            case 4: {
                const unsigned n = items_in_word(h, h.work_addr);
                const unsigned items = n < h.fetch_count ? n : h.fetch_count;
                const unsigned slot = h.buf_items[h.buf_head] ? h.buf_head ^ 1 : h.buf_head;
                h.buf[slot] = rd_word;
                h.buf_items[slot] = static_cast<CData>(items);
                h.fill = static_cast<CData>(h.fill + items);
                h.fetch_count = static_cast<SData>(h.fetch_count - items);
                for (unsigned i = 0; i < items; ++i) h.work_addr = step_addr(h, h.work_addr);
                S = 0;
                break;
            }
            case 5:
                h.active = 0;
                S = H = 0;
                empty_buffer(h);
                break;
            default:
                break;
            }
            // Hand-over.
            if (h.active & 1) {
                if (H == 0 && S != 6 && h.fill != 0 && p <= 6 && ((a.dma_tx_arb_grant >> c) & 1) && h.count != 0) {
                    const unsigned head = h.buf_head;
                    a.dma_ch_grant[c] = static_cast<CData>(1u << p);
                    a.dma_ch_twdata[c] = item_of(h, h.buf[head], h.hand_addr);
                    h.hand_addr = step_addr(h, h.hand_addr);
                    h.fill = static_cast<CData>(h.fill - 1);
                    if (--h.buf_items[head] == 0) h.buf_head ^= 1;
                    h.count = static_cast<SData>(h.count - 1);
                    H = 2;
                    if (h.count == 0) {
                        buffer_change(h);
                        if (!(h.active & 1)) {
                            S = 0;
                            empty_buffer(h);
                        }
                    }
                }
            }
        }
        // After a hand-over the half waits for the peripheral to drop its request, which it does
        // once it has taken the word (also when that hand-over ended the half).
        if (H == 2 && !((tx_req >> p) & 1)) H = 0;
        if (!(h.active & 1) && S != 0 && S != 1 && S != 2 && !(tx_en && S == 6)) {
            S = 0;
            if (H != 2) H = 0;
        }
        interrupt_flags(h, tx_en);
    }
    a.dma_ch_rd_req = rd_req;

    // Receive halves: start and stop.
    for (unsigned c = 0; c < 3; ++c) {
        DmaHalf& h = a.dma_rx[c];
        if (stop_rx[c]) {
            h.active = 0;
        } else if (start_rx[c] && h.count != 0 && rx_en) {
            h.active = 1;
            h.pack_items = 0;
        }
    }
    // The acknowledge sequencer: the granted channel's peripheral bit for two clocks, then the
    // word from dma_rdata.
    switch (rx_seq) {
    case 0:
        if (rx_en && !park && (a.dma_rx_arb_grant & rx_cand)) {
            const unsigned c = (a.dma_rx_arb_grant & 1) ? 0 : (a.dma_rx_arb_grant & 2) ? 1 : 2;
            a.dma_rx_seq_ch = static_cast<CData>(c);
            a.dma_rx_ack_next = static_cast<CData>(1u << (a.dma_rx[c].periph & 7));
            a.dma_rx_seq_state = 1;
        } else if (park && rx_en) {
            a.dma_rx_seq_state = 6;
        }
        break;
    case 1:
        a.dma_rx_seq_state = 2;
        break;
    case 2: {
        a.dma_rx_ack_next = 0;
        a.dma_rx_seq_state = 0;
        DmaHalf& h = a.dma_rx[a.dma_rx_seq_ch];
        if ((h.active & 1) && h.fetch_count != 0) {
            const unsigned n = item_bytes(h.size & 3);
            const unsigned lane = h.work_addr & 3 & ~(n - 1);
            const IData mask = n == 4 ? 0xFFFFFFFFu : ((1u << (8 * n)) - 1);
            if (h.pack_items == 0) {
                h.pack_addr = h.work_addr & ~3u;
                h.pack_word = 0;
                h.pack_be = 0;
            }
            h.pack_word |= (rdata & mask) << (8 * lane);
            h.pack_be |= static_cast<CData>(((1u << n) - 1) << lane);
            ++h.pack_items;
            h.work_addr = step_addr(h, h.work_addr);
            h.fetch_count = static_cast<SData>(h.fetch_count - 1);
            const bool last = n == 4 || h.fetch_count == 0 || (h.work_addr & ~3u) != h.pack_addr ||
                              (h.inc & 1) == (h.dec & 1);
            if (last && a.dma_q_count < 4) {
                const unsigned w = a.dma_q_wr & 3;
                a.dma_q_word[w] = h.pack_word;
                a.dma_q_addr[w] = h.pack_addr;
                a.dma_q_be[w] = h.pack_be;
                a.dma_q_mask[w] = static_cast<CData>(1u << a.dma_rx_seq_ch);
                a.dma_q_items[w] = h.pack_items;
                a.dma_q_wr = (w + 1) & 3;
                ++a.dma_q_count;
                h.pack_items = 0;
            }
        }
        break;
    }
    case 6:
        if (!park) a.dma_rx_seq_state = 0;
        break;
    default:
        a.dma_rx_seq_state = 0;
        break;
    }
    // The memory side: queued writes, one at a time through the write slot.
    a.dma_wr_be = 0;
    switch (a.dma_mem_state) {
    case 0:
        if (park && rx_en) {
            a.dma_mem_state = 4;
        } else if (rx_en && a.dma_q_count != 0 && wr_slot_free) {  // control bit 2 gates the writes
            const unsigned r = a.dma_q_rd & 3;
            a.dma_wr_addr = a.dma_q_addr[r];
            a.dma_wr_data = a.dma_q_word[r];
            a.dma_wr_be = a.dma_q_be[r];
            a.dma_mem_state = 1;
        }
        break;
    case 1:
        if (!wr_slot_free) a.dma_mem_state = 3;
        break;
    case 3:
        if (wr_slot_free) {
            const unsigned r = a.dma_q_rd & 3;
            const CData mask = a.dma_q_mask[r];
            DmaHalf& h = a.dma_rx[(mask & 4) ? 2 : (mask & 2) ? 1 : 0];
            if (wr_error) {
                h.mem_error = 1;
                h.fetch_count = h.count;
            } else {
                h.count = static_cast<SData>(h.count > a.dma_q_items[r] ? h.count - a.dma_q_items[r] : 0);
                if (h.count == 0 && (h.active & 1)) buffer_change(h);
            }
            a.dma_mem_state = 6;
        }
        break;
    case 6:
        a.dma_q_rd = (a.dma_q_rd + 1) & 3;
        --a.dma_q_count;
        a.dma_mem_state = 0;
        break;
    case 4:
        if (!park) a.dma_mem_state = 0;
        break;
    default:
        a.dma_mem_state = 0;
        break;
    }
    a.dma_wr_state_next = a.dma_mem_state == 0 ? 4 : a.dma_mem_state;
    for (unsigned c = 0; c < 3; ++c) interrupt_flags(a.dma_rx[c], rx_en);

    // Outputs to the channel side.
    CData rx_open = 0, rx_force = 0;
    for (unsigned c = 0; c < 3; ++c) {
        const DmaHalf& t = a.dma_tx[c];
        const DmaHalf& r = a.dma_rx[c];
        const CData S = a.dma_ch_st_a[c], H = a.dma_ch_st_b[c];
        a.dma_ch_tx_periph[c] = t.periph & 7;
        a.dma_ch_rx_periph[c] = r.periph & 7;
        a.dma_ch_level[c] = t.fill & 0xF;
        a.dma_ch_tx_armed[c] = (t.active & 1) && H == 0 && S != 6 && t.count != 0;
        a.dma_ch_tx_force[c] = 0;
        // The half follows the peripheral's handshake from a hand-over until that handshake ends:
        // its select stays up while the word waits for the peripheral's register port, also after
        // the request has fallen and when that hand-over ended the half. A stop lets it go.
        a.dma_ch_tx_follow[c] =
            H == 2 || ((a.dma_ch_tx_follow[c] & 1) && !stop_tx[c] && ((tx_active >> (t.periph & 7)) & 1));
        // Each channel's memory-side sequencer: in its frozen state 6 while the receive side freezes.
        a.dma_ch_mem_state[c] = park && rx_en ? 6 : 0;
        const bool room = a.dma_q_count < 4 && r.fetch_count != 0;
        rx_open |= static_cast<CData>(((r.active & 1) && !park) << c);
        rx_force |= static_cast<CData>(((r.active & 1) && !park && room && a.dma_rx_seq_state == 0) << c);
        a.dma_ch_flag[c] = static_cast<CData>((t.flags & 0xF) | (r.flags & 0xF) << 4);
    }
    a.dma_ch_rx_open = rx_open;
    a.dma_ch_rx_force = rx_force;
    a.dma_ch_rx_hold = 0;
    a.dma_ch_rx_pend = 0;

    // The register write of this edge, the locks as they stood before it.
    if (write) {
        if (index == 0) {
            a.dma_tx_enable = wdata & 1;
            a.dma_tx_round_robin = (wdata >> 1) & 1;
            a.dma_rx_enable_next = (wdata >> 2) & 1;
            a.dma_rx_round_robin = (wdata >> 3) & 1;
            a.dma_freeze_enable_next = (wdata >> 31) & 1;
        } else if (index == 1) {
            a.dma_irq_mask = irq_mask_write(wdata);
        } else if (index >= 0x08 && index < 0x38) {
            const bool tx = index < 0x20;
            const unsigned c = tx ? (index - 0x08) >> 3 : (index - 0x20) >> 3;
            half_write(tx ? a.dma_tx[c] : a.dma_rx[c], index & 7, wdata, tx ? tx_locked[c] : rx_locked[c]);
        }
    }
}

}  // namespace
