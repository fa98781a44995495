/* Benchmark load: the correlator units at work. Hart 0 plays a 63-chip m-sequence back through the
   sample capture unit, over and over, into every unit's sample inputs while channel 0 of unit 0
   correlates it against the same code held in the unit memory (five taps one chip apart), with a
   new start chip for each playback, and reads the dumps after each. The other harts are never
   started. */
#include <stdint.h>

#include "gnss_playback.h"

static volatile int32_t dumps[10];

int main(void)
{
    uint8_t chip[CHIPS];
    uint32_t word[2];
    code_words(chip, word);
    set_up_playback(chip);
    set_up_channel(word);

    for (uint32_t start = 0;; start = (start + 1) % CHIPS) {
        GNSS_OP(0x089, 0, 0);
        GNSS_OP(0x00a, start, 0);
        play_once();
        GNSS_OP(0x089, 0, 0);
        (void)GNSS_OP(0x084, 0, 0);
        for (int p = 0; p < 10; ++p)
            dumps[p] = (int32_t)GNSS_OP(0x084, 0, 0);
    }
}
