// The I2C slave: register port (owner arbitration, held read, replay, APB ready and DMA
// handshakes stepped in the APB bridge's clocked block; the multiplexer in the access-strobe
// block) and the register block with its line inputs, stepped in the peripherals' clocked block.
#include "Vtestbench__Syms.h"
#include "apb/i2c_slave.h"
#include "apb/irq_mask.h"
#include "apb/serial_bits.h"

namespace {
// A peripheral vector of 0x40 has only this bit set, so (0x40 >> kBit) & 1 gives 1. The DMA
// read-data gate in i2c_slave_step shifts by a literal 6, so a change here has to be made there
// too.
constexpr unsigned kBit = 6;  // the I2C slave's bit in the DMA peripheral vectors
}  // namespace

// Leaves the port with APB as its owner and ready high, and both DMA handshakes idle with no
// condition remembered, so the first step cannot start a DMA access from stale state.
void i2c_slave_port_reset(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    a.i2c_slave_port_state = 0;
    a.i2c_slave_port_apb = 1;
    a.i2c_slave_port_rx_grant = 0;
    a.i2c_slave_port_tx_grant = 0;
    a.i2c_slave_read_held = 0;
    a.i2c_slave_read_replay = 0;
    a.i2c_slave_pready = 1;
    a.i2c_slave_dma_rx_cond = a.i2c_slave_dma_tx_cond = 0;
    a.i2c_slave_dma_rx_state = a.i2c_slave_dma_rx_want = a.i2c_slave_dma_rd_strobe = a.i2c_slave_dma_rx_taken = 0;
    a.i2c_slave_dma_rx_word = 0;
    a.i2c_slave_dma_tx_state = a.i2c_slave_dma_tx_want = a.i2c_slave_dma_wr_strobe = a.i2c_slave_dma_tx_written = 0;
    a.i2c_slave_dma_tx_word = 0;
    a.i2c_slave_dma_tx_req = a.i2c_slave_dma_tx_active = a.i2c_slave_dma_rx_req = a.i2c_slave_dma_rx_active = 0;
}

namespace {

// Receive handshake: reads register 8 through the port and offers the word to the DMA.
void rx_handshake(Vtestbench_amba_apb0_peripherals& a, bool grant) {
    // Losing the channel select abandons the transfer from whatever state it is in, including one
    // whose word has been read but not yet acknowledged.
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
        // Without a grant the state and the want flag are kept, so the request stands until the
        // port's arbitration gives way.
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
        // The word is latched in state 3 alone. i2c_slave_register_port forces the capture to zero
        // once the port has another owner, and the register read data itself falls to zero without
        // a read strobe, so latching again in state 4 could replace the word with zero.
        if (a.i2c_slave_dma_rx_state == 3) a.i2c_slave_dma_rx_word = a.i2c_slave_dma_rd_capture;
        // An acknowledge already present in state 3 ends the transfer without passing through
        // state 4. The word is left in place here and cleared by the next idle step.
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
        if ((a.dma_tx_grant >> kBit) & 1) {
            // The DMA's data is copied at its grant because the port may be granted several steps
            // later, and the register port drives its write data from this copy.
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
            a.i2c_slave_dma_wr_strobe = 1;
            a.i2c_slave_dma_tx_written = 1;
            a.i2c_slave_dma_tx_want = 0;
            a.i2c_slave_dma_tx_state = 3;
        } else {
            a.i2c_slave_dma_tx_want = 1;
        }
        break;
    // Only the control flags are dropped. The word keeps its value until the next DMA grant or
    // until the channel is deselected.
    case 3:
        a.i2c_slave_dma_tx_want = a.i2c_slave_dma_wr_strobe = a.i2c_slave_dma_tx_written = 0;
        a.i2c_slave_dma_tx_req = a.i2c_slave_dma_tx_active = 0;
        a.i2c_slave_dma_tx_state = 0;
        break;
    default:
        a.i2c_slave_dma_tx_want = a.i2c_slave_dma_wr_strobe = 0;
        // Request and active rise together with the condition. The active flag holds dma_tx_ready
        // low in i2c_slave_step, so the same empty register does not cause a second request while
        // its word is on the way.
        a.i2c_slave_dma_tx_req = a.i2c_slave_dma_tx_active = a.i2c_slave_dma_tx_cond & 1;
        a.i2c_slave_dma_tx_state = (a.i2c_slave_dma_tx_cond & 1) ? 1 : 0;
        break;
    }
}

}  // namespace

// Order matters: arbitration samples the want flags before the handshakes change them, the
// handshakes then run on the previous grants and conditions, and the new values are stored last.
// Storing the grants earlier would let a handshake strobe the port one step too soon.
void i2c_slave_port_step(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    // The owner arbitration, held read, replay and ready of every register port, from the values
    // before the edge.
    const serial::PortAfter p = serial::port_arbitrate(
        {a.i2c_slave_port_state & 3u, a.i2c_slave_read_held & 1u, a.i2c_slave_read_replay & 1u,
         a.i2c_slave_pready & 1u, a.i2c_slave_dma_rx_want & 1u, a.i2c_slave_dma_tx_want & 1u, a.i2c_slave_reg_rdata},
        a.i2c_slave_psel & 1, a.apb_pwrite & 1, a.apb_penable & 1, (a.dma_rx_sel >> kBit) & 1, (a.dma_sel >> kBit) & 1);
    // The handshakes read the grants and conditions from before the edge.
    rx_handshake(a, a.i2c_slave_port_rx_grant & 1);
    tx_handshake(a, a.i2c_slave_port_tx_grant & 1);
    const bool en = a.i2c_slave_en & 1;
    // Both conditions are gated by the enable. The transmit gate is essential because dma_tx_ready
    // is 1 while the slave is disabled, and would otherwise ask the DMA for data.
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

// Routes the port's owner to the one set of register signals: 1 is the DMA receive read, 2 the DMA
// transmit write, and 0 and 3 the APB. i2c_slave_step then acts on the result without knowing who
// made the access.
void i2c_slave_register_port(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    switch (a.i2c_slave_port_state & 3) {
    case 1:
        a.i2c_slave_reg_write = 0;
        a.i2c_slave_reg_index = 8;
        a.i2c_slave_reg_wdata = 0;
        a.i2c_slave_reg_strobe = a.i2c_slave_dma_rd_strobe & 1;
        // Follows the read data for as long as the receive side owns the port. rx_handshake picks
        // the word up in its state 3.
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
        // Word index from the byte address: 0x20 gives 8 and 0x1C gives 7. Higher address bits are
        // dropped, so 0x40 gives 0 again.
        a.i2c_slave_reg_index = (a.apb_paddr >> 2) & 0xF;
        a.i2c_slave_reg_wdata = a.apb_pwdata;
        // APB writes strobe in the access phase, when their data is taken. Reads strobe already in
        // the setup phase, provided the APB holds the port, so that the registered read data can
        // follow. A read that could not be served then is strobed later by the replay flag.
        a.i2c_slave_reg_strobe = (psel & pwrite & penable) | (a.i2c_slave_read_replay & 1) |
                                 ((a.i2c_slave_port_apb & 1) & psel & !pwrite & !penable);
        a.i2c_slave_dma_rd_capture = 0;
        break;
    }
    }
    const CData strobe = a.i2c_slave_reg_strobe, write = a.i2c_slave_reg_write;
    // These three mark accesses with side effects, whoever owns the port: a status read clears
    // event flags, a read of 8 empties the receive register, and a write to 7 fills the transmit
    // register. A DMA access therefore has the same effect as an APB one.
    a.i2c_slave_status_rd = strobe && !write && a.i2c_slave_reg_index == 0;
    a.i2c_slave_rx_rd = strobe && !write && a.i2c_slave_reg_index == 8;
    a.i2c_slave_tx_wr = strobe && write && a.i2c_slave_reg_index == 7;
}

namespace {

// The byte engine held idle: both lines released, no pulses, no match.
void engine_idle(Vtestbench_amba_apb0_peripherals& a) {
    a.i2c_slave_engine_state = 0;
    a.i2c_slave_err_pulse = a.i2c_slave_match_pulse = a.i2c_slave_ack_pulse = a.i2c_slave_nack_pulse = 0;
    a.i2c_slave_rx_push = a.i2c_slave_tx_pop = 0;
    a.i2c_slave_count_clear = a.i2c_slave_count_up = a.i2c_slave_count_down = 0;
    a.i2c_slave_cmd_done = 0;
    a.i2c_slave_match1 = a.i2c_slave_match2 = a.i2c_slave_match_gc = 0;
    a.i2c_slave_transmitter = a.i2c_slave_receiver = 0;
    a.i2c_slave_nack_state = 0;
    a.i2c_slave_wait_tx = a.i2c_slave_wait_rx = a.i2c_slave_wait_ack = 0;
    a.i2c_slave_shift = 0;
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
    a.i2c_slave_sda_s1 = a.i2c_slave_scl_s1 = a.i2c_slave_sda_s2 = a.i2c_slave_scl_s2 = 0;
    // Ten ones stand for a line that has long been high, matching the filtered values of 1.
    a.i2c_slave_sda_hist = a.i2c_slave_scl_hist = 0x3FF;
    a.i2c_slave_sda_filt = a.i2c_slave_scl_filt = a.i2c_slave_sda_filt_q = a.i2c_slave_scl_filt_q = 1;
    // With both line values at 0, neither START nor STOP can be decoded on the first step, as both
    // need SCL high now and on the step before.
    a.i2c_slave_sda = a.i2c_slave_scl = 0;
    a.i2c_slave_sda_prev = a.i2c_slave_scl_prev = 1;
    a.i2c_slave_start = a.i2c_slave_stop = 0;
    a.i2c_slave_cmd = a.i2c_slave_cmd_pending = 0;
    a.i2c_slave_tx_data = a.i2c_slave_tx_full = 0;
    // The empty, count_zero and transmit-ready flags start at 1 to agree with an empty register
    // and a count of 0.
    a.i2c_slave_tx_empty = 1;
    a.i2c_slave_rx_data = a.i2c_slave_rx_full = 0;
    a.i2c_slave_count_zero = 1;
    a.i2c_slave_count_one = 0;
    a.i2c_slave_err = a.i2c_slave_end = a.i2c_slave_ack_event = a.i2c_slave_nack_event = 0;
    a.i2c_slave_start_idle = a.i2c_slave_start_busy = a.i2c_slave_match_event = 0;
    a.i2c_slave_irq_flags = 0;
    a.i2c_slave_dma_tx_ready = 1;
    a.i2c_slave_dma_rx_ready = 0;
    a.i2c_slave_tx_flushed = a.i2c_slave_rx_flushed = 0;
    engine_idle(a);
}

// Pure read: the clearing that goes with registers 0 and 8 is done in i2c_slave_step from
// status_rd and rx_rd. Indexes above 10 read as 0.
IData register_read(const Vtestbench_amba_apb0_peripherals& a, unsigned index) {
    switch (index) {
    case 0: {
        const unsigned addressed = (a.i2c_slave_match1 | a.i2c_slave_match2 | a.i2c_slave_match_gc) & 1;
        // Right after a reset only the transmit-empty bit is set, so this word is 4. Bit 15
        // combines the three live match flags, and bit 16 shows the transmitter direction only
        // while one of them is set. The latched match_event is not part of the word; it reaches
        // software only through the interrupt flags.
        return (a.i2c_slave_err & 1u) | (a.i2c_slave_end & 1u) << 1 | (a.i2c_slave_tx_empty & 1u) << 2 |
               (a.i2c_slave_rx_full & 1u) << 3 | (a.i2c_slave_engine_state != 0) << 4 |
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
    // The two 10-bit addresses sit in bits 0 to 9 and 16 to 25, the same layout that the write of
    // index 6 unpacks.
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
    // The old values are saved first because the registers are updated in place. Without them a
    // pin change would run through several stages in a single step.
    const CData s1_old = s1, filt_old = filt, line_old = line;
    // While disabled, the pin is ignored and a high level is fed in, so the line settles as idle.
    s1 = en ? pin : 1;
    s2 = s1_old;
    // With the filter off, the line follows the second synchroniser stage directly: a pin change
    // sampled in one step shows on the line in the next. The history is parked at ones so that
    // turning the filter on starts from a high line.
    if (filter_len == 0) {
        hist = 0x3FF;
        filt = 1;
        filt_q = 1;
        line = s2;
    } else {
        hist = static_cast<SData>(((hist << 1) | (s2 & 1)) & 0x3FF);
        // The history holds ten samples, so lengths 11 to 15 act as 10.
        const unsigned n = filter_len > 10 ? 10 : filter_len;
        const unsigned m = (1u << n) - 1;
        // The output moves only when the last n samples agree, otherwise it keeps its level. With
        // length 3 the mask is 7: a low pin sampled in step 1 enters the history in steps 2, 3 and
        // 4, filt falls in step 4 and the line in step 5. A low seen for only two samples never
        // gets through.
        if ((hist & m) == m) filt = 1;
        else if ((hist & m) == 0) filt = 0;
        filt_q = filt_old;
        line = filt_q;
    }
    // The previous value is held at 1 while disabled.
    prev = en ? line_old : 1;
}

}  // namespace

// The register block is reset first, because the line outputs below copy the released levels that
// it sets.
void i2c_slave_reset(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    register_block_reset(a);
    a.i2c_slave_irq = 0;
    a.i2c_slave_reg_rdata = 0;
    a.i2c_slave_prdata = 0;
    a.i2c_slave_dma_rdata = 0;
    a.i2c_slave_sda_out = a.i2c_slave_sda_o;
    a.i2c_slave_scl_out = a.i2c_slave_scl_o;
}

// One clock edge of the register block. The pulses, strobes and enables copied at the top are the
// values before the edge; sections further down overwrite some of the same fields, so code that
// must see the old value has to use the copies.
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
    // Set by a completed command or by a flush made in the previous step, and used below to retire
    // the pending command.
    const bool flushed = (a.i2c_slave_cmd_done | a.i2c_slave_tx_flushed | a.i2c_slave_rx_flushed) & 1;
    // Taken before this step's register write, so a command written in one step acts in the next.
    const unsigned cmd = a.i2c_slave_cmd_pending ? (a.i2c_slave_cmd & 0xF) : 0;
    // True when the slave has a transfer direction. It decides whether a STOP or error counts as
    // an end of transfer and which START flag is set.
    const bool addressed_dir = (a.i2c_slave_transmitter | a.i2c_slave_receiver) & 1;
    const bool start = a.i2c_slave_start & 1, stop = a.i2c_slave_stop & 1;
    const bool err_pulse = a.i2c_slave_err_pulse & 1;

    // APB read word and register-port read data, from the values before the edge.
    a.i2c_slave_prdata =
        ((a.i2c_slave_psel & 1) && !(a.apb_pwrite & 1) && !(a.i2c_slave_pready & 1)) ? a.i2c_slave_reg_rdata : 0;
    // Has to come after prdata, which takes the word from the previous step. Without a read strobe
    // this returns to 0, so a word that is read lasts for one step.
    a.i2c_slave_reg_rdata = read ? register_read(a, index) : 0;
    // Zero unless this slave is both selected and acknowledged.
    a.i2c_slave_dma_rdata =
        ((a.dma_rx_sel >> 6) & (a.dma_rx_ack >> 6) & 1) ? a.i2c_slave_dma_rx_word : 0;
    // The interrupt line follows the flags one step later.
    a.i2c_slave_irq = flags_before != 0;

    // Command 3: everything back to its reset values at this edge, the command cleared.
    if (cmd == 3) {
        // A register write, flush or received byte falling on this same edge is dropped by the
        // early return. The slave comes out disabled.
        register_block_reset(a);
        a.i2c_slave_sda_out = a.i2c_slave_sda_o;
        a.i2c_slave_scl_out = a.i2c_slave_scl_o;
        return;
    }

    // Input path and START/STOP.
    a.i2c_slave_start = (a.i2c_slave_scl_prev & a.i2c_slave_scl & a.i2c_slave_sda_prev & !a.i2c_slave_sda) & 1;
    // Decoded from the line values of the previous step, before input_line moves them on, so START
    // and STOP appear one step after the line change. STOP example: SCL 1 and 1, SDA 0 then 1.
    a.i2c_slave_stop = (a.i2c_slave_scl_prev & a.i2c_slave_scl & !a.i2c_slave_sda_prev & a.i2c_slave_sda) & 1;
    const unsigned flen = a.i2c_slave_filter_len & 0xF;
    input_line(en, t->i2c_slave_scl_in & 1, flen, a.i2c_slave_scl_s1, a.i2c_slave_scl_s2, a.i2c_slave_scl_hist,
               a.i2c_slave_scl_filt, a.i2c_slave_scl_filt_q, a.i2c_slave_scl, a.i2c_slave_scl_prev);
    input_line(en, t->i2c_slave_sda_in & 1, flen, a.i2c_slave_sda_s1, a.i2c_slave_sda_s2, a.i2c_slave_sda_hist,
               a.i2c_slave_sda_filt, a.i2c_slave_sda_filt_q, a.i2c_slave_sda, a.i2c_slave_sda_prev);

    // Register writes.
    if (write) {
        // Indexes 2, 5 and 7 are handled by the command, counter and transmit sections below.
        // Writes to 0, 8 and 11 to 15 change nothing.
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
        // Values 6 to 15 neither start nor cancel a command, while 0 cancels the pending one. A
        // valid new command takes precedence over the retiring of an old one.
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
    // A flush spans two steps. Command 4 written in step 1 clears the register in step 2 and sets
    // tx_flushed; step 3 still sees the command, clears again and retires it. A byte written
    // during steps 2 or 3 is discarded, since the flush is tested first.
    if (cmd == 4) {
        a.i2c_slave_tx_data = 0;
        a.i2c_slave_tx_full = 0;
        a.i2c_slave_tx_empty = 1;
        a.i2c_slave_tx_flushed = 1;
    } else if (tx_wr) {
        // Writing takes precedence over the pop: when both fall in one step, the register stays
        // full with the new byte.
        a.i2c_slave_tx_data = d & 0xFF;
        a.i2c_slave_tx_full = 1;
        a.i2c_slave_tx_empty = 0;
    } else if (a.i2c_slave_tx_pop & 1) {
        a.i2c_slave_tx_full = 0;
        a.i2c_slave_tx_empty = 1;
    }
    // Receive register.
    a.i2c_slave_rx_flushed = 0;
    // Flush first, then a new byte, then the read. A byte arriving in the step of a read therefore
    // leaves the register full instead of being lost, and the read only drops the flag, not the
    // data.
    if (cmd == 5) {
        a.i2c_slave_rx_data = 0;
        a.i2c_slave_rx_full = 0;
        a.i2c_slave_rx_flushed = 1;
    } else if (a.i2c_slave_rx_push & 1) {
        a.i2c_slave_rx_data = a.i2c_slave_shift;
        a.i2c_slave_rx_full = 1;
    } else if (rx_rd) {
        a.i2c_slave_rx_full = 0;
    }
    // DMA conditions (the handshakes' activity counts as their access under way).
    if (!en) {
        a.i2c_slave_dma_tx_ready = 1;
        a.i2c_slave_dma_rx_ready = 0;
    } else {
        // A write or a running DMA handshake keeps the condition low, even against a pop in the
        // same step. With none of these events it holds its value, so it rises only when a byte
        // has been popped or flushed.
        if (tx_wr || (a.i2c_slave_dma_tx_active & 1)) a.i2c_slave_dma_tx_ready = 0;
        else if (cmd == 4 || (a.i2c_slave_tx_pop & 1)) a.i2c_slave_dma_tx_ready = 1;
        // Here the new byte wins over the read or the running handshake, so its arrival is still
        // offered to the DMA.
        if (a.i2c_slave_rx_push & 1) a.i2c_slave_dma_rx_ready = 1;
        else if (rx_rd || (a.i2c_slave_dma_rx_active & 1)) a.i2c_slave_dma_rx_ready = 0;
    }
    // Byte counter.
    if (write && index == 5) a.i2c_slave_count = static_cast<SData>(d);
    else if (a.i2c_slave_count_clear & 1) a.i2c_slave_count = 0;
    else if (a.i2c_slave_count_up & 1) { if (a.i2c_slave_count != 0xFFFF) ++a.i2c_slave_count; }
    else if ((a.i2c_slave_count_down & 1) && a.i2c_slave_count != 0) --a.i2c_slave_count;
    // Both flags describe the count after this edge. A register write (low 16 bits, so 0x12345
    // stores 0x2345) beats the clear, which beats up and down. The count stops at 0xFFFF and at 0
    // and does not wrap.
    a.i2c_slave_count_zero = a.i2c_slave_count == 0;
    a.i2c_slave_count_one = a.i2c_slave_count == 1;
    // Status flags.
    if (err_pulse) a.i2c_slave_err = 1;
    else if (status_rd) a.i2c_slave_err = 0;
    // In these flags a new event beats the clearing status read, so an event in the same step is
    // not lost. The end flag is also cleared by a transmit write. A STOP while the slave has no
    // direction neither sets nor clears it.
    if ((err_pulse || stop) && addressed_dir) a.i2c_slave_end = 1;
    else if (!err_pulse && !stop && (status_rd || tx_wr)) a.i2c_slave_end = 0;
    if (a.i2c_slave_ack_pulse & 1) a.i2c_slave_ack_event = 1;
    else if (status_rd) a.i2c_slave_ack_event = 0;
    if (a.i2c_slave_nack_pulse & 1) a.i2c_slave_nack_event = 1;
    else if (status_rd) a.i2c_slave_nack_event = 0;
    if (a.i2c_slave_match_pulse & 1) a.i2c_slave_match_event = 1;
    else if (status_rd) a.i2c_slave_match_event = 0;
    if (start) {
        // A START during a transfer sets the busy flag, any other the idle flag. Neither is
        // cleared by a status read falling in the same step as a START.
        if (addressed_dir) a.i2c_slave_start_busy = 1; else a.i2c_slave_start_idle = 1;
    } else if (status_rd) {
        a.i2c_slave_start_idle = a.i2c_slave_start_busy = 0;
    }
    // Interrupt flags: enables before the edge, conditions after it.
    const unsigned cond = (a.i2c_slave_end & 1u) | (a.i2c_slave_tx_empty & 1u) << 1 | (a.i2c_slave_rx_full & 1u) << 2 |
                          (a.i2c_slave_err & 1u) << 3 | (a.i2c_slave_match_event & 1u) << 4 |
                          (a.i2c_slave_nack_event & 1u) << 5 | (a.i2c_slave_ack_event & 1u) << 6 |
                          (a.i2c_slave_count == 0) << 7;
    // Recomputed at each step, not latched, so a flag lasts as long as its condition and enable.
    // With irq_en 0x06, an empty transmit register and a count of 0, cond is 0x82 and the flags
    // become 0x02. Bit 7 is true whenever the count is 0, including straight after reset.
    a.i2c_slave_irq_flags = en ? static_cast<CData>(irq_en & cond) : CData{0};

    // The byte engine: held idle (lines released) while the slave is disabled.
    if (!(a.i2c_slave_en & 1)) engine_idle(a);
    // Copied after the idle check, which uses the newly written enable, so a write that disables
    // the slave releases both lines in the same step.
    a.i2c_slave_sda_out = a.i2c_slave_sda_o;
    a.i2c_slave_scl_out = a.i2c_slave_scl_o;
}
