/*
 * Each visit() passes on the newest value of its option, and a refused add or an unbalanced
 * comparison leaves it as a TCLAP::ArgParseException.
 */
#include "UARTVisitor.h"

#include <tclap/ArgException.h>

namespace TLSim {
namespace UART {
namespace Visitor {

namespace {

// The value of the occurrence that the parser has just read.
const std::string& lastValue(const Argument* argument)
{
    return argument->getValue().back();
}

} // namespace

void Input::visit()
{
    if (!input->add(lastValue(argument)))
        throw TCLAP::ArgParseException("Too many UART input descriptions.");
}

void Output::visit()
{
    if (!output->add(lastValue(argument)))
        throw TCLAP::ArgParseException("Too many UART output descriptions.");
    // Compared only after the add, since this output may complete the pair an input began.
    // Input::visit() makes no such check: its description stands alone until the output follows.
    if (counters->compare() != 0)
        throw TCLAP::ArgParseException("UART I/O description without a pair.");
}

void IO::visit()
{
    if (!input->add(lastValue(argument)))
        throw TCLAP::ArgParseException("Too many UART descriptions.");
    if (!output->add("stdout"))
        throw TCLAP::ArgParseException("Too many UART descriptions.");
    if (counters->compare() != 0)
        throw TCLAP::ArgParseException("UART i/o description in wrong position among arguments.");
}

} // namespace Visitor
} // namespace UART
} // namespace TLSim
