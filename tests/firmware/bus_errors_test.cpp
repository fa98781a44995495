// Accesses that no memory answers, through the real simulator binary: each image exits with the
// number of its first failing check (0: all pass).
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace firmwaretest;

// Calls to just past the ROM and just past the data RAM, twice each, with the instruction cache on
// and off: each takes one instruction access fault (cause 1 at the target) into a handler whose
// lines were fetched before, which returns to the caller; the code after the fault runs unmarked.
TEST(BusErrorFirmware, FetchFromNowhereTrapsOnceAndReturns)
{
    const std::string out = runImage("fetch_fault");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// Calls past the ROM, into the data RAM and past the data RAM, on every hart, with the caches on
// and off, into three handler shapes (one line; registers saved on the stack first; a jump from its
// first line to its body), each with the target in its own line-store set and in another, warmed by
// an ECALL and not: one fault at the target each time, and the handler returns to the caller.
TEST(BusErrorFirmware, FetchFromNowhereReturnsThroughEveryHandlerShape)
{
    for (const char* name : {"fetch_fault_handlers", "fetch_fault_handlers_uncached"}) {
        const std::string out = runImage(name);
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << name << "\n" << out;
    }
}

// Hart stores past the data RAM and past the ROM (word, byte, halfword, store-conditional, double)
// take a store access fault at the store and write nothing; a ROM store with ROM writes off is
// dropped without a trap; an AMO past the data RAM takes a load access fault; captures into buffers
// past the data RAM (single words, bursts, either component) end with the error bit, and a capture
// into memory after them without it.
TEST(BusErrorFirmware, WritesToNowhereReportErrors)
{
    const std::string out = runImage("write_errors");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The DMA with UART 1 looped back: receive writes past the data RAM, past the ROM and at the top of
// the address space raise the memory-error interrupt and leave the half active with status 0x15 and
// its count; a transmit read past the data RAM stops the half with status 0x14. Good round trips
// (transmit half out, receive half back into memory, words and bytes) right after each error
// complete with the right data, no error and no interrupt.
TEST(BusErrorFirmware, DmaReportsFailedWritesAndReads)
{
    const std::string out = runImage("dma_errors");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// Two accesses back to back, the first faulting (past the ROM or the data RAM, byte and FP ones,
// misaligned, to nowhere, a byte to a core-local device, an AMO past the data RAM, LR/SC on the
// bank memory, ECALL), the second any faulting kind or an ordinary RAM, APB, core-local or bank
// access, on every hart, with the caches on and off: the first traps with its own cause, mepc and
// mtval, then the second traps with its own or does its work.
TEST(BusErrorFirmware, AFaultKeepsItsOwnCauseWithAnyAccessBehindIt)
{
    for (const char* name : {"fault_pairs", "fault_pairs_uncached"}) {
        const std::string out = runImage(name);
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << name << "\n" << out;
    }
}

// Hart 1 runs AMOs on the data RAM (add, unsigned max, and with release, swap with acquire) while
// hart 0 loads and stores past the data RAM and past the ROM, with the caches on and off: no AMO
// traps or loses its old value, and hart 0 takes one trap of its own cause per access.
TEST(BusErrorFirmware, AnotherMastersErrorNeverReachesAnAmo)
{
    for (const char* name : {"amo_beside_errors", "amo_beside_errors_uncached"}) {
        const std::string out = runImage(name);
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << name << "\n" << out;
    }
}
