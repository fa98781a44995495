#pragma once

#include <string>

namespace TLSim {

struct CommandLine {
    std::string debugIdentifier; // empty without --debug
    std::string romPath;
};

// Parses the command line. The UART options open their endpoints in the
// channels of UARTS while they are parsed. A malformed line, --help and
// --version end the process from inside the parser (status 1, 0 and 0).
// Throws std::ios_base::failure for an endpoint that cannot be opened and
// TCLAP::ArgException when the option set cannot be built.
CommandLine parseCommandLine(int argc, char** argv);

} // namespace TLSim
