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

/* A failing check is reported on UART 0 ("check N failed", with the last trap); the sequences go on. */
static void failed(int n)
{
    if (!first_failure) first_failure = n;
    uart_printf(0, "check %d failed (traps %u, last: mcause %x mepc %x mtval %x)\n", n, trap_count, last_trap.cause,
                last_trap.epc, last_trap.tval);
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

    /* An SC (succeeding, failing), then at once a store to a cached word of the SC's line or of another
       line: the SC's word keeps the SC's outcome, and the next load sees the store. Each at the eight
       places of a fetch line (the outcome depends on where the SC sits in its line). */
#define PLACE(p) ".balign 32\n\t.rept " #p "\n\tnop\n\t.endr\n\t"
#define SC_THEN_STORE(p)                                                                                           \
    fill();                                                                                                        \
    __asm__ volatile(PLACE(p) "lr.w %0, (%3)\n\tsc.w %1, %5, (%3)\n\tsw %5, 4(%4)\n\tlw %2, 4(%4)"                  \
                     : "=&r"(a), "=&r"(b), "=&r"(c) : "r"(&ram[0]), "r"(&ram[16]), "r"(0x6161u) : "memory");         \
    CHECK(b == 0 && ram[0] == 0x6161u && c == 0x6161u && ram[17] == 0x6161u);                                      \
    fill();                                                                                                        \
    __asm__ volatile(PLACE(p) "lr.w %0, (%3)\n\tsc.w %1, %4, (%3)\n\tsw %4, 4(%3)\n\tlw %2, 4(%3)"                  \
                     : "=&r"(a), "=&r"(b), "=&r"(c) : "r"(&ram[0]), "r"(0x6262u) : "memory");                        \
    CHECK(b == 0 && c == 0x6262u && ram[1] == 0x6262u);                                                            \
    fill();                                                                                                        \
    __asm__ volatile(PLACE(p) "sc.w %0, %3, (%2)\n\tsw %3, 8(%2)\n\tlw %1, 8(%2)"                                   \
                     : "=&r"(b), "=&r"(c) : "r"(&ram[32]), "r"(0x6363u) : "memory");                                 \
    CHECK(b != 0 && ram[32] == 0x1020u && c == 0x6363u && ram[34] == 0x6363u);                                     \
    fill();                                                                                                        \
    __asm__ volatile(PLACE(p) "sc.w %0, %3, (%2)\n\tsw %4, 4(%5)\n\tlw %1, 4(%5)"                                   \
                     : "=&r"(b), "=&r"(c) : "r"(&ram[32]), "r"(0x6464u), "r"(0x6565u), "r"(&ram[16]) : "memory");    \
    CHECK(b != 0 && ram[32] == 0x1020u && c == 0x6565u && ram[17] == 0x6565u);
    SC_THEN_STORE(0) SC_THEN_STORE(1) SC_THEN_STORE(2) SC_THEN_STORE(3)     /* 101-116 */
    SC_THEN_STORE(4) SC_THEN_STORE(5) SC_THEN_STORE(6) SC_THEN_STORE(7)     /* 117-132 */
    n = 140;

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
    CHECK(a == 0x1020u && b == 0x1020u && c == 0x102Fu && ram[47] == 0x4102Fu && ram[32] == 0x1020u);   /* 145 */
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
    CHECK(ram[20] == 0x1015u);   /* 151 */
}

/* Accesses right after doubleword accesses, LR, line fills and CSR accesses in the RAM. An AMO
   leaves its line out of the data cache, so the next access to that line is a fill. */
static void after_ram_accesses(void)
{
    int n = 300;
    uint32_t a, b, c;
    double d;

    fill();
    __asm__ volatile("fld %1, 0(%2)\n\tlw %0, 8(%2)" : "=&r"(a), "=&f"(d) : "r"(&ram[24]) : "memory");
    union { double d; uint32_t w[2]; } u = {.d = d};
    CHECK(a == 0x101Au && u.w[0] == 0x1018u && u.w[1] == 0x1019u);   /* 301 */
    fill();
    __asm__ volatile("fsd %3, 0(%2)\n\tsw %4, 12(%2)\n\tlw %0, 4(%2)\n\tlw %1, 12(%2)" : "=&r"(a), "=&r"(b)
                     : "r"(&ram[24]), "f"(kPair.d), "r"(0x3131u) : "memory");
    CHECK(a == 0x22222222u && b == 0x3131u && ram[24] == 0x11111111u && ram[25] == 0x22222222u && ram[27] == 0x3131u);
    fill();
    __asm__ volatile("lr.w %0, (%3)\n\tlw %1, 4(%3)\n\tsc.w %2, %4, (%3)" : "=&r"(a), "=&r"(b), "=&r"(c)
                     : "r"(&ram[36]), "r"(0x3232u) : "memory");
    CHECK(a == 0x1024u && b == 0x1025u && c == 0 && ram[36] == 0x3232u);
    /* A fill (the line left out by an AMO) with a store to the line right behind it, and a load of
       another line. */
    fill();
    __asm__ volatile("amoadd.w zero, zero, (%3)\n\tlw %0, 4(%3)\n\tsw %4, 8(%3)\n\tlw %1, 8(%3)\n\tlw %2, 0(%5)"
                     : "=&r"(a), "=&r"(b), "=&r"(c) : "r"(&ram[16]), "r"(0x3333u), "r"(&ram[48]) : "memory");
    CHECK(a == 0x1011u && b == 0x3333u && ram[18] == 0x3333u && c == 0x1030u);
    fill();
    __asm__ volatile("amoadd.w zero, zero, (%2)\n\tlw %0, 4(%2)\n\tsb %3, 5(%2)\n\tlw %1, 4(%2)"
                     : "=&r"(a), "=&r"(b) : "r"(&ram[16]), "r"(0x34u) : "memory");
    CHECK(a == 0x1011u && b == 0x3411u && ram[17] == 0x3411u);   /* 305 */
    /* Store then load of the same word, and of its bytes. */
    fill();
    __asm__ volatile("sw %3, 0(%2)\n\tlw %0, 0(%2)\n\tsb %4, 1(%2)\n\tlbu %1, 1(%2)" : "=&r"(a), "=&r"(b)
                     : "r"(&ram[40]), "r"(0x3535u), "r"(0x77u) : "memory");
    CHECK(a == 0x3535u && b == 0x77u && ram[40] == 0x7735u);
    /* CSR accesses between memory accesses. */
    fill();
    __asm__ volatile("csrw mscratch, %3\n\tlw %0, 0(%2)\n\tcsrr %1, mscratch\n\tsw %1, 4(%2)"
                     : "=&r"(a), "=&r"(b) : "r"(&ram[41]), "r"(0x3636u) : "memory");
    CHECK(a == 0x1029u && b == 0x3636u && ram[42] == 0x3636u);
}

/* AMOs on the bank memory (read and write back, the result used at once); LR/SC there trap: the bank
   memory holds no reservation. */
extern char lr_on_bank[], sc_on_bank[];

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
    __asm__ volatile("amoadd.w %0, %3, (%2)\n\tamoadd.w %1, %3, (%2)" : "=&r"(a), "=&r"(b) : "r"(&bank[7]), "r"(5u)
                     : "memory");
    CHECK(a == 0x2007u && b == 0x200Cu && bank[7] == 0x2011u);
    fill();
    __asm__ volatile("amoand.w %0, %3, (%2)\n\tsw %3, 0(%4)\n\tamoxor.w %1, %3, (%5)" : "=&r"(a), "=&r"(b)
                     : "r"(&bank[8]), "r"(0xF0Fu), "r"(&ram[4]), "r"(&ram[5]) : "memory");
    CHECK(a == 0x2008u && bank[8] == 0x0008u && ram[4] == 0xF0Fu && b == 0x1005u && ram[5] == 0x1F0Au);   /* 205 */
    fill();
    double d;
    __asm__ volatile("amomax.w %0, %3, (%2)\n\tfld %1, 0(%4)" : "=&r"(a), "=&f"(d)
                     : "r"(&bank[9]), "r"(0x8000u), "r"(&bank[10]) : "memory");
    union { double d; uint32_t w[2]; } u = {.d = d};
    CHECK(a == 0x2009u && bank[9] == 0x8000u && u.w[0] == 0x200Au && u.w[1] == 0x200Bu);
    fill();
    __asm__ volatile("amominu.w %0, %2, (%1)\n\tlw %0, 4(%1)" : "=&r"(a) : "r"(&bank[9]), "r"(3u) : "memory");
    CHECK(a == 0x200Au && bank[9] == 3u);

    const uint32_t traps0 = trap_count;
    fill();
    a = 0x55;
    __asm__ volatile(".globl lr_on_bank\nlr_on_bank:\n\tlr.w %0, (%1)" : "+r"(a) : "r"(&bank[11]) : "memory");
    CHECK(trap_count == traps0 + 1 && last_trap.cause == 5 && last_trap.epc == (uint32_t)lr_on_bank && a == 0x55);
    b = 0x66;
    __asm__ volatile(".globl sc_on_bank\nsc_on_bank:\n\tsc.w %0, %2, (%1)" : "+r"(b) : "r"(&bank[12]), "r"(0x77u)
                     : "memory");
    CHECK(trap_count == traps0 + 2 && last_trap.cause == 7 && last_trap.epc == (uint32_t)sc_on_bank && b == 0x66
          && bank[12] == 0x200Cu);   /* 209 */

    /* A doubleword store right behind an AMO's write-back: both of its words, and the AMO's. */
    fill();
    __asm__ volatile("amoadd.w %0, %3, (%1)\n\tfsd %2, 8(%4)" : "=&r"(a)
                     : "r"(&bank[9]), "f"(kPair.d), "r"(1u), "r"(bank) : "memory");
    CHECK(a == 0x2009u && bank[9] == 0x200Au && bank[2] == 0x11111111u && bank[3] == 0x22222222u
          && bank[1] == 0x2001u && bank[4] == 0x2004u);
}

int main(void)
{
#ifdef DCACHE_OFF
    DEV7(0x2000) = 0;
#endif
    uart_init(0, 4);
    after_bank_doubleword();
    after_sc_and_amo();
    after_ram_accesses();
    bank_atomics();
    if (first_failure) uart_flush(0);   /* "transmit done" comes only after a frame was sent */
    return first_failure;
}
