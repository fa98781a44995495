/* Benchmark load: BUSY_HARTS harts run a loop of arithmetic, multiplication, loads and stores for
   ever. Hart 0 starts the others through device 1. */
#include <stdint.h>
#include "chip.h"

#ifndef BUSY_HARTS
#define BUSY_HARTS 1
#endif
#define DEV1(off) REG32(HART_BOOT_BASE + (off))

static volatile uint32_t scratch[4][64];

static void spin(uint32_t hartid)
{
    uint32_t x = hartid + 1;
    for (uint32_t i = 0;; ++i) {
        x = x * 1103515245u + 12345u;
        scratch[hartid][i & 63] = x;
        x ^= scratch[hartid][(i * 7) & 63] >> 3;
    }
}

void secondary_main(uint32_t hartid) { spin(hartid); }

int main(void)
{
    for (uint32_t k = 1; k < BUSY_HARTS; ++k)
        DEV1(HART_START(k)) = GUARD_BYTE;
    spin(0);
    return 0;
}
