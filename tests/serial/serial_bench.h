// A model driven clock by clock with an APB master that plays the bridge's part: it sets the bus
// signals right after a rising edge and re-runs the register-port multiplexers, as the bridge,
// the slave selects and the multiplexers do inside one pass.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Vtestbench.h"
#include "Vtestbench__Syms.h"
#include "serial/i2c_slave.h"

namespace serial_test {

// APB offsets of the peripheral windows.
constexpr IData kUartBase[3] = {0x0100, 0x0200, 0x0300};
constexpr IData kSpiBase[2] = {0x0A00, 0x0B00};
constexpr IData kI2cMasterBase = 0x1600;
constexpr IData kI2cSlaveBase = 0x1800;

class SerialBench {
public:
    static constexpr int kReleaseClocks = 20;  // the reset controller releases periph_rstn within these

    std::unique_ptr<Vtestbench> top = std::make_unique<Vtestbench>("TOP");
    Vtestbench__Syms* s = top->__VlSymsp;
    Vtestbench_amba_apb0_peripherals& apb = s->apb0;
    int force_scl_in = -1;  // another device's level on SCL, or -1 for the looped-back line
    int force_sda_in = -1;  // the same for SDA
    // Runs after every rising edge, where the DMA controller would update its lines.
    std::function<void()> after_rise;

    SerialBench() {
        top->rstn = 0;
        top->clk = 0;
        eval();
        cycles(4);
        top->rstn = 1;
        cycles(kReleaseClocks);
    }

    // Holds the chip in reset for a few clocks and waits until the peripheral reset is released.
    void resetPeripherals() {
        top->rstn = 0;
        cycles(4);
        top->rstn = 1;
        cycles(kReleaseClocks);
    }

    void rise() {
        top->clk = 1;
        eval();
        if (after_rise) after_rise();
    }
    void fall() {
        top->clk = 0;
        eval();
    }
    void cycle() {
        rise();
        fall();
    }
    void cycles(int n) {
        for (int i = 0; i < n; ++i) cycle();
    }

    // One APB transfer as the bridge runs it: setup, access until the slave is ready.
    IData transfer(IData addr, bool write, IData data) {
        rise();
        setBus(1, 0, write, addr, data);
        fall();
        rise();
        setBus(1, 1, write, addr, data);
        fall();
        for (int guard = 0; guard < 1000; ++guard) {
            const bool ready = readyOf(addr);
            const IData rdata = rdataOf(addr);
            rise();
            if (ready) {
                setBus(0, 0, 0, addr, data);
                fall();
                return write ? 0 : rdata;
            }
            fall();
        }
        ADD_FAILURE() << "APB transfer to 0x" << std::hex << addr << " never ready";
        return 0;
    }
    void write(IData addr, IData data) { transfer(addr, true, data); }
    IData read(IData addr) { return transfer(addr, false, 0); }

    void uartWrite(int k, unsigned index, IData data) { write(kUartBase[k] + 4 * index, data); }
    IData uartRead(int k, unsigned index) { return read(kUartBase[k] + 4 * index); }

    void spiWrite(int k, unsigned index, IData data) { write(kSpiBase[k] + 4 * index, data); }
    IData spiRead(int k, unsigned index) { return read(kSpiBase[k] + 4 * index); }

    void i2cWrite(unsigned index, IData data) { write(kI2cMasterBase + 4 * index, data); }
    IData i2cRead(unsigned index) { return read(kI2cMasterBase + 4 * index); }

    CData txd(int k) const { return (apb.uart_txd_vec >> k) & 1; }

    // The host side of channel k: offers one byte and waits for the transmitter's acknowledge.
    void hostSend(int k, CData byte, int max_clocks = 100000) {
        CData* req[3] = {&top->uart_tx_request_0, &top->uart_tx_request_1, &top->uart_tx_request_2};
        CData* dat[3] = {&top->uart_tx_data_0, &top->uart_tx_data_1, &top->uart_tx_data_2};
        CData* ack[3] = {&top->uart_tx_ack_0, &top->uart_tx_ack_1, &top->uart_tx_ack_2};
        for (int i = 0; i < max_clocks && (*ack[k] || *req[k]); ++i) {
            if (*ack[k]) *req[k] = 0;
            cycle();
        }
        *dat[k] = byte;
        *req[k] = 1;
        for (int i = 0; i < max_clocks && !*ack[k]; ++i) cycle();
        ASSERT_TRUE(*ack[k]) << "channel " << k << " never took the byte";
        *req[k] = 0;
    }

private:
    void eval() {
        // The pin-input function's SPI part: MISO is the master's own MOSI in loop-back.
        for (int k = 0; k < 2; ++k)
            apb.spi_miso_in[k] = apb.spi[k].spi_loopback ? apb.spi[k].spi_mosi_out : (top->spi_miso >> k) & 1;
        top->eval();
        // The host loops the I2C master's lines back after every evaluation.
        top->i2c_master_sda_in = top->i2c_master_sda_out;
        top->i2c_master_scl_in = top->i2c_master_scl_out;
        if (force_scl_in >= 0) top->i2c_master_scl_in = static_cast<CData>(force_scl_in);
        if (force_sda_in >= 0) top->i2c_master_sda_in = static_cast<CData>(force_sda_in);
    }

    void setBus(CData psel, CData penable, CData pwrite, IData addr, IData data) {
        apb.apb_psel = psel;
        apb.apb_penable = penable;
        apb.apb_pwrite = pwrite;
        apb.apb_paddr = addr;
        apb.apb_pwdata = data;
        for (int k = 0; k < 3; ++k) apb.uart_psel[k] = psel && (addr & ~0x3Fu) == kUartBase[k];
        for (int k = 0; k < 2; ++k) apb.spi_psel[k] = psel && (addr & ~0x1Fu) == kSpiBase[k];
        apb.i2c_master_psel = psel && (addr & ~0x3Fu) == kI2cMasterBase;
        apb.i2c_slave_psel = psel && (addr & ~0x3Fu) == kI2cSlaveBase;
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__uart0_register_port(s);
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__uart1_register_port(s);
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__uart2_register_port(s);
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__spi0_register_port(s);
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__spi1_register_port(s);
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__i2c_master_register_port(s);
        i2c_slave_register_port(s);
        // Written outside the pass: the activity layer's records take them at their next tests.
        vt_layer::invalidate(s->layer);
    }

    bool readyOf(IData addr) const {
        for (int k = 0; k < 3; ++k)
            if ((addr & ~0x3Fu) == kUartBase[k]) return (apb.uart_pready_vec >> k) & 1;
        for (int k = 0; k < 2; ++k)
            if ((addr & ~0x1Fu) == kSpiBase[k]) return (apb.spi_pready_vec >> k) & 1;
        if ((addr & ~0x3Fu) == kI2cMasterBase) return apb.i2c_master_pready_vec & 1;
        if ((addr & ~0x3Fu) == kI2cSlaveBase) return apb.i2c_slave_pready & 1;
        return true;
    }
    IData rdataOf(IData addr) const {
        for (int k = 0; k < 3; ++k)
            if ((addr & ~0x3Fu) == kUartBase[k]) return s->apb0dec.dec_uart_rdata[k];
        for (int k = 0; k < 2; ++k)
            if ((addr & ~0x1Fu) == kSpiBase[k]) return s->apb0dec.dec_spi_rdata[k];
        if ((addr & ~0x3Fu) == kI2cMasterBase) return s->apb0dec.dec_i2c_master_rdata[0];
        if ((addr & ~0x3Fu) == kI2cSlaveBase) return apb.i2c_slave_prdata;
        return 0;
    }
};

}  // namespace serial_test
