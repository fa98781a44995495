/*
 * Defines the option spellings, shared by the parser's arguments and the help texts that cite
 * them.
 */
#include "Options.h"

namespace TLSim {
namespace Option {

const std::string uartInput = "uart-input";
const std::string uartOutput = "uart-output";
const std::string uartFlag = "u";
const std::string uart = "uart";
const std::string debugFlag = "d";
const std::string debug = "debug";

} // namespace Option
} // namespace TLSim
