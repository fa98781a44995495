/* The interrupt request of 32-bit timer 0 travels through its interrupt-line mask to source 9 of the
   interrupt controller and raises the hart's machine external interrupt pending bit (no trap is
   taken: interrupts stay disabled). Exit code 0 when all checks hold, else the number of the first
   wrong check. */
#include "chip.h"

#define TIMER(i) REG32(TIMER32_BASE(0) + 4u * (i))

static unsigned mip(void)
{
    unsigned v;
    __asm__ volatile("csrr %0, mip" : "=r"(v));
    return v;
}

static void wait(void)
{
    for (volatile int i = 0; i < 60; ++i) { }
}

int main(void)
{
    TIMER(8) = 0;                                  /* the request drives no line */
    TIMER(1) = 20;                                 /* period */
    TIMER(6) = 1;                                  /* interrupt enable */
    TIMER(0) = 1;                                  /* run */
    wait();
    if (IRQ_PENDING & (1u << 9)) return 1;
    TIMER(8) = 0x200;                              /* line 9 */
    wait();
    if ((IRQ_PENDING & (1u << 9)) == 0) return 2;
    if (mip() & (1u << 11)) return 3;              /* pending but not enabled */
    IRQ_ENABLE = 1u << 9;
    int polls = 0;
    while ((mip() & (1u << 11)) == 0)
        if (++polls > 1000) return 4;
    if (IRQ_CLAIM != 9u) return 5;
    TIMER(0) = 0;                                  /* stop: status and request fall */
    wait();
    IRQ_PENDING = 0;
    IRQ_CLAIM = 9;                                 /* completion */
    wait();
    if (mip() & (1u << 11)) return 6;
    if (IRQ_PENDING & (1u << 9)) return 7;
    return 0;
}
