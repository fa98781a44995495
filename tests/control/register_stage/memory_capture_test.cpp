// The register stage's memory and bus words: ROM and RAM read words on the clock after a port read,
// the refill beat for the instruction arrays, the DMA master's read words, the APB requesters' words.
#include "fixture.h"

namespace {

using MemoryCapture = RegisterStageTest;

TEST_F(MemoryCapture, RomWordReachesTheCoreOneClockAfterThePortReadsIt) {
    auto& rom = syms->rom;
    rom.mem[0x40] = 0xC0FFEE01;
    // Edge 1: the system block's read request is on the port; the ROM reads its array.
    core.rom_rd_req = 1;
    core.rom_addr = 0x100;
    register_stage_edge(syms);
    Vtestbench_rom_memory::_sequent__rom__port(syms);
    core.rom_rd_pending = core.rom_rd_req;  // the system block's read-valid flag of that edge
    core.rom_rd_req = 0;
    EXPECT_EQ(rom.rom_rdata, 0xC0FFEE01u);
    EXPECT_EQ(core.rom_rdata_q, 0u);
    // Edge 2: the register stage takes the word the port registered.
    register_stage_edge(syms);
    Vtestbench_rom_memory::_sequent__rom__port(syms);
    core.rom_rd_pending = core.rom_rd_req;
    EXPECT_EQ(core.rom_rdata_q, 0xC0FFEE01u);
    // Later edges without a read hold it, whatever the port's word does.
    rom.rom_rdata = 0xBAD;
    register_stage_edge(syms);
    EXPECT_EQ(core.rom_rdata_q, 0xC0FFEE01u);
}

TEST_F(MemoryCapture, ReadWordsLoadOnlyWithTheirReadValidFlag) {
    struct Case {
        const char* what;
        CData rom_valid, ram_valid;
        IData rom_q, ram_q;
    };
    const Case cases[] = {
        {"neither", 0, 0, 0x11111111, 0x22222222},
        {"ROM", 1, 0, 0xA1B2C3D4, 0x22222222},
        {"RAM, lane 0 lowest", 0, 1, 0x11111111, 0x44332211},
        {"both", 1, 1, 0xA1B2C3D4, 0x44332211},
    };
    for (const Case& c : cases) {
        core.rom_rdata_q = 0x11111111;
        core.ram_rdata_q = 0x22222222;
        syms->rom.rom_rdata = 0xA1B2C3D4;
        const CData lanes[4] = {0x11, 0x22, 0x33, 0x44};
        for (int l = 0; l < 4; ++l) sim.ram_rdata[l] = lanes[l];
        core.rom_rd_pending = c.rom_valid;
        core.ram_rd_pending = c.ram_valid;
        register_stage_edge(syms);
        EXPECT_EQ(core.rom_rdata_q, c.rom_q) << c.what;
        EXPECT_EQ(core.ram_rdata_q, c.ram_q) << c.what;
    }
}

TEST_F(MemoryCapture, RefillBeatTakesRomWordIndexTagAndLineEveryClock) {
    struct Case {
        IData fetch_addr, rom_word;
        SData index;
        IData tag;
        CData set;
    };
    // The line index is fetch address bits 11:5; bits 4:0 and 31:12 do not reach it.
    const Case cases[] = {
        {0x00000FE0, 0x01010101, 0x3F8, 0x000001, 0x7F},
        {0xFFFFF01F, 0x02020202, 0x3FF, 0x1FFFFF, 0x00},
        {0x12345AA0, 0x03030303, 0x155, 0x02468B, 0x55},
    };
    for (const Case& c : cases) {
        core.refill_fetch_addr = c.fetch_addr;
        core.refill_word_index = c.index;
        core.refill_tag = c.tag;
        syms->rom.rom_rdata = c.rom_word;
        register_stage_edge(syms);
        EXPECT_EQ(core.bank_fill_word, c.rom_word);
        EXPECT_EQ(core.bank_fill_index, c.index);
        EXPECT_EQ(core.bank_fill_tag, c.tag);
        EXPECT_EQ(core.bank_fill_set, c.set) << std::hex << c.fetch_addr;
    }
}

TEST_F(MemoryCapture, DmaReadWordsLoadByTheirResponseBits) {
    struct Case {
        CData resp;
        QData expected;
    };
    const Case cases[] = {
        {0x00, 0x1111111122222222ull},
        {0x20, 0x11111111AAAA0005ull},
        {0x40, 0xBBBB000622222222ull},
        {0x60, 0xBBBB0006AAAA0005ull},
        {0x9F, 0x1111111122222222ull},  // other masters' responses
    };
    for (const Case& c : cases) {
        core.dma_mem_rdata = 0x1111111122222222ull;
        for (int m = 0; m < 8; ++m) core.sys_bus_rdata[m] = m == 5 ? 0xAAAA0005 : m == 6 ? 0xBBBB0006 : 0xEEEE0000 + m;
        core.sys_bus_resp_valid = c.resp;
        register_stage_edge(syms);
        EXPECT_EQ(core.dma_mem_rdata, c.expected) << int(c.resp);
    }
}

TEST_F(MemoryCapture, ApbRequestersLoadIndependently) {
    for (int i = 0; i < 5; ++i) {
        core.apb_rq_addr[i] = core.apb_rq_wdata[i] = 0xDEAD0000 + i;
        core.soc_req_addr[i] = 0xE0000000 + 0x100 * i;
        core.soc_req_wdata[i] = 0x1000 + i;
    }
    core.apb_rq_load = 0x15;
    register_stage_edge(syms);
    for (int i = 0; i < 5; ++i) {
        const bool loads = (0x15 >> i) & 1;
        EXPECT_EQ(core.apb_rq_addr[i], loads ? 0xE0000000u + 0x100 * i : 0xDEAD0000u + i) << i;
        EXPECT_EQ(core.apb_rq_wdata[i], loads ? 0x1000u + i : 0xDEAD0000u + i) << i;
    }
}

TEST_F(MemoryCapture, PortWriteWordIsTheBusNextValueLoadedByThePostStage) {
    core.sys_bus_nx.mem_wdata = 0x600DF00D;
    Vtestbench_processor_core::_sequent__core__soc_capture(syms);
    EXPECT_EQ(core.mem_wdata, 0u);  // the ROM and RAM ports of this edge still see the old word
    Vtestbench_processor_core::_sequent__core__soc_capture_post(syms);
    EXPECT_EQ(core.mem_wdata, 0x600DF00Du);
}

}  // namespace
