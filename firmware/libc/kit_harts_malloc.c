/* picolibc's malloc, realloc, free and printf on four harts at once with no lock of the program's
   own: the kit's lock hooks (common/picolibc.c) keep the heap whole. Harts 1 to 3 first give
   themselves thread-local blocks the way the README says (_init_tls and _set_tls, <picotls.h>), and
   each hart checks that errno is its own: strtol's ERANGE lands in the hart's own block, and the
   value it stores next is still there at its end. Each hart then runs ROUNDS rounds: free its oldest block, allocate a new one of
   a pseudo-random size (4 to 99 bytes) filled with its own pattern, now and then grow one with
   realloc, and check every block it holds; every PRINT_EVERY rounds it prints a line with printf
   (the console below sends each hart's line whole). At the end hart 0 checks every hart's blocks
   again and that no two overlap. Exit code 0 when everything holds, else 10 x the hart + 1 (a block
   damaged), + 2 (malloc or realloc returned NULL), + 3 (errno not the hart's own), or 50 (two blocks
   overlap), 51 (a block damaged at the end), 52 (a thread-local block too small). */
#include <errno.h>
#include <limits.h>
#include <picotls.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../tests/smp.h"
#include "uart.h"

#define LIVE 8u
#define ROUNDS 80u
#define PRINT_EVERY 40u

/* Each hart's line is gathered in its own buffer and sent under a spin lock at its newline. */
static char line[NHARTS][96];
static uint32_t line_length[NHARTS];
static volatile uint32_t uart_lock SHARED;

static uint32_t hart_id(void)
{
    uint32_t h;
    __asm__ volatile("csrr %0, mhartid" : "=r"(h));
    return h;
}

static int put(char c, FILE *file)
{
    (void)file;
    const uint32_t h = hart_id();
    if (line_length[h] < sizeof line[h]) line[h][line_length[h]++] = c;
    if (c == '\n') {
        swap_lock(&uart_lock);
        for (uint32_t i = 0; i < line_length[h]; ++i) uart_putc(0, line[h][i]);
        unlock(&uart_lock);
        line_length[h] = 0;
    }
    return (unsigned char)c;
}

static FILE console = FDEV_SETUP_STREAM(put, NULL, NULL, _FDEV_SETUP_WRITE);
FILE *const stdout = &console;

struct block { uint8_t *p; uint32_t size, tag; };
static struct block live[NHARTS][LIVE] SHARED;
static struct smp_results results;
static uint8_t tls_blocks[NHARTS][64] __attribute__((aligned(16)));

static uint8_t pattern(uint32_t tag, uint32_t i) { return (uint8_t)(tag * 31u + i * 7u); }

static void fill(struct block *b, uint32_t from)
{
    for (uint32_t i = from; i < b->size; ++i) b->p[i] = pattern(b->tag, i);
}

static int intact(const struct block *b)
{
    for (uint32_t i = 0; i < b->size; ++i)
        if (b->p[i] != pattern(b->tag, i)) return 0;
    return 1;
}

static uint32_t run(uint32_t hart)
{
    errno = 0;
    if (strtol("99999999999", NULL, 10) != LONG_MAX || errno != ERANGE) return 10u * hart + 3u;
    errno = (int)(100u + hart);
    uint32_t seed = 0x2468Bu + hart * 0x9E3779B9u;
    for (uint32_t round = 0; round < ROUNDS; ++round) {
        struct block *b = &live[hart][round % LIVE];
        free(b->p);
        b->p = 0;
        seed = seed * 1103515245u + 12345u;
        b->size = 4u + (seed >> 16) % 96u;
        b->tag = hart << 12 | round;
        if (!(b->p = malloc(b->size))) return 10u * hart + 2u;
        fill(b, 0);
        if (round % 5u == 4u) {
            struct block *g = &live[hart][(round + 3u) % LIVE];
            if (g->p) {
                const uint32_t old = g->size;
                g->size = old + 16u;
                if (!(g->p = realloc(g->p, g->size))) return 10u * hart + 2u;
                fill(g, old);
            }
        }
        for (uint32_t k = 0; k < LIVE; ++k)
            if (live[hart][k].p && !intact(&live[hart][k])) return 10u * hart + 1u;
        if (round % PRINT_EVERY == PRINT_EVERY - 1u)
            printf("hart %lu round %lu: %lu-byte block at %p\n", (unsigned long)hart, (unsigned long)round + 1u,
                   (unsigned long)b->size, (void *)b->p);
    }
    return errno == (int)(100u + hart) ? 0u : 10u * hart + 3u;
}

void secondary_main(uint32_t hart)
{
    void *tls = tls_blocks[hart];
    _init_tls(tls);
    _set_tls(tls);
    smp_secondary_end(&results, hart, run(hart));
}

int main(void)
{
    uart_init(0, 4);
    if (_tls_size() > sizeof tls_blocks[0] || _tls_align() > 16u) return 52;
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
    printf("%lu rounds on each of %lu harts\n", (unsigned long)ROUNDS, (unsigned long)NHARTS);
    return 0;
}
