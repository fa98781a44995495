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
    CData apb_pslverr;        // slave error of the current APB transfer

    // ---- APB bridge, decoder, interrupt lines, reset glue ----
    // Declared ahead for the serial peripherals' register ports (driven by the bridge and the
    // slave selects).
    CData apb_psel;
    CData apb_penable;
    CData apb_pwrite;
    IData apb_paddr;
    IData apb_pwdata;
    CData uart_psel[3];       // uart_psel of UART k
    CData spi_psel[2];        // spi_psel of SPI master k
    CData i2c_master_psel;

    // ---- UARTs and register ports ----
    UartRegs uart[3];         // UART k
    CData uart_txd_vec;       // bit k: serial output of UART k
    CData uart_pready_vec;    // bit k: APB ready of UART k; bit 3 constant 1
    IData uart_prdata_vec[4]; // word k: APB read word of UART k; word 3 is 0
    CData uart_irq_vec;       // bit k: interrupt request of UART k
    CData uart_flag_any;      // bit k: some interrupt flag of UART k is set
    CData uart_flag_vec[9];   // vector i, bit k: interrupt flag i of UART k
    SData uart_irq_lines[4];  // entry k: interrupt lines driven by UART k
    CData uart_dma_tx_req;    // DMA handshake outputs, bit k = UART k
    CData uart_dma_tx_active;
    CData uart_dma_rx_req;
    CData uart_dma_rx_active;
    IData uart_dma_rdata[3];  // UART k's word on the DMA read-data bus, 0 unless being read

    // ---- SPI masters and I2C master ----
    SpiRegs spi[2];           // SPI master k
    CData spi_pready_vec;     // bit k: APB ready of SPI k; bit 2 constant 1
    IData spi_prdata_vec[3];  // word k: APB read word of SPI k; word 2 is 0
    CData spi_irq_any;        // bit k: some interrupt source of SPI k is set
    CData spi_irq_vec;        // bit k: interrupt request of SPI k
    SData spi_irq_lines[3];   // entry k: interrupt lines driven by SPI k
    CData spi_dma_tx_req;     // DMA handshake outputs, bit k = SPI k
    CData spi_dma_tx_active;
    CData spi_dma_rx_req;
    CData spi_dma_rx_active;
    IData spi_dma_rdata[2];   // SPI k's word on the DMA read-data bus, 0 unless being read
    I2cMasterRegs i2cm;       // the I2C master
    CData i2c_master_pready_vec;    // bit 0: APB ready of the I2C master; bit 1 constant 1
    IData i2c_master_prdata_vec[2]; // word 0: APB read word of the I2C master; word 1 is 0
    SData i2c_master_irq_lines;
    CData i2c_master_dma_tx_req;    // DMA handshake outputs in bit 0
    CData i2c_master_dma_tx_active;
    CData i2c_master_dma_rx_req;
    CData i2c_master_dma_rx_active;
    IData i2c_master_dma_rdata;

    // ---- GPIO, timers, counter, watchdog, I2C slave, DMA ----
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
