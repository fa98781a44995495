/* Store then load on two harts (the pattern of Dekker's and Peterson's locks): hart 0 stores x and
   loads y while hart 1 stores y and loads x, ROUNDS times, with the old x and y in both data caches
   and the harts' timing shifted from round to round.
   - With the instruction and data caches on (as start.S leaves them) a 32-bit store waits in the
     hart's store queue while its later loads are served from the data cache: without a FENCE
     between the store and the load, some rounds see both loads return the old 0. With a FENCE
     (which waits until the hart's stores are written) no round does.
   - With the data cache off (smp_fence_uncached) every store waits until it is written, so no round
     sees both 0 even without a FENCE.
   - Peterson's lock with a FENCE after each hart's stores guards a counter that both harts add to
     with plain loads and stores: no addition is lost.
   Exit code 0 when all holds, else the first failing check: 1 no round without a FENCE saw both 0
   (caches on), 2 a round with a FENCE saw both 0, 3 a round without a FENCE saw both 0 (data cache
   off), 4 the counter under Peterson's lock. */
#include "smp.h"

#define ROUNDS 48u
#define PETERSON_ROUNDS 40u

static volatile uint32_t x SHARED;
static volatile uint32_t y SHARED;
static volatile uint32_t go SHARED;
static volatile uint32_t ack SHARED;
static volatile uint32_t seen1[ROUNDS] SHARED;

static volatile uint32_t want[2] SHARED;
static volatile uint32_t turn SHARED;
static volatile uint32_t counter SHARED;
static volatile uint32_t peterson_done SHARED;

static inline void delay(uint32_t n) { for (volatile uint32_t i = 0; i < n; ++i) { } }

/* One run of ROUNDS rounds on hart 0; returns the number of rounds in which both loads saw 0. */
static uint32_t store_load_rounds(uint32_t fenced, uint32_t base)
{
    uint32_t both = 0;
    for (uint32_t r = 0; r < ROUNDS; ++r) {
        x = 0;
        y = 0;
        fence_rw();
        (void)y;                                   /* the old y in this hart's cache */
        go = base + r + 1u;
        delay(3u + (r / 4u) % 4u);
        x = 1;
        if (fenced) fence_rw();
        const uint32_t seen0 = y;
        while (ack != base + r + 1u) { }
        both += seen0 == 0 && seen1[r] == 0;
    }
    return both;
}

static void store_load_partner(uint32_t fenced, uint32_t base)
{
    for (uint32_t r = 0; r < ROUNDS; ++r) {
        while (go != base + r + 1u) { }
        (void)x;                                   /* the old x in this hart's cache */
        delay(r % 4u);
        y = 1;
        if (fenced) fence_rw();
        seen1[r] = x;
        ack = base + r + 1u;
    }
}

static void peterson(uint32_t me)
{
    const uint32_t other = 1u - me;
    for (uint32_t i = 0; i < PETERSON_ROUNDS; ++i) {
        want[me] = 1;
        turn = other;
        fence_rw();
        while (want[other] && turn == other) { }
        counter = counter + me + 1u;
        fence_rw();
        want[me] = 0;
    }
}

void secondary_main(uint32_t hart)
{
    cache_setup();
    if (hart == 1) {
        store_load_partner(0, 0);
        store_load_partner(1, ROUNDS);
        peterson(1);
        amo_add(&peterson_done, 1);
    }
    for (;;) { }
}

int main(void)
{
    cache_setup();
    REG32(HART_BOOT_BASE + HART_START(1)) = GUARD_BYTE;
    const uint32_t unfenced = store_load_rounds(0, 0);
    const uint32_t fenced = store_load_rounds(1, ROUNDS);
    peterson(0);
    while (!peterson_done) { }
#ifdef DCACHE_OFF
    if (unfenced != 0) return 3;
#else
    if (unfenced == 0) return 1;
#endif
    if (fenced != 0) return 2;
    return counter == 3u * PETERSON_ROUNDS ? 0 : 4;
}
