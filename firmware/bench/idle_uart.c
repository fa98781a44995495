/* Benchmark load: UART 0 set up as a program sets it up to print, one line printed, then hart 0 waits
   in WFI for ever (no interrupt is enabled) and the other harts are never started. */
#include "uart.h"

int main(void)
{
    uart_init(0, 4);
    uart_puts(0, "idle\n");
    for (;;) __asm__ volatile("wfi");
}
