/* The DMA as a firmware writer drives it (chip.h names): the receive half of channel 0 takes every
   byte the host sends on UART 0 into a 2 KiB buffer without the harts' help, then the transmit half
   of channel 0 sends the buffer back. The host's output file must equal its input. The exit code is
   the number of the first check that fails, or 0 when all pass. */
#include <stdint.h>
#include "chip.h"
#include "exit.h"
#include "uart.h"

#define SIZE 2048
static volatile uint8_t buffer[SIZE] __attribute__((aligned(4)));

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* Waits until the half has run its count out and stopped; returns the status bits seen, 0 on time-out. */
static uint32_t wait_done(uint32_t half)
{
    uint32_t seen = 0;
    for (int i = 0; i < 4000000; ++i) {
        const uint32_t status = DMA_REG(half + DMA_STATUS);
        seen |= status;
        if ((status & (DMA_STATUS_ACTIVE | DMA_STATUS_COUNT_ZERO)) == DMA_STATUS_COUNT_ZERO)
            return seen;
    }
    return 0;
}

static int run(void)
{
    CHECK(DMA_REG(DMA_INFO) == 0x00070303);
    DMA_REG(DMA_CTRL) = DMA_CTRL_TX_EN | DMA_CTRL_RX_EN;
    DMA_REG(DMA_RX(0) + DMA_PERIPH) = DMA_PERIPH_UART(0);
    DMA_REG(DMA_RX(0) + DMA_ADDR) = (uint32_t)buffer;
    DMA_REG(DMA_RX(0) + DMA_COUNT) = SIZE;
    DMA_REG(DMA_RX(0) + DMA_CONTROL) = DMA_RUN | DMA_ADDR_INC | DMA_SIZE_BYTE;
    CHECK(DMA_REG(DMA_RX(0) + DMA_STATUS) & DMA_STATUS_ACTIVE);
    uart_init(0, 4);                                  /* input flows from here on */
    const uint32_t seen = wait_done(DMA_RX(0));
    CHECK(seen != 0);
    CHECK(!(seen & DMA_STATUS_MEM_ERROR));
    CHECK(!(UART_REG(0, UART_STATUS) & UART_STATUS_RX_OVERRUN));

    DMA_REG(DMA_TX(0) + DMA_PERIPH) = DMA_PERIPH_UART(0);
    DMA_REG(DMA_TX(0) + DMA_ADDR) = (uint32_t)buffer;
    DMA_REG(DMA_TX(0) + DMA_COUNT) = SIZE;
    DMA_REG(DMA_TX(0) + DMA_CONTROL) = DMA_RUN | DMA_ADDR_INC | DMA_SIZE_BYTE;
    CHECK(wait_done(DMA_TX(0)) != 0);
    uart_flush(0);
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
