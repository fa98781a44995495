/* Writes to addresses no memory answers. Hart stores past the data RAM and past the ROM (word, byte,
   double, store-conditional) raise a store access fault (cause 7, mepc the store)
   and write nothing; a store inside the ROM with ROM writes off is dropped without a trap; an AMO past the data RAM
   raises a load access fault (cause 5). A sample capture into a buffer past the data RAM, by single
   words and by bursts, ends with the status word's error bit, and the next capture into memory ends
   without it. The exit code is the number of the first check that fails, or 0 when all pass. */
#include <stdint.h>

#include "trap_log.h"

#define PAST_RAM 0x40400000u
#define PAST_ROM 0x00400000u
#define ROM_WORD 0x00000F00u /* inside the ROM, past the image */

#define DEV4(off) (*(volatile uint32_t *)(0xF0040000u + (off)))
#define BUSY (1u << 14)
#define START (1u << 15)
#define ERR (1u << 16)
#define NO_SOURCE (6u << 8)

static volatile uint32_t buf0[64] __attribute__((aligned(1024)));
static volatile uint32_t buf1[64] __attribute__((aligned(1024)));

static int n;
#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

/* One store `insn` (operands: t3 the data, %1 the address `addr`): exactly one trap, cause `code`,
   mepc at the store, mtval 0 (the chip leaves it 0 on access faults). */
#define STORE_TRAPS(insn, addr, code)                                                     \
    do {                                                                                         \
        uint32_t before = trap_count, at;                                                        \
        __asm__ volatile("la %0, 1f\n1: " insn : "=&r"(at) : "r"(addr) : "t3", "t4", "memory");    \
        CHECK(trap_count == before + 1);                                                         \
        CHECK(trap_log[before % TRAP_LOG_SIZE].cause == (code));                                \
        CHECK(trap_log[before % TRAP_LOG_SIZE].epc == at);                                       \
        CHECK(trap_log[before % TRAP_LOG_SIZE].tval == 0);                       \
    } while (0)

static uint32_t capture(uint32_t words, uint32_t a0, uint32_t a1)
{
    for (uint32_t i = 0; i < words + 17; ++i) /* it writes while a sample RAM holds over 16 words */
        DEV4(0x30) = 0x5A5A0000u + i;
    DEV4(0x04) = words;
    DEV4(0x08) = a0;
    DEV4(0x0C) = a1;
    DEV4(0x00) = START | NO_SOURCE;
    for (int i = 0; i < 20000; ++i) {
        uint32_t s = DEV4(0x00);
        if (!(s & BUSY))
            return s;
    }
    return 0xFFFFFFFFu;
}

static int run(void)
{
    /* 1-24: hart stores past the data RAM and past the ROM */
    STORE_TRAPS("sw t3, 0(%1)", PAST_RAM, 7);
    STORE_TRAPS("sb t3, 0(%1)", PAST_RAM + 3, 7);
    STORE_TRAPS("sw t3, 0(%1)", PAST_ROM, 7);
    STORE_TRAPS("sh t3, 0(%1)", 0x1FFFFFFEu, 7);
    STORE_TRAPS("sc.w t4, t3, (%1)", PAST_RAM, 7);
    STORE_TRAPS("fsd ft0, 0(%1)", PAST_RAM + 8, 7);
    /* 25-28: an AMO past the data RAM: a load access fault */
    STORE_TRAPS("amoadd.w zero, t3, (%1)", PAST_RAM, 5);
    /* 29-30: a store inside the ROM with ROM writes off is dropped without a trap; the RAM's last word still takes one */
    uint32_t before = trap_count;
    /* ROM writes off (bit 0 of the bypass CSR): the ROM is not cached either, so the read-back
       comes from the ROM */
    __asm__ volatile("csrw 0x7CD, %0" : : "r"(0xA5000000u) : "memory");
    uint32_t rom_old = *(volatile uint32_t *)ROM_WORD;
    *(volatile uint32_t *)ROM_WORD = ~rom_old;
    *(volatile uint32_t *)(PAST_RAM - 4) = 0x600DF00Du;
    CHECK(trap_count == before && *(volatile uint32_t *)ROM_WORD == rom_old);
    __asm__ volatile("csrw 0x7CD, %0" : : "r"(0xA5000001u) : "memory");
    CHECK(*(volatile uint32_t *)(PAST_RAM - 4) == 0x600DF00Du);

    /* 31-34: captures past the data RAM end with the error bit (single words, then bursts); a
       capture into memory after them does not */
    DEV4(0x00) = NO_SOURCE;
    CHECK(capture(4, PAST_RAM, (uint32_t)buf1) == (0x007 | NO_SOURCE | ERR));
    CHECK(capture(32, PAST_RAM + 0x100, PAST_RAM + 0x200) == (0x007 | NO_SOURCE | ERR));
    CHECK(capture(32, (uint32_t)buf0, PAST_RAM) == (0x007 | NO_SOURCE | ERR));
    CHECK(capture(32, (uint32_t)buf0, (uint32_t)buf1) == (0x007 | NO_SOURCE) && buf0[31] == 0x5A5A001Fu
          && buf1[31] == 0x5A5A001Fu);
    return 0;
}

int main(void) { return run(); }
