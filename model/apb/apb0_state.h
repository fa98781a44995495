// State of the APB bridge and peripherals. The serial peripherals' own state (UARTs, SPI masters,
// I2C master and slave) is in serial/; the module class derives from those structs after this one.
#pragma once

#include "verilated.h"
#include "apb/dma_state.h"
#include "apb/timer_state.h"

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
    CData i2c_slave_scl_out;  // driven by the I2C slave
    CData i2c_slave_sda_out;
    CData i2c_master_sda_out;  // driven by the I2C master
    CData i2c_master_scl_out;
    CData spi_sck;            // bit k: serial clock of SPI master k (driven by it)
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

    // ---- GPIO, timers, counter, watchdog, DMA ----
    // Declared ahead for the bus, decoder, interrupt and reset glue (the I2C slave's words are driven
    // by the I2C slave, serial/i2c_slave.cpp).
    CData i2c_slave_pready;   // the I2C slave's APB ready (1 while not selected)
    CData dma_pready;         // the DMA registers' APB ready (one wait state per read)
    IData gpio_prdata;
    IData counter_prdata;
    IData wdt_prdata;
    IData i2c_slave_prdata;
    IData dma_prdata;
    IData dma_rd_glob, dma_rd_tx, dma_rd_rx;  // the DMA's read registers: the word captured at a read's
                                              // setup edge (global, transmit and receive registers)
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

    // DMA port selects (registered towards the peripherals).
    CData dma_sel;            // 7 bits each, DMA peripheral bit order
    CData dma_tx_grant;
    CData dma_rx_sel;
    CData dma_rx_ack;
    CData dma_tx_grant_or;    // OR of the channels' grants, held from the previous edge
    IData dma_twdata_or;      // OR of the channels' transmit words, held from the previous edge
    // Channel side (combinational), read by the port selects.
    CData dma_sel_next;
    CData dma_rx_sel_next;
    // DMA register block outputs read by the channel side.
    CData dma_rx_ack_next;
    CData dma_ch_grant[3];    // channel c's one-hot TX grant
    IData dma_ch_twdata[3];   // channel c's TX word

    // GPIO registers (24-bit vectors: bit p = pin p).
    IData gpio_oe_reg;
    IData gpio_out_reg;
    IData gpio_polarity;
    IData gpio_irq_en0;
    IData gpio_irq_en1;
    CData gpio_irq_flag0;
    CData gpio_irq_flag1;
    CData gpio_spare_bit;
    IData gpio_reg15;
    IData gpio_reg16;
    IData gpio_irq_mode_lo;   // 2-bit fields: pins 0-15 in the _lo word, pins 16-23 in bits 15:0 of _hi
    IData gpio_irq_mode_hi;
    IData gpio_pull_lo;
    IData gpio_pull_hi;
    IData gpio_pad_opt_lo;
    IData gpio_pad_opt_hi;
    IData gpio_func_lo;
    IData gpio_func_hi;
    // Pin-cell flip-flops (bit p = pin p; the pad configuration flip-flops are gpio_pad_cfg0-3).
    IData pin_sync1;
    IData pin_sync2;
    IData pin_rise_prev;
    IData pin_fall_prev;
    // GPIO and pin-cell combinational values.
    CData gpio_irq_mode[24];
    CData gpio_pull[24];
    CData gpio_pad_opt[24];
    CData gpio_func[24];
    IData gpio_in_sync;
    IData pin_rise_en;
    IData pin_fall_en;
    IData pin_rise;
    IData pin_fall;
    IData pin_oe;
    IData pin_data;
    IData gpio_event;
    IData pin_pull_on;
    IData pin_pull_up;
    IData pin_keep;
    CData pin_alt_in_sel[24];
    CData pin_alt_en[24];     // pin p's three bits of pin_alt_oe
    CData pin_alt_data[24];   // pin p's three bits of pin_alt_out

    // 24-bit counter.
    CData counter_en;
    CData counter_irq_en;
    CData counter_freeze_en;
    IData counter_count;
    IData counter_compare;
    SData counter_prescale;
    CData counter_flag;
    SData counter_prescale_count;
    CData counter_tick;
    CData counter_tick_d;
    CData counter_match;
    CData counter_irq_pending;

    // Watchdog.
    CData wdt_wren;
    CData wdt_en;
    CData wdt_window_en;
    CData wdt_freeze_en;
    IData wdt_count;
    IData wdt_timeout;
    IData wdt_window;
    SData wdt_prescale;
    CData wdt_wren_timer;
    CData wdt_wren_active;
    SData wdt_prescale_count;
    CData wdt_tick;
    CData wdt_closed;
    CData wdt_timeout_reached;
    CData wdt_window_reached;

    // Timers: 32-bit timers 0 and 1, 16-bit timers 0 and 1, and the groups' vectors (bit k = timer k).
    TimerRegs timer32[2];
    TimerRegs timer16[2];
    CData timer32_irq_flag_vec;
    CData timer32_overcapture_flag_vec;
    CData timer32_ch_irq_flags;
    CData timer32_irq_or_vec;
    CData timer32_irq_vec;
    CData timer16_irq_flag_vec;
    CData timer16_overcapture_flag_vec;
    CData timer16_ch_irq_flags;
    CData timer16_irq_or_vec;
    CData timer16_irq_vec;

    // DMA register block (reset by dma_rstn): global control and the channels' halves.
    CData dma_tx_enable, dma_tx_round_robin, dma_rx_round_robin;
    CData dma_rx_enable_next, dma_freeze_enable_next;  // control bits 2 and 31 as written
    DmaHalf dma_tx[3];
    DmaHalf dma_rx[3];
    // The register block's outputs to the channel side.
    CData dma_ch_tx_periph[3], dma_ch_rx_periph[3];
    CData dma_ch_level[3];
    CData dma_ch_tx_armed[3], dma_ch_tx_force[3], dma_ch_tx_follow[3];
    CData dma_ch_rx_open, dma_ch_rx_force, dma_ch_rx_hold, dma_ch_rx_pend;  // bit c
    CData dma_ch_mem_state[3], dma_ch_mem_force[3];  // the memory-side sequencer: 0 idle, 6 frozen
    CData dma_ch_mem_open, dma_ch_mem_mask;
    CData dma_ch_flag[3];     // bit k: event flag k of channel c (TX kinds 0-3, RX kinds 0-3)
    CData dma_ch_rd_req;      // bit c
    IData dma_ch_rd_addr[3];
    IData dma_wr_addr, dma_wr_data;
    CData dma_wr_be;
    CData dma_wr_state_next;
    CData dma_ch_st_a[3], dma_ch_st_b[3];
    CData dma_rx_seq_state;   // 0 idle, 1 and 2 acknowledging, 6 frozen
    CData dma_rx_seq_ch;      // channel of the word being taken
    // The register block's arbiters: one-hot grant, grant-valid flag and served mask each.
    CData dma_tx_arb_grant, dma_tx_arb_valid, dma_tx_served;
    CData dma_rx_arb_grant, dma_rx_arb_valid, dma_rx_served;
    CData dma_mem_arb_grant, dma_mem_arb_valid, dma_mem_served;
    CData dma_fetch_arb_grant, dma_fetch_arb_valid, dma_fetch_served;
    // The register block's queue of receive-side memory writes.
    IData dma_q_word[4], dma_q_addr[4];
    CData dma_q_be[4], dma_q_mask[4], dma_q_items[4];
    CData dma_q_rd, dma_q_wr, dma_q_count;
    CData dma_mem_state;      // 0 idle, 1 write offered, 3 accepted, 6 done, 4 parked

    // DMA channel side.
    CData dma_tx_req, dma_tx_active, dma_rx_req, dma_rx_active;  // 7-bit peripheral vectors
    IData dma_rdata;
    CData dma_tx_cand, dma_tx_cand_rr, dma_rx_cand, dma_rx_cand_rr, dma_mem_cand, dma_mem_cand_rr;
    CData dma_tx_first, dma_tx_first_rr, dma_rx_first, dma_rx_first_rr, dma_mem_first, dma_mem_first_rr;
    CData dma_fetch_cand, dma_fetch_cand_rr, dma_fetch_first, dma_fetch_first_rr;  // memory reads of the TX halves
    CData dma_ch_rx_ready, dma_ch_rx_status;
    CData dma_ch_mem_ready[3];
    CData dma_flag_vec[8];
    CData dma_rd_any, dma_rd_pending, dma_rd_none;
    IData dma_rd_addr_or, dma_rd_addr;
    CData dma_ch_tx_rest, dma_ch_mem_rest, dma_rx_seq_rest;
    CData dma_rx_enable, dma_freeze_enable;
    CData dma_wr_state;
    IData dma_mm_rd_addr, dma_mm_wr_addr, dma_mm_wr_data;
    CData dma_mm_wr_be;
    CData dma_ch_rd_free[3];
    CData dma_ch_freeze[3];
    CData dma_freeze_all;

    // DMA memory-bus master.
    CData dma_mm_state, dma_mm_cur, dma_mm_pick_q, dma_mm_is_read, dma_mm_rd_valid;
    CData dma_mm_entry_be[2];
    IData dma_mm_entry_wdata[2], dma_mm_entry_addr[2], dma_mm_entry_rdata[2];
    IData dma_mm_rlatch;
    CData dma_mm_ack, dma_mm_free;
    CData dma_mm_empty, dma_mm_ptr, dma_mm_pick;
    QData dma_mm_rdata;

};
