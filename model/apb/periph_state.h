// State of the peripheral wrapper.
#pragma once

#include "verilated.h"

struct PeriphWrapperState {
    // periph_rstn is the frame's edge signal of the module class.
    CData periph_rst_sync;         // 3 bits: release shift register of periph_rstn
    CData periph_rst_sync_shadow;  // copy of periph_rst_sync taken early in the pass; read by nothing
};
