// The I2C slave: its register port's pieces that the APB bridge's clocked block carries (owner
// arbitration, held read and replay, APB ready, the two DMA handshakes), the port multiplexer of
// the access-strobe block, and the register block stepped at the peripherals' clock
// (`_sequent__apb0__i2c_slave`, in i2c_slave.cpp). Its state: serial/i2c_slave_state.h.
#pragma once

class Vtestbench__Syms;

// Reset values of the bridge-side port pieces (periph_rstn low).
void i2c_slave_port_reset(Vtestbench__Syms* __restrict vlSymsp);
// One rising edge of the bridge-side port pieces, from the values before the edge.
void i2c_slave_port_step(Vtestbench__Syms* __restrict vlSymsp);
// The port multiplexer: the owner's access for the next edge, with the decoded strobes.
void i2c_slave_register_port(Vtestbench__Syms* __restrict vlSymsp);
// The register block with its input path and the byte engine's outputs, reset and one edge.
void i2c_slave_reset(Vtestbench__Syms* __restrict vlSymsp);
void i2c_slave_step(Vtestbench__Syms* __restrict vlSymsp);
