/* SPI master 1 in loop-back with its "done" interrupt on line 6: a word written while one is under
   way waits, a further write replaces the waiting word (no error); busy stays up across both words
   and "done" rises only after the last; the first word's unread receive data is overrun by the
   second. The status read clears done and overrun, the data read clears receive full. Exit code 0
   when all checks hold, else the number of the first wrong check. */
#include "chip.h"

#define S(off) REG32(SPI_BASE(1) + (off))
#define DONE 0x1u
#define TX_EMPTY 0x2u
#define RX_FULL 0x4u
#define OVERRUN 0x8u
#define BUSY 0x10u

static unsigned meip(void)
{
    unsigned v;
    __asm__ volatile("csrr %0, mip" : "=r"(v));
    return (v >> 11) & 1u;
}

int main(void)
{
    if (S(SPI_IRQ_MASK) != 0x40u) return 1;
    S(SPI_CTRL) = 1u | (1u << 2) | (1u << 3) | (3u << 6) | (4u << 8);   /* on, MSB first, loop-back, 32 bits, divider 4 */
    S(SPI_IRQ_ENABLE) = DONE;
    IRQ_ENABLE = 1u << IRQ_SRC_SPI(1);
    S(SPI_TXDATA) = 0x11111111u;
    if (S(SPI_STATUS) != (BUSY | TX_EMPTY)) return 2;     /* taken at once */
    S(SPI_TXDATA) = 0x22222222u;
    if (S(SPI_STATUS) != BUSY) return 3;                  /* waits */
    S(SPI_TXDATA) = 0x33333333u;                          /* replaces it */
    if (S(SPI_STATUS) != BUSY) return 4;
    if (meip()) return 5;
    unsigned polls = 0;
    while (!meip())
        if (++polls > 2000) return 6;
    if (IRQ_CLAIM != IRQ_SRC_SPI(1)) return 7;
    if (S(SPI_STATUS) != (DONE | TX_EMPTY | RX_FULL | OVERRUN)) return 8;
    if (S(SPI_STATUS) != (TX_EMPTY | RX_FULL)) return 9;
    if (S(SPI_RXDATA) != 0x33333333u) return 10;
    if (S(SPI_STATUS) != TX_EMPTY) return 11;
    IRQ_CLAIM = IRQ_SRC_SPI(1);
    for (volatile int i = 0; i < 20; ++i) { }
    if (meip() || IRQ_PENDING != 0) return 12;
    return 0;
}
