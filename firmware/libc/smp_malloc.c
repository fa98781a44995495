/* picolibc's malloc and free from four harts at once, every call under one spin lock (an atomic
   swap). Each hart keeps up to LIVE blocks of sizes from 4 to 67 bytes filled with its own pattern,
   frees its oldest block when it holds LIVE and checks all its live blocks at every step; at the end
   hart 0 checks every hart's live blocks again and that no two of them overlap. Harts 1 to 3 set up
   thread-local blocks of their own first (the library's errno is thread-local). Exit code 0 when
   everything holds, else 10 x the hart + 1 (a block damaged), 2 (malloc returned NULL), or 50 (two
   blocks overlap), 51 (a block damaged at the end). */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "../tests/smp.h"

#define LIVE 6u
#define STEPS 16u

struct block { uint8_t *p; uint32_t size, tag; };
static struct block live[NHARTS][LIVE] SHARED;
static volatile uint32_t heap_lock SHARED;
static struct smp_results results;
static uint8_t tls_blocks[NHARTS][64] __attribute__((aligned(16)));
extern char __tdata_start[], __tdata_end[], __tls_end[];

static uint8_t pattern(uint32_t tag, uint32_t i) { return (uint8_t)(tag * 31u + i * 7u); }

static int intact(const struct block *b)
{
    for (uint32_t i = 0; i < b->size; ++i)
        if (b->p[i] != pattern(b->tag, i)) return 0;
    return 1;
}

static uint32_t run(uint32_t hart)
{
    uint32_t seed = 0x12345u + hart * 0x9E3779B9u;
    for (uint32_t step = 0; step < STEPS; ++step) {
        struct block *b = &live[hart][step % LIVE];
        if (b->p) {
            swap_lock(&heap_lock);
            free(b->p);
            unlock(&heap_lock);
            b->p = 0;
        }
        seed = seed * 1103515245u + 12345u;
        const uint32_t size = 4u + (seed >> 16) % 64u;
        swap_lock(&heap_lock);
        uint8_t *p = malloc(size);
        unlock(&heap_lock);
        if (!p) return 10u * hart + 2u;
        const uint32_t tag = hart << 8 | step;
        for (uint32_t i = 0; i < size; ++i) p[i] = pattern(tag, i);
        b->size = size;
        b->tag = tag;
        b->p = p;
        for (uint32_t k = 0; k < LIVE; ++k)
            if (live[hart][k].p && !intact(&live[hart][k])) return 10u * hart + 1u;
    }
    return 0;
}

void secondary_main(uint32_t hart)
{
    uint8_t *tls = tls_blocks[hart];
    memcpy(tls, __tdata_start, (size_t)(__tdata_end - __tdata_start));
    memset(tls + (__tdata_end - __tdata_start), 0, (size_t)(__tls_end - __tdata_end));
    __asm__ volatile("mv tp, %0" :: "r"(tls));
    smp_secondary_end(&results, hart, run(hart));
}

int main(void)
{
    start_harts();
    const int code = smp_primary_end(&results, run(0));
    if (code) return code;
    for (uint32_t a = 0; a < NHARTS * LIVE; ++a) {
        const struct block *x = &live[a / LIVE][a % LIVE];
        if (!intact(x)) return 51;
        for (uint32_t b = a + 1u; b < NHARTS * LIVE; ++b) {
            const struct block *y = &live[b / LIVE][b % LIVE];
            if (x->p < y->p + y->size && y->p < x->p + x->size) return 50;
        }
    }
    return 0;
}
