// State of the GNSS extension, FFT, Viterbi decoders and correlator units.
#pragma once

#include "verilated.h"

struct GnssState {
    // Declared ahead for readers; driven by blocks of this area.
    CData fft_bank_req;          // bit k
    SData fft_bank_addr[4];      // 13-bit word index
    CData fft_bank_wbe[4];
};
