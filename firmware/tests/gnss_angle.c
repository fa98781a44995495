/* The angle engine of unit 0 (and of unit 1) run by the firmware (side A in software mode): command 0x100 gives
   atan2(y, x), 0x101 atan(y/x), in degrees with 23 fraction bits. The exit code is the number of the
   first case that fails, or 0 when all pass. */
#include "../common/exit.h"
#include "gnss.h"

struct angle_case { uint32_t op; int32_t x, y; uint32_t angle; };

static const struct angle_case cases[] = {
    {0x100, 7, 7, 0x16800000},          /* 45 degrees */
    {0x100, 7, -7, 0xE97FFFFF},
    {0x100, 1000, 500, 0x0D400000},     /* 26.5 degrees */
    {0x100, 1000, -500, 0xF2BFFFFF},
    {0x100, 500, 1000, 0x1FC00000},     /* 63.5 degrees */
    {0x100, -1000, 250, 0x53000000},    /* 166 degrees */
    {0x100, -1000, -500, 0xB3400000},
    {0x100, 0, 0, 0},
    {0x100, 0, 5, 0x2D000000},
    {0x100, 0, -5, 0xD3000000},
    {0x100, -5, 0, 0x5A000000},         /* +180, never -180 */
    {0x100, 5, 0, 0},
    {0x100, 0x7FFFFF, 1, 0x00000038},
    {0x100, 3, 0x7FFFFF, 0x2CFFFF58},
    {0x101, 0, -5, 0xD2FFFFFF},
    {0x101, -1000, 500, 0xF2BFFFFF},
};

int main(void)
{
    for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const struct angle_case *c = &cases[i];
        uint32_t r = c->op == 0x100 ? GNSS_OP(0x100, c->x, c->y) : GNSS_OP(0x101, c->x, c->y);
        if (r != c->angle)
            sim_exit(i + 1);
    }
    /* operand bits 31:24 are ignored */
    if (GNSS_OP(0x100, 0xAB000007, 0x55000007) != 0x16800000)
        sim_exit(100);
    /* unit 1's engine through the unit select; select 2 addresses no unit and the run answers 0 */
    GNSS_OP(0x08f, 1, 0);
    if (GNSS_OP(0x100, 1000, 500) != 0x0D400000)
        sim_exit(101);
    GNSS_OP(0x08f, 2, 0);
    if (GNSS_OP(0x100, 7, 7) != 0)
        sim_exit(102);
    GNSS_OP(0x08f, 0, 0);
    if (GNSS_OP(0x100, -5, 0) != 0x5A000000)
        sim_exit(103);
    sim_exit(0);
    return 0;
}
