/* Calls into addresses that no fetch can be served from (past the ROM, in the data RAM, past the data
   RAM), each an instruction access fault (cause 1, mepc the target) whose handler returns to the
   caller (mepc := ra). Three handler shapes, each the first thing of a 32-byte line: a short one of
   one line, one that saves registers on the stack first, and one that jumps from its first line to
   its body in another; each called with a target in the line-store set of the handler's own line
   and with a target in another set, with the handler warmed by an ECALL just before (it takes the
   handler's other branch) and without, three times each. Every hart runs the whole table in turn.
   Built twice: with the caches on (as the start-up code leaves them) and, with CACHES_OFF, with the
   instruction and data caches turned off first. A fault that traps again at the handler shows as a
   wrong mepc, a hang as the run limit passing. Exit code 0 when every case holds, else 1 + the
   number of the first failing case (hart x 1000 + case); every failing case is named on UART 0. */
#include <stdint.h>

#include "chip.h"
#include "print.h"

/* Per hart (mscratch points at its record): the mepc of the last instruction access fault, and the
   number of other traps. */
struct record { uint32_t fault_epc, other_traps; };
static volatile struct record records[4];

/* Short: the fault path fits in the handler's first line. */
__asm__(
    "    .section .text\n"
    "    .balign 32\n"
    "    .globl handler_short\n"
    "handler_short:\n"
    "    csrr t1, mcause\n"
    "    li   t2, 1\n"
    "    bne  t1, t2, 1f\n"
    "    csrr t2, mscratch\n"
    "    csrr t1, mepc\n"
    "    sw   t1, 0(t2)\n"
    "    csrw mepc, ra\n"
    "    mret\n"
    "1:  csrr t2, mscratch\n"
    "    lw   t1, 4(t2)\n"
    "    addi t1, t1, 1\n"
    "    sw   t1, 4(t2)\n"
    "    csrr t1, mepc\n"
    "    addi t1, t1, 4\n"
    "    csrw mepc, t1\n"
    "    mret\n");

/* Saves its registers on the stack first. */
__asm__(
    "    .section .text\n"
    "    .balign 32\n"
    "    .globl handler_stack\n"
    "handler_stack:\n"
    "    addi sp, sp, -16\n"
    "    sw   t1, 0(sp)\n"
    "    sw   t2, 4(sp)\n"
    "    csrr t1, mcause\n"
    "    csrr t2, mscratch\n"
    "    addi t1, t1, -1\n"
    "    bnez t1, 1f\n"
    "    csrr t1, mepc\n"
    "    sw   t1, 0(t2)\n"
    "    csrw mepc, ra\n"
    "    j    2f\n"
    "1:  lw   t1, 4(t2)\n"
    "    addi t1, t1, 1\n"
    "    sw   t1, 4(t2)\n"
    "    csrr t1, mepc\n"
    "    addi t1, t1, 4\n"
    "    csrw mepc, t1\n"
    "2:  lw   t1, 0(sp)\n"
    "    lw   t2, 4(sp)\n"
    "    addi sp, sp, 16\n"
    "    mret\n");

/* Its first line only jumps to its body, which lies in the next line but one. */
__asm__(
    "    .section .text\n"
    "    .balign 32\n"
    "    .globl handler_jump\n"
    "handler_jump:\n"
    "    j    3f\n"
    "    .balign 32\n"
    "    .skip 32\n"
    "3:  csrr t1, mcause\n"
    "    li   t2, 1\n"
    "    bne  t1, t2, 1f\n"
    "    csrr t2, mscratch\n"
    "    csrr t1, mepc\n"
    "    sw   t1, 0(t2)\n"
    "    csrw mepc, ra\n"
    "    mret\n"
    "1:  csrr t2, mscratch\n"
    "    lw   t1, 4(t2)\n"
    "    addi t1, t1, 1\n"
    "    sw   t1, 4(t2)\n"
    "    csrr t1, mepc\n"
    "    addi t1, t1, 4\n"
    "    csrw mepc, t1\n"
    "    mret\n");

extern char handler_short[], handler_stack[], handler_jump[];
static const struct { const char *name; const char *entry; } kHandlers[] = {
    {"short handler", handler_short}, {"stack-saving handler", handler_stack}, {"jumping handler", handler_jump}};
#define HANDLERS 3

static const struct { const char *name; uint32_t base; } kTargets[] = {
    {"past the ROM", 0x00400000u}, {"in the data RAM", 0x40001000u}, {"past the data RAM", 0x40400000u}};
#define TARGETS 3

/* The call: ECALL first when warm (the handler steps over it), then a call to the target, which
   faults; the handler returns here. */
static void call(uint32_t target, int warm)
{
    if (warm) __asm__ volatile("ecall" ::: "t1", "t2", "memory");
    __asm__ volatile("jalr ra, %0" :: "r"(target) : "t1", "t2", "ra", "memory");
}

/* Case number: ((handler x TARGETS + target) x 2 + other set) x 2 + warm. */
#define TABLE_CASES (HANDLERS * TARGETS * 2 * 2)
#include "hart_table.h"

static void run_table(uint32_t hart)
{
    volatile struct record *r = &records[hart];
    __asm__ volatile("csrw mscratch, %0" :: "r"(r));
    for (unsigned c = 0; c < TABLE_CASES; ++c) {
        const unsigned warm = c & 1, other_set = (c >> 1) & 1, t = (c >> 2) % TARGETS, h = (c >> 2) / TARGETS;
        const uint32_t entry = (uint32_t)kHandlers[h].entry;
        /* The handler's line-store set (address bits 11:5), or another one. */
        const uint32_t target = kTargets[t].base | ((entry ^ (other_set ? 0x800u : 0u)) & 0xFE0u);
        __asm__ volatile("csrw mtvec, %0" :: "r"(entry));
        int ok = 1;
        for (int round = 0; round < 3; ++round) {
            r->fault_epc = 0;
            r->other_traps = 0;
            call(target, (int)warm);
            ok = ok && r->fault_epc == target && r->other_traps == warm;
        }
        if (!ok) table_failed(hart, c);
    }
    extern char trap_entry[];
    __asm__ volatile("csrw mtvec, %0" :: "r"(trap_entry));
}

static void name_failed_case(uint32_t hart, unsigned c, int first)
{
    (void)first;
    const unsigned t = (c >> 2) % TARGETS, h = (c >> 2) / TARGETS;
    uart_printf(0, "hart %u: %s, target %s in %s set, %s failed\n", hart, kHandlers[h].name, kTargets[t].name,
                (c & 2) ? "another" : "the handler's", (c & 1) ? "warm" : "not warmed");
}
