/* Benchmark load: all eight correlator units tracking. Hart 0 starts harts 1 to 3 and plays a 63-chip
   m-sequence back through the sample capture unit, over and over, into every unit's sample inputs.
   Every hart drives its own two units (hart k: units 2k and 2k + 1): channel 0 of each correlates
   the played code against the same code held in the unit memory (five taps one chip apart). After
   each playback hart 0 counts a round; at every round each hart reads its units' dumps and gives each
   channel a new start chip (each unit its own). The run never ends. */
#include <stdint.h>

#include "../common/chip.h"
#include "../tests/atomics.h"
#include "../tests/gnss.h"

#define DEV4(off) (*(volatile uint32_t *)(0xF0040000u + (off)))
#define DEV1(off) REG32(HART_BOOT_BASE + (off))
#define BUSY (1u << 14)
#define START (1u << 15)
#define PLAYBACK (1u << 13)
#define CHIPS 63
#define GROUPS 63
#define WORDS (4 * GROUPS)

static volatile uint32_t comp0[WORDS] __attribute__((aligned(1024)));
static volatile uint32_t comp1[WORDS] __attribute__((aligned(1024)));
static volatile uint32_t round_count __attribute__((aligned(64)));
static volatile int32_t dumps[4][2][10];

/* The code's chips (x^6 + x^5 + 1), one bit each in two words. */
static void code_words(uint8_t chip[CHIPS], uint32_t word[2])
{
    uint32_t reg = 1;
    word[0] = word[1] = 0;
    for (int i = 0; i < CHIPS; ++i) {
        chip[i] = reg & 1;
        word[i / 32] |= (uint32_t)chip[i] << (i % 32);
        reg = (reg >> 1) | (((reg ^ (reg >> 5)) & 1) << 5);
    }
}

/* Channel 0 of both units of the calling hart: code words, length, one chip per sample, taps one chip
   apart, all taps on, enabled at once. */
static void set_up_units(const uint32_t word[2])
{
    for (uint32_t s = 0; s < 2; ++s) {
        GNSS_OP(GNSS_SET_UNIT, s, 0);
        GNSS_OP(0x089, 0, 0);
        GNSS_OP(0x00b, word[0], 0);
        GNSS_OP(0x00b, word[1], 0);
        GNSS_OP(0x00c, CHIPS, 0);
        GNSS_OP(0x00d, 0xFFFFFFFFu, 0);
        GNSS_OP(0x00e, 1, 1);
        GNSS_OP(0x012, 0x00010001, 0);
    }
}

/* Reads both units' dumps of channel 0 and starts each channel again at a chip of its own. */
static void next_round(uint32_t hart, uint32_t start)
{
    for (uint32_t s = 0; s < 2; ++s) {
        GNSS_OP(GNSS_SET_UNIT, s, 0);
        GNSS_OP(0x089, 0, 0);
        (void)GNSS_OP(0x084, 0, 0);
        for (int p = 0; p < 10; ++p)
            dumps[hart][s][p] = (int32_t)GNSS_OP(0x084, 0, 0);
        GNSS_OP(0x089, 0, 0);
        GNSS_OP(0x00a, (start + 2 * hart + s) % CHIPS, 0);
    }
}

void secondary_main(uint32_t hartid)
{
    uint8_t chip[CHIPS];
    uint32_t word[2];
    code_words(chip, word);
    set_up_units(word);
    for (uint32_t seen = 0, start = 0;; start = (start + 1) % CHIPS) {
        uint32_t now;
        while ((now = amo_add(&round_count, 0)) == seen) {
            for (volatile int i = 0; i < 20; ++i) { }
        }
        seen = now;
        next_round(hartid, start);
    }
}

int main(void)
{
    uint8_t chip[CHIPS];
    uint32_t word[2];
    code_words(chip, word);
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
    DEV1(HART_START(1)) = GUARD_BYTE;
    DEV1(HART_START(2)) = GUARD_BYTE;
    DEV1(HART_START(3)) = GUARD_BYTE;
    set_up_units(word);

    for (uint32_t start = 0;; start = (start + 1) % CHIPS) {
        DEV4(0x00) = START | PLAYBACK;
        while (DEV4(0x00) & BUSY) { }
        for (int i = 0; i < 50; ++i)
            (void)DEV4(0x00);
        amo_add(&round_count, 1);
        next_round(0, start);
    }
}
