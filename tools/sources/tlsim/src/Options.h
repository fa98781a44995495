#pragma once

#include <string>

// Names and flags of the command-line options.
namespace TLSim {
namespace Option {

extern const std::string uartInput;  // "uart-input"
extern const std::string uartOutput; // "uart-output"
extern const std::string uartFlag;   // "u"
extern const std::string uart;       // "uart"
extern const std::string debugFlag;  // "d"
extern const std::string debug;      // "debug"

} // namespace Option
} // namespace TLSim
