/* Timers frozen under the debugger's stops while harts 1-3 take traps: hart 0 runs the four timers
   with their freeze enable (control bit 31) and stops and releases all harts again and again with its
   own debugger hart commands (device 11, a read of the ROM word at 0x100); harts 1-3 run a loop of
   ECALLs, whose handler counts them per hart and steps over the instruction. Exit code 0 when every
   hart's traps were counted and each timer counted, else the number of the first failing check. */
#include <stdint.h>
#include "chip.h"

#define DEV1(off) REG32(HART_BOOT_BASE + (off))
#define DEV11(off) (*(volatile uint32_t *)(0xF00B0000u + (off)))
#define RESET_WORD 0x0080006Fu /* j reset, the start-up code's first instruction at 0x100 */

volatile uint32_t traps[4];

void __attribute__((interrupt("machine"))) trap_entry(void)
{
    uint32_t hart, epc;
    __asm__ volatile("csrr %0, mhartid" : "=r"(hart));
    __asm__ volatile("csrr %0, mepc" : "=r"(epc));
    __asm__ volatile("csrw mepc, %0" ::"r"(epc + 4));
    traps[hart & 3] = traps[hart & 3] + 1;
}

void secondary_main(uint32_t hartid)
{
    (void)hartid;
    for (;;) __asm__ volatile("ecall" ::: "memory");
}

/* One hart read: the debugger stops all harts, reads the word and releases them. */
static uint32_t hart_read(uint32_t addr)
{
    DEV11(0x204) = addr;
    DEV11(0x200) = 0x6D;
    while (DEV11(0x200) != 0) { }
    return DEV11(0x20C);
}

#define CHECK(cond) do { ++n; if (!(cond)) return n; } while (0)

int main(void)
{
    int n = 0;
    const uint32_t bases[4] = {TIMER32_BASE(0), TIMER32_BASE(1), TIMER16_BASE(0), TIMER16_BASE(1)};
    for (int t = 0; t < 4; ++t) {
        REG32(bases[t] + TIMER_PRESCALE) = 0;
        REG32(bases[t] + TIMER_PERIOD) = 0xFFFF;
        REG32(bases[t] + TIMER_CTRL) = TIMER_CTRL_EN | TIMER_CTRL_FREEZE_EN | TIMER_CTRL_CMD(1);
    }
    for (uint32_t k = 1; k < 4; ++k) DEV1(HART_START(k)) = GUARD_BYTE;
    for (int i = 0; i < 6; ++i) CHECK(hart_read(0x100) == RESET_WORD);
    for (uint32_t k = 1; k < 4; ++k) {
        while (traps[k] < 3) { }
    }
    for (int t = 0; t < 4; ++t) CHECK(REG32(bases[t] + TIMER_COUNT) != 0);
    return 0;
}
