/* PMP access rights of atomic memory operations, next to plain loads, stores and LR. User mode with
   PMP entry 0 over the whole address space granting X and R, X alone, or X, R and W: AMOSWAP,
   AMOADD and AMOOR to a data-RAM word and to a bank-memory word, LW, SW and LR.W (RAM only, the bank
   holds no reservation). An AMO needs both R and W: without either it takes a store access fault
   (cause 7, mepc the AMO, mtval 0), writes nothing and leaves its destination register; a load
   needs R (else cause 5), a store W (else cause 7). Then machine mode with a locked entry 1 granting
   R alone over one RAM line: an AMO or a store there faults with cause 7 and writes nothing, a load
   reads. Every hart runs the whole table in turn. Built twice: with the caches on (as the start-up
   code leaves them) and, with CACHES_OFF, with the instruction and data caches turned off first.
   Exit code 0 when every case holds, else 1 + the number of the first failing case (hart x 1000 +
   case); every failing case is named on UART 0. */
#include <stdint.h>

#include "chip.h"
#include "print.h"

/* enter_user(a0 address, a1 destination's start value, a2 operand, a3 user code): runs the user code
   (one access, then ECALL) in user mode; returns a1 as the code left it. The trap handler brings the
   ECALL back to user_return in machine mode. */
__asm__(
    "    .section .text\n"
    "    .globl enter_user\n"
    "enter_user:\n"
    "    csrw mepc, a3\n"
    "    li   t0, 0x1800\n"
    "    csrc mstatus, t0\n"
    "    mret\n"
    "    .globl user_return\n"
    "user_return:\n"
    "    mv   a0, a1\n"
    "    ret\n"
    "    .globl user_amoswap, user_amoadd, user_amoor, user_lw, user_sw, user_lr\n"
    "user_amoswap: amoswap.w a1, a2, (a0)\n    ecall\n"
    "user_amoadd:  amoadd.w a1, a2, (a0)\n    ecall\n"
    "user_amoor:   amoor.w a1, a2, (a0)\n    ecall\n"
    "user_lw:      lw a1, 0(a0)\n    ecall\n"
    "user_sw:      sw a2, 0(a0)\n    ecall\n"
    "user_lr:      lr.w a1, (a0)\n    ecall\n");
extern uint32_t enter_user(volatile uint32_t *address, uint32_t start, uint32_t operand, const char *code);
extern char user_return[], user_amoswap[], user_amoadd[], user_amoor[], user_lw[], user_sw[], user_lr[];

/* Per hart: the last trap other than the ECALL from user mode. */
struct trap_record { uint32_t count, cause, epc, tval; };
static volatile struct trap_record traps[4];

void __attribute__((interrupt("machine"))) trap_entry(void)
{
    uint32_t hart, cause, epc, tval;
    __asm__ volatile("csrr %0, mhartid\n\tcsrr %1, mcause\n\tcsrr %2, mepc\n\tcsrr %3, mtval"
                     : "=r"(hart), "=r"(cause), "=r"(epc), "=r"(tval));
    if (cause == 8) {   /* ECALL from user mode: back to machine mode at user_return */
        __asm__ volatile("li t0, 0x1800\n\tcsrs mstatus, t0\n\tcsrw mepc, %0" :: "r"(user_return) : "t0");
        return;
    }
    traps[hart].count = traps[hart].count + 1;
    traps[hart].cause = cause;
    traps[hart].epc = epc;
    traps[hart].tval = tval;
    __asm__ volatile("csrw mepc, %0" :: "r"(epc + 4));   /* step over the faulting access */
}

enum op { AMOSWAP, AMOADD, AMOOR, LW, SW, LR, OPS };
static const struct { const char *name; const char *code; int reads, writes; } kOps[OPS] = {
    {"AMOSWAP.W", user_amoswap, 1, 1}, {"AMOADD.W", user_amoadd, 1, 1}, {"AMOOR.W", user_amoor, 1, 1},
    {"LW", user_lw, 1, 0}, {"SW", user_sw, 0, 1}, {"LR.W", user_lr, 1, 0}};

/* Entry 0's rights (pmpcfg0 byte 0: NAPOT, with pmpaddr0 = 0xFFFFFFFF the whole address space). */
static const struct { const char *name; uint32_t cfg; int r, w; } kRights[] = {
    {"R and X", 0x1D, 1, 0}, {"X only", 0x1C, 0, 0}, {"R, W and X", 0x1F, 1, 1}};
#define RIGHTS 3

#define OLD_WORD 0x0000F0F0u
#define OPERAND 0x00000F01u
#define START 0x5EED5EEDu

static volatile uint32_t line[16] __attribute__((aligned(64)));
#define BANK_WORD ((volatile uint32_t *)(BANK_BASE + 0x80u))

static uint32_t written(enum op op)
{
    switch (op) {
    case AMOSWAP: case SW: return OPERAND;
    case AMOADD: return OLD_WORD + OPERAND;
    case AMOOR: return OLD_WORD | OPERAND;
    default: return OLD_WORD;
    }
}

/* One access: it faults with `cause` (0: none) at the access, or does its work. */
static int access_holds(uint32_t hart, volatile uint32_t *word, enum op op, uint32_t cause, int user)
{
    if (user) *word = OLD_WORD;   /* (the locked line holds it from before its lock) */
    const uint32_t before = traps[hart].count;
    uint32_t got;
    if (user) {
        got = enter_user(word, START, OPERAND, kOps[op].code);
    } else {
        got = START;
        switch (op) {
        case AMOADD: __asm__ volatile("amoadd.w %0, %2, (%1)" : "+r"(got) : "r"(word), "r"(OPERAND) : "memory"); break;
        case SW: __asm__ volatile("sw %1, 0(%0)" :: "r"(word), "r"(OPERAND) : "memory"); break;
        default: __asm__ volatile("lw %0, 0(%1)" : "=r"(got) : "r"(word) : "memory"); break;
        }
    }
    const volatile struct trap_record *t = &traps[hart];
    if (cause != 0) {
        const uint32_t at = user ? (uint32_t)kOps[op].code : 0;
        return t->count == before + 1 && t->cause == cause && (!user || t->epc == at) && t->tval == 0
               && got == START && *word == OLD_WORD;
    }
    const int loads = op != SW;
    return t->count == before && *word == written(op) && (!loads || got == OLD_WORD);
}

#define USER_CASES (RIGHTS * OPS * 2)   /* ((rights x OPS) + op) x 2 + bank */
#define TABLE_CASES (USER_CASES + 3)
#include "hart_table.h"

static void run_table(uint32_t hart)
{
    unsigned c = 0;
    for (unsigned r = 0; r < RIGHTS; ++r) {
        __asm__ volatile("csrw pmpaddr0, %0\n\tcsrw pmpcfg0, %1" :: "r"(0xFFFFFFFFu), "r"(kRights[r].cfg));
        for (unsigned op = 0; op < OPS; ++op) {
            for (unsigned bank = 0; bank < 2; ++bank, ++c) {
                if (bank && op == LR) continue;   /* LR on the bank memory always faults */
                const int reads = kOps[op].reads, writes = kOps[op].writes;
                const int atomic = reads && writes;
                const int allowed = (!reads || kRights[r].r) && (!writes || kRights[r].w);
                const uint32_t cause = allowed ? 0 : (atomic || writes) ? 7 : 5;
                if (!access_holds(hart, bank ? BANK_WORD : &line[4], (enum op)op, cause, 1))
                    table_failed(hart, c);
            }
        }
    }
    /* Machine mode: entry 0 off (its address the TOR base), entry 1 locked, R alone, over one line. */
    line[8] = OLD_WORD;
    __asm__ volatile("csrw pmpcfg0, zero\n\tcsrw pmpaddr0, %0\n\tcsrw pmpaddr1, %1\n\tcsrw pmpcfg0, %2"
                     :: "r"((uint32_t)line), "r"((uint32_t)line + 64), "r"(0x8900u));
    const struct { enum op op; uint32_t cause; } kLocked[3] = {{AMOADD, 7}, {SW, 7}, {LW, 0}};
    for (unsigned i = 0; i < 3; ++i, ++c)
        if (!access_holds(hart, &line[8], kLocked[i].op, kLocked[i].cause, 0)) table_failed(hart, c);
}

static const char *case_name(unsigned c, unsigned *bank, const char **rights)
{
    if (c >= USER_CASES) {
        *bank = 0;
        *rights = "machine mode, locked R";
        return kOps[c == USER_CASES ? AMOADD : c == USER_CASES + 1 ? SW : LW].name;
    }
    *bank = c & 1;
    *rights = kRights[(c >> 1) / OPS].name;
    return kOps[(c >> 1) % OPS].name;
}

static void name_failed_case(uint32_t hart, unsigned c, int first)
{
    (void)first;
    unsigned bank;
    const char *rights;
    const char *name = case_name(c, &bank, &rights);
    uart_printf(0, "hart %u: %s, %s to the %s failed (last trap: mcause %x mepc %x)\n", hart, rights, name,
                bank ? "bank" : "RAM", traps[hart].cause, traps[hart].epc);
}
