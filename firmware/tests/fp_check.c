/* Floating-point checksum: single and double add, multiply, divide, square root, fused multiply-add,
   conversions and compares on exactly representable cases, each result's bit pattern checked against
   the value worked out by hand; then the accrued flags of one inexact division and one invalid square
   root. Exit code 0 when every check holds, else the number of the first failing check. */
#include <stdint.h>

static volatile uint32_t s_in[8] = {
    0x3FC00000, /* 0: 1.5 */  0x40100000, /* 1: 2.25 */ 0x40F00000, /* 2: 7.5 */ 0x40200000, /* 3: 2.5 */
    0x40C80000, /* 4: 6.25 */ 0x3E800000, /* 5: 0.25 */ 0x3F800000, /* 6: 1.0 */ 0x40400000, /* 7: 3.0 */
};
static volatile uint64_t d_in[6] = {
    0x3FF8000000000000ull, /* 1.5 */ 0x4002000000000000ull, /* 2.25 */ 0x401E000000000000ull, /* 7.5 */
    0x4004000000000000ull, /* 2.5 */ 0x4019000000000000ull, /* 6.25 */ 0x3FD0000000000000ull, /* 0.25 */
};

static float fs(int i) { uint32_t b = s_in[i]; float f; __builtin_memcpy(&f, &b, 4); return f; }
static double fd(int i) { uint64_t b = d_in[i]; double d; __builtin_memcpy(&d, &b, 8); return d; }
static uint32_t bs(float f) { uint32_t b; __builtin_memcpy(&b, &f, 4); return b; }
static uint64_t bd(double d) { uint64_t b; __builtin_memcpy(&b, &d, 8); return b; }

#define OP2(insn, T, a, b) ({ T r_; __asm__ volatile(insn " %0, %1, %2" : "=f"(r_) : "f"(a), "f"(b)); r_; })
#define OP1(insn, T, a) ({ T r_; __asm__ volatile(insn " %0, %1" : "=f"(r_) : "f"(a)); r_; })
#define OP3(insn, T, a, b, c) \
    ({ T r_; __asm__ volatile(insn " %0, %1, %2, %3" : "=f"(r_) : "f"(a), "f"(b), "f"(c)); r_; })
#define CMP(insn, a, b) ({ int r_; __asm__ volatile(insn " %0, %1, %2" : "=r"(r_) : "f"(a), "f"(b)); r_; })

static void settle(void)
{
    for (volatile int i = 0; i < 20; ++i) { }
}

#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

int main(void)
{
    int n = 0;
    __asm__ volatile("li t0, 0x2000\n\tcsrs mstatus, t0\n\tcsrw fcsr, zero" ::: "t0");   /* FS: initial */

    /* Single precision. */
    CHECK(bs(OP2("fadd.s", float, fs(0), fs(1))) == 0x40700000);          /* 3.75 */
    CHECK(bs(OP2("fsub.s", float, fs(1), fs(0))) == 0x3F400000);          /* 0.75 */
    CHECK(bs(OP2("fmul.s", float, fs(0), fs(1))) == 0x40580000);          /* 3.375 */
    CHECK(bs(OP2("fdiv.s", float, fs(2), fs(3))) == 0x40400000);          /* 3.0 */
    CHECK(bs(OP1("fsqrt.s", float, fs(4))) == 0x40200000);                /* 2.5 */
    CHECK(bs(OP3("fmadd.s", float, fs(0), fs(1), fs(5))) == 0x40680000);  /* 3.625 */
    CHECK(bs(OP3("fnmsub.s", float, fs(0), fs(1), fs(5))) == 0xC0480000); /* -(3.375) + 0.25 = -3.125 */
    CHECK(bs(OP2("fmin.s", float, fs(0), fs(1))) == 0x3FC00000);
    CHECK(bs(OP2("fsgnjn.s", float, fs(0), fs(0))) == 0xBFC00000);
    {
        int w;
        __asm__ volatile("fcvt.w.s %0, %1, rtz" : "=r"(w) : "f"(OP2("fsgnjn.s", float, fs(7), fs(7))));
        CHECK(w == -3);
        float f;
        __asm__ volatile("fcvt.s.w %0, %1" : "=f"(f) : "r"(-7));
        CHECK(bs(f) == 0xC0E00000);
        uint32_t u;
        __asm__ volatile("fcvt.wu.s %0, %1" : "=r"(u) : "f"(OP2("fadd.s", float, fs(2), fs(3))));
        CHECK(u == 10);
    }
    CHECK(CMP("flt.s", fs(0), fs(1)) == 1);
    CHECK(CMP("flt.s", fs(1), fs(0)) == 0);
    CHECK(CMP("feq.s", fs(3), fs(3)) == 1);
    CHECK(CMP("fle.s", fs(1), fs(1)) == 1);

    /* Double precision. */
    CHECK(bd(OP2("fadd.d", double, fd(0), fd(1))) == 0x400E000000000000ull);         /* 3.75 */
    CHECK(bd(OP2("fmul.d", double, fd(0), fd(1))) == 0x400B000000000000ull);         /* 3.375 */
    CHECK(bd(OP2("fdiv.d", double, fd(2), fd(3))) == 0x4008000000000000ull);         /* 3.0 */
    CHECK(bd(OP1("fsqrt.d", double, fd(4))) == 0x4004000000000000ull);               /* 2.5 */
    CHECK(bd(OP3("fmadd.d", double, fd(0), fd(1), fd(5))) == 0x400D000000000000ull); /* 3.625 */
    CHECK(bd(OP3("fmsub.d", double, fd(0), fd(1), fd(5))) == 0x4009000000000000ull); /* 3.125 */
    {
        double d;
        __asm__ volatile("fcvt.d.s %0, %1" : "=f"(d) : "f"(fs(0)));
        CHECK(bd(d) == 0x3FF8000000000000ull);
        float f;
        __asm__ volatile("fcvt.s.d %0, %1" : "=f"(f) : "f"(fd(2)));
        CHECK(bs(f) == 0x40F00000);
        __asm__ volatile("fcvt.d.w %0, %1" : "=f"(d) : "r"(-7));
        CHECK(bd(d) == 0xC01C000000000000ull);
        int w;
        __asm__ volatile("fcvt.w.d %0, %1, rtz" : "=r"(w) : "f"(OP2("fadd.d", double, fd(2), fd(3))));
        CHECK(w == 10);
    }
    CHECK(CMP("flt.d", fd(3), fd(2)) == 1);
    CHECK(CMP("feq.d", fd(0), fd(1)) == 0);
    CHECK(CMP("fle.d", fd(4), fd(4)) == 1);

    /* Every case above was exact: no flag raised. The flags of an operation are accrued in the CSR
       file a few clocks after its result is handed back, so each read below waits a little first. */
    uint32_t flags;
    settle();
    __asm__ volatile("csrr %0, fflags" : "=r"(flags));
    CHECK(flags == 0);
    /* 1 / 3 is inexact. */
    CHECK(bs(OP2("fdiv.s", float, fs(6), fs(7))) == 0x3EAAAAAB);
    settle();
    __asm__ volatile("csrr %0, fflags" : "=r"(flags));
    CHECK(flags == 0x01);
    /* The square root of -1 is invalid. */
    __asm__ volatile("csrw fflags, zero");
    (void)OP1("fsqrt.s", float, OP2("fsgnjn.s", float, fs(6), fs(6)));
    settle();
    __asm__ volatile("csrr %0, fflags" : "=r"(flags));
    CHECK(flags == 0x10);
    return 0;
}
