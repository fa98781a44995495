/* SPI master 0 in loop-back with 32-bit words, fed and emptied by the DMA: channel 2's transmit half
   sends a table of words, its receive half stores what comes back. The main program polls the
   receive half to its end, then checks the words; then the same with 16-bit words moved as half
   words, MSB first. Each poll also writes a timer's period register and reads it back: a write on
   the APB beside the DMA's hand-overs must take effect. Exit code 0 when every word came back and
   every write stuck, else the number of the failed check. */
#include <stdint.h>

#include "chip.h"
#include "print.h"
#include "uart.h"

#define WORDS 48u
#define CH 2u

static uint32_t out[WORDS], in[WORDS];
static uint16_t out16[WORDS], in16[WORDS];
static uint32_t writes, lost;

static int run(uint32_t spi_ctrl, uint32_t size, const void *src, void *dst)
{
    REG32(SPI_BASE(0) + SPI_CTRL) = spi_ctrl;
    DMA_REG(DMA_CTRL) = DMA_CTRL_TX_EN | DMA_CTRL_RX_EN;
    DMA_REG(DMA_RX(CH) + DMA_PERIPH) = DMA_PERIPH_SPI(0);
    DMA_REG(DMA_RX(CH) + DMA_ADDR) = (uint32_t)dst;
    DMA_REG(DMA_RX(CH) + DMA_COUNT) = WORDS;
    DMA_REG(DMA_RX(CH) + DMA_CONTROL) = DMA_RUN | DMA_ADDR_INC | size;
    DMA_REG(DMA_TX(CH) + DMA_PERIPH) = DMA_PERIPH_SPI(0);
    DMA_REG(DMA_TX(CH) + DMA_ADDR) = (uint32_t)src;
    DMA_REG(DMA_TX(CH) + DMA_COUNT) = WORDS;
    DMA_REG(DMA_TX(CH) + DMA_CONTROL) = DMA_RUN | DMA_ADDR_INC | size;
    uint32_t polls = 0;
    while ((DMA_REG(DMA_RX(CH) + DMA_STATUS) & (DMA_STATUS_ACTIVE | DMA_STATUS_COUNT_ZERO)) != DMA_STATUS_COUNT_ZERO) {
        const uint32_t v = 0x5A000000u ^ (writes * 0x9E3779B9u);
        REG32(TIMER32_BASE(1) + TIMER_PERIOD) = v;
        ++writes;
        if (REG32(TIMER32_BASE(1) + TIMER_PERIOD) != v)
            ++lost;
        if (++polls > 200000u)
            return 1;
    }
    polls = 0;
    while (DMA_REG(DMA_TX(CH) + DMA_STATUS) & DMA_STATUS_ACTIVE)
        if (++polls > 200000u)
            return 2;
    DMA_REG(DMA_TX(CH) + DMA_CONTROL) = 0;            /* run back to 0 for the next start */
    DMA_REG(DMA_RX(CH) + DMA_CONTROL) = 0;
    return 0;
}

int main(void)
{
    uart_init(0, 4);
    uint32_t x = 0x12345678u;
    for (uint32_t i = 0; i < WORDS; ++i) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        out[i] = x;
        out16[i] = (uint16_t)(x >> 7);
    }
    int r = run(SPI_CTRL_ENABLE | SPI_CTRL_LOOPBACK | SPI_CTRL_WORD_LEN(3) | SPI_CTRL_CLK_DIV(1),
                DMA_SIZE_WORD, out, in);
    if (r)
        return 10 + r;
    int bad = 0;
    for (uint32_t i = 0; i < WORDS; ++i)
        if (in[i] != out[i]) {
            if (bad++ < 4)
                uart_printf(0, "word %u: sent %08x got %08x\n", i, out[i], in[i]);
        }
    uart_printf(0, "32-bit words: %u of %u wrong\n", bad, WORDS);
    r = run(SPI_CTRL_ENABLE | SPI_CTRL_LOOPBACK | SPI_CTRL_MSB_FIRST | SPI_CTRL_WORD_LEN(1) | SPI_CTRL_CLK_DIV(2),
            DMA_SIZE_HALF, out16, in16);
    if (r)
        return 20 + r;
    int bad16 = 0;
    for (uint32_t i = 0; i < WORDS; ++i)
        if (in16[i] != out16[i]) {
            if (bad16++ < 4)
                uart_printf(0, "half %u: sent %04x got %04x\n", i, out16[i], in16[i]);
        }
    uart_printf(0, "16-bit words: %u of %u wrong\n", bad16, WORDS);
    uart_printf(0, "timer writes while the DMA ran: %s, %u lost\n", writes > 2u * WORDS ? "many" : "few", lost);
    uart_flush(0);
    return bad ? 3 : bad16 ? 4 : lost ? 5 : 0;
}
