/* mstatus.FS at a trap taken while an FDIV or FSQRT is in flight: the operation completes (its result
   reaches its register, its flags fflags) and FS turns Dirty in the clock its result comes back, not
   at the trap, which does not wait for it. FDIV.S, FSQRT.S, FDIV.D and FSQRT.D (inexact), FS set
   Clean before, then at once an ECALL, an illegal instruction or a load past the data RAM (and
   NOPs): the handler's first instruction reads FS Clean (for the load fault, whose answer takes
   longer, behind the binary64 ones only); behind `fmv.x.w x0, f0` (which waits for the operation) it reads FS Dirty and fflags NX;
   after the return the result is the quotient or root. A core-local timer interrupt at each of 24
   delays around an FDIV.D: behind the FMV the handler reads FS Dirty and NX when the interrupt came
   after the FDIV, FS Clean and no flag when it came before. Exit code 0 when every check holds, else the number of the first failing check;
   each failing check is named on UART 0. */
#include <stdint.h>

#include "chip.h"
#include "print.h"
#include "uart.h"

#define TIMER(off) REG32(SYS_BASE + (off))

struct seen {
    uint32_t t1, t2;           /* 0, 4: the handler's saves */
    uint32_t first, waited;    /* 8, 12: mstatus at the handler's first instruction, behind the FMV */
    uint32_t fflags, count;    /* 16, 20 */
    uint32_t epc;              /* 24 */
};
static struct seen seen __attribute__((aligned(64)));

__asm__(".section .text\n.balign 4\n.globl trap_entry\ntrap_entry:\n"
        "csrrw t0, mscratch, t0\n"
        "sw t1, 0(t0)\n"
        "csrr t1, mstatus\nsw t1, 8(t0)\n"
        "fmv.x.w x0, f0\n"
        "csrr t1, mstatus\nsw t1, 12(t0)\ncsrr t1, fflags\nsw t1, 16(t0)\n"
        "sw t2, 4(t0)\n"
        "lw t1, 20(t0)\naddi t1, t1, 1\nsw t1, 20(t0)\n"
        "csrr t1, mepc\nsw t1, 24(t0)\n"
        "csrr t2, mcause\nbltz t2, 1f\n"
        "addi t1, t1, 4\ncsrw mepc, t1\nj 2f\n"
        "1: li t1, 0xF003C084\nli t2, -1\nsw t2, 0(t1)\n"      /* the timer: compare out of reach */
        "2: lw t1, 0(t0)\nlw t2, 4(t0)\ncsrrw t0, mscratch, t0\nmret\n");

/* FS Clean, fflags 0, f1 / f2 (or sqrt f1) into f3, then the trapping instruction at once. */
#define RUN(name, op, trap)                                                                          \
    static uint64_t name(uint64_t a, uint64_t b)                                                     \
    {                                                                                                \
        uint64_t r;                                                                                  \
        __asm__ volatile("fld f1, %1\n\tfld f2, %2\n\tfmv.x.w x0, f2\n\tcsrw fflags, x0\n\t"         \
                         "li t0, 0x2000\n\tcsrc mstatus, t0\n\tli t0, 0x4000\n\tcsrs mstatus, t0\n\t"  \
                         "li t1, 0x40400000\n\t" op "\n\t" trap "\n\tnop\n\tnop\n\tnop\n\tfsd f3, %0"                      \
                         : "=m"(r) : "m"(a), "m"(b) : "t0", "t1", "a4", "ft1", "ft2", "ft3", "memory"); \
        return r;                                                                                    \
    }
#define OPS(X, trap, t)                                                                              \
    X(t##_divs, "fdiv.s f3, f1, f2", trap) X(t##_sqrts, "fsqrt.s f3, f1", trap)                      \
    X(t##_divd, "fdiv.d f3, f1, f2", trap) X(t##_sqrtd, "fsqrt.d f3, f1", trap)
OPS(RUN, "ecall", ecall)
OPS(RUN, ".word 0", illegal)
OPS(RUN, "lw a4, 0(t1)", fault)

typedef uint64_t (*run_fn)(uint64_t, uint64_t);
static const run_fn kRuns[3][4] = {{ecall_divs, ecall_sqrts, ecall_divd, ecall_sqrtd},
                                   {illegal_divs, illegal_sqrts, illegal_divd, illegal_sqrtd},
                                   {fault_divs, fault_sqrts, fault_divd, fault_sqrtd}};
static const char *const kTrap[3] = {"ecall", "illegal", "load fault"};
static const char *const kOp[4] = {"fdiv.s", "fsqrt.s", "fdiv.d", "fsqrt.d"};
#define S(bits) (0xFFFFFFFF00000000ull | (bits))
/* Operands (1 / 3, sqrt 2) and results, NaN-boxed for the single ones. */
static const uint64_t kA[4] = {S(0x3F800000), S(0x40000000), 0x3FF0000000000000ull, 0x4000000000000000ull};
static const uint64_t kB[4] = {S(0x40400000), S(0x3F800000), 0x4008000000000000ull, 0x3FF0000000000000ull};
static const uint64_t kR[4] = {S(0x3EAAAAAB), S(0x3FB504F3), 0x3FD5555555555555ull, 0x3FF6A09E667F3BCDull};

extern const char fdiv_at[];
static int first_failure;
static void check(int n, int ok, const char *what, const char *trap, const char *op)
{
    if (ok) return;
    if (!first_failure) first_failure = n;
    uart_printf(0, "check %d: %s behind %s: %s\n", n, trap, op, what);
}

static uint32_t fs(uint32_t mstatus) { return (mstatus >> 13) & 3; }

int main(void)
{
    uart_init(0, 2);
    __asm__ volatile("csrw mscratch, %0" :: "r"(&seen));
    __asm__ volatile("ecall" ::: "memory");   /* the handler's code into the instruction cache */
    for (int t = 0; t < 3; ++t)
        for (int o = 0; o < 4; ++o) {
            const int n = 1 + (t * 4 + o) * 4;
            seen.count = 0;
            const uint64_t r = kRuns[t][o](kA[o], kB[o]);
            check(n, seen.count == 1, "one trap", kTrap[t], kOp[o]);
            /* (a load fault is answered late: a binary32 operation may have ended by then) */
            check(n + 1, (t == 2 && o < 2) || fs(seen.first) == 2, "FS Clean at the handler's first instruction",
                  kTrap[t], kOp[o]);
            check(n + 2, fs(seen.waited) == 3 && seen.fflags == 1, "FS Dirty and NX behind the FMV", kTrap[t], kOp[o]);
            check(n + 3, r == kR[o], "the result", kTrap[t], kOp[o]);
        }
    /* The timer interrupt at 24 delays behind an FDIV.D. */
    TIMER(MTIMECMP_HI(0)) = 0xFFFFFFFFu;
    TIMER(MTIME_CFG) = MTIME_CFG_EN;
    for (uint32_t d = 0; d < 24; ++d) {
        const int n = 49 + 2 * (int)d;
        uint64_t r;
        seen.count = 0;
        __asm__ volatile("fld f1, %1\n\tfld f2, %2\n\tfmv.x.w x0, f2\n\tcsrw fflags, x0\n\t"
                         "li t0, 0x2000\n\tcsrc mstatus, t0\n\tli t0, 0x4000\n\tcsrs mstatus, t0\n\t"
                         "li t0, 0x80\n\tcsrs mie, t0\n\tcsrsi mstatus, 8\n\t"
                         "li t1, 0xF003C180\n\tlw t0, 0(t1)\n\tadd t0, t0, %3\n\tli t1, 0xF003C080\n\t"
                         "sw t0, 0(t1)\n\tsw x0, 4(t1)\n\t"
                         ".globl fdiv_at\nfdiv_at:\n\tfdiv.d f3, f1, f2\n\t"
                         "nop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\t"
                         "nop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\tnop\n\t"
                         "fsd f3, %0"
                         : "=m"(r) : "m"(kA[2]), "m"(kB[2]), "r"(d) : "t0", "t1", "ft1", "ft2", "ft3", "memory");
        for (int spin = 0; seen.count == 0 && spin < 1000; ++spin) { }
        __asm__ volatile("csrci mstatus, 8\n\tli t0, 0x80\n\tcsrc mie, t0" ::: "t0");
        check(n, seen.count == 1, "one timer interrupt", "interrupt", "fdiv.d");
        /* (an interrupt taken before the FDIV left: nothing in flight, FS still Clean) */
        const int before = seen.epc <= (uint32_t)fdiv_at;
        check(n + 1, r == kR[2] && (before ? fs(seen.waited) == 2 && seen.fflags == 0
                                           : fs(seen.waited) == 3 && seen.fflags == 1),
              "FS and fflags behind the FMV, the result", "interrupt", "fdiv.d");
    }
    return first_failure;
}
