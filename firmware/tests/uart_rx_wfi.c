/* Waiting in WFI for a receive interrupt: hart 0 sleeps in WFI until UART 2's receive interrupt has
   moved a byte into its buffer, then echoes the byte. The handler takes every byte waiting in the
   receive register. A '#' ends the run; the exit code is the number of bytes received. */
#include <stdint.h>
#include "chip.h"
#include "uart.h"

#define CHANNEL 2u
#define RING 64u                         /* a power of two */
static volatile uint8_t ring[RING];
static volatile uint32_t head;           /* written by the interrupt handler only */
static uint32_t tail;                    /* main() only */

__attribute__((interrupt("machine"))) void trap_entry(void)
{
    const uint32_t id = IRQ_CLAIM;
    if (id == IRQ_SRC_UART(CHANNEL)) {
        UART_REG(CHANNEL, UART_IRQ_FLAGS) = UART_IRQ_RX;
        while (UART_REG(CHANNEL, UART_STATUS) & UART_STATUS_RX_FULL)
            ring[head++ % RING] = (uint8_t)UART_REG(CHANNEL, UART_RXDATA);
    }
    if (id != 0)
        IRQ_CLAIM = id;
}

int main(void)
{
    UART_REG(CHANNEL, UART_IRQ_ENABLE) = UART_IRQ_RX;    /* line 3 after reset */
    IRQ_ENABLE = 1u << IRQ_SRC_UART(CHANNEL);
    __asm__ volatile("csrs mie, %0" :: "r"(1u << 11));   /* mie.MEIE */
    __asm__ volatile("csrsi mstatus, 8");                /* mstatus.MIE */
    uart_init(CHANNEL, 2);
    uint32_t count = 0;
    for (;;) {
        while (tail == head)
            __asm__ volatile("wfi");
        const uint8_t c = ring[tail++ % RING];
        uart_putc(CHANNEL, (char)c);
        ++count;
        if (c == '#')
            break;
    }
    uart_flush(CHANNEL);
    return (int)count;
}
