// The on-chip debugger: constants a debug client and the tests share.
#pragma once

#include "verilated.h"

// The chip's identification word: the reply to 'v' (0x76) and the read of own register 0x24.
constexpr IData kOcdIdentification = 0x0CD0B001u;

// Main states of the debug engine.
enum OcdMainState : CData {
    kOcdIdle = 0,
    kOcdStop = 1,
    kOcdSettle = 2,
    kOcdDump = 3,
    kOcdReply = 4,
    kOcdChipReset = 5,
    kOcdEngineReset = 6,
    kOcdRead = 7,
    kOcdWrite = 8,
    kOcdAddress = 9,
};
