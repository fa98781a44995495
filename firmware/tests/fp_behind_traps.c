/* An FP instruction right behind one that traps must leave no trace: every trapping kind (loads past
   the ROM, past the data RAM and to an address that belongs to nothing, a byte load from the
   core-local devices, FP loads and stores, an integer and an FP store, an AMO past the data RAM, LR on
   the bank memory, misaligned loads and stores, an illegal instruction, ECALL; a NOP as the case
   without a trap) is followed by every kind of FP instruction (the arithmetic, division and square
   root, sign injection, min/max, fused multiply-add, compares, class, the conversions, FMV both ways,
   FP loads and stores), the trapping instruction at each of the 8 word positions of a 32-byte
   instruction line. At the handler's first instruction the FP instruction's destination (f3, a3 or
   the RAM word), fflags and mstatus.FS (set Clean before) must be as before; after the handler has
   stepped over the trapping instruction, the FP instruction runs once: its destination, fflags and
   FS equal the case with a NOP instead. Then a core-local timer interrupt at each of 48 delays lands
   somewhere in a run of FP instructions (fadd, fmul, fdiv, fsqrt, fsgnjn, compares, conversions, FP
   load and store): every one of them takes effect exactly once. All four harts run the whole table
   at the same time (two harts on each FPU), with their caches on. Exit code 0 when every case
   holds, else 1; hart 0 names its first failing cases on UART 0. */
#include <stdint.h>

#include "chip.h"
#include "print.h"
#include "uart.h"

#define NTRAPS 15
#define NOP_ROW 14
#define NFPS 22
#define NPOS 8
#define NDELAYS 48
#define DEV1(off) REG32(HART_BOOT_BASE + (off))
#define TIMER(off) REG32(SYS_BASE + (off))

/* One case: trapping instruction, FP instruction, `ret`, in a 64-byte slot whose first 32 bytes are
   one instruction line; `\p` NOPs put the trapping instruction at word p of that line. Registers
   (set by run_case): s7 a ROM constant, s8 the hart's RAM words, s9 past the ROM, s10 past the data
   RAM, s11 the bank memory, t6 an address that belongs to nothing, t5 the core-local CSR window, a5
   an integer operand, a3 the integer destination. */
#define TRAPS(X)                                                                                     \
    X("lbu a4, 88(s9)") X("lw a4, 0(s10)") X("lw a4, 0(t6)") X("lbu a4, 0(t5)") X("flw f4, 0(s9)")  \
    X("fld f4, 0(s10)") X("sw a5, 0(s10)") X("fsd f4, 0(s10)") X("amoadd.w a4, a5, (s10)")          \
    X("lr.w a4, (s11)") X("lh a4, 17(s8)") X("sw a5, 18(s8)") X(".word 0") X("ecall") X("nop")
static const uint32_t kCause[NTRAPS] = {5, 5, 2, 2, 5, 5, 7, 7, 5, 5, 4, 6, 2, 11, 0};
static const char *const kTrapName[NTRAPS] = {
    "lbu past rom", "lw past ram", "lw nowhere", "lbu core-local", "flw past rom", "fld past ram",
    "sw past ram", "fsd past ram", "amoadd past ram", "lr.w bank", "lh misaligned", "sw misaligned",
    "illegal", "ecall", "nop"};

#define FPS(X, a)                                                                                    \
    X(a, "fadd.s f3, f1, f3") X(a, "fmul.d f3, f1, f3") X(a, "fdiv.s f3, f3, f1")                    \
    X(a, "fsqrt.d f3, f3") X(a, "fsgnjn.s f3, f3, f3") X(a, "fmin.d f3, f1, f3")                     \
    X(a, "fmadd.s f3, f1, f2, f3") X(a, "fnmsub.d f3, f1, f2, f3") X(a, "feq.s a3, f1, f3")          \
    X(a, "flt.d a3, f1, f3") X(a, "fclass.s a3, f3") X(a, "fcvt.w.s a3, f3")                         \
    X(a, "fcvt.wu.d a3, f3") X(a, "fcvt.s.w f3, a5") X(a, "fcvt.d.s f3, f3")                         \
    X(a, "fcvt.s.d f3, f1") X(a, "fmv.x.w a3, f3") X(a, "fmv.w.x f3, a5") X(a, "flw f3, 0(s7)")     \
    X(a, "fld f3, 0(s7)") X(a, "fsw f1, 0(s8)") X(a, "fsd f1, 0(s8)")
#define NAME(a, s) s,
static const char *const kFpName[NFPS] = {FPS(NAME, )};

#define S(bits) (0xFFFFFFFF00000000ull | (bits))
#define SINGLE_THIRD 0x3EAAAAABu
#define DOUBLE_THIRD 0x3FD5555555555555ull
/* f1, f2, f3 and a5 of each FP instruction: operands that raise a flag where the instruction can,
   and whose result run twice would differ from once. */
struct operands {
    uint64_t f1, f2, f3;
    uint32_t a5;
};
static const struct operands kOperands[NFPS] = {
    {S(SINGLE_THIRD), 0, S(0x3F800000), 0},                              /* fadd.s */
    {DOUBLE_THIRD, 0, 0x4008000000000000ull, 0},                         /* fmul.d */
    {S(0x40400000), 0, S(0x3F800000), 0},                                /* fdiv.s */
    {0, 0, 0x4000000000000000ull, 0},                                    /* fsqrt.d */
    {0, 0, S(0x3F800000), 0},                                            /* fsgnjn.s */
    {0x4000000000000000ull, 0, 0x4008000000000000ull, 0},                /* fmin.d */
    {S(SINGLE_THIRD), S(0x40400000), S(0x3F800000), 0},                  /* fmadd.s */
    {DOUBLE_THIRD, 0x4008000000000000ull, 0x4024000000000000ull, 0},     /* fnmsub.d */
    {S(0x3F800000), 0, S(0x3F800000), 0},                                /* feq.s */
    {0x7FF8000000000000ull, 0, 0x3FF0000000000000ull, 0},                /* flt.d: NV */
    {0, 0, S(0x3F800000), 0},                                            /* fclass.s */
    {0, 0, S(0x40200000), 0},                                            /* fcvt.w.s of 2.5: NX */
    {0, 0, 0x4024000000000000ull, 0},                                    /* fcvt.wu.d */
    {0, 0, S(0x3F800000), 0x01000001u},                                  /* fcvt.s.w: NX */
    {0, 0, S(SINGLE_THIRD), 0},                                          /* fcvt.d.s */
    {DOUBLE_THIRD, 0, 0, 0},                                             /* fcvt.s.d: NX */
    {0, 0, S(0x40400000), 0},                                            /* fmv.x.w */
    {0, 0, 0, 0x40490FDBu},                                              /* fmv.w.x */
    {0, 0, 0, 0},                                                        /* flw */
    {0, 0, 0, 0},                                                        /* fld */
    {S(0x40400000), 0, 0, 0},                                            /* fsw */
    {0x400921FB54442D18ull, 0, 0, 0},                                    /* fsd */
};

/* The case slots: row t (trapping kind), column f (FP instruction), position p at
   fp_cases + ((t * NFPS + f) * NPOS + p) * 64. */
#define POSITIONS(trap, fp)                                                                          \
    ".irp p, 0, 1, 2, 3, 4, 5, 6, 7\n.balign 64\n.rept \\p\nnop\n.endr\n" trap "\n" fp "\nret\n.endr\n"
#define CASES_OF(trap) FPS(POSITIONS, trap)
__asm__(".section .text.fp_cases, \"ax\"\n.balign 64\n.globl fp_cases\nfp_cases:\n" TRAPS(CASES_OF)
        ".balign 64\n.globl fp_cases_end\nfp_cases_end:\n");
extern const char fp_cases[], fp_cases_end[];

/* The ROM constant of the FP loads. */
__asm__(".section .rodata\n.balign 8\n.globl fp_const\nfp_const:\n.word 0x40490FDB, 0x400921FB\n");

/* Per hart: what the handler saw at its first instructions, and the words the cases store to. */
struct hart_area {
    uint32_t t1, t2;          /* 0, 4: the handler's saves */
    uint64_t f3;              /* 8 */
    uint32_t a3, fflags;      /* 16, 20 */
    uint32_t mstatus, word;   /* 24, 28 */
    uint32_t cause, count;    /* 32, 36 */
    uint32_t words[16];       /* 40: the RAM words of the cases (s8) */
};
static struct hart_area areas[4] __attribute__((aligned(64)));

/* The trap handler: takes the FP destinations, fflags, mstatus and the stored word before anything
   else (the FSD waits for an FP operation in flight, so one that should not have started shows),
   steps over an exception, turns the timer off for an interrupt. */
__asm__(".section .text\n.balign 4\n.globl trap_entry\ntrap_entry:\n"
        "csrrw t0, mscratch, t0\n"
        "sw t1, 0(t0)\nsw t2, 4(t0)\n"
        "fsd f3, 8(t0)\nsw a3, 16(t0)\n"
        "csrr t1, fflags\nsw t1, 20(t0)\ncsrr t1, mstatus\nsw t1, 24(t0)\n"
        "lw t1, 40(t0)\nsw t1, 28(t0)\n"
        "csrr t1, mcause\nsw t1, 32(t0)\n"
        "lw t2, 36(t0)\naddi t2, t2, 1\nsw t2, 36(t0)\n"
        "bltz t1, 1f\n"
        "csrr t1, mepc\naddi t1, t1, 4\ncsrw mepc, t1\nj 2f\n"
        "1: csrr t1, mhartid\nslli t1, t1, 3\nli t2, 0xF003C084\nadd t1, t1, t2\nli t2, -1\nsw t2, 0(t1)\n"
        "2: lw t1, 0(t0)\nlw t2, 4(t0)\n"
        "csrrw t0, mscratch, t0\nmret\n");

/* What a case leaves: f3, a3, fflags, mstatus, the two RAM words. */
struct outcome {
    uint64_t f3;
    uint32_t a3, fflags, mstatus, word0, word1;
};

/* Runs the case at `code` with the operands `op` (s8: the hart's RAM words, first both 0x11111111),
   FS Clean and fflags 0 at its start. */
static void __attribute__((noinline)) run_case(const char *code, const struct operands *op, uint32_t *words,
                                               struct outcome *out)
{
    register const char *a0 __asm__("a0") = code;
    register const struct operands *a1 __asm__("a1") = op;
    register uint32_t *a2 __asm__("a2") = words;
    register struct outcome *a4r __asm__("a4") = out;
    __asm__ volatile(
        "addi sp, sp, -16\nsw a4, 0(sp)\n"
        "lla s7, fp_const\nmv s8, a2\n"
        "li s9, 0x00400000\nli s10, 0x40400000\nli s11, 0xD0000000\nli t6, 0x20000000\nli t5, 0xF0030000\n"
        "li t0, 0x11111111\nsw t0, 0(s8)\nsw t0, 4(s8)\n"
        "lw a5, 24(a1)\nli a3, 0x5A5A5A5A\n"
        "csrw fflags, x0\n"
        "fld f1, 0(a1)\nfld f2, 8(a1)\nfld f3, 16(a1)\n"
        "li t0, 0x2000\ncsrc mstatus, t0\nli t0, 0x4000\ncsrs mstatus, t0\n"   /* FS Clean */
        "jalr a0\n"
        "lw a4, 0(sp)\naddi sp, sp, 16\n"
        "fsd f3, 0(a4)\nsw a3, 8(a4)\ncsrr t0, fflags\nsw t0, 12(a4)\ncsrr t0, mstatus\nsw t0, 16(a4)\n"
        "lw t0, 0(s8)\nsw t0, 20(a4)\nlw t0, 4(s8)\nsw t0, 24(a4)\n"
        : "+r"(a0), "+r"(a1), "+r"(a2), "+r"(a4r)
        :
        : "ra", "t0", "t1", "t2", "t5", "t6", "a3", "a5", "s7", "s8", "s9", "s10", "s11", "ft1", "ft2",
          "ft3", "ft4", "memory");
}

/* The run of FP instructions a timer interrupt lands in: f3 += 1 (f1), f4 *= 2 (f2), f5 /= 2 (f2),
   f6 negated, f7 = sqrt(f7), a3 += 1 (fcvt of f1) and += 1 (flt), the RAM word += 1 through FLW, FADD,
   FSW. Once each, every result is known; twice, it differs. */
#define CHAIN_STEP                                                                                   \
    "fadd.s f3, f3, f1\nfmul.d f4, f4, f2\nfdiv.d f5, f5, f2\nfsgnjn.s f6, f6, f6\n"                 \
    "fcvt.w.s t0, f1\nadd a3, a3, t0\nfsqrt.d f7, f7\nflt.s t0, f1, f8\nadd a3, a3, t0\n"           \
    "flw f9, 0(s8)\nfadd.s f9, f9, f1\nfsw f9, 0(s8)\n"
struct chain_out {
    uint64_t f3, f4, f5, f6, f7;
    uint32_t a3, word, fflags;
};
static void __attribute__((noinline)) run_chain(uint32_t *words, struct chain_out *out, uint32_t delay, int irq)
{
    register uint32_t *a2 __asm__("a2") = words;
    register struct chain_out *a4r __asm__("a4") = out;
    register uint32_t a1 __asm__("a1") = delay;
    register uint32_t a0 __asm__("a0") = irq ? 0x80 : 0;
    __asm__ volatile(
        "mv s8, a2\nsw x0, 0(s8)\nli a3, 0\n"
        "li t0, 0x3F800000\nfmv.w.x f1, t0\nfmv.w.x f3, x0\nfmv.w.x f9, x0\n"
        "li t0, 0x40000000\nfmv.w.x f8, t0\nfcvt.d.s f2, f8\nfcvt.d.s f4, f1\nfcvt.d.s f5, f1\n"
        "fmv.w.x f6, t0\nli t0, 0x4F800000\nfmv.w.x f7, t0\nfcvt.d.s f7, f7\n"   /* 2^32 */
        "fmv.x.w x0, f7\ncsrw fflags, x0\n"
        "csrr t1, mhartid\nslli t1, t1, 3\nli t2, 0xF003C080\nadd t1, t1, t2\n"   /* mtimecmp of the hart */
        "li t0, 0xF003C180\nlw t0, 0(t0)\nadd t0, t0, a1\n"
        "csrs mie, a0\nsw t0, 0(t1)\nsw x0, 4(t1)\n"
        CHAIN_STEP CHAIN_STEP CHAIN_STEP CHAIN_STEP
        "fsd f3, 0(a4)\nfsd f4, 8(a4)\nfsd f5, 16(a4)\nfsd f6, 24(a4)\nfsd f7, 32(a4)\n"
        "sw a3, 40(a4)\nlw t0, 0(s8)\nsw t0, 44(a4)\ncsrr t0, fflags\nsw t0, 48(a4)\n"
        : "+r"(a0), "+r"(a1), "+r"(a2), "+r"(a4r)
        :
        : "t0", "t1", "t2", "a3", "s8", "ft1", "ft2", "ft3", "ft4", "ft5", "ft6", "ft7", "fs0", "fs1",
          "memory");
}

static volatile uint32_t failures[4], done[4], ready[4];
static volatile uint32_t go;

static void note(uint32_t hart, const char *what, uint32_t t, uint32_t f, uint32_t p)
{
    failures[hart] = failures[hart] + 1;
    if (hart == 0 && failures[hart] <= 20)
        uart_printf(0, "hart %u: %s behind %s at position %u: %s\n", (unsigned)hart,
                    f < NFPS ? kFpName[f] : "the timer run", t < NTRAPS ? kTrapName[t] : "", (unsigned)p, what);
}

static int same(const struct outcome *a, const struct outcome *b)
{
    return a->f3 == b->f3 && a->a3 == b->a3 && a->fflags == b->fflags && ((a->mstatus ^ b->mstatus) & 0x6000) == 0
           && a->word0 == b->word0 && a->word1 == b->word1;
}

static void table(uint32_t hart)
{
    struct hart_area *area = &areas[hart];
    struct outcome ref[NFPS][NPOS];
    for (uint32_t t = NTRAPS; t-- > 0;)      /* the NOP row first: the outcomes to match */
        for (uint32_t f = 0; f < NFPS; ++f)
            for (uint32_t p = 0; p < NPOS; ++p) {
                const char *code = fp_cases + ((t * NFPS + f) * NPOS + p) * 64;
                struct outcome o;
                area->count = 0;
                area->f3 = 0;
                area->fflags = 0xFF;
                run_case(code, &kOperands[f], area->words, &o);
                if (t == NOP_ROW) {
                    ref[f][p] = o;
                    if (area->count != 0) note(hart, "a trap", t, f, p);
                    continue;
                }
                if (area->count != 1 || area->cause != kCause[t]) {
                    note(hart, "not one trap of the cause", t, f, p);
                    continue;
                }
                if (area->f3 != kOperands[f].f3 || area->a3 != 0x5A5A5A5Au || area->word != 0x11111111u)
                    note(hart, "handler sees its destination changed", t, f, p);
                if (area->fflags != 0) note(hart, "handler sees fflags", t, f, p);
                if (((area->mstatus >> 13) & 3) != 2) note(hart, "handler sees FS not Clean", t, f, p);
                if (!same(&o, &ref[f][p])) note(hart, "outcome differs from once", t, f, p);
            }
    struct chain_out once;
    run_chain(area->words, &once, 0, 0);
    /* That run set the compare to a time already passed: off again, or the interrupt it leaves pending
       would be taken as soon as the first timed run enables it, beside the one that run sets. */
    TIMER(MTIMECMP_HI(hart)) = 0xFFFFFFFFu;
    for (uint32_t d = 0; d < NDELAYS; ++d) {
        struct chain_out o;
        area->count = 0;
        __asm__ volatile("csrsi mstatus, 8");
        run_chain(area->words, &o, d, 1);
        for (int spin = 0; area->count == 0 && spin < 1000; ++spin) { }
        __asm__ volatile("csrci mstatus, 8\n\tli t0, 0x80\n\tcsrc mie, t0" ::: "t0");
        if (area->count != 1 || area->cause != 0x80000007u) note(hart, "not one timer interrupt", NTRAPS, NFPS, d);
        if (o.f3 != once.f3 || o.f4 != once.f4 || o.f5 != once.f5 || o.f6 != once.f6 || o.f7 != once.f7 || o.a3 != once.a3
            || o.word != once.word || o.fflags != once.fflags)
            note(hart, "outcome differs from once", NTRAPS, NFPS, d);
    }
}

static void run_hart(uint32_t hart)
{
    __asm__ volatile("csrw mscratch, %0" :: "r"(&areas[hart]));
    __asm__ volatile("li t0, 0x2000\n\tcsrs mstatus, t0" ::: "t0");  /* FP on */
    ready[hart] = 1;
    while (!go) { }
    table(hart);
    done[hart] = 1;
}

void secondary_main(uint32_t hart)
{
    run_hart(hart);
    for (;;) { }
}

int main(void)
{
    uart_init(0, 2);
    if ((uint32_t)(fp_cases_end - fp_cases) != NTRAPS * NFPS * NPOS * 64) return 2;
    TIMER(MTIMECMP_HI(0)) = 0xFFFFFFFFu;
    for (uint32_t h = 1; h < 4; ++h) TIMER(MTIMECMP_HI(h)) = 0xFFFFFFFFu;
    TIMER(MTIME_CFG) = MTIME_CFG_EN;
    DEV1(HART_START(1)) = GUARD_BYTE;
    DEV1(HART_START(2)) = GUARD_BYTE;
    DEV1(HART_START(3)) = GUARD_BYTE;
    while (!ready[1] || !ready[2] || !ready[3]) { }
    go = 1;
    run_hart(0);
    while (!done[1] || !done[2] || !done[3]) { }
    uint32_t total = failures[0] + failures[1] + failures[2] + failures[3];
    if (total) uart_printf(0, "%u failing cases (harts: %u %u %u %u)\n", (unsigned)total, (unsigned)failures[0],
                           (unsigned)failures[1], (unsigned)failures[2], (unsigned)failures[3]);
    return total ? 1 : 0;
}
