/* The four harts' FFT engines at work at the same time, each on its own bank memory and with a
   command of its own:
     hart 0  load bit-reversed, 256-point forward transform, store
     hart 1  load bit-reversed and shifted right by 8, 256-point inverse transform, store
     hart 2  load bit-reversed, 32-point forward transforms, power, conjugate, store
     hart 3  load in order, 256-point forward transform, store bit-reversed and shifted right by 8
   Each hart fills its bank with pseudo-random input of its own (seeded by the hart number), starts
   its engine once all four are ready and hashes the 512 stored words (FNV-1a over the real words,
   then the imaginary ones). Hart 0 prints, per hart, "fft <hart> <hash> <real word 10> <imaginary
   word 10>"; the test models the engines' arithmetic and computes the same. Exit code 0, or
   1 + the hart whose engine did not finish. */
#include <stdint.h>

#include "chip.h"
#include "print.h"
#include "uart.h"

#define N 256
#define IN_RE ((volatile int32_t *)(BANK_BASE + 0x0000))
#define IN_IM ((volatile int32_t *)(BANK_BASE + 0x0400))
#define OUT_RE ((volatile int32_t *)(BANK_BASE + 0x0800))
#define OUT_IM ((volatile int32_t *)(BANK_BASE + 0x0C00))

static const uint32_t commands[4] = {
    FFT_CTRL_LOAD | FFT_CTRL_LOAD_BITREV | FFT_CTRL_FFT | FFT_CTRL_STORE,
    FFT_CTRL_LOAD | FFT_CTRL_LOAD_BITREV | FFT_CTRL_LOAD_SHIFT8 | FFT_CTRL_FFT | FFT_CTRL_INVERSE | FFT_CTRL_STORE,
    FFT_CTRL_LOAD | FFT_CTRL_LOAD_BITREV | FFT_CTRL_FFT | FFT_CTRL_POWER | FFT_CTRL_CONJ | FFT_CTRL_STORE,
    FFT_CTRL_LOAD | FFT_CTRL_FFT | FFT_CTRL_STORE | FFT_CTRL_STORE_BITREV | FFT_CTRL_STORE_SHIFT8,
};
static const uint32_t stages[4] = {8, 8, 5, 8};

static volatile uint32_t ready_count;
static volatile uint32_t done[4];
static volatile uint32_t report[4][3];

static void transform(uint32_t hart)
{
    uint32_t state = 2463534242u + hart * 0x9E3779B9u;
    const int shift = hart == 1 ? 4 : 12; /* about +-2^27 for the shifted load, else +-2^19 */
    for (int i = 0; i < N; ++i) {
        state ^= state << 13; state ^= state >> 17; state ^= state << 5;
        IN_RE[i] = (int32_t)(state >> shift) - (int32_t)(1u << (31 - shift));
        state ^= state << 13; state ^= state >> 17; state ^= state << 5;
        IN_IM[i] = (int32_t)(state >> shift) - (int32_t)(1u << (31 - shift));
    }
    FFT_REG(FFT_LOAD_RE) = (uint32_t)IN_RE;
    FFT_REG(FFT_LOAD_IM) = (uint32_t)IN_IM;
    FFT_REG(FFT_STORE_RE) = (uint32_t)OUT_RE;
    FFT_REG(FFT_STORE_IM) = (uint32_t)OUT_IM;
    FFT_REG(FFT_STAGES) = stages[hart];

    __atomic_fetch_add(&ready_count, 1, __ATOMIC_SEQ_CST);
    while (ready_count != 4) { }
    FFT_REG(FFT_CTRL) = FFT_CTRL_START | FFT_CTRL_STATUS_EN | commands[hart];
    int polls = 0;
    while (!(FFT_REG(FFT_STATUS) & FFT_STATUS_DONE))
        if (++polls > 200000)
            return;
    FFT_REG(FFT_STATUS) = FFT_STATUS_DONE;

    uint32_t hash = 2166136261u;
    for (int part = 0; part < 2; ++part)
        for (int i = 0; i < N; ++i) {
            const uint32_t w = (uint32_t)(part ? OUT_IM[i] : OUT_RE[i]);
            for (int b = 0; b < 4; ++b)
                hash = (hash ^ ((w >> (8 * b)) & 0xFF)) * 16777619u;
        }
    report[hart][0] = hash;
    report[hart][1] = (uint32_t)OUT_RE[10];
    report[hart][2] = (uint32_t)OUT_IM[10];
    done[hart] = 1;
}

void secondary_main(uint32_t hart)
{
    transform(hart);
    for (;;) { }
}

int main(void)
{
    uart_init(0, 2);
    for (uint32_t k = 1; k <= 3; ++k)
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
    transform(0);
    int code = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        int polls = 0;
        while (!done[k] && ++polls < 200000) { }
        if (!done[k] && code == 0)
            code = 1 + (int)k;
    }
    for (uint32_t k = 0; k < 4; ++k)
        uart_printf(0, "fft %u %08x %08x %08x\n", k, report[k][0], report[k][1], report[k][2]);
    uart_flush(0);
    return code;
}
