/* The Viterbi decoder as a firmware writer drives it (chip.h names): a block of 100 bits is encoded
   with the rate-1/2, constraint-length-7 code (171 and 133 octal, the 133 bit sent inverted), fed as
   symbols, decoded and read back. The bits come out from bit 0 of the first word; above bit 99 the
   last word holds stale bits, so firmware masks them. A block that starts in another state and a
   symbol error are decoded too. The exit code is the number of the first check that fails, or 0
   when all pass. */
#include <stdint.h>
#include "chip.h"
#include "viterbi_encode.h"
#include "exit.h"

#define BITS 100
#define IN_WORDS ((BITS + 15) / 16)
#define OUT_WORDS ((BITS + 31) / 32)

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* Decodes one block; returns 0 when the decoder does not finish. */
static int decode(const uint32_t *symbols, uint32_t start, uint32_t end, uint32_t *out)
{
    VIT_REG(VIT_CONFIG) = VIT_CFG_LOAD | VIT_CFG_END_STATE(end) | VIT_CFG_START_STATE(start) | VIT_CFG_LENGTH(BITS);
    for (int i = 0; i < IN_WORDS; ++i)
        VIT_REG(VIT_INPUT) = symbols[i];
    VIT_REG(VIT_CONFIG) = VIT_CFG_START;
    int polls = 0;
    while (VIT_REG(VIT_STATUS) & VIT_STATUS_BUSY)
        if (++polls > 20000)
            return 0;
    for (int i = 0; i < OUT_WORDS; ++i)
        out[i] = VIT_REG(VIT_OUTPUT);
    return 1;
}

static int same_bits(const uint32_t *a, const uint32_t *b)
{
    for (int i = 0; i < OUT_WORDS; ++i) {
        const int valid = BITS - 32 * i;
        const uint32_t mask = valid >= 32 ? 0xFFFFFFFFu : (1u << valid) - 1u;
        if ((a[i] ^ b[i]) & mask)
            return 0;
    }
    return 1;
}

static int run(void)
{
    static const uint32_t data[OUT_WORDS] = {0x8BADF00D, 0x13579BDF, 0x2468ACE0, 0xA};
    uint32_t symbols[IN_WORDS], out[OUT_WORDS];

    CHECK(VIT_REG(VIT_STATUS) == 0x012C0002);
    uint32_t end = encode(data, BITS, 0, symbols);
    CHECK(decode(symbols, 0, end, out));
    CHECK(same_bits(out, data));
    CHECK(VIT_REG(VIT_CONFIG) == (VIT_CFG_END_STATE(end) | VIT_CFG_LENGTH(BITS)));

    /* from start state 0x2A, with one symbol bit flipped */
    end = encode(data, BITS, 0x2A, symbols);
    symbols[3] ^= 1u << 7;
    CHECK(decode(symbols, 0x2A, end, out));
    CHECK(same_bits(out, data));
    return 0;
}

int main(void)
{
    sim_exit(run());
    return 0;
}
