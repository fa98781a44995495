/* Inter-hart software interrupt: hart 0 starts hart 1 through device 1; hart 1 enables its software
   interrupt and reports ready; hart 0 sets hart 1's software-interrupt bit; hart 1's handler sees
   mcause 0x80000003, clears the bit and returns with MRET, and hart 1 reports back. Exit code 0 when
   every check holds, else the number of the first failing check. */
#include <stdint.h>
#include "chip.h"

#define DEV1(off) REG32(HART_BOOT_BASE + (off))
#define MSIP(j) REG32(SYS_BASE + MSIP_REG(j))

volatile uint32_t ready, irq_count, irq_cause, irq_hart, irq_mip, after_return;

void __attribute__((interrupt("machine"))) trap_entry(void)
{
    uint32_t v;
    __asm__ volatile("csrr %0, mcause" : "=r"(v));
    irq_cause = v;
    __asm__ volatile("csrr %0, mhartid" : "=r"(v));
    irq_hart = v;
    uint32_t hart = v;
    __asm__ volatile("csrr %0, mip" : "=r"(v));
    irq_mip = v;
    MSIP(hart) = 0;
    __asm__ volatile("csrci mie, 8");
    irq_count = irq_count + 1;
}

void secondary_main(uint32_t hartid)
{
    if (hartid != 1) for (;;) { }
    __asm__ volatile("csrsi mie, 8\n\tcsrsi mstatus, 8");
    ready = 1;
    while (irq_count == 0) { }
    after_return = 1;
    for (;;) { }
}

#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

int main(void)
{
    int n = 0;
    DEV1(HART_START(1)) = GUARD_BYTE;                           /* start hart 1 */
    while (!ready) { }
    CHECK(MSIP(1) == 0);
    CHECK(irq_count == 0);
    MSIP(1) = 1;
    while (!after_return) { }
    CHECK(irq_count == 1);
    CHECK(irq_hart == 1);
    CHECK(irq_cause == 0x80000003);
    CHECK((irq_mip & 0x8) != 0);
    CHECK(MSIP(1) == 0);
    CHECK(MSIP(0) == 0);
    return 0;
}
