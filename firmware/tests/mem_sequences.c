/* Memory accesses right behind multi-cycle accesses, at the full fetch pace: every access kind
   (word and byte loads and stores to the RAM and to the bank memory, FP doubleword loads and stores,
   AMOs, LR/SC, CSR reads and writes, misaligned accesses that trap) right after a doubleword access
   to the bank memory, after a store-conditional and after an AMO; AMOs and LR/SC on the bank
   memory. Each case is one short instruction sequence whose results are checked afterwards (the
   registers, the memory words, the data cache through a load, the traps with mcause, mepc and
   mtval). Built twice: as the start-up code leaves the caches (data cache on) and, with DCACHE_OFF,
   with the data cache turned off first. Exit code 0 when every check holds, else the number of the
   first failing check; every failing check is also named on UART 0. */
#include <stdint.h>

#include "print.h"

#define BANK ((volatile uint32_t *)0xD0000100u)
#define DEV7(off) (*(volatile uint32_t *)(0xF0070000u + (off)))

struct trap_record { uint32_t cause, epc, tval; };
volatile uint32_t trap_count;
volatile struct trap_record last_trap;

void __attribute__((interrupt("machine"))) trap_entry(void)
{
    uint32_t cause, epc, tval;
    __asm__ volatile("csrr %0, mcause\n\tcsrr %1, mepc\n\tcsrr %2, mtval" : "=r"(cause), "=r"(epc), "=r"(tval));
    last_trap.cause = cause;
    last_trap.epc = epc;
    last_trap.tval = tval;
    trap_count = trap_count + 1;
    __asm__ volatile("csrw mepc, %0" :: "r"(epc + 4));  /* step over the trapping instruction */
}

static int first_failure;

/* A failing check is reported on UART 0 ("check N failed"); the sequences go on. */
static void failed(int n)
{
    if (!first_failure) first_failure = n;
    uart_printf(0, "check %d failed\n", n);
}

#define CHECK(cond) do { ++n; if (!(cond)) failed(n); } while (0)

/* One 64-byte line of RAM words per group of cases, refilled before each case. */
static volatile uint32_t ram[64] __attribute__((aligned(256)));
static volatile double dram[2] __attribute__((aligned(8)));

static void fill(void)
{
    for (int i = 0; i < 64; ++i) ram[i] = 0x1000u + (uint32_t)i;
    for (int i = 0; i < 16; ++i) BANK[i] = 0x2000u + (uint32_t)i;
    /* Every RAM line in the data cache before the case (with the cache on). */
    uint32_t sum = 0;
    for (int i = 0; i < 64; i += 16) sum += ram[i];
    (void)sum;
}

static const union { double d; uint32_t w[2]; } kPair = {.w = {0x11111111u, 0x22222222u}};

extern char mis_ld_after_fld[], mis_st_after_fsd[], mis_ld_after_sc[], mis_st_after_amo[];

/* Every access right after an FLD or FSD to the bank memory (its second word takes the next clock). */
static void after_bank_doubleword(void)
{
    int n = 0;
    volatile uint32_t *bank = BANK;
    uint32_t a, b;
    double d;

    fill();
    __asm__ volatile("fld %1, 0(%2)\n\tlw %0, 4(%3)" : "=&r"(a), "=&f"(d) : "r"(bank), "r"(ram) : "memory");
    CHECK(a == 0x1001u);                                          /* 1 */
    CHECK(bank[0] == 0x2000u && bank[1] == 0x2001u);

    fill();
    __asm__ volatile("fld %0, 0(%1)\n\tsw %3, 8(%2)" : "=&f"(d) : "r"(bank), "r"(ram), "r"(0xABCDu) : "memory");
    CHECK(ram[2] == 0xABCDu);

    fill();
    __asm__ volatile("fsd %2, 8(%1)\n\tlw %0, 12(%3)" : "=&r"(a) : "r"(bank), "f"(kPair.d), "r"(ram) : "memory");
    CHECK(a == 0x1003u);
    CHECK(bank[2] == 0x11111111u && bank[3] == 0x22222222u);     /* 5 */

    fill();
    __asm__ volatile("fsd %1, 8(%0)\n\tsw %3, 16(%2)" :: "r"(bank), "f"(kPair.d), "r"(ram), "r"(0x5A5Au) : "memory");
    CHECK(ram[4] == 0x5A5Au && bank[2] == 0x11111111u && bank[3] == 0x22222222u);

    fill();
    __asm__ volatile("fld %1, 0(%2)\n\tlw %0, 20(%2)" : "=&r"(a), "=&f"(d) : "r"(bank) : "memory");
    CHECK(a == 0x2005u);

    fill();
    __asm__ volatile("fsd %1, 0(%0)\n\tsw %2, 24(%0)" :: "r"(bank), "f"(kPair.d), "r"(0x7777u) : "memory");
    CHECK(bank[6] == 0x7777u && bank[0] == 0x11111111u && bank[1] == 0x22222222u);

    fill();
    __asm__ volatile("fld %1, 0(%2)\n\tlbu %0, 21(%3)" : "=&r"(a), "=&f"(d) : "r"(bank), "r"(ram) : "memory");
    CHECK(a == 0x10u);

    fill();
    __asm__ volatile("fld %0, 0(%1)\n\tsb %3, 22(%2)" : "=&f"(d) : "r"(bank), "r"(ram), "r"(0x99u) : "memory");
    CHECK(ram[5] == 0x00991005u);                                 /* 10 */

    fill();
    __asm__ volatile("fld %1, 0(%2)\n\tamoadd.w %0, %4, (%3)" : "=&r"(a), "=&f"(d)
                     : "r"(bank), "r"(&ram[7]), "r"(0x100u) : "memory");
    CHECK(a == 0x1007u && ram[7] == 0x1107u);

    fill();
    __asm__ volatile("fld %2, 0(%3)\n\tlr.w %0, (%4)\n\tsc.w %1, %5, (%4)" : "=&r"(a), "=&r"(b), "=&f"(d)
                     : "r"(bank), "r"(&ram[8]), "r"(0x4242u) : "memory");
    CHECK(a == 0x1008u && b == 0 && ram[8] == 0x4242u);

    /* CSR accesses: no trap, the value written and read. */
    const uint32_t traps0 = trap_count;
    fill();
    __asm__ volatile("fld %0, 0(%1)\n\tcsrw mscratch, %2" : "=&f"(d) : "r"(bank), "r"(0x3C3Cu) : "memory");
    __asm__ volatile("csrr %0, mscratch" : "=r"(a));
    CHECK(trap_count == traps0 && a == 0x3C3Cu);
    __asm__ volatile("fsd %2, 0(%1)\n\tcsrr %0, mscratch" : "=&r"(a) : "r"(bank), "f"(kPair.d) : "memory");
    CHECK(trap_count == traps0 && a == 0x3C3Cu);

    /* FLD/FSD pairs back to back. */
    fill();
    __asm__ volatile("fsd %2, 32(%1)\n\tfld %0, 32(%1)" : "=&f"(d) : "r"(bank), "f"(kPair.d) : "memory");
    CHECK(d == kPair.d);                                          /* 15 */
    fill();
    double d2;
    __asm__ volatile("fld %0, 0(%2)\n\tfld %1, 8(%2)" : "=&f"(d), "=&f"(d2) : "r"(bank) : "memory");
    union { double d; uint32_t w[2]; } u1 = {.d = d}, u2 = {.d = d2};
    CHECK(u1.w[0] == 0x2000u && u1.w[1] == 0x2001u && u2.w[0] == 0x2002u && u2.w[1] == 0x2003u);

    /* A misaligned load and store right behind: the trap, with the address in mtval. */
    fill();
    __asm__ volatile("fld %0, 0(%1)\n.globl mis_ld_after_fld\nmis_ld_after_fld:\n\tlw t0, 9(%2)"
                     : "=&f"(d) : "r"(bank), "r"(ram) : "t0", "memory");
    CHECK(trap_count == traps0 + 1 && last_trap.cause == 4 && last_trap.epc == (uint32_t)mis_ld_after_fld
          && last_trap.tval == (uint32_t)ram + 9);
    __asm__ volatile("fsd %0, 0(%1)\n.globl mis_st_after_fsd\nmis_st_after_fsd:\n\tsw zero, 14(%2)"
                     :: "f"(kPair.d), "r"(bank), "r"(ram) : "memory");
    CHECK(trap_count == traps0 + 2 && last_trap.cause == 6 && last_trap.epc == (uint32_t)mis_st_after_fsd
          && last_trap.tval == (uint32_t)ram + 14);
    CHECK(ram[3] == 0x1003u);
}

/* Accesses right after a store-conditional (failing and succeeding) and after an AMO. */
static void after_sc_and_amo(void)
{
    int n = 100;
    uint32_t a, b, c;

    /* A succeeding SC, then at once a store to a cached word: the next load sees the store. */
    fill();
    __asm__ volatile("lr.w %0, (%3)\n\tsc.w %1, %5, (%3)\n\tsw %5, 4(%4)\n\tlw %2, 4(%4)"
                     : "=&r"(a), "=&r"(b), "=&r"(c) : "r"(&ram[0]), "r"(&ram[16]), "r"(0x6161u) : "memory");
    CHECK(b == 0 && ram[0] == 0x6161u && c == 0x6161u && ram[17] == 0x6161u);   /* 101 */
    /* The same to the SC's own line. */
    fill();
    __asm__ volatile("lr.w %0, (%3)\n\tsc.w %1, %4, (%3)\n\tsw %4, 4(%3)\n\tlw %2, 4(%3)"
                     : "=&r"(a), "=&r"(b), "=&r"(c) : "r"(&ram[0]), "r"(0x6262u) : "memory");
    CHECK(b == 0 && c == 0x6262u && ram[1] == 0x6262u);
    /* A failing SC (no reservation), then at once a store: the SC writes nothing, the store its word. */
    fill();
    __asm__ volatile("sc.w %0, %3, (%2)\n\tsw %3, 8(%2)\n\tlw %1, 8(%2)"
                     : "=&r"(b), "=&r"(c) : "r"(&ram[32]), "r"(0x6363u) : "memory");
    CHECK(b != 0 && ram[32] == 0x1020u && c == 0x6363u && ram[34] == 0x6363u);
    fill();
    __asm__ volatile("sc.w %0, %3, (%2)\n\tsw %4, 4(%5)\n\tlw %1, 4(%5)"
                     : "=&r"(b), "=&r"(c) : "r"(&ram[32]), "r"(0x6464u), "r"(0x6565u), "r"(&ram[16]) : "memory");
    CHECK(b != 0 && ram[32] == 0x1020u && c == 0x6565u && ram[17] == 0x6565u);   /* 104 */

    /* Loads right after an SC. */
    fill();
    __asm__ volatile("sc.w %0, %3, (%2)\n\tlb %1, 1(%2)" : "=&r"(b), "=&r"(c) : "r"(&ram[33]), "r"(0x8686u) : "memory");
    CHECK(b != 0 && c == 0x10u);
    fill();
    __asm__ volatile("lr.w %0, (%3)\n\tsc.w %1, %4, (%3)\n\tlw %2, 4(%3)"
                     : "=&r"(a), "=&r"(b), "=&r"(c) : "r"(&ram[40]), "r"(0x8787u) : "memory");
    CHECK(b == 0 && c == 0x1029u && ram[40] == 0x8787u);
    double d;
    dram[0] = 6.5;
    fill();
    __asm__ volatile("lr.w %0, (%3)\n\tsc.w %1, %4, (%3)\n\tfld %2, 0(%5)"
                     : "=&r"(a), "=&r"(b), "=&f"(d) : "r"(&ram[44]), "r"(0x8888u), "r"(dram) : "memory");
    CHECK(b == 0 && d == 6.5 && ram[44] == 0x8888u);
    fill();
    __asm__ volatile("sc.w %0, %3, (%2)\n\tlw %1, 0(%2)" : "=&r"(b), "=&r"(c) : "r"(&ram[45]), "r"(0x8989u) : "memory");
    CHECK(b != 0 && c == 0x102Du && ram[45] == 0x102Du);

    /* AMOs on one line after a load of it: each AMO writes its own word. */
    fill();
    __asm__ volatile("amoor.w %0, zero, (%3)\n\tlw %1, 0(%3)\n\tsltu %2, %1, %0\n\tamoor.w %2, %5, (%4)"
                     : "=&r"(a), "=&r"(b), "=&r"(c) : "r"(&ram[32]), "r"(&ram[47]), "r"(0x40000u) : "memory");
    CHECK(a == 0x1020u && b == 0x1020u && c == 0x102Fu && ram[47] == 0x4102Fu && ram[32] == 0x1020u);   /* 109 */
    fill();
    __asm__ volatile("amoadd.w %0, %4, (%2)\n\tamoadd.w %1, %4, (%3)"
                     : "=&r"(a), "=&r"(b) : "r"(&ram[48]), "r"(&ram[49]), "r"(1u) : "memory");
    CHECK(a == 0x1030u && b == 0x1031u && ram[48] == 0x1031u && ram[49] == 0x1032u);
    fill();
    __asm__ volatile("amoswap.w %0, %3, (%2)\n\tlw %1, 8(%2)" : "=&r"(a), "=&r"(b) : "r"(&ram[48]), "r"(7u) : "memory");
    CHECK(a == 0x1030u && b == 0x1032u && ram[48] == 7u);
    fill();
    __asm__ volatile("amoswap.w %0, %3, (%2)\n\tsw %3, 12(%2)\n\tlw %1, 12(%2)" : "=&r"(a), "=&r"(b)
                     : "r"(&ram[48]), "r"(9u) : "memory");
    CHECK(a == 0x1030u && b == 9u && ram[48] == 9u && ram[51] == 9u);

    /* A misaligned load right after an SC, and a misaligned store right after an AMO. */
    const uint32_t traps0 = trap_count;
    fill();
    __asm__ volatile("sc.w %0, %2, (%1)\n.globl mis_ld_after_sc\nmis_ld_after_sc:\n\tlh t0, 3(%1)"
                     : "=&r"(b) : "r"(&ram[20]), "r"(1u) : "t0", "memory");
    CHECK(trap_count == traps0 + 1 && last_trap.cause == 4 && last_trap.epc == (uint32_t)mis_ld_after_sc
          && last_trap.tval == (uint32_t)&ram[20] + 3);
    __asm__ volatile("amoadd.w %0, %2, (%1)\n.globl mis_st_after_amo\nmis_st_after_amo:\n\tsw zero, 2(%1)"
                     : "=&r"(a) : "r"(&ram[20]), "r"(1u) : "memory");
    CHECK(trap_count == traps0 + 2 && last_trap.cause == 6 && last_trap.epc == (uint32_t)mis_st_after_amo
          && last_trap.tval == (uint32_t)&ram[20] + 2);
    CHECK(ram[20] == 0x1015u);   /* 115 */
}

/* AMOs and LR/SC on the bank memory. */
static void bank_atomics(void)
{
    int n = 200;
    volatile uint32_t *bank = BANK;
    uint32_t a, b;

    fill();
    __asm__ volatile("amoadd.w %0, %2, (%1)" : "=&r"(a) : "r"(&bank[4]), "r"(0x10u) : "memory");
    CHECK(a == 0x2004u && bank[4] == 0x2014u);   /* 201 */
    fill();
    __asm__ volatile("amoswap.w %0, %3, (%2)\n\tlw %1, 0(%2)" : "=&r"(a), "=&r"(b) : "r"(&bank[5]), "r"(9u) : "memory");
    CHECK(a == 0x2005u && b == 9u && bank[5] == 9u);
    fill();
    __asm__ volatile("amomaxu.w %0, %2, (%1)\n\tamomin.w %0, %3, (%1)" : "=&r"(a) : "r"(&bank[6]), "r"(0x3000u),
                     "r"((uint32_t)-1) : "memory");
    CHECK(a == 0x3000u && bank[6] == 0xFFFFFFFFu);
    fill();
    __asm__ volatile("lr.w %0, (%2)\n\tsc.w %1, %3, (%2)" : "=&r"(a), "=&r"(b) : "r"(&bank[7]), "r"(0x77u) : "memory");
    CHECK(a == 0x2007u && b == 0 && bank[7] == 0x77u);
    fill();
    __asm__ volatile("sc.w %0, %2, (%1)" : "=&r"(b) : "r"(&bank[8]), "r"(0x88u) : "memory");
    CHECK(b != 0 && bank[8] == 0x2008u);   /* 205 */
}

int main(void)
{
#ifdef DCACHE_OFF
    DEV7(0x2000) = 0;
#endif
    uart_init(0, 4);
    after_bank_doubleword();
    after_sc_and_amo();
    bank_atomics();
    uart_flush(0);
    return first_failure;
}
