/* Two UARTs receiving from the host at once, served by one interrupt handler: UART 0 (source 1) and
   UART 2 (source 3) each fill a ring from their receive interrupt; main() sends UART 0's bytes out on UART 2 and
   UART 2's out on UART 0, until each channel has delivered a '#'. The host's output files hold the
   inputs crossed over. Exit code: the number of bytes moved, or 0x100 + a handler fault. */
#include "chip.h"
#include "uart.h"

#define RING 256u

struct ring {
    volatile uint8_t bytes[RING];
    volatile uint32_t head;
    uint32_t tail;
};

static struct ring rx[3];
static volatile uint32_t fault;

__attribute__((interrupt("machine"))) void trap_entry(void)
{
    uint32_t cause;
    __asm__ volatile("csrr %0, mcause" : "=r"(cause));
    if (cause != 0x8000000Bu) {
        fault = cause;
        return;
    }
    const uint32_t id = IRQ_CLAIM;
    if (id == IRQ_SRC_UART(0) || id == IRQ_SRC_UART(2)) {
        const unsigned n = id - 1u;
        UART_REG(n, UART_IRQ_FLAGS) = UART_IRQ_RX;
        while (UART_REG(n, UART_STATUS) & UART_STATUS_RX_FULL)
            rx[n].bytes[rx[n].head++ % RING] = (uint8_t)UART_REG(n, UART_RXDATA);
    } else if (id != 0) {
        fault = 0x80u + id;
    }
    if (id != 0)
        IRQ_CLAIM = id;
}

/* Moves one waiting byte of UART `from` out on UART `to`; 1 once the '#' has gone. */
static int move(unsigned from, unsigned to, uint32_t *count)
{
    struct ring *r = &rx[from];
    if (r->tail == r->head)
        return 0;
    const uint8_t c = r->bytes[r->tail++ % RING];
    uart_putc(to, (char)c);
    ++*count;
    return c == '#';
}

int main(void)
{
    UART_REG(0, UART_IRQ_ENABLE) = UART_IRQ_RX;
    UART_REG(2, UART_IRQ_ENABLE) = UART_IRQ_RX;
    IRQ_ENABLE = (1u << IRQ_SRC_UART(0)) | (1u << IRQ_SRC_UART(2));
    __asm__ volatile("csrs mie, %0" :: "r"(1u << 11));
    __asm__ volatile("csrsi mstatus, 8");
    uart_init(0, 4);
    uart_init(2, 4);
    uint32_t count = 0;
    int done0 = 0, done2 = 0;
    while (!(done0 && done2) && !fault) {
        if (!done0) done0 = move(0, 2, &count);
        if (!done2) done2 = move(2, 0, &count);
    }
    uart_flush(0);
    uart_flush(2);
    return fault ? (int)(0x100u + fault) : (int)count;
}
