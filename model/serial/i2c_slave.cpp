// The I2C slave: register port (owner arbitration, held read, replay, APB ready and DMA
// handshakes stepped in the APB bridge's clocked block; the multiplexer in the access-strobe
// block) and the register block with its line inputs and byte engine, its own step at the
// peripherals' clock (`_sequent__apb0__i2c_slave`, at the end).
#include "Vtestbench__Syms.h"
#include "serial/i2c_slave.h"
#include "apb/irq_mask.h"
#include "serial/serial_bits.h"

namespace {
// The DMA select, grant and acknowledge vectors are all shifted by this amount. i2c_slave_step
// spells the same position as a literal 6 when it forms the DMA read word, so a change here has to
// be made there too.
constexpr unsigned kBit = 6;  // the I2C slave's bit in the DMA peripheral vectors

// Both DMA handshakes at rest: the values of their not-selected paths.
void handshakes_rest(Vtestbench_amba_apb0_peripherals& a) {
    a.i2c_slave_dma_rx_state = 0;
    a.i2c_slave_dma_rx_want = a.i2c_slave_dma_rd_strobe = a.i2c_slave_dma_rx_taken = 0;
    a.i2c_slave_dma_rx_req = a.i2c_slave_dma_rx_active = 0;
    a.i2c_slave_dma_rx_word = 0;
    a.i2c_slave_dma_tx_state = 0;
    a.i2c_slave_dma_tx_want = a.i2c_slave_dma_wr_strobe = a.i2c_slave_dma_tx_written = 0;
    a.i2c_slave_dma_tx_req = a.i2c_slave_dma_tx_active = 0;
    a.i2c_slave_dma_tx_word = 0;
}

// The register port with the APB, ready, with no grant, held read or replay.
void port_with_apb(Vtestbench_amba_apb0_peripherals& a) {
    a.i2c_slave_port_state = 0;
    a.i2c_slave_port_apb = 1;
    a.i2c_slave_port_rx_grant = 0;
    a.i2c_slave_port_tx_grant = 0;
    a.i2c_slave_read_held = 0;
    a.i2c_slave_read_replay = 0;
    a.i2c_slave_pready = 1;
}

}  // namespace

// Resets the bridge-side state alone. The register block and the byte engine have their own reset
// in i2c_slave_reset, which runs at the peripherals' clock, so both are needed to bring the whole
// slave to its start values.
void i2c_slave_port_reset(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    handshakes_rest(a);
    a.i2c_slave_dma_rx_cond = a.i2c_slave_dma_tx_cond = 0;
    port_with_apb(a);
}

namespace {

// Receive handshake: reads register 8 through the port and offers the word to the DMA.
void rx_handshake(Vtestbench_amba_apb0_peripherals& a, bool grant) {
    // Losing the DMA's selection abandons the handshake from whichever state it is in, and the
    // word is cleared with it.
    if (!((a.dma_rx_sel >> kBit) & 1)) {
        a.i2c_slave_dma_rx_state = 0;
        a.i2c_slave_dma_rx_want = a.i2c_slave_dma_rd_strobe = a.i2c_slave_dma_rx_taken = 0;
        a.i2c_slave_dma_rx_req = a.i2c_slave_dma_rx_active = 0;
        a.i2c_slave_dma_rx_word = 0;
        return;
    }
    switch (a.i2c_slave_dma_rx_state) {
    case 1:
        a.i2c_slave_dma_rx_want = 1;
        a.i2c_slave_dma_rx_active = 1;
        a.i2c_slave_dma_rx_req = 0;
        // Until the grant comes, want stays up and the state does not move. The grant is the one
        // registered at an earlier edge, so by now the multiplexer already points at register 8
        // and the strobe falls on the right register.
        if (grant) {
            a.i2c_slave_dma_rd_strobe = 1;
            a.i2c_slave_dma_rx_taken = 1;
            a.i2c_slave_dma_rx_state = 2;
        }
        break;
    case 2:
        a.i2c_slave_dma_rx_want = a.i2c_slave_dma_rd_strobe = a.i2c_slave_dma_rx_taken = 0;
        a.i2c_slave_dma_rx_req = 1;
        a.i2c_slave_dma_rx_active = 1;
        a.i2c_slave_dma_rx_state = 3;
        break;
    case 3:
    case 4:
        // The word is copied once, in state 3. State 4 must not copy again, because the capture
        // follows the port and goes to 0 as soon as the port has another owner, while the DMA may
        // still be waiting to take the word.
        if (a.i2c_slave_dma_rx_state == 3) a.i2c_slave_dma_rx_word = a.i2c_slave_dma_rd_capture;
        if ((a.dma_rx_ack >> kBit) & 1) {
            a.i2c_slave_dma_rx_req = a.i2c_slave_dma_rx_active = 0;
            a.i2c_slave_dma_rx_state = 0;
        } else {
            a.i2c_slave_dma_rx_req = a.i2c_slave_dma_rx_active = 1;
            a.i2c_slave_dma_rx_state = 4;
        }
        break;
    default:  // 0, and 5 to 7 acting as idle
        a.i2c_slave_dma_rd_strobe = a.i2c_slave_dma_rx_taken = 0;
        a.i2c_slave_dma_rx_word = 0;
        a.i2c_slave_dma_rx_state = 0;
        // The active flag does more than report: i2c_slave_step clears dma_rx_ready while it is
        // up, so the byte being fetched does not raise the condition again and start a second
        // transfer once the handshake is back in state 0.
        a.i2c_slave_dma_rx_want = a.i2c_slave_dma_rx_active = a.i2c_slave_dma_rx_cond & 1;
        if (a.i2c_slave_dma_rx_cond & 1) a.i2c_slave_dma_rx_state = 1;
        break;
    }
}

// Transmit handshake: takes a word from the DMA and writes register 7 through the port.
void tx_handshake(Vtestbench_amba_apb0_peripherals& a, bool grant) {
    if (!((a.dma_sel >> kBit) & 1)) {
        a.i2c_slave_dma_tx_state = 0;
        a.i2c_slave_dma_tx_want = a.i2c_slave_dma_wr_strobe = a.i2c_slave_dma_tx_written = 0;
        a.i2c_slave_dma_tx_req = a.i2c_slave_dma_tx_active = 0;
        a.i2c_slave_dma_tx_word = 0;
        return;
    }
    switch (a.i2c_slave_dma_tx_state) {
    case 1:
        a.i2c_slave_dma_tx_active = 1;
        a.i2c_slave_dma_wr_strobe = 0;
        // The DMA's data is taken at the same edge at which its grant is seen, and the request
        // falls with it, so one request yields one word. Only then does want ask for the register
        // port.
        if ((a.dma_tx_grant >> kBit) & 1) {
            a.i2c_slave_dma_tx_word = a.dma_wdata;
            a.i2c_slave_dma_tx_req = 0;
            a.i2c_slave_dma_tx_want = 1;
            a.i2c_slave_dma_tx_state = 2;
        } else {
            a.i2c_slave_dma_tx_req = 1;
            a.i2c_slave_dma_tx_want = 0;
        }
        break;
    case 2:
        a.i2c_slave_dma_tx_req = 0;
        a.i2c_slave_dma_tx_active = 1;
        if (grant) {
            // The strobe lasts one edge: state 3 takes it down again. Held longer, it would write
            // register 7 repeatedly and mark the transmit register full again after the engine had
            // emptied it.
            a.i2c_slave_dma_wr_strobe = 1;
            a.i2c_slave_dma_tx_written = 1;
            a.i2c_slave_dma_tx_want = 0;
            a.i2c_slave_dma_tx_state = 3;
        } else {
            a.i2c_slave_dma_tx_want = 1;
        }
        break;
    case 3:
        a.i2c_slave_dma_tx_want = a.i2c_slave_dma_wr_strobe = a.i2c_slave_dma_tx_written = 0;
        a.i2c_slave_dma_tx_req = a.i2c_slave_dma_tx_active = 0;
        a.i2c_slave_dma_tx_state = 0;
        break;
    default:
        a.i2c_slave_dma_tx_want = a.i2c_slave_dma_wr_strobe = 0;
        // Request and active rise together with the move to state 1, so the DMA sees the request
        // straight after this edge. The active flag also keeps dma_tx_ready down in i2c_slave_step
        // while the word is on its way.
        a.i2c_slave_dma_tx_req = a.i2c_slave_dma_tx_active = a.i2c_slave_dma_tx_cond & 1;
        a.i2c_slave_dma_tx_state = (a.i2c_slave_dma_tx_cond & 1) ? 1 : 0;
        break;
    }
}

}  // namespace

namespace {

// The bridge-side pieces with the slave not selected, neither handshake selected by the DMA, the
// port owned by the APB and no read held: the port stays with the APB, ready, with no grant, held
// read or replay; both handshakes rest (the values of their not-selected paths); only the
// conditions follow the register block.
void port_step_at_rest(Vtestbench_amba_apb0_peripherals& a) {
    // Every member that the full step keeps has to be settled here as well. A new piece of port or
    // handshake state added to i2c_slave_port_step also needs its resting value in this function
    // or in the two helpers it calls.
    handshakes_rest(a);
    const bool en = a.i2c_slave_en & 1;
    // The conditions are refreshed even at rest, because they are registered: when the DMA selects
    // the slave later, the handshakes start from the condition of the edge before.
    a.i2c_slave_dma_rx_cond = en && (a.i2c_slave_dma_rx_ready & 1);
    a.i2c_slave_dma_tx_cond = en && (a.i2c_slave_dma_tx_ready & 1);
    port_with_apb(a);
}

}  // namespace

void i2c_slave_port_step(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    // At rest the short step (a model that runs every block in full takes the full one).
    if (!((a.i2c_slave_psel | a.i2c_slave_port_state | a.i2c_slave_read_held) & 1) &&
        !(a.i2c_slave_port_state & 2) && !(((a.dma_rx_sel | a.dma_sel) >> kBit) & 1) && vt_kept::may_rest(vlSymsp)) {
        // Both bits of the owner are tested, the low one in the combined term and the high one on
        // its own, so a port lent to either handshake takes the full step until it has been handed
        // back.
        port_step_at_rest(a);
        return;
    }
    // The owner arbitration, held read, replay and ready of every register port, from the values
    // before the edge.
    const serial::PortAfter p = serial::port_arbitrate(
        {a.i2c_slave_port_state & 3u, a.i2c_slave_read_held & 1u, a.i2c_slave_read_replay & 1u,
         a.i2c_slave_pready & 1u, a.i2c_slave_dma_rx_want & 1u, a.i2c_slave_dma_tx_want & 1u, a.i2c_slave_reg_rdata},
        a.i2c_slave_psel & 1, a.apb_pwrite & 1, a.apb_penable & 1, (a.dma_rx_sel >> kBit) & 1, (a.dma_sel >> kBit) & 1);
    // The handshakes read the grants and conditions from before the edge.
    rx_handshake(a, a.i2c_slave_port_rx_grant & 1);
    // The arbitration result p is already computed but not stored yet, so the handshakes see the
    // old grants while the arbitration saw the old wants. Storing p first would let a grant be
    // used one edge early, before the multiplexer has switched to the new owner.
    tx_handshake(a, a.i2c_slave_port_tx_grant & 1);
    const bool en = a.i2c_slave_en & 1;
    // Updated after the handshakes have run, which therefore act on a condition one edge later. A
    // receive byte that raises dma_rx_ready first sets the condition here, and the following call
    // moves the handshake from state 0 to state 1.
    a.i2c_slave_dma_rx_cond = en && (a.i2c_slave_dma_rx_ready & 1);
    a.i2c_slave_dma_tx_cond = en && (a.i2c_slave_dma_tx_ready & 1);

    a.i2c_slave_port_state = static_cast<CData>(p.owner);
    a.i2c_slave_port_apb = p.apb;
    a.i2c_slave_port_rx_grant = p.rx_grant;
    a.i2c_slave_port_tx_grant = p.tx_grant;
    a.i2c_slave_read_held = p.read_held;
    a.i2c_slave_read_replay = p.read_replay;
    a.i2c_slave_pready = p.pready;
}

void i2c_slave_register_port(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    // Combinational multiplexer: it keeps no state of its own and must run after
    // i2c_slave_port_step has settled the owner, strobes and replay flag, since the register block
    // acts on these signals at its next step.
    switch (a.i2c_slave_port_state & 3) {
    case 1:
        a.i2c_slave_reg_write = 0;
        a.i2c_slave_reg_index = 8;
        a.i2c_slave_reg_wdata = 0;
        a.i2c_slave_reg_strobe = a.i2c_slave_dma_rd_strobe & 1;
        // The capture follows the register block's read word for as long as the receive handshake
        // owns the port. The word appears only after the block has acted on the strobe, so it is
        // valid later than the strobe itself.
        a.i2c_slave_dma_rd_capture = a.i2c_slave_reg_rdata;
        break;
    case 2:
        a.i2c_slave_reg_write = 1;
        a.i2c_slave_reg_index = 7;
        a.i2c_slave_reg_wdata = a.i2c_slave_dma_tx_word;
        a.i2c_slave_reg_strobe = a.i2c_slave_dma_wr_strobe & 1;
        a.i2c_slave_dma_rd_capture = 0;
        break;
    default: {
        const CData psel = a.i2c_slave_psel & 1, pwrite = a.apb_pwrite & 1, penable = a.apb_penable & 1;
        a.i2c_slave_reg_write = pwrite;
        // Registers are one word apart, so byte address 0x1C gives index 7 and 0x20 gives index 8.
        // Address bits above bit 5 are dropped, and 0x60 therefore reaches register 8 as well.
        a.i2c_slave_reg_index = (a.apb_paddr >> 2) & 0xF;
        a.i2c_slave_reg_wdata = a.apb_pwdata;
        // A write strobes in the access phase, when penable is high, but a read strobes already in
        // the setup phase, because its data has to pass through the clocked reg_rdata before
        // prdata can take it. A read that could not use the port at that time is strobed later by
        // the replay flag.
        a.i2c_slave_reg_strobe = (psel & pwrite & penable) | (a.i2c_slave_read_replay & 1) |
                                 ((a.i2c_slave_port_apb & 1) & psel & !pwrite & !penable);
        a.i2c_slave_dma_rd_capture = 0;
        break;
    }
    }
    const CData strobe = a.i2c_slave_reg_strobe, write = a.i2c_slave_reg_write;
    // These three mark the accesses that have side effects: reading status clears event flags,
    // reading register 8 empties the receive register and writing register 7 fills the transmit
    // register. They are derived from the multiplexed signals, so DMA accesses have the same
    // effects as APB ones.
    a.i2c_slave_status_rd = strobe && !write && a.i2c_slave_reg_index == 0;
    a.i2c_slave_rx_rd = strobe && !write && a.i2c_slave_reg_index == 8;
    a.i2c_slave_tx_wr = strobe && write && a.i2c_slave_reg_index == 7;
}

namespace {

// The byte engine held idle: both lines released, no pulses, no addressing.
void engine_idle(Vtestbench_amba_apb0_peripherals& a) {
    a.i2c_slave_state = 0;
    a.i2c_slave_phase = 1;
    a.i2c_slave_timer = a.i2c_slave_bit_count = 0;
    a.i2c_slave_zeros = a.i2c_slave_ones = a.i2c_slave_bit = 0;
    a.i2c_slave_hdr1 = a.i2c_slave_hdr2 = a.i2c_slave_rs1 = a.i2c_slave_rs2 = a.i2c_slave_data_seen = 0;
    a.i2c_slave_err_pulse = a.i2c_slave_match_pulse = a.i2c_slave_ack_pulse = a.i2c_slave_nack_pulse = 0;
    a.i2c_slave_rx_push = a.i2c_slave_tx_pop = 0;
    a.i2c_slave_count_clear = a.i2c_slave_count_up = a.i2c_slave_count_down = 0;
    a.i2c_slave_cmd_done = 0;
    a.i2c_slave_match1 = a.i2c_slave_match2 = a.i2c_slave_match_gc = 0;
    a.i2c_slave_transmitter = a.i2c_slave_receiver = 0;
    a.i2c_slave_nack_state = 0;
    a.i2c_slave_wait_tx = a.i2c_slave_wait_rx = a.i2c_slave_wait_ack = 0;
    a.i2c_slave_shift = 0;
    // Both lines are open-drain style outputs, where 1 means released, so a disabled or reset
    // slave does not hold the bus.
    a.i2c_slave_sda_o = 1;
    a.i2c_slave_scl_o = 1;
}

// Programmer's registers, flags, filters, DMA conditions and engine: the values of a reset (the
// peripheral reset and command 3 alike).
void register_block_reset(Vtestbench_amba_apb0_peripherals& a) {
    a.i2c_slave_en = a.i2c_slave_count_limit = a.i2c_slave_auto_data_ack = a.i2c_slave_auto_addr_ack = 0;
    a.i2c_slave_gc_en = a.i2c_slave_addr1_en = a.i2c_slave_addr1_10bit = 0;
    a.i2c_slave_addr2_en = a.i2c_slave_addr2_10bit = 0;
    a.i2c_slave_filter_len = a.i2c_slave_filter_en = 0;
    a.i2c_slave_setup_count = a.i2c_slave_hold_count = 0;
    a.i2c_slave_count = 0;
    a.i2c_slave_addr1 = a.i2c_slave_addr2 = 0;
    a.i2c_slave_irq_en = 0;
    a.i2c_slave_irq_mask = irq_mask_reset::kI2cSlave;
    // The synchronisers and line levels start at 0 while the previous levels start at 1. This
    // gives no false START, which needs SCL high, and no false STOP, which needs the previous SDA
    // low.
    a.i2c_slave_sda_s1 = a.i2c_slave_scl_s1 = a.i2c_slave_sda_s2 = a.i2c_slave_scl_s2 = 0;
    a.i2c_slave_sda_hist = a.i2c_slave_scl_hist = 0x3FF;
    a.i2c_slave_sda_filt = a.i2c_slave_scl_filt = a.i2c_slave_sda_filt_q = a.i2c_slave_scl_filt_q = 1;
    a.i2c_slave_sda = a.i2c_slave_scl = 0;
    a.i2c_slave_sda_prev = a.i2c_slave_scl_prev = 1;
    a.i2c_slave_start = a.i2c_slave_stop = 0;
    a.i2c_slave_cmd = a.i2c_slave_cmd_pending = 0;
    a.i2c_slave_tx_data = a.i2c_slave_tx_full = 0;
    a.i2c_slave_tx_empty = 1;
    a.i2c_slave_rx_data = a.i2c_slave_rx_full = 0;
    // count_zero and count_one mirror the counter, so they have to agree with the 0 loaded above
    // until i2c_slave_step recomputes them.
    a.i2c_slave_count_zero = 1;
    a.i2c_slave_count_one = 0;
    a.i2c_slave_err = a.i2c_slave_end = a.i2c_slave_ack_event = a.i2c_slave_nack_event = 0;
    a.i2c_slave_start_idle = a.i2c_slave_start_busy = a.i2c_slave_match_event = 0;
    a.i2c_slave_irq_flags = 0;
    a.i2c_slave_dma_tx_ready = 1;
    a.i2c_slave_dma_rx_ready = 0;
    a.i2c_slave_tx_flushed = a.i2c_slave_rx_flushed = 0;
    engine_idle(a);
    // This must come after engine_idle, which clears the pulse. At the next step the pop finds the
    // transmit register already empty, unless a write arrives then, and a write takes precedence
    // over it. The engine clears the pulse in that same step.
    a.i2c_slave_tx_pop = 1;
}

// Reading has no side effects here; the clearing is done in i2c_slave_step from the decoded read
// flags. Directly after a reset register 0 reads 0x4: only the transmit-empty bit is set, as the
// engine is in state 0 phase 1 and nothing is matched. Indexes 11 to 15 read 0.
IData register_read(const Vtestbench_amba_apb0_peripherals& a, unsigned index) {
    switch (index) {
    case 0: {
        // The direction bit, bit 16, is masked with this, so a transmitter flag counts only while
        // one of the three matches is held.
        const unsigned addressed = (a.i2c_slave_match1 | a.i2c_slave_match2 | a.i2c_slave_match_gc) & 1;
        return (a.i2c_slave_err & 1u) | (a.i2c_slave_end & 1u) << 1 | (a.i2c_slave_tx_empty & 1u) << 2 |
               (a.i2c_slave_rx_full & 1u) << 3 | !(a.i2c_slave_state == 0 && a.i2c_slave_phase == 1) << 4 |
               ((a.i2c_slave_wait_tx | a.i2c_slave_wait_rx | a.i2c_slave_wait_ack) & 1u) << 5 |
               (a.i2c_slave_cmd & 0xFu) << 6 | (a.i2c_slave_nack_state & 1u) << 10 |
               (a.i2c_slave_ack_event & 1u) << 11 | (a.i2c_slave_nack_event & 1u) << 12 |
               (a.i2c_slave_start_idle & 1u) << 13 | (a.i2c_slave_start_busy & 1u) << 14 | addressed << 15 |
               (addressed & a.i2c_slave_transmitter & 1u) << 16 | (a.i2c_slave_match_gc & 1u) << 17 |
               (a.i2c_slave_match1 & 1u) << 18 | (a.i2c_slave_match2 & 1u) << 19;
    }
    case 1:
        return (a.i2c_slave_en & 1u) | (a.i2c_slave_count_limit & 1u) << 1 | (a.i2c_slave_auto_data_ack & 1u) << 2 |
               (a.i2c_slave_auto_addr_ack & 1u) << 3 | (a.i2c_slave_gc_en & 1u) << 4 |
               (a.i2c_slave_addr1_en & 1u) << 5 | (a.i2c_slave_addr1_10bit & 1u) << 6 |
               (a.i2c_slave_addr2_en & 1u) << 7 | (a.i2c_slave_addr2_10bit & 1u) << 8;
    case 2: return a.i2c_slave_cmd & 0xFu;
    case 3: return a.i2c_slave_filter_len & 0xFu;
    case 4: return a.i2c_slave_setup_count | static_cast<IData>(a.i2c_slave_hold_count) << 8;
    case 5: return a.i2c_slave_count;
    case 6: return (a.i2c_slave_addr1 & 0x3FFu) | (a.i2c_slave_addr2 & 0x3FFu) << 16;
    case 7: return a.i2c_slave_tx_data;
    case 8: return a.i2c_slave_rx_data;
    case 9: return a.i2c_slave_irq_en;
    case 10: return irq_mask_read(a.i2c_slave_irq_mask);
    default: return 0;
    }
}

// One line's synchroniser and glitch filter; returns nothing, updates the line's registers.
void input_line(bool en, bool pin, unsigned filter_len, CData& s1, CData& s2, SData& hist, CData& filt, CData& filt_q,
                CData& line, CData& prev) {
    const CData s1_old = s1, filt_old = filt, line_old = line;
    // While the slave is disabled a released line is fed in instead of the pin, so traffic that
    // went by in that time leaves no half-seen edge behind when the slave is enabled.
    s1 = en ? pin : 1;
    s2 = s1_old;
    if (filter_len == 0) {
        hist = 0x3FF;
        filt = 1;
        filt_q = 1;
        line = s2;
    } else {
        // The history takes the sample just moved into s2. The filtered level changes only when
        // the newest n samples agree and otherwise keeps its value. With length 3 the mask is 7: a
        // low pulse of two samples gives 6, 4, 1, 3, 7, which is never 0, so the line stays high.
        hist = static_cast<SData>(((hist << 1) | (s2 & 1)) & 0x3FF);
        // The length field goes up to 15 but the history holds 10 samples, so lengths 11 to 15 act
        // like 10. A wider mask would test bits that are always 0 and the line could not go high
        // again.
        const unsigned n = filter_len > 10 ? 10 : filter_len;
        const unsigned m = (1u << n) - 1;
        if ((hist & m) == m) filt = 1;
        else if ((hist & m) == 0) filt = 0;
        filt_q = filt_old;
        line = filt_q;
    }
    prev = en ? line_old : 1;
}


// What the byte engine reads of the register block and the line inputs, as before the edge.
struct EngineInputs {
    bool sda, scl, start, stop;
    bool count_limit, auto_data_ack, auto_addr_ack, gc_en, addr1_en, addr1_10bit, addr2_en, addr2_10bit;
    unsigned addr1, addr2, setup_count, hold_count;
    unsigned cmd;  // the pending command, 0 when none
    unsigned tx_data;
    bool tx_full, rx_full, count_zero, count_one;
};

// Has to be called before i2c_slave_step changes the register block, which runs ahead of the
// engine in the same step. Reading the members directly in the engine would make it act on a
// register write or a line change one edge early.
EngineInputs engine_inputs(const Vtestbench_amba_apb0_peripherals& a) {
    EngineInputs in;
    in.sda = a.i2c_slave_sda & 1;
    in.scl = a.i2c_slave_scl & 1;
    in.start = a.i2c_slave_start & 1;
    in.stop = a.i2c_slave_stop & 1;
    in.count_limit = a.i2c_slave_count_limit & 1;
    in.auto_data_ack = a.i2c_slave_auto_data_ack & 1;
    in.auto_addr_ack = a.i2c_slave_auto_addr_ack & 1;
    in.gc_en = a.i2c_slave_gc_en & 1;
    in.addr1_en = a.i2c_slave_addr1_en & 1;
    in.addr1_10bit = a.i2c_slave_addr1_10bit & 1;
    in.addr2_en = a.i2c_slave_addr2_en & 1;
    in.addr2_10bit = a.i2c_slave_addr2_10bit & 1;
    in.addr1 = a.i2c_slave_addr1 & 0x3FF;
    in.addr2 = a.i2c_slave_addr2 & 0x3FF;
    in.setup_count = a.i2c_slave_setup_count;
    in.hold_count = a.i2c_slave_hold_count;
    // After the engine reports a command done, the register block clears it at the following step,
    // so the engine still sees the command in its snapshot for one more edge.
    in.cmd = (a.i2c_slave_cmd_pending & 1) ? (a.i2c_slave_cmd & 0xF) : 0;
    in.tx_data = a.i2c_slave_tx_data;
    in.tx_full = a.i2c_slave_tx_full & 1;
    in.rx_full = a.i2c_slave_rx_full & 1;
    in.count_zero = a.i2c_slave_count_zero & 1;
    in.count_one = a.i2c_slave_count_one & 1;
    return in;
}

// One edge of the byte engine (the slave enabled, no reset pending).
void engine_step(Vtestbench_amba_apb0_peripherals& a, const EngineInputs& in) {
    const unsigned st = a.i2c_slave_state, ph = a.i2c_slave_phase;
    // The vote is saved before anything changes. When SCL is seen low, the counters are cleared
    // below and the vote is recomputed to 0 at the end of the step, so this copy is the only place
    // where the finished bit can still be read.
    const bool bit_before = a.i2c_slave_bit & 1;
    // Pulses and wait flags last one edge; per-state clearing of the addressing helpers.
    a.i2c_slave_err_pulse = a.i2c_slave_match_pulse = a.i2c_slave_ack_pulse = a.i2c_slave_nack_pulse = 0;
    a.i2c_slave_rx_push = a.i2c_slave_tx_pop = 0;
    a.i2c_slave_count_clear = a.i2c_slave_count_up = a.i2c_slave_count_down = 0;
    a.i2c_slave_cmd_done = 0;
    a.i2c_slave_wait_tx = a.i2c_slave_wait_rx = a.i2c_slave_wait_ack = 0;
    // The clearing comes ahead of the switch, so a case that sets one of these helpers in this
    // same step wins. The header marks live through states 3 and 4, and the repeated-START marks
    // through state 0 phase 5 and state 1, which is just long enough for the next address byte to
    // use them.
    if (st != 3 && st != 4) a.i2c_slave_hdr1 = a.i2c_slave_hdr2 = 0;
    if (!(st == 0 && ph == 5) && st != 1) a.i2c_slave_rs1 = a.i2c_slave_rs2 = 0;
    if (st == 0 || st == 2 || st == 5 || st == 6) a.i2c_slave_data_seen = 0;
    // Each high period of SCL gets its own vote, because any step with SCL low starts both
    // counters again from 0.
    if (!in.scl) a.i2c_slave_zeros = a.i2c_slave_ones = 0;

    auto go = [&](unsigned s2, unsigned p2) {
        a.i2c_slave_state = static_cast<CData>(s2);
        a.i2c_slave_phase = static_cast<CData>(p2);
    };
    auto release = [&] {
        a.i2c_slave_sda_o = a.i2c_slave_scl_o = 1;
        a.i2c_slave_shift = 0;
        a.i2c_slave_timer = 0;
        a.i2c_slave_bit_count = 0;
        a.i2c_slave_zeros = a.i2c_slave_ones = 0;
    };
    auto drop = [&] {
        a.i2c_slave_match1 = a.i2c_slave_match2 = a.i2c_slave_match_gc = 0;
        a.i2c_slave_transmitter = a.i2c_slave_receiver = 0;
        a.i2c_slave_hdr1 = a.i2c_slave_hdr2 = 0;
    };
    auto error = [&] { a.i2c_slave_err_pulse = 1; };
    auto done = [&] { a.i2c_slave_cmd_done = 1; };
    auto hold = [&] {
        a.i2c_slave_timer = static_cast<CData>(in.hold_count);
        a.i2c_slave_scl_o = 0;
    };
    auto setup = [&] {
        a.i2c_slave_timer = static_cast<CData>(in.setup_count);
        a.i2c_slave_scl_o = 0;
    };
    // Count down; true once the timer is found at 0.
    auto timer_done = [&] {
        // A count of 2 gives two calls that return false (2 to 1, 1 to 0) and a third that returns
        // true, so a phase lasts one step more than its count. A count of 0 passes at the first
        // call.
        if (a.i2c_slave_timer != 0) {
            --a.i2c_slave_timer;
            return false;
        }
        return true;
    };
    auto sample = [&] {
        // Counting stops once either side has 16 samples, which fixes the vote for long clock
        // highs and keeps the counters small. With 10 ones and 3 zeros the bit is 1; a tie gives
        // 0.
        if (!((a.i2c_slave_zeros | a.i2c_slave_ones) & 0x10)) {
            if (in.sda) ++a.i2c_slave_ones; else ++a.i2c_slave_zeros;
        }
    };
    auto shift_in = [&] { a.i2c_slave_shift = static_cast<CData>((a.i2c_slave_shift << 1) | bit_before); };
    // The byte-receive phase (phase 5 of the states that take a byte in, past their START and STOP
    // checks): SCL low shifts the sampled bit in, and after the eighth holds SCL low and goes to phase
    // `after_byte` (true: the byte is in), else back to phase 4 for the next bit; SCL high samples SDA.
    auto receive_bit = [&](unsigned after_byte) {
        if (in.scl) {
            sample();
            return false;
        }
        // Bits arrive most significant first, so each moves the earlier ones up, and after eight
        // the byte stands in place with nothing left of its predecessor.
        shift_in();
        if (a.i2c_slave_bit_count != 7) {
            ++a.i2c_slave_bit_count;
            go(st, 4);
            return false;
        }
        a.i2c_slave_bit_count = 0;
        hold();
        go(st, after_byte);
        return true;
    };
    // Compares what the bus showed during the high period with what the slave drove. It is worked
    // out before the switch, because several cases change sda_o. A slave that released SDA but saw
    // 0 has another device pulling the line.
    const bool own_drive_ok = bit_before == (a.i2c_slave_sda_o & 1);
    // A command ended by the bus: the lines released, the match dropped, an error and the command done.
    auto abort = [&] {
        release();
        drop();
        error();
        done();
    };
    // The phase in which the slave drives SDA (phase 5 of the acknowledge and transmit states, past
    // their START and STOP checks): SCL low holds SCL and goes to `state`'s phase 3 when the slave's
    // own drive was seen on the bus, else leaves the bus (phase 1 of the idle state, then `lost`);
    // SCL high samples SDA.
    auto drive_bit = [&](unsigned state, auto&& lost) {
        // `lost` runs after the move to idle and only tidies up, so a callback passed here must
        // not choose a state itself.
        if (!in.scl) {
            if (own_drive_ok) {
                hold();
                go(state, 3);
            } else {
                go(0, 1);
                lost();
            }
        } else {
            sample();
        }
    };
    auto outputs_released = [&] { a.i2c_slave_sda_o = a.i2c_slave_scl_o = 1; };
    // The read bit of the address sets the direction: a reading master makes the slave the
    // transmitter. Without automatic acknowledge SCL is held low in state 2 phase 6, which
    // stretches the clock until software gives command 1 or 2.
    auto ack_path = [&](bool read) {
        a.i2c_slave_match_pulse = 1;
        a.i2c_slave_transmitter = read;
        a.i2c_slave_receiver = !read;
        a.i2c_slave_scl_o = 0;
        if (in.auto_addr_ack) {
            a.i2c_slave_sda_o = 0;
            setup();
            go(2, 2);
        } else {
            a.i2c_slave_sda_o = 1;
            a.i2c_slave_timer = 0;
            a.i2c_slave_wait_ack = 1;
            go(2, 6);
        }
    };
    auto ack_data = [&] {
        a.i2c_slave_sda_o = 0;
        setup();
        go(8, 2);
    };
    auto load_tx = [&] {
        // The top bit goes out at once and the other seven wait in the shifter. For 0xA5 SDA
        // becomes 1 and the shifter holds 0x4A, whose bit 7 is the next bit to send. The pop pulse
        // empties the transmit register at the next step.
        a.i2c_slave_shift = static_cast<CData>(in.tx_data << 1);
        a.i2c_slave_sda_o = (in.tx_data >> 7) & 1;
        a.i2c_slave_tx_pop = 1;
        setup();
        go(5, 2);
    };
    auto data_decision = [&] {
        // The order of the tests matters. Manual mode waits in state 8 whatever the counter says;
        // otherwise a pending command beats the counter; and only then does the count limit
        // decide. With the limit on and a latched count of 2 the byte is acknowledged, while at 1
        // or 0 it is not.
        if (!(a.i2c_slave_ack_auto_l & 1)) {
            a.i2c_slave_sda_o = 1;
            a.i2c_slave_scl_o = 0;
            a.i2c_slave_timer = 0;
            go(8, 0);
        } else if (in.cmd == 1) {
            ack_data();
            done();
        } else if (in.cmd == 2) {
            release();
            go(0, 1);
            done();
        } else if (!(a.i2c_slave_count_limit_l & 1) || !(a.i2c_slave_count_low_l & 1)) {
            ack_data();
        } else {
            // Leaving SDA released is the not-acknowledge. The match and direction are kept on
            // purpose of the STOP that follows: i2c_slave_step sets the end flag only if a
            // direction is still held when that STOP arrives.
            release();
            go(0, 1);
        }
    };

    // Phases stay below 8, so state times 8 plus phase is a distinct label for each pair; state 5
    // phase 3, for example, is 43.
    switch (st * 8 + ph) {
    case 0 * 8 + 1:
        if (in.start) {
            // START ends any command still pending, so a command given for an earlier transfer is
            // not applied to the new one.
            go(0, 5);
            done();
            a.i2c_slave_match1 = a.i2c_slave_match2 = a.i2c_slave_match_gc = 0;
        } else if (in.stop) {
            drop();
        }
        outputs_released();
        break;
    case 0 * 8 + 5:
        if (in.stop) {
            go(0, 1);
            drop();
            a.i2c_slave_rs1 = a.i2c_slave_rs2 = 0;
        } else if (!in.scl) {
            go(1, 4);
        }
        outputs_released();
        break;
    case 1 * 8 + 4:
    case 4 * 8 + 4:
    case 6 * 8 + 4:
    case 7 * 8 + 4:
        if (in.scl) {
            go(st, 5);
            sample();
        }
        outputs_released();
        break;
    case 1 * 8 + 5:
        if (in.stop) {
            go(0, 1);
            release();
            drop();
            done();
            a.i2c_slave_rs1 = a.i2c_slave_rs2 = a.i2c_slave_data_seen = 0;
        } else if (in.start) {
            // A START inside an address byte restarts reception at state 0 phase 5 instead of
            // going idle, because the START that begins the new address has already been seen.
            if ((a.i2c_slave_transmitter | a.i2c_slave_receiver) & 1) error();
            go(0, 5);
            release();
            drop();
            a.i2c_slave_rs1 = a.i2c_slave_rs2 = a.i2c_slave_data_seen = 0;
        } else {
            receive_bit(3);
        }
        break;
    case 1 * 8 + 3:
        if (timer_done()) {
            const unsigned b = a.i2c_slave_shift;
            const bool read = b & 1;
            const bool rs1 = a.i2c_slave_rs1 & 1, rs2 = a.i2c_slave_rs2 & 1;
            // The value 0x1E in the top five bits is the 10-bit address header. Other bytes are
            // compared as 7-bit addresses: 0xA0 is address 0x50 with a write. Address 1 goes
            // before address 2, and both before the general call, so at most one match flag is
            // set.
            if ((b >> 3) != 0x1E) {
                const bool m1 = in.addr1_en && !in.addr1_10bit && (b >> 1) == (in.addr1 & 0x7F);
                const bool m2 = !m1 && in.addr2_en && !in.addr2_10bit && (b >> 1) == (in.addr2 & 0x7F);
                const bool gc = !m1 && !m2 && in.gc_en && b == 0;
                if (m1 || m2 || gc) {
                    a.i2c_slave_match1 = m1;
                    a.i2c_slave_match2 = m2;
                    a.i2c_slave_match_gc = gc;
                    ack_path(read);
                } else {
                    go(0, 1);
                    release();
                    drop();
                }
            } else {
                // The header carries the two high address bits. For address 0x2A5 the write header
                // is 0xF4, where (0xF4 >> 1) & 3 is 2 and equals 0x2A5 >> 8; the low byte 0xA5 is
                // compared later, in state 4.
                const bool h1 = in.addr1_en && in.addr1_10bit && ((b >> 1) & 3) == (in.addr1 >> 8);
                const bool h2 = !h1 && in.addr2_en && in.addr2_10bit && ((b >> 1) & 3) == (in.addr2 >> 8);
                if ((h1 || h2) && !read) {
                    a.i2c_slave_hdr1 = h1;
                    a.i2c_slave_hdr2 = h2;
                    // Half an address is no match yet, so direction and match flags stay clear
                    // while the header is acknowledged and only the header marks carry over.
                    a.i2c_slave_transmitter = a.i2c_slave_receiver = 0;
                    a.i2c_slave_match1 = a.i2c_slave_match2 = a.i2c_slave_match_gc = 0;
                    a.i2c_slave_sda_o = 0;
                    setup();
                    go(3, 2);
                } else if ((h1 && rs1) || (h2 && rs2)) {
                    a.i2c_slave_match1 = h1;
                    a.i2c_slave_match2 = h2;
                    a.i2c_slave_match_gc = 0;
                    ack_path(true);
                } else {
                    go(0, 1);
                    release();
                    drop();
                }
            }
            a.i2c_slave_rs1 = a.i2c_slave_rs2 = 0;
        }
        break;
    case 2 * 8 + 6:
        if (in.cmd == 1) {
            a.i2c_slave_sda_o = 0;
            setup();
            go(2, 2);
            done();
        } else if (in.cmd == 2) {
            go(0, 1);
            release();
            drop();
            done();
        } else {
            a.i2c_slave_wait_ack = 1;
            a.i2c_slave_scl_o = 0;
        }
        break;
    case 2 * 8 + 2:
    case 3 * 8 + 2:
    case 5 * 8 + 2:
    case 8 * 8 + 2:
        // SDA was already set when the timer was loaded, so it is stable for the setup time before
        // SCL is released.
        if (timer_done()) {
            a.i2c_slave_scl_o = 1;
            go(st, 4);
        }
        break;
    case 2 * 8 + 4:
    case 3 * 8 + 4:
    case 5 * 8 + 4:
    case 8 * 8 + 4:
        // Releasing SCL does not mean that it is high: the filtered level arrives some edges
        // later, and another device may hold the line low. Sampling before that would vote on the
        // low period.
        if (in.scl) go(st, 5);
        break;
    case 2 * 8 + 5:
    case 8 * 8 + 5:
        if (in.start || in.stop) {
            go(0, in.start ? 5 : 1);
            abort();
            if (st == 8) a.i2c_slave_data_seen = 0;
        } else {
            drive_bit(st, abort);
        }
        break;
    case 2 * 8 + 3:
        if (timer_done()) {
            if (a.i2c_slave_receiver & 1) {
                a.i2c_slave_sda_o = a.i2c_slave_scl_o = 1;
                a.i2c_slave_shift = 0;
                go(7, 4);
                // With the count limit on, the counter is a budget set by software and must
                // survive the address phase. With it off, it counts the bytes of this transfer and
                // starts from 0.
                if (!in.count_limit) a.i2c_slave_count_clear = 1;
            } else if (a.i2c_slave_transmitter & 1) {
                a.i2c_slave_nack_state = 0;
                if (!in.count_limit) a.i2c_slave_count_clear = 1;
                // If a byte is waiting it goes out directly; otherwise SCL stays low in state 5
                // phase 0, so the master cannot clock out data that is not there yet.
                if (in.tx_full) {
                    load_tx();
                } else {
                    a.i2c_slave_scl_o = 0;
                    a.i2c_slave_wait_tx = 1;
                    go(5, 0);
                }
            } else {
                go(0, 1);
                release();
                drop();
                done();
            }
        }
        break;
    case 3 * 8 + 5:
        if (in.start || in.stop) {
            go(0, in.start ? 5 : 1);
            release();
            a.i2c_slave_hdr1 = a.i2c_slave_hdr2 = 0;
        } else {
            drive_bit(3, [&] {
                release();
                a.i2c_slave_hdr1 = a.i2c_slave_hdr2 = 0;
            });
        }
        break;
    case 3 * 8 + 3:
        if (timer_done()) {
            a.i2c_slave_sda_o = a.i2c_slave_scl_o = 1;
            a.i2c_slave_shift = 0;
            go(4, 4);
        }
        break;
    case 4 * 8 + 5:
        if (in.stop || in.start) {
            go(0, in.start ? 5 : 1);
            release();
            drop();
            a.i2c_slave_data_seen = 0;
        } else {
            receive_bit(3);
        }
        break;
    case 4 * 8 + 3:
        if (timer_done()) {
            const unsigned b = a.i2c_slave_shift;
            // Only the low eight bits are compared here, as the header mark already stands for the
            // high two. The enable and width bits are tested again because software may have
            // changed them since the header.
            const bool m1 = (a.i2c_slave_hdr1 & 1) && in.addr1_en && in.addr1_10bit && b == (in.addr1 & 0xFF);
            const bool m2 = !m1 && (a.i2c_slave_hdr2 & 1) && in.addr2_en && in.addr2_10bit && b == (in.addr2 & 0xFF);
            if (m1 || m2) {
                a.i2c_slave_match1 = m1;
                a.i2c_slave_match2 = m2;
                a.i2c_slave_match_gc = 0;
                ack_path(false);
            } else {
                go(0, 1);
                release();
                drop();
            }
            a.i2c_slave_hdr1 = a.i2c_slave_hdr2 = 0;
            a.i2c_slave_transmitter = 0;
            a.i2c_slave_data_seen = 0;
            if (m1 || m2) a.i2c_slave_receiver = 1;
        }
        break;
    case 5 * 8 + 0:
        // Command 2 leaves the transfer at once, without waiting for the timer. Loading the next
        // byte does wait for it, because this phase also carries the hold time that follows the
        // master's acknowledge.
        if (in.cmd == 2) {
            go(0, 1);
            release();
            drop();
            done();
        } else if (in.cmd == 1) {
            done();
            a.i2c_slave_shift = 0;
            a.i2c_slave_scl_o = 0;
        } else if (timer_done()) {
            if (in.tx_full) {
                load_tx();
            } else {
                a.i2c_slave_scl_o = 0;
                a.i2c_slave_wait_tx = 1;
            }
        }
        break;
    case 5 * 8 + 5:
        if (in.start || in.stop) {
            // broken off after the byte's first bit: the count as it stood, before release clears it
            const bool mid_byte = a.i2c_slave_bit_count != 0;
            go(0, in.start ? 5 : 1);
            release();
            drop();
            if (mid_byte) error();
            // A START on a byte boundary is a normal repeated START: it raises no error and leaves
            // a pending command alone.
            if (in.stop || mid_byte) done();
        } else {
            drive_bit(5, abort);
        }
        break;
    case 5 * 8 + 3:
        if (timer_done()) {
            // After the eighth bit SDA must be released, or the slave would answer its own byte in
            // the acknowledge slot that belongs to the master. The byte is counted here, whatever
            // that answer turns out to be.
            if (a.i2c_slave_bit_count == 7) {
                a.i2c_slave_bit_count = 0;
                a.i2c_slave_sda_o = a.i2c_slave_scl_o = 1;
                if (in.count_limit) a.i2c_slave_count_down = 1; else a.i2c_slave_count_up = 1;
                go(6, 4);
            } else {
                ++a.i2c_slave_bit_count;
                a.i2c_slave_sda_o = (a.i2c_slave_shift >> 7) & 1;
                a.i2c_slave_shift = static_cast<CData>(a.i2c_slave_shift << 1);
                setup();
                go(5, 2);
            }
        }
        break;
    case 6 * 8 + 5:
        if (in.start || in.stop) {
            go(0, in.start ? 5 : 1);
            abort();
        } else if (!in.scl) {
            // SDA low in the ninth bit is an acknowledge and leads on to the next byte. A high one
            // ends the transmission, but match and direction are kept, so the coming STOP still
            // sets the end flag.
            a.i2c_slave_nack_state = bit_before;
            if (!bit_before) {
                a.i2c_slave_ack_pulse = 1;
                hold();
                go(5, 0);
            } else {
                a.i2c_slave_nack_pulse = 1;
                release();
                go(0, 1);
            }
        } else {
            sample();
        }
        break;
    case 7 * 8 + 5:
        if (in.stop) {
            go(0, 1);
            // The bit count has to be read before release clears it. At 0 the STOP falls on a byte
            // boundary, and anything else means a byte was cut short.
            if (a.i2c_slave_bit_count != 0) error();
            release();
            drop();
            done();
            a.i2c_slave_data_seen = 0;
        } else if (in.start) {
            if (a.i2c_slave_bit_count == 0) {
                const bool seen = a.i2c_slave_data_seen & 1;
                // The marks must be taken before drop clears the matches. They are set only when
                // no data byte has come since the address, which is the pattern of a 10-bit read:
                // write header, low byte, repeated START, read header.
                a.i2c_slave_rs1 = (a.i2c_slave_match1 & 1) && !seen;
                a.i2c_slave_rs2 = !(a.i2c_slave_rs1 & 1) && (a.i2c_slave_match2 & 1) && !seen;
                go(0, 5);
                release();
                drop();
            } else {
                go(0, 5);
                abort();
                a.i2c_slave_rs1 = a.i2c_slave_rs2 = a.i2c_slave_data_seen = 0;
            }
        } else if (receive_bit(0)) {
            a.i2c_slave_wait_rx = 1;
        }
        break;
    case 7 * 8 + 0:
        // While the previous byte is still unread SCL stays low, so the new byte is not lost. The
        // hold timer keeps running meanwhile, so that time is not added again after the read.
        if (in.rx_full) {
            a.i2c_slave_scl_o = 0;
            a.i2c_slave_wait_rx = 1;
            if (a.i2c_slave_timer != 0) --a.i2c_slave_timer;
        } else {
            a.i2c_slave_rx_push = 1;
            a.i2c_slave_data_seen = 1;
            if (in.count_limit) a.i2c_slave_count_down = 1; else a.i2c_slave_count_up = 1;
            // The settings are latched with the push because the decision may come several steps
            // later, after the count pulse has changed the counter or software has rewritten the
            // control register. The byte is then judged by the count that stood before it.
            a.i2c_slave_ack_auto_l = in.auto_data_ack;
            a.i2c_slave_count_limit_l = in.count_limit;
            a.i2c_slave_count_low_l = in.count_zero || in.count_one;
            if (timer_done()) data_decision(); else go(7, 3);
        }
        break;
    case 7 * 8 + 3:
        if (timer_done()) data_decision();
        break;
    case 8 * 8 + 0:
        // Manual acknowledge of a data byte: SCL stays low until software gives command 1 to
        // acknowledge and go on, or command 2 to let SDA stay high and leave.
        if (in.cmd == 1) {
            ack_data();
            done();
        } else if (in.cmd == 2) {
            go(0, 1);
            release();
            done();
        } else {
            a.i2c_slave_wait_ack = 1;
            a.i2c_slave_scl_o = 0;
        }
        break;
    case 8 * 8 + 3:
        if (timer_done()) {
            // The slave gives up SDA after the hold time and returns to the receive state for the
            // next byte, with the match still held.
            a.i2c_slave_sda_o = a.i2c_slave_scl_o = 1;
            go(7, 4);
        }
        break;
    default:
        break;
    }
    // Runs after every case, so the vote includes a sample taken in this step and is ready as
    // bit_before at the next one.
    a.i2c_slave_bit = a.i2c_slave_zeros < a.i2c_slave_ones;
}

}  // namespace

void i2c_slave_reset(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    register_block_reset(a);
    a.i2c_slave_irq = 0;
    a.i2c_slave_reg_rdata = 0;
    a.i2c_slave_prdata = 0;
    a.i2c_slave_dma_rdata = 0;
    // Copied after the register block reset has released both engine outputs, so the pins are
    // released at the same step.
    a.i2c_slave_sda_out = a.i2c_slave_sda_o;
    a.i2c_slave_scl_out = a.i2c_slave_scl_o;
}

// The order of the parts carries meaning. Old values are copied first, the register block then
// consumes the pulses the engine raised at the previous step, and the engine runs last and raises
// new ones. Moving the engine up would make its pulses act in the step that raised them.
void i2c_slave_step(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const Vtestbench* t = vlSymsp->TOPp;
    // Values before the edge.
    const bool en = a.i2c_slave_en & 1;
    const CData irq_en = a.i2c_slave_irq_en;
    const CData flags_before = a.i2c_slave_irq_flags;
    const bool strobe = a.i2c_slave_reg_strobe & 1;
    const bool write = strobe && (a.i2c_slave_reg_write & 1);
    const bool read = strobe && !(a.i2c_slave_reg_write & 1);
    const unsigned index = a.i2c_slave_reg_index & 0xF;
    const IData d = a.i2c_slave_reg_wdata;
    const bool status_rd = a.i2c_slave_status_rd & 1, rx_rd = a.i2c_slave_rx_rd & 1, tx_wr = a.i2c_slave_tx_wr & 1;
    // A finished engine command and a completed flush both clear the command register, one step
    // after they happened.
    const bool flushed = (a.i2c_slave_cmd_done | a.i2c_slave_tx_flushed | a.i2c_slave_rx_flushed) & 1;
    const unsigned cmd = a.i2c_slave_cmd_pending ? (a.i2c_slave_cmd & 0xF) : 0;
    const bool addressed_dir = (a.i2c_slave_transmitter | a.i2c_slave_receiver) & 1;
    const bool start = a.i2c_slave_start & 1, stop = a.i2c_slave_stop & 1;
    const bool err_pulse = a.i2c_slave_err_pulse & 1;
    const EngineInputs in = engine_inputs(a);

    // APB read word and register-port read data, from the values before the edge.
    a.i2c_slave_prdata =
        ((a.i2c_slave_psel & 1) && !(a.apb_pwrite & 1) && !(a.i2c_slave_pready & 1)) ? a.i2c_slave_reg_rdata : 0;
    // prdata has just taken the previous reg_rdata, so the order of these two assignments matters.
    // A read strobe loads the word here, and prdata passes it on at the next step if ready is
    // still low then. Without a read strobe the word returns to 0.
    a.i2c_slave_reg_rdata = read ? register_read(a, index) : 0;
    a.i2c_slave_dma_rdata =
        ((a.dma_rx_sel >> 6) & (a.dma_rx_ack >> 6) & 1) ? a.i2c_slave_dma_rx_word : 0;
    // The interrupt line follows the flags one step late, since it is taken from their values
    // before this edge.
    a.i2c_slave_irq = flags_before != 0;

    // Command 3: everything back to its reset values at this edge, the command cleared.
    if (cmd == 3) {
        register_block_reset(a);
        a.i2c_slave_sda_out = a.i2c_slave_sda_o;
        a.i2c_slave_scl_out = a.i2c_slave_scl_o;
        return;
    }

    // Input path and START/STOP.
    a.i2c_slave_start = (a.i2c_slave_scl_prev & a.i2c_slave_scl & a.i2c_slave_sda_prev & !a.i2c_slave_sda) & 1;
    a.i2c_slave_stop = (a.i2c_slave_scl_prev & a.i2c_slave_scl & !a.i2c_slave_sda_prev & a.i2c_slave_sda) & 1;
    const unsigned flen = a.i2c_slave_filter_len & 0xF;
    // SCL and SDA go through equal paths with the same filter length. A different delay on one of
    // them could turn an ordinary data change into a START or STOP.
    input_line(en, t->i2c_slave_scl_in & 1, flen, a.i2c_slave_scl_s1, a.i2c_slave_scl_s2, a.i2c_slave_scl_hist,
               a.i2c_slave_scl_filt, a.i2c_slave_scl_filt_q, a.i2c_slave_scl, a.i2c_slave_scl_prev);
    input_line(en, t->i2c_slave_sda_in & 1, flen, a.i2c_slave_sda_s1, a.i2c_slave_sda_s2, a.i2c_slave_sda_hist,
               a.i2c_slave_sda_filt, a.i2c_slave_sda_filt_q, a.i2c_slave_sda, a.i2c_slave_sda_prev);

    // Register writes.
    if (write) {
        // Registers 2, 5 and 7 are handled further down, where a write competes with the engine's
        // pulses. Writes to status and to the receive register do nothing. A changed enable bit
        // reaches the engine at the next step, because en was read beforehand.
        switch (index) {
        case 1:
            a.i2c_slave_en = d & 1;
            a.i2c_slave_count_limit = (d >> 1) & 1;
            a.i2c_slave_auto_data_ack = (d >> 2) & 1;
            a.i2c_slave_auto_addr_ack = (d >> 3) & 1;
            a.i2c_slave_gc_en = (d >> 4) & 1;
            a.i2c_slave_addr1_en = (d >> 5) & 1;
            a.i2c_slave_addr1_10bit = (d >> 6) & 1;
            a.i2c_slave_addr2_en = (d >> 7) & 1;
            a.i2c_slave_addr2_10bit = (d >> 8) & 1;
            break;
        case 3:
            a.i2c_slave_filter_len = d & 0xF;
            a.i2c_slave_filter_en = (d & 0xF) != 0;
            break;
        case 4:
            a.i2c_slave_setup_count = d & 0xFF;
            a.i2c_slave_hold_count = (d >> 8) & 0xFF;
            break;
        case 6:
            a.i2c_slave_addr1 = d & 0x3FF;
            a.i2c_slave_addr2 = (d >> 16) & 0x3FF;
            break;
        case 9: a.i2c_slave_irq_en = d & 0xFF; break;
        case 10: a.i2c_slave_irq_mask = irq_mask_write(d); break;
        default: break;
        }
    }

    // Commands.
    if (write && index == 2) {
        const unsigned c = d & 0xF;
        // A new command from 1 to 5 wins even when the old one finishes at the same step, so it is
        // not lost. Writing 0 cancels a pending command, and 6 to 15 are ignored apart from
        // letting a finished command clear.
        if (c >= 1 && c <= 5) {
            a.i2c_slave_cmd = static_cast<CData>(c);
            a.i2c_slave_cmd_pending = 1;
        } else if (c == 0 || flushed) {
            a.i2c_slave_cmd = 0;
            a.i2c_slave_cmd_pending = 0;
        }
    } else if (flushed) {
        a.i2c_slave_cmd = 0;
        a.i2c_slave_cmd_pending = 0;
    }

    // Transmit register.
    a.i2c_slave_tx_flushed = 0;
    // A flush goes before a write and a write before the engine's pop. If a new byte is written at
    // the step in which the old one is popped, the register therefore stays full with the new
    // byte.
    if (cmd == 4) {
        a.i2c_slave_tx_data = 0;
        a.i2c_slave_tx_full = 0;
        a.i2c_slave_tx_empty = 1;
        a.i2c_slave_tx_flushed = 1;
    } else if (tx_wr) {
        a.i2c_slave_tx_data = d & 0xFF;
        a.i2c_slave_tx_full = 1;
        a.i2c_slave_tx_empty = 0;
    } else if (a.i2c_slave_tx_pop & 1) {
        a.i2c_slave_tx_full = 0;
        a.i2c_slave_tx_empty = 1;
    }
    // Receive register.
    a.i2c_slave_rx_flushed = 0;
    if (cmd == 5) {
        a.i2c_slave_rx_data = 0;
        a.i2c_slave_rx_full = 0;
        a.i2c_slave_rx_flushed = 1;
    } else if (a.i2c_slave_rx_push & 1) {
        // The push goes before the read, so a byte that arrives while the previous one is being
        // read leaves the register marked full. A read clears the mark only; the data stays
        // readable until the next push or flush.
        a.i2c_slave_rx_data = a.i2c_slave_shift;
        a.i2c_slave_rx_full = 1;
    } else if (rx_rd) {
        a.i2c_slave_rx_full = 0;
    }
    // DMA conditions (the handshakes' activity counts as their access under way).
    if (!en) {
        // A disabled slave shows the empty-register conditions: room to transmit and nothing
        // received. The handshakes still do not start, because the port step combines these with
        // the enable bit.
        a.i2c_slave_dma_tx_ready = 1;
        a.i2c_slave_dma_rx_ready = 0;
    } else {
        // A write or a running handshake takes the condition down, and it returns only when the
        // engine pops the byte or a flush empties the register. One empty register thus asks for
        // one word.
        if (tx_wr || (a.i2c_slave_dma_tx_active & 1)) a.i2c_slave_dma_tx_ready = 0;
        else if (cmd == 4 || (a.i2c_slave_tx_pop & 1)) a.i2c_slave_dma_tx_ready = 1;
        if (a.i2c_slave_rx_push & 1) a.i2c_slave_dma_rx_ready = 1;
        else if (rx_rd || (a.i2c_slave_dma_rx_active & 1)) a.i2c_slave_dma_rx_ready = 0;
    }
    // Byte counter.
    if (write && index == 5) a.i2c_slave_count = static_cast<SData>(d);
    else if (a.i2c_slave_count_clear & 1) a.i2c_slave_count = 0;
    else if (a.i2c_slave_count_up & 1) { if (a.i2c_slave_count != 0xFFFF) ++a.i2c_slave_count; }
    else if ((a.i2c_slave_count_down & 1) && a.i2c_slave_count != 0) --a.i2c_slave_count;
    // Recomputed after the counter has settled. A register write goes before the engine's pulses,
    // and the counter stops at 0xFFFF going up and at 0 going down instead of wrapping. The engine
    // reads both mirrors at the next step.
    a.i2c_slave_count_zero = a.i2c_slave_count == 0;
    a.i2c_slave_count_one = a.i2c_slave_count == 1;
    // Status flags.
    if (err_pulse) a.i2c_slave_err = 1;
    else if (status_rd) a.i2c_slave_err = 0;
    // An error or STOP ends a transfer only if the slave had a direction, judged before this edge,
    // because the engine may drop it in this very step. Setting goes before clearing, so a status
    // read at the same moment does not swallow the event.
    if ((err_pulse || stop) && addressed_dir) a.i2c_slave_end = 1;
    else if (!err_pulse && !stop && (status_rd || tx_wr)) a.i2c_slave_end = 0;
    if (a.i2c_slave_ack_pulse & 1) a.i2c_slave_ack_event = 1;
    else if (status_rd) a.i2c_slave_ack_event = 0;
    if (a.i2c_slave_nack_pulse & 1) a.i2c_slave_nack_event = 1;
    else if (status_rd) a.i2c_slave_nack_event = 0;
    if (a.i2c_slave_match_pulse & 1) a.i2c_slave_match_event = 1;
    else if (status_rd) a.i2c_slave_match_event = 0;
    if (start) {
        // A START while a direction is held is a repeated START within this slave's transfer and
        // gets a flag of its own; other STARTs on the bus set the idle one.
        if (addressed_dir) a.i2c_slave_start_busy = 1; else a.i2c_slave_start_idle = 1;
    } else if (status_rd) {
        a.i2c_slave_start_idle = a.i2c_slave_start_busy = 0;
    }
    // Interrupt flags: enables before the edge, conditions after it.
    const unsigned cond = (a.i2c_slave_end & 1u) | (a.i2c_slave_tx_empty & 1u) << 1 | (a.i2c_slave_rx_full & 1u) << 2 |
                          (a.i2c_slave_err & 1u) << 3 | (a.i2c_slave_match_event & 1u) << 4 |
                          (a.i2c_slave_nack_event & 1u) << 5 | (a.i2c_slave_ack_event & 1u) << 6 |
                          (a.i2c_slave_count == 0) << 7;
    // Flags follow their conditions as levels and are not latched here. With enables 0x06, an
    // empty transmit register and a full receive register give 0x06, and reading the received byte
    // brings it down to 0x02.
    a.i2c_slave_irq_flags = en ? static_cast<CData>(irq_en & cond) : CData{0};

    // The byte engine, from the values before the edge; held idle while the slave is disabled.
    if (en) engine_step(a, in); else engine_idle(a);
    a.i2c_slave_sda_out = a.i2c_slave_sda_o;
    a.i2c_slave_scl_out = a.i2c_slave_scl_o;
}

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__i2c_slave(Vtestbench__Syms* __restrict vlSymsp) {
    // The reset is active low and sampled at this clock, and it takes the place of the whole step,
    // so nothing from the bus or the register port is taken in while it lasts.
    if (!(vlSymsp->periph.periph_rstn & 1)) i2c_slave_reset(vlSymsp);
    else i2c_slave_step(vlSymsp);
}
