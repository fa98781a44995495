/* The formatted print of print.h on UART 0: every conversion once, with and without a width, and
   the edge values of the integers. Exit code 0; the test compares the UART output. */
#include "print.h"

int main(void)
{
    uart_init(0, 4);
    uart_printf(0, "d:%d %d %d %d\n", 0, 42, -7, (int32_t)0x80000000u);
    uart_printf(0, "u:%u %u\n", 0u, 0xFFFFFFFFu);
    uart_printf(0, "x:%x %X %08x %4x\n", 0xBEEFu, 0xBEEFu, 0x1Au, 0x5u);
    uart_printf(0, "w:[%5d] [%05d] [%-4d] [%3s] [%-3s]\n", -42, -42, 7, "ab", "ab");
    uart_printf(0, "c:%c%c s:%s %%\n", 'o', 'k', "text");
    uart_print_dec(0, -123);
    uart_putc(0, ' ');
    uart_print_hex(0, 0xC0FFEEu);
    uart_putc(0, '\n');
    uart_flush(0);
    return 0;
}
