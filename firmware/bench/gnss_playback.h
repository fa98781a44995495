/* What the correlator benchmark loads share: a 63-chip m-sequence (x^6 + x^5 + 1) played back through
   the sample capture unit into every unit's sample inputs, and one channel set up to correlate it
   against the same code held in the unit memory (five taps one chip apart). */
#pragma once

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

/* The code's chips, one bit each in two words. */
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

/* The playback buffers (one sample per chip, the code over and over) and device 4 pointed at them. */
static void set_up_playback(const uint8_t chip[CHIPS])
{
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
}

/* Channel 0 of the selected unit: code words, length, one chip per sample, taps one chip apart, all
   taps on, enabled at once. */
static void set_up_channel(const uint32_t word[2])
{
    GNSS_OP(0x089, 0, 0);
    GNSS_OP(0x00b, word[0], 0);
    GNSS_OP(0x00b, word[1], 0);
    GNSS_OP(0x00c, CHIPS, 0);
    GNSS_OP(0x00d, 0xFFFFFFFFu, 0);
    GNSS_OP(0x00e, 1, 1);
    GNSS_OP(0x012, 0x00010001, 0);
}

/* One playback of the whole buffer, to its end. */
static void play_once(void)
{
    DEV4(0x00) = START | PLAYBACK;
    while (DEV4(0x00) & BUSY) { }
    for (int i = 0; i < 50; ++i)
        (void)DEV4(0x00);
}
