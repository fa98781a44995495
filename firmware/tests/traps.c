/* Trap round trip: an illegal instruction and an ECALL enter the handler at the trap vector with the
   right mcause, mepc and mtval; the handler steps over the instruction and MRET returns. Exit code 0
   when every check holds, else the number of the first failing check. */
#include <stdint.h>

struct trap_record { uint32_t cause, epc, tval; };
volatile uint32_t trap_count;
volatile struct trap_record trap_log[4];

/* Records the trap, steps mepc over the trapping instruction and returns. */
__asm__(
    "    .section .text\n"
    "    .globl trap_entry\n"
    "trap_entry:\n"
    "    addi sp, sp, -16\n"
    "    sw   t0, 0(sp)\n"
    "    sw   t1, 4(sp)\n"
    "    sw   t2, 8(sp)\n"
    "    la   t0, trap_count\n"
    "    lw   t1, 0(t0)\n"
    "    addi t2, t1, 1\n"
    "    sw   t2, 0(t0)\n"
    "    slli t2, t1, 3\n"
    "    slli t1, t1, 2\n"
    "    add  t1, t1, t2\n"            /* 12 bytes a record */
    "    la   t0, trap_log\n"
    "    add  t1, t1, t0\n"
    "    csrr t0, mcause\n"
    "    sw   t0, 0(t1)\n"
    "    csrr t0, mepc\n"
    "    sw   t0, 4(t1)\n"
    "    csrr t0, mtval\n"
    "    sw   t0, 8(t1)\n"
    "    csrr t0, mepc\n"
    "    addi t0, t0, 4\n"
    "    csrw mepc, t0\n"
    "    lw   t0, 0(sp)\n"
    "    lw   t1, 4(sp)\n"
    "    lw   t2, 8(sp)\n"
    "    addi sp, sp, 16\n"
    "    mret\n");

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
