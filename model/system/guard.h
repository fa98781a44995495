// The guard byte of the chip's guarded register writes.
//
// A guarded write acts only when this byte stands in the byte of the written word that the
// register names; every guarded register of the chip compares with the same value.
#pragma once

#include "verilated.h"

constexpr CData kGuardByte = 0xA5;
