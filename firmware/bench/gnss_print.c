/* Benchmark load: the correlator at work as a tracking program runs it, printing its results. The
   playback and channel of gnss.c (hart 0 plays a 63-chip code into every unit's sample inputs while
   channel 0 of unit 0 correlates it, a new start chip for each playback), with UART 0 set up and a
   line printed after each playback: the start chip and the prompt tap's I and Q (the first two words
   of the dump record after its status word). */
#include <stdint.h>

#include "gnss_playback.h"
#include "print.h"

int main(void)
{
    uint8_t chip[CHIPS];
    uint32_t word[2];
    int32_t dumps[10];
    uart_init(0, 4);
    uart_puts(0, "tracking\n");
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
        uart_printf(0, "start %u prompt I %d Q %d\n", start, dumps[0], dumps[1]);
    }
}
