/* Receiving by interrupt (the README's example): the UART 0 receive interrupt moves every byte into a
   ring buffer as soon as it arrives, and main() echoes the buffer at its own pace, so no byte is lost
   however long main() takes for one byte, as long as the buffer holds the backlog. A '#' ends the
   run; the exit code is the number of bytes received. */
#include <stdint.h>
#include "chip.h"
#include "uart.h"

#define RING 4096u                       /* a power of two */
static volatile uint8_t ring[RING];
static volatile uint32_t head;           /* written by the interrupt handler only */
static uint32_t tail;                    /* main() only */

__attribute__((interrupt("machine"))) void trap_entry(void)
{
    const uint32_t id = IRQ_CLAIM;                       /* claim the source */
    if (id == IRQ_SRC_UART(0)) {
        UART_REG(0, UART_IRQ_FLAGS) = UART_IRQ_RX;       /* clear first: a byte after this sets it again */
        while (UART_REG(0, UART_STATUS) & UART_STATUS_RX_FULL)
            ring[head++ % RING] = (uint8_t)UART_REG(0, UART_RXDATA);
    }
    if (id != 0)
        IRQ_CLAIM = id;                                  /* complete */
}

int main(void)
{
    UART_REG(0, UART_IRQ_ENABLE) = UART_IRQ_RX;          /* the flag raises line 1 (reset mask) */
    IRQ_ENABLE = 1u << IRQ_SRC_UART(0);                  /* source 1 for this hart */
    __asm__ volatile("csrs mie, %0" :: "r"(1u << 11));   /* mie.MEIE */
    __asm__ volatile("csrsi mstatus, 8");                /* mstatus.MIE */
    uart_init(0, 4);
    uint32_t count = 0;
    for (;;) {
        while (tail == head) { }
        const uint8_t c = ring[tail++ % RING];
        uart_putc(0, (char)c);
        ++count;
        if (c == '#')
            break;
    }
    uart_flush(0);
    return (int)count;
}
