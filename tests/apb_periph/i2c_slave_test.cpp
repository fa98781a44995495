// The I2C slave's registers through its register port: reset values, read-back, commands, the
// interrupt request and the released lines.
#include <gtest/gtest.h>

#include "periph_bus.h"

namespace {

IData reg(unsigned index) { return kI2cSlaveBase + 4 * index; }

TEST(I2cSlave, RegisterTable) {
    struct Reg {
        unsigned index;
        IData reset, all_ones;
    } const regs[] = {
        {0, 0x00004, 0x00004},       // status: writes ignored
        {1, 0, 0x1FF},
        {3, 0, 0xF},
        {4, 0, 0xFFFF},
        {5, 0, 0xFFFF},
        {6, 0, 0x03FF03FF},
        {7, 0, 0xFF},                // transmit register
        {8, 0, 0},                   // receive register: writes ignored
        {9, 0, 0xFF},
        {10, 0x20, 0xFFFE},
        {11, 0, 0},
        {15, 0, 0},
    };
    for (const Reg& r : regs) {
        PeriphBus b;
        EXPECT_EQ(b.read(reg(r.index)), r.reset) << "reset " << r.index;
        EXPECT_EQ(b.pslverr, 0);
        b.write(reg(r.index), 0xFFFFFFFF);
        EXPECT_EQ(b.read(reg(r.index)), r.all_ones) << "ones " << r.index;
    }
}

TEST(I2cSlave, ReadsWaitOneClockWritesNone) {
    PeriphBus b;
    EXPECT_EQ(b.transfer(reg(1), false), 5);
    EXPECT_EQ(b.transfer(reg(1), true, 1), 4);
}

TEST(I2cSlave, FlushCommandEmptiesTheTransmitRegister) {
    PeriphBus b;
    b.write(reg(7), 0x5A);
    EXPECT_EQ(b.read(reg(0)) & 4, 0u);
    EXPECT_EQ(b.read(reg(7)), 0x5Au);
    b.write(reg(2), 4);
    EXPECT_EQ(b.read(reg(0)) & 4, 4u);
    EXPECT_EQ(b.read(reg(7)), 0u);
    EXPECT_EQ(b.read(reg(2)), 0u);  // the command is gone
}

TEST(I2cSlave, ResetCommandRestoresRegistersAndDisables) {
    PeriphBus b;
    b.write(reg(1), 0x1FF);
    b.write(reg(10), 0x2);
    b.write(reg(2), 3);
    EXPECT_EQ(b.read(reg(1)), 0u);
    EXPECT_EQ(b.read(reg(10)), 0x20u);
    EXPECT_EQ(b.read(reg(2)), 0u);
}

TEST(I2cSlave, EmptyTransmitRegisterInterruptOnLine5) {
    PeriphBus b;
    b.write(reg(1), 1);  // enabled
    b.write(reg(9), 2);  // transmit register empty
    b.edges(3);
    EXPECT_EQ(b.apb0.i2c_slave_irq, 1);
    EXPECT_EQ(b.apb0.irq_lines, 0x10);
    b.write(reg(7), 1);  // full again: the level source drops
    b.edges(3);
    EXPECT_EQ(b.apb0.i2c_slave_irq, 0);
    EXPECT_EQ(b.apb0.i2c_slave_sda_out, 1);
    EXPECT_EQ(b.apb0.i2c_slave_scl_out, 1);
}

}  // namespace
