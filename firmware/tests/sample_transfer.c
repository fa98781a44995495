/* The sample transfer engine's memory side, driven by firmware: a capture of words pushed into the
   sample RAMs to buffers in the data RAM (one of them starting 8 words before a 1 KB page end: single
   words up to the page end, then 16-word bursts while more than 16 words are left), its words and
   its clock count; a playback of two
   groups whose second group crosses a page end, counted sample by sample on the core-local timer.
   The exit code is the number of the first check that fails, or 0 when all pass. */
#include <stdint.h>

#define DEV4(off) (*(volatile uint32_t *)(0xF0040000u + (off)))
#define TIMER(off) (*(volatile uint32_t *)(0xF0030000u + (off)))
#define BUSY (1u << 14)
#define START (1u << 15)
#define PLAYBACK (1u << 13)
#define NO_SOURCE (6u << 8) /* no channel: only pushed words enter the sample RAMs */
#define WORDS 40
#define PUSHED 64

static volatile uint32_t page0[512] __attribute__((aligned(1024)));
static volatile uint32_t page1[512] __attribute__((aligned(1024)));
#define CAP0 (&page0[0xF8]) /* 8 words before the page end */
#define CAP1 (&page1[0])

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static uint32_t cycles(void)
{
    uint32_t c;
    __asm__ volatile("csrr %0, mcycle" : "=r"(c));
    return c;
}

static uint32_t wait_idle(void)
{
    for (int i = 0; i < 20000; ++i) {
        uint32_t s = DEV4(0x00);
        if (!(s & BUSY))
            return s;
    }
    return 0xFFFFFFFFu;
}

static uint32_t word(int i) { return 0x5A000000u + 0x10101u * (uint32_t)i; }

static int run(void)
{
    for (int i = 0; i < 512; ++i)
        page0[i] = page1[i] = 0xEEEEEEEEu;
    DEV4(0x00) = NO_SOURCE;
    for (int i = 0; i < PUSHED; ++i)
        DEV4(0x30) = word(i);

    /* 1-4: the capture writes the first WORDS pushed words to both buffers, nothing past them */
    DEV4(0x04) = WORDS;
    DEV4(0x08) = (uint32_t)CAP0;
    DEV4(0x0C) = (uint32_t)CAP1;
    uint32_t t0 = cycles();
    DEV4(0x00) = START | NO_SOURCE;
    CHECK(wait_idle() == (0x007 | NO_SOURCE));
    uint32_t took = cycles() - t0;
    ++n;
    for (int i = 0; i < WORDS; ++i)
        if (CAP0[i] != word(i) || CAP1[i] != word(i))
            return n;
    CHECK(CAP0[WORDS] == 0xEEEEEEEEu && CAP1[WORDS] == 0xEEEEEEEEu && CAP0[-1] == 0xEEEEEEEEu);
    /* four 16-word bursts and 16 single words: far fewer clocks than 80 single writes */
    CHECK(took < 450);

    /* 5-6: a playback of 8 words per component, the second group of component 0 from the end of
       one page into the next, replays 64 samples and ends */
    TIMER(0xC188) = 0xF1; /* the counter counts replayed samples */
    uint32_t s0 = TIMER(0xC180);
    DEV4(0x04) = 8;
    DEV4(0x08) = (uint32_t)&page0[0xFA];
    DEV4(0x0C) = (uint32_t)CAP1;
    DEV4(0x00) = START | PLAYBACK | NO_SOURCE;
    CHECK(wait_idle() == (0x007 | PLAYBACK | NO_SOURCE));
    for (int i = 0; i < 20; ++i)
        (void)DEV4(0x00); /* the counter follows two clocks later */
    CHECK(TIMER(0xC180) - s0 == 64);
    return 0;
}

int main(void) { return run(); }
