/* The FFT engine's arithmetic as the README gives it, modelled here in C and compared word for word
   with the engine: the twiddle table (the nearest integers to 32768 cos(pi k / 128), angle 0 limited
   to 32767), the twiddle of each angle, the three truncated Q15 products of every butterfly, the
   butterflies of the stages in their order, the power words, for a 256-point forward transform,
   an inverse one and a 16-point one (16 independent blocks) of pseudo-random input. Then the
   distance of the forward result from the exact DFT (in double precision) over a few bins, which
   the truncations make hundreds of units at this input size. Exit code: 0, or the number of the
   first failing check. */
#include <stdint.h>

#include "chip.h"
#include "exit.h"

#define N 256

static int32_t in_re[N], in_im[N], out_re[N], out_im[N];
static int32_t m_re[N], m_im[N];
static int16_t table[128];
static double cosine[N]; /* cos(2 pi k / 256) */

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* cos(x) for 0 <= x <= pi, by its series around pi / 2 after x = pi / 2 - u */
static double cos_of(double x)
{
    const double u = 1.5707963267948966 - x; /* cos x = sin u, |u| <= pi / 2 */
    double term = u, sum = u;
    for (int k = 1; k < 14; ++k) {
        term *= -u * u / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

static int32_t nearest(double v) { return (int32_t)(v < 0 ? v - 0.5 : v + 0.5); }

/* The product of two words in Q15: the magnitudes' four 16-bit partial products, the lowest
   shifted right by 15, summed modulo 2^32, negated when the signs differ (truncation toward 0). */
static uint32_t q15(uint32_t a, uint32_t b)
{
    const uint32_t ma = (a >> 31) ? 0u - a : a, mb = (b >> 31) ? 0u - b : b;
    const uint32_t ah = ma >> 16, al = ma & 0xFFFF, bh = mb >> 16, bl = mb & 0xFFFF;
    const uint32_t m = ((al * bl) >> 15) + 2u * ah * bl + 2u * al * bh + ((ah * bh) << 17);
    return ((a ^ b) >> 31) ? 0u - m : m;
}

/* The power word: |v|'s halves, each partial product truncated on its own */
static uint32_t sq(uint32_t v)
{
    const uint32_t m = (v >> 31) ? 0u - v : v;
    const uint32_t h = m >> 16, l = m & 0xFFFF;
    return ((l * l) >> 30) + 2u * ((h * l) >> 14) + 4u * h * h;
}

static unsigned bitrev(unsigned i, unsigned bits)
{
    unsigned r = 0;
    for (unsigned b = 0; b < bits; ++b)
        r |= ((i >> b) & 1u) << (bits - 1 - b);
    return r;
}

/* The engine's transform of m_re/m_im in place: stages 1 to L */
static void model_fft(unsigned stages, int inverse)
{
    for (unsigned s = 1; s <= stages; ++s) {
        const unsigned h = 1u << (s - 1), step = 128u >> (s - 1);
        for (unsigned j = 0; j < h; ++j) {
            const unsigned x = j * step;
            const int32_t c = x < 64 ? table[x] : x == 64 ? 0 : table[x - 1];
            const int32_t nsin = x == 0 ? 0 : x <= 64 ? table[x + 63] : table[191 - x];
            const uint32_t wr = (uint32_t)c, wi = (uint32_t)(inverse ? -nsin : nsin);
            for (unsigned t = j; t + h < N; t += 2 * h) {
                const uint32_t p = (uint32_t)m_re[t + h], q = (uint32_t)m_im[t + h];
                const uint32_t t1 = q15(wr, p + q), t2 = q15(q, wr + wi), t3 = q15(p, wi - wr);
                const uint32_t vr = t1 - t2, vi = t1 + t3;
                const uint32_t ur = (uint32_t)m_re[t], ui = (uint32_t)m_im[t];
                m_re[t + h] = (int32_t)(ur - vr);
                m_im[t + h] = (int32_t)(ui - vi);
                m_re[t] = (int32_t)(ur + vr);
                m_im[t] = (int32_t)(ui + vi);
            }
        }
    }
}

/* Runs one engine command and waits for it; 0 when it does not end */
static int run_command(uint32_t phases)
{
    FFT_REG(FFT_CTRL) = FFT_CTRL_START | FFT_CTRL_STATUS_EN | phases;
    for (int i = 0; i < 400000; ++i)
        if (FFT_REG(FFT_STATUS) & FFT_STATUS_DONE) {
            FFT_REG(FFT_STATUS) = FFT_STATUS_DONE;
            return 1;
        }
    return 0;
}

/* Loads in_re/in_im bit-reversed (for `stages`), transforms, stores; the model does the same */
static int compare(unsigned stages, int inverse)
{
    FFT_REG(FFT_STAGES) = stages;
    if (!run_command(FFT_CTRL_LOAD | FFT_CTRL_LOAD_BITREV | FFT_CTRL_FFT | FFT_CTRL_STORE |
                     (inverse ? FFT_CTRL_INVERSE : 0)))
        return 0;
    /* the load reverses all 8 index bits, whatever the stage count */
    for (unsigned i = 0; i < N; ++i) {
        m_re[bitrev(i, 8)] = in_re[i];
        m_im[bitrev(i, 8)] = in_im[i];
    }
    model_fft(stages, inverse);
    for (unsigned i = 0; i < N; ++i)
        if (out_re[i] != m_re[i] || out_im[i] != m_im[i])
            return 0;
    return 1;
}

static int run(void)
{
    for (int k = 0; k < N; ++k)
        cosine[k] = k <= 128 ? cos_of(3.141592653589793 * k / 128.0) : cos_of(3.141592653589793 * (N - k) / 128.0);
    for (int i = 0; i < 128; ++i) {
        const int k = i < 64 ? i : i + 1;
        const int32_t v = nearest(32768.0 * cosine[k]);
        table[i] = (int16_t)(v > 32767 ? 32767 : v);
    }
    CHECK(table[0] == 32767 && table[1] == 32758 && table[31] == 23732 && table[63] == 804 &&
          table[64] == -804 && table[127] == -32768);

    uint32_t state = 2463534242u;
    for (int i = 0; i < N; ++i) {
        state ^= state << 13; state ^= state >> 17; state ^= state << 5;
        in_re[i] = (int32_t)(state >> 12) - (1 << 19);          /* about +-2^19 */
        state ^= state << 13; state ^= state >> 17; state ^= state << 5;
        in_im[i] = (int32_t)(state >> 12) - (1 << 19);
    }
    FFT_REG(FFT_LOAD_RE) = (uint32_t)in_re;
    FFT_REG(FFT_LOAD_IM) = (uint32_t)in_im;
    FFT_REG(FFT_STORE_RE) = (uint32_t)out_re;
    FFT_REG(FFT_STORE_IM) = (uint32_t)out_im;

    CHECK(compare(8, 0));   /* 256 points, forward */

    /* against the exact DFT: X[k] = sum x[m] e^(-2 pi j m k / 256), a few bins */
    double worst = 0;
    for (int k = 0; k < N; k += 37) {
        double re = 0, im = 0;
        for (int m = 0; m < N; ++m) {
            const int a = (m * k) % N;
            const double c = cosine[a], s = cosine[(a + 192) % N]; /* sin(x) = cos(x - pi / 2) */
            re += in_re[m] * c + in_im[m] * s;
            im += in_im[m] * c - in_re[m] * s;
        }
        const double dr = out_re[k] - re, di = out_im[k] - im;
        if (dr > worst) worst = dr;
        if (-dr > worst) worst = -dr;
        if (di > worst) worst = di;
        if (-di > worst) worst = -di;
    }
    CHECK(worst > 300 && worst < 2000);    /* 682 for this input */

    CHECK(compare(8, 1));   /* inverse */
    CHECK(compare(4, 0));   /* 16 blocks of 16 points */

    /* power of the stored spectrum: word i := sq(re) + sq(im), the imaginary word kept */
    FFT_REG(FFT_STAGES) = 8;
    CHECK(compare(8, 0));
    FFT_REG(FFT_LOAD_RE) = (uint32_t)out_re;
    FFT_REG(FFT_LOAD_IM) = (uint32_t)out_im;
    FFT_REG(FFT_STORE_RE) = (uint32_t)m_re;
    FFT_REG(FFT_STORE_IM) = (uint32_t)m_im;
    CHECK(run_command(FFT_CTRL_LOAD | FFT_CTRL_POWER | FFT_CTRL_STORE));
    for (int i = 0; i < N; ++i)
        CHECK((uint32_t)m_re[i] == sq((uint32_t)out_re[i]) + sq((uint32_t)out_im[i]) && m_im[i] == out_im[i]);
    n = 1000;
    CHECK(sq(0x80000000u) == 0 && sq(0x7FFFFFFFu) == (uint32_t)-5 && sq(46341) == 2);
    CHECK(q15(32767, 100) == 99 && q15(32767, (uint32_t)-100) == (uint32_t)-99 && q15((uint32_t)-32768, 100) == (uint32_t)-100);
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
