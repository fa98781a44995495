/* A line of the data cache left behind while the cache is off: a line is cached (a ROM constant
   table's, or a RAM line's), the cache is turned off, a load of another line of the same set fills
   a way's data array from the bus, the cache is turned on again and the first line is read once
   more. That read must see the first line's own words, whichever way the fill took. Every load kind
   that reads the first line (LW, FLW, FLD) meets every kind that fills with the cache off (LW,
   FLW, FLD, LBU, LR.W). Exit code 0 when every case holds, else the number of the first failing
   case; every failing case is named on UART 0. */
#include <stdint.h>

#include "print.h"

#define DEV7(off) (*(volatile uint32_t *)(0xF0070000u + (off)))
#define WAY_BYTES 2048u  /* one way: 32 sets of 64-byte lines */
#define FILLS 8          /* fills with the cache off: enough to reach both ways */

/* The cached line in the ROM: a constant table (its own 64-byte line). */
static const uint32_t rom_table[16] __attribute__((aligned(64))) = {
    0x3F900000u, 0x40440000u, 0xBF800000u, 0x42C80000u, 0x3E800000u, 0x40A00000u, 0xC1200000u, 0x3F000000u,
    0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u, 0x3DCCCCCDu, 0x41200000u, 0x42280000u, 0x3C23D70Au,
};

/* Two ways' worth of RAM: a line of the first half and the line of the same set in the second half. */
static volatile uint32_t ram[2 * WAY_BYTES / 4] __attribute__((aligned(2048)));

enum read_kind { READ_LW, READ_FLW, READ_FLD, READ_KINDS };
enum fill_kind { FILL_LW, FILL_FLW, FILL_FLD, FILL_LBU, FILL_LR, FILL_KINDS };
static const char *const kReadNames[READ_KINDS] = {"lw", "flw", "fld"};
static const char *const kFillNames[FILL_KINDS] = {"lw", "flw", "fld", "lbu", "lr.w"};

/* The word (FLD: the doubleword) at p as the given load kind reads it. */
static uint64_t read_as(enum read_kind kind, const volatile void *p)
{
    uint32_t lo, hi = 0;
    switch (kind) {
    case READ_LW:
        __asm__ volatile("lw %0, 0(%1)" : "=r"(lo) : "r"(p) : "memory");
        break;
    case READ_FLW:
        __asm__ volatile("flw ft0, 0(%1)\n\tfmv.x.w %0, ft0" : "=r"(lo) : "r"(p) : "ft0", "memory");
        break;
    default: {
        volatile uint32_t out[2] __attribute__((aligned(8)));
        __asm__ volatile("fld ft0, 0(%0)\n\tfsd ft0, 0(%1)" :: "r"(p), "r"(out) : "ft0", "memory");
        lo = out[0];
        hi = out[1];
        break;
    }
    }
    return ((uint64_t)hi << 32) | lo;
}

static void fill_as(enum fill_kind kind, volatile void *p)
{
    uint32_t t;
    switch (kind) {
    case FILL_LW: __asm__ volatile("lw %0, 0(%1)" : "=r"(t) : "r"(p) : "memory"); break;
    case FILL_FLW: __asm__ volatile("flw ft1, 0(%0)" :: "r"(p) : "ft1", "memory"); break;
    case FILL_FLD: __asm__ volatile("fld ft1, 0(%0)" :: "r"(p) : "ft1", "memory"); break;
    case FILL_LBU: __asm__ volatile("lbu %0, 1(%1)" : "=r"(t) : "r"(p) : "memory"); break;
    default: __asm__ volatile("lr.w %0, (%1)" : "=r"(t) : "r"(p) : "memory"); break;
    }
    (void)t;
}

static void cache_enable(uint32_t on)
{
    DEV7(0x2000) = on;
    while ((DEV7(0x2000) & 1u) != on) {}
}

static void cache_invalidate(void)
{
    DEV7(0x2004) = 1;
    while (DEV7(0x2000) & 2u) {}  /* bit 1: the sweep runs */
}

/* One case: the line at victim cached, FILLS fills of the line at alias with the cache off, then the
   victim read again with the cache on. */
static int holds(enum read_kind r, enum fill_kind f, const volatile uint32_t *victim, volatile uint32_t *alias)
{
    const uint64_t expected = read_as(r, victim);
    cache_invalidate();
    cache_enable(1);
    (void)read_as(r, victim);
    cache_enable(0);
    for (int i = 0; i < FILLS; ++i) fill_as(f, alias);
    cache_enable(1);
    const uint64_t got = read_as(r, victim);
    if (got == expected) return 1;
    uart_printf(0, "%s after a %s fill with the cache off at %p: %08x%08x, expected %08x%08x\n", kReadNames[r],
                kFillNames[f], (const void *)alias, (unsigned)(got >> 32), (unsigned)got, (unsigned)(expected >> 32),
                (unsigned)expected);
    return 0;
}

int main(void)
{
    for (unsigned i = 0; i < 2 * WAY_BYTES / 4; ++i) ram[i] = 0xA5000000u ^ (i * 0x01010101u);
    const uintptr_t in_way = (uintptr_t)&rom_table[2] & (WAY_BYTES - 1);
    volatile uint32_t *const rom_alias = (volatile uint32_t *)((uintptr_t)ram + in_way);
    volatile uint32_t *const ram_victim = &ram[2];
    volatile uint32_t *const ram_alias = &ram[WAY_BYTES / 4 + 2];

    int first = 0, n = 0;
    for (int r = 0; r < READ_KINDS; ++r) {
        for (int f = 0; f < FILL_KINDS; ++f) {
            ++n;
            if (!holds((enum read_kind)r, (enum fill_kind)f, &rom_table[2], rom_alias) && !first) first = n;
            ++n;
            if (!holds((enum read_kind)r, (enum fill_kind)f, ram_victim, ram_alias) && !first) first = n;
        }
    }
    cache_enable(1);
    return first;
}
