/* The sample capture unit plays a short buffer back over and over, with no pause between the
   playbacks, so that every unit's sample streams move on nearly every clock; no unit gets a command
   and the other harts are never started, so units 2 to 7 stay in reset the whole time. */
#include <stdint.h>

#define DEV4(off) (*(volatile uint32_t *)(0xF0040000u + (off)))
#define BUSY (1u << 14)
#define START (1u << 15)
#define PLAYBACK (1u << 13)
#define WORDS 32

static volatile uint32_t comp0[WORDS] __attribute__((aligned(1024)));
static volatile uint32_t comp1[WORDS] __attribute__((aligned(1024)));

int main(void)
{
    for (uint32_t w = 0; w < WORDS; ++w) {
        comp0[w] = 0x9E3779B9u * (w + 1);
        comp1[w] = ~comp0[w];
    }
    DEV4(0x04) = WORDS;
    DEV4(0x08) = (uint32_t)comp0;
    DEV4(0x0C) = (uint32_t)comp1;
    for (;;) {
        DEV4(0x00) = START | PLAYBACK;
        while (DEV4(0x00) & BUSY) { }
    }
}
