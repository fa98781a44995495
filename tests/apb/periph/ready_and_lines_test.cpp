// The ready signals of the I2C slave and the DMA registers as the bridge sees them, and the
// interrupt-line register.
#include <gtest/gtest.h>

#include "apb/apb_bench.h"

namespace {

constexpr IData kI2cSlave = 0xE0001804U;
constexpr IData kDma = 0xE0008008U;
constexpr IData kGpio = 0xE0000E00U;

// Edges from the request until the bridge is idle again.
int transfer_edges(ApbBench& b, bool write, IData addr) {
    if (write) b.request_write(addr, 0x5A5A5A5A); else b.request_read(addr);
    int e = 0;
    do {
        // The e < 2 term keeps a bridge state of 0 just after the request from ending the loop
        // early. The cap of 20 turns a bridge that stays busy into a wrong count instead of a
        // hang.
        b.bus_edge();
        if (++e == 2) b.withdraw();
    } while ((b.apb0.apb_bridge_state != 0 || e < 2) && e < 20);
    return e;
}

TEST(SlaveReady, WaitStatesPerSlaveAndDirection) {
    struct Case {
        const char* what;
        bool write;
        IData addr;
        int edges;  // 4 + wait states
    } const cases[] = {
        {"I2C slave read: one wait state", false, kI2cSlave, 5},
        {"I2C slave write: none", true, kI2cSlave, 4},
        {"DMA register read: one wait state", false, kDma, 5},
        {"DMA register write: none", true, kDma, 4},
        {"GPIO read: none", false, kGpio, 4},
    };
    for (const Case& c : cases) {
        // A fresh bench per case, so no ready level or bridge state carries over. An I2C slave
        // read must return 5, which is 4 edges plus one wait state.
        ApbBench b;
        EXPECT_EQ(transfer_edges(b, c.write, c.addr), c.edges) << c.what;
        EXPECT_EQ(b.apb0.i2c_slave_pready, 1) << c.what;
        EXPECT_EQ(b.apb0.dma_pready, 1) << c.what;
    }
}

TEST(SlaveReady, ReadyWhileTheirResetsAreLow) {
    ApbBench b;
    b.request_read(kDma);
    b.bus_edge();  // setup of a DMA read
    b.apb0.dma_rstn = 0;
    // Called directly, not through an edge, so only this step runs between the reset going low and
    // the check. The pending read is the direction that costs a wait state outside reset.
    Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_port_selects(b.s);
    EXPECT_EQ(b.apb0.dma_pready, 1);
    b.s->periph.periph_rstn = 0;
    // Forced low first, so the 1 expected below must be written by the bridge step and cannot be a
    // leftover.
    b.apb0.i2c_slave_pready = 0;
    Vtestbench_amba_apb0_peripherals::_sequent__apb0__apb_bridge(b.s);
    EXPECT_EQ(b.apb0.i2c_slave_pready, 1);
}

TEST(IrqLines, RegistersTheOrAndIsZeroInReset) {
    ApbBench b;
    b.apb0.irq_or = 0x4081;
    Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(b.s);
    EXPECT_EQ(b.apb0.irq_lines, 0x4081);
    // The test leaves irq_or at 0x4081, so the zero expected next has to come from the reset and
    // not from an empty input.
    b.s->periph.periph_rstn = 0;
    Vtestbench_amba_apb0_peripherals::_sequent__apb0__dma_master_lines(b.s);
    EXPECT_EQ(b.apb0.irq_lines, 0);
}

}  // namespace
