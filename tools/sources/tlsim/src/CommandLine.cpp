/*
 * Turns the argument vector into a CommandLine by building a TCLAP option set, parsing once and
 * reading the results out. The debug identifier and ROM path are read from their argument objects
 * after the parse. The UART options take another path: their visitors run as the parser meets each
 * option, and work on the counters and descriptions they share, which is how the order of options
 * on the line can matter.
 */
#include "CommandLine.h"

#include <cassert>

#include <tclap/CmdLine.h>

#include "Options.h"
#include "UART.h"
#include "UARTVisitor.h"

namespace TLSim {

namespace {

const std::string kChannelCount = std::to_string(UART::kChannels);

// The option set. Each visitor is given its argument when it is built: the
// arguments come after the visitors, which they name.
struct OptionSet {
    UART::Descriptions descriptions;
    UART::Counters counters{&descriptions};
    // Only the address of uartInput is taken here, as that member is built further down; a visitor
    // must not read through it before the whole set exists.
    UART::Visitor::Input inputVisitor{&counters.input, &counters, &uartInput};
    UART::Visitor::Output outputVisitor{&counters.output, &counters, &uartOutput};
    UART::Visitor::IO ioVisitor{&counters.input, &counters.output, &counters, &uartIO};

    // Declared ahead of the arguments because each one registers itself with cmd in its
    // constructor.
    TCLAP::CmdLine cmd{"Tesseline's processor simulator", ' ', "1.0", true};
    TCLAP::MultiArg<std::string> uartInput{
        "", Option::uartInput,
        "UART input description; must be followed by " + Option::uartOutput + " option; may occur up to " +
            kChannelCount + " times; data will be read from UART input and sent to UART",
        false, "path to device, path to file or the string 'stdin'", cmd, &inputVisitor};
    TCLAP::MultiArg<std::string> uartOutput{
        "", Option::uartOutput,
        "UART output description; must be preceded by " + Option::uartInput + " option; may occur up to " +
            kChannelCount + " times; data will be read from UART and written to UART output",
        false, "path to device, path to file or the string 'stdout'", cmd, &outputVisitor};
    TCLAP::MultiArg<std::string> uartIO{
        Option::uartFlag, Option::uart,
        "UART I/O description; sets UART output to 'stdout'; may occur up to " + kChannelCount +
            " times, aggregated with " + Option::uartInput + " and " + Option::uartOutput + " options",
        false, "path to device, path to file or the string 'stdin'", cmd, &ioVisitor};
    TCLAP::ValueArg<std::string> debug{
        Option::debugFlag, Option::debug, "debug input description", false, "", "unique identifier", cmd};
    TCLAP::UnlabeledValueArg<std::string> rom{
        "ROM", "ROM memory image, *.srec or *.ihex file", true, "stdin", "path to file", cmd};
};

} // namespace

CommandLine parseCommandLine(int argc, char** argv)
{
    OptionSet options;
    options.cmd.parse(argc, argv);

    CommandLine result;
    // Complete only after the parse, and copied out before the option set is destroyed on return.
    result.uart = options.descriptions;
    if (options.debug.isSet())
        result.debugIdentifier = options.debug.getValue();
    // ROM is a required argument, so the parser does not return without it and its "stdin" default
    // never reaches romPath.
    assert(options.rom.isSet());
    result.romPath = options.rom.getValue();
    return result;
}

} // namespace TLSim
