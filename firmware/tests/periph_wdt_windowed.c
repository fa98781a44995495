/* The watchdog in windowed mode (window 300, timeout 3000 clocks). First boot: the count runs
   through the closed phase up to the window and starts again from 0 with the window open; a feed
   then is accepted and closes the window again (the count restarts from the fed value, no reset);
   a feed while it is closed is a fault that resets the chip at once. Second boot: the reset cause
   reads 8 (watchdog). A word high in the data RAM, which start-up code does not touch, counts the
   boots. Exit code 0 when all checks hold, else the number of the first wrong check. */
#include "chip.h"

#define BOOTS REG32(0x40200000u)
#define CAUSE REG32(RESET_CTRL_BASE + RESET_CAUSE_REG)
#define WDT(off) REG32(WDT_BASE + (off))

/* Waits until the count falls below an earlier reading: the phase turned over. */
static int wait_restart(void)
{
    uint32_t last = WDT(WDT_COUNT);
    for (unsigned polls = 0; polls < 2000; ++polls) {
        const uint32_t now = WDT(WDT_COUNT);
        if (now < last)
            return 1;
        last = now;
    }
    return 0;
}

int main(void)
{
    const uint32_t cause = CAUSE;
    if (cause == 8u && BOOTS == 1u) {
        if (WDT(WDT_CTRL) != 0 || WDT(WDT_TIMEOUT) != 0xFFFFFu) return 20;   /* back at reset */
        return 0;
    }
    if (cause != 1u || BOOTS != 0) return 30 + (int)cause;

    WDT(WDT_WREN) = WDT_WREN_WINDOW;
    WDT(WDT_WINDOW) = 300;
    WDT(WDT_WREN) = WDT_WREN_TIMEOUT;
    WDT(WDT_TIMEOUT) = 3000;
    WDT(WDT_WREN) = WDT_WREN_CTRL;
    WDT(WDT_CTRL) = 3;                              /* enable, windowed */
    if (WDT(WDT_CTRL) != 3u) return 1;
    if (WDT(WDT_WINDOW) != 300u || WDT(WDT_TIMEOUT) != 3000u) return 2;

    if (!wait_restart()) return 3;                  /* closed phase over: open */
    if (CAUSE != 1u) return 4;
    WDT(WDT_COUNT) = 0;                             /* accepted: closed again from 0 */
    if (WDT(WDT_COUNT) > 100u) return 5;
    if (!wait_restart()) return 6;                  /* open again */
    const uint32_t open_at = WDT(WDT_COUNT);
    if (open_at > 100u) return 7;
    WDT(WDT_COUNT) = 0;                             /* accepted */

    BOOTS = 1;
    WDT(WDT_COUNT) = 0;                             /* closed: a fault */
    for (volatile int i = 0; i < 200; ++i) { }
    return 8;                                       /* no reset */
}
