/* DMA transfers to and from addresses no memory answers (past the data RAM, past the ROM), with UART 1
   looped back on itself as the peripheral. A receive half whose memory write fails raises its
   memory-error interrupt and reads status 0x15 (still active, the count unchanged: the items of the
   failed write are taken again); a transmit half whose memory read fails stops with status 0x14.
   Right after each, good transfers (transmit half to the UART, receive half back into memory)
   complete with the right words and no error. The exit code is the number of the first check that
   fails, or 0 when all pass. */
#include <stdint.h>

#include "chip.h"
#include "exit.h"
#include "uart.h"

#define U 1u /* the looped-back UART */
#define PAST_RAM 0x40400000u
#define PAST_ROM 0x00400000u
#define DMA_IRQ (1u << IRQ_SRC_DMA)

static volatile uint8_t sent[8] __attribute__((aligned(4))) = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
static volatile uint8_t got[12] __attribute__((aligned(4)));

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* Waits until the DMA's interrupt source is pending; 0 on time-out. */
static int wait_irq(void)
{
    for (int i = 0; i < 100000; ++i)
        if (IRQ_PENDING & DMA_IRQ)
            return 1;
    return 0;
}

/* Waits until the half has stopped with its count at 0; returns the status bits seen (a read clears
   bits 3 and 4), 0 on time-out. */
static uint32_t wait_done(uint32_t half)
{
    uint32_t seen = 0;
    for (int i = 0; i < 100000; ++i) {
        const uint32_t s = DMA_REG(half + DMA_STATUS);
        seen |= s;
        if ((s & (DMA_STATUS_ACTIVE | DMA_STATUS_COUNT_ZERO)) == DMA_STATUS_COUNT_ZERO)
            return seen;
    }
    return 0;
}

/* Sets a half up and starts it (a start needs the run bit to change: it is cleared first). */
static void program(uint32_t half, uint32_t addr, uint32_t count, uint32_t control)
{
    DMA_REG(half + DMA_CONTROL) = 0;
    DMA_REG(half + DMA_PERIPH) = DMA_PERIPH_UART(U);
    DMA_REG(half + DMA_ADDR) = addr;
    DMA_REG(half + DMA_COUNT) = count;
    DMA_REG(half + DMA_IRQ_ENABLE) = DMA_IRQ_MEM_ERROR;
    DMA_REG(half + DMA_CONTROL) = control;
}

static void stop(uint32_t half)
{
    DMA_REG(half + DMA_CONTROL) = 0;
    for (int i = 0; i < 10 && (DMA_REG(half + DMA_STATUS) & DMA_STATUS_ACTIVE); ++i) { }
    IRQ_PENDING = 0;
}

/* A good round trip: the transmit half sends `count` items of `size` from `sent`, the receive half
   takes them into `got`; both end without an error and no DMA interrupt is raised. */
static int good_round_trip(uint32_t count, uint32_t size)
{
    for (unsigned i = 0; i < sizeof got; ++i)
        got[i] = 0xEE;
    program(DMA_RX(0), (uint32_t)got, count, DMA_RUN | DMA_ADDR_INC | size);
    program(DMA_TX(1), (uint32_t)sent, count, DMA_RUN | DMA_ADDR_INC | size);
    const uint32_t tx_seen = wait_done(DMA_TX(1));
    const uint32_t rx_seen = wait_done(DMA_RX(0));
    if (tx_seen == 0 || (tx_seen & DMA_STATUS_MEM_ERROR))
        return 1;
    if (rx_seen == 0 || (rx_seen & DMA_STATUS_MEM_ERROR))
        return 2;
    if (IRQ_PENDING & DMA_IRQ)
        return 3;
    const unsigned bytes = size == DMA_SIZE_BYTE ? count : count * 4; /* a word item carries one byte */
    for (unsigned i = 0; i < bytes; ++i) {
        const uint8_t want = size == DMA_SIZE_BYTE ? sent[i] : (i % 4 == 0 ? sent[i] : 0);
        if (got[i] != want)
            return 4;
    }
    if (got[bytes] != 0xEE)
        return 5;
    return 0;
}

struct write_case {
    uint32_t addr, count, control;
};

static const struct write_case write_cases[] = {
    {PAST_RAM, 4, DMA_RUN | DMA_ADDR_INC | DMA_SIZE_BYTE},       /* one word, four lanes */
    {PAST_ROM + 8, 1, DMA_RUN | DMA_ADDR_INC | DMA_SIZE_WORD},   /* one word item */
    {0x7FFFFFFEu, 2, DMA_RUN | DMA_ADDR_INC | DMA_SIZE_BYTE},    /* the top of the address space, two lanes */
};

static int run(void)
{
    UART_REG(U, UART_BAUD) = 2;
    UART_REG(U, UART_FORMAT) = 0;
    UART_REG(U, UART_CTRL) = UART_CTRL_TX_EN | UART_CTRL_RX_EN | UART_CTRL_LOOPBACK;
    DMA_REG(DMA_CTRL) = DMA_CTRL_TX_EN | DMA_CTRL_RX_EN;
    IRQ_PENDING = 0;

    /* 1-2: a good round trip first */
    CHECK(good_round_trip(4, DMA_SIZE_BYTE) == 0);
    CHECK(IRQ_PENDING == 0);

    for (unsigned k = 0; k < sizeof write_cases / sizeof write_cases[0]; ++k) {
        const struct write_case *c = &write_cases[k];
        /* the receive half writes where nothing answers: the memory-error interrupt, status 0x15
           (active, next count 0, memory error), the count unchanged; a second read 0x05 */
        program(DMA_RX(0), c->addr, c->count, c->control);
        for (uint32_t i = 0; i < c->count; ++i)
            uart_putc(U, (char)(0xA0 + i));
        CHECK(wait_irq());
        CHECK(DMA_REG(DMA_RX(0) + DMA_STATUS) == 0x15);
        CHECK(DMA_REG(DMA_RX(0) + DMA_STATUS) == 0x05);
        CHECK(DMA_REG(DMA_RX(0) + DMA_COUNT) == c->count);
        stop(DMA_RX(0));
        CHECK(DMA_REG(DMA_RX(0) + DMA_STATUS) == 0x04);
        /* and at once a good round trip: words, then bytes */
        CHECK(good_round_trip(2, DMA_SIZE_WORD) == 0);
        CHECK(good_round_trip(7, DMA_SIZE_BYTE) == 0);
    }

    /* the transmit half reads where nothing answers: it stops with status 0x14, the count kept, and
       a second read gives 0x04; a good round trip after it */
    program(DMA_TX(1), PAST_RAM, 4, DMA_RUN | DMA_ADDR_INC | DMA_SIZE_BYTE);
    CHECK(wait_irq());
    CHECK(DMA_REG(DMA_TX(1) + DMA_STATUS) == 0x14);
    CHECK(DMA_REG(DMA_TX(1) + DMA_STATUS) == 0x04);
    CHECK(DMA_REG(DMA_TX(1) + DMA_COUNT) == 4);
    stop(DMA_TX(1));
    CHECK(good_round_trip(8, DMA_SIZE_BYTE) == 0);
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
