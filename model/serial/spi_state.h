// State of one SPI master (two copies of one design; SPI 0 also shows the register side of a
// slave engine). The clocked block updates every member from the values before the edge; the
// register-port multiplexer writes the port signals after the edge. The two copies and their
// group vectors form the SPI masters' state (SpiState, at the end).
#pragma once

#include "verilated.h"

struct SpiRegs {
    // Control register and its derived enables.
    CData spi_enable;         // control bit 0 as stored
    CData spi_slave_sel;      // control bit 1 (SPI 0 only)
    CData spi_master_en;
    CData spi_slave_en;
    CData spi_msb_first;
    CData spi_loopback;
    CData spi_mode;           // bit 0 CPHA, bit 1 CPOL
    CData spi_word_len;       // 8 x (spi_word_len + 1) bits
    CData spi_clk_div;
    IData spi_tx_data;
    IData spi_rx_data;
    CData spi_irq_enable;
    SData spi_irq_mask;       // stored bit i is interrupt line i+1

    // Master engine.
    CData spi_state;          // 0 idle, 1 sample next, 2 shift next, 3 lead-in, 4 end, 5 end held
    CData spi_start;
    CData spi_running;
    CData spi_sck_en;
    CData spi_div_count;
    CData spi_tick;
    CData spi_tx_count;
    CData spi_rx_count;
    CData spi_tx_last;
    CData spi_rx_last;
    CData spi_word_end;
    IData spi_tx_shift;
    IData spi_rx_shift;
    IData spi_rx_word;
    CData spi_sck_out;
    CData spi_mosi_out;
    CData spi_tx_empty;
    CData spi_done;
    CData spi_rx_full;
    CData spi_rx_overrun;
    CData spi_busy;

    // Slave engine, register side (its serial inputs reach no pin).
    CData spi_slave_tx_empty;
    CData spi_slave_select_event;
    CData spi_slave_select_n;
    CData spi_slave_select_n_q;
    CData spi_slave_en_q;

    CData spi_irq_src;        // registered interrupt sources

    // Register port.
    CData spi_port_state;
    CData spi_port_apb;
    CData spi_port_rx_grant;
    CData spi_port_tx_grant;
    CData spi_read_held;
    CData spi_read_replay;
    CData spi_reg_index;
    CData spi_reg_write;
    CData spi_reg_strobe;
    IData spi_reg_wdata;
    IData spi_reg_rdata;
    CData spi_pready;
    IData spi_prdata;

    // DMA handshakes.
    CData spi_dma_tx_state;
    CData spi_dma_rx_state;
    CData spi_dma_tx_empty;
    CData spi_dma_rx_full;
    CData spi_dma_tx_want;
    CData spi_dma_rx_want;
    CData spi_dma_wr_strobe;
    CData spi_dma_rd_strobe;
    IData spi_dma_tx_word;
    IData spi_dma_rx_word;    // read data captured by the multiplexer during a DMA read
    IData spi_dma_rx_latch;
};

// The two SPI masters with their group vectors: ready bits, read words, interrupt lines and DMA
// handshakes (bit k, word k or slot k: SPI k). A base of the APB peripherals' module class.
struct SpiState {
    CData spi_pready_vec;         // 3 bits: bit k = SPI k's ready; bit 2 a constant 1
    IData spi_prdata_vec[3];      // word k = SPI k's read word; word 2 spare (0)
    SData spi_irq_lines[3];       // slot k = SPI k's interrupt-line contribution; slot 2 spare
    SpiRegs spi[2];           // SPI master k
    CData spi_irq_any;        // bit k: some interrupt source of SPI k is set
    CData spi_irq_vec;        // bit k: interrupt request of SPI k
    CData spi_dma_tx_req;     // DMA handshake outputs, bit k = SPI k
    CData spi_dma_tx_active;
    CData spi_dma_rx_req;
    CData spi_dma_rx_active;
    IData spi_dma_rdata[2];   // SPI k's word on the DMA read-data bus, 0 unless being read
};
