/* Formatted output and input with picolibc as an application uses them: printf's integer
   conversions at every width and flag, %f %e %g %a of float and double values (subnormals,
   infinities, NaNs, ties and carries into a new digit), and the text read back by sscanf, strtol,
   strtoul, strtoll, strtod and strtof. Every line is the program's own result; the exit code
   counts the round trips that did not give back the value printed. */
#include <float.h>
#include <errno.h>
#include <fenv.h>
#include <inttypes.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "digest.h"
#include "float_bits.h"
#include "uart.h"

/* The inverse of db(): memcpy moves the bits unchanged, so NaNs, subnormals and -0 can be listed
   exactly by their patterns. */
static double from_bits(uint64_t bits)
{
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

static void integers(void)
{
    /* One printf call serves the whole table, so each format must take exactly one argument of int
       size. A long or long long conversion belongs with the wide values below. */
    static const char *const formats[] = {
        "%d", "%5d", "%-5d|", "%05d", "%+d", "% d", "%.3d", "%8.3d", "%-+8.3d|", "%x", "%#x", "%#o", "%o",
        "%X", "%#010x", "%u", "%c", "%hhd", "%hd", "%hhu", "%hu",
    };
    static const int values[] = {0, 1, -1, 42, -42, 255, 65535, -32768, INT32_MAX, INT32_MIN};
    for (unsigned f = 0; f < sizeof formats / sizeof formats[0]; ++f) {
        printf("%-9s", formats[f]);
        for (unsigned v = 0; v < sizeof values / sizeof values[0]; ++v) {
            /* %c is given printable characters only, which keeps control bytes out of the output.
               Of these values just 42 passes, so that row shows a single '*'. */
            if (formats[f][1] == 'c' && (values[v] < 32 || values[v] > 126))
                continue;
            putchar(' ');
            printf(formats[f], values[v]);
        }
        putchar('\n');
    }
    /* Each conversion reads its argument by its own type, hence the casts: -1 appears as -1 under
       %lld and as 18446744073709551615 under %llu. */
    const long long wide[] = {0, -1, INT64_MAX, INT64_MIN, 1234567890123456789ll, -9876543210ll};
    for (unsigned v = 0; v < sizeof wide / sizeof wide[0]; ++v)
        printf("ll %lld %llu %llx %#llo %+.20lld %jd %" PRIx64 "\n", wide[v], (unsigned long long)wide[v],
               (unsigned long long)wide[v], (unsigned long long)wide[v], wide[v], (intmax_t)wide[v],
               (uint64_t)wide[v]);
    /* A * takes an int from the argument list ahead of the value: 6, 17 prints 17 in a field of
       six, and 2, "ab-cut" prints "ab". */
    printf("z %zu %zd t %td l %ld %lu p %p s [%s] [%10s] [%-10s] [%.3s] [%*d] [%-*d] [%.*s] %%\n", (size_t)-1,
           (size_t)-5, (ptrdiff_t)-7, -123456789l, 4000000000ul, (void *)0x1234, "text", "right", "left", "truncated",
           6, 17, 6, 17, 2, "ab-cut");
    /* %n stores the characters written so far by its own call, so counted becomes 5 for "count"
       and the next call prints it. */
    int counted = 0;
    printf("count%n", &counted);
    printf(" %d\n", counted);
}

static void reals(void)
{
    static const uint64_t specials[] = {
        0x0000000000000000ull, 0x8000000000000000ull, /* +0, -0 */
        0x0000000000000001ull, 0x000FFFFFFFFFFFFFull, /* smallest and largest subnormal */
        0x0010000000000000ull, 0x7FEFFFFFFFFFFFFFull, /* smallest and largest normal */
        0x7FF0000000000000ull, 0xFFF0000000000000ull, /* infinities */
        0x7FF8000000000000ull, 0xFFF8000000000000ull, /* quiet NaNs */
        0x3FF0000000000000ull, 0x3FB999999999999Aull, /* 1, 0.1 */
        0xC00921FB54442D18ull, 0x3FEFFFFFFFFFFFFFull, /* -pi, the largest below 1 */
    };
    for (unsigned i = 0; i < sizeof specials / sizeof specials[0]; ++i) {
        const double d = from_bits(specials[i]);
        printf("%016" PRIx64 " %f | %.3e | %g | %.17g | %a | %+08.2f | %#.0f | %-12.4G|\n", specials[i], d, d, d, d, d,
               d, d, d);
    }
    /* Ties and carries: the decimal rounding of the conversions. */
    static const double ties[] = {0.5, 1.5, 2.5, 0.125, 0.375, 9.5, 99.5, 999.9999, 1e15 + 0.5, 5e-324, 2.675,
                                  1.0 / 3.0, 2.0 / 3.0, 123456789.0, 1e22, 1e23, 9.999999999999999e22};
    /* 0.5, 1.5 and 2.5 are exact ties at %.0f, as 0.125 and 0.375 are at %.2f. 2.675 is stored
       slightly below its decimal value, so it is no tie. 99.5 at %.0f and 999.9999 at %.1f carry
       into a new digit. */
    for (unsigned i = 0; i < sizeof ties / sizeof ties[0]; ++i)
        printf("%.0f %.1f %.2f %.0e %.1e %.3g %.15g %.17e %A\n", ties[i], ties[i], ties[i], ties[i], ties[i], ties[i],
               ties[i], ties[i], ties[i]);
    /* Float arguments pass as double; the float's own bits and its shortest round trip. */
    static const float floats[] = {1.0f, 0.1f, FLT_MIN, FLT_MAX, 1.4e-45f, 16777217.0f, -3.40282347e38f, 1e-40f};
    /* fb() must get the float itself, since the double it is promoted to has other bits. 16777217
       has no float of its own and is already 16777216 here. */
    for (unsigned i = 0; i < sizeof floats / sizeof floats[0]; ++i)
        printf("float %08" PRIx32 " %.9g %e %a\n", fb(floats[i]), (double)floats[i], (double)floats[i],
               (double)floats[i]);
    char text[32];
    /* The size 8 includes the terminator: "3.141593" needs eight characters, so text keeps
       "3.14159" while n is the full length, 8. */
    const int n = snprintf(text, 8, "%f", 3.14159265);
    printf("snprintf %d [%s] %d\n", n, text, snprintf(NULL, 0, "%e", -1e300));
}

/* Only the doubles and singles loops add to the returned count. The other tables are printed for
   comparison and cannot fail here. */
static int round_trips(void)
{
    int failures = 0;
    static const uint64_t doubles[] = {
        0x3FB999999999999Aull, 0x0000000000000001ull, 0x000FFFFFFFFFFFFFull, 0x0010000000000000ull,
        0x7FEFFFFFFFFFFFFFull, 0x400921FB54442D18ull, 0xBFD5555555555555ull, 0x44B52D02C7E14AF6ull,
        0x3E112E0BE826D695ull, 0x7FF0000000000000ull,
    };
    for (unsigned i = 0; i < sizeof doubles / sizeof doubles[0]; ++i) {
        char text[40];
        /* 17 significant digits are enough to tell any two doubles apart, so a correct reader must
           land on the same bits. */
        snprintf(text, sizeof text, "%.17g", from_bits(doubles[i]));
        char *end;
        const double back = strtod(text, &end);
        double scanned = 0;
        const int got = sscanf(text, "%lf", &scanned);
        /* Both readers must return the exact bits, strtod must consume the whole text, and sscanf
           must report one assignment. */
        const int same = db(back) == doubles[i] && db(scanned) == doubles[i] && *end == 0 && got == 1;
        failures += !same;
        printf("strtod %s -> %016" PRIx64 " %s\n", text, db(back), same ? "same" : "DIFFERS");
    }
    static const char *const inputs[] = {"0x1p-1074", "2.4703282292062328e-324", "2.4703282292062327e-324",
                                         "1e-400", "1e400", "-inf", "nan", "0x1.fffffffffffff8p1023",
                                         "4.9406564584124654e-324", "1.7976931348623158e308", "  +12.5e-1xyz"};
    /* Several inputs sit beside a rounding boundary. Half the smallest subnormal is about
       2.47032822920623272e-324, so the input ending in 328 lies above it and the one ending in 327
       below. The hex value with the trailing 8 is exactly halfway between the largest double and
       2^1024. */
    for (unsigned i = 0; i < sizeof inputs / sizeof inputs[0]; ++i) {
        char *end;
        const double d = strtod(inputs[i], &end);
        /* strtof reads the text itself; narrowing d instead would round twice. */
        const float f = strtof(inputs[i], NULL);
        printf("read %s -> %016" PRIx64 " float %08" PRIx32 " rest [%s]\n", inputs[i], db(d), fb(f), end);
    }
    static const float singles[] = {0.1f, 1.17549435e-38f, 1.4e-45f, 3.40282347e38f, 16777215.0f, 1e-42f};
    for (unsigned i = 0; i < sizeof singles / sizeof singles[0]; ++i) {
        char text[24];
        snprintf(text, sizeof text, "%.9g", (double)singles[i]);
        const float back = strtof(text, NULL);
        float scanned = 0;
        /* The return value is not needed: scanned starts at 0 and no table entry is zero, so a
           failed scan counts as a difference. */
        sscanf(text, "%f", &scanned);
        const int same = fb(back) == fb(singles[i]) && fb(scanned) == fb(singles[i]);
        failures += !same;
        printf("strtof %s -> %08" PRIx32 " %s\n", text, fb(back), same ? "same" : "DIFFERS");
    }
    static const char *const integers[] = {"2147483647", "2147483648", "-2147483649", "0x7fffffff", "0777",
                                           "  -0x80000000", "99999999999999999999", "12abc", "-", "0x"};
    for (unsigned i = 0; i < sizeof integers / sizeof integers[0]; ++i) {
        char *end;
        /* Base 0 lets the prefix choose the base: 0x7fffffff is hexadecimal and 0777 is octal,
           511. */
        const long l = strtol(integers[i], &end, 0);
        const unsigned long ul = strtoul(integers[i], NULL, 0);
        const long long ll = strtoll(integers[i], NULL, 0);
        printf("strtol [%s] %ld rest [%s] ul %lu ll %lld\n", integers[i], l, end, ul, ll);
    }
    int a = 0, b = 0;
    unsigned x = 0;
    char word[8] = "";
    long long big = 0;
    double d = 0;
    /* %i accepts the 0x prefix and gives 42; %3s stops after "zyx", leaving the 7 for %u. All six
       conversions succeeding makes got 6. */
    const int got = sscanf("  -17 0x2a zyx7 -9223372036854775808 1e-3", "%d %i %3s%u %lld %lg", &a, &b, word, &x,
                           &big, &d);
    printf("sscanf %d: %d %d %s %u %lld %.3g\n", got, a, b, word, x, big, d);
    return failures;
}

/* Precision of %a, long %f expansions and the alternate forms; scanf's sets, %n, hex floats and
   NaN payloads; errno of the conversions; printf and strtod while another rounding mode is set. */
static void corners(void)
{
    /* volatile makes each value a run-time load, so the conversions cannot be folded by the
       compiler. */
    static volatile double v[] = {1.0009765625, 0x1.fffffffffffffp0, 0x1.08p-1074, 1e-5};
    for (unsigned i = 0; i < sizeof v / sizeof v[0]; ++i)
        printf("%.0a %.1a %.3a %.60f %.30e %#g %#.3x %-+#12.4e|\n", v[i], v[i], v[i], v[i], v[i], v[i], 255u, v[i]);
    char word[8] = "";
    int n1 = 0, n2 = 0;
    double d = 0;
    float f = 0;
    unsigned x = 0;
    /* %n and the suppressed %*d do not count, so full success gives 3. n1 is 3, after "abc"; d is
       1.5 * 8 = 12; x wraps to fffffff0; n2 is 21, past the blank before "rest". */
    int got = sscanf("abc123 0x1.8p3 -0x10 rest", "%7[a-c]%n%*d %la %x %n", word, &n1, &d, &x, &n2);
    printf("sets %d %s %d %g %x %d", got, word, n1, d, x, n2);
    /* Both %lf store into d, so it ends as -inf only if the first consumed the whole of
       "nan(123)"; got shows where scanning stopped. */
    got = sscanf("nan(123) -inf 1e-46", "%lf %lf %f", &d, &d, &f);
    printf(" specials %d %g %a", got, d, (double)f);
    /* Library calls do not reset errno on success, so it is cleared before each conversion and
       saved before the next clearing. */
    errno = 0;
    const long l = strtol("99999999999", NULL, 10);
    const int e1 = errno;
    errno = 0;
    const double o = strtod("1e999", NULL);
    const int e2 = errno;
    errno = 0;
    const double u = strtod("1e-999", NULL);
    printf(" errno %ld %d %g %d %g %d\n", l, e1, o, e2, u, errno);
    static const int modes[] = {FE_TOWARDZERO, FE_DOWNWARD, FE_UPWARD, FE_TONEAREST_MM};
    static volatile double shown[] = {0.1, -1.0 / 3.0, 1e-310, 123456.789};
    for (unsigned m = 0; m < sizeof modes / sizeof modes[0]; ++m) {
        /* Conversions run in the chosen mode but gather in text, so the line is printed only after
           rounding to nearest is restored. */
        fesetround(modes[m]);
        char text[200];
        int n = 0;
        /* n adds up the lengths snprintf asks for, so all the groups together must fit in text;
           enlarge it when adding values or digits. */
        for (unsigned i = 0; i < sizeof shown / sizeof shown[0]; ++i)
            n += snprintf(text + n, sizeof text - (size_t)n, " %.17g %.3f %g|%.9g", shown[i], shown[i], shown[i],
                          (double)(float)shown[i]);
        const double back = strtod("2.2250738585072011e-308", NULL);
        /* 1.00000006 lies just above the midpoint of 1 and the next float: rounding down or toward
           zero gives 3f800000, up or to nearest 3f800001. */
        const float backf = strtof("1.00000006", NULL);
        fesetround(FE_TONEAREST);
        printf("mode %d%s %016" PRIx64 " %08" PRIx32 "\n", modes[m], text, db(back), fb(backf));
    }
}

int main(void)
{
    uart_init(0, 2);
    integers();
    reals();
    const int failures = round_trips();
    corners();
    printf("round trips wrong: %d\n", failures);
    digest_end();
    return failures;
}
