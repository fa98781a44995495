/* The FFT engines' load and store over the system bus (buffers in the data RAM), checked against the
   same commands through the hart's memory bank: loads from page-aligned buffers and from buffers that
   start near the end of a 1 KB page, stores to both, a transform loaded and stored through the data
   RAM giving the same words as through the bank, a load and a store waiting for a sample playback
   on the same bus master, and the engines of harts 0 and 1 moving their data through the bus at the
   same time. The exit code is the number of the first check that fails, or 0
   when all pass. */
#include <stdint.h>

#define GUARD 0xA5u
#define DEV1(off) (*(volatile uint32_t *)(0xF0010000u + (off)))
#define FFT_REG(off) (*(volatile uint32_t *)(0xF0080000u + (off)))
#define FFT_RAM ((volatile int32_t *)0xF0088000u)
#define CTRL_START (1u << 1)
#define CTRL_FFT (1u << 2)
#define CTRL_LOAD (1u << 4)
#define CTRL_STORE (1u << 7)
#define CTRL_STATUS (1u << 12)
#define DEV4(off) (*(volatile uint32_t *)(0xF0040000u + (off)))
#define PLAY_START ((1u << 15) | (1u << 13) | (1u << 8))
#define PLAY_BUSY (1u << 14)

#define RAM(addr) ((volatile int32_t *)(addr))
/* data RAM buffers: page aligned, and starting at page word 0xF2 */
#define SRC_A 0x40020000u
#define SRC_U 0x400213C8u
#define DST_A 0x40024000u
#define DST_U 0x400253C8u
/* hart 1's buffers */
#define SRC_H1 0x40030000u
#define DST_H1 0x40034000u
/* the bank path */
#define BANK_SRC 0xD0004000u
#define BANK_DST 0xD0005000u

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static volatile uint32_t hart1_result __attribute__((aligned(64)));

static uint32_t pattern(uint32_t i, uint32_t seed)
{
    uint32_t x = (i + 1u) * 0x9E3779B1u ^ seed;
    x ^= x >> 15;
    x *= 0x85EBCA77u;
    x ^= x >> 13;
    return x;
}

/* small signed samples, so the transform stays in range */
static int32_t sample(uint32_t i, uint32_t seed) { return (int32_t)(pattern(i, seed) & 0x3FFFF) - 0x20000; }

static void fill(uint32_t addr, uint32_t words, uint32_t seed, int small)
{
    for (uint32_t i = 0; i < words; ++i)
        RAM(addr)[i] = small ? sample(i, seed) : (int32_t)pattern(i, seed);
}

/* Runs one command with the given buffers; 1 when it completes without error, 0 when it ends in
   error or never ends. */
static int command(uint32_t ctrl, uint32_t ld0, uint32_t ld1, uint32_t st0, uint32_t st1)
{
    FFT_REG(0x04) = ld0;
    FFT_REG(0x08) = ld1;
    FFT_REG(0x0C) = st0;
    FFT_REG(0x10) = st1;
    FFT_REG(0x1C) = 3; /* three stages: enough to tell the paths apart, and short */
    FFT_REG(0x14) = 3;
    FFT_REG(0x00) = CTRL_START | CTRL_STATUS | ctrl;
    for (int i = 0; i < 50000; ++i) {
        uint32_t s = FFT_REG(0x14);
        if (s) {
            FFT_REG(0x14) = 3;
            return s == 1;
        }
    }
    return 0;
}

/* the engine's RAM holds words re[0..255] and im[0..255] */
static int ram_holds(uint32_t re, uint32_t im)
{
    for (int i = 0; i < 256; ++i)
        if (FFT_RAM[i] != RAM(re)[i] || FFT_RAM[256 + i] != RAM(im)[i])
            return 0;
    return 1;
}

static int same(uint32_t a, uint32_t b, uint32_t words)
{
    for (uint32_t i = 0; i < words; ++i)
        if (RAM(a)[i] != RAM(b)[i])
            return 0;
    return 1;
}

void secondary_main(uint32_t hartid)
{
    if (hartid != 1)
        for (;;) { }
    /* hart 1's engine: load from the data RAM, transform, store to the data RAM */
    hart1_result = 3;
    uint32_t r = command(CTRL_LOAD | CTRL_FFT | CTRL_STORE, SRC_H1, SRC_H1 + 0x400, DST_H1, DST_H1 + 0x400);
    hart1_result = r ? 1 : 2;
    for (;;) { }
}

static int run(void)
{
    /* 1-2: load from page-aligned buffers in the data RAM */
    fill(SRC_A, 512, 1, 0);
    CHECK(command(CTRL_LOAD, SRC_A, SRC_A + 0x400, 0, 0));
    CHECK(ram_holds(SRC_A, SRC_A + 0x400));

    /* 3-4: load from buffers starting at page word 0xF2 (single words, bursts, single words) */
    fill(SRC_U, 600, 2, 0);
    CHECK(command(CTRL_LOAD, SRC_U, SRC_U + 0x500, 0, 0));
    CHECK(ram_holds(SRC_U, SRC_U + 0x500));

    /* 5-8: store to page-aligned and to unaligned buffers; the words around them untouched */
    for (int i = -4; i < 0x244; ++i)
        RAM(DST_U)[i] = 0x5A5A5A5A;
    CHECK(command(CTRL_STORE, 0, 0, DST_A, DST_A + 0x400));
    CHECK(command(CTRL_STORE, 0, 0, DST_U, DST_U + 0x500));
    CHECK(same(DST_A, SRC_U, 256) && same(DST_A + 0x400, SRC_U + 0x500, 256)
          && same(DST_U, SRC_U, 256) && same(DST_U + 0x500, SRC_U + 0x500, 256));
    ++n;
    for (int i = -4; i < 0x244; ++i)
        if ((i < 0 || (i >= 256 && i < 0x140) || i >= 0x240) && RAM(DST_U)[i] != 0x5A5A5A5A)
            return n;

    /* 9-11: the same transform through the bank and through the data RAM gives the same words */
    fill(SRC_A, 512, 3, 1);
    for (int i = 0; i < 512; ++i)
        RAM(BANK_SRC)[i] = RAM(SRC_A)[i];
    CHECK(command(CTRL_LOAD | CTRL_FFT | CTRL_STORE, BANK_SRC, BANK_SRC + 0x400, BANK_DST, BANK_DST + 0x400));
    CHECK(command(CTRL_LOAD | CTRL_FFT | CTRL_STORE, SRC_A, SRC_A + 0x400, DST_A, DST_A + 0x400));
    ++n;
    int differs = 0;
    for (int i = 0; i < 512; ++i) {
        if (RAM(DST_A)[i] != RAM(BANK_DST)[i])
            return n;
        differs |= RAM(DST_A)[i] != RAM(SRC_A)[i];
    }
    CHECK(differs);

    /* 13-15: a load and a store started while a sample playback holds master 4's port: the engine
       gets the port when the playback has ended */
    DEV4(0x04) = 64;
    DEV4(0x08) = 0x40100000u;
    DEV4(0x0C) = 0x40200000u;
    fill(SRC_A, 512, 5, 0);
    DEV4(0x00) = PLAY_START;
    CHECK(command(CTRL_LOAD | CTRL_STORE, SRC_A, SRC_A + 0x400, DST_A, DST_A + 0x400));
    CHECK(!(DEV4(0x00) & PLAY_BUSY));
    CHECK(same(DST_A, SRC_A, 512));

    /* 16-19: harts 0 and 1 run their engines over the bus at once */
    fill(SRC_A, 512, 4, 1);
    fill(SRC_H1, 512, 4, 1);
    for (int i = 0; i < 512; ++i)
        RAM(BANK_SRC)[i] = RAM(SRC_A)[i];
    CHECK(command(CTRL_LOAD | CTRL_FFT | CTRL_STORE, BANK_SRC, BANK_SRC + 0x400, BANK_DST, BANK_DST + 0x400));
    hart1_result = 0;
    DEV1(0xdc) = GUARD;
    for (int i = 0; i < 50000 && hart1_result == 0; ++i) { }
    CHECK(command(CTRL_LOAD | CTRL_FFT | CTRL_STORE, SRC_A, SRC_A + 0x400, DST_A, DST_A + 0x400));
    for (int i = 0; i < 50000 && hart1_result == 3; ++i) { }
    CHECK(hart1_result == 1);
    CHECK(same(DST_A, BANK_DST, 512) && same(DST_H1, BANK_DST, 256) && same(DST_H1 + 0x400, BANK_DST + 0x400, 256));
    return 0;
}

int main(void) { return run(); }
