#pragma once

// Visitors of the UART options: after each occurrence of an option the parser
// calls its visitor, which hands the value just parsed to the next channel at
// once and checks how input and output descriptions pair up.

#include <string>

#include <tclap/MultiArg.h>
#include <tclap/Visitor.h>

#include "UART.h"

namespace TLSim {
namespace UART {
namespace Visitor {

using Argument = TCLAP::MultiArg<std::string>;

// --uart-input
class Input : public TCLAP::Visitor {
public:
    Input(InputCounter* input, Counters* counters, const Argument* argument)
        : input(input), counters(counters), argument(argument)
    {
    }
    void visit() override;

private:
    InputCounter* input;
    Counters* counters;
    const Argument* argument;
};

// --uart-output
class Output : public TCLAP::Visitor {
public:
    Output(OutputCounter* output, Counters* counters, const Argument* argument)
        : output(output), counters(counters), argument(argument)
    {
    }
    void visit() override;

private:
    OutputCounter* output;
    Counters* counters;
    const Argument* argument;
};

// -u / --uart
class IO : public TCLAP::Visitor {
public:
    IO(InputCounter* input, OutputCounter* output, Counters* counters, const Argument* argument)
        : input(input), output(output), counters(counters), argument(argument)
    {
    }
    void visit() override;

private:
    InputCounter* input;
    OutputCounter* output;
    Counters* counters;
    const Argument* argument;
};

} // namespace Visitor
} // namespace UART
} // namespace TLSim
