/* For the debugger's rest test: hart 0 starts hart 3 and waits in a loop; hart 3 counts a delay
   (long enough for the debugger to come to rest), then runs EBREAK, which stops every hart and sends
   the status dump unrequested. No hart other than hart 3 asks for a stop. */
#include <stdint.h>

#include "chip.h"

#define DEV1(off) REG32(HART_BOOT_BASE + (off))

void secondary_main(uint32_t hartid)
{
    (void)hartid;
    for (volatile uint32_t i = 0; i < 400; ++i) { }
    __asm__ volatile("ebreak");
    for (;;) { }
}

int main(void)
{
    DEV1(HART_START(3)) = GUARD_BYTE;
    for (;;) { }
}
