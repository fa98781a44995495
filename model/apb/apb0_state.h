// State of the APB bridge and peripherals.
#pragma once

#include "verilated.h"
#include "apb/uart_state.h"
#include "apb/spi_state.h"
#include "apb/i2c_master_state.h"

struct Apb0State {
    // Pin-side outputs copied into the model's ports.
    IData gpio_out;           // pad output values after the pin-function multiplexer
    IData gpio_oe;            // pad output enables after the pin-function multiplexer
    IData gpio_pad_cfg0;      // bit p: bit 0 of pin p's pad configuration
    IData gpio_pad_cfg1;
    IData gpio_pad_cfg2;
    IData gpio_pad_cfg3;
    IData gpio_reg15_out;     // low 24 bits of GPIO register 15
    IData gpio_reg16_out;     // low 24 bits of GPIO register 16
    CData i2c_slave_scl_out;
    CData i2c_slave_sda_out;
    CData i2c_master_sda_out;
    CData i2c_master_scl_out;
    CData spi_sck;            // bit k: serial clock of SPI master k
    CData spi_mosi;           // bit k: serial data out of SPI master k
    // Declared ahead for readers; driven by blocks of this area.
    CData dma_mem_req;
    CData dma_mem_be;
    IData dma_mem_addr;
    IData dma_mem_wdata;

    // ---- APB bridge, decoder, interrupt lines, reset glue ----
    // Bridge registers (reset by periph_rstn).
    CData apb_bridge_state;   // 0 idle, 1 setup, 2 access, 3 done, 4 error
    CData apb_psel;           // a transfer is on the bus (setup and access cycles)
    CData apb_penable;        // access phase
    CData apb_pwrite;         // the transfer is a write
    CData apb_penable_next;   // next apb_penable, taken over by the access-strobe block
    CData apb_pwrite_next;    // next apb_pwrite, taken over by the access-strobe block
    IData apb_paddr;          // the core's byte address, latched at setup
    IData apb_pwdata;         // the core's store data, latched at setup of a write
    CData apb_busy;           // response to the core: transfer in progress
    CData apb_pslverr;        // response to the core: slave error
    IData apb_prdata;         // response to the core: read data, in the done cycle
    // Slave selects: apb_psel AND the decoder's select.
    CData uart_psel[3];
    CData spi_psel[2];
    CData i2c_master_psel;
    CData i2c_slave_psel;
    CData gpio_psel;
    CData timer32_psel[2];
    CData timer16_psel[2];
    CData counter_psel;
    CData wdt_psel;
    CData dma_psel;
    // Register access strobes of the slaves without a register port.
    CData gpio_reg_strobe;
    CData timer32_reg_strobe[2];
    CData timer16_reg_strobe[2];
    CData counter_reg_strobe;
    CData wdt_reg_strobe;
    CData dma_reg_strobe;
    // DMA reset synchroniser (dma_rstn is the frame's edge signal of the module class).
    CData dma_rst_sync;       // 3 bits: release shift register of dma_rstn
    // Peripheral clock group vectors: bit k = member k's clock; the top bit is never driven.
    CData uart_pclk_vec;        // 4 bits
    CData spi_pclk_vec;         // 3 bits
    CData timer32_pclk_vec;     // 3 bits
    CData timer16_pclk_vec;     // 3 bits
    CData i2c_master_pclk_vec;  // 2 bits
    // The timers never insert wait states: all bits 1 from the time-zero settle on.
    CData timer32_pready_vec;   // 3 bits
    CData timer16_pready_vec;   // 3 bits
    // Interrupt lines: bit i = line i+1.
    SData irq_or;             // OR of every peripheral's contribution

    // ---- UARTs and register ports ----
    CData uart_pready_vec;    // 4 bits: bit k = UART k's ready; bit 3 a constant 1
    IData uart_prdata_vec[4];  // word k = UART k's read word; word 3 spare (0)
    SData uart_irq_lines[4];  // slot k = UART k's mask while its request is 1; slot 3 spare
    UartRegs uart[3];         // UART k
    CData uart_txd_vec;       // bit k: serial output of UART k
    CData uart_irq_vec;       // bit k: interrupt request of UART k
    CData uart_flag_any;      // bit k: some interrupt flag of UART k is set
    CData uart_flag_vec[9];   // vector i, bit k: interrupt flag i of UART k
    CData uart_dma_tx_req;    // DMA handshake outputs, bit k = UART k
    CData uart_dma_tx_active;
    CData uart_dma_rx_req;
    CData uart_dma_rx_active;
    IData uart_dma_rdata[3];  // UART k's word on the DMA read-data bus, 0 unless being read

    // ---- SPI masters and I2C master ----
    CData spi_pready_vec;         // 3 bits: bit k = SPI k's ready; bit 2 a constant 1
    CData i2c_master_pready_vec;  // 2 bits: bit 0 = the I2C master's ready; bit 1 a constant 1
    IData spi_prdata_vec[3];      // word k = SPI k's read word; word 2 spare (0)
    QData i2c_master_prdata_vec;  // word 0 = the I2C master's read word; word 1 spare (0)
    SData spi_irq_lines[3];       // slot k = SPI k's interrupt-line contribution; slot 2 spare
    SData i2c_master_irq_lines[2];  // slot 0 = the I2C master's contribution; slot 1 spare
    SpiRegs spi[2];           // SPI master k
    CData spi_irq_any;        // bit k: some interrupt source of SPI k is set
    CData spi_irq_vec;        // bit k: interrupt request of SPI k
    CData spi_dma_tx_req;     // DMA handshake outputs, bit k = SPI k
    CData spi_dma_tx_active;
    CData spi_dma_rx_req;
    CData spi_dma_rx_active;
    IData spi_dma_rdata[2];   // SPI k's word on the DMA read-data bus, 0 unless being read
    I2cMasterRegs i2cm;       // the I2C master
    CData i2c_master_dma_tx_req;    // DMA handshake outputs in bit 0
    CData i2c_master_dma_tx_active;
    CData i2c_master_dma_rx_req;
    CData i2c_master_dma_rx_active;
    IData i2c_master_dma_rdata;

    // ---- GPIO, timers, counter, watchdog, I2C slave, DMA ----
    // Declared ahead for the bus, decoder, interrupt and reset glue.
    CData i2c_slave_pready;   // the I2C slave's APB ready (1 while not selected)
    CData dma_pready;         // the DMA registers' APB ready (one wait state per read)
    IData gpio_prdata;
    IData counter_prdata;
    IData wdt_prdata;
    IData i2c_slave_prdata;
    IData dma_prdata;
    IData timer32_prdata_vec[3];  // word k = 32-bit timer k's read word; word 2 spare (0)
    IData timer16_prdata_vec[3];  // word k = 16-bit timer k's read word; word 2 spare (0)
    SData timer32_irq_lines[3];   // slot k = 32-bit timer k's contribution; slot 2 spare
    SData timer16_irq_lines[3];   // slot k = 16-bit timer k's contribution; slot 2 spare
    SData gpio_irq_mask;      // 15 bits
    SData i2c_slave_irq_mask;
    SData dma_irq_mask;
    SData counter_irq_mask;
    CData gpio_irq;
    CData i2c_slave_irq;
    CData dma_irq;
    CData counter_irq;
    SData irq_lines;          // irq_or registered at the clock edge; 0 while periph_rstn is 0
    CData wdt_reset_req;      // the watchdog's reset request
    CData timer32_ch_out;     // 5 bits: 32-bit timer 0's channel output levels (bits 0-3 used)
    CData timer32_ch_oe;      // 5 bits: their output enables
    CData timer16_ch_out;     // 5 bits: 16-bit timer 0's channel output levels
    CData timer16_ch_oe;
    IData gpio_pin_in;        // 24 bits: pad levels after the polarity inversion
    IData pin_func_sel[3];    // 72 bits: per pin the alternate-input enables, bits 3p..3p+2
    // 3-bit carries of the DMA's lowest-channel selections, watched by change detection: 0-5 those
    // of the handshake synchroniser (TX, TX round robin, RX, RX round robin, memory, memory round
    // robin), 6-7 the two of the pin-input block.
    CData dma_first_carry[8];
    CData dma_idle;           // the DMA controller is at rest
    // Declared ahead for the serial peripherals' DMA handshakes (driven by the DMA channel side).
    IData dma_wdata;          // the DMA's transmit word
    CData uart_dma_sel;       // group copies of the DMA peripheral vectors, bit k = UART k
    CData uart_dma_tx_grant;
    CData uart_dma_rx_sel;
    CData uart_dma_rx_ack;
    CData spi_dma_sel;        // bit k = SPI k
    CData spi_dma_tx_grant;
    CData spi_dma_rx_sel;
    CData spi_dma_rx_ack;
    CData i2c_master_dma_sel;  // bit 0 = the I2C master
    CData i2c_master_dma_tx_grant;
    CData i2c_master_dma_rx_sel;
    CData i2c_master_dma_rx_ack;
    // Declared ahead for the SPI masters (driven by the pin-input function).
    CData spi_miso_in[2];     // SPI k's MISO: its own MOSI in loop-back, else bit k of spi_miso

};
