/* Two peripherals interrupting at once, served by polling the claim register (mstatus.MIE stays 0):
   the 24-bit counter (source 11) and a GPIO input edge (source 7). Among pending, enabled sources
   above the threshold the claim takes the highest-numbered one, whatever their priorities; a source of
   higher priority than the one in service is claimed on top of it, and only the ID in service can be
   completed. A line still high after its completion pends again; the threshold hides a source whose
   priority does not exceed it. The exit code is 0 when all checks hold, else the number of the first wrong check. */
#include "chip.h"

#define GPIO(off) REG32(GPIO_BASE + (off))
#define COUNTER(off) REG32(COUNTER_BASE + (off))
#define PRIO(i) REG32(SYS_BASE + IRQ_PRIORITY(i))

static void pause(unsigned n)
{
    for (volatile unsigned i = 0; i < n; ++i) { }
}

static unsigned meip(void)
{
    unsigned v;
    __asm__ volatile("csrr %0, mip" : "=r"(v));
    return (v >> 11) & 1u;
}

/* Pin 5, an undriven input, pulled down then up: a rising edge. */
static void gpio_edge(void)
{
    GPIO(GPIO_PULL_LO) = 2u << 10;
    pause(20);
    GPIO(GPIO_PULL_LO) = 1u << 10;
}

static unsigned claim(void)
{
    pause(20);
    return IRQ_CLAIM;
}

int main(void)
{
    PRIO(IRQ_SRC_GPIO) = 6;
    PRIO(IRQ_SRC_COUNTER) = 2;
    IRQ_ENABLE = (1u << IRQ_SRC_GPIO) | (1u << IRQ_SRC_COUNTER);

    GPIO(GPIO_IRQ_MODE_LO) = 1u << 10;              /* pin 5: rising edge */
    GPIO(GPIO_PULL_LO) = 2u << 10;
    pause(20);
    GPIO(GPIO_IRQ_EN0) = 1u << 5;
    COUNTER(COUNTER_COMPARE) = 40;
    COUNTER(COUNTER_CTRL) = 3;                      /* count, interrupt enable */
    gpio_edge();
    pause(100);
    if (GPIO(GPIO_IRQ_FLAGS) != 1u) return 1;       /* flag 0 */
    if (COUNTER(COUNTER_CTRL) != 3u) return 2;
    if ((IRQ_PENDING & 0x880u) != 0x880u) return 3;
    if (!meip()) return 4;

    if (claim() != IRQ_SRC_COUNTER) return 5;   /* the higher ID, the lower priority */
    if (claim() != IRQ_SRC_GPIO) return 6; /* priority 6 above 2: nested */
    if (claim() != 0) return 7;
    IRQ_CLAIM = IRQ_SRC_COUNTER;                    /* not the one in service: dropped */
    GPIO(GPIO_IRQ_FLAGS) = 1;                       /* clear the cause, then complete */
    IRQ_CLAIM = IRQ_SRC_GPIO;
    if (claim() != 0) return 8;     /* the counter still in service */
    IRQ_CLAIM = IRQ_SRC_COUNTER;                    /* its flag still up: the line stays high */
    if (claim() != IRQ_SRC_COUNTER) return 9;
    COUNTER(COUNTER_CTRL) = 0;                      /* stop: the flag and the line fall */
    pause(20);
    IRQ_CLAIM = IRQ_SRC_COUNTER;
    if (claim() != 0) return 10;
    if (IRQ_PENDING != 0) return 11;
    if (meip()) return 12;

    IRQ_THRESHOLD = 6;                              /* equal to the GPIO's priority */
    gpio_edge();
    if (claim() != 0) return 13;
    if ((IRQ_PENDING & (1u << IRQ_SRC_GPIO)) == 0) return 14;
    IRQ_THRESHOLD = 5;
    if (claim() != IRQ_SRC_GPIO) return 15;
    GPIO(GPIO_IRQ_FLAGS) = 1;
    IRQ_CLAIM = IRQ_SRC_GPIO;
    if (claim() != 0) return 16;
    return 0;
}
