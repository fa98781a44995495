/* The FFT engines' load and store with the two halves in different places: the data RAM (at a 1 KiB
   boundary, so a half ends with a burst, and at offsets where it starts or ends with single
   words) and the hart's bank memory, in every pairing, load and store. Each store must write
   memory word j of each half from engine RAM word 256h + j, every word once and nothing beside
   the half; each load must fill RAM word 256h + j from memory word j of half h. Hart 0 runs the
   table; then all four harts run the split store (real half to the data RAM, imaginary half to
   the bank) on their own engines at once, so each engine shares the bus with the others. The exit
   code is the number of the first check that fails (1000 + 100 x hart + check for harts 1-3), or
   0 when all pass. */
#include <stdint.h>

#include "chip.h"
#include "exit.h"

#define FILL 0x5A5A5A5Au
#define RAM(addr) ((volatile uint32_t *)(addr))
#define BANK_HALF(h) (BANK_BASE + 0x2000u + 0x800u * (h))
#define DATA_HALF(k, h, word) (0x40040000u + 0x4000u * (k) + 0x1000u * (h) + 4u * (word))

enum { BANK = -1 };

static volatile uint32_t hart_result[4];

/* The address of half h at place p (BANK, or a word offset into a data RAM page) for hart k. */
static uint32_t half_addr(uint32_t k, uint32_t h, int p)
{
    return p == BANK ? BANK_HALF(h) : DATA_HALF(k, h, (uint32_t)p);
}

/* 1 when the command ends with the done bit alone. */
static int run_command(uint32_t ctrl)
{
    FFT_REG(FFT_STATUS) = FFT_STATUS_DONE | FFT_STATUS_ERROR;
    FFT_REG(FFT_CTRL) = FFT_CTRL_START | FFT_CTRL_STATUS_EN | ctrl;
    for (int i = 0; i < 200000; ++i) {
        const uint32_t s = FFT_REG(FFT_STATUS);
        if (s)
            return s == FFT_STATUS_DONE;
    }
    return 0;
}

static uint32_t word_of(uint32_t k, uint32_t i, uint32_t seed) { return (seed << 24) ^ (k << 20) ^ (i * 0x00010003u); }

/* Guards around both halves, then the store; 0 when it is right. */
static int store(uint32_t k, int p0, int p1, uint32_t seed)
{
    for (uint32_t i = 0; i < 512; ++i)
        FFT_RAM[i] = (int32_t)word_of(k, i, seed);
    const int at[2] = {p0, p1};
    for (uint32_t h = 0; h < 2; ++h)
        for (int j = -2; j < 258; ++j)
            RAM(half_addr(k, h, at[h]))[j] = FILL;
    FFT_REG(FFT_STORE_RE) = half_addr(k, 0, p0);
    FFT_REG(FFT_STORE_IM) = half_addr(k, 1, p1);
    if (!run_command(FFT_CTRL_STORE))
        return 1;
    for (uint32_t h = 0; h < 2; ++h) {
        volatile uint32_t *m = RAM(half_addr(k, h, at[h]));
        if (m[-2] != FILL || m[-1] != FILL || m[256] != FILL || m[257] != FILL)
            return 2;
        for (uint32_t j = 0; j < 256; ++j)
            if (m[j] != word_of(k, 256 * h + j, seed))
                return 3;
    }
    return 0;
}

static int load(uint32_t k, int p0, int p1, uint32_t seed)
{
    const int at[2] = {p0, p1};
    for (uint32_t h = 0; h < 2; ++h)
        for (uint32_t j = 0; j < 258; ++j)
            RAM(half_addr(k, h, at[h]))[j] = word_of(k, 256 * h + j, seed);
    FFT_REG(FFT_LOAD_RE) = half_addr(k, 0, p0);
    FFT_REG(FFT_LOAD_IM) = half_addr(k, 1, p1);
    if (!run_command(FFT_CTRL_LOAD))
        return 1;
    for (uint32_t i = 0; i < 512; ++i)
        if ((uint32_t)FFT_RAM[i] != word_of(k, i, seed))
            return 3;
    return 0;
}

/* Data RAM offsets: a page boundary (every half in bursts, the last one ending the half), one
   word and sixteen words past it, just before the page's last burst start, and one that starts
   with single words; then the bank. */
static const int places[] = {0, 1, 0x10, 0xEF, 0xF2, BANK};
#define PLACES ((int)(sizeof places / sizeof places[0]))

static int split_rounds(uint32_t k)
{
    for (uint32_t r = 0; r < 4; ++r) {
        if (store(k, 0, BANK, r + 1))
            return 1;
        if (load(k, 0, BANK, r + 5))
            return 2;
    }
    return 0;
}

void secondary_main(uint32_t hartid)
{
    while (hart_result[0] != 0xFFu) { }
    const int r = split_rounds(hartid);
    hart_result[hartid] = r ? (uint32_t)r : 0xFFu;
    for (;;) { }
}

static int run(void)
{
    int n = 0;
    for (int a = 0; a < PLACES; ++a)
        for (int b = 0; b < PLACES; ++b) {
            ++n;
            if (store(0, places[a], places[b], (uint32_t)n))
                return n;
            ++n;
            if (load(0, places[a], places[b], (uint32_t)n))
                return n;
        }
    /* all four engines at once */
    for (uint32_t k = 1; k < 4; ++k)
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
    hart_result[0] = 0xFFu;
    const int r0 = split_rounds(0);
    if (r0)
        return 900 + r0;
    for (uint32_t k = 1; k < 4; ++k) {
        for (int i = 0; i < 2000000 && hart_result[k] == 0; ++i) { }
        if (hart_result[k] != 0xFFu)
            return (int)(1000 + 100 * k + hart_result[k]);
    }
    return 0;
}

int main(void)
{
    sim_exit((unsigned)run());
    return 0;
}
