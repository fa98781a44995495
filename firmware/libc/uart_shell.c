/* A small command shell on UART 1 with interrupt-driven input and output: the receive interrupt
   fills an input ring, the "transmit empty" interrupt drains an output ring (and is switched off when
   the ring runs dry). 32-bit timer 0 interrupts at a higher priority and preempts the UART handler,
   which runs with interrupts on again (at the end of each line it waits for a tick); the timer handler does floating point while the main loop
   computes with doubles too. Commands: "add A B", "ticks", "mean" (of the timer handler's float
   average), "check", "quit"; anything else is echoed after "? ". The exit code
   is the number of commands run, or 200 and more when a check failed. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "chip.h"
#include "exit.h"

#define U 1u
#define RING 512u
#define TIMER(off) REG32(TIMER32_BASE(0) + (off))

static volatile uint8_t rx_ring[RING], tx_ring[RING];
static volatile uint32_t rx_head, tx_head, tx_tail;
static uint32_t rx_tail;
static volatile uint32_t ticks, nested, overruns;
static volatile float level;
static volatile double level_sum;

static inline uint32_t irq_off(void)
{
    uint32_t s;
    __asm__ volatile("csrrci %0, mstatus, 8" : "=r"(s));
    return s & 8u;
}
static inline void irq_restore(uint32_t s) { if (s) __asm__ volatile("csrsi mstatus, 8"); }

static void tx_kick(void)
{
    while (tx_tail != tx_head && (UART_REG(U, UART_STATUS) & UART_STATUS_TX_EMPTY))
        UART_REG(U, UART_TXDATA) = tx_ring[tx_tail++ % RING];
    UART_REG(U, UART_IRQ_FLAGS) = UART_IRQ_TX_EMPTY;
    if (tx_tail == tx_head)
        UART_REG(U, UART_IRQ_ENABLE) = UART_IRQ_RX | UART_IRQ_RX_OVERRUN;
}

static void out(char c)
{
    while (tx_head - tx_tail >= RING) { }            /* the interrupt makes room */
    const uint32_t s = irq_off();
    tx_ring[tx_head++ % RING] = (uint8_t)c;
    UART_REG(U, UART_IRQ_ENABLE) = UART_IRQ_RX | UART_IRQ_RX_OVERRUN | UART_IRQ_TX_EMPTY;
    irq_restore(s);
}

static void out_str(const char *s) { while (*s) out(*s++); }

static void out_dec(int32_t v)
{
    char b[12];
    int n = 0;
    uint32_t u = v < 0 ? -(uint32_t)v : (uint32_t)v;
    do { b[n++] = (char)('0' + u % 10); u /= 10; } while (u);
    if (v < 0) out('-');
    while (n) out(b[--n]);
}

static void serve_timer(void)
{
    (void)TIMER(TIMER_STATUS);                       /* a read clears the wrap flag */
    ++ticks;
    level = level * 0.75f + 0.25f * (float)(ticks % 8);
    level_sum += level;
}

__attribute__((interrupt("machine"))) void trap_entry(void)
{
    expect_trap(0x8000000Bu); /* the external interrupt */
    const uint32_t id = IRQ_CLAIM;
    if (id == IRQ_SRC_TIMER32) {
        serve_timer();
    } else if (id == IRQ_SRC_UART(U)) {
        uint32_t epc, status;
        __asm__ volatile("csrr %0, mepc\n csrr %1, mstatus" : "=r"(epc), "=r"(status));
        const uint32_t t0 = ticks;
        __asm__ volatile("csrsi mstatus, 8");        /* the timer may preempt from here */
        UART_REG(U, UART_IRQ_FLAGS) = UART_IRQ_RX | UART_IRQ_RX_OVERRUN;
        if (UART_REG(U, UART_STATUS) & UART_STATUS_RX_OVERRUN)
            ++overruns;
        int line_end = 0;
        while (UART_REG(U, UART_STATUS) & UART_STATUS_RX_FULL) {
            const uint8_t c = (uint8_t)UART_REG(U, UART_RXDATA);
            rx_ring[rx_head++ % RING] = c;
            line_end |= c == '\n';
        }
        /* At the end of a line, stay until a timer tick has come in between (at most one timer
           period, less than the four bytes the receiver holds take to arrive). */
        for (uint32_t i = 0; line_end && ticks == t0 && i < 20000u; ++i) { }
        if (ticks != t0)
            ++nested;
        __asm__ volatile("csrci mstatus, 8");
        tx_kick();
        __asm__ volatile("csrw mepc, %0\n csrw mstatus, %1" :: "r"(epc), "r"(status));
    }
    if (id != 0)
        IRQ_CLAIM = id;
}

static double work(void)
{
    double x = 0.0;
    for (int i = 1; i <= 40; ++i)
        x += 1.0 / (i * (double)i) - x * 1e-3;
    return x;
}

static int getline_(char *line, int size)
{
    int n = 0;
    for (;;) {
        while (rx_tail == rx_head) { }
        const char c = (char)rx_ring[rx_tail++ % RING];
        if (c == '\n')
            break;
        if (c != '\r' && n < size - 1)
            line[n++] = c;
    }
    line[n] = 0;
    return n;
}

int main(void)
{
    const double expected = work();

    REG32(SYS_BASE + IRQ_PRIORITY(IRQ_SRC_TIMER32)) = 5;
    REG32(SYS_BASE + IRQ_PRIORITY(IRQ_SRC_UART(U))) = 2;
    IRQ_ENABLE = (1u << IRQ_SRC_UART(U)) | (1u << IRQ_SRC_TIMER32);
    TIMER(TIMER_PERIOD) = 3000;
    TIMER(TIMER_IRQ_ENABLE) = 1;
    TIMER(TIMER_CTRL) = TIMER_CTRL_EN;
    UART_REG(U, UART_IRQ_ENABLE) = UART_IRQ_RX | UART_IRQ_RX_OVERRUN;
    __asm__ volatile("csrs mie, %0" :: "r"(1u << 11));
    __asm__ volatile("csrsi mstatus, 8");
    UART_REG(U, UART_BAUD) = 8;
    UART_REG(U, UART_FORMAT) = 0;
    UART_REG(U, UART_CTRL) = UART_CTRL_TX_EN | UART_CTRL_RX_EN;

    out_str("shell ready\n");
    int commands = 0, bad = 0;
    char line[80];
    for (;;) {
        getline_(line, sizeof line);
        for (int i = 0; i < 10; ++i)
            if (work() != expected)
                ++bad;
        ++commands;
        if (strncmp(line, "add ", 4) == 0) {
            char *end;
            const long a = strtol(line + 4, &end, 0);
            const long b = strtol(end, NULL, 0);
            out_dec((int32_t)(a + b));
            out('\n');
        } else if (strcmp(line, "ticks") == 0) {
            out_str(ticks > 0 ? "ticking\n" : "no ticks\n");
        } else if (strcmp(line, "mean") == 0) {
            const uint32_t s = irq_off();
            const double mean = level_sum / ticks;
            irq_restore(s);
            /* an average of values from 0 to 7 */
            out_str(mean > 0.5 && mean < 6.5 ? "mean in range\n" : "mean out of range\n");
        } else if (strcmp(line, "check") == 0) {
            out_str(bad ? "fp corrupted\n" : "fp intact\n");
            out_str(nested ? "preempted\n" : "never preempted\n");
            out_str(overruns ? "overrun\n" : "no overrun\n");
        } else if (strcmp(line, "quit") == 0) {
            break;
        } else {
            out_str("? ");
            out_str(line);
            out('\n');
        }
    }
    out_str("bye\n");
    while (tx_tail != tx_head) { }
    while (!(UART_REG(U, UART_STATUS) & UART_STATUS_TX_DONE)) { }
    return bad ? 200 : nested >= (uint32_t)commands ? commands : 201;
}
