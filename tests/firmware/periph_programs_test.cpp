// Driver-style programs for the APB peripherals, run through the real simulator binary with their UART
// endpoints in files. Each image ends with 0 when all its checks hold, else the number of the first
// failed check.
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace firmwaretest;

// Images that end with 0 when every check holds, else with the number of the first failed check.
TEST(PeriphPrograms, ImagesEndWithZero)
{
    const char* const images[] = {
        // The 24-bit counter and a GPIO input edge pending together: the claim takes the higher ID
        // (the counter) although the GPIO's priority is higher; the GPIO is then claimed on top of
        // it, a completion of the ID not in service is dropped, a flag still up pends its source
        // again after its completion, a threshold equal to a source's priority hides it.
        "periph_irqs",
        // The I2C master alone on its lines: the bus declared free, a write to an address nobody
        // acknowledges, the address-NACK and stop-done interrupts on line 14, the status bits held
        // after the NACK and cleared by the status read, the bus free again after the STOP.
        "periph_i2c",
        // A core reset and then a full reset requested by firmware (requests without the guard byte
        // ignored): the reset cause reads 4, then 1; the peripherals, the interrupt controller and
        // the core timer are back at their reset values each time, the data RAM keeps its words.
        "periph_reset",
        // 32-bit timer 0's channels on pins 4-7: static levels only while the timer runs, a compare
        // waveform read back through the GPIO input register; 16-bit timer 0's channel 0 capturing
        // pin 20 as its pull moves it: three edges fill A and B and raise the overcapture status.
        "periph_timer_pins",
        // The watchdog in windowed mode: a feed after the window has opened is taken and closes it
        // again; a feed while it is closed resets the chip at once (the cause then reads 8).
        "periph_wdt_windowed",
        // SPI master 1 in loop-back: a word written behind a waiting one replaces it, busy stays up
        // and "done" (its interrupt on line 6) rises only after the last word, whose data overran
        // the first's; the status read clears done and overrun.
        "periph_spi",
    };
    for (const char* name : images) {
        const std::string out = runImage(name);
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << name << "\n" << out;
    }
}

// UART 1 in loop-back takes back 8, 9 and 5 data bits, 7E2 and 8O1 most significant bit first; six
// unread bytes leave the last four with one overrun; a break arrives as a zero word with its flags.
// UART 0 reads the host's 8N1 bytes as 7E1 and flags the byte whose top bit breaks the parity. The
// host's console on channel 1 takes every frame as 8N1: the 9-bit word's low byte, the 7E2 and
// MSB-first frames as their line bits, and the break as 0x00 followed by the byte its end forms.
TEST(PeriphPrograms, UartFramesOverrunBreakAndParity)
{
    hosttest::TempDir dir;
    hosttest::writeFile(dir / "in0", std::string("A\xC1" "B"));
    hosttest::Simulator simulator(dir, {"--uart-input", dir / "in0", "--uart-output", dir / "out0", "--uart-input",
                                        dir / "in1", "--uart-output", dir / "out1", image("periph_uart")});
    const int status = simulator.wait(kRunLimit);
    ASSERT_TRUE(hosttest::exitedWith(status, 0)) << status << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(0))) << simulator.out();
    EXPECT_EQ(hosttest::readFile(dir / "out0"), "");
    EXPECT_EQ(hosttest::readFile(dir / "out1"), std::string("L\xA5\xFFjio123456") + std::string(1, '\0') + "\xFC!");
}

// UART 0 and UART 2 receive from their input files at once; one interrupt handler claims both
// sources and fills a ring per UART, and the program sends each UART's bytes out on the other: the
// output files hold the inputs crossed over, channel 1 (not used) stays empty.
TEST(PeriphPrograms, TwoUartsReceivingUnderOneHandler)
{
    hosttest::TempDir dir;
    const std::string text0 = "The quick brown fox jumps over the lazy dog on UART 0.#";
    const std::string text2 = "Pack my box with five dozen liquor jugs, says UART two!#";
    hosttest::writeFile(dir / "in0", text0);
    hosttest::writeFile(dir / "in2", text2);
    hosttest::Simulator simulator(dir, {"--uart-input", dir / "in0", "--uart-output", dir / "out0", "--uart-input",
                                        dir / "in1", "--uart-output", dir / "out1", "--uart-input", dir / "in2",
                                        "--uart-output", dir / "out2", image("periph_two_uarts")});
    const int status = simulator.wait(kRunLimit);
    ASSERT_TRUE(hosttest::exitedWith(status, 0)) << status << simulator.err();
    EXPECT_NE(std::string::npos, simulator.out().find(exitLine(unsigned(text0.size() + text2.size()))))
        << simulator.out();
    EXPECT_EQ(hosttest::readFile(dir / "out0"), text2);
    EXPECT_EQ(hosttest::readFile(dir / "out2"), text0);
    EXPECT_EQ(hosttest::readFile(dir / "out1"), "");
}
