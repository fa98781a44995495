/* For the debug client's EBREAK test: hart 0 runs EBREAK after an ALU instruction, a load, a taken
   branch and a store, and twice in a row, ROUNDS times. Each EBREAK stops every hart and sends the
   status dump; once the client lets the harts go (at once, or after steps), the hart takes the
   breakpoint trap: the handler records mcause, mepc and mtval and steps mepc over the EBREAK.

   Exit code: 0 when every EBREAK trapped once with cause 3 and its own address in mepc and mtval and
   the instructions around it kept their results; else 0x100 x (round + 1) + the number of the first
   failing check. Prints "ebreak done" on UART 0 before it ends. */
#include <stdint.h>

#include "trap_log.h"
#include "uart.h"

#define ROUNDS 6

extern char after_alu[], after_load[], after_branch[], after_store[], twice_first[], twice_second[];
volatile uint32_t cell = 7;

/* Trap number n (counted from 0) was a breakpoint trap of the EBREAK at address at. */
static int trapped(uint32_t n, uint32_t at)
{
    const volatile struct trap_record *r = &trap_log[n % TRAP_LOG_SIZE];
    return trap_count > n && r->cause == 3 && r->epc == at && r->tval == at;
}

static int round_checks(void)
{
    int n = 0;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)
    uint32_t a = 1, b = 2, c = 3, before;

    before = trap_count;
    __asm__ volatile("addi %0, %0, 1\n.globl after_alu\nafter_alu:\n\tebreak\n"
                     "addi %1, %1, 10\naddi %2, %2, 100\n"
                     : "+r"(a), "+r"(b), "+r"(c) :: "memory");
    CHECK(trap_count == before + 1 && trapped(before, (uint32_t)after_alu));
    CHECK(a == 2 && b == 12 && c == 103);

    before = trap_count;
    __asm__ volatile("lw %0, 0(%3)\n.globl after_load\nafter_load:\n\tebreak\n"
                     "addi %1, %1, 10\naddi %2, %2, 100\n"
                     : "=&r"(a), "+r"(b), "+r"(c) : "r"(&cell) : "memory");
    CHECK(trap_count == before + 1 && trapped(before, (uint32_t)after_load));
    CHECK(a == 7 && b == 22 && c == 203);

    before = trap_count;
    __asm__ volatile("beqz zero, 1f\naddi %0, %0, 1000\n1:\n.globl after_branch\nafter_branch:\n\tebreak\n"
                     "addi %1, %1, 10\naddi %2, %2, 100\n"
                     : "+r"(a), "+r"(b), "+r"(c) :: "memory");
    CHECK(trap_count == before + 1 && trapped(before, (uint32_t)after_branch));
    CHECK(a == 7 && b == 32 && c == 303);

    before = trap_count;
    __asm__ volatile("sw %1, 0(%3)\n.globl after_store\nafter_store:\n\tebreak\n"
                     "addi %0, %0, 10\naddi %2, %2, 100\n"
                     : "+r"(a), "+r"(b), "+r"(c) : "r"(&cell) : "memory");
    CHECK(trap_count == before + 1 && trapped(before, (uint32_t)after_store));
    CHECK(cell == 32 && a == 17 && c == 403);
    cell = 7;

    before = trap_count;
    __asm__ volatile(".globl twice_first\ntwice_first:\n\tebreak\n.globl twice_second\ntwice_second:\n\tebreak\n"
                     "addi %0, %0, 10\n" : "+r"(a) :: "memory");
    CHECK(trap_count == before + 2);
    CHECK(trapped(before, (uint32_t)twice_first));
    CHECK(trapped(before + 1, (uint32_t)twice_second));
    CHECK(a == 27);
#undef CHECK
    return 0;
}

int main(void)
{
    uart_init(0, 4);
    for (int round = 0; round < ROUNDS; ++round) {
        const int failed = round_checks();
        if (failed) return 0x100 * (round + 1) + failed;
    }
    uart_puts(0, "ebreak done\n");
    uart_flush(0);
    return 0;
}
