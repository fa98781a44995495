/* The DMA controller programmed through its registers, moving bytes between the data RAM and UART 0:
   a receive half packs the bytes the host sends into memory words, then a transmit half sends a buffer
   and, when its count runs out, the next buffer (the host's output file must hold both). The exit
   code is the number of the first check that fails, or 0 when all pass. */
#include <stdint.h>
#include "uart.h"

#define DMA(off) (*(volatile uint32_t *)(0xE0008000u + (off)))
#define TX(c, i) DMA(0x20u + 0x20u * (c) + 4u * (i))
#define RX(c, i) DMA(0x80u + 0x20u * (c) + 4u * (i))
#define STATUS 0
#define CONTROL 1
#define PERIPH 2
#define ADDR 3
#define NEXT_ADDR 4
#define COUNT 5
#define NEXT_COUNT 6
#define RUN 1u
#define INC (1u << 3)
#define BYTES (1u << 4)

#define RX_TEXT "DMA receive check."
#define RX_LEN (sizeof RX_TEXT - 1)

static volatile uint8_t rx_buf[32] __attribute__((aligned(4)));
_Static_assert(RX_LEN % 4 == 2, "the last word is written in two lanes");
static const char first[] __attribute__((aligned(4))) = "xHello, "; /* sent from its second byte: lane 1 of a word */
static const char second[] __attribute__((aligned(4))) = "DMA!\n";

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* Polls a status register until the half is idle with its count at 0; returns the status bits seen
   on the way (the sticky bits are cleared by each read), or 0 when that never happens. */
static uint32_t wait_count_zero(volatile uint32_t *status)
{
    uint32_t seen = 0;
    for (int i = 0; i < 200000; ++i) {
        uint32_t s = *status;
        seen |= s;
        if ((s & 3) == 2) /* not active, count 0 */
            return seen;
    }
    return 0;
}

static int run(void)
{
    for (unsigned i = 0; i < sizeof rx_buf; ++i)
        rx_buf[i] = 0xEE;

    /* receive half of channel 2: UART 0 into rx_buf, bytes, address increment */
    DMA(0x00) = 0x5; /* transmit and receive enabled */
    RX(2, PERIPH) = 0;
    RX(2, ADDR) = (uint32_t)rx_buf;
    RX(2, COUNT) = RX_LEN;
    RX(2, CONTROL) = RUN | INC | BYTES;
    CHECK(RX(2, STATUS) & 1); /* active */
    uart_init(0, 4);
    CHECK(wait_count_zero(&RX(2, STATUS)));
    ++n;
    for (unsigned i = 0; i < RX_LEN; ++i)
        if (rx_buf[i] != (uint8_t)RX_TEXT[i])
            return n;
    CHECK(rx_buf[RX_LEN] == 0xEE && rx_buf[RX_LEN + 1] == 0xEE);

    /* transmit half of channel 1: the first buffer, then the next one */
    TX(1, PERIPH) = 0;
    TX(1, ADDR) = (uint32_t)first + 1;
    TX(1, COUNT) = sizeof first - 2;
    TX(1, NEXT_ADDR) = (uint32_t)second;
    TX(1, NEXT_COUNT) = sizeof second - 1;
    TX(1, CONTROL) = RUN | INC | BYTES;
    uint32_t seen = wait_count_zero(&TX(1, STATUS));
    CHECK(seen);
    uart_flush(0);
    /* the buffer switch was seen once, without a memory error; now count 0 and next count 0 */
    CHECK((seen & 0x18) == 0x08);
    CHECK(TX(1, STATUS) == 0x06);
    CHECK(TX(1, ADDR) == (uint32_t)second); /* the next buffer became the current one */
    return 0;
}

int main(void) { return run(); }
