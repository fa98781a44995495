/* A receive buffer filled by the DMA from UART 0 while the watchdog is fed, then sent back by the DMA;
   both halves report their end through the DMA interrupt. Then the watchdog is left unfed: after its
   reset the reset cause reads 8 and the note the first boot left in RAM is still there. The exit
   code is 0 when everything checks, else the number of the first failed check. */
#include <stdint.h>

#include "chip.h"
#include "exit.h"
#include "print.h"
#include "uart.h"

#define LENGTH 128u
#define RX_CH 1u
#define TX_CH 0u
#define NOTE REG32(RAM_BASE + 4u)     /* below the linked data: start-up leaves it alone */
#define RESET_CAUSE REG32(RESET_CTRL_BASE + RESET_CAUSE_REG)

static uint8_t buffer[LENGTH] __attribute__((aligned(4)));
static volatile uint32_t rx_done, tx_done, spurious;

__attribute__((interrupt("machine"))) void trap_entry(void)
{
    expect_trap(0x8000000Bu); /* the external interrupt */
    const uint32_t id = IRQ_CLAIM;
    if (id == IRQ_SRC_DMA) {
        /* the count-zero flag is a level: turn it off for the half that finished */
        if (DMA_REG(DMA_RX(RX_CH) + DMA_IRQ_ENABLE) && DMA_REG(DMA_RX(RX_CH) + DMA_COUNT) == 0) {
            DMA_REG(DMA_RX(RX_CH) + DMA_IRQ_ENABLE) = 0;
            ++rx_done;
        } else if (DMA_REG(DMA_TX(TX_CH) + DMA_IRQ_ENABLE) && DMA_REG(DMA_TX(TX_CH) + DMA_COUNT) == 0) {
            DMA_REG(DMA_TX(TX_CH) + DMA_IRQ_ENABLE) = 0;
            ++tx_done;
        } else {
            ++spurious;
        }
    }
    if (id != 0)
        IRQ_CLAIM = id;
}

static void feed(void) { REG32(WDT_BASE + WDT_COUNT) = 0; }

static void arm_watchdog(void)
{
    REG32(WDT_BASE + WDT_WREN) = WDT_WREN_PRESCALE;
    REG32(WDT_BASE + WDT_PRESCALE) = 255;              /* a tick every 256 clocks */
    REG32(WDT_BASE + WDT_WREN) = WDT_WREN_TIMEOUT;
    REG32(WDT_BASE + WDT_TIMEOUT) = 200;               /* about 51000 clocks */
    feed();
    REG32(WDT_BASE + WDT_WREN) = WDT_WREN_CTRL;
    REG32(WDT_BASE + WDT_CTRL) = WDT_CTRL_EN;
}

static uint32_t checksum(void)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < LENGTH; ++i)
        sum = sum * 31u + buffer[i];
    return sum;
}

int main(void)
{
    const uint32_t cause = RESET_CAUSE;
    if (cause == 8u) {
        uart_init(0, 4);
        uart_printf(0, "after the watchdog: note %08x\n", NOTE);
        uart_flush(0);
        return (NOTE >> 16) == 0x5AFEu ? 0 : 9;
    }
    if (cause != 1u)
        return 100 + (int)cause;

    arm_watchdog();
    if ((REG32(WDT_BASE + WDT_CTRL) & WDT_CTRL_EN) == 0 || REG32(WDT_BASE + WDT_TIMEOUT) != 200)
        return 1;

    IRQ_ENABLE = 1u << IRQ_SRC_DMA;
    __asm__ volatile("csrs mie, %0" :: "r"(1u << 11));
    __asm__ volatile("csrsi mstatus, 8");

    DMA_REG(DMA_CTRL) = DMA_CTRL_TX_EN | DMA_CTRL_RX_EN;
    DMA_REG(DMA_RX(RX_CH) + DMA_PERIPH) = DMA_PERIPH_UART(0);
    DMA_REG(DMA_RX(RX_CH) + DMA_ADDR) = (uint32_t)buffer;
    DMA_REG(DMA_RX(RX_CH) + DMA_COUNT) = LENGTH;
    DMA_REG(DMA_RX(RX_CH) + DMA_IRQ_ENABLE) = DMA_IRQ_COUNT_ZERO;
    DMA_REG(DMA_RX(RX_CH) + DMA_CONTROL) = DMA_RUN | DMA_ADDR_INC | DMA_SIZE_BYTE;
    uart_init(0, 4);                                   /* the host sends from here on */

    uint32_t feeds = 0;
    while (!rx_done) {
        feed();
        ++feeds;
        __asm__ volatile("wfi");
    }
    const uint32_t sum = checksum();
    feed();
    uart_printf(0, "received %u bytes, sum %08x, fed %s\n", LENGTH, sum, feeds > 1 ? "yes" : "no");

    DMA_REG(DMA_TX(TX_CH) + DMA_PERIPH) = DMA_PERIPH_UART(0);
    DMA_REG(DMA_TX(TX_CH) + DMA_ADDR) = (uint32_t)buffer;
    DMA_REG(DMA_TX(TX_CH) + DMA_COUNT) = LENGTH;
    DMA_REG(DMA_TX(TX_CH) + DMA_IRQ_ENABLE) = DMA_IRQ_COUNT_ZERO;
    DMA_REG(DMA_TX(TX_CH) + DMA_CONTROL) = DMA_RUN | DMA_ADDR_INC | DMA_SIZE_BYTE;
    while (!tx_done)
        feed();
    uart_flush(0);
    feed();
    uart_printf(0, "\nsent back, %u spurious\n", spurious);
    uart_flush(0);
    if (spurious)
        return 2;

    NOTE = 0x5AFE0000u + (sum & 0xFFFFu);
    for (volatile uint32_t i = 0; i < 100000u; ++i) { }   /* no more feeding: the watchdog bites */
    return 3;
}
