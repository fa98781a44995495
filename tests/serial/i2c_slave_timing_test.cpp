// The I2C slave's edge cases clock by clock, through the bridge: each case performs the register
// accesses of its script and drives the slave's line inputs at fixed edges, and states the edge
// (counted from the script's start, every edge of the bus transfers included) at which its
// registers, lines and interrupt request change.
#include <gtest/gtest.h>

#include <vector>

#include "apb/apb_bench.h"
#include "timing_trace.h"

namespace {

IData reg(unsigned index) { return kI2cSlaveBase + 4 * index; }
constexpr unsigned kStatus = 0, kControl = 1, kCommand = 2, kFilter = 3, kTx = 7, kIrqEnable = 9;

struct Step {
    int edge;
    int index;   // a register access, or -1: the SCL input set to `value`
    bool write;
    IData value;
};

struct SlaveCase {
    const char* name;
    std::vector<std::pair<unsigned, IData>> setup;
    std::vector<Step> script;
    int edges;
    TimingExpect expect;
};

const SlaveCase kCases[] = {
    // Command 4 empties the transmit register at the edge after the write's, the pending command
    // reads 0 one edge later.
    {"flush command", {{kTx, 0x5A}}, {{0, kCommand, true, 4}}, 8,
     {{"tx_empty", "0=0 3=1"}, {"tx", "0=90 3=0"}, {"cmd", "0=0 2=4 4=0"}}},
    // Enabled, with interrupt enable bit 1 and an empty transmit register: the request rises two
    // edges after the enable is written, and stays.
    {"transmit-empty interrupt", {{kControl, 1}}, {{0, kIrqEnable, true, 2}}, 8,
     {{"irq_en", "0=0 2=2"}, {"irq", "0=0 4=1"}}},
    // Filter length 3: a 2-clock glitch on SCL never reaches the engine; a level held 3 samples
    // does, at the fifth edge that sees the pin changed.
    {"filter length 3", {{kControl, 1}, {kFilter, 3}},
     {{0, -1, false, 0}, {2, -1, false, 1}, {10, -1, false, 0}}, 20,
     {{"scl", "0=1 14=0"}}},
    // Disabling: the enable falls at the write's edge, the lines stay released.
    {"disable releases the lines", {{kControl, 1}}, {{0, kControl, true, 0}}, 6,
     {{"scl_o", "0=1"}, {"en", "0=1 2=0"}}},
};

TEST(I2cSlaveTiming, EdgeCasesChangeOnTheirClock) {
    for (const SlaveCase& c : kCases) {
        ApbBench b;
        b.top.i2c_slave_scl_in = 1;
        b.top.i2c_slave_sda_in = 1;
        for (const auto& [index, value] : c.setup) b.write(reg(index), value);
        b.edges(20);
        auto& a = b.apb0;
        TimingTrace tr;
        tr.probe("tx_empty", [&] { return a.i2c_slave_tx_empty; });
        tr.probe("tx", [&] { return a.i2c_slave_tx_data; });
        tr.probe("cmd", [&] { return a.i2c_slave_cmd; });
        tr.probe("irq_en", [&] { return a.i2c_slave_irq_en; });
        tr.probe("irq", [&] { return a.i2c_slave_irq; });
        tr.probe("scl", [&] { return a.i2c_slave_scl; });
        tr.probe("scl_o", [&] { return a.i2c_slave_scl_o; });
        tr.probe("en", [&] { return a.i2c_slave_en; });
        int edge = -1;
        b.after_edge = [&] { tr.sample(++edge); };
        for (const Step& s : c.script) {
            while (edge + 1 < s.edge) b.edge();
            if (s.index < 0) {
                b.top.i2c_slave_scl_in = static_cast<CData>(s.value);
                vt_layer::invalidate(b.s->layer);  // an input set outside the pass
            } else if (s.write) {
                b.write(reg(s.index), s.value);
            } else {
                b.read(reg(s.index));
            }
        }
        while (edge + 1 < c.edges) b.edge();
        b.after_edge = nullptr;
        for (const auto& [probe, want] : c.expect) EXPECT_EQ(tr.of(probe), want) << c.name << ": " << probe;
    }
}

}  // namespace
