/* Trap round trip: an illegal instruction and an ECALL enter the handler at the trap vector with the
   right mcause, mepc and mtval; the handler steps over the instruction and MRET returns. Exit code 0
   when every check holds, else the number of the first failing check. */
#include <stdint.h>

#include "trap_log.h"

extern char illegal_at[], ecall_at[];

#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

int main(void)
{
    int n = 0;
    uint32_t mtvec;
    __asm__ volatile("csrr %0, mtvec" : "=r"(mtvec));
    CHECK(mtvec == 0x104);

    __asm__ volatile("csrsi mstatus, 8");   /* MIE on: trap entry clears it, MRET restores it */
    __asm__ volatile(".globl illegal_at\nillegal_at:\n\t.word 0xFFFFFFFF" ::: "memory");
    CHECK(trap_count == 1);
    CHECK(trap_log[0].cause == 2);
    CHECK(trap_log[0].epc == (uint32_t)illegal_at);
    CHECK(trap_log[0].tval == 0xFFFFFFFF);

    __asm__ volatile(".globl ecall_at\necall_at:\n\tecall" ::: "memory");
    CHECK(trap_count == 2);
    CHECK(trap_log[1].cause == 11);
    CHECK(trap_log[1].epc == (uint32_t)ecall_at);
    CHECK(trap_log[1].tval == 0);

    uint32_t mstatus;
    __asm__ volatile("csrr %0, mstatus" : "=r"(mstatus));
    CHECK((mstatus & 0x8) != 0);            /* MIE back from MPIE */
    CHECK(((mstatus >> 11) & 3) == 3);      /* MPP: machine */
    __asm__ volatile("csrci mstatus, 8");
    return 0;
}
