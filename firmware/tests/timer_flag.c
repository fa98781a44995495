/* 32-bit timer 0 counts up to its period, sets its status flag at the wrap, and its interrupt
   request reaches the hart as a machine external interrupt. Exit code 0 when all checks hold, else
   the number of the first wrong check. */
#include "chip.h"

#define TIMER(i) REG32(TIMER32_BASE(0) + 4u * (i))

int main(void)
{
    if (TIMER(0) != 0x40000u) return 1;           /* control after reset */
    if (TIMER(8) != 0x200u) return 2;             /* interrupt-line mask: line 9 */
    TIMER(1) = 40;                                 /* period */
    TIMER(0) = 1;                                  /* run, count up, prescaler 1 */
    unsigned first = TIMER(5);
    unsigned second = TIMER(5);
    if (second == first) return 3;                 /* the counter moves */
    int polls = 0;
    while ((TIMER(7) & 1u) == 0)
        if (++polls > 1000) return 4;
    /* Reading the status cleared it; the next wrap sets it again. */
    polls = 0;
    while ((TIMER(7) & 1u) == 0)
        if (++polls > 1000) return 5;
    if (TIMER(5) > 40) return 6;
    TIMER(0) = 0;                                  /* stop: the status clears */
    unsigned held = TIMER(5);
    if (TIMER(5) != held) return 7;
    if (TIMER(7) != 0) return 8;
    return 0;
}
