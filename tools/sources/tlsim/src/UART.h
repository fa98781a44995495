#pragma once

// The three UART channels between the chip and the host: each joins one chip
// UART (through the testbench's console receiver and serial transmitter) to an
// input endpoint, whose bytes are sent into the chip, and an output endpoint,
// which receives the bytes the chip sends. An endpoint is a file or device
// path; "stdin" and "stdout" stand for the console.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "file/EphemeralFile.h"
#include "file/Stream.h"

class Vtestbench;
struct SignalData;

namespace TLSim {
namespace UART {

constexpr std::size_t kChannels = 3;

class Handle {
public:
    // Creates the channel's ephemeral file, then opens input and output.
    Handle(int index, const std::string& inputPath, const std::string& outputPath);
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    unsigned id() const { return static_cast<unsigned>(index); }

    // Opens path as the channel's input; "stdin" reads the channel's ephemeral
    // file, which the stdin-broadcast thread fills from the console. A missing
    // file is created empty. Throws std::ios_base::failure "cannot open input file".
    void openInput(const std::string& path);

    // Opens path as the channel's output; "stdout" writes the standard output.
    // A regular file is emptied first; a device or FIFO is used as it is.
    // Throws std::ios_base::failure "cannot open output file".
    void openOutput(const std::string& path);

    void connectRx(std::uint8_t* data, std::uint8_t* ready);
    void connectTx(std::uint8_t* data, std::uint8_t* request, std::uint8_t* ack);

    // Chip to host: writes the byte under each high phase of rx_ready once.
    void serviceRx();
    // Host to chip: drops the request when acknowledged; offers the next input
    // byte when request and acknowledge are both low.
    void serviceTx();

    const Tesseline::File::Stream& input() const { return input_; }
    const Tesseline::File::Stream& output() const { return output_; }
    const std::string& ephemeralPath() const { return ephemeral.path(); }

private:
    int index;
    std::uint8_t* rxData;
    std::uint8_t* rxReady;
    bool forwarded;
    std::uint8_t* txData;
    std::uint8_t* txRequest;
    std::uint8_t* txAck;
    Tesseline::File::Stream input_;
    Tesseline::File::Stream output_;
    EphemeralFile ephemeral; // destroyed first: the file goes before the streams close
};

// The channel records of the run, channel k at index k. They are made at the
// start of the program with input "stdin" and output "stdout" and destroyed,
// in reverse order, when the program exits.
class Channels {
public:
    Channels() = default;
    Channels(const Channels&) = delete;
    Channels& operator=(const Channels&) = delete;
    ~Channels();

    // Makes the three records; throws what making one throws.
    void create();

    std::size_t size() const { return kChannels; }
    Handle& operator[](std::size_t k) { return *records[k]; }

private:
    std::unique_ptr<Handle> records[kChannels];
};

// Input and output descriptions of the command line, counted in the order
// they come; the k-th of each kind goes to channel k.
class InputCounter {
public:
    explicit InputCounter(Channels* uarts) : uarts(uarts) {}
    // Opens path as the input of the next channel while there is one; false
    // once more descriptions than channels have come.
    bool add(const std::string& path);
    int count() const { return count_; }

private:
    Channels* uarts;
    int count_ = 0;
};

class OutputCounter {
public:
    explicit OutputCounter(Channels* uarts) : uarts(uarts) {}
    bool add(const std::string& path);
    int count() const { return count_; }

private:
    Channels* uarts;
    int count_ = 0;
};

class Counters {
public:
    explicit Counters(Channels* uarts) : input(uarts), output(uarts) {}
    // 2: fewer inputs than outputs, 1: fewer outputs than inputs, 0: as many.
    int compare() const;

    InputCounter input;
    OutputCounter output;
};

// Wires the channel record to the model's ports and console variables.
void connectUart(Vtestbench& model, Handle& handle);

// Body of the stdin-broadcast thread: copies every byte of the console input
// to the ephemeral files of all channels until the run ends.
int stdinThread(SignalData* sigdata);

} // namespace UART
} // namespace TLSim

extern TLSim::UART::Channels UARTS;
