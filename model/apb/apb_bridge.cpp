// The APB bridge: one APB transfer per core request (setup, access with wait states, done), the
// per-slave psels and access strobes, the peripheral clock copies and the interrupt-line OR; and
// the peripheral set's first time-zero settle.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vtestbench__Syms.h"
#include "apb/apb_bus.h"
#include "apb/dma.h"
#include "apb/gpio_block.h"
#include "apb/timer.h"
#include "serial/i2c_slave.h"
#include "apb/reset_sync.h"
#include "serial/serial_bits.h"

namespace {

enum BridgeState : CData { kIdle = 0, kSetup = 1, kAccess = 2, kDone = 3, kError = 4 };

// A transfer leaves its access phase only when every slave's ready is 1; the spare bits of the
// group vectors are constant 1s.
bool all_slaves_ready(const Vtestbench_amba_apb0_peripherals& a) {
    return a.uart_pready_vec == 0xF && a.spi_pready_vec == 7 && a.i2c_master_pready_vec == 3 &&
           a.timer32_pready_vec == 7 && a.timer16_pready_vec == 7 && a.i2c_slave_pready && a.dma_pready;
}

// Ten copies of clk, gathered per group; the top bit of each group vector is never driven. Each
// clock is its group vector's bit, which is clk: all are stored from the one value. The five group
// vectors lie side by side (their spare bits kept, the others c), and so do the ten clocks, which the
// pass's edge test reads as one run too.
static_assert(offsetof(Apb0State, i2c_master_pclk_vec) - offsetof(Apb0State, uart_pclk_vec) == 4);

void peripheral_clocks(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const std::uint64_t c = vlSymsp->TOPp->clk & 1;
    // The five group vectors as one word with the three bytes after them, which are kept as they are
    // with the spare bits (uart bit 3, spi and timers bit 2, i2c master bit 1).
    constexpr std::uint64_t kKept = 0xFFFFFF0204040408ULL;
    constexpr std::uint64_t kDriven = 0x0000000103030307ULL;
    static_assert(offsetof(Apb0State, timer16_pclk_vec) == offsetof(Apb0State, uart_pclk_vec) + 3 &&
                  offsetof(Apb0State, i2c_master_pclk_vec) == offsetof(Apb0State, uart_pclk_vec) + 4 &&
                  offsetof(Apb0State, uart_pclk_vec) + 8 <= sizeof(Apb0State));
    std::uint64_t vec;
    std::memcpy(&vec, &a.uart_pclk_vec, 8);
    vec = (vec & kKept) | (kDriven & (0 - c));
    std::memcpy(&a.uart_pclk_vec, &vec, 8);
    const std::uint64_t ones = c * 0x0101010101010101ULL;
    if (&a.timer16_0_pclk - &a.i2c_master_pclk == 9) {
        std::memcpy(&a.i2c_master_pclk, &ones, 8);
        std::memcpy(&a.i2c_master_pclk + 8, &ones, 2);
    } else {
        a.uart0_pclk = a.uart1_pclk = a.uart2_pclk = static_cast<CData>(c);
        a.spi0_pclk = a.spi1_pclk = static_cast<CData>(c);
        a.timer32_0_pclk = a.timer32_1_pclk = a.timer16_0_pclk = a.timer16_1_pclk = static_cast<CData>(c);
        a.i2c_master_pclk = static_cast<CData>(c);
    }
}

// Every contribution to the fifteen lines: the groups' line slots (mask while the member's request
// is 1) and the masks of the single peripherals whose request is 1.
void merge_irq_lines(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    unsigned v = 0;
    for (SData lines : a.uart_irq_lines) v |= lines;
    for (SData lines : a.spi_irq_lines) v |= lines;
    for (SData lines : a.i2c_master_irq_lines) v |= lines;
    for (SData lines : a.timer32_irq_lines) v |= lines;
    for (SData lines : a.timer16_irq_lines) v |= lines;
    if (a.i2c_slave_irq) v |= a.i2c_slave_irq_mask;
    if (a.gpio_irq) v |= a.gpio_irq_mask;
    if (a.dma_irq) v |= a.dma_irq_mask;
    if (a.counter_irq) v |= a.counter_irq_mask;
    a.irq_or = static_cast<SData>(v & 0x7FFF);
}

}  // namespace

// The slave selects from uart_psel to wdt_psel lie side by side.
static_assert(offsetof(Apb0State, spi_psel) == offsetof(Apb0State, uart_psel) + 3
                  && offsetof(Apb0State, i2c_master_psel) == offsetof(Apb0State, uart_psel) + 5
                  && offsetof(Apb0State, i2c_slave_psel) == offsetof(Apb0State, uart_psel) + 6
                  && offsetof(Apb0State, gpio_psel) == offsetof(Apb0State, uart_psel) + 7
                  && offsetof(Apb0State, timer32_psel) == offsetof(Apb0State, uart_psel) + 8
                  && offsetof(Apb0State, timer16_psel) == offsetof(Apb0State, uart_psel) + 10
                  && offsetof(Apb0State, counter_psel) == offsetof(Apb0State, uart_psel) + 12
                  && offsetof(Apb0State, wdt_psel) == offsetof(Apb0State, uart_psel) + 13,
              "the slave selects side by side");

void apb_slave_selects(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const Vtestbench_amba_apb0_decoder& d = vlSymsp->apb0dec;
    const unsigned psel = a.apb_psel & 1;
    if (!psel && vt_kept::may_rest(vlSymsp)) {  // no transfer: every select is 0
        constexpr std::size_t kSelectBytes = offsetof(Apb0State, wdt_psel) - offsetof(Apb0State, uart_psel) + 1;
        std::memset(a.uart_psel, 0, kSelectBytes);
        return;
    }
    for (unsigned k = 0; k < 3; ++k) a.uart_psel[k] = psel & (d.dec_sel_uart >> k);
    for (unsigned k = 0; k < 2; ++k) {
        a.spi_psel[k] = psel & (d.dec_sel_spi >> k);
        a.timer32_psel[k] = psel & (d.dec_sel_timer32 >> k);
        a.timer16_psel[k] = psel & (d.dec_sel_timer16 >> k);
    }
    a.i2c_master_psel = psel & d.dec_sel_i2c_master;
    a.i2c_slave_psel = psel & d.dec_sel_i2c_slave;
    a.gpio_psel = psel & d.dec_sel_gpio;
    a.counter_psel = psel & d.dec_sel_counter;
    a.wdt_psel = psel & d.dec_sel_wdt;
}

void apb_access_strobes(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    a.dma_psel = a.apb_psel & vlSymsp->apb0dec.dec_sel_dma & 1;
    // A read strobes in its setup cycle, a write in its access cycle.
    const CData t = (a.apb_pwrite & 1) == (a.apb_penable & 1);
    a.gpio_reg_strobe = a.gpio_psel & t;
    a.dma_reg_strobe = a.dma_psel & t;
    a.wdt_reg_strobe = a.wdt_psel & t;
    a.counter_reg_strobe = a.counter_psel & t;
    for (unsigned k = 0; k < 2; ++k) {
        a.timer32_reg_strobe[k] = a.timer32_psel[k] & t;
        a.timer16_reg_strobe[k] = a.timer16_psel[k] & t;
    }
}

void Vtestbench_amba_apb0_peripherals::_combo__apb0__peripheral_clocks(Vtestbench__Syms* __restrict vlSymsp) {
    peripheral_clocks(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__apb_bridge(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    if (!vlSymsp->periph.periph_rstn) {
        a.apb_bridge_state = kIdle;
        a.apb_psel = 0;
        a.apb_penable_next = 0;
        a.apb_pwrite_next = 0;
        a.apb_paddr = 0;
        a.apb_pwdata = 0;
        a.apb_busy = 0;
        a.apb_pslverr = 0;
        a.apb_prdata = 0;
        i2c_slave_port_reset(vlSymsp);
        return;
    }
    const Vtestbench_processor_core& core = vlSymsp->core;
    const Vtestbench_amba_apb0_decoder& d = vlSymsp->apb0dec;
    // Values from before the edge.
    const CData busy = a.apb_busy;
    const CData pwrite = a.apb_pwrite;
    a.apb_penable_next = a.apb_penable;
    a.apb_pwrite_next = a.apb_pwrite;
    switch (a.apb_bridge_state) {
    case kIdle: {
        const unsigned rsize = core.apb_req_rsize & 7;
        const unsigned wstrb = core.apb_req_wstrb & 0xF;
        const bool read = rsize == 3;  // whatever the strobes
        const bool write = rsize == 0 && wstrb == 0xF;
        if (read || write) {
            a.apb_psel = 1;
            a.apb_pwrite_next = write;
            a.apb_penable_next = 0;
            a.apb_paddr = core.apb_req_addr;
            if (write) a.apb_pwdata = core.apb_req_wdata;
            a.apb_pslverr = 0;
            a.apb_bridge_state = kSetup;
        } else if (rsize != 0 || wstrb != 0) {
            a.apb_pslverr = 1;  // not a word read or a word write: refused without a transfer
            a.apb_bridge_state = kError;
        }
        break;
    }
    case kSetup:
        a.apb_penable_next = 1;
        a.apb_busy = 1;
        a.apb_bridge_state = kAccess;
        break;
    case kAccess:
        if (all_slaves_ready(a)) {
            a.apb_psel = 0;
            a.apb_penable_next = 0;
            a.apb_pwrite_next = 0;
            a.apb_pslverr = d.dec_pslverr;
            if (!pwrite) a.apb_prdata = d.dec_prdata;
            a.apb_bridge_state = kDone;
        }
        break;
    case kDone:
        a.apb_busy = 0;
        a.apb_prdata = 0;
        a.apb_pslverr = 0;
        a.apb_bridge_state = kIdle;
        break;
    case kError:
        if (!busy) {
            a.apb_busy = 1;
        } else {
            a.apb_busy = 0;
            a.apb_pslverr = 0;
            a.apb_bridge_state = kIdle;
        }
        break;
    default:
        break;
    }
    i2c_slave_port_step(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__slave_psel(Vtestbench__Syms* __restrict vlSymsp) {
    apb_slave_selects(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_sequent__apb0__access_strobes(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const CData periph_rstn = vlSymsp->periph.periph_rstn;
    if (periph_rstn) {
        a.apb_penable = a.apb_penable_next;
        a.apb_pwrite = a.apb_pwrite_next;
    } else {
        a.apb_penable = 0;
        a.apb_pwrite = 0;
    }
    reset_release_step(a.dma_rst_sync, a.dma_rstn, periph_rstn);
    apb_access_strobes(vlSymsp);
    i2c_slave_register_port(vlSymsp);
}

// The activity layer (tools/schedule/designs/apb_run.sets) skips it with the groups' glue.
void Vtestbench_amba_apb0_peripherals::_multiclk__apb0__irq_or(Vtestbench__Syms* __restrict vlSymsp) {
    merge_irq_lines(vlSymsp);
}

void Vtestbench_amba_apb0_peripherals::_settle__apb0__peripheral_outputs(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    apb_quiet::disarm_all(vlSymsp->apbQuiet);
    vt_layer::invalidate(vlSymsp->layer);
    // Spare positions of the timers' group vectors, which no per-pass block writes: the ready bits
    // are 1 so that a transfer never waits on them (the whole vectors: timers never wait), the spare
    // read-data words and line slots are 0 (the serial groups' settles below do the same for theirs).
    a.timer32_pready_vec = 7;
    a.timer16_pready_vec = 7;
    a.timer32_prdata_vec[2] = 0;
    a.timer16_prdata_vec[2] = 0;
    a.timer32_irq_lines[2] = 0;
    a.timer16_irq_lines[2] = 0;

    peripheral_clocks(vlSymsp);

    // The peripherals' group glue, as their per-pass blocks compute it.
    serial::uart_settle_outputs(vlSymsp);
    serial::spi_settle_outputs(vlSymsp);
    serial::i2c_master_settle_outputs(vlSymsp);
    // The other peripherals' combinational values, as their per-pass blocks compute them.
    gpio_fields(vlSymsp);
    gpio_pin_inputs(vlSymsp);
    counter_watchdog_compares(vlSymsp);
    timers_settle(vlSymsp);
    dma_master_comb(vlSymsp);
    dma_request_vectors(vlSymsp);
    dma_channel_requests(vlSymsp);
    dma_handshake_selects(vlSymsp);
    dma_fetch_selects(vlSymsp);
    dma_gates(vlSymsp);

    merge_irq_lines(vlSymsp);
}
