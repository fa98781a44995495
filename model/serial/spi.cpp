// The two SPI masters (one design): registers, divider, shift engine, flags, interrupt sources,
// register port and DMA handshakes; SPI 0 also shows the register side of its slave engine.
#include "Vtestbench__Syms.h"
#include "frame/replicas.h"
#include "apb/apb_bus.h"
#include "serial/serial_bits.h"

namespace {

using serial::bit;
using serial::put_bit;

// The register port derives these indices as word addresses, (paddr >> 2) & 7, so byte offset 0x0C
// selects index 3, the receive data. Index 7 has no name: it reads 0 and ignores writes.
enum : unsigned { kStatus = 0, kControl = 1, kTxData = 2, kRxData = 3, kIrqEnable = 4, kIrqMask = 5, kConst = 6 };

// Shifting a 32-bit value by 32 is undefined in C++, hence the separate case for full-width words.
// For n = 8 the result is 0xFF.
IData mask_bits(unsigned n) { return n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1); }

bool slave_layout(const SpiRegs& u, int k) { return k == 0 && u.spi_slave_sel; }

// Two layouts share the status index. With slave mode selected on SPI 0, bits 1, 6 and 7 carry
// slave flags and the rest read 0; right after reset plus that selection the word is 0x82
// (transmit empty, select high).
IData status_word(const SpiRegs& u, int k) {
    if (slave_layout(u, k)) {
        return (u.spi_slave_tx_empty << 1) | (u.spi_slave_select_event << 6) | (u.spi_slave_select_n << 7);
    }
    return u.spi_done | (u.spi_tx_empty << 1) | (u.spi_rx_full << 2) | (u.spi_rx_overrun << 3) | (u.spi_busy << 4);
}

IData read_register(const SpiRegs& u, int k, unsigned index) {
    switch (index) {
    case kStatus: return status_word(u, k);
    case kControl:
        // Bit 0 reads back the stored enable, not the derived master or slave enable. As an
        // example, 0x145 means enabled, MSB first, word length code 1 (16 bits), mode 0 and
        // divider 1.
        return u.spi_enable | (u.spi_slave_sel << 1) | (u.spi_msb_first << 2) | (u.spi_loopback << 3) |
               (u.spi_mode << 4) | (u.spi_word_len << 6) | (static_cast<IData>(u.spi_clk_div) << 8);
    case kTxData: return u.spi_tx_data;
    case kRxData: return slave_layout(u, k) ? 0 : u.spi_rx_data;  // the slave never receives a word
    case kIrqEnable: return u.spi_irq_enable;
    case kIrqMask: return static_cast<IData>(u.spi_irq_mask) << 1;
    case kConst: return k == 0 ? 0x10 : 0;
    default: return 0;
    }
}

// Only stores the fields, into the state after the edge. The side effects of a transmit-data write
// (empty flags, start) belong to spi_clocked_run, which decodes the same access again.
void write_register(SpiRegs& n, int k, unsigned index, IData d) {
    switch (index) {
    case kControl:
        n.spi_enable = bit(d, 0);
        n.spi_slave_sel = k == 0 ? bit(d, 1) : 0;
        // Master and slave enables are derived here so that they exclude each other; the engines
        // and flags test these two and not the stored enable bit.
        n.spi_master_en = bit(d, 0) && !bit(d, 1);
        n.spi_slave_en = k == 0 && bit(d, 0) && bit(d, 1);
        n.spi_msb_first = bit(d, 2);
        n.spi_loopback = bit(d, 3);
        n.spi_mode = (d >> 4) & 3;
        n.spi_word_len = (d >> 6) & 3;
        n.spi_clk_div = (d >> 8) & 0xFF;
        break;
    case kTxData: n.spi_tx_data = d; break;
    case kIrqEnable: n.spi_irq_enable = d & (k == 0 ? 0x7F : 0xF); break;
    // Bit 0 of the written word is dropped because stored bit i stands for line i+1. Writing 0x20
    // stores 0x10, and read_register shifts it back to 0x20.
    case kIrqMask: n.spi_irq_mask = (d >> 1) & 0x7FFF; break;
    default: break;  // status, RX data, the constant and index 7 are read only
    }
}

// Everything is cleared first, then the members whose idle value is not 0 are set. Both select
// samples start at 1 so that no falling edge, and so no select event, is seen after reset. The
// port starts out owned by the APB side and ready.
void spi_reset(SpiRegs& u, int k) {
    u = SpiRegs{};
    u.spi_irq_mask = k == 0 ? 0x10 : 0x20;
    u.spi_tx_empty = 1;
    u.spi_dma_tx_empty = 1;
    u.spi_slave_tx_empty = 1;
    u.spi_slave_select_n = 1;
    u.spi_slave_select_n_q = 1;
    u.spi_pready = 1;
    u.spi_port_apb = 1;
}

// Divider, SCK and the shift engine of the master.
void engine_step(const SpiRegs& o, SpiRegs& n, unsigned miso, bool hold_word) {
    // The engine decides on values from before the edge only, so a control write takes effect here
    // one clock later.
    const bool en = o.spi_master_en;
    const unsigned nbits = 8 * (o.spi_word_len + 1u);
    const unsigned div = o.spi_clk_div;
    const unsigned cpha = bit(o.spi_mode, 0);
    const unsigned cpol = bit(o.spi_mode, 1);
    const IData word_mask = mask_bits(nbits);
    const bool tick = o.spi_tick;

    // The count runs from 0 to div, giving one tick every div + 1 clocks: with div = 3 a tick
    // comes every 4 clocks and an SCK period, two toggles, takes 8. The separate test for div == 0
    // keeps ticks coming even if the count is not 0 when the divider becomes 0. The tick is
    // registered, so the engine acts on it at the following edge.
    if (en && (o.spi_start || o.spi_running)) {
        if (o.spi_div_count == div || div == 0) {
            n.spi_div_count = 0;
            n.spi_tick = 1;
        } else {
            n.spi_div_count = o.spi_div_count + 1;
            n.spi_tick = 0;
        }
    } else {
        n.spi_div_count = 0;
        n.spi_tick = 0;
    }
    // Outside a word the clock rests at CPOL. Within a word it toggles on each tick while
    // spi_sck_en is set, the same ticks that move the state machine, so SCK edges and sample or
    // shift steps coincide.
    if (!en || !o.spi_running) n.spi_sck_out = cpol;
    else if (o.spi_sck_en && tick) n.spi_sck_out = !o.spi_sck_out;

    // Words are right-aligned, so MSB first starts at bit nbits - 1: bit 7 for 8-bit words, bit 31
    // for 32-bit ones.
    auto first_bit = [&](IData v) { return o.spi_msb_first ? bit(v, nbits - 1) : bit(v, 0); };
    auto clear_word = [&]() {
        n.spi_running = n.spi_sck_en = n.spi_mosi_out = 0;
        n.spi_tx_count = n.spi_rx_count = 0;
        n.spi_tx_shift = n.spi_rx_shift = 0;
        n.spi_tx_last = n.spi_rx_last = 0;
    };
    // The received word is copied out on the edge that drops spi_tx_last. One clock later
    // spi_clocked_run sees that fall as its end point and finds spi_rx_word already settled.
    auto finish_word = [&]() {
        n.spi_state = 0;
        n.spi_rx_word = o.spi_rx_shift;
        n.spi_tx_last = n.spi_rx_last = 0;
    };

    if (!en) {
        n.spi_state = 0;
        clear_word();
    } else {
        switch (o.spi_state) {
        case 0:
            if (o.spi_start) {
                n.spi_running = 1;
                n.spi_sck_en = 1;
                n.spi_tx_shift = o.spi_tx_data;
                n.spi_mosi_out = first_bit(o.spi_tx_data);
                n.spi_rx_count = 0;
                n.spi_tx_last = n.spi_rx_last = 0;
                // With CPHA 0 the first bit is on MOSI before the first SCK edge, so it counts as
                // sent and sampling comes next. With CPHA 1 state 3 lets one SCK edge pass first,
                // and counts the bit there.
                n.spi_tx_count = cpha ? 0 : 1;
                n.spi_state = cpha ? 3 : 1;
            } else {
                n.spi_running = n.spi_sck_en = n.spi_mosi_out = 0;
                n.spi_tx_count = n.spi_rx_count = 0;
                n.spi_tx_last = n.spi_rx_last = 0;
                n.spi_tx_shift = 0;
            }
            break;
        case 3:
            if (tick) {
                n.spi_state = 1;
                n.spi_tx_count = (o.spi_tx_count + 1) & 0x1F;
            }
            break;
        case 1:
            n.spi_running = 1;
            if (!tick) break;
            // The receive shift register is not cleared between words: nbits samples replace its
            // whole content. The masks also drop what a wider earlier word may have left above the
            // present length.
            if (o.spi_msb_first) {
                n.spi_rx_shift = ((o.spi_rx_shift << 1) | miso) & word_mask;
            } else {
                n.spi_rx_shift = ((o.spi_rx_shift >> 1) & mask_bits(nbits - 1)) | (static_cast<IData>(miso) << (nbits - 1));
            }
            n.spi_rx_count = (o.spi_rx_count + 1) & 0x1F;
            // An 8-bit word takes its last sample with the count at 7, after seven shifts have set
            // spi_tx_last. With CPHA 0 that is the 15th SCK edge, so the clock stays enabled for
            // one more toggle in state 4; with CPHA 1 it is already the 16th and the clock must
            // stop here.
            if (o.spi_rx_count == nbits - 1) {
                n.spi_rx_last = 1;
                if (!o.spi_tx_last) {
                    n.spi_sck_en = 1;
                    n.spi_state = 2;
                } else {
                    n.spi_state = 4;
                    n.spi_sck_en = !cpha;
                }
            } else {
                n.spi_sck_en = 1;
                n.spi_state = 2;
            }
            break;
        case 2:
            n.spi_running = 1;
            n.spi_sck_en = 1;
            if (!tick) break;
            // Bits shifted above the word are harmless because first_bit picks a fixed position.
            // For 0xA5 sent as 8 bits MSB first, the shift gives 0x14A, whose bit 7 is 0, the
            // second bit of the word.
            n.spi_tx_shift = o.spi_msb_first ? o.spi_tx_shift << 1 : o.spi_tx_shift >> 1;
            n.spi_mosi_out = first_bit(n.spi_tx_shift);
            n.spi_state = 1;
            if (o.spi_tx_count == nbits - 1) {
                n.spi_tx_last = 1;
                if (o.spi_rx_last) {
                    n.spi_state = 4;
                    n.spi_sck_en = !cpha;
                }
            }
            n.spi_tx_count = (o.spi_tx_count + 1) & 0x1F;
            break;
        case 4:
            if (!tick) break;
            n.spi_running = 0;
            n.spi_sck_en = 0;
            // When a completed word must wait, state 5 keeps spi_tx_last high. The end point is
            // thereby delayed, busy stays set and no new word can start until the receive register
            // has been emptied.
            if (hold_word) n.spi_state = 5;
            else finish_word();
            break;
        case 5:
            if (!hold_word) finish_word();
            break;
        // The two unused state codes lead back to idle with the word cleared.
        default:
            n.spi_state = 0;
            clear_word();
            n.spi_rx_word = 0;
            break;
        }
    }
    // A copy of spi_tx_last one clock late. Together they mark the end of a word for exactly one
    // clock: this bit still 1, spi_tx_last already 0.
    n.spi_word_end = o.spi_tx_last && en;
}

// One clock edge of SPI k. The order of the blocks matters little because they read the snapshot
// `o`, but the pins and the DMA read word near the end use `n` and must come after the code that
// sets it.
void spi_clocked_run(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    SpiRegs& n = a.spi[k];
    if (!vlSymsp->periph.periph_rstn) {
        spi_reset(n, k);
        put_bit(a.spi_sck, k, 0);
        put_bit(a.spi_mosi, k, 0);
        put_bit(a.spi_irq_vec, k, 0);
        put_bit(a.spi_dma_rx_req, k, 0);
        put_bit(a.spi_dma_rx_active, k, 0);
        put_bit(a.spi_dma_tx_req, k, 0);
        put_bit(a.spi_dma_tx_active, k, 0);
        a.spi_dma_rdata[k] = 0;
        return;
    }
    const SpiRegs o = n;  // every right-hand side below is a value before the edge

    const unsigned index = o.spi_reg_index & 7;
    const bool wr = o.spi_reg_strobe && o.spi_reg_write;
    const bool rd = o.spi_reg_strobe && !o.spi_reg_write;
    // APB and DMA accesses both arrive through the register port, so these three decodes cover
    // either source.
    const bool tx_write = wr && index == kTxData;
    const bool rx_read = rd && index == kRxData;
    const bool status_read = rd && index == kStatus;
    n.spi_reg_rdata = rd ? read_register(o, k, index) : 0;
    if (wr) write_register(n, k, index, o.spi_reg_wdata);

    const bool en = o.spi_master_en;
    const bool rx_sel = bit(a.spi_dma_rx_sel, k);
    const bool tx_sel = bit(a.spi_dma_sel, k);
    // The last argument makes the engine hold a finished word while the previous one is unread,
    // but only when DMA serves both directions. Otherwise the new word replaces the old one and
    // the overrun flag is set.
    engine_step(o, n, a.spi_miso_in[k] & 1, o.spi_rx_full && tx_sel && rx_sel);

    // Flags.
    const bool end_point = o.spi_word_end && !o.spi_tx_last;
    // A write wins over a start on the same edge: the engine is then loading the previous value,
    // and the new one must stay pending. While the master is disabled the flag is held at 1, so a
    // word written then is stored but not queued.
    if (!en) n.spi_tx_empty = 1;
    else if (tx_write) n.spi_tx_empty = 0;
    else if (o.spi_start) n.spi_tx_empty = 1;
    if (!en) n.spi_dma_tx_empty = 1;
    else if (tx_write) n.spi_dma_tx_empty = 0;
    else if (o.spi_start) n.spi_dma_tx_empty = 1;

    // spi_start lasts one clock. A write to an idle master raises it on the edge that stores the
    // data, and the engine loads that data one edge later. If a word is pending at the end point,
    // start is raised again with busy still set and done still 0, so done marks the end of a whole
    // run of words. A status read clears done only while nothing is starting.
    if (!en) {
        n.spi_start = n.spi_busy = n.spi_done = 0;
    } else if (!o.spi_busy) {
        if (!o.spi_tx_empty || tx_write) {
            n.spi_start = 1;
            n.spi_busy = 1;
            n.spi_done = 0;
        } else {
            n.spi_start = 0;
            if (status_read) n.spi_done = 0;
        }
    } else if (!end_point) {
        n.spi_start = 0;
        n.spi_done = 0;
    } else if (!o.spi_tx_empty || tx_write) {
        n.spi_start = 1;
    } else {
        n.spi_done = 1;
        n.spi_busy = 0;
    }

    if (!en) {
        n.spi_rx_full = n.spi_rx_overrun = 0;
        n.spi_rx_word = 0;
        n.spi_dma_rx_full = 0;
    } else {
        // A read on the very edge that delivers a word saves the old one: it returns the value
        // from before the edge, so no overrun is flagged, and the full flag stays set for the new
        // word. A new overrun also wins over a status read that would clear the flag.
        const bool overrun = end_point && o.spi_rx_full && !rx_read;
        if (end_point) {
            n.spi_rx_data = o.spi_rx_word;
            n.spi_rx_full = 1;
        } else if (rx_read) {
            n.spi_rx_full = 0;
        }
        if (overrun) n.spi_rx_overrun = 1;
        else if (status_read) n.spi_rx_overrun = 0;
        if (end_point) n.spi_dma_rx_full = 1;
        else if (rx_read) n.spi_dma_rx_full = 0;
    }

    // Slave engine, register side (SPI 0).
    if (k == 0) {
        // Once written, the slave's transmit register stays non-empty until the slave is disabled;
        // nothing here shifts the word out.
        n.spi_slave_tx_empty = !o.spi_slave_en ? 1 : (tx_write ? 0 : o.spi_slave_tx_empty);
        n.spi_slave_en_q = o.spi_slave_en;
        // The select falls two edges after the slave enable is set and then stays 0 until reset,
        // since it can only keep or lose its 1. The event therefore comes from a single falling
        // edge, detected one clock after it.
        n.spi_slave_select_n = o.spi_slave_select_n && !o.spi_slave_en_q;
        n.spi_slave_select_n_q = o.spi_slave_select_n;
        if (!o.spi_slave_en) n.spi_slave_select_event = 0;
        else if (o.spi_slave_select_n_q && !o.spi_slave_select_n) n.spi_slave_select_event = 1;
        else if (status_read && slave_layout(o, k)) n.spi_slave_select_event = 0;
    }

    // Interrupt sources and request.
    const unsigned e = o.spi_irq_enable;
    unsigned src = 0;
    // Source positions follow the status word, not the enable bits: enable bit 4 gates the select
    // event, which is reported as source 6.
    if (o.spi_slave_en) {
        src = (bit(e, 1) & o.spi_slave_tx_empty) << 1 | (bit(e, 4) & o.spi_slave_select_event) << 6;
    } else if (en) {
        src = (bit(e, 0) & o.spi_done) | (bit(e, 1) & o.spi_tx_empty) << 1 | (bit(e, 2) & o.spi_rx_full) << 2 |
              (bit(e, 3) & o.spi_rx_overrun) << 3;
    }
    n.spi_irq_src = src;
    // The summary bit is gathered by spi_group_outputs from the sources registered earlier, so the
    // request follows a flag by two edges: one into spi_irq_src, one into this vector.
    put_bit(a.spi_irq_vec, k, bit(a.spi_irq_any, k));

    put_bit(a.spi_sck, k, n.spi_sck_out);
    put_bit(a.spi_mosi, k, n.spi_mosi_out);

    const serial::PortAfter p = serial::port_arbitrate(
        {o.spi_port_state, o.spi_read_held, o.spi_read_replay, o.spi_pready, o.spi_dma_rx_want, o.spi_dma_tx_want,
         o.spi_reg_rdata},
        a.spi_psel[k], a.apb_pwrite, a.apb_penable, rx_sel, tx_sel);
    n.spi_port_state = p.owner;
    n.spi_port_apb = p.apb;
    n.spi_port_rx_grant = p.rx_grant;
    n.spi_port_tx_grant = p.tx_grant;
    n.spi_read_held = p.read_held;
    n.spi_read_replay = p.read_replay;
    n.spi_pready = p.pready;
    n.spi_prdata = p.prdata;

    // DMA handshakes; the gated ready conditions of the engine that is enabled.
    const unsigned tx_ready = en ? o.spi_dma_tx_empty : (o.spi_slave_en ? o.spi_slave_tx_empty : 0);
    // Only the master reports received words, so with the slave enabled the receive handshake
    // stays in state 0.
    const unsigned rx_ready = en ? o.spi_dma_rx_full : 0;
    // Transmit handshake: ask for a word (0), take it on the grant (1), wait for the register port
    // (2), let the write strobe act (3). State 3 is needed because the strobe clears
    // spi_dma_tx_empty on that edge; state 0 would otherwise still see it set and ask twice.
    // Deselecting the channel abandons the sequence at any point.
    if (!tx_sel) {
        n.spi_dma_tx_state = 0;
        n.spi_dma_tx_want = n.spi_dma_wr_strobe = 0;
        n.spi_dma_tx_word = 0;
        put_bit(a.spi_dma_tx_req, k, 0);
        put_bit(a.spi_dma_tx_active, k, 0);
    } else {
        switch (o.spi_dma_tx_state) {
        case 0:
            n.spi_dma_tx_want = n.spi_dma_wr_strobe = 0;
            put_bit(a.spi_dma_tx_req, k, tx_ready);
            put_bit(a.spi_dma_tx_active, k, tx_ready);
            n.spi_dma_tx_state = tx_ready ? 1 : 0;
            break;
        case 1:
            put_bit(a.spi_dma_tx_active, k, 1);
            if (bit(a.spi_dma_tx_grant, k)) {
                n.spi_dma_tx_word = a.dma_wdata;
                put_bit(a.spi_dma_tx_req, k, 0);
                n.spi_dma_tx_want = 1;
                n.spi_dma_tx_state = 2;
            } else {
                put_bit(a.spi_dma_tx_req, k, 1);
            }
            break;
        case 2:
            put_bit(a.spi_dma_tx_active, k, 1);
            if (o.spi_port_tx_grant) {
                n.spi_dma_wr_strobe = 1;
                n.spi_dma_tx_want = 0;
                n.spi_dma_tx_state = 3;
            } else {
                n.spi_dma_tx_want = 1;
            }
            break;
        default:
            n.spi_dma_tx_want = n.spi_dma_wr_strobe = 0;
            put_bit(a.spi_dma_tx_req, k, 0);
            put_bit(a.spi_dma_tx_active, k, 0);
            n.spi_dma_tx_state = 0;
            break;
        }
    }
    // Receive handshake: wait for a word (0), win the port and strobe a read (1), let the read
    // register load (2), latch the word and wait for the acknowledge (3, 4).
    if (!rx_sel) {
        n.spi_dma_rx_state = 0;
        n.spi_dma_rx_want = n.spi_dma_rd_strobe = 0;
        n.spi_dma_rx_latch = 0;
        put_bit(a.spi_dma_rx_req, k, 0);
        put_bit(a.spi_dma_rx_active, k, 0);
    } else {
        const unsigned acked = bit(a.spi_dma_rx_ack, k);
        switch (o.spi_dma_rx_state) {
        case 0:
            n.spi_dma_rd_strobe = 0;
            n.spi_dma_rx_want = rx_ready;
            put_bit(a.spi_dma_rx_active, k, rx_ready);
            put_bit(a.spi_dma_rx_req, k, 0);
            n.spi_dma_rx_state = rx_ready ? 1 : 0;
            break;
        case 1:
            n.spi_dma_rx_want = 1;
            put_bit(a.spi_dma_rx_active, k, 1);
            if (o.spi_port_rx_grant) {
                n.spi_dma_rd_strobe = 1;
                n.spi_dma_rx_state = 2;
            }
            break;
        case 2:
            n.spi_dma_rx_want = n.spi_dma_rd_strobe = 0;
            put_bit(a.spi_dma_rx_req, k, 1);
            put_bit(a.spi_dma_rx_active, k, 1);
            n.spi_dma_rx_state = 3;
            break;
        case 3:
        case 4:
            // The multiplexer holds the read word in spi_dma_rx_word only while DMA owns the port
            // for reading, so it is latched once, in state 3, and kept through state 4.
            if (o.spi_dma_rx_state == 3) n.spi_dma_rx_latch = o.spi_dma_rx_word;
            put_bit(a.spi_dma_rx_req, k, !acked);
            put_bit(a.spi_dma_rx_active, k, !acked);
            n.spi_dma_rx_state = acked ? 0 : 4;
            break;
        default:
            n.spi_dma_rx_want = n.spi_dma_rd_strobe = 0;
            put_bit(a.spi_dma_rx_req, k, 0);
            put_bit(a.spi_dma_rx_active, k, 0);
            n.spi_dma_rx_state = 0;
            break;
        }
    }
    // This takes the latch after the edge, so an acknowledge already present in state 3 gets the
    // word latched on this same edge. Without an acknowledge the word is 0.
    a.spi_dma_rdata[k] = (rx_sel && bit(a.spi_dma_rx_ack, k)) ? n.spi_dma_rx_latch : 0;
}

void spi_ready(Vtestbench__Syms* __restrict vlSymsp, int k) {
    put_bit(vlSymsp->apb0.spi_pready_vec, k, vlSymsp->apb0.spi[k].spi_pready);
}

// Gathers the two SPI masters' read words, interrupt summaries and interrupt lines: a function of
// their registers and request vector, which only their clocked blocks write.
void spi_group_outputs(Vtestbench_amba_apb0_peripherals& a) {
    // Bit 2 belongs to no SPI master and is kept as it was; bits 0 and 1 are rebuilt.
    CData any = a.spi_irq_any & 4;
    for (int k = 0; k < 2; ++k) {
        a.spi_prdata_vec[k] = a.spi[k].spi_prdata;
        if (a.spi[k].spi_irq_src) any |= static_cast<CData>(1U << k);
        a.spi_irq_lines[k] = bit(a.spi_irq_vec, k) ? a.spi[k].spi_irq_mask : 0;
    }
    a.spi_prdata_vec[2] = 0;
    a.spi_irq_lines[2] = 0;
    a.spi_irq_any = any;
}

}  // namespace

// Register-port multiplexer of SPI k.
void serial::spi_register_port(Vtestbench__Syms* __restrict vlSymsp, int k) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    SpiRegs& u = a.spi[k];
    // Runs after the clocked block, since it needs the new owner, strobes and read word, and sets
    // up the access that the next edge carries out. State 1 is the DMA read, state 2 the DMA
    // write, and the others leave the port to the APB.
    switch (u.spi_port_state) {
    case 1:
        u.spi_reg_write = 0;
        u.spi_reg_index = kRxData;
        u.spi_reg_wdata = 0;
        u.spi_reg_strobe = u.spi_dma_rd_strobe;
        u.spi_dma_rx_word = u.spi_reg_rdata;
        break;
    case 2:
        u.spi_reg_write = 1;
        u.spi_reg_index = kTxData;
        u.spi_reg_wdata = u.spi_dma_tx_word;
        u.spi_reg_strobe = u.spi_dma_wr_strobe;
        u.spi_dma_rx_word = 0;
        break;
    default: {
        const unsigned psel = a.spi_psel[k];
        u.spi_reg_write = a.apb_pwrite;
        u.spi_reg_index = (a.apb_paddr >> 2) & 7;
        u.spi_reg_wdata = a.apb_pwdata;
        // An APB write strobes in the access phase, when penable is 1. A read strobes one phase
        // earlier, because the read word is registered and needs an edge to appear, and only if
        // the APB owns the port; a read that had to be held is strobed by the replay bit.
        u.spi_reg_strobe = (psel & a.apb_pwrite & a.apb_penable) | u.spi_read_replay |
                           (u.spi_port_apb & psel & !a.apb_pwrite & !a.apb_penable);
        u.spi_dma_rx_word = 0;
        break;
    }
    }
}

void serial::spi_settle_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    // Spare positions, which no per-pass block writes (as the UARTs' settle).
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    a.spi_pready_vec |= 4;
    a.spi_prdata_vec[2] = 0;
    a.spi_irq_lines[2] = 0;
    // The gathering comes before the decoder copy at the end, which takes the read words gathered
    // here.
    spi_group_outputs(a);
    for (int k = 0; k < 2; ++k) spi_ready(vlSymsp, k);
    apb_decoder_copy_spi_rdata(vlSymsp);
}

// The blocks in the pass; the activity layer (tools/schedule/designs/spi.sets) skips them.
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__spi0, spi_clocked_run, 0)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__spi1, spi_clocked_run, 1)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__spi0_ready, spi_ready, 0)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _sequent__apb0__spi1_ready, spi_ready, 1)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _multiclk__apb0__spi0_register_port, serial::spi_register_port, 0)
VT_ENTRY(Vtestbench_amba_apb0_peripherals, _multiclk__apb0__spi1_register_port, serial::spi_register_port, 1)

void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__spi_group_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    spi_group_outputs(vlSymsp->apb0);
}

// A copy of the group outputs' read words.
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__spi_rdata_to_decoder(Vtestbench__Syms* __restrict vlSymsp) {
    apb_decoder_copy_spi_rdata(vlSymsp);
}
