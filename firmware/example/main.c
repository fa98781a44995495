#include "uart.h"

/* Prints a greeting on UART 0, then ends the run with the sum of 1..10 (55) as its exit code. */
int main(void)
{
    unsigned int sum = 0;
    for (unsigned int i = 1; i <= 10; ++i)
        sum += i;
    uart_init(0, 4);
    uart_puts(0, "Hello from the simulated chip!\n");
    uart_flush(0);
    return (int)sum;
}
