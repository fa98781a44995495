#include "UART.h"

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

Handle::Handle(int index, const std::string& inputPath, const std::string& outputPath)
    : index(index), rxData(nullptr), rxReady(nullptr), forwarded(false), txData(nullptr), txRequest(nullptr),
      txAck(nullptr)
{
    openInput(inputPath);
    openOutput(outputPath);
}

void Handle::openInput(const std::string& path)
{
    static const std::string kStdin = "stdin";
    pending.clear();
    pendingAt = 0;
    idleTicks = 0;
    if (path == kStdin) {
        // The ephemeral file has no name any more: the input is a new
        // descriptor of it, reading from its start.
        if (!input_.openDescriptor(ephemeral.descriptor(), ephemeral.path(), true, false))
            throw std::ios_base::failure("cannot open input file");
        inputCreated = false;
        return;
    }
    const bool existed = platform::pathExists(path);
    if (!input_.openForReading(path))
        throw std::ios_base::failure("cannot open input file");
    inputCreated = !existed;
}

void Handle::openOutput(const std::string& path)
{
    static const std::string kStdout = "stdout";
    const bool existed = path == kStdout || platform::pathExists(path);
    if (!output_.openForWriting(path)) {
        if (platform::stopRaised())
            return; // stopped while waiting for a FIFO's reader
        throw std::ios_base::failure("cannot open output file");
    }
    outputCreated = !existed;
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
        const std::string path = input_.path();
        input_.close();
        platform::removeFile(path);
        inputCreated = false;
    }
    if (outputCreated) {
        const std::string path = output_.path();
        output_.close();
        platform::removeFile(path);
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
        const std::string byte(1, static_cast<char>(*rxData));
        errno = 0;
        forwarded = output_.write(byte) == 1;
        // A byte the output did not take is lost: that ends the run, unless
        // the run is ending anyway (a full FIFO whose wait a stop cut short).
        if (!forwarded && !platform::stopRaised())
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
            // The first byte as the input gives it (a device waits for it),
            // then whatever more is there at once.
            if (input_.read(1, pending) != 1) {
                idleTicks = kIdlePollTicks;
                return;
            }
            input_.read(kReadPiece - 1, pending, false);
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
        records[k] = std::make_unique<Handle>(static_cast<int>(k), "stdin", "stdout");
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

bool openEndpoints(Channels& uarts, const Descriptions& descriptions)
{
    const auto removeCreated = [&uarts] {
        for (std::size_t k = 0; k < uarts.size(); ++k)
            uarts[k].removeCreatedFiles();
    };
    try {
        for (std::size_t k = 0; k < uarts.size(); ++k) {
            if (k < descriptions.inputs.size())
                uarts[k].openInput(descriptions.inputs[k]);
            if (k < descriptions.outputs.size())
                uarts[k].openOutput(descriptions.outputs[k]);
            if (platform::stopRaised()) {
                removeCreated();
                return false;
            }
        }
    } catch (...) {
        removeCreated();
        throw;
    }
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
        std::vector<Tesseline::File::Stream> stdins(UARTS.size());
        assert(stdins.size() == UARTS.size());
        for (std::size_t k = 0; k < UARTS.size(); ++k) {
            const EphemeralFile& file = UARTS[k].ephemeralFile();
            if (!stdins[UARTS[k].id()].openDescriptor(file.descriptor(), file.path(), false, true))
                throw std::ios_base::failure("Cannot open the console input's ephemeral file");
        }

        Tesseline::File::Stream console;
        if (!console.openForReading("stdin"))
            throw std::ios_base::failure("Cannot open stdin for reading");

        std::string buffer;
        bool running = true;
        while (running) {
            running = isRunning(sigdata);
            if (console.read(1, buffer, false) == 1) {
                for (auto& stream : stdins) {
                    errno = 0;
                    if (stream.write(buffer) != buffer.size())
                        throw std::ios_base::failure(std::string("cannot keep console input in ephemeral file: ") +
                                                     std::strerror(errno != 0 ? errno : EIO));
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
