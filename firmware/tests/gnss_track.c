/* The worked example of docs/correlator.md, written from that page: channel 0 of unit 0 on a
   generated 127-chip maximal-length code, played back at two samples per chip (I = +3 or -3, Q = 0)
   with the taps half a chip apart and the carrier in octant 7. The code start is swept over a few
   half chips: the prompt peaks only where the page says it is aligned, each tap k at its own start,
   with the gain and the signs of the dump record the page gives and the triangle of a correlation
   around each peak; a start half a code away finds nothing; the outer taps read 0 while they are
   off; an epoch divider of 2 doubles the dumps. The sweep is repeated at four samples per chip with
   the taps two advances apart. The exit code is the number of the first check that fails, or 0. */
#include <stdint.h>

#include "chip.h"
#include "exit.h"
#include "gnss.h"

#define CHIPS 127
#define MAX_SAMPLES_PER_CHIP 4
#define PERIODS 16
#define MAX_WORDS (PERIODS * CHIPS * MAX_SAMPLES_PER_CHIP / 8)
#define AMPLITUDE 3

static volatile uint32_t samples_i[MAX_WORDS] __attribute__((aligned(1024)));
static volatile uint32_t samples_q[MAX_WORDS] __attribute__((aligned(1024)));
static uint32_t code[4];
static uint8_t chip[CHIPS];
static uint32_t samples_per_chip; /* of the samples played */

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static int32_t mag(int32_t v) { return v < 0 ? -v : v; }

struct record {
    uint32_t status;
    int32_t i[5], q[5]; /* by tap 0 to 4 */
};

/* The samples: I = +3 for a code bit 1, -3 for a 0, spc samples a chip, lowest nibble first */
static void make_samples(uint32_t spc)
{
    samples_per_chip = spc;
    const int words = PERIODS * CHIPS * (int)spc / 8;
    for (int w = 0; w < words; ++w) {
        uint32_t v = 0;
        for (int s = 0; s < 8; ++s) {
            const int k = ((8 * w + s) / (int)spc) % CHIPS;
            v |= (uint32_t)((chip[k] ? AMPLITUDE : -AMPLITUDE) & 0xF) << (4 * s);
        }
        samples_i[w] = v;
        samples_q[w] = 0;
    }
    CAP_REG(CAP_LEN) = (uint32_t)words;
}

/* Starts tap 0 of channel 0 at P advances (chip P / spc, sub-chip P % spc), plays the samples and
   reads the dump record of the last complete code period. */
static int track(uint32_t p, struct record *r)
{
    GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
    GNSS_OP(GNSS_CODE_START, (p / samples_per_chip) | ((p % samples_per_chip) << 24), 0);
    CAP_REG(CAP_CTRL) = CAP_CTRL_PLAY | CAP_CTRL_START;
    int idle = 0;
    for (int i = 0; i < 100000 && !idle; ++i)
        idle = !(CAP_REG(CAP_CTRL) & CAP_CTRL_BUSY);
    if (!idle)
        return 0;
    for (int i = 0; i < 50; ++i)
        (void)CAP_REG(CAP_CTRL); /* the last samples reach the channel */
    GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
    r->status = GNSS_OP(GNSS_DUMP_READ, 0, 0);
    static const int tap_of_pair[5] = {2, 1, 3, 0, 4};
    for (int k = 0; k < 5; ++k) {
        r->i[tap_of_pair[k]] = (int32_t)GNSS_OP(GNSS_DUMP_READ, 0, 0);
        r->q[tap_of_pair[k]] = (int32_t)GNSS_OP(GNSS_DUMP_READ, 0, 0);
    }
    return 1;
}

/* The sweep of one spacing: tap k peaks at P = 2 + k lag alone, with the carrier's signs, and falls
   off as a triangle of one chip on both sides */
static int sweep(uint32_t spc, uint32_t lag)
{
    make_samples(spc);
    GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
    GNSS_OP(GNSS_TAP_SPACING, 0x01010101u * lag, spc);
    const int32_t full = 2 * AMPLITUDE * CHIPS * (int32_t)spc; /* I' = 2 I over one period */
    for (uint32_t p = 0; p <= 4 * lag + 4; ++p) {
        struct record r;
        CHECK(track(p, &r));
        CHECK((r.status & ~7u) == 0);
        for (int k = 0; k < 5; ++k) {
            CHECK(r.q[k] * -2 == r.i[k]); /* octant 7: Q' = -I, I' = 2I */
            const int32_t off = mag((int32_t)p - (2 + k * (int32_t)lag));
            if (off == 0)
                CHECK(r.i[k] >= full - 4 * 2 * AMPLITUDE && r.i[k] <= full);
            else if (off < (int32_t)spc)
                CHECK(mag(r.i[k] - full * ((int32_t)spc - off) / (int32_t)spc) <= 40);
            else
                CHECK(mag(r.i[k]) <= 40);
        }
        n += 100; /* the checks of one start share their numbers */
    }
    return 0;
}

static int run(void)
{
    /* the code: the shift register x^7 + x^6 + 1, chip k in bit k % 32 of word k / 32 */
    uint32_t reg = 1;
    for (int k = 0; k < CHIPS; ++k) {
        chip[k] = reg & 1;
        code[k / 32] |= (uint32_t)chip[k] << (k % 32);
        reg = (reg >> 1) | (((reg ^ (reg >> 1)) & 1) << 6);
    }
    CAP_REG(CAP_ADDR0) = (uint32_t)samples_i;
    CAP_REG(CAP_ADDR1) = (uint32_t)samples_q;

    GNSS_OP(GNSS_SET_UNIT, 0, 0);
    GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
    for (int w = 0; w < 4; ++w)
        GNSS_OP(GNSS_CODE_WORD, code[w], 0);
    CHECK(GNSS_OP(GNSS_MEM_READ, 3 * 8 + 0, 0) == code[3]); /* word 3 of channel 0 */
    GNSS_OP(GNSS_CODE_LENGTH, CHIPS, 0);
    GNSS_OP(GNSS_CODE_RATE, 0xFFFFFFFFu, 0);
    GNSS_OP(GNSS_CARRIER_PHASE, 0xE0000000u, 0);
    GNSS_OP(GNSS_CARRIER_RATE, 0, 0);
    GNSS_OP(GNSS_CHAN_ENABLE, 0x00010001u, 0);
    CHECK(GNSS_OP(GNSS_CHAN_ENABLE_READ, 0, 0) == 0x00010001u);

    /* four samples a chip, taps two advances (half a chip) apart */
    n = 1000;
    const int quad = sweep(4, 2);
    if (quad)
        return quad;
    /* two samples a chip, taps one advance (half a chip) apart: the page's example */
    n = 10000;
    const int pair = sweep(2, 1);
    if (pair)
        return pair;
    const int32_t full = 2 * AMPLITUDE * CHIPS * 2;
    n = 200;

    /* half a code away: nothing on any tap */
    struct record far;
    CHECK(track(4 + CHIPS + 1, &far));
    for (int k = 0; k < 5; ++k)
        CHECK(mag(far.i[k]) <= 40);

    /* outer taps off: their dumps are 0, the inner taps are unchanged */
    struct record wide, narrow;
    CHECK(track(4, &wide));
    GNSS_OP(GNSS_CHAN_ENABLE, 0x00000001u, 0);
    CHECK(track(4, &narrow));
    CHECK(narrow.i[0] == 0 && narrow.q[0] == 0 && narrow.i[4] == 0 && narrow.q[4] == 0);
    for (int k = 1; k < 4; ++k)
        CHECK(narrow.i[k] == wide.i[k] && narrow.q[k] == wide.q[k]);

    /* an epoch divider of 2: a dump every second epoch, summed over both periods */
    GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
    GNSS_OP(GNSS_CODE_LENGTH, CHIPS, 2u << 16);
    struct record twice;
    CHECK(track(4, &twice));
    CHECK(twice.i[2] >= 2 * full - 8 * 2 * AMPLITUDE && twice.i[2] <= 2 * full);
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
