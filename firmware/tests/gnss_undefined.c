/* An undefined GNSS opcode stops the run, whichever hart issues it and whichever way it reaches the
   hart's extension. Hart 0 reads a case letter on UART 0, names it back ("case x") and has the hart of
   that case issue its opcode, as an instruction or through the device-4 command mailbox:
     a  hart 0, instruction 0x098        d  hart 1, instruction 0x1FF
     b  hart 0, instruction 0x303        e  hart 2, mailbox 0x104
     c  hart 3, instruction 0x107        f  hart 0, mailbox 0x2FF
   A run that is not stopped ends with exit code 1 (an unknown letter: 2). */
#include <stdint.h>

#include "chip.h"
#include "gnss.h"
#include "uart.h"

static volatile uint32_t which;

static void issue(uint32_t letter)
{
    switch (letter) {
    case 'a': (void)GNSS_OP(0x098, 0, 0); break;
    case 'b': (void)GNSS_OP(0x303, 0, 0); break;
    case 'c': (void)GNSS_OP(0x107, 0, 0); break;
    case 'd': (void)GNSS_OP(0x1FF, 0, 0); break;
    case 'e': CAP_REG(CAP_CMD_OPCODE) = 0x104; break;
    case 'f': CAP_REG(CAP_CMD_OPCODE) = 0x2FF; break;
    }
}

static uint32_t hart_of(uint32_t letter)
{
    return letter == 'c' ? 3 : letter == 'd' ? 1 : letter == 'e' ? 2 : 0;
}

void secondary_main(uint32_t hart)
{
    uint32_t letter;
    while ((letter = which) == 0 || hart_of(letter) != hart) { }
    issue(letter);
    for (;;) { }
}

int main(void)
{
    uart_init(0, 2);
    const uint32_t letter = (uint32_t)uart_getc(0);
    if (letter < 'a' || letter > 'f')
        return 2;
    uart_puts(0, "case ");
    uart_putc(0, (char)letter);
    uart_putc(0, '\n');
    uart_flush(0);
    for (uint32_t k = 1; k <= 3; ++k)
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
    CAP_REG(CAP_CMD_OP1) = 0;
    CAP_REG(CAP_CMD_OP1 + 4) = 0;
    if (hart_of(letter) == 0)
        issue(letter);
    else
        which = letter;
    for (volatile int i = 0; i < 5000; ++i) { }
    return 1;
}
