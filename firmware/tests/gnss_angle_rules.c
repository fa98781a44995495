/* The angle engine's rules as the README gives them: a result below the x axis is the bitwise
   complement of the one above it only for x > 0 (one unit of 2^-23 degrees below the negation); for
   x < 0 and x = 0 it is the exact negation. A ratio of exactly 0.75 takes the last segment
   (32 r + 13 degrees). Over a sweep of ratios on both sides of 45 degrees the error against the true
   angle reaches about -0.53 degrees below 45 (near 33.3 degrees) and +0.53 above it (near 56.7),
   never more. The true angle comes from a series in double precision. The exit code is the number
   of the first check that fails, or 0. */
#include <stdint.h>

#include "exit.h"
#include "gnss.h"

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

static double dsqrt(double v)
{
    double r;
    __asm__("fsqrt.d %0, %1" : "=f"(r) : "f"(v));
    return r;
}

/* atan(r) in degrees for r >= 0: three half-angle steps, then the series */
static double atan_degrees(double r)
{
    const int inverted = r > 1.0;
    if (inverted)
        r = 1.0 / r;
    double a = r;
    for (int i = 0; i < 3; ++i)
        a = a / (1.0 + dsqrt(1.0 + a * a));
    double sum = 0, power = a;
    for (int k = 0; k < 12; ++k) {
        sum += ((k & 1) ? -power : power) / (2 * k + 1);
        power *= a * a;
    }
    const double degrees = 8.0 * sum * 57.29577951308232;
    return inverted ? 90.0 - degrees : degrees;
}

static int32_t angle(int32_t x, int32_t y) { return (int32_t)GNSS_OP(GNSS_ATAN2, x, y); }

static int run(void)
{
    /* below the axis: complement for x > 0, exact negation for x < 0 and x = 0 */
    static const struct { int32_t x, y; } above[] = {
        {1000, 500}, {1000, 1}, {700, 2000}, {-1000, 500}, {-3, 1000}, {-1000, 1}, {0, 5}, {0, 777},
    };
    for (unsigned k = 0; k < sizeof above / sizeof above[0]; ++k) {
        const int32_t up = angle(above[k].x, above[k].y), down = angle(above[k].x, -above[k].y);
        CHECK(up > 0);
        if (above[k].x > 0)
            CHECK(down == ~up);
        else
            CHECK(down == -up);
    }
    n = 100;
    CHECK(angle(1000, 500) == 0x0D400000 && angle(1000, -500) == (int32_t)0xF2BFFFFF);
    CHECK(angle(-1000, -500) == (int32_t)0xB3400000);             /* -153.5 degrees, exact */

    /* ratio 0.75 (q = 0x600000): the last segment, 32 q + 13 degrees = 37 degrees */
    CHECK(angle(4000, 3000) == 32 * 0x600000 + 0x6800000);
    CHECK(angle(3000, 4000) == 0x2D000000 - (32 * 0x600000 + 0x6800000)); /* 90 - 37 */

    /* the error over y / x from 0 to 2 */
    double lowest = 0, highest = 0;
    int32_t y_lowest = 0, y_highest = 0;
    for (int32_t y = 0; y <= 2000000; y += 5000) {
        const double error = angle(1000000, y) / 8388608.0 - atan_degrees(y / 1000000.0);
        if (error < lowest) { lowest = error; y_lowest = y; }
        if (error > highest) { highest = error; y_highest = y; }
    }
    CHECK(lowest > -0.53 && lowest < -0.52);
    CHECK(y_lowest > 600000 && y_lowest < 700000);                 /* about 33.3 degrees */
    CHECK(highest < 0.53 && highest > 0.52);
    CHECK(y_highest > 1400000 && y_highest < 1600000);             /* about 56.7 degrees */
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
