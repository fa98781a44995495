#include "gnss.h"
#include "uart.h"

/* Greets on UART 0, then issues an undefined GNSS opcode (0x0A0), which stops the run. */
int main(void)
{
    uart_init(0, 2);
    uart_puts(0, "before the stop\n");
    uart_flush(0);
    (void)GNSS_OP(0x0A0, 0, 0);
    uart_puts(0, "after the stop\n");
    uart_flush(0);
    return 0;
}
