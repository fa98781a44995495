// The interrupt-line OR over the peripherals' masked requests, the peripheral clock copies and
// the spare ready bits the settle sets.
#include <gtest/gtest.h>

#include "apb/apb_bench.h"
#include "fixture.h"
#include "apb/irq_mask.h"

namespace {

TEST(IrqOr, EachPeripheralDrivesItsMaskOnlyWhileItsRequestIsUp) {
    struct Case {
        // Printed when a case fails, since the loop runs every row through the same assertion.
        const char* what;
        // A lambda without captures converts to this plain function pointer, so a row can reach
        // only the peripherals passed to it.
        void (*set)(Vtestbench_amba_apb0_peripherals&);
        SData lines;
    };
    const Case cases[] = {
        {"nothing", [](Vtestbench_amba_apb0_peripherals&) {}, 0},
        {"GPIO request with its reset mask", [](Vtestbench_amba_apb0_peripherals& a) {
             a.gpio_irq_mask = 0x0040; a.gpio_irq = 1; }, 0x0040},
        {"GPIO mask without request", [](Vtestbench_amba_apb0_peripherals& a) { a.gpio_irq_mask = 0x0040; }, 0},
        {"request with a mask of 0", [](Vtestbench_amba_apb0_peripherals& a) { a.dma_irq_mask = 0; a.dma_irq = 1; }, 0},
        {"DMA on all lines", [](Vtestbench_amba_apb0_peripherals& a) {
             a.dma_irq_mask = 0x7FFF; a.dma_irq = 1; }, 0x7FFF},
        {"counter and I2C slave", [](Vtestbench_amba_apb0_peripherals& a) {
             a.counter_irq_mask = 0x0400; a.counter_irq = 1; a.i2c_slave_irq_mask = 0x0010; a.i2c_slave_irq = 1; },
         0x0410},
        {"I2C slave and SPI 0 share line 5", [](Vtestbench_amba_apb0_peripherals& a) {
             a.i2c_slave_irq_mask = 0x0010; a.i2c_slave_irq = 1; a.spi_irq_lines[0] = 0x0010; }, 0x0010},
        {"16-bit timer 1 and 32-bit timer 0 share line 9", [](Vtestbench_amba_apb0_peripherals& a) {
             a.timer16_irq_lines[1] = 0x0100; a.timer32_irq_lines[0] = 0x0100; }, 0x0100},
        {"the groups' line slots", [](Vtestbench_amba_apb0_peripherals& a) {
             // These groups are set as line words with no separate request flag. One distinct bit
             // per slot shows a dropped or swapped slot: 1 | 4 | 0x20 | 0x200 | 0x2000 = 0x2225.
             a.uart_irq_lines[0] = 1; a.uart_irq_lines[2] = 4; a.spi_irq_lines[1] = 0x20;
             a.i2c_master_irq_lines[0] = 0x2000; a.timer16_irq_lines[0] = 0x200; }, 0x2225},
    };
    for (const Case& c : cases) {
        // A new bench for each row keeps the requests of one case out of the next.
        ApbBench b;
        c.set(b.apb0);
        // Called directly with no clock edge after the setup, so the result depends on the fields
        // just set.
        Vtestbench_amba_apb0_peripherals::_multiclk__apb0__irq_or(b.s);
        EXPECT_EQ(b.apb0.irq_or, c.lines) << c.what;
    }
}

// The stored mask is the written word shifted right by one and cut to 15 bits: 0x00010200 gives
// 0x8100, then 0x0100, and reads back as 0x0200.
TEST(IrqMask, WriteKeepsBitsFifteenToOneAndReadShiftsThemBack) {
    struct Case {
        IData written;
        SData stored;
        IData read_back;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 0x7FFF, 0xFFFE},  // all fifteen lines
        {0x00000001, 0x0000, 0x0000},  // bit 0 stores nothing
        {0x00000002, 0x0001, 0x0002},  // register bit 1 = line 1
        {0xFFFF0000, 0x0000, 0x0000},
        {0x00010200, 0x0100, 0x0200},  // line 9; bit 16 ignored
    };
    for (const Case& c : cases) {
        EXPECT_EQ(irq_mask_write(c.written), c.stored) << std::hex << c.written;
        EXPECT_EQ(irq_mask_read(irq_mask_write(c.written)), c.read_back) << std::hex << c.written;
    }
    // The request gates the whole mask: the same 0x0100 passes when it is true and gives 0 when it
    // is false.
    EXPECT_EQ(irq_mask_lines(0x0100, true), 0x0100);
    EXPECT_EQ(irq_mask_lines(0x0100, false), 0);
}

TEST(PeripheralClocks, TenCopiesOfClkAndTheSpareReadyBits) {
    Model m(0);
    const auto& a = m.apb0;
    const CData* clocks[] = {&a.uart0_pclk, &a.uart1_pclk, &a.uart2_pclk, &a.spi0_pclk, &a.spi1_pclk,
                             &a.timer32_0_pclk, &a.timer32_1_pclk, &a.timer16_0_pclk, &a.timer16_1_pclk,
                             &a.i2c_master_pclk};
    // Going 1, 0, 1 catches a copy that sticks at either level after its first change.
    for (const int level : {1, 0, 1}) {
        m.top.clk = level;
        m.top.eval();
        for (const CData* c : clocks) EXPECT_EQ(*c, level);
        // Each vector has one bit above its real units, bit 3 for the three UARTs for instance,
        // and no clock drives it, so it stays 0 at both levels.
        EXPECT_EQ(a.uart_pclk_vec & 8, 0);
        EXPECT_EQ(a.spi_pclk_vec & 4, 0);
        EXPECT_EQ(a.timer32_pclk_vec & 4, 0);
        EXPECT_EQ(a.timer16_pclk_vec & 4, 0);
        EXPECT_EQ(a.i2c_master_pclk_vec & 2, 0);
    }
    // The timers' whole vectors are compared, two units plus the spare bit; the other groups are
    // masked down to the spare bit, which must read 1.
    EXPECT_EQ(a.timer32_pready_vec, 7);
    EXPECT_EQ(a.timer16_pready_vec, 7);
    EXPECT_EQ(a.uart_pready_vec & 8, 8);
    EXPECT_EQ(a.spi_pready_vec & 4, 4);
    EXPECT_EQ(a.i2c_master_pready_vec & 2, 2);
}

}  // namespace
