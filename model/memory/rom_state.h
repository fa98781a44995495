// State of the ROM: the array the host fills from the image, and its port.
#pragma once

#include "verilated.h"

struct RomState {
    IData mem[1048576];  // 4 MiB of ROM, little-endian words
    CData rom_error;     // 1 after an out-of-range access, 0 after an in-range one
    IData rom_rdata;     // read word of the last in-range access
    CData rom_error_next;  // new error flag, held aside until the flag commit of the same edge
};
