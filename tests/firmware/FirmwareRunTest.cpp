// Firmware built by the build, run through the real simulator binary.
#include <gtest/gtest.h>

#include "FirmwareImages.h"

using namespace hosttest;
using namespace firmwaretest;

namespace {

// Runs an image to its end with the given options and returns the standard output.
std::string runToEnd(const TempDir& dir, std::vector<std::string> args, const std::string& stdinPath = "")
{
    Simulator simulator(dir, args, stdinPath);
    const int status = simulator.wait(kRunLimit);
    EXPECT_TRUE(exitedWith(status, 0)) << "status " << status << "\n" << simulator.out() << simulator.err();
    return simulator.out();
}

} // namespace

// The bundled example prints a line on UART 0 and ends with its exit code; the .srec image of the
// same program behaves the same.
TEST(Firmware, ExamplePrintsAndEnds)
{
    for (const char* ext : {".ihex", ".srec"}) {
        TempDir dir;
        const std::string rom = std::string(FIRMWARE_DIR) + "/example" + ext;
        const std::string out = runToEnd(dir, {"--uart-input", dir / "in0", "--uart-output", "stdout", rom});
        EXPECT_NE(std::string::npos, out.find("Hello from the simulated chip!\n")) << ext << "\n" << out;
        EXPECT_NE(std::string::npos, out.find(exitLine(55))) << ext << "\n" << out;
        EXPECT_LT(out.find("Hello from"), out.find("TERMINATING"));
    }
}

// Bytes piped into a channel come back out of it; the output file holds exactly what was sent.
TEST(Firmware, EchoOnUart0AndUart1)
{
    struct Case { const char* rom; int channel; };
    for (const Case c : {Case{"echo0", 0}, Case{"echo1", 1}}) {
        TempDir dir;
        const std::string sent = "abc\x01\xfe xyz#";
        writeFile(dir / "in.txt", sent);
        std::vector<std::string> args;
        for (int ch = 0; ch < 3; ++ch) {
            const bool mine = ch == c.channel;
            args.insert(args.end(), {"--uart-input", mine ? dir / "in.txt" : dir / ("idle" + std::to_string(ch)),
                                     "--uart-output", mine ? dir / "out.txt" : dir / ("out" + std::to_string(ch))});
        }
        args.push_back(image(c.rom));
        const std::string out = runToEnd(dir, args);
        EXPECT_EQ("hello\n" + sent, readFile(dir / "out.txt")) << c.rom;
        EXPECT_NE(std::string::npos, out.find(exitLine(static_cast<unsigned>(sent.size())))) << c.rom << out;
    }
}

// Firmware that checks the chip from inside and reports the first failure as its exit code (0: all
// checks passed).
TEST(Firmware, SelfChecksPass)
{
    for (const char* rom : {"isa_check", "cdata", "traps", "multihart"}) {
        TempDir dir;
        const std::string out = runToEnd(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image(rom)});
        EXPECT_NE(std::string::npos, out.find(exitLine(0))) << rom << "\n" << out;
    }
}
