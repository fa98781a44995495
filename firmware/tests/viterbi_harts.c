/* Every hart decodes a block of its own on its own Viterbi decoder at the same time: each encodes 300
   pseudo-random bits in C (rate 1/2, constraint length 7, the 133 bit sent inverted), starting from
   a state of its own, flips three symbol bits far apart, decodes the block and compares. Hart 0
   prints each hart's count of wrong bits; the exit code is 0 when every hart got its bits back, else
   1 + the first hart that did not (or 10 + the hart whose decoder did not finish). */
#include <stdint.h>

#include "chip.h"
#include "viterbi_encode.h"
#include "print.h"
#include "uart.h"

#define BITS 300
#define IN_WORDS ((BITS + 15) / 16)
#define OUT_WORDS ((BITS + 31) / 32)

static volatile int32_t wrong[4] = {-1, -1, -1, -1};

static int32_t decode_check(unsigned hart)
{
    uint32_t data[OUT_WORDS], symbols[IN_WORDS], out[OUT_WORDS];
    uint32_t x = 0x9E3779B9u * (hart + 1);
    for (int i = 0; i < OUT_WORDS; ++i) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        data[i] = x;
    }
    const uint32_t start = (hart * 17u + 5u) & 0x3F;
    const uint32_t end = encode(data, BITS, start, symbols);
    symbols[2] ^= 1u << (hart * 2);
    symbols[9] ^= 1u << 17;
    symbols[15] ^= 1u << (30 - hart);

    VIT_REG(VIT_CONFIG) = VIT_CFG_LOAD | VIT_CFG_END_STATE(end) | VIT_CFG_START_STATE(start) | VIT_CFG_LENGTH(BITS);
    for (int i = 0; i < IN_WORDS; ++i)
        VIT_REG(VIT_INPUT) = symbols[i];
    VIT_REG(VIT_CONFIG) = VIT_CFG_START;
    for (int polls = 0; VIT_REG(VIT_STATUS) & VIT_STATUS_BUSY; )
        if (++polls > 100000)
            return 1000;
    int32_t bad = 0;
    for (int i = 0; i < OUT_WORDS; ++i) {
        out[i] = VIT_REG(VIT_OUTPUT);
        const int valid = BITS - 32 * i;
        const uint32_t mask = valid >= 32 ? 0xFFFFFFFFu : (1u << valid) - 1u;
        bad += __builtin_popcount((out[i] ^ data[i]) & mask);
    }
    return bad;
}

void secondary_main(unsigned hart)
{
    wrong[hart] = decode_check(hart);
    for (;;) { }
}

int main(void)
{
    uart_init(0, 4);
    for (unsigned k = 1; k <= 3; ++k)
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
    wrong[0] = decode_check(0);
    for (unsigned k = 1; k <= 3; ++k)
        while (wrong[k] < 0) { }
    int code = 0;
    for (unsigned k = 0; k < 4; ++k) {
        uart_printf(0, "hart %u: %d wrong\n", k, (int)wrong[k]);
        if (code == 0 && wrong[k] != 0)
            code = wrong[k] >= 1000 ? 10 + (int)k : 1 + (int)k;
    }
    uart_flush(0);
    return code;
}
