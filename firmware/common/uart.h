/* UART 0 to 2 of the APB peripheral set, 8N1, polled. */
#pragma once
#include <stdint.h>

#define UART_BASE(n) (0xE0000100u + 0x100u * (n))
#define UART_REG(n, off) (*(volatile uint32_t *)(UART_BASE(n) + (off)))
#define UART_STATUS 0x00   /* bit 0 rx full, 1 tx done, 2 tx empty */
#define UART_BAUD 0x04     /* bits 15:0 clocks per bit phase (16 phases per bit) */
#define UART_CTRL 0x08     /* bit 0 tx enable, bit 1 rx enable */
#define UART_FORMAT 0x0C   /* 0: 8 data bits, one stop bit, no parity */
#define UART_TXDATA 0x10
#define UART_RXDATA 0x14

static inline void uart_init(unsigned n, uint32_t divisor)
{
    UART_REG(n, UART_BAUD) = divisor;
    UART_REG(n, UART_FORMAT) = 0;
    UART_REG(n, UART_CTRL) = 3;
}

static inline void uart_putc(unsigned n, char c)
{
    while (!(UART_REG(n, UART_STATUS) & 4)) { }
    UART_REG(n, UART_TXDATA) = (uint8_t)c;
}

static inline void uart_puts(unsigned n, const char *s)
{
    while (*s) uart_putc(n, *s++);
}

/* Waits until the last frame has left the transmitter. */
static inline void uart_flush(unsigned n)
{
    while (!(UART_REG(n, UART_STATUS) & 4)) { }
    while (!(UART_REG(n, UART_STATUS) & 2)) { }
}

static inline int uart_getc(unsigned n)
{
    while (!(UART_REG(n, UART_STATUS) & 1)) { }
    return (int)(UART_REG(n, UART_RXDATA) & 0xFF);
}
