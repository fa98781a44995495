#pragma once

// The three UART channels between the chip and the host: each joins one chip
// UART (through the testbench's console receiver and serial transmitter) to an
// input endpoint, whose bytes are sent into the chip, and an output endpoint,
// which receives the bytes the chip sends. An endpoint is a file or device
// path; "stdin" and "stdout" stand for the console.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "file/EphemeralFile.h"
#include "file/Stream.h"

class Vtestbench;
struct SignalData;

namespace TLSim {
namespace UART {

constexpr std::size_t kChannels = 3;

class alignas(64) Handle {
public:
    // A channel with no endpoint open yet.
    explicit Handle(int index);
    // Opens input and output.
    Handle(int index, const std::string& inputPath, const std::string& outputPath);
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    unsigned id() const { return static_cast<unsigned>(index); }

    // Opens path as the channel's input; "stdin" reads the channel's ephemeral
    // file (through a descriptor: the file has no name), which is made then
    // and which the stdin-broadcast thread fills from the console. A missing
    // file is created empty. Throws std::ios_base::failure "cannot open input
    // file PATH: REASON" (or the ephemeral file's failure).
    void openInput(const std::string& path);

    // Opens path as the channel's output; "stdout" writes the standard output.
    // A FIFO waits for its reader, or until the run is stopped (the channel
    // then keeps its output). Throws std::ios_base::failure "cannot open
    // output file PATH: REASON".
    void openOutput(const std::string& path);

    // Empties the output when it is a regular file; a device, FIFO or the
    // standard output is used as it is.
    void startOutput();

    // Closes the endpoints that the open operations created as new files and
    // removes those files.
    void removeCreatedFiles();

    void connectRx(std::uint8_t* data, std::uint8_t* ready);
    void connectTx(std::uint8_t* data, std::uint8_t* request, std::uint8_t* ack);

    // Chip to host: writes the byte under each high phase of rx_ready once.
    // A write that fails (a full disk, an I/O error, a FIFO whose reader has
    // gone) throws std::ios_base::failure "cannot write output file PATH:
    // REASON", unless the run is already stopped.
    void serviceRx();
    // Host to chip: drops the request when acknowledged; offers the next input
    // byte when request and acknowledge are both low. The input is read a
    // piece at a time, never waiting (a device or FIFO gives what it has); an
    // input that had nothing is asked again only every kIdlePollTicks calls,
    // so an idle channel costs no read per tick.
    void serviceTx();

    static constexpr std::uint32_t kReadPiece = 256;
    static constexpr int kIdlePollTicks = 1024;

    const Tesseline::File::Stream& input() const { return input_; }
    const Tesseline::File::Stream& output() const { return output_; }
    // The ephemeral file's name (empty while the channel does not read the
    // console) and the file itself (null then).
    const std::string& ephemeralPath() const;
    const EphemeralFile* ephemeralFile() const { return readsConsole() ? ephemeral.get() : nullptr; }
    bool readsConsole() const { return ephemeral != nullptr && input_.isOpen() && input_.path() == ephemeral->path(); }
    // Bytes the channel has read from its ephemeral file so far (read by the
    // stdin-broadcast thread, which keeps at most kConsoleBacklog bytes
    // ahead of it).
    std::uint64_t consoleBytesTaken() const { return consoleTaken.load(std::memory_order_acquire); }

private:
    // What the two services read at every tick comes first, in the record's
    // first cache line (the model's pass leaves none of the host's lines in
    // the first-level cache): the handshake pointers, the idle count and the
    // pending bytes' position and length.
    std::uint8_t* rxReady;
    std::uint8_t* txRequest;
    std::uint8_t* txAck;
    int idleTicks = 0;          // calls left before an empty input is read again
    bool forwarded;
    std::size_t pendingAt = 0;  // next of the pending bytes
    std::string pending;        // input bytes read and not yet offered
    std::uint8_t* rxData;
    std::uint8_t* txData;
    int index;
    Tesseline::File::Stream input_;
    Tesseline::File::Stream output_;
    bool inputCreated = false;  // the input's open made a new file
    bool outputCreated = false; // the output's open made a new file
    // The files those opens made: through a link to a missing file, the
    // link's target.
    std::string createdInput;
    std::string createdOutput;
    bool discardOutput = false; // "stdout" of a process without standard output
    std::atomic<std::uint64_t> consoleTaken{0};
    std::unique_ptr<EphemeralFile> ephemeral; // made for a console input; destroyed first
};

// Console input that the chip has not taken yet, per channel: the
// stdin-broadcast thread reads no more from the console while a channel has
// this much waiting.
constexpr std::uint64_t kConsoleBacklog = 65536;

// The channel records of the run, channel k at index k. They are made once the
// command line is accepted and console events are handled, with no endpoint
// open (openEndpoints then opens the described ones, and "stdin" and "stdout"
// for the others), and destroyed, in reverse order, when the program exits.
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

    // The console input, open while a channel reads it (openEndpoints opens
    // it); read by the stdin-broadcast thread alone.
    Tesseline::File::Stream& console() { return console_; }

private:
    std::unique_ptr<Handle> records[kChannels];
    Tesseline::File::Stream console_;
};

// The UART endpoints that the command line describes, in the order they come:
// the k-th input and the k-th output go to channel k. Channels beyond either
// list keep their start-up endpoints.
struct Descriptions {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

// Counts the input and output descriptions of the command line while it is
// parsed and keeps the paths of the first kChannels of each kind. Nothing is
// opened while parsing: a line that is refused touches no file.
class InputCounter {
public:
    explicit InputCounter(Descriptions* descriptions) : descriptions(descriptions) {}
    // Keeps path for the next channel while there is one; false once more
    // descriptions than channels have come.
    bool add(const std::string& path);
    int count() const { return count_; }

private:
    Descriptions* descriptions;
    int count_ = 0;
};

class OutputCounter {
public:
    explicit OutputCounter(Descriptions* descriptions) : descriptions(descriptions) {}
    bool add(const std::string& path);
    int count() const { return count_; }

private:
    Descriptions* descriptions;
    int count_ = 0;
};

class Counters {
public:
    explicit Counters(Descriptions* descriptions) : input(descriptions), output(descriptions) {}
    // 2: fewer inputs than outputs, 1: fewer outputs than inputs, 0: as many.
    int compare() const;

    InputCounter input;
    OutputCounter output;
};

// Refuses endpoints that would destroy a file or hang the run, before anything
// is opened: an output that is the ROM image, an output regular file that is
// another channel's output or any channel's input, and an endpoint that is
// one of the debug link's FIFOs (debugPipes; they exist by then). Files are
// compared as what their paths name (links followed), missing ones by their
// full path. Throws std::ios_base::failure "cannot open output file PATH:
// REASON" (or input).
void vetEndpoints(const Descriptions& descriptions, const std::string& romPath,
                  const std::vector<std::string>& debugPipes);

// Opens the endpoints in the channels, channel by channel (input, then
// output), once the whole command line has been accepted: the described ones,
// "stdin" and "stdout" for the others, and the console input when a channel
// reads it. A process without standard input or output gives its channels no
// console input and drops their console output. Output files are emptied only once every endpoint is open. Returns false
// when the run is stopped while an open waits (a FIFO that nobody reads yet);
// on false, and on an endpoint that cannot be opened
// (std::ios_base::failure), the files this run created for endpoints are
// removed again.
bool openEndpoints(Channels& uarts, const Descriptions& descriptions);

// Wires the channel record to the model's ports and console variables.
void connectUart(Vtestbench& model, Handle& handle);

// Body of the stdin-broadcast thread: copies every byte of the console input
// to the ephemeral files of the channels that read it, until the run ends,
// keeping at most kConsoleBacklog bytes ahead of each; with no such channel
// it reads nothing.
int stdinThread(SignalData* sigdata);

} // namespace UART
} // namespace TLSim

extern TLSim::UART::Channels UARTS;
