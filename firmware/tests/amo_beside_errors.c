/* AMOs on the data RAM beside another hart's accesses that no memory answers. Hart 1 runs ROUNDS
   rounds of AMOs (amoadd.w, amomaxu.w, amoand.w.rl, amoswap.w.aq) on words only it uses and checks
   every old value they return; hart 0 meanwhile loads and stores past the data RAM and past the
   ROM, each access trapping into the logging handler, which steps over it. Each hart's errors are
   its own: hart 1's AMOs never trap and return their words, and hart 0 takes exactly one trap per
   access, load access faults for its loads and store access faults for its stores. Built twice:
   with CACHES_OFF both harts first turn their instruction and data caches off (device 7). The exit
   code is 0 when all pass, else the code of the first failing check (run() names them). */
#include <stdint.h>

#include "trap_log.h"

#define ROUNDS 150
#define GUARD 0xA5u
#define PAST_RAM 0x40400000u
#define PAST_ROM 0x00400000u
#define DEV1(off) (*(volatile uint32_t *)(0xF0010000u + (off)))
#define DEV7(off) (*(volatile uint32_t *)(0xF0070000u + (off)))

static volatile uint32_t words[4] __attribute__((aligned(64)));
static volatile uint32_t hart1_result; /* 0 while running, then 1 + the number of its failing check */
static volatile uint32_t hart1_step;   /* rounds hart 1 has finished */

/* One AMO `insn` with operand v on *p; old starts as a marker that a trapped AMO leaves in place. */
#define AMO(insn, p, v)                                                                        \
    ({                                                                                         \
        uint32_t old_ = 0xDEADBEEFu;                                                           \
        __asm__ volatile(insn " %0, %2, (%1)" : "+r"(old_) : "r"(p), "r"(v) : "memory");      \
        old_;                                                                                  \
    })

static void caches(void)
{
#ifdef CACHES_OFF
    DEV7(0) = 0;
    DEV7(0x2000) = 0;
#endif
}

static uint32_t hart1_run(void)
{
    words[0] = 0;
    words[1] = 0;
    words[2] = 0x0F0F0F0Fu;
    words[3] = 0;
    for (uint32_t i = 0; i < ROUNDS; ++i) {
        if (AMO("amoadd.w", &words[0], 1u) != i)
            return 1;
        if (AMO("amomaxu.w", &words[1], i) != (i ? i - 1 : 0))
            return 2;
        if (AMO("amoand.w.rl", &words[2], 0xFFFFFFFFu) != 0x0F0F0F0Fu)
            return 3;
        if (AMO("amoswap.w.aq", &words[3], i + 1) != i)
            return 4;
        hart1_step = i + 1;
    }
    return words[0] == ROUNDS && words[1] == ROUNDS - 1 && words[3] == ROUNDS ? 0 : 5;
}

void secondary_main(uint32_t hartid)
{
    caches();
    if (hartid == 1)
        hart1_result = 1 + hart1_run();
    for (;;) { }
}

static int run(void)
{
    caches();
    DEV1(0xdc) = GUARD; /* start hart 1 */
    uint32_t loads = 0, stores = 0;
    while (hart1_result == 0) {
        const uint32_t before = trap_count;
        switch ((loads + stores) % 4) {
        case 0: (void)*(volatile uint32_t *)PAST_RAM; ++loads; break;
        case 1: *(volatile uint32_t *)(PAST_RAM + 4) = 1; ++stores; break;
        case 2: (void)*(volatile uint32_t *)PAST_ROM; ++loads; break;
        default: *(volatile uint32_t *)(PAST_ROM + 8) = 1; ++stores; break;
        }
        if (trap_count != before + 1)
            return 1; /* one trap per access, none of hart 1's */
        if (trap_log[before % TRAP_LOG_SIZE].cause != ((loads + stores) % 2 ? 5u : 7u))
            return 2;
    }
    if (hart1_result != 1)
        return 2 + (int)hart1_result; /* 4-8: hart 1's failing check, an AMO that trapped */
    if (hart1_step != ROUNDS || loads + stores < 20)
        return 9; /* the two harts ran side by side */
    return 0;
}

int main(void) { return run(); }
