/* The DMA moving bytes through UART 0 at its fastest bit rate (divisor 1: a bit every sixteen clocks)
   in loop-back: channel 0's receive half takes every byte the receiver gets into memory while the
   transmit half feeds the transmitter, first byte items, then word items with the next buffer taken
   after the first. At this rate the transmit half fills the holding register again as soon as the
   transmitter has taken a word, so both handshakes run back to back. Last, single-byte transfers
   while the hart keeps reading UART 0's status: each item is the half's last, handed over with its
   buffer empty, and a status read that meets the handshake's wait for the register port must not
   cost the byte. The exit code is the number of
   the first check that fails, or 0 when all pass. */
#include <stdint.h>
#include "chip.h"
#include "exit.h"
#include "uart.h"

static const uint8_t bytes[12] __attribute__((aligned(4))) = {
    0x55, 0x00, 0xFF, 0x81, 0x42, 0x18, 0xA5, 0x5A, 0x01, 0x80, 0x7E, 0xC3,
};
static const uint32_t words[6] = {0x31, 0x132, 0x33, 0xFFFFFF34, 0x35, 0x36}; /* bits 7:0 go out */
static volatile uint8_t got[20] __attribute__((aligned(4)));

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* Waits until the half has run its count out and stopped; returns the status bits seen, 0 on time-out. */
static uint32_t wait_done(uint32_t half)
{
    uint32_t seen = 0;
    for (int i = 0; i < 200000; ++i) {
        const uint32_t status = DMA_REG(half + DMA_STATUS);
        seen |= status;
        if ((status & (DMA_STATUS_ACTIVE | DMA_STATUS_COUNT_ZERO)) == DMA_STATUS_COUNT_ZERO)
            return seen;
    }
    return 0;
}

/* As wait_done, after `delay` turns of a short loop, reading UART 0's status between the half's
   status reads. */
static uint32_t wait_done_reading_uart(uint32_t half, unsigned delay)
{
    for (unsigned k = 0; k < delay; ++k)
        __asm__ volatile("nop");
    uint32_t seen = 0;
    for (int i = 0; i < 200000; ++i) {
        (void)UART_REG(0, UART_STATUS);
        (void)UART_REG(0, UART_STATUS);
        const uint32_t status = DMA_REG(half + DMA_STATUS);
        seen |= status;
        if ((status & (DMA_STATUS_ACTIVE | DMA_STATUS_COUNT_ZERO)) == DMA_STATUS_COUNT_ZERO)
            return seen;
    }
    return 0;
}

/* A half starts when its run bit rises: each set-up clears it first. */
static void receive(uint32_t count)
{
    DMA_REG(DMA_RX(0) + DMA_CONTROL) = 0;
    DMA_REG(DMA_RX(0) + DMA_PERIPH) = DMA_PERIPH_UART(0);
    DMA_REG(DMA_RX(0) + DMA_ADDR) = (uint32_t)got;
    DMA_REG(DMA_RX(0) + DMA_COUNT) = count;
    DMA_REG(DMA_RX(0) + DMA_CONTROL) = DMA_RUN | DMA_ADDR_INC | DMA_SIZE_BYTE;
}

static int run(void)
{
    for (unsigned i = 0; i < sizeof got; ++i)
        got[i] = 0xEE;
    DMA_REG(DMA_CTRL) = DMA_CTRL_TX_EN | DMA_CTRL_RX_EN;
    UART_REG(0, UART_BAUD) = 1;
    UART_REG(0, UART_FORMAT) = 0;
    UART_REG(0, UART_CTRL) = UART_CTRL_TX_EN | UART_CTRL_RX_EN | UART_CTRL_LOOPBACK;

    /* byte items */
    receive(sizeof bytes);
    DMA_REG(DMA_TX(0) + DMA_PERIPH) = DMA_PERIPH_UART(0);
    DMA_REG(DMA_TX(0) + DMA_ADDR) = (uint32_t)bytes;
    DMA_REG(DMA_TX(0) + DMA_COUNT) = sizeof bytes;
    DMA_REG(DMA_TX(0) + DMA_CONTROL) = DMA_RUN | DMA_ADDR_INC | DMA_SIZE_BYTE;
    const uint32_t sent = wait_done(DMA_TX(0));
    CHECK(sent != 0 && !(sent & DMA_STATUS_MEM_ERROR));
    const uint32_t seen = wait_done(DMA_RX(0));
    CHECK(seen != 0 && !(seen & DMA_STATUS_MEM_ERROR));
    ++n;
    for (unsigned i = 0; i < sizeof bytes; ++i)
        if (got[i] != bytes[i])
            return n;
    CHECK(got[sizeof bytes] == 0xEE);
    CHECK(!(UART_REG(0, UART_STATUS) & UART_STATUS_RX_OVERRUN));

    /* word items: two, then the next buffer's four */
    receive(6);
    DMA_REG(DMA_TX(0) + DMA_CONTROL) = 0;
    DMA_REG(DMA_TX(0) + DMA_ADDR) = (uint32_t)words;
    DMA_REG(DMA_TX(0) + DMA_COUNT) = 2;
    DMA_REG(DMA_TX(0) + DMA_NEXT_ADDR) = (uint32_t)&words[2];
    DMA_REG(DMA_TX(0) + DMA_NEXT_COUNT) = 4;
    DMA_REG(DMA_TX(0) + DMA_CONTROL) = DMA_RUN | DMA_ADDR_INC | DMA_SIZE_WORD;
    const uint32_t sent2 = wait_done(DMA_TX(0));
    CHECK((sent2 & (DMA_STATUS_SWITCHED | DMA_STATUS_MEM_ERROR)) == DMA_STATUS_SWITCHED);
    CHECK(wait_done(DMA_RX(0)) != 0);
    ++n;
    for (unsigned i = 0; i < 6; ++i)
        if (got[i] != (uint8_t)words[i])
            return n;
    CHECK(got[6] == bytes[6]); /* past the count: as the byte items left it */
    CHECK(!(UART_REG(0, UART_STATUS) & UART_STATUS_RX_OVERRUN));

    /* one byte item at a time, UART 0 read all the while */
    receive(sizeof bytes);
    for (unsigned i = 0; i < sizeof bytes; ++i) {
        DMA_REG(DMA_TX(0) + DMA_CONTROL) = 0;
        DMA_REG(DMA_TX(0) + DMA_ADDR) = (uint32_t)&bytes[i];
        DMA_REG(DMA_TX(0) + DMA_COUNT) = 1;
        DMA_REG(DMA_TX(0) + DMA_CONTROL) = DMA_RUN | DMA_SIZE_BYTE;
        const uint32_t one = wait_done_reading_uart(DMA_TX(0), i);
        CHECK(one != 0 && !(one & DMA_STATUS_MEM_ERROR));
    }
    CHECK(wait_done_reading_uart(DMA_RX(0), 0) != 0);
    ++n;
    for (unsigned i = 0; i < sizeof bytes; ++i)
        if (got[i] != bytes[i])
            return n;
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
