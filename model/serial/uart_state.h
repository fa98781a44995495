// State of one UART (three copies of one design): registers, receive FIFO, bit-rate generator,
// transmitter, receiver, register port and the two DMA handshakes. The UART's clocked block
// updates every member from the values before the edge; the register-port multiplexer writes
// the port signals (uart_reg_index ... uart_reg_wdata, uart_dma_rx_word) after the edge. The three
// copies and their group vectors form the UARTs' state (UartState, at the end).
#pragma once

#include "verilated.h"

struct UartRegs {
    // Bit-rate register.
    SData uart_baud_div;      // clocks per bit phase; 0 stops the generator
    CData uart_sample_sel;    // this many of every 16 (8) bit phases last one clock longer
    // Control register.
    CData uart_tx_en;
    CData uart_rx_en;
    CData uart_tx_gap_en;
    CData uart_ctrl_bit3;     // stored and read back only
    CData uart_tx_break;
    CData uart_loopback;
    // Frame-format register.
    CData uart_phase8;        // 8 bit phases per bit instead of 16
    CData uart_msb_first;
    CData uart_data_len;      // 0 -> 8, 1 -> 7, 2 -> 6, 3 -> 5, 4 -> 9, 5..7 -> 8 data bits
    CData uart_stop_mode;     // 1 -> two stop bits
    CData uart_parity_mode;   // 0 none, 1 even, 2 odd, 3 space, 4 mark, 5..7 even sent, never checked
    CData uart_tx_gap_cfg;
    // Data, interrupt and gap registers.
    SData uart_tx_hold;       // transmit holding register (no transmit FIFO)
    SData uart_rx_data;       // receive data register: the head word of the FIFO
    SData uart_irq_en;
    SData uart_irq_flag;
    SData uart_irq_mask;      // stored bit i is interrupt line i+1
    CData uart_tx_pre_gap;
    CData uart_tx_post_gap;

    // Status.
    CData uart_rx_full;
    CData uart_tx_done;
    CData uart_tx_empty;
    CData uart_rx_parity_err;
    CData uart_rx_frame_err;
    CData uart_rx_overrun;
    CData uart_rx_break;
    CData uart_rx_break_follow;  // uart_rx_break follows the head word's break tag
    CData uart_dma_rx_full;      // a word waits for the receive handshake
    CData uart_dma_tx_empty;     // the holding register waits for the transmit handshake
    CData uart_tx_busy_q;        // uart_tx_busy at the previous edge (end of a frame)

    // Receive FIFO: entry 0 is the tail, entry 3 the head; the _q copy shows it one edge late.
    SData uart_rx_fifo[4];
    CData uart_rx_fifo_valid;
    CData uart_rx_fifo_perr;
    CData uart_rx_fifo_ferr;
    CData uart_rx_fifo_brk;
    SData uart_rx_fifo_q[4];
    CData uart_rx_fifo_q_valid;
    CData uart_rx_fifo_q_perr;
    CData uart_rx_fifo_q_ferr;
    CData uart_rx_fifo_q_brk;
    CData uart_rx_new;           // a new word is at the head of the FIFO
    CData uart_rx_arrived;
    CData uart_rx_released;      // the break word at the head is released
    CData uart_rx_read;          // register 5 was read at the last edge

    // Previous-edge copies of the conditions behind the rising and falling interrupt events.
    CData uart_tx_done_q;        // flag 1
    CData uart_rx_overrun_q;     // flag 5
    CData uart_rx_head_brk_q;    // flag 6 (rising)
    CData uart_rx_head_brk_fq;   // flag 7 (falling)

    // Bit-rate generator.
    CData uart_baud_en;
    SData uart_baud_count;
    CData uart_baud_count_zero;
    CData uart_baud_run;
    CData uart_baud_tick;
    CData uart_baud_phase;
    CData uart_baud_stretch;

    // Transmitter.
    CData uart_tx_load;
    SData uart_tx_word;
    CData uart_tx_state;         // 0 idle, 1 start, 2 data, 3 parity, 4 stop, 5 break, 6 break hold,
                                 // 7 mark after break, 8 pre-gap, 9 post-gap
    CData uart_tx_phase;
    CData uart_tx_count;
    SData uart_tx_shift;
    CData uart_tx_parity;
    CData uart_tx_line;
    CData uart_tx_busy;
    CData uart_tx_break_pending;
    CData uart_txd;

    // Receiver.
    CData uart_rx_sync;
    CData uart_rx_sync2;         // second synchroniser stage
    CData uart_rx_in;
    CData uart_rx_state;         // 0 idle, 1 start, 2 data, 3 parity, 4 stop, 5 break
    CData uart_rx_phase;
    CData uart_rx_sampling;
    CData uart_rx_vote;
    CData uart_rx_count;
    CData uart_rx_zero_count;
    SData uart_rx_shift;
    CData uart_rx_parity_acc;
    CData uart_rx_perr;
    SData uart_rx_word;
    CData uart_rx_in_break;
    CData uart_rx_break_high;    // the line was high at the last tick of a break

    // Register port.
    CData uart_port_state;       // owner: 0 APB, 1 DMA read of register 5, 2 DMA write of register 4
    CData uart_port_apb;
    CData uart_port_rx_grant;
    CData uart_port_tx_grant;
    CData uart_read_held;
    CData uart_read_replay;
    CData uart_reg_index;
    CData uart_reg_write;
    CData uart_reg_strobe;
    IData uart_reg_wdata;
    IData uart_reg_rdata;
    CData uart_pready;
    IData uart_prdata;

    // DMA handshakes.
    CData uart_dma_rx_state;
    CData uart_dma_rx_want;
    CData uart_dma_rd_strobe;
    CData uart_dma_rx_taken;
    SData uart_dma_rx_word;
    SData uart_dma_rx_latch;
    CData uart_dma_tx_state;
    CData uart_dma_tx_want;
    CData uart_dma_wr_strobe;
    CData uart_dma_tx_written;
    SData uart_dma_tx_word;
};

// The three UARTs with their group vectors: ready bits, read words, interrupt lines, serial outputs,
// flags and DMA handshakes (bit k, word k or slot k: UART k). A base of the APB peripherals' module
// class.
struct UartState {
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
};
