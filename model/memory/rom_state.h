// State of the ROM: the array the host fills from the image, and its port.
#pragma once

#include "verilated.h"

struct RomState {
    IData mem[1048576];  // 4 MiB of ROM, little-endian words
    CData rom_error;
};
