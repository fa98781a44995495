// State of the chip's top: reset controller and pin glue.
#pragma once

#include "verilated.h"

struct SimTopState {
    // Reset controller (sys_rstn and ext_rstn are the frame's edge signals of the module class).
    CData reset_req_n;        // 0 while any internal reset request is raised
    CData sys_rst_sync;       // 3 bits: release shift register of sys_rstn
    CData ext_rst_sync;       // 3 bits: release shift register of ext_rstn
    CData ext_rstn_sync;      // next value of ext_rstn, transferred later in the same pass

    // Pin glue between the timers' channels and the GPIO pin multiplexer.
    IData pin_alt_out[3];     // 72 bits: pin p's alternate functions 1..3 in bits 3p..3p+2
    IData pin_alt_oe[3];      // 72 bits: their output enables, same layout
    CData timer32_capture_in;  // 4 bits: capture inputs of 32-bit timer 0's channels
    CData timer16_capture_in;  // 4 bits: capture inputs of 16-bit timer 0's channels
};
