/* The rate-1/2, constraint-length-7 encoder the Viterbi decoder's images check it against. */
#pragma once
#include <stdint.h>

static uint32_t parity(uint32_t v)
{
    v ^= v >> 16; v ^= v >> 8; v ^= v >> 4; v ^= v >> 2; v ^= v >> 1;
    return v & 1;
}

/* Encodes `bits` bits from a start state into symbols, two bits a step from bit 0 up: the 171 bit,
   then the inverted 133 bit. Returns the end state (the last six input bits, the newest in bit 5). */
static uint32_t encode(const uint32_t *data, int bits, uint32_t state, uint32_t *symbols)
{
    for (int i = 0; i < (bits + 15) / 16; ++i)
        symbols[i] = 0;
    for (int i = 0; i < bits; ++i) {
        const uint32_t u = (data[i / 32] >> (i % 32)) & 1;
        const uint32_t w = (u << 6) | state;
        const uint32_t e0 = parity(w & 0x79);
        const uint32_t e1 = parity(w & 0x5B) ^ 1;
        symbols[i / 16] |= (e0 | (e1 << 1)) << (2 * (i % 16));
        state = (state >> 1) | (u << 5);
    }
    return state;
}
