// State of the APB bridge and peripherals.
#pragma once

#include "verilated.h"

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

    // ---- UARTs and register ports ----

    // ---- SPI masters and I2C master ----

    // ---- GPIO, timers, counter, watchdog, I2C slave, DMA ----
    CData wdt_reset_req;      // the watchdog requests a system reset
    CData dma_idle;           // the DMA controller is at rest

};
