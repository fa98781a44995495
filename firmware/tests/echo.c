#include "uart.h"

#ifndef ECHO_UART
#define ECHO_UART 0
#endif

/* Greets on its UART, then sends back every byte it receives; a '#' ends the run (exit code: the
   number of bytes echoed). */
int main(void)
{
    uart_init(ECHO_UART, 4);
    uart_puts(ECHO_UART, "hello\n");
    int count = 0;
    for (;;) {
        int c = uart_getc(ECHO_UART);
        uart_putc(ECHO_UART, (char)c);
        ++count;
        if (c == '#') break;
    }
    uart_flush(ECHO_UART);
    return count;
}
