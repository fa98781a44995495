// Helpers shared by the serial peripherals (UARTs, SPI masters, I2C master) and the testbench
// consoles: single bits of the group vectors, the sixteen-phase stretch pattern, and the
// register-port pieces that the time-zero settle evaluates too.
#pragma once

#include "verilated.h"

class Vtestbench__Syms;

namespace serial {

inline unsigned bit(unsigned v, unsigned k) { return (v >> k) & 1U; }

// Sets bit k of v to bit 0 of b.
template <typename T>
inline void put_bit(T& v, unsigned k, unsigned b) {
    v = static_cast<T>((v & ~(T(1) << k)) | (T(b & 1U) << k));
}

// Sixteen-phase stretch flags for phase p and sample select s: nonzero when the tick period
// starting at p lasts one clock longer (exactly s of every 16 periods do; phase 0 never).
inline unsigned stretch16(unsigned p, unsigned s) {
    return (bit(s, 0) && p == 8) | ((bit(s, 1) && (p & 7) == 4) << 1) | ((bit(s, 2) && (p & 3) == 2) << 2) |
           ((bit(s, 3) && (p & 1)) << 3);
}

// Register-port multiplexers (also evaluated by the time-zero settle).
void uart_register_port(Vtestbench__Syms* __restrict vlSymsp, int k);
// Time-zero values of the UART group vectors.
void uart_settle_outputs(Vtestbench__Syms* __restrict vlSymsp);

}  // namespace serial
