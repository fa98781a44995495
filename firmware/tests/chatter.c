#include "uart.h"

/* Prints dots on UART 0 without end, and sends back every byte it receives between brackets, so
   that a test sees both that the chip runs while its input is idle and when a byte arrives. */
int main(void)
{
    uart_init(0, 2);
    for (;;) {
        if (UART_REG(0, UART_STATUS) & UART_STATUS_RX_FULL) {
            const char c = (char)(UART_REG(0, UART_RXDATA) & 0xFF);
            uart_putc(0, '<');
            uart_putc(0, c);
            uart_putc(0, '>');
        } else {
            uart_putc(0, '.');
        }
    }
}
