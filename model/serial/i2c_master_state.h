// State of the I2C master: register block, line sampling and bus monitor, byte engine,
// register port and DMA handshakes. The clocked block updates every member from the values
// before the edge; the register-port multiplexer writes the port signals after the edge. With its
// group vectors it forms the I2C master's state (I2cMasterState, at the end).
#pragma once

#include "verilated.h"

struct I2cMasterRegs {
    // Control, command, timing and data registers.
    CData i2c_master_enable;
    CData i2c_master_addr10;
    CData i2c_master_count_down;
    CData i2c_master_auto_ack;
    CData i2c_master_auto_stop;
    CData i2c_master_cmd;          // 0 none, 1 transfer, 2 stop, 3 soft reset
    CData i2c_master_ack_next;
    CData i2c_master_ack_last;
    CData i2c_master_prescale;
    IData i2c_master_timing;       // t0 data, t1 high, t2 low, t3 condition counts (bytes 0..3)
    SData i2c_master_byte_count;
    CData i2c_master_rw;
    SData i2c_master_addr;
    CData i2c_master_tx_data;
    CData i2c_master_rx_data;
    SData i2c_master_int_enable;
    SData i2c_master_irq_mask;     // stored bit i is interrupt line i+1
    CData i2c_master_filter_len;
    CData i2c_master_filter_on;

    // Status flags.
    CData i2c_master_bus_state;    // 0 undetermined, 1 free, 2 owned by this master, 3 by another
    CData i2c_master_stop_done;
    CData i2c_master_tx_empty;
    CData i2c_master_rx_full;
    CData i2c_master_bus_owner;
    CData i2c_master_arb_lost;
    CData i2c_master_nacked;
    CData i2c_master_addr_acked;
    CData i2c_master_data_acked;
    CData i2c_master_addr_nacked;
    CData i2c_master_data_nacked;
    SData i2c_master_irq_src;
    CData i2c_master_irq;
    CData i2c_master_dma_tx_empty;
    CData i2c_master_dma_rx_full;

    // Line sampling and bus monitor.
    CData i2c_master_scl_sync1;
    CData i2c_master_sda_sync1;
    CData i2c_master_scl_sync2;
    CData i2c_master_sda_sync2;
    SData i2c_master_scl_hist;
    SData i2c_master_sda_hist;
    CData i2c_master_scl_filt;
    CData i2c_master_sda_filt;
    CData i2c_master_scl_filt_next;  // filter result, registered at the next edge
    CData i2c_master_sda_filt_next;
    CData i2c_master_scl_level;
    CData i2c_master_sda_level;
    CData i2c_master_scl_prev;
    CData i2c_master_sda_prev;
    CData i2c_master_start_seen;
    CData i2c_master_stop_seen;
    CData i2c_master_arb_seen;
    CData i2c_master_arb_prev;

    // Byte engine.
    CData i2c_master_state;
    CData i2c_master_phase;
    CData i2c_master_phase_count;
    CData i2c_master_level_ok;
    CData i2c_master_tick;
    CData i2c_master_prescale_count;
    CData i2c_master_shift;
    CData i2c_master_bit_count;
    SData i2c_master_addr_latch;
    CData i2c_master_read_dir;
    CData i2c_master_high_samples;
    CData i2c_master_low_samples;
    CData i2c_master_vote_one;
    CData i2c_master_vote_one_strong;
    CData i2c_master_arb_check;
    CData i2c_master_rx_pending;
    CData i2c_master_tx_pending;
    CData i2c_master_addr_pending;
    CData i2c_master_cmd_pending;
    CData i2c_master_sda_o;
    CData i2c_master_scl_o;
    // One-clock event pulses of the engine, acted on at the next edge.
    CData i2c_master_addr_done;
    CData i2c_master_tx_taken;
    CData i2c_master_cmd_taken;
    CData i2c_master_count_clear;
    CData i2c_master_count_inc;
    CData i2c_master_count_dec;
    CData i2c_master_rx_load;
    CData i2c_master_ev_stop;
    CData i2c_master_ev_addr_ack;
    CData i2c_master_ev_addr_nack;
    CData i2c_master_ev_data_ack;
    CData i2c_master_ev_data_nack;

    // Register port.
    CData i2c_master_port_state;
    CData i2c_master_port_apb;
    CData i2c_master_port_rx_grant;
    CData i2c_master_port_tx_grant;
    CData i2c_master_read_held;
    CData i2c_master_read_replay;
    CData i2c_master_reg_index;
    CData i2c_master_reg_write;
    CData i2c_master_reg_strobe;
    IData i2c_master_reg_wdata;
    IData i2c_master_reg_rdata;
    CData i2c_master_status_read;
    CData i2c_master_rx_read;
    CData i2c_master_tx_write;
    CData i2c_master_pready;

    // DMA handshakes.
    CData i2c_master_dma_tx_state;
    IData i2c_master_dma_tx_word;
    CData i2c_master_dma_tx_want;
    CData i2c_master_dma_wr_strobe;
    CData i2c_master_dma_rx_state;
    IData i2c_master_dma_rx_word;
    CData i2c_master_dma_rx_want;
    CData i2c_master_dma_rd_strobe;
    IData i2c_master_dma_rd_capture;
};

// The I2C master with its group vectors: ready bit, read word, interrupt lines and DMA handshakes
// (bit 0, word 0 or slot 0). A base of the APB peripherals' module class.
struct I2cMasterState {
    CData i2c_master_pready_vec;  // 2 bits: bit 0 = the I2C master's ready; bit 1 a constant 1
    QData i2c_master_prdata_vec;  // word 0 = the I2C master's read word; word 1 spare (0)
    SData i2c_master_irq_lines[2];  // slot 0 = the I2C master's contribution; slot 1 spare
    I2cMasterRegs i2cm;       // the I2C master
    CData i2c_master_dma_tx_req;    // DMA handshake outputs in bit 0
    CData i2c_master_dma_tx_active;
    CData i2c_master_dma_rx_req;
    CData i2c_master_dma_rx_active;
    IData i2c_master_dma_rdata;
};
