/* Queues and hand-offs between harts through plain loads and stores of cached memory:
   - a single-producer single-consumer ring of 8 words: hart 1 puts RING_ITEMS values, hart 0 takes
     them and checks each in order;
   - a bounded multi-producer queue of 8 slots, each with its sequence word: harts 2 and 3 claim
     positions with an atomic add (hart 2) or an LR/SC loop (hart 3) and publish each item through
     its slot's sequence word, hart 0 takes them: every item arrives once, each producer's in order;
   - a flag and data hand-off: hart 0 reads a 20-word block (its data cache then holds the old
     words) and tells hart 1 it is ready; hart 1 writes the block anew and then sets the flag, with
     a FENCE between the two in the odd rounds and none in the even ones; hart 0 spins on the flag
     and reads the block. Stores leave a hart in order through its store queue and every data cache
     drops a line another hart writes, so hart 0 sees the new block in every round. After a FENCE
     the writer's store-pending bit (device 7, 0x2000 bit 2) reads 0.
   - (caches on only) hart 0 caches a word, turns its data cache off, hart 1 writes the word, and
     hart 0 turns its cache on again: a cache that is off does not look up other harts' writes, so
     hart 0 reads its old copy until it invalidates its cache (0x2004, then bit 1 of 0x2000 clears),
     and the new word after that.
   Exit code 0 when all holds, else the first failing check: 1 ring item, 2 queue item out of order
   or from nowhere, 3 queue item count, 4 hand-off block, 5 store-pending bit after a FENCE, 6 the
   word read with the cache on again before the invalidation, 7 after it. Built
   again with DCACHE_OFF (smp_queues_uncached); built with REF_EMULATOR for the reference emulator,
   it leaves out the checks of device 7. */
#include "smp.h"

#define RING_SIZE 8u
#define RING_ITEMS 120u
#define QUEUE_SIZE 8u
#define QUEUE_ITEMS 60u    /* per producer */
#define BLOCK_WORDS 20u
#define HANDOFFS 6u

/* The ring: the producer owns head, the consumer tail, each in a line of its own. */
static volatile uint32_t ring[RING_SIZE] SHARED;
static volatile uint32_t ring_head SHARED;
static volatile uint32_t ring_tail SHARED;

/* The queue: slot i's sequence word is i + n x QUEUE_SIZE when it is free for the producer that
   claimed position i + n x QUEUE_SIZE, and one more once that producer has written its item. */
static struct { volatile uint32_t seq, item; } slot[QUEUE_SIZE] SHARED;
static volatile uint32_t enqueue_pos SHARED;

static volatile uint32_t block[BLOCK_WORDS] SHARED;
static volatile uint32_t ready SHARED;
static volatile uint32_t flag SHARED;
static volatile uint32_t writer_bad SHARED;
static volatile uint32_t off_word SHARED;
static volatile uint32_t off_step SHARED;
static volatile uint32_t finished SHARED;

static uint32_t ring_value(uint32_t i) { return i * 2654435761u + 17u; }
static uint32_t block_value(uint32_t round, uint32_t w) { return (round + 1u) << 24 | w << 8 | 0x5Au; }

static uint32_t claim_lrsc(volatile uint32_t *p)
{
    uint32_t old, next, fail;
    __asm__ volatile("1:\tlr.w %0, (%3)\n\taddi %1, %0, 1\n\tsc.w %2, %1, (%3)\n\tbnez %2, 1b"
                     : "=&r"(old), "=&r"(next), "=&r"(fail) : "r"(p) : "memory");
    return old;
}

static void produce(uint32_t hart)
{
    for (uint32_t i = 0; i < QUEUE_ITEMS; ++i) {
        const uint32_t pos = hart == 2 ? amo_add(&enqueue_pos, 1) : claim_lrsc(&enqueue_pos);
        const uint32_t s = pos % QUEUE_SIZE;
        while (slot[s].seq != pos) { }
        slot[s].item = hart << 16 | i;
        __asm__ volatile("fence w, w" ::: "memory");
        slot[s].seq = pos + 1u;
    }
}

static void ring_producer(void)
{
    for (uint32_t i = 0; i < RING_ITEMS; ++i) {
        const uint32_t h = ring_head;
        while (h - ring_tail == RING_SIZE) { }
        ring[h % RING_SIZE] = ring_value(i);
        __asm__ volatile("fence w, w" ::: "memory");
        ring_head = h + 1u;
    }
}

static void handoff_writer(void)
{
    for (uint32_t r = 0; r < HANDOFFS; ++r) {
        while (ready != r + 1u) { }
        for (uint32_t w = 0; w < BLOCK_WORDS; ++w) block[w] = block_value(r, w);
        if (r & 1u) {
            fence_rw();
#ifndef REF_EMULATOR
            if ((REG32(HART_CTRL_BASE + DCACHE_CTRL) & 4u) && !writer_bad) writer_bad = 5;
#endif
        }
        flag = r + 1u;
    }
#if !defined DCACHE_OFF && !defined REF_EMULATOR
    while (off_step != 1u) { }
    off_word = 0x600Du;
    off_step = 2u;
#endif
}

void secondary_main(uint32_t hart)
{
    cache_setup();
    if (hart == 1) {
        ring_producer();
        handoff_writer();
    } else {
        produce(hart);
    }
    amo_add(&finished, 1);
    for (;;) { }
}

static int consume(void)
{
    uint32_t tail = 0, deq = 0;
    uint32_t next[NHARTS] = {0};
    while (tail < RING_ITEMS || deq < 2u * QUEUE_ITEMS) {
        if (tail < RING_ITEMS && ring_head != tail) {
            if (ring[tail % RING_SIZE] != ring_value(tail)) return 1;
            ++tail;
            __asm__ volatile("fence r, w" ::: "memory");
            ring_tail = tail;
        }
        const uint32_t s = deq % QUEUE_SIZE;
        if (deq < 2u * QUEUE_ITEMS && slot[s].seq == deq + 1u) {
            const uint32_t item = slot[s].item;
            const uint32_t from = item >> 16;
            if ((from != 2 && from != 3) || (item & 0xFFFFu) != next[from]) return 2;
            ++next[from];
            __asm__ volatile("fence r, w" ::: "memory");
            slot[s].seq = deq + QUEUE_SIZE;
            ++deq;
        }
    }
    return next[2] == QUEUE_ITEMS && next[3] == QUEUE_ITEMS ? 0 : 3;
}

static int handoffs(void)
{
    uint32_t sum = 0;
    for (uint32_t r = 0; r < HANDOFFS; ++r) {
        for (uint32_t w = 0; w < BLOCK_WORDS; ++w) sum += block[w];   /* the old block, now cached */
        ready = r + 1u;
        while (flag != r + 1u) { }
        for (uint32_t w = 0; w < BLOCK_WORDS; ++w)
            if (block[w] != block_value(r, w)) return 4;
    }
    return sum == 0xFFFFFFFFu ? 99 : 0;   /* keeps the reads of the old block */
}

static int cache_off_and_on(void)
{
#if !defined DCACHE_OFF && !defined REF_EMULATOR
    off_word = 0x01Du;
    if (off_word != 0x01Du) return 6;                 /* cached now */
    REG32(HART_CTRL_BASE + DCACHE_CTRL) = 0;
    off_step = 1u;
    while (off_step != 2u) { }
    REG32(HART_CTRL_BASE + DCACHE_CTRL) = 1;
    if (off_word != 0x01Du) return 6;
    REG32(HART_CTRL_BASE + DCACHE_INVALIDATE) = 1;
    while (REG32(HART_CTRL_BASE + DCACHE_CTRL) & 2u) { }
    if (off_word != 0x600Du) return 7;
#endif
    return 0;
}

int main(void)
{
    for (uint32_t i = 0; i < QUEUE_SIZE; ++i) slot[i].seq = i;
    cache_setup();
    start_harts();
    int bad = consume();
    if (!bad) bad = handoffs();
    if (!bad) bad = cache_off_and_on();
    while (finished != NHARTS - 1u) { }
    return bad ? bad : (int)writer_bad;
}
