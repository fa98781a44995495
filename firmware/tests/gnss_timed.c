/* Timed channel start and stop of unit 0: channel 0 armed to start at a time a little ahead on the
   core-local counter (the units see its low 24 bits as the time word), then armed to stop later.
   The channel stays off until the start time and on until the stop time. The exit code is the
   number of the first check that fails, or 0 when all pass. */
#include <stdint.h>

#include "../common/exit.h"
#include "chip.h"
#include "gnss.h"

#define TIMER(off) REG32(SYS_BASE + (off))
#define MTIME_NOW TIMER(MTIME_LO)
#define TIMER_CFG TIMER(MTIME_CFG)

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static uint32_t enables(void) { return GNSS_OP(0x085, 0, 0) & 0xff; }

static void wait_until(uint32_t t)
{
    while ((int32_t)(MTIME_NOW - t) < 0) { }
}

static int run(void)
{
    TIMER_CFG = 1;                                /* count every clock */
    GNSS_OP(0x089, 0, 0);                         /* channel index 0 */
    CHECK(enables() == 0);

    uint32_t start = MTIME_NOW + 1500;
    GNSS_OP(0x012, 1, start & 0xffffff);          /* op1 bit 0 set: timed start of channel 0 */
    CHECK(enables() == 0);                        /* armed, not started */
    wait_until(start - 300);
    CHECK(enables() == 0);
    wait_until(start + 300);
    CHECK(enables() == 1);                        /* started at its time */

    uint32_t stop = MTIME_NOW + 1500;
    GNSS_OP(0x012, 0, stop & 0xffffff);           /* op1 bit 0 clear: timed stop of channel 0 */
    CHECK(enables() == 1);
    wait_until(stop - 300);
    CHECK(enables() == 1);
    wait_until(stop + 300);
    CHECK(enables() == 0);                        /* stopped at its time */
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
