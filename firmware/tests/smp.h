/* What the four-hart programs share: starting harts 1 to 3, the two spin locks (one by
   load-reserved/store-conditional, one by an atomic swap), a sense-reversing barrier over the four
   harts, and turning a hart's data cache off for the images built with DCACHE_OFF. Built with
   REF_EMULATOR for the reference emulator (tests/firmware/smp_reference.py), whose harts all start
   at once and wait in its start-up code for hart 0's word instead, and which has no cache controls. */
#pragma once

#include <stdint.h>

#include "atomics.h"
#include "chip.h"

#define NHARTS 4u
#define SHARED __attribute__((aligned(64)))   /* a 64-byte line of its own */

#ifdef REF_EMULATOR
extern volatile uint32_t ref_harts_go;
static inline void start_harts(void) { ref_harts_go = 1; }
#else
static inline void start_harts(void)
{
    for (unsigned k = 1; k < NHARTS; ++k)
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
}
#endif

/* Every hart of a DCACHE_OFF image calls this first: its loads then go to memory every time. */
static inline void cache_setup(void)
{
#ifdef DCACHE_OFF
    REG32(HART_CTRL_BASE + DCACHE_CTRL) = 0;
#endif
}

static inline void fence_rw(void) { __asm__ volatile("fence rw, rw" ::: "memory"); }

/* Spin lock by LR/SC: 0 free, 1 held. */
static inline void lrsc_lock(volatile uint32_t *l)
{
    uint32_t v, fail;
    __asm__ volatile("1:\tlr.w.aq %0, (%2)\n\tbnez %0, 1b\n\tli %1, 1\n\tsc.w %1, %1, (%2)\n\tbnez %1, 1b"
                     : "=&r"(v), "=&r"(fail) : "r"(l) : "memory");
}

/* Spin lock by atomic swap; the waiting harts spin on a plain load until the word reads free. */
static inline void swap_lock(volatile uint32_t *l)
{
    uint32_t old;
    for (;;) {
        __asm__ volatile("amoswap.w.aq %0, %2, (%1)" : "=r"(old) : "r"(l), "r"(1u) : "memory");
        if (old == 0) return;
        while (*l != 0) { }
    }
}

/* Both locks are given back by a plain store behind a fence. */
static inline void unlock(volatile uint32_t *l)
{
    __asm__ volatile("fence rw, w" ::: "memory");
    *l = 0;
}

/* The end of a program whose harts each run one part and give its result (0: nothing wrong):
   harts 1 to 3 keep theirs, count themselves done and wait for ever; hart 0 waits for them and
   returns the first nonzero result of harts 0 to 3. */
struct smp_results { volatile uint32_t result[NHARTS] SHARED; volatile uint32_t done SHARED; };

static inline void smp_secondary_end(struct smp_results *r, uint32_t hart, uint32_t result)
{
    r->result[hart] = result;
    amo_add(&r->done, 1);
    for (;;) { }
}

static inline int smp_primary_end(struct smp_results *r, uint32_t result)
{
    r->result[0] = result;
    while (r->done != NHARTS - 1u) { }
    for (uint32_t k = 0; k < NHARTS; ++k)
        if (r->result[k]) return (int)r->result[k];
    return 0;
}

/* Sense-reversing barrier: the last hart to arrive resets the count and flips the sense. */
struct barrier { volatile uint32_t count SHARED; volatile uint32_t sense SHARED; };

static inline void barrier_wait(struct barrier *b, uint32_t *local_sense)
{
    const uint32_t s = *local_sense ^ 1u;
    *local_sense = s;
    if (amo_add(&b->count, 1) == NHARTS - 1) {
        b->count = 0;
        __asm__ volatile("fence rw, w" ::: "memory");
        b->sense = s;
    } else {
        while (b->sense != s) { }
    }
}
