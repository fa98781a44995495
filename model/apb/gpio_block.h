// Combinational pieces of the GPIO block, its pin cells and pin multiplexer, the counter and the
// watchdog that run both in the per-pass blocks and in the peripheral set's time-zero settle.
#pragma once

#include <cstdint>

class Vtestbench__Syms;

// The pass's records of the peripherals' glue it skips (not model state; in Vtestbench__Syms).
//
// The GPIO, counter, watchdog and I2C slave steps of the peripherals' shared clocked block and the
// GPIO's per-pin fields after them skip each idle edge behind their own tests (apb/apb_quiet.h).
// When each of the five skipped its last edge and the bytes any of them compares that code outside
// the five writes (`shared_steps_inputs`, model/apb/gpio_counter_watchdog.cpp) are what they were
// when that edge opened the block, every one of their own tests would pass again: the five, and the
// counter's and watchdog's comparisons (a function of their registers alone), skip without them.
constexpr unsigned kSharedStepsGateBytes = 192;
struct SharedStepsGate {
    bool armed;              // set holds the inputs as the last edge opened the block
    bool skippedLast;        // every one of the five skipped at the last edge
    unsigned bytes;
    unsigned char set[kSharedStepsGateBytes];
    std::uint64_t skipped;   // edges at which the five skipped as one
};
// Timer 0's channel pins on the chip top's alternate-function vectors: the block reads the two
// channel bytes and writes their twelve bits of each vector, which no other code writes; while the
// bytes are the ones of its last run, the bits already hold what a run would write.
struct TimerPinRecord {
    bool armed;
    unsigned char out, oe;   // channel levels and enables of the last run
    std::uint64_t skipped;
};
// The pin chain after them: the pin cells read only the GPIO's registers and per-pin fields and the
// fields the pin multiplexer's unpack writes besides their own bytes. They run in every pass that
// runs the steps or the unpack (their triggers include theirs), and take (clear) the flag the steps
// leave for them: armed pin cells after skipped steps and an unpack that skipped its latest call
// (vt_layer::skipped) would find their set as their record.
struct PeriphGlueRecords {
    SharedStepsGate steps;
    TimerPinRecord timerPins[2];  // 0: 32-bit timer 0, 1: 16-bit timer 0
    bool stepsQuiet;              // the shared block's steps and fields skipped as one in this pass
};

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
