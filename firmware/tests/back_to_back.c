/* Instructions back to back at the full fetch pace (caches on, as the start-up code leaves them):
   traps right after a taken branch, a load, an FP load, a store, a call and a CSR write, each with
   its mcause, mepc and mtval (a misaligned access's address); CSR writes read back at once;
   minstret over straight code and a loop; timer interrupts landing at every place of a run of
   additions (none lost, none repeated); WFI with an interrupt already pending; FP loads and stores,
   atomics and LR/SC back to back; FENCE between a store and a load; hart 1 stopped through device 1
   and started again; code stored to the ROM before its line is fetched. Exit code 0 when every
   check holds, else the number of the first failing check. */
#include <stdint.h>

#define TIMER(off) (*(volatile uint32_t *)(0xF0030000u + (off)))
#define CMP_LO TIMER(0xC080)
#define CMP_HI TIMER(0xC084)
#define MTIME_LO TIMER(0xC180)
#define TIMER_CFG TIMER(0xC188)
#define DEV1(off) (*(volatile uint32_t *)(0xF0010000u + (off)))

struct trap_record { uint32_t cause, epc, tval; };
volatile uint32_t trap_count;
volatile struct trap_record trap_log[16];
volatile uint32_t hart1_starts, hart1_count;

void __attribute__((interrupt("machine"))) trap_entry(void)
{
    uint32_t cause, epc, tval;
    __asm__ volatile("csrr %0, mcause\n\tcsrr %1, mepc\n\tcsrr %2, mtval" : "=r"(cause), "=r"(epc), "=r"(tval));
    const uint32_t n = trap_count;
    trap_log[n & 15].cause = cause;
    trap_log[n & 15].epc = epc;
    trap_log[n & 15].tval = tval;
    trap_count = n + 1;
    if (cause >> 31) {
        CMP_HI = 0x7FFFFFFF;                     /* the timer's request drops */
    } else {
        __asm__ volatile("csrw mepc, %0" :: "r"(epc + 4));  /* step over the trapping instruction */
    }
}

#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)
#define LAST trap_log[(trap_count - 1) & 15]

extern char after_branch[], after_load[], after_fp_load[], after_load2[], after_store[], first_of_call[],
    after_csr[], straight_start[];

__attribute__((noinline)) static void illegal_first(void)
{
    __asm__ volatile(".globl first_of_call\nfirst_of_call:\n\t.word 0xFFFFFFFF" ::: "memory");
}

static volatile uint32_t words[8] = {11, 22, 33, 44, 55, 66, 77, 88};
static volatile float floats[4] = {1.5f, -2.25f, 3.0f, 0.0f};
static volatile double doubles[2] = {6.5, 0.0};
static volatile uint32_t amo_word, lr_word;

static int traps(void)
{
    int n = 0;
    volatile uint32_t *w = words;
    /* An illegal instruction as the target of a taken branch. */
    __asm__ volatile("beqz zero, 1f\n\t.word 0xFFFFFFFF\n1:\n"
                     ".globl after_branch\nafter_branch:\n\t.word 0xFFFFFFFF" ::: "memory");
    CHECK(trap_count == 1);
    CHECK(LAST.cause == 2 && LAST.epc == (uint32_t)after_branch && LAST.tval == 0xFFFFFFFF);
    /* ECALL right after a load; the load's result is in place afterwards. */
    uint32_t v;
    __asm__ volatile("lw %0, 4(%1)\n.globl after_load\nafter_load:\n\tecall" : "=r"(v) : "r"(w) : "memory");
    CHECK(trap_count == 2 && v == 22);
    CHECK(LAST.cause == 11 && LAST.epc == (uint32_t)after_load && LAST.tval == 0);
    /* An illegal instruction right after an FP load (EBREAK belongs to the debugger). */
    float f;
    __asm__ volatile("flw %0, 4(%1)\n.globl after_fp_load\nafter_fp_load:\n\t.word 0xFFFFFFFF" : "=f"(f) : "r"(floats) : "memory");
    CHECK(trap_count == 3 && f == -2.25f);
    CHECK(LAST.cause == 2 && LAST.epc == (uint32_t)after_fp_load && LAST.tval == 0xFFFFFFFF);
    /* A misaligned load right after a load, and a misaligned store right after a store. */
    uint32_t a;
    __asm__ volatile("lw %0, 8(%1)\n.globl after_load2\nafter_load2:\n\tlw t0, 9(%1)" : "=&r"(a) : "r"(w) : "t0", "memory");
    CHECK(trap_count == 4 && a == 33);
    CHECK(LAST.cause == 4 && LAST.epc == (uint32_t)after_load2 && LAST.tval == (uint32_t)w + 9);
    __asm__ volatile("sw %0, 12(%1)\n.globl after_store\nafter_store:\n\tsw %0, 14(%1)" :: "r"(a), "r"(w) : "memory");
    CHECK(trap_count == 5 && w[3] == 33);
    CHECK(LAST.cause == 6 && LAST.epc == (uint32_t)after_store && LAST.tval == (uint32_t)w + 14);
    /* The first instruction of a called function. */
    illegal_first();
    CHECK(trap_count == 6 && LAST.cause == 2 && LAST.epc == (uint32_t)first_of_call);
    /* Right after a CSR write. */
    __asm__ volatile("csrw mscratch, %0\n.globl after_csr\nafter_csr:\n\t.word 0xFFFFFFFF" :: "r"(a) : "memory");
    CHECK(trap_count == 7 && LAST.cause == 2 && LAST.epc == (uint32_t)after_csr);
    return 0;
}

static int csr_chain(void)
{
    int n = 100;
    uint32_t r1, r2, r3;
    /* A CSR write read back by the next instruction, used at once, swapped and read again. */
    __asm__ volatile("csrw mscratch, %3\n\tcsrr %0, mscratch\n\taddi %0, %0, 1\n\tcsrrw %1, mscratch, %0\n"
                     "\tcsrr %2, mscratch"
                     : "=&r"(r1), "=&r"(r2), "=&r"(r3) : "r"(0x1234u));
    CHECK(r1 == 0x1235 && r2 == 0x1234 && r3 == 0x1235);
    __asm__ volatile("csrsi mscratch, 2\n\tcsrr %0, mscratch\n\tcsrci mscratch, 1\n\tcsrr %1, mscratch"
                     : "=&r"(r1), "=&r"(r2));
    CHECK(r1 == 0x1237 && r2 == 0x1236);
    return 0;
}

static int counting(void)
{
    int n = 200;
    uint32_t i0, i1;
    /* Straight code: 32 additions between the two reads. */
    __asm__ volatile("csrr %0, minstret\n.rept 32\n\taddi t0, t0, 1\n.endr\n\tcsrr %1, minstret"
                     : "=&r"(i0), "=&r"(i1) :: "t0");
    CHECK(i1 - i0 == 33);
    /* A loop: ten rounds of an addition and a taken (then not taken) branch. */
    __asm__ volatile("li t1, 10\n\tcsrr %0, minstret\n1:\taddi t1, t1, -1\n\tbnez t1, 1b\n\tcsrr %1, minstret"
                     : "=&r"(i0), "=&r"(i1) :: "t1");
    CHECK(i1 - i0 == 21);
    return 0;
}

/* A timer interrupt lands in a run of 96 additions at a place that moves with d. */
static int interrupts(void)
{
    int n = 300;
    TIMER_CFG = 1;                               /* count every clock */
    __asm__ volatile("li t0, 0x80\n\tcsrs mie, t0\n\tcsrsi mstatus, 8" ::: "t0");
    for (uint32_t d = 0; d < 48; d += 3) {
        const uint32_t before = trap_count;
        uint32_t sum = 0;
        CMP_HI = 0x7FFFFFFF;
        CMP_LO = MTIME_LO + 12 + d;
        __asm__ volatile("sw zero, %1\n.rept 96\n\taddi %0, %0, 1\n.endr"
                         : "+r"(sum) : "m"(CMP_HI) : "memory");
        for (volatile int i = 0; i < 20; ++i) { }
        CHECK(sum == 96);                        /* no addition lost, none repeated */
        CHECK(trap_count == before + 1 && LAST.cause == 0x80000007u);
    }
    __asm__ volatile("csrci mstatus, 8\n\tli t0, 0x80\n\tcsrc mie, t0" ::: "t0");
    return 0;
}

static int wfi_pending(void)
{
    int n = 400;
    /* The timer's request pending and enabled in mie while MIE is off: WFI goes on at once. */
    CMP_HI = 0;
    CMP_LO = 0;
    for (volatile int i = 0; i < 10; ++i) { }
    uint32_t mip, x = 0;
    __asm__ volatile("csrr %0, mip" : "=r"(mip));
    CHECK((mip & 0x80) != 0);
    __asm__ volatile("li t0, 0x80\n\tcsrs mie, t0\n\twfi\n\taddi %0, %0, 5\n\taddi %0, %0, 6\n\tcsrc mie, t0"
                     : "+r"(x) :: "t0");
    CHECK(x == 11);
    CMP_HI = 0x7FFFFFFF;
    return 0;
}

static int memory_ops(void)
{
    int n = 500;
    /* FP loads and stores back to back. */
    __asm__ volatile("flw ft0, 0(%0)\n\tflw ft1, 4(%0)\n\tfsw ft1, 12(%0)\n\tfsw ft0, 8(%0)\n"
                     "\tfld ft2, 0(%1)\n\tfsd ft2, 8(%1)\n\tflw ft3, 8(%0)\n\tfadd.s ft3, ft3, ft1\n\tfsw ft3, 0(%0)"
                     :: "r"(floats), "r"(doubles) : "ft0", "ft1", "ft2", "ft3", "memory");
    CHECK(floats[3] == -2.25f && floats[2] == 1.5f);
    CHECK(doubles[1] == 6.5);
    CHECK(floats[0] == -0.75f);
    /* Atomics back to back, the result used at once. */
    uint32_t r0, r1, r2;
    amo_word = 5;
    __asm__ volatile("amoadd.w %0, %3, (%4)\n\tamoadd.w %1, %3, (%4)\n\tamoswap.w %2, %1, (%4)\n\taddi %2, %2, 1"
                     : "=&r"(r0), "=&r"(r1), "=&r"(r2) : "r"(3), "r"(&amo_word) : "memory");
    CHECK(r0 == 5 && r1 == 8 && r2 == 12);
    CHECK(amo_word == 8);                        /* the swap wrote the second addition's result */
    /* LR/SC: a pair that succeeds, then an SC without its reservation. */
    lr_word = 40;
    uint32_t old, fail, fail2;
    __asm__ volatile("1:\tlr.w %0, (%3)\n\taddi t0, %0, 2\n\tsc.w %1, t0, (%3)\n\tbnez %1, 1b\n"
                     "\tsc.w %2, t0, (%3)"
                     : "=&r"(old), "=&r"(fail), "=&r"(fail2) : "r"(&lr_word) : "t0", "memory");
    CHECK(old == 40 && fail == 0 && lr_word == 42 && fail2 != 0);
    /* FENCE between a store and the load of the same word. */
    uint32_t back;
    __asm__ volatile("sw %1, 20(%2)\n\tfence\n\tlw %0, 20(%2)" : "=r"(back) : "r"(0xCAFEu), "r"(words) : "memory");
    CHECK(back == 0xCAFE);
    return 0;
}

/* A function in a ROM line of its own that nothing fetches before the test stores new code over it. */
__asm__("    .section .text\n"
        "    .balign 32\n"
        "patched:\n"
        "    li a0, 1\n"
        "    ret\n"
        "    .balign 32\n");
extern uint32_t patched(void);

static int code_stores(void)
{
    int n = 700;
    /* The ROM takes stores (CSR 0x7CD bit 0 is 1 after reset): new code stored to a line no hart has
       fetched from runs as stored. */
    volatile uint32_t *code = (volatile uint32_t *)(uintptr_t)patched;
    code[0] = 0x00700513;                        /* li a0, 7 */
    code[1] = 0x00008067;                        /* ret */
    __asm__ volatile("fence" ::: "memory");
    CHECK(code[0] == 0x00700513);
    CHECK(patched() == 7);
    return 0;
}

void secondary_main(uint32_t hartid)
{
    if (hartid != 1) for (;;) { }
    hart1_starts = hart1_starts + 1;
    for (;;) hart1_count = hart1_count + 1;
}

static void pause(void)
{
    for (volatile int i = 0; i < 200; ++i) { }
}

static int stop_and_start(void)
{
    int n = 600;
    /* Hart 1 counts in RAM; this hart's data cache drops a line another master writes. */
    DEV1(0xdc) = 0xA5;
    while (hart1_count < 50) { }
    CHECK(hart1_starts == 1);
    DEV1(0x08) = 0xA5000002u;                    /* stop hart 1 */
    pause();
    const uint32_t stopped = hart1_count;
    pause();
    CHECK(hart1_count == stopped);
    DEV1(0xdc) = 0xA5;                           /* and start it again */
    while (hart1_starts < 2) { }
    const uint32_t again = hart1_count;
    pause();
    CHECK(hart1_count != again);
    return 0;
}

int main(void)
{
    int r;
    if ((r = traps())) return r;
    if ((r = csr_chain())) return r;
    if ((r = counting())) return r;
    if ((r = interrupts())) return r;
    if ((r = wfi_pending())) return r;
    if ((r = memory_ops())) return r;
    if ((r = stop_and_start())) return r;
    if ((r = code_stores())) return r;
    return 0;
}
