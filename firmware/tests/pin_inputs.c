/* Peripherals that watch their pins, armed: the capture channels of both timer 0s (alternate function
   2: pins 4-7 for the 32-bit timer, pins 20-23 for the 16-bit one) with the timers running, the
   I2C master and the I2C slave enabled with their line filters on, and pins 8-11 as GPIO inputs with
   edge interrupts and pull-ups; the counter and the watchdog count meanwhile (the watchdog's timeout
   far away). Whoever drives the pins and the I2C lines moves them. Runs until stopped. */
#include "chip.h"

#define TIMER32(i) REG32(TIMER32_BASE(0) + 4u * (i))
#define TIMER16(i) REG32(TIMER16_BASE(0) + 4u * (i))

int main(void)
{
    REG32(GPIO_BASE + GPIO_FUNC_LO) = 0xAA00u; /* pins 4-7: function 2 */
    REG32(GPIO_BASE + GPIO_FUNC_HI) = 0xAA00u; /* pins 20-23: function 2 */
    for (unsigned c = 0; c < 4; ++c) {
        TIMER32(11 + 3 * c) = 1u | (1u << 1);  /* channel c: enabled, capture */
        TIMER16(11 + 3 * c) = 1u | (1u << 1);
    }
    TIMER32(1) = 5000;
    TIMER16(1) = 3000;
    TIMER32(0) = 1;
    TIMER16(0) = 1;
    REG32(I2C_MASTER_BASE + I2C_MASTER_PRESCALE) = 4;
    REG32(I2C_MASTER_BASE + I2C_MASTER_FILTER) = 1;
    REG32(I2C_MASTER_BASE + I2C_MASTER_CTRL) = 1;
    REG32(I2C_SLAVE_BASE + I2C_SLAVE_OWN_ADDR) = 0x2A;
    REG32(I2C_SLAVE_BASE + I2C_SLAVE_FILTER) = 1;
    REG32(I2C_SLAVE_BASE + I2C_SLAVE_IRQ_ENABLE) = 0xFFu;
    REG32(I2C_SLAVE_BASE + I2C_SLAVE_CTRL) = 1u | (1u << 2) | (1u << 3) | (1u << 5); /* auto acks, address 1 */
    REG32(GPIO_BASE + GPIO_IRQ_MODE_LO) = 0xFFu << 16;  /* pins 8-11: both edges */
    REG32(GPIO_BASE + GPIO_PULL_LO) = 0x55u << 16;      /* pins 8-11: pull-up */
    REG32(GPIO_BASE + GPIO_IRQ_EN0) = 0xF00u;
    REG32(COUNTER_BASE + COUNTER_COMPARE) = 37;
    REG32(COUNTER_BASE + COUNTER_CTRL) = 1u | (1u << 1);
    REG32(WDT_BASE + WDT_WREN) = 0xFu;
    REG32(WDT_BASE + WDT_PRESCALE) = 3;
    REG32(WDT_BASE + WDT_WREN) = 0xFu;
    REG32(WDT_BASE + WDT_CTRL) = 1;
    for (;;) {
    }
}
