/* Atomic adds and load-reserved/store-conditional increments of one shared word by all four harts.
   Hart 0 starts harts 1 to 3 through device 1; each hart adds 1 to the word ROUNDS times with
   amoadd.w and ROUNDS times with an LR/SC loop, interleaved. An atomic's write-back ends the other
   harts' reservations of the line, so no increment is lost: the word ends at 8 x ROUNDS. Built
   twice: with CACHES_ON every hart first turns on its instruction cache (device 7, offset 0) and its
   data cache (device 7, offset 0x2000). Exit code 0 when the word holds 8 x ROUNDS, else 1. */
#include <stdint.h>

#include "atomics.h"

#define ROUNDS 50
#define GUARD 0xA5u
#define DEV1(off) (*(volatile uint32_t *)(0xF0010000u + (off)))
#define DEV7(off) (*(volatile uint32_t *)(0xF0070000u + (off)))

static volatile uint32_t counter __attribute__((aligned(64)));
static volatile uint32_t done __attribute__((aligned(64)));

static void work(void)
{
#ifdef CACHES_ON
    DEV7(0) = 1;
    DEV7(0x2000) = 1;
#endif
    for (int i = 0; i < ROUNDS; ++i) {
        amo_add(&counter, 1);
        lrsc_increment(&counter);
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
    DEV1(0xdc) = GUARD;
    DEV1(0xe0) = GUARD;
    DEV1(0xe4) = GUARD;
    work();
    while (amo_add(&done, 0) != 3) { }
    return amo_add(&counter, 0) == 8u * ROUNDS ? 0 : 1;
}
