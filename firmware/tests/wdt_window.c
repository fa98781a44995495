/* The watchdog's write enable opens its protected registers for a window of 32 clocks, not for a
   number of writes: a protected store lands while the window lasts and is ignored after it, even
   when it is the first store after the enable. Measured here: an APB store (the hart waits for it)
   takes 8 to 20 clocks; a store right behind the enable lands; one 40 or 100 clocks later does not;
   the README's open-write pairs land. The watchdog stays disabled. Exit code: 0, or the number of
   the first failing check; 1000 + the store time when it is out of its bounds. */
#include <stdint.h>

#include "chip.h"

#define WDT(off) REG32(WDT_BASE + (off))

/* mcycle, with a nop behind the read: a core-local read directly followed by an APB access loses
   its value in this simulator. */
static uint32_t cycles(void)
{
    uint32_t v;
    __asm__ volatile("csrr %0, mcycle\n nop" : "=r"(v) :: "memory");
    return v;
}

/* Waits about d clocks without touching the bus (a loop of mcycle reads). */
static void wait_clocks(uint32_t d)
{
    const uint32_t start = cycles();
    while (cycles() - start < d) { }
}

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

int main(void)
{
    /* one APB store: eight stores to the (unprotected) count register */
    const uint32_t t0 = cycles();
    for (int i = 0; i < 8; ++i)
        WDT(WDT_COUNT) = 0;
    const uint32_t store = (cycles() - t0) / 8;
    if (store < 8 || store > 20)
        return 1000 + (int)store;

    /* right behind the enable: lands */
    WDT(WDT_WREN) = WDT_WREN_TIMEOUT;
    WDT(WDT_TIMEOUT) = 1000;
    CHECK(WDT(WDT_TIMEOUT) == 1000);

    /* the first store after the enable, but d clocks later: ignored */
    static const uint32_t late[] = {40, 100};
    for (unsigned k = 0; k < sizeof late / sizeof late[0]; ++k) {
        WDT(WDT_WREN) = WDT_WREN_TIMEOUT;
        wait_clocks(late[k]);
        WDT(WDT_TIMEOUT) = 0x100 + k;
        CHECK(WDT(WDT_TIMEOUT) == 1000);
    }

    /* the pair of the README: open, write, open, write */
    WDT(WDT_WREN) = WDT_WREN_TIMEOUT;
    WDT(WDT_TIMEOUT) = 50000;
    WDT(WDT_WREN) = WDT_WREN_WINDOW;
    WDT(WDT_WINDOW) = 7;
    CHECK(WDT(WDT_TIMEOUT) == 50000 && WDT(WDT_WINDOW) == 7);
    CHECK((WDT(WDT_CTRL) & WDT_CTRL_EN) == 0);
    return 0;
}
