/* Formatted output on a UART, polled (uart.h): uart_printf(n, format, ...) understands
   %d %u %x %X %c %s and %%, with an optional width, the 0 flag for numbers (%08x) and the - flag
   for left alignment (%-6s, %-5d).
   uart_print_dec and uart_print_hex print one number. Nothing here allocates or needs a library. */
#pragma once
#include <stdarg.h>
#include <stdint.h>

#include "uart.h"

/* Prints the digits of value in the base, at least width characters, padded with pad on the left,
   or with spaces on the right when pad is '-'. */
static inline void uart_print_number(unsigned n, uint32_t value, unsigned base, int upper, int negative,
                                     unsigned width, char pad)
{
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[12];
    unsigned count = 0;
    do {
        text[count++] = digits[value % base];
        value /= base;
    } while (value != 0);
    unsigned length = count + (negative ? 1u : 0u);
    if (negative && pad == '0')
        uart_putc(n, '-');
    if (pad != '-')
        for (; length < width; ++length)
            uart_putc(n, pad);
    if (negative && pad != '0')
        uart_putc(n, '-');
    while (count > 0)
        uart_putc(n, text[--count]);
    if (pad == '-')
        for (; length < width; ++length)
            uart_putc(n, ' ');
}

static inline void uart_print_dec(unsigned n, int32_t value)
{
    const int negative = value < 0;
    uart_print_number(n, negative ? 0u - (uint32_t)value : (uint32_t)value, 10, 0, negative, 0, ' ');
}

/* Eight hexadecimal digits, lower case. */
static inline void uart_print_hex(unsigned n, uint32_t value)
{
    uart_print_number(n, value, 16, 0, 0, 8, '0');
}

static inline void uart_vprintf(unsigned n, const char *format, va_list args)
{
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            uart_putc(n, *p);
            continue;
        }
        ++p;
        char pad = ' '; /* '0': zeros on the left, '-': spaces on the right */
        for (; *p == '0' || *p == '-'; ++p)
            if (pad != '-')
                pad = *p;
        unsigned width = 0;
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (unsigned)(*p++ - '0');
        switch (*p) {
        case 'd': {
            const int32_t value = va_arg(args, int32_t);
            const int negative = value < 0;
            uart_print_number(n, negative ? 0u - (uint32_t)value : (uint32_t)value, 10, 0, negative, width, pad);
            break;
        }
        case 'u':
            uart_print_number(n, va_arg(args, uint32_t), 10, 0, 0, width, pad);
            break;
        case 'x':
        case 'X':
            uart_print_number(n, va_arg(args, uint32_t), 16, *p == 'X', 0, width, pad);
            break;
        case 'c':
            uart_putc(n, (char)va_arg(args, int));
            break;
        case 's': {
            const char *s = va_arg(args, const char *);
            unsigned length = 0;
            while (s[length] != '\0')
                ++length;
            if (pad != '-')
                for (unsigned k = length; k < width; ++k)
                    uart_putc(n, ' ');
            uart_puts(n, s);
            if (pad == '-')
                for (unsigned k = length; k < width; ++k)
                    uart_putc(n, ' ');
            break;
        }
        case '%':
            uart_putc(n, '%');
            break;
        case '\0':
            return;
        default: /* not understood: shown as written */
            uart_putc(n, '%');
            uart_putc(n, *p);
            break;
        }
    }
}

static inline void uart_printf(unsigned n, const char *format, ...) __attribute__((format(printf, 2, 3)));
static inline void uart_printf(unsigned n, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    uart_vprintf(n, format, args);
    va_end(args);
}
