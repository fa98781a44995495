/* Standard output for the picolibc programs whose text is long (format.c, math.c, fenv.c,
   memory.c): a UART frame takes ten bits of 16 x divisor clocks each (320 clocks at divisor 2), so
   instead of every line the run sends a digest of them. Each line is folded into a 32-bit FNV-1a
   hash; a line that begins with '=' is sent to UART 0 as it is and left out of the hash (the lines
   the program wants seen one by one). At the end digest_end() sends "digest <lines> <hash>". Built
   with -DLIBC_FULL_TEXT every line is sent as well (the comparison with the reference emulator,
   tests/cosim/libc_compare.py, reads them). */
#include <stdint.h>
#include <stdio.h>

#include "digest.h"
#include "uart.h"

static uint32_t hash = 2166136261u;
static unsigned lines;
static int at_line_start = 1, shown;

static int put(char c, FILE *file)
{
    (void)file;
    if (at_line_start)
        shown = c == '=';
    at_line_start = c == '\n';
#ifndef LIBC_FULL_TEXT
    if (shown)
#endif
        uart_putc(0, c);
    if (!shown) {
        hash = (hash ^ (unsigned char)c) * 16777619u;
        lines += c == '\n';
    }
    return (unsigned char)c;
}

static FILE console = FDEV_SETUP_STREAM(put, NULL, NULL, _FDEV_SETUP_WRITE);
FILE *const stdout = &console;
FILE *const stderr = &console;

void digest_end(void)
{
    char text[40];
    snprintf(text, sizeof text, "digest %u %08lx\n", lines, (unsigned long)hash);
    uart_puts(0, text);
    uart_flush(0);
}
