/* The FFT engine of hart 0 (core-local device 8) on a small input written through its RAM window:
   a one-stage transform (pairs of samples), then the conjugate and power phases, each result worked
   out by hand. The exit code is the number of the first check that fails, or 0 when all pass. */
#include <stdint.h>
#include "../common/exit.h"
#include "chip.h"

#define FFT_REG(off) REG32(FFT_BASE + (off))
#define FFT_RAM ((volatile int32_t *)(FFT_BASE + FFT_RAM_WINDOW))
#define CTRL_START (1u << 1)
#define CTRL_FFT (1u << 2)
#define CTRL_POWER (1u << 10)
#define CTRL_CONJ (1u << 11)
#define CTRL_STATUS (1u << 12)

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* Starts a command and waits for its completion flag; 0 when it never comes. */
static int run_command(uint32_t phases)
{
    FFT_REG(0x00) = CTRL_START | CTRL_STATUS | phases;
    for (int i = 0; i < 100000; ++i) {
        if (FFT_REG(0x14) & 1) {
            FFT_REG(0x14) = 1;
            return 1;
        }
    }
    return 0;
}

static int run(void)
{
    /* after reset */
    CHECK(FFT_REG(0x00) == 0x08000000);
    CHECK(FFT_REG(0x18) == 0x10);
    CHECK(FFT_REG(0x1C) == 8);
    CHECK(FFT_REG(0x14) == 0);
    /* stage count mapping */
    FFT_REG(0x1C) = 0x17;
    CHECK(FFT_REG(0x1C) == 7);
    FFT_REG(0x1C) = 1;
    CHECK(FFT_REG(0x1C) == 1);

    /* samples 0 and 1 (real words 0, 1; imaginary words 256, 257), and samples 2 and 3 */
    for (int i = 0; i < 512; ++i)
        FFT_RAM[i] = 0;
    FFT_RAM[0] = 0x20000;  FFT_RAM[256] = 0;
    FFT_RAM[1] = 0x10000;  FFT_RAM[257] = 0;
    FFT_RAM[2] = 100;      FFT_RAM[258] = -200;
    FFT_RAM[3] = 0;        FFT_RAM[259] = 0x8000;
    CHECK(FFT_RAM[1] == 0x10000);
    CHECK(FFT_RAM[259 + 512] == 0x8000);   /* the RAM repeats through the window */

    /* One stage: the twiddle is 32767 + j0, so V = X * 32767 / 32768 truncated per term.
       Pair (0x20000, 0x10000): V = 65534; top 196606, bottom 65538, imaginary parts 0.
       Pair (100 - 200j, 0 + 32768j): term1 = floor(32767 * 32768 / 2^15) = 32767,
       term2 = floor(32768 * 32767 / 2^15) = 32767, term3 = 0: V = 0 + 32767j;
       top 100 + 32567j, bottom 100 - 32967j. */
    CHECK(run_command(CTRL_FFT));
    CHECK(FFT_RAM[0] == 196606);
    CHECK(FFT_RAM[256] == 0);
    CHECK(FFT_RAM[1] == 65538);
    CHECK(FFT_RAM[257] == 0);
    CHECK(FFT_RAM[2] == 100);
    CHECK(FFT_RAM[258] == 32567);
    CHECK(FFT_RAM[3] == 100);
    CHECK(FFT_RAM[259] == -32967);
    CHECK(FFT_REG(0x00) == (0x08000000 | CTRL_STATUS | CTRL_FFT));

    /* conjugate: imaginary words negated, real words kept */
    CHECK(run_command(CTRL_CONJ));
    CHECK(FFT_RAM[258] == -32567);
    CHECK(FFT_RAM[259] == 32967);
    CHECK(FFT_RAM[2] == 100);

    /* power: real word := sq(re) + sq(im), about |v|^2 / 2^30; imaginary words kept.
       re = 0x40000 (vH 4, vL 0): 4 * 16 = 64; im = 0x8000 (vL 0x8000): 2^30 >> 30 = 1. */
    FFT_RAM[4] = 0x40000;  FFT_RAM[260] = 0x8000;
    FFT_RAM[5] = -0x20000; FFT_RAM[261] = 0;
    CHECK(run_command(CTRL_POWER));
    CHECK(FFT_RAM[4] == 65);
    CHECK(FFT_RAM[260] == 0x8000);
    CHECK(FFT_RAM[5] == 16);
    CHECK(FFT_RAM[261] == 0);
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
