// The UARTs with the testbench around them: registers, frame timing on the line, the console
// receivers, the host's transmitters and the receive FIFO.
#include <iterator>
#include <vector>

#include "serial_bench.h"

using serial_test::SerialBench;

namespace {

constexpr unsigned kStatus = 0, kBitRate = 1, kControl = 2, kFormat = 3, kTxData = 4, kRxData = 5,
                   kIrqEnable = 6, kIrqFlags = 7, kIrqMask = 8, kTxGaps = 9;

// Lengths of the runs of equal levels on UART k's output, starting at its first falling edge.
std::vector<int> lineRuns(SerialBench& b, int k, int clocks) {
    std::vector<int> runs;
    int level = 1, length = 0;
    for (int i = 0; i < clocks; ++i) {
        b.cycle();
        const int now = b.txd(k);
        if (runs.empty() && length == 0 && now == 1) continue;
        if (now == level) {
            ++length;
        } else {
            if (length) runs.push_back(length);
            level = now;
            length = 1;
        }
    }
    runs.push_back(length);
    return runs;
}

TEST(Uart, RegistersResetAndReadBackTheirWritableBits) {
    struct Row {
        unsigned index;
        IData reset;      // UART 0's value after reset
        IData all_ones;  // value after writing 0xFFFFFFFF
    };
    const Row rows[] = {
        {kStatus, 0x4, 0x4},       {kBitRate, 0, 0xFFFFF},      {kControl, 0, 0x3F},   {kFormat, 0, 0x7FF},
        {kTxData, 0, 0x1FF},       {kRxData, 0, 0},             {kIrqEnable, 0, 0x1FF}, {kIrqFlags, 0, 0},
        {kIrqMask, 0x2, 0xFFFE},   {kTxGaps, 0, 0xF000F},       {10, 0, 0},            {15, 0, 0},
    };
    SerialBench b;
    for (const Row& row : rows) {
        b.resetPeripherals();
        EXPECT_EQ(b.uartRead(0, row.index), row.reset) << "register " << row.index;
        b.uartWrite(0, row.index, 0xFFFFFFFF);
        EXPECT_EQ(b.uartRead(0, row.index), row.all_ones) << "register " << row.index;
        // A reset clears every bit the write set.
        b.resetPeripherals();
        EXPECT_EQ(b.uartRead(0, row.index), row.reset) << "register " << row.index << " after a reset";
    }
    // The copies differ only in their interrupt-line mask.
    b.resetPeripherals();
    EXPECT_EQ(b.uartRead(1, kIrqMask), 0x4u);
    EXPECT_EQ(b.uartRead(2, kIrqMask), 0x8u);
    EXPECT_EQ(b.uartRead(2, kStatus), 0x4u);
}

// Each bit of a register lands in its own field: a word with one bit set reads back as that bit
// alone where the bit is writable and as 0 elsewhere, on every copy.
TEST(Uart, EachWritableBitReadsBackAloneInItsPlace) {
    struct Row {
        unsigned index;
        IData writable;
    };
    const Row rows[] = {
        {kBitRate, 0xFFFFF}, {kControl, 0x3F},      {kFormat, 0x7FF}, {kTxData, 0x1FF},
        {kIrqEnable, 0x1FF}, {kIrqMask, 0xFFFE},    {kTxGaps, 0xF000F},
    };
    SerialBench b;
    for (int k = 0; k < 3; ++k) {
        for (const Row& row : rows) {
            for (unsigned i = 0; i < 32; ++i) {
                b.uartWrite(k, row.index, 1U << i);
                EXPECT_EQ(b.uartRead(k, row.index), (1U << i) & row.writable)
                    << "UART " << k << " register " << row.index << " bit " << i;
            }
        }
    }
}

// Levels of UART k's output in the middle of each bit (16 clocks per bit), from the start bit on.
std::vector<int> frameBits(SerialBench& b, int k, int nbits) {
    std::vector<int> bits;
    for (int i = 0; i < 16 * 40 && b.txd(k); ++i) b.cycle();
    b.cycles(8);
    for (int i = 0; i < nbits; ++i) {
        bits.push_back(b.txd(k));
        b.cycles(16);
    }
    return bits;
}

TEST(Uart, FrameFormatsPutLengthOrderAndParityOnTheLine) {
    struct Case {
        IData format;
        IData word;
        std::vector<int> bits;  // start, data, parity, stop, following idle
    };
    const Case cases[] = {
        {0 << 2, 0x55, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1}},
        {1 << 2, 0x55, {0, 1, 0, 1, 0, 1, 0, 1, 1, 1}},                  // 7 bits
        {3 << 2, 0x55, {0, 1, 0, 1, 0, 1, 1, 1}},                        // 5 bits
        {4 << 2, 0x155, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1}},           // 9 bits
        {(1 << 2) | 2, 0x155, {0, 1, 0, 1, 0, 1, 0, 1, 1, 1}},           // 7 bits, MSB first: 1010101
        {1 << 7, 0x55, {0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1}},               // even
        {1 << 7, 0x57, {0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1}},
        {2 << 7, 0x55, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1}},               // odd
        {3 << 7, 0x57, {0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 1}},               // space
        {4 << 7, 0x55, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1}},               // mark
        {6 << 7, 0x57, {0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1}},               // sent as even
    };
    SerialBench b;
    for (const Case& c : cases) {
        b.resetPeripherals();
        b.uartWrite(0, kBitRate, 1);
        b.uartWrite(0, kFormat, c.format);
        b.uartWrite(0, kControl, 1);
        b.uartWrite(0, kTxData, c.word);
        EXPECT_EQ(frameBits(b, 0, static_cast<int>(c.bits.size())), c.bits)
            << std::hex << "format 0x" << c.format << " word 0x" << c.word;
    }
}

TEST(Uart, FrameBitsLastSixteenDivisorClocksAndTheConsoleGetsTheByte) {
    SerialBench b;
    EXPECT_EQ(b.s->console1.rx_data, 0xFF);
    EXPECT_EQ(b.s->console1.rx_ready, 0);
    b.uartWrite(1, kBitRate, 2);  // 32 clocks per bit
    b.uartWrite(1, kControl, 1);
    b.uartWrite(1, kTxData, 0x55);
    // Start bit, then 1 0 1 0 1 0 1 0, each 32 clocks long; the stop bit leaves the line high.
    // The start bit begins off the tick grid, so it may be up to one tick period short.
    std::vector<int> runs = lineRuns(b, 1, 32 * 12);
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_GE(runs[0], 30);
    EXPECT_LE(runs[0], 32);
    EXPECT_EQ(std::vector<int>(runs.begin() + 1, runs.end() - 1), std::vector<int>(8, 32));
    EXPECT_GE(runs.back(), 32) << "stop bit and idle line";
    // The console has sampled the frame: one byte, one tick of rx_ready.
    EXPECT_EQ(b.s->console1.rx_data, 0x55);
    EXPECT_EQ(b.uartRead(1, kStatus) & 0x6, 0x6u) << "transmitter done and empty";
}

TEST(Uart, ConsoleRaisesReadyOnceForEachByteAtAFractionalDivisor) {
    SerialBench b;
    b.uartWrite(0, kBitRate, 3 | (5 << 16));  // 53 clocks per bit on both sides
    b.uartWrite(0, kControl, 1);
    const CData bytes[] = {0xA7, 0x00, 0xFF, 0x31};
    std::vector<int> got;
    CData last_ready = 0;
    for (CData v : bytes) {
        b.uartWrite(0, kTxData, v);
        for (int i = 0; i < 53 * 11; ++i) {
            b.cycle();
            if (b.s->console0.rx_ready && !last_ready) got.push_back(b.s->console0.rx_data);
            last_ready = b.s->console0.rx_ready;
        }
    }
    EXPECT_EQ(got, std::vector<int>(std::begin(bytes), std::end(bytes)));
}

TEST(Uart, HostBytesReachTheReceiveFifoInOrder) {
    SerialBench b;
    b.uartWrite(2, kBitRate, 1 | (3 << 16));
    b.uartWrite(2, kControl, 2);
    for (CData v : {0x12, 0xFE}) {
        b.hostSend(2, v);
        b.cycles(19 * 11);
        const IData status = b.uartRead(2, kStatus);
        EXPECT_EQ(status & 1, 1u) << "receive data register full";
        EXPECT_EQ(status & 0x38, 0u) << "no parity, framing or overrun error";
        EXPECT_EQ(b.uartRead(2, kRxData), v);
        EXPECT_EQ(b.uartRead(2, kStatus) & 1, 0u);
    }
}

// Clearing the receive enable empties the receive side: the receive data register, holding the
// last word read, reads 0 from the read right after the disabling write on (also once the
// receiver is enabled again), and the status shows no word.
TEST(Uart, DisablingTheReceiverClearsTheReceiveDataRegister) {
    SerialBench b;
    b.uartWrite(2, kBitRate, 1 | (3 << 16));
    b.uartWrite(2, kControl, 2);
    b.hostSend(2, 0x5A);
    b.cycles(19 * 11);
    ASSERT_EQ(b.uartRead(2, kRxData), 0x5Au);
    EXPECT_EQ(b.uartRead(2, kRxData), 0x5Au) << "an empty FIFO keeps the last word in the register";
    b.uartWrite(2, kControl, 0);
    EXPECT_EQ(b.uartRead(2, kRxData), 0u) << "cleared by the read right after the write";
    b.cycles(4);
    EXPECT_EQ(b.uartRead(2, kRxData), 0u);
    b.uartWrite(2, kControl, 2);
    b.cycles(4);
    EXPECT_EQ(b.uartRead(2, kRxData), 0u);
    EXPECT_EQ(b.uartRead(2, kStatus) & 1, 0u);
}

// UART 0's receiver, with the overrun interrupt enabled (and the given control word and further
// interrupt enables), sent six words: two more than its FIFO holds.
void overrun_uart0(SerialBench& b, IData control = 2, IData irq_enable = 1 << 5) {
    b.uartWrite(0, kBitRate, 1);
    b.uartWrite(0, kIrqEnable, irq_enable);
    b.uartWrite(0, kControl, control);
    for (CData v = 1; v <= 6; ++v) b.hostSend(0, v);
    b.cycles(16 * 12);
}

// The overrun and its clear by each read belong to the receiver alone: the transmitter enabled
// beside it, with its done interrupt enabled and no frame sent yet (not done), changes neither.
TEST(Uart, FifoOverflowKeepsTheNewestWordsAndReportsTheOverrun) {
    const struct {
        const char* what;
        IData control, irq_enable;
    } cases[] = {
        {"receiver alone", 2, 1 << 5},
        {"transmitter enabled, its done interrupt enabled, nothing sent", 3, (1 << 1) | (1 << 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SerialBench b;
        overrun_uart0(b, c.control, c.irq_enable);
        EXPECT_EQ(b.uartRead(0, kStatus) & 0x23, 0x21u) << "full and overrun, the transmitter not done";
        EXPECT_EQ(b.uartRead(0, kIrqFlags), 1u << 5);
        for (IData v = 3; v <= 6; ++v) {
            EXPECT_EQ(b.uartRead(0, kRxData), v);
            b.cycles(8);
            EXPECT_EQ(b.uartRead(0, kStatus) & 0x20, 0u) << "overrun cleared by the read";
        }
        EXPECT_EQ(b.uartRead(0, kStatus) & 1, 0u);
        EXPECT_EQ(b.uartRead(0, kRxData), 6u) << "reading an empty FIFO returns the last word again";
        EXPECT_EQ(b.uartRead(0, kIrqFlags), 1u << 5) << "flag 5 stays until cleared";
        b.uartWrite(0, kIrqFlags, 1 << 5);
        EXPECT_EQ(b.uartRead(0, kIrqFlags), 0u);
    }
}

// Flag 5 marks an overrun's start: cleared while the overrun still stands (no receive data read
// yet), it stays clear, and enabled while an overrun stands, it is not raised.
TEST(Uart, TheOverrunFlagIsRaisedOnlyAtTheOverrunsStart) {
    SerialBench b;
    overrun_uart0(b);
    ASSERT_EQ(b.uartRead(0, kIrqFlags), 1u << 5);
    b.uartWrite(0, kIrqFlags, 1 << 5);
    b.cycles(8);
    ASSERT_EQ(b.uartRead(0, kStatus) & 0x20, 0x20u) << "the overrun stands";
    EXPECT_EQ(b.uartRead(0, kIrqFlags), 0u) << "cleared while the overrun stands";
    b.uartWrite(0, kIrqEnable, 0);
    b.uartWrite(0, kIrqEnable, 1 << 5);
    b.cycles(8);
    EXPECT_EQ(b.uartRead(0, kIrqFlags), 0u) << "enabled while the overrun stands";
    EXPECT_EQ(b.uartRead(0, kStatus) & 0x20, 0x20u);
}

// A read of the receive data register at the edge a new word replaces the word it holds takes the
// old word, and that edge raises no overrun. Words 1 to 4 fill the FIFO (word 1 at its head and
// in the register); word 5 discards word 1 from the FIFO, and word 2 comes into the register two
// edges later, at the read's edge. The read takes word 1 and pops the FIFO's head, word 2, so word
// 3 replaces word 2 in the register three edges after the read: that edge raises the overrun (word
// 2 is lost), and the interrupt line of flag 5 follows two edges later.
TEST(Uart, AReadAtTheEdgeANewWordComesInTakesTheOldWordWithoutAnOverrun) {
    SerialBench b;
    const UartRegs& u = b.apb.uart[0];
    b.uartWrite(0, kBitRate, 1);
    b.uartWrite(0, kIrqEnable, 1 << 5);
    b.uartWrite(0, kControl, 2);
    for (CData v = 1; v <= 4; ++v) b.hostSend(0, v);
    b.cycles(16 * 12);
    ASSERT_EQ(b.uartRead(0, kStatus) & 0x21, 0x1u) << "full, no overrun";
    b.hostSend(0, 5);
    for (int i = 0; i < 16 * 12 && !u.uart_rx_arrived; ++i) b.cycle();
    ASSERT_TRUE(u.uart_rx_arrived) << "word 2 at the FIFO's head";
    int edge = 0, read_edge = -1, overrun_edge = -1, line_edge = -1;
    b.after_rise = [&] {
        ++edge;
        if (u.uart_rx_read && read_edge < 0) read_edge = edge;
        if (u.uart_rx_overrun && overrun_edge < 0) overrun_edge = edge;
        if ((b.apb.uart_irq_vec & 1) && line_edge < 0) line_edge = edge;
    };
    EXPECT_EQ(b.uartRead(0, kRxData), 1u);
    b.cycles(8);
    b.after_rise = nullptr;
    EXPECT_EQ(read_edge, 2);
    EXPECT_EQ(overrun_edge, read_edge + 3);
    EXPECT_EQ(line_edge, overrun_edge + 2);
    for (IData v : {3u, 4u, 5u}) EXPECT_EQ(b.uartRead(0, kRxData), v);
    EXPECT_EQ(b.uartRead(0, kIrqFlags), 1u << 5);
}

TEST(Uart, LoopbackReceivesItsOwnFramesWithParityChecked) {
    SerialBench b;
    b.uartWrite(1, kBitRate, 1);
    b.uartWrite(1, kFormat, 2 << 7);  // odd parity
    b.uartWrite(1, kControl, 0x23);   // loopback, both directions
    b.uartWrite(1, kTxData, 0x5A);
    b.cycles(16 * 14);
    EXPECT_EQ(b.uartRead(1, kStatus) & 0x39, 0x1u);
    EXPECT_EQ(b.uartRead(1, kRxData), 0x5Au);
}

TEST(Uart, BreakArrivesAsOneZeroWordReleasedWhenTheLineReturnsHigh) {
    SerialBench b;
    constexpr IData kRxBits = 0x79;  // receive-side status bits
    b.uartWrite(2, kBitRate, 1);
    b.uartWrite(2, kIrqEnable, 0x1C1);  // new word, break start, break end
    b.uartWrite(2, kControl, 0x33);     // break, loopback, both directions
    b.cycles(300);
    EXPECT_EQ(b.uartRead(2, kStatus) & kRxBits, 0x40u) << "break seen, no data yet";
    EXPECT_EQ(b.uartRead(2, kIrqFlags), 0x40u);
    b.uartWrite(2, kControl, 0x23);
    b.cycles(300);
    EXPECT_EQ(b.uartRead(2, kStatus) & kRxBits, 0x41u) << "break word released and full";
    EXPECT_EQ(b.uartRead(2, kIrqFlags), 0xC1u);
    EXPECT_EQ(b.uartRead(2, kRxData), 0u);
    EXPECT_EQ(b.uartRead(2, kStatus) & kRxBits, 0u);
}

// The data RAM's words at a byte address (the RAM's first byte is at 0x40000000).
void store_words(SerialBench& b, IData addr, const std::vector<IData>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
        const IData index = ((addr - 0x40000000u) >> 2) + static_cast<IData>(i);
        for (unsigned lane = 0; lane < 4; ++lane) b.s->sim.ram_lane[lane][index] = static_cast<CData>(words[i] >> (8 * lane));
    }
}
IData load_word(SerialBench& b, IData addr) {
    const IData index = (addr - 0x40000000u) >> 2;
    IData w = 0;
    for (unsigned lane = 0; lane < 4; ++lane) w |= IData{b.s->sim.ram_lane[lane][index]} << (8 * lane);
    return w;
}

// A DMA channel half as firmware leaves it running: word items, address increment, `count` items
// between the data RAM at `addr` and peripheral `periph`. Written here, outside the DMA's block, the
// registers reach the block only with the peripherals' idle records unarmed.
void dma_run(SerialBench& b, DmaHalf& h, unsigned periph, IData addr, unsigned count) {
    h.periph = static_cast<CData>(periph);
    h.size = 0;
    h.inc = 1;
    h.addr = h.work_addr = h.hand_addr = addr;
    h.count = h.fetch_count = static_cast<SData>(count);
    h.run = 1;
    h.active = 1;
    apb_quiet::disarm_all(b.s->apbQuiet);
    vt_layer::invalidate(b.s->layer);
}

TEST(Uart, DmaWordsGoThroughTheRegisterPortInBothDirections) {
    SerialBench b;
    // Transmit: a DMA channel reads two words from the data RAM and hands them to UART 0, one per
    // request of its empty holding register.
    b.uartWrite(0, kBitRate, 2);
    b.uartWrite(0, kControl, 1);
    store_words(b, 0x40000400, {0x14F, 0xFFFFFE4B});  // only bits 8:0 reach the UART
    std::vector<int> console;
    CData last_ready = 0;
    b.after_rise = [&] {
        if (b.s->console0.rx_ready && !last_ready) console.push_back(b.s->console0.rx_data);
        last_ready = b.s->console0.rx_ready;
    };
    b.apb.dma_tx_enable = 1;
    dma_run(b, b.apb.dma_tx[0], 0, 0x40000400, 2);
    b.cycles(32 * 30);
    EXPECT_EQ(console, (std::vector<int>{0x4F, 0x4B}));
    EXPECT_EQ(b.apb.dma_tx[0].count, 0);
    EXPECT_EQ(b.apb.dma_tx[0].active, 0);

    // Receive: UART 1 hands each received word to a DMA channel, which writes them to the data
    // RAM; software finds the FIFO empty.
    b.uartWrite(1, kBitRate, 1 | (1 << 16));
    b.uartWrite(1, kControl, 2);
    b.apb.dma_rx_enable_next = 1;
    dma_run(b, b.apb.dma_rx[1], 1, 0x40000800, 3);
    for (CData v : {0x61, 0x62, 0x63}) b.hostSend(1, v);
    b.cycles(17 * 12);
    EXPECT_EQ(load_word(b, 0x40000800), 0x61u);
    EXPECT_EQ(load_word(b, 0x40000804), 0x62u);
    EXPECT_EQ(load_word(b, 0x40000808), 0x63u);
    EXPECT_EQ(b.apb.dma_rx[1].count, 0);
    EXPECT_EQ(b.uartRead(1, kStatus) & 1, 0u);

    // A 9-bit word reaches the data RAM with its ninth bit: UART 1 receives its own frame.
    b.uartWrite(1, kFormat, 4 << 2);
    b.uartWrite(1, kControl, 0x23);  // loopback, both directions
    dma_run(b, b.apb.dma_rx[1], 1, 0x4000080C, 1);
    b.uartWrite(1, kTxData, 0x1A5);
    b.cycles(17 * 13);
    EXPECT_EQ(load_word(b, 0x4000080C), 0x1A5u);
    EXPECT_EQ(b.apb.dma_rx[1].count, 0);
    b.after_rise = nullptr;
}

// DMA words written into the transmit holding register leave the receive side alone: a word
// received before them stays in the receive data register with its full flag up. The DMA has both
// words buffered before the transmitter is enabled, so that its select stays up through the
// transmit handshake's end after the first word.
TEST(Uart, DmaTransmitWordsLeaveAReceivedWordFull) {
    SerialBench b;
    b.uartWrite(0, kBitRate, 1);
    b.uartWrite(0, kControl, 2);
    b.hostSend(0, 0x3C);
    b.cycles(16 * 12);
    ASSERT_EQ(b.uartRead(0, kStatus) & 1, 1u);
    store_words(b, 0x40000400, {0x5A, 0xA5});
    b.apb.dma_tx_enable = 1;
    dma_run(b, b.apb.dma_tx[0], 0, 0x40000400, 2);
    b.cycles(60);
    ASSERT_EQ(b.apb.dma_tx[0].fill, 2) << "both words buffered";
    b.uartWrite(0, kControl, 3);
    for (int i = 0; i < 16 * 12 && b.apb.dma_tx[0].count != 0; ++i) b.cycle();
    ASSERT_EQ(b.apb.dma_tx[0].count, 0) << "both words handed over";
    EXPECT_EQ(b.uartRead(0, kStatus) & 1, 1u) << "the received word is still there";
    EXPECT_EQ(b.uartRead(0, kRxData), 0x3Cu);
}

// A word that software has read from the receive data register is not offered to the DMA: a
// receive half started after the read waits for the next word and writes only that one.
TEST(Uart, AWordReadBySoftwareIsNotHandedToADmaStartedLater) {
    SerialBench b;
    b.uartWrite(1, kBitRate, 1 | (1 << 16));
    b.uartWrite(1, kControl, 2);
    b.hostSend(1, 0x41);
    b.cycles(17 * 12);
    ASSERT_EQ(b.uartRead(1, kRxData), 0x41u);
    store_words(b, 0x40000800, {0xDEAD});
    b.apb.dma_rx_enable_next = 1;
    dma_run(b, b.apb.dma_rx[1], 1, 0x40000800, 1);
    b.cycles(100);
    EXPECT_EQ(b.apb.dma_rx[1].count, 1) << "no word for the DMA yet";
    EXPECT_EQ(load_word(b, 0x40000800), 0xDEADu);
    b.hostSend(1, 0x42);
    b.cycles(17 * 14);
    EXPECT_EQ(load_word(b, 0x40000800), 0x42u);
    EXPECT_EQ(b.apb.dma_rx[1].count, 0);
    EXPECT_EQ(b.uartRead(1, kStatus) & 1, 0u);
}

// A receive half on UART 1 stopped in the middle of a handshake (its request of the register port
// up) and started again so that its first selected edge is the edge at which the acknowledge
// sequencer starts on UART 2's word: that edge leaves the half no ready ahead of a handshake (the
// sequencer is busy), and UART 1's handshake, reset while it was not selected, is not under way,
// so the DMA drops its select of UART 1 again for a clock and selects it anew when the sequencer is
// idle. Only then does UART 1's handshake read the word waiting in its receive register: its full
// flag drops seven edges after the sequencer's start.
TEST(Uart, AReceiveHandshakeResetWhileUnselectedStartsOnlyOnceSelectedAnew) {
    SerialBench b;
    const UartRegs& u = b.apb.uart[1];
    DmaHalf& h = b.apb.dma_rx[0];
    for (int k : {1, 2}) {
        b.uartWrite(k, kBitRate, 1 | (1 << 16));
        b.uartWrite(k, kControl, 0x23);  // loopback, both directions
    }
    b.apb.dma_rx_enable_next = 1;
    b.uartWrite(1, kTxData, 0x11);
    b.uartWrite(1, kTxData, 0x12);
    b.cycles(17 * 12 * 2 + 20);
    ASSERT_EQ(b.uartRead(1, kStatus) & 1, 1u);
    dma_run(b, b.apb.dma_rx[1], 2, 0x40000900, 8);
    b.uartWrite(2, kTxData, 0x21);
    dma_run(b, h, 1, 0x40000800, 2);
    for (int i = 0; i < 100 && u.uart_dma_rx_state != 1; ++i) b.cycle();
    ASSERT_EQ(u.uart_dma_rx_state, 1);
    // The stop and the start as writes of the half's control register at these edges make them.
    h.run = 0;
    h.stop_req = 1;
    apb_quiet::disarm_all(b.s->apbQuiet);
    vt_layer::invalidate(b.s->layer);
    // Started again at the edge at which UART 2's handshake has read its word: UART 2 asks at the
    // next edge, and the sequencer starts on its word at the edge after that.
    for (int i = 0; i < 17 * 12 && b.apb.uart[2].uart_dma_rx_state != 2; ++i) b.cycle();
    ASSERT_EQ(b.apb.uart[2].uart_dma_rx_state, 2);
    ASSERT_EQ(u.uart_rx_full, 1) << "the next word waits in UART 1's receive register";
    h.run = 1;
    h.start_req = 1;
    apb_quiet::disarm_all(b.s->apbQuiet);
    vt_layer::invalidate(b.s->layer);
    int edge = 0, acked = -1, selected = -1, dropped = -1, taken = -1;
    CData last_sel = 0;
    b.after_rise = [&] {
        ++edge;
        const CData sel = b.apb.dma_rx_sel & 2;
        if (acked < 0 && (b.apb.dma_rx_ack & 4)) acked = edge;
        if (selected < 0 && sel && !last_sel) selected = edge;
        if (selected >= 0 && dropped < 0 && !sel) dropped = edge;
        if (taken < 0 && !u.uart_rx_full) taken = edge;
        last_sel = sel;
    };
    b.cycles(40);
    b.after_rise = nullptr;
    ASSERT_GE(acked, 0);
    EXPECT_EQ(selected, acked) << "UART 1 selected at the sequencer's start";
    EXPECT_EQ(dropped, acked + 1);
    EXPECT_EQ(taken, acked + 7);
}

TEST(Uart, ReadThatMeetsTheDmaOwningThePortIsHeldAndReplayed) {
    SerialBench b;
    b.uartWrite(0, kBitRate, 2);
    b.uartWrite(0, kIrqEnable, 0x1A5);
    b.uartWrite(0, kControl, 1);
    bool held = false;
    b.after_rise = [&] { held |= b.apb.uart[0].uart_read_held != 0; };
    store_words(b, 0x40000400, {0x42});
    b.apb.dma_tx_enable = 1;
    dma_run(b, b.apb.dma_tx[0], 0, 0x40000400, 1);
    // Start the read in the clock in which the transmit handshake takes the port.
    for (int i = 0; i < 100 && !b.apb.uart[0].uart_dma_tx_want; ++i) b.cycle();
    ASSERT_TRUE(b.apb.uart[0].uart_dma_tx_want);
    EXPECT_EQ(b.uartRead(0, kIrqEnable), 0x1A5u);
    EXPECT_TRUE(held) << "the read waited for the port";
    EXPECT_EQ(b.apb.uart[0].uart_tx_word, 0x42) << "the DMA word was written and taken";
    b.after_rise = nullptr;
}

// A held read is replayed once, when the port has come back to the APB: a held read of the receive
// data register takes one word from the FIFO, and the next reads the words after it. Counted from
// the edge after which the bridge starts the read, the first edge that sees its setup (2) holds it
// while the transmit handshake owns the port, the replay's edge (4) drops the hold, and the
// transfer ends at edge 7.
TEST(Uart, AHeldReadOfTheReceiveDataRegisterIsReplayedOnceAndTakesOneWord) {
    SerialBench b;
    const UartRegs& u = b.apb.uart[0];
    b.uartWrite(0, kBitRate, 1);
    b.uartWrite(0, kControl, 3);
    for (CData v : {0x21, 0x22, 0x23}) b.hostSend(0, v);
    b.cycles(16 * 12);
    store_words(b, 0x40000400, {0x42});
    b.apb.dma_tx_enable = 1;
    dma_run(b, b.apb.dma_tx[0], 0, 0x40000400, 1);
    for (int i = 0; i < 100 && !u.uart_dma_tx_want; ++i) b.cycle();
    ASSERT_TRUE(u.uart_dma_tx_want);
    int edge = 0, held_from = -1, held_until = -1, replays = 0, reads = 0;
    b.after_rise = [&] {
        ++edge;
        if (u.uart_read_held && held_from < 0) held_from = edge;
        if (!u.uart_read_held && held_from >= 0 && held_until < 0) held_until = edge;
        replays += u.uart_read_replay;
        reads += u.uart_rx_read;
    };
    EXPECT_EQ(b.uartRead(0, kRxData), 0x21u);
    const int transfer_edges = edge;
    b.cycles(8);
    b.after_rise = nullptr;
    EXPECT_EQ(held_from, 2);
    EXPECT_EQ(held_until, 4);
    EXPECT_EQ(replays, 1) << "one replay";
    EXPECT_EQ(reads, 1) << "one read of the FIFO";
    EXPECT_EQ(transfer_edges, 7);
    EXPECT_EQ(u.uart_tx_word, 0x42) << "the DMA word was written and taken";
    EXPECT_EQ(b.uartRead(0, kRxData), 0x22u);
    EXPECT_EQ(b.uartRead(0, kRxData), 0x23u);
    EXPECT_EQ(b.uartRead(0, kStatus) & 1, 0u);
}

// The same with the receive handshake owning the port: a read of register 6 started as the
// handshake asks for the port is held while the handshake reads register 5 for the DMA, then
// replayed once: held from the first edge that sees its setup (2) to the replay's edge (5), the
// transfer ending at edge 8; the DMA still gets the received word and software finds the FIFO empty.
TEST(Uart, AReadMeetingTheReceiveHandshakeIsHeldAndReplayedOnce) {
    SerialBench b;
    const UartRegs& u = b.apb.uart[1];
    b.uartWrite(1, kBitRate, 1);
    b.uartWrite(1, kIrqEnable, 0x1A5);
    b.uartWrite(1, kControl, 2);
    b.apb.dma_rx_enable_next = 1;
    dma_run(b, b.apb.dma_rx[1], 1, 0x40000800, 1);
    b.hostSend(1, 0x61);
    for (int i = 0; i < 16 * 12 && !u.uart_dma_rx_want; ++i) b.cycle();
    ASSERT_TRUE(u.uart_dma_rx_want);
    int edge = 0, held_from = -1, held_until = -1, replays = 0;
    b.after_rise = [&] {
        ++edge;
        if (u.uart_read_held && held_from < 0) held_from = edge;
        if (!u.uart_read_held && held_from >= 0 && held_until < 0) held_until = edge;
        replays += u.uart_read_replay;
    };
    EXPECT_EQ(b.uartRead(1, kIrqEnable), 0x1A5u);
    const int transfer_edges = edge;
    b.cycles(16);
    b.after_rise = nullptr;
    EXPECT_EQ(held_from, 2);
    EXPECT_EQ(held_until, 5);
    EXPECT_EQ(replays, 1) << "one replay";
    EXPECT_EQ(transfer_edges, 8);
    EXPECT_EQ(load_word(b, 0x40000800), 0x61u);
    EXPECT_EQ(b.apb.dma_rx[1].count, 0);
    EXPECT_EQ(b.uartRead(1, kStatus) & 1, 0u);
}

TEST(Uart, HostTransmitterNeedsADivisorAndOneRequestEdgePerByte) {
    SerialBench b;
    b.uartWrite(0, kControl, 2);
    b.top->uart_tx_data_0 = 0x5A;
    b.top->uart_tx_request_0 = 1;
    b.cycles(500);
    EXPECT_EQ(b.top->uart_tx_ack_0, 0) << "divisor 0: no bit clock, the byte is never taken";
    b.uartWrite(0, kBitRate, 1);
    b.cycles(16 * 40);  // the request stays high for several frame times
    EXPECT_EQ(b.uartRead(0, kStatus) & 0x21, 0x1u) << "one byte, no overrun";
    EXPECT_EQ(b.uartRead(0, kRxData), 0x5Au);
    b.cycles(16 * 20);
    EXPECT_EQ(b.uartRead(0, kStatus) & 1, 0u) << "no second byte from the same request";
}

// A peripheral reset restarts the bit-rate generator as a power-on does, also a stopped generator
// whose other members already hold their reset values: enabled with divisor 0 the generator gives
// one tick and stops; divisor 1 then ticks at every clock until its phase has come round to 0,
// divisor 0 stops it again and the UART is disabled. After the reset the first frame has the same
// line timing as one sent after power-on.
TEST(Uart, APeripheralResetRestartsAStoppedBitClockAsPowerOnDoes) {
    SerialBench fresh, again;
    const UartRegs& u = again.apb.uart[0];
    again.uartWrite(0, kControl, 1);
    again.cycles(4);
    ASSERT_EQ(u.uart_baud_run, 0) << "stopped after its one tick";
    again.uartWrite(0, kBitRate, 1);
    // The write of divisor 0 and the tick of its stop come five ticks later.
    for (int i = 0; i < 64 && u.uart_baud_phase != 11; ++i) again.cycle();
    again.uartWrite(0, kBitRate, 0);
    again.cycles(4);
    again.uartWrite(0, kControl, 0);
    again.cycles(4);
    ASSERT_EQ(u.uart_baud_run, 0);
    ASSERT_EQ(u.uart_baud_phase, 0);
    again.resetPeripherals();
    std::vector<int> runs[2];
    SerialBench* benches[2] = {&fresh, &again};
    for (int i = 0; i < 2; ++i) {
        benches[i]->uartWrite(0, kBitRate, 3);  // 48 clocks per bit
        benches[i]->uartWrite(0, kControl, 1);
        benches[i]->uartWrite(0, kTxData, 0x55);
        runs[i] = lineRuns(*benches[i], 0, 48 * 12);
    }
    ASSERT_EQ(runs[0].size(), 10u);
    EXPECT_EQ(runs[1], runs[0]);
}

TEST(Uart, DivisorOneWithNoFractionSilencesTheConsole) {
    SerialBench b;
    b.uartWrite(0, kBitRate, 1);
    b.uartWrite(0, kControl, 1);
    b.uartWrite(0, kTxData, 0x41);
    b.cycles(16 * 14);
    EXPECT_EQ(b.s->console0.rx_data, 0xFF);
}

}  // namespace
