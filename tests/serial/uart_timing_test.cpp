// The UARTs' edge cases clock by clock: each case configures UART 0 over the bus, then performs the
// register writes of its script and states the rising edge (counted from the script's start, every
// edge of the bus transfers included) at which the line, status bits and flags change.
#include <vector>

#include "serial_bench.h"
#include "timing_trace.h"

using serial_test::SerialBench;

namespace {

constexpr unsigned kBitRate = 1, kControl = 2, kFormat = 3, kTxData = 4, kRxData = 5, kIrqEnable = 6,
                   kIrqFlags = 7, kTxGaps = 9;
constexpr IData kGapCfg = 0x400;  // frame format: gaps used (with the control register's enable)
constexpr IData kTxEn = 1, kRxEn = 2, kGapEn = 4, kBreak = 0x10, kLoopback = 0x20;

struct Write {
    int edge;  // the write starts once this many edges have passed
    unsigned index;
    IData value;  // a read of the register when index has kRead added
};
constexpr unsigned kRead = 0x100;
constexpr unsigned kLine = 0x200;  // not an access: UART 0's receive input set to `value`

struct UartCase {
    const char* name;
    std::vector<std::pair<unsigned, IData>> setup;
    std::vector<Write> script;
    int edges;
    TimingExpect expect;
};

const UartCase kCases[] = {
    // Divisor 0 stops the bit-rate generator: the frame's start bit begins and never ends.
    {"divisor 0 stops the generator", {{kBitRate, 0}, {kControl, kTxEn}}, {{0, kTxData, 0x55}}, 300,
     {{"txd", "0=1 5=0"}, {"done", "0=0"}}},
    // A stopped generator started again by a non-zero divisor counts a full period before its first
    // tick: the start bit it held ends at 121 at divisor 1 (the bits after it 16 clocks each), at
    // 151 at divisor 3 (48 clocks each).
    {"divisor 1 restarts a stopped generator", {{kBitRate, 0}, {kControl, kTxEn}},
     {{0, kTxData, 0x55}, {100, kBitRate, 1}}, 300,
     {{"txd", "0=1 5=0 121=1 137=0 153=1 169=0 185=1 201=0 217=1 233=0 249=1"}, {"done", "0=0 266=1"}}},
    {"divisor 3 restarts a stopped generator", {{kBitRate, 0}, {kControl, kTxEn}},
     {{0, kTxData, 0x55}, {100, kBitRate, 3}}, 300,
     {{"txd", "0=1 5=0 151=1 199=0 247=1 295=0"}}},
    // Divisor 0 written within the start bit's last phase at divisor 10 (the bit ends at 162
    // otherwise): the running phase ends as soon as the write takes effect, not at its count's end,
    // and the start bit with it; bit 0 (1) then stays.
    {"divisor 0 within a phase", {{kBitRate, 10}, {kControl, kTxEn}}, {{0, kTxData, 0x55}, {153, kBitRate, 0}}, 250,
     {{"txd", "0=1 5=0 158=1"}, {"done", "0=0"}}},
    // 8N1 at divisor 2: a start bit of 32 clocks, 0x55 as alternating 32-clock bits, then high;
    // the holding register is free once the transmitter has taken the word, done at the frame's end.
    {"8N1 divisor 2 word 0x55", {{kBitRate, 2}, {kControl, kTxEn}}, {{0, kTxData, 0x55}}, 400,
     {{"txd", "0=1 5=0 36=1 68=0 100=1 132=0 164=1 196=0 228=1 260=0 292=1"},
      {"empty", "0=1 2=0 4=1"},
      {"done", "0=0 325=1"}}},
    // Two words back to back with two stop bits at divisor 1: 32 clocks of stop level and 3 idle
    // clocks between the frames.
    // Eight phases a bit (format bit 0), divisor 1: a phase lasts one clock, and the bit rate's
    // fraction (bits 19:16) stretches phases by one: bit 2 every odd phase (12 clocks a bit), bits 1
    // and 0 the phases 2 and 6, and 4 (11 clocks a bit, the start bit one less).
    {"eight phases, fraction 4", {{kBitRate, 1 | 4 << 16}, {kControl, kTxEn}, {kFormat, 1}}, {{0, kTxData, 0x55}}, 150,
     {{"txd", "0=1 5=0 17=1 29=0 41=1 53=0 65=1 77=0 89=1 101=0 113=1"}}},
    {"eight phases, fraction 3", {{kBitRate, 1 | 3 << 16}, {kControl, kTxEn}, {kFormat, 1}}, {{0, kTxData, 0x55}}, 150,
     {{"txd", "0=1 5=0 15=1 26=0 37=1 48=0 59=1 70=0 81=1 92=0 103=1"}}},
    // At divisor 2 a stretched phase lasts three clocks: fraction 2 stretches the phases 2 and 6
    // alone (18 clocks a bit), not the phases after them.
    {"eight phases, fraction 2, divisor 2", {{kBitRate, 2 | 2 << 16}, {kControl, kTxEn}, {kFormat, 1}},
     {{0, kTxData, 0x55}}, 180,
     {{"txd", "0=1 5=0 21=1 39=0 57=1 75=0 93=1 111=0 129=1 147=0 165=1"}}},
    // The bit-rate generator's phase stands still while both directions are disabled, also with
    // its tick left at 1 (divisor 1 ticks at every clock): it stays at 2 from the disable to the
    // enable 38 edges later, so fraction 3 makes the start bit and every bit after it 11 clocks
    // long. A phase that went on counting through the pause would cut the start bit to 10 clocks.
    {"eight phases, fraction 3, after a pause", {{kBitRate, 1}, {kFormat, 1}, {kControl, kTxEn}},
     {{0, kControl, 0}, {20, kBitRate, 1 | 3 << 16}, {37, kControl, kTxEn}, {47, kTxData, 0x55}}, 200,
     {{"txd", "0=1 52=0 63=1 74=0 85=1 96=0 107=1 118=0 129=1 140=0 151=1"}}},
    {"back to back with two stop bits", {{kBitRate, 1}, {kControl, kTxEn}, {kFormat, 0x20}},
     {{0, kTxData, 0x00}, {4, kTxData, 0xFF}}, 400,
     {{"txd", "0=1 5=0 149=1 184=0 200=1"}, {"empty", "0=1 2=0 4=1 6=0 183=1"}}},
    // One stop bit: 16 clocks and the same 3 idle clocks.
    {"back to back with one stop bit", {{kBitRate, 1}, {kControl, kTxEn}},
     {{0, kTxData, 0x00}, {4, kTxData, 0xFF}}, 300,
     {{"txd", "0=1 5=0 149=1 168=0 184=1"}}},
    // A break at divisor 1: low from the write of the bit for as long as it stays set (and 160
    // clocks at least), then 160 clocks of mark before the transmitter is idle again.
    {"break and mark after break", {{kBitRate, 1}, {kControl, kTxEn}},
     {{0, kControl, kTxEn | kBreak}, {300, kControl, kTxEn}, {310, kTxData, 0x00}}, 800,
     {{"txd", "0=1 4=0 304=1 467=0 611=1"}, {"done", "0=0 628=1"}}},
    // The transmitter disabled within the data bits of a frame of 0x00 (the line low from 5) and
    // enabled again 20 edges later: the disable ends the frame (the line high, the state idle at
    // once), so a word written right after the enable goes out whole, from its start bit, as on a
    // transmitter that never ran.
    {"transmitter disabled within a frame", {{kBitRate, 1}, {kControl, kTxEn}},
     {{0, kTxData, 0x00}, {60, kControl, 0}, {80, kControl, kTxEn}, {84, kTxData, 0x55}}, 300,
     {{"txd", "0=1 5=0 63=1 89=0 105=1 121=0 137=1 153=0 169=1 185=0 201=1 217=0 233=1"},
      {"state", "0=0 4=1 20=2 63=0 88=1 104=2 232=4 248=0"}, {"done", "0=0 250=1"}}},
    // A break written with gaps and pre-gap 2 waits through the pre-gap (48 clocks), then holds the
    // line low until it is cleared, as without gaps: a break (state 5), not a frame of the holding
    // register's word, then the hold, the mark after it and idle.
    {"break after the pre-gap", {{kBitRate, 1}, {kControl, kTxEn | kGapEn}, {kFormat, kGapCfg}, {kTxGaps, 2}},
     {{0, kControl, kTxEn | kGapEn | kBreak}, {300, kControl, kTxEn | kGapEn}}, 600,
     {{"txd", "0=1 52=0 304=1"}, {"state", "0=0 3=8 51=5 211=6 303=7 463=0"}}},
    // Gaps enabled (both bits) with pre-gap 2: the frame starts 48 clocks later than without.
    {"pre-gap 2", {{kBitRate, 1}, {kControl, kTxEn | kGapEn}, {kFormat, kGapCfg}, {kTxGaps, 2}}, {{0, kTxData, 0x55}}, 250,
     {{"txd", "0=1 53=0 69=1 85=0 101=1 117=0 133=1 149=0 165=1 181=0 197=1"}, {"done", "0=0 214=1"}}},
    // The gaps need both bits: the control register's enable alone, or the frame format's bit alone,
    // sends as without gaps: the start bit at 5 with no pre-gap, the state idle at 164, at the stop
    // bit's end, with no post-gap.
    {"pre-gap 2 with the control's enable alone", {{kBitRate, 1}, {kControl, kTxEn | kGapEn}, {kTxGaps, 2}},
     {{0, kTxData, 0x55}}, 250,
     {{"txd", "0=1 5=0 21=1 37=0 53=1 69=0 85=1 101=0 117=1 133=0 149=1"}}},
    {"post-gap 3 with the format's bit alone", {{kBitRate, 1}, {kControl, kTxEn}, {kFormat, kGapCfg}, {kTxGaps, 3 << 16}},
     {{0, kTxData, 0xFF}}, 300,
     {{"txd", "0=1 5=0 21=1"}, {"state", "0=0 4=1 20=2 148=4 164=0"}}},
    // Post-gap 3 and no waiting word: 64 clocks in the post-gap (state 9), done from its start.
    {"post-gap 3", {{kBitRate, 1}, {kControl, kTxEn | kGapEn}, {kFormat, kGapCfg}, {kTxGaps, 3 << 16}},
     {{0, kTxData, 0xFF}}, 300,
     {{"txd", "0=1 5=0 21=1"}, {"done", "0=0 166=1"}, {"state", "0=0 4=1 20=2 148=4 164=9 228=0"}}},
    // A word written during the post-gap is sent at once.
    {"word during the post-gap", {{kBitRate, 1}, {kControl, kTxEn | kGapEn}, {kFormat, kGapCfg}, {kTxGaps, 3 << 16}},
     {{0, kTxData, 0xFF}, {190, kTxData, 0x00}}, 300,
     {{"txd", "0=1 5=0 21=1 195=0"}, {"state", "0=0 4=1 20=2 148=4 164=9 194=1 210=2"}}},
    // A word taken at the post-gap's last bit end (edge 260, where the gap would go idle) is sent at
    // once from the post-gap, without the pre-gap that a word taken in the idle state waits for.
    {"word at the post-gap's last bit end", {{kBitRate, 1}, {kControl, kTxEn | kGapEn}, {kFormat, kGapCfg},
                                             {kTxGaps, 1 | 3 << 16}},
     {{0, kTxData, 0xFF}, {256, kTxData, 0x00}}, 300,
     {{"txd", "0=1 37=0 53=1 261=0"}, {"state", "0=0 4=8 36=1 52=2 180=4 196=9 260=1 276=2"}}},
    // A word that waited through the frame is loaded at edge 166, two edges into the post-gap, for
    // a frame from 167; a break written at 166 wins there: the break starts at 167, the loaded word
    // is dropped (the holding register empty from 167, no frame of it ever), and after the break and
    // its mark the transmitter goes through the post-gap to idle.
    {"break meets a waiting word in the post-gap",
     {{kBitRate, 1}, {kControl, kTxEn | kGapEn}, {kFormat, kGapCfg}, {kTxGaps, 3 << 16}},
     {{0, kTxData, 0xFF}, {10, kTxData, 0x00}, {164, kControl, kTxEn | kGapEn | kBreak},
      {340, kControl, kTxEn | kGapEn}},
     700,
     {{"txd", "0=1 5=0 21=1 168=0 344=1"}, {"empty", "0=1 2=0 4=1 12=0 167=1"},
      {"state", "0=0 4=1 20=2 148=4 164=9 167=5 327=6 343=7 503=9 567=0"}}},
    // Loopback at divisor 1: the receiver takes the transmitter's frame; the word, the full bit
    // and flag 0 arrive together, the request one edge later, interrupt line 1 one after that; a
    // read of the data register empties it at its edge.
    {"loopback receive", {{kBitRate, 1}, {kControl, kTxEn | kRxEn | kLoopback}, {kIrqEnable, 1}},
     {{0, kTxData, 0xA5}, {200, kRxData | kRead, 0}}, 210,
     {{"full", "0=0 164=1 201=0"}, {"rxdata", "0=0 164=165"}, {"flags", "0=0 164=1"}, {"request", "0=0 165=1"},
      {"line", "0=0 166=1"}}},
    // Flag 2 with its enable and an idle transmitter is set again at every edge: a write of 1
    // clears it for one edge only.
    {"transmit-empty flag is a level", {{kControl, kTxEn}, {kIrqEnable, 4}}, {{0, kIrqFlags, 4}}, 8,
     {{"flags", "0=4 2=0 3=4"}}},
    // Flag 1 is set by the transmitter's done rising, with the receiver off; unlike flag 2 it is an
    // edge: cleared by a write of 1, it stays clear while the transmitter stays done.
    {"transmit-done flag with the receiver off", {{kBitRate, 1}, {kControl, kTxEn}, {kIrqEnable, 2}},
     {{0, kTxData, 0x55}, {200, kIrqFlags, 2}}, 220,
     {{"done", "0=0 166=1"}, {"flags", "0=0 167=2 202=0"}, {"request", "0=0 168=1 203=0"}}},
    // The most significant bit first: the 7-bit frame of 0x155 sends 1010101.
    {"7 bits, most significant first", {{kBitRate, 1}, {kControl, kTxEn}, {kFormat, 0x2 | (1 << 2)}},
     {{0, kTxData, 0x155}}, 160,
     {{"txd", "0=1 5=0 21=1 37=0 53=1 69=0 85=1 101=0 117=1"}}},
    // The same with 0x12, whose bits are no pattern: 0010010.
    {"7 bits of 0x12, most significant first", {{kBitRate, 1}, {kControl, kTxEn}, {kFormat, 0x2 | (1 << 2)}},
     {{0, kTxData, 0x12}}, 160,
     {{"txd", "0=1 5=0 53=1 69=0 101=1 117=0 133=1"}}},
    // The receiver at divisor 1 (8N1), the line driven from edge 20 on (right after the enable the
    // synchroniser stages still hold 0: a false start at edge 1, rejected at 11). A low pulse of 6
    // clocks delivers nothing, one of 10 clocks followed by a high line delivers 0xFF.
    {"receiver: a 6-clock pulse", {{kBitRate, 1}, {kControl, kRxEn}}, {{20, kLine, 0}, {26, kLine, 1}}, 220,
     {{"full", "0=0"}, {"rxstate", "0=0 1=1 11=0 22=1 32=0"}}},
    {"receiver: a 10-clock pulse", {{kBitRate, 1}, {kControl, kRxEn}}, {{20, kLine, 0}, {30, kLine, 1}}, 220,
     {{"full", "0=0 181=1"}, {"rxdata", "0=0 181=255"}}},
    // The line reaches the receiver two edges after the pin (the fall at 20 is detected at 22); each
    // bit is decided by three samples of the pin 8, 9 and 10 clocks after the bit's nominal start
    // (the fall plus 16 clocks per bit): data bit 0 (from 36) raised at 45 reads 1, raised at 46
    // reads 0; a single wrong clock at a sample never changes the bit.
    {"receiver: bit 0 high from its ninth clock", {{kBitRate, 1}, {kControl, kRxEn}},
     {{20, kLine, 0}, {45, kLine, 1}, {52, kLine, 0}, {164, kLine, 1}}, 220,
     {{"full", "0=0 181=1"}, {"rxdata", "0=0 181=1"}}},
    {"receiver: bit 0 high from its tenth clock", {{kBitRate, 1}, {kControl, kRxEn}},
     {{20, kLine, 0}, {46, kLine, 1}, {52, kLine, 0}, {164, kLine, 1}}, 220,
     {{"full", "0=0 181=1"}, {"rxdata", "0=0"}}},
    {"receiver: one wrong clock", {{kBitRate, 1}, {kControl, kRxEn}},
     {{20, kLine, 0}, {36, kLine, 1}, {45, kLine, 0}, {46, kLine, 1}, {52, kLine, 0}, {164, kLine, 1}}, 220,
     {{"full", "0=0 181=1"}, {"rxdata", "0=0 181=1"}}},
    // Eight phases a bit (format bit 0) at divisor 1: a bit lasts eight clocks and is decided by
    // the samples 4, 5 and 6 clocks after its nominal start (the fall at 20 plus 8 clocks per
    // bit): data bit 0 (from 28) raised at 33 reads 1, raised at 34 reads 0.
    {"receiver, eight phases: bit 0 high from its sixth clock", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 1}},
     {{20, kLine, 0}, {33, kLine, 1}, {36, kLine, 0}, {92, kLine, 1}}, 140,
     {{"full", "0=0 105=1"}, {"rxdata", "0=0 105=1"}, {"rxstate", "0=1 8=0 22=1 28=2 92=4 100=0"}}},
    {"receiver, eight phases: bit 0 high from its seventh clock", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 1}},
     {{20, kLine, 0}, {34, kLine, 1}, {36, kLine, 0}, {92, kLine, 1}}, 140,
     {{"full", "0=0 105=1"}, {"rxdata", "0=0"}}},
    // A frame of 0xA5 whose stop bit is low: the word is kept with the framing error, flag 4 set
    // with flag 0. The line still low after the stop bit begins a start bit, rejected at its
    // samples once the line is high again: no second word.
    {"receiver: a low stop bit", {{kBitRate, 1}, {kControl, kRxEn}, {kIrqEnable, 0x11}},
     {{20, kLine, 0}, {36, kLine, 1}, {52, kLine, 0}, {68, kLine, 1}, {84, kLine, 0}, {116, kLine, 1},
      {132, kLine, 0}, {148, kLine, 1}, {164, kLine, 0}, {182, kLine, 1}}, 240,
     {{"full", "0=0 181=1"}, {"rxdata", "0=0 181=165"}, {"flags", "0=0 181=17"}, {"ferr", "0=0 181=1"},
      {"rxstate", "0=1 8=0 22=1 32=2 160=4 176=0 177=1 187=0"}}},
    // A line low through a whole frame, stop bit included, is a break (state 5 from 176, flag 6 and
    // status bit 6 at 181, the bit staying with the released word);
    // it ends at the second tick in a row that sees the line high. A single high clock within it
    // (from 250) is forgotten at the next low tick: the break lasts until the line is high for good
    // (from 300, seen from 302): idle at 303, the break word released with flag 0 at 306, flag 7
    // (break end) one edge later.
    {"receiver: a break outlasts a one-clock high", {{kBitRate, 1}, {kControl, kRxEn}, {kIrqEnable, 0x1C1}},
     {{20, kLine, 0}, {250, kLine, 1}, {251, kLine, 0}, {300, kLine, 1}}, 340,
     {{"full", "0=0 306=1"}, {"flags", "0=0 181=64 306=65 307=193"}, {"break", "0=0 181=1"},
      {"rxstate", "0=1 8=0 22=1 32=2 160=4 176=5 303=0"}}},
    // With parity on, the parity bit counts among the bits a break needs low: a line low through a
    // whole even-parity frame is a break; a zero word whose parity bit is high (odd parity) with a
    // low stop bit is a word with a framing error.
    {"receiver: a break with even parity", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 1 << 7}, {kIrqEnable, 0x51}},
     {{20, kLine, 0}, {300, kLine, 1}}, 340,
     {{"full", "0=0 306=1"}, {"flags", "0=0 197=64 306=65"}, {"break", "0=0 197=1"}, {"ferr", "0=0"},
      {"rxstate", "0=1 5=0 22=1 32=2 160=3 176=4 192=5 303=0"}}},
    {"receiver: a zero word, parity bit high, stop bit low", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 2 << 7},
                                                              {kIrqEnable, 0x51}},
     {{20, kLine, 0}, {164, kLine, 1}, {180, kLine, 0}, {196, kLine, 1}}, 260,
     {{"full", "0=0 197=1"}, {"flags", "0=0 197=17"}, {"break", "0=0"}, {"ferr", "0=0 197=1"}, {"perr", "0=0"},
      {"rxstate", "0=1 5=0 22=1 32=2 160=3 176=4 192=0 193=1 203=0"}}},
    // A released break word left unread is discarded from the FIFO's head by the fourth word after
    // it: the word that then reaches the head, no break, clears status bit 6 as it comes into the
    // receive data register.
    {"receiver: a break word pushed out of the FIFO", {{kBitRate, 1}, {kControl, kRxEn}},
     {{20, kLine, 0}, {300, kLine, 1}, {400, kLine, 0}, {416, kLine, 1}, {580, kLine, 0}, {596, kLine, 1},
      {760, kLine, 0}, {776, kLine, 1}, {940, kLine, 0}, {956, kLine, 1}}, 1140,
     {{"full", "0=0 306=1"}, {"rxdata", "0=0 1098=255"}, {"break", "0=0 181=1 1098=0"}}},
    // Mark parity (format 4 << 7) at divisor 1: the line low for the start bit alone is 0xFF with
    // a parity bit of 1, no error; the same frame with its parity bit low (164 to 180) is kept with
    // the parity error and flag 3 set with flag 0.
    {"receiver: mark parity, parity bit high", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 4 << 7}, {kIrqEnable, 9}},
     {{20, kLine, 0}, {36, kLine, 1}}, 240,
     {{"full", "0=0 197=1"}, {"rxdata", "0=0 197=255"}, {"perr", "0=0"}, {"flags", "0=0 197=1"}}},
    {"receiver: mark parity, parity bit low", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 4 << 7}, {kIrqEnable, 9}},
     {{20, kLine, 0}, {36, kLine, 1}, {164, kLine, 0}, {180, kLine, 1}}, 240,
     {{"full", "0=0 197=1"}, {"rxdata", "0=0 197=255"}, {"perr", "0=0 197=1"}, {"flags", "0=0 197=9"}}},
    // The same frame with its stop bit low too (the line low from 164 to 196): the word is kept
    // with both errors, flags 3 and 4 set with flag 0.
    {"receiver: mark parity, parity bit and stop bit low", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 4 << 7},
                                                            {kIrqEnable, 0x19}},
     {{20, kLine, 0}, {36, kLine, 1}, {164, kLine, 0}, {196, kLine, 1}}, 240,
     {{"full", "0=0 197=1"}, {"rxdata", "0=0 197=255"}, {"perr", "0=0 197=1"}, {"ferr", "0=0 197=1"},
      {"flags", "0=0 197=25"}}},
    // Space parity (format 3 << 7) the other way round: a parity bit of 1 is the error, one of 0 is
    // none.
    {"receiver: space parity, parity bit high", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 3 << 7}, {kIrqEnable, 9}},
     {{20, kLine, 0}, {36, kLine, 1}}, 240,
     {{"full", "0=0 197=1"}, {"rxdata", "0=0 197=255"}, {"perr", "0=0 197=1"}, {"flags", "0=0 197=9"}}},
    {"receiver: space parity, parity bit low", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 3 << 7}, {kIrqEnable, 9}},
     {{20, kLine, 0}, {36, kLine, 1}, {164, kLine, 0}, {180, kLine, 1}}, 240,
     {{"full", "0=0 197=1"}, {"rxdata", "0=0 197=255"}, {"perr", "0=0"}, {"flags", "0=0 197=1"}}},
    // The line of the parity-bit-high case with even parity (format 1 << 7): a parity bit of 1
    // after eight 1s is an error. Formats 5 to 7 send even parity but check none: no error, only
    // flag 0.
    {"receiver: even parity, parity bit high", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 1 << 7}, {kIrqEnable, 9}},
     {{20, kLine, 0}, {36, kLine, 1}}, 240,
     {{"full", "0=0 197=1"}, {"rxdata", "0=0 197=255"}, {"perr", "0=0 197=1"}, {"flags", "0=0 197=9"}}},
    {"receiver: parity format 6 is not checked", {{kBitRate, 1}, {kControl, kRxEn}, {kFormat, 6 << 7}, {kIrqEnable, 9}},
     {{20, kLine, 0}, {36, kLine, 1}}, 240,
     {{"full", "0=0 197=1"}, {"rxdata", "0=0 197=255"}, {"perr", "0=0"}, {"flags", "0=0 197=1"}}},
    // The receiver disabled within a break (its zero word at the FIFO's head, not yet released) and
    // enabled again once the line is high: the disable drops the word, and nothing arrives after it.
    {"receiver disabled within a break", {{kBitRate, 1}, {kControl, kRxEn}, {kIrqEnable, 0x1C1}},
     {{20, kLine, 0}, {200, kControl, 0}, {220, kLine, 1}, {240, kControl, kRxEn}}, 320,
     {{"full", "0=0"}, {"flags", "0=0 181=64 203=0"}}},
    // The receiver disabled between the samples of data bit 0 (of a frame of 0xFF, the first sample
    // taken at 46) and enabled again with the line high starts afresh: a 6-clock pulse after it is
    // a false start rejected at its three samples, as on a receiver that never stopped.
    {"receiver disabled between a bit's samples", {{kBitRate, 1}, {kControl, kRxEn}},
     {{20, kLine, 0}, {36, kLine, 1}, {44, kControl, 0}, {80, kControl, kRxEn}, {120, kLine, 0}, {126, kLine, 1}}, 340,
     {{"full", "0=0"}, {"rxstate", "0=0 1=1 11=0 22=1 32=2 47=0 122=1 132=0"},
      {"sampling", "0=0 9=1 11=0 30=1 32=0 46=1 47=0 130=1 132=0"}}},
    // Disabling the receiver clears the full bit and the receive flags at once.
    {"receiver disabled", {{kBitRate, 1}, {kControl, kTxEn | kRxEn | kLoopback}, {kIrqEnable, 1}},
     {{0, kTxData, 0x12}, {170, kControl, kTxEn | kLoopback}}, 180,
     {{"full", "0=0 164=1 173=0"}, {"flags", "0=0 164=1 173=0"}}},
};

TEST(UartTiming, EdgeCasesChangeOnTheirClock) {
    for (const UartCase& c : kCases) {
        SerialBench b;
        for (const auto& [index, value] : c.setup) b.uartWrite(0, index, value);
        const UartRegs& u = b.apb.uart[0];
        TimingTrace tr;
        tr.probe("txd", [&] { return b.txd(0); });
        tr.probe("empty", [&] { return u.uart_tx_empty; });
        tr.probe("done", [&] { return u.uart_tx_done; });
        tr.probe("full", [&] { return u.uart_rx_full; });
        tr.probe("rxdata", [&] { return u.uart_rx_data; });
        tr.probe("flags", [&] { return u.uart_irq_flag; });
        tr.probe("state", [&] { return u.uart_tx_state; });
        tr.probe("rxstate", [&] { return u.uart_rx_state; });
        tr.probe("sampling", [&] { return u.uart_rx_sampling; });
        tr.probe("ferr", [&] { return u.uart_rx_frame_err; });
        tr.probe("perr", [&] { return u.uart_rx_parity_err; });
        tr.probe("break", [&] { return u.uart_rx_break; });  // status bit 6
        tr.probe("request", [&] { return b.apb.uart_irq_vec & 1; });
        tr.probe("line", [&] { return (b.apb.irq_lines & 0x1) != 0; });  // stored mask bit 0: line 1
        int edge = -1;
        b.after_rise = [&] { tr.sample(++edge); };
        for (const Write& w : c.script) {
            while (edge + 1 < w.edge) b.cycle();
            if (w.index == kLine) {
                b.s->tb.tx_line[0] = static_cast<CData>(w.value);  // the host's transmitter is idle
                b.s->tb.uart_rxd = static_cast<CData>((b.s->tb.uart_rxd & ~1u) | w.value);
                vt_layer::invalidate(b.s->layer);  // an input set outside the pass
            } else if (w.index & kRead) b.uartRead(0, w.index & 0xF);
            else b.uartWrite(0, w.index, w.value);
        }
        while (edge + 1 < c.edges) b.cycle();
        b.after_rise = nullptr;
        for (const auto& [probe, want] : c.expect) EXPECT_EQ(tr.of(probe), want) << c.name << ": " << probe;
    }
}

}  // namespace
