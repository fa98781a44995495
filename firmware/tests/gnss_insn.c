/* A GNSS custom instruction as a firmware writer issues it (gnss.h, chip.h names): the angle engine's
   atan2 of (1000, 658), where its piecewise-linear arctangent is furthest from the true angle
   (33.35 degrees; the engine gives 32.82), and the unit select written through device 4's command
   mailbox (operands first, the opcode last) and read back by an instruction. The exit code is the
   number of the first check that fails, or 0 when all pass. */
#include <stdint.h>
#include "chip.h"
#include "exit.h"
#include "gnss.h"

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

#define DEGREES(d) ((int32_t)((d) * 8388608.0)) /* degrees * 2^23 */

static int run(void)
{
    /* ratio 658/1000 in 23 fraction bits, q = 5519704; segment 0.5-0.75: 40 q + 6.5 degrees */
    const int32_t angle = (int32_t)GNSS_OP(GNSS_ATAN2, 1000, 658);
    CHECK(angle == 40 * 5519704 + 0x3400000);
    CHECK(angle > DEGREES(33.3467 - 0.53) && angle < DEGREES(33.3467));
    /* the third quadrant: -180 + 33.35 degrees, within the same error */
    const int32_t third = (int32_t)GNSS_OP(GNSS_ATAN2, -1000, -658);
    CHECK(third > DEGREES(-146.6533 - 0.53) && third < DEGREES(-146.6533 + 0.53));

    CHECK(GNSS_OP(GNSS_GET_UNIT, 0, 0) == 0);
    CAP_REG(CAP_CMD_OP1) = 1;
    CAP_REG(CAP_CMD_OP2) = 0;
    CAP_REG(CAP_CMD_OPCODE) = GNSS_SET_UNIT;
    for (volatile int i = 0; i < 10; ++i) { }
    CHECK(GNSS_OP(GNSS_GET_UNIT, 0, 0) == 1);
    /* the second unit answers the angle command now, with the same engine */
    CHECK((int32_t)GNSS_OP(GNSS_ATAN2, 1000, 658) == angle);
    GNSS_OP(GNSS_SET_UNIT, 0, 0);
    CHECK(GNSS_OP(GNSS_GET_UNIT, 0, 0) == 0);
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
