/* The DMA's freeze enable (control bit 31) under the debugger's stops: hart 0 stops and releases all
   harts with its own debugger hart commands (device 11, a read of the ROM word at 0x100) while the
   DMA has its transmit side (and, in some rounds, its receive side) enabled with freeze. A stop waits
   until the DMA is at rest, which with freeze means every transmit half parked, also the halves that
   have nothing to do: channels never programmed, a channel whose transfer has ended, and one
   channel in the middle of a transfer to UART 0 (which must then go on where it stopped, so the
   host's output file holds the text once, in order). A stop that never completes leaves the run
   without an end. The exit code is the number of the first check that fails, or 0. */
#include <stdint.h>
#include "uart.h"

#define DEV11(off) (*(volatile uint32_t *)(0xF00B0000u + (off)))
#define RESET_WORD 0x0080006Fu /* j reset, the start-up code's first instruction at 0x100 */
#define TX0(off) DMA_REG(DMA_TX(0) + (off))

static const char text[] __attribute__((aligned(4))) = "Frozen and thawed.\n";

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* One hart read: the debugger stops all harts, reads the word and releases them. */
static uint32_t hart_read(uint32_t addr)
{
    DEV11(0x204) = addr;
    DEV11(0x200) = 0x6D;
    while (DEV11(0x200) != 0) { }
    return DEV11(0x20C);
}

static int run(void)
{
    /* Nothing programmed: the transmit side alone, then with the receive side (whose sequencer
       and memory side park too). */
    DMA_REG(DMA_CTRL) = DMA_CTRL_TX_EN | DMA_CTRL_FREEZE_EN;
    CHECK(hart_read(0x100) == RESET_WORD);
    DMA_REG(DMA_CTRL) = DMA_CTRL_TX_EN | DMA_CTRL_RX_EN | DMA_CTRL_FREEZE_EN;
    CHECK(hart_read(0x100) == RESET_WORD);

    /* Channel 0 sends the text to UART 0 byte by byte, stopped again and again on the way;
       channels 1 and 2 stay unused. */
    uart_init(0, 4);
    TX0(DMA_PERIPH) = 0;
    TX0(DMA_ADDR) = (uint32_t)text;
    TX0(DMA_COUNT) = sizeof text - 1;
    TX0(DMA_CONTROL) = DMA_RUN | DMA_ADDR_INC | DMA_SIZE_BYTE;
    CHECK(TX0(DMA_STATUS) & DMA_STATUS_ACTIVE);
    int stops = 0;
    for (int i = 0; i < 400000 && (TX0(DMA_STATUS) & DMA_STATUS_ACTIVE); ++i) {
        if (hart_read(0x100) != RESET_WORD) return 100;
        ++stops;
    }
    CHECK(!(TX0(DMA_STATUS) & DMA_STATUS_ACTIVE));
    CHECK(stops > 1);
    CHECK(TX0(DMA_COUNT) == 0);
    uart_flush(0);

    /* The ended half parks as well. */
    CHECK(hart_read(0x100) == RESET_WORD);
    DMA_REG(DMA_CTRL) = DMA_CTRL_TX_EN | DMA_CTRL_FREEZE_EN;
    CHECK(hart_read(0x100) == RESET_WORD);
    return 0;
}

int main(void) { return run(); }
