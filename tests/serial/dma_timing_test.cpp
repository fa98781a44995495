// The DMA controller's edge cases clock by clock, with UART 0 as its peripheral and the data RAM as
// its memory: each case writes the DMA's registers on its own access strobe at fixed edges and
// states the edge at which the half's registers, its interrupt line and the UART's holding register
// change. Each case runs on two models driven alike, one whose activity layer may leave blocks out
// and one that runs every block, and their peripherals' state stays equal at every clock.
#include <cstring>
#include <vector>

#include "serial_bench.h"
#include "timing_trace.h"

using serial_test::SerialBench;

namespace {

constexpr IData kDma = 0x8000;
constexpr IData kTx0 = 0x20, kRx0 = 0x80;  // channel 0's halves
constexpr IData kTx2 = 0x60;               // channel 2's transmit half
constexpr IData kUart0 = 0x10000;  // not a DMA half: a write of UART (half - kUart0)'s register `index` over the bus
constexpr IData kFreezeOn = 0x20000, kFreezeOff = 0x30000;  // not a write: the debugger's freeze raised, lowered
constexpr IData kI2cSlave = 0x40000;  // not a DMA half: a write of the I2C slave's register `index` over the bus
constexpr IData kSpi0 = 0x50000;      // not a DMA half: a write of SPI 0's register `index` over the bus
constexpr IData kI2cSlaveRead = 0x60000;  // not a DMA half: a read of the I2C slave's register `index` over the bus
constexpr IData kSpi0Read = 0x70000;      // not a DMA half: a read of SPI 0's register `index` over the bus
constexpr IData kI2cMaster = 0x80000;     // not a DMA half: a write of the I2C master's register `index` over the bus
constexpr IData kI2cMasterRead = 0xA0000; // not a DMA half: a read of the I2C master's register `index` over the bus
constexpr IData kUart0Read = 0xB0000;    // not a DMA half: a read of UART 0's register `index` over the bus
constexpr IData kSlaveBus = 0x90000;  // not a write: a bus master's level `value` on the I2C slave's SCL (index 0) or SDA (1)
constexpr unsigned kStatus = 0, kControl = 1, kPeriph = 2, kAddr = 3, kNextAddr = 4, kCount = 5, kNextCount = 6,
                   kIrqEnable = 7;
constexpr IData kRun = 1, kRepeat = 2, kDec = 4, kInc = 8, kBytes = 0x10, kHalves = 0x20;
constexpr IData kBuffer = 0x40000100;  // in the data RAM

struct DmaWrite {
    int edge;
    IData half;  // kTx0, kRx0, or 0 for the controller's own registers
    unsigned index;
    IData value;
};

struct DmaCase {
    const char* name;
    std::vector<DmaWrite> script;
    int edges;
    TimingExpect expect;
};

// Peripheral selects of the channels' halves.
constexpr IData kToI2cMaster = 5, kFromI2cMaster = 5, kToI2cSlave = 6, kFromI2cSlave = 6;

// `setup`, then a bus master on the I2C slave's lines writing `address` (7-bit, direction write) and
// one data byte: both lines high from edge `at`, then eight edges a bit: START (SDA low, SCL low four
// edges later), each bit set while SCL is low with SCL high two edges later and low four edges after
// that; for each acknowledge clock SDA released and SCL high for twelve edges (the slave may stretch
// it).
std::vector<DmaWrite> then_slave_write(std::vector<DmaWrite> setup, int at, unsigned address, unsigned data) {
    std::vector<DmaWrite> s = std::move(setup);
    s.push_back({at, kSlaveBus, 0, 1});
    int edge = at + 8;
    s.push_back({edge, kSlaveBus, 1, 0});
    s.push_back({edge + 4, kSlaveBus, 0, 0});
    edge += 8;
    for (unsigned byte : {address << 1, data}) {
        for (int i = 7; i >= 0; --i, edge += 8) {
            s.push_back({edge, kSlaveBus, 1, (byte >> i) & 1});
            s.push_back({edge + 2, kSlaveBus, 0, 1});
            s.push_back({edge + 6, kSlaveBus, 0, 0});
        }
        s.push_back({edge, kSlaveBus, 1, 1});
        s.push_back({edge + 2, kSlaveBus, 0, 1});
        s.push_back({edge + 14, kSlaveBus, 0, 0});
        edge += 24;
    }
    return s;
}

// `script` with `w` inserted before the first write of a later edge.
std::vector<DmaWrite> with_write(std::vector<DmaWrite> script, DmaWrite w) {
    auto at = script.begin();
    while (at != script.end() && at->edge <= w.edge) ++at;
    script.insert(at, w);
    return script;
}

// The UART sends at divisor 1 (160 clocks a frame): the transmit half fills its holding register at
// once, again as soon as the transmitter has taken the word, then once every frame.
const DmaCase kCases[] = {
    // Four words, word items, address increment: two reads from memory ahead, the count stepping
    // 4, 3, 2, 1, 0 as each item is handed over, the half ending with the last one. The UART's
    // transmit handshake is active from each request to the edge its word lands in the holding
    // register.
    {"four words to the UART",
     {{0, 0, 0, 1}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 4}, {4, kTx0, kControl, kRun | kInc}},
     700,
     {{"count", "0=0 3=4 23=3 36=2 195=1 358=0"},
      {"active", "0=0 5=1 358=0"},
      {"hold", "0=0 28=17 41=85 200=153 363=221"},
      {"reads", "0=0 9=1 10=0 24=1 25=0 37=1 38=0 50=1 51=0"},
      {"uart_tx_active", "0=0 22=1 28=0 35=1 41=0 194=1 200=0 357=1 363=0"}}},
    // Both address steps set: the address stays, and every item is the first word again.
    {"four words from one address",
     {{0, 0, 0, 1}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 4},
      {4, kTx0, kControl, kRun | kInc | kDec}},
     700,
     {{"hold", "0=0 28=17"}, {"count", "0=0 3=4 23=3 36=2 195=1 358=0"}}},
    // Bytes: the four items of one memory word, bits 7:0 first.
    {"four bytes of one word",
     {{0, 0, 0, 1}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 4},
      {4, kTx0, kControl, kRun | kInc | kBytes}},
     700,
     {{"hold", "0=0 28=17 37=34 200=51 363=68"}, {"count", "0=0 3=4 23=3 32=2 195=1 358=0"}}},
    // Half-words: one memory read covers the two items of a word (bits 15:0, then 31:16), so four
    // items take two reads.
    {"four half-words in two reads",
     {{0, 0, 0, 1}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 4},
      {4, kTx0, kControl, kRun | kInc | kHalves}},
     700,
     {{"reads", "0=0 9=1 10=0 24=1 25=0"}, {"hold", "0=0 28=17 37=51 200=85 363=119"}}},
    // A next count of 2 behind a count of 4: after the fourth item the half goes on at the next
    // address (status bit 3), the next count reads 0, and after two more items it ends.
    {"next buffer taken",
     {{0, 0, 0, 1}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 4},
      {4, kTx0, kNextAddr, kBuffer + 0x10}, {5, kTx0, kNextCount, 2}, {6, kTx0, kControl, kRun | kInc}},
     1100,
     {{"count", "0=0 3=4 25=3 38=2 197=1 360=2 523=1 686=0"},
      {"next", "0=0 5=2 360=0"},
      {"switched", "0=0 360=1"},
      {"active", "0=0 7=1 686=0"}}},
    // A start with a count of 0 leaves the half inactive; the count-0 and next-count-0 kinds are up
    // at once and reach the interrupt line with their enables.
    {"start with a count of 0",
     {{0, 0, 0, 1}, {1, kTx0, kIrqEnable, 3}, {2, kTx0, kPeriph, 0}, {3, kTx0, kControl, kRun}}, 12,
     {{"active", "0=0"}, {"flags", "0=0 4=3"}, {"line", "0=0 6=1"}}},
    // A stop during a transfer: the half inactive at the edge after the write's, the remaining count
    // kept.
    {"stop during a transfer",
     {{0, 0, 0, 1}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 4},
      {4, kTx0, kControl, kRun | kInc}, {100, kTx0, kControl, kInc}},
     300,
     {{"active", "0=0 5=1 101=0"}, {"count", "0=0 3=4 23=3 36=2"}}},
    // Repeat with a next count of 2: the next count keeps reading 2 and the half stays active.
    {"repeat keeps the next count",
     {{0, 0, 0, 1}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 1},
      {4, kTx0, kNextAddr, kBuffer}, {5, kTx0, kNextCount, 2}, {6, kTx0, kControl, kRun | kRepeat | kInc}},
     900,
     {{"next", "0=0 5=2"}, {"active", "0=0 7=1"}}},
    // The controller is at rest (what the debugger waits for) only while every channel's engine is
    // in its idle state: channel 2's transmit half on two words, busy while it reads and hands over.
    {"channel 2 keeps the controller busy",
     {{0, 0, 0, 1}, {1, kTx2, kPeriph, 0}, {2, kTx2, kAddr, kBuffer}, {3, kTx2, kCount, 2}, {4, kTx2, kControl, kRun | kInc}},
     300,
     {{"idle", "0=1 7=0 21=1 22=0 34=1 37=0 40=1"}, {"tx2_count", "0=0 3=2 23=1 36=0"}}},
    // The debugger's freeze with control bit 31: the transmit half parks between items (the UART
    // goes on sending what it holds) and resumes where it stopped when the freeze ends; without
    // bit 31 the freeze changes nothing.
    {"freeze parks the transmit half",
     {{0, 0, 0, 0x80000001u}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 4},
      {4, kTx0, kControl, kRun | kInc}, {60, kFreezeOn, 0, 0}, {400, kFreezeOff, 0, 0}}, 900,
     {{"count", "0=0 3=4 23=3 36=2 403=1 412=0"}, {"active", "0=0 5=1 412=0"}, {"hold", "0=0 28=17 41=85 408=153 417=221"}}},
    {"freeze without bit 31",
     {{0, 0, 0, 5}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 4},
      {4, kTx0, kControl, kRun | kInc}, {60, kFreezeOn, 0, 0}, {400, kFreezeOff, 0, 0}}, 700,
     {{"count", "0=0 3=4 23=3 36=2 195=1 358=0"}}},
    // With bit 31 and all three transmit halves working (to UARTs 0, 1 and 2), the controller is at
    // rest during the freeze once every half has parked, and busy again when they resume.
    {"every half parked is rest",
     {{0, kUart0 + 1, 1, 1}, {5, kUart0 + 1, 2, 1}, {10, kUart0 + 2, 1, 1}, {15, kUart0 + 2, 2, 1},
      {20, 0, 0, 0x80000001u},
      {21, kTx0, kPeriph, 0}, {22, kTx0, kAddr, kBuffer}, {23, kTx0, kCount, 2}, {24, kTx0, kControl, kRun | kInc},
      {25, kTx0 + 0x20, kPeriph, 1}, {26, kTx0 + 0x20, kAddr, kBuffer}, {27, kTx0 + 0x20, kCount, 2},
      {28, kTx0 + 0x20, kControl, kRun | kInc},
      {29, kTx2, kPeriph, 2}, {30, kTx2, kAddr, kBuffer}, {31, kTx2, kCount, 2}, {32, kTx2, kControl, kRun | kInc},
      {36, kFreezeOn, 0, 0}, {150, kFreezeOff, 0, 0}}, 260,
     {{"idle", "0=1 21=0 42=1 151=0"}, {"count", "0=0 23=2 153=1 166=0"}, {"tx2_count", "0=0 31=2 192=1 218=0"}}},
    // The halves with nothing to do park as well: with only channel 0 working, the controller is at
    // rest during the freeze once channel 0 has parked too; with the receive side enabled as well,
    // once its sequencer and every channel's memory side have parked.
    {"unused halves park too",
     {{20, 0, 0, 0x80000001u},
      {21, kTx0, kPeriph, 0}, {22, kTx0, kAddr, kBuffer}, {23, kTx0, kCount, 2}, {24, kTx0, kControl, kRun | kInc},
      {36, kFreezeOn, 0, 0}, {150, kFreezeOff, 0, 0}}, 260,
     {{"idle", "0=1 21=0 42=1 151=0"}, {"count", "0=0 23=2 153=1 166=0"}}},
    {"the receive side parks with them",
     {{20, 0, 0, 0x80000005u},
      {21, kTx0, kPeriph, 0}, {22, kTx0, kAddr, kBuffer}, {23, kTx0, kCount, 2}, {24, kTx0, kControl, kRun | kInc},
      {36, kFreezeOn, 0, 0}, {150, kFreezeOff, 0, 0}}, 260,
     {{"idle", "0=1 21=0 42=1 151=0"}, {"count", "0=0 23=2 153=1 166=0"}}},
    // The receive side alone (no transmit side): busy from the enable on while not frozen, at rest
    // one edge after the first edge that sees the freeze, where its sequencer and every channel's
    // memory side park together.
    {"the receive side alone parks at once",
     {{20, 0, 0, 0x80000004u}, {36, kFreezeOn, 0, 0}, {150, kFreezeOff, 0, 0}}, 170,
     {{"idle", "0=1 21=0 37=1 151=0"}}},
    // Halves parked with nothing to do when the transmit side is switched off leave the parked
    // state: enabled again without bit 31 after the freeze, the controller is at rest, so that a
    // later debugger stop need not wait for it.
    {"the transmit side switched off while parked rests again",
     {{20, 0, 0, 0x80000001u}, {36, kFreezeOn, 0, 0}, {60, 0, 0, 0}, {80, kFreezeOff, 0, 0}, {90, 0, 0, 1}}, 110,
     {{"idle", "0=1 21=0 37=1"}}},
    // A transmit read answered with an error stops the half at once (status bit 4, the count kept);
    // started again on a good buffer it hands its word over as from the start.
    {"restart after a memory error",
     {{0, 0, 0, 1}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, 0x40400000}, {3, kTx0, kCount, 2},
      {4, kTx0, kControl, kRun | kInc}, {40, kTx0, kControl, kInc}, {41, kTx0, kAddr, kBuffer},
      {42, kTx0, kCount, 1}, {43, kTx0, kControl, kRun | kInc}}, 120,
     {{"count", "0=0 3=2 42=1 60=0"}, {"active", "0=0 5=1 20=0 44=1 60=0"}, {"hold", "0=0 65=17"}, {"error", "0=0 19=1"}}},
    // A transmit half to SPI 0 (in loop-back, peripheral 3) stopped by a write at edge 29, as SPI 0's
    // transmit handshake asks for the first word (its request up at 30): the stop acts at 30, before
    // any hand-over, so the count stays 2; the select drops at 31 and the request with it at 32.
    // Started again on the buffer's third word, the half hands both items over, each after a request
    // of SPI 0's own (up at 78 and 91), and SPI 0's transmit register takes them (0xCCBBAA99 at 84,
    // 0x10FFEEDD at 97).
    {"a transmit half to SPI 0 stopped while SPI 0 asks for a word",
     {{0, 0, 0, 1}, {1, kSpi0, 1, 0x0009}, {9, kTx0, kPeriph, 3}, {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 2},
      {12, kTx0, kControl, kRun | kInc}, {29, kTx0, kControl, kInc}, {60, kTx0, kAddr, kBuffer + 8},
      {61, kTx0, kCount, 2}, {62, kTx0, kControl, kRun | kInc}}, 200,
     {{"count", "0=0 11=2 79=1 92=0"}, {"active", "0=0 13=1 30=0 63=1 92=0"},
      {"spi_tx_sel", "0=0 29=1 31=0 77=1 85=0 90=1 98=0"}, {"spi_tx_req", "0=0 30=1 32=0 78=1 81=0 91=1 94=0"},
      {"spi_tx", "0=0 84=3434850969 97=285208285"}}},
    // Software writes SPI 0's transmit register (0x5A, taken at edge 30) at the edge at which SPI 0's
    // transmit handshake first asks the DMA for a word (its request up at 30): the handshake still
    // waits for the DMA's word, and the half's three items follow the software's word into the
    // register (36, 56, 74), one request each (up at 30, 50 and 68), none of them lost.
    {"a software write to SPI 0 at the edge its transmit handshake asks the DMA",
     {{0, 0, 0, 1}, {1, kSpi0, 1, 0x0009}, {9, kTx0, kPeriph, 3}, {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 3},
      {12, kTx0, kControl, kRun | kInc}, {28, kSpi0, 2, 0x5A}}, 120,
     {{"count", "0=0 11=3 31=2 51=1 69=0"}, {"spi_tx_req", "0=0 30=1 33=0 50=1 53=0 68=1 71=0"},
      {"spi_tx", "0=0 30=90 36=1144201745 56=2289526357 74=3434850969"}}},
    // One item to SPI 0: the transmit handshake owns SPI 0's register port from edge 34 and writes
    // the word into the transmit register at 36, where the port returns to the bus and the
    // handshake's active line, up since its request (30), drops. A read of SPI 0's
    // control register whose first access comes in the clock after that edge waits only its own
    // clock, as any read: ready and the control word at 38.
    {"a read of SPI 0 in the clock after its transmit handshake's write",
     {{0, 0, 0, 1}, {1, kSpi0, 1, 0x0009}, {9, kTx0, kPeriph, 3}, {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 1},
      {12, kTx0, kControl, kRun | kInc}, {36, kSpi0Read, 1, 0}}, 80,
     {{"spi_ready", "0=1 37=0 38=1"}, {"spi_rdata", "0=0 38=9 39=0"}, {"spi_tx", "0=0 36=1144201745"},
      {"count", "0=0 11=1 31=0"}, {"spi_tx_active", "0=0 30=1 36=0"}}},
    // One item to SPI 0, handed over at edge 31, and a read of SPI 0's control register set up
    // after edge 32, the edge before the transmit handshake takes the word and asks for the
    // register port: the read has the port and ends as any read (ready and the control word at
    // 34), the handshake waits with the word, its active line up, and the DMA's select of SPI 0
    // stays up with it until the handshake has written the word into the transmit register (38,
    // two edges later than without the read).
    {"a read of SPI 0 as its transmit handshake asks for the port with the last word",
     {{0, 0, 0, 1}, {1, kSpi0, 1, 0x0009}, {9, kTx0, kPeriph, 3}, {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 1},
      {12, kTx0, kControl, kRun | kInc}, {32, kSpi0Read, 1, 0}}, 80,
     {{"spi_ready", "0=1 33=0 34=1"}, {"spi_rdata", "0=0 34=9 35=0"}, {"spi_tx", "0=0 38=1144201745"},
      {"count", "0=0 11=1 31=0"}, {"spi_tx_active", "0=0 30=1 38=0"}, {"spi_tx_sel", "0=0 29=1 39=0"}}},
    // The same with UART 0 (one word, handed over at 23) and a read of its divisor register set up
    // after edge 24: the word lands in the holding register at 30, two edges later than without
    // the read, where the handshake's active line drops.
    {"a read of UART 0 as its transmit handshake asks for the port with the last word",
     {{0, 0, 0, 1}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 1},
      {4, kTx0, kControl, kRun | kInc}, {24, kUart0Read, 1, 0}}, 80,
     {{"count", "0=0 3=1 23=0"}, {"hold", "0=0 30=17"}, {"uart_tx_active", "0=0 22=1 30=0"}}},
    // Two words to SPI 0's transmit register with SPI 0 in slave mode (control 0x3): the slave's empty
    // transmit register asks for the first word, which lands in it; with no master clocking it out,
    // the register stays full and the second item waits. Control reads back 0x3 throughout: the
    // DMA's select of SPI 0 leaves its slave bit alone.
    {"a word to SPI 0's transmit register in slave mode",
     {{0, 0, 0, 1}, {1, kSpi0, 1, 0x0003}, {9, kTx0, kPeriph, 3}, {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 2},
      {12, kTx0, kControl, kRun | kInc}}, 80,
     {{"count", "0=0 11=2 31=1"}, {"spi_tx", "0=0 36=1144201745"}, {"spi_tx_req", "0=0 30=1 33=0"},
      {"spi_control", "0=0 3=3"}}},
    // Two words to the I2C slave's transmit register: the handshake takes the first word from the DMA,
    // then waits for the slave's register port and writes it there; with no master reading it, the
    // register stays full and the second item waits.
    {"a word to the I2C slave's transmit register",
     {{0, 0, 0, 1}, {1, kI2cSlave, 1, 1}, {5, kTx0, kPeriph, kToI2cSlave}, {6, kTx0, kAddr, kBuffer},
      {7, kTx0, kCount, 2}, {8, kTx0, kControl, kRun | kInc}}, 60,
     {{"count", "0=0 7=2 27=1"}, {"slave_tx", "0=0 32=17"}, {"active", "0=0 9=1"}}},
    // The same two words with the slave enabled only after the half has fetched both: the handshake
    // takes the first word at once (the count at edge 64) and writes it five edges later, as above;
    // the second word, already in the half, waits with the register full: the count stays at 1 and
    // the byte is not written over. The DMA's select stays up for that word, yet the handshake is
    // done with its own at the write: its active line drops at that edge (69) and the register port,
    // taken for the write only (67 to 69), stays with the bus afterwards.
    {"words fetched ahead for a disabled I2C slave",
     {{0, 0, 0, 1}, {5, kTx0, kPeriph, kToI2cSlave}, {6, kTx0, kAddr, kBuffer}, {7, kTx0, kCount, 2},
      {8, kTx0, kControl, kRun | kInc}, {60, kI2cSlave, 1, 1}}, 110,
     {{"count", "0=0 7=2 64=1"}, {"slave_tx", "0=0 69=17"}, {"active", "0=0 9=1"}, {"select", "0=0 25=1"},
      {"i2cs_tx_req", "0=0 63=1 66=0"}, {"i2cs_tx_active", "0=0 63=1 69=0"}, {"slave_port", "0=0 67=2 69=0"}}},
    // A read of the slave that meets its transmit handshake owning the register port (taken at
    // edge 34): the read waits while the handshake writes its word (edge 36) and one edge more, is
    // replayed on the port, and returns the register's value with ready at edge 39.
    {"a read of the I2C slave while its handshake owns the port",
     {{0, 0, 0, 1}, {1, kI2cSlave, 1, 1}, {5, kI2cSlave, 9, 0xA5}, {9, kTx0, kPeriph, kToI2cSlave},
      {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 2}, {12, kTx0, kControl, kRun | kInc}, {34, kI2cSlaveRead, 9, 0}},
     60,
     {{"count", "0=0 11=2 31=1"}, {"slave_tx", "0=0 36=17"}, {"slave_ready", "0=1 35=0 39=1"},
      {"slave_word", "0=0 39=165 40=0"}}},
    // The same with a write of register 9 (0x5C) in place of the read: its access finds the port taken
    // (ready low at edge 35) and the register takes the data the bus set up once the port is back
    // with the bus; a read of it afterwards returns 0x5C.
    {"a write of the I2C slave while its handshake owns the port",
     {{0, 0, 0, 1}, {1, kI2cSlave, 1, 1}, {5, kI2cSlave, 9, 0xA5}, {9, kTx0, kPeriph, kToI2cSlave},
      {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 2}, {12, kTx0, kControl, kRun | kInc}, {34, kI2cSlave, 9, 0x5C},
      {50, kI2cSlaveRead, 9, 0}},
     70,
     {{"count", "0=0 11=2 31=1"}, {"slave_tx", "0=0 36=17"}, {"slave_ready", "0=1 35=0 36=1 51=0 52=1"},
      {"slave_word", "0=0 52=92 53=0"}}},
    // A write of the I2C slave's interrupt enables whose setup comes just after edge 35, at which
    // the transmit handshake raises its write strobe (its word in the register at 36) and still owns
    // the port: the handshake wants the port no more, so the write is ready at once and takes effect
    // at edge 37, the edge that ends it.
    {"a write of the I2C slave as its handshake gives the port back",
     {{0, 0, 0, 1}, {1, kI2cSlave, 1, 1}, {5, kI2cSlave, 9, 0xA5}, {9, kTx0, kPeriph, kToI2cSlave},
      {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 2}, {12, kTx0, kControl, kRun | kInc}, {35, kI2cSlave, 9, 0x3C}},
     60,
     {{"count", "0=0 11=2 31=1"}, {"slave_tx", "0=0 36=17"}, {"slave_ready", "0=1"}, {"slave_irq_en", "0=0 7=165 37=60"}}},
    // The read of the I2C slave two rows above with the half stopped at edge 32, after it handed its
    // first word over: the DMA's select of the slave is down after edge 34, the edge at which the
    // transmit handshake takes the register port, so at edge 35 the handshake goes back to its rest
    // without writing the word (the transmit register stays empty), while the port, still wanted
    // before that edge, stays with it until 36. A read whose first access comes just after edge 35
    // finds the port taken: it waits, is replayed on the port, and returns with ready at edge 39.
    {"a read of the I2C slave as the handshake of its stopped half gives the port back",
     {{0, 0, 0, 1}, {1, kI2cSlave, 1, 1}, {5, kI2cSlave, 9, 0xA5}, {9, kTx0, kPeriph, kToI2cSlave},
      {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 2}, {12, kTx0, kControl, kRun | kInc}, {32, kTx0, kControl, kInc},
      {35, kI2cSlaveRead, 9, 0}},
     60,
     {{"count", "0=0 11=2 31=1"}, {"select", "0=0 29=1 34=0"}, {"slave_port", "0=0 34=2 36=0"}, {"slave_tx", "0=0"},
      {"slave_ready", "0=1 36=0 39=1"}, {"slave_word", "0=0 39=165 40=0"}}},
    // A byte software wrote to the I2C slave's transmit register over the bus keeps the register
    // full: the transmit half started on it afterwards gets no request, its count stays and the
    // byte is not written over.
    {"a byte software wrote to the I2C slave's transmit register holds the half off",
     {{0, 0, 0, 1}, {1, kI2cSlave, 1, 1}, {5, kI2cSlave, 7, 0x5A}, {9, kTx0, kPeriph, kToI2cSlave},
      {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 2}, {12, kTx0, kControl, kRun | kInc}}, 60,
     {{"count", "0=0 11=2"}, {"slave_tx", "0=0 7=90"}, {"active", "0=0 13=1"}}},
    // The same byte, emptied by a flush (command 4, written at 26) at edge 29, the edge at which the
    // DMA's select of the slave rises: the handshake, selected from the next edge, takes the
    // condition formed at 29 and asks for the first word at once: the count steps at 31 and the word
    // is in the register at 36.
    {"a flush of the I2C slave's transmit register as the half's select rises",
     {{0, 0, 0, 1}, {1, kI2cSlave, 1, 1}, {5, kI2cSlave, 7, 0x5A}, {9, kTx0, kPeriph, kToI2cSlave},
      {10, kTx0, kAddr, kBuffer}, {11, kTx0, kCount, 2}, {12, kTx0, kControl, kRun | kInc}, {26, kI2cSlave, 2, 4}}, 60,
     {{"select", "0=0 29=1 37=0 42=1"}, {"count", "0=0 11=2 31=1"}, {"slave_tx", "0=0 7=90 29=0 36=17"}}},
    // The same byte emptied by the flush command (the register cleared at edge 12) while no half
    // selects the slave: a half started afterwards finds the register free, hands its first word
    // over (the count at 37) and writes it there five edges later.
    {"a flush frees the I2C slave's transmit register for a half started after it",
     {{0, 0, 0, 1}, {1, kI2cSlave, 1, 1}, {5, kI2cSlave, 7, 0x5A}, {9, kI2cSlave, 2, 4}, {15, kTx0, kPeriph, kToI2cSlave},
      {16, kTx0, kAddr, kBuffer}, {17, kTx0, kCount, 2}, {18, kTx0, kControl, kRun | kInc}}, 70,
     {{"count", "0=0 17=2 37=1"}, {"slave_tx", "0=0 7=90 12=0 42=17"}, {"active", "0=0 19=1"}}},
    // Two words to the I2C master's transmit register, the same way: with no transfer started the
    // register stays full and the second item waits. While the master is disabled its handshake
    // asks for nothing: the count stays and the register is not written.
    {"a word to the I2C master's transmit register",
     {{0, 0, 0, 1}, {1, kI2cMaster, 1, 1}, {5, kTx0, kPeriph, kToI2cMaster}, {6, kTx0, kAddr, kBuffer},
      {7, kTx0, kCount, 2}, {8, kTx0, kControl, kRun | kInc}}, 60,
     {{"count", "0=0 7=2 27=1"}, {"i2cm_tx", "0=0 32=17"}, {"active", "0=0 9=1"}}},
    // One item to the I2C master: its transmit handshake writes the word into the transmit register
    // at edge 32, where the register port returns to the bus. A read of the control register whose
    // first access comes in the clock after that edge waits only its own clock, as any read: ready
    // and the control word at 34.
    {"a read of the I2C master in the clock after its transmit handshake's write",
     {{0, 0, 0, 1}, {1, kI2cMaster, 1, 1}, {5, kTx0, kPeriph, kToI2cMaster}, {6, kTx0, kAddr, kBuffer},
      {7, kTx0, kCount, 1}, {8, kTx0, kControl, kRun | kInc}, {32, kI2cMasterRead, 1, 0}}, 60,
     {{"i2cm_ready", "0=1 33=0 34=1"}, {"i2cm_rdata", "0=0 34=1 35=0"}, {"i2cm_tx", "0=0 32=17"},
      {"count", "0=0 7=1 27=0"}}},
    // A read of the I2C master's control register set up after edge 28, as its transmit handshake
    // takes the word the DMA handed over at 27 and asks for the register port (as for SPI 0 above):
    // the read ends as any read (ready and the control word at 30), and the word lands in the
    // transmit register at 34, two edges later than without the read, with the DMA's select of the
    // master up until the edge after.
    {"a read of the I2C master as its transmit handshake asks for the port with the last word",
     {{0, 0, 0, 1}, {1, kI2cMaster, 1, 1}, {5, kTx0, kPeriph, kToI2cMaster}, {6, kTx0, kAddr, kBuffer},
      {7, kTx0, kCount, 1}, {8, kTx0, kControl, kRun | kInc}, {28, kI2cMasterRead, 1, 0}}, 60,
     {{"i2cm_ready", "0=1 29=0 30=1"}, {"i2cm_rdata", "0=0 30=1 31=0"}, {"i2cm_tx", "0=0 34=17"},
      {"count", "0=0 7=1 27=0"}, {"i2cm_select", "0=0 25=1 35=0"}}},
    // One item to the I2C master, handed over at edge 27, with the transmit side switched off by a
    // write at edge 28: the DMA's select of the master drops at 29 and the handshake's request with
    // it, before the handshake has written the word (the transmit register stays empty). Switched
    // on again at 40, the controller has no working half (the count is 0, the half ended with the
    // hand-over): the select stays down and the master asks for no word.
    {"the transmit side switched off and on again after the last word's hand-over to the I2C master",
     {{0, 0, 0, 1}, {1, kI2cMaster, 1, 1}, {5, kTx0, kPeriph, kToI2cMaster}, {6, kTx0, kAddr, kBuffer},
      {7, kTx0, kCount, 1}, {8, kTx0, kControl, kRun | kInc}, {28, 0, 0, 0}, {40, 0, 0, 1}}, 80,
     {{"count", "0=0 7=1 27=0"}, {"active", "0=0 9=1 27=0"}, {"i2cm_select", "0=0 25=1 29=0"},
      {"i2cm_tx_req", "0=0 26=1 29=0"}, {"i2cm_tx", "0=0"}}},
    // The same two words with a write started (the address NACKed on the looped-back bus, then a
    // go-on command at edge 300): once the master takes the first byte out of its register, the
    // handshake is done with the first word, asks for the next (the count at 306) and writes the
    // second byte (311).
    {"the second word to the I2C master's transmit register after the first went out",
     {{0, 0, 0, 1}, {1, kI2cMaster, 1, 1}, {2, kI2cMaster, 4, 0x01010101}, {3, kI2cMaster, 0, 1},
      {5, kTx0, kPeriph, kToI2cMaster}, {6, kTx0, kAddr, kBuffer}, {7, kTx0, kCount, 2},
      {8, kTx0, kControl, kRun | kInc}, {40, kI2cMaster, 6, 0x50 << 1}, {300, kI2cMaster, 2, 1}}, 600,
     {{"count", "0=0 12=2 32=1 306=0"}, {"i2cm_tx", "0=0 37=17 311=85"}}},
    // The same with the master disabled (control 0 from edge 305) as the handshake sees the first byte
    // gone from the transmit register (at 305, from the enable before that edge): the handshake has
    // started, asks for the next word (the count at 306) and still writes the second byte (311).
    {"the I2C master disabled as its transmit handshake sees the register empty",
     {{0, 0, 0, 1}, {1, kI2cMaster, 1, 1}, {2, kI2cMaster, 4, 0x01010101}, {3, kI2cMaster, 0, 1},
      {5, kTx0, kPeriph, kToI2cMaster}, {6, kTx0, kAddr, kBuffer}, {7, kTx0, kCount, 2},
      {8, kTx0, kControl, kRun | kInc}, {40, kI2cMaster, 6, 0x50 << 1}, {300, kI2cMaster, 2, 1},
      {303, kI2cMaster, 1, 0}}, 600,
     {{"i2cm_control", "0=0 3=1 305=0"}, {"count", "0=0 12=2 32=1 306=0"}, {"i2cm_tx", "0=0 37=17 311=85"}}},
    {"a disabled I2C master holds the half off",
     {{0, 0, 0, 1}, {1, kTx0, kPeriph, kToI2cMaster}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 2},
      {4, kTx0, kControl, kRun | kInc}}, 60,
     {{"count", "0=0 3=2"}, {"i2cm_tx", "0=0"}, {"active", "0=0 5=1"}}},
    // The debugger's freeze (control bit 31) from the edge at which the I2C master, just enabled,
    // raises its request for the first word: the half parks without handing it over, the DMA's
    // select of the master drops (edge 44) and the handshake's request with it (45). When the freeze
    // ends the handshake asks again from its start: the select back at 71, the request at 72, the
    // word handed over at 73 and in the transmit register at 78.
    {"a freeze while the I2C master asks for its first word",
     {{0, 0, 0, 0x80000001u}, {1, kTx0, kPeriph, kToI2cMaster}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 2},
      {4, kTx0, kControl, kRun | kInc}, {40, kI2cMaster, 1, 1}, {43, kFreezeOn, 0, 0}, {70, kFreezeOff, 0, 0}}, 100,
     {{"i2cm_select", "0=0 21=1 44=0 71=1"}, {"i2cm_tx_req", "0=0 43=1 45=0 72=1 75=0"},
      {"count", "0=0 3=2 73=1"}, {"i2cm_tx", "0=0 78=17"}}},
    // The same with every control bit of the master set: after this handover the half keeps the
    // master selected (from edge 71 on), so the handshake goes back to wait for the transmit
    // register to empty again with the select up; the control register stays as written.
    {"the I2C master's control bits kept through a word's handover",
     {{0, 0, 0, 0x80000001u}, {1, kTx0, kPeriph, kToI2cMaster}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 2},
      {4, kTx0, kControl, kRun | kInc}, {40, kI2cMaster, 1, 0x1F}, {43, kFreezeOn, 0, 0}, {70, kFreezeOff, 0, 0}}, 100,
     {{"i2cm_select", "0=0 21=1 44=0 71=1"}, {"count", "0=0 3=2 73=1"}, {"i2cm_tx", "0=0 78=17"},
      {"i2cm_control", "0=0 42=31"}}},
    // The freeze case two rows above, then a write started (the address NACKed on the looped-back
    // bus, then a go-on command at edge 400): the half has its second word and keeps the master
    // selected after the first word's handover, and the handshake, done with that word, waits for
    // the register to empty again; when the master takes the first byte the second word is handed
    // over (the count at 406) and written (411), and the select drops at the edge after (412).
    {"the second word to the I2C master with the select kept after the first",
     {{0, 0, 0, 0x80000001u}, {1, kTx0, kPeriph, kToI2cMaster}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 2},
      {4, kTx0, kControl, kRun | kInc}, {40, kI2cMaster, 1, 1}, {43, kFreezeOn, 0, 0}, {70, kFreezeOff, 0, 0},
      {110, kI2cMaster, 4, 0x01010101}, {111, kI2cMaster, 0, 1}, {112, kI2cMaster, 6, 0x50 << 1},
      {400, kI2cMaster, 2, 1}}, 700,
     {{"i2cm_select", "0=0 21=1 44=0 71=1 412=0"}, {"count", "0=0 3=2 73=1 406=0"}, {"i2cm_tx", "0=0 78=17 411=85"}}},
    // A receive half from UART 0 in loop-back: the handshake's word is on the DMA's side only in
    // the clock of its acknowledge, where the UART's handshake also drops its active line; the
    // memory write follows, the half ends when it is done.
    {"one word received into memory",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, 0}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kUart0, 2, 0x23}, {10, kUart0, 4, 0x5A}}, 260,
     {{"rx_count", "0=0 3=1 192=0"}, {"rx_active", "0=0 5=1 192=0"}, {"uart_word", "0=0 180=90 181=0"},
      {"uart_rx_active", "0=0 175=1 180=0"}, {"ram", "0=8721 189=90"}}},
    // The same from SPI 0 in loop-back (peripheral 3): its word is on the DMA's side in the clocks
    // after the edges that see the acknowledge (up for two clocks here), not while the selected
    // half waits for the acknowledge with the word already latched. Its request and its handshake's
    // active line drop at the first edge that sees the acknowledge, and MOSI, which carried the
    // word's bits (0x5A, LSB first), stays low through the handshake.
    {"one word received from SPI 0 into memory",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, 3}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kSpi0, 1, 0x0009}, {10, kSpi0, 2, 0x5A}}, 120,
     {{"rx_count", "0=0 3=1 48=0"}, {"spi_ack", "0=0 35=1 37=0"}, {"spi_word", "0=0 36=90 38=0"},
      {"spi_req", "0=0 34=1 36=0"}, {"spi_rx_active", "0=0 31=1 36=0"},
      {"spi_mosi", "0=0 15=1 17=0 19=1 23=0 25=1 27=0"}, {"ram", "0=8721 45=90"}}},
    // The same with a write to UART 1 on the bus in the clock before the handshake takes SPI 0's
    // register port: the handshake's access is a read of the receive register whatever the bus last
    // did, and the word reaches memory.
    {"one word received from SPI 0 just after a write to another peripheral",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, 3}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kSpi0, 1, 0x0009}, {10, kSpi0, 2, 0x5A}, {31, kUart0 + 1, 7, 0}}, 120,
     {{"rx_count", "0=0 3=1 48=0"}, {"spi_word", "0=0 36=90 38=0"}, {"ram", "0=8721 45=90"}}},
    // A read of SPI 0's control register that meets its receive handshake owning the register port
    // (taken at edge 32, given back at 35): the read waits, while the port's read word shows the
    // received word the handshake reads (edge 35), is replayed on the port once the handshake is
    // done, and returns the control word with ready at edge 38. A read whose first access comes in
    // the last clock the handshake owns the port (the clock before edge 35) waits and is replayed the
    // same way.
    {"a read of SPI 0 while its receive handshake owns the port",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, 3}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kSpi0, 1, 0x0009}, {10, kSpi0, 2, 0x5A}, {32, kSpi0Read, 1, 0}}, 120,
     {{"spi_ready", "0=1 33=0 38=1"}, {"spi_rdata", "0=0 35=90 36=0 38=9 39=0"}, {"rx_count", "0=0 3=1 48=0"},
      {"ram", "0=8721 45=90"}}},
    {"a read of SPI 0 in the last clock its receive handshake owns the port",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, 3}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kSpi0, 1, 0x0009}, {10, kSpi0, 2, 0x5A}, {34, kSpi0Read, 1, 0}}, 120,
     {{"spi_ready", "0=1 35=0 38=1"}, {"spi_rdata", "0=0 38=9 39=0"}, {"rx_count", "0=0 3=1 48=0"},
      {"ram", "0=8721 45=90"}}},
    // The same word with the receive half stopped by a write at edge 30, as its handshake gets the
    // register port (at 32) but before it reads the word: SPI 0 sees the select down at 33 and puts
    // the handshake to rest without a read, and the port is back with the bus at 34. A read of SPI
    // 0's control register whose first access came at 32 is held and replayed then: ready and the
    // control word at 37. The word stays in SPI 0 (no acknowledge, nothing in memory, the count
    // kept).
    {"a receive half stopped as its handshake gets SPI 0's port, with a read of SPI 0 waiting",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, 3}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kSpi0, 1, 0x0009}, {10, kSpi0, 2, 0x5A}, {30, kRx0, kControl, kInc},
      {32, kSpi0Read, 1, 0}}, 120,
     {{"spi_ready", "0=1 33=0 37=1"}, {"spi_rdata", "0=0 37=9 38=0"}, {"spi_ack", "0=0"}, {"rx_count", "0=0 3=1"},
      {"ram", "0=8721"}}},
    // UART 0 in loop-back fed and emptied at once: channel 0's transmit half sends four bytes while
    // its receive half stores what comes back, one word an item from the buffer's third word. The
    // transmit count steps as each byte goes into the holding register (31, 40, then one frame
    // apart); the first byte back is in memory at 211 (0x11 in place of 0xCCBBAA99), the second
    // one frame later, and the receive count steps after each write.
    {"a transmit and a receive half on UART 0 in loop-back at once",
     {{0, 0, 0, 5}, {1, kTx0, kPeriph, 0}, {2, kTx0, kAddr, kBuffer}, {3, kTx0, kCount, 4},
      {4, kRx0, kPeriph, 0}, {5, kRx0, kAddr, kBuffer + 8}, {6, kRx0, kCount, 2}, {7, kRx0, kControl, kRun | kInc},
      {8, kUart0, 2, 0x23}, {12, kTx0, kControl, kRun | kInc | kBytes}}, 400,
     {{"count", "0=0 3=4 31=3 40=2 203=1 366=0"}, {"rx_count", "0=0 6=2 214=1 376=0"},
      {"ram_rx", "0=3434850969 211=17"}}},
    // Three bytes received from an odd address are packed into one memory write of the word,
    // with the byte enables of lanes 1 to 3.
    {"three bytes from an odd address in one write",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, 0}, {2, kRx0, kAddr, kBuffer + 1}, {3, kRx0, kCount, 3},
      {4, kRx0, kControl, kRun | kInc | kBytes}, {5, kUart0, 2, 0x23}, {10, kUart0, 4, 0x5A},
      {200, kUart0, 4, 0x6B}, {400, kUart0, 4, 0x7C}}, 760,
     {{"rx_count", "0=0 3=3 582=0"}, {"write_be", "0=0 571=14 572=0"}, {"ram3", "0=4469538 579=8153946"}}},
    // The one word from UART 0 into memory above, with the debugger's freeze (control bit 31) first
    // seen at edge 180, while the receive side's acknowledge sequencer is taking the word (its
    // peripheral bit up from 179): the memory side parks at once, but the sequencer finishes the word
    // (edge 181) and parks only after it (182), and the controller is at rest from the edge after
    // that; the memory write of the word waits for the end of the freeze.
    {"a freeze while the receive side takes a word",
     {{0, 0, 0, 0x80000004u}, {1, kRx0, kPeriph, 0}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kUart0, 2, 0x23}, {10, kUart0, 4, 0x5A}, {180, kFreezeOn, 0, 0},
      {220, kFreezeOff, 0, 0}}, 260,
     {{"idle", "0=1 1=0 183=1 221=0"}, {"rx_seq", "0=0 179=1 180=2 181=0 182=6 220=0"},
      {"uart_word", "0=0 180=90 181=0"}, {"rx_count", "0=0 3=1 232=0"}, {"ram", "0=8721 229=90"}}},
    // The one word from UART 0 again, with a next buffer (count 2) behind the half's and the half
    // stopped by a write at edge 186, after the sequencer took the word (183) and before its memory
    // write is done: the half is inactive from 187, the word still reaches memory (191) and the count
    // steps to 0 (194), but the stopped half does not go on to its next buffer: the count stays 0
    // and the next count 2.
    {"a receive half stopped while its word waits for memory",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, 0}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kNextAddr, kBuffer + 0x10}, {5, kRx0, kNextCount, 2}, {6, kRx0, kControl, kRun | kInc},
      {7, kUart0, 2, 0x23}, {12, kUart0, 4, 0x5A}, {186, kRx0, kControl, kInc}}, 260,
     {{"rx_count", "0=0 3=1 194=0"}, {"rx_next", "0=0 5=2"}, {"rx_active", "0=0 7=1 187=0"},
      {"ram", "0=8721 191=90"}}},
    // Two receive halves of one byte each, channel 0 from UART 0 into the buffer's byte 0 and channel 1
    // from SPI 0 (in loop-back) into its byte 1, SPI 0's word ready (its request up at edge 183) as
    // the acknowledge sequencer starts on UART 0's (183 to 185): SPI 0's request stays up while the
    // sequencer serves the other channel, its acknowledge follows (186), and both bytes reach
    // memory, each in a write of its own.
    {"a word from SPI 0 waits while the receive side takes UART 0's",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, 0}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc | kBytes}, {5, kRx0 + 0x20, kPeriph, 3}, {6, kRx0 + 0x20, kAddr, kBuffer + 1},
      {7, kRx0 + 0x20, kCount, 1}, {8, kRx0 + 0x20, kControl, kRun | kInc | kBytes},
      {9, kUart0, 2, 0x23}, {14, kUart0, 4, 0x5A}, {15, kSpi0, 1, 0x0009}, {159, kSpi0, 2, 0xC3}}, 260,
     {{"rx_seq", "0=0 183=1 184=2 185=0 186=1 187=2 188=0"}, {"uart_word", "0=0 184=90 185=0"},
      {"spi_req", "0=0 183=1 187=0"}, {"spi_ack", "0=0 186=1 188=0"}, {"spi_word", "0=0 187=195 189=0"},
      {"ram", "0=8721 193=8794 203=50010"}}},
    // A receive half from the I2C master: a one-byte read after the address NACK on the looped-back
    // bus clocks in 0xFF. The handshake's request is up from edge 360, the acknowledge from edge 361,
    // so the handshake waits one edge with the word it took from the receive register (no longer on
    // the register port then) and hands that word over in the clock after the edge that sees it.
    {"one byte received from the I2C master into memory",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cMaster}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kI2cMaster, 1, 0x1D}, {10, kI2cMaster, 4, 0x01010101},
      {15, kI2cMaster, 0, 1}, {20, kI2cMaster, 5, 1}, {25, kI2cMaster, 6, (0x21 << 1) | 1},
      {230, kI2cMaster, 2, 1 | 1 << 3}}, 400,
     {{"rx_count", "0=0 3=1 374=0"}, {"i2cm_req", "0=0 360=1 362=0"}, {"i2cm_ack", "0=0 361=1 363=0"},
      {"i2cm_word", "0=0 362=255 363=0"}, {"i2cm_rx_active", "0=0 357=1 362=0"}, {"ram", "0=8721 371=255"}}},
    // The same byte into the buffer's byte 0, with channel 1's receive half taking a byte from UART 0
    // (in loop-back) into byte 1, its word ready so that the acknowledge sequencer takes it at edges
    // 357 and 358, just as the I2C master's receive handshake sees its byte (357). While the
    // sequencer is busy the DMA keeps its select of a peripheral only for a handshake under way:
    // the I2C master's active line, up from the edge its handshake saw the byte, keeps it (up to
    // 363), so the handshake goes on at once, the sequencer takes its word as soon as
    // it is done with UART 0's (361, 362), and both bytes reach memory.
    {"the I2C master's receive handshake starting as the sequencer takes another channel's word",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cMaster}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc | kBytes}, {5, kI2cMaster, 1, 0x1D}, {10, kI2cMaster, 4, 0x01010101},
      {15, kI2cMaster, 0, 1}, {20, kI2cMaster, 5, 1}, {25, kI2cMaster, 6, (0x21 << 1) | 1},
      {30, kRx0 + 0x20, kPeriph, 0}, {31, kRx0 + 0x20, kAddr, kBuffer + 1}, {32, kRx0 + 0x20, kCount, 1},
      {33, kRx0 + 0x20, kControl, kRun | kInc | kBytes}, {35, kUart0, 2, 0x23}, {188, kUart0, 4, 0x5A},
      {230, kI2cMaster, 2, 1 | 1 << 3}}, 420,
     {{"rx_seq", "0=0 357=1 358=2 359=0 361=1 362=2 363=0"}, {"i2cm_rx_active", "0=0 357=1 362=0"},
      {"i2cm_rx_sel", "0=0 6=1 363=0"}, {"i2cm_step", "0=0 357=1 359=2 360=3 361=4 362=0"},
      {"ram", "0=8721 367=23057 377=23295"}, {"rx_count", "0=0 3=1 380=0"}}},
    // The same with the master disabled (control 0x1C from edge 357) just after the edge at which the
    // handshake saw the byte in the receive register (357): the handshake has started and goes on at
    // its pace, and the byte still reaches memory. Disabled one edge earlier (from 356), the handshake
    // sees a disabled master and never starts: the half keeps waiting.
    {"the I2C master disabled at the edge after its receive handshake saw the byte",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cMaster}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kI2cMaster, 1, 0x1D}, {10, kI2cMaster, 4, 0x01010101},
      {15, kI2cMaster, 0, 1}, {20, kI2cMaster, 5, 1}, {25, kI2cMaster, 6, (0x21 << 1) | 1},
      {230, kI2cMaster, 2, 1 | 1 << 3}, {355, kI2cMaster, 1, 0x1C}}, 400,
     {{"i2cm_control", "0=0 7=29 357=28"}, {"i2cm_step", "0=0 357=1 359=2 360=3 361=4 362=0"},
      {"i2cm_req", "0=0 360=1 362=0"}, {"i2cm_word", "0=0 362=255 363=0"}, {"ram", "0=8721 371=255"}}},
    {"the I2C master disabled as its receive handshake sees the byte",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cMaster}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kI2cMaster, 1, 0x1D}, {10, kI2cMaster, 4, 0x01010101},
      {15, kI2cMaster, 0, 1}, {20, kI2cMaster, 5, 1}, {25, kI2cMaster, 6, (0x21 << 1) | 1},
      {230, kI2cMaster, 2, 1 | 1 << 3}, {354, kI2cMaster, 1, 0x1C}}, 400,
     {{"i2cm_control", "0=0 7=29 356=28"}, {"i2cm_step", "0=0"}, {"i2cm_req", "0=0"}, {"i2cm_word", "0=0"},
      {"rx_count", "0=0 3=1"}, {"ram", "0=8721"}}},
    // The same, with a read of the I2C master's status register whose first access comes at 363,
    // while the handshake holds the word it took: the register port is back with the APB once the
    // word was read, so the read waits its one clock (ready low at 364 only) and the word still
    // reaches memory.
    {"a read of the I2C master while its receive handshake holds the word",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cMaster}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kI2cMaster, 1, 0x1D}, {10, kI2cMaster, 4, 0x01010101},
      {15, kI2cMaster, 0, 1}, {20, kI2cMaster, 5, 1}, {25, kI2cMaster, 6, (0x21 << 1) | 1},
      {230, kI2cMaster, 2, 1 | 1 << 3}, {363, kI2cMasterRead, 0, 0}}, 400,
     {{"i2cm_ready", "0=1 364=0 365=1"}, {"i2cm_word", "0=0 362=255 363=0"}, {"ram", "0=8721 371=255"}}},
    // The same with a soft reset (command 3) whose first access comes at 360, while the handshake
    // holds the word it took and waits for the acknowledge: the write lands at edge 362, the edge
    // at which the handshake sees the acknowledge, and the reset takes effect at the next edge (the
    // control register reads 0 from 363). The handshake, past the register port, goes on: the word
    // still reaches memory.
    {"a soft reset of the I2C master while its receive handshake waits for the acknowledge",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cMaster}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kI2cMaster, 1, 0x1D}, {10, kI2cMaster, 4, 0x01010101},
      {15, kI2cMaster, 0, 1}, {20, kI2cMaster, 5, 1}, {25, kI2cMaster, 6, (0x21 << 1) | 1},
      {230, kI2cMaster, 2, 1 | 1 << 3}, {360, kI2cMaster, 2, 3}}, 400,
     {{"i2cm_control", "0=0 7=29 363=0"}, {"i2cm_step", "0=0 357=1 359=2 360=3 361=4 362=0"},
      {"i2cm_ready", "0=1"}, {"i2cm_word", "0=0 362=255 363=0"}, {"ram", "0=8721 371=255"}}},
    // The same with the read's first access at 359, as the handshake takes the register port to read
    // the receive register: the read waits until the handshake has read the word and given the port
    // back (ready low from 360, up at 364), and the word still reaches memory. The handshake reads
    // the receive register once: the port's read word shows the byte for the one clock after that
    // read (edge 361), then 0 until the replayed read returns the status word with ready (364).
    {"a read of the I2C master as its receive handshake reads the word",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cMaster}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kI2cMaster, 1, 0x1D}, {10, kI2cMaster, 4, 0x01010101},
      {15, kI2cMaster, 0, 1}, {20, kI2cMaster, 5, 1}, {25, kI2cMaster, 6, (0x21 << 1) | 1},
      {230, kI2cMaster, 2, 1 | 1 << 3}, {359, kI2cMasterRead, 0, 0}}, 400,
     {{"i2cm_ready", "0=1 360=0 364=1"}, {"i2cm_rdata", "0=0 361=255 362=0 364=9258 365=0"},
      {"i2cm_word", "0=0 362=255 363=0"}, {"ram", "0=8721 371=255"}}},
    // The one byte from the I2C master with a write to UART 1 on the bus in the clock before the
    // handshake takes the master's register port (358): the handshake's access is a read of the
    // receive register whatever the bus last did, and the byte reaches memory.
    {"one byte received from the I2C master just after a write to another peripheral",
     {{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cMaster}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
      {4, kRx0, kControl, kRun | kInc}, {5, kI2cMaster, 1, 0x1D}, {10, kI2cMaster, 4, 0x01010101},
      {15, kI2cMaster, 0, 1}, {20, kI2cMaster, 5, 1}, {25, kI2cMaster, 6, (0x21 << 1) | 1},
      {230, kI2cMaster, 2, 1 | 1 << 3}, {357, kUart0 + 1, 7, 0}}, 400,
     {{"rx_count", "0=0 3=1 374=0"}, {"i2cm_word", "0=0 362=255 363=0"}, {"ram", "0=8721 371=255"}}},
    // A receive half from the I2C slave: a bus master writes the byte 0x3C to the slave's own address
    // 0x50. The handshake's request is up from edge 194, the acknowledge from edge 195, so the
    // handshake waits one edge with the word it took from the receive register (no longer on the
    // register port then); the word is on the DMA's side in the clocks after the two edges that see
    // the acknowledge, and the memory write follows.
    {"one byte received from the I2C slave into memory",
     then_slave_write({{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cSlave}, {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
                       {4, kRx0, kControl, kRun | kInc}, {5, kI2cSlave, 6, 0x50}, {10, kI2cSlave, 1, 0x2D}},
                      20, 0x50, 0x3C),
     260,
     {{"rx_count", "0=0 3=1 208=0"}, {"i2cs_req", "0=0 194=1 196=0"}, {"i2cs_ack", "0=0 195=1 197=0"},
      {"i2cs_word", "0=0 196=60 198=0"}, {"ram", "0=8721 205=60"}}},
    // The same with the half stopped at edge 193, while the handshake goes to ask for the acknowledge:
    // the half is inactive from 194, the request stays up while the word waits (edges 194 and 195)
    // and no acknowledge comes; the select is down after edge 195, and at edge 196 the handshake
    // drops its request and the word it holds and returns to its rest. Nothing reaches the DMA's
    // side or the memory.
    {"a receive half from the I2C slave stopped while the word waits for the acknowledge",
     with_write(then_slave_write({{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cSlave}, {2, kRx0, kAddr, kBuffer},
                                  {3, kRx0, kCount, 1}, {4, kRx0, kControl, kRun | kInc}, {5, kI2cSlave, 6, 0x50},
                                  {10, kI2cSlave, 1, 0x2D}},
                                 20, 0x50, 0x3C),
                {193, kRx0, kControl, kInc}),
     260,
     {{"rx_active", "0=0 5=1 194=0"}, {"i2cs_req", "0=0 194=1 196=0"}, {"i2cs_ack", "0=0"},
      {"i2cs_sel", "0=0 6=1 195=0"}, {"i2cs_step", "0=0 191=1 193=2 194=3 195=4 196=0"},
      {"i2cs_held", "0=0 195=60 196=0"}, {"i2cs_word", "0=0"}, {"ram", "0=8721"}}},
    // The same half stopped three edges earlier, at 190: the DMA's select of the slave is down after
    // edge 192, the edge at which the receive handshake takes the register port, so at edge 193 the
    // handshake goes back to its rest without reading the receive register, while the port, still
    // wanted before that edge, stays with it until 194. A read of the receive register whose first
    // access comes just after edge 193 finds the port taken: it waits, is replayed on the port, and
    // returns the byte, still there, with ready at edge 197.
    {"a read of the I2C slave as the receive handshake of its stopped half gives the port back",
     with_write(with_write(then_slave_write({{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cSlave}, {2, kRx0, kAddr, kBuffer},
                                             {3, kRx0, kCount, 1}, {4, kRx0, kControl, kRun | kInc},
                                             {5, kI2cSlave, 6, 0x50}, {10, kI2cSlave, 1, 0x2D}},
                                            20, 0x50, 0x3C),
                           {190, kRx0, kControl, kInc}),
                {193, kI2cSlaveRead, 8, 0}),
     260,
     {{"rx_active", "0=0 5=1 191=0"}, {"i2cs_sel", "0=0 6=1 192=0"}, {"i2cs_step", "0=0 191=1 193=0"},
      {"slave_port", "0=0 192=1 194=0"}, {"slave_ready", "0=1 194=0 197=1"}, {"slave_word", "0=0 197=60 198=0"},
      {"i2cs_req", "0=0"}, {"ram", "0=8721"}}},
    // The same byte with the debugger's freeze enabled (control bit 31) and raised for one clock,
    // before edge 190 to before 191, as the receive handshake asks for the register port (step 1
    // from edge 191): the DMA's select is down after edge 191 only, so the slave's step at edge 192
    // puts the handshake to rest, its ask for the port dropped with it. With the select back at edge
    // 193 the port stays with the bus: a read of the receive register whose first access comes just
    // after edge 193 waits its one clock as any read (ready at 195) and returns the byte. The
    // handshake does not start again (its activity took the DMA's receive condition down): the byte
    // waits for software and nothing reaches memory.
    {"a read of the I2C slave after its receive handshake lost its select for one clock",
     with_write(with_write(with_write(then_slave_write({{0, 0, 0, 0x80000004u}, {1, kRx0, kPeriph, kFromI2cSlave},
                                                        {2, kRx0, kAddr, kBuffer}, {3, kRx0, kCount, 1},
                                                        {4, kRx0, kControl, kRun | kInc}, {5, kI2cSlave, 6, 0x50},
                                                        {10, kI2cSlave, 1, 0x2D}},
                                                       20, 0x50, 0x3C),
                                      {190, kFreezeOn, 0, 0}),
                           {191, kFreezeOff, 0, 0}),
                {193, kI2cSlaveRead, 8, 0}),
     260,
     {{"i2cs_sel", "0=0 6=1 191=0 192=1"}, {"i2cs_step", "0=0 191=1 192=0"}, {"slave_port", "0=0"},
      {"slave_ready", "0=1 194=0 195=1"}, {"slave_word", "0=0 195=60 196=0"}, {"i2cs_rx_full", "0=0 190=1 194=0"},
      {"i2cs_req", "0=0"}, {"rx_count", "0=0 3=1"}, {"ram", "0=8721"}}},
    // The slave disabled by a write that lands at the edge its byte lands in the receive register
    // (190): the DMA's receive condition needs the slave enabled as it stands after that edge, so
    // the handshake stays at rest, the byte stays in the receive register and nothing reaches the
    // DMA's side or the memory.
    {"the I2C slave disabled at the edge its byte reaches the receive register",
     with_write(then_slave_write({{0, 0, 0, 4}, {1, kRx0, kPeriph, kFromI2cSlave}, {2, kRx0, kAddr, kBuffer},
                                  {3, kRx0, kCount, 1}, {4, kRx0, kControl, kRun | kInc}, {5, kI2cSlave, 6, 0x50},
                                  {10, kI2cSlave, 1, 0x2D}},
                                 20, 0x50, 0x3C),
                {188, kI2cSlave, 1, 0x2C}),
     260,
     {{"i2cs_en", "0=0 12=1 190=0"}, {"i2cs_rx_full", "0=0 190=1"}, {"i2cs_rx_ready", "0=0 190=1 191=0"},
      {"i2cs_step", "0=0"}, {"i2cs_req", "0=0"}, {"rx_count", "0=0 3=1"}, {"ram", "0=8721"}}},
};

using P = Vtestbench_amba_apb0_peripherals;

// Every byte of the state structs the peripherals' module class derives from (the DMA's included).
template <typename... S>
bool same_state_structs(const P& a, const P& r) {
    return ((std::memcmp(static_cast<const S*>(&a), static_cast<const S*>(&r), sizeof(S)) == 0) && ...);
}
bool same_peripheral_state(const P& a, const P& r) {
    return same_state_structs<Apb0State, UartState, SpiState, I2cMasterState, I2cSlaveState>(a, r);
}

// The buffer's 16 bytes in the data RAM: 0x11, 0x22, 0x33, 0x44 in its first word, each word after it
// 0x44 more in every byte.
void fill_buffer(SerialBench& m) {
    for (unsigned i = 0; i < 16; ++i)
        m.s->sim.ram_lane[i & 3][(kBuffer & 0x3FFFFF) / 4 + i / 4] =
            static_cast<CData>(0x11 * (1 + (i & 3)) + 0x44 * (i / 4));
}

TEST(DmaTiming, EdgeCasesChangeOnTheirClock) {
    for (const DmaCase& c : kCases) {
        SerialBench b;
        SerialBench full;
        full.s->runAllBlocks = true;
        auto both = [&](auto f) {
            f(b);
            f(full);
        };
        both([](SerialBench& m) {
            fill_buffer(m);
            m.uartWrite(0, 1, 1);  // divisor 1
            m.uartWrite(0, 2, 1);  // transmitter enabled
        });
        auto& a = b.apb;
        TimingTrace tr;
        tr.probe("count", [&] { return a.dma_tx[0].count; });
        tr.probe("next", [&] { return a.dma_tx[0].next_count; });
        tr.probe("active", [&] { return a.dma_tx[0].active; });
        tr.probe("switched", [&] { return a.dma_tx[0].switched; });
        tr.probe("flags", [&] { return a.dma_tx[0].flags; });
        tr.probe("line", [&] { return (a.irq_lines & 0x80) != 0; });
        tr.probe("hold", [&] { return a.uart[0].uart_tx_hold; });
        tr.probe("reads", [&] { return a.dma_mem_req; });
        tr.probe("write_be", [&] { return a.dma_wr_be; });
        tr.probe("ram3", [&] {
            const IData i = (kBuffer & 0x3FFFFF) / 4;
            return IData{b.s->sim.ram_lane[1][i]} | IData{b.s->sim.ram_lane[2][i]} << 8 |
                   IData{b.s->sim.ram_lane[3][i]} << 16;
        });
        tr.probe("rx_count", [&] { return a.dma_rx[0].count; });
        tr.probe("rx_next", [&] { return a.dma_rx[0].next_count; });
        tr.probe("error", [&] { return a.dma_tx[0].mem_error; });
        tr.probe("idle", [&] { return a.dma_idle; });
        tr.probe("tx2_count", [&] { return a.dma_tx[2].count; });
        tr.probe("rx_active", [&] { return a.dma_rx[0].active; });
        tr.probe("rx_seq", [&] { return a.dma_rx_seq_state; });  // the receive side's acknowledge sequencer
        tr.probe("uart_word", [&] { return a.uart_dma_rdata[0]; });
        tr.probe("spi_word", [&] { return a.spi_dma_rdata[0]; });
        tr.probe("spi_tx", [&] { return a.spi[0].spi_tx_data; });
        tr.probe("spi_control", [&] {  // SPI 0's control register, bits 1:0
            return IData{a.spi[0].spi_enable} | IData{a.spi[0].spi_slave_sel} << 1;
        });
        tr.probe("spi_tx_req", [&] { return a.spi_dma_tx_req & 1; });
        tr.probe("spi_tx_sel", [&] { return a.spi_dma_sel & 1; });  // the DMA's select of SPI 0's transmit side
        tr.probe("spi_tx_active", [&] { return a.spi_dma_tx_active & 1; });  // SPI 0's transmit handshake under way
        tr.probe("spi_ack", [&] { return a.spi_dma_rx_ack & 1; });
        tr.probe("spi_req", [&] { return a.spi_dma_rx_req & 1; });
        tr.probe("spi_rx_active", [&] { return a.spi_dma_rx_active & 1; });  // SPI 0's receive handshake under way
        tr.probe("spi_mosi", [&] { return b.top->spi_mosi & 1; });  // SPI 0's MOSI pin
        tr.probe("uart_rx_active", [&] { return a.uart_dma_rx_active & 1; });  // UART 0's receive handshake under way
        tr.probe("uart_tx_active", [&] { return a.uart_dma_tx_active & 1; });  // UART 0's transmit handshake under way
        tr.probe("spi_ready", [&] { return a.spi_pready_vec & 1; });
        tr.probe("spi_rdata", [&] { return a.spi_prdata_vec[0]; });
        tr.probe("ram_rx", [&] {  // the buffer's third word
            const IData i = (kBuffer & 0x3FFFFF) / 4 + 2;
            return IData{b.s->sim.ram_lane[0][i]} | IData{b.s->sim.ram_lane[1][i]} << 8 |
                   IData{b.s->sim.ram_lane[2][i]} << 16 | IData{b.s->sim.ram_lane[3][i]} << 24;
        });
        tr.probe("i2cm_tx", [&] { return a.i2cm.i2c_master_tx_data; });
        tr.probe("i2cm_control", [&] {  // the I2C master's control register, bits 4:0
            const I2cMasterRegs& m = a.i2cm;
            return IData{m.i2c_master_enable} | IData{m.i2c_master_addr10} << 1 | IData{m.i2c_master_count_down} << 2 |
                   IData{m.i2c_master_auto_ack} << 3 | IData{m.i2c_master_auto_stop} << 4;
        });
        tr.probe("i2cm_tx_req", [&] { return a.i2c_master_dma_tx_req & 1; });
        tr.probe("i2cm_select", [&] { return (a.dma_sel >> 5) & 1; });  // the DMA's select of the I2C master's transmit side
        tr.probe("i2cm_word", [&] { return a.i2c_master_dma_rdata; });
        tr.probe("i2cm_req", [&] { return a.i2c_master_dma_rx_req & 1; });
        tr.probe("i2cm_step", [&] { return a.i2cm.i2c_master_dma_rx_state; });  // the receive handshake's step
        tr.probe("i2cm_ack", [&] { return a.i2c_master_dma_rx_ack & 1; });
        tr.probe("i2cm_rx_active", [&] { return a.i2c_master_dma_rx_active & 1; });  // its receive handshake under way
        tr.probe("i2cm_rx_sel", [&] { return (a.dma_rx_sel >> 5) & 1; });  // the DMA's select of its receive side
        tr.probe("i2cm_ready", [&] { return a.i2c_master_pready_vec & 1; });
        tr.probe("i2cm_rdata", [&] { return static_cast<IData>(a.i2c_master_prdata_vec); });
        tr.probe("i2cs_word", [&] { return a.i2c_slave_dma_rdata; });
        tr.probe("i2cs_req", [&] { return a.i2c_slave_dma_rx_req & 1; });
        tr.probe("i2cs_ack", [&] { return (a.dma_rx_ack >> 6) & 1; });
        tr.probe("i2cs_sel", [&] { return (a.dma_rx_sel >> 6) & 1; });
        tr.probe("i2cs_step", [&] { return a.i2c_slave_dma_rx_state; });
        tr.probe("i2cs_held", [&] { return a.i2c_slave_dma_rx_word; });
        tr.probe("i2cs_en", [&] { return a.i2c_slave_en; });
        tr.probe("i2cs_rx_ready", [&] { return a.i2c_slave_dma_rx_ready; });  // a received byte not yet taken
        tr.probe("i2cs_rx_full", [&] { return a.i2c_slave_rx_full; });
        tr.probe("select", [&] { return (a.dma_sel >> 6) & 1; });  // the DMA's select of the I2C slave's transmit side
        tr.probe("i2cs_tx_req", [&] { return a.i2c_slave_dma_tx_req & 1; });
        tr.probe("i2cs_tx_active", [&] { return a.i2c_slave_dma_tx_active & 1; });  // its transmit handshake under way
        tr.probe("slave_tx", [&] { return a.i2c_slave_tx_data; });
        tr.probe("slave_word", [&] { return a.i2c_slave_prdata; });
        tr.probe("slave_ready", [&] { return a.i2c_slave_pready; });
        tr.probe("slave_port", [&] { return a.i2c_slave_port_state; });  // 0 the bus, 1 the receive, 2 the transmit handshake
        tr.probe("slave_irq_en", [&] { return a.i2c_slave_irq_en; });
        tr.probe("ram", [&] {
            const IData i = (kBuffer & 0x3FFFFF) / 4;
            return IData{b.s->sim.ram_lane[0][i]} | IData{b.s->sim.ram_lane[1][i]} << 8;
        });
        int edge = -1;
        int first_difference = -1;
        b.after_rise = [&] { tr.sample(++edge); };
        // The I2C slave's lines, once a case drives them: each the wired AND of the bus master's level
        // and the slave's output.
        bool slave_bus = false;
        CData slave_scl = 1, slave_sda = 1;
        auto drive_slave_bus = [&] {
            if (!slave_bus) return;
            both([&](SerialBench& m) {
                m.top->i2c_slave_scl_in = slave_scl & m.apb.i2c_slave_scl_out;
                m.top->i2c_slave_sda_in = slave_sda & m.apb.i2c_slave_sda_out;
            });
        };
        auto cycle = [&] {
            both([](SerialBench& m) { m.cycle(); });
            drive_slave_bus();
            if (first_difference < 0 && !same_peripheral_state(b.apb, full.apb)) first_difference = edge;
        };
        for (const DmaWrite& w : c.script) {
            while (edge + 1 < w.edge) cycle();
            if (w.half == kSlaveBus) {
                slave_bus = true;
                (w.index == 0 ? slave_scl : slave_sda) = static_cast<CData>(w.value);
                drive_slave_bus();
                continue;
            }
            if (w.half == kFreezeOn || w.half == kFreezeOff) {
                both([&](SerialBench& m) {
                    m.s->core.ocd_freeze = w.half == kFreezeOn;
                    vt_layer::invalidate(m.s->layer);  // set outside the pass
                });
                continue;
            }
            if (w.half >= kUart0 && w.half < kUart0 + 3) {
                both([&](SerialBench& m) { m.uartWrite(static_cast<int>(w.half - kUart0), w.index, w.value); });
                continue;
            }
            if (w.half == kI2cSlave) {
                both([&](SerialBench& m) { m.write(serial_test::kI2cSlaveBase + 4 * w.index, w.value); });
                continue;
            }
            if (w.half == kI2cSlaveRead) {
                both([&](SerialBench& m) { m.read(serial_test::kI2cSlaveBase + 4 * w.index); });
                continue;
            }
            if (w.half == kUart0Read) {
                both([&](SerialBench& m) { m.uartRead(0, w.index); });
                continue;
            }
            if (w.half == kSpi0Read) {
                both([&](SerialBench& m) { m.spiRead(0, w.index); });
                continue;
            }
            if (w.half == kI2cMasterRead) {
                both([&](SerialBench& m) { m.i2cRead(w.index); });
                continue;
            }
            if (w.half == kI2cMaster) {
                both([&](SerialBench& m) { m.i2cWrite(w.index, w.value); });
                continue;
            }
            if (w.half == kSpi0) {
                both([&](SerialBench& m) { m.spiWrite(0, w.index, w.value); });
                continue;
            }
            both([&](SerialBench& m) {
                m.apb.apb_paddr = kDma + w.half + 4 * w.index;
                m.apb.apb_pwrite = 1;
                m.apb.apb_pwdata = w.value;
                m.apb.dma_reg_strobe = 1;
                // Set outside the pass, where the bridge and the access strobes would set them: the
                // activity layer's records take them at their next tests.
                vt_layer::invalidate(m.s->layer);
                m.s->TOPp->eval();  // not a clock edge: the strobe seen by the next one
            });
            cycle();
        }
        while (edge + 1 < c.edges) cycle();
        b.after_rise = nullptr;
        for (const auto& [probe, want] : c.expect) EXPECT_EQ(tr.of(probe), want) << c.name << ": " << probe;
        EXPECT_EQ(first_difference, -1) << c.name << ": the peripherals' state differs from the full model's";
    }
}

// Two words to the I2C slave, both in the half's buffer before the slave is enabled (at edge 40), the
// debugger's freeze enabled (control bit 31); edges counted from the first DMA register write. The
// handshake takes the first word (the count steps to 1 at 44) and asks for the register port from
// 46, while a read of register 9 (from edge 46) holds it. The debugger freezes for one clock (raised
// after edge 47, lowered after 48): the half parks and resumes, and the DMA's select of the slave
// stays up throughout, since the handshake it follows still has the word: the port goes to the
// handshake at 50, after the read, and the word is in the transmit register at 52, where the port
// returns to the bus. A second read whose first access comes at 52 found the port with the
// handshake at its setup: it waits, is replayed, and is ready at 55. Run on two models driven
// alike, as the cases above.
TEST(DmaTiming, AFreezeWhileTheI2cSlavesTransmitHandshakeWaitsForThePortKeepsItsSelectAndWord) {
    SerialBench b;
    SerialBench full;
    full.s->runAllBlocks = true;
    auto both = [&](auto f) {
        f(b);
        f(full);
    };
    both(fill_buffer);
    auto& a = b.apb;
    TimingTrace tr;
    tr.probe("count", [&] { return a.dma_tx[0].count; });
    tr.probe("select", [&] { return (a.dma_sel >> 6) & 1; });
    tr.probe("slave_ready", [&] { return a.i2c_slave_pready; });
    tr.probe("port", [&] { return a.i2c_slave_port_state; });
    tr.probe("tx", [&] { return a.i2c_slave_tx_data; });
    // Each model counts its own edges (a read runs on one model, then on the other).
    int edge = -1, full_edge = -1;
    auto freeze = [](SerialBench& m, int e) {
        if (e == 47 || e == 48) {
            m.s->core.ocd_freeze = e == 47;
            vt_layer::invalidate(m.s->layer);  // set outside the pass
        }
    };
    b.after_rise = [&] {
        tr.sample(++edge);
        freeze(b, edge);
    };
    full.after_rise = [&] { freeze(full, ++full_edge); };
    int first_difference = -1;
    auto compare = [&] {
        if (first_difference < 0 && !same_peripheral_state(b.apb, full.apb)) first_difference = edge;
    };
    auto until = [&](int e) {
        while (edge + 1 < e) {
            both([](SerialBench& m) { m.cycle(); });
            compare();
        }
    };
    auto dma_write = [&](IData offset, IData value) {
        both([&](SerialBench& m) {
            m.apb.apb_paddr = kDma + offset;
            m.apb.apb_pwrite = 1;
            m.apb.apb_pwdata = value;
            m.apb.dma_reg_strobe = 1;
            vt_layer::invalidate(m.s->layer);  // set outside the pass
            m.s->TOPp->eval();  // not a clock edge: the strobe seen by the next one
            m.cycle();
        });
        compare();
    };
    auto slave = [&](bool write, unsigned index, IData value) {
        both([&](SerialBench& m) { m.transfer(serial_test::kI2cSlaveBase + 4 * index, write, value); });
        compare();
    };
    dma_write(0, 0x80000001u);
    dma_write(kTx0 + 4 * kPeriph, kToI2cSlave);
    dma_write(kTx0 + 4 * kAddr, kBuffer);
    dma_write(kTx0 + 4 * kCount, 2);
    dma_write(kTx0 + 4 * kControl, kRun | kInc);
    until(40);
    slave(true, 1, 1);  // enabled
    until(46);
    slave(false, 9, 0);
    until(51);
    slave(false, 9, 0);
    until(60);
    b.after_rise = nullptr;
    full.after_rise = nullptr;
    EXPECT_EQ(tr.of("count"), "0=0 3=2 44=1");
    EXPECT_EQ(tr.of("select"), "0=0 21=1");
    EXPECT_EQ(tr.of("slave_ready"), "0=1 47=0 48=1 52=0 55=1");
    EXPECT_EQ(tr.of("port"), "0=0 50=2 52=0");
    EXPECT_EQ(tr.of("tx"), "0=0 52=17");
    EXPECT_EQ(first_difference, -1) << "the peripherals' state differs from the full model's";
}

}  // namespace
