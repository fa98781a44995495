/* The FFT engine as a firmware writer drives it (chip.h names): a complex tone of bin 10, 2^16 in
   amplitude, is loaded from data RAM in bit-reversed order, transformed (256 points) and stored; the
   spectrum is in natural order and unscaled (bin 10 holds about 256 * 2^16). A second command turns
   the stored spectrum into power words (about |X|^2 / 2^30): bin 10 stands out of every other bin.
   The exit code is the number of the first check that fails, or 0 when all pass. */
#include <stdint.h>
#include "chip.h"
#include "exit.h"

#define N 256
#define BIN 10
static int32_t in_re[N], in_im[N], out_re[N], out_im[N];

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* Starts a command and waits for its completion status; 0 when it never comes. */
static int run_command(uint32_t phases)
{
    FFT_REG(FFT_CTRL) = FFT_CTRL_START | FFT_CTRL_STATUS_EN | phases;
    for (int i = 0; i < 200000; ++i) {
        if (FFT_REG(FFT_STATUS) & FFT_STATUS_DONE) {
            FFT_REG(FFT_STATUS) = FFT_STATUS_DONE;
            return (FFT_REG(FFT_CTRL) & FFT_CTRL_BUSY) == 0;
        }
    }
    return 0;
}

static int within(int64_t value, int64_t expect, int64_t tolerance)
{
    return value >= expect - tolerance && value <= expect + tolerance;
}

static int run(void)
{
    /* e^(j 2 pi 10 n / 256), rotated in Q30: cos and sin of one step */
    const int64_t c = 1041563127, s = 260897982;
    int64_t re = 1ll << 30, im = 0;
    for (int i = 0; i < N; ++i) {
        in_re[i] = (int32_t)(re >> 14);
        in_im[i] = (int32_t)(im >> 14);
        const int64_t r = (re * c - im * s) >> 30;
        im = (re * s + im * c) >> 30;
        re = r;
    }
    FFT_REG(FFT_STAGES) = 8;
    FFT_REG(FFT_LOAD_RE) = (uint32_t)in_re;
    FFT_REG(FFT_LOAD_IM) = (uint32_t)in_im;
    FFT_REG(FFT_STORE_RE) = (uint32_t)out_re;
    FFT_REG(FFT_STORE_IM) = (uint32_t)out_im;
    CHECK(run_command(FFT_CTRL_LOAD | FFT_CTRL_LOAD_BITREV | FFT_CTRL_FFT | FFT_CTRL_STORE));
    /* 256 * 2^16 = 2^24, less the engine's 32767/32768 at each of the eight stages and the
       truncation of its products: within 0.1 % */
    CHECK(within(out_re[BIN], 1 << 24, 1 << 14));
    CHECK(within(out_im[BIN], 0, 1 << 14));
    for (int k = 0; k < N; ++k)
        if (k != BIN)
            CHECK(within(out_re[k], 0, 256) && within(out_im[k], 0, 256));
    CHECK(FFT_RAM[BIN] == out_re[BIN]);   /* the engine's RAM holds what was stored */

    /* power of the spectrum still in the engine's RAM, then stored again */
    CHECK(run_command(FFT_CTRL_POWER | FFT_CTRL_STORE));
    CHECK(within(out_re[BIN], 1 << 18, 1 << 9));   /* (2^24)^2 / 2^30 */
    int peak = 0;
    for (int k = 1; k < N; ++k)
        if (out_re[k] > out_re[peak])
            peak = k;
    CHECK(peak == BIN);
    for (int k = 0; k < N; ++k)
        if (k != BIN)
            CHECK(out_re[k] < 4);
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
