/* The correlator units' arithmetic engines in software mode, on all eight units at once (each hart its
   own two), every unit with operands of its own:
   - the angle engine (0x100, 0x101): five cases;
   - the tap-power ratio (0x005 then 0x105): six cases of four terms;
   - the side-B word engine (0x008 words, 0x009 clear, three 0x108 runs into its accumulator);
   - the side-A word engine (0x007 clear, 0x015/0x016 or 0x006 words, 0x017 offset, three 0x106 runs);
   then both sides automatic (0x013): 0x106 and 0x108 return a channel's carrier rate and code NCO
   increment at once, and their post-increment forms leave the channel index alone.
   Hart 0 sends every unit's 22 words on UART 0; the test computes the expected words. Exit code 0, or
   1 + the hart that did not finish. */
#include <stdint.h>

#include "chip.h"
#include "gnss.h"
#include "uart.h"

#define RATIO_CASES 6
#define RUNS 3
#define ANGLES 5

struct ratio_case {
    int32_t tin, t1, t0, t2;
};

static const struct ratio_case ratio_cases[RATIO_CASES] = {
    {1000, 2000, 300, 400},          /* unit u adds 100u, -50u, 7u, 13u */
    {-300, -400, -1000, -2000},      /* negative result, truncated toward zero */
    {1234, 777, -1234, 777},         /* numerator 0 */
    {0, 0, 5, 0},                    /* -1.0 */
    {3000000, -1500000, 2500000, -4000000},
    {0x800000, 0, 1, 0},             /* -2^23 squares to 2^46, negative in the 47-bit sums */
};

static volatile uint32_t ready;
static volatile uint32_t finished[4];
static volatile uint32_t ratio_out[8][RATIO_CASES];
static volatile uint32_t word_out[8][2 * RUNS];
static volatile uint32_t auto_out[8][5];
static volatile uint32_t angle_out[8][ANGLES];

static int32_t run_operand(uint32_t u, int k)
{
    static const int32_t base[RUNS] = {0x01234567, -0x00ABCDEF, 0x07000000};
    return base[k] + (int32_t)(u * 0x10101);
}

static void unit_engines(uint32_t u)
{
    angle_out[u][0] = GNSS_OP(GNSS_ATAN2, 1000, 658);
    angle_out[u][1] = GNSS_OP(GNSS_ATAN2, 1000, -500);
    angle_out[u][2] = GNSS_OP(GNSS_ATAN2, -1000, -500);
    angle_out[u][3] = GNSS_OP(GNSS_ATAN2, 0x800000, 1);
    angle_out[u][4] = GNSS_OP(GNSS_ATAN | GNSS_POST_INC, 7, 7);
    for (int k = 0; k < RATIO_CASES; ++k) {
        struct ratio_case t = ratio_cases[k];
        if (k == 0) {
            t.tin += 100 * (int32_t)u;
            t.t1 -= 50 * (int32_t)u;
            t.t0 += 7 * (int32_t)u;
            t.t2 += 13 * (int32_t)u;
        }
        GNSS_OP(0x005, t.tin, t.t1);
        ratio_out[u][k] = GNSS_OP(0x105, t.t0, t.t2);
    }

    const uint32_t cb = (u + 3) & 7, ca = (u + 5) & 7;
    GNSS_OP(GNSS_SET_CHANNEL, cb, 0);
    GNSS_OP(0x008, 0x9E3779B9u + (u << 12), 0x7F4A7C15u - u);
    GNSS_OP(0x009, 0, 0);
    for (int k = 0; k < RUNS; ++k)
        word_out[u][k] = GNSS_OP(0x108, run_operand(u, k), 0);

    GNSS_OP(GNSS_SET_CHANNEL, ca, 0);
    GNSS_OP(0x007, 0, 0);
    if (u & 1) {
        GNSS_OP(0x006, 0x6C8E9CF5u + u, 0x3C6EF372u); /* word 0 := 0, words 1 and 2 */
    } else {
        GNSS_OP(0x015, 0x85EBCA6Bu - (u << 8), 0xC2B2AE35u);
        GNSS_OP(0x016, 0x27D4EB2Fu + u, 0);
    }
    GNSS_OP(0x017, u == 2 ? 0x7FFFF000u : 0x00012345u * u, 0);
    for (int k = 0; k < RUNS; ++k)
        word_out[u][RUNS + k] = GNSS_OP(0x106, run_operand(u, k), 0);

    /* Both sides automatic on channels that never dump (all disabled): the scans stay idle. */
    GNSS_OP(GNSS_SET_CHANNEL, 1, 0);
    GNSS_OP(GNSS_CARRIER_RATE, 0x11111111u * (u + 1), 0);
    GNSS_OP(GNSS_CODE_RATE, 0xFEDCBA98u - u, 0);
    GNSS_OP(GNSS_SET_CHANNEL, 6, 0);
    GNSS_OP(GNSS_CARRIER_RATE, 0x80000000u | u, 0);
    GNSS_OP(GNSS_CODE_RATE, 0x00100000u << (u & 3), 0);
    GNSS_OP(0x013, 0x00420042u, 0);
    GNSS_OP(GNSS_SET_CHANNEL, 1, 0);
    auto_out[u][0] = GNSS_OP(0x106, 0, 0);
    auto_out[u][1] = GNSS_OP(0x108, 0, 0);
    GNSS_OP(GNSS_SET_CHANNEL, 6, 0);
    auto_out[u][2] = GNSS_OP(0x106 | GNSS_POST_INC, 0, 0);
    auto_out[u][3] = GNSS_OP(0x108 | GNSS_POST_INC, 0, 0);
    auto_out[u][4] = GNSS_OP(GNSS_CHANNEL_READ, 0, 0);
    GNSS_OP(0x013, 0, 0);
}

static void hart_engines(uint32_t hart)
{
    for (uint32_t s = 0; s < 2; ++s) {
        GNSS_OP(GNSS_SET_UNIT, s, 0);
        unit_engines(2 * hart + s);
    }
    finished[hart] = 1;
}

void secondary_main(uint32_t hart)
{
    while (!ready) { }
    hart_engines(hart);
    for (;;) { }
}

/* Words go out as four bytes each, lowest first (text would take three times as long). */
static void put_words(const volatile uint32_t *w, int n)
{
    for (int i = 0; i < n; ++i)
        for (int b = 0; b < 4; ++b)
            uart_putc(0, (char)(w[i] >> (8 * b)));
}

int main(void)
{
    uart_init(0, 2);
    for (uint32_t k = 1; k <= 3; ++k)
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
    ready = 1;
    hart_engines(0);
    int code = gnss_wait_harts(finished);
    for (uint32_t u = 0; u < 8; ++u) {
        put_words(ratio_out[u], RATIO_CASES);
        put_words(word_out[u], 2 * RUNS);
        put_words(auto_out[u], 5);
        put_words(angle_out[u], ANGLES);
    }
    uart_flush(0);
    return code;
}
