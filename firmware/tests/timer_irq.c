/* Timer interrupt: hart 0 starts the core-local counter, sets its compare value a little ahead,
   enables the timer interrupt and waits in a loop; the handler sees mcause 0x80000007 and mip.MTIP,
   records mepc, moves the compare value out of reach and returns with MRET. Exit code 0 when every
   check holds, else the number of the first failing check. */
#include <stdint.h>

#include "chip.h"

#define TIMER(off) REG32(SYS_BASE + (off))
#define CMP_LO(j) TIMER(MTIMECMP_LO(j))
#define CMP_HI(j) TIMER(MTIMECMP_HI(j))
#define MTIME_NOW TIMER(MTIME_LO)
#define TIMER_CFG TIMER(MTIME_CFG)

volatile uint32_t irq_count, irq_cause, irq_epc, irq_mip;

void __attribute__((interrupt("machine"))) trap_entry(void)
{
    uint32_t v;
    __asm__ volatile("csrr %0, mcause" : "=r"(v));
    irq_cause = v;
    __asm__ volatile("csrr %0, mepc" : "=r"(v));
    irq_epc = v;
    __asm__ volatile("csrr %0, mip" : "=r"(v));
    irq_mip = v;
    CMP_HI(0) = 0x7FFFFFFF;                      /* out of reach: the request drops */
    __asm__ volatile("li t0, 0x80\n\tcsrc mie, t0" ::: "t0");
    irq_count = irq_count + 1;
}

extern char wait_start[], wait_end[];

static void settle(void)
{
    for (volatile int i = 0; i < 20; ++i) { }
}

#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

int main(void)
{
    int n = 0;
    CMP_HI(0) = 0x7FFFFFFF;
    CMP_LO(0) = 0xFFFFFFFF;
    TIMER_CFG = 1;                               /* count every clock */
    settle();
    CHECK(TIMER_CFG == 0x003F0001);
    CHECK(CMP_HI(0) == 0x7FFFFFFF);
    uint32_t t0 = MTIME_NOW;
    settle();
    uint32_t t1 = MTIME_NOW;
    CHECK(t1 != t0 && t1 - t0 < 10000);          /* the counter runs */
    uint32_t mip;
    __asm__ volatile("csrr %0, mip" : "=r"(mip));
    CHECK((mip & 0x80) == 0);                    /* compare out of reach: no timer request */
    CHECK(irq_count == 0);

    __asm__ volatile("li t0, 0x80\n\tcsrs mie, t0\n\tcsrsi mstatus, 8" ::: "t0");
    CMP_LO(0) = MTIME_NOW + 300;                  /* low word first, the high word still out of reach */
    CMP_HI(0) = 0;
    __asm__ volatile(".globl wait_start\nwait_start:\n"
                     "\tlw t0, %0\n\tbeqz t0, wait_start\n"
                     ".globl wait_end\nwait_end:\n" :: "m"(irq_count) : "t0", "memory");
    CHECK(irq_count == 1);
    CHECK(irq_cause == 0x80000007);
    CHECK(irq_epc >= (uint32_t)wait_start && irq_epc <= (uint32_t)wait_end);
    CHECK((irq_mip & 0x80) != 0);
    uint32_t mstatus;
    __asm__ volatile("csrr %0, mstatus" : "=r"(mstatus));
    CHECK((mstatus & 0x8) != 0);                 /* MRET restored MIE */
    settle();
    __asm__ volatile("csrr %0, mip" : "=r"(mip));
    CHECK((mip & 0x80) == 0);                    /* the new compare value cleared the request */
    CHECK(irq_count == 1);
    __asm__ volatile("csrci mstatus, 8");
    return 0;
}
