/* Channel 0 of unit 0 correlates a 63-chip m-sequence held in the unit memory against the same code
   played back through the sample capture unit (I = +1 or -1 per chip, Q = 0), one chip per sample,
   five taps one chip apart. For every start chip of the channel the dumps of the last code epoch are
   read: at exactly five start chips (one after the other) one tap peaks, each tap once and the next
   tap for the next start chip, and every other tap stays near zero, so a wrong code word, a stale
   word fetch or a permuted tap shows. The exit code is the number of the first check that fails, or
   0 when all pass. */
#include <stdint.h>

#include "../common/exit.h"
#include "gnss.h"

#define DEV4(off) (*(volatile uint32_t *)(0xF0040000u + (off)))
#define BUSY (1u << 14)
#define START (1u << 15)
#define PLAYBACK (1u << 13)
#define CHIPS 63
#define GROUPS 63 /* 63 groups of 32 samples: 32 code periods */
#define WORDS (4 * GROUPS)

static volatile uint32_t comp0[WORDS] __attribute__((aligned(1024)));
static volatile uint32_t comp1[WORDS] __attribute__((aligned(1024)));
static uint8_t chip[CHIPS];

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static int32_t dump_value(uint32_t v) { return (int32_t)(v << 12) >> 12; } /* 20-bit dumps */
static int32_t mag(int32_t v) { return v < 0 ? -v : v; }

/* Plays the code back with the channel started at chip `start`; returns the I and Q dumps of taps
   0 to 4, or 0 when the playback does not end. */
static int correlate(uint32_t start, int32_t i_dump[5], int32_t q_dump[5])
{
    GNSS_OP(0x089, 0, 0);
    GNSS_OP(0x00a, start, 0);
    DEV4(0x00) = START | PLAYBACK;
    int idle = 0;
    for (int i = 0; i < 100000 && !idle; ++i)
        idle = !(DEV4(0x00) & BUSY);
    if (!idle)
        return 0;
    for (int i = 0; i < 50; ++i)
        (void)DEV4(0x00); /* the last samples pass the units' input stages */
    GNSS_OP(0x089, 0, 0); /* a new readout of channel 0 */
    (void)GNSS_OP(0x084, 0, 0); /* status */
    static const int tap_of_pop[5] = {2, 1, 3, 0, 4};
    for (int p = 0; p < 5; ++p) {
        i_dump[tap_of_pop[p]] = dump_value(GNSS_OP(0x084, 0, 0));
        q_dump[tap_of_pop[p]] = dump_value(GNSS_OP(0x084, 0, 0));
    }
    return 1;
}

static int run(void)
{
    /* the m-sequence of x^6 + x^5 + 1 */
    uint32_t reg = 1, word[2] = {0, 0};
    for (int i = 0; i < CHIPS; ++i) {
        chip[i] = reg & 1;
        word[i / 32] |= (uint32_t)chip[i] << (i % 32);
        reg = (reg >> 1) | (((reg ^ (reg >> 5)) & 1) << 5);
    }
    /* the played code: one sample per chip, I = +1 for chip 1 and -1 for chip 0 */
    for (int w = 0; w < WORDS; ++w) {
        uint32_t v = 0;
        for (int k = 0; k < 8; ++k)
            v |= (chip[(8 * w + k) % CHIPS] ? 0x1u : 0xFu) << (4 * k);
        comp0[w] = v;
        comp1[w] = 0;
    }
    DEV4(0x04) = WORDS;
    DEV4(0x08) = (uint32_t)comp0;
    DEV4(0x0C) = (uint32_t)comp1;

    /* channel 0: code words, length, one chip per sample, taps one chip apart, all taps on */
    GNSS_OP(0x089, 0, 0);
    GNSS_OP(0x00b, word[0], 0);
    GNSS_OP(0x00b, word[1], 0);
    GNSS_OP(0x00c, CHIPS, 0);
    GNSS_OP(0x00d, 0xFFFFFFFFu, 0);
    GNSS_OP(0x00e, 1, 1);
    GNSS_OP(0x012, 0x00010001, 0);

    int peak_of_start[CHIPS];
    for (uint32_t s = 0; s < CHIPS; ++s) {
        int32_t i_dump[5], q_dump[5];
        CHECK(correlate(s, i_dump, q_dump));
        int peak = -1;
        for (int t = 0; t < 5; ++t) {
            if (mag(i_dump[t]) >= 100) {
                CHECK(peak < 0);                       /* one tap at a time */
                CHECK(2 * q_dump[t] == i_dump[t]);     /* Q is I / 2 after the wipe-off */
                peak = t;
            } else {
                CHECK(mag(i_dump[t]) <= 12);           /* one chip away: near zero */
            }
        }
        peak_of_start[s] = peak;
        n = 100; /* the per-start checks share their numbers */
    }
    /* the five peaks at consecutive start chips, each tap once, the next tap for the next chip */
    int first = -1;
    for (int s = 0; s < CHIPS && first < 0; ++s)
        if (peak_of_start[s] >= 0 && peak_of_start[(s + CHIPS - 1) % CHIPS] < 0)
            first = s;
    CHECK(first >= 0);
    int direction = peak_of_start[(first + 1) % CHIPS] - peak_of_start[first];
    CHECK(direction == 1 || direction == -1);
    int peaks = 0;
    for (int s = 0; s < CHIPS; ++s)
        peaks += peak_of_start[s] >= 0;
    CHECK(peaks == 5);
    for (int k = 1; k < 5; ++k)
        CHECK(peak_of_start[(first + k) % CHIPS] == peak_of_start[first] + direction * k);
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
