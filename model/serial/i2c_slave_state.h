// State of the I2C slave: its register port (owner arbitration, held read and replay), register
// block, line inputs, byte engine and DMA handshakes. A base of the APB peripherals' module class.
// Its pins, APB ready and read word, interrupt mask and request lie in Apb0State with the other
// peripherals' words that the bus, decoder and interrupt glue read.
#pragma once

#include "verilated.h"

struct I2cSlaveState {
    // I2C slave register port: owner arbitration, held read and replay (the bridge's block).
    CData i2c_slave_port_state;   // 0 APB, 1 DMA read of register 8, 2 DMA write of register 7
    CData i2c_slave_port_apb;     // the owner chosen at the last edge is the APB
    CData i2c_slave_port_rx_grant;
    CData i2c_slave_port_tx_grant;
    CData i2c_slave_read_held;    // an APB read met the port owned by a handshake and waits
    CData i2c_slave_read_replay;  // one-clock read strobe for the held read
    CData i2c_slave_dma_rx_want;  // the receive handshake asks for the port
    CData i2c_slave_dma_tx_want;  // the transmit handshake asks for the port
    // I2C slave: register block.
    CData i2c_slave_en, i2c_slave_count_limit, i2c_slave_auto_data_ack, i2c_slave_auto_addr_ack;
    CData i2c_slave_gc_en, i2c_slave_addr1_en, i2c_slave_addr1_10bit, i2c_slave_addr2_en, i2c_slave_addr2_10bit;
    CData i2c_slave_filter_len, i2c_slave_filter_en;
    CData i2c_slave_setup_count, i2c_slave_hold_count;
    SData i2c_slave_count;
    SData i2c_slave_addr1, i2c_slave_addr2;
    CData i2c_slave_irq_en;
    CData i2c_slave_sda_s1, i2c_slave_scl_s1, i2c_slave_sda_s2, i2c_slave_scl_s2;
    SData i2c_slave_sda_hist, i2c_slave_scl_hist;
    CData i2c_slave_sda_filt, i2c_slave_scl_filt, i2c_slave_sda_filt_q, i2c_slave_scl_filt_q;
    CData i2c_slave_sda, i2c_slave_scl, i2c_slave_sda_prev, i2c_slave_scl_prev;
    CData i2c_slave_start, i2c_slave_stop;
    CData i2c_slave_cmd, i2c_slave_cmd_pending;
    CData i2c_slave_tx_data, i2c_slave_tx_full, i2c_slave_tx_empty;
    CData i2c_slave_rx_data, i2c_slave_rx_full;
    CData i2c_slave_count_zero, i2c_slave_count_one;
    CData i2c_slave_err, i2c_slave_end, i2c_slave_ack_event, i2c_slave_nack_event;
    CData i2c_slave_start_idle, i2c_slave_start_busy, i2c_slave_match_event;
    CData i2c_slave_irq_flags;
    CData i2c_slave_dma_tx_ready, i2c_slave_dma_rx_ready;
    CData i2c_slave_tx_flushed, i2c_slave_rx_flushed;
    IData i2c_slave_reg_rdata;
    IData i2c_slave_dma_rdata;
    // I2C slave: byte engine outputs read by the register block.
    CData i2c_slave_state, i2c_slave_phase;  // state.phase; 0.1 idle
    CData i2c_slave_timer, i2c_slave_bit_count;
    CData i2c_slave_zeros, i2c_slave_ones, i2c_slave_bit;
    CData i2c_slave_hdr1, i2c_slave_hdr2, i2c_slave_rs1, i2c_slave_rs2, i2c_slave_data_seen;
    CData i2c_slave_ack_auto_l, i2c_slave_count_limit_l, i2c_slave_count_low_l;  // latched in 7.0
    CData i2c_slave_err_pulse, i2c_slave_match_pulse, i2c_slave_ack_pulse, i2c_slave_nack_pulse;
    CData i2c_slave_rx_push, i2c_slave_tx_pop, i2c_slave_count_clear, i2c_slave_count_up, i2c_slave_count_down;
    CData i2c_slave_cmd_done;
    CData i2c_slave_match1, i2c_slave_match2, i2c_slave_match_gc, i2c_slave_transmitter, i2c_slave_receiver;
    CData i2c_slave_nack_state, i2c_slave_wait_tx, i2c_slave_wait_rx, i2c_slave_wait_ack;
    CData i2c_slave_shift;
    CData i2c_slave_sda_o, i2c_slave_scl_o;
    // I2C slave: register port (multiplexer outputs and decoded strobes).
    CData i2c_slave_reg_index, i2c_slave_reg_write, i2c_slave_reg_strobe;
    IData i2c_slave_reg_wdata;
    CData i2c_slave_status_rd, i2c_slave_rx_rd, i2c_slave_tx_wr;
    IData i2c_slave_dma_rd_capture;  // the read data captured while the receive handshake owns the port
    // I2C slave: DMA handshakes (the bridge's block).
    CData i2c_slave_dma_rx_cond, i2c_slave_dma_tx_cond;  // the registered handshake conditions
    CData i2c_slave_dma_rx_state, i2c_slave_dma_rd_strobe, i2c_slave_dma_rx_taken;
    IData i2c_slave_dma_rx_word;  // the word offered to the DMA
    CData i2c_slave_dma_tx_state, i2c_slave_dma_wr_strobe, i2c_slave_dma_tx_written;
    IData i2c_slave_dma_tx_word;
    CData i2c_slave_dma_tx_req, i2c_slave_dma_tx_active, i2c_slave_dma_rx_req, i2c_slave_dma_rx_active;
};
