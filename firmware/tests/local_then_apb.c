/* A read of a core-local device with another access right behind it: every readable core-local
   group (devices 1, 2, 4, 7, 8, 10, 11; device 3's CSR window, system registers and timer registers,
   and CSR instructions) read by one instruction, then 0 to 3 NOPs, then an APB load or store, a RAM
   load or store, a bank-memory load, a division or another core-local load, as one straight
   sequence. Each read must give its own device's word, and the access behind it its own result.
   Every hart runs the whole table in turn (hart 0, then 1, 2 and 3, one at a time). Built twice:
   with the caches on (as the start-up code leaves them) and, with CACHES_OFF, with the instruction
   and data caches turned off first. Exit code 0 when every case holds, else 1 + the number of the
   first failing case (hart x 1000 + row x 28 + NOPs x 7 + follower); every failing case is named
   on UART 0. */
#include <stdint.h>

#include "chip.h"
#include "print.h"

#define GPIO_INFO_ADDR (GPIO_BASE + GPIO_INFO)   /* reads 0x03180000 */
#define GPIO_OUT_ADDR (GPIO_BASE + GPIO_OUT)
#define GPIO_INFO_VALUE 0x03180000u

static volatile uint32_t ram_word __attribute__((aligned(64))) = 0x600DCAFEu;
#define BANK_WORD ((volatile uint32_t *)(BANK_BASE + 0x40u))
#define BANK_VALUE 0xBA4CBA4Cu

/* One sequence: the read (a load from the core-local address a, or a CSR instruction) into v, GAP
   NOPs, then the follower, which works on address b and leaves its result (a load's word) in w. */
#define NOPS0 ""
#define NOPS1 "nop\n\t"
#define NOPS2 "nop\n\tnop\n\t"
#define NOPS3 "nop\n\tnop\n\tnop\n\t"

/* The followers: an APB load and store, a RAM load and store, a bank-memory load, a division, and
   a load from another core-local device (device 1's hart count). */
#define F_APB_LOAD "lw %1, 0(%3)"
#define F_APB_STORE "sw zero, 0(%3)"
#define F_RAM_LOAD "lw %1, 0(%3)"
#define F_RAM_STORE "sw %1, 0(%3)"
#define F_BANK_LOAD "lw %1, 0(%3)"
#define F_DIV "divu %1, %1, %1"
#define F_LOCAL_LOAD "lw %1, 4(%3)"

#define SEQUENCE(reader, rname, fname, gap)                                                          \
    static uint32_t rname##_##fname##_##gap(uint32_t a, uint32_t b, uint32_t *w)                     \
    {                                                                                                \
        uint32_t v, x = *w;                                                                          \
        __asm__ volatile(reader "\n\t" NOPS##gap F_##fname                                           \
                         : "=&r"(v), "+&r"(x) : "r"(a), "r"(b) : "memory");                          \
        *w = x;                                                                                      \
        return v;                                                                                    \
    }
#define FOLLOWERS(reader, rname, gap)                                                                \
    SEQUENCE(reader, rname, APB_LOAD, gap) SEQUENCE(reader, rname, APB_STORE, gap)                   \
    SEQUENCE(reader, rname, RAM_LOAD, gap) SEQUENCE(reader, rname, RAM_STORE, gap)                   \
    SEQUENCE(reader, rname, BANK_LOAD, gap) SEQUENCE(reader, rname, DIV, gap)                        \
    SEQUENCE(reader, rname, LOCAL_LOAD, gap)
#define ALL_GAPS(reader, rname)                                                                      \
    FOLLOWERS(reader, rname, 0) FOLLOWERS(reader, rname, 1) FOLLOWERS(reader, rname, 2)              \
    FOLLOWERS(reader, rname, 3)

ALL_GAPS("lw %0, 0(%2)", load)
ALL_GAPS("csrr %0, mscratch", mscratch)
ALL_GAPS("csrr %0, misa", misa)
ALL_GAPS("csrr %0, mhartid", mhartid)
ALL_GAPS("csrr %0, mcycle", mcycle)

#define FOLLOWERS_COUNT 7
#define GAPS 4
#define CASES (FOLLOWERS_COUNT * GAPS)
typedef uint32_t (*sequence_fn)(uint32_t a, uint32_t b, uint32_t *w);

#define FN_ROW(rname, gap)                                                                           \
    rname##_APB_LOAD_##gap, rname##_APB_STORE_##gap, rname##_RAM_LOAD_##gap, rname##_RAM_STORE_##gap, \
    rname##_BANK_LOAD_##gap, rname##_DIV_##gap, rname##_LOCAL_LOAD_##gap
#define SEQUENCES(rname) {FN_ROW(rname, 0), FN_ROW(rname, 1), FN_ROW(rname, 2), FN_ROW(rname, 3)}

static const sequence_fn kLoadSequences[CASES] = SEQUENCES(load);

/* The followers in table order: name, address, the word w must hold afterwards (the value it
   starts with for the stores: RAM_STORE writes it back unchanged). */
static const char *const kFollowerNames[FOLLOWERS_COUNT] = {"APB load", "APB store", "RAM load", "RAM store",
                                                            "bank load", "division", "core-local load"};
static uint32_t follower_address(unsigned f)
{
    switch (f) {
    case 0: return GPIO_INFO_ADDR;
    case 1: return GPIO_OUT_ADDR;
    case 2: case 3: return (uint32_t)&ram_word;
    case 4: return (uint32_t)BANK_WORD;
    case 6: return LOCAL_DEV(1);
    default: return 0;
    }
}
static uint32_t follower_word(unsigned f)
{
    switch (f) {
    case 0: return GPIO_INFO_VALUE;
    case 2: case 3: return 0x600DCAFEu;
    case 4: return BANK_VALUE;
    case 5: return 1;      /* x / x */
    case 6: return 4;      /* the hart count */
    default: return 0x7777u;
    }
}
static uint32_t follower_start(unsigned f) { return f == 5 ? 0x12345u : follower_word(f); }

/* What a row reads: a core-local address (through a load), or a CSR instruction. */
enum expect { EXACT, MCYCLE };
struct row {
    const char *name;
    uint32_t address;            /* 0 for a CSR instruction row */
    sequence_fn csr_sequences[CASES];
    enum expect kind;
};

static const struct row kRows[] = {
    {"device 1 hart count", LOCAL_DEV(1) + 0x004, {0}, EXACT},
    {"device 1 hart 1 start address", LOCAL_DEV(1) + 0x014, {0}, EXACT},
    {"device 2 reset cause", LOCAL_DEV(2) + 0x004, {0}, EXACT},
    {"device 3 CSR window mscratch", LOCAL_DEV(3) + 4 * 0x340, {0}, EXACT},
    {"device 3 CSR window misa", LOCAL_DEV(3) + 4 * 0x301, {0}, EXACT},
    {"device 3 interrupt priority 1", LOCAL_DEV(3) + 0x8004, {0}, EXACT},
    {"device 3 interrupt enables", LOCAL_DEV(3) + 0x8084, {0}, EXACT},
    {"device 3 timer configuration", LOCAL_DEV(3) + 0xC188, {0}, EXACT},
    {"device 3 own compare value", 0, {0}, EXACT},   /* address set per hart */
    {"device 4 capture length", LOCAL_DEV(4) + 0x004, {0}, EXACT},
    {"device 4 interrupt lines", LOCAL_DEV(4) + 0x028, {0}, EXACT},
    {"device 7 identification", LOCAL_DEV(7) + 0x008, {0}, EXACT},
    {"device 7 data cache identification", LOCAL_DEV(7) + 0x2008, {0}, EXACT},
    {"device 8 FFT control", LOCAL_DEV(8) + 0x000, {0}, EXACT},
    {"device 8 FFT stages", LOCAL_DEV(8) + 0x01C, {0}, EXACT},
    {"device 8 FFT RAM word", LOCAL_DEV(8) + 0x8010, {0}, EXACT},
    {"device 10 Viterbi status", LOCAL_DEV(10) + 0x000, {0}, EXACT},
    {"device 11 debug address register", LOCAL_DEV(11) + 0x204, {0}, EXACT},
    {"csrr mscratch", 0, SEQUENCES(mscratch), EXACT},
    {"csrr misa", 0, SEQUENCES(misa), EXACT},
    {"csrr mhartid", 0, SEQUENCES(mhartid), EXACT},
    {"csrr mcycle", 0, SEQUENCES(mcycle), MCYCLE},
};
#define ROWS (sizeof kRows / sizeof kRows[0])
#define COMPARE_ROW 8

/* The words the rows must read on hart k (set up by prepare()). */
static uint32_t expected_word(unsigned row, uint32_t hart)
{
    switch (row) {
    case 0: return 4;
    case 1: return 0x100;
    case 2: return 1;                           /* an external reset */
    case 3: case 18: return 0x5C000000u + hart * 0x111u;
    case 4: case 19: return 0x40901129u;
    case 5: return 5;
    case 6: return 0x00006A5Au;
    case 7: return 0x003F0000u;
    case 8: return 0x12345670u + hart;
    case 9: return 0x00ABCDEFu;
    case 10: return 0x10;
    case 11: return 0x000A1562u;
    case 12: return 0x060A965Au;
    case 13: return 0x08000000u;
    case 14: return 8;
    case 15: return 0xA55A0000u + hart;
    case 16: return 0x012C0002u;
    case 17: return 0x0BADF00Du + hart;
    case 20: return hart;
    default: return 0;
    }
}

static void prepare(uint32_t hart)
{
    __asm__ volatile("csrw mscratch, %0" :: "r"(0x5C000000u + hart * 0x111u));
    REG32(LOCAL_DEV(3) + 0x8004) = 5;
    REG32(LOCAL_DEV(3) + 0x8084) = 0x00006A5Au;
    REG32(LOCAL_DEV(3) + 0xC080 + 8 * hart) = 0x12345670u + hart;
    REG32(LOCAL_DEV(4) + 0x004) = 0x00ABCDEFu;
    REG32(LOCAL_DEV(8) + 0x8010) = 0xA55A0000u + hart;
    REG32(LOCAL_DEV(11) + 0x204) = 0x0BADF00Du + hart;
    *BANK_WORD = BANK_VALUE;
}

/* Per hart: the failing cases (bit row x CASES + case), and what the first one read. */
static volatile uint32_t failed_cases[4][(ROWS * CASES + 31) / 32];
static volatile uint32_t first_got[4], first_follower[4], any_failed[4];
static volatile uint32_t done[4];

static void run_table(uint32_t hart)
{
    prepare(hart);
    for (unsigned row = 0; row < ROWS; ++row) {
        const struct row *r = &kRows[row];
        const int load_row = r->address != 0 || row == COMPARE_ROW;
        const uint32_t address = row == COMPARE_ROW ? LOCAL_DEV(3) + 0xC080 + 8 * hart : r->address;
        for (unsigned c = 0; c < CASES; ++c) {
            const unsigned f = c % FOLLOWERS_COUNT;
            const sequence_fn fn = load_row ? kLoadSequences[c] : r->csr_sequences[c];
            uint32_t w = follower_start(f);
            uint32_t before, after;
            __asm__ volatile("csrr %0, mcycle" : "=r"(before));
            const uint32_t got = fn(address, follower_address(f), &w);
            __asm__ volatile("csrr %0, mcycle" : "=r"(after));
            const int read_ok = r->kind == MCYCLE ? (got > before && got < after) : got == expected_word(row, hart);
            if (!read_ok || w != follower_word(f)) {
                const unsigned bit = row * CASES + c;
                failed_cases[hart][bit / 32] |= 1u << (bit % 32);
                if (!any_failed[hart]) {
                    any_failed[hart] = 1;
                    first_got[hart] = got;
                    first_follower[hart] = w;
                }
            }
        }
    }
}

static void caches_off(void)
{
#ifdef CACHES_OFF
    REG32(LOCAL_DEV(7) + ICACHE_DISABLE) = 1;
    REG32(LOCAL_DEV(7) + DCACHE_CTRL) = 0;
#endif
}

void secondary_main(uint32_t hart)
{
    caches_off();
    run_table(hart);
    done[hart] = 1;
    for (;;) { }
}

int main(void)
{
    caches_off();
    uart_init(0, 4);
    run_table(0);
    for (uint32_t k = 1; k < 4; ++k) {
        REG32(HART_BOOT_BASE + HART_START(k)) = GUARD_BYTE;
        while (!done[k]) { }
    }
    int result = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        for (unsigned bit = 0; bit < ROWS * CASES; ++bit) {
            if (!((failed_cases[k][bit / 32] >> (bit % 32)) & 1)) continue;
            const unsigned row = bit / CASES, c = bit % CASES;
            uart_printf(0, "hart %u: %s, %u NOPs, %s failed\n", k, kRows[row].name, c / FOLLOWERS_COUNT,
                        kFollowerNames[c % FOLLOWERS_COUNT]);
            if (!result) {
                result = (int)(k * 1000u + bit) + 1;
                uart_printf(0, "  (read %x, follower's word %x)\n", first_got[k], first_follower[k]);
            }
        }
    }
    if (result) uart_flush(0);
    return result;
}
