// The harts' CSR map: the numbers that exist, who may read and write them, and the constant
// words the chip answers with.
//
// A hart reaches CSR n as core-local device 3 at 0xF0030000 + 4 x n, so n is address bits 15:2.
// Numbers of 0x1000 and above (offsets from 0x4000 on: the system and timer registers) match
// no CSR.
#pragma once

#include <array>

#include "verilated.h"

namespace csr {

enum Number : unsigned {
    kFflags = 0x001, kFrm = 0x002, kFcsr = 0x003,
    kMstatus = 0x300, kMisa = 0x301, kMie = 0x304, kMtvec = 0x305, kMcounteren = 0x306,
    kMcountinhibit = 0x320,
    kMscratch = 0x340, kMepc = 0x341, kMcause = 0x342, kMtval = 0x343, kMip = 0x344,
    kPmpcfg0 = 0x3A0, kPmpcfg1 = 0x3A1, kPmpaddr0 = 0x3B0, kPmpaddr1 = 0x3B1,
    kScratch7A0 = 0x7A0, kScratch7A1 = 0x7A1, kSink7A2 = 0x7A2, kSink7A3 = 0x7A3,
    kCpuInfo0 = 0x7C0, kCpuInfo1 = 0x7C1, kCpuInfo2 = 0x7C2, kZero7C3 = 0x7C3,
    kBoundCtl = 0x7C8, kBoundLo = 0x7C9, kBoundHi = 0x7CA, kShared7CB = 0x7CB, kSink7CC = 0x7CC,
    kCacheBypass = 0x7CD, kZero7CE = 0x7CE,
    kMcycle = 0xB00, kMinstret = 0xB02, kMcycleh = 0xB80, kMinstreth = 0xB82,
    kCycle = 0xC00, kTime = 0xC01, kInstret = 0xC02, kCycleh = 0xC80, kTimeh = 0xC81, kInstreth = 0xC82,
    kMvendorid = 0xF11, kMarchid = 0xF12, kMimpid = 0xF13, kMhartid = 0xF14,
};

// CSR number of a core-local address.
inline unsigned number_of(IData addr) { return (addr >> 2) & 0x3FFF; }

// Identification words.
constexpr IData kMisaValue = 0x40901129;
constexpr IData kMvendoridValue = 0;
constexpr IData kMarchidValue = 0x80000211;
constexpr IData kMimpidValue = 0;
constexpr IData kCpuInfo[3] = {0x5FBF66D6, 0x22102897, 0x122};  // CSRs 0x7C0-0x7C2, every hart

// Who may access a number. A gate narrows an access further: FS for the floating-point CSRs
// (both modes, while mstatus.FS is not 0), CY, TM or IR for user reads of the counter shadows
// (while the mcounteren bit is set).
enum Gate : CData { kOpen, kFs, kCy, kTm, kIr };

struct Access {
    SData number;
    bool m_read, m_write, u_read, u_write;
    Gate gate;
};

constexpr Access kMap[] = {
    {kFflags, true, true, true, true, kFs},
    {kFrm, true, true, true, true, kFs},
    {kFcsr, true, true, true, true, kFs},
    {kMstatus, true, true, false, false, kOpen},
    {kMisa, true, true, false, false, kOpen},
    {kMie, true, true, false, false, kOpen},
    {kMtvec, true, true, false, false, kOpen},
    {kMcounteren, true, true, false, false, kOpen},
    {kMcountinhibit, true, true, false, false, kOpen},
    {kMscratch, true, true, false, false, kOpen},
    {kMepc, true, true, false, false, kOpen},
    {kMcause, true, false, false, false, kOpen},
    {kMtval, true, true, false, false, kOpen},
    {kMip, true, false, false, false, kOpen},
    {kPmpcfg0, true, true, false, false, kOpen},
    {kPmpcfg1, true, true, false, false, kOpen},
    {kPmpaddr0, true, true, false, false, kOpen},
    {kPmpaddr1, true, true, false, false, kOpen},
    {kScratch7A0, true, true, false, false, kOpen},
    {kScratch7A1, true, true, false, false, kOpen},
    {kSink7A2, false, true, false, false, kOpen},
    {kSink7A3, false, true, false, false, kOpen},
    {kCpuInfo0, true, true, false, false, kOpen},
    {kCpuInfo1, true, false, false, false, kOpen},
    {kCpuInfo2, true, false, false, false, kOpen},
    {kZero7C3, true, false, false, false, kOpen},
    {kBoundCtl, true, true, false, false, kOpen},
    {kBoundLo, true, true, false, false, kOpen},
    {kBoundHi, true, true, false, false, kOpen},
    {kShared7CB, true, true, false, false, kOpen},
    {kSink7CC, false, true, false, false, kOpen},
    {kCacheBypass, true, true, false, false, kOpen},
    {kZero7CE, true, false, false, false, kOpen},
    {kMcycle, true, true, false, false, kOpen},
    {kMinstret, true, true, false, false, kOpen},
    {kMcycleh, true, true, false, false, kOpen},
    {kMinstreth, true, true, false, false, kOpen},
    {kCycle, true, false, true, false, kCy},
    {kCycleh, true, false, true, false, kCy},
    {kTime, true, false, true, false, kTm},
    {kTimeh, true, false, true, false, kTm},
    {kInstret, true, false, true, false, kIr},
    {kInstreth, true, false, true, false, kIr},
    {kMvendorid, true, false, false, false, kOpen},
    {kMarchid, true, false, false, false, kOpen},
    {kMimpid, true, false, false, false, kOpen},
    {kMhartid, true, false, false, false, kOpen},
};

// The map as a lookup table over the 4096 numbers below 0x1000: bit 0 machine read, 1 machine
// write, 2 user read, 3 user write, bits 6:4 the gate. 0 = the number does not exist.
constexpr unsigned kNumbers = 0x1000;
constexpr std::array<CData, kNumbers> make_table() {
    std::array<CData, kNumbers> t{};
    for (const Access& a : kMap) {
        t[a.number] = static_cast<CData>(a.m_read | (a.m_write << 1) | (a.u_read << 2) | (a.u_write << 3)
                                         | (a.gate << 4));
    }
    return t;
}
constexpr std::array<CData, kNumbers> kTable = make_table();

}  // namespace csr
