/* uart_flush with nothing pending: on a UART that has sent nothing since reset and on one whose
   transmitter is off, it returns; then a line sent and flushed arrives whole. Exit code 0. */
#include "uart.h"

int main(void)
{
    uart_init(0, 4);
    uart_flush(0);          /* nothing sent since reset: "transmit done" never rose */
    uart_flush(1);          /* transmitter off */
    uart_puts(0, "flushed\n");
    uart_flush(0);
    return 0;
}
