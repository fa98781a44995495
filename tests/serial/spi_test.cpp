// The SPI masters: registers, the waveform on SCK and MOSI, loop-back words in every mode,
// back-to-back words and the overrun.
#include <vector>

#include "serial_bench.h"

using serial_test::SerialBench;

namespace {

constexpr unsigned kStatus = 0, kControl = 1, kTxData = 2, kRxData = 3, kIrqEnable = 4, kIrqMask = 5, kConst = 6;

IData waitDone(SerialBench& b, int k) {
    for (int i = 0; i < 200; ++i) {
        const IData status = b.spiRead(k, kStatus);
        if (!(status & 0x10)) return status;  // no longer busy
    }
    ADD_FAILURE() << "SPI " << k << " stays busy";
    return 0;
}

TEST(Spi, RegistersResetAndReadBackTheirWritableBits) {
    struct Row {
        int spi;
        unsigned index;
        IData reset;
        IData all_ones;
    };
    const Row rows[] = {
        {0, kStatus, 0x2, 0x2},        {1, kStatus, 0x2, 0x2},          {0, kControl, 0, 0xFFFF},
        {1, kControl, 0, 0xFFFD},      {0, kTxData, 0, 0xFFFFFFFF},     {1, kRxData, 0, 0},
        {0, kIrqEnable, 0, 0x7F},      {1, kIrqEnable, 0, 0xF},         {0, kIrqMask, 0x20, 0xFFFE},
        {1, kIrqMask, 0x40, 0xFFFE},   {0, kConst, 0x10, 0x10},         {1, kConst, 0, 0},
        {0, 7, 0, 0},
    };
    SerialBench b;
    for (const Row& row : rows) {
        b.resetPeripherals();
        EXPECT_EQ(b.spiRead(row.spi, row.index), row.reset) << "SPI " << row.spi << " register " << row.index;
        b.spiWrite(row.spi, row.index, 0xFFFFFFFF);
        EXPECT_EQ(b.spiRead(row.spi, row.index), row.all_ones) << "SPI " << row.spi << " register " << row.index;
    }
}

TEST(Spi, LoopbackWordShowsOnTheLinesAndComesBack) {
    SerialBench b;
    b.spiWrite(1, kControl, 0x0209);  // enable, loop-back, divider 2, 8 bits, mode 0, LSB first
    b.spiWrite(1, kTxData, 0xA5);
    std::vector<int> mosi_at_rise;
    std::vector<int> rise_clock;
    int last_sck = b.top->spi_sck >> 1 & 1;
    for (int clock = 0; clock < 80; ++clock) {
        b.cycle();
        const int sck = b.top->spi_sck >> 1 & 1;
        if (sck && !last_sck) {
            mosi_at_rise.push_back(b.top->spi_mosi >> 1 & 1);
            rise_clock.push_back(clock);
        }
        last_sck = sck;
    }
    EXPECT_EQ(mosi_at_rise, (std::vector<int>{1, 0, 1, 0, 0, 1, 0, 1}));
    ASSERT_EQ(rise_clock.size(), 8u);
    for (std::size_t i = 1; i < rise_clock.size(); ++i) EXPECT_EQ(rise_clock[i] - rise_clock[i - 1], 6);
    EXPECT_EQ(b.spiRead(1, kStatus), 0x7u);
    EXPECT_EQ(b.spiRead(1, kRxData), 0xA5u);
    EXPECT_EQ(b.spiRead(1, kStatus), 0x2u);
    EXPECT_EQ(b.top->spi_sck & 2, 0) << "SCK idles at CPOL";
    EXPECT_EQ(b.top->spi_mosi & 2, 0) << "MOSI idles low";
}

// SCK in each mode (bit 0 CPHA, bit 1 CPOL) after one control write from reset: it settles at
// CPOL before the word, gives eight leading edges (away from CPOL), MOSI holds each bit at its
// sampling edge (the leading edge with CPHA 0, the trailing one with CPHA 1), and it is back at
// CPOL after the word.
TEST(Spi, SckIdlesAtCpolAndSamplesAtItsPhaseEdgeInEveryMode) {
    const std::vector<int> kBits{1, 0, 1, 0, 0, 1, 0, 1};  // 0xA5, LSB first
    for (unsigned mode = 0; mode < 4; ++mode) {
        const int cpha = mode & 1, cpol = mode >> 1;
        SerialBench b;
        b.spiWrite(1, kControl, 0x0209 | mode << 4);  // enable, loop-back, divider 2, 8 bits
        b.cycles(2);
        EXPECT_EQ(b.top->spi_sck >> 1 & 1, cpol) << "mode " << mode << ": SCK before the word";
        b.spiWrite(1, kTxData, 0xA5);
        std::vector<int> mosi_at_sample;
        int leading = 0;
        int last_sck = b.top->spi_sck >> 1 & 1;
        for (int clock = 0; clock < 80; ++clock) {
            b.cycle();
            const int sck = b.top->spi_sck >> 1 & 1;
            if (sck != last_sck) {
                const bool lead = sck != cpol;
                leading += lead;
                if (lead == !cpha) mosi_at_sample.push_back(b.top->spi_mosi >> 1 & 1);
            }
            last_sck = sck;
        }
        EXPECT_EQ(leading, 8) << "mode " << mode;
        EXPECT_EQ(mosi_at_sample, kBits) << "mode " << mode;
        EXPECT_EQ(b.top->spi_sck >> 1 & 1, cpol) << "mode " << mode << ": SCK after the word";
        EXPECT_EQ(b.spiRead(1, kRxData), 0xA5u) << "mode " << mode;
    }
}

// The word length shortened from 16 to 8 bits in the middle of a word (mode 0, divider 15: 16
// clocks a tick, 32 a bit): the engine ends a word once both its bit counts (5 bits each, the
// transmit count a half bit ahead, stepping at the falling SCK edges, the receive count at the
// rising ones) have reached the last bit of the length it has then. Written before the seventh
// falling edge (where the transmit count reaches bit 7), the word ends at its new length, done 257
// clocks after the transmit write as any 8-bit word. Written after the eighth, both counts have
// passed bit 7 and come round to it again 32 bits later: done 1024 clocks later, after 40 leading
// edges. Written between them, the receive count alone reaches bit 7 at the eighth rising edge;
// the transmit count comes round to it at the 39th falling edge, which ends the word a tick before
// the case above. In mode 1 (CPHA 1) the counts step half a bit later: written 20 clocks after the
// seventh falling edge, between the two counts' last bits, the word ends with its transmit count,
// and SCK, high from its last rising edge, makes no edge at the final tick: it returns to CPOL
// when the engine stops, a clock later.
TEST(Spi, AWordLengthShortenedWithinAWordEndsWhenBothBitCountsReachItsLastBit) {
    struct Row {
        unsigned mode;
        int after_falls;  // falling SCK edges before the write
        int delay;        // clocks after the last of them
        int done;         // clocks from the transmit write to done
        int idle;         // to SCK's last edge, back at CPOL
    };
    const Row rows[] = {
        {0, 6, 0, 257, 256},
        {0, 7, 0, 257 + 32 * 32 - 16, 1265},
        {0, 8, 0, 257 + 32 * 32, 1280},
        {1, 7, 20, 257 + 32 * 32, 1281},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << ", written " << row.delay << " clocks after "
                                        << row.after_falls << " falling edges");
        SerialBench b;
        b.spiWrite(1, kControl, 0x0F49 | row.mode << 4);  // enable, loop-back, divider 15, 16 bits
        b.spiWrite(1, kTxData, 0xFFFF);
        int falls = 0, done = -1, clock = -1, idle = -1, waited = 0;
        int last_sck = b.top->spi_sck >> 1 & 1;
        b.after_rise = [&] {  // every clock, those of the control write included
            ++clock;
            const int sck = b.top->spi_sck >> 1 & 1;
            if (sck != last_sck) idle = clock;
            falls += last_sck && !sck;
            last_sck = sck;
            if (done < 0 && b.apb.spi[1].spi_done) done = clock;
        };
        bool written = false;
        while (clock < 1400 && (done < 0 || clock < done + 40)) {
            b.cycle();
            if (!written && falls == row.after_falls && waited++ == row.delay) {
                b.spiWrite(1, kControl, 0x0F09 | row.mode << 4);  // 8 bits, the rest kept
                written = true;
            }
        }
        b.after_rise = nullptr;
        EXPECT_EQ(done, row.done);
        EXPECT_EQ(idle, row.idle);
        EXPECT_EQ(b.spiRead(1, kStatus) & 0x11, 0x1u) << "done, not busy";
        EXPECT_EQ(b.top->spi_sck & 2, 0) << "SCK idles at CPOL";
    }
}

TEST(Spi, LoopbackReturnsTheWordInEveryModeOrderAndLength) {
    struct Case {
        IData control;
        IData tx;
        IData rx;
    };
    const Case cases[] = {
        {0x0009, 0xA5, 0xA5},          {0x0019, 0xA5, 0xA5},       {0x0029, 0xA5, 0xA5},
        {0x0039, 0xA5, 0xA5},          {0x000D, 0x12, 0x12},       {0x0049, 0x12345678, 0x5678},
        {0x00CD, 0x89ABCDEF, 0x89ABCDEF}, {0x0001, 0xFF, 0},        {0x03F9, 0xC3, 0xC3},
    };
    SerialBench b;
    for (const Case& c : cases) {
        b.resetPeripherals();
        b.spiWrite(0, kControl, c.control);
        b.spiWrite(0, kTxData, c.tx);
        EXPECT_EQ(waitDone(b, 0) & 0x5, 0x5u) << std::hex << "control 0x" << c.control;
        EXPECT_EQ(b.spiRead(0, kRxData), c.rx) << std::hex << "control 0x" << c.control;
    }
}

TEST(Spi, WordsWrittenDuringATransferFollowAndAnUnreadWordIsOverrun) {
    SerialBench b;
    b.spiWrite(0, kControl, 0x0009);
    b.spiWrite(0, kTxData, 0x11);
    b.spiWrite(0, kTxData, 0x22);  // waits for the first word
    b.spiWrite(0, kTxData, 0x33);  // replaces the waiting word
    EXPECT_EQ(waitDone(b, 0), 0xFu) << "done, empty, full and overrun";
    EXPECT_EQ(b.spiRead(0, kStatus), 0x6u) << "the status read cleared done and overrun";
    EXPECT_EQ(b.spiRead(0, kRxData), 0x33u);
}

// A third word written at any clock while the second waits for the first, starts or is under way
// is the last one sent: written before the second starts it replaces it, written later it waits
// and follows it, also when its write comes in the clock right after the second one's start.
TEST(Spi, AWordWrittenAtAnyClockAroundTheStartOfAWaitingWordIsTheLastSent) {
    SerialBench b;
    for (int delay = 0; delay < 40; ++delay) {
        b.resetPeripherals();
        b.spiWrite(0, kControl, 0x0009);  // enable, loop-back, divider 0, 8 bits
        b.spiWrite(0, kTxData, 0x11);
        b.spiWrite(0, kTxData, 0x22);  // waits for the first word
        b.cycles(delay);
        b.spiWrite(0, kTxData, 0x33);
        waitDone(b, 0);
        EXPECT_EQ(b.spiRead(0, kRxData), 0x33u) << "delay " << delay;
    }
}

// A write to the status or the RX data register (both read only) clears none of the flags that
// reading them clears: done and overrun, the received word's full flag, the slave's select event.
TEST(Spi, WritesToTheReadOnlyRegistersLeaveTheirFlags) {
    struct Row {
        IData control;
        bool send;  // three words, the last two written during the first (overrun)
        unsigned index;
        IData status;
    };
    const Row rows[] = {
        {0x0009, true, kStatus, 0xF},   // done, empty, full and overrun
        {0x0009, true, kRxData, 0xF},
        {0x0003, false, kStatus, 0x42},  // slave: select event, select low, TX empty
    };
    SerialBench b;
    for (const Row& row : rows) {
        b.resetPeripherals();
        b.spiWrite(0, kControl, row.control);
        if (row.send) {
            for (IData word : {0x11u, 0x22u, 0x33u}) b.spiWrite(0, kTxData, word);
        }
        b.cycles(200);
        b.spiWrite(0, row.index, 0);
        EXPECT_EQ(b.spiRead(0, kStatus), row.status)
            << "control 0x" << std::hex << row.control << ", register " << row.index;
        if (row.send) {
            EXPECT_EQ(b.spiRead(0, kRxData), 0x33u) << "register " << row.index;
        }
    }
}

// A received word waits for the DMA's receive handshake until it is read, however long that takes
// (a DMA that selects the SPI only later still finds it), and reading it ends the wait.
TEST(Spi, AReceivedWordWaitsForTheDmaUntilItIsRead) {
    SerialBench b;
    b.spiWrite(0, kControl, 0x0009);
    EXPECT_EQ(b.apb.spi[0].spi_dma_rx_full, 0);
    b.spiWrite(0, kTxData, 0x5A);
    waitDone(b, 0);
    for (int i = 0; i < 20; ++i) {
        b.cycle();
        EXPECT_EQ(b.apb.spi[0].spi_dma_rx_full, 1) << "clock " << i;
    }
    EXPECT_EQ(b.spiRead(0, kRxData), 0x5Au);
    b.cycle();
    EXPECT_EQ(b.apb.spi[0].spi_dma_rx_full, 0);
}

// Clearing the enable bit of an idle master drops the flags of its last transfer: done, the
// received word's full flag and the overrun read 0 at once, without a status read, and they stay
// 0 when the master is enabled again; the transmit register reads empty throughout.
TEST(Spi, DisablingAnIdleMasterClearsTheFlagsOfItsLastTransfer) {
    struct Row {
        int spi;
        unsigned words;  // written back to back; the later ones overrun the unread first
    };
    const Row rows[] = {{0, 1}, {0, 3}, {1, 1}};
    SerialBench b;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "SPI " << row.spi << ", " << row.words << " words");
        b.resetPeripherals();
        b.spiWrite(row.spi, kControl, 0x0009);  // enable, loop-back, 8 bits, mode 0
        for (unsigned i = 0; i < row.words; ++i) b.spiWrite(row.spi, kTxData, 0x11 * (i + 1));
        b.cycles(200);
        const auto& regs = b.apb.spi[row.spi];
        ASSERT_EQ(regs.spi_done, 1);
        ASSERT_EQ(regs.spi_rx_full, 1);
        ASSERT_EQ(regs.spi_rx_overrun, row.words > 1 ? 1 : 0);
        b.spiWrite(row.spi, kControl, 0x0008);  // disabled, loop-back kept
        b.cycles(4);
        EXPECT_EQ(b.spiRead(row.spi, kStatus), 0x2u);
        b.spiWrite(row.spi, kControl, 0x0009);
        b.cycles(4);
        EXPECT_EQ(b.spiRead(row.spi, kStatus), 0x2u);
    }
}

// Clearing the enable bit in the middle of a word drops the lines at once: MOSI, high with the
// word's bit, goes low, SCK goes to CPOL, and both stay there while the master is disabled; the
// word is abandoned (no done, no received word), also after the master is enabled again, and also
// when the disable comes in the word's last bit, after its last bit has gone out. A chip reset in
// the middle of a word drops them the same way, SCK to 0 whatever the mode was, and holds them
// there until the reset is released.
TEST(Spi, DisablingAMasterInTheMiddleOfAWordDropsItsLines) {
    struct Row {
        int spi;
        unsigned mode;  // bit 0 CPHA, bit 1 CPOL
        bool chip_reset;  // the chip held in reset for the 20 clocks instead of the disabling write
        int clocks;       // from the TX write to the disabling write or the reset (4096 a word)
    };
    const Row rows[] = {{0, 0, false, 600}, {1, 3, false, 600}, {0, 3, true, 600}, {1, 0, true, 600},
                        {0, 0, false, 3950}, {1, 3, false, 3950}};
    SerialBench b;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "SPI " << row.spi << ", mode " << row.mode
                                        << (row.chip_reset ? ", chip reset" : ", disabled") << " after "
                                        << row.clocks << " clocks");
        const int sck_level = row.chip_reset ? 0 : row.mode >> 1;
        const int line = 1 << row.spi;
        b.resetPeripherals();
        const IData control = 0xFF08 | row.mode << 4;  // loop-back, divider 255, 8 bits
        b.spiWrite(row.spi, kControl, control | 1);
        b.spiWrite(row.spi, kTxData, 0xFF);
        b.cycles(row.clocks);
        ASSERT_EQ(b.spiRead(row.spi, kStatus) & 0x10, 0x10u) << "busy with the word";
        ASSERT_EQ(b.top->spi_mosi & line, line);
        if (row.chip_reset) b.top->rstn = 0;
        else b.spiWrite(row.spi, kControl, control);  // disabled
        int mosi_high = 0, sck_off_level = 0;  // clocks of the 20 after the write or the reset
        for (int i = 0; i < 20; ++i) {
            b.cycle();
            mosi_high += (b.top->spi_mosi & line) != 0;
            sck_off_level += (b.top->spi_sck >> row.spi & 1) != sck_level;
        }
        EXPECT_EQ(mosi_high, 0);
        EXPECT_EQ(sck_off_level, 0);
        if (row.chip_reset) {
            b.top->rstn = 1;
            b.cycles(SerialBench::kReleaseClocks);
        }
        EXPECT_EQ(b.spiRead(row.spi, kStatus), 0x2u);
        b.spiWrite(row.spi, kControl, control | 1);
        b.cycles(600);
        EXPECT_EQ(b.spiRead(row.spi, kStatus), 0x2u);
        EXPECT_EQ(b.top->spi_mosi & line, 0);
    }
}

TEST(Spi, EnabledFlagRaisesTheInterruptLines) {
    SerialBench b;
    b.spiWrite(0, kIrqEnable, 1);  // done
    b.spiWrite(0, kControl, 0x0009);
    EXPECT_EQ(b.apb.spi_irq_lines[0], 0);
    b.spiWrite(0, kTxData, 0x5A);
    for (int i = 0; i < 40; ++i) b.cycle();
    EXPECT_EQ(b.apb.spi_irq_lines[0], 0x10) << "line 5 from the reset mask";
    b.spiRead(0, kStatus);
    b.cycles(3);
    EXPECT_EQ(b.apb.spi_irq_lines[0], 0);
}

TEST(Spi, SpiOneIgnoresTheSlaveSelectButStaysDisabled) {
    SerialBench b;
    b.spiWrite(1, kControl, 0x3);
    b.spiWrite(1, kTxData, 0x55);
    b.cycles(40);
    EXPECT_EQ(b.spiRead(1, kStatus), 0x2u);
    EXPECT_EQ(b.spiRead(1, kControl), 0x1u);
}

// The slave engine runs only on SPI 0 with both the enable and the slave bit set. SPI 0 with the
// slave bit alone shows the slave's status layout with the engine off: the select stays high, no
// select event, TX reads empty also after a TX write. SPI 1 with both bits shows the master's
// layout, its master off as well. Neither raises its interrupt line, TX empty and the select event
// enabled.
TEST(Spi, TheSlaveEngineStaysOffWithoutTheEnableOrOnSpiOne) {
    struct Row {
        int spi;
        IData control;
        IData status;
    };
    const Row rows[] = {{0, 0x2, 0x82}, {1, 0x3, 0x2}};
    SerialBench b;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "SPI " << row.spi << ", control 0x" << std::hex << row.control);
        b.resetPeripherals();
        b.spiWrite(row.spi, kIrqEnable, 0x12);  // TX empty and the select event
        b.spiWrite(row.spi, kControl, row.control);
        b.cycles(8);
        EXPECT_EQ(b.spiRead(row.spi, kStatus), row.status);
        b.spiWrite(row.spi, kTxData, 1);
        b.cycles(8);
        EXPECT_EQ(b.spiRead(row.spi, kStatus), row.status) << "after a TX write";
        EXPECT_EQ(b.apb.spi_irq_lines[row.spi], 0);
    }
}

TEST(Spi, SlaveModeOfSpiZeroShowsItsSelectOnce) {
    SerialBench b;
    b.spiWrite(0, kControl, 0x3);
    b.cycles(4);
    EXPECT_EQ(b.spiRead(0, kStatus), 0x42u) << "select event, select low, TX empty";
    EXPECT_EQ(b.spiRead(0, kStatus), 0x02u) << "the status read cleared the event";
    b.spiWrite(0, kTxData, 1);
    EXPECT_EQ(b.spiRead(0, kStatus), 0x00u);
    b.spiWrite(0, kControl, 0x1);
    b.spiWrite(0, kControl, 0x3);
    b.cycles(4);
    EXPECT_EQ(b.spiRead(0, kStatus), 0x02u) << "no second select event before a reset";
}

}  // namespace
