// Firmware images that check the APB peripherals from inside the chip, run through the real
// simulator binary. Each image ends with 0 when all its checks hold, else the number of the first
// failed check.
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace firmwaretest;

// GPIO output pattern through the host's pad loop-back into the input register, with toggle,
// pull-up on undriven pins and polarity inversion.
TEST(ApbPeripheralsFirmware, GpioLoopBack)
{
    const std::string out = runImage("gpio_loop");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// 32-bit timer 0 counts, its status flag rises at each wrap and clears on read and on disable.
TEST(ApbPeripheralsFirmware, Timer32StatusFlag)
{
    const std::string out = runImage("timer_flag");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The timer's request reaches the interrupt controller only through its line mask (line 9), pends
// source 9, raises the hart's external-interrupt pending bit once enabled, is claimed as ID 9 and
// drops after the timer stops and the ID is completed.
TEST(ApbPeripheralsFirmware, Timer32InterruptThroughTheController)
{
    const std::string out = runImage("apb_timer_irq");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// SPI master 0 exchanges words with itself in loop-back; without it the input reads 0.
TEST(ApbPeripheralsFirmware, SpiLoopBack)
{
    const std::string out = runImage("spi_loop");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The watchdog, armed and never fed, resets the chip; the firmware starts again and finds the
// watchdog as the reset cause.
TEST(ApbPeripheralsFirmware, WatchdogResetsTheChip)
{
    const std::string out = runImage("wdt_reset");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The DMA controller programmed by firmware through its registers: UART 0's received bytes packed into
// memory words (the lanes past the count kept), then a buffer from an unaligned address and the next
// buffer sent to UART 0; the host's output file holds exactly the two buffers.
TEST(ApbPeripheralsFirmware, DmaBetweenMemoryAndUart)
{
    hosttest::TempDir dir;
    hosttest::writeFile(dir / "in", "DMA receive check.");
    hosttest::Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image("dma_uart")});
    const int status = simulator.wait(kRunLimit);
    EXPECT_TRUE(hosttest::exitedWith(status, 0)) << status << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(0))) << simulator.out();
    EXPECT_EQ(hosttest::readFile(dir / "out"), "Hello, DMA!\n");
}

// The DMA feeding and emptying UART 0 in loop-back at its fastest bit rate, where both handshakes
// run back to back: byte items, then word items with the next buffer, each received as sent; then
// single-byte transfers while the hart keeps reading UART 0, none of whose bytes may be lost to a
// read that meets the transmit handshake's wait for the register port.
TEST(ApbPeripheralsFirmware, DmaThroughUartAtItsFastestRate)
{
    const std::string out = runImage("dma_uart_fast");
    EXPECT_NE(std::string::npos, out.find(exitLine(0))) << out;
}

// The debugger's stops (hart 0's own hart commands) with the DMA's freeze enable set: each stop
// completes once every transmit half has parked, the ones never programmed and the one whose
// transfer has ended too, with and without the receive side; a byte transfer to UART 0 stopped many
// times on the way goes on where it stopped, so the output file holds its text once.
TEST(ApbPeripheralsFirmware, DmaFreezeLetsTheDebuggerStop)
{
    hosttest::TempDir dir;
    hosttest::Simulator simulator(dir,
                                  {"--uart-input", dir / "in", "--uart-output", dir / "out", image("dma_freeze_stop")});
    const int status = simulator.wait(kRunLimit);
    EXPECT_TRUE(hosttest::exitedWith(status, 0)) << status << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(0))) << simulator.out();
    EXPECT_EQ(hosttest::readFile(dir / "out"), "Frozen and thawed.\n");
}
