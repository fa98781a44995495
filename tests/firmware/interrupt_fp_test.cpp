// Firmware that checks the core-local timer and software interrupts and the floating-point units
// from inside, run through the real simulator binary; exit code 0 when every check holds.
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace firmwaretest;

// Hart 0 takes a timer interrupt from the core-local counter and compare value (mcause 0x80000007,
// mepc inside the waiting loop, mip.MTIP seen in the handler) and returns with MRET.
TEST(FirmwareInterrupts, TimerInterruptTakenAndReturned)
{
    const std::string out = runImage("timer_irq");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// Hart 0 starts hart 1 through device 1 and sets hart 1's software-interrupt bit; hart 1 takes the
// interrupt (mcause 0x80000003, mip.MSIP seen), clears the bit and returns with MRET.
TEST(FirmwareInterrupts, SoftwareInterruptBetweenHarts)
{
    const std::string out = runImage("soft_irq");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// Single and double add, multiply, divide, square root, fused multiply-add, conversions and compares
// give the exact bit patterns worked out by hand; 1/3 raises only inexact, the square root of -1 only
// invalid.
TEST(FirmwareFloatingPoint, ExactResultsAndFlags)
{
    const std::string out = runImage("fp_check");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}
