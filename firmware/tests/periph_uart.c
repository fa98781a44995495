/* UART frames a driver sets up, checked from the receiving side. UART 1 in loop-back receives its
   own frames: 8, 9 and 5 data bits, 7 bits with even parity, two stop bits and the most significant
   bit first; six bytes sent with nothing read leave the last four, with the overrun bit and flag;
   a break arrives as a zero word with the break bit and the break flags, and reaches the host as a
   byte 0. UART 0 takes the host's 8N1 bytes as 7 data bits with even parity, so a byte whose top bit
   breaks the parity arrives with the parity-error bit and flag. UART 1's output file then holds
   what it sent in 8N1 frames. Exit code 0 when all checks hold, else the number of the first wrong
   check. */
#include "chip.h"

#define U1(off) UART_REG(1, off)
#define U0(off) UART_REG(0, off)

#define FORMAT(len, stop2, parity, msb) (((len) << 2) | ((stop2) << 5) | ((parity) << 7) | ((msb) << 1))

static int wait_status(unsigned n, uint32_t bits)
{
    for (unsigned polls = 0; polls < 20000; ++polls)
        if (UART_REG(n, UART_STATUS) & bits)
            return 1;
    return 0;
}

static void send(uint32_t word)
{
    wait_status(1, UART_STATUS_TX_EMPTY);
    U1(UART_TXDATA) = word;
}

/* Sends one word and takes it back; 0 when it came back as `expect` with no error bit. */
static int echo(uint32_t format, uint32_t word, uint32_t expect)
{
    U1(UART_FORMAT) = format;
    send(word);
    if (!wait_status(1, UART_STATUS_RX_FULL)) return 1;
    if (U1(UART_STATUS) & 0x78u) return 1;          /* parity, framing, overrun, break */
    return U1(UART_RXDATA) != expect;
}

int main(void)
{
    /* UART 0: the host's bytes as 7 data bits, even parity, one stop bit */
    U0(UART_FORMAT) = FORMAT(1u, 0u, 1u, 0u);
    U0(UART_IRQ_ENABLE) = UART_IRQ_RX | UART_IRQ_RX_PARITY;
    U0(UART_CTRL) = UART_CTRL_RX_EN;
    U0(UART_BAUD) = 3;

    U1(UART_IRQ_ENABLE) = UART_IRQ_RX | UART_IRQ_TX_DONE | UART_IRQ_RX_OVERRUN | UART_IRQ_BREAK | UART_IRQ_BREAK_END;
    U1(UART_BAUD) = 2;
    U1(UART_CTRL) = UART_CTRL_TX_EN | UART_CTRL_RX_EN | UART_CTRL_LOOPBACK;
    if (U1(UART_STATUS) != UART_STATUS_TX_EMPTY) return 1;
    if (U1(UART_IRQ_FLAGS) != 0) return 2;          /* enabling sets no flag by itself */
    if (echo(0, 'L', 'L')) return 3;
    if ((U1(UART_IRQ_FLAGS) & (UART_IRQ_RX | UART_IRQ_TX_DONE)) != (UART_IRQ_RX | UART_IRQ_TX_DONE)) return 4;
    U1(UART_IRQ_FLAGS) = 0xFFu;
    if (U1(UART_IRQ_FLAGS) != 0) return 5;
    if (echo(FORMAT(4u, 0u, 0u, 0u), 0x1A5u, 0x1A5u)) return 6;       /* 9 data bits */
    if (echo(FORMAT(3u, 0u, 0u, 0u), 0xFFu, 0x1Fu)) return 7;         /* 5 data bits */
    if (echo(FORMAT(1u, 1u, 1u, 1u), 0x2Bu, 0x2Bu)) return 8;         /* 7E2, MSB first */
    if (echo(FORMAT(0u, 0u, 2u, 1u), 0x96u, 0x96u)) return 9;         /* 8O1, MSB first */
    U1(UART_FORMAT) = 0;
    if (echo(0, 'o', 'o')) return 10;

    /* six bytes, nothing read: the last four stay, one overrun */
    U1(UART_IRQ_FLAGS) = 0xFFu;
    for (uint32_t b = '1'; b <= '6'; ++b)
        send(b);
    if (!wait_status(1, UART_STATUS_TX_DONE)) return 11;
    for (volatile int i = 0; i < 200; ++i) { }
    if (U1(UART_STATUS) != (UART_STATUS_RX_FULL | UART_STATUS_TX_DONE | UART_STATUS_TX_EMPTY | UART_STATUS_RX_OVERRUN))
        return 12;
    if ((U1(UART_IRQ_FLAGS) & UART_IRQ_RX_OVERRUN) == 0) return 13;
    for (uint32_t b = '3'; b <= '6'; ++b) {
        if (!wait_status(1, UART_STATUS_RX_FULL)) return 14;
        if (U1(UART_RXDATA) != b) return 15;
        if (U1(UART_STATUS) & UART_STATUS_RX_OVERRUN) return 16;  /* cleared by the read */
    }
    for (volatile int i = 0; i < 50; ++i) { }
    if (U1(UART_STATUS) & UART_STATUS_RX_FULL) return 17;

    /* a break */
    U1(UART_IRQ_FLAGS) = 0xFFu;
    U1(UART_CTRL) = UART_CTRL_TX_EN | UART_CTRL_RX_EN | UART_CTRL_LOOPBACK | UART_CTRL_SEND_BREAK;
    if (!wait_status(1, UART_STATUS_RX_BREAK)) return 18;
    if ((U1(UART_IRQ_FLAGS) & UART_IRQ_BREAK) == 0) return 19;
    U1(UART_CTRL) = UART_CTRL_TX_EN | UART_CTRL_RX_EN | UART_CTRL_LOOPBACK;
    for (unsigned polls = 0; (U1(UART_IRQ_FLAGS) & UART_IRQ_BREAK_END) == 0; ++polls)
        if (polls > 20000) return 20;
    if ((U1(UART_STATUS) & (UART_STATUS_RX_BREAK | UART_STATUS_RX_FULL)) != (UART_STATUS_RX_BREAK | UART_STATUS_RX_FULL))
        return 21;                                  /* the break bit stays until the word is read */
    if (U1(UART_RXDATA) != 0) return 22;
    if (U1(UART_STATUS) & UART_STATUS_RX_BREAK) return 23;
    if (echo(0, '!', '!')) return 24;               /* the line works again after the break */
    if (!wait_status(1, UART_STATUS_TX_DONE)) return 25;

    /* UART 0's three bytes from the host: 'A', 'A' | 0x80, 'B' */
    static const uint32_t words[3] = {0x41u, 0x41u, 0x42u};
    static const uint32_t parity[3] = {0, UART_STATUS_RX_PARITY_ERR, 0};
    for (unsigned i = 0; i < 3; ++i) {
        if (!wait_status(0, UART_STATUS_RX_FULL)) return 26;
        if ((U0(UART_STATUS) & UART_STATUS_RX_PARITY_ERR) != parity[i]) return 27 + i;
        if (U0(UART_RXDATA) != words[i]) return 30 + i;
    }
    if ((U0(UART_IRQ_FLAGS) & UART_IRQ_RX_PARITY) == 0) return 33;
    return 0;
}
