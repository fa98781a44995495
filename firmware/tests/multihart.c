/* Hart 0 starts harts 1 to 3 through device 1; all four add ROUNDS times to one shared counter with
   an atomic add and ROUNDS times to another with a load-reserved/store-conditional loop. Hart 0 waits
   until the other three are done and ends the run with code 0 when both totals are right (1 or 2 for
   the first wrong one). amo_lrsc.c mixes the two kinds on one word. */
#include <stdint.h>

#include "atomics.h"
#include "chip.h"

#define ROUNDS 50
#define DEV1(off) REG32(HART_BOOT_BASE + (off))

static volatile uint32_t amo_counter __attribute__((aligned(64)));
static volatile uint32_t lrsc_counter __attribute__((aligned(64)));
static volatile uint32_t done __attribute__((aligned(64)));

static void work(void)
{
    for (int i = 0; i < ROUNDS; ++i) {
        amo_add(&amo_counter, 1);
        lrsc_increment(&lrsc_counter);
    }
}

void secondary_main(uint32_t hartid)
{
    (void)hartid;
    work();
    amo_add(&done, 1);
    for (;;) { }
}

int main(void)
{
    DEV1(HART_START(1)) = GUARD_BYTE;
    DEV1(HART_START(2)) = GUARD_BYTE;
    DEV1(HART_START(3)) = GUARD_BYTE;
    work();
    while (amo_add(&done, 0) != 3) { }
    if (amo_add(&amo_counter, 0) != 4u * ROUNDS) return 1;
    if (amo_add(&lrsc_counter, 0) != 4u * ROUNDS) return 2;
    return 0;
}
