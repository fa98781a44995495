/* The claims of docs/correlator.md that a firmware writer trips over, each checked on channel 0 of
   unit 0: the epoch bit of 0x08A (once per code period when single steps drive the channel; during
   a playback it misses most epochs, while device 4's event bit counts every one); a 0x08A between
   the code start and the enable single-steps the channel (the peak moves one tap); at a code NCO
   increment of 0x80000000 a start with phase 0 splits the peak over two taps and a phase of
   0x80000000 gives one tap at P = k; the carrier's sign in mixing modes 0 and 1; word 0 of the
   0x08C record is a snapshot taken at the dumps of the channel named with op1; the lock detector's
   reference mode and "0 keeps them"; and a playback from a const array in the ROM giving the same
   record as from the data RAM. The exit code is the number of the first check that fails, or 0. */
#include <stdint.h>

#include "chip.h"
#include "exit.h"
#include "gnss.h"

#define CHIPS 127
#define PERIODS 16
#define MSEQ_WORDS (PERIODS * CHIPS * 2 / 8)

static volatile uint32_t mseq_i[MSEQ_WORDS] __attribute__((aligned(1024)));
static volatile uint32_t zeros[MSEQ_WORDS] __attribute__((aligned(1024)));
static volatile uint32_t tone_i[64], tone_q[64];
static uint32_t code[4];

/* a constant I = +3, Q = 0 signal of 640 samples, in the ROM */
static const uint32_t const_i[80] = {
#define R8 0x33333333u, 0x33333333u, 0x33333333u, 0x33333333u, 0x33333333u, 0x33333333u, 0x33333333u, 0x33333333u
    R8, R8, R8, R8, R8, R8, R8, R8, R8, R8,
};
static const uint32_t const_q[80];
static volatile uint32_t ram_i[80], ram_q[80];

struct record {
    uint32_t status;
    int32_t i[5], q[5];
};

static void play(const volatile uint32_t *bi, const volatile uint32_t *bq, uint32_t words)
{
    CAP_REG(CAP_LEN) = words;
    CAP_REG(CAP_ADDR0) = (uint32_t)bi;
    CAP_REG(CAP_ADDR1) = (uint32_t)bq;
    CAP_REG(CAP_CTRL) = CAP_CTRL_PLAY | CAP_CTRL_START;
    while (CAP_REG(CAP_CTRL) & CAP_CTRL_BUSY) { }
    for (int i = 0; i < 50; ++i)
        (void)CAP_REG(CAP_CTRL);
}

static void read_record(struct record *r)
{
    GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
    r->status = GNSS_OP(GNSS_DUMP_READ, 0, 0);
    static const int tap_of_pair[5] = {2, 1, 3, 0, 4};
    for (int k = 0; k < 5; ++k) {
        r->i[tap_of_pair[k]] = (int32_t)GNSS_OP(GNSS_DUMP_READ, 0, 0);
        r->q[tap_of_pair[k]] = (int32_t)GNSS_OP(GNSS_DUMP_READ, 0, 0);
    }
}

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static int32_t mag(int32_t v) { return v < 0 ? -v : v; }

#define FULL (2 * 3 * 2 * CHIPS) /* an aligned prompt: I' = 2I over 254 samples */
#define NEAR(v, want) (mag((v) - (want)) <= 12)

/* Tap `peak` alone at full gain, the others near 0 (the m-sequence's -1 / 127 off peak) */
static int one_peak(const struct record *r, int peak)
{
    for (int k = 0; k < 5; ++k)
        if (k == peak ? !NEAR(r->i[k], FULL) : mag(r->i[k]) > 30)
            return 0;
    return 1;
}

/* Tap `peak` at full gain, the others (half a chip away or more) well below it */
static int peak_at(const struct record *r, int peak)
{
    for (int k = 0; k < 5; ++k)
        if (k == peak ? !NEAR(r->i[k], FULL) : r->i[k] > FULL * 3 / 4)
            return 0;
    return 1;
}

/* Taps `a` and a + 1 at half gain each, the others near 0 */
static int split_peak(const struct record *r, int a)
{
    for (int k = 0; k < 5; ++k)
        if ((k == a || k == a + 1) ? !NEAR(r->i[k], FULL / 2) : mag(r->i[k]) > 30)
            return 0;
    return 1;
}

/* The positions of bit 31 in `reads` 0x08A reads: 1 when it appears once in every `period` reads. */
static int epoch_every(int reads, int period)
{
    int first = -1, count = 0;
    for (int i = 0; i < reads; ++i) {
        const uint32_t s = GNSS_OP(GNSS_CHAN_STATUS, 0, 0);
        if (s >> 31) {
            if (first < 0)
                first = i;
            if ((i - first) % period != 0)
                return 0;
            ++count;
        }
    }
    return first >= 0 && first < period + 4 && count == (reads - 1 - first) / period + 1;
}

static void load_code(const uint32_t *words, int n, uint32_t length)
{
    GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
    GNSS_OP(GNSS_CODE_START, 0, 0);
    for (int w = 0; w < n; ++w)
        GNSS_OP(GNSS_CODE_WORD, words[w], 0);
    GNSS_OP(GNSS_CODE_LENGTH, length, 0);
}

static int run(void)
{
    /* m-sequence */
    uint32_t reg = 1;
    uint8_t chip[CHIPS];
    for (int k = 0; k < CHIPS; ++k) {
        chip[k] = reg & 1;
        code[k / 32] |= (uint32_t)chip[k] << (k % 32);
        reg = (reg >> 1) | (((reg ^ (reg >> 1)) & 1) << 6);
    }
    for (int w = 0; w < MSEQ_WORDS; ++w) {
        uint32_t v = 0;
        for (int s = 0; s < 8; ++s)
            v |= (uint32_t)((chip[((8 * w + s) / 2) % CHIPS] ? 3 : -3) & 0xF) << (4 * s);
        mseq_i[w] = v;
    }
    GNSS_OP(GNSS_SET_UNIT, 0, 0);

    /* A: epoch bit by single steps */
    GNSS_OP(GNSS_CHAN_ENABLE, 0, 0);
    const uint32_t ones = 0xFFFFFFFFu;
    for (uint32_t lim = 1; lim <= 2; ++lim) {
        load_code(&ones, 1, 8);
        GNSS_OP(GNSS_CODE_RATE, 0xFFFFFFFFu, 0);
        GNSS_OP(GNSS_TAP_SPACING, 0x01010101u, lim);
        GNSS_OP(GNSS_CODE_START, 0, 0);
        CHECK(epoch_every(64, 8 * (int)lim)); /* 1-2: a code of 8 chips, chip limit 1 and 2 */
    }

    /* C: single step before the enable; m-sequence at 2 samples a chip */
    load_code(code, 4, CHIPS);
    GNSS_OP(GNSS_CODE_RATE, 0xFFFFFFFFu, 0);
    GNSS_OP(GNSS_TAP_SPACING, 0x01010101u, 2);
    GNSS_OP(GNSS_CARRIER_PHASE, 0, 0);
    GNSS_OP(GNSS_CARRIER_RATE, 0, 0);
    struct record r;
    for (int v = 0; v < 3; ++v) {
        if (v == 0) {
            GNSS_OP(GNSS_CHAN_ENABLE, 0x00010001u, 0);
            GNSS_OP(GNSS_CODE_START, 2, 0);
        } else {
            GNSS_OP(GNSS_CHAN_ENABLE, 0, 0);
            GNSS_OP(GNSS_CODE_START, 2, 0);
            if (v == 2)
                (void)GNSS_OP(GNSS_CHAN_STATUS, 0, 0);
            GNSS_OP(GNSS_CHAN_ENABLE, 0x00010001u, 0);
        }
        play(mseq_i, zeros, MSEQ_WORDS);
        read_record(&r);
        CHECK(peak_at(&r, v == 2 ? 3 : 2)); /* 3-5: P = 4 aligns the prompt, one step later tap 3 */
    }

    /* D: one advance every second sample, one advance a chip */
    GNSS_OP(GNSS_CODE_RATE, 0x80000000u, 0);
    GNSS_OP(GNSS_TAP_SPACING, 0x01010101u, 1);
    GNSS_OP(GNSS_CHAN_ENABLE, 0x00010001u, 0);
    for (uint32_t ph = 0; ph <= 0x80000000u; ph += 0x40000000u) {
        for (uint32_t p = 0; p < 5; ++p) {
            GNSS_OP(GNSS_CODE_START, p, ph);
            play(mseq_i, zeros, MSEQ_WORDS);
            read_record(&r);
            /* 6-20: phase 0 (and a quarter) splits the peak over taps P - 1 and P, half splits none */
            CHECK(ph == 0x80000000u ? one_peak(&r, (int)p) : split_peak(&r, (int)p - 1));
        }
    }

    /* E: carrier sign; a tone at +fs/32 */
    static const int8_t c32[32] = {6, 6, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -6,
                                   -6, -6, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 6};
    for (int w = 0; w < 64; ++w) {
        uint32_t vi = 0, vq = 0;
        for (int s = 0; s < 8; ++s) {
            const int n = (8 * w + s) % 32;
            vi |= (uint32_t)(c32[n] & 0xF) << (4 * s);
            vq |= (uint32_t)(c32[(n + 24) % 32] & 0xF) << (4 * s); /* sin = cos(x - pi/2) */
        }
        tone_i[w] = vi;
        tone_q[w] = vq;
    }
    load_code(&ones, 1, 32);
    GNSS_OP(GNSS_CODE_RATE, 0xFFFFFFFFu, 0);
    GNSS_OP(GNSS_TAP_SPACING, 0x01010101u, 1);
    for (uint32_t mode = 0; mode < 2; ++mode)
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            GNSS_OP(GNSS_CARRIER_PHASE, 0, mode);
            GNSS_OP(GNSS_CARRIER_RATE, (uint32_t)(sgn * 0x08000000), 0);
            GNSS_OP(GNSS_CODE_START, 0, 0);
            play(tone_i, tone_q, 64);
            read_record(&r);
            /* 21-24: mode 0 is wiped by rate -f, mode 1 by +f; the other sign sums to about 0 */
            const int wiped = mode == 0 ? sgn < 0 : sgn > 0;
            for (int k = 1; k < 4; ++k)
                CHECK(wiped ? r.i[k] > 300 : (mag(r.i[k]) < 30 && mag(r.q[k]) < 30));
            n -= 2;
        }

    /* F: the record's code position */
    GNSS_OP(GNSS_CARRIER_RATE, 0, 0);
    GNSS_OP(GNSS_CARRIER_PHASE, 0, 0);
    load_code(&ones, 1, 16);
    GNSS_OP(GNSS_CODE_START, 5, 0);
    for (int t = 0; t < 3; ++t) {
        CAP_REG(CAP_LEN) = 80;
        CAP_REG(CAP_ADDR0) = (uint32_t)const_i;
        CAP_REG(CAP_ADDR1) = (uint32_t)const_q;
        CAP_REG(CAP_CTRL) = CAP_CTRL_PLAY | CAP_CTRL_START;
        GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
        uint32_t w[8];
        for (int i = 0; i < 8; ++i) {
            w[i] = GNSS_OP(GNSS_RECORD_READ, t == 1 ? 0 : 8, 0);
            (void)GNSS_OP(GNSS_RECORD_READ, 0, 0);
            (void)GNSS_OP(GNSS_RECORD_READ, 0, 0);
            (void)GNSS_OP(GNSS_RECORD_READ, 0, 0);
        }
        while (CAP_REG(CAP_CTRL) & CAP_CTRL_BUSY) { }
        for (int i = 0; i < 50; ++i)
            (void)CAP_REG(CAP_CTRL);
        /* 25-30: no channel named: word 0 never changes; once a first-word read names channel 0
           (op1 = 0) the next dump takes the position just after it, which stays between dumps and
           while op1 = 8 keeps the name */
        const uint32_t before = t == 2 ? 1u : 0u, later = t == 0 ? 0u : 1u;
        CHECK(w[0] == before && w[7] == later);
        for (int i = 1; i < 8; ++i)
            if (w[i] != w[i - 1] && !(w[i - 1] == before && w[i] == later))
                return n;
        GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
        const uint32_t after = GNSS_OP(GNSS_RECORD_READ, 8, 0);
        CHECK(after == later);
    }

    /* G: lock detector settings, samples from the ROM */
    /* reset (mode 1), mode 4, 0 keeps mode 4, mode 1, mode 0, mode 1 with shift 2 */
    static const uint32_t settings[] = {0, 0x40 | 10, 0, 0x10 | 10, 0x00 | 10, 0x10 | 2};
    static const uint32_t locked[] = {2, 0, 0, 2, 2, 2};
    struct record rom;
    for (unsigned t = 0; t < sizeof settings / sizeof settings[0]; ++t) {
        GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
        GNSS_OP(GNSS_CODE_LENGTH, 16, settings[t]);
        GNSS_OP(0x009, 0, 0);
        GNSS_OP(GNSS_CODE_START, 0, 0);
        play(const_i, const_q, 80);
        read_record(&r);
        CHECK(r.status == locked[t]); /* 31-36: the optimistic flag after 40 dumps, by the mode */
        CHECK(r.i[2] == 90 && r.q[2] == 45);
        n -= 1;
        rom = r; /* the last settings stay for the next run */
    }
    for (int i = 0; i < 80; ++i) {
        ram_i[i] = const_i[i];
        ram_q[i] = 0;
    }
    GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
    GNSS_OP(0x009, 0, 0);
    GNSS_OP(GNSS_CODE_START, 0, 0);
    play(ram_i, ram_q, 80);
    read_record(&r);
    /* 37-38: the same signal from the data RAM gives the same record as from the ROM */
    CHECK(r.status == rom.status);
    for (int k = 0; k < 5; ++k)
        if (r.i[k] != rom.i[k] || r.q[k] != rom.q[k])
            return n + 1;
    ++n;

    /* B: epoch bit and device-4 events during a playback */
    load_code(code, 4, CHIPS);
    GNSS_OP(GNSS_TAP_SPACING, 0x01010101u, 2);
    GNSS_OP(GNSS_CODE_START, 4, 0);
    CAP_REG(CAP_EVT_ENABLE) = 1;
    CAP_REG(CAP_EVT_PENDING) = 0xFF;
    CAP_REG(CAP_LEN) = MSEQ_WORDS;
    CAP_REG(CAP_ADDR0) = (uint32_t)mseq_i;
    CAP_REG(CAP_ADDR1) = (uint32_t)zeros;
    CAP_REG(CAP_CTRL) = CAP_CTRL_PLAY | CAP_CTRL_START;
    int polls = 0, bits = 0, events = 0;
    GNSS_OP(GNSS_SET_CHANNEL, 0, 0);
    while (CAP_REG(CAP_CTRL) & CAP_CTRL_BUSY) {
        ++polls;
        bits += GNSS_OP(GNSS_CHAN_STATUS, 0, 0) >> 31;
        if (CAP_REG(CAP_EVT_PENDING) & 1) {
            ++events;
            CAP_REG(CAP_EVT_PENDING) = 1;
        }
    }
    for (int i = 0; i < 50; ++i)
        (void)CAP_REG(CAP_CTRL); /* the last samples reach the channel */
    events += CAP_REG(CAP_EVT_PENDING) & 1;
    /* 39-40: the event register counts every epoch of the playback; bit 31 misses most */
    CHECK(events == PERIODS);
    CHECK(polls > 100 && bits < events / 2);
    return 0;
}

int main(void)
{
    sim_exit((unsigned)run());
    return 0;
}
