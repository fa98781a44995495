/* Benchmark load: all eight correlator units tracking. Hart 0 starts harts 1 to 3 and plays a 63-chip
   m-sequence back through the sample capture unit, over and over, into every unit's sample inputs.
   Every hart drives its own two units (hart k: units 2k and 2k + 1): channel 0 of each correlates
   the played code against the same code held in the unit memory (five taps one chip apart). After
   each playback hart 0 counts a round; at every round each hart reads its units' dumps and gives each
   channel a new start chip (each unit its own). The run never ends. */
#include <stdint.h>

#include "../common/chip.h"
#include "../tests/atomics.h"
#include "gnss_playback.h"

#define DEV1(off) REG32(HART_BOOT_BASE + (off))

static volatile uint32_t round_count __attribute__((aligned(64)));
static volatile int32_t dumps[4][2][10];

/* Channel 0 of both units of the calling hart. */
static void set_up_units(const uint32_t word[2])
{
    for (uint32_t s = 0; s < 2; ++s) {
        GNSS_OP(GNSS_SET_UNIT, s, 0);
        set_up_channel(word);
    }
}

/* Reads both units' dumps of channel 0 and starts each channel again at a chip of its own. */
static void next_round(uint32_t hart, uint32_t start)
{
    for (uint32_t s = 0; s < 2; ++s) {
        GNSS_OP(GNSS_SET_UNIT, s, 0);
        GNSS_OP(0x089, 0, 0);
        (void)GNSS_OP(0x084, 0, 0);
        for (int p = 0; p < 10; ++p)
            dumps[hart][s][p] = (int32_t)GNSS_OP(0x084, 0, 0);
        GNSS_OP(0x089, 0, 0);
        GNSS_OP(0x00a, (start + 2 * hart + s) % CHIPS, 0);
    }
}

void secondary_main(uint32_t hartid)
{
    uint8_t chip[CHIPS];
    uint32_t word[2];
    code_words(chip, word);
    set_up_units(word);
    for (uint32_t seen = 0, start = 0;; start = (start + 1) % CHIPS) {
        uint32_t now;
        while ((now = amo_add(&round_count, 0)) == seen) {
            for (volatile int i = 0; i < 20; ++i) { }
        }
        seen = now;
        next_round(hartid, start);
    }
}

int main(void)
{
    uint8_t chip[CHIPS];
    uint32_t word[2];
    code_words(chip, word);
    set_up_playback(chip);
    DEV1(HART_START(1)) = GUARD_BYTE;
    DEV1(HART_START(2)) = GUARD_BYTE;
    DEV1(HART_START(3)) = GUARD_BYTE;
    set_up_units(word);

    for (uint32_t start = 0;; start = (start + 1) % CHIPS) {
        play_once();
        amo_add(&round_count, 1);
        next_round(0, start);
    }
}
