// Helpers shared by the serial peripherals (UARTs, SPI masters, I2C master and slave) and the testbench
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

// Owner arbitration, held read and replay, APB ready and read word of a register port (the
// same rules for every member of the family). Inputs are values before the edge.
struct PortBefore {
    unsigned owner;       // port state: 0 APB, 1 DMA read, 2 DMA write
    unsigned read_held;
    unsigned read_replay;
    unsigned pready;
    unsigned rx_want;     // the receive handshake asks for the port
    unsigned tx_want;     // the transmit handshake asks for the port
    IData reg_rdata;
};
struct PortAfter {
    unsigned owner, apb, rx_grant, tx_grant, read_held, read_replay, pready;
    IData prdata;
};
inline PortAfter port_arbitrate(const PortBefore& o, bool psel, bool pwrite, bool penable, bool rx_sel,
                                bool tx_sel) {
    const bool rx = o.rx_want && rx_sel;
    const bool tx = o.tx_want && tx_sel;
    PortAfter n{};
    switch (o.owner) {
    case 0: n.owner = (rx && !psel) ? 1 : (tx && !psel) ? 2 : 0; break;
    case 1: n.owner = o.rx_want ? 1 : (tx && !psel) ? 2 : 0; break;
    case 2: n.owner = o.tx_want ? 2 : (rx && !psel) ? 1 : 0; break;
    default: n.owner = 0; break;
    }
    n.apb = n.owner == 0;
    n.rx_grant = n.owner == 1;
    n.tx_grant = n.owner == 2;
    n.read_held = o.owner == 0 ? 0 : (o.read_held || (psel && !pwrite));
    n.read_replay = o.read_held && o.owner == 0;
    if (!psel) {
        n.pready = 1;
    } else if (o.read_held) {
        n.pready = 0;
    } else {
        switch (o.owner) {
        case 0: n.pready = !o.read_replay && (pwrite || penable); break;
        case 1: n.pready = pwrite && !o.rx_want; break;
        case 2: n.pready = pwrite && !o.tx_want; break;
        default: n.pready = 0; break;
        }
    }
    n.prdata = (psel && !pwrite && !o.pready) ? o.reg_rdata : 0;
    return n;
}

// Register-port multiplexers (also evaluated by the time-zero settle).
void uart_register_port(Vtestbench__Syms* __restrict vlSymsp, int k);
// Time-zero values of the UART group vectors.
void uart_settle_outputs(Vtestbench__Syms* __restrict vlSymsp);
void spi_register_port(Vtestbench__Syms* __restrict vlSymsp, int k);
void spi_settle_outputs(Vtestbench__Syms* __restrict vlSymsp);
void i2c_master_register_port(Vtestbench__Syms* __restrict vlSymsp);
void i2c_master_settle_outputs(Vtestbench__Syms* __restrict vlSymsp);

}  // namespace serial
