// The ROM port: word reads of the array the host fills, byte-lane writes, the out-of-range flag.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "RomLoader.h"
#include "model_fixture.h"

namespace {

// gtest builds a new fixture, and with it a new model, for each test, so nothing written to
// rom.mem or the flag carries over.
class RomPortTest : public ModelTest {
protected:
    // One rising edge of clk as the ROM sees it: the port, then the flag commit later in the pass.
    void edge() {
        Vtestbench_rom_memory::_sequent__rom__port(syms);
        Vtestbench_rom_memory::_sequent__rom__error_flag(syms);
    }
    // Only sets the inputs; nothing happens until edge() or a clocked eval. It clears the second
    // read line, so a test that wants that line raises it after this call.
    void request(IData addr, bool rd, CData be = 0, IData wdata = 0) {
        core.rom_addr = addr;
        core.rom_rd_req = rd;
        core.rom_rd_req_b = 0;
        core.rom_wr_be = be;
        core.mem_wdata = wdata;
    }
};

TEST_F(RomPortTest, ReadsTheWordTheHostLoadedAtAddressBits21To2) {
    rom.mem[0] = 0x11223344;
    rom.mem[0x1234] = 0xCAFEF00D;
    rom.mem[0xFFFFF] = 0xA5A5A5A5;
    // Bits 1:0 are dropped, so 0 to 3 all give word 0; 0x48D0 >> 2 is 0x1234, and 0x3FFFFC >> 2 is
    // 0xFFFFF, the last word in range.
    const struct { IData addr; IData word; } cases[] = {
        {0x00000000, 0x11223344}, {0x00000001, 0x11223344}, {0x00000002, 0x11223344},
        {0x00000003, 0x11223344}, {0x000048D0, 0xCAFEF00D}, {0x003FFFFC, 0xA5A5A5A5},
    };
    for (const auto& c : cases) {
        rom.rom_rdata = 0;
        request(c.addr, true);
        edge();
        EXPECT_EQ(rom.rom_rdata, c.word) << std::hex << c.addr;
        EXPECT_EQ(rom.rom_error, 0) << std::hex << c.addr;
    }
}

TEST_F(RomPortTest, SecondReadLineActsLikeTheFirst) {
    rom.mem[7] = 0x0BADBEEF;
    request(0x1C, false);
    core.rom_rd_req_b = 1;
    edge();
    EXPECT_EQ(rom.rom_rdata, 0x0BADBEEFu);
}

TEST_F(RomPortTest, ByteEnablesWriteTheirLanesAndTheReadReturnsTheOldWord) {
    rom.mem[4] = 0x44332211;
    // Enables 0x5 pick lanes 0 and 2: AA and CC replace 11 and 33, while 22 and 44 stay.
    request(0x10, false, 0x5, 0xDDCCBBAA);
    edge();
    EXPECT_EQ(rom.mem[4], 0x44CC22AAu);
    EXPECT_EQ(rom.rom_rdata, 0x44332211u);  // a write alone loads the read word too
    request(0x10, true);
    edge();
    EXPECT_EQ(rom.rom_rdata, 0x44CC22AAu);
}

TEST_F(RomPortTest, OutOfRangeAccessSetsTheFlagAndTouchesNothing) {
    rom.mem[0] = 0x12345678;
    rom.rom_rdata = 0x5555;
    // With the upper bits ignored, the first three would land on word 0 and the last on word
    // 0xFFFFF, which is why those two words are checked after the loop.
    const IData bad[] = {0x00400000, 0x80000000, 0x40000000, 0xFFFFFFFC};
    for (IData addr : bad) {
        request(addr, true, 0xF, 0xFFFFFFFF);
        rom.rom_error = 0;
        edge();
        EXPECT_EQ(rom.rom_error, 1) << std::hex << addr;
        EXPECT_EQ(rom.rom_rdata, 0x5555u) << std::hex << addr;
    }
    EXPECT_EQ(rom.mem[0], 0x12345678u);
    EXPECT_EQ(rom.mem[0xFFFFF], 0u);
}

TEST_F(RomPortTest, FlagKeepsItsValueUntilTheNextInRangeAccess) {
    request(0x00400000, true);
    edge();
    ASSERT_EQ(rom.rom_error, 1);
    request(0, false);
    edge();
    EXPECT_EQ(rom.rom_error, 1);  // no request: nothing changes
    request(0x8, true);
    edge();
    EXPECT_EQ(rom.rom_error, 0);
}

TEST_F(RomPortTest, NewFlagIsHeldAsideUntilTheCommitBlock) {
    request(0x00400000, true);
    Vtestbench_rom_memory::_sequent__rom__port(syms);
    EXPECT_EQ(rom.rom_error, 0);  // blocks between the two still see the previous flag
    Vtestbench_rom_memory::_sequent__rom__error_flag(syms);
    EXPECT_EQ(rom.rom_error, 1);
}

TEST_F(RomPortTest, ThroughTheScheduleTheWordIsReadAtTheNextRisingEdge) {
    rom.mem[0x100] = 0x00C0FFEE;
    top->clk = 0;
    top->eval();
    request(0x400, true);
    top->eval();  // no edge yet
    EXPECT_EQ(rom.rom_rdata, 0u);
    top->clk = 1;
    top->eval();
    EXPECT_EQ(rom.rom_rdata, 0x00C0FFEEu);
    request(0x00400000, true);
    // The clock has to go low first: the model finds a rising edge by comparing with the level at
    // an earlier eval.
    top->clk = 0;
    top->eval();
    top->clk = 1;
    top->eval();
    EXPECT_EQ(rom.rom_error, 1);
    EXPECT_EQ(rom.rom_rdata, 0x00C0FFEEu);
}

TEST_F(RomPortTest, ServesTheImageTheHostLoadedAfterTheWarmUp) {
    char path[] = "/tmp/rom-port-test-XXXXXX.ihex";
    const int fd = ::mkstemps(path, 5);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // loadRom gets the path. The data record puts bytes 01 02 03 04 at 0x10, the lowest address in
    // the low lane, hence 0x04030201.
    std::ofstream(path) << ":0400100001020304E2\n:00000001FF\n";
    top->clk = 0;
    top->eval();
    // An even number of toggles ends with the clock low, so setting it to 1 below is a rising
    // edge.
    for (int i = 0; i < 4; ++i) {  // a few clock cycles before the image is loaded
        top->clk = !top->clk;
        top->eval();
    }
    loadRom(*top, path);
    std::remove(path);
    request(0x10, true);
    top->clk = 1;
    top->eval();
    EXPECT_EQ(rom.rom_rdata, 0x04030201u);
    EXPECT_EQ(rom.rom_error, 0);
}

}  // namespace
