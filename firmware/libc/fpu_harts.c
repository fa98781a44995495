/* Four harts computing with picolibc's libm at once, each in its own rounding mode (hart 0 to
   nearest, hart 1 up, hart 2 down, hart 3 toward zero): harts 0 and 1 share one FPU, harts 2 and 3
   the other, so their operations wait for each other and alternate. Every result, and the flags
   fetestexcept finds after each operation (then cleared with feclearexcept), goes into a hash per
   hart. Once all four are done, hart 0 does each hart's work again alone, in that hart's mode. Each
   hart's line gives both hashes and its flag total; the exit code counts the harts whose results or
   flags differ between the two runs. */
#include <fenv.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "chip.h"
#include "uart.h"

#define DEV1(off) REG32(HART_BOOT_BASE + (off))

static const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
static const char *const mode_names[4] = {"nearest", "up", "down", "zero"};
static volatile double args[] = {0.1, 2.5, -7.25, 1e-310, 3.0, 1e10};
#define COUNT (sizeof args / sizeof args[0])

struct outcome {
    uint32_t hash, flags;
};
static volatile struct outcome together[4];
static volatile uint32_t done[4];
static uint8_t tls_blocks[4][64] __attribute__((aligned(16)));
extern char __tdata_start[], __tdata_end[], __tls_end[];

static uint32_t mix(uint32_t h, uint64_t v)
{
    h = (h ^ (uint32_t)v) * 16777619u;
    return (h ^ (uint32_t)(v >> 32)) * 16777619u;
}

/* The value's bits and the flags its operation raised. */
static void record(struct outcome *o, double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    const uint32_t f = (uint32_t)fetestexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
    o->hash = mix(mix(o->hash, bits), f);
    o->flags += f;
}

static struct outcome work(int mode)
{
    struct outcome o = {2166136261u, 0};
    fesetround(mode);
    feclearexcept(FE_ALL_EXCEPT);
    for (unsigned i = 0; i < COUNT; ++i) {
        const double x = args[i], y = args[(i + 3) % COUNT];
        volatile double r;
        r = exp(x), record(&o, r);
        r = log(fabs(x)), record(&o, r);
        r = sin(x), record(&o, r);
        r = x / y, record(&o, r);
        r = sqrt(fabs(y)), record(&o, r);
        r = fma(x, y, 0.1), record(&o, r);
        r = (float)x * (float)y, record(&o, r);
        r = (double)(long long)(x * 1e6), record(&o, r);
    }
    fesetround(FE_TONEAREST);
    return o;
}

static void keep(unsigned hart, struct outcome o)
{
    together[hart].hash = o.hash;
    together[hart].flags = o.flags;
    done[hart] = 1;
}

void secondary_main(unsigned hart)
{
    /* A thread-local block of this hart's own (the C library's errno lives there). */
    uint8_t *block = tls_blocks[hart];
    memcpy(block, __tdata_start, (size_t)(__tdata_end - __tdata_start));
    memset(block + (__tdata_end - __tdata_start), 0, (size_t)(__tls_end - __tdata_end));
    __asm__ volatile("mv tp, %0" ::"r"(block));
    keep(hart, work(modes[hart]));
    for (;;) { }
}

int main(void)
{
    uart_init(0, 2);
    for (unsigned k = 1; k <= 3; ++k)
        DEV1(HART_START(k)) = GUARD_BYTE;
    keep(0, work(modes[0]));
    while (!(done[1] && done[2] && done[3])) { }
    int differ = 0;
    for (unsigned h = 0; h < 4; ++h) {
        const struct outcome alone = work(modes[h]);
        const int same = alone.hash == together[h].hash && alone.flags == together[h].flags;
        differ += !same;
        printf("hart %u %-7s together %08lx alone %08lx flags %lx %s\n", h, mode_names[h],
               (unsigned long)together[h].hash, (unsigned long)alone.hash, (unsigned long)together[h].flags,
               same ? "same" : "DIFFER");
    }
    uart_flush(0);
    return differ;
}
