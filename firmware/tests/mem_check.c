/* memset, memcpy and memmove of firmware/common/mem.c: the calls clang makes for ordinary C (a
   structure copied, a local array cleared), then a table of direct calls at every alignment,
   overlapping both ways, with a guard byte on each side. The exit code is the number of the first
   check that fails, or 0 when all pass. */
#include <stddef.h>
#include <stdint.h>
#include "exit.h"

void *memset(void *dest, int value, size_t count);
void *memcpy(void *restrict dest, const void *restrict src, size_t count);
void *memmove(void *dest, const void *src, size_t count);

struct record { uint32_t words[24]; uint8_t tail[5]; };

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static uint8_t buffer[96];
static uint8_t expect[96];

static void fill(uint8_t *p, size_t count, uint8_t base)
{
    for (size_t i = 0; i < count; ++i)
        p[i] = (uint8_t)(base + i);
}

static int same(void)
{
    for (size_t i = 0; i < sizeof buffer; ++i)
        if (buffer[i] != expect[i])
            return 0;
    return 1;
}

/* The reference copy of an overlapping move: through a scratch area. */
static void reference_move(uint8_t *d, const uint8_t *s, size_t count)
{
    uint8_t scratch[96];
    for (size_t i = 0; i < count; ++i) scratch[i] = s[i];
    for (size_t i = 0; i < count; ++i) d[i] = scratch[i];
}

static int run(void)
{
    /* 1-3: what clang makes of a structure copy and of a cleared local array */
    static volatile struct record from;
    for (int i = 0; i < 24; ++i) from.words[i] = 0x11111111u * (uint32_t)i;
    from.tail[4] = 0x5A;
    struct record to = *(struct record *)&from;
    CHECK(to.words[23] == 0x11111111u * 23 && to.tail[4] == 0x5A);
    volatile uint32_t cleared[40] = {0};
    CHECK(cleared[0] == 0 && cleared[39] == 0);
    struct record zero = {{0}, {0}};
    CHECK(zero.words[12] == 0 && zero.tail[4] == 0);

    /* every start and end alignment, counts around a word */
    static const struct { uint8_t dest, src, count; } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {0, 0, 4}, {4, 8, 32}, {1, 5, 31}, {3, 2, 17},
        {2, 6, 3}, {7, 0, 40}, {0, 3, 29}, {5, 5, 6},
    };
    for (unsigned c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        const unsigned d = 8 + cases[c].dest, s = 56 + cases[c].src, count = cases[c].count;
        fill(buffer, sizeof buffer, 0x40);
        fill(expect, sizeof expect, 0x40);
        for (unsigned i = 0; i < count; ++i) expect[d + i] = 0xC3;
        CHECK(memset(buffer + d, 0x1C3, count) == buffer + d && same());   /* only the low byte */
        fill(buffer, sizeof buffer, 0x40);
        fill(expect, sizeof expect, 0x40);
        for (unsigned i = 0; i < count; ++i) expect[d + i] = expect[s + i];
        CHECK(memcpy(buffer + d, buffer + s, count) == buffer + d && same());
    }

    /* overlapping moves, up and down, by one to nine bytes */
    for (unsigned shift = 1; shift <= 9; shift += 2) {
        for (int up = 0; up < 2; ++up) {
            const unsigned s = up ? 10 : 10 + shift, d = up ? 10 + shift : 10, count = 50 + shift;
            fill(buffer, sizeof buffer, 0x80);
            fill(expect, sizeof expect, 0x80);
            reference_move(expect + d, expect + s, count);
            CHECK(memmove(buffer + d, buffer + s, count) == buffer + d && same());
        }
    }
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
