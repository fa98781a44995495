// The SPI masters' and the I2C master's edge cases clock by clock: each case configures the block
// over the bus, performs the register accesses of its script and states the rising edge (counted
// from the script's start, every edge of the bus transfers included) at which the lines, status
// bits and flags change.
#include <functional>
#include <vector>

#include "serial_bench.h"
#include "timing_trace.h"

using serial_test::kI2cMasterBase;
using serial_test::kSpiBase;
using serial_test::SerialBench;

namespace {

struct BusStep {
    int edge;  // the access starts once this many edges have passed
    IData addr;
    bool write;
    IData value;
};

struct BusCase {
    const char* name;
    std::vector<std::pair<IData, IData>> setup;  // (address, value) written before the trace starts
    std::vector<BusStep> script;
    int edges;
    TimingExpect expect;
};

void run_cases(const std::vector<BusCase>& cases, const std::function<void(SerialBench&, TimingTrace&)>& probes) {
    for (const BusCase& c : cases) {
        SerialBench b;
        for (const auto& [addr, value] : c.setup) b.write(addr, value);
        TimingTrace tr;
        probes(b, tr);
        int edge = -1;
        b.after_rise = [&] { tr.sample(++edge); };
        for (const BusStep& s : c.script) {
            while (edge + 1 < s.edge) b.cycle();
            if (s.write) b.write(s.addr, s.value);
            else b.read(s.addr);
        }
        while (edge + 1 < c.edges) b.cycle();
        b.after_rise = nullptr;
        for (const auto& [probe, want] : c.expect) EXPECT_EQ(tr.of(probe), want) << c.name << ": " << probe;
    }
}

IData spi(unsigned index) { return kSpiBase[1] + 4 * index; }
IData spi0(unsigned index) { return kSpiBase[0] + 4 * index; }
constexpr unsigned kSpiStatus = 0, kSpiControl = 1, kSpiTx = 2, kSpiRx = 3, kSpiIrqEnable = 4;

TEST(SpiTiming, EdgeCasesChangeOnTheirClock) {
    const std::vector<BusCase> cases = {
        // Control 0x0209 (enable, loop-back, divider 2, 8 bits, mode 0, LSB first), TX 0xA5: SCK
        // with a period of 6 clocks, 1 0 1 0 0 1 0 1 on MOSI, the word back in RX with full and
        // done set at the end of the word.
        {"loop-back word at divider 2", {{spi(kSpiControl), 0x0209}}, {{0, spi(kSpiTx), true, 0xA5}}, 60,
         {{"sck", "0=0 6=1 9=0 12=1 15=0 18=1 21=0 24=1 27=0 30=1 33=0 36=1 39=0 42=1 45=0 48=1 51=0"},
          {"mosi", "0=0 3=1 9=0 15=1 21=0 33=1 39=0 45=1 52=0"},
          {"busy", "0=0 2=1 52=0"},
          {"full", "0=0 52=1"},
          {"rx", "0=0 52=165"}}},
        // Divider 0: two words written back to back go out one after the other; the second lands on
        // the unread first and sets the overrun. The transmit register is empty again as each word
        // starts, for the bus and for the DMA alike: the second word waits in it through the first.
        {"back-to-back words and the overrun", {{spi(kSpiControl), 0x0009}},
         {{0, spi(kSpiTx), true, 0x01}, {3, spi(kSpiTx), true, 0x02}}, 80,
         {{"busy", "0=0 2=1 38=0"}, {"full", "0=0 20=1"}, {"overrun", "0=0 38=1"}, {"rx", "0=0 20=1 38=2"},
          {"empty", "0=1 2=0 3=1 5=0 21=1"}, {"dma empty", "0=1 2=0 3=1 5=0 21=1"}}},
        // A read of RX clears only full; a read of status clears done and the overrun.
        {"reads clear their own bits", {{spi(kSpiControl), 0x0009}},
         {{0, spi(kSpiTx), true, 0x3C}, {40, spi(kSpiRx), false, 0}, {50, spi(kSpiStatus), false, 0}}, 60,
         {{"full", "0=0 20=1 41=0"}, {"done", "0=0 20=1 51=0"}}},
        // A read of RX whose access meets the edge that ends the second of two back-to-back words:
        // the second word still lands in RX and stays full, and it is no overrun.
        {"a read of RX as the next word ends", {{spi(kSpiControl), 0x0009}},
         {{0, spi(kSpiTx), true, 0x01}, {3, spi(kSpiTx), true, 0x02}, {37, spi(kSpiRx), false, 0}}, 60,
         {{"full", "0=0 20=1"}, {"overrun", "0=0"}, {"rx", "0=0 20=1 38=2"}}},
        // The same two words with the master disabled by a write that takes effect at the edge the
        // second word starts (20): the second word never goes out (full drops with the disable),
        // and enabled again (from edge 32) the master stays idle: SCK and MOSI keep still and no
        // word comes back.
        {"disabled as the next word starts", {{spi(kSpiControl), 0x0009}},
         {{0, spi(kSpiTx), true, 0x01}, {3, spi(kSpiTx), true, 0x02}, {18, spi(kSpiControl), true, 0x0008},
          {30, spi(kSpiControl), true, 0x0009}}, 80,
         {{"sck", "0=0 4=1 5=0 6=1 7=0 8=1 9=0 10=1 11=0 12=1 13=0 14=1 15=0 16=1 17=0 18=1 19=0"},
          {"mosi", "0=0 3=1 5=0"}, {"busy", "0=0 2=1 21=0"}, {"full", "0=0 20=1 21=0"}, {"rx", "0=0 20=1"}}},
        // The same two words with one interrupt source enabled at a time: SPI 1's line (bit 5 of the
        // reset mask) follows the empty transmit register, the full receive register and the overrun,
        // each two edges late (the source, then the line); the RX read clears full at 51, the status
        // read the overrun.
        {"the transmit-empty interrupt", {{spi(kSpiIrqEnable), 0x2}, {spi(kSpiControl), 0x0009}},
         {{0, spi(kSpiTx), true, 0x01}, {3, spi(kSpiTx), true, 0x02}}, 80,
         {{"irq 1", "0=0 1=32 4=0 5=32 7=0 23=32"}}},
        {"the receive-full interrupt", {{spi(kSpiIrqEnable), 0x4}, {spi(kSpiControl), 0x0009}},
         {{0, spi(kSpiTx), true, 0x01}, {3, spi(kSpiTx), true, 0x02}, {50, spi(kSpiRx), false, 0}}, 80,
         {{"irq 1", "0=0 22=32 53=0"}}},
        {"the overrun interrupt", {{spi(kSpiIrqEnable), 0x8}, {spi(kSpiControl), 0x0009}},
         {{0, spi(kSpiTx), true, 0x01}, {3, spi(kSpiTx), true, 0x02}, {50, spi(kSpiStatus), false, 0}}, 80,
         {{"irq 1", "0=0 40=32 53=0"}}},
        // SPI 0 in slave mode with its transmit-empty interrupt enabled: the line is up while the
        // slave's transmit register is empty and drops after a TX write fills it.
        {"the slave's transmit-empty interrupt", {{spi0(kSpiIrqEnable), 0x2}},
         {{0, spi0(kSpiControl), true, 0x3}, {10, spi0(kSpiTx), true, 0x5A}}, 30, {{"irq 0", "0=0 4=16 14=0"}}},
        // SPI 0's first slave enable after a reset (control 0x3), its select interrupt enabled: the
        // select (status bit 7) goes low two clocks after the enable takes effect, the select event
        // (status bit 6) follows one clock later, on the falling select and not before it, and the
        // interrupt line (bit 4 of the reset mask) two clocks after the event.
        {"SPI 0's select event after its first slave enable", {{spi0(kSpiIrqEnable), 0x10}},
         {{0, spi0(kSpiControl), true, 0x3}}, 20,
         {{"select", "0=1 4=0"}, {"select event", "0=0 5=1"}, {"irq 0", "0=0 7=16"}}},
    };
    run_cases(cases, [](SerialBench& b, TimingTrace& tr) {
        const SpiRegs& r0 = b.apb.spi[0];
        tr.probe("select", [&r0] { return r0.spi_slave_select_n; });
        tr.probe("select event", [&r0] { return r0.spi_slave_select_event; });
        tr.probe("irq 0", [&b] { return b.apb.spi_irq_lines[0]; });
        tr.probe("irq 1", [&b] { return b.apb.spi_irq_lines[1]; });
        const SpiRegs& r = b.apb.spi[1];
        tr.probe("sck", [&b] { return (b.top->spi_sck >> 1) & 1; });
        tr.probe("mosi", [&b] { return (b.top->spi_mosi >> 1) & 1; });
        tr.probe("busy", [&r] { return r.spi_busy; });
        tr.probe("done", [&r] { return r.spi_done; });
        tr.probe("full", [&r] { return r.spi_rx_full; });
        tr.probe("overrun", [&r] { return r.spi_rx_overrun; });
        tr.probe("rx", [&r] { return r.spi_rx_data; });
        tr.probe("empty", [&r] { return r.spi_tx_empty; });
        tr.probe("dma empty", [&r] { return r.spi_dma_tx_empty; });
    });
}

IData i2c(unsigned index) { return kI2cMasterBase + 4 * index; }
constexpr unsigned kI2cStatus = 0, kI2cControl = 1, kI2cCommand = 2, kI2cPrescale = 3, kI2cTiming = 4,
                   kI2cAddress = 6, kI2cTx = 7;

TEST(I2cMasterTiming, EdgeCasesChangeOnTheirClock) {
    const std::vector<BusCase> cases = {
        // Nothing starts before the bus is declared free; then the START: SDA falls while SCL is
        // high, SCL follows, the bus state goes from 1 to 2.
        {"START after the bus is declared free",
         {{i2c(kI2cControl), 1}, {i2c(kI2cTiming), 0x01010101}, {i2c(kI2cTx), 0x3C}, {i2c(kI2cAddress), 0xA0}},
         {{10, i2c(kI2cStatus), true, 1}}, 60,
         {{"sda", "0=1 13=0 27=1 41=0 57=1"}, {"scl", "0=1 19=0 29=1 35=0 45=1 51=0"}, {"bus", "0=0 12=1 16=2"}}},
        // Prescaler 2: the phase counter steps once every three clocks.
        {"prescaler 2", {{i2c(kI2cControl), 1}, {i2c(kI2cTiming), 0x03030303}, {i2c(kI2cPrescale), 2},
                         {i2c(kI2cStatus), 1}},
         {{0, i2c(kI2cAddress), true, 0xA0}}, 60,
         {{"sda", "0=1 3=0 47=1"}, {"scl", "0=1 19=0 59=1"}}},
        // Clearing the enable in the middle of a byte releases both lines one clock after the
        // register write takes effect.
        {"disable in the middle of a byte",
         {{i2c(kI2cControl), 1}, {i2c(kI2cTiming), 0x01010101}, {i2c(kI2cStatus), 1}},
         {{0, i2c(kI2cAddress), true, 0xA0}, {60, i2c(kI2cControl), true, 0}}, 80,
         {{"sda", "0=1 3=0 17=1 31=0 47=1"}, {"scl", "0=1 9=0 19=1 25=0 35=1 41=0 51=1 57=0 63=1"}}},
        // Command 2 (STOP) after the address's NACK: SDA rises while SCL is high, the bus state back
        // to 1 three clocks after SDA rises (filter off).
        {"STOP after a NACK",
         {{i2c(kI2cControl), 1}, {i2c(kI2cTiming), 0x01010101}, {i2c(kI2cStatus), 1}},
         {{0, i2c(kI2cAddress), true, 0xA0}, {300, i2c(kI2cCommand), true, 2}}, 340,
         {{"sda", "0=1 3=0 17=1 31=0 47=1 63=0 143=1 303=0 315=1"}, {"scl", "0=1 9=0 19=1 25=0 35=1 41=0 51=1 57=0 67=1 73=0 83=1 89=0 99=1 105=0 115=1 121=0 131=1 137=0 147=1 153=0 309=1"}, {"bus", "0=1 6=2 318=1"}}},
        // The same STOP with a timing write that makes the top field (bits 31:24, the length of the
        // STOP's last phase, before SDA rises) 5 instead of 1. Taking effect at edge 307, before that
        // phase starts (SCL released at edge 309), it lengthens the phase: SDA rises four clocks
        // later. Taking effect at edge 310, while the phase still waits to see SCL high (until edge
        // 312), it leaves the phase the length it was entered with: SDA rises at 315 as without it.
        {"a timing write before the STOP's last phase",
         {{i2c(kI2cControl), 1}, {i2c(kI2cTiming), 0x01010101}, {i2c(kI2cStatus), 1}},
         {{0, i2c(kI2cAddress), true, 0xA0}, {300, i2c(kI2cCommand), true, 2}, {305, i2c(kI2cTiming), true, 0x05010101}},
         340,
         {{"timing", "0=16843009 307=83951873"}, {"sda", "0=1 3=0 17=1 31=0 47=1 63=0 143=1 303=0 319=1"},
          {"bus", "0=1 6=2 322=1"}}},
        {"a timing write while the STOP waits for SCL high",
         {{i2c(kI2cControl), 1}, {i2c(kI2cTiming), 0x01010101}, {i2c(kI2cStatus), 1}},
         {{0, i2c(kI2cAddress), true, 0xA0}, {300, i2c(kI2cCommand), true, 2}, {308, i2c(kI2cTiming), true, 0x05010101}},
         340,
         {{"timing", "0=16843009 310=83951873"}, {"sda", "0=1 3=0 17=1 31=0 47=1 63=0 143=1 303=0 315=1"},
          {"bus", "0=1 6=2 318=1"}}},
        // An address written while the STOP goes out: after SDA rises (edge 320) the engine is idle
        // and keeps both lines released through the bus free time, the top timing field (here 6)
        // counted in ticks, before it starts again: SDA falls for the next START at edge 328, though
        // the bus reads as free from 323 on. The same again after that transfer's NACK, with the
        // STOP and the address written 300 edges later: every STOP, not only the first, is followed
        // by the whole free time (SDA up at 620, down at 628).
        {"bus free time between a STOP and the next START",
         {{i2c(kI2cControl), 1}, {i2c(kI2cTiming), 0x06010101}, {i2c(kI2cStatus), 1}},
         {{0, i2c(kI2cAddress), true, 0xA0}, {300, i2c(kI2cCommand), true, 2}, {304, i2c(kI2cAddress), true, 0xA0},
          {600, i2c(kI2cCommand), true, 2}, {604, i2c(kI2cAddress), true, 0xA0}},
         640,
         {{"sda", "0=1 3=0 27=1 41=0 57=1 73=0 153=1 303=0 320=1 328=0 352=1 366=0 382=1 398=0 478=1 603=0 620=1 628=0"},
          {"scl", "0=1 14=0 29=1 35=0 45=1 51=0 61=1 67=0 77=1 83=0 93=1 99=0 109=1 115=0 125=1 131=0 141=1 147=0 157=1 163=0 309=1 339=0 "
                  "354=1 360=0 370=1 376=0 386=1 392=0 402=1 408=0 418=1 424=0 434=1 440=0 450=1 456=0 466=1 472=0 482=1 488=0 609=1 639=0"},
          {"bus", "0=1 6=2 323=1 331=2 623=1 631=2"},
          {"state", "0=0 3=5 25=7 153=9 169=1 303=15 320=0 328=5 350=7 478=9 494=1 603=15 620=0 628=5"}}},
        // A new address written in the hold after the address's NACK: the repeated START (state 16)
        // releases SCL (edge 303, SDA is already released in the hold), pulls SDA low once SCL is seen
        // high and the top field has run (edge 309), and pulls SCL low two clocks later (edge 311): it
        // counts the field from its own SDA fall at once, where the first START, waiting to see SDA
        // low first, takes six (edges 3 to 9).
        {"repeated START after an address NACK",
         {{i2c(kI2cControl), 1}, {i2c(kI2cTiming), 0x01010101}, {i2c(kI2cStatus), 1}},
         {{0, i2c(kI2cAddress), true, 0xA0}, {300, i2c(kI2cAddress), true, 0xA2}}, 340,
         {{"sda", "0=1 3=0 17=1 31=0 47=1 63=0 143=1 309=0 319=1 333=0"},
          {"scl", "0=1 9=0 19=1 25=0 35=1 41=0 51=1 57=0 67=1 73=0 83=1 89=0 99=1 105=0 115=1 121=0 131=1 137=0 147=1 153=0 303=1 311=0 321=1 327=0 337=1"},
          {"state", "0=0 3=5 15=7 143=9 159=1 303=16 309=5 317=7"}}},
        // Control 3 (enable, 10-bit addressing), address 0x2A5: the first byte after the START is the
        // 10-bit header 11110, address bits 9:8 (1 0) and the write bit, 0xF4, MSB first; the looped-back
        // bus does not acknowledge it: the engine goes from the START (state 5) through the header
        // (6) and its acknowledge (8) to the address-NACK hold (1).
        {"10-bit header byte",
         {{i2c(kI2cControl), 3}, {i2c(kI2cTiming), 0x01010101}, {i2c(kI2cStatus), 1}},
         {{0, i2c(kI2cAddress), true, 0x2A5 << 1}}, 200,
         {{"sda", "0=1 3=0 17=1 79=0 95=1 111=0 143=1"},
          {"scl", "0=1 9=0 19=1 25=0 35=1 41=0 51=1 57=0 67=1 73=0 83=1 89=0 99=1 105=0 115=1 121=0 131=1 137=0 147=1 153=0"},
          {"state", "0=0 3=5 15=6 143=8 159=1"}}},
        // A soft reset (command 3) with a byte waiting in the transmit register: the register reads
        // empty from the reset's own edge, with the enable gone.
        {"soft reset with a byte waiting", {{i2c(kI2cControl), 1}, {i2c(kI2cTx), 0x3C}},
         {{10, i2c(kI2cCommand), true, 3}}, 20,
         {{"tx empty", "0=0 13=1"}, {"enable", "0=1 13=0"}}},
    };
    run_cases(cases, [](SerialBench& b, TimingTrace& tr) {
        const I2cMasterRegs& r = b.apb.i2cm;
        tr.probe("tx empty", [&r] { return r.i2c_master_tx_empty; });
        tr.probe("enable", [&r] { return r.i2c_master_enable; });
        tr.probe("sda", [&b] { return b.top->i2c_master_sda_out; });
        tr.probe("scl", [&b] { return b.top->i2c_master_scl_out; });
        tr.probe("bus", [&r] { return r.i2c_master_bus_state; });
        tr.probe("state", [&r] { return r.i2c_master_state; });
        tr.probe("timing", [&r] { return r.i2c_master_timing; });
    });
}

}  // namespace
