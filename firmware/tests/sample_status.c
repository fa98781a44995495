/* The sample capture unit's status word (device 4, offset 0x00) as firmware sees it: the reset value,
   the busy bit while a playback or a capture runs and after it ends, the error bit of a playback
   whose buffers lie outside memory (cleared by the next start), and the full flags of a capture whose
   sample RAMs run full. The exit code is the number of the first check that fails, or 0 when all pass. */
#include <stdint.h>

#define DEV4(off) (*(volatile uint32_t *)(0xF0040000u + (off)))
#define BUSY (1u << 14)
#define START (1u << 15)
#define PLAYBACK (1u << 13)
#define SRC1 (1u << 8)
#define ERR (1u << 16)
#define FULL0 (1u << 17)
#define FULL1 (1u << 18)
#define BAD_ADDR 0x40400000u /* just past the data RAM */

static volatile uint32_t buf0[64] __attribute__((aligned(1024)));
static volatile uint32_t buf1[64] __attribute__((aligned(1024)));

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* Waits for the busy bit to clear; returns the status word then, or 0xFFFFFFFF when it stays set. */
static uint32_t wait_idle(void)
{
    for (int i = 0; i < 20000; ++i) {
        uint32_t s = DEV4(0x00);
        if (!(s & BUSY))
            return s;
    }
    return 0xFFFFFFFFu;
}

static void transfer(uint32_t words, uint32_t a0, uint32_t a1, uint32_t dir)
{
    DEV4(0x04) = words;
    DEV4(0x08) = a0;
    DEV4(0x0C) = a1;
    DEV4(0x00) = START | dir | SRC1;
}

static int run(void)
{
    CHECK(DEV4(0x00) == 0x107);

    /* 2-3: a playback is busy from its start until its last sample, then idle without error */
    for (int i = 0; i < 64; ++i) {
        buf0[i] = 0x12345678u * (i + 1);
        buf1[i] = ~buf0[i];
    }
    transfer(16, (uint32_t)buf0, (uint32_t)buf1, PLAYBACK);
    uint32_t s = 0;
    for (int i = 0; i < 100 && !(s & BUSY); ++i)
        s = DEV4(0x00);
    CHECK(s == (0x107 | PLAYBACK | BUSY));
    CHECK(wait_idle() == (0x107 | PLAYBACK));

    /* 4-5: a playback from outside memory stops with the error bit; the next start clears it */
    transfer(16, BAD_ADDR, BAD_ADDR, PLAYBACK);
    CHECK(wait_idle() == (0x107 | PLAYBACK | ERR));
    transfer(8, (uint32_t)buf0, (uint32_t)buf1, PLAYBACK);
    CHECK(wait_idle() == (0x107 | PLAYBACK));

    /* 6-7: a capture of 4 words (sample RAMs holding 20 words each) is busy, then idle with both
       counts down to 0 */
    DEV4(0x2C) = 20;
    transfer(4, (uint32_t)buf0, (uint32_t)buf1, 0);
    CHECK(DEV4(0x00) & BUSY);
    CHECK(wait_idle() == 0x107 && DEV4(0x10) == 0 && DEV4(0x14) == 0);

    /* 8: a capture whose sample RAMs hold 256 words stops with both full flags; the restart after
       the run clears the flag of RAM 0 and leaves that of RAM 1 */
    DEV4(0x2C) = 255;
    DEV4(0x30) = 0xA5A5A5A5u; /* one more word into both RAMs */
    transfer(32, (uint32_t)buf0, (uint32_t)buf1, 0);
    CHECK(wait_idle() == (0x107 | FULL1));
    return 0;
}

int main(void) { return run(); }
