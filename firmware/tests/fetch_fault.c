/* Fetches from addresses no memory answers: just past the ROM and just past the data RAM, each called
   twice, with the instruction cache on and then off. Each call raises an instruction access fault
   (cause 1, mepc the target) whose handler sits in lines the hart has already fetched; the handler
   records the trap and returns to the caller. Ordinary code after each fault runs unmarked, and a
   fault ends where the caller goes on. The exit code is the number of the first check that fails, or
   0 when all pass. */
#include <stdint.h>

#define PAST_ROM 0x00400000u
#define PAST_RAM 0x40400000u
#define LINE_STORE_ON (*(volatile uint32_t *)0xF0070000u)

struct trap_record { uint32_t cause, epc; };
volatile uint32_t trap_count;
volatile struct trap_record trap_log[8];

/* Records mcause and mepc; returns to the caller (ra) after an instruction access fault, else steps
   over the trapping instruction. */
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
    "    andi t1, t1, 7\n"
    "    slli t1, t1, 3\n"
    "    la   t0, trap_log\n"
    "    add  t1, t1, t0\n"
    "    csrr t0, mcause\n"
    "    sw   t0, 0(t1)\n"
    "    csrr t2, mepc\n"
    "    sw   t2, 4(t1)\n"
    "    addi t2, t2, 4\n"
    "    li   t1, 1\n"
    "    bne  t0, t1, 1f\n"
    "    mv   t2, ra\n"
    "1:  csrw mepc, t2\n"
    "    lw   t0, 0(sp)\n"
    "    lw   t1, 4(sp)\n"
    "    lw   t2, 8(sp)\n"
    "    addi sp, sp, 16\n"
    "    mret\n");

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static uint32_t sum_to(uint32_t k)
{
    uint32_t s = 0;
    for (volatile uint32_t i = 1; i <= k; ++i)
        s += i;
    return s;
}

/* One call into nowhere: exactly one trap, cause 1, at the target; the code after it runs. */
static int call_nowhere(uint32_t target)
{
    uint32_t before = trap_count;
    ((void (*)(void))target)();
    CHECK(trap_count == before + 1);
    CHECK(trap_log[before & 7].cause == 1);
    CHECK(trap_log[before & 7].epc == target);
    CHECK(sum_to(10) == 55);
    return 0;
}

static int round(void)
{
    int r;
    for (int i = 0; i < 2; ++i) {
        if ((r = call_nowhere(PAST_ROM)) != 0)
            return r;
        if ((r = call_nowhere(PAST_RAM)) != 0)
            return r;
    }
    return 0;
}

static int run(void)
{
    /* the handler's lines fetched once before any fault: an ECALL round trip */
    __asm__ volatile("ecall" ::: "memory");
    CHECK(trap_count == 1 && trap_log[0].cause == 11);
    int r = round();
    if (r != 0)
        return r;
    LINE_STORE_ON = 0; /* instruction cache off */
    r = round();
    if (r != 0)
        return r;
    CHECK(trap_count == 9);
    return 0;
}

int main(void) { return run(); }
