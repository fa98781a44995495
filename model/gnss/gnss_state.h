// State of the GNSS extension, FFT, Viterbi decoders and correlator units.
#pragma once

#include "verilated.h"

struct GnssState {

};
