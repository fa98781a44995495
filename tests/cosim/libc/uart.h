/* The reference emulator's console for the picolibc programs of firmware/libc/: the same calls as
   the chip's firmware/common/uart.h, on the virt machine's 16550 UART at 0x10000000 (the divisor is
   ignored; nothing is left in flight at the exit). */
#pragma once
#include <stdint.h>

#define QEMU_UART ((volatile uint8_t *)0x10000000u)

static inline void uart_init(unsigned n, uint32_t divisor) { (void)n; (void)divisor; }

static inline void uart_putc(unsigned n, char c)
{
    (void)n;
    while (!(QEMU_UART[5] & 0x20)) { }
    QEMU_UART[0] = (uint8_t)c;
}

static inline void uart_puts(unsigned n, const char *s)
{
    while (*s) uart_putc(n, *s++);
}

static inline void uart_flush(unsigned n) { (void)n; }
