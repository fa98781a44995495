#include "UART.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <ios>
#include <vector>

#include "Signals.h"
#include "Vtestbench.h"
#include "Vtestbench_amba_ux_console.h"
#include "Vtestbench_testbench.h"
#include "platform/Io.h"
#include "platform/Stop.h"

TLSim::UART::Channels UARTS;

namespace TLSim {
namespace UART {

namespace {

const std::string kStdin = "stdin";
const std::string kStdout = "stdout";

// The reason an open failed, from errno.
std::string reason()
{
    return std::strerror(errno != 0 ? errno : EIO);
}

} // namespace

Handle::Handle(int index)
    : rxReady(nullptr), txRequest(nullptr), txAck(nullptr), forwarded(false), rxData(nullptr), txData(nullptr),
      index(index)
{
}

Handle::Handle(int index, const std::string& inputPath, const std::string& outputPath) : Handle(index)
{
    openInput(inputPath);
    openOutput(outputPath);
}

const std::string& Handle::ephemeralPath() const
{
    static const std::string kNone;
    return ephemeral ? ephemeral->path() : kNone;
}

void Handle::openInput(const std::string& path)
{
    pending.clear();
    pendingAt = 0;
    idleTicks = 0;
    if (path == kStdin) {
        // A process started without standard input has no console input:
        // the channel sends nothing.
        if (platform::standardInputMissing()) {
            input_.close();
            inputCreated = false;
            return;
        }
        // Made only for a channel that reads the console: a run without one
        // needs no file in the working directory.
        if (!ephemeral)
            ephemeral = std::make_unique<EphemeralFile>();
        // The ephemeral file has no name any more: the input is a new
        // descriptor of it, reading from its start.
        errno = 0;
        if (!input_.openDescriptor(ephemeral->descriptor(), ephemeral->path(), true, false))
            throw std::ios_base::failure("cannot open input file " + ephemeral->path() + ": " + reason());
        consoleTaken.store(0, std::memory_order_release);
        inputCreated = false;
        return;
    }
    const platform::FileKey before = platform::fileKey(path);
    errno = 0;
    if (!input_.openForReading(path))
        throw std::ios_base::failure("cannot open input file " + path + ": " + reason());
    inputCreated = !before.found;
    createdInput = before.fullPath;
}

void Handle::openOutput(const std::string& path)
{
    // A process started without standard output drops what the chip sends
    // there, as its own lines go nowhere.
    discardOutput = path == kStdout && platform::standardOutputMissing();
    if (discardOutput) {
        output_.close();
        outputCreated = false;
        return;
    }
    platform::FileKey before;
    if (path == kStdout)
        before.found = true;
    else
        before = platform::fileKey(path);
    errno = 0;
    if (!output_.openForWriting(path)) {
        if (platform::stopRaised())
            return; // stopped while waiting for a FIFO's reader
        throw std::ios_base::failure("cannot open output file " + path + ": " + reason());
    }
    outputCreated = !before.found;
    createdOutput = before.fullPath;
}

void Handle::startOutput()
{
    // An output file starts empty; the standard output is the user's to
    // redirect as they like.
    if (output_.path() != "stdout")
        platform::truncateIfRegular(output_.handle());
}

void Handle::removeCreatedFiles()
{
    if (inputCreated) {
        input_.close();
        platform::removeFile(createdInput);
        inputCreated = false;
    }
    if (outputCreated) {
        output_.close();
        platform::removeFile(createdOutput);
        outputCreated = false;
    }
}

void Handle::connectRx(std::uint8_t* data, std::uint8_t* ready)
{
    assert(NULL != data);
    assert(NULL != ready);
    rxData = data;
    rxReady = ready;
}

void Handle::connectTx(std::uint8_t* data, std::uint8_t* request, std::uint8_t* ack)
{
    assert(NULL != data);
    assert(NULL != request);
    assert(NULL != ack);
    txData = data;
    txRequest = request;
    txAck = ack;
}

void Handle::serviceRx()
{
    if (forwarded) {
        if (*rxReady == 0)
            forwarded = false;
        return;
    }
    if (*rxReady == 1) {
        if (discardOutput) {
            forwarded = true;
            return;
        }
        const std::string byte(1, static_cast<char>(*rxData));
        errno = 0;
        forwarded = output_.write(byte) == 1;
        // A byte the output did not take is lost: that ends the run, unless
        // the run is ending anyway (a full FIFO whose wait a stop cut short,
        // a full standard output whose wait a console event cut short).
        if (!forwarded && !platform::stopRaised() && !platform::interruptRaised())
            throw std::ios_base::failure("cannot write output file " + output_.path() + ": " +
                                         std::strerror(errno != 0 ? errno : EIO));
    }
}

void Handle::serviceTx()
{
    if (*txRequest == 1 && *txAck == 1) {
        *txRequest = 0;
    } else if (*txRequest == 0 && *txAck == 0) {
        if (pendingAt == pending.size()) {
            if (idleTicks > 0) {
                --idleTicks;
                return;
            }
            pending.clear();
            pendingAt = 0;
            // Whatever the input has at once: a terminal or FIFO without a
            // byte ready never holds the clock, and a byte that comes later
            // is sent then.
            const std::uint32_t got = input_.read(kReadPiece, pending, false);
            if (got == 0) {
                idleTicks = kIdlePollTicks;
                return;
            }
            if (ephemeral)
                consoleTaken.fetch_add(got, std::memory_order_acq_rel);
        }
        *txData = static_cast<std::uint8_t>(pending[pendingAt++]);
        *txRequest = 1;
    }
}

Channels::~Channels()
{
    for (std::size_t k = kChannels; k-- > 0;)
        records[k].reset();
}

void Channels::create()
{
    for (std::size_t k = 0; k < kChannels; ++k)
        records[k] = std::make_unique<Handle>(static_cast<int>(k));
}

bool InputCounter::add(const std::string& path)
{
    if (count_ < static_cast<int>(kChannels))
        descriptions->inputs.push_back(path);
    ++count_;
    return count_ <= static_cast<int>(kChannels);
}

bool OutputCounter::add(const std::string& path)
{
    if (count_ < static_cast<int>(kChannels))
        descriptions->outputs.push_back(path);
    ++count_;
    return count_ <= static_cast<int>(kChannels);
}

int Counters::compare() const
{
    if (input.count() < output.count())
        return 2;
    if (output.count() < input.count())
        return 1;
    return 0;
}

void vetEndpoints(const Descriptions& descriptions, const std::string& romPath,
                  const std::vector<std::string>& debugPipes)
{
    struct Endpoint {
        std::string path;
        platform::FileKey key;
    };
    const auto endpoints = [](const std::vector<std::string>& paths, const std::string& console) {
        std::vector<Endpoint> list;
        for (const std::string& path : paths)
            if (path != console)
                list.push_back({path, platform::fileKey(path)});
        return list;
    };
    const std::vector<Endpoint> inputs = endpoints(descriptions.inputs, kStdin);
    const std::vector<Endpoint> outputs = endpoints(descriptions.outputs, kStdout);
    std::vector<platform::FileKey> pipes;
    for (const std::string& path : debugPipes)
        pipes.push_back(platform::fileKey(path));
    const platform::FileKey rom = platform::fileKey(romPath);
    const platform::FileKey standardOutput = platform::standardOutputKey();
    const platform::FileKey standardError = platform::standardErrorKey();

    const auto refuse = [](const char* kind, const std::string& path, const std::string& why) {
        throw std::ios_base::failure(std::string("cannot open ") + kind + " file " + path + ": " + why);
    };
    const auto isDebugPipe = [&pipes](const platform::FileKey& key) {
        for (const auto& pipe : pipes)
            if (platform::sameFile(key, pipe))
                return true;
        return false;
    };
    // A file that another endpoint also names: devices, FIFOs and terminals
    // may carry several channels and both directions, a file holds one
    // stream of bytes.
    const auto plainFile = [](const platform::FileKey& key) { return !key.found || key.regular; };

    for (const Endpoint& input : inputs)
        if (isDebugPipe(input.key))
            refuse("input", input.path, "it is a FIFO of the debug link");
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const Endpoint& output = outputs[k];
        if (platform::sameFile(output.key, rom))
            refuse("output", output.path, "it is the ROM image");
        if (isDebugPipe(output.key))
            refuse("output", output.path, "it is a FIFO of the debug link");
        if (!plainFile(output.key))
            continue;
        // The file that the run's own lines go to, named by a path (such as
        // /dev/stdout): the channel would empty it and write over those lines.
        if (output.key.found && platform::sameFile(output.key, standardOutput))
            refuse("output", output.path, "it is the standard output too");
        if (output.key.found && platform::sameFile(output.key, standardError))
            refuse("output", output.path, "it is the standard error too");
        for (std::size_t j = 0; j < k; ++j)
            if (platform::sameFile(output.key, outputs[j].key))
                refuse("output", output.path, "it is the output of another UART channel too");
        for (const Endpoint& input : inputs)
            if (platform::sameFile(output.key, input.key))
                refuse("output", output.path, "it is the input of a UART channel too");
    }
}

bool openEndpoints(Channels& uarts, const Descriptions& descriptions)
{
    const auto removeCreated = [&uarts] {
        for (std::size_t k = 0; k < uarts.size(); ++k)
            uarts[k].removeCreatedFiles();
    };
    try {
        for (std::size_t k = 0; k < uarts.size(); ++k) {
            uarts[k].openInput(k < descriptions.inputs.size() ? descriptions.inputs[k] : kStdin);
            uarts[k].openOutput(k < descriptions.outputs.size() ? descriptions.outputs[k] : kStdout);
            if (platform::stopRaised()) {
                removeCreated();
                return false;
            }
        }
    } catch (...) {
        removeCreated();
        throw;
    }
    // The console is read only for channels that take its input.
    bool console = false;
    for (std::size_t k = 0; k < uarts.size(); ++k)
        console = console || uarts[k].readsConsole();
    if (console && !uarts.console().isOpen())
        uarts.console().openForReading(kStdin);
    for (std::size_t k = 0; k < uarts.size(); ++k)
        uarts[k].startOutput();
    return true;
}

void connectUart(Vtestbench& model, Handle& handle)
{
    Vtestbench_testbench* tb = model.testbench;
    const std::array<std::uint8_t*, kChannels> rx_datas = {
        &tb->amba_ux_console_0->rx_data, &tb->amba_ux_console_1->rx_data, &tb->amba_ux_console_2->rx_data};
    const std::array<std::uint8_t*, kChannels> rx_readies = {
        &tb->amba_ux_console_0->rx_ready, &tb->amba_ux_console_1->rx_ready, &tb->amba_ux_console_2->rx_ready};
    const std::array<std::uint8_t*, kChannels> tx_datas = {&model.uart_tx_data_0, &model.uart_tx_data_1,
                                                           &model.uart_tx_data_2};
    const std::array<std::uint8_t*, kChannels> tx_requests = {&model.uart_tx_request_0, &model.uart_tx_request_1,
                                                              &model.uart_tx_request_2};
    const std::array<std::uint8_t*, kChannels> tx_acks = {&model.uart_tx_ack_0, &model.uart_tx_ack_1,
                                                          &model.uart_tx_ack_2};
    assert(rx_datas.size() > handle.id());
    assert(rx_readies.size() > handle.id());
    assert(tx_datas.size() > handle.id());
    assert(tx_requests.size() > handle.id());
    assert(tx_acks.size() > handle.id());
    handle.connectRx(rx_datas[handle.id()], rx_readies[handle.id()]);
    handle.connectTx(tx_datas[handle.id()], tx_requests[handle.id()], tx_acks[handle.id()]);
}

int stdinThread(SignalData* sigdata)
{
    assert(NULL != sigdata);
    try {
        // The channels that read the console, each with its own writer of its
        // ephemeral file and the count written to it.
        struct Reader {
            Handle* channel;
            Tesseline::File::Stream stream;
            std::uint64_t written = 0;
            std::uint64_t released = 0; // start of the file given back to the file system
        };
        std::vector<Reader> readers;
        readers.reserve(UARTS.size());
        for (std::size_t k = 0; k < UARTS.size(); ++k) {
            const EphemeralFile* file = UARTS[k].ephemeralFile();
            if (file == nullptr)
                continue;
            readers.push_back({&UARTS[k], {}, 0, 0});
            if (!readers.back().stream.openDescriptor(file->descriptor(), file->path(), false, true))
                throw std::ios_base::failure("Cannot open the console input's ephemeral file");
        }
        if (readers.empty())
            return 0; // console input that no channel reads is left unread

        Tesseline::File::Stream& console = UARTS.console();
        if (!console.isOpen())
            throw std::ios_base::failure("Cannot open stdin for reading");

        std::string buffer;
        bool running = true;
        while (running) {
            running = isRunning(sigdata);
            // Read no more than every reader has room for.
            std::uint64_t room = kConsoleBacklog;
            for (const Reader& reader : readers) {
                const std::uint64_t waiting = reader.written - reader.channel->consoleBytesTaken();
                room = std::min(room, waiting >= kConsoleBacklog ? 0 : kConsoleBacklog - waiting);
            }
            if (room > 0 && console.read(static_cast<std::uint32_t>(std::min<std::uint64_t>(room, 4096)), buffer,
                                         false) > 0) {
                for (Reader& reader : readers) {
                    errno = 0;
                    if (reader.stream.write(buffer) != buffer.size())
                        throw std::ios_base::failure(std::string("cannot keep console input in ephemeral file: ") +
                                                     std::strerror(errno != 0 ? errno : EIO));
                    reader.written += buffer.size();
                    // What the channel has taken needs no disk space any more.
                    const std::uint64_t taken = reader.channel->consoleBytesTaken();
                    if (taken - reader.released >= kConsoleBacklog) {
                        reader.released = taken & ~std::uint64_t{4095};
                        platform::releaseFileStart(reader.stream.handle(), reader.released);
                    }
                }
                buffer.clear();
            } else {
                buffer.clear();
                // An idle console: pause, but not past the end of the run.
                platform::waitForStop(20);
            }
        }
    } catch (const std::exception& failure) {
        reportWorkerFailure(sigdata, failure);
    }
    return 0;
}

} // namespace UART
} // namespace TLSim
