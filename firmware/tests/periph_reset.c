/* The reset controller as firmware uses it. First boot (cause 1, external): the peripherals and the
   interrupt controller are set away from their reset values, a reset request without the guard byte
   is ignored, then a core reset is requested. Second boot (cause 4, hart request): everything is back
   at its reset value while the data RAM kept its words; a full reset is requested. Third boot: the
   cause reads 1 again. A word high in the data RAM, which start-up code does not touch, counts the
   boots. Exit code 0 when all checks hold, else the number of the first wrong check. */
#include "chip.h"

#define BOOTS REG32(0x40200000u)
#define CAUSE REG32(RESET_CTRL_BASE + RESET_CAUSE_REG)
#define PRIO(i) REG32(SYS_BASE + IRQ_PRIORITY(i))

struct reg {
    uint32_t address;
    uint32_t changed;  /* written on the first boot */
    uint32_t reset;    /* read after each reset */
};

static const struct reg regs[] = {
    {GPIO_BASE + GPIO_POLARITY, 0x5Au, 0},
    {GPIO_BASE + GPIO_IRQ_MASK, 0x10u, 0x80u},
    {UART_BASE(2) + UART_IRQ_MASK, 0x10u, 0x8u},
    {UART_BASE(2) + UART_BAUD, 7u, 0},
    {TIMER16_BASE(1) + TIMER_PERIOD, 77u, 0},
    {TIMER16_BASE(1) + TIMER_CTRL, TIMER_CTRL_EN, 0},
    {COUNTER_BASE + COUNTER_COMPARE, 9u, 0},
    {COUNTER_BASE + COUNTER_CTRL, 1u, 0},
    {I2C_MASTER_BASE + I2C_MASTER_PRESCALE, 3u, 0},
    {SYS_BASE + IRQ_PRIORITY(3), 5u, 1u},
    {SYS_BASE + IRQ_ENABLE_REG, 0x8u, 0},
    {SYS_BASE + IRQ_THRESHOLD_REG, 2u, 0},
    {SYS_BASE + MTIME_CFG, MTIME_CFG_EN, 0x003F0000u},
};
#define NREGS (sizeof regs / sizeof regs[0])

static int at_reset(void)
{
    for (unsigned i = 0; i < NREGS; ++i)
        if (REG32(regs[i].address) != regs[i].reset)
            return (int)i + 1;
    if (REG32(TIMER16_BASE(1) + TIMER_COUNT) != 0) return 40;
    if (REG32(SYS_BASE + MTIME_LO) != 0) return 41;  /* the core timer stands still again */
    return 0;
}

int main(void)
{
    const uint32_t cause = CAUSE;
    if (cause == 1u && BOOTS == 0) {
        if (at_reset()) return 100 + at_reset();
        for (unsigned i = 0; i < NREGS; ++i)
            REG32(regs[i].address) = regs[i].changed;
        for (unsigned i = 0; i < NREGS - 1; ++i)
            if (REG32(regs[i].address) != regs[i].changed) return 120 + (int)i;
        BOOTS = 1;
        REG32(RESET_CTRL_BASE + RESET_CORE) = 0x5Au;             /* no guard byte: nothing */
        REG32(RESET_CTRL_BASE + RESET_FULL) = GUARD_BYTE << 24;  /* the guard in the wrong byte */
        for (volatile int i = 0; i < 50; ++i) { }
        if (CAUSE != 1u) return 140;
        if (BOOTS != 1u) return 141;
        REG32(RESET_CTRL_BASE + RESET_CORE) = GUARD_BYTE;
        for (volatile int i = 0; i < 1000; ++i) { }
        return 142;                                 /* no reset */
    }
    if (cause == 4u && BOOTS == 1u) {
        const int wrong = at_reset();
        if (wrong) return 150 + wrong;
        BOOTS = 2;
        REG32(RESET_CTRL_BASE + RESET_FULL) = GUARD_BYTE;
        for (volatile int i = 0; i < 1000; ++i) { }
        return 199;
    }
    if (cause == 1u && BOOTS == 2u) {
        const int wrong = at_reset();
        return wrong ? 200 + wrong : 0;
    }
    return 250 + (int)cause;
}
