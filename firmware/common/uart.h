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

/* Waits until the last frame has left the transmitter. */
static inline void uart_flush(unsigned n)
{
    while (!(UART_REG(n, UART_STATUS) & UART_STATUS_TX_EMPTY)) { }
    while (!(UART_REG(n, UART_STATUS) & UART_STATUS_TX_DONE)) { }
}

static inline int uart_getc(unsigned n)
{
    while (!(UART_REG(n, UART_STATUS) & UART_STATUS_RX_FULL)) { }
    return (int)(UART_REG(n, UART_RXDATA) & 0xFF);
}
