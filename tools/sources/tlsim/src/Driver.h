#pragma once

// The clock loop's own pieces: the tick counter, the pad loop-backs and the
// time query of the model's runtime.

#include <cstdint>

class Vtestbench;

// Ticks (half clock periods) of the clock loop so far; main thread only.
extern std::uint64_t g_ticks;

// Every GPIO pad reads back the level the chip drives on it when its output is
// enabled, and bit 2 of its pad configuration otherwise.
void loopbackGpio(Vtestbench& model);

// Each I2C line of the master and of the slave reads back its own output.
void loopbackPins(Vtestbench& model);

double sc_time_stamp();
