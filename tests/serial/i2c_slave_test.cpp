// The I2C slave's registers through its register port: reset values, read-back, commands, the
// interrupt request and the released lines.
#include <gtest/gtest.h>

#include <vector>

#include "apb/apb_bench.h"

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
        ApbBench b;
        EXPECT_EQ(b.read(reg(r.index)), r.reset) << "reset " << r.index;
        EXPECT_EQ(b.pslverr, 0);
        b.write(reg(r.index), 0xFFFFFFFF);
        EXPECT_EQ(b.read(reg(r.index)), r.all_ones) << "ones " << r.index;
        // A read writes nothing: the write of 0 to the status register leaves 0 on the write data
        // lines through the reads that follow.
        b.write(reg(0), 0);
        EXPECT_EQ(b.read(reg(r.index)), r.all_ones) << "first read after a write of 0 " << r.index;
        EXPECT_EQ(b.read(reg(r.index)), r.all_ones) << "second read after a write of 0 " << r.index;
    }
}

TEST(I2cSlave, ReadsWaitOneClockWritesNone) {
    ApbBench b;
    EXPECT_EQ(b.transfer(reg(1), false), 5);
    EXPECT_EQ(b.transfer(reg(1), true, 1), 4);
}

TEST(I2cSlave, FlushCommandEmptiesTheTransmitRegister) {
    ApbBench b;
    b.write(reg(7), 0x5A);
    EXPECT_EQ(b.read(reg(0)) & 4, 0u);
    EXPECT_EQ(b.read(reg(7)), 0x5Au);
    b.write(reg(2), 4);
    EXPECT_EQ(b.read(reg(0)) & 4, 4u);
    EXPECT_EQ(b.read(reg(7)), 0u);
    EXPECT_EQ(b.read(reg(2)), 0u);  // the command is gone
}

TEST(I2cSlave, ResetCommandRestoresRegistersAndDisables) {
    ApbBench b;
    b.write(reg(1), 0x1FF);
    b.write(reg(10), 0x2);
    b.write(reg(2), 3);
    EXPECT_EQ(b.read(reg(1)), 0u);
    EXPECT_EQ(b.read(reg(10)), 0x20u);
    EXPECT_EQ(b.read(reg(2)), 0u);
}

// A write of the command register takes commands 1 to 5 only (its low four bits): 0 cancels a
// pending command, any other value leaves it pending.
TEST(I2cSlave, ACommandOutsideOneToFiveLeavesThePendingCommandAndZeroCancelsIt) {
    struct Case {
        IData second;  // written after command 1
        IData left;    // the command register then
    } const cases[] = {
        {0, 0},
        {0x10, 0},  // low four bits 0
        {6, 1},
        {0xF, 1},
        {2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "second write 0x" << std::hex << c.second);
        ApbBench b;
        b.write(reg(2), 1);
        ASSERT_EQ(b.read(reg(2)), 1u) << "pending";
        b.write(reg(2), c.second);
        EXPECT_EQ(b.read(reg(2)), c.left);
    }
}

// The byte count at 0 is a level source of the interrupt (enable bit 7): the request is up with the
// count at 0 after the reset, down once a write makes the count non-zero, up again when it is
// written back to 0.
TEST(I2cSlave, ByteCountZeroInterruptFollowsTheCount) {
    ApbBench b;
    b.write(reg(1), 1);     // enabled
    b.write(reg(9), 0x80);  // byte count at 0
    b.edges(3);
    EXPECT_EQ(b.apb0.i2c_slave_irq, 1);
    EXPECT_EQ(b.apb0.irq_lines, 0x10);
    b.write(reg(5), 3);
    b.edges(3);
    EXPECT_EQ(b.apb0.i2c_slave_irq, 0);
    b.write(reg(5), 0);
    b.edges(3);
    EXPECT_EQ(b.apb0.i2c_slave_irq, 1);
}

TEST(I2cSlave, EmptyTransmitRegisterInterruptOnLine5) {
    ApbBench b;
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

namespace {

// A bus master played by the test on the slave's line inputs: open-drain lines, the level is the
// wired AND of the master and the slave; the master waits while the slave stretches SCL.
struct Master {
    ApbBench& b;
    int sda = 1, scl = 1;
    bool sda_stuck_high = false;  // the slave's SDA input held high, whatever the slave drives
    CData sda_line() const { return sda_stuck_high ? 1 : sda & b.apb0.i2c_slave_sda_out; }
    CData scl_line() const { return scl & b.apb0.i2c_slave_scl_out; }
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            b.top.i2c_slave_sda_in = sda_line();
            b.top.i2c_slave_scl_in = scl_line();
            b.edge();
        }
        b.top.i2c_slave_sda_in = sda_line();
        b.top.i2c_slave_scl_in = scl_line();
    }
    void scl_high() {
        scl = 1;
        for (int i = 0; i < 200 && !scl_line(); ++i) run(1);
        run(8);
    }
    void scl_low() {
        scl = 0;
        run(8);
    }
    void start() {
        sda = 1;
        scl_high();
        sda = 0;
        run(8);
        scl_low();
    }
    void stop() {
        sda = 0;
        run(2);
        scl_high();
        sda = 1;
        run(8);
    }
    int bit(int v) {
        sda = v;
        run(2);
        scl_high();
        const int got = sda_line();
        scl_low();
        return got;
    }
    // A bit whose clock is high for a single clock: SCL let go, and pulled low again at the next edge
    // once the slave has released it.
    int short_bit(int v) {
        sda = v;
        run(2);
        scl = 1;
        for (int i = 0; i < 200 && !scl_line(); ++i) run(1);
        run(1);
        const int got = sda_line();
        scl_low();
        return got;
    }
    int write_byte(unsigned v) {  // returns the acknowledge bit (0 ACK)
        for (int i = 7; i >= 0; --i) bit((v >> i) & 1);
        return bit(1);
    }
    // The byte's eight bits, then SDA released and SCL let go for its acknowledge clock, with time for
    // a slave that waits for software to hold SCL low.
    void write_byte_to_held_ack(unsigned v) {
        for (int i = 7; i >= 0; --i) bit((v >> i) & 1);
        sda = 1;
        run(2);
        scl = 1;
        run(24);
    }
    unsigned read_byte(bool ack) {
        unsigned v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 1) | static_cast<unsigned>(bit(1));
        bit(ack ? 0 : 1);
        return v;
    }
};

TEST(I2cSlaveBus, MasterWritesTwoBytesToOwnAddressOne) {
    ApbBench b;
    b.pad_loop = false;
    b.write(reg(6), 0x50);
    b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
    Master m{b};
    m.run(4);
    m.start();
    EXPECT_EQ(m.write_byte(0xA0), 0) << "address acknowledged";
    EXPECT_EQ(b.read(reg(0)) & 0xF8000, 0x48000u) << "addressed through own address 1";
    EXPECT_EQ(m.write_byte(0x3C), 0);
    EXPECT_EQ(b.read(reg(0)) & 0xC, 0xCu) << "a received byte waits, nothing to send";
    EXPECT_EQ(b.read(reg(8)), 0x3Cu);
    EXPECT_EQ(b.read(reg(0)) & 0xC, 0x4u) << "the read drains the receive register";
    EXPECT_EQ(m.write_byte(0xC3), 0);
    EXPECT_EQ(b.read(reg(8)), 0xC3u);
    m.stop();
    m.run(4);
    const IData status = b.read(reg(0));
    EXPECT_EQ(status & 0x2, 0x2u) << "transfer ended";
    EXPECT_EQ(status & 0x10, 0u) << "idle again";
    EXPECT_EQ(b.read(reg(5)), 2u) << "bytes counted";
}

// Status bit 4 (the byte engine away from idle) rises at the START itself, while SCL is still high
// before the address byte's first clock, and again at a repeated START; it falls at the STOP. The
// START sets the start-while-idle event (bit 13), the repeated START, with the slave addressed, the
// start-while-addressed event (bit 14); the status read clears them.
TEST(I2cSlaveBus, TheBusyBitAndTheStartEventsRiseAtTheStartBeforeTheFirstClock) {
    ApbBench b;
    b.pad_loop = false;
    b.write(reg(6), 0x50);
    b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
    Master m{b};
    m.run(4);
    EXPECT_EQ(b.read(reg(0)) & 0x6410, 0u) << "idle before the START";
    m.scl_high();
    m.sda = 0;
    m.run(8);
    EXPECT_EQ(b.read(reg(0)) & 0x6410, 0x2010u) << "START seen, SCL still high";
    m.scl_low();
    EXPECT_EQ(b.read(reg(0)) & 0x6410, 0x10u) << "address byte begun";
    ASSERT_EQ(m.write_byte(0xA0), 0) << "address acknowledged";
    m.sda = 1;
    m.run(2);
    m.scl_high();
    m.sda = 0;
    m.run(8);
    EXPECT_EQ(b.read(reg(0)) & 0x6410, 0x4010u) << "repeated START seen, SCL still high";
    m.scl_low();
    m.stop();
    m.run(4);
    EXPECT_EQ(b.read(reg(0)) & 0x6410, 0u) << "idle after the STOP";
}

// A slave stopped (its enable written 0, or command 3) at any clock around a START on the bus, the
// START's own edge among them, keeps nothing of the command end that the START marks: a command
// written while it is stopped stays pending, since the engine held idle neither takes nor ends one.
TEST(I2cSlaveBus, ACommandWrittenAfterTheSlaveIsStoppedAtAStartStaysPending) {
    struct Case {
        const char* how;
        unsigned index;
        IData value;
    } const cases[] = {
        {"enable written 0", 1, 0},
        {"command 3", 2, 3},
    };
    for (const Case& c : cases) {
        for (int fall = 1; fall <= 14; ++fall) {
            SCOPED_TRACE(testing::Message() << c.how << ", SDA falling at edge " << fall);
            ApbBench b;
            b.pad_loop = false;
            b.write(reg(6), 0x50);
            b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
            Master m{b};
            m.run(4);
            int n = 0;  // edges from here; the stopping write's request after the eighth
            b.after_edge = [&] {
                if (++n == fall) m.sda = 0;  // a START: SDA falls with SCL high
                b.top.i2c_slave_sda_in = m.sda_line();
                b.top.i2c_slave_scl_in = m.scl_line();
            };
            b.edges(8);
            b.write(reg(c.index), c.value);
            b.after_edge = nullptr;
            m.run(4);
            ASSERT_EQ(b.read(reg(1)) & 1, 0u) << "stopped";
            b.write(reg(2), 1);
            m.run(8);
            EXPECT_EQ(b.read(reg(2)), 1u) << "command 1 pending";
            EXPECT_EQ(b.read(reg(0)) >> 6 & 0xF, 1u) << "shown in the status word";
        }
    }
}

// The DMA's receive condition (slave enabled, a received byte waiting) rises at the edge that
// stores the received byte and falls at the edge of the byte's read.
TEST(I2cSlaveBus, TheDmaReceiveConditionFollowsAReceivedByteAtItsEdge) {
    ApbBench b;
    b.pad_loop = false;
    b.write(reg(6), 0x50);
    b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
    std::vector<int> ready, cond;
    b.after_edge = [&] {
        ready.push_back(b.apb0.i2c_slave_dma_rx_ready & 1);
        cond.push_back(b.apb0.i2c_slave_dma_rx_cond & 1);
    };
    Master m{b};
    m.run(4);
    m.start();
    EXPECT_EQ(m.write_byte(0xA0), 0);
    EXPECT_EQ(m.write_byte(0x3C), 0);
    EXPECT_EQ(b.read(reg(8)), 0x3Cu);
    m.stop();
    m.run(4);
    b.after_edge = nullptr;
    int rises = 0, falls = 0;
    for (size_t e = 1; e < ready.size(); ++e) {
        EXPECT_EQ(cond[e], ready[e]) << "edge " << e;
        rises += ready[e] && !ready[e - 1];
        falls += !ready[e] && ready[e - 1];
    }
    EXPECT_EQ(rises, 1);
    EXPECT_EQ(falls, 1);
}

// A 10-bit own address: the header byte and the address's low byte are both received and
// acknowledged, then a data byte.
TEST(I2cSlaveBus, MasterWritesToTenBitOwnAddressOne) {
    ApbBench b;
    b.pad_loop = false;
    b.write(reg(6), 0x2A5);
    b.write(reg(1), 0x6D);  // enable, auto data and address acknowledge, own address 1 of 10 bits
    Master m{b};
    m.run(4);
    m.start();
    EXPECT_EQ(m.write_byte(0xF4), 0) << "header 11110, address bits 9:8, write";
    EXPECT_EQ(b.read(reg(0)) & 0xF8000, 0u) << "not addressed before the low byte";
    EXPECT_EQ(m.write_byte(0xA5), 0) << "address bits 7:0";
    EXPECT_EQ(b.read(reg(0)) & 0xF8000, 0x48000u) << "addressed through own address 1";
    EXPECT_EQ(m.write_byte(0x5A), 0);
    EXPECT_EQ(b.read(reg(8)), 0x5Au);
    m.stop();
}

// A repeated START with the 10-bit header for reading addresses the slave again only while no data
// byte was received since its address, and only when the header names the bits 9:8 of the own
// address the write addressed: straight after the address it is acknowledged (through that own
// address), after a data byte it is not; a header naming other bits 9:8, or those of the other own
// address, is not acknowledged even straight after the address. The header for writing straight
// after the address starts a new 10-bit address: acknowledged, but the slave is addressed only
// after the low byte that follows. A general call is no own address: the header for reading
// straight after it is not acknowledged, whichever own address of 10 bits it names.
TEST(I2cSlaveBus, ARepeatedTenBitHeaderCountsOnlyBeforeADataByte) {
    struct Case {
        IData addresses, control;  // own address register, control register
        bool data;                 // a data byte between the address and the repeated START
        unsigned header;           // the header byte after the repeated START
        int ack;                   // its acknowledge bit (0 ACK)
        IData addressed;           // status bits 19:15 after the header
        std::vector<unsigned> address = {0xF4, 0xA5};  // the address bytes before the repeated START
    } const cases[] = {
        // enable, auto data and address acknowledge, own address 1 of 10 bits
        {0x2A5, 0x6D, false, 0xF5, 0, 0x58000},
        {0x2A5, 0x6D, true, 0xF5, 1, 0},
        {0x2A5, 0x6D, false, 0xF7, 1, 0},  // bits 9:8 of no own address
        {0x2A5, 0x6D, false, 0xF4, 0, 0},  // the header for writing: a new address, not yet addressed
        // the same through own address 2 of 10 bits, own address 1 off
        {0x2A5u << 16, 0x18D, false, 0xF5, 0, 0x98000},
        {0x2A5u << 16, 0x18D, true, 0xF5, 1, 0},
        {0x2A5u << 16, 0x18D, false, 0xF7, 1, 0},  // bits 9:8 of no own address
        // both own addresses of 10 bits, the write to own address 1: own address 2's header
        {0x2A5 | (0x1A6u << 16), 0x1ED, false, 0xF3, 1, 0},
        // the general call enabled (0x10) beside own address 1 or 2 of 10 bits, the general call written
        {0x2A5, 0x7D, false, 0xF5, 1, 0, {0x00}},
        {0x2A5u << 16, 0x19D, false, 0xF5, 1, 0, {0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "control 0x" << std::hex << c.control << ", address byte 0x"
                                        << c.address[0] << (c.data ? ", data" : "") << ", header 0x" << c.header);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), c.addresses);
        b.write(reg(1), c.control);
        b.write(reg(7), 0x3C);
        Master m{b};
        m.run(4);
        m.start();
        for (unsigned byte : c.address) ASSERT_EQ(m.write_byte(byte), 0);
        if (c.data) {
            ASSERT_EQ(m.write_byte(0x5A), 0);
        }
        m.start();  // repeated
        EXPECT_EQ(m.write_byte(c.header), c.ack) << (c.data ? "after a data byte" : "straight after the address");
        EXPECT_EQ(b.read(reg(0)) & 0xF8000, c.addressed) << "addressed for reading";
        m.stop();
    }
}

// A data byte counts only until the next address: after a write with a data byte, a repeated START
// and the address again with no data byte after it, the 10-bit header for reading after a second
// repeated START addresses the slave through own address 1 (which software switched from 7 to 10
// bits while the slave was addressed); with a data byte after the second address it does not.
TEST(I2cSlaveBus, ADataByteBeforeARepeatedAddressDoesNotCountForTheTenBitHeader) {
    for (bool data_after : {false, true}) {
        SCOPED_TRACE(data_after ? "a data byte after the second address" : "no data byte after the second address");
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x2A5);
        b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1 of 7 bits
        b.write(reg(7), 0x3C);
        Master m{b};
        m.run(4);
        m.start();
        ASSERT_EQ(m.write_byte(0x25 << 1), 0) << "bits 6:0 of own address 1, write";
        ASSERT_EQ(m.write_byte(0x5A), 0);
        m.start();  // repeated
        ASSERT_EQ(m.write_byte(0x25 << 1), 0);
        if (data_after) {
            EXPECT_EQ(b.read(reg(8)), 0x5Au);  // the receive register free for the next byte
            ASSERT_EQ(m.write_byte(0x6B), 0);
        }
        b.write(reg(1), 0x6D);  // own address 1 of 10 bits now
        m.start();  // repeated
        EXPECT_EQ(m.write_byte(0xF5), data_after ? 1 : 0) << "header 11110, bits 9:8 of own address 1, read";
        EXPECT_EQ(b.read(reg(0)) & 0xF8000, data_after ? 0u : 0x58000u) << "addressed for reading";
        m.stop();
    }
}

// An own address that software switches from 10 to 7 bits between the header and the low byte of a
// 10-bit address no longer matches that low byte: the header is acknowledged, the low byte is not,
// and the slave is not addressed. Checked for each own address.
TEST(I2cSlaveBus, ATenBitLowByteIsNotMatchedOnceItsAddressIsSwitchedToSevenBits) {
    struct Case {
        const char* which;
        IData addresses, control, control_after;
    } const cases[] = {
        // enable, auto data and address acknowledge, own address 1 (0x2A5) of 10 bits, then of 7
        {"own address 1", 0x2A5, 0x6D, 0x2D},
        // the same with own address 2 (0x2A5), own address 1 off
        {"own address 2", 0x2A5u << 16, 0x18D, 0x8D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), c.addresses);
        b.write(reg(1), c.control);
        Master m{b};
        m.run(4);
        m.start();
        EXPECT_EQ(m.write_byte(0xF4), 0) << "header 11110, address bits 9:8, write";
        b.write(reg(1), c.control_after);
        EXPECT_EQ(m.write_byte(0xA5), 1) << "address bits 7:0 not acknowledged";
        EXPECT_EQ(b.read(reg(0)) & 0xF8000, 0u) << "not addressed";
        m.stop();
    }
}

// With both own addresses of 10 bits and different bits 9:8, the low byte is matched only against
// the own address whose bits 9:8 the header named: the other address's low byte is not acknowledged,
// and the next transfer finds the slave listening again. The low byte is matched against the own
// address's enable and 10-bit flag as they are at the low byte, not at its header: an address whose
// enable or 10-bit flag software clears after the header was acknowledged does not acknowledge its
// low byte, and the slave is not addressed.
TEST(I2cSlaveBus, ATenBitLowByteCountsOnlyForTheAddressItsHeaderNamedAsItStandsAtTheLowByte) {
    struct Case {
        unsigned header, low;  // header byte (write), address bits 7:0
        IData control;         // control register written after the header's acknowledge (0: none)
        int ack;               // acknowledge bit of the low byte (0 ACK)
        IData addressed;       // status bits 19:15 after the low byte
    } const cases[] = {
        {0xF4, 0xA5, 0, 0, 0x48000},      // own address 1 in full
        {0xF2, 0xA6, 0, 0, 0x88000},      // own address 2 in full
        {0xF4, 0xA6, 0, 1, 0},            // address 1's header, address 2's low byte
        {0xF2, 0xA5, 0, 1, 0},            // address 2's header, address 1's low byte
        {0xF4, 0xA5, 0x1ED, 0, 0x48000},  // control written unchanged: own address 1
        {0xF2, 0xA6, 0x1ED, 0, 0x88000},  // control written unchanged: own address 2
        {0xF4, 0xA5, 0x1CD, 1, 0},        // own address 1 disabled
        {0xF2, 0xA6, 0x16D, 1, 0},        // own address 2 disabled
        {0xF4, 0xA5, 0x1AD, 1, 0},        // own address 1 made a 7-bit address
        {0xF2, 0xA6, 0x0ED, 1, 0},        // own address 2 made a 7-bit address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "header 0x" << std::hex << c.header << ", low 0x" << c.low
                                        << ", control 0x" << c.control);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x2A5 | (0x1A6u << 16));
        b.write(reg(1), 0x1ED);  // enable, auto acknowledges, own addresses 1 and 2 both of 10 bits
        Master m{b};
        m.run(4);
        m.start();
        ASSERT_EQ(m.write_byte(c.header), 0) << "the header names one own address";
        if (c.control) b.write(reg(1), c.control);
        EXPECT_EQ(m.write_byte(c.low), c.ack);
        EXPECT_EQ(b.read(reg(0)) & 0xF8000, c.addressed);
        m.stop();
        if (c.control) continue;
        // After the STOP the slave listens again, also when the low byte was another device's.
        m.start();
        EXPECT_EQ(m.write_byte(0xF4), 0) << "the next transfer's header";
        EXPECT_EQ(m.write_byte(0xA5), 0) << "the next transfer's low byte";
        m.stop();
    }
}

// Without the automatic data acknowledge, the slave holds SCL low after each received byte and
// shows the wait (status bit 5) until software answers: command 1 acknowledges the byte and the
// transfer goes on, command 2 leaves it unacknowledged and the slave leaves the bus (idle, status
// bit 4 clear) before the master's STOP.
TEST(I2cSlaveBus, WithoutAutomaticDataAcknowledgeSoftwareAnswersEachByte) {
    struct Case {
        IData command;
        int ack;    // the acknowledge bit the master reads (0 ACK)
        IData busy; // status bit 4 after the acknowledge clock
    } const cases[] = {
        {1, 0, 0x10},
        {2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x50);
        b.write(reg(1), 0x29);  // enable, auto address acknowledge, own address 1
        Master m{b};
        m.run(4);
        m.start();
        ASSERT_EQ(m.write_byte(0xA0), 0) << "address acknowledged";
        m.write_byte_to_held_ack(0x69);
        EXPECT_EQ(m.scl_line(), 0) << "SCL held for software's answer";
        EXPECT_EQ(b.read(reg(0)) & 0x20, 0x20u) << "waiting";
        EXPECT_EQ(b.read(reg(8)), 0x69u);
        b.write(reg(2), c.command);
        m.scl_high();
        EXPECT_EQ(m.sda_line(), c.ack);
        m.scl_low();
        EXPECT_EQ(b.read(reg(2)), 0u) << "command consumed";
        EXPECT_EQ(b.read(reg(0)) & 0x30, c.busy) << "no wait left";
        m.stop();
    }
}

// With the count limit (control bit 1) the byte counter counts the received bytes down from the
// value software wrote, and the automatic data acknowledge answers a byte only while the count
// before it is 2 or more: the byte that finds it at 1 or 0 is received (the receive register full)
// but not acknowledged, and the slave leaves the bus. Without the limit the counter restarts at the
// address and counts up, every byte acknowledged.
TEST(I2cSlaveBus, WithTheCountLimitTheByteThatFindsTheCountAtOneOrZeroIsNotAcknowledged) {
    struct Case {
        IData control, count;  // control register, byte counter written before the transfer
        std::vector<int> acks; // acknowledge bit of each data byte (0 ACK); the master stops after them
        IData count_after;     // byte counter after the transfer
        IData busy;            // status bit 4 after the last byte's acknowledge clock
    } const cases[] = {
        // enable, count limit, auto data and address acknowledge, own address 1
        {0x2F, 3, {0, 0, 1}, 0, 0},
        {0x2F, 1, {1}, 0, 0},
        {0x2F, 0, {1}, 0, 0},
        // the same without the count limit
        {0x2D, 1, {0, 0, 0}, 3, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "control 0x" << std::hex << c.control << ", count " << std::dec << c.count);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x50);
        b.write(reg(5), c.count);
        b.write(reg(1), c.control);
        Master m{b};
        m.run(4);
        m.start();
        ASSERT_EQ(m.write_byte(0xA0), 0) << "address acknowledged";
        for (size_t i = 0; i < c.acks.size(); ++i) {
            const unsigned data = 0x31 + 0x11 * static_cast<unsigned>(i);
            EXPECT_EQ(m.write_byte(data), c.acks[i]) << "byte " << i;
            EXPECT_EQ(b.read(reg(0)) & 0x8, 0x8u) << "byte " << i << " received";
            if (c.acks[i] == 0) {
                EXPECT_EQ(b.read(reg(8)), data) << "byte " << i;
            }
        }
        EXPECT_EQ(b.read(reg(0)) & 0x10, c.busy);
        EXPECT_EQ(b.read(reg(5)), c.count_after);
        m.stop();
    }
}

TEST(I2cSlaveBus, OtherAddressIsNotAcknowledged) {
    ApbBench b;
    b.pad_loop = false;
    b.write(reg(6), 0x50);
    b.write(reg(1), 0x2D);
    Master m{b};
    m.run(4);
    m.start();
    EXPECT_EQ(m.write_byte(0xA2), 1);
    m.stop();
    EXPECT_EQ(b.read(reg(0)) & 0x8000, 0u);
}

// The master reads the transmit register in two transfers and NACKs each byte: after the byte's
// last bit the slave releases SDA for the acknowledge clock, also when that bit is 0 (0x5A), so the
// master's NACK is on the wire; the slave records it and leaves the bus. With a hold time the slave
// stretches each bit's low time past the master's release of SCL; it lets go of SDA at the edge it
// lets go of SCL, so no STOP appears (SDA rising while SCL is high) and no error is flagged.
TEST(I2cSlaveBus, MasterReadsTheTransmitRegisterAndNacksTheLastByte) {
    for (IData timing : {0x0u, 0x2000u}) {  // hold count 0, 32
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x50);
        b.write(reg(4), timing);
        b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
        Master m{b};
        m.run(4);
        for (unsigned byte : {0xA5u, 0x5Au}) {
            SCOPED_TRACE(testing::Message() << "timing 0x" << std::hex << timing << ", byte 0x" << byte);
            b.write(reg(7), byte);
            m.start();
            EXPECT_EQ(m.write_byte(0xA1), 0);
            unsigned v = 0;
            for (int i = 0; i < 8; ++i) v = (v << 1) | static_cast<unsigned>(m.bit(1));
            EXPECT_EQ(v, byte);
            EXPECT_EQ(m.bit(1), 1) << "SDA released for the master's NACK";
            m.stop();
            m.run(4);
            EXPECT_EQ(b.read(reg(0)) & 0x1411, 0x1400u) << "NACK received and recorded; no error, idle";
        }
    }
}

// The master's answer to a byte the slave sent raises the interrupt request through its own enable
// only: an ACK through enable bit 6, a NACK through bit 5; the neighbouring enables (the other answer,
// the receive register full, which a read leaves clear) keep the request low. The status read clears
// the answer's event and the request falls.
TEST(I2cSlaveBus, TheMastersAnswerToASentByteInterruptsThroughItsOwnEnable) {
    struct Case {
        bool ack;     // the master acknowledges the byte
        IData enable; // interrupt enable register
        CData irq;    // the request after the answer
    } const cases[] = {
        {true, 0x40, 1},
        {true, 0x20, 0},
        {true, 0x04, 0},
        {false, 0x20, 1},
        {false, 0x40, 0},
        {false, 0x04, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.ack ? "ACK" : "NACK") << ", enable 0x" << std::hex << c.enable);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x50);
        b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
        b.write(reg(7), 0xA5);
        b.write(reg(9), c.enable);
        Master m{b};
        m.run(4);
        m.start();
        ASSERT_EQ(m.write_byte(0xA1), 0);
        EXPECT_EQ(b.apb0.i2c_slave_irq, 0) << "before the answer";
        EXPECT_EQ(m.read_byte(c.ack), 0xA5u);
        m.run(4);
        EXPECT_EQ(b.apb0.i2c_slave_irq, c.irq) << "after the answer";
        EXPECT_EQ(b.read(reg(0)) & 0x1800, c.ack ? 0x800u : 0x1000u) << "the answer's event";
        m.run(4);
        EXPECT_EQ(b.apb0.i2c_slave_irq, 0) << "after the status read";
        m.stop();
    }
}

// While sending, a bit the slave leaves high but finds low on the bus (another device drives SDA)
// ends its transmission at that bit: the slave leaves the bus (idle, no longer addressed, the error
// flag set) and holds neither line through the rest of the byte, whose bits would be 0.
TEST(I2cSlaveBus, ATransmittedOneFoundLowOnTheBusLeavesTheBus) {
    ApbBench b;
    b.pad_loop = false;
    b.write(reg(6), 0x50);
    b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
    b.write(reg(7), 0xC0);
    Master m{b};
    m.run(4);
    m.start();
    ASSERT_EQ(m.write_byte(0xA1), 0);
    EXPECT_EQ(m.bit(1), 1) << "the slave's first bit";
    EXPECT_EQ(m.bit(0), 0) << "the slave's second bit, a 1, driven low by another device";
    EXPECT_EQ(b.read(reg(0)) & 0x18011, 0x1u) << "error (bit 0); idle, not addressed (bits 4, 15, 16 clear)";
    for (int i = 0; i < 6; ++i) {
        m.sda = 1;
        m.run(2);
        m.scl = 1;
        m.run(8);
        EXPECT_EQ(m.scl_line(), 1) << "SCL not held, bit " << i;
        EXPECT_EQ(m.sda_line(), 1) << "SDA released, bit " << i;
        m.scl_low();
    }
    m.stop();
}

// A clock high for a single clock gives the slave no sample of SDA, and it reads the bit as 0: the
// check of its own drive at the clock's fall passes for an acknowledge it drives low (it stays
// addressed, receiving) and fails for a 1 it sends (it leaves the bus with the error flag set, idle
// and no longer addressed).
TEST(I2cSlaveBus, AClockHighForOneClockReadsTheSlavesOwnBitAsZero) {
    struct Case {
        const char* name;
        unsigned address_byte;  // the master's address byte; the short clock is its acknowledge, or
                                // with the read bit set the first bit of the slave's byte
        IData status;           // status bits 16, 15, 4 and 0 then
    } const cases[] = {
        {"the address acknowledge", 0xA0, 0x08010},
        {"a sent 1", 0xA1, 0x00001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x50);
        b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
        b.write(reg(7), 0x80);
        Master m{b};
        m.run(4);
        m.start();
        if (c.address_byte & 1) {
            ASSERT_EQ(m.write_byte(c.address_byte), 0);
            EXPECT_EQ(m.short_bit(1), 1) << "the slave's first bit";
        } else {
            for (int i = 7; i >= 0; --i) m.bit((c.address_byte >> i) & 1);
            EXPECT_EQ(m.short_bit(1), 0) << "the slave's acknowledge";
        }
        m.run(8);
        EXPECT_EQ(b.read(reg(0)) & 0x18011, c.status);
        m.stop();
    }
}

// A byte the slave receives takes each bit from the samples of SDA while SCL is high, the first of
// them taken at SCL's rising clock: a clock high for a single clock still gives one sample, so an
// address and data bytes clocked that way arrive whole (each acknowledged, the data in the receive
// register), ones and zeros alike.
TEST(I2cSlaveBus, BytesClockedHighForOneClockAreReceivedWhole) {
    ApbBench b;
    b.pad_loop = false;
    b.write(reg(6), 0x50);
    b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
    Master m{b};
    auto short_byte = [&](unsigned v) {
        for (int i = 7; i >= 0; --i) m.short_bit((v >> i) & 1);
        return m.bit(1);
    };
    m.run(4);
    m.start();
    ASSERT_EQ(short_byte(0xA0), 0) << "address acknowledged";
    for (const unsigned data : {0xFFu, 0x5Au, 0x81u, 0x00u}) {
        EXPECT_EQ(short_byte(data), 0) << std::hex << "data " << data;
        EXPECT_EQ(b.read(reg(8)), data);
    }
    m.stop();
    m.run(4);
    EXPECT_EQ(b.read(reg(5)), 4u) << "bytes counted";
}

// An acknowledge the slave drives low but finds high on its SDA input (the address's, the 10-bit
// header's, a received byte's) ends its part in the transfer. Found high from before SCL's rise, the
// slave leaves the bus at the clock's fall; rising while SCL is high, it is a STOP, which ends the
// transfer at once. Either way the slave lets go of SDA (and leaves SCL free) at the very edge its
// engine goes idle, and it is no longer addressed; the address and data acknowledges also set the
// error flag, the header's does not.
TEST(I2cSlaveBus, AnAcknowledgeFoundHighLetsGoOfSdaAtTheEdgeTheEngineGoesIdle) {
    struct Case {
        const char* name;
        IData address, control;       // own address and control registers
        std::vector<unsigned> bytes;  // the master's bytes; the last one's acknowledge is found high
        bool stop;                    // found high only from the middle of SCL's high time on
        unsigned ack_state;           // the engine's state in that acknowledge
        IData status;                 // status bits 16, 15, 4 and 0 after it
    } const cases[] = {
        {"the address acknowledge", 0x50, 0x2D, {0xA0}, false, 2, 0x1},
        {"the 10-bit header's acknowledge", 0x2A5, 0x6D, {0xF4}, false, 3, 0x0},
        {"a received byte's acknowledge", 0x50, 0x2D, {0xA0, 0x3C}, false, 8, 0x1},
        {"the address acknowledge, a STOP", 0x50, 0x2D, {0xA0}, true, 2, 0x1},
        {"the 10-bit header's acknowledge, a STOP", 0x2A5, 0x6D, {0xF4}, true, 3, 0x0},
        {"a received byte's acknowledge, a STOP", 0x50, 0x2D, {0xA0, 0x3C}, true, 8, 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), c.address);
        b.write(reg(1), c.control);
        Master m{b};
        m.run(4);
        m.start();
        for (size_t i = 0; i + 1 < c.bytes.size(); ++i) ASSERT_EQ(m.write_byte(c.bytes[i]), 0);
        const unsigned last = c.bytes.back();
        for (int i = 7; i >= 0; --i) m.bit((last >> i) & 1);
        unsigned state = b.apb0.i2c_slave_state;
        int sda_left = -1, scl_left = -1;  // the outputs at the edge that leaves the acknowledge for idle
        b.after_edge = [&] {
            const unsigned now = b.apb0.i2c_slave_state;
            if (state == c.ack_state && now == 0 && sda_left < 0) {
                sda_left = b.apb0.i2c_slave_sda_out;
                scl_left = b.apb0.i2c_slave_scl_out;
            }
            state = now;
        };
        if (c.stop) {
            m.sda = 1;
            m.run(2);
            m.scl_high();
            ASSERT_EQ(m.sda_line(), 0) << "the slave's acknowledge on the line";
            m.sda_stuck_high = true;
            m.run(8);
            m.scl_low();
        } else {
            m.sda_stuck_high = true;
            EXPECT_EQ(m.bit(1), 1);
        }
        m.sda_stuck_high = false;
        m.run(8);
        b.after_edge = nullptr;
        EXPECT_EQ(sda_left, 1) << "SDA let go at the edge the engine goes idle";
        EXPECT_EQ(scl_left, 1);
        EXPECT_EQ(b.read(reg(0)) & 0x18011, c.status);
        m.stop();
    }
}

// A write of the transmit register in the clock that the byte engine takes the register's byte
// (the pop) wins: the register is full again with the new byte, which the master reads next. The
// write is started at each clock around the first data byte's pop, so that one of them meets it.
TEST(I2cSlaveBus, AWriteOfTheTransmitRegisterAtThePopKeepsItsByte) {
    struct Run {
        int first = -1, second = -1;
        bool met = false;     // the write's strobe and the pop at one edge
        int pop_edge = -1;    // the first data byte's pop (in a run without the write)
    };
    auto run = [](int write_at) {
        Run r;
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x50);
        b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
        b.write(reg(7), 0xA5);
        int edge = 0;
        bool requested = false;
        b.after_edge = [&] {
            ++edge;
            if (edge == write_at) {
                b.request_write(reg(7), 0x3C);
                requested = true;
            } else if (requested && b.apb0.apb_busy) {
                b.core.apb_req_rsize = b.core.apb_req_wstrb = 0;
            }
            if (r.pop_edge < 0 && (b.apb0.i2c_slave_tx_pop & 1) && edge > 1) r.pop_edge = edge;
            if ((b.apb0.i2c_slave_tx_wr & 1) && (b.apb0.i2c_slave_tx_pop & 1)) r.met = true;
        };
        Master m{b};
        m.run(4);
        m.start();
        EXPECT_EQ(m.write_byte(0xA1), 0);
        r.first = static_cast<int>(m.read_byte(true));
        r.second = static_cast<int>(m.read_byte(false));
        m.stop();
        b.after_edge = nullptr;
        return r;
    };
    const int pop = run(-1).pop_edge;
    ASSERT_GT(pop, 0);
    int met = 0;
    for (int at = pop - 8; at <= pop; ++at) {
        const Run r = run(at);
        if (!r.met) continue;
        ++met;
        EXPECT_EQ(r.first, 0xA5) << "write requested at edge " << at;
        EXPECT_EQ(r.second, 0x3C) << "write requested at edge " << at;
    }
    EXPECT_GE(met, 1) << "no write met the pop";
}

// An access to the receive side in the clock that the byte engine stores a received byte (the push),
// each started at every clock around the data byte's push, so that one of them meets it:
// - a read of the empty receive register does not drain it: the push wins, the register is full
//   with the byte, and the next read returns it;
// - command 5 (flush the receive register) wins over the push: the register is empty, reads as 0,
//   and the byte is lost.
TEST(I2cSlaveBus, AnAccessToTheReceiveRegisterAtThePush) {
    struct Case {
        const char* name;
        bool flush;           // command 5 written, else a read of the receive register
        IData full, data;     // status bit 3 and the receive register afterwards
    };
    const Case cases[] = {
        {"a read of the receive register", false, 0x8, 0x3C},
        {"a receive flush", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Run {
            IData status = 0, data = 0;
            bool met = false;     // the access and the push at one edge
            int push_edge = -1;   // the data byte's push (in a run without the access)
        };
        auto run = [&c](int access_at) {
            Run r;
            ApbBench b;
            b.pad_loop = false;
            b.write(reg(6), 0x50);
            b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
            int edge = 0;
            bool requested = false;
            b.after_edge = [&] {
                ++edge;
                if (edge == access_at) {
                    if (c.flush)
                        b.request_write(reg(2), 5);
                    else
                        b.request_read(reg(8));
                    requested = true;
                } else if (requested && b.apb0.apb_busy) {
                    b.core.apb_req_rsize = b.core.apb_req_wstrb = 0;
                }
                if (r.push_edge < 0 && (b.apb0.i2c_slave_rx_push & 1)) r.push_edge = edge;
                const bool access = c.flush ? (b.apb0.i2c_slave_cmd_pending & 1) && b.apb0.i2c_slave_cmd == 5
                                            : (b.apb0.i2c_slave_rx_rd & 1) != 0;
                if (access && (b.apb0.i2c_slave_rx_push & 1)) r.met = true;
            };
            Master m{b};
            m.run(4);
            m.start();
            EXPECT_EQ(m.write_byte(0xA0), 0);
            EXPECT_EQ(m.write_byte(0x3C), 0);
            m.run(8);
            b.after_edge = nullptr;
            r.status = b.read(reg(0));
            r.data = b.read(reg(8));
            m.stop();
            return r;
        };
        const int push = run(-1).push_edge;
        ASSERT_GT(push, 0);
        int met = 0;
        for (int at = push - 8; at <= push; ++at) {
            const Run r = run(at);
            if (!r.met) continue;
            ++met;
            EXPECT_EQ(r.status & 0x8, c.full) << "receive register full, access started at edge " << at;
            EXPECT_EQ(r.data, c.data) << "access started at edge " << at;
        }
        EXPECT_GE(met, 1) << "no access met the push";
    }
}

// A read with the transmit register empty: the slave holds SCL low after the address until software
// writes a byte. Command 1 in that wait is consumed without effect (the command register clears, the
// clock stays held), and the byte written after it is the one the master reads.
TEST(I2cSlaveBus, CommandOneWhileWaitingForTransmitDataIsConsumedAndTheWaitGoesOn) {
    ApbBench b;
    b.pad_loop = false;
    b.write(reg(6), 0x50);
    b.write(reg(1), 0x2D);
    Master m{b};
    m.run(4);
    m.start();
    EXPECT_EQ(m.write_byte(0xA1), 0);
    m.run(16);
    EXPECT_EQ(b.apb0.i2c_slave_scl_out, 0) << "SCL held for the transmit byte";
    b.write(reg(2), 1);
    m.run(4);
    EXPECT_EQ(b.read(reg(2)), 0u) << "command 1 consumed";
    EXPECT_EQ(b.apb0.i2c_slave_scl_out, 0) << "still waiting for the byte";
    b.write(reg(7), 0x96);
    EXPECT_EQ(m.read_byte(false), 0x96u);
    m.stop();
}

// A read with the transmit register empty, the slave holding SCL low after the address for the
// byte: command 2 in that wait gives the transfer up. The command is consumed, the slave leaves the
// bus (SCL released, idle, no longer addressed) and the master reads only released SDA.
TEST(I2cSlaveBus, CommandTwoWhileWaitingForTransmitDataLeavesTheBus) {
    ApbBench b;
    b.pad_loop = false;
    b.write(reg(6), 0x50);
    b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
    Master m{b};
    m.run(4);
    m.start();
    ASSERT_EQ(m.write_byte(0xA1), 0);
    m.run(16);
    ASSERT_EQ(b.apb0.i2c_slave_scl_out, 0) << "SCL held for the transmit byte";
    b.write(reg(2), 2);
    m.run(4);
    EXPECT_EQ(b.read(reg(2)), 0u) << "command 2 consumed";
    EXPECT_EQ(b.apb0.i2c_slave_scl_out, 1) << "SCL released";
    EXPECT_EQ(b.read(reg(0)) & 0x18030, 0u) << "idle, no wait, not addressed (bits 4, 5, 15, 16 clear)";
    EXPECT_EQ(m.read_byte(false), 0xFFu) << "SDA left released";
    m.stop();
}

// A transmit register emptied, by the master taking its byte or by the flush command, holds nothing
// for the next byte the master reads: the slave holds SCL low and shows the wait (status bits 2 and
// 5) until software writes a byte, and the master then reads that byte, not the one before.
TEST(I2cSlaveBus, AnEmptiedTransmitRegisterMakesTheNextByteWaitForSoftware) {
    struct Case {
        const char* name;
        bool flush;  // command 4 before the address, else the byte sent to the master first
    } const cases[] = {{"the byte sent", false}, {"the byte flushed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x50);
        b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
        b.write(reg(7), 0xA5);
        if (c.flush) b.write(reg(2), 4);
        Master m{b};
        m.run(4);
        m.start();
        ASSERT_EQ(m.write_byte(0xA1), 0);
        if (!c.flush) {
            EXPECT_EQ(m.read_byte(true), 0xA5u);
        }
        m.run(16);
        EXPECT_EQ(b.apb0.i2c_slave_scl_out, 0) << "SCL held for the transmit byte";
        EXPECT_EQ(b.read(reg(0)) & 0x24, 0x24u) << "transmit register empty, waiting";
        b.write(reg(7), 0x3C);
        EXPECT_EQ(m.read_byte(false), 0x3Cu);
        m.stop();
    }
}

// Without the automatic address acknowledge, the slave holds SCL low after its own address and shows
// the wait (status bit 5) until software answers: command 1 acknowledges the address and the slave
// is addressed, command 2 leaves it unacknowledged and the slave leaves the bus. The flush commands
// 4 and 5 are no answer: they are consumed, and the slave goes on holding SCL low and waiting.
TEST(I2cSlaveBus, WithoutAutomaticAddressAcknowledgeSoftwareAnswersTheAddress) {
    struct Case {
        IData command;
        int ack;          // the acknowledge bit the master reads (0 ACK)
        IData addressed;  // status bits 19:15, 5 and 4 after the acknowledge clock
    } const cases[] = {
        {1, 0, 0x48010},
        {2, 1, 0},
        {4, 1, 0x48030},  // still waiting, SCL held
        {5, 1, 0x48030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x50);
        b.write(reg(1), 0x25);  // enable, auto data acknowledge, own address 1
        Master m{b};
        m.run(4);
        m.start();
        m.write_byte_to_held_ack(0xA0);
        EXPECT_EQ(m.scl_line(), 0) << "SCL held for software's answer";
        EXPECT_EQ(b.read(reg(0)) & 0x20, 0x20u) << "waiting";
        b.write(reg(2), c.command);
        m.scl_high();
        EXPECT_EQ(m.sda_line(), c.ack);
        m.scl_low();
        EXPECT_EQ(b.read(reg(2)), 0u) << "command consumed";
        EXPECT_EQ(b.read(reg(0)) & 0xF8030, c.addressed) << "after the acknowledge clock";
        m.stop();
    }
}

// With the automatic data acknowledge, a command software wrote while the byte comes in answers it
// in place of the automatic answer: command 2 leaves the byte unacknowledged (the slave leaves the
// bus), command 1 acknowledges it even where the count limit would not.
TEST(I2cSlaveBus, ACommandWrittenDuringAByteAnswersItInPlaceOfTheAutomaticAcknowledge) {
    struct Case {
        IData control, count, command;
        int ack;     // the acknowledge bit of the data byte (0 ACK)
        IData busy;  // status bit 4 after the acknowledge clock
    } const cases[] = {
        {0x2D, 0, 2, 1, 0},     // enable, auto data and address acknowledge, own address 1
        {0x2F, 1, 1, 0, 0x10},  // the same with the count limit, the count at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "control 0x" << std::hex << c.control << ", command " << c.command);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x50);
        b.write(reg(5), c.count);
        b.write(reg(1), c.control);
        Master m{b};
        m.run(4);
        m.start();
        ASSERT_EQ(m.write_byte(0xA0), 0) << "address acknowledged";
        if (c.command != 0) b.write(reg(2), c.command);
        EXPECT_EQ(m.write_byte(0x69), c.ack);
        EXPECT_EQ(b.read(reg(0)) & 0x8, 0x8u) << "the byte received";
        if (c.ack == 0) {
            EXPECT_EQ(b.read(reg(8)), 0x69u);
        }
        EXPECT_EQ(b.read(reg(2)), 0u) << "no command left";
        EXPECT_EQ(b.read(reg(0)) & 0x10, c.busy);
        m.stop();
    }
}

// A byte that comes in while the receive register still holds the one before waits: the slave holds
// SCL low after its eighth bit (status bit 5) until software reads the register, then acknowledges it
// and stores it.
TEST(I2cSlaveBus, AByteReceivedWhileTheReceiveRegisterIsFullWaitsForItsRead) {
    ApbBench b;
    b.pad_loop = false;
    b.write(reg(6), 0x50);
    b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
    Master m{b};
    m.run(4);
    m.start();
    ASSERT_EQ(m.write_byte(0xA0), 0);
    ASSERT_EQ(m.write_byte(0x3C), 0);
    m.write_byte_to_held_ack(0xC3);
    EXPECT_EQ(m.scl_line(), 0) << "SCL held while the first byte is unread";
    EXPECT_EQ(b.read(reg(0)) & 0x28, 0x28u) << "waiting, the receive register full";
    m.run(24);
    EXPECT_EQ(m.scl_line(), 0) << "still held";
    EXPECT_EQ(b.read(reg(8)), 0x3Cu) << "the first byte";
    m.scl_high();
    EXPECT_EQ(m.sda_line(), 0) << "the second byte acknowledged";
    m.scl_low();
    EXPECT_EQ(b.read(reg(8)), 0xC3u) << "the second byte";
    m.stop();
    EXPECT_EQ(b.read(reg(5)), 2u) << "bytes counted";
}

// A STOP or a repeated START from the master inside a transfer ends what the slave was doing: it
// leaves the bus, no longer addressed, with the error flag set when a received or a sent byte was
// broken off after its first bit or the master's answer to a sent byte was, and the end flag when a STOP ends
// a transfer the slave was addressed in; after a STOP it is idle, after a START it takes the next
// address byte. A START whose SCL falls at the next clock ends it too, in the answer's clock or
// inside a byte: the fall is not taken for the end of the answer or for a bit of the byte.
TEST(I2cSlaveBus, AStopOrStartInsideATransferEndsIt) {
    struct Case {
        const char* where;
        IData addresses, control;
        std::vector<unsigned> bytes;  // address bytes written first, each acknowledged
        int read_bits;                // then bits read from the slave (transmit register 0xFF), 0 or 8
        int write_bits;               // then bits of 0x00 written
        bool stop;                    // the break: a STOP, else a repeated START
        IData status;                 // status bits 16, 15, 4, 1, 0 after the break
        bool quick = false;           // the START's SCL fall one clock after its SDA fall
        IData command = 0;            // a command written after the address bytes, cancelled by the break
    } const cases[] = {
        // enable, auto data and address acknowledge, own address 1 (7 bits)
        {"address byte", 0x50, 0x2D, {}, 0, 3, true, 0},
        {"address byte", 0x50, 0x2D, {}, 0, 3, false, 0x10},
        // own address 1 of 10 bits: inside its low byte
        {"10-bit low byte", 0x250, 0x6D, {0xF4}, 0, 3, true, 0},
        {"10-bit low byte", 0x250, 0x6D, {0xF4}, 0, 3, false, 0x10},
        // a read: before the first bit of the sent byte, at the master's answer
        {"sent byte, first bit", 0x50, 0x2D, {0xA1}, 0, 0, true, 0x2},
        {"sent byte, first bit", 0x50, 0x2D, {0xA1}, 0, 0, false, 0x10},
        {"sent byte, third bit", 0x50, 0x2D, {0xA1}, 3, 0, true, 0x3},
        {"sent byte, third bit", 0x50, 0x2D, {0xA1}, 3, 0, false, 0x11},
        {"answer to a sent byte", 0x50, 0x2D, {0xA1}, 8, 0, true, 0x3},
        {"answer to a sent byte", 0x50, 0x2D, {0xA1}, 8, 0, false, 0x11},
        {"answer to a sent byte, SCL falling next", 0x50, 0x2D, {0xA1}, 8, 0, false, 0x11, true},
        // a write: inside a data byte
        {"received byte", 0x50, 0x2D, {0xA0}, 0, 3, false, 0x11},
        // the START's SCL fall one clock after its SDA fall, in each of them: the fall is not taken
        // for a bit of the byte (before its first bit, a repeated START is no error)
        {"address byte, SCL falling next", 0x50, 0x2D, {}, 0, 3, false, 0x10, true},
        {"10-bit low byte, SCL falling next", 0x250, 0x6D, {0xF4}, 0, 3, false, 0x10, true},
        {"sent byte, third bit, SCL falling next", 0x50, 0x2D, {0xA1}, 3, 0, false, 0x11, true},
        {"received byte, before its first bit", 0x50, 0x2D, {0xA0}, 0, 0, false, 0x10},
        {"received byte, before its first bit, SCL falling next", 0x50, 0x2D, {0xA0}, 0, 0, false, 0x10, true},
        {"received byte, SCL falling next", 0x50, 0x2D, {0xA0}, 0, 3, false, 0x11, true},
        {"received byte, eighth bit", 0x50, 0x2D, {0xA0}, 0, 7, false, 0x11},
        {"received byte, eighth bit, SCL falling next", 0x50, 0x2D, {0xA0}, 0, 7, false, 0x11, true},
        // a command pending (1, acknowledge the byte) when the break comes: the break cancels it
        {"address byte, a command pending", 0x50, 0x2D, {}, 0, 3, true, 0, false, 1},
        {"received byte, a command pending", 0x50, 0x2D, {0xA0}, 0, 3, true, 0x3, false, 1},
        {"received byte, a command pending", 0x50, 0x2D, {0xA0}, 0, 3, false, 0x11, false, 1},
        {"sent byte, third bit, a command pending", 0x50, 0x2D, {0xA1}, 3, 0, true, 0x3, false, 1},
        {"sent byte, third bit, a command pending", 0x50, 0x2D, {0xA1}, 3, 0, false, 0x11, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where << (c.stop ? ", STOP" : ", START"));
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), c.addresses);
        b.write(reg(1), c.control);
        b.write(reg(7), 0xFF);
        Master m{b};
        m.run(4);
        m.start();
        for (unsigned v : c.bytes) ASSERT_EQ(m.write_byte(v), 0);
        if (c.command) {
            b.write(reg(2), c.command);
            ASSERT_EQ(b.read(reg(0)) & 0x3C0, c.command << 6) << "the command pending";
        }
        for (int i = 0; i < c.read_bits; ++i) EXPECT_EQ(m.bit(1), 1);
        for (int i = 0; i < c.write_bits; ++i) m.bit(0);
        if (c.stop) {
            m.stop();
        } else if (c.quick) {
            m.sda = 1;
            m.scl_high();
            m.sda = 0;
            m.run(1);
            m.scl_low();
        } else {
            m.start();
        }
        m.run(4);
        EXPECT_EQ(b.read(reg(0)) & 0x18013, c.status);
        EXPECT_EQ(b.read(reg(2)), 0u) << "no command pending";
        EXPECT_EQ(b.apb0.i2c_slave_scl_out, 1) << "SCL released";
        EXPECT_EQ(b.apb0.i2c_slave_sda_out, 1) << "SDA released";
        if (c.stop) m.start();
        // The slave takes its address again.
        if (c.control & 0x40) {
            EXPECT_EQ(m.write_byte(0xF4), 0);
            EXPECT_EQ(m.write_byte(0x50), 0);
        } else {
            EXPECT_EQ(m.write_byte(0xA0), 0);
        }
        EXPECT_EQ(b.read(reg(0)) & 0x48000, 0x48000u) << "addressed again";
        m.stop();
    }
}

// The end flag (status bit 1) clears at a status read or at a write of the transmit register (the
// next transfer's data); the error flag (bit 0) only at a status read. A received byte broken off
// by a STOP after three bits sets both; one register access follows, then a status read shows what
// it left.
TEST(I2cSlaveBus, TheEndFlagClearsAtATransmitWriteOrStatusReadTheErrorOnlyAtTheStatusRead) {
    struct Case {
        const char* access;
        unsigned index;
        bool write;
        IData left;  // status bits 1:0 after it
    } const cases[] = {
        {"transmit register write", 7, true, 0x1},
        {"status read", 0, false, 0},
        {"byte count write", 5, true, 0x3},
        {"receive register read", 8, false, 0x3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.access);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), 0x50);
        b.write(reg(1), 0x2D);  // enable, auto data and address acknowledge, own address 1
        Master m{b};
        m.run(4);
        m.start();
        ASSERT_EQ(m.write_byte(0xA0), 0);
        for (int i = 0; i < 3; ++i) m.bit(0);
        m.stop();
        m.run(4);
        if (c.write) b.write(reg(c.index), 0x5A);
        else b.read(reg(c.index));
        EXPECT_EQ(b.read(reg(0)) & 0x3, c.left);
    }
}

// The glitch filter switched on while SCL is high and the slave holds SDA low for its acknowledge:
// the filtered SDA reads high until the filter has seen the low level long enough, a rise that is a
// STOP. The slave ends the transfer at once: it lets SDA go, so the line stays high and no START
// follows, and it is idle; the error and end flags are set when it was addressed, not at the
// acknowledge of a 10-bit header (the slave not yet addressed).
TEST(I2cSlaveBus, AStopSeenInTheAcknowledgeEndsTheTransfer) {
    struct Case {
        const char* where;
        IData addresses, control;     // own address register, control register
        std::vector<unsigned> bytes;  // written first, each acknowledged
        unsigned last;                // then this byte's 8 bits, its acknowledge held
        IData status;                 // status bits 16:14, 4, 1, 0 after the STOP
    } const cases[] = {
        // enable, auto data and address acknowledge, own address 1 (7 bits)
        {"address acknowledge", 0x50, 0x2D, {}, 0xA0, 0x3},
        {"data acknowledge", 0x50, 0x2D, {0xA0}, 0x00, 0x3},
        // own address 1 of 10 bits: the header 11110, address bits 9:8, write
        {"10-bit header acknowledge", 0x250, 0x6D, {}, 0xF4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), c.addresses);
        b.write(reg(1), c.control);
        Master m{b};
        // The lines follow the slave's output during the register accesses too.
        b.after_edge = [&] {
            b.top.i2c_slave_sda_in = m.sda_line();
            b.top.i2c_slave_scl_in = m.scl_line();
        };
        m.run(4);
        m.start();
        for (unsigned v : c.bytes) ASSERT_EQ(m.write_byte(v), 0);
        for (int i = 7; i >= 0; --i) m.bit((c.last >> i) & 1);
        m.sda = 1;
        m.run(2);
        m.scl_high();
        ASSERT_EQ(m.sda_line(), 0) << "acknowledged";
        b.write(reg(3), 8);
        m.run(40);
        EXPECT_EQ(b.apb0.i2c_slave_sda_out, 1) << "SDA released";
        EXPECT_EQ(b.read(reg(0)) & 0x1C013, c.status) << "idle, no START";
        b.after_edge = nullptr;
    }
}

// An own address of 7 bits answers only a 7-bit address byte and one of 10 bits only a 10-bit
// header (11110, address bits 9:8, write): a header whose two address bits equal a 7-bit own
// address's bits 9:8, and the 7-bit address byte equal to a 10-bit own address's low seven bits,
// are not acknowledged, for own address 1 as for own address 2; a 7-bit own address 0x78 is never
// matched by the header bytes that share its seven bits. A header naming other bits 9:8 than those of
// a 10-bit own address is not acknowledged either. With both own addresses of 7 bits the
// status names the one the address byte matched. With the general call enabled only the byte 0
// (address 0, write) is the general call: another address, or address 0 with the read bit, is not
// acknowledged.
TEST(I2cSlaveBus, AnAddressByteMatchesOnlyAnOwnAddressOfItsOwnLength) {
    struct Case {
        IData addresses, control;  // own address register, control register
        unsigned address;          // first byte after the START
        int ack;                   // its acknowledge bit (0 ACK)
        IData addressed;           // status bits 19:15 after it
    } const cases[] = {
        // enable, auto data and address acknowledge; own address 1 (0x20) or 2 (0x80), 10-bit (0x40, 0x100)
        {0x021, 0x2D, 0xF0, 1, 0},              // 7-bit own address 1, a header for bits 9:8 = 0
        {0x021u << 16, 0x8D, 0xF0, 1, 0},       // 7-bit own address 2, the same header
        {0x078, 0x2D, 0xF0, 1, 0},              // 7-bit own address 0x78, the header with its seven bits
        {0x021, 0x6D, 0xF0, 0, 0},              // 10-bit own address 1: the header, not yet addressed
        {0x021u << 16, 0x18D, 0xF0, 0, 0},      // 10-bit own address 2: the header
        {0x021, 0x6D, 0xF2, 1, 0},              // 10-bit own address 1, the header for bits 9:8 = 1
        {0x021u << 16, 0x18D, 0xF2, 1, 0},      // 10-bit own address 2, the same header
        {0x021, 0x6D, 0x42, 1, 0},              // 10-bit own address 1, 7-bit address byte 0x21
        {0x021u << 16, 0x18D, 0x42, 1, 0},      // 10-bit own address 2, the same byte
        {0x021, 0x2D, 0x42, 0, 0x48000},        // 7-bit own address 1 in full
        {0x021u << 16, 0x8D, 0x42, 0, 0x88000}, // 7-bit own address 2 in full
        // both own addresses of 7 bits: the status names the one the byte matched; an address both
        // hold is own address 1's, own address 2's only with own address 1 off
        {0x50 | (0x51u << 16), 0xAD, 0xA0, 0, 0x48000},  // own address 1
        {0x50 | (0x51u << 16), 0xAD, 0xA2, 0, 0x88000},  // own address 2
        {0x50 | (0x50u << 16), 0xAD, 0xA0, 0, 0x48000},  // the same address in both: own address 1 only
        {0x50 | (0x50u << 16), 0x8D, 0xA0, 0, 0x88000},  // the same, own address 1 off
        // the general call enabled (0x10) beside own address 1 (0x50)
        {0x50, 0x3D, 0x00, 0, 0x28000},  // the general call
        {0x50, 0x3D, 0xA2, 1, 0},        // another address
        {0x50, 0x3D, 0x01, 1, 0},        // address 0 with the read bit
        {0x50, 0x2D, 0x00, 1, 0},        // the general call not enabled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "addresses 0x" << std::hex << c.addresses << ", control 0x" << c.control
                                        << ", first byte 0x" << c.address);
        ApbBench b;
        b.pad_loop = false;
        b.write(reg(6), c.addresses);
        b.write(reg(1), c.control);
        Master m{b};
        m.run(4);
        m.start();
        EXPECT_EQ(m.write_byte(c.address), c.ack);
        EXPECT_EQ(b.read(reg(0)) & 0xF8000, c.addressed);
        m.stop();
    }
}

// Command 3 puts every register back to its reset value, not only the control register: with all
// writable bits set beforehand (own addresses, filter, timing, count, transmit byte, interrupt
// enables and mask), each reads as after the peripheral reset.
TEST(I2cSlave, ResetCommandRestoresEveryRegisterToItsResetValue) {
    struct Reg {
        unsigned index;
        IData reset;
    } const regs[] = {{0, 0x4}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0x20}};
    ApbBench b;
    for (unsigned index : {3u, 4u, 5u, 6u, 7u, 9u, 10u, 1u}) b.write(reg(index), 0xFFFFFFFF);
    ASSERT_EQ(b.read(reg(6)), 0x03FF03FFu);
    b.write(reg(2), 3);
    for (const Reg& r : regs) EXPECT_EQ(b.read(reg(r.index)), r.reset) << "register " << r.index;
}

// The DMA's transmit half (channel 0, one word item, the memory port answering its fetch with
// 0x17) hands its word to the slave's transmit handshake, which takes the register port for its
// write of the transmit register and then gives the port back to the bus. An access of the
// interrupt enables (0xA5 before) whose setup comes at each edge from the one the DMA hands the
// word over to the one after the port is back keeps its direction: a read returns 0xA5 and changes
// nothing, also the one whose setup is at the very edge the port comes back; a write of 0x3C takes
// effect. The word lands in the transmit register every time, also when the access keeps the port
// from the handshake that already has the word (the half has ended: its select of the slave
// follows the handshake until the word is written).
TEST(I2cSlave, AnAccessMeetingTheTransmitHandshakesUseOfThePortKeepsItsDirection) {
    struct Case {
        const char* name;
        bool write;
        IData read, after;  // the access's read word, register 9 afterwards
    } const cases[] = {
        {"a read", false, 0xA5, 0xA5},
        {"a write", true, 0, 0x3C},
    };
    auto dma = [](unsigned index) { return kDmaBase + 4 * index; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Run {
            IData read = 0, irq_en = 0, tx = 0;
            bool done = false;    // the access ended
            bool met = false;     // its setup at the edge the port came back to the bus
            int handed = -1;            // the edge the DMA handed the word over
            int taken = -1, back = -1;  // the edges the handshake took the port and gave it back
        };
        auto run = [&](int access_at) {
            Run r;
            ApbBench b;
            b.core.dma_mem_grant = 1;
            b.s->sim.dma_bus_rdata[0] = 0x17;  // the memory's word
            b.write(reg(1), 1);                // enabled
            b.write(reg(9), 0xA5);
            b.write(dma(0x00), 1);             // transmit side enabled
            b.write(dma(0x0A), 6);             // channel 0 to the I2C slave
            b.write(dma(0x0B), 0x40000100);
            b.write(dma(0x0D), 1);
            int edge = 0;
            bool requested = false;
            CData port = b.apb0.i2c_slave_port_state;
            b.after_edge = [&] {
                ++edge;
                if (edge == access_at) {
                    if (c.write) b.request_write(reg(9), 0x3C);
                    else b.request_read(reg(9));
                    requested = true;
                } else if (requested && b.apb0.apb_busy) {
                    b.core.apb_req_rsize = b.core.apb_req_wstrb = 0;
                }
                if (r.handed < 0 && b.apb0.dma_tx[0].count == 0) r.handed = edge;
                const CData now = b.apb0.i2c_slave_port_state;
                if (port == 0 && now == 2 && r.taken < 0) r.taken = edge;
                if (port == 2 && now == 0) {
                    if (r.back < 0) r.back = edge;
                    if (requested && b.apb0.apb_bridge_state == 1) r.met = true;  // the setup cycle
                }
                if (requested && b.apb0.apb_bridge_state == 3) {
                    r.read = b.apb0.apb_prdata;
                    r.done = true;
                }
                port = now;
            };
            b.write(dma(0x09), 0x09);  // run, address increment, word items
            b.edges(40);
            b.after_edge = nullptr;
            r.irq_en = b.read(reg(9));
            r.tx = b.read(reg(7));
            return r;
        };
        const Run alone = run(-1);
        ASSERT_GT(alone.handed, 0);
        ASSERT_GT(alone.taken, alone.handed);
        ASSERT_GT(alone.back, alone.taken);
        EXPECT_EQ(alone.tx, 0x17u);
        int met = 0;
        for (int at = alone.handed - 1; at <= alone.back; ++at) {
            SCOPED_TRACE(testing::Message() << "access requested after edge " << at);
            const Run r = run(at);
            ASSERT_TRUE(r.done);
            met += r.met;
            EXPECT_EQ(r.read, c.read);
            EXPECT_EQ(r.irq_en, c.after);
            EXPECT_EQ(r.tx, 0x17u);
        }
        EXPECT_EQ(met, 1) << "one access has its setup at the edge the port comes back";
    }
}

}  // namespace
