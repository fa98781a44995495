/* The watchdog resets the chip. On the first boot (reset cause 1, external) the firmware arms the
   watchdog and waits without feeding it; after the watchdog's reset the cause reads 8 and the
   firmware ends with 0. Any other outcome ends with the number of the failed check. */
#include "chip.h"

#define WDT(i) REG32(WDT_BASE + 4u * (i))
#define RESET_CAUSE REG32(RESET_CTRL_BASE + RESET_CAUSE_REG)

int main(void)
{
    const unsigned cause = RESET_CAUSE;
    if (cause == 8u) return 0;
    if (cause != 1u) return 100 + cause;
    if (WDT(3) != 0xFFFFFu) return 1;             /* timeout after reset */
    WDT(1) = 1;                                    /* protected: ignored without the write enable */
    if (WDT(1) != 0) return 2;
    /* The write-enable window lasts 32 clocks: a line fill of the instruction cache (the code runs
       with the caches on) takes half of that, so the window is opened again for the enable. */
    WDT(0) = 0xFu;                                 /* open the write-enable window */
    WDT(3) = 200;                                  /* timeout */
    WDT(2) = 0;                                    /* feed */
    WDT(0) = 0xFu;
    WDT(1) = 1;                                    /* enable */
    if (WDT(1) != 1u) return 3;
    if (WDT(3) != 200u) return 4;
    for (volatile unsigned i = 0; i < 3000u; ++i) { }
    return 5;                                      /* the watchdog did not bite */
}
