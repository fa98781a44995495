#include "print.h"

/* Sends back on each of the three UARTs every byte that UART receives, unchanged, until no byte has
   come on any of them for IDLE_CLOCKS; then writes one line "\n<channel>:<count>\n" on each UART and
   ends with the total count of bytes received as the exit code. A run thus shows what reached each
   channel from the host, and that what the chip sends reaches the host byte for byte. */
#define IDLE_CLOCKS 12000u

static uint32_t cycles(void)
{
    uint32_t now;
    __asm__ volatile("csrr %0, mcycle" : "=r"(now) :: "memory");
    return now;
}

int main(void)
{
    unsigned counts[3] = {0, 0, 0};
    for (unsigned n = 0; n < 3; ++n)
        uart_init(n, 2);
    uint32_t last = cycles();
    while (cycles() - last < IDLE_CLOCKS) {
        for (unsigned n = 0; n < 3; ++n) {
            if (UART_REG(n, UART_STATUS) & UART_STATUS_RX_FULL) {
                const char c = (char)(UART_REG(n, UART_RXDATA) & 0xFF);
                uart_putc(n, c);
                ++counts[n];
                last = cycles();
            }
        }
    }
    for (unsigned n = 0; n < 3; ++n)
        uart_printf(n, "\n%u:%u\n", n, counts[n]);
    for (unsigned n = 0; n < 3; ++n)
        uart_flush(n);
    return (int)(counts[0] + counts[1] + counts[2]);
}
