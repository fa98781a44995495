/* Harts 1 to 3 started at an entry of the firmware's own instead of the reset address: hart 0
   writes the entry's address to the start-address registers of device 1 (with bits 1:0 set, which
   the registers drop: each reads back the entry), then starts the three harts. The entry gives each
   hart its own 1 KiB stack from a table (not start.S's), turns its data cache on and calls
   entry_main(hartid), which records the hart's stack pointer and adds to a shared counter.
   Then hart 0 asks for stops that must be ignored (one naming hart 0 beside hart 2, one naming an
   inactive hart), stops harts 2 and 3, points hart 3's start address back at 0x100 and starts it
   again: it runs start.S and secondary_main. Its data cache keeps its lines while the hart is
   stopped (its controller is held in reset, which turns the cache off and so stops it from dropping
   lines that other harts write, but leaves the lines), and start.S turns it on again without
   invalidating: a word hart 3 cached in its first run and hart 0 changed while hart 3 was stopped
   reads old until hart 3 invalidates its cache (device 7, 0x2004), and new after that.
   Exit code 0 when all holds, else the first failing check: 1 a start address read back, 2 a hart
   not started or on the wrong stack, 3 the counter, 4 a void stop request took effect, 5 the stop
   of harts 2 and 3, 6 hart 3's run from 0x100, 7 the word hart 3 read before invalidating, 8 after. */
#include "smp.h"

#define DEV1(off) REG32(HART_BOOT_BASE + (off))
#define STACK_WORDS 256u

uint32_t entry_stacks[NHARTS][STACK_WORDS] __attribute__((aligned(16)));
static volatile uint32_t seen_sp[NHARTS] SHARED;
static volatile uint32_t entered SHARED;
static volatile uint32_t counter SHARED;
static volatile uint32_t via_main SHARED;
static volatile uint32_t kept_word SHARED;
static volatile uint32_t kept_seen[2] SHARED;

/* sp := the top of entry_stacks[hartid]; data cache on; entry_main(hartid). */
__asm__("    .section .text\n"
        "    .balign 4\n"
        "own_entry:\n"
        "    csrr a0, mhartid\n"
        "    la   sp, entry_stacks\n"
        "    addi t0, a0, 1\n"
        "    slli t0, t0, 10\n"
        "    add  sp, sp, t0\n"
        "    li   t0, 0xF0072000\n"
        "    li   t1, 1\n"
        "    sw   t1, 0(t0)\n"
        "    call entry_main\n"
        "1:  j    1b\n");
extern char own_entry[];

void entry_main(uint32_t hart)
{
    uint32_t sp;
    __asm__ volatile("mv %0, sp" : "=r"(sp));
    seen_sp[hart] = sp;
    (void)kept_word;                      /* in this hart's data cache from here on */
    for (int i = 0; i < 10; ++i) amo_add(&counter, hart);
    amo_add(&entered, 1);
    for (;;) { }
}

void secondary_main(uint32_t hart)
{
    kept_seen[0] = kept_word;
    REG32(HART_CTRL_BASE + DCACHE_INVALIDATE) = 1;
    while (REG32(HART_CTRL_BASE + DCACHE_CTRL) & 2u) { }
    kept_seen[1] = kept_word;
    amo_add(&via_main, hart);
    for (;;) { }
}

static void pause(void)
{
    for (volatile int i = 0; i < 100; ++i) { }
}

int main(void)
{
    kept_word = 0x01Du;
    const uint32_t entry = (uint32_t)(uintptr_t)own_entry;
    for (unsigned k = 1; k < NHARTS; ++k) DEV1(HART_START_ADDR(k)) = entry | 3u;
    for (unsigned k = 1; k < NHARTS; ++k)
        if (DEV1(HART_START_ADDR(k)) != entry) return 1;
    start_harts();
    while (entered != NHARTS - 1u) { }
    for (unsigned k = 1; k < NHARTS; ++k) {
        const uint32_t top = (uint32_t)(uintptr_t)entry_stacks[k] + 4u * STACK_WORDS;
        if (seen_sp[k] > top || seen_sp[k] < top - 64u) return 2;
    }
    if (counter != 10u * (1u + 2u + 3u)) return 3;

    DEV1(HART_STOP) = GUARD_BYTE << 24 | 1u << 2 | 1u;   /* names hart 0: void */
    pause();
    if (DEV1(HART_ACTIVE) != 0xFu) return 4;
    DEV1(HART_STOP) = GUARD_BYTE << 24 | 1u << 2 | 1u << 3;
    while (DEV1(HART_ACTIVE) != 0x3u) { }
    DEV1(HART_STOP) = GUARD_BYTE << 24 | 1u << 1 | 1u << 3; /* hart 3 is not active: void */
    pause();
    if (DEV1(HART_ACTIVE) != 0x3u) return 5;

    kept_word = 0x600Du;
    DEV1(HART_START_ADDR(3)) = 0x100u;
    DEV1(HART_START(3)) = GUARD_BYTE;
    while (via_main != 3u) { }
    if (DEV1(HART_ACTIVE) != 0xBu) return 6;
    if (kept_seen[0] != 0x01Du) return 7;
    return kept_seen[1] == 0x600Du ? 0 : 8;
}
