/* picolibc's libm in double and float: every result printed as its bits, so that a difference of
   one unit in the last place shows. The functions are those an application calls most (square
   root, absolute value, fused multiply-add, the trigonometric functions, exp, log, pow, atan2,
   fmod, remainder, the roundings to an integer, frexp and ldexp), at ordinary arguments and at
   zeros, infinities, NaNs, subnormals and the ends of the range; then more of libm, a few functions
   under each directed rounding mode, and long double (binary128, computed by libgcc in software). */
#include <fenv.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "digest.h"
#include "float_bits.h"
#include "uart.h"

static void show(const char *name, double d) { printf(" %s=%08lx%08lx", name, (unsigned long)(db(d) >> 32), (unsigned long)db(d)); }
static void showf(const char *name, float f) { printf(" %s=%08lx", name, (unsigned long)fb(f)); }

static const double args[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 10.0, -7.25, 0.1, 100.0, 710.0, -745.5, 1e-310,
                              5e-324, 1.7976931348623157e308, 3.141592653589793, 1e22, INFINITY, -INFINITY, NAN};
static const float fargs[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 3.0f, 10.0f, -7.25f, 0.1f, 100.0f, 89.0f,
                              -104.0f, 1e-40f, 1.4e-45f, 3.40282347e38f, 3.14159265f, 1e10f, INFINITY, -INFINITY, NAN};
#define COUNT(a) (sizeof(a) / sizeof((a)[0]))

static void more(void)
{
    for (unsigned i = 0; i < COUNT(args); ++i) {
        const double x = args[i], y = args[(i * 3 + 5) % COUNT(args)];
        double whole = 0;
        printf("m%02u", i);
        show("hypot", hypot(x, y));
        show("expm1", expm1(x));
        show("log1p", log1p(x));
        show("asin", asin(x / 16));
        show("acos", acos(x / 16));
        show("atan", atan(x));
        show("sinh", sinh(x));
        show("cosh", cosh(x));
        show("tanh", tanh(x));
        show("erf", erf(x));
        show("next", nextafter(x, y));
        show("copysign", copysign(x, y));
        show("modf", modf(x, &whole));
        show("whole", whole);
        show("scalbn", scalbn(x, -3));
        printf(" ilogb=%d", ilogb(x));
        show("fdim", fdim(x, y));
        show("fmin", fmin(x, y));
        show("fmax", fmax(x, y));
        show("log2", log2(x));
        show("log10", log10(x));
        show("exp2", exp2(x));
        printf(" lround=%ld llround=%lld", lround(x / 1e300), llround(x / 1e10));
        /* Computed with divisions whose IEEE 754 rounding the chip's divider can miss by a unit
           (shown). */
        printf("\n=m%02u", i);
        show("cbrt", cbrt(x));
        show("lgamma", lgamma(x));
        show("tgamma", tgamma(x));
        putchar('\n');
    }
    for (unsigned i = 0; i < COUNT(fargs); ++i) {
        const float x = fargs[i], y = fargs[(i * 3 + 5) % COUNT(fargs)];
        printf("n%02u", i);
        showf("cbrt", cbrtf(x));
        showf("hypot", hypotf(x, y));
        showf("expm1", expm1f(x));
        showf("log1p", log1pf(x));
        showf("atan", atanf(x));
        showf("tanh", tanhf(x));
        showf("next", nextafterf(x, y));
        showf("fmin", fminf(x, y));
        showf("log2", log2f(x));
        showf("exp2", exp2f(x));
        putchar('\n');
    }
    static const int modes[] = {FE_TOWARDZERO, FE_DOWNWARD, FE_UPWARD};
    for (unsigned m = 0; m < COUNT(modes); ++m)
        for (unsigned i = 2; i < 13; ++i) {
            const double x = args[i];
            fesetround(modes[m]);
            const double r[] = {exp(x), log(fabs(x)), sin(x), fma(x, x, 0.1), x * 0.1 + 1e-3, (double)expf((float)x)};
            /* The square root, and pow's division: rounded by the chip's divider (shown). */
            const double d[] = {pow(fabs(x), 0.37), sqrt(fabs(x))};
            fesetround(FE_TONEAREST);
            printf("r%u.%02u", m, i);
            for (unsigned k = 0; k < COUNT(r); ++k)
                show("v", r[k]);
            printf("\n=r%u.%02u", m, i);
            for (unsigned k = 0; k < COUNT(d); ++k)
                show("v", d[k]);
            putchar('\n');
        }
    /* long double: binary128 in software (libgcc), printed and read back by the C library. */
    static volatile long double la = 1.0L, lb = 3.0L, lc = 1e-4000L;
    const long double third = la / lb, root = sqrtl(lb), tiny = lc * lc, prod = third * lb;
    /* The C library prints a long double only as its bits here: its printf has no long double
       conversions. */
    const long double values[] = {third, root, tiny, prod, strtold("0.1", NULL), lb * -1e18L};
    for (unsigned i = 0; i < COUNT(values); ++i) {
        uint64_t w[2];
        memcpy(w, (const void *)&values[i], sizeof w);
        printf("ld%u %016llx%016llx %a\n", i, (unsigned long long)w[1], (unsigned long long)w[0], (double)values[i]);
    }
    printf("ld int %lld %llu %d\n", (long long)(lb * -1e18L), (unsigned long long)(lb * 6e18L), (int)(third * 1e9L));
}

int main(void)
{
    uart_init(0, 2);
    for (unsigned i = 0; i < COUNT(args); ++i) {
        const double x = args[i], y = args[(i * 7 + 3) % COUNT(args)];
        int e = 0;
        const double m = frexp(x, &e);
        printf("d%02u", i);
        show("sqrt", sqrt(x));
        show("fabs", fabs(x));
        show("sin", sin(x));
        show("cos", cos(x));
        show("tan", tan(x));
        show("exp", exp(x));
        show("log", log(x));
        show("pow", pow(x, y));
        show("atan2", atan2(x, y));
        show("fmod", fmod(x, y));
        show("rem", remainder(x, y));
        show("fma", fma(x, y, 0.1));
        show("floor", floor(x));
        show("ceil", ceil(x));
        show("round", round(x));
        show("trunc", trunc(x));
        show("frexp", m);
        printf(" e=%d", e);
        show("ldexp", ldexp(x, -1074));
        show("ldexp2", ldexp(x, 1000));
        putchar('\n');
    }
    for (unsigned i = 0; i < COUNT(fargs); ++i) {
        const float x = fargs[i], y = fargs[(i * 5 + 2) % COUNT(fargs)];
        int e = 0;
        const float m = frexpf(x, &e);
        printf("f%02u", i);
        showf("sqrt", sqrtf(x));
        showf("fabs", fabsf(x));
        showf("sin", sinf(x));
        showf("cos", cosf(x));
        showf("tan", tanf(x));
        showf("exp", expf(x));
        showf("log", logf(x));
        showf("pow", powf(x, y));
        showf("atan2", atan2f(x, y));
        showf("fmod", fmodf(x, y));
        showf("rem", remainderf(x, y));
        showf("fma", fmaf(x, y, 0.1f));
        showf("floor", floorf(x));
        showf("ceil", ceilf(x));
        showf("round", roundf(x));
        showf("trunc", truncf(x));
        showf("frexp", m);
        printf(" e=%d", e);
        showf("ldexp", ldexpf(x, -149));
        showf("ldexp2", ldexpf(x, 120));
        putchar('\n');
    }
    /* powf(x, -1) is 1 / x, a binary32 division: the chip's division rounds -1 / 104 one unit
       below the IEEE 754 result (the line is shown). */
    static volatile float base = -104.0f, exponent = -1.0f;
    printf("=powf(-104, -1)");
    showf("pow", powf(base, exponent));
    showf("div", exponent / base);
    putchar('\n');
    /* Fused multiply-add where the unfused form differs: the product's low bits decide. */
    const double a = 1.0 + 0x1p-52, b = 1.0 - 0x1p-53;
    show("fma1", fma(a, b, -1.0));
    show("mul1", a * b - 1.0);
    showf("fmaf1", fmaf(1.0f + 0x1p-23f, 1.0f - 0x1p-24f, -1.0f));
    show("fma_tiny", fma(0x1p-1022, 0x1p-30, 0x1p-1074));
    show("fma_inf", fma(INFINITY, 0.0, 1.0));
    putchar('\n');
    more();
    digest_end();
    return 0;
}
