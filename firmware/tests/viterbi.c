/* The Viterbi decoder of hart 0 (core-local device 10) on a noise-free block: the firmware encodes 64
   known bits with the rate-1/2, constraint-length-7 code (171 and 133 octal, the 133 output inverted
   unless the decoder inverts the second code bits itself), feeds the symbols, and checks the decoded
   words. The exit code is the number of the first check that fails, or 0 when all pass. */
#include <stdint.h>
#include "../common/exit.h"
#include "chip.h"

#define VIT_REG(off) REG32(VITERBI_BASE + (off))
#define CFG_LOAD (1u << 19)
#define CFG_INVERT (1u << 18)
#define CFG_START (1u << 31)

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static uint32_t parity(uint32_t v)
{
    v ^= v >> 16; v ^= v >> 8; v ^= v >> 4; v ^= v >> 2; v ^= v >> 1;
    return v & 1;
}

/* Encodes 64 bits (bit i of data[i / 32]) from state 0 into four words of symbols; returns the end
   state. With plain133 the second code bit is the plain 133 parity, else its inverse. */
static uint32_t encode(const uint32_t data[2], uint32_t symbols[4], int plain133)
{
    uint32_t state = 0;
    for (int i = 0; i < 4; ++i)
        symbols[i] = 0;
    for (int i = 0; i < 64; ++i) {
        const uint32_t u = (data[i / 32] >> (i % 32)) & 1;
        const uint32_t w = (u << 6) | state;
        const uint32_t e0 = parity(w & 0x79);
        const uint32_t e1 = parity(w & 0x5B) ^ (plain133 ? 0 : 1);
        symbols[i / 16] |= (e0 | (e1 << 1)) << (2 * (i % 16));
        state = (state >> 1) | (u << 5);
    }
    return state;
}

/* Decodes one 64-step block; returns 0 when the decoder never reported busy or never finished. */
static int decode(const uint32_t symbols[4], uint32_t end_state, uint32_t invert, uint32_t out[2])
{
    VIT_REG(0x4) = CFG_LOAD | invert | (end_state << 20) | (0u << 12) | 64;
    for (int i = 0; i < 4; ++i)
        VIT_REG(0x8) = symbols[i];
    VIT_REG(0x4) = CFG_START;
    int seen_busy = 0, done = 0;
    for (int i = 0; i < 10000 && !done; ++i) {
        const uint32_t status = VIT_REG(0x0);
        if (status == 0x012C0003)
            seen_busy = 1;
        else if (seen_busy && status == 0x012C0002)
            done = 1;
    }
    out[0] = VIT_REG(0xC);
    out[1] = VIT_REG(0xC);
    return seen_busy && done;
}

static int run(void)
{
    /* after reset */
    CHECK(VIT_REG(0x0) == 0x012C0002);
    CHECK(VIT_REG(0x4) == 0);
    CHECK(VIT_REG(0xC) == 0);
    /* configuration read-back: bit 19 reads 0, the fields and the invert bit are kept */
    VIT_REG(0x4) = 0x02AD5123;
    CHECK(VIT_REG(0x4) == 0x02A55123);
    VIT_REG(0x4) = 0;                    /* no bit 19: fields unchanged */
    CHECK(VIT_REG(0x4) == 0x02A55123);

    static const uint32_t data[2] = {0xC0FFEE15, 0x2468ACE1};
    uint32_t symbols[4], out[2];

    /* stream with the inverted 133 output, decoder inversion off */
    uint32_t end = encode(data, symbols, 0);
    CHECK(decode(symbols, end, 0, out));
    CHECK(out[0] == data[0]);
    CHECK(out[1] == data[1]);
    CHECK(VIT_REG(0x4) == ((end << 20) | 64));

    /* plain 133 output with the decoder inverting the second code bits */
    end = encode(data, symbols, 1);
    CHECK(decode(symbols, end, CFG_INVERT, out));
    CHECK(out[0] == data[0]);
    CHECK(out[1] == data[1]);

    /* one corrupted symbol in the middle of the block is corrected */
    end = encode(data, symbols, 0);
    symbols[1] ^= 1u << 10;
    CHECK(decode(symbols, end, 0, out));
    CHECK(out[0] == data[0]);
    CHECK(out[1] == data[1]);
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
