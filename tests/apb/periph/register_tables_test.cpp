// Register tables of the peripherals reached through the bridge: reset value, the value read back
// after writing all ones, and the offsets without a register.
#include <gtest/gtest.h>

#include "apb/apb_bench.h"

namespace {

struct Reg {
    IData offset;
    IData reset;     // read value after reset
    IData all_ones;  // read value after writing 0xFFFFFFFF
};

// Each register is written in a fresh model, so that no write depends on another.
void check_table(const char* name, IData base, const Reg* regs, size_t n, void (*prepare)(ApbBench&) = nullptr) {
    for (size_t i = 0; i < n; ++i) {
        const Reg& r = regs[i];
        ApbBench b;
        if (prepare) prepare(b);
        EXPECT_EQ(b.read(base + r.offset), r.reset) << name << " reset, offset 0x" << std::hex << r.offset;
        EXPECT_EQ(b.pslverr, 0) << name;
        b.write(base + r.offset, 0xFFFFFFFF);
        EXPECT_EQ(b.read(base + r.offset), r.all_ones) << name << " all ones, offset 0x" << std::hex << r.offset;
    }
}

TEST(RegisterTable, Gpio) {
    const Reg regs[] = {
        {0x00, 0, 0x00FFFFFF},          // output enable
        {0x04, 0, 0},                   // set, clear and toggle aliases read 0
        {0x08, 0, 0},
        {0x0C, 0, 0},
        {0x10, 0, 0x00FFFFFF},          // output data
        {0x14, 0, 0},
        {0x18, 0, 0},
        {0x1C, 0, 0},
        {0x20, 0, 0},                   // synchronised inputs: no write
        {0x24, 0, 0x00FFFFFF},
        {0x28, 0, 0x00FFFFFF},
        {0x2C, 0, 0},                   // flags: write one to clear
        {0x30, 0x03180000, 0x03180001}, // information word with the spare bit
        {0x34, 0x00000080, 0x0000FFFE}, // interrupt-line mask
        {0x38, 0, 0x00FFFFFF},          // polarity
        {0x3C, 0, 0x00FFFFFF},
        {0x40, 0, 0x00FFFFFF},
        {0x44, 0, 0xFFFFFFFF},          // interrupt modes, pins 0-15
        {0x48, 0, 0x0000FFFF},          // pins 16-23
        {0x4C, 0, 0},
        {0x50, 0, 0},
        {0x54, 0, 0xFFFFFFFF},
        {0x58, 0, 0x0000FFFF},
        {0x5C, 0, 0xFFFFFFFF},
        {0x60, 0, 0x0000FFFF},
        {0x64, 0, 0xFFFFFFFF},
        {0x68, 0, 0x0000FFFF},
        {0x6C, 0, 0},
        {0x7C, 0, 0},
    };
    check_table("GPIO", kGpioBase, regs, sizeof regs / sizeof regs[0]);
}

TEST(RegisterTable, Counter) {
    const Reg regs[] = {
        {0x00, 0, 0x80000003},
        {0x04, 0, 0x00FFFFFF},  // the count (not counting: control is 0)
        {0x08, 0, 0x00FFFFFF},
        {0x0C, 0, 0x0000FFFF},
        {0x10, 0, 0},
        {0x14, 0x00000800, 0x0000FFFE},
        {0x18, 0, 0},
        {0x1C, 0, 0},
    };
    check_table("counter", kCounterBase, regs, sizeof regs / sizeof regs[0]);
}

TEST(RegisterTable, WatchdogProtectedWithoutTheWriteEnable) {
    const Reg regs[] = {
        {0x00, 0, 0xF},
        {0x04, 0, 0},
        {0x08, 0, 0x000FFFFF},  // a feed is always accepted
        {0x0C, 0x000FFFFF, 0x000FFFFF},
        {0x10, 0, 0},
        {0x14, 0, 0},
        {0x18, 0, 0},
        {0x1C, 0, 0},
    };
    check_table("watchdog", kWdtBase, regs, sizeof regs / sizeof regs[0]);
}

TEST(RegisterTable, WatchdogAfterOpeningTheWriteEnable) {
    const Reg regs[] = {
        {0x04, 0, 0x80000003},
        {0x0C, 0x000FFFFF, 0x000FFFFF},
        {0x10, 0, 0x000FFFFF},
        {0x14, 0, 0x0000FFFF},
    };
    check_table("watchdog", kWdtBase, regs, sizeof regs / sizeof regs[0],
                [](ApbBench& b) { b.write(kWdtBase, 0xF); });
}

// The offsets past the six registers read 0 also right after a read of a register that holds a
// value (the timeout, 0xFFFFF at reset): that read's word is not left on the bus for them.
TEST(RegisterTable, WatchdogOffsetsPastTheRegistersAfterARead) {
    const Reg regs[] = {
        {0x18, 0, 0},
        {0x1C, 0, 0},
    };
    check_table("watchdog", kWdtBase, regs, sizeof regs / sizeof regs[0],
                [](ApbBench& b) { b.read(kWdtBase + 0x0C); });
}

}  // namespace
