/* Increments of a shared word by the test images that run several harts: one atomic add, and a
   load-reserved / store-conditional loop that retries until its store succeeds. */
#pragma once

#include <stdint.h>

/* Adds v to *p atomically and returns the word before. */
static inline uint32_t amo_add(volatile uint32_t *p, uint32_t v)
{
    uint32_t old;
    __asm__ volatile("amoadd.w %0, %2, (%1)" : "=r"(old) : "r"(p), "r"(v) : "memory");
    return old;
}

/* Adds 1 to *p with LR/SC. */
static inline void lrsc_increment(volatile uint32_t *p)
{
    uint32_t v, fail;
    __asm__ volatile("1:\tlr.w %0, (%2)\n\taddi %0, %0, 1\n\tsc.w %1, %0, (%2)\n\tbnez %1, 1b"
                     : "=&r"(v), "=&r"(fail) : "r"(p) : "memory");
}
