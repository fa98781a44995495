/* The timers' channels on the GPIO pins. 32-bit timer 0's channels drive pins 4-7 (alternate
   function 1): static levels while the timer runs in mode 0, undriven while it is stopped, and a
   compare waveform in mode 2 that the GPIO input register reads back (with a prescaler: high from
   the clock after the counter reaches 0 to the clock after it reaches A). 16-bit timer 0's channel 0 captures pin 20
   (alternate function 2), whose level the pin's pull sets: three rising edges fill A and B and raise
   the overcapture status; reading A lets B move up. Exit code 0 when all checks hold, else the
   number of the first wrong check. */
#include "chip.h"

#define T32(off) REG32(TIMER32_BASE(0) + (off))
#define T16(off) REG32(TIMER16_BASE(0) + (off))
#define GPIO(off) REG32(GPIO_BASE + (off))
#define CH_LEVELS 0x28
#define CH_CTRL(c) (0x2C + 12 * (c))
#define CH_A(c) (0x30 + 12 * (c))
#define CH_B(c) (0x34 + 12 * (c))
#define MODE(m) ((uint32_t)(m) << 4)

static void pause(unsigned n)
{
    for (volatile unsigned i = 0; i < n; ++i) { }
}

static uint32_t pins_4_7(void)
{
    return (GPIO(GPIO_IN) >> 4) & 0xFu;
}

int main(void)
{
    GPIO(GPIO_FUNC_LO) = 0x5500u;                   /* pins 4-7: function 1 */
    T32(CH_LEVELS) = 0xAu << 2;                     /* channels 1 and 3 high */
    pause(10);
    if (pins_4_7() != 0) return 1;                  /* stopped: the channels do not drive */
    T32(TIMER_PERIOD) = 1000;
    T32(TIMER_CTRL) = TIMER_CTRL_EN;                /* mode 0: the static levels */
    pause(10);
    if (pins_4_7() != 0xAu) return 2;
    T32(CH_LEVELS) = 0x3u << 2;
    pause(10);
    if (pins_4_7() != 0x3u) return 3;
    GPIO(GPIO_POLARITY) = 0x10u;                    /* pin 4 inverted out and in */
    pause(10);
    if (pins_4_7() != 0x3u) return 4;
    GPIO(GPIO_POLARITY) = 0;

    /* compare: period 63, A 20, each counter value held for 16 clocks */
    T32(TIMER_CTRL) = 0;
    T32(CH_LEVELS) = 0;
    T32(TIMER_COUNT) = 0;
    T32(TIMER_PERIOD) = 63;
    T32(TIMER_PRESCALE) = 15;
    T32(CH_A(0)) = 20;
    T32(CH_CTRL(0)) = 1;
    T32(TIMER_CTRL) = TIMER_CTRL_EN | MODE(2);
    unsigned high = 0, low = 0;
    for (unsigned i = 0; i < 300; ++i) {
        const uint32_t count = T32(TIMER_COUNT);
        const uint32_t level = pins_4_7() & 1u;     /* up to two counter values later */
        if (count <= 17) {
            if (level != 1) return 5;
            ++high;
        } else if (count >= 20 && count <= 60) {
            if (level != 0) return 6;
            ++low;
        }
    }
    if (high < 30 || low < 90) return 7;
    T32(TIMER_CTRL) = 0;
    GPIO(GPIO_FUNC_LO) = 0;

    /* capture: pin 20 pulled down, channel 0 on rising edges */
    GPIO(GPIO_PULL_HI) = 2u << 8;
    GPIO(GPIO_FUNC_HI) = 2u << 8;                   /* pin 20: function 2 */
    T16(TIMER_PERIOD) = 0xFFFFu;
    T16(CH_CTRL(0)) = 1;
    T16(TIMER_CTRL) = TIMER_CTRL_EN | MODE(1);
    pause(10);
    uint32_t before[3], after[3];
    for (unsigned e = 0; e < 3; ++e) {
        before[e] = T16(TIMER_COUNT);
        GPIO(GPIO_PULL_HI) = 1u << 8;               /* up: a rising edge */
        after[e] = T16(TIMER_COUNT);
        pause(10);
        GPIO(GPIO_PULL_HI) = 2u << 8;
        pause(10);
        if (e == 0 && T16(TIMER_PENDING) != 0) return 8;
    }
    if (T16(TIMER_PENDING) != (1u << 2)) return 9;  /* B pending */
    if (T16(TIMER_STATUS) != 0x6u) return 10;       /* overcapture and channel 0 */
    if (T16(TIMER_STATUS) != 0) return 11;
    const uint32_t a = T16(CH_A(0));
    if (a <= before[1] || a >= after[1] + 16) return 12;    /* the second edge */
    pause(5);
    if (T16(TIMER_PENDING) != 0) return 13;         /* B moved into A */
    const uint32_t a2 = T16(CH_A(0));
    if (a2 <= before[2] || a2 >= after[2] + 16) return 14;  /* the third edge */
    return 0;
}
