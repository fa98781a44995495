/* For the debug client test of a long stop: the watchdog, 32-bit timer 0 and the 24-bit counter are
   set to freeze while the debugger holds the chip; the core timer runs on. Hart 0 feeds the watchdog
   in a loop and keeps, for the loop round in which the core timer moved most, how far the timer and
   the counter moved, until the client writes the command word (0x40000100). A watchdog that went on
   counting through the stop resets the chip: the program then ends with the reset cause 8. Exit code
   0 when the stop was seen (the core timer jumped) and the frozen blocks stood still, 1 when no stop
   was seen, 2 when a frozen block ran. */
#include <stdint.h>

#include "chip.h"
#include "print.h"
#include "uart.h"

#define TIMER(off) REG32(TIMER32_BASE(0) + (off))
#define COUNTER(off) REG32(COUNTER_BASE + (off))
#define COMMAND REG32(RAM_BASE + 0x100u)

int main(void)
{
    const uint32_t cause = REG32(RESET_CTRL_BASE + RESET_CAUSE_REG);
    if (cause != 1u)
        return (int)cause;
    uart_init(0, 4);
    REG32(SYS_BASE + MTIME_CFG) = MTIME_CFG_EN;
    TIMER(TIMER_PERIOD) = 0xFFFFFFFFu;
    TIMER(TIMER_CTRL) = TIMER_CTRL_EN | TIMER_CTRL_FREEZE_EN;
    COUNTER(COUNTER_COMPARE) = 0xFFFFFFu;
    COUNTER(COUNTER_CTRL) = 1u | (1u << 31);             /* enable, freeze enable */
    REG32(WDT_BASE + WDT_WREN) = WDT_WREN_PRESCALE;
    REG32(WDT_BASE + WDT_PRESCALE) = 255;
    REG32(WDT_BASE + WDT_WREN) = WDT_WREN_TIMEOUT;
    REG32(WDT_BASE + WDT_TIMEOUT) = 100;                 /* about 26000 clocks unfed */
    REG32(WDT_BASE + WDT_COUNT) = 0;
    REG32(WDT_BASE + WDT_WREN) = WDT_WREN_CTRL;
    REG32(WDT_BASE + WDT_CTRL) = WDT_CTRL_EN | WDT_CTRL_FREEZE_EN;
    uart_printf(0, "waiting\n");

    uint32_t t = REG32(SYS_BASE + MTIME_LO), c = TIMER(TIMER_COUNT), n = COUNTER(COUNTER_COUNT);
    uint32_t jump = 0, timer_in_jump = 0, counter_in_jump = 0, normal = 0;
    for (int last = 0; !last;) {
        last = COMMAND != 0;                             /* one more round after the command */
        REG32(WDT_BASE + WDT_COUNT) = 0;
        const uint32_t t2 = REG32(SYS_BASE + MTIME_LO), c2 = TIMER(TIMER_COUNT), n2 = COUNTER(COUNTER_COUNT);
        const uint32_t dt = t2 - t;
        if (dt > jump) {
            jump = dt;
            timer_in_jump = c2 - c;
            counter_in_jump = (n2 - n) & 0xFFFFFFu;
        } else if (dt > normal) {
            normal = dt;
        }
        t = t2;
        c = c2;
        n = n2;
    }
    REG32(WDT_BASE + WDT_WREN) = WDT_WREN_CTRL;
    REG32(WDT_BASE + WDT_CTRL) = 0;
    /* in the round with the stop, the frozen blocks moved no more than in an ordinary round */
    const int seen = jump > 100000u;
    const int held = timer_in_jump < 4u * normal && counter_in_jump < 4u * normal;
    uart_printf(0, "stop %s, timer and counter %s\n", seen ? "seen" : "not seen", held ? "held" : "ran");
    uart_flush(0);
    return seen ? (held ? 0 : 2) : 1;
}
