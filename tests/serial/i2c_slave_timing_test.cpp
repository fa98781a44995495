// The I2C slave's edge cases clock by clock, through the bridge: each case performs the register
// accesses of its script and drives the slave's line inputs at fixed edges, and states the edge
// (counted from the script's start, every edge of the bus transfers included) at which its
// registers, lines and interrupt request change. A master's SCL and SDA levels meet the slave's
// outputs on a wired-AND bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "apb/apb_bench.h"
#include "timing_trace.h"

namespace {

IData reg(unsigned index) { return kI2cSlaveBase + 4 * index; }
constexpr unsigned kStatus = 0, kControl = 1, kCommand = 2, kFilter = 3, kTiming = 4, kAddress = 6, kTx = 7,
                   kIrqEnable = 9;
constexpr int kScl = -1, kSda = -2;

struct Step {
    int edge;
    int index;   // a register access, or kScl / kSda: the master's level on that line set to `value`
    bool write;
    IData value;
};

// A master's byte `value` from `edge` onwards, eight edges a bit: SDA set while SCL is low, SCL
// high two edges later and low four edges after that; then its acknowledge clock: SDA released,
// SCL raised two edges later (the slave stretches it) and lowered twelve edges after that.
void master_byte(std::vector<Step>& s, int edge, unsigned value) {
    for (int i = 7; i >= 0; --i, edge += 8) {
        s.push_back({edge, kSda, false, (value >> i) & 1});
        s.push_back({edge + 2, kScl, false, 1});
        s.push_back({edge + 6, kScl, false, 0});
    }
    s.push_back({edge, kSda, false, 1});
    s.push_back({edge + 2, kScl, false, 1});
    s.push_back({edge + 14, kScl, false, 0});
}

// A master writing `address` (7-bit, direction write) and one data byte: START at edge 0, the
// address bits from edge 8, the data bits from edge 96; the acknowledge clocks' SCL lowered at 86
// and 174.
std::vector<Step> write_one_byte(unsigned address, unsigned data) {
    std::vector<Step> s = {{0, kSda, false, 0}, {4, kScl, false, 0}};
    master_byte(s, 8, address << 1);
    master_byte(s, 96, data);
    return s;
}

// A master addressing `address` (7-bit, direction read): START and the address byte as above.
std::vector<Step> read_address(unsigned address) {
    std::vector<Step> s = {{0, kSda, false, 0}, {4, kScl, false, 0}};
    master_byte(s, 8, (address << 1) | 1);
    return s;
}

// `s`, then a STOP: SDA low at `edge` while SCL is low, SCL high two edges later, SDA high four
// edges after that.
std::vector<Step> then_stop(std::vector<Step> s, int edge) {
    s.push_back({edge, kSda, false, 0});
    s.push_back({edge + 2, kScl, false, 1});
    s.push_back({edge + 6, kSda, false, 1});
    return s;
}

// The steps of `s` before `last`'s edge, then `last`.
std::vector<Step> cut_at(std::vector<Step> s, Step last) {
    s.erase(std::remove_if(s.begin(), s.end(), [&](const Step& x) { return x.edge >= last.edge; }), s.end());
    s.push_back(last);
    return s;
}

// `s` with `extra` among its steps, in edge order.
std::vector<Step> with_step(std::vector<Step> s, Step extra) {
    s.push_back(extra);
    std::stable_sort(s.begin(), s.end(), [](const Step& x, const Step& y) { return x.edge < y.edge; });
    return s;
}

struct SlaveCase {
    const char* name;
    std::vector<std::pair<unsigned, IData>> setup;
    std::vector<Step> script;
    int edges;
    TimingExpect expect;
};

const SlaveCase kCases[] = {
    // Command 4 empties the transmit register at the edge after the write's, the pending command
    // reads 0 one edge later.
    {"flush command", {{kTx, 0x5A}}, {{0, kCommand, true, 4}}, 8,
     {{"tx_empty", "0=0 3=1"}, {"tx", "0=90 3=0"}, {"cmd", "0=0 2=4 4=0"}}},
    // A START seen by the idle engine (SDA low at 0, seen at 3) ends a command, which clears the
    // command register at the next edge; a command written to take effect at that very edge (4) is
    // kept and runs: command 4 empties the transmit register at the edge after, and reads 0 one edge
    // later.
    {"command written as a START is seen", {{kTx, 0x5A}, {kControl, 1}}, {{0, kSda, false, 0}, {2, kCommand, true, 4}},
     10, {{"cmd", "0=0 4=4 6=0"}, {"tx", "0=90 5=0"}, {"tx_empty", "0=0 5=1"}}},
    // Enabled, with interrupt enable bit 1 and an empty transmit register: the request rises two
    // edges after the enable is written, and stays.
    {"transmit-empty interrupt", {{kControl, 1}}, {{0, kIrqEnable, true, 2}}, 8,
     {{"irq_en", "0=0 2=2"}, {"irq", "0=0 4=1"}}},
    // Filter length 3: a 2-clock glitch on SCL never reaches the engine; a level held 3 samples
    // does, at the fifth edge that sees the pin changed.
    {"filter length 3", {{kControl, 1}, {kFilter, 3}},
     {{0, kScl, false, 0}, {2, kScl, false, 1}, {10, kScl, false, 0}}, 20,
     {{"scl", "0=1 14=0"}}},
    // Length 4 (bit 2 of the field alone): a 3-clock glitch never reaches the engine; a held level
    // does, at the sixth edge that sees the pin changed.
    {"filter length 4", {{kControl, 1}, {kFilter, 4}},
     {{0, kScl, false, 0}, {3, kScl, false, 1}, {10, kScl, false, 0}}, 20,
     {{"scl", "0=1 15=0"}}},
    // The longest windows: length 9 lets an 8-clock glitch pass unseen; a low held 20 clocks is seen
    // at the tenth edge after the pin changed, and the rise after it as late. Lengths above 10 count
    // as 10: a 9-clock glitch is lost, a held level seen at the eleventh edge (here on SDA too).
    {"filter length 9", {{kControl, 1}, {kFilter, 9}},
     {{0, kScl, false, 0}, {8, kScl, false, 1}, {20, kScl, false, 0}, {40, kScl, false, 1}}, 60,
     {{"scl", "0=1 30=0 50=1"}}},
    {"filter length 10", {{kControl, 1}, {kFilter, 10}},
     {{0, kScl, false, 0}, {9, kScl, false, 1}, {20, kScl, false, 0}, {40, kScl, false, 1}}, 60,
     {{"scl", "0=1 31=0 51=1"}}},
    {"filter length 15 counts as 10", {{kControl, 1}, {kFilter, 15}},
     {{0, kSda, false, 0}, {9, kSda, false, 1}, {20, kSda, false, 0}, {40, kSda, false, 1}}, 60,
     {{"sda", "0=1 31=0 51=1"}}},
    // Disabling: the enable falls at the write's edge, the lines stay released.
    {"disable releases the lines", {{kControl, 1}}, {{0, kControl, true, 0}}, 6,
     {{"scl_o", "0=1"}, {"en", "0=1 2=0"}}},
    // Own address 0x50 with automatic address and data acknowledge, setup count 2, hold count 3.
    // The engine sees SCL low after the eighth address bit at 72 and pulls SCL low; hold count + 1
    // edges later (76) it pulls SDA low; setup count + 1 edges after that (79) it releases SCL.
    // The master's acknowledge clock is seen high from 82 and low at 88: SCL held again, and hold
    // count + 1 edges later (92) both lines are released for the data byte. After its eighth bit
    // (SCL seen low at 160) the same: SDA low at 164, SCL released at 167; the acknowledge clock
    // seen low at 176, both released at 180. The wait (status bit 5) shows for the one edge at
    // which the byte is in (160), none while its bits come in: the receive register is free.
    {"receive with setup 2, hold 3", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     write_one_byte(0x50, 0xC3), 184,
     {{"scl_o", "0=1 72=0 79=1 88=0 92=1 160=0 167=1 176=0 180=1"},
      {"sda_o", "0=1 76=0 92=1 164=0 180=1"}, {"rx", "0=0 162=195"}, {"wait", "0=0 160=1 161=0"}}},
    // A 10-bit own address 0x2A5 (control 0x6D) with the same counts: the header byte (0xF4, sent
    // where the address byte is above) and the low byte (0xA5, where the data byte is) are each
    // acknowledged with the address acknowledge's timing: SDA low hold count + 1 edges after SCL is
    // seen low, SCL released setup count + 1 edges after that.
    {"10-bit address with setup 2, hold 3", {{kAddress, 0x2A5}, {kTiming, 0x0302}, {kControl, 0x6D}},
     write_one_byte(0xF4 >> 1, 0xA5), 184,
     {{"scl_o", "0=1 72=0 79=1 88=0 92=1 160=0 167=1 176=0 180=1"},
      {"sda_o", "0=1 76=0 92=1 164=0 180=1"}}},
    // The same with the count limit (control 0x2F) and the counter at 5: the count that decides the
    // data byte's acknowledge is the one the push edge (161) finds. A count of 1 that takes effect at
    // the edge the byte's last bit comes in (160, written at 158) already counts: the byte is not
    // acknowledged, the slave releases SCL at its decision (164) with SDA never pulled. One edge
    // later (161) and the byte is acknowledged as above.
    {"count written to 1 as the byte comes in", {{kAddress, 0x50}, {kTiming, 0x0302}, {5, 5}, {kControl, 0x2F}},
     with_step(write_one_byte(0x50, 0xC3), {158, 5, true, 1}), 184,
     {{"count", "0=5 160=1 162=0"}, {"sda_o", "0=1 76=0 92=1"}, {"scl_o", "0=1 72=0 79=1 88=0 92=1 160=0 164=1"}}},
    {"count written to 1 at the byte's push", {{kAddress, 0x50}, {kTiming, 0x0302}, {5, 5}, {kControl, 0x2F}},
     with_step(write_one_byte(0x50, 0xC3), {159, 5, true, 1}), 184,
     {{"count", "0=5 161=1 162=0"}, {"sda_o", "0=1 76=0 92=1 164=0 180=1"},
      {"scl_o", "0=1 72=0 79=1 88=0 92=1 160=0 167=1 176=0 180=1"}}},
    // Command 5 written after that byte came in: the receive register is empty (and reads 0) at the
    // edge after the write's, the pending command reads 0 one edge later.
    {"receive flush command", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     with_step(write_one_byte(0x50, 0xC3), {190, kCommand, true, 5}), 200,
     {{"rx", "0=0 162=195 193=0"}, {"rx_full", "0=0 162=1 193=0"}, {"cmd", "0=0 192=5 194=0"}}},
    // Command 1 written by the very next bus transfer (pending from 196, two edges after the flush
    // cleared the register) stays pending: the flush's clear is over by then.
    {"command 1 right after a receive flush command", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     with_step(with_step(write_one_byte(0x50, 0xC3), {190, kCommand, true, 5}), {192, kCommand, true, 1}), 210,
     {{"rx", "0=0 162=195 193=0"}, {"cmd", "0=0 192=5 194=0 196=1"}}},
    // The same, with the master lowering SCL again right after the slave releases it (at 81): the
    // engine sees the address's acknowledge clock high at a single edge (82), which takes it into the
    // clock's high phase without a sample of SDA. With no sample the bit read back is 0, the slave's
    // own acknowledge level, so at the next edge (83, SCL low) the acknowledge counts as seen: SCL
    // held, both lines released hold count + 1 edges later (87), no error, and the data byte comes
    // in as above.
    {"acknowledge clock seen high at one edge", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     with_step(write_one_byte(0x50, 0xC3), {81, kScl, false, 0}), 184,
     {{"scl_o", "0=1 72=0 79=1 83=0 87=1 160=0 167=1 176=0 180=1"}, {"sda_o", "0=1 76=0 87=1 164=0 180=1"},
      {"err", "0=0"}, {"rx", "0=0 162=195"}}},
    // Counts 0: each held phase ends at the next edge, the received byte's acknowledge at once
    // with the push (161). The master's clocks are those above; its acknowledge clocks are seen
    // high earlier (77, 165) and low at the same edges.
    {"receive with setup 0, hold 0", {{kAddress, 0x50}, {kTiming, 0}, {kControl, 0x2D}},
     write_one_byte(0x50, 0xC3), 184,
     {{"scl_o", "0=1 72=0 74=1 88=0 89=1 160=0 162=1 176=0 177=1"},
      {"sda_o", "0=1 73=0 89=1 161=0 177=1"}, {"rx", "0=0 162=195"}}},
    // Without automatic data acknowledge (control 0x29), command 1 written during the data byte
    // (at 123, pending from 125): the byte in, the engine's decision at 164 still goes to its wait
    // for software's answer (SCL held, SDA released) and takes the pending command at the next edge
    // (165): SDA low there, one edge after the automatic acknowledge above (164), SCL released setup
    // count + 1 edges later (168), and the command register clear at 166.
    {"acknowledge command pending when the byte is in", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x29}},
     with_step(write_one_byte(0x50, 0xC3), {123, kCommand, true, 1}), 184,
     {{"cmd", "0=0 125=1 166=0"}, {"sda_o", "0=1 76=0 92=1 165=0 180=1"},
      {"scl_o", "0=1 72=0 79=1 88=0 92=1 160=0 168=1 176=0 180=1"}}},
    // Command 3 while the slave acknowledges its address (SDA pulled low from 76, as above): the
    // command register reads 3 from 82, and at the next edge (83) the reset releases SDA at the pin
    // together with the engine.
    {"reset command during the address acknowledge", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     cut_at(write_one_byte(0x50, 0xC3), {80, kCommand, true, 3}), 90,
     {{"cmd", "0=0 82=3 83=0"}, {"sda_o", "0=1 76=0 83=1"}, {"sda_out", "0=1 76=0 83=1"},
      {"scl_out", "0=1 72=0 79=1"}, {"en", "0=1 83=0"}}},
    // A general call (address 0) with setup 2, hold 3, the slave's own addresses off: the address
    // byte is decided at 76, the edge that finds the hold count run out, from the enables as they
    // stand before that edge. A control write that sets the general-call enable at 75 still gets
    // the byte acknowledged (SDA low at 76); one edge later (76) and the byte is not for the slave:
    // SCL released at 76, SDA never pulled.
    {"general call enabled the edge before the address decision", {{kTiming, 0x0302}, {kControl, 0x0D}},
     cut_at(write_one_byte(0x00, 0xC3), {73, kControl, true, 0x1D}), 90,
     {{"gc_en", "0=0 75=1"}, {"sda_o", "0=1 76=0"}, {"scl_o", "0=1 72=0 79=1"}}},
    {"general call enabled at the address decision", {{kTiming, 0x0302}, {kControl, 0x0D}},
     cut_at(write_one_byte(0x00, 0xC3), {74, kControl, true, 0x1D}), 90,
     {{"gc_en", "0=0 76=1"}, {"sda_o", "0=1"}, {"scl_o", "0=1 72=0 76=1"}}},
    // The addressed write above ended by a STOP (SDA high at 190, its pulse at 192): the end flag
    // (status bit 1) sets at 193, and with interrupt enable bit 0 the request rises one edge later.
    {"STOP after a received byte", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}, {kIrqEnable, 1}},
     then_stop(write_one_byte(0x50, 0xC3), 184), 200, {{"end", "0=0 193=1"}, {"irq", "0=0 194=1"}}},
    // The address matched (the acknowledge decided at 76, as above): with interrupt enable bit 4 the
    // request rises at 78 and holds until a status read (at 100) clears the match event (at 101).
    {"address match interrupt", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}, {kIrqEnable, 0x10}},
     cut_at(write_one_byte(0x50, 0xC3), {100, kStatus, false, 0}), 110, {{"irq", "0=0 78=1 102=0"}}},
    // A read of own address 0x50 with the transmit register empty (setup 2, hold 3): the address
    // acknowledged as above, the acknowledge clock seen low at 88 holds SCL, and with no byte to
    // send it stays held. The master raises SCL at 96 for the first data bit and waits. Command 1
    // written at 110 (pending from 112) is consumed (the register clear at 114) without releasing
    // SCL for a single edge: a released clock would be a clock pulse to the master.
    {"command 1 while the transmitter waits for its byte", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     with_step(with_step(read_address(0x50), {96, kScl, false, 1}), {110, kCommand, true, 1}), 130,
     {{"cmd", "0=0 112=1 114=0"}, {"scl_out", "0=1 72=0 79=1 88=0"}}},
    // The same wait (SDA still low from the address's acknowledge) answered by command 2 written at
    // 110 (pending from 112): the engine gives the transfer up at the next edge (113), where the wait
    // ends and both lines are released at the pins together; the command register clears at 114.
    {"command 2 while the transmitter waits for its byte", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     with_step(with_step(read_address(0x50), {96, kScl, false, 1}), {110, kCommand, true, 2}), 130,
     {{"cmd", "0=0 112=2 114=0"}, {"scl_out", "0=1 72=0 79=1 88=0 113=1"}, {"sda_out", "0=1 76=0 113=1"},
      {"wait", "0=0 92=1 113=0"}}},
    // The same wait answered by command 3 written at 110 (pending from 112): the reset at the next
    // edge (113) releases both lines at the pins together with the engine.
    {"reset command while the transmitter waits for its byte", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     with_step(with_step(read_address(0x50), {96, kScl, false, 1}), {110, kCommand, true, 3}), 130,
     {{"cmd", "0=0 112=3 113=0"}, {"scl_out", "0=1 72=0 79=1 88=0 113=1"}, {"sda_out", "0=1 76=0 113=1"},
      {"en", "0=1 113=0"}}},
    // The addressed write above broken off by a STOP after three bits of the data byte (SDA low at
    // 120, SCL high at 122, SDA high at 126, its pulse at 128): the end flag sets at 129 and the
    // error flag (status bit 0), from the engine's error at 129, one edge later. Command 3 that
    // takes effect at that edge (written at 127) leaves the error behind it: the error flag never
    // sets, the end flag is cleared with the rest.
    {"STOP in the middle of a received byte", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     then_stop(cut_at(write_one_byte(0x50, 0xC3), {120, kSda, false, 0}), 120), 150,
     {{"end", "0=0 129=1"}, {"err", "0=0 130=1"}}},
    {"reset command as a STOP breaks off a received byte", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     with_step(then_stop(cut_at(write_one_byte(0x50, 0xC3), {120, kSda, false, 0}), 120), {127, kCommand, true, 3}),
     150, {{"cmd", "0=0 129=3 130=0"}, {"en", "0=1 130=0"}, {"end", "0=0 129=1 130=0"}, {"err", "0=0"}}},
    // A START while idle (SDA low at 0, its pulse at 2) and a status read's clear (read at 2, its
    // strobe at 2) meet at edge 3: the START wins, status bit 13 sets there and holds until the next
    // status read (at 8) clears it at 9.
    {"START as a status read clears", {{kControl, 1}},
     {{0, kSda, false, 0}, {2, kStatus, false, 0}, {8, kStatus, false, 0}}, 14, {{"start_idle", "0=0 3=1 9=0"}}},
    // A START (SDA low at 0, seen by the engine at 3), then a STOP (SDA high at 6) with SCL pulled
    // low at the very next edge (7): the engine sees the STOP at 9, where SCL already reads low, and
    // the STOP wins: the engine is idle again from 9 (status bit 4 clear). An address byte clocked
    // after it without a new START (own address 0x50, from 16) is not taken: SDA never pulled.
    {"STOP with SCL low at once after it", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     [] {
         std::vector<Step> s = {{0, kSda, false, 0}, {6, kSda, false, 1}, {7, kScl, false, 0}};
         master_byte(s, 16, 0x50 << 1);
         return s;
     }(),
     120, {{"busy", "0=0 3=1 9=0"}, {"sda_o", "0=1"}, {"scl_o", "0=1"}}},
    // Addressed for a read with the transmit register empty: after the address's acknowledge clock
    // (seen low at 88) the slave holds SCL low and shows the wait (status bit 5) from 92, hold count
    // + 1 edges later. The byte written at 120 fills the register at 122; the engine takes it at 123,
    // where the wait ends (the register reads empty again at 124), and releases SCL setup count + 1
    // edges after that (126).
    {"transmit wait ends at the byte's load", {{kAddress, 0x50}, {kTiming, 0x0302}, {kControl, 0x2D}},
     with_step(read_address(0x50), {120, kTx, true, 0x96}), 160,
     {{"wait", "0=0 92=1 123=0"}, {"tx_empty", "0=1 122=0 124=1"}, {"scl_o", "0=1 72=0 79=1 88=0 126=1"}}},
};

TEST(I2cSlaveTiming, EdgeCasesChangeOnTheirClock) {
    for (const SlaveCase& c : kCases) {
        ApbBench b;
        b.top.i2c_slave_scl_in = 1;
        b.top.i2c_slave_sda_in = 1;
        for (const auto& [index, value] : c.setup) b.write(reg(index), value);
        b.edges(20);
        auto& a = b.apb0;
        TimingTrace tr;
        tr.probe("tx_empty", [&] { return a.i2c_slave_tx_empty; });
        tr.probe("tx", [&] { return a.i2c_slave_tx_data; });
        tr.probe("cmd", [&] { return a.i2c_slave_cmd; });
        tr.probe("irq_en", [&] { return a.i2c_slave_irq_en; });
        tr.probe("irq", [&] { return a.i2c_slave_irq; });
        tr.probe("scl", [&] { return a.i2c_slave_scl; });
        tr.probe("sda", [&] { return a.i2c_slave_sda; });
        tr.probe("scl_o", [&] { return a.i2c_slave_scl_o; });
        tr.probe("sda_o", [&] { return a.i2c_slave_sda_o; });
        tr.probe("sda_out", [&] { return a.i2c_slave_sda_out; });
        tr.probe("scl_out", [&] { return a.i2c_slave_scl_out; });
        tr.probe("rx", [&] { return a.i2c_slave_rx_data; });
        tr.probe("rx_full", [&] { return a.i2c_slave_rx_full; });  // status bit 3
        tr.probe("count", [&] { return a.i2c_slave_count; });
        tr.probe("en", [&] { return a.i2c_slave_en; });
        tr.probe("gc_en", [&] { return a.i2c_slave_gc_en; });
        tr.probe("start_idle", [&] { return a.i2c_slave_start_idle; });
        tr.probe("end", [&] { return a.i2c_slave_end; });
        tr.probe("err", [&] { return a.i2c_slave_err; });
        tr.probe("busy", [&] { return !(a.i2c_slave_state == 0 && a.i2c_slave_phase == 1); });  // status bit 4
        tr.probe("wait", [&] { return a.i2c_slave_wait_tx | a.i2c_slave_wait_rx | a.i2c_slave_wait_ack; });  // status bit 5
        // The bus: each line the wired AND of the master's level and the slave's output.
        CData master_scl = 1, master_sda = 1;
        auto bus = [&] {
            b.top.i2c_slave_scl_in = master_scl & a.i2c_slave_scl_out;
            b.top.i2c_slave_sda_in = master_sda & a.i2c_slave_sda_out;
            vt_layer::invalidate(b.s->layer);  // inputs set outside the pass
        };
        int edge = -1;
        b.after_edge = [&] {
            tr.sample(++edge);
            bus();
        };
        for (const Step& s : c.script) {
            while (edge + 1 < s.edge) b.edge();
            if (s.index == kScl || s.index == kSda) {
                (s.index == kScl ? master_scl : master_sda) = static_cast<CData>(s.value);
                bus();
            } else if (s.write) {
                b.write(reg(s.index), s.value);
            } else {
                b.read(reg(s.index));
            }
        }
        while (edge + 1 < c.edges) b.edge();
        b.after_edge = nullptr;
        for (const auto& [probe, want] : c.expect) EXPECT_EQ(tr.of(probe), want) << c.name << ": " << probe;
    }
}

}  // namespace
