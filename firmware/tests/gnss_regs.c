/* Unit 0 command interface from inside: register writes read back through the read commands, the
   channel index, and the extension's own status and unit-select opcodes. The exit code is the number
   of the first check that fails, or 0 when all pass. */
#include "../common/exit.h"
#include "gnss.h"

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static int run(void)
{
    /* channel index: 0x089 loads it, 0x086 reads it back */
    GNSS_OP(0x089, 5, 0);
    CHECK(GNSS_OP(0x086, 0, 0) == 5);
    /* bit 9 on a read post-increments the index after the read */
    CHECK(GNSS_OP(0x286, 0, 0) == 5);
    CHECK(GNSS_OP(0x086, 0, 0) == 6);
    GNSS_OP(0x089, 7, 0);
    GNSS_OP(0x286, 0, 0);
    CHECK(GNSS_OP(0x086, 0, 0) == 0);   /* wraps modulo 8 */
    /* input-stream selects: 0x014 writes {op2, op1}, 0x08d returns bits 31:0 */
    GNSS_OP(0x014, 0x12345670, 0xdeadbeef);
    CHECK(GNSS_OP(0x08d, 0, 0) == 0x12345670);
    /* scan masks: 0x013 writes them, 0x088 returns both; then back to software mode */
    GNSS_OP(0x013, 0xffa50003, 0);
    CHECK(GNSS_OP(0x088, 0, 0) == 0x00a50003);
    GNSS_OP(0x013, 0, 0);
    CHECK(GNSS_OP(0x088, 0, 0) == 0);
    /* channel grouping: 0x091 reads the reset value, then what 0x019 wrote */
    CHECK(GNSS_OP(0x091, 0, 0) == 0x00ff0000);
    GNSS_OP(0x019, 0xffa50035, 0);
    CHECK(GNSS_OP(0x091, 0, 0) == 0x00a50035);
    /* channel enables and mode mask: 0x012 with op2 = 0, read back by 0x085 */
    GNSS_OP(0x012, 0x00a500c3, 0);
    CHECK(GNSS_OP(0x085, 0, 0) == 0x00a500c3);
    GNSS_OP(0x012, 0x005a0000, 0);
    CHECK(GNSS_OP(0x085, 0, 0) == 0x005a0000);
    /* status bit of the extension: 0x001 writes it, 0x081 reads it (both answered by the extension) */
    GNSS_OP(0x001, 1, 0);
    CHECK(GNSS_OP(0x081, 0, 0) == 0x02000001);
    GNSS_OP(0x001, 0, 0);
    CHECK(GNSS_OP(0x081, 0, 0) == 0x02000000);
    /* unit select: local write and read; with select 2 no unit answers, a read returns 0 */
    GNSS_OP(0x08f, 0x1234, 0);
    CHECK(GNSS_OP(0x090, 0, 0) == 0x34);
    GNSS_OP(0x08f, 2, 0);
    CHECK(GNSS_OP(0x08d, 0, 0) == 0);
    /* unit 1 has its own registers: its selects are still 0 */
    GNSS_OP(0x08f, 1, 0);
    CHECK(GNSS_OP(0x08d, 0, 0) == 0);
    GNSS_OP(0x014, 0x00000abc, 0);
    CHECK(GNSS_OP(0x08d, 0, 0) == 0xabc);
    GNSS_OP(0x08f, 0, 0);
    CHECK(GNSS_OP(0x08d, 0, 0) == 0x12345670);
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
