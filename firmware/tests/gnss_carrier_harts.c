/* All eight correlator units at once, each hart driving its own two: every unit runs the carrier of
   one channel of its own (channel u of unit u) from a phase, a mixing mode and a signed rate of its
   own over one sample playback that reaches every unit. The channel's code NCO stays at rest, so only
   the carrier moves. After the playback each hart stops its channels, dumps them by hand (which takes
   the snapshot) and reads back the carrier phase of the snapshot (0x082), the four-word record
   (0x08C: code position, the time stamp words, the whole carrier cycles) and the wiped pair of the
   last step (0x083). Hart 0 prints one line per unit; the test checks them against the carrier's
   arithmetic. Exit code 0, or 1 + the hart that did not finish. */
#include <stdint.h>

#include "chip.h"
#include "gnss.h"
#include "print.h"
#include "uart.h"

#define WORDS 64 /* 512 samples per component */

static volatile uint32_t samples_i[WORDS] __attribute__((aligned(1024)));
static volatile uint32_t samples_q[WORDS] __attribute__((aligned(1024)));

/* The phase, mixing mode and rate of unit u's channel. */
static const uint32_t unit_phase[8] = {0x00000000u, 0x30000000u, 0xF0000000u, 0x7FFFFFFFu,
                                       0x12345678u, 0xC0000001u, 0x00000000u, 0xA0000000u};
static const uint32_t unit_mode[8] = {0, 1, 2, 3, 0, 1, 2, 3};
static const uint32_t unit_rate[8] = {0x01000000u, 0xFF000000u, 0x40000000u, 0xC0000000u,
                                      0x0123457Bu, 0x80000000u, 0x00000000u, 0xFFFFFFFFu};

static struct gnss_shared shared;
static volatile uint32_t result[8][6];

static void set_up(uint32_t hart)
{
    for (uint32_t s = 0; s < 2; ++s) {
        const uint32_t u = 2 * hart + s, c = u;
        GNSS_OP(GNSS_SET_UNIT, s, 0);
        GNSS_OP(GNSS_SET_CHANNEL, c, 0);
        GNSS_OP(GNSS_CHAN_ENABLE, 0, 0);
        GNSS_OP(GNSS_CARRIER_PHASE, unit_phase[u], unit_mode[u]);
        GNSS_OP(GNSS_CARRIER_RATE, unit_rate[u], 0);
        GNSS_OP(GNSS_CHAN_ENABLE, 1u << c, 0);
    }
}

static void read_back(uint32_t hart)
{
    for (uint32_t s = 0; s < 2; ++s) {
        const uint32_t u = 2 * hart + s, c = u;
        volatile uint32_t *r = result[u];
        GNSS_OP(GNSS_SET_UNIT, s, 0);
        GNSS_OP(GNSS_SET_CHANNEL, c, 0);
        GNSS_OP(GNSS_CHAN_ENABLE, 0, 0);
        GNSS_OP(GNSS_MANUAL_DUMP, 0, 0x80000000u);
        r[0] = GNSS_OP(GNSS_CHANNEL_READ, 0, 0); /* a wait before the reads */
        r[0] = GNSS_OP(GNSS_CARRIER_ADJUST, 0, 0);
        for (int w = 0; w < 4; ++w)
            r[1 + w] = GNSS_OP(GNSS_RECORD_READ, 0xFF, 0); /* 8 or more: the record's channel mask kept */
        r[5] = GNSS_OP(0x083, 0, 0);
    }
}

void secondary_main(uint32_t hart)
{
    gnss_shared_part(&shared, hart, set_up, read_back);
}

int main(void)
{
    uart_init(0, 3);
    uint32_t x = 0x2545F491u;
    for (int w = 0; w < WORDS; ++w) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        samples_i[w] = x;
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        samples_q[w] = x;
    }
    gnss_shared_start(&shared, set_up);

    int code = gnss_shared_end(&shared, samples_i, samples_q, WORDS, read_back);
    for (int u = 0; u < 8; ++u) {
        uart_printf(0, "unit %d", u);
        for (int w = 0; w < 6; ++w)
            uart_printf(0, " %08x", result[u][w]);
        uart_printf(0, "\n");
    }
    uart_flush(0);
    return code;
}
