// Single bits of the core's vectors (bit k of a per-hart vector belongs to hart k).
#pragma once

#include "verilated.h"

inline bool bit(unsigned v, unsigned k) { return (v >> k) & 1U; }

inline CData with_bit(CData v, unsigned k, bool b) {
    return static_cast<CData>((v & ~(1U << k)) | (static_cast<unsigned>(b) << k));
}

// Sets bit k of v to bit 0 of b.
inline void set_bit(CData& v, unsigned k, unsigned b) { v = with_bit(v, k, b & 1U); }
