/* SPI master 0 in loop-back: a word sent comes back as the received word. Exit code 0 when all
   checks hold, else the number of the first wrong check. */
#include "chip.h"

#define SPI(i) REG32(SPI_BASE(0) + 4u * (i))

static int exchange(unsigned control, unsigned word, unsigned expect)
{
    SPI(1) = control;
    SPI(2) = word;
    int polls = 0;
    while ((SPI(0) & 4u) == 0)                     /* receive full */
        if (++polls > 2000) return 1;
    if (SPI(3) != expect) return 2;
    if (SPI(0) & 4u) return 3;                     /* reading the data cleared the full flag */
    return 0;
}

int main(void)
{
    if (SPI(0) != 0x2u) return 1;                  /* status after reset: transmit empty */
    if (SPI(6) != 0x10u) return 2;
    /* enable, loop-back, 8 bits, divider 1, LSB first */
    int r = exchange(0x0109u, 0x1A5u, 0xA5u);
    if (r) return 10 + r;
    /* enable, MSB first, loop-back, mode 3, 32 bits, divider 0 */
    r = exchange(0x00FDu, 0x12345678u, 0x12345678u);
    if (r) return 20 + r;
    /* without loop-back the unconnected input reads 0 */
    r = exchange(0x0001u, 0xFFu, 0u);
    if (r) return 30 + r;
    return 0;
}
