/* Four harts together: hart 0 starts the other three; harts 1 and 2 print lines with printf under a
   spinlock (an atomic swap) while hart 3 computes with doubles and hart 0 reads the core timer as
   hart 2 toggles GPIO pins. Hart 0 then stops hart 3, starts it again (it runs its work a second
   time from the reset address) and prints the results of both runs. Exit code 0 when everything
   checks, else the number of the first failed check. The printed values follow the chip's floating
   point, whose divisions and square roots round from the quotient bits alone (README, "The harts"):
   the series differs from an IEEE machine's in its last digits. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "chip.h"
#include "uart.h"

/* What hart 3 computes: a series over the library's sqrt, sin and exp, a Newton iteration, a few
   library functions, and the least-squares slope of a noisy line summed in float. */
struct results { double series, newton, trig, lsq; };

static void compute(struct results *r)
{
    double s = 0.0;
    for (int k = 1; k <= 120; ++k)
        s += sqrt((double)k) * sin(0.1 * k) / exp(k / 150.0);
    r->series = s;
    double x = 2.0;
    for (int i = 0; i < 8; ++i)
        x = 0.5 * (x + 10.0 / x);
    r->newton = x;
    r->trig = atan2(1.0, 3.0) + cos(1.0e3) * log(7.5) + pow(1.0001, 5000.0) + fma(1.0 / 3.0, 3.0, -1.0);
    float sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < 100; ++i) {
        const float xi = (float)i * 0.25f;
        const float yi = 3.0f * xi - 1.5f + (float)((i * 37) % 11 - 5) * 0.01f;
        sx += xi; sy += yi; sxx += xi * xi; sxy += xi * yi;
    }
    r->lsq = (100.0 * sxy - (double)sx * sy) / (100.0 * sxx - (double)sx * sx);
}

#define DEV1(off) REG32(HART_BOOT_BASE + (off))
#define LINES 6

static volatile uint32_t lock __attribute__((aligned(64)));
static volatile uint32_t done[4] __attribute__((aligned(64)));
static volatile uint32_t runs;
static struct results result[2];
static volatile uint32_t toggling;
static __thread int printed;                      /* each hart's own count */
static uint8_t tls_blocks[4][64] __attribute__((aligned(16)));

extern char __tdata_start[], __tdata_end[], __tls_base[], __tls_end[];

static void take(void)
{
    uint32_t old;
    do {
        __asm__ volatile("amoswap.w.aq %0, %2, (%1)" : "=r"(old) : "r"(&lock), "r"(1u) : "memory");
    } while (old != 0);
}

static void give(void)
{
    __asm__ volatile("amoswap.w.rl zero, zero, (%0)" :: "r"(&lock) : "memory");
}

static uint32_t csr_time(void)
{
    uint32_t t;
    __asm__ volatile("csrr %0, time" : "=r"(t));
    return t;
}

void secondary_main(unsigned hart)
{
    /* a thread-local block of this hart's own */
    uint8_t *block = tls_blocks[hart];
    memcpy(block, __tdata_start, (size_t)(__tdata_end - __tdata_start));
    memset(block + (__tdata_end - __tdata_start), 0, (size_t)(__tls_end - __tdata_end));
    __asm__ volatile("mv tp, %0" :: "r"(block));

    if (hart == 3) {
        const uint32_t run = runs++;
        compute(&result[run & 1]);
        done[3] = run + 1;
        for (;;) { }
    }
    for (int i = 0; i < LINES; ++i) {
        take();
        ++printed;
        printf("hart %u line %d (%d)\n", hart, i, printed);
        give();
    }
    done[hart] = 1;
    if (hart == 2) {
        REG32(GPIO_BASE + GPIO_OE) = 0xFFu;
        while (toggling)
            REG32(GPIO_BASE + GPIO_OUT_TOGGLE) = 0x5Au;
    }
    for (;;) { }
}

static int watch_timer(void)
{
    /* hart 2 toggles the GPIO while this hart reads the timer both ways */
    uint32_t last = REG32(SYS_BASE + MTIME_LO);
    int changes = 0;
    for (int i = 0; i < 200; ++i) {
        const uint32_t t = REG32(SYS_BASE + MTIME_LO);
        const uint32_t c = csr_time();
        const uint32_t pins = REG32(GPIO_BASE + GPIO_IN) & 0xFFu;
        if (t == 0 || t < last || c < t)
            return 1;
        if (pins != 0 && pins != 0x5Au)
            return 2;
        changes += pins != 0;
        last = c;
    }
    return changes == 0 ? 3 : 0;
}

int main(void)
{
    if ((size_t)(__tls_end - __tls_base) > sizeof tls_blocks[0])
        return 40;
    uart_init(0, 4);
    REG32(SYS_BASE + MTIME_CFG) = MTIME_CFG_EN;
    toggling = 1;
    for (unsigned k = 1; k <= 3; ++k)
        DEV1(HART_START(k)) = GUARD_BYTE;
    while (!(done[1] && done[2] && done[3])) { }
    const int timer = watch_timer();
    toggling = 0;

    if (DEV1(HART_ACTIVE) != 0xFu)
        return 10;
    DEV1(HART_STOP) = (GUARD_BYTE << 24) | (1u << 3);
    while (DEV1(HART_ACTIVE) & (1u << 3)) { }
    DEV1(HART_START(3)) = GUARD_BYTE;
    while (done[3] != 2) { }

    printf("hart 0 %d: series %.17g newton %.17g\n", ++printed, result[0].series, result[0].newton);
    printf("trig %.17g lsq %.17g\n", result[0].trig, result[0].lsq);
    const int same = memcmp(&result[0], &result[1], sizeof result[0]) == 0;
    printf("timer %d, restarted run %s, runs %u\n", timer, same ? "same" : "differs", (unsigned)runs);
    uart_flush(0);
    if (timer)
        return 20 + timer;
    return same ? 0 : 30;
}
