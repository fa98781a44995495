/* Fused multiply-add with its third source (the addend) read from the register file: FMADD, FMSUB,
   FNMADD and FNMSUB in both formats with every source written long before; then FMADD with the
   addend's register written 0 to 6 instructions before it by an integer move, a load or an FPU
   operation (forwarded, waited for or read from the register file); then two fused operations in
   a row. The operands are 1.5, 2.0 and 0.25 (an addend that differs from the second factor), so an
   addend taken from the wrong register shows. Exit code 0 when every check holds, else the number
   of the first failing check. */
#include <stdint.h>

#define A_S 0x3FC00000u /* 1.5 */
#define B_S 0x40000000u /* 2.0 */
#define C_S 0x3E800000u /* 0.25 */
#define A_D 0x3FF8000000000000ull
#define B_D 0x4000000000000000ull
#define C_D 0x3FD0000000000000ull

static volatile uint32_t s_mem[3] = {A_S, B_S, C_S};
static volatile uint64_t d_mem[3] = {A_D, B_D, C_D};

#define NOPS(n) ".rept " #n "\n\tnop\n\t.endr\n\t"

/* Single precision: fa0 = a, fa1 = b, fa4 = c; the producer writes fa2 (the addend), n instructions
   pass, then the fused operation fa3 = op(fa0, fa1, fa2). */
#define FMA_S(name, insn, producer, n)                                                              \
    static uint32_t name(void)                                                                      \
    {                                                                                               \
        uint32_t r;                                                                                 \
        __asm__ volatile("flw fa0, 0(%1)\n\tflw fa1, 4(%1)\n\tflw fa4, 8(%1)\n\t" NOPS(8)           \
                         producer "\n\t" NOPS(n) insn " fa3, fa0, fa1, fa2\n\tfmv.x.w %0, fa3"      \
                         : "=r"(r)                                                                  \
                         : "r"(s_mem), "r"(C_S)                                                     \
                         : "fa0", "fa1", "fa2", "fa3", "fa4", "memory");                            \
        return r;                                                                                   \
    }
#define FROM_INT_S "fmv.w.x fa2, %2"
#define FROM_LOAD_S "flw fa2, 8(%1)"
#define FROM_FPU_S "fsgnj.s fa2, fa4, fa4"

/* Double precision, the same shape; the result returns through memory. */
#define FMA_D(name, insn, producer, n)                                                              \
    static uint64_t name(void)                                                                      \
    {                                                                                               \
        volatile uint64_t r;                                                                        \
        __asm__ volatile("fld fa0, 0(%1)\n\tfld fa1, 8(%1)\n\tfld fa4, 16(%1)\n\t" NOPS(8)          \
                         producer "\n\t" NOPS(n) insn " fa3, fa0, fa1, fa2\n\tfsd fa3, 0(%0)"       \
                         :                                                                          \
                         : "r"(&r), "r"(d_mem)                                                      \
                         : "fa0", "fa1", "fa2", "fa3", "fa4", "memory");                            \
        return r;                                                                                   \
    }
#define FROM_LOAD_D "fld fa2, 16(%1)"
#define FROM_FPU_D "fsgnj.d fa2, fa4, fa4"

/* Every source long in the register file. */
FMA_S(madd_s, "fmadd.s", FROM_INT_S, 8)
FMA_S(msub_s, "fmsub.s", FROM_INT_S, 8)
FMA_S(nmadd_s, "fnmadd.s", FROM_INT_S, 8)
FMA_S(nmsub_s, "fnmsub.s", FROM_INT_S, 8)
FMA_D(madd_d, "fmadd.d", FROM_LOAD_D, 8)
FMA_D(msub_d, "fmsub.d", FROM_LOAD_D, 8)
FMA_D(nmadd_d, "fnmadd.d", FROM_LOAD_D, 8)
FMA_D(nmsub_d, "fnmsub.d", FROM_LOAD_D, 8)

/* The addend's producer close before. */
FMA_S(int0, "fmadd.s", FROM_INT_S, 0)
FMA_S(int1, "fmadd.s", FROM_INT_S, 1)
FMA_S(int2, "fmadd.s", FROM_INT_S, 2)
FMA_S(int3, "fmadd.s", FROM_INT_S, 3)
FMA_S(int4, "fmadd.s", FROM_INT_S, 4)
FMA_S(int6, "fmadd.s", FROM_INT_S, 6)
FMA_S(load0, "fmadd.s", FROM_LOAD_S, 0)
FMA_S(load1, "fmadd.s", FROM_LOAD_S, 1)
FMA_S(load2, "fmadd.s", FROM_LOAD_S, 2)
FMA_S(load3, "fmadd.s", FROM_LOAD_S, 3)
FMA_S(load4, "fmadd.s", FROM_LOAD_S, 4)
FMA_S(load6, "fmadd.s", FROM_LOAD_S, 6)
FMA_S(fpu0, "fmadd.s", FROM_FPU_S, 0)
FMA_S(fpu1, "fmadd.s", FROM_FPU_S, 1)
FMA_S(fpu2, "fmadd.s", FROM_FPU_S, 2)
FMA_S(fpu3, "fmadd.s", FROM_FPU_S, 3)
FMA_S(fpu4, "fmadd.s", FROM_FPU_S, 4)
FMA_S(fpu6, "fmadd.s", FROM_FPU_S, 6)
FMA_D(dload0, "fmadd.d", FROM_LOAD_D, 0)
FMA_D(dload1, "fmadd.d", FROM_LOAD_D, 1)
FMA_D(dload2, "fmadd.d", FROM_LOAD_D, 2)
FMA_D(dload4, "fmadd.d", FROM_LOAD_D, 4)
FMA_D(dfpu0, "fmadd.d", FROM_FPU_D, 0)
FMA_D(dfpu1, "fmadd.d", FROM_FPU_D, 1)
FMA_D(dfpu2, "fmadd.d", FROM_FPU_D, 2)
FMA_D(dfpu4, "fmadd.d", FROM_FPU_D, 4)

/* Two fused operations in a row: the second's addend from the register file (1.5 x 2 - 1 = 2), or
   the first's result (1.5 x 2 + 3.25 = 6.25). */
static uint32_t pair(int chained)
{
    uint32_t r;
    if (chained) {
        __asm__ volatile("flw fa0, 0(%1)\n\tflw fa1, 4(%1)\n\tflw fa2, 8(%1)\n\t" NOPS(8)
                         "fmadd.s fa3, fa0, fa1, fa2\n\tfmadd.s fa5, fa0, fa1, fa3\n\tfmv.x.w %0, fa5"
                         : "=r"(r) : "r"(s_mem) : "fa0", "fa1", "fa2", "fa3", "fa5", "memory");
    } else {
        __asm__ volatile("flw fa0, 0(%1)\n\tflw fa1, 4(%1)\n\tflw fa2, 8(%1)\n\tfmv.w.x fa4, %2\n\t" NOPS(8)
                         "fmadd.s fa3, fa0, fa1, fa2\n\tfmsub.s fa5, fa0, fa1, fa4\n\tfmv.x.w %0, fa5"
                         : "=r"(r) : "r"(s_mem), "r"(0x3F800000u) : "fa0", "fa1", "fa2", "fa3", "fa4", "fa5", "memory");
    }
    return r;
}

typedef uint32_t (*SingleCase)(void);
typedef uint64_t (*DoubleCase)(void);

int main(void)
{
    __asm__ volatile("li t0, 0x2000\n\tcsrs mstatus, t0" ::: "t0"); /* FS: initial */
    int n = 0;

    static const struct { SingleCase f; uint32_t want; } singles[] = {
        {madd_s, 0x40500000u},  /* 1.5 x 2 + 0.25 = 3.25 */
        {msub_s, 0x40300000u},  /* 2.75 */
        {nmadd_s, 0xC0500000u}, /* -3.25 */
        {nmsub_s, 0xC0300000u}, /* -2.75 */
    };
    for (unsigned i = 0; i < sizeof singles / sizeof singles[0]; ++i) {
        ++n;
        if (singles[i].f() != singles[i].want) return n;
    }
    static const struct { DoubleCase f; uint64_t want; } doubles[] = {
        {madd_d, 0x400A000000000000ull},  {msub_d, 0x4006000000000000ull},
        {nmadd_d, 0xC00A000000000000ull}, {nmsub_d, 0xC006000000000000ull},
    };
    for (unsigned i = 0; i < sizeof doubles / sizeof doubles[0]; ++i) {
        ++n;
        if (doubles[i].f() != doubles[i].want) return n;
    }
    static const SingleCase near_s[] = {int0,  int1,  int2,  int3,  int4,  int6,  load0, load1, load2,
                                        load3, load4, load6, fpu0,  fpu1,  fpu2,  fpu3,  fpu4,  fpu6};
    for (unsigned i = 0; i < sizeof near_s / sizeof near_s[0]; ++i) {
        ++n;
        if (near_s[i]() != 0x40500000u) return n;
    }
    static const DoubleCase near_d[] = {dload0, dload1, dload2, dload4, dfpu0, dfpu1, dfpu2, dfpu4};
    for (unsigned i = 0; i < sizeof near_d / sizeof near_d[0]; ++i) {
        ++n;
        if (near_d[i]() != 0x400A000000000000ull) return n;
    }
    ++n;
    if (pair(0) != 0x40000000u) return n;
    ++n;
    if (pair(1) != 0x40C80000u) return n;
    return 0;
}
