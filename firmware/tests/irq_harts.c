/* Interrupts taken by the other harts: hart 1 receives UART 1 by its interrupt, hart 2 counts the
   wraps of 32-bit timer 0, hart 3 answers inter-hart interrupts that hart 0 sends. Each hart enables
   its own sources in its own view of the interrupt controller. Hart 0 prints what they saw. */
#include <stdint.h>

#include "chip.h"
#include "exit.h"
#include "print.h"
#include "uart.h"

#define TIMER(off) REG32(TIMER32_BASE(0) + (off))
#define LINE 64u

/* Hart 1's handler fills this and hart 0 reads it. At most LINE - 1 = 63 characters are stored and
   the rest of a longer line is dropped, which leaves a place for the 0 that main() writes. */
static volatile char line[LINE];
static volatile uint32_t line_len, line_done;
static volatile uint32_t wraps, ipis, ready[4], wrong_hart;

static uint32_t hartid(void)
{
    uint32_t h;
    __asm__ volatile("csrr %0, mhartid" : "=r"(h));
    return h;
}

__attribute__((interrupt("machine"))) void trap_entry(void)
{
    expect_trap(0x8000000Bu); /* the external interrupt */
    const uint32_t hart = hartid();
    /* Reading takes the pending source, and writing the same id back at the end completes it. An
       id of 0 means there was nothing to take, so it is neither counted nor completed. */
    const uint32_t id = IRQ_CLAIM;
    if (id == IRQ_SRC_UART(1) && hart == 1) {
        /* The flag is written before the bytes are drained, so one that arrives during the loop
           can raise it again. */
        UART_REG(1, UART_IRQ_FLAGS) = UART_IRQ_RX;
        while (UART_REG(1, UART_STATUS) & UART_STATUS_RX_FULL) {
            const char c = (char)UART_REG(1, UART_RXDATA);
            if (c == '\n')
                line_done = 1;
            else if (line_len < LINE - 1)
                line[line_len++] = c;
        }
    } else if (id == IRQ_SRC_TIMER32 && hart == 2) {
        (void)TIMER(TIMER_STATUS);
        ++wraps;
    } else if (id == IRQ_SRC_IPI && hart == 3) {
        const uint32_t senders = REG32(SYS_BASE + IPI_SENDERS);
        REG32(SYS_BASE + IPI_SENDERS) = senders;
        if (senders & 1u)
            ++ipis;
    } else if (id != 0) {
        ++wrong_hart;
    }
    if (id != 0)
        IRQ_CLAIM = id;
}

void secondary_main(unsigned hart)
{
    if (hart == 1) {
        IRQ_ENABLE = 1u << IRQ_SRC_UART(1);
        UART_REG(1, UART_IRQ_ENABLE) = UART_IRQ_RX;
    } else if (hart == 2) {
        IRQ_ENABLE = 1u << IRQ_SRC_TIMER32;
    } else {
        IRQ_ENABLE = 1u << IRQ_SRC_IPI;
    }
    __asm__ volatile("csrs mie, %0" :: "r"(1u << 11));
    __asm__ volatile("csrsi mstatus, 8");
    /* Set last, with this hart's interrupts already on, because hart 0 starts the timer once it
       has seen all three flags. */
    ready[hart] = 1;
    for (;;)
        __asm__ volatile("wfi");
}

int main(void)
{
    uart_init(0, 4);
    for (unsigned k = 1; k <= 3; ++k)
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
    while (!(ready[1] && ready[2] && ready[3])) { }
    TIMER(TIMER_PERIOD) = 2000;
    TIMER(TIMER_IRQ_ENABLE) = 1;
    TIMER(TIMER_CTRL) = TIMER_CTRL_EN;
    uart_init(1, 4);                                   /* the host sends from here on */
    uint32_t sent = 0;
    while (!line_done) {
        /* Sends fall due at 2, 4, 6, 8 and 10 wraps. The spacing lets hart 3 take one before the
           next; two merged into one interrupt would leave ipis below sent. */
        if (sent < 5 && wraps >= 2 * (sent + 1)) {
            REG32(SYS_BASE + IPI_SEND) = 1u << 3;
            ++sent;
        }
    }
    while (sent < 5) {
        if (wraps >= 2 * (sent + 1)) {
            REG32(SYS_BASE + IPI_SEND) = 1u << 3;
            ++sent;
        }
    }
    /* The fifth send needs only 10 wraps but the result asks for more than 10, so the timer runs
       on here while hart 3 takes the last interrupt. */
    for (volatile int i = 0; i < 2000; ++i) { }
    TIMER(TIMER_CTRL) = 0;
    line[line_len] = 0;
    uart_printf(0, "hart 1 got \"%s\", hart 2 counted %s wraps, hart 3 took %u of %u, %u astray\n",
                (const char *)line, wraps > 10 ? "many" : "few", ipis, sent, wrong_hart);
    uart_flush(0);
    return ipis == sent && wrong_hart == 0 && wraps > 10 ? 0 : 1;
}
