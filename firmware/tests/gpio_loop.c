/* GPIO pads looped back by the host: a pattern driven on output pins reads back on the input
   register; undriven pins read their pull-up. Exit code 0 when all checks hold, else the number of
   the first wrong check. */
#include "chip.h"

#define GPIO(i) REG32(GPIO_BASE + 4u * (i))

static void settle(void)
{
    for (volatile int i = 0; i < 20; ++i) { }
}

int main(void)
{
    if (GPIO(12) != 0x03180000u) return 1;      /* information word */
    if (GPIO(8) != 0) return 2;                  /* nothing driven, no pulls */
    GPIO(4) = 0x00A5C3u;                          /* output data */
    GPIO(0) = 0x00FFFFu;                          /* pins 0-15 drive */
    settle();
    if (GPIO(0) != 0x00FFFFu) return 3;
    if (GPIO(8) != 0x00A5C3u) return 4;
    GPIO(7) = 0x00FF00u;                          /* toggle the high byte of the driven pins */
    settle();
    if (GPIO(8) != 0x005AC3u) return 5;
    GPIO(22) = 0x5555u;                           /* pull-up on the undriven pins 16-23 */
    settle();
    if (GPIO(8) != 0xFF5AC3u) return 6;
    GPIO(14) = 0x000001u;                         /* invert pin 0 */
    settle();
    if (GPIO(8) != 0xFF5AC3u) return 7;          /* inverted out, inverted in */
    GPIO(2) = 0x00FFFFu;                          /* stop driving pins 0-15 */
    settle();
    if (GPIO(8) != 0xFF0001u) return 8;          /* undriven pad 0 with no pull reads 0, inverted */
    return 0;
}
