/* The I2C master driven as a driver would, alone on its lines (nothing answers, so every address is
   not acknowledged): declare the bus free, start a write, take the address-NACK interrupt on line 14,
   read the status (the read clears the event bits), end with a STOP and take the stop interrupt. Exit
   code 0 when all checks hold, else the number of the first wrong check. */
#include "chip.h"

#define M(off) REG32(I2C_MASTER_BASE + (off))

#define ST_FREE 1u
#define ST_OWNED 2u
#define ST_STOP_DONE (1u << 2)
#define ST_TX_EMPTY (1u << 3)
#define ST_OWNER (1u << 5)
#define ST_WAITING (1u << 7)
#define ST_NACKED (1u << 10)
#define ST_ADDR_NACKED (1u << 13)

static int wait_irq(unsigned limit)
{
    for (unsigned polls = 0; polls < limit; ++polls) {
        unsigned mip;
        __asm__ volatile("csrr %0, mip" : "=r"(mip));
        if (mip & (1u << 11))
            return 1;
    }
    return 0;
}

int main(void)
{
    if (M(I2C_MASTER_STATUS) != ST_TX_EMPTY) return 1;      /* bus state undetermined */
    if (M(I2C_MASTER_IRQ_MASK) != 0x4000u) return 2;
    M(I2C_MASTER_CTRL) = 1;
    M(I2C_MASTER_PRESCALE) = 1;
    M(I2C_MASTER_TIMING) = 0x02020202u;
    M(I2C_MASTER_STATUS) = 1;                                /* declare the bus free */
    if (M(I2C_MASTER_STATUS) != (ST_TX_EMPTY | ST_FREE)) return 3;
    M(I2C_MASTER_STATUS) = 2;                                /* ignored: the state is known */
    if (M(I2C_MASTER_STATUS) != (ST_TX_EMPTY | ST_FREE)) return 4;

    M(I2C_MASTER_IRQ_ENABLE) = (1u << 4) | (1u << 0);        /* address NACK, stop done */
    IRQ_ENABLE = 1u << IRQ_SRC_I2C_MASTER;
    M(I2C_MASTER_TXDATA) = 0xA5u;
    M(I2C_MASTER_ADDR) = 0x50u << 1;                         /* write to 0x50: START */
    if (!wait_irq(5000)) return 5;
    if (IRQ_CLAIM != IRQ_SRC_I2C_MASTER) return 6;
    /* held after the NACK: SCL low, the byte not taken, the bus this master's */
    if (M(I2C_MASTER_STATUS) != (ST_ADDR_NACKED | ST_NACKED | ST_WAITING | ST_OWNER | ST_OWNED)) return 7;
    if (M(I2C_MASTER_STATUS) != (ST_NACKED | ST_WAITING | ST_OWNER | ST_OWNED)) return 8;
    IRQ_CLAIM = IRQ_SRC_I2C_MASTER;
    if (wait_irq(100)) return 9;                                /* the read took the request down */

    M(I2C_MASTER_CMD) = 2;                                   /* STOP */
    if (!wait_irq(5000)) return 10;
    if (IRQ_CLAIM != IRQ_SRC_I2C_MASTER) return 11;
    if (M(I2C_MASTER_STATUS) != (ST_NACKED | ST_STOP_DONE | ST_FREE)) return 12;
    if (M(I2C_MASTER_STATUS) != (ST_NACKED | ST_FREE)) return 13;
    IRQ_CLAIM = IRQ_SRC_I2C_MASTER;
    if (M(I2C_MASTER_COUNT) != 0) return 14;
    return 0;
}
