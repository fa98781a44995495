/* Division results at the bottom of the range and the flags a division leaves in fflags. A tiny
   quotient whose rounding carries out of the subnormal range becomes the smallest normal number
   (binary64 and binary32, in the rounding modes that round it up; toward zero keeps the largest
   subnormal), with UF and NX. Then fflags read right after a division: an FP operation's flags
   reach fflags when its result comes back, and a CSR read does not wait for it, so the read shows
   the flags from before; a read behind an instruction that uses the quotient shows NX. Exit code 0
   when every check holds, else the number of the first failing check. */
#include <stdint.h>

static volatile uint64_t d_in[2] = {0x001FFFFFFFFFFFFFull, 0x4000000000000000ull}; /* just below 2^-1021, 2.0 */
static volatile uint32_t s_in[5] = {0x00FFFFFFu, 0x40000000u, 0x80FFFFFFu, 0x3F800000u, 0x40400000u};

static uint64_t bd(double d) { uint64_t b; __builtin_memcpy(&b, &d, 8); return b; }
static uint32_t bs(float f) { uint32_t b; __builtin_memcpy(&b, &f, 4); return b; }
static double fd(int i) { uint64_t b = d_in[i]; double d; __builtin_memcpy(&d, &b, 8); return d; }
static float fs(int i) { uint32_t b = s_in[i]; float f; __builtin_memcpy(&f, &b, 4); return f; }

#define DIV_D(rm, a, b) ({ double r_; __asm__ volatile("fdiv.d %0, %1, %2, " rm : "=f"(r_) : "f"(a), "f"(b)); r_; })
#define DIV_S(rm, a, b) ({ float r_; __asm__ volatile("fdiv.s %0, %1, %2, " rm : "=f"(r_) : "f"(a), "f"(b)); r_; })

static uint32_t flags_after(uint32_t result_bits)
{
    /* result_bits came from the quotient, so the division is complete; let its flags settle. */
    (void)result_bits;
    for (volatile int i = 0; i < 20; ++i) { }
    uint32_t f;
    __asm__ volatile("csrr %0, fflags" : "=r"(f));
    __asm__ volatile("csrw fflags, zero");
    return f;
}

#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

int main(void)
{
    int n = 0;
    __asm__ volatile("li t0, 0x2000\n\tcsrs mstatus, t0\n\tcsrw fcsr, zero" ::: "t0"); /* FS: initial */

    uint64_t d = bd(DIV_D("rne", fd(0), fd(1)));
    CHECK(d == 0x0010000000000000ull);
    CHECK(flags_after((uint32_t)d) == 0x03);
    d = bd(DIV_D("rup", fd(0), fd(1)));
    CHECK(d == 0x0010000000000000ull);
    CHECK(flags_after((uint32_t)d) == 0x03);
    d = bd(DIV_D("rtz", fd(0), fd(1)));
    CHECK(d == 0x000FFFFFFFFFFFFFull);
    CHECK(flags_after((uint32_t)d) == 0x03);
    uint32_t s = bs(DIV_S("rne", fs(0), fs(1)));
    CHECK(s == 0x00800000u);
    CHECK(flags_after(s) == 0x03);
    s = bs(DIV_S("rdn", fs(2), fs(1)));
    CHECK(s == 0x80800000u);
    CHECK(flags_after(s) == 0x03);

    /* 1 / 3 raises NX. */
    uint32_t before, after, q;
    __asm__ volatile("flw fa1, 12(%3)\n\tflw fa2, 16(%3)\n\t.rept 8\n\tnop\n\t.endr\n\t"
                     "fdiv.s fa0, fa1, fa2\n\t"
                     "csrr %0, fflags\n\t"
                     "fmv.x.w %2, fa0\n\t"
                     "csrr %1, fflags"
                     : "=r"(before), "=r"(after), "=r"(q)
                     : "r"(s_in)
                     : "fa0", "fa1", "fa2", "memory");
    CHECK(before == 0);
    CHECK(q == 0x3EAAAAABu);
    CHECK(after == 0x01);
    return 0;
}
