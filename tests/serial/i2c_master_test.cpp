// The I2C master on the chip's looped-back lines: registers, START, the address byte on the
// wires, the acknowledge that reads as NACK, STOP, soft reset and the interrupt lines.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "serial_bench.h"

using serial_test::SerialBench;

namespace {

constexpr unsigned kStatus = 0, kControl = 1, kCommand = 2, kPrescale = 3, kTiming = 4, kByteCount = 5,
                   kAddress = 6, kTxData = 7, kRxData = 8, kIntEnable = 9, kIrqMask = 10, kFilter = 11;

TEST(I2cMaster, RegistersResetAndReadBackTheirWritableBits) {
    struct Row {
        unsigned index;
        IData written;
        IData reset;
        IData read_back;
    };
    const Row rows[] = {
        {kStatus, 0xFFFFFFFC, 0x8, 0x8},  // bus state 0 written with 0: stays undetermined
        {kControl, 0xFFFFFFFE, 0, 0x1E},  {kCommand, 0xFFFFFFFE, 0, 0xE},    {kPrescale, 0xFFFFFFFF, 0, 0xFF},
        {kTiming, 0xFFFFFFFF, 0, 0xFFFFFFFF}, {kByteCount, 0xFFFFFFFF, 0, 0xFFFF}, {kAddress, 0xFFFFFFFF, 0, 0x7FF},
        {kTxData, 0xFFFFFFFF, 0, 0xFF},   {kRxData, 0xFFFFFFFF, 0, 0},       {kIntEnable, 0xFFFFFFFF, 0, 0x1FF},
        {kIrqMask, 0xFFFF, 0x4000, 0xFFFE}, {kFilter, 0xFFFFFFFF, 0, 0xF},   {12, 0xFFFFFFFF, 0, 0},
        {15, 0xFFFFFFFF, 0, 0},
    };
    SerialBench b;
    for (const Row& row : rows) {
        b.resetPeripherals();
        EXPECT_EQ(b.i2cRead(row.index), row.reset) << "register " << row.index;
        b.i2cWrite(row.index, row.written);
        EXPECT_EQ(b.i2cRead(row.index), row.read_back) << "register " << row.index;
    }
}

// Enables the master with short timing and declares the bus free.
void start_up(SerialBench& b, IData control = 1) {
    b.i2cWrite(kControl, control);
    b.i2cWrite(kTiming, 0x01010101);
    b.i2cWrite(kStatus, 1);
}

// Starts a 10-bit read of 0x2A5 whose header and low byte another device acknowledges, up to the
// low byte's acknowledge clock's fall (the 19th SCL fall, the START's own the first), which leaves
// SCL low before the repeated START; gives the falls counted (19 unless the clock stopped).
int read_ten_bit_header_acknowledged(SerialBench& b) {
    b.i2cWrite(kAddress, (0x2A5 << 1) | 1);
    int falls = 0, scl = b.top->i2c_master_scl_out;
    for (int i = 0; i < 2000 && falls < 19; ++i) {
        b.cycle();
        const int now = b.top->i2c_master_scl_out;
        if (scl && !now) {
            ++falls;
            b.force_sda_in = falls == 9 || falls == 18 ? 0 : -1;  // low for the two acknowledge clocks
        }
        scl = now;
    }
    return falls;
}

// A read of the transmit register is no write of it: an empty register stays empty, and a byte
// waiting in it (no address written, so nothing goes out) reads back as written, again and again.
TEST(I2cMaster, AReadOfTheTransmitRegisterLeavesIt) {
    SerialBench b;
    start_up(b);
    EXPECT_EQ(b.i2cRead(kTxData), 0u);
    EXPECT_EQ(b.i2cRead(kStatus) & 0x8, 0x8u) << "still empty after a read";
    b.i2cWrite(kTxData, 0x5A);
    EXPECT_EQ(b.i2cRead(kStatus) & 0x8, 0u) << "a byte waits";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b.i2cRead(kTxData), 0x5Au) << "read " << k;
    EXPECT_EQ(b.i2cRead(kStatus) & 0x8, 0u) << "the byte still waits";
}

TEST(I2cMaster, NothingStartsBeforeTheBusIsDeclaredFree) {
    SerialBench b;
    b.i2cWrite(kControl, 1);
    b.i2cWrite(kTxData, 0x3C);
    b.i2cWrite(kAddress, 0x50 << 1);
    b.cycles(200);
    EXPECT_EQ(b.top->i2c_master_scl_out, 1);
    EXPECT_EQ(b.top->i2c_master_sda_out, 1);
    EXPECT_EQ(b.i2cRead(kStatus) & 0xA3, 0u) << "bus undetermined, no owner, not waiting";
}

TEST(I2cMaster, AddressGoesOutMsbFirstAndReadsAsNackOnTheLoopedBackBus) {
    SerialBench b;
    start_up(b);
    b.i2cWrite(kIntEnable, 1 << 4);  // address not acknowledged
    b.i2cWrite(kTxData, 0x3C);
    // Watch the lines from the address write on: START, then SDA at every SCL rise.
    b.i2cWrite(kAddress, 0x50 << 1);
    std::vector<int> bits;
    bool start_seen = false;
    int scl = b.top->i2c_master_scl_out, sda = b.top->i2c_master_sda_out;
    for (int i = 0; i < 2000 && bits.size() < 9; ++i) {
        b.cycle();
        const int new_scl = b.top->i2c_master_scl_out, new_sda = b.top->i2c_master_sda_out;
        if (scl && new_scl && sda && !new_sda) start_seen = true;
        if (!scl && new_scl) bits.push_back(new_sda);
        scl = new_scl;
        sda = new_sda;
    }
    EXPECT_TRUE(start_seen);
    EXPECT_EQ(bits, (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, 1})) << "0xA0, then SDA released for the acknowledge";
    b.cycles(50);
    EXPECT_EQ(b.apb.i2c_master_irq_lines[0], 0x2000) << "line 14 from the reset mask";
    EXPECT_EQ(b.i2cRead(kIntEnable), 1u << 4);  // a read of another register clears no event
    // Owned bus, owner, waiting in the hold after an address NACK, NACK and address NACK.
    EXPECT_EQ(b.i2cRead(kStatus), 0x2000u | 0x400 | 0x80 | 0x20 | 0x2);
    EXPECT_EQ(b.top->i2c_master_scl_out, 0) << "SCL held low";
    EXPECT_EQ(b.i2cRead(kStatus) & 0x2000, 0u) << "the status read cleared the address NACK";
    b.cycles(4);
    EXPECT_EQ(b.apb.i2c_master_irq_lines[0], 0);

    b.i2cWrite(kCommand, 2);  // STOP
    b.cycles(100);
    const IData status = b.i2cRead(kStatus);
    EXPECT_EQ(status & 0x4, 0x4u) << "STOP done";
    EXPECT_EQ(status & 0xA3, 0x1u) << "bus free, not owned, not waiting";
    EXPECT_EQ(b.top->i2c_master_scl_out, 1);
    EXPECT_EQ(b.top->i2c_master_sda_out, 1);
}

// Follows the master's SCL output clock by clock: the rises so far, the clocks SCL has been high
// in the current high time and the length of the last complete one, to place an event a number of
// clocks before the end of a high time.
struct SclWatch {
    explicit SclWatch(SerialBench& bench) : b(bench), scl(bench.top->i2c_master_scl_out) {}
    // One clock: +1 at SCL's rise, -1 at its fall, else 0.
    int cycle() {
        b.cycle();
        const int now = b.top->i2c_master_scl_out;
        int edge = 0;
        if (!scl && now) {
            ++rises;
            high = 0;
            edge = 1;
        }
        if (now) ++high;
        if (scl && !now) {
            last_high = high;
            edge = -1;
        }
        scl = now;
        return edge;
    }
    // SCL high, `before` clocks before its fall (measured on the last complete high time).
    bool high_and_before_fall(int before) const { return scl && high == last_high - before; }

    SerialBench& b;
    int scl;
    int rises = 0, high = 0, last_high = 0;
};

// The acknowledge bit is the vote of the SDA samples taken at the prescaler's ticks while SCL is
// high, not the level at SCL's fall: another device pulls SDA low through an acknowledge bit (the
// address's, or the data byte's after it acknowledged the whole address bit) from a clock counted
// back from the end of SCL's high time (measured on the bit before). Pulled low while SCL is high
// it is a START on the bus, which leaves an owned bus owned. In some rows another device also ends
// the high time early, pulling SCL low as it lets SDA go, so that SDA is high at the end (and no
// STOP is seen, SCL being low by then).
TEST(I2cMaster, AcknowledgeIsTheVoteOfTheSamplesWhileSclIsHigh) {
    constexpr int kWhileLow = 1000;
    struct Row {
        int ack_bit;  // the SCL rise of the acknowledge: 9 the address's, 18 the data byte's
        int before;   // clocks before SCL falls at which SDA is pulled low (kWhileLow: before SCL rises)
        int cut;      // clocks before SCL falls at which SCL is pulled low and SDA let go (0: neither)
        IData acks;   // status bits 14:10 (data NACK, address NACK, data ACK, address ACK, NACK) after the bit
    };
    // Prescaler 1 takes a sample every second clock, eight in all; the engine sees SDA low three
    // clocks after it is pulled. A level low at the end reads as NACK only with two more high
    // samples than low, a level high at the end with at least as many high samples as low.
    const Row rows[] = {
        {9, kWhileLow, 0, 0x800},   // eight low samples: ACK
        {9, 11, 0, 0x800},          // four high, four low: ACK
        {9, 10, 0, 0x2400},         // five high, three low: NACK
        {9, 5, 0, 0x2400},          // seven high, one low: NACK
        {9, 13, 8, 0x2400},         // three high, three low, high at the end: NACK
        {9, 11, 4, 0x2400},         // four high, four low, high at the end: NACK
        {9, 13, 6, 0x800},          // three high, four low, high at the end: ACK
        {18, kWhileLow, 0, 0x1800}, // the data byte's, eight low samples: ACK
        {18, 11, 0, 0x1800},        // four high, four low: ACK
        {18, 10, 0, 0x4C00},        // five high, three low: NACK
        {18, 13, 8, 0x4C00},        // three high, three low, high at the end: NACK
    };
    for (const Row& row : rows) {
        SerialBench b;
        b.i2cWrite(kControl, 1);
        b.i2cWrite(kTiming, 0x01010801);  // SCL high for 8 ticks
        b.i2cWrite(kPrescale, 1);         // a tick every second clock
        b.i2cWrite(kStatus, 1);
        if (row.ack_bit == 18) b.i2cWrite(kTxData, 0x3C);
        b.i2cWrite(kAddress, 0x50 << 1);
        SclWatch w(b);
        for (int i = 0; i < 8000; ++i) {
            if (w.cycle() < 0) {
                // The whole address acknowledge bit low before a data byte's row.
                if (w.rises == 8 && (row.before == kWhileLow || row.ack_bit == 18)) b.force_sda_in = 0;
                if (w.rises == 9 && row.ack_bit == 18) b.force_sda_in = -1;
                if (w.rises == row.ack_bit - 1 && row.before == kWhileLow) b.force_sda_in = 0;
                if (w.rises == row.ack_bit) break;
            }
            if (w.rises == row.ack_bit && w.high_and_before_fall(row.before)) b.force_sda_in = 0;
            if (row.cut && w.rises == row.ack_bit && w.high_and_before_fall(row.cut)) {
                b.force_scl_in = 0;
                b.force_sda_in = -1;
            }
        }
        b.force_sda_in = b.force_scl_in = -1;
        ASSERT_EQ(w.rises, row.ack_bit) << row.before;
        b.cycles(40);
        EXPECT_EQ(b.i2cRead(kStatus) & 0x7C00, row.acks) << "bit " << row.ack_bit << ": SDA pulled low " << row.before
                                                         << " clocks before SCL falls, cut " << row.cut;
    }
}

// After the START's SDA fall the engine pulls SCL low and waits until it sees both lines low
// before it counts the hold time that leads to the address byte's first bit. Another device that
// holds SDA's input high from SCL's fall on holds the first SCL rise back by as many clocks.
TEST(I2cMaster, StartWaitsForBothLinesLowBeforeTheAddressByte) {
    int unheld = -1;  // clocks from SCL's fall to its rise with nobody holding SDA
    for (int hold : {0, 12, 30}) {
        SerialBench b;
        start_up(b);
        int edge = 0, scl_fall = -1, scl_rise = -1;
        // Set at the rise that pulls SCL low, so both inputs change before the same next edge.
        b.after_rise = [&] {
            ++edge;
            if (scl_fall < 0 && b.top->i2c_master_scl_out == 0) {
                scl_fall = edge;
                if (hold) b.force_sda_in = 1;
            } else if (scl_fall >= 0 && scl_rise < 0 && b.top->i2c_master_scl_out == 1) {
                scl_rise = edge;
            }
            if (scl_fall >= 0 && edge == scl_fall + hold) b.force_sda_in = -1;
        };
        b.i2cWrite(kAddress, 0x50 << 1);
        for (int i = 0; i < 200 && scl_rise < 0; ++i) b.cycle();
        b.after_rise = nullptr;
        ASSERT_GE(scl_rise, 0) << "SDA held " << hold << " clocks";
        if (hold == 0) unheld = scl_rise - scl_fall;
        EXPECT_EQ(scl_rise - scl_fall, unheld + hold) << "SDA held " << hold << " clocks";
        EXPECT_EQ(b.i2cRead(kStatus) & 0x63, 0x22u)
            << "SDA held " << hold << " clocks: bus owned, owner, no lost arbitration";
    }
}

// The START's SDA fall is held for the hold field (bits 31:24) of the timing register as it stands
// while the engine waits to see that fall on the bus, for the first START as for the repeated START
// a 10-bit read makes by itself after its two address bytes (which another device acknowledges):
// another device holds SDA's input high from the master's fall on, a new field is written while it
// does, and the time from the release of SDA's input to the master's SCL fall follows the new field.
TEST(I2cMaster, StartHoldsSdaLowForTheTimingFieldAsItStandsWhenItsFallIsSeen) {
    struct Row {
        bool ten_bit_read;
        IData timing;  // written while SDA's input is held high
        int clocks;    // from the release of SDA's input to SCL's fall
    };
    const Row rows[] = {
        {false, 0x08010101, 14}, {false, 0x40010101, 70}, {true, 0x08010101, 14}, {true, 0x40010101, 70},
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b, row.ten_bit_read ? 3 : 1);
        b.i2cWrite(kTiming, 0x08010101);
        const std::string what = std::string(row.ten_bit_read ? "10-bit read" : "first START") + ", timing " +
                                 std::to_string(row.timing >> 24);
        if (row.ten_bit_read) {
            const int falls = read_ten_bit_header_acknowledged(b);
            ASSERT_EQ(falls, 19) << what << ": the two address bytes and their acknowledges";
        }
        // Held high from the rise at which the master pulls SDA low with SCL high.
        int sda = b.top->i2c_master_sda_out;
        bool held = false;
        b.after_rise = [&] {
            const int now = b.top->i2c_master_sda_out;
            if (!held && sda && !now && b.top->i2c_master_scl_out) {
                b.force_sda_in = 1;
                held = true;
            }
            sda = now;
        };
        if (!row.ten_bit_read) b.i2cWrite(kAddress, 0x50 << 1);
        b.cycles(200);
        ASSERT_TRUE(held) << what << ": the START's SDA fall";
        b.i2cWrite(kTiming, row.timing);
        b.cycles(20);
        b.after_rise = nullptr;
        ASSERT_EQ(b.top->i2c_master_scl_out, 1) << what << ": SCL high while SDA is held";
        b.force_sda_in = -1;
        int clocks = 0;
        while (clocks < 1000 && b.top->i2c_master_scl_out) {
            b.cycle();
            ++clocks;
        }
        EXPECT_EQ(clocks, row.clocks) << what;
    }
}

TEST(I2cMaster, ReadAfterTheNackClocksInOnesAndCountsTheBytes) {
    SerialBench b;
    start_up(b, 1 | (1 << 2) | (1 << 3) | (1 << 4));  // count down, auto acknowledge, auto stop
    b.i2cWrite(kByteCount, 2);
    b.i2cWrite(kAddress, (0x21 << 1) | 1);
    b.cycles(200);
    ASSERT_EQ(b.i2cRead(kStatus) & 0x2080, 0x2080u) << "address NACK hold";
    b.i2cWrite(kCommand, 1 | (0 << 2) | (1 << 3));  // read on: acknowledge 0, last 1
    std::vector<IData> got;
    for (int i = 0; i < 100 && got.size() < 2; ++i) {
        b.cycles(20);
        if (b.i2cRead(kStatus) & 0x10) got.push_back(b.i2cRead(kRxData));
    }
    EXPECT_EQ(got, (std::vector<IData>{0xFF, 0xFF})) << "SDA released by everyone reads as ones";
    b.cycles(200);
    const IData status = b.i2cRead(kStatus);
    EXPECT_EQ(b.i2cRead(kByteCount), 0u);
    EXPECT_EQ(status & 0xA7, 0x5u) << "stopped by itself: STOP done, bus free";
}

// Counting up with the automatic acknowledge, the master acknowledges every byte it reads with the
// acknowledge named for the next byte and goes on: no byte is taken as the last, whatever the count
// (1 after the first byte) and whatever the automatic STOP bit (it acts only on a count down).
// Software reads each byte as it comes; the first four bytes each get eight clocks of ones and an
// acknowledge clock with SDA low, and the count follows the bytes read.
TEST(I2cMaster, CountingUpWithAutoAckAcknowledgesEveryByte) {
    for (const IData control : {1u | 1 << 3, 1u | 1 << 3 | 1 << 4}) {
        SerialBench b;
        start_up(b, control);
        b.i2cWrite(kAddress, (0x21 << 1) | 1);
        b.cycles(200);
        ASSERT_EQ(b.i2cRead(kStatus) & 0x2080, 0x2080u) << "control " << control << ": address NACK hold";
        std::vector<int> bits;
        int scl = b.top->i2c_master_scl_out;
        b.after_rise = [&] {
            if (!scl && b.top->i2c_master_scl_out) bits.push_back(b.top->i2c_master_sda_out);
            scl = b.top->i2c_master_scl_out;
        };
        b.i2cWrite(kCommand, 1 | (0 << 2) | (1 << 3));  // read on: acknowledge 0, last 1
        std::vector<IData> got;
        for (int i = 0; i < 200 && got.size() < 4; ++i) {
            b.cycles(10);
            if (b.i2cRead(kStatus) & 0x10) got.push_back(b.i2cRead(kRxData));
        }
        b.after_rise = nullptr;
        EXPECT_EQ(got, (std::vector<IData>{0xFF, 0xFF, 0xFF, 0xFF})) << "control " << control;
        std::vector<int> want;
        for (int k = 0; k < 4; ++k) {
            want.insert(want.end(), 8, 1);
            want.push_back(0);
        }
        ASSERT_GE(bits.size(), want.size()) << "control " << control;
        EXPECT_EQ(std::vector<int>(bits.begin(), bits.begin() + want.size()), want) << "control " << control;
        const IData status = b.i2cRead(kStatus);
        EXPECT_EQ(status & 0x4, 0u) << "control " << control << ": no STOP";
        EXPECT_EQ(status & 0x20, 0x20u) << "control " << control << ": still the owner";
        EXPECT_GE(b.i2cRead(kByteCount), 4u) << "control " << control;
    }
}

// Going on after an address NACK starts the transfer's byte count afresh when it counts up (from
// 0, one for the byte that follows) and leaves a count down where software set it (one less for
// the byte), in either direction. A write sends the byte waiting in the transmit register; no
// automatic acknowledge or STOP, so the engine waits in a hold after the one byte.
TEST(I2cMaster, GoingOnAfterAnAddressNackRestartsOnlyACountUp) {
    struct Row {
        bool count_down;
        bool read;
        IData count;  // byte count after the one byte (5 before it)
    };
    const Row rows[] = {
        {false, false, 1},
        {true, false, 4},
        {false, true, 1},
        {true, true, 4},
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b, 1 | (row.count_down ? 1 << 2 : 0));
        b.i2cWrite(kByteCount, 5);
        b.i2cWrite(kAddress, (0x21 << 1) | (row.read ? 1 : 0));
        b.cycles(200);
        const char* what = row.read ? "read" : "write";
        ASSERT_EQ(b.i2cRead(kStatus) & 0x2080, 0x2080u) << what << ": address NACK hold";
        EXPECT_EQ(b.i2cRead(kByteCount), 5u) << what << ": the address byte counts nothing";
        if (!row.read) b.i2cWrite(kTxData, 0x5A);
        b.i2cWrite(kCommand, 1);
        b.cycles(300);
        EXPECT_EQ(b.i2cRead(kStatus) & 0x80, 0x80u) << what << ": waiting after the byte";
        EXPECT_EQ(b.i2cRead(kByteCount), row.count) << what << (row.count_down ? ", count down" : ", count up");
    }
}

// Waiting after a received byte (no automatic acknowledge), the master holds SCL low after the
// byte's eight clocks, gives no acknowledge clock until a command, and already drives SDA with the
// acknowledge that the command named for the next byte (command bit 2), also when a count down has
// reached 0 (the last byte's acknowledge, bit 3, is for the automatic acknowledge); the control
// register keeps what software wrote. With the automatic acknowledge, counting up or counting down
// from far enough without automatic STOP, the first byte goes into the receive register and is
// acknowledged by itself; software does not read it, so the second byte waits for the register in
// the same way, SDA driven with the acknowledge named for the next byte.
TEST(I2cMaster, WaitingAfterAReadByteDrivesTheNamedAcknowledge) {
    struct Row {
        IData control;
        IData count;    // byte count before the byte
        IData command;  // the command that goes on after the address NACK
        int sda;        // SDA while waiting after the byte
        int rises = 8;  // SCL rises from the command on
    };
    const Row rows[] = {
        {1, 0, 1 | 0 << 2, 0},
        {1, 0, 1 | 1 << 2, 1},
        {1 | 1 << 2, 1, 1 | 0 << 2 | 1 << 3, 0},               // count down to 0
        {1 | 1 << 2, 1, 1 | 1 << 2 | 0 << 3, 1},               // count down to 0
        {1 | 1 << 2 | 1 << 4, 3, 1 | 0 << 2 | 1 << 3, 0},      // count down with automatic STOP
        {1 | 1 << 3, 0, 1 | 1 << 2, 1, 17},                    // automatic acknowledge, two bytes
        {1 | 1 << 2 | 1 << 3, 5, 1 | 1 << 2, 1, 17},           // the same counting down
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b, row.control);
        b.i2cWrite(kByteCount, row.count);
        b.i2cWrite(kAddress, (0x21 << 1) | 1);
        b.cycles(200);
        const std::string what = "control " + std::to_string(row.control) + ", command " + std::to_string(row.command);
        ASSERT_EQ(b.i2cRead(kStatus) & 0x2080, 0x2080u) << what << ": address NACK hold";
        int rises = 0;
        int scl = b.top->i2c_master_scl_out;
        b.after_rise = [&] {
            if (!scl && b.top->i2c_master_scl_out) ++rises;
            scl = b.top->i2c_master_scl_out;
        };
        b.i2cWrite(kCommand, row.command);
        b.cycles(600);
        b.after_rise = nullptr;
        EXPECT_EQ(rises, row.rises) << what << ": the bytes' clocks and acknowledges only";
        EXPECT_EQ(b.i2cRead(kStatus) & 0x80, 0x80u) << what << ": waiting after the byte";
        EXPECT_EQ(b.top->i2c_master_scl_out, 0) << what;
        EXPECT_EQ(b.top->i2c_master_sda_out, row.sda) << what << ": SDA while waiting";
        EXPECT_EQ(b.i2cRead(kControl), row.control) << what;
    }
}

// Without the automatic acknowledge the master waits after every received byte until a command,
// also when the byte finds the receive register still full and software's read frees it just as
// the byte's last clock ends. The read of the first byte is started at each clock around the end
// of the second byte, so that one of them frees the register at the clock the byte is done: in
// every run the second byte gets its eight clocks only and waits in the register, counted.
TEST(I2cMaster, WithoutAutoAckAReadAtTheEndOfTheNextByteStillWaitsForACommand) {
    struct Run {
        int rises = 0;       // SCL rises from the second byte's command on
        int last_fall = -1;  // clock of the second byte's last SCL fall
        IData first = 0, status = 0, count = 0;
    };
    auto run = [](int read_at) {
        Run r;
        SerialBench b;
        start_up(b);  // count up, no automatic acknowledge or STOP
        b.i2cWrite(kAddress, (0x21 << 1) | 1);
        b.cycles(200);
        EXPECT_EQ(b.i2cRead(kStatus) & 0x2080, 0x2080u) << "address NACK hold";
        b.i2cWrite(kCommand, 1);  // read on, acknowledge 0
        b.cycles(600);
        EXPECT_EQ(b.i2cRead(kStatus) & 0x90, 0x90u) << "the first byte in the register, waiting";
        int clock = 0, falls = 0;
        int scl = b.top->i2c_master_scl_out;
        b.after_rise = [&] {
            ++clock;
            const int new_scl = b.top->i2c_master_scl_out;
            if (!scl && new_scl) ++r.rises;
            if (scl && !new_scl && ++falls == 9) r.last_fall = clock;
            scl = new_scl;
        };
        b.i2cWrite(kCommand, 1);  // the acknowledge clock and the second byte
        if (read_at >= 0) {
            b.cycles(read_at);
            r.first = b.i2cRead(kRxData);
        }
        b.cycles(600);
        b.after_rise = nullptr;
        r.status = b.i2cRead(kStatus);
        r.count = b.i2cRead(kByteCount);
        return r;
    };
    const int end = run(-1).last_fall;
    ASSERT_GT(end, 0) << "the second byte's clocks";
    for (int at = std::max(0, end - 12); at <= end + 4; ++at) {
        const Run r = run(at);
        EXPECT_EQ(r.first, 0xFFu) << "read started " << at << " clocks after the command";
        EXPECT_EQ(r.rises, 9) << "read started " << at << " clocks after the command: acknowledge and byte only";
        EXPECT_EQ(r.status & 0x90, 0x90u) << "read started " << at << " clocks after the command: the second byte "
                                          << "in the register, waiting";
        EXPECT_EQ(r.count, 2u) << "read started " << at << " clocks after the command";
    }
}

// Counting down with automatic acknowledge and no automatic STOP, a received byte that waits for the
// full receive register is delivered when software reads the register, and the master goes on when
// the count it finds is not 0. Its decrement for the delivered byte acts a clock later, so with one
// byte left before that delivery the master still acknowledges and reads one more byte; only with
// automatic STOP does a pending decrement make it wait. The first SCL rise is the acknowledge clock.
TEST(I2cMaster, CountingDownWithoutAutoStopGoesOnFromTheCountBeforeADeliveredBytesDecrement) {
    struct Row {
        IData count;     // byte count before the first byte
        IData left;      // byte count after the read and the byte it lets through
    };
    const Row rows[] = {{2, 0}, {3, 1}};
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b, 1 | (1 << 2) | (1 << 3));  // count down, automatic acknowledge
        b.i2cWrite(kByteCount, row.count);
        b.i2cWrite(kAddress, (0x21 << 1) | 1);
        b.cycles(200);
        ASSERT_EQ(b.i2cRead(kStatus) & 0x2080, 0x2080u) << "count " << row.count << ": address NACK hold";
        b.i2cWrite(kCommand, 1 | 1 << 2);  // go on reading, acknowledge 1
        b.cycles(600);
        const std::string what = "count " + std::to_string(row.count);
        ASSERT_EQ(b.i2cRead(kStatus) & 0x90, 0x90u) << what << ": a byte in the register, the next one waiting";
        ASSERT_EQ(b.i2cRead(kByteCount), row.count - 1) << what << ": the waiting byte not yet counted";
        int clock = 0, first = 0, rises = 0;
        int scl = b.top->i2c_master_scl_out;
        b.after_rise = [&] {
            ++clock;
            if (!scl && b.top->i2c_master_scl_out && !rises++) first = clock;
            scl = b.top->i2c_master_scl_out;
        };
        b.i2cRead(kRxData);
        b.cycles(600);
        b.after_rise = nullptr;
        EXPECT_EQ(rises, 9) << what << ": an acknowledge clock and one more byte";
        EXPECT_EQ(first, 7) << what << ": the acknowledge clock's rise after the read";
        EXPECT_EQ(b.i2cRead(kByteCount), row.left) << what;
    }
}

// A repeated START (a new address written while the master waits after an address NACK) releases
// both lines before it pulls SDA low. Another device that holds SDA low while SCL is high in that
// time, from before SCL rises or from a few clocks after, wins the bus: the master loses
// arbitration and leaves both lines released at once, with no START and no clock of its own, and
// the bus reads as busy and not owned; pulled low in the clock the master's own SDA fall is due
// (10 clocks after SCL's release here), the master's START goes out, but it lets go of SDA at the
// next clock and gives no clock of its own either. Nobody pulling SDA, the repeated START and the
// address go out. The repeated START a 10-bit read makes by itself after its two address bytes
// (which another device acknowledges) is won and lost in the same way.
TEST(I2cMaster, RepeatedStartLosesArbitrationToSdaLowWhileSclIsHigh) {
    constexpr int kNobody = -1, kBeforeSclRises = -2;
    struct Row {
        bool ten_bit_read;  // the 10-bit read's repeated START, else one after an address NACK
        int pull;           // clocks after SCL's release at which SDA is pulled low, or the two above
        int starts;         // SDA falls of the master's while SCL is high
        IData state;        // status bits 6, 5, 1:0 after it (arbitration lost, owner, bus state)
    };
    const Row rows[] = {
        {false, kNobody, 1, 0x22},
        {false, kBeforeSclRises, 0, 0x43},
        {false, 4, 0, 0x43},
        {false, 10, 1, 0x43},
        {true, kNobody, 1, 0x22},
        {true, kBeforeSclRises, 0, 0x43},
        {true, 4, 0, 0x43},
        {true, 10, 1, 0x43},
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b, row.ten_bit_read ? 3 : 1);
        b.i2cWrite(kTiming, 0x08010101);  // the repeated START's SDA fall 8 ticks after SCL is seen high
        if (row.ten_bit_read) {
            const int falls = read_ten_bit_header_acknowledged(b);
            ASSERT_EQ(falls, 19) << row.pull << ": the two address bytes and their acknowledges";
        } else {
            b.i2cWrite(kAddress, 0x50 << 1);
            b.cycles(200);
            ASSERT_EQ(b.i2cRead(kStatus) & 0x20A3, 0x20A2u) << row.pull << ": address NACK hold, bus owned";
        }
        ASSERT_EQ(b.top->i2c_master_scl_out, 0);
        if (row.pull == kBeforeSclRises) b.force_sda_in = 0;
        int edge = 0, released = -1, scl_falls = 0, sda_falls = 0;
        int scl = 0, sda = b.top->i2c_master_sda_out;
        b.after_rise = [&] {
            ++edge;
            const int new_scl = b.top->i2c_master_scl_out, new_sda = b.top->i2c_master_sda_out;
            if (released < 0 && new_scl) released = edge;
            if (released >= 0) {
                if (scl && !new_scl) ++scl_falls;
                if (sda && !new_sda && new_scl) ++sda_falls;
            }
            if (row.pull >= 0 && released >= 0 && edge == released + row.pull) b.force_sda_in = 0;
            scl = new_scl;
            sda = new_sda;
        };
        if (!row.ten_bit_read) b.i2cWrite(kAddress, 0x51 << 1);
        b.cycles(300);
        b.after_rise = nullptr;
        ASSERT_GE(released, 0) << row.pull << ": SCL released for the repeated START";
        EXPECT_EQ(sda_falls, row.starts) << row.pull << ": the master's repeated START";
        if (row.pull == kNobody) {
            EXPECT_GE(scl_falls, 9) << "the address byte and its acknowledge";
        } else {
            EXPECT_EQ(scl_falls, 0) << row.pull << ": no clock of the master's";
            EXPECT_EQ(b.top->i2c_master_scl_out, 1) << row.pull;
            EXPECT_EQ(b.top->i2c_master_sda_out, 1) << row.pull;
        }
        EXPECT_EQ(b.i2cRead(kStatus) & 0x63, row.state) << row.pull;
    }
}

// Before a repeated START that follows an acknowledge clock (a new address written while the
// master waits after a received byte, then a go-on command), the master holds SCL low for the
// low timing field (bits 7:0) before it releases the lines; there is no arbitration to lose while
// it drives SCL low. SCL's input held high by another device inside that time, and SDA pulled low
// while it is, loses nothing (both let go, SCL first, before the master releases SCL): the repeated
// START and the new address go out, and the master waits after the address NACK, owner of the bus.
TEST(I2cMaster, SdaLowWhileTheMasterHoldsSclLowBeforeARepeatedStartLosesNoArbitration) {
    SerialBench b;
    start_up(b);
    b.i2cWrite(kAddress, (0x21 << 1) | 1);
    b.cycles(200);
    ASSERT_EQ(b.i2cRead(kStatus) & 0x20A3, 0x20A2u) << "address NACK hold, bus owned";
    b.i2cWrite(kCommand, 1);  // read on
    b.cycles(300);
    ASSERT_EQ(b.i2cRead(kStatus) & 0xB3, 0xB2u) << "the byte in, waiting, bus owned";
    b.i2cWrite(kTiming, 0x01010140);  // 64 ticks of SCL low before the repeated START's release
    b.i2cWrite(kAddress, 0x22 << 1);
    int edge = 0, fall = -1, scl = b.top->i2c_master_scl_out, sda_falls = 0, sda = b.top->i2c_master_sda_out;
    b.after_rise = [&] {
        ++edge;
        const int new_scl = b.top->i2c_master_scl_out, new_sda = b.top->i2c_master_sda_out;
        if (fall < 0 && scl && !new_scl) fall = edge;  // the acknowledge clock's end
        if (fall >= 0 && edge == fall + 20) b.force_scl_in = 1;
        if (fall >= 0 && edge == fall + 24) b.force_sda_in = 0;
        if (fall >= 0 && edge == fall + 32) b.force_scl_in = -1;
        if (fall >= 0 && edge == fall + 40) b.force_sda_in = -1;
        if (fall >= 0 && sda && !new_sda && new_scl) ++sda_falls;
        scl = new_scl;
        sda = new_sda;
    };
    b.i2cWrite(kCommand, 1);  // go on, acknowledge 0
    b.cycles(1500);
    b.after_rise = nullptr;
    ASSERT_GE(fall, 0) << "the acknowledge clock";
    EXPECT_EQ(sda_falls, 1) << "the master's repeated START";
    EXPECT_EQ(b.i2cRead(kStatus) & 0x20E3, 0x20A2u) << "address NACK hold, owner, bus owned, no arbitration lost";
}

// A 1 the master sends in an address bit is lost to SDA pulled low only while SCL is high. The
// first bit of 0xA0 goes out with SCL held low for 64 ticks (the timing register's bits 23:16)
// after the master lets SDA go. SCL's input held high by another device inside that time, and SDA pulled low
// while it is, loses nothing (both let go, SCL first, before the master releases SCL): the address
// goes out whole and the master waits after the address NACK, owner of the bus. SDA pulled low
// after the master's SCL rise wins the bus: the master lets go of both lines, and the bus reads as
// busy and not owned.
TEST(I2cMaster, AnAddressBitOfOneIsLostToSdaLowOnlyWhileSclIsHigh) {
    struct Row {
        bool in_high_time;  // SDA pulled after the bit's SCL rise, else in the low time before it
        IData state;        // status bits 13, 7:5, 1:0 after it
    };
    const Row rows[] = {
        {false, 0x20A2},  // address NACK, waiting, owner, bus owned
        {true, 0x43},     // arbitration lost, bus busy
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b);
        b.i2cWrite(kTiming, 0x01400101);
        int edge = 0, released = -1, rise = -1, scl = b.top->i2c_master_scl_out, sda = b.top->i2c_master_sda_out;
        b.after_rise = [&] {
            ++edge;
            const int new_scl = b.top->i2c_master_scl_out, new_sda = b.top->i2c_master_sda_out;
            if (released < 0 && !new_scl && !sda && new_sda) released = edge;  // the first bit's 1
            if (released >= 0 && rise < 0 && !scl && new_scl) rise = edge;
            if (!row.in_high_time && released >= 0) {
                if (edge == released + 20) b.force_scl_in = 1;
                if (edge == released + 24) b.force_sda_in = 0;
                if (edge == released + 32) b.force_scl_in = -1;
                if (edge == released + 40) b.force_sda_in = -1;
            }
            if (row.in_high_time && rise >= 0 && edge == rise + 4) b.force_sda_in = 0;
            scl = new_scl;
            sda = new_sda;
        };
        b.i2cWrite(kAddress, 0x50 << 1);
        b.cycles(1500);
        b.after_rise = nullptr;
        const char* what = row.in_high_time ? "pulled while SCL is high" : "pulled while the master holds SCL low";
        ASSERT_GE(released, 0) << what << ": SDA let go for the first bit";
        ASSERT_GE(rise, 0) << what << ": the first bit's SCL rise";
        EXPECT_GT(rise, released + 40) << what << ": SCL low through the pull";
        EXPECT_EQ(b.i2cRead(kStatus) & 0x20E3, row.state) << what;
        if (row.in_high_time) {
            EXPECT_EQ(b.top->i2c_master_scl_out, 1) << what;
            EXPECT_EQ(b.top->i2c_master_sda_out, 1) << what;
        }
    }
}

// SDA pulled low in the clock the repeated START's own SDA fall is due loses arbitration for that
// one clock only (the master lets go of SDA at the next). Software reading another register all the
// while, one read every third clock, whichever of those clocks its reads fall on, does not hide
// the loss: the status word still shows arbitration lost, the bus busy and not owned.
TEST(I2cMaster, ArbitrationLostForOneClockIsFlaggedWhileSoftwareReadsAnotherRegister) {
    for (int shift = 0; shift < 3; ++shift) {
        SerialBench b;
        start_up(b);
        b.i2cWrite(kTiming, 0x08010101);
        b.i2cWrite(kAddress, 0x50 << 1);
        b.cycles(200);
        ASSERT_EQ(b.i2cRead(kStatus) & 0x20A3, 0x20A2u) << shift << ": address NACK hold, bus owned";
        int edge = 0, released = -1;
        b.after_rise = [&] {
            ++edge;
            if (released < 0 && b.top->i2c_master_scl_out) released = edge;
            if (released >= 0 && edge == released + 10) b.force_sda_in = 0;
        };
        b.i2cWrite(kAddress, 0x51 << 1);
        b.cycles(shift);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(b.i2cRead(kControl), 1u) << shift;
        b.after_rise = nullptr;
        ASSERT_GE(released, 0) << shift << ": SCL released for the repeated START";
        EXPECT_EQ(b.i2cRead(kStatus) & 0x63, 0x43u) << shift << " clocks before the first read";
    }
}

// The NACK the master sends for a received byte is a 1 it drives like any data bit: another device
// that holds SDA low through that acknowledge clock wins the bus, whether the NACK comes from a
// go-on command (its "next" field) or a STOP command (its "last" field). The master loses
// arbitration and lets go of both lines with no clock of its own after it, and the bus reads as
// busy and not owned. An ACK it sends is low itself and loses nothing: the master clocks in the
// next byte and waits after it. The byte is read after an address NACK, with no automatic
// acknowledge; SDA is held low from the hold after the byte, while SCL is low.
TEST(I2cMaster, ReadAcknowledgeSentAsNackLosesArbitrationToSdaHeldLow) {
    struct Row {
        IData command;  // answering the received byte
        IData state;    // status bits 6, 5, 1:0 after it (arbitration lost, owner, bus state)
    };
    const Row rows[] = {
        {1 | 1 << 2, 0x43},  // go on, NACK
        {2 | 1 << 3, 0x43},  // STOP, last NACK
        {1, 0x22},           // go on, ACK
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b);
        b.i2cWrite(kAddress, (0x21 << 1) | 1);
        b.cycles(200);
        const std::string what = "command " + std::to_string(row.command);
        ASSERT_EQ(b.i2cRead(kStatus) & 0x20A3, 0x20A2u) << what << ": address NACK hold, bus owned";
        b.i2cWrite(kCommand, 1);  // read on
        b.cycles(300);
        ASSERT_EQ(b.i2cRead(kStatus) & 0xB3, 0xB2u) << what << ": the byte in, waiting, bus owned";
        b.force_sda_in = 0;
        int scl_rises = 0, scl = b.top->i2c_master_scl_out;
        b.after_rise = [&] {
            scl_rises += !scl && b.top->i2c_master_scl_out;
            scl = b.top->i2c_master_scl_out;
        };
        b.i2cWrite(kCommand, row.command);
        b.cycles(300);
        b.after_rise = nullptr;
        EXPECT_EQ(b.i2cRead(kStatus) & 0x63, row.state) << what;
        if (row.state & 0x40) {
            EXPECT_EQ(scl_rises, 1) << what << ": the acknowledge clock only";
            EXPECT_EQ(b.top->i2c_master_scl_out, 1) << what;
            EXPECT_EQ(b.top->i2c_master_sda_out, 1) << what;
        } else {
            EXPECT_EQ(scl_rises, 9) << what << ": the acknowledge clock and the next byte";
            EXPECT_EQ(b.i2cRead(kRxData), 0xFFu) << what << ": the first byte, from the looped-back bus";
            b.cycles(10);
            EXPECT_EQ(b.i2cRead(kRxData), 0u) << what << ": the next byte, SDA held low";
        }
        b.force_sda_in = -1;
    }
}

// Runs `clocks` clocks and returns what went over the wires: S for a START, P for a STOP, each
// byte in hex with A (ACK) or N (NACK). Another device acknowledges the first `acked` bytes.
std::string record_wire(SerialBench& b, int acked, int clocks) {
    std::string wire;
    int bits = 0, bytes = 0, pending = -1;
    unsigned value = 0;
    int scl = b.top->i2c_master_scl_in, sda = b.top->i2c_master_sda_in;
    for (int i = 0; i < clocks; ++i) {
        b.cycle();
        const int new_scl = b.top->i2c_master_scl_in, new_sda = b.top->i2c_master_sda_in;
        if (scl && new_scl && sda != new_sda) {
            wire += wire.empty() ? "" : " ";
            wire += new_sda ? "P" : "S";
            bits = 0;
            value = 0;
            pending = -1;
        } else if (!scl && new_scl) {
            pending = new_sda;
        } else if (scl && !new_scl && pending >= 0) {
            if (++bits <= 8) {
                value = value << 1 | static_cast<unsigned>(pending);
            } else {
                char text[8];
                std::snprintf(text, sizeof text, " %02X%c", value, pending ? 'N' : 'A');
                wire += text;
                bits = 0;
                value = 0;
                ++bytes;
            }
            // The other device drives the acknowledge while SCL is low, and lets go after it.
            b.force_sda_in = bits == 8 && bytes < acked ? 0 : -1;
            pending = -1;
        }
        scl = new_scl;
        sda = new_sda;
    }
    b.force_sda_in = -1;
    return wire;
}

// A 10-bit address: the header 11110 with address bits 9:8 and the write bit, the low address
// byte, then for a read a repeated START and the header again with the read bit. Another device
// acknowledges the first `acked` bytes; the looped-back bus answers NACK to the next. With
// automatic STOP on and the byte count at 0, an address NACK at any of the bytes still waits in the
// hold with SCL low for software to decide; it sends no STOP of its own. Only the acknowledge of
// the address's last byte is the address's: the bytes acknowledged before the NACK leave no
// address ACK in the status, only the address NACK.
TEST(I2cMaster, TenBitAddressWaitsAfterAnAddressNackAtAnyOfItsBytes) {
    struct Row {
        bool read;
        int acked;
        const char* wire;  // S: START, P: STOP, each byte in hex with A (ACK) or N (NACK)
    };
    const Row rows[] = {
        {true, 0, "S F4N"},
        {true, 1, "S F4A A5N"},
        {true, 2, "S F4A A5A S F5N"},
        {false, 0, "S F4N"},
        {false, 1, "S F4A A5N"},
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b, 1 | (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4));  // 10-bit, count down, auto ACK, auto STOP
        b.i2cWrite(kAddress, (0x2A5 << 1) | (row.read ? 1 : 0));
        const char* what = row.read ? "read" : "write";
        const std::string wire = record_wire(b, row.acked, 1500);
        EXPECT_EQ(wire, row.wire) << what << ", " << row.acked << " bytes acknowledged";
        EXPECT_EQ(b.i2cRead(kStatus) & 0x3CA7, 0x2000u | 0x400 | 0x80 | 0x20 | 0x2)
            << what << ", " << row.acked
            << " bytes acknowledged: address NACK only, NACK, waiting, owner, bus owned, no STOP";
        EXPECT_EQ(b.top->i2c_master_scl_out, 0) << what << ", " << row.acked << " bytes acknowledged: SCL held low";
    }
}

// An address that another device acknowledges through its last byte (a 10-bit read's is the
// header after the repeated START) is done: the status shows the address ACK, and with automatic
// STOP and the count down at 0 the master sends STOP and starts the address no second time; the
// address register still reads back the address written. A 10-bit address's bits 9:8 go into both
// headers.
TEST(I2cMaster, AcknowledgedAddressIsReportedAndSentOnce) {
    struct Row {
        bool addr10;
        unsigned addr;
        bool read;
        int acked;
        const char* wire;
    };
    const Row rows[] = {
        {false, 0x21, false, 1, "S 42A P"},
        {false, 0x21, true, 1, "S 43A P"},
        {true, 0x2A5, false, 2, "S F4A A5A P"},
        {true, 0x2A5, true, 3, "S F4A A5A S F5A P"},
        {true, 0x35A, false, 2, "S F6A 5AA P"},
        {true, 0x15A, true, 3, "S F2A 5AA S F3A P"},
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b, 1 | (row.addr10 ? 1 << 1 : 0) | (1 << 2) | (1 << 3) | (1 << 4));  // count down, auto ACK, auto STOP
        b.i2cWrite(kAddress, (row.addr << 1) | (row.read ? 1 : 0));
        const std::string what = std::string(row.addr10 ? "10-bit " : "7-bit ") + (row.read ? "read" : "write") +
                                 " of " + std::to_string(row.addr);
        EXPECT_EQ(record_wire(b, row.acked, 2500), row.wire) << what;
        EXPECT_EQ(b.i2cRead(kStatus) & 0x7CA7, 0x800u | 0x4 | 0x1)
            << what << ": address ACK only, STOP done, bus free, no owner, not waiting";
        EXPECT_EQ(b.i2cRead(kAddress), (row.addr << 1) | (row.read ? 1u : 0u))
            << what << ": the address register still holds the address after the STOP";
        EXPECT_EQ(b.top->i2c_master_scl_out, 1) << what;
        EXPECT_EQ(b.top->i2c_master_sda_out, 1) << what;
    }
}

// After an acknowledged write address or data byte (no automatic STOP) the master sends the next
// byte only when the transmit register holds one and no command waits; otherwise it waits in the
// hold with SCL low, and a command that waits is carried out there: a STOP written while the
// address goes out ends the transfer before the byte, which stays in the transmit register.
// Another device acknowledges every byte; the START is on the wires before the recording.
TEST(I2cMaster, AcknowledgedWriteSendsTheNextByteOnlyWithOneAndNoCommandWaiting) {
    constexpr IData kNoCommand = 0xFFFFFFFF;
    struct Row {
        bool tx;          // 0x5A written to the transmit register before the address
        IData command;    // written once the START is under way, or kNoCommand
        const char* wire; // after the START: each byte in hex with A (ACK) or N (NACK), P: STOP
        IData status;     // status bits 7, 5, 3:0 after it (waiting, owner, transmit empty, STOP done, bus state)
    };
    const Row rows[] = {
        {false, kNoCommand, " 42A", 0x80 | 0x20 | 0x8 | 0x2},
        {true, kNoCommand, " 42A 5AA", 0x80 | 0x20 | 0x8 | 0x2},
        {true, 2, " 42A P", 0x4 | 0x1},
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b);
        if (row.tx) b.i2cWrite(kTxData, 0x5A);
        b.i2cWrite(kAddress, 0x21 << 1);
        // The same bus time in every row (a write of the filter length it already has, 0, where no
        // command is written), so that each starts recording at the same point.
        if (row.command != kNoCommand) b.i2cWrite(kCommand, row.command);
        else b.i2cWrite(kFilter, 0);
        const std::string what = std::string(row.tx ? "a byte" : "no byte") +
                                 (row.command != kNoCommand ? ", STOP written" : "");
        ASSERT_EQ(b.top->i2c_master_sda_out, 0) << what << ": the START";
        ASSERT_EQ(b.top->i2c_master_scl_out, 1) << what << ": the START";
        EXPECT_EQ(record_wire(b, 3, 1500), row.wire) << what;
        EXPECT_EQ(b.i2cRead(kStatus) & 0xAF, row.status) << what;
        EXPECT_EQ(b.top->i2c_master_scl_out, row.command != kNoCommand ? 1 : 0) << what << ": SCL";
    }
}

TEST(I2cMaster, SoftResetClearsTheRegistersAndTheBusState) {
    SerialBench b;
    start_up(b, 1 | (1 << 2) | (1 << 3) | (1 << 4));  // count down, auto acknowledge, auto stop
    // A byte received (ones, after the address NACK) so that the receive register holds data.
    b.i2cWrite(kByteCount, 1);
    b.i2cWrite(kAddress, (0x21 << 1) | 1);
    b.cycles(200);
    ASSERT_EQ(b.i2cRead(kStatus) & 0x2080, 0x2080u) << "address NACK hold";
    b.i2cWrite(kCommand, 1 | (1 << 3));
    for (int i = 0; i < 100 && !(b.i2cRead(kStatus) & 0x10); ++i) b.cycles(20);
    ASSERT_EQ(b.i2cRead(kRxData), 0xFFu) << "a byte received";
    b.i2cWrite(kTxData, 0x5A);
    b.i2cWrite(kPrescale, 7);
    b.i2cWrite(kIrqMask, 0x10);
    b.i2cWrite(kFilter, 3);
    b.i2cWrite(kIntEnable, 0x1FF);
    b.i2cWrite(kTiming, 0x01020304);
    b.i2cWrite(kCommand, 3 | (1 << 2) | (1 << 3));  // soft reset, both acknowledge fields set
    b.cycles(4);
    EXPECT_EQ(b.i2cRead(kCommand), 0u) << "no command, both acknowledge fields cleared";
    EXPECT_EQ(b.i2cRead(kIntEnable), 0u);
    EXPECT_EQ(b.i2cRead(kTiming), 0u);
    EXPECT_EQ(b.i2cRead(kAddress), 0u);
    EXPECT_EQ(b.i2cRead(kStatus), 0x8u);
    EXPECT_EQ(b.i2cRead(kControl), 0u);
    EXPECT_EQ(b.i2cRead(kPrescale), 0u);
    EXPECT_EQ(b.i2cRead(kIrqMask), 0x4000u);
    EXPECT_EQ(b.i2cRead(kFilter), 3u) << "the filter length survives";
    EXPECT_EQ(b.i2cRead(kTxData), 0u);
    EXPECT_EQ(b.i2cRead(kRxData), 0u) << "the received byte is gone";
}

// A soft reset in the hold after an address NACK lets go of SCL, held low there, at the very edge
// at which it clears the registers, not an edge later. The interrupt request of the empty transmit
// register, enabled before, is still up at that edge (the request of the edge before) and down
// from the next edge on.
TEST(I2cMaster, SoftResetReleasesTheHeldLinesAtTheEdgeItClearsTheRegisters) {
    SerialBench b;
    start_up(b);
    b.i2cWrite(kIntEnable, 1 << 1);  // transmit register empty
    b.i2cWrite(kAddress, 0x50 << 1);
    b.cycles(200);
    ASSERT_EQ(b.i2cRead(kStatus) & 0x2080, 0x2080u) << "address NACK hold";
    ASSERT_EQ(b.top->i2c_master_scl_out, 0) << "SCL held low";
    int scl_before = -1, scl_at = -1, sda_at = -1;
    std::vector<IData> irq;  // the request lines from the edge before the soft reset's on
    b.after_rise = [&] {
        if (irq.size() >= 4) return;
        if (b.apb.i2cm.i2c_master_enable) {
            scl_before = b.top->i2c_master_scl_out;
            irq.assign(1, b.apb.i2c_master_irq_lines[0]);
        } else {
            if (scl_at < 0) {
                scl_at = b.top->i2c_master_scl_out;
                sda_at = b.top->i2c_master_sda_out;
            }
            irq.push_back(b.apb.i2c_master_irq_lines[0]);
        }
    };
    b.i2cWrite(kCommand, 3);
    b.cycles(4);
    b.after_rise = nullptr;
    ASSERT_GE(scl_at, 0) << "the soft reset cleared the enable";
    EXPECT_EQ(scl_before, 0) << "SCL still held at the edge before the soft reset";
    EXPECT_EQ(scl_at, 1) << "SCL released at the soft reset's edge";
    EXPECT_EQ(sda_at, 1) << "SDA released at the soft reset's edge";
    EXPECT_EQ(irq, (std::vector<IData>{0x2000, 0x2000, 0, 0})) << "line 14 from the reset mask";
}

// The acknowledge flags of the status word stay set until software reads the status; a soft reset
// clears the ones still unread. Each row runs the transfer twice: once reading the status after
// it (the flags are set), once with a soft reset first (only the empty transmit register is left).
TEST(I2cMaster, SoftResetClearsAcknowledgeFlagsNotYetRead) {
    struct Row {
        IData control;
        bool tx;           // 0x5A in the transmit register before the address
        int acked;         // bytes another device acknowledges
        const char* wire;
        IData flags;       // status bits 14:10 and 2 after the transfer (bit 3, transmit empty, is set in all)
    };
    const Row rows[] = {
        {1 | (1 << 2) | (1 << 3) | (1 << 4), false, 1, "S 42A P", 0x800 | 0x4},  // address ACK, auto STOP
        {1, true, 2, "S 42A 5AA", 0x1800},                                      // address and data ACK
        {1, false, 0, "S 42N", 0x2400},                                         // address NACK
    };
    for (const Row& row : rows) {
        for (const bool soft_reset : {false, true}) {
            SerialBench b;
            start_up(b, row.control);
            if (row.tx) b.i2cWrite(kTxData, 0x5A);
            b.i2cWrite(kAddress, 0x21 << 1);
            EXPECT_EQ(record_wire(b, row.acked, 1500), row.wire);
            if (soft_reset) {
                b.i2cWrite(kCommand, 3);
                b.cycles(4);
            }
            EXPECT_EQ(b.i2cRead(kStatus) & 0x7C0C, soft_reset ? 0x8u : row.flags | 0x8)
                << row.wire << (soft_reset ? ", then a soft reset" : "");
        }
    }
}

// Waiting after a received byte (no automatic acknowledge), a STOP command sends the acknowledge
// bit named by its "last" field and then STOP; a go-on command sends the one named by its "next"
// field and clocks in another byte, after which the master waits again. An address another
// device acknowledges (7-bit, or a 10-bit read's three bytes) starts the read with no automatic
// STOP. The acknowledged address starts a count up afresh (one for the byte delivered); a count
// down goes on from where software set it. The looped-back bus gives 0xFF; the command is written
// while the START goes out, before the recording.
TEST(I2cMaster, CommandInTheReadHoldSendsTheNamedAcknowledge) {
    struct Row {
        bool addr10;
        bool count_down;
        IData command;     // bits 1:0 command, bit 2 next acknowledge, bit 3 last acknowledge
        const char* wire;  // after the START: each byte in hex with A (ACK) or N (NACK), S: START, P: STOP
        IData status;      // status bits 7, 5, 4, 2:0 after it (waiting, owner, receive full, STOP done, bus)
        IData left;        // byte count after it (5 written before the address): a count up starts afresh
    };
    const Row rows[] = {
        {false, false, 2 | 1 << 3, " 43A FFN P", 0x10 | 0x4 | 0x1, 1},
        {false, false, 2 | 1 << 2, " 43A FFA P", 0x10 | 0x4 | 0x1, 1},
        {false, false, 1 | 1 << 2, " 43A FFN", 0x80 | 0x20 | 0x10 | 0x2, 1},
        {false, false, 1 | 1 << 3, " 43A FFA", 0x80 | 0x20 | 0x10 | 0x2, 1},
        {true, false, 2 | 1 << 3, " F4A A5A S F5A FFN P", 0x10 | 0x4 | 0x1, 1},
        {false, true, 2 | 1 << 3, " 43A FFN P", 0x10 | 0x4 | 0x1, 4},
        {true, true, 2 | 1 << 3, " F4A A5A S F5A FFN P", 0x10 | 0x4 | 0x1, 4},
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b, 1 | (row.addr10 ? 1 << 1 : 0) | (row.count_down ? 1 << 2 : 0));
        b.i2cWrite(kByteCount, 5);
        b.i2cWrite(kAddress, ((row.addr10 ? 0x2A5 : 0x21) << 1) | 1);
        b.i2cWrite(kCommand, row.command);
        const std::string what = (row.addr10 ? "10-bit, " : "7-bit, ") + std::string(row.count_down ? "count down, " : "") +
                                 "command " + std::to_string(row.command);
        ASSERT_EQ(b.top->i2c_master_sda_out, 0) << what << ": the START";
        EXPECT_EQ(record_wire(b, row.addr10 ? 3 : 1, 2500), row.wire) << what;
        EXPECT_EQ(b.i2cRead(kStatus) & 0xB7, row.status) << what;
        EXPECT_EQ(b.i2cRead(kByteCount), row.left) << what;
        EXPECT_EQ(b.i2cRead(kRxData), 0xFFu) << what;
    }
}

// A command in the read hold while a received byte waits for the full receive register gives that
// byte up, and the register keeps the byte before it: command 1 goes on to the next byte, or, with an
// address written in the hold, to a repeated START (its address NACKed on the looped-back bus, where
// command 2 then sends STOP); command 2 ends the read with the last acknowledge and STOP. Reads of
// the register afterwards (one at once, then one each 300 clocks) get only the bytes received after
// the command: once they are read the register stays empty, and the count up counts the first byte
// and those.
TEST(I2cMaster, ACommandInTheReadHoldGivesUpTheByteWaitingForTheReceiveRegister) {
    constexpr IData kNone = 0xFFFFFFFF;
    struct Row {
        IData address;  // written in the hold before the command, or kNone
        IData command;  // bits 1:0 command, bit 3 last acknowledge NACK
        IData then;     // a command 600 clocks later, or kNone
        int reads;
        IData count;    // byte count at the end
    } const rows[] = {
        {kNone, 1 | 1 << 3, kNone, 2, 2},  // the third byte, received after the command, in the register
        {kNone, 2 | 1 << 3, kNone, 1, 1},
        {0x22 << 1, 1, 2 | 1 << 3, 1, 1},
    };
    for (const Row& row : rows) {
        const std::string what = "command " + std::to_string(row.command) +
                                 (row.address != kNone ? " with an address, then command 2" : "");
        SerialBench b;
        start_up(b, 1);                    // enabled, no automatic acknowledge, count up
        b.i2cWrite(kCommand, 1 << 3);      // no command (taken at once while idle)
        b.i2cWrite(kAddress, (0x21 << 1) | 1);
        b.cycles(200);                     // the address NACK, then the hold
        b.i2cWrite(kCommand, 1 | 1 << 3);  // go on reading: the first byte into the register, the hold
        b.cycles(300);
        b.i2cWrite(kCommand, 1 | 1 << 3);  // the second byte, waiting for the register
        b.cycles(300);
        ASSERT_EQ(b.i2cRead(kStatus) & 0x90, 0x90u) << what << ": waiting, the receive register full";
        ASSERT_EQ(b.i2cRead(kByteCount), 1u) << what;
        if (row.address != kNone) {
            b.i2cWrite(kAddress, row.address);
            b.cycles(50);
        }
        b.i2cWrite(kCommand, row.command);
        if (row.then != kNone) {
            b.cycles(600);
            EXPECT_EQ(b.i2cRead(kStatus) & 0xB3, 0xB2u) << what << ": the address NACK hold, the first byte kept";
            b.i2cWrite(kCommand, row.then);
            b.cycles(300);
        }
        for (int i = 0; i < row.reads; ++i) {
            EXPECT_EQ(b.i2cRead(kRxData), 0xFFu) << what << ", read " << i;
            b.cycles(300);
        }
        EXPECT_EQ(b.i2cRead(kStatus) & 0x10, 0u) << what << ": the receive register empty";
        EXPECT_EQ(b.i2cRead(kByteCount), row.count) << what;
    }
}

// The holds of a write: after an acknowledged address or data byte with nothing to send the
// master waits with SCL low, and a byte written to the transmit register then goes out whole (its
// top bit, driven as the hold ends, from the transmit register too); after a data NACK (or an
// address NACK) it waits for a command, and a go-on command sends the byte that is there or, with
// none, waits for one as after an ACK. With automatic STOP and the count down
// at 0 a go-on after an address NACK, or the last counted byte's acknowledge, ends with STOP. An
// acknowledged address starts a count up afresh and leaves a count down as it was. The byte count
// stops at 0 counting down and at 0xFFFF counting up. Another device acknowledges the
// first `acked` bytes of each recording.
TEST(I2cMaster, WriteHoldsSendWhatSoftwareGivesThem) {
    constexpr IData kNone = 0xFFFFFFFF;
    struct Step {
        unsigned index;
        IData value;
    };
    struct Row {
        IData control;
        IData count;        // byte count written before the address, or kNone
        IData tx;           // written to the transmit register before the address, or kNone
        int acked;          // bytes acknowledged in the first recording
        const char* wire;   // the first recording, from the address on
        std::vector<Step> steps;  // register writes in the hold, 20 clocks apart
        int acked_after;    // bytes acknowledged in the second recording
        const char* after;  // the second recording
        IData status;       // status bits 7, 5, 2:0 after it (waiting, owner, STOP done, bus state)
        IData left;         // byte count after it
    };
    constexpr IData kWaiting = 0x80 | 0x20 | 0x2, kStopped = 0x4 | 0x1;
    const Row rows[] = {
        // An acknowledged address, nothing to send; then a byte, or a command and a byte.
        {1, kNone, kNone, 1, "S 42A", {{kTxData, 0x5A}}, 1, " 5AA", kWaiting, 1},
        {1, kNone, kNone, 1, "S 42A", {{kTxData, 0xA5}}, 1, " A5A", kWaiting, 1},  // its top bit first, from the hold
        {1, 5, kNone, 1, "S 42A", {{kTxData, 0x5A}}, 1, " 5AA", kWaiting, 1},  // a count up starts afresh
        {1 | 1 << 2, 5, kNone, 1, "S 42A", {{kTxData, 0x5A}}, 1, " 5AA", kWaiting, 4},  // a count down goes on
        {1, kNone, kNone, 1, "S 42A", {{kCommand, 1}, {kTxData, 0x5A}}, 1, " 5AA", kWaiting, 1},
        {1, kNone, kNone, 1, "S 42A", {{kCommand, 0}, {kTxData, 0x5A}}, 1, " 5AA", kWaiting, 1},  // command 0: none
        // An address NACK: go on with nothing to send, then a byte.
        {1, kNone, kNone, 0, "S 42N", {{kCommand, 1}, {kTxData, 0x5A}}, 1, " 5AA", kWaiting, 1},
        // A data NACK: a byte written waits for the command; a go-on with none waits for one.
        {1, kNone, 0x5A, 1, "S 42A 5AN", {{kTxData, 0x66}}, 1, "", kWaiting, 1},
        {1, kNone, 0x5A, 1, "S 42A 5AN", {{kTxData, 0x66}, {kCommand, 1}}, 1, " 66A", kWaiting, 2},
        {1, kNone, 0x5A, 1, "S 42A 5AN", {{kCommand, 1}, {kTxData, 0x66}}, 1, " 66A", kWaiting, 2},
        {1, kNone, 0x5A, 1, "S 42A 5AN", {{kTxData, 0xC3}, {kCommand, 1}}, 1, " C3A", kWaiting, 2},
        // Count down, automatic acknowledge and STOP: a go-on after an address NACK at count 0.
        {1 | 1 << 2 | 1 << 3 | 1 << 4, 0, kNone, 0, "S 42N", {{kCommand, 1}}, 0, "P", kStopped, 0},
        // Count down with automatic STOP: the last counted byte's acknowledge ends the transfer.
        {1 | 1 << 2 | 1 << 4, 1, 0x5A, 2, "S 42A 5AA P", {}, 0, "", kStopped, 0},
        // The count stops at its ends: down from 0, up from 0xFFFF.
        {1 | 1 << 2, 0, 0x5A, 2, "S 42A 5AA", {}, 0, "", kWaiting, 0},
        {1, kNone, kNone, 1, "S 42A", {{kByteCount, 0xFFFF}, {kTxData, 0x5A}}, 1, " 5AA", kWaiting, 0xFFFF},
    };
    int n = 0;
    for (const Row& row : rows) {
        const std::string what = "row " + std::to_string(n++) + " (" + row.wire + ")";
        SerialBench b;
        start_up(b, row.control);
        if (row.count != kNone) b.i2cWrite(kByteCount, row.count);
        if (row.tx != kNone) b.i2cWrite(kTxData, row.tx);
        b.i2cWrite(kAddress, 0x21 << 1);
        EXPECT_EQ(record_wire(b, row.acked, 1500), row.wire) << what;
        for (size_t i = 0; i < row.steps.size(); ++i) {
            if (i) b.cycles(20);
            b.i2cWrite(row.steps[i].index, row.steps[i].value);
        }
        EXPECT_EQ(record_wire(b, row.acked_after, 1500), row.after) << what;
        EXPECT_EQ(b.i2cRead(kStatus) & 0xA7, row.status) << what;
        EXPECT_EQ(b.i2cRead(kByteCount), row.left) << what;
    }
}

// Until the bus is declared free by software the master sees it as free once a STOP (SDA rising
// while SCL is high) has gone over it; a START alone, or SDA moving while SCL is low, leaves it
// undetermined. Another device drives the lines; the master is enabled.
TEST(I2cMaster, StopOnTheWiresDeclaresAnUndeterminedBusFree) {
    struct Level {
        int scl, sda;  // forced levels, -1 for the looped-back line
    };
    struct Row {
        const char* what;
        std::vector<Level> levels;  // each held for 10 clocks
        IData bus;                  // status bits 1:0 after them
    };
    const Row rows[] = {
        {"START then STOP", {{-1, 0}, {-1, -1}}, 1},
        {"START only", {{-1, 0}}, 0},
        {"SDA low and back while SCL is low", {{0, -1}, {0, 0}, {0, -1}, {-1, -1}}, 0},
    };
    for (const Row& row : rows) {
        SerialBench b;
        b.i2cWrite(kControl, 1);
        b.cycles(20);
        ASSERT_EQ(b.i2cRead(kStatus) & 3, 0u) << row.what;
        for (const Level& level : row.levels) {
            b.force_scl_in = level.scl;
            b.force_sda_in = level.sda;
            b.cycles(10);
        }
        EXPECT_EQ(b.i2cRead(kStatus) & 3, row.bus) << row.what;
    }
}


// Disabling the master forgets the bus state, whichever a status write declared: it reads as
// undetermined while the master is off, and still after it is enabled again, until a STOP is seen.
TEST(I2cMaster, DisablingTheMasterLeavesTheBusUndetermined) {
    for (const IData declared : {1u, 2u, 3u}) {
        SerialBench b;
        b.i2cWrite(kControl, 1);
        b.i2cWrite(kStatus, declared);
        b.cycles(10);
        ASSERT_EQ(b.i2cRead(kStatus) & 3, declared) << "declared " << declared;
        b.i2cWrite(kControl, 0);
        b.cycles(10);
        EXPECT_EQ(b.i2cRead(kStatus) & 3, 0u) << "declared " << declared << ": disabled";
        b.i2cWrite(kControl, 1);
        b.cycles(10);
        EXPECT_EQ(b.i2cRead(kStatus) & 3, 0u) << "declared " << declared << ": enabled again";
    }
}

// Another device that pulls SCL low while the master holds it high (clock synchronisation) ends
// the master's high time: the master pulls SCL low itself once the synchronisers show the fall at
// a tick (three clocks with a tick every clock, four with one every second clock where the pull
// comes at a tick), and its low time counts from the fall on the bus, not from its own, so the
// next rise comes as long after the bus fell as an undisturbed bit's does after the master's own
// fall. The pull lasts three clocks, in the address byte's third bit; the byte still goes out
// whole and ends in the hold after the looped-back bus's NACK.
TEST(I2cMaster, SclPulledLowByAnotherDeviceEndsTheHighTimeEarly) {
    struct Row {
        IData prescale;
        int pull;  // clocks after the master's third SCL rise at which SCL is pulled low
        int lag;   // clocks from the pull to the master's own fall
    };
    const Row rows[] = {{0, 2, 3}, {0, 5, 3}, {0, 9, 3}, {1, 4, 4}, {1, 8, 4}};
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b);
        b.i2cWrite(kTiming, 0x01040801);  // SCL high for 8 ticks, 4 ticks from its fall to SDA's setup
        b.i2cWrite(kPrescale, row.prescale);
        int edge = 0, rises = 0, rise[5] = {}, fall[5] = {};
        int scl = 1;
        b.after_rise = [&] {
            ++edge;
            const int now = b.top->i2c_master_scl_out;
            if (!scl && now && ++rises < 5) rise[rises] = edge;
            if (scl && !now && rises < 5) fall[rises] = edge;
            if (rises == 3 && edge == rise[3] + row.pull) b.force_scl_in = 0;
            if (rises == 3 && edge == rise[3] + row.pull + 3) b.force_scl_in = -1;
            scl = now;
        };
        b.i2cWrite(kAddress, 0x50 << 1);
        b.cycles(600);
        b.after_rise = nullptr;
        const std::string what = "prescale " + std::to_string(row.prescale) + ", pulled " + std::to_string(row.pull);
        ASSERT_GE(rises, 4) << what;
        const int low = rise[3] - fall[2];  // the undisturbed second bit's
        EXPECT_EQ(fall[3] - rise[3], row.pull + row.lag) << what << ": the master's fall";
        EXPECT_EQ(rise[4] - (rise[3] + row.pull), low) << what << ": the low time from the bus's fall";
        EXPECT_EQ(b.i2cRead(kStatus) & 0x20A0, 0x20A0u) << what << ": address NACK hold";
    }
}


// SCL's high time in a bit is the middle timing field (bits 15:8) in ticks of the prescaler,
// every one of its eight bits counted, plus the clocks the engine takes to see its own rise
// through the synchronisers; its low time does not depend on it. The low field (bits 7:0), the
// time from SCL's fall to SDA's setup for the next bit, lengthens the low time the same way, every
// one of its bits counted, and leaves the high time alone. Every bit of the address byte after the
// first has the same times.
TEST(I2cMaster, SclHighAndLowTimesCountEveryBitOfTheirTimingFields) {
    struct Row {
        IData timing;
        int high;  // clocks SCL is high
        int low;   // clocks SCL is low
    };
    const Row rows[] = {
        {0x01010101, 6, 10},   {0x01012001, 37, 10}, {0x01015F01, 100, 10}, {0x0101A001, 165, 10},
        {0x0101FF01, 260, 10}, {0x01010120, 6, 41}, {0x0101015F, 6, 104}, {0x010101A0, 6, 169},
        {0x010101FF, 6, 264},
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b);
        b.i2cWrite(kTiming, row.timing);
        int edge = 0, rises = 0, scl = 1, rise = 0, fall = 0;
        std::vector<int> highs, lows;
        b.after_rise = [&] {
            ++edge;
            const int now = b.top->i2c_master_scl_out;
            if (!scl && now) {
                if (++rises > 1 && rises <= 8) lows.push_back(edge - fall);
                rise = edge;
            }
            if (scl && !now) {
                if (rises > 1 && rises <= 8) highs.push_back(edge - rise);
                fall = edge;
            }
            scl = now;
        };
        b.i2cWrite(kAddress, 0x50 << 1);
        b.cycles(3000);
        b.after_rise = nullptr;
        char what[32];
        std::snprintf(what, sizeof what, "timing 0x%08X", row.timing);
        EXPECT_EQ(highs, std::vector<int>(7, row.high)) << what;
        EXPECT_EQ(lows, std::vector<int>(7, row.low)) << what;
    }
}

// A new address written while the master waits after a received byte goes out after the
// acknowledge that the go-on command sends: a repeated START and the new address instead of
// another byte. The looped-back bus NACKs it and the master waits in the hold after an address
// NACK.
TEST(I2cMaster, AddressWrittenInTheReadHoldRepeatsTheStartAfterTheAcknowledge) {
    SerialBench b;
    start_up(b);
    b.i2cWrite(kAddress, (0x21 << 1) | 1);
    EXPECT_EQ(record_wire(b, 1, 1500), "S 43A");  // the byte's eight bits follow, then the hold
    ASSERT_EQ(b.i2cRead(kStatus) & 0xB0, 0xB0u) << "waiting with the byte in the receive register";
    b.i2cWrite(kAddress, 0x22 << 1);
    b.cycles(50);
    EXPECT_EQ(b.top->i2c_master_scl_out, 0) << "the address alone leaves the master waiting";
    b.i2cWrite(kCommand, 1);  // go on, acknowledge 0
    // The acknowledge clock (one bit of no byte), then the repeated START and the new address.
    EXPECT_EQ(record_wire(b, 0, 1500), "S 44N");
    EXPECT_EQ(b.i2cRead(kStatus) & 0x20A3, 0x20A2u) << "address NACK hold, bus owned";
}

// Counting down with automatic acknowledge and STOP, a byte that ends while the receive register is
// still full waits in the hold with SCL low, however long software takes, and with SDA already at
// the acknowledge named for the next byte (command bit 2); reading the register delivers it, and
// the master goes on with the count that delivery leaves: another byte while it is not 0, then the
// last acknowledge (here NACK) and STOP.
TEST(I2cMaster, CountingDownWithAutoStopWaitsForTheReceiveRegisterBeforeEachByte) {
    struct Row {
        IData command;     // written while idle (taken at once): the acknowledges it names
        const char* wire;  // up to the first wait
        int sda;           // SDA while waiting
    };
    const Row rows[] = {
        {0 << 2 | 1 << 3, "S 43A FFA", 0},  // ACK for the next bytes, NACK for the last
        {1 << 2 | 1 << 3, "S 43A FFN", 1},  // NACK for all
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b, 1 | 1 << 2 | 1 << 3 | 1 << 4);
        b.i2cWrite(kCommand, row.command);
        b.i2cWrite(kByteCount, 3);
        b.i2cWrite(kAddress, (0x21 << 1) | 1);
        const std::string how = "command " + std::to_string(row.command);
        EXPECT_EQ(record_wire(b, 1, 1500), row.wire) << how;
        for (IData left : {2u, 1u}) {
            const std::string what = how + ", " + std::to_string(left) + " left";
            ASSERT_EQ(b.i2cRead(kStatus) & 0xB0, 0xB0u) << what << ": waiting with a byte in the receive register";
            EXPECT_EQ(b.i2cRead(kByteCount), left) << what;
            int scl_rises = 0, scl = 0;
            b.after_rise = [&] {
                scl_rises += !scl && b.top->i2c_master_scl_out;
                scl = b.top->i2c_master_scl_out;
            };
            b.cycles(400);
            b.after_rise = nullptr;
            EXPECT_EQ(scl_rises, 0) << what << ": SCL held low";
            EXPECT_EQ(b.top->i2c_master_sda_out, row.sda) << what << ": SDA while waiting";
            EXPECT_EQ(b.i2cRead(kRxData), 0xFFu) << what;
            b.cycles(1500);
        }
        EXPECT_EQ(b.i2cRead(kByteCount), 0u) << how;
        EXPECT_EQ(b.i2cRead(kStatus) & 0xB7, 0x10u | 0x4 | 0x1) << how << ": the last byte in the register, STOP done, bus free";
    }
}

// Counting down with automatic acknowledge and STOP, a byte count of 0 written while a received
// byte waits for the full receive register does not end the wait: the master holds SCL low, with
// SDA at the acknowledge named for the next byte, until software reads the register; then the
// delivered byte gets the last acknowledge (here NACK) and STOP follows.
TEST(I2cMaster, ByteCountZeroWrittenWhileAByteWaitsForTheReceiveRegisterStillWaitsForTheRead) {
    SerialBench b;
    start_up(b, 1 | 1 << 2 | 1 << 3 | 1 << 4);
    b.i2cWrite(kCommand, 0 << 2 | 1 << 3);  // ACK for the next bytes, NACK for the last
    b.i2cWrite(kByteCount, 3);
    b.i2cWrite(kAddress, (0x21 << 1) | 1);
    ASSERT_EQ(record_wire(b, 1, 1500), "S 43A FFA");
    ASSERT_EQ(b.i2cRead(kStatus) & 0xB0, 0xB0u) << "waiting with a byte in the receive register";
    b.i2cWrite(kByteCount, 0);
    int scl_rises = 0, scl = 0, ack = -1;
    b.after_rise = [&] {
        if (!scl && b.top->i2c_master_scl_out && !scl_rises++) ack = b.top->i2c_master_sda_out;
        scl = b.top->i2c_master_scl_out;
    };
    b.cycles(400);
    EXPECT_EQ(scl_rises, 0) << "SCL held low until the read";
    EXPECT_EQ(b.top->i2c_master_sda_out, 0) << "SDA at the next byte's acknowledge while waiting";
    EXPECT_EQ(b.i2cRead(kRxData), 0xFFu);
    b.cycles(1500);
    b.after_rise = nullptr;
    EXPECT_EQ(scl_rises, 2) << "the acknowledge clock and SCL's release for the STOP";
    EXPECT_EQ(ack, 1) << "the last acknowledge";
    EXPECT_EQ(b.i2cRead(kByteCount), 0u);
    EXPECT_EQ(b.i2cRead(kStatus) & 0xB7, 0x10u | 0x4 | 0x1) << "the byte in the register, STOP done, bus free";
}


// A received byte that waits for the full receive register at its last bit's end is delivered on
// that clock if software's read freed the register on the clock before, and the master goes on
// from there as it does when the register was freed earlier in the byte: the same acknowledge,
// hold or STOP, the same count and the same bytes after it. Each row reads after an address NACK
// and a go-on command; the first byte fills the register and the read meets the second's end.
TEST(I2cMaster, ReceiveRegisterFreedOnTheBytesLastClockTakesItAsFreedBefore) {
    struct Row {
        IData control;
        IData count;
        unsigned next;  // the engine's state from the second byte's end on, when the read frees the register on the clock before
        int sda;        // SDA from that clock on
        IData last = 1 << 3;  // the commands' last acknowledge (bit 3): NACK
    };
    const Row rows[] = {
        {1, 0, 4, 1},                              // no automatic acknowledge (a go-on after each byte): the hold
        {1 | 1 << 3, 0, 13, 0},                    // count up, automatic acknowledge
        {1 | 1 << 3 | 1 << 4, 0, 13, 0},           // count up: the automatic STOP bit changes nothing
        {1 | 1 << 2 | 1 << 3, 2, 4, 1},            // count down, the last byte: the hold
        {1 | 1 << 2 | 1 << 3, 3, 13, 0},           // count down, more to come
        {1 | 1 << 2 | 1 << 3 | 1 << 4, 2, 14, 1},  // automatic STOP, the last byte: NACK and STOP
        {1 | 1 << 2 | 1 << 3 | 1 << 4, 2, 14, 0, 0},  // the same with the last acknowledge named ACK
        {1 | 1 << 2 | 1 << 3 | 1 << 4, 3, 13, 0},  // automatic STOP, more to come
    };
    constexpr unsigned kRxByteState = 12;  // the engine receiving a byte
    struct Result {
        int byte_end = -1;  // clock at which the engine finishes the second byte
        unsigned next = 0;  // the state it goes to then (4 the read hold, 13 an acknowledge, 14 the last one)
        int sda_at_end = -1;
        IData status = 0, count = 0, rx = 0;
        int rises = 0;  // SCL rises after the second byte
        int ack = -1;   // SDA at the first of them: the acknowledge the master sends
    };
    // Reads the receive register with its first clock at `read_at` (none with -1).
    auto run = [](const Row& row, int read_at) {
        Result r;
        SerialBench b;
        start_up(b, row.control);
        b.i2cWrite(kCommand, row.last);  // no command (taken at once while idle), the last acknowledge
        b.i2cWrite(kByteCount, row.count);
        b.i2cWrite(kAddress, (0x21 << 1) | 1);
        b.cycles(200);
        int clock = 0, ends = 0, scl = 0;
        unsigned state = b.apb.i2cm.i2c_master_state;
        b.after_rise = [&] {
            ++clock;
            const unsigned now = b.apb.i2cm.i2c_master_state;
            if (state == kRxByteState && now != kRxByteState && ++ends == 2) {
                r.byte_end = clock;
                r.next = now;
                r.sda_at_end = b.top->i2c_master_sda_out;
            }
            state = now;
            if (ends >= 2 && !scl && b.top->i2c_master_scl_out && !r.rises++) r.ack = b.top->i2c_master_sda_out;
            scl = b.top->i2c_master_scl_out;
        };
        b.i2cWrite(kCommand, 1 | row.last);  // go on reading
        if (!(row.control & 1 << 3)) {
            b.cycles(250);                       // the first byte, then the hold
            b.i2cWrite(kCommand, 1 | row.last);  // go on to the second
        }
        if (read_at >= 0) {
            EXPECT_LT(clock + 1, read_at);
            while (clock + 1 < read_at) b.cycle();
            r.rx = b.i2cRead(kRxData);
        }
        b.cycles(2000);
        b.after_rise = nullptr;
        r.status = b.i2cRead(kStatus) & 0x7FFF;
        r.count = b.i2cRead(kByteCount);
        return r;
    };
    for (const Row& row : rows) {
        const std::string what = "control " + std::to_string(row.control) + ", count " + std::to_string(row.count);
        const int end = run(row, -1).byte_end;
        ASSERT_GT(end, 60) << what;
        // The read's second clock frees the register: the clock before the byte's end.
        const Result race = run(row, end - 2), before = run(row, end - 60);
        EXPECT_EQ(race.byte_end, end) << what;
        EXPECT_EQ(race.next, row.next) << what;
        EXPECT_EQ(race.sda_at_end, row.sda) << what;
        EXPECT_EQ(race.rx, 0xFFu) << what;
        EXPECT_EQ(race.status, before.status) << what;
        EXPECT_EQ(race.count, before.count) << what;
        EXPECT_EQ(race.rises, before.rises) << what;
        EXPECT_EQ(race.ack, before.ack) << what;
    }
}


// A read of the empty receive register at the edge that the engine stores a received byte loses to
// the byte: the register is full afterwards (status bit 4) and the next read returns the byte. The
// read is started at each clock around the byte's store, after an address NACK and a go-on command
// on the undriven bus (the byte reads 0xFF), so that one of them meets it.
TEST(I2cMaster, ReadOfTheReceiveRegisterAtTheByteStoreKeepsTheByte) {
    struct Result {
        int load = -1;     // clock at which the store of the byte is pending
        bool met = false;  // the read's strobe and the store at one edge
        IData status = 0, rx = 0;
    };
    auto run = [](int read_at) {
        Result r;
        SerialBench b;
        start_up(b);
        b.i2cWrite(kCommand, 1 << 3);
        b.i2cWrite(kAddress, (0x21 << 1) | 1);
        b.cycles(200);
        int clock = 0;
        bool load_before = false;
        b.after_rise = [&] {
            ++clock;
            const I2cMasterRegs& m = b.apb.i2cm;
            if (m.i2c_master_rx_load && r.load < 0) r.load = clock;
            // The register port's read strobe of this clock meets the store pending from the clock before.
            if (load_before && m.i2c_master_rx_read) r.met = true;
            load_before = m.i2c_master_rx_load;
        };
        b.i2cWrite(kCommand, 1 | 1 << 3);  // go on reading one byte, then the hold
        if (read_at >= 0) {
            while (clock + 1 < read_at) b.cycle();
            b.i2cRead(kRxData);
        }
        b.cycles(300);
        b.after_rise = nullptr;
        r.status = b.i2cRead(kStatus);
        r.rx = b.i2cRead(kRxData);
        return r;
    };
    const int load = run(-1).load;
    ASSERT_GT(load, 10);
    int met = 0;
    for (int at = load - 8; at <= load + 2; ++at) {
        const Result r = run(at);
        if (!r.met) continue;
        ++met;
        EXPECT_EQ(r.status & 0x10, 0x10u) << "receive register full, read started at clock " << at;
        EXPECT_EQ(r.rx, 0xFFu) << "read started at clock " << at;
    }
    EXPECT_GE(met, 1) << "no read met the store";
}

// Counting down with automatic STOP, a data NACK with bytes still to count leaves the master in
// its hold with SCL low. A byte count of 0 written while the hold's first phase (its SDA setup
// time) still runs sends STOP at once; written after that phase the master waits for a command,
// and only a STOP command ends the transfer. Another device acknowledges the address, not the byte.
TEST(I2cMaster, ByteCountZeroInTheDataNackHoldsSetupTimeSendsStop) {
    struct Row {
        int after;    // clocks after the hold is seen at which the count is written
        bool stops;   // STOP on the count alone
    };
    const Row rows[] = {{0, true}, {100, true}, {600, false}};
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b, 1 | 1 << 2 | 1 << 4);  // count down, automatic STOP
        b.i2cWrite(kTiming, 0x010101FF);    // SDA setup time of 255 ticks
        b.i2cWrite(kByteCount, 2);
        b.i2cWrite(kTxData, 0x5A);
        int rises = 0, scl = 1;
        b.after_rise = [&] {
            const int now = b.top->i2c_master_scl_out;
            if (!scl && now) ++rises;
            if (scl && !now) b.force_sda_in = rises == 8 ? 0 : -1;  // the address's acknowledge
            scl = now;
        };
        b.i2cWrite(kAddress, 0x21 << 1);
        IData status = 0;
        for (int i = 0; i < 2000 && !(status & 0x80); ++i) status = b.i2cRead(kStatus);
        const std::string what = std::to_string(row.after) + " clocks after the hold";
        ASSERT_EQ(status & 0x4A0, 0x4A0u) << what << ": NACK, owner, waiting";
        ASSERT_EQ(rises, 18) << what;
        ASSERT_EQ(b.i2cRead(kByteCount), 1u) << what;
        b.cycles(row.after);
        b.i2cWrite(kByteCount, 0);
        b.cycles(10);
        EXPECT_EQ(b.top->i2c_master_sda_out, row.stops ? 0 : 1)
            << what << ": SDA pulled low for the STOP at once, not after the rest of the setup time";
        b.cycles(1000);
        EXPECT_EQ(b.i2cRead(kStatus) & 0xA7, row.stops ? 0x5u : 0xA2u) << what << ": STOP done and bus free, or waiting";
        b.i2cWrite(kCommand, 2);
        b.cycles(1000);
        b.after_rise = nullptr;
        EXPECT_EQ(b.i2cRead(kStatus) & 0xA3, 0x1u) << what << ": bus free after a STOP command";
        EXPECT_EQ(rises, 19) << what << ": SCL released for the STOP, no other clock";
    }
}


// A byte written to the transmit register while the one before it goes out follows the
// acknowledge at once: its first bit is on SDA as soon after the acknowledge clock's fall as the
// first data byte's is after the address's, with no hold between. Both bytes begin with 0.
// Another device acknowledges the address and both bytes.
TEST(I2cMaster, ByteWrittenWhileTheOneBeforeGoesOutFollowsTheAcknowledge) {
    SerialBench b;
    start_up(b);
    b.i2cWrite(kTiming, 0x01040808);  // SDA set 8 ticks before SCL rises, SCL high 8 ticks
    b.i2cWrite(kTxData, 0x5A);
    int edge = 0, rises = 0, scl = 1, sda = 1, ack_fall[2] = {-1, -1}, first_bit[2] = {-1, -1};
    b.after_rise = [&] {
        ++edge;
        const int now_scl = b.top->i2c_master_scl_out, now_sda = b.top->i2c_master_sda_out;
        if (!scl && now_scl) ++rises;
        if (scl && !now_scl) {
            b.force_sda_in = rises == 8 || rises == 17 || rises == 26 ? 0 : -1;
            if (rises == 9 || rises == 18) ack_fall[rises / 9 - 1] = edge;
        }
        for (int k = 0; k < 2; ++k)
            if (ack_fall[k] >= 0 && first_bit[k] < 0 && sda && !now_sda) first_bit[k] = edge - ack_fall[k];
        scl = now_scl;
        sda = now_sda;
    };
    b.i2cWrite(kAddress, 0x21 << 1);
    for (int i = 0; i < 500 && !(b.i2cRead(kStatus) & 0x8); ++i) {
    }
    ASSERT_LT(rises, 12) << "the first byte taken early in its bits";
    b.i2cWrite(kTxData, 0x66);
    b.cycles(3000);
    b.after_rise = nullptr;
    EXPECT_EQ(rises, 27) << "address, two bytes";
    ASSERT_GT(first_bit[0], 0);
    EXPECT_EQ(first_bit[1], first_bit[0]) << "the second byte's first bit after the first byte's acknowledge";
    EXPECT_EQ(b.i2cRead(kStatus) & 0x58AF, 0x1000u | 0x80 | 0x20 | 0x8 | 0x2) << "data ACK, waiting, transmit empty";
}

// A byte written to the transmit register while the engine takes the one before it for the wires
// is kept once the take has happened: a write that lands at the edge after the take (where the
// take's pulse empties the register) or later stays in the register, and follows the byte taken.
// Another device acknowledges the address and both bytes; edges are counted from the address write.
TEST(I2cMaster, AByteWrittenAtTheTakeOfTheOneBeforeFollowsIt) {
    struct Run {
        int take = -1;     // the edge at which the engine takes a byte for the wires (the first)
        int landed = -1;   // the edge at which the transmit register first reads the second byte
        std::vector<unsigned> bytes;  // the bytes on the wires, acknowledge bit left out
        IData tx = 0, status = 0;
    };
    auto run = [](int write_at) {
        Run r;
        SerialBench b;
        start_up(b);
        b.i2cWrite(kTxData, 0x5A);
        int edge = 0, rises = 0, scl = 1;
        unsigned value = 0;
        b.after_rise = [&] {
            ++edge;
            const I2cMasterRegs& m = b.apb.i2cm;
            if (r.take < 0 && m.i2c_master_tx_taken) r.take = edge;
            if (r.landed < 0 && m.i2c_master_tx_data == 0x66) r.landed = edge;
            const int now = b.top->i2c_master_scl_out;
            if (!scl && now) {
                ++rises;
                if (rises % 9 != 0) value = value << 1 | b.top->i2c_master_sda_out;
                else r.bytes.push_back(value & 0xFF), value = 0;
            }
            if (scl && !now) b.force_sda_in = rises % 9 == 8 ? 0 : -1;
            scl = now;
        };
        b.i2cWrite(kAddress, 0x21 << 1);
        if (write_at >= 0) {
            while (edge < write_at) b.cycle();
            b.i2cWrite(kTxData, 0x66);  // its strobe at the third edge of the transfer
        }
        b.cycles(3000);
        b.after_rise = nullptr;
        b.force_sda_in = -1;
        r.tx = b.i2cRead(kTxData);
        r.status = b.i2cRead(kStatus);
        return r;
    };
    const int take = run(-1).take;
    ASSERT_GT(take, 10);
    for (int at = take - 2; at <= take; ++at) {
        const Run r = run(at);
        const std::string what = "the write lands " + std::to_string(at + 3 - take) + " edges after the take";
        ASSERT_EQ(r.take, take) << what;
        ASSERT_EQ(r.landed, at + 3) << what;
        EXPECT_EQ(r.bytes, (std::vector<unsigned>{0x42, 0x5A, 0x66})) << what;
        EXPECT_EQ(r.tx, 0x66u) << what;
        EXPECT_EQ(r.status & 0x8, 0x8u) << what << ": the register empty once the byte is taken";
    }
}

// An address written while the master sends the one before it waits for a repeated START only if
// its write lands at the edge after the address acknowledge (where the acknowledge's pulse ends the
// address sent) or later: one that lands before that, at the acknowledge's own edge too, is taken
// as the address already sent. Another
// device acknowledges every byte; no automatic STOP, so the master holds after the acknowledge and
// starts again for a waiting address. Edges are counted from the first address write.
TEST(I2cMaster, AnAddressWrittenAtTheAcknowledgeOfTheOneBeforeRepeatsTheStart) {
    struct Run {
        int done = -1;    // the edge of the first address's acknowledge pulse
        int landed = -1;  // the edge at which the address register first holds the second address
        std::vector<unsigned> bytes;  // the bytes on the wires, acknowledge bit left out
        int starts = 0;               // STARTs on the wires (SDA falling while SCL is high)
    };
    auto run = [](int write_at) {
        Run r;
        SerialBench b;
        start_up(b);
        int edge = 0, rises = 0, scl = 1, sda = 1;
        unsigned value = 0;
        b.after_rise = [&] {
            ++edge;
            const I2cMasterRegs& m = b.apb.i2cm;
            if (r.done < 0 && m.i2c_master_addr_done) r.done = edge;
            if (r.landed < 0 && m.i2c_master_addr == 0x33) r.landed = edge;
            const int now_scl = b.top->i2c_master_scl_out, now_sda = b.top->i2c_master_sda_out;
            if (scl && now_scl && sda && !now_sda) ++r.starts, rises = 0, value = 0;
            if (!scl && now_scl) {
                ++rises;
                if (rises % 9 != 0) value = value << 1 | now_sda;
                else r.bytes.push_back(value & 0xFF), value = 0;
            }
            if (scl && !now_scl) b.force_sda_in = rises % 9 == 8 ? 0 : -1;
            scl = now_scl;
            sda = now_sda;
        };
        b.i2cWrite(kAddress, 0x21 << 1);
        if (write_at >= 0) {
            while (edge < write_at) b.cycle();
            b.i2cWrite(kAddress, 0x33 << 1);
        }
        b.cycles(3000);
        b.after_rise = nullptr;
        return r;
    };
    const int done = run(-1).done;
    ASSERT_GT(done, 10);
    for (int at = done - 4; at <= done - 1; ++at) {
        const Run r = run(at);
        ASSERT_EQ(r.done, done);
        ASSERT_GE(r.landed, 0);
        const std::string what = "the write lands " + std::to_string(r.landed - done) + " edges after the acknowledge";
        if (r.landed > done) {
            EXPECT_EQ(r.starts, 2) << what;
            EXPECT_EQ(r.bytes, (std::vector<unsigned>{0x42, 0x66})) << what;
        } else {
            EXPECT_EQ(r.starts, 1) << what;
            EXPECT_EQ(r.bytes, (std::vector<unsigned>{0x42})) << what;
        }
    }
}

// Each interrupt enable bit raises the interrupt line while its own condition holds, and no other
// bit's: the byte count at 0 (bit 8), the transmit register empty (bit 1), the address NACK
// (bit 4) and STOP done (bit 0) follow a write with an address NACK and a STOP command; the others
// stay down throughout. While the master is disabled (before it is enabled, and after it is
// disabled with the conditions still true) the line stays down. No status read, so no event flag
// is cleared on the way.
TEST(I2cMaster, EachInterruptEnableFollowsItsOwnCondition) {
    struct Row {
        unsigned bit;
        int line[6];  // disabled; enabled; then count 1 and a byte to send; the address NACK hold; count 0
                      // and STOP; disabled again
    };
    const Row rows[] = {
        {8, {0, 1, 0, 0, 1, 0}}, {1, {0, 1, 0, 0, 0, 0}}, {4, {0, 0, 0, 1, 1, 0}}, {0, {0, 0, 0, 0, 1, 0}},
        {2, {0, 0, 0, 0, 0, 0}}, {3, {0, 0, 0, 0, 0, 0}}, {5, {0, 0, 0, 0, 0, 0}}, {6, {0, 0, 0, 0, 0, 0}},
        {7, {0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SerialBench b;
        b.i2cWrite(kIntEnable, 1u << row.bit);
        b.cycles(10);
        int line[6];
        line[0] = b.apb.i2c_master_irq_lines[0] != 0;
        start_up(b);
        b.cycles(10);
        line[1] = b.apb.i2c_master_irq_lines[0] != 0;
        b.i2cWrite(kByteCount, 1);
        b.i2cWrite(kTxData, 0x3C);
        b.cycles(10);
        line[2] = b.apb.i2c_master_irq_lines[0] != 0;
        b.i2cWrite(kAddress, 0x50 << 1);
        b.cycles(300);
        line[3] = b.apb.i2c_master_irq_lines[0] != 0;
        b.i2cWrite(kByteCount, 0);
        b.i2cWrite(kCommand, 2);  // STOP
        b.cycles(300);
        line[4] = b.apb.i2c_master_irq_lines[0] != 0;
        b.i2cWrite(kControl, 0);
        b.cycles(10);
        line[5] = b.apb.i2c_master_irq_lines[0] != 0;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(line[k], row.line[k]) << "enable bit " << row.bit << ", step " << k;
        EXPECT_EQ(b.i2cRead(kStatus) & 0x2004, 0x2004u) << "enable bit " << row.bit << ": address NACK, STOP done";
    }
}

// STOP done (status bit 2) clears at a status read or at a write of the transmit register, the
// next transfer's data; the acknowledge flags clear only at a status read. After an address NACK
// and a STOP command (no status read on the way) both STOP done and the address NACK are set; one
// register access follows, then a status read shows what it left. An access made while the STOP
// still runs (right after the command, SDA still held low) clears only what is set by then: the
// bus resting on the register's address afterwards is no access, and STOP done, set after it,
// stays.
TEST(I2cMaster, StopDoneClearsAtATransmitWriteOrStatusReadTheAcknowledgeFlagsOnlyAtTheStatusRead) {
    struct Row {
        const char* access;
        unsigned index;
        bool write;
        bool while_stopping;  // the access right after the STOP command, before STOP done
        IData left;           // status bits 13 and 2 (address NACK, STOP done) after it
    };
    const Row rows[] = {
        {"transmit register write", kTxData, true, false, 0x2000},
        {"status read", kStatus, false, false, 0},
        {"byte count write", kByteCount, true, false, 0x2004},
        {"receive register read", kRxData, false, false, 0x2004},
        {"transmit register write while stopping", kTxData, true, true, 0x2004},
        {"status read while stopping", kStatus, false, true, 0x4},
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b);
        b.i2cWrite(kAddress, 0x50 << 1);
        b.cycles(300);
        b.i2cWrite(kCommand, 2);  // STOP
        if (!row.while_stopping) b.cycles(300);
        if (row.write) b.i2cWrite(row.index, 3);
        else b.i2cRead(row.index);
        if (row.while_stopping) {
            ASSERT_EQ(b.top->i2c_master_sda_out, 0) << row.access << ": the STOP still holds SDA low";
            b.cycles(300);
        }
        EXPECT_EQ(b.i2cRead(kStatus) & 0x2004, row.left) << row.access;
    }
}

// The acknowledge, receive and arbitration interrupt enables (bits 7:2) each raise the line after
// a transfer exactly when the transfer set their event: data ACK (7), data NACK (6), address ACK
// (5), address NACK (4), arbitration lost (3), receive register full (2). Another device
// acknowledges the first `acked` bytes; the looped-back bus NACKs the next. In the last row SDA is
// held low while a repeated START is tried from the address NACK hold.
TEST(I2cMaster, AcknowledgeReceiveAndArbitrationInterruptsFollowTheirEvents) {
    struct Row {
        bool read;
        int acked;
        bool lose;      // a repeated START against SDA held low after the transfer
        unsigned lines; // enable bits (of 7:2) that raise the line
    };
    const Row rows[] = {
        {false, 0, false, 1u << 4},
        {false, 1, false, 1u << 5 | 1u << 6},
        {false, 2, false, 1u << 5 | 1u << 7},
        {true, 1, false, 1u << 5 | 1u << 2},
        {false, 0, true, 1u << 4 | 1u << 3},
    };
    for (const Row& row : rows) {
        for (unsigned bit = 2; bit <= 7; ++bit) {
            SerialBench b;
            b.i2cWrite(kIntEnable, 1u << bit);
            start_up(b);
            b.i2cWrite(kTxData, 0x3C);
            b.i2cWrite(kAddress, (0x21 << 1) | (row.read ? 1 : 0));
            record_wire(b, row.acked, 1500);
            if (row.lose) {
                b.force_sda_in = 0;
                b.i2cWrite(kAddress, 0x22 << 1);
                b.cycles(300);
            }
            const std::string what = std::string(row.read ? "read, " : "write, ") + std::to_string(row.acked) +
                                     " acknowledged" + (row.lose ? ", arbitration lost" : "") + ", enable bit " +
                                     std::to_string(bit);
            EXPECT_EQ(b.apb.i2c_master_irq_lines[0] != 0, (row.lines >> bit & 1) != 0) << what;
        }
    }
}

// A received data bit is the vote of the SDA samples taken while SCL is high, as the acknowledge
// bit is, not the level at SCL's fall: another device pulls SDA low in the second bit of a byte
// read after an address NACK, from a clock counted back from the end of SCL's high time (measured
// on the first bit), and lets go at SCL's fall. Prescaler 1 takes eight samples; a level low at the
// end reads as 1 with two more high samples than low.
TEST(I2cMaster, ReceivedBitIsTheVoteOfTheSamplesWhileSclIsHigh) {
    constexpr int kWhileLow = 1000;
    struct Row {
        int before;     // clocks before SCL falls at which SDA is pulled low (kWhileLow: before SCL rises)
        IData byte;
    };
    const Row rows[] = {
        {kWhileLow, 0xBF},  // eight low samples
        {11, 0xBF},         // four high, four low
        {10, 0xFF},         // five high, three low
        {5, 0xFF},          // seven high, one low
    };
    for (const Row& row : rows) {
        SerialBench b;
        b.i2cWrite(kControl, 1);
        b.i2cWrite(kTiming, 0x01010801);  // SCL high for 8 ticks
        b.i2cWrite(kPrescale, 1);         // a tick every second clock
        b.i2cWrite(kStatus, 1);
        b.i2cWrite(kAddress, (0x21 << 1) | 1);
        b.cycles(600);
        ASSERT_EQ(b.i2cRead(kStatus) & 0x2080, 0x2080u) << row.before << ": address NACK hold";
        b.i2cWrite(kCommand, 1);  // read on
        SclWatch w(b);
        for (int i = 0; i < 8000; ++i) {
            if (w.cycle() < 0) {
                if (w.rises == 1 && row.before == kWhileLow) b.force_sda_in = 0;
                if (w.rises == 2) {
                    b.force_sda_in = -1;
                    break;
                }
            }
            if (w.rises == 2 && w.high_and_before_fall(row.before)) b.force_sda_in = 0;
        }
        b.force_sda_in = -1;
        ASSERT_EQ(w.rises, 2) << row.before;
        b.cycles(1500);
        ASSERT_EQ(b.i2cRead(kStatus) & 0x90, 0x90u) << row.before << ": the byte in the register, waiting";
        EXPECT_EQ(b.i2cRead(kRxData), row.byte) << "SDA pulled low " << row.before << " clocks before SCL falls";
    }
}

// A STOP that the master sees on the bus while its own STOP still holds SDA low in its last phase
// (SCL released, the bus-free time running) ends the STOP there: the bus reads as free, the lines
// are released and STOP done is set, as when the phase runs out. Another device holds SDA's input
// high from a few clocks into that phase. A STOP that another device makes on the bus earlier, while
// the master still holds SCL low with SDA low before its release, is not the master's: it leaves
// the bus, which reads as free, with both lines released and no STOP done.
TEST(I2cMaster, StopSeenOnTheBusInTheStopsLastPhaseEndsItAsDone) {
    struct Row {
        const char* when;
        IData timing;
        bool scl_low;  // the STOP comes while the master holds SCL low (SCL's input forced high first)
        IData status;  // status bits 7, 5, 2:0 after it (waiting, owner, STOP done, bus state)
    };
    const Row rows[] = {
        {"in the last phase", 0x40010101, false, 0x5},       // 64 ticks from SCL's release to SDA's
        {"before SCL's release", 0x01400101, true, 0x1},     // 64 ticks of SDA low before SCL's release
    };
    for (const Row& row : rows) {
        SerialBench b;
        start_up(b);
        b.i2cWrite(kAddress, 0x50 << 1);
        b.cycles(200);
        ASSERT_EQ(b.i2cRead(kStatus) & 0x20A3, 0x20A2u) << row.when << ": address NACK hold, bus owned";
        b.i2cWrite(kTiming, row.timing);
        int edge = 0, begun = -1;
        b.after_rise = [&] {
            ++edge;
            if (begun < 0 && (b.top->i2c_master_scl_out != 0) != row.scl_low && !b.top->i2c_master_sda_out) begun = edge;
            if (begun >= 0 && row.scl_low && edge == begun + 4) b.force_scl_in = 1;
            if (begun >= 0 && edge == begun + (row.scl_low ? 8 : 4)) b.force_sda_in = 1;
        };
        b.i2cWrite(kCommand, 2);  // STOP
        b.cycles(30);
        b.after_rise = nullptr;
        ASSERT_GE(begun, 0) << row.when << ": SDA pulled low for the STOP";
        EXPECT_EQ(b.i2cRead(kStatus) & 0xA7, row.status) << row.when << ": bus free, not owned, not waiting";
        b.force_scl_in = b.force_sda_in = -1;
        EXPECT_EQ(b.top->i2c_master_scl_out, 1) << row.when;
        EXPECT_EQ(b.top->i2c_master_sda_out, 1) << row.when;
    }
}

// The filter takes as many equal samples as its length, up to 10 (every length above 10 takes ten):
// another device pulls SCL, then SDA, low; a pulse one clock shorter never reaches the level the
// engine uses, a pulse of the full length does, and the level comes back high once the line has
// been high as long. Lengths 2, 4 and 8 each set a single bit of the field: any of them turns the
// filter on.
TEST(I2cMaster, FilterIgnoresPulsesShorterThanItsLength) {
    for (const IData length : {2u, 3u, 4u, 8u, 9u, 10u, 15u}) {
        const int samples = length >= 10 ? 10 : static_cast<int>(length);
        for (bool sda : {false, true}) {
            SerialBench b;
            start_up(b);
            b.i2cWrite(kFilter, length);
            b.cycles(30);
            const char* line = sda ? "SDA" : "SCL";
            int& force = sda ? b.force_sda_in : b.force_scl_in;
            const CData& level = sda ? b.apb.i2cm.i2c_master_sda_level : b.apb.i2cm.i2c_master_scl_level;
            ASSERT_EQ(level, 1) << line << ", length " << length;
            for (int n : {samples - 1, samples}) {
                int lowest = 1;
                force = 0;
                for (int i = 0; i < n; ++i) {
                    b.cycle();
                    lowest = std::min<int>(lowest, level);
                }
                force = -1;
                for (int i = 0; i < 30; ++i) {
                    b.cycle();
                    lowest = std::min<int>(lowest, level);
                }
                EXPECT_EQ(lowest, n == samples ? 0 : 1) << line << ", length " << length << ": " << n << " low clocks";
                EXPECT_EQ(level, 1) << line << ", length " << length << ": after " << n << " low clocks";
            }
        }
    }
}

// The acknowledges of a 10-bit read's two headers are votes too: another device acknowledges the
// address's bytes before in full and pulls SDA low only 5 clocks before SCL falls in the named
// header's acknowledge (one low sample of eight, the level low at the fall). That reads as NACK:
// the master stops there, in the hold after an address NACK, with no further clock.
TEST(I2cMaster, TenBitHeaderAcknowledgesAreTheVoteOfTheSamples) {
    for (const int ack_bit : {9, 28}) {  // the SCL rise of the write header's, the read header's acknowledge
        SerialBench b;
        b.i2cWrite(kControl, 1 | (1 << 1));  // 10-bit
        b.i2cWrite(kTiming, 0x01010801);
        b.i2cWrite(kPrescale, 1);
        b.i2cWrite(kStatus, 1);
        b.i2cWrite(kAddress, (0x2A5 << 1) | 1);
        SclWatch w(b);
        for (int i = 0; i < 8000; ++i) {
            if (w.cycle() < 0) {
                b.force_sda_in = (w.rises == 8 || w.rises == 17) && w.rises + 1 < ack_bit ? 0 : -1;  // the acknowledges before
            }
            if (w.rises == ack_bit && w.high_and_before_fall(5)) b.force_sda_in = 0;
        }
        b.force_sda_in = -1;
        EXPECT_EQ(w.rises, ack_bit) << "no clock after the acknowledge at rise " << ack_bit;
        EXPECT_EQ(b.i2cRead(kStatus) & 0x2CA0, 0x2000u | 0x400 | 0x80 | 0x20)
            << "rise " << ack_bit << ": address NACK, NACK, waiting, owner";
        EXPECT_EQ(b.top->i2c_master_scl_out, 0) << "rise " << ack_bit << ": SCL held low";
    }
}

}  // namespace
