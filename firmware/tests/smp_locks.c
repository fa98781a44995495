/* Four harts share a counter and a structure through plain loads and stores under spin locks, then
   meet at a sense-reversing barrier. Hart 0 starts harts 1 to 3; each hart runs on its own stack.
   - Under the LR/SC lock every hart h adds h + 1 to a counter ROUNDS times, with a pause between its
     load and its store: the counter ends at ROUNDS x (1 + 2 + 3 + 4).
   - Under the swap lock every hart updates a structure (a count, a sum of known terms, a pair that
     must sum to 0, the last writer, a per-hart tally and a double, stored with FSD, that grows by
     0.5 each time), checking the pair inside the lock.
   - Every hart adds 1 to one word with LR/SC and to another with an atomic add, reading both with
     plain loads in between (so every data cache holds copies that the others' writes make old).
   - Without a lock every hart counts in its own byte of BYTE_WORDS shared words (byte stores into
     words the other harts write too): each byte ends at ROUNDS.
   - After a barrier every hart reads the totals and checks them exactly; then BARRIER_ROUNDS times
     every hart writes its word of the round and, after the barrier, reads the three others'.
   Exit code 0 when every hart's checks hold, else 10 x the failing hart + its first failing check
   (1 counter, 2 pair torn inside the lock, 3 structure totals, 4 a round's word, 5 a byte counter,
   6 the double, 7 a word written by LR/SC or atomic adds, read with a plain load). Built again with
   DCACHE_OFF (smp_locks_uncached), where every hart first turns its data cache off. */
#include "smp.h"

#ifndef ROUNDS
#define ROUNDS 40u
#endif
#define BARRIER_ROUNDS 12u
#define BYTE_WORDS 4u

static volatile uint32_t lrsc_word SHARED;
static volatile uint32_t swap_word SHARED;
static volatile uint32_t counter SHARED;
static struct {
    volatile uint32_t count, sum, last, pair_a, pair_b;
    volatile uint32_t per_hart[NHARTS];
    volatile double half_sum;
} shared SHARED;
static volatile uint32_t sc_total SHARED;
static volatile uint32_t amo_total SHARED;
static volatile uint32_t seen_sum[NHARTS];
static volatile uint8_t byte_count[BYTE_WORDS][NHARTS] SHARED;
static struct barrier bar;
static volatile uint32_t round_word[NHARTS][16] SHARED;   /* each hart's row: a line of its own */
static struct smp_results results;

static uint32_t round_value(uint32_t hart, uint32_t round) { return (hart + 1u) * 0x01010101u ^ round * 0x9E3779B9u; }

static uint32_t run(uint32_t hart)
{
    uint32_t sense = 0;
    uint32_t bad = 0;
    cache_setup();
    for (uint32_t i = 0; i < ROUNDS; ++i) {
        lrsc_lock(&lrsc_word);
        const uint32_t v = counter;
        for (volatile int d = 0; d < 3; ++d) { }
        counter = v + hart + 1u;
        unlock(&lrsc_word);

        swap_lock(&swap_word);
        if (shared.pair_a + shared.pair_b != 0 && !bad) bad = 2;
        shared.count = shared.count + 1u;
        shared.sum = shared.sum + hart * 100u + i;
        shared.pair_a = shared.pair_a + 7u;
        shared.pair_b = shared.pair_b - 7u;
        shared.last = hart;
        shared.per_hart[hart] = shared.per_hart[hart] + 1u;
        shared.half_sum = shared.half_sum + 0.5;
        unlock(&swap_word);

        lrsc_increment(&sc_total);
        amo_add(&amo_total, 1);
        seen_sum[hart] = seen_sum[hart] + sc_total + amo_total;   /* plain loads: cached copies */

        for (uint32_t w = 0; w < BYTE_WORDS; ++w)
            byte_count[w][hart] = (uint8_t)(byte_count[w][hart] + 1u);
    }
    barrier_wait(&bar, &sense);
    if (counter != ROUNDS * 10u && !bad) bad = 1;
    uint32_t per_hart_ok = 1;
    for (uint32_t k = 0; k < NHARTS; ++k) per_hart_ok &= shared.per_hart[k] == ROUNDS;
    if ((shared.count != NHARTS * ROUNDS || shared.sum != 600u * ROUNDS + 4u * (ROUNDS * (ROUNDS - 1u) / 2u) ||
         shared.pair_a != 7u * NHARTS * ROUNDS || shared.pair_a + shared.pair_b != 0 || shared.last >= NHARTS ||
         !per_hart_ok) && !bad)
        bad = 3;
    for (uint32_t w = 0; w < BYTE_WORDS; ++w)
        for (uint32_t k = 0; k < NHARTS; ++k)
            if (byte_count[w][k] != ROUNDS && !bad) bad = 5;
    if (shared.half_sum != 0.5 * NHARTS * ROUNDS && !bad) bad = 6;
    if ((sc_total != NHARTS * ROUNDS || amo_total != NHARTS * ROUNDS) && !bad) bad = 7;
    for (uint32_t r = 0; r < BARRIER_ROUNDS; ++r) {
        round_word[hart][0] = round_value(hart, r);
        barrier_wait(&bar, &sense);
        for (uint32_t k = 0; k < NHARTS; ++k)
            if (round_word[k][0] != round_value(k, r) && !bad) bad = 4;
        barrier_wait(&bar, &sense);   /* nobody writes the next round's word before all have read */
    }
    return bad ? 10u * hart + bad : 0;
}

void secondary_main(uint32_t hart)
{
    smp_secondary_end(&results, hart, run(hart));
}

int main(void)
{
    start_harts();
    return smp_primary_end(&results, run(0));
}
