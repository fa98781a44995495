/* Two accesses back to back, the first of them faulting: every faulting kind (loads and stores past
   the ROM and past the data RAM, byte and FP ones among them, misaligned loads and stores, a load from
   an address that belongs to nothing, a byte load from a core-local device, an AMO past the data RAM,
   LR and SC on the bank memory, ECALL) followed at once by every faulting kind and by the ordinary
   accesses (RAM, APB, core-local and bank loads, RAM and APB stores). The first instruction traps with
   its own cause, mepc and mtval; the handler steps over it, so the second then runs: it traps with its
   own cause or does its work (a load's word, a store's word in memory). Every hart runs the whole
   table in turn. Built twice: as the start-up code leaves the caches (on) and, with CACHES_OFF, with
   the instruction and data caches turned off first. Exit code 0 when every pair holds, else 1 + the
   number of the first failing pair (hart x 1000 + first x 32 + second); every failing pair is named
   on UART 0. */
#include <stdint.h>

#include "chip.h"
#include "print.h"

/* Registers the sequences use: t0 past the ROM, t1 past the data RAM, t2 a RAM buffer, t3 the GPIO
   block, t4 device 1, t5 the bank memory, t6 an address that belongs to nothing; a4 the store data;
   a5 the first access's destination, a6 the second's; a7 the address of the first access. */
#define SETUP                                                                                        \
    "li t0, 0x00400000\n\tli t1, 0x40400000\n\tmv t2, %[buf]\n\tli t3, 0xE0000E00\n\t"              \
    "li t4, 0xF0010000\n\tli t5, 0xD0000040\n\tli t6, 0x20000000\n\tli a4, 0x5A5A1234\n\t"          \
    "li a5, 0x0DDBA11\n\tli a6, 0x0DDBA11\n\t"

/* The faulting kinds, each with its cause; a macro per kind: X(name, instruction, cause, mtval). */
#define FAULTING(X)                                                                                  \
    X(LW_PAST_ROM, "lw a5, 0(t0)", 5, TVAL_NONE)                                                    \
    X(LBU_PAST_ROM, "lbu a5, 20(t0)", 5, TVAL_NONE)                                                 \
    X(SW_PAST_ROM, "sw a4, 60(t0)", 7, TVAL_NONE)                                                   \
    X(SB_PAST_ROM, "sb a4, 3(t0)", 7, TVAL_NONE)                                                    \
    X(LW_PAST_RAM, "lw a5, 8(t1)", 5, TVAL_NONE)                                                    \
    X(SW_PAST_RAM, "sw a4, 4(t1)", 7, TVAL_NONE)                                                    \
    X(FLW_PAST_ROM, "flw ft0, 0(t0)", 5, TVAL_NONE)                                                 \
    X(FSW_PAST_RAM, "fsw ft1, 0(t1)", 7, TVAL_NONE)                                                 \
    X(LW_MISALIGNED, "lw a5, 1(t2)", 4, TVAL_BUF_1)                                                 \
    X(SW_MISALIGNED, "sw a4, 2(t2)", 6, TVAL_BUF_2)                                                 \
    X(LW_NOWHERE, "lw a5, 0(t6)", 2, TVAL_INSN)                                                     \
    X(LB_CORE_LOCAL, "lb a5, 4(t4)", 2, TVAL_LOCAL)                                                  \
    X(AMO_PAST_RAM, "amoadd.w a5, a4, (t1)", 5, TVAL_NONE)                                          \
    X(LR_BANK, "lr.w a5, (t5)", 5, TVAL_NONE)                                                       \
    X(SC_BANK, "sc.w a5, a4, (t5)", 7, TVAL_NONE)                                                   \
    X(ECALL, "ecall", 11, TVAL_NONE)

/* The ordinary accesses: X(name, instruction, what it leaves). */
#define ORDINARY(X)                                                                                  \
    X(LW_RAM, "lw a6, 8(t2)", EFFECT_A6_RAM)                                                        \
    X(SW_RAM, "sw a4, 12(t2)", EFFECT_RAM_STORED)                                                   \
    X(LW_APB, "lw a6, 0x30(t3)", EFFECT_A6_GPIO_INFO)                                               \
    X(SW_APB, "sw zero, 0x10(t3)", EFFECT_NONE)                                                     \
    X(LW_CORE_LOCAL, "lw a6, 4(t4)", EFFECT_A6_HARTS)                                               \
    X(LW_BANK, "lw a6, 4(t5)", EFFECT_A6_BANK)

enum tval_kind { TVAL_NONE, TVAL_BUF_1, TVAL_BUF_2, TVAL_INSN, TVAL_LOCAL };
enum effect { EFFECT_NONE, EFFECT_A6_RAM, EFFECT_RAM_STORED, EFFECT_A6_GPIO_INFO, EFFECT_A6_HARTS, EFFECT_A6_BANK };

#define RAM_WORD 0x11112222u
#define BANK_WORD 0x33334444u
#define GPIO_INFO_WORD 0x03180000u

static volatile uint32_t buf[8] __attribute__((aligned(64)));

/* The results of one pair. */
struct result { uint32_t at, a5, a6; };

#define PAIR(first, second, ins1, ins2)                                                              \
    static void first##__##second(struct result *r)                                                 \
    {                                                                                                \
        uint32_t at, a5, a6;                                                                         \
        __asm__ volatile(SETUP "auipc a7, 0\n\t" ins1 "\n\t" ins2 "\n\tmv %[at], a7\n\t"            \
                         "mv %[a5], a5\n\tmv %[a6], a6"                                              \
                         : [at] "=r"(at), [a5] "=r"(a5), [a6] "=r"(a6)                               \
                         : [buf] "r"(buf)                                                            \
                         : "t0", "t1", "t2", "t3", "t4", "t5", "t6", "a4", "a5", "a6", "a7", "ft0",  \
                           "ft1", "memory");                                                         \
        r->at = at + 4;                                                                              \
        r->a5 = a5;                                                                                  \
        r->a6 = a6;                                                                                  \
    }

/* Every faulting kind as the first, with every kind as the second. */
#define SECONDS_F(first, ins1)                                                                       \
    PAIR(first, LW_PAST_ROM, ins1, "lw a5, 0(t0)") PAIR(first, LBU_PAST_ROM, ins1, "lbu a5, 20(t0)") \
    PAIR(first, SW_PAST_ROM, ins1, "sw a4, 60(t0)") PAIR(first, SB_PAST_ROM, ins1, "sb a4, 3(t0)")  \
    PAIR(first, LW_PAST_RAM, ins1, "lw a5, 8(t1)") PAIR(first, SW_PAST_RAM, ins1, "sw a4, 4(t1)")   \
    PAIR(first, FLW_PAST_ROM, ins1, "flw ft0, 0(t0)") PAIR(first, FSW_PAST_RAM, ins1, "fsw ft1, 0(t1)") \
    PAIR(first, LW_MISALIGNED, ins1, "lw a5, 1(t2)") PAIR(first, SW_MISALIGNED, ins1, "sw a4, 2(t2)") \
    PAIR(first, LW_NOWHERE, ins1, "lw a5, 0(t6)") PAIR(first, LB_CORE_LOCAL, ins1, "lb a5, 4(t4)")  \
    PAIR(first, AMO_PAST_RAM, ins1, "amoadd.w a5, a4, (t1)") PAIR(first, LR_BANK, ins1, "lr.w a5, (t5)") \
    PAIR(first, SC_BANK, ins1, "sc.w a5, a4, (t5)") PAIR(first, ECALL, ins1, "ecall")               \
    PAIR(first, LW_RAM, ins1, "lw a6, 8(t2)") PAIR(first, SW_RAM, ins1, "sw a4, 12(t2)")            \
    PAIR(first, LW_APB, ins1, "lw a6, 0x30(t3)") PAIR(first, SW_APB, ins1, "sw zero, 0x10(t3)")     \
    PAIR(first, LW_CORE_LOCAL, ins1, "lw a6, 4(t4)") PAIR(first, LW_BANK, ins1, "lw a6, 4(t5)")

#define EMIT_FIRST(name, ins, cause, tval) SECONDS_F(name, ins)
FAULTING(EMIT_FIRST)

typedef void (*pair_fn)(struct result *r);

#define ROW_OF(first)                                                                                \
    {first##__LW_PAST_ROM, first##__LBU_PAST_ROM, first##__SW_PAST_ROM, first##__SB_PAST_ROM,       \
     first##__LW_PAST_RAM, first##__SW_PAST_RAM, first##__FLW_PAST_ROM, first##__FSW_PAST_RAM,      \
     first##__LW_MISALIGNED, first##__SW_MISALIGNED, first##__LW_NOWHERE, first##__LB_CORE_LOCAL,   \
     first##__AMO_PAST_RAM, first##__LR_BANK, first##__SC_BANK, first##__ECALL, first##__LW_RAM,   \
     first##__SW_RAM, first##__LW_APB, first##__SW_APB, first##__LW_CORE_LOCAL, first##__LW_BANK},
#define EMIT_ROW(name, ins, cause, tval) ROW_OF(name)

#define FIRSTS 16
#define SECONDS 22
static const pair_fn kPairs[FIRSTS][SECONDS] = {FAULTING(EMIT_ROW)};

struct kind { const char *name; uint32_t cause; enum tval_kind tval; enum effect effect; };
#define EMIT_FAULTING_KIND(name, ins, cause, tval) {#name, cause, tval, EFFECT_NONE},
#define EMIT_ORDINARY_KIND(name, ins, effect) {#name, 0, TVAL_NONE, effect},
static const struct kind kKinds[SECONDS] = {FAULTING(EMIT_FAULTING_KIND) ORDINARY(EMIT_ORDINARY_KIND)};

/* Per hart: the traps of the current pair. */
struct trap_record { uint32_t cause, epc, tval; };
static volatile struct trap_record traps[4][4];
static volatile uint32_t trap_count[4];

void __attribute__((interrupt("machine"))) trap_entry(void)
{
    uint32_t hart, cause, epc, tval;
    __asm__ volatile("csrr %0, mhartid\n\tcsrr %1, mcause\n\tcsrr %2, mepc\n\tcsrr %3, mtval"
                     : "=r"(hart), "=r"(cause), "=r"(epc), "=r"(tval));
    const uint32_t n = trap_count[hart];
    traps[hart][n & 3].cause = cause;
    traps[hart][n & 3].epc = epc;
    traps[hart][n & 3].tval = tval;
    trap_count[hart] = n + 1;
    __asm__ volatile("csrw mepc, %0" :: "r"(epc + 4));  /* step over the trapping instruction */
}

static uint32_t expected_tval(enum tval_kind kind, uint32_t at)
{
    switch (kind) {
    case TVAL_BUF_1: return (uint32_t)buf + 1;
    case TVAL_BUF_2: return (uint32_t)buf + 2;
    case TVAL_INSN: return *(const volatile uint32_t *)at;   /* the instruction word */
    case TVAL_LOCAL: return LOCAL_DEV(1) + 4;                 /* the address */
    default: return 0;
    }
}

static int trap_is(uint32_t hart, uint32_t n, const struct kind *k, uint32_t at)
{
    const volatile struct trap_record *t = &traps[hart][n];
    return t->cause == k->cause && t->epc == at && t->tval == expected_tval(k->tval, at);
}

static int pair_holds(uint32_t hart, unsigned first, unsigned second)
{
    buf[2] = RAM_WORD;
    buf[3] = 0;
    *(volatile uint32_t *)(BANK_BASE + 0x44) = BANK_WORD;
    trap_count[hart] = 0;
    struct result r;
    kPairs[first][second](&r);
    const struct kind *a = &kKinds[first], *b = &kKinds[second];
    const int second_faults = b->cause != 0;
    if (trap_count[hart] != 1u + (second_faults ? 1u : 0u)) return 0;
    if (!trap_is(hart, 0, a, r.at)) return 0;
    if (second_faults && !trap_is(hart, 1, b, r.at + 4)) return 0;
    if (r.a5 != 0x0DDBA11u) return 0;   /* no faulting load wrote its register */
    switch (b->effect) {
    case EFFECT_A6_RAM: if (r.a6 != RAM_WORD) return 0; break;
    case EFFECT_A6_GPIO_INFO: if (r.a6 != GPIO_INFO_WORD) return 0; break;
    case EFFECT_A6_HARTS: if (r.a6 != 4) return 0; break;
    case EFFECT_A6_BANK: if (r.a6 != BANK_WORD) return 0; break;
    default: if (r.a6 != 0x0DDBA11u) return 0; break;
    }
    if (buf[3] != (b->effect == EFFECT_RAM_STORED ? 0x5A5A1234u : 0u)) return 0;
    if (buf[0] != 0 || buf[1] != 0) return 0;   /* the misaligned stores wrote nothing */
    return 1;
}

#define TABLE_CASES (FIRSTS * 32)   /* first x 32 + second */
#include "hart_table.h"

static volatile struct trap_record first_traps[2];   /* the first failing pair's traps */
static volatile uint32_t first_count, any_failed;

static void run_table(uint32_t hart)
{
    __asm__ volatile("li t0, 0x2000\n\tcsrs mstatus, t0" ::: "t0");   /* FP on */
    for (unsigned first = 0; first < FIRSTS; ++first)
        for (unsigned second = 0; second < SECONDS; ++second)
            if (!pair_holds(hart, first, second)) {
                table_failed(hart, first * 32 + second);
                if (!any_failed) {
                    any_failed = 1;
                    first_count = trap_count[hart];
                    for (unsigned i = 0; i < 2; ++i) {
                        first_traps[i].cause = traps[hart][i].cause;
                        first_traps[i].epc = traps[hart][i].epc;
                        first_traps[i].tval = traps[hart][i].tval;
                    }
                }
            }
}

static void name_failed_case(uint32_t hart, unsigned c, int first)
{
    uart_printf(0, "hart %u: %s then %s failed\n", hart, kKinds[c / 32].name, kKinds[c % 32].name);
    if (first)
        uart_printf(0, "  %u traps: mcause %x mepc %x mtval %x, then mcause %x mepc %x mtval %x\n",
                    first_count, first_traps[0].cause, first_traps[0].epc, first_traps[0].tval,
                    first_traps[1].cause, first_traps[1].epc, first_traps[1].tval);
}
