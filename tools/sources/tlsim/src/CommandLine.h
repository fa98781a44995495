#pragma once

#include <string>

#include "UART.h"

namespace TLSim {

struct CommandLine {
    UART::Descriptions uart;     // the UART endpoints, in channel order
    std::string debugIdentifier; // empty without --debug
    std::string romPath;
};

// Parses the command line and checks how the UART descriptions pair up; it
// opens and creates nothing (UART::openEndpoints does, afterwards). A
// malformed line, --help and --version end the process from inside the parser
// (status 1, 0 and 0). Throws TCLAP::ArgException when the option set cannot
// be built.
CommandLine parseCommandLine(int argc, char** argv);

} // namespace TLSim
