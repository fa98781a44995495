/* A floating-point result in flight when a trap is taken, FENCE.I right after FENCE.I, and an FP
   store or FMV.X.W right after the FMV.W.X that writes its source.
   An FP operation sent to the FPU belongs to an instruction that has retired: an ECALL or an
   illegal instruction right behind it, with FP instructions after the handler's MRET, must leave
   its result in its destination and its flags (and no others) in fflags. Then two and three
   FENCE.I in a row must run on. Built twice: as the start-up code leaves the caches (data cache on)
   and, with DCACHE_OFF, with the data cache turned off first. Exit code 0 when every check holds,
   else the number of the first failing check; every failing check is also named on UART 0. */
#include <stdint.h>

#include "print.h"

#define DEV7(off) (*(volatile uint32_t *)(0xF0070000u + (off)))

volatile uint32_t trap_count;
volatile uint32_t last_cause;

void __attribute__((interrupt("machine"))) trap_entry(void)
{
    uint32_t cause, epc;
    __asm__ volatile("csrr %0, mcause\n\tcsrr %1, mepc" : "=r"(cause), "=r"(epc));
    last_cause = cause;
    trap_count = trap_count + 1;
    __asm__ volatile("csrw mepc, %0" :: "r"(epc + 4));  /* step over the trapping instruction */
}

static int first_failure;

static void failed(int n, uint32_t got, uint32_t want)
{
    if (!first_failure) first_failure = n;
    uart_printf(0, "check %d failed: %x, expected %x (traps %u, last mcause %x)\n", n, got, want, trap_count,
                last_cause);
}

#define CHECK_EQ(got, want) do { ++n; if ((uint32_t)(got) != (uint32_t)(want)) failed(n, (got), (want)); } while (0)

/* Operands: 84.0f, -3.0f, 36.0f, 2.0f, 1.0, 3.0 (the doubles as two words each). */
static volatile uint32_t in[8] __attribute__((aligned(8))) = {0x42A80000u, 0xC0400000u, 0x42100000u, 0x40000000u,
                                                              0x00000000u, 0x3FF00000u, 0x00000000u, 0x40080000u};
static volatile uint32_t out[8] __attribute__((aligned(8)));
static volatile uint64_t regs[32];

static uint32_t read_fflags(void)
{
    uint32_t f;
    __asm__ volatile("csrr %0, fflags" : "=r"(f));
    return f;
}

/* Each sequence: an FP operation, at once (or two instructions later) a trap, then after the
   handler an FP instruction. Before it the destinations are cleared and fflags too; after it the
   results are stored (which waits for them) and fflags is read. */
static void fp_result_across_trap(void)
{
    int n = 0;
    uint32_t traps;

    /* A division in flight at an illegal instruction, an FP add after the handler. */
    traps = trap_count;
    __asm__ volatile("csrw fflags, zero\n\tflw f16, 0(%0)\n\tflw f25, 4(%0)\n\t"
                     "fmv.w.x f31, zero\n\tfmv.w.x f6, zero\n\t.rept 4\n\tnop\n\t.endr\n\t"
                     "fdiv.s f31, f16, f25, rdn\n\t.word 0\n\tfadd.s f6, f16, f16\n\t"
                     "fsw f31, 0(%1)\n\tfsw f6, 4(%1)"
                     :: "r"(in), "r"(out) : "f16", "f25", "f31", "f6", "memory");
    CHECK_EQ(out[0], 0xC1E00000u);   /* 1: -28.0 */
    CHECK_EQ(out[1], 0x43280000u);   /* 168.0 */
    CHECK_EQ(read_fflags(), 0);
    CHECK_EQ(trap_count - traps, 1);
    CHECK_EQ(last_cause, 2);

    /* An add in flight at an ECALL, a max after the handler. */
    traps = trap_count;
    __asm__ volatile("csrw fflags, zero\n\tflw f31, 0(%0)\n\tflw f24, 4(%0)\n\tflw f22, 8(%0)\n\t"
                     "fmv.w.x f20, zero\n\tfmv.w.x f15, zero\n\t.rept 4\n\tnop\n\t.endr\n\t"
                     "fadd.s f20, f31, f24, rmm\n\tecall\n\tfmax.s f15, f24, f22\n\t"
                     "fsw f20, 0(%1)\n\tfsw f15, 4(%1)"
                     :: "r"(in), "r"(out) : "f31", "f24", "f22", "f20", "f15", "memory");
    CHECK_EQ(out[0], 0x42A20000u);   /* 6: 81.0 */
    CHECK_EQ(out[1], 0x42100000u);   /* 36.0 */
    CHECK_EQ(read_fflags(), 0);
    CHECK_EQ(trap_count - traps, 1);
    CHECK_EQ(last_cause, 11);

    /* A square root in flight, two integer instructions, then the trap; a load and a conversion after. */
    __asm__ volatile("csrw fflags, zero\n\tflw f17, 8(%0)\n\tfmv.w.x f15, zero\n\tfmv.w.x f9, zero\n\t"
                     ".rept 4\n\tnop\n\t.endr\n\t"
                     "fsqrt.s f15, f17, rdn\n\tadd t0, t0, t1\n\tslt t1, t0, t1\n\t.word 0\n\t"
                     "flw f11, 12(%0)\n\tfcvt.d.s f9, f11\n\t"
                     "fsw f15, 0(%1)\n\tfsd f9, 8(%1)"
                     :: "r"(in), "r"(out) : "f17", "f15", "f11", "f9", "t0", "t1", "memory");
    CHECK_EQ(out[0], 0x40C00000u);   /* 11: 6.0 */
    CHECK_EQ(out[3], 0x40000000u);   /* 2.0 as a double, high word */
    CHECK_EQ(read_fflags(), 0);

    /* A sign injection in flight at an illegal instruction, a multiplication after. */
    __asm__ volatile("csrw fflags, zero\n\tflw f17, 8(%0)\n\tfmv.w.x f24, zero\n\tfmv.w.x f8, zero\n\t"
                     ".rept 4\n\tnop\n\t.endr\n\t"
                     "fsgnjn.s f24, f17, f17\n\t.word 0\n\tadd t0, t0, t1\n\tflw f11, 12(%0)\n\tflw f12, 0(%0)\n\t"
                     "fmul.s f8, f11, f12\n\t"
                     "fsw f24, 0(%1)\n\tfsw f8, 4(%1)"
                     :: "r"(in), "r"(out) : "f17", "f24", "f11", "f12", "f8", "t0", "memory");
    CHECK_EQ(out[0], 0xC2100000u);   /* 14: -36.0 */
    CHECK_EQ(out[1], 0x43280000u);   /* 168.0 */

    /* A conversion in flight at an illegal instruction, a fused multiply-add after. */
    __asm__ volatile("csrw fflags, zero\n\tflw f29, 12(%0)\n\tflw f1, 4(%0)\n\tfmv.w.x f2, zero\n\t"
                     ".rept 4\n\tnop\n\t.endr\n\t"
                     "fcvt.d.s f29, f29\n\t.word 0xffffffff\n\tfmadd.s f2, f1, f1, f1\n\t"
                     "fsd f29, 0(%1)\n\tfsw f2, 8(%1)"
                     :: "r"(in), "r"(out) : "f29", "f1", "f2", "memory");
    CHECK_EQ(out[0], 0);             /* 16: 2.0 as a double */
    CHECK_EQ(out[1], 0x40000000u);
    CHECK_EQ(out[2], 0x40C00000u);   /* -3 * -3 + -3 = 6.0 */

    /* The flags side: an inexact double division in flight at an ECALL, then a sign injection of
       its result and a read of fcsr. Only NX may be set. */
    uint32_t fcsr;
    __asm__ volatile("csrw fcsr, zero\n\tfld f17, 16(%1)\n\tfld f26, 24(%1)\n\tfcvt.d.w f3, zero\n\t"
                     ".rept 4\n\tnop\n\t.endr\n\t"
                     "fdiv.d f3, f17, f26, rne\n\tecall\n\tfsgnj.d f3, f3, f3\n\tfsd f3, 0(%2)\n\t"
                     ".rept 8\n\tnop\n\t.endr\n\tcsrr %0, fcsr"
                     : "=r"(fcsr) : "r"(in), "r"(out) : "f17", "f26", "f3", "memory");
    CHECK_EQ(out[0], 0x55555555u);   /* 19: 1/3 */
    CHECK_EQ(out[1], 0x3FD55555u);
    CHECK_EQ(fcsr, 0x01);
}

/* The whole register file through runs of sign injections with a trap after each run. */
#define FSGNJ_RUN                                                                                          \
    "fsgnj.d f0, f0, f0\n\tfsgnj.d f1, f1, f1\n\tfsgnj.d f2, f2, f2\n\tfsgnj.d f3, f3, f3\n\t"             \
    "fsgnj.d f4, f4, f4\n\tfsgnj.d f5, f5, f5\n\tfsgnj.d f6, f6, f6\n\tfsgnj.d f7, f7, f7\n\t"             \
    "fsgnj.d f8, f8, f8\n\tfsgnj.d f9, f9, f9\n\tfsgnj.d f10, f10, f10\n\tfsgnj.d f11, f11, f11\n\t"       \
    "fsgnj.d f12, f12, f12\n\tfsgnj.d f13, f13, f13\n\tfsgnj.d f14, f14, f14\n\tfsgnj.d f15, f15, f15\n\t" \
    "fsgnj.d f16, f16, f16\n\tfsgnj.d f17, f17, f17\n\tfsgnj.d f18, f18, f18\n\tfsgnj.d f19, f19, f19\n\t" \
    "fsgnj.d f20, f20, f20\n\tfsgnj.d f21, f21, f21\n\tfsgnj.d f22, f22, f22\n\tfsgnj.d f23, f23, f23\n\t" \
    "fsgnj.d f24, f24, f24\n\tfsgnj.d f25, f25, f25\n\tfsgnj.d f26, f26, f26\n\tfsgnj.d f27, f27, f27\n\t" \
    "fsgnj.d f28, f28, f28\n\tfsgnj.d f29, f29, f29\n\tfsgnj.d f30, f30, f30\n\tfsgnj.d f31, f31, f31\n\t"
#define EACH_FREG(op)                                                                                     \
    op " f0, 0(%0)\n\t" op " f1, 8(%0)\n\t" op " f2, 16(%0)\n\t" op " f3, 24(%0)\n\t" op " f4, 32(%0)\n\t"    \
    op " f5, 40(%0)\n\t" op " f6, 48(%0)\n\t" op " f7, 56(%0)\n\t" op " f8, 64(%0)\n\t" op " f9, 72(%0)\n\t"   \
    op " f10, 80(%0)\n\t" op " f11, 88(%0)\n\t" op " f12, 96(%0)\n\t" op " f13, 104(%0)\n\t"                  \
    op " f14, 112(%0)\n\t" op " f15, 120(%0)\n\t" op " f16, 128(%0)\n\t" op " f17, 136(%0)\n\t"               \
    op " f18, 144(%0)\n\t" op " f19, 152(%0)\n\t" op " f20, 160(%0)\n\t" op " f21, 168(%0)\n\t"               \
    op " f22, 176(%0)\n\t" op " f23, 184(%0)\n\t" op " f24, 192(%0)\n\t" op " f25, 200(%0)\n\t"               \
    op " f26, 208(%0)\n\t" op " f27, 216(%0)\n\t" op " f28, 224(%0)\n\t" op " f29, 232(%0)\n\t"               \
    op " f30, 240(%0)\n\t" op " f31, 248(%0)\n\t"

static void sign_injections_across_traps(void)
{
    int n = 100;
    for (int i = 0; i < 32; ++i) regs[i] = 0x4000000000000000ull | ((uint64_t)(i + 1) << 36) | (uint32_t)(i * 3 + 1);
    __asm__ volatile("csrw fflags, zero\n\t" EACH_FREG("fld") FSGNJ_RUN "ecall\n\t" FSGNJ_RUN ".word 0\n\t"
                     EACH_FREG("fsd")
                     :: "r"(regs) : "f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
                       "f13", "f14", "f15", "f16", "f17", "f18", "f19", "f20", "f21", "f22", "f23", "f24", "f25",
                       "f26", "f27", "f28", "f29", "f30", "f31", "memory");
    for (int i = 0; i < 32; ++i) {
        const uint64_t want = 0x4000000000000000ull | ((uint64_t)(i + 1) << 36) | (uint32_t)(i * 3 + 1);
        CHECK_EQ(regs[i] >> 32, want >> 32);   /* 101.. */
        CHECK_EQ(regs[i], want);
    }
    CHECK_EQ(read_fflags(), 0);
}

/* FENCE.I right after FENCE.I, two and three in a row: the hart runs on. */
static void fence_i_runs(void)
{
    int n = 200;
    uint32_t a = 0;
    __asm__ volatile("fence.i\n\tfence.i\n\taddi %0, %0, 1" : "+r"(a) :: "memory");
    CHECK_EQ(a, 1);   /* 201 */
    __asm__ volatile("fence.i\n\tfence.i\n\tfence.i\n\taddi %0, %0, 1\n\tfence.i\n\tfence.i" : "+r"(a) :: "memory");
    CHECK_EQ(a, 2);
}

/* An FP store, and an FMV.X.W, right after the FMV.W.X that writes their source register: each
   waits for the moved word (single and double stores; the double's high word is the boxing's all
   ones). */
static void store_after_move(void)
{
    int n = 300;
    const uint32_t word = 0x3F800001u;
    __asm__ volatile("fmv.w.x f7, zero\n\tfsd f7, 0(%0)\n\tfsw f7, 8(%0)\n\t.rept 4\n\tnop\n\t.endr\n\t"
                     "fmv.w.x f7, %1\n\tfsd f7, 0(%0)\n\t"
                     "fmv.w.x f8, %1\n\tfsw f8, 8(%0)"
                     :: "r"(out), "r"(word) : "f7", "f8", "memory");
    CHECK_EQ(out[0], word);          /* 301 */
    CHECK_EQ(out[1], 0xFFFFFFFFu);
    CHECK_EQ(out[2], word);
    uint32_t back;
    __asm__ volatile("fmv.w.x f9, zero\n\t.rept 4\n\tnop\n\t.endr\n\tfmv.w.x f9, %1\n\tfmv.x.w %0, f9"
                     : "=r"(back) : "r"(word) : "f9");
    CHECK_EQ(back, word);            /* 304: FMV.X.W right after the FMV.W.X */
}

int main(void)
{
#ifdef DCACHE_OFF
    DEV7(0x2000) = 0;
#endif
    uart_init(0, 4);
    __asm__ volatile("li t0, 0x2000\n\tcsrs mstatus, t0\n\tcsrw fcsr, zero" ::: "t0");   /* FS: initial */
    fp_result_across_trap();
    sign_injections_across_traps();
    fence_i_runs();
    store_after_move();
    if (first_failure) uart_flush(0);   /* "transmit done" comes only after a frame was sent */
    return first_failure;
}
