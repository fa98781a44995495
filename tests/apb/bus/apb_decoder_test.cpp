// The APB address map: which slave each offset reaches, the information words, the slave error.
#include <gtest/gtest.h>

#include "apb/apb_bench.h"

namespace {

// A distinct read word per slave, so the mux's choice shows which slave an address reaches.
void fill_read_words(ApbBench& b) {
    // Each word is a group code plus the index, not the slave's address: UART 1 sits at offset
    // 0x200 but answers 0x101. The last UART, SPI, timer and I2C master entries are spare
    // positions, filled too so that a wrong choice would show up as a known word. No word is 0,
    // which AddressMap relies on.
    for (unsigned k = 0; k < 4; ++k) b.dec.dec_uart_rdata[k] = 0x100 + k;
    for (unsigned k = 0; k < 3; ++k) {
        b.dec.dec_spi_rdata[k] = 0xA00 + k;
        b.dec.dec_timer32_rdata[k] = 0xF00 + k;
        b.dec.dec_timer16_rdata[k] = 0x1100 + k;
    }
    b.dec.dec_i2c_master_rdata[0] = 0x1600;
    b.dec.dec_i2c_master_rdata[1] = 0x1601;
    b.apb0.gpio_prdata = 0xE00;
    b.apb0.counter_prdata = 0x1300;
    b.apb0.wdt_prdata = 0x1500;
    b.apb0.i2c_slave_prdata = 0x1800;
    b.apb0.dma_prdata = 0x8000;
}

// Puts an address on the bus without the bridge and runs the decoder once. The selects must be
// computed before the mux, which would otherwise answer for the previous address.
void decode(ApbBench& b, IData paddr, CData psel) {
    b.apb0.apb_paddr = paddr;
    b.apb0.apb_psel = psel;
    Vtestbench_amba_apb0_decoder::_sequent__apb0dec__slave_select(b.s);
    Vtestbench_amba_apb0_decoder::_multiclk__apb0dec__rdata_mux(b.s);
}

// Counts the slaves selected at once. The grouped selects hold one bit per slave and need a
// population count; the others are single flags and are added as they are.
int selects_set(const Vtestbench_amba_apb0_decoder& d) {
    return __builtin_popcount(d.dec_sel_uart) + __builtin_popcount(d.dec_sel_spi) +
           __builtin_popcount(d.dec_sel_i2c_master) + __builtin_popcount(d.dec_sel_timer32) +
           __builtin_popcount(d.dec_sel_timer16) + d.dec_sel_gpio + d.dec_sel_counter + d.dec_sel_wdt +
           d.dec_sel_i2c_slave + d.dec_sel_dma;
}

TEST(ApbDecoder, AddressMap) {
    struct Case {
        IData addr;
        IData word;  // 0 with the error flag: nothing there
    };
    const Case cases[] = {
        {0xE0000000, 0x06D36C23}, {0xE0000004, 0x00000008},  // the information words
        {0xE0000001, 0}, {0xE0000003, 0}, {0xE0000005, 0}, {0xE0000007, 0}, {0xE0000008, 0}, {0xE000000C, 0},
        {0xE0000100, 0x100}, {0xE000013C, 0x100}, {0xE0000140, 0},
        {0xE0000200, 0x101}, {0xE0000300, 0x102}, {0xE000033F, 0x102},
        {0xE0000400, 0}, {0xE0000900, 0},
        {0xE0000A00, 0xA00}, {0xE0000A1C, 0xA00}, {0xE0000A20, 0}, {0xE0000B00, 0xA01},
        {0xE0000E00, 0xE00}, {0xE0000E7C, 0xE00}, {0xE0000E80, 0},
        {0xE0000F00, 0xF00}, {0xE0000F7C, 0xF00}, {0xE0001000, 0xF01}, {0xE0001080, 0},
        {0xE0001100, 0x1100}, {0xE0001200, 0x1101}, {0xE000127C, 0x1101},
        {0xE0001300, 0x1300}, {0xE0001320, 0}, {0xE0001400, 0},
        {0xE0001500, 0x1500}, {0xE000151C, 0x1500},
        {0xE0001600, 0x1600}, {0xE0001640, 0}, {0xE0001700, 0},
        {0xE0001800, 0x1800}, {0xE0001840, 0}, {0xE0001900, 0},
        {0xE0008000, 0x8000}, {0xE00080FC, 0x8000}, {0xE0008100, 0}, {0xE0018000, 0}, {0xE0FFFF00, 0},
        {0xE1000100, 0},           // bits 27:24 must be 0
        {0x10000100, 0x100},       // bits 31:28 are not examined
        {0xF0000000, 0x06D36C23},
    };
    for (const Case& c : cases) {
        ApbBench b;
        fill_read_words(b);
        decode(b, c.addr, 1);
        EXPECT_EQ(b.dec.dec_prdata, c.word) << std::hex << c.addr;
        // A word of 0 in the table doubles as the mark for an error, which works because no mapped
        // address in it reads 0.
        EXPECT_EQ(b.dec.dec_pslverr, c.word == 0) << std::hex << c.addr;
        // The information words are answered by the decoder itself, so no select is expected for
        // them. The mask drops bits 31:28, so 0xF0000000 counts as offset 0. Offsets 1 to 3 also
        // pass this test, but their word of 0 already rules out a select.
        const bool info = (c.addr & 0x0FFFFFFFU) <= 4;
        EXPECT_EQ(selects_set(b.dec), (c.word != 0 && !info) ? 1 : 0) << std::hex << c.addr;
        decode(b, c.addr, 0);
        EXPECT_EQ(b.dec.dec_pslverr, 0) << "no error without a transfer, " << std::hex << c.addr;
    }
}

TEST(ApbDecoder, SparePositionsNeverSelectOrAnswer) {
    ApbBench b;
    fill_read_words(b);
    // One bench serves all 16384 word addresses, since decode() sets address and psel anew each
    // time. The checks are ASSERTs so that a broken map stops at the first bad address.
    for (IData a = 0xE0000000; a < 0xE0010000; a += 4) {
        decode(b, a, 1);
        ASSERT_EQ(b.dec.dec_sel_uart & 8, 0) << std::hex << a;
        ASSERT_EQ(b.dec.dec_sel_spi & 4, 0) << std::hex << a;
        ASSERT_EQ(b.dec.dec_sel_i2c_master & 2, 0) << std::hex << a;
        ASSERT_EQ(b.dec.dec_sel_timer32 & 4, 0) << std::hex << a;
        ASSERT_EQ(b.dec.dec_sel_timer16 & 4, 0) << std::hex << a;
        ASSERT_LE(selects_set(b.dec), 1) << std::hex << a;
        // 0x103 and 0x1601 are the words fill_read_words() gave to UART 3 and I2C master 1, both
        // spare.
        ASSERT_NE(b.dec.dec_prdata, 0x103U) << std::hex << a;
        ASSERT_NE(b.dec.dec_prdata, 0x1601U) << std::hex << a;
    }
}

// The constructor's evaluation is all that has run. The bus address is still 0, which decodes as
// the first information word because the top four bits are ignored.
TEST(ApbDecoder, AfterStartUpTheInformationWordsStandAtAddressZero) {
    ApbBench b;
    EXPECT_EQ(b.dec.amba_info_0, 0x06D36C23U);
    EXPECT_EQ(b.dec.amba_info_1, 0x00000008U);
    EXPECT_EQ(b.dec.dec_prdata, 0x06D36C23U);
    EXPECT_EQ(b.dec.dec_pslverr, 0);
}

TEST(ApbDecoder, WriteToAnInformationWordCompletesWithoutErrorAndChangesNothing) {
    ApbBench b;
    b.request_write(0xE0000004U, 0xFFFFFFFF);
    for (int e = 0; e < 4; ++e) {
        b.bus_edge();
        // Edge 2 is the done cycle, the one in which the bridge passes on a slave error.
        if (e == 2) { EXPECT_EQ(b.apb0.apb_pslverr, 0); }
        if (e == 1) b.withdraw();
    }
    EXPECT_EQ(b.dec.amba_info_1, 0x00000008U);
    b.request_read(0xE0000004U);
    // Three edges end in the done cycle, the only one that carries the read data.
    for (int e = 0; e < 3; ++e) b.bus_edge();
    EXPECT_EQ(b.apb0.apb_prdata, 0x00000008U);
}

}  // namespace
