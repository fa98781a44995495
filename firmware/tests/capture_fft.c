/* A sample capture and hart 0's FFT engine sharing bus master 4: a capture after an FFT load over the
   system bus, and a capture that runs while an FFT load and store over the bus starts and ends (the
   capture waiting for words while the engine takes the port, then taking it back). Each capture
   ends without error and writes exactly the pushed words; the engine's transfers complete and store
   what they loaded. The exit code is the number of the first check that fails, or 0 when all pass. */
#include <stdint.h>

#define DEV4(off) (*(volatile uint32_t *)(0xF0040000u + (off)))
#define FFT_REG(off) (*(volatile uint32_t *)(0xF0080000u + (off)))
#define BUSY (1u << 14)
#define START (1u << 15)
#define NO_SOURCE (6u << 8) /* no channel: only pushed words enter the sample RAMs */
#define IDLE_OK (0x007u | NO_SOURCE)
#define CTRL_START (1u << 1)
#define CTRL_LOAD (1u << 4)
#define CTRL_STORE (1u << 7)
#define CTRL_STATUS (1u << 12)

#define RAM(addr) ((volatile uint32_t *)(addr))
#define SRC 0x40020000u
#define DST 0x40024000u
#define CAP0 0x40030000u
#define CAP1 0x40034000u
#define WORDS 60
#define EXTRA 17 /* the capture writes only while a sample RAM holds more than 16 words */

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static uint32_t word(uint32_t i, uint32_t seed) { return (0x5A000000u + 0x10101u * i) ^ seed; }

static void fft_start(uint32_t ctrl, uint32_t src, uint32_t dst)
{
    FFT_REG(0x04) = src;
    FFT_REG(0x08) = src + 0x400;
    FFT_REG(0x0C) = dst;
    FFT_REG(0x10) = dst + 0x400;
    FFT_REG(0x1C) = 3;
    FFT_REG(0x14) = 3;
    FFT_REG(0x00) = CTRL_START | CTRL_STATUS | ctrl;
}

/* 1 when the engine's command ends without error, 0 on error or when it never ends */
static int fft_wait(void)
{
    for (int i = 0; i < 50000; ++i) {
        uint32_t s = FFT_REG(0x14);
        if (s) {
            FFT_REG(0x14) = 3;
            return s == 1;
        }
    }
    return 0;
}

/* the status word once the capture is idle, or 0xFFFFFFFF when it stays busy */
static uint32_t capture_wait(void)
{
    for (int i = 0; i < 50000; ++i) {
        uint32_t s = DEV4(0x00);
        if (!(s & BUSY))
            return s;
    }
    return 0xFFFFFFFFu;
}

static void push(uint32_t from, uint32_t to, uint32_t seed)
{
    for (uint32_t i = from; i < to; ++i)
        DEV4(0x30) = word(i, seed);
}

static void capture_start(uint32_t words)
{
    for (int i = 0; i < WORDS + 4; ++i)
        RAM(CAP0)[i] = RAM(CAP1)[i] = 0xEEEEEEEEu;
    DEV4(0x04) = words;
    DEV4(0x08) = CAP0;
    DEV4(0x0C) = CAP1;
    DEV4(0x00) = START | NO_SOURCE;
}

/* both buffers hold the pushed words and nothing past them */
static int captured(uint32_t words, uint32_t seed)
{
    for (uint32_t i = 0; i < words; ++i)
        if (RAM(CAP0)[i] != word(i, seed) || RAM(CAP1)[i] != word(i, seed))
            return 0;
    return RAM(CAP0)[words] == 0xEEEEEEEEu && RAM(CAP1)[words] == 0xEEEEEEEEu;
}

static int same(uint32_t a, uint32_t b, uint32_t words)
{
    for (uint32_t i = 0; i < words; ++i)
        if (RAM(a)[i] != RAM(b)[i])
            return 0;
    return 1;
}

static int run(void)
{
    for (uint32_t i = 0; i < 512; ++i)
        RAM(SRC)[i] = word(i, 0x00C0FFEEu);
    DEV4(0x00) = NO_SOURCE;

    /* 1-3: an FFT load over the bus, then a capture */
    fft_start(CTRL_LOAD, SRC, 0);
    CHECK(fft_wait());
    push(0, WORDS + EXTRA, 1);
    capture_start(WORDS);
    CHECK(capture_wait() == IDLE_OK);
    CHECK(captured(WORDS, 1));

    /* 4-7: a capture running (a burst of each component written, the rest not yet pushed) when an
       FFT load and store over the bus starts; the remaining words arrive while the engine moves
       its data */
    push(0, 20, 2);
    capture_start(WORDS);
    for (int i = 0; i < 200; ++i)
        (void)DEV4(0x00);
    CHECK(DEV4(0x10) == WORDS - 16 && (DEV4(0x00) & BUSY));
    for (int i = 0; i < 512; ++i)
        RAM(DST)[i] = 0;
    fft_start(CTRL_LOAD | CTRL_STORE, SRC, DST);
    push(20, WORDS + EXTRA, 2);
    CHECK(fft_wait());
    CHECK(capture_wait() == IDLE_OK);
    CHECK(captured(WORDS, 2) && same(DST, SRC, 512));

    /* 8-9: and a capture after that */
    push(0, 24 + EXTRA, 3);
    capture_start(24);
    CHECK(capture_wait() == IDLE_OK);
    CHECK(captured(24, 3));
    return 0;
}

int main(void) { return run(); }
