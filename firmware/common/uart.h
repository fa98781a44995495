/* UART 0 to 2 of the APB peripheral set, 8N1, polled. Registers and bits: chip.h. */
#pragma once
#include <stdint.h>

#include "chip.h"

static inline void uart_init(unsigned n, uint32_t divisor)
{
    UART_REG(n, UART_BAUD) = divisor;
    UART_REG(n, UART_FORMAT) = 0;
    UART_REG(n, UART_CTRL) = UART_CTRL_TX_EN | UART_CTRL_RX_EN;
}

static inline void uart_putc(unsigned n, char c)
{
    while (!(UART_REG(n, UART_STATUS) & UART_STATUS_TX_EMPTY)) { }
    UART_REG(n, UART_TXDATA) = (uint8_t)c;
}

static inline void uart_puts(unsigned n, const char *s)
{
    while (*s) uart_putc(n, *s++);
}

/* Waits until the last frame has left the transmitter, and returns at once when nothing is pending:
   the transmitter is off, or its "transmit done" bit is set. The bit is 0 until a first frame has
   left, so while it stays 0 the wait ends after the longest time a frame under way can still take
   (start bit, nine data bits, parity, two stop bits and sixteen bit times of gap before the frame),
   read on mcycle: a frame written just before the call still leaves in full, whether uart_putc,
   the DMA or the firmware itself wrote it, and a UART that has sent nothing since reset does not
   hold the caller for ever. */
static inline void uart_flush(unsigned n)
{
    if (!(UART_REG(n, UART_CTRL) & UART_CTRL_TX_EN))
        return;
    while (!(UART_REG(n, UART_STATUS) & UART_STATUS_TX_EMPTY)) { }
    const uint32_t bit_clocks = 16u * ((UART_REG(n, UART_BAUD) & 0xFFFFu) + 1u);
    const uint32_t limit = 30u * bit_clocks;
    uint32_t start;
    __asm__ volatile("csrr %0, mcycle" : "=r"(start) :: "memory");
    for (;;) {
        if (UART_REG(n, UART_STATUS) & UART_STATUS_TX_DONE)
            return;
        uint32_t now;
        __asm__ volatile("csrr %0, mcycle" : "=r"(now) :: "memory");
        if (now - start > limit)
            return;
    }
}

static inline int uart_getc(unsigned n)
{
    while (!(UART_REG(n, UART_STATUS) & UART_STATUS_RX_FULL)) { }
    return (int)(UART_REG(n, UART_RXDATA) & 0xFF);
}
