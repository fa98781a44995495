/* Benchmark load: the correlator units at work. Hart 0 plays a 63-chip m-sequence back through the
   sample capture unit, over and over, into every unit's sample inputs while channel 0 of unit 0
   correlates it against the same code held in the unit memory (five taps one chip apart), with a
   new start chip for each playback, and reads the dumps after each. The other harts are never
   started. */
#include <stdint.h>

#include "../tests/gnss.h"

#define DEV4(off) (*(volatile uint32_t *)(0xF0040000u + (off)))
#define BUSY (1u << 14)
#define START (1u << 15)
#define PLAYBACK (1u << 13)
#define CHIPS 63
#define GROUPS 63
#define WORDS (4 * GROUPS)

static volatile uint32_t comp0[WORDS] __attribute__((aligned(1024)));
static volatile uint32_t comp1[WORDS] __attribute__((aligned(1024)));
static volatile int32_t dumps[10];

int main(void)
{
    uint32_t reg = 1, word[2] = {0, 0};
    uint8_t chip[CHIPS];
    for (int i = 0; i < CHIPS; ++i) {
        chip[i] = reg & 1;
        word[i / 32] |= (uint32_t)chip[i] << (i % 32);
        reg = (reg >> 1) | (((reg ^ (reg >> 5)) & 1) << 5);
    }
    for (int w = 0, c = 0; w < WORDS; ++w) {
        uint32_t v = 0;
        for (int k = 0; k < 8; ++k) {
            v |= (chip[c] ? 0x1u : 0xFu) << (4 * k);
            if (++c == CHIPS)
                c = 0;
        }
        comp0[w] = v;
        comp1[w] = 0;
    }
    DEV4(0x04) = WORDS;
    DEV4(0x08) = (uint32_t)comp0;
    DEV4(0x0C) = (uint32_t)comp1;

    GNSS_OP(0x089, 0, 0);
    GNSS_OP(0x00b, word[0], 0);
    GNSS_OP(0x00b, word[1], 0);
    GNSS_OP(0x00c, CHIPS, 0);
    GNSS_OP(0x00d, 0xFFFFFFFFu, 0);
    GNSS_OP(0x00e, 1, 1);
    GNSS_OP(0x012, 0x00010001, 0);

    for (uint32_t start = 0;; start = (start + 1) % CHIPS) {
        GNSS_OP(0x089, 0, 0);
        GNSS_OP(0x00a, start, 0);
        DEV4(0x00) = START | PLAYBACK;
        while (DEV4(0x00) & BUSY) { }
        for (int i = 0; i < 50; ++i)
            (void)DEV4(0x00);
        GNSS_OP(0x089, 0, 0);
        (void)GNSS_OP(0x084, 0, 0);
        for (int p = 0; p < 10; ++p)
            dumps[p] = (int32_t)GNSS_OP(0x084, 0, 0);
    }
}
