/* A unit select that names no unit (2 to 255): a single-word read still completes, with 0, but a
   record read (0x084) gets one answer of the eleven it waits for and holds the hart for good. Hart 1
   does both; hart 0 watches. Exit code 0 when hart 1's read returned 0 and hart 1 is still held by
   its record read well after it; 1 when the read did not come back, 2 when it was not 0, 3 when the
   record read returned. */
#include <stdint.h>

#include "chip.h"
#include "gnss.h"

static volatile uint32_t stage;
static volatile uint32_t answer = 0xFFFFFFFFu;

void secondary_main(uint32_t hart)
{
    if (hart != 1)
        for (;;) { }
    GNSS_OP(GNSS_SET_UNIT, 0, 0);
    GNSS_OP(GNSS_SET_CHANNEL, 5, 0); /* so that unit 0 would answer 5, not 0 */
    GNSS_OP(GNSS_SET_UNIT, 2, 0);
    answer = GNSS_OP(GNSS_CHANNEL_READ, 0, 0);
    stage = 1;
    (void)GNSS_OP(GNSS_DUMP_READ, 0, 0);
    stage = 2;
    for (;;) { }
}

int main(void)
{
    REG32(HART_BOOT_BASE + HART_START(1)) = GUARD_BYTE;
    int polls = 0;
    while (stage == 0 && ++polls < 20000) { }
    if (stage == 0)
        return 1;
    if (answer != 0)
        return 2;
    for (volatile int i = 0; i < 3000; ++i) { }
    return stage == 1 ? 0 : 3;
}
