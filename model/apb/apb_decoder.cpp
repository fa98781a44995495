// The APB address decoder: one select per slave from the latched address, the read-data mux with
// the two information words, and the slave error for addresses no window contains.
#include "Vtestbench__Syms.h"
#include "apb/apb_bus.h"

namespace {

constexpr IData kInfo0 = 0x06D36C23U;
constexpr IData kInfo1 = 0x00000008U;

// Window numbers (address bits 23:8) of the slaves.
constexpr unsigned kUartWindow[3] = {0x01, 0x02, 0x03};
constexpr unsigned kSpiWindow[2] = {0x0A, 0x0B};
constexpr unsigned kGpioWindow = 0x0E;
constexpr unsigned kTimer32Window[2] = {0x0F, 0x10};
constexpr unsigned kTimer16Window[2] = {0x11, 0x12};
constexpr unsigned kCounterWindow = 0x13;
constexpr unsigned kWdtWindow = 0x15;
constexpr unsigned kI2cMasterWindow = 0x16;
constexpr unsigned kI2cSlaveWindow = 0x18;
constexpr unsigned kDmaWindow = 0x80;

// Bits 31:28 are not examined; bits 27:24 must be 0; bits 23:8 give the window; the bits between
// the window's size and bit 8 must be 0 (bits 7:6 for 64 bytes, 7:5 for 32, bit 7 for 128; the
// 256-byte DMA window examines none).
void slave_selects(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_decoder& d = vlSymsp->apb0dec;
    const IData addr = vlSymsp->apb0.apb_paddr;
    const bool page_ok = ((addr >> 24) & 0xF) == 0;
    const unsigned window = page_ok ? (addr >> 8) & 0xFFFF : 0;  // 0: no slave's window
    const bool in64 = (addr & 0xC0) == 0;
    const bool in32 = (addr & 0xE0) == 0;
    const bool in128 = (addr & 0x80) == 0;
    CData uart = 0;
    for (unsigned k = 0; k < 3; ++k) uart |= static_cast<CData>((in64 && window == kUartWindow[k]) << k);
    CData spi = 0, timer32 = 0, timer16 = 0;
    for (unsigned k = 0; k < 2; ++k) {
        spi |= static_cast<CData>((in32 && window == kSpiWindow[k]) << k);
        timer32 |= static_cast<CData>((in128 && window == kTimer32Window[k]) << k);
        timer16 |= static_cast<CData>((in128 && window == kTimer16Window[k]) << k);
    }
    d.dec_sel_uart = uart;
    d.dec_sel_spi = spi;
    d.dec_sel_timer32 = timer32;
    d.dec_sel_timer16 = timer16;
    d.dec_sel_i2c_master = in64 && window == kI2cMasterWindow;
    d.dec_sel_i2c_slave = in64 && window == kI2cSlaveWindow;
    d.dec_sel_gpio = in128 && window == kGpioWindow;
    d.dec_sel_counter = in32 && window == kCounterWindow;
    d.dec_sel_wdt = in32 && window == kWdtWindow;
    d.dec_sel_dma = window == kDmaWindow;
}

void rdata_mux(Vtestbench__Syms* __restrict vlSymsp) {
    Vtestbench_amba_apb0_decoder& d = vlSymsp->apb0dec;
    const Vtestbench_amba_apb0_peripherals& a = vlSymsp->apb0;
    const IData addr = a.apb_paddr;
    IData rdata = 0;
    CData err = a.apb_psel & 1;
    if ((addr & 0x0FFFFFF0U) == 0) {
        if ((addr & 0xF) == 0) {
            rdata = d.amba_info_0;
            err = 0;
        } else if ((addr & 0xF) == 4) {
            rdata = d.amba_info_1;
            err = 0;
        }
    }
    // The windows are disjoint, so at most one select is up; of several, the last in this order
    // would win.
    const unsigned sel = (d.dec_sel_timer32 & 3u) | (d.dec_sel_timer16 & 3u) << 2 | (d.dec_sel_uart & 7u) << 4 |
                         (d.dec_sel_spi & 3u) << 7 | (d.dec_sel_i2c_master & 1u) << 9 |
                         (d.dec_sel_i2c_slave & 1u) << 10 | (d.dec_sel_gpio & 1u) << 11 | (d.dec_sel_dma & 1u) << 12 |
                         (d.dec_sel_wdt & 1u) << 13 | (d.dec_sel_counter & 1u) << 14;
    if (sel != 0) {
        err = 0;
        switch (31 - __builtin_clz(sel)) {
        case 0: rdata = d.dec_timer32_rdata[0]; break;
        case 1: rdata = d.dec_timer32_rdata[1]; break;
        case 2: rdata = d.dec_timer16_rdata[0]; break;
        case 3: rdata = d.dec_timer16_rdata[1]; break;
        case 4: rdata = d.dec_uart_rdata[0]; break;
        case 5: rdata = d.dec_uart_rdata[1]; break;
        case 6: rdata = d.dec_uart_rdata[2]; break;
        case 7: rdata = d.dec_spi_rdata[0]; break;
        case 8: rdata = d.dec_spi_rdata[1]; break;
        case 9: rdata = d.dec_i2c_master_rdata[0]; break;
        case 10: rdata = a.i2c_slave_prdata; break;
        case 11: rdata = a.gpio_prdata; break;
        case 12: rdata = a.dma_prdata; break;
        case 13: rdata = a.wdt_prdata; break;
        default: rdata = a.counter_prdata; break;
        }
    }
    d.dec_prdata = rdata;
    d.dec_pslverr = err;
}

}  // namespace

void apb_decoder_copy_uart_rdata(Vtestbench__Syms* __restrict vlSymsp) {
    for (unsigned k = 0; k < 4; ++k) vlSymsp->apb0dec.dec_uart_rdata[k] = vlSymsp->apb0.uart_prdata_vec[k];
}

void apb_decoder_copy_spi_rdata(Vtestbench__Syms* __restrict vlSymsp) {
    for (unsigned k = 0; k < 3; ++k) vlSymsp->apb0dec.dec_spi_rdata[k] = vlSymsp->apb0.spi_prdata_vec[k];
}

void apb_decoder_copy_i2c_master_rdata(Vtestbench__Syms* __restrict vlSymsp) {
    const QData v = vlSymsp->apb0.i2c_master_prdata_vec;
    vlSymsp->apb0dec.dec_i2c_master_rdata[0] = static_cast<IData>(v);
    vlSymsp->apb0dec.dec_i2c_master_rdata[1] = static_cast<IData>(v >> 32);
}

void apb_decoder_copy_timer32_rdata(Vtestbench__Syms* __restrict vlSymsp) {
    for (unsigned k = 0; k < 3; ++k) vlSymsp->apb0dec.dec_timer32_rdata[k] = vlSymsp->apb0.timer32_prdata_vec[k];
}

void apb_decoder_copy_timer16_rdata(Vtestbench__Syms* __restrict vlSymsp) {
    for (unsigned k = 0; k < 3; ++k) vlSymsp->apb0dec.dec_timer16_rdata[k] = vlSymsp->apb0.timer16_prdata_vec[k];
}

// The selects are a function of the latched address alone; the activity layer
// (tools/schedule/designs/dma.sets) skips the block while it stays.
void Vtestbench_amba_apb0_decoder::_sequent__apb0dec__slave_select(Vtestbench__Syms* __restrict vlSymsp) {
    slave_selects(vlSymsp);
}

void Vtestbench_amba_apb0_decoder::_multiclk__apb0dec__rdata_mux(Vtestbench__Syms* __restrict vlSymsp) {
    rdata_mux(vlSymsp);
}

void Vtestbench_amba_apb0_decoder::_settle__apb0dec__address_decode(Vtestbench__Syms* __restrict vlSymsp) {
    vlSymsp->apb0dec.amba_info_0 = kInfo0;
    vlSymsp->apb0dec.amba_info_1 = kInfo1;
    slave_selects(vlSymsp);
    apb_decoder_copy_uart_rdata(vlSymsp);
    apb_decoder_copy_spi_rdata(vlSymsp);
    apb_decoder_copy_i2c_master_rdata(vlSymsp);
    apb_decoder_copy_timer32_rdata(vlSymsp);
    apb_decoder_copy_timer16_rdata(vlSymsp);
    rdata_mux(vlSymsp);
}
