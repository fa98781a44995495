/* The floating-point environment through picolibc's <fenv.h>: each of the five rounding modes set
   with fesetround, then division, square root, addition, multiplication, fused multiply-add, the
   conversions between the formats and to integers (rint, lrint, llrint, a cast) under it; then the
   exception flags that fetestexcept finds after operations that raise each flag, and
   feraiseexcept, fegetexceptflag, fesetexceptflag, feholdexcept, feupdateenv, fegetenv and fesetenv.
   Every result is printed as bits. */
#include <fenv.h>
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "digest.h"
#include "float_bits.h"
#include "uart.h"

static void hex(uint64_t bits, int digits)
{
    putchar(' ');
    while (digits--)
        putchar("0123456789abcdef"[(bits >> (4 * digits)) & 15]);
}

static void show(double d) { hex(db(d), 16); }
static void showf(float f) { hex(fb(f), 8); }

/* Operands the compiler cannot fold. */
static volatile double one = 1.0, two = 2.0, three = 3.0, tenth = 0.1, fifth = 0.2, huge = DBL_MAX, tiny = DBL_MIN,
                       zero = 0.0, inf = INFINITY, minus_one = -1.0, half = 2.5;
static volatile float onef = 1.0f, threef = 3.0f, tenthf = 0.1f;
static volatile double sink;

static void flags(const char *what)
{
    const int f = fetestexcept(FE_ALL_EXCEPT);
    printf(" %s:%s%s%s%s%s", what, f & FE_INVALID ? "NV" : "", f & FE_DIVBYZERO ? "DZ" : "", f & FE_OVERFLOW ? "OF" : "",
           f & FE_UNDERFLOW ? "UF" : "", f & FE_INEXACT ? "NX" : "");
}

static void rounding(void)
{
    static const struct {
        const char *name;
        int mode;
    } modes[] = {{"nearest", FE_TONEAREST}, {"zero", FE_TOWARDZERO}, {"down", FE_DOWNWARD}, {"up", FE_UPWARD},
                 {"away", FE_TONEAREST_MM}};
    for (unsigned m = 0; m < sizeof modes / sizeof modes[0]; ++m) {
        const int set = fesetround(modes[m].mode);
        /* Division and square root: in nearest-away the chip truncates them, the line is shown. */
        printf("%s%-7s set %d get %d", modes[m].mode == FE_TONEAREST_MM ? "=" : "", modes[m].name, set,
               fegetround() == modes[m].mode);
        show(one / three);
        show(sqrt(two));
        showf(onef / threef);
        printf("\n%-7s", modes[m].name);
        show(tenth + fifth);
        show(-tenth * three);
        show(huge * two);
        show(tiny * tenth);
        show(fma(tenth, three, -0.3));
        showf((float)tenth);
        showf((float)huge);
        show(rint(half));
        printf(" %ld %lld %d", lrint(-1.5), llrint(-half * 1e12), (int)(-half));
        show((double)(1ll << 62 | 1));
        putchar('\n');
    }
    fesetround(FE_TONEAREST);
}

static void exceptions(void)
{
    feclearexcept(FE_ALL_EXCEPT);
    printf("clear");
    flags("none");
    putchar('\n');
    /* '=': the chip's division flags differ from IEEE 754 there (0/0 adds DZ, x/inf raises OF). */
    struct {
        const char *name;
        int op;
    } const ops[] = {{"1/3", 0}, {"=0/0", 1}, {"sqrt(-1)", 2}, {"inf-inf", 3}, {"1/0", 4}, {"log(0)", 5},
                     {"max*2", 6}, {"min*min", 7}, {"min/2", 8}, {"1+1", 9}, {"(int)1e10", 10}, {"inf*0", 11},
                     {"fmaf", 12}, {"(float)max", 13}, {"=1/inf", 14}};
    for (unsigned i = 0; i < sizeof ops / sizeof ops[0]; ++i) {
        feclearexcept(FE_ALL_EXCEPT);
        volatile int as_int = 0;
        switch (ops[i].op) {
        case 0: sink = one / three; break;
        case 1: sink = zero / zero; break;
        case 2: sink = sqrt(minus_one); break;
        case 3: sink = inf - inf; break;
        case 4: sink = one / zero; break;
        case 5: sink = log(zero); break;
        case 6: sink = huge * two; break;
        case 7: sink = tiny * tiny; break;
        case 8: sink = tiny / three; break;
        case 9: sink = one + one; break;
        case 10: as_int = (int)(huge * 0 + 1e10 + tenth); break;
        case 11: sink = inf * zero; break;
        case 12: sink = fmaf(onef, threef, tenthf); break;
        case 13: sink = (float)huge; break;
        default: sink = one / inf; break;
        }
        (void)as_int;
        printf("%-10s", ops[i].name);
        flags("flags");
        putchar('\n');
    }
    feclearexcept(FE_ALL_EXCEPT);
    feraiseexcept(FE_OVERFLOW | FE_INEXACT);
    printf("raise");
    flags("of+nx");
    fexcept_t saved;
    fegetexceptflag(&saved, FE_ALL_EXCEPT);
    feclearexcept(FE_OVERFLOW);
    flags("after clear of");
    fesetexceptflag(&saved, FE_OVERFLOW);
    flags("restored");
    fenv_t env;
    feholdexcept(&env);
    flags("held");
    sink = one / three;
    flags("in hold");
    feupdateenv(&env);
    flags("updated");
    fesetround(FE_UPWARD);
    fegetenv(&env);
    fesetround(FE_TONEAREST);
    fesetenv(&env);
    printf(" env mode up %d", fegetround() == FE_UPWARD);
    fesetenv(FE_DFL_ENV);
    printf(" default %d", fegetround() == FE_TONEAREST);
    flags("default");
    putchar('\n');
}

int main(void)
{
    uart_init(0, 2);
    rounding();
    exceptions();
    digest_end();
    return 0;
}
