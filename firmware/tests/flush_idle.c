/* uart_flush with nothing pending: on a UART that has sent nothing since reset it returns after 30
   bit times (16 x (divisor + 1) clocks each: 2400 clocks at divisor 4, and a little more for its
   last reads), on one whose transmitter is off at once; then a line sent and flushed arrives
   whole. Exit code 0, 1 when the idle wait is out of its bounds, 2 when the wait of a UART that is
   off is not short. */
#include "uart.h"

/* mcycle, with a nop behind the read: a core-local read directly followed by an APB access loses
   its value in this simulator (the UART accesses come right after it here). */
static uint32_t cycles(void)
{
    uint32_t v;
    __asm__ volatile("csrr %0, mcycle\n nop" : "=r"(v) :: "memory");
    return v;
}

int main(void)
{
    uart_init(0, 4);
    const uint32_t t0 = cycles();
    uart_flush(0);          /* nothing sent since reset: "transmit done" never rose */
    const uint32_t t1 = cycles();
    uart_flush(1);          /* transmitter off */
    const uint32_t t2 = cycles();
    if (t1 - t0 < 30 * 16 * 5 || t1 - t0 > 3000)
        return 1;
    if (t2 - t1 > 200)
        return 2;
    uart_puts(0, "flushed\n");
    uart_flush(0);
    return 0;
}
