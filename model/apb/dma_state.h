// One half (transmit or receive) of a DMA channel: its registers and its engine state.
#pragma once

#include "verilated.h"

struct DmaHalf {
    // Registers of the programmer's model.
    CData run, repeat, dec, inc, size;  // control bits 0, 1, 2, 3 and 5:4
    CData periph;                       // 7: none
    IData addr, next_addr;
    SData count, next_count;
    CData ie;                           // 4 interrupt enables
    CData switched, mem_error;          // sticky status bits 3 and 4
    CData active;
    CData flags;                        // interrupt-source kinds 0-3 in bits 0-3
    CData start_req, stop_req;          // one-clock requests of a run-bit change
    // Engine.
    IData work_addr;                    // next memory address (TX) or next item address (RX)
    SData fetch_count;                  // items still to read from memory (TX) or to take (RX)
    IData hand_addr;                    // TX: address of the next item to hand over
    IData buf[2];                       // TX: two-entry read buffer
    CData buf_items[2];                 // TX: items left in each buffered word
    CData buf_head;                     // TX: read pointer
    CData fill;                         // TX: items buffered
    IData pack_word;                    // RX: word being packed
    CData pack_be;                      // RX: its lanes filled
    IData pack_addr;                    // RX: its word address
    CData pack_items;                   // RX: items in it
};
