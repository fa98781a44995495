// The timers' edge cases clock by clock: each case configures a timer over the bus, then drives the
// timer's own access strobe with the register accesses of its script at fixed edges and states the
// edge at which each register or line changes, so that a change one clock early or late fails.
#include <gtest/gtest.h>

#include <vector>

#include "apb/apb_bench.h"
#include "timing_trace.h"

namespace {

struct Access {
    int edge;
    IData offset;
    bool write;
    IData data;
};

struct TimerCase {
    const char* name;
    int timer;  // 0, 1: 32-bit timers; 2, 3: 16-bit timers
    std::vector<std::pair<IData, IData>> setup;  // (offset, value) written over the bus first
    std::vector<Access> script;                  // accesses at their edges, on the strobe
    int freeze_from;                             // ocd_freeze raised before this edge (-1: never)
    int edges;
    TimingExpect expect;
    bool capture_pin = false;  // 16-bit timer 0's channel 0 input on pin 20, driven by the script
};

// A script entry at this offset sets the capture pin's level to its data instead of an access.
constexpr IData kPin = 0xFFFF;

constexpr IData kCtl = 0x00, kPeriod = 0x04, kPeriodBuf = 0x08, kPrescale = 0x0C, kPrescaleBuf = 0x10,
                kCount = 0x14, kIrqEn = 0x18, kStatus = 0x1C;

// Control words: enable 1, down 2, commands in bits 3:2, mode in bits 5:4, up/down 0x100, freeze 1 << 31.
constexpr IData kEn = 1, kDown = 2, kRestart = 1 << 2, kUpdate = 2 << 2, kSoftReset = 3 << 2, kCapture = 1 << 4,
                kCompare = 2 << 4, kMode3 = 3 << 4, kTrig1 = 1 << 6, kTrig2 = 2 << 6, kUpDown = 0x100,
                kFreeze = 0x80000000u;

const TimerCase kCases[] = {
    // Period 0, counting up, prescaler 0: the counter stays 0, a reload event at every edge from
    // the first tick on, the status set at every edge after it.
    {"period 0 wraps at every edge", 1, {}, {{0, kCtl, true, kEn}}, -1, 6,
     {{"count", "0=0"}, {"tick", "0=0 1=1"}, {"reload", "0=0 2=1"}, {"status", "0=0 3=1"}}},
    // Period 5, prescaler 0: 0-5 and the wrap, 6 clocks a cycle; the status rises with the wrap.
    {"period 5 prescaler 0", 1, {{kPeriod, 5}}, {{0, kCtl, true, kEn}}, -1, 16,
     {{"count", "0=0 2=1 3=2 4=3 5=4 6=5 7=0 8=1 9=2 10=3 11=4 12=5 13=0 14=1 15=2"},
      {"reload", "0=0 7=1 8=0 13=1 14=0"},
      {"status", "0=0 7=1"}}},
    // Prescaler 2: each value 3 clocks, the status one clock after reaching 5, two before the wrap.
    {"period 5 prescaler 2", 1, {{kPeriod, 5}, {kPrescale, 2}}, {{0, kCtl, true, kEn}}, -1, 22,
     {{"count", "0=0 4=1 7=2 10=3 13=4 16=5 19=0"}, {"status", "0=0 17=1"}, {"reload", "0=0 19=1 20=0"}}},
    // Counting down from a restart with a pending period buffer: the counter starts at the buffered
    // value and the buffer moves into the period at the next edge (the restart's reload event).
    {"down from a restart with a pending buffer", 1, {{kPeriod, 3}, {kPeriodBuf, 6}},
     {{0, kCtl, true, kEn | kDown | kRestart}}, -1, 10,
     {{"count", "0=0 1=6 3=5 4=4 5=3 6=2 7=1 8=0 9=6"},
      {"period", "0=3 2=6"},
      {"ppend", "0=1 2=0"},
      {"reload", "0=0 1=1 2=0 9=1"}}},
    // A restart while disabled still loads the counter (here the pending buffer, counting down) and
    // takes the buffer over; the counter then holds until the enable and counts on from there.
    {"restart while disabled", 1, {{kPeriod, 3}, {kPeriodBuf, 6}},
     {{0, kCtl, true, kDown | kRestart}, {4, kCtl, true, kEn | kDown}}, -1, 13,
     {{"count", "0=0 1=6 6=5 7=4 8=3 9=2 10=1 11=0 12=6"},
      {"period", "0=3 2=6"},
      {"ppend", "0=1 2=0"},
      {"reload", "0=0 1=1 2=0 12=1"}}},
    // The down bit written while counting, without a restart: the counter turns from the count it
    // has, and the status rises after 0, the new end value, not after the period.
    {"down bit written while counting up", 1, {{kPeriod, 5}}, {{0, kCtl, true, kEn}, {4, kCtl, true, kEn | kDown}}, -1, 14,
     {{"count", "0=0 2=1 3=2 4=3 5=2 6=1 7=0 8=5 9=4 10=3 11=2 12=1 13=0"}, {"dir", "0=0 5=1"}, {"status", "0=0 8=1"}}},
    // A restart into counting down while counting up: the direction turns at the restart's edge,
    // so the reloaded period at the next edge is no end value and sets no status.
    {"restart from up into down", 1, {{kPeriod, 5}},
     {{0, kCtl, true, kEn}, {3, kCtl, true, kEn | kDown | kRestart}}, -1, 10,
     {{"count", "0=0 2=1 3=2 4=5 6=4 7=3 8=2 9=1"}, {"status", "0=0"}}},
    // A restart in the middle of a prescaler's division starts the division again: with prescaler 2
    // the tick due at the restart's edge is dropped, and the next comes three clocks after that
    // edge, as after the enable's, so the count of 1 follows at the fourth.
    {"restart within a division", 1, {{kPeriod, 9}, {kPrescale, 2}},
     {{0, kCtl, true, kEn}, {5, kCtl, true, kEn | kRestart}}, -1, 16,
     {{"count", "0=0 4=1 6=0 10=1 13=2"}, {"tick", "0=0 3=1 4=0 9=1 10=0 12=1 13=0 15=1"}}},
    // The period buffer written while counting: taken over at the wrap's reload event, so the next
    // cycle already ends at the new period.
    {"period buffer taken over at the wrap", 1, {{kPeriod, 2}},
     {{0, kCtl, true, kEn}, {2, kPeriodBuf, true, 4}}, -1, 14,
     {{"count", "0=0 2=1 3=2 4=0 5=1 6=2 7=3 8=4 9=0 10=1 11=2 12=3 13=4"},
      {"period", "0=2 5=4"},
      {"ppend", "0=0 2=1 5=0"}}},
    // The prescaler buffer: the new division starts after the wrap.
    {"prescaler buffer taken over at the wrap", 1, {{kPeriod, 1}},
     {{0, kCtl, true, kEn}, {1, kPrescaleBuf, true, 1}}, -1, 12,
     {{"count", "0=0 2=1 3=0 4=1 5=0 7=1 9=0 11=1"}, {"prescale", "0=0 4=1"}, {"spend", "0=0 1=1 4=0"}}},
    // The update command takes both buffers over at the next edge, without a wrap.
    {"update command takes the buffers", 1, {{kPeriod, 9}, {kPeriodBuf, 7}, {kPrescaleBuf, 3}},
     {{0, kCtl, true, kUpdate}}, -1, 4,
     {{"period", "0=9 1=7"}, {"prescale", "0=0 1=3"}, {"ppend", "0=1 1=0"}, {"spend", "0=1 1=0"}}},
    // A prescaler buffer write in the clock of a takeover wins over the takeover's clear: the new value waits
    // for the next update command.
    {"buffer written at the update's takeover", 1, {{kPeriod, 9}, {kPeriodBuf, 7}, {kPrescaleBuf, 3}},
     {{0, kCtl, true, kUpdate}, {1, kPrescaleBuf, true, 5}, {3, kCtl, true, kUpdate}}, -1, 6,
     {{"period", "0=9 1=7"}, {"prescale", "0=0 1=3 4=5"}, {"ppend", "0=1 1=0"}, {"spend", "0=1 4=0"}}},
    // The same for the period buffer: the value written in the takeover's clock stays pending and
    // readable, and the next update command moves it into the period.
    {"period buffer written at the update's takeover", 1, {{kPeriod, 9}, {kPeriodBuf, 7}},
     {{0, kCtl, true, kUpdate}, {1, kPeriodBuf, true, 5}, {3, kCtl, true, kUpdate}}, -1, 6,
     {{"period", "0=9 1=7 4=5"}, {"pbuf", "0=7 1=5"}, {"ppend", "0=1 4=0"}}},
    // A counter write in the clock of the wrap wins, and no reload event follows.
    {"counter write at the wrap", 1, {{kPeriod, 3}},
     {{0, kCtl, true, kEn}, {5, kCount, true, 9}}, -1, 9,
     {{"count", "0=0 2=1 3=2 4=3 5=9 6=10 7=11 8=12"}, {"reload", "0=0"}}},
    // Command 3 with the enable: enabled for one clock, then every register at its reset value
    // again, the interrupt-line mask included.
    {"soft reset with the enable", 1, {{kPeriod, 4}, {0x20, 0x8}},
     {{0, kCtl, true, kEn | kSoftReset}}, -1, 4,
     {{"en", "0=1 1=0"}, {"period", "0=4 1=0"}, {"mask", "0=4 1=256"}}},
    // A read of the status in the clock a new end value is reached keeps it set; a later read
    // clears it at its edge.
    {"status read at a new end value", 1, {{kPeriod, 2}},
     {{0, kCtl, true, kEn}, {4, kStatus, false, 0}, {6, kStatus, false, 0}}, -1, 9,
     {{"count", "0=0 2=1 3=2 4=0 5=1 6=2 7=0 8=1"}, {"status", "0=0 4=1 6=0 7=1"}, {"prdata", "0=0 6=1 7=0"}}},
    // A write of 1 to the status in that clock clears it.
    {"status write at a new end value", 1, {{kPeriod, 2}},
     {{0, kCtl, true, kEn}, {4, kStatus, true, 1}}, -1, 8,
     {{"status", "0=0 7=1"}}},
    // A write with bit 0 clear leaves the status and its interrupt flag set, whatever the other bits.
    {"status write without bit 0", 1, {{kPeriod, 2}, {kIrqEn, 1}},
     {{0, kCtl, true, kEn}, {6, kStatus, true, 0xFFFFFFFE}}, -1, 9,
     {{"status", "0=0 4=1"}, {"flag", "0=0 4=1"}}},
    // Disabling clears the status without a read.
    {"disable clears the status", 1, {{kPeriod, 0}},
     {{0, kCtl, true, kEn}, {5, kCtl, true, 0}}, -1, 8,
     {{"status", "0=0 3=1 6=0"}, {"count", "0=0"}, {"en", "0=1 5=0"}}},
    // The interrupt: flag with the status, the request one clock later, the line one after that.
    {"interrupt flag, request and line", 1, {{kPeriod, 2}, {kIrqEn, 1}},
     {{0, kCtl, true, kEn}, {8, kStatus, true, 1}}, -1, 12,
     {{"status", "0=0 4=1 8=0 10=1"}, {"flag", "0=0 4=1 8=0 10=1"}, {"request", "0=0 5=1 9=0 11=1"},
      {"line", "0=0 6=1 10=0"}}},
    // Without the interrupt enable the status rises and stays, but neither the flag nor the
    // request nor the line ever follows it.
    {"status without the interrupt enable", 1, {{kPeriod, 2}},
     {{0, kCtl, true, kEn}}, -1, 12,
     {{"status", "0=0 4=1"}, {"flag", "0=0"}, {"request", "0=0"}, {"line", "0=0"}}},
    // Centre-aligned with period 4: 0 1 2 3 4 3 2 1 0 1; the status after reaching 4 and 0, the
    // reload event at the turn at 0.
    {"centre-aligned period 4", 0, {{kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kUpDown | kRestart}}, -1, 14,
     {{"count", "0=0 3=1 4=2 5=3 6=4 7=3 8=2 9=1 10=0 11=1 12=2 13=3"},
      {"dir", "0=0 7=1 11=0"},
      {"reload", "0=0 1=1 2=0 11=1 12=0"},
      {"status", "0=0 7=1"}}},
    // A restart while centre-aligned counting goes down: the counter starts again at 0 counting up,
    // so that 0 is no turn: no reload event and no status until the counter reaches the period.
    {"centre-aligned restart while counting down", 0, {{kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kUpDown | kRestart}, {8, kStatus, true, 1},
      {9, kCtl, true, kEn | kCompare | kUpDown | kRestart}}, -1, 18,
     {{"count", "0=0 3=1 4=2 5=3 6=4 7=3 8=2 9=1 10=0 12=1 13=2 14=3 15=4 16=3 17=2"},
      {"dir", "0=0 7=1 10=0 16=1"},
      {"reload", "0=0 1=1 2=0 10=1 11=0"},
      {"status", "0=0 7=1 8=0 16=1"}}},
    // The down bit does not steer a centre-aligned restart: the counter starts at 0 counting up,
    // as without it.
    {"centre-aligned restart with the down bit", 0, {{kPeriod, 4}},
     {{0, kCtl, true, kEn | kDown | kCompare | kUpDown | kRestart}}, -1, 14,
     {{"count", "0=0 3=1 4=2 5=3 6=4 7=3 8=2 9=1 10=0 11=1 12=2 13=3"},
      {"dir", "0=0 7=1 11=0"},
      {"status", "0=0 7=1"}}},
    // A period of 0 written while centre-aligned counting goes down from 3: the counter counts on
    // down to 0 and only there turns as at period 0, with a reload event at every tick.
    {"centre-aligned period 0 written while counting down", 0, {{kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kUpDown | kRestart}, {7, kPeriod, true, 0}}, -1, 14,
     {{"count", "0=0 3=1 4=2 5=3 6=4 7=3 8=2 9=1 10=0"}, {"dir", "0=0 7=1 11=0 12=1 13=0"}, {"period", "0=4 7=0"}}},
    // Written while counting up from 2, the period of 0 is no turn: the counter counts on upwards.
    {"centre-aligned period 0 written while counting up", 0, {{kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kUpDown | kRestart}, {4, kPeriod, true, 0}}, -1, 10,
     {{"count", "0=0 3=1 4=2 5=3 6=4 7=5 8=6 9=7"}, {"dir", "0=0"}, {"reload", "0=0 1=1 2=0"}}},
    // Centre-aligned with period 0: 0 is both turns, so the counter stays at 0 and every tick turns
    // the direction with a reload event, the status set from the first tick on.
    {"centre-aligned period 0", 0, {},
     {{0, kCtl, true, kEn | kCompare | kUpDown | kRestart}}, -1, 8,
     {{"count", "0=0"}, {"dir", "0=0 3=1 4=0 5=1 6=0 7=1"}, {"reload", "0=0 1=1 2=0 3=1"}, {"status", "0=0 4=1"}}},
    // Freeze with the freeze bit: a tick already produced still steps once, then the count holds.
    {"freeze stops the prescaler", 1, {{kPeriod, 100}},
     {{0, kCtl, true, kEn | kFreeze}}, 4, 8,
     {{"count", "0=0 2=1 3=2 4=3"}, {"tick", "0=0 1=1 4=0"}}},
    // The 16-bit timers: the same rules at the other width (16-bit timer 0's line is 10).
    {"16-bit timer 0 wraps and interrupts", 2, {{kPeriod, 1}, {kIrqEn, 1}},
     {{0, kCtl, true, kEn}}, -1, 8,
     {{"count", "0=0 2=1 3=0 4=1 5=0 6=1 7=0"}, {"status", "0=0 3=1"}, {"line", "0=0 5=1"}}},
    {"16-bit counter wraps at 2^16", 3, {{kPeriod, 0xFFFF}},
     {{0, kCount, true, 0xFFFE}, {1, kCtl, true, kEn}}, -1, 6,
     {{"count", "0=65534 3=65535 4=0 5=1"}, {"reload", "0=0 4=1 5=0"}}},

    // The channels. Capture on rising edges: A takes the count of the capture edge (three clocks
    // of synchroniser and edge detection after the pin), the channel status with it; a second
    // edge goes into B. The channel's interrupt is off, so the line stays low.
    {"capture into A, then B", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {14, kPin, false, 0}, {20, kPin, false, 1}}, -1, 28,
     {{"a", "0=0 13=11"}, {"b", "0=0 23=21"}, {"bpend", "0=0 23=1"}, {"chstat", "0=0 13=1"}, {"line", "0=0"}}, true},
    // With the channel's interrupt enabled (offset 0x18, bit 2) its flag rises with the status at the
    // capture's edge, the line two clocks later; both stay until a status read clears them at its edge.
    {"capture with the channel's interrupt", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}, {kIrqEn, 4}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {18, kStatus, false, 0}}, -1, 24,
     {{"a", "0=0 13=11"}, {"chstat", "0=0 13=1 18=0"}, {"chflag", "0=0 13=1 18=0"}, {"line", "0=0 15=1 20=0"}}, true},
    // A captured channel's status, not read, clears at the edge after the channel is switched off,
    // and at the edge after the timer leaves capture mode for mode 0 (still enabled, the channel on).
    {"channel off clears its status", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {16, 0x2C, true, 0}}, -1, 20,
     {{"a", "0=0 13=11"}, {"chstat", "0=0 13=1 17=0"}}, true},
    {"mode 0 clears the channel status", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {16, kCtl, true, kEn}}, -1, 20,
     {{"a", "0=0 13=11"}, {"chstat", "0=0 13=1 17=0"}}, true},
    // Reading A of a full queue: at the next edge B moves into A and its pending flag clears.
    {"reading A of a full queue", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {14, kPin, false, 0}, {20, kPin, false, 1},
      {26, 0x30, false, 0}}, -1, 30,
     {{"a", "0=0 13=11 27=21"}, {"bpend", "0=0 23=1 27=0"}}, true},
    // A written at the edge of a capture into a free A wins over the capture, and A counts as
    // taken; A written at the edge B moves into a freed A wins too, and B's count is dropped.
    {"A written at the edge of a capture", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {13, 0x30, true, 0x1234}, {14, kPin, false, 0},
      {20, kPin, false, 1}}, -1, 28,
     {{"a", "0=0 13=4660"}, {"b", "0=0 23=21"}, {"bpend", "0=0 23=1"}, {"chstat", "0=0 13=1"}}, true},
    {"A written at the edge B moves into A", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {14, kPin, false, 0}, {20, kPin, false, 1},
      {26, 0x30, false, 0}, {27, 0x30, true, 0x1234}}, -1, 30,
     {{"a", "0=0 13=11 27=4660"}, {"bpend", "0=0 23=1 27=0"}}, true},
    // B written at the edge a second capture goes into B wins over the capture, and B counts as pending.
    {"B written at the edge of a capture into B", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {14, kPin, false, 0}, {20, kPin, false, 1},
      {23, 0x34, true, 0x1234}}, -1, 28,
     {{"a", "0=0 13=11"}, {"b", "0=0 23=4660"}, {"bpend", "0=0 23=1"}}, true},
    // Reading A of a queue of one count at the edge a second capture goes into B: the read frees A
    // all the same, so at the next edge B moves into A and its pending flag clears.
    {"reading A at the edge of a capture into B", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {14, kPin, false, 0}, {20, kPin, false, 1},
      {23, 0x30, false, 0}}, -1, 28,
     {{"a", "0=0 13=11 24=21"}, {"b", "0=0 23=21"}, {"bpend", "0=0 23=1 24=0"}}, true},
    // A capture edge in the clock after A of a full queue is read: the new count goes into the
    // freed A, B's count is dropped with its pending flag, and the overcapture status rises.
    {"capture edge in the clock after A of a full queue is read", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {14, kPin, false, 0}, {20, kPin, false, 1},
      {24, kPin, false, 0}, {28, kPin, false, 1}, {30, 0x30, false, 0}}, -1, 34,
     {{"a", "0=0 13=11 31=29"}, {"b", "0=0 23=21"}, {"bpend", "0=0 23=1 31=0"}, {"ovc", "0=0 31=1"}}, true},
    // Reading A of a queue of one count: A keeps the count and is free again, so the next capture
    // edge goes into A, not B.
    {"reading A of a queue of one", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {14, kPin, false, 0}, {16, 0x30, false, 0},
      {20, kPin, false, 1}}, -1, 28,
     {{"a", "0=0 13=11 23=21"}, {"b", "0=0"}, {"bpend", "0=0"}}, true},
    // Trigger mode 1 with period 3: the counter runs past the period; a rising edge captures the
    // count of its capture edge and restarts the counter at that same edge (the prescaler with it),
    // and the counter status is set.
    {"trigger mode 1 restarts the counter", 2, {{0x2C, 1}, {kPeriod, 3}},
     {{0, kCtl, true, kEn | kCapture | kTrig1}, {10, kPin, false, 1}}, -1, 18,
     {{"count", "0=0 2=1 3=2 4=3 5=4 6=5 7=6 8=7 9=8 10=9 11=10 12=11 13=0 15=1 16=2 17=3"},
      {"a", "0=0 13=11"}, {"status", "0=0 13=1"}}, true},
    // The same with prescaler 2 and the rising edge one clock later, one clock into a division:
    // the trigger's edge starts the division again, so the next tick comes three clocks after it.
    {"trigger mode 1 restarts the prescaler", 2, {{0x2C, 1}, {kPeriod, 3}, {kPrescale, 2}},
     {{0, kCtl, true, kEn | kCapture | kTrig1}, {11, kPin, false, 1}}, -1, 22,
     {{"count", "0=0 4=1 7=2 10=3 13=4 14=0 18=1 21=2"},
      {"tick", "0=0 3=1 4=0 6=1 7=0 9=1 10=0 12=1 13=0 17=1 18=0 20=1 21=0"}}, true},
    // Leaving capture mode at the trigger's edge ends the trigger there: the restart happens once,
    // and the prescaler, reset with it, ticks at the next edge, so mode 0 counts on one clock later.
    {"leaving capture mode at the trigger's edge", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture | kTrig1}, {10, kPin, false, 1}, {13, kCtl, true, kEn}}, -1, 18,
     {{"count", "0=0 2=1 3=2 4=3 5=4 6=5 7=6 8=7 9=8 10=9 11=10 12=11 13=0 15=1 16=2 17=3"},
      {"tick", "0=0 1=1 13=0 14=1"}}, true},
    // With the interrupt enabled there, the interrupt flag follows the status one clock later.
    {"trigger mode 1 interrupt flag", 2, {{0x2C, 1}, {kPeriod, 3}, {kIrqEn, 1}},
     {{0, kCtl, true, kEn | kCapture | kTrig1}, {10, kPin, false, 1}}, -1, 18,
     {{"status", "0=0 13=1"}, {"flag", "0=0 14=1"}}, true},
    // Without the interrupt enable the trigger's status stays set and no flag or line follows.
    {"trigger mode 1 status without the interrupt enable", 2, {{0x2C, 1}, {kPeriod, 3}},
     {{0, kCtl, true, kEn | kCapture | kTrig1}, {10, kPin, false, 1}}, -1, 18,
     {{"status", "0=0 13=1"}, {"flag", "0=0"}, {"line", "0=0"}}, true},
    // Without a trigger edge the counter of trigger mode 1 runs on past the period to its wrap at
    // 2^16, which sets the counter status one clock after the count of 0 (no reload event there),
    // and the interrupt flag one clock after the status.
    {"trigger mode 1 wrap at 2^16 sets the status", 2, {{kPeriod, 3}, {kIrqEn, 1}},
     {{0, kCount, true, 0xFFFE}, {1, kCtl, true, kEn | kCapture | kTrig1}}, -1, 8,
     {{"count", "0=65534 3=65535 4=0 5=1 6=2 7=3"}, {"reload", "0=0"}, {"status", "0=0 5=1"}, {"flag", "0=0 6=1"}}},
    // Trigger mode 2: the rising edge restarts the counter as in mode 1, the falling edge captures
    // the count, the pulse's length in ticks.
    {"trigger mode 2 restarts at the rise and captures at the fall", 2, {{0x2C, 1}, {kPeriod, 3}},
     {{0, kCtl, true, kEn | kCapture | kTrig2}, {10, kPin, false, 1}, {14, kPin, false, 0}}, -1, 20,
     {{"count", "0=0 2=1 3=2 4=3 5=4 6=5 7=6 8=7 9=8 10=9 11=10 12=11 13=0 15=1 16=2 17=3 18=4 19=5"},
      {"a", "0=0 17=2"}, {"chstat", "0=0 17=1"}}, true},
    // Without a trigger mode each channel picks its capture edge (channel control bits 2:1): 1 the
    // falling edge alone, 2 both edges (the rise into A, the fall into B).
    {"capture on the falling edge", 2, {{0x2C, 1 | 1 << 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {14, kPin, false, 0}}, -1, 20,
     {{"a", "0=0 17=15"}, {"chstat", "0=0 17=1"}, {"bpend", "0=0"}}, true},
    {"capture on both edges", 2, {{0x2C, 1 | 2 << 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {10, kPin, false, 1}, {14, kPin, false, 0}}, -1, 20,
     {{"a", "0=0 13=11"}, {"b", "0=0 17=15"}, {"bpend", "0=0 17=1"}}, true},
    // A written in capture mode, on a channel that is on, takes the written value at the write's edge.
    {"A written in capture mode", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {3, 0x30, true, 0x1234}}, -1, 6,
     {{"a", "0=0 3=4660"}, {"chstat", "0=0"}}},
    // Capture mode counts upwards: a restart with the down bit starts the counter at 0, not at the
    // period, and it wraps at the period.
    {"capture-mode restart with the down bit", 2, {{kPeriod, 3}},
     {{0, kCtl, true, kEn | kDown | kCapture | kRestart}}, -1, 10,
     {{"count", "0=0 3=1 4=2 5=3 6=0 7=1 8=2 9=3"}, {"dir", "0=0"}, {"reload", "0=0 1=1 2=0 6=1 7=0"}}},
    // Compare mode without centre alignment takes the down bit: a restart starts the counter at
    // the period counting down, and it reloads the period after 0.
    {"compare-mode restart with the down bit", 0, {{kPeriod, 3}},
     {{0, kCtl, true, kEn | kDown | kCompare | kRestart}}, -1, 10,
     {{"count", "0=0 1=3 3=2 4=1 5=0 6=3 7=2 8=1 9=0"}, {"dir", "0=0 1=1"}, {"reload", "0=0 1=1 2=0 6=1 7=0"}}},
    // A trigger mode outside capture mode changes nothing: in mode 0 the status rises with the wrap
    // at the period, and in compare mode the interrupt flag rises with the status.
    {"trigger mode 1 in mode 0", 0, {{kPeriod, 5}},
     {{0, kCtl, true, kEn | kTrig1}}, -1, 16,
     {{"count", "0=0 2=1 3=2 4=3 5=4 6=5 7=0 8=1 9=2 10=3 11=4 12=5 13=0 14=1 15=2"}, {"status", "0=0 7=1"}}},
    {"trigger mode 2 in compare mode", 0, {{kPeriod, 2}, {kIrqEn, 1}},
     {{0, kCtl, true, kEn | kCompare | kTrig2}, {8, kStatus, true, 1}}, -1, 12,
     {{"status", "0=0 4=1 8=0 10=1"}, {"flag", "0=0 4=1 8=0 10=1"}}},
    // Nor in mode 3: a rising edge on an enabled channel with trigger mode 1 neither restarts the
    // counter nor holds its prescaler for a clock, and captures nothing.
    {"trigger mode 1 in mode 3", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kMode3 | kTrig1}, {10, kPin, false, 1}}, -1, 18,
     {{"count", "0=0 2=1 3=2 4=3 5=4 6=5 7=6 8=7 9=8 10=9 11=10 12=11 13=12 14=13 15=14 16=15 17=16"},
      {"tick", "0=0 1=1"}, {"a", "0=0"}, {"chstat", "0=0"}}, true},
    // A frozen timer in capture mode with the freeze bit takes no capture: with A and B full, an
    // edge while frozen neither moves the queue nor raises the overcapture status or its line.
    {"a frozen capture takes no edge", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}, {kIrqEn, 2}},
     {{0, kCtl, true, kEn | kCapture | kFreeze}, {4, kPin, false, 1}, {8, kPin, false, 0}, {12, kPin, false, 1},
      {16, kPin, false, 0}, {22, kPin, false, 1}}, 20, 30,
     {{"a", "0=0 7=5"}, {"b", "0=0 15=13"}, {"bpend", "0=0 15=1"}, {"ovc", "0=0"}, {"line", "0=0"}}, true},
    // Without the freeze bit the debugger's freeze stops nothing: the counter runs on through it, and
    // the third edge, with A and B full, still moves the queue and raises the overcapture status.
    {"a capture without the freeze bit goes on while frozen", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}, {kIrqEn, 2}},
     {{0, kCtl, true, kEn | kCapture}, {4, kPin, false, 1}, {8, kPin, false, 0}, {12, kPin, false, 1},
      {16, kPin, false, 0}, {22, kPin, false, 1}}, 20, 30,
     {{"count", "0=0 2=1 3=2 4=3 5=4 6=5 7=6 8=7 9=8 10=9 11=10 12=11 13=12 14=13 15=14 16=15 17=16 18=17 19=18 20=19 "
                "21=20 22=21 23=22 24=23 25=24 26=25 27=26 28=27 29=28"},
      {"a", "0=0 7=5 25=13"}, {"b", "0=0 15=13 25=23"}, {"bpend", "0=0 15=1"}, {"ovc", "0=0 25=1"}, {"line", "0=0 27=1"}},
     true},
    // A freeze raised at the edge that takes a capture ends the capture edge there: the count goes
    // into A once, and nothing follows into B.
    {"freeze at the capture's edge", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture | kFreeze}, {10, kPin, false, 1}}, 13, 18,
     {{"a", "0=0 13=11"}, {"b", "0=0"}, {"bpend", "0=0"}}, true},
    // The same edges without the freeze: the third capture edge, with A and B full, drops the
    // oldest count (B moves into A, the new count into B) and raises the overcapture status at
    // that same edge, its line two clocks later.
    {"overcapture at the capture edge", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}, {kIrqEn, 2}},
     {{0, kCtl, true, kEn | kCapture}, {4, kPin, false, 1}, {8, kPin, false, 0}, {12, kPin, false, 1},
      {16, kPin, false, 0}, {22, kPin, false, 1}}, -1, 30,
     {{"a", "0=0 7=5 25=13"}, {"b", "0=0 15=13 25=23"}, {"bpend", "0=0 15=1"}, {"ovc", "0=0 25=1"},
      {"line", "0=0 27=1"}},
     true},
    // The channel switched off in the clock that detects that third edge: the edge is no capture
    // event, so neither the queue nor the overcapture status or its line moves.
    {"channel off at the third capture edge", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}, {kIrqEn, 2}},
     {{0, kCtl, true, kEn | kCapture}, {4, kPin, false, 1}, {8, kPin, false, 0}, {12, kPin, false, 1},
      {16, kPin, false, 0}, {22, kPin, false, 1}, {24, 0x2C, true, 0}}, -1, 30,
     {{"a", "0=0 7=5"}, {"b", "0=0 15=13"}, {"bpend", "0=0 15=1"}, {"ovc", "0=0"}, {"line", "0=0"}},
     true},
    // A freeze raised at the overcapture's edge ends the event there: a status read at the next edge
    // clears the overcapture status.
    {"status read after a freeze at the overcapture's edge", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture | kFreeze}, {4, kPin, false, 1}, {8, kPin, false, 0}, {12, kPin, false, 1},
      {16, kPin, false, 0}, {22, kPin, false, 1}, {26, kStatus, false, 0}}, 25, 30,
     {{"ovc", "0=0 25=1 26=0"}}, true},
    // A status read in the clock of the overcapture event keeps the overcapture status (the event
    // wins over the clear); a later read clears it. Its interrupt is off: the line stays low.
    {"status read at the overcapture event", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {4, kPin, false, 1}, {8, kPin, false, 0}, {12, kPin, false, 1},
      {16, kPin, false, 0}, {22, kPin, false, 1}, {25, kStatus, false, 0}, {27, kStatus, false, 0}}, -1, 30,
     {{"ovc", "0=0 25=1 27=0"}, {"line", "0=0"}}, true},
    // A write of 1 to the overcapture bit in that clock clears it all the same: the write wins
    // over the event, which still moves the queue, and the enabled interrupt's line stays low.
    {"status write at the overcapture event", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}, {kIrqEn, 2}},
     {{0, kCtl, true, kEn | kCapture}, {4, kPin, false, 1}, {8, kPin, false, 0}, {12, kPin, false, 1},
      {16, kPin, false, 0}, {22, kPin, false, 1}, {25, kStatus, true, 2}}, -1, 30,
     {{"a", "0=0 7=5 25=13"}, {"b", "0=0 15=13 25=23"}, {"ovc", "0=0"}, {"line", "0=0"}}, true},
    // A later status write with every bit but the overcapture bit (1) clears the channel's status
    // and leaves the overcapture status and its line set.
    {"status write without the overcapture bit", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}, {kIrqEn, 2}},
     {{0, kCtl, true, kEn | kCapture}, {4, kPin, false, 1}, {8, kPin, false, 0}, {12, kPin, false, 1},
      {16, kPin, false, 0}, {22, kPin, false, 1}, {28, kStatus, true, 0xFFFFFFFD}}, -1, 34,
     {{"chstat", "0=0 7=1 28=0"}, {"ovc", "0=0 25=1"}, {"line", "0=0 27=1"}}, true},
    // The overcapture interrupt enabled while its status stands set: the line rises three clocks
    // after the enabling write (the flag, the request, the line), and falls as many after the
    // disabling one; the status stays.
    {"overcapture interrupt enabled after the status", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {4, kPin, false, 1}, {8, kPin, false, 0}, {12, kPin, false, 1},
      {16, kPin, false, 0}, {22, kPin, false, 1}, {28, kIrqEn, true, 2}, {32, kIrqEn, true, 0}}, -1, 38,
     {{"ovc", "0=0 25=1"}, {"line", "0=0 31=1 35=0"}}, true},
    // Compare mode, period 4, A 2: after the first cycle's count 0 the output is high for counts 1
    // and 2 and low for 3, 4 and 0, each level one clock after the count that causes it.
    {"compare output", 0, {{0x2C, 1}, {0x30, 2}, {kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kRestart}}, -1, 14,
     {{"count", "0=0 3=1 4=2 5=3 6=4 7=0 8=1 9=2 10=3 11=4 12=0 13=1"},
      {"out", "0=0 1=1 5=0 8=1 10=0 13=1"}}},
    // Centre-aligned, A 2: the match with A lowers the output counting up and raises it counting
    // down, each one clock after the count. Counting down without centre alignment every match
    // with A lowers it, and the count of 0 raises it again.
    {"centre-aligned compare output", 0, {{0x2C, 1}, {0x30, 2}, {kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kUpDown | kRestart}}, -1, 14,
     {{"count", "0=0 3=1 4=2 5=3 6=4 7=3 8=2 9=1 10=0 11=1 12=2 13=3"}, {"dir", "0=0 7=1 11=0"},
      {"out", "0=0 1=1 5=0 9=1 13=0"}}},
    {"down-counting compare output", 0, {{0x2C, 1}, {0x30, 2}, {kPeriod, 4}},
     {{0, kCtl, true, kEn | kDown | kCompare | kRestart}}, -1, 14,
     {{"count", "0=0 1=4 3=3 4=2 5=1 6=0 7=4 8=3 9=2 10=1 11=0 12=4 13=3"}, {"dir", "0=0 1=1"},
      {"out", "0=0 1=1 5=0 7=1 10=0 12=1"}}},
    // A of 0 is a duty of 0: the output stays low, also centre-aligned where the count turns at
    // 0 counting down; A at the period is a duty of 100 %: high from the first edge on, also at the
    // count that equals A.
    {"compare output with A 0", 0, {{0x2C, 1}, {0x30, 0}, {kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kUpDown | kRestart}}, -1, 14,
     {{"count", "0=0 3=1 4=2 5=3 6=4 7=3 8=2 9=1 10=0 11=1 12=2 13=3"}, {"out", "0=0"}}},
    {"compare output with A at the period", 0, {{0x2C, 1}, {0x30, 4}, {kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kRestart}}, -1, 14,
     {{"count", "0=0 3=1 4=2 5=3 6=4 7=0 8=1 9=2 10=3 11=4 12=0 13=1"}, {"out", "0=0 1=1"}}},
    // A written 0 while the output is high: the output keeps its level at the write's edge and is
    // low from the next edge on, also after the wrap's count of 0, which raises it with any other A.
    {"compare output falls after A is written 0", 0, {{0x2C, 1}, {0x30, 2}, {kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kRestart}, {9, 0x30, true, 0}}, -1, 16,
     {{"a", "0=2 9=0"}, {"out", "0=0 1=1 5=0 8=1 10=0"}}},
    // A written with the period while the output is low: high from the edge after the write on, and
    // it stays high through the count that equals A and the wrap.
    {"compare output rises after A is written the period", 0, {{0x2C, 1}, {0x30, 2}, {kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kRestart}, {6, 0x30, true, 4}}, -1, 16,
     {{"a", "0=2 6=4"}, {"out", "0=0 1=1 5=0 7=1"}}},
    // A of 0 with period 0 matches both: the duty of 0 wins, and the output stays low while the
    // counter wraps at 0.
    {"compare output with A 0 and period 0", 0, {{0x2C, 1}, {0x30, 0}},
     {{0, kCtl, true, kEn | kCompare | kRestart}}, -1, 8, {{"count", "0=0"}, {"reload", "0=0 1=1 2=0 3=1"}, {"out", "0=0"}}},
    // Compare mode with the channel's interrupt enabled: the channel's status and flag rise together
    // at the edge after the count reaches A, stay until a write of 1 clears them, and rise again at
    // the next cycle's match; the line follows the flag two clocks later.
    {"compare match with the channel's interrupt", 0, {{0x2C, 1}, {0x30, 2}, {kPeriod, 4}, {kIrqEn, 4}},
     {{0, kCtl, true, kEn | kCompare | kRestart}, {7, kStatus, true, 4}}, -1, 14,
     {{"count", "0=0 3=1 4=2 5=3 6=4 7=0 8=1 9=2 10=3 11=4 12=0 13=1"}, {"chstat", "0=0 5=1 7=0 10=1"},
      {"chflag", "0=0 5=1 7=0 10=1"}, {"line", "0=0 7=1 9=0 12=1"}}},
    // The timer disabled at the edge at which the count reaches A: the match seen at the next edge
    // sets no channel status and no flag.
    {"compare match after the disable", 0, {{0x2C, 1}, {0x30, 2}, {kPeriod, 4}, {kIrqEn, 4}},
     {{0, kCtl, true, kEn | kCompare | kRestart}, {4, kCtl, true, kCompare}}, -1, 10,
     {{"count", "0=0 3=1 4=2"}, {"chstat", "0=0"}, {"chflag", "0=0"}}},
    // A buffered compare value: B moves into A at the wrap's reload event (modes 0 and 2), never in
    // mode 3; a read of B clears its pending flag.
    // B taken over into A at the wrap's reload event in compare mode: the output keeps its level
    // in that clock, as in a clock that writes A, so the rise that the count of 0 gives in every
    // other cycle is left out there; the cycles after it run with the new A.
    {"compare output holds while B moves into A", 0, {{0x2C, 1}, {0x30, 2}, {kPeriod, 4}},
     {{0, kCtl, true, kEn | kCompare | kRestart}, {3, 0x34, true, 3}}, -1, 20,
     {{"a", "0=2 8=3"}, {"bpend", "0=0 3=1 8=0"}, {"out", "0=0 1=1 5=0 13=1 16=0 18=1"}}},
    {"B taken over at the wrap", 0, {{kPeriod, 2}}, {{0, kCtl, true, kEn}, {1, 0x34, true, 7}}, -1, 8,
     {{"a", "0=0 5=7"}, {"bpend", "0=0 1=1 5=0"}}},
    // B written in the clock of that takeover: A still takes the old B, and the new B stays pending
    // for the next wrap. A written in that clock wins over the takeover, which clears the pending
    // flag all the same.
    {"B written at the wrap's takeover", 0, {{kPeriod, 2}},
     {{0, kCtl, true, kEn}, {1, 0x34, true, 7}, {5, 0x34, true, 9}}, -1, 10,
     {{"a", "0=0 5=7 8=9"}, {"b", "0=0 1=7 5=9"}, {"bpend", "0=0 1=1 8=0"}}},
    {"A written at the wrap's takeover", 0, {{kPeriod, 2}},
     {{0, kCtl, true, kEn}, {1, 0x34, true, 7}, {5, 0x30, true, 5}}, -1, 10,
     {{"a", "0=0 5=5"}, {"b", "0=0 1=7"}, {"bpend", "0=0 1=1 5=0"}}},
    {"B kept in mode 3", 0, {{kPeriod, 2}}, {{0, kCtl, true, kEn | kMode3}, {1, 0x34, true, 7}}, -1, 8,
     {{"a", "0=0"}, {"bpend", "0=0 1=1"}}},
    {"B read clears its pending flag", 0, {{kPeriod, 50}}, {{0, kCtl, true, kEn}, {1, 0x34, true, 7}, {3, 0x34, false, 0}},
     -1, 6, {{"bpend", "0=0 1=1 3=0"}, {"a", "0=0"}}},
    // Disabled: the output follows the level register one edge after its write.
    {"disabled output follows the level", 0, {}, {{0, 0x28, true, 0x4}}, -1, 4, {{"out", "0=0 1=1"}}},
    // The soft reset wins over the channels in its clock: a B pending at the wrap's reload event
    // is not taken over into A (A, B and the pending flag all back at 0), and an output at its
    // idle level 1 is low from the reset's edge on.
    {"soft reset at the wrap's takeover", 0, {{kPeriod, 2}},
     {{0, kCtl, true, kEn}, {1, 0x34, true, 7}, {4, kCtl, true, kEn | kSoftReset}}, -1, 8,
     {{"en", "0=1 5=0"}, {"a", "0=0"}, {"b", "0=0 1=7 5=0"}, {"bpend", "0=0 1=1 5=0"}}},
    // A soft reset while a capture input stands high on an armed channel: the buffers' pending
    // flags are at 0 after it all the same.
    {"soft reset with a capture input high", 2, {{0x2C, 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {4, kPin, false, 1}, {10, kCtl, true, kEn | kSoftReset}}, -1, 14,
     {{"en", "0=1 11=0"}, {"spend", "0=0"}, {"ppend", "0=0"}}, true},
    // The same with the channel capturing on both edges (mode 2): the channel's mode is back at 0
    // from the reset's edge on, whatever level its input had.
    {"soft reset clears a channel's mode, its input high", 2, {{0x2C, 1 | 2 << 1}, {kPeriod, 0xFFFF}},
     {{0, kCtl, true, kEn | kCapture}, {4, kPin, false, 1}, {10, kCtl, true, kEn | kSoftReset}}, -1, 14,
     {{"en", "0=1 11=0"}, {"chmode", "0=2 11=0"}}, true},
    {"soft reset lowers the output", 0, {}, {{0, 0x28, true, 0x4}, {3, kCtl, true, kSoftReset}}, -1, 6,
     {{"out", "0=0 1=1 4=0"}}},
};

TEST(TimerTiming, EdgeCasesChangeOnTheirClock) {
    for (const TimerCase& c : kCases) {
        ApbBench b;
        const bool wide = c.timer < 2;
        const int k = c.timer & 1;
        const IData base = wide ? kTimer32Base[k] : kTimer16Base[k];
        TimerRegs& t = wide ? b.apb0.timer32[k] : b.apb0.timer16[k];
        CData& strobe = wide ? b.apb0.timer32_reg_strobe[k] : b.apb0.timer16_reg_strobe[k];
        const CData& request = wide ? b.apb0.timer32_irq_vec : b.apb0.timer16_irq_vec;
        const SData line = c.timer == 2 ? 0x200 : 0x100;
        if (c.capture_pin) {
            b.pad_loop = false;
            b.top.gpio_in = 0;
            b.write(kGpioBase + 0x68, 2u << 8);  // pin 20: alternate function 2
        }
        for (const auto& [offset, value] : c.setup) b.write(base + offset, value);
        b.edges(2);

        TimingTrace tr;
        tr.probe("count", [&] { return t.count; });
        tr.probe("tick", [&] { return t.tick; });
        tr.probe("reload", [&] { return t.reload_evt; });
        tr.probe("status", [&] { return t.status; });
        tr.probe("flag", [&] { return t.irq_flag; });
        tr.probe("request", [&] { return (request >> k) & 1; });
        tr.probe("line", [&] { return (b.apb0.irq_lines & line) != 0; });
        tr.probe("period", [&] { return t.period; });
        tr.probe("ppend", [&] { return t.period_pend; });
        tr.probe("pbuf", [&] { return t.period_buf; });
        tr.probe("prescale", [&] { return t.prescale; });
        tr.probe("spend", [&] { return t.prescale_pend; });
        tr.probe("en", [&] { return t.en; });
        tr.probe("dir", [&] { return t.count_dir; });
        tr.probe("mask", [&] { return t.irq_mask; });
        tr.probe("prdata", [&] { return t.prdata; });
        tr.probe("a", [&] { return t.ch_a[0]; });
        tr.probe("b", [&] { return t.ch_b[0]; });
        tr.probe("bpend", [&] { return t.ch_b_pend & 1; });
        tr.probe("chmode", [&] { return t.ch_mode[0]; });
        tr.probe("chstat", [&] { return t.ch_status & 1; });
        tr.probe("chflag", [&] { return t.ch_irq_flags & 1; });
        tr.probe("out", [&] { return t.ch_out & 1; });
        tr.probe("ovc", [&] { return t.overcapture; });
        for (int e = 0; e < c.edges; ++e) {
            if (e == c.freeze_from) b.core.ocd_freeze = 1;
            for (const Access& a : c.script) {
                if (a.edge != e) continue;
                if (a.offset == kPin) b.top.gpio_in = a.data << 20;
                else b.strobe_access(strobe, base + a.offset, a.write, a.data);
            }
            vt_layer::invalidate(b.s->layer);  // inputs set outside the pass
            b.edge();
            tr.sample(e);
        }
        for (const auto& [probe, want] : c.expect) EXPECT_EQ(tr.of(probe), want) << c.name << ": " << probe;
    }
}

}  // namespace
