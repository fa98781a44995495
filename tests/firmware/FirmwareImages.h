// The firmware tests' shared helpers: the path of an image the build made, the simulator's line for
// an exit code, and one run of an image through the real simulator binary.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "../host/Helpers.h"

namespace firmwaretest {

constexpr auto kRunLimit = std::chrono::seconds(120);

inline std::string image(const std::string& name) { return std::string(FIRMWARE_DIR) + "/" + name + ".ihex"; }

inline std::string exitLine(unsigned code)
{
    char text[64];
    std::snprintf(text, sizeof text, "\nTERMINATING WITH CODE: %10u\n", code);
    return text;
}

// Runs the image to its end with empty UART files; the run must end normally. Returns the standard output.
inline std::string runImage(const std::string& name)
{
    hosttest::TempDir dir;
    hosttest::Simulator simulator(dir, {"--uart-input", dir / "in", "--uart-output", dir / "out", image(name)});
    const int status = simulator.wait(kRunLimit);
    EXPECT_TRUE(hosttest::exitedWith(status, 0))
        << name << " status " << status << "\n" << simulator.out() << simulator.err();
    return simulator.out();
}

} // namespace firmwaretest
