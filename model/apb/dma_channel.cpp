// The DMA controller's channel side: the peripherals' handshake lines packed into 7-bit vectors,
// request detection and candidates of the channel arbiters with their lowest-channel selections,
// the status block, the read-slot and freeze gates, and the port selects that register the
// vectors towards the peripherals and the DMA registers' ready.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vtestbench__Syms.h"
#include "apb/dma.h"

namespace {

constexpr unsigned kNone = 7;  // a peripheral select that selects no peripheral

unsigned bit_of(unsigned v, unsigned k) { return k < kNone ? (v >> k) & 1u : 0u; }

}  // namespace

void dma_request_vectors(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    auto pack = [](CData uart, CData spi, CData i2c_master, CData i2c_slave) {
        return static_cast<CData>((uart & 7) | (spi & 3) << 3 | (i2c_master & 1) << 5 | (i2c_slave & 1) << 6);
    };
    a.dma_tx_req = pack(a.uart_dma_tx_req, a.spi_dma_tx_req, a.i2c_master_dma_tx_req, a.i2c_slave_dma_tx_req);
    a.dma_tx_active =
        pack(a.uart_dma_tx_active, a.spi_dma_tx_active, a.i2c_master_dma_tx_active, a.i2c_slave_dma_tx_active);
    a.dma_rx_req = pack(a.uart_dma_rx_req, a.spi_dma_rx_req, a.i2c_master_dma_rx_req, a.i2c_slave_dma_rx_req);
    a.dma_rx_active =
        pack(a.uart_dma_rx_active, a.spi_dma_rx_active, a.i2c_master_dma_rx_active, a.i2c_slave_dma_rx_active);
    a.dma_rdata = a.uart_dma_rdata[0] | a.uart_dma_rdata[1] | a.uart_dma_rdata[2] | a.spi_dma_rdata[0] |
                  a.spi_dma_rdata[1] | a.i2c_master_dma_rdata | a.i2c_slave_dma_rdata;
}

void dma_channel_requests(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const bool tx_en = a.dma_tx_enable & 1;
    const bool rx_en = a.dma_rx_enable & 1;
    CData tx_cand = 0, sel_next = 0, rx_ready = 0, rx_status = 0, rx_cand = 0, rx_sel_next = 0, mem_cand = 0;
    CData fetch_cand = 0;
    for (unsigned c = 0; c < 3; ++c) {
        const unsigned p = a.dma_ch_tx_periph[c] & 7, q = a.dma_ch_rx_periph[c] & 7;
        const unsigned b = 1u << c;
        // Transmit side.
        const bool service = tx_en && ((a.dma_ch_level[c] != 0 && (a.dma_ch_tx_armed[c] & 1)) ||
                                       (a.dma_ch_tx_force[c] & 1) ||
                                       ((a.dma_ch_tx_follow[c] & 1) && bit_of(a.dma_tx_active, p)));
        if (bit_of(a.dma_tx_req, p) && service) tx_cand |= b;
        if (service && p < kNone) sel_next |= static_cast<CData>(1u << p);
        // Receive side.
        const bool handshake = bit_of(a.dma_rx_sel, q) && bit_of(a.dma_rx_active, q);
        const bool ready = rx_en && (a.dma_ch_rx_open & b) && ((a.dma_ch_rx_force & b) || handshake);
        if (ready) rx_ready |= b;
        if (rx_en && ((a.dma_ch_rx_hold | a.dma_ch_rx_pend) & b) &&
            (((a.dma_ch_rx_force | a.dma_ch_rx_pend) & b) || handshake))
            rx_status |= b;
        if (bit_of(a.dma_rx_req, q) && ready) rx_cand |= b;
        if (ready && q < kNone) rx_sel_next |= static_cast<CData>(1u << q);
        // Memory side.
        a.dma_ch_mem_ready[c] = ((a.dma_ch_mem_open & b) != 0) || ready;
        const unsigned st = a.dma_ch_mem_state[c];
        const bool mem_req = (!(st == 0 || st == 4 || st == 6) || (a.dma_ch_mem_force[c] & 1)) && rx_en &&
                             ((a.dma_ch_mem_ready[c] & 1) || (a.dma_ch_mem_force[c] & 1));
        if (mem_req && (a.dma_ch_mem_mask & b)) mem_cand |= b;
        // Memory reads of the transmit halves.
        const DmaHalf& t = a.dma_tx[c];
        if (tx_en && (t.active & 1) && a.dma_ch_st_a[c] == 0 && t.fetch_count != 0 && !(t.buf_items[0] && t.buf_items[1]))
            fetch_cand |= b;
    }
    a.dma_tx_cand = tx_cand;
    a.dma_tx_cand_rr = tx_cand & ~a.dma_tx_served & 7;
    a.dma_sel_next = sel_next;
    a.dma_ch_rx_ready = rx_ready;
    a.dma_ch_rx_status = rx_status;
    a.dma_rx_cand = rx_cand;
    a.dma_rx_cand_rr = rx_cand & ~a.dma_rx_served & 7;
    a.dma_rx_sel_next = rx_sel_next;
    a.dma_mem_cand = mem_cand;
    a.dma_mem_cand_rr = mem_cand & ~a.dma_mem_served & 7;
    a.dma_fetch_cand = fetch_cand;
    a.dma_fetch_cand_rr = fetch_cand & ~a.dma_fetch_served & 7;
}

// One step of a lowest-channel selection through its carry (bit c: no lower channel is a
// candidate) settles within three steps. The six handshake selections (transmit, receive and
// memory side, each lowest-first and round-robin) step as byte lanes of one word: carries 0-5 with
// the six candidate members that lie side by side, their results into the six members after them;
// the two fetch selections likewise with carries 6 and 7. No lane's shift reaches the next lane's
// kept bits.
static_assert(offsetof(Apb0State, dma_mem_cand_rr) - offsetof(Apb0State, dma_tx_cand) == 5);
static_assert(offsetof(Apb0State, dma_tx_first) - offsetof(Apb0State, dma_tx_cand) == 6);
static_assert(offsetof(Apb0State, dma_mem_first_rr) - offsetof(Apb0State, dma_tx_first) == 5);
static_assert(offsetof(Apb0State, dma_fetch_cand_rr) - offsetof(Apb0State, dma_fetch_cand) == 1);
static_assert(offsetof(Apb0State, dma_fetch_first_rr) - offsetof(Apb0State, dma_fetch_first) == 1);
static_assert(offsetof(Apb0State, dma_freeze_all) - offsetof(Apb0State, dma_ch_rd_free) == 6);

namespace {

constexpr std::uint64_t kLanes = 0x0101010101010101ULL;

// One step on every byte lane of the words.
std::uint64_t first_steps(std::uint64_t& carry, std::uint64_t cand) {
    carry = (((~cand & carry) << 1) & (kLanes * 6)) | kLanes;
    return carry & cand & (kLanes * 7);
}

}  // namespace

// No candidate on any lane, every carry settled at 7: a step stores the same carries and no
// selection (the DMA at rest); only the selections are stored.
constexpr std::uint64_t kSettled = kLanes * 7;

// The eight selections' candidates and results lie side by side (16 bytes from dma_tx_cand), and so
// do their carries (the at-rest test in apb/dma.h reads them so).
static_assert(offsetof(Apb0State, dma_fetch_first_rr) - offsetof(Apb0State, dma_tx_cand) == 15);
static_assert(sizeof(Apb0State::dma_first_carry) == 8 && kSettled == kDmaCarriesSettled);

void dma_handshake_step(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    std::uint32_t carry4 = 0, cand4 = 0;
    std::uint16_t carry2 = 0, cand2 = 0;
    std::memcpy(&carry4, a.dma_first_carry, 4);
    std::memcpy(&carry2, a.dma_first_carry + 4, 2);
    std::memcpy(&cand4, &a.dma_tx_cand, 4);
    std::memcpy(&cand2, &a.dma_tx_cand + 4, 2);
    if ((cand4 | cand2) == 0 && carry4 == static_cast<std::uint32_t>(kSettled) &&
        carry2 == static_cast<std::uint16_t>(kSettled) && vt_kept::may_rest(vlSymsp)) {
        std::memset(&a.dma_tx_first, 0, 6);
        return;
    }
    std::uint64_t carry = carry4 | static_cast<std::uint64_t>(carry2) << 32;
    const std::uint64_t cand = cand4 | static_cast<std::uint64_t>(cand2) << 32;
    const std::uint64_t first = first_steps(carry, cand);
    std::memcpy(a.dma_first_carry, &carry, 6);
    std::memcpy(&a.dma_tx_first, &first, 6);
}

void dma_fetch_step(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    std::uint64_t carry = 0, cand = 0;
    std::memcpy(&carry, a.dma_first_carry + 6, 2);
    std::memcpy(&cand, &a.dma_fetch_cand, 2);
    if (cand == 0 && carry == (kSettled & 0xFFFFULL) && vt_kept::may_rest(vlSymsp)) {
        std::memset(&a.dma_fetch_first, 0, 2);
        return;
    }
    const std::uint64_t first = first_steps(carry, cand);
    std::memcpy(a.dma_first_carry + 6, &carry, 2);
    std::memcpy(&a.dma_fetch_first, &first, 2);
}

void dma_gates(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const std::uint64_t rd_free = (a.dma_mm_free & 1) & (a.dma_rd_none & 1);
    const std::uint64_t freeze = (vlSymsp->core.ocd_freeze & 1) & (a.dma_rx_seq_rest & 1);
    const std::uint64_t all = freeze & ((a.dma_ch_mem_rest & 7) == 7);
    // The channels' copies and the summary side by side: three read-slot bytes, three freeze bytes.
    const std::uint64_t v = rd_free * 0x010101ULL | freeze * 0x010101000000ULL | all << 48;
    std::memcpy(a.dma_ch_rd_free, &v, 7);
}

// The activity layer (tools/schedule/designs/dma.sets) skips these while what they read stays.
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__dma_request_vectors(Vtestbench__Syms* __restrict vlSymsp) {
    dma_request_vectors(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__dma_arbiter(Vtestbench__Syms* __restrict vlSymsp) {
    dma_channel_requests(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_combo__apb0__dma_handshake_sync(Vtestbench__Syms* __restrict vlSymsp) {
    dma_handshake_selects(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__dma_trigger_gate(Vtestbench__Syms* __restrict vlSymsp) {
    dma_gates(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__dma_freeze_gate(Vtestbench__Syms* __restrict vlSymsp) {
    dma_gates(vlSymsp);
}

namespace {

void dma_status_run(Vtestbench__Syms* __restrict vlSymsp);

}  // namespace

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_status(Vtestbench__Syms* __restrict vlSymsp) {
    dma_status_run(vlSymsp);
}

namespace {

void dma_status_run(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const bool rstn = a.dma_rstn & 1;
    // 1.
    for (unsigned k = 0; k < 8; ++k) {
        CData v = 0;
        for (unsigned c = 0; c < 3; ++c) v |= static_cast<CData>(((a.dma_ch_flag[c] >> k) & 1) << c);
        a.dma_flag_vec[k] = v;
    }
    a.dma_mm_wr_be = a.dma_wr_be & 0xF;
    a.dma_mm_wr_data = a.dma_wr_data;
    // 2.
    if (rstn) {
        a.dma_rd_pending = a.dma_rd_any;
        a.dma_rd_none = !(a.dma_rd_any & 1);
        if (a.dma_rd_any & 1) a.dma_rd_addr = a.dma_rd_addr_or;
    } else {
        a.dma_rd_pending = 0;
        a.dma_rd_none = 1;
        a.dma_rd_addr = 0;
    }
    // 3. The rest flags of the previous clock.
    a.dma_idle = rstn && (a.dma_rx_seq_rest & 1) && (a.dma_ch_tx_rest & 7) == 7 && (a.dma_ch_mem_rest & 7) == 7 &&
                 (!((a.dma_rx_enable & 1) && (a.dma_freeze_enable & 1)) || a.dma_wr_state == 4);
    // 4.
    a.dma_rd_addr_or = a.dma_ch_rd_addr[0] | a.dma_ch_rd_addr[1] | a.dma_ch_rd_addr[2];
    a.dma_rd_any = (a.dma_ch_rd_req & 7) != 0;
    a.dma_wr_state = a.dma_wr_state_next;
    a.dma_rx_enable = rstn && (a.dma_rx_enable_next & 1);
    a.dma_freeze_enable = rstn && (a.dma_freeze_enable_next & 1);
    // 5.
    const bool both = (a.dma_rx_enable & 1) && (a.dma_freeze_enable & 1);
    CData mem_rest = 0, tx_rest = 0;
    for (unsigned c = 0; c < 3; ++c) {
        mem_rest |= static_cast<CData>((a.dma_ch_mem_state[c] == 6 || !both) << c);
        const bool parked = a.dma_ch_st_a[c] == 6 && a.dma_ch_st_b[c] == 1;
        const bool idle = a.dma_ch_st_a[c] == 0 && a.dma_ch_st_b[c] == 0;
        tx_rest |= static_cast<CData>((!(a.dma_tx_enable & 1) || ((a.dma_freeze_enable & 1) ? parked : idle)) << c);
    }
    a.dma_ch_mem_rest = mem_rest;
    a.dma_rx_seq_rest = a.dma_rx_seq_state == 6 || !both;
    // 6.
    a.dma_ch_tx_rest = tx_rest;
    // 7.
    a.dma_mm_rd_addr = a.dma_rd_addr;
    a.dma_mm_wr_addr = a.dma_wr_addr;
}

}  // namespace

namespace {

void dma_port_selects_run(Vtestbench__Syms* __restrict vlSymsp);

}  // namespace

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_port_selects(Vtestbench__Syms* __restrict vlSymsp) {
    dma_port_selects_run(vlSymsp);
}

namespace {

void dma_port_selects_run(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const bool rstn = a.dma_rstn & 1;
    a.dma_rx_ack = a.dma_rx_ack_next & 0x7F;
    // One wait state for every read of a DMA register: 0 after the setup cycle of a read.
    a.dma_pready = !(rstn && (a.dma_psel & 1) && !(a.apb_penable & 1) && !(a.apb_pwrite & 1));
    if (rstn) {
        a.dma_sel = a.dma_sel_next & 0x7F;
        a.dma_tx_grant = a.dma_tx_grant_or;
        a.dma_wdata = a.dma_twdata_or;
        a.dma_rx_sel = a.dma_rx_sel_next & 0x7F;
    } else {
        a.dma_sel = 0;
        a.dma_tx_grant = 0;
        a.dma_wdata = 0;
        a.dma_rx_sel = 0;
    }
    a.dma_tx_grant_or = (a.dma_ch_grant[0] | a.dma_ch_grant[1] | a.dma_ch_grant[2]) & 0x7F;
    a.dma_twdata_or = a.dma_ch_twdata[0] | a.dma_ch_twdata[1] | a.dma_ch_twdata[2];
    // The groups' copies: UARTs bits 2:0, SPI masters bits 4:3, the I2C master bit 5.
    a.uart_dma_sel = a.dma_sel & 7;
    a.uart_dma_tx_grant = a.dma_tx_grant & 7;
    a.uart_dma_rx_sel = a.dma_rx_sel & 7;
    a.uart_dma_rx_ack = a.dma_rx_ack & 7;
    a.spi_dma_sel = (a.dma_sel >> 3) & 3;
    a.spi_dma_tx_grant = (a.dma_tx_grant >> 3) & 3;
    a.spi_dma_rx_sel = (a.dma_rx_sel >> 3) & 3;
    a.spi_dma_rx_ack = (a.dma_rx_ack >> 3) & 3;
    a.i2c_master_dma_sel = (a.dma_sel >> 5) & 1;
    a.i2c_master_dma_tx_grant = (a.dma_tx_grant >> 5) & 1;
    a.i2c_master_dma_rx_sel = (a.dma_rx_sel >> 5) & 1;
    a.i2c_master_dma_rx_ack = (a.dma_rx_ack >> 5) & 1;
}

}  // namespace
