// Interrupt-line mask registers: every peripheral that can interrupt has one, with the same rule.
// Fifteen lines, line n in bit n-1 of the mask (and of every 15-bit line vector).
#pragma once

#include "verilated.h"

// A register write stores bits 15:1 of the written word; bits 0 and 31:16 are ignored.
inline SData irq_mask_write(IData wdata) { return static_cast<SData>((wdata >> 1) & 0x7FFF); }

// A read shows the mask shifted back: register bit n is line n; bits 0 and 31:16 read 0.
inline IData irq_mask_read(SData mask) { return static_cast<IData>(mask & 0x7FFF) << 1; }

// A peripheral drives its mask's lines while its interrupt request is 1.
inline SData irq_mask_lines(SData mask, bool request) { return request ? static_cast<SData>(mask & 0x7FFF) : SData{0}; }

// Values loaded into the masks by each peripheral's reset (lines at reset in brackets).
namespace irq_mask_reset {
constexpr SData kUart[3] = {0x0001, 0x0002, 0x0004};  // lines 1, 2, 3
constexpr SData kSpi[2] = {0x0010, 0x0020};           // lines 5, 6
constexpr SData kGpio = 0x0040;                       // line 7
constexpr SData kDma = 0x0080;                        // line 8
constexpr SData kTimer32[2] = {0x0100, 0x0100};       // line 9, both
constexpr SData kTimer16[2] = {0x0200, 0x0100};       // lines 10 and 9
constexpr SData kCounter = 0x0400;                    // line 11
constexpr SData kI2cSlave = 0x0010;                   // line 5, shared with SPI 0
constexpr SData kI2cMaster = 0x2000;                  // line 14
}  // namespace irq_mask_reset
