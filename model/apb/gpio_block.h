// Combinational pieces of the GPIO block, its pin cells and pin multiplexer, the counter and the
// watchdog that run both in the per-pass blocks and in the peripheral set's time-zero settle.
#pragma once

class Vtestbench__Syms;

// Per-pin fields unpacked from the GPIO registers, the synchronised input vector, the edge
// detectors and the pad-register port copies.
void gpio_fields(Vtestbench__Syms* __restrict vlSymsp);
// gpio_pin_in: the pad levels after the polarity inversion, unsynchronised; the SPI masters'
// data-in select.
void gpio_pin_inputs(Vtestbench__Syms* __restrict vlSymsp);
// Pin p's three alternate-function enables and levels from the chip top's 72-bit vectors.
void gpio_pin_mux_unpack(Vtestbench__Syms* __restrict vlSymsp);
// The pin cells: output multiplexer, pad outputs, events, alternate-input enables, pull decode.
void gpio_pin_cells(Vtestbench__Syms* __restrict vlSymsp);
// The counter's and the watchdog's registered comparisons, from the values as they stand.
void counter_watchdog_compares(Vtestbench__Syms* __restrict vlSymsp);
