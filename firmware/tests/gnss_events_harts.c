/* The correlator channels' epoch events as each hart sees them in device 4, all four harts at once.
   Hart k runs one channel on each of its units over one playback of 512 samples (a 64-chip code, one
   chip a sample, so eight epochs): channel k of unit a and channel 7 - k of unit b. Harts 0 to 2
   enable their pending and overrun flags (register 0x18 bits 0 and 1), hart 3 enables nothing. After
   the playback each hart reads its pending and overrun bytes with its unit select on unit a and on
   unit b, clears the pending byte of unit b (0xFF written while unit b is selected) and reads both
   pending bytes again, then each channel's record (0x08C: code position, the time stamp of its last
   epoch, low and high, carrier cycles), the core-local counter running from before the playback.
   Hart 0 prints "events <hart> <six bytes>" and "record <unit> <four words>"; exit code 0, or
   1 + the hart that did not finish. */
#include <stdint.h>

#include "chip.h"
#include "gnss.h"
#include "print.h"
#include "uart.h"

#define WORDS 64 /* 512 samples */

static volatile uint32_t samples_i[WORDS] __attribute__((aligned(1024)));
static volatile uint32_t samples_q[WORDS] __attribute__((aligned(1024)));

static struct gnss_shared shared;
static volatile uint32_t seen[4][6];
static volatile uint32_t record[8][4];

static void set_up(uint32_t hart)
{
    CAP_REG(CAP_EVT_ENABLE) = hart == 3 ? 0 : 3;
    for (uint32_t s = 0; s < 2; ++s) {
        const uint32_t c = s ? 7 - hart : hart;
        GNSS_OP(GNSS_SET_UNIT, s, 0);
        GNSS_OP(GNSS_SET_CHANNEL, c, 0);
        GNSS_OP(GNSS_CODE_WORD, 0x5A5A5A5Au, 0);
        GNSS_OP(GNSS_CODE_WORD, 0x0F0F0F0Fu, 0);
        GNSS_OP(GNSS_CODE_LENGTH, 64, 0);
        GNSS_OP(GNSS_CODE_RATE, 0xFFFFFFFFu, 0);
        GNSS_OP(GNSS_TAP_SPACING, 0x01010101u, 1);
        GNSS_OP(GNSS_CODE_START, 0, 0);
        GNSS_OP(GNSS_CHAN_ENABLE, 1u << c, 0);
    }
}

static void read_back(uint32_t hart)
{
    volatile uint32_t *r = seen[hart];
    GNSS_OP(GNSS_SET_UNIT, 0, 0);
    r[0] = CAP_REG(CAP_EVT_PENDING);
    r[2] = CAP_REG(CAP_EVT_OVERRUN);
    GNSS_OP(GNSS_SET_UNIT, 1, 0);
    r[1] = CAP_REG(CAP_EVT_PENDING);
    r[3] = CAP_REG(CAP_EVT_OVERRUN);
    CAP_REG(CAP_EVT_PENDING) = 0xFF;
    r[5] = CAP_REG(CAP_EVT_PENDING);
    GNSS_OP(GNSS_SET_UNIT, 0, 0);
    r[4] = CAP_REG(CAP_EVT_PENDING);
    for (uint32_t s = 0; s < 2; ++s) {
        GNSS_OP(GNSS_SET_UNIT, s, 0);
        GNSS_OP(GNSS_SET_CHANNEL, s ? 7 - hart : hart, 0);
        GNSS_OP(GNSS_MANUAL_DUMP, 0, 0); /* op2 bit 31 clear: no dump, the record from word 0 */
        for (int w = 0; w < 4; ++w)
            record[2 * hart + s][w] = GNSS_OP(GNSS_RECORD_READ, 0xFF, 0);
    }
}

void secondary_main(uint32_t hart)
{
    gnss_shared_part(&shared, hart, set_up, read_back);
}

int main(void)
{
    uart_init(0, 2);
    for (int w = 0; w < WORDS; ++w) {
        samples_i[w] = 0x13571357u;
        samples_q[w] = 0;
    }
    gnss_shared_start(&shared, set_up);

    REG32(SYS_BASE + MTIME_CFG) = 1; /* the time the units stamp their epochs with */
    int code = gnss_shared_end(&shared, samples_i, samples_q, WORDS, read_back);
    for (uint32_t k = 0; k < 4; ++k) {
        uart_printf(0, "events %u", k);
        for (int w = 0; w < 6; ++w)
            uart_printf(0, " %02x", seen[k][w]);
        uart_printf(0, "\n");
    }
    for (uint32_t u = 0; u < 8; ++u)
        uart_printf(0, "record %u %x %x %x %x\n", u, record[u][0], record[u][1], record[u][2], record[u][3]);
    uart_flush(0);
    return code;
}
