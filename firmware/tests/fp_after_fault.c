/* An FP load of a ROM constant right behind a load that traps: every trapping load kind (misaligned
   FLW, FLD and LW, FLW past the ROM, FLD past the data RAM, LW from an address that belongs to
   nothing), then 0-3 NOPs, then FLW or FLD of a constant. The handler steps over the trapping load;
   the FP load must bring the constant (FLW's NaN-boxed). Built twice: as the start-up code leaves
   the caches (on) and, with CACHES_OFF, with both caches turned off first. Exit code 0 when every
   case holds, else the number of the first failing case (1 + first x 8 + second x 4 + gap); every
   failing case is named on UART 0. */
#include <stdint.h>

#include "chip.h"
#include "print.h"

static const uint64_t rom_const __attribute__((aligned(64))) = 0x3FF2000000000000ull | 0x3F900000u;
static volatile uint64_t buf[4] __attribute__((aligned(64)));
static volatile uint64_t out __attribute__((aligned(8)));
static volatile uint32_t trap_count;

void __attribute__((interrupt("machine"))) trap_entry(void)
{
    uint32_t epc;
    __asm__ volatile("csrr %0, mepc" : "=r"(epc));
    trap_count = trap_count + 1;
    __asm__ volatile("csrw mepc, %0" :: "r"(epc + 4));  /* step over the trapping load */
}

/* t0 past the ROM, t1 past the data RAM, t2 a RAM buffer, t6 an address that belongs to nothing, a3
   the constant, a4 where the FP load's register goes. */
#define SETUP "li t0, 0x00400000\n\tli t1, 0x40400000\n\tmv t2, %[buf]\n\tli t6, 0x20000000\n\t"
#define FIRSTS(X)                                                                                   \
    X(0, "flw ft1, 1(t2)") X(1, "fld ft1, 4(t2)") X(2, "lw a5, 1(t2)") X(3, "flw ft1, 0(t0)")     \
    X(4, "fld ft1, 0(t1)") X(5, "lw a5, 0(t6)")
#define NFIRSTS 6
static const char *const kFirstNames[NFIRSTS] = {"flw misaligned", "fld misaligned", "lw misaligned",
                                                 "flw past the rom", "fld past the ram", "lw nowhere"};
#define GAP0 ""
#define GAP1 "nop\n\t"
#define GAP2 "nop\n\tnop\n\t"
#define GAP3 "nop\n\tnop\n\tnop\n\t"

#define CASE(f, ins, second, sins, gap)                                                              \
    static void case_##f##_##second##_##gap(void)                                                   \
    {                                                                                                \
        register const volatile uint64_t *c __asm__("a3") = &rom_const;                              \
        register volatile uint64_t *o __asm__("a4") = &out;                                          \
        __asm__ volatile(SETUP ins "\n\t" GAP##gap sins "\n\tfsd ft0, 0(a4)"                         \
                         :: [buf] "r"(buf), "r"(c), "r"(o)                                           \
                         : "t0", "t1", "t2", "t6", "a5", "ft0", "ft1", "memory");                   \
    }
#define GAPS(f, ins, second, sins) CASE(f, ins, second, sins, 0) CASE(f, ins, second, sins, 1)       \
    CASE(f, ins, second, sins, 2) CASE(f, ins, second, sins, 3)
#define EMIT(f, ins) GAPS(f, ins, 0, "flw ft0, 0(a3)") GAPS(f, ins, 1, "fld ft0, 0(a3)")
FIRSTS(EMIT)

#define ROW(f, ins)                                                                                  \
    {{case_##f##_0_0, case_##f##_0_1, case_##f##_0_2, case_##f##_0_3},                              \
     {case_##f##_1_0, case_##f##_1_1, case_##f##_1_2, case_##f##_1_3}},
typedef void (*case_fn)(void);
static const case_fn kCases[NFIRSTS][2][4] = {FIRSTS(ROW)};

int main(void)
{
#ifdef CACHES_OFF
    REG32(LOCAL_DEV(7) + ICACHE_DISABLE) = 1;
    REG32(LOCAL_DEV(7) + DCACHE_CTRL) = 0;
#endif
    __asm__ volatile("li t0, 0x2000\n\tcsrs mstatus, t0" ::: "t0");  /* FP on */
    const uint64_t expected[2] = {0xFFFFFFFF00000000ull | (uint32_t)rom_const, rom_const};
    int first_failure = 0;
    for (int f = 0; f < NFIRSTS; ++f)
        for (int s = 0; s < 2; ++s)
            for (int g = 0; g < 4; ++g) {
                out = 0;
                const uint32_t traps = trap_count;
                kCases[f][s][g]();
                const uint64_t got = out;
                if (got == expected[s] && trap_count == traps + 1) continue;
                const int n = 1 + f * 8 + s * 4 + g;
                if (!first_failure) first_failure = n;
                uart_printf(0, "case %d: %s, %d nops, %s: %08x%08x (traps %u)\n", n, kFirstNames[f], g,
                            s ? "fld" : "flw", (unsigned)(got >> 32), (unsigned)got, trap_count - traps);
            }
    return first_failure;
}
