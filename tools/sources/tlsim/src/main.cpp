// The simulator host: parses the command line, holds the chip in reset, loads
// the ROM image and clocks the model while it carries UART and debug-link
// bytes, until the firmware ends the run, the user interrupts it or a fatal
// error occurs.

#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <tclap/ArgException.h>

#include "CommandLine.h"
#include "Debug.h"
#include "Driver.h"
#include "RomLoader.h"
#include "Signals.h"
#include "UART.h"
#include "Vtestbench.h"
#include "Vtestbench_dbg_console.h"
#include "Vtestbench_testbench.h"
#include "platform/ConsoleEvents.h"
#include "platform/Io.h"

namespace {

// Console events are held back from the first moment of the program, before
// any file exists, and handled once the run flag is set up: an event at any
// moment ends the run in order.
__attribute__((constructor(101))) void holdConsoleEventsAtStart()
{
    platform::holdConsoleEvents();
}

// The run flag and the worker threads, with the orderly end of both on every
// way out of the run.
struct Workers {
    SignalData sigdata;
    bool signalsReady = false;
    std::thread noop;
    std::thread stdinReader;
    std::thread debugReader;

    // Sets up the run flag and starts handling console events.
    void watchConsole()
    {
        initSignalData(&sigdata);
        signalsReady = true;
    }

    bool running() { return isRunning(&sigdata); }
    bool runningNow() const { return ::runningNow(&sigdata); }

    // Makes (or vets and claims) the debug link's FIFOs; throws when the name
    // is refused.
    void openDebugLink(const std::string& debugIdentifier)
    {
        if (!debugIdentifier.empty())
            ::openDebugLink(debugIdentifier);
    }

    // Starts the worker threads before the run changes any file, so that a
    // thread that cannot be created refuses the run with every file as it
    // was. The stdin-broadcast and debug-pipe readers wait at a gate until
    // the endpoints are open (go) or the run is over (finish). Throws
    // std::runtime_error "cannot start a worker thread: REASON".
    void start(bool debugLink)
    {
        try {
            noop = std::thread(noopThread, &sigdata);
            stdinReader = std::thread([this] {
                if (passGate())
                    TLSim::UART::stdinThread(&sigdata);
            });
            if (debugLink)
                debugReader = std::thread([this] {
                    if (passGate())
                        debugThread(&sigdata);
                });
        } catch (const std::system_error& failure) {
            throw std::runtime_error(std::string("cannot start a worker thread: ") + failure.code().message());
        }
    }

    // The endpoints are open: the readers begin.
    void go() { openGate(Gate::go); }

    void stop()
    {
        if (signalsReady)
            stopRunning(&sigdata);
    }

    // After stop: the debug link closes once its reader is done with it and
    // the other threads are joined.
    void finish()
    {
        openGate(Gate::over);
        closeDebugLink(debugReader);
        if (stdinReader.joinable())
            stdinReader.join();
        if (noop.joinable())
            noop.join();
    }

    // Last: the console handler goes (until then a console event still ends
    // a wait for the standard output).
    void release()
    {
        if (signalsReady) {
            signalsReady = false;
            destroySignalData(&sigdata);
        }
    }

private:
    enum class Gate { closed, go, over };
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    Gate gate = Gate::closed;

    void openGate(Gate to)
    {
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            if (gate != Gate::closed)
                return;
            gate = to;
        }
        gateOpened.notify_all();
    }

    // Waits until the gate opens; true when the run goes on.
    bool passGate()
    {
        std::unique_lock<std::mutex> lock(gateMutex);
        gateOpened.wait(lock, [this] { return gate != Gate::closed; });
        return gate == Gate::go;
    }
};

// The debug link's FIFOs of a debug identifier; none without one.
std::vector<std::string> debugPipePaths(const std::string& debugIdentifier)
{
    if (debugIdentifier.empty())
        return {};
    return {debugIdentifier + ".in", debugIdentifier + ".out"};
}

// Builds the model, holds it in reset, wires it, loads the ROM, opens the UART
// endpoints and clocks the model until the firmware, the model's runtime or
// the run flag ends the run. Nothing outside the run changes before the image
// has loaded: the endpoints are opened (missing inputs created, output files
// emptied) only then. A console event before the clock loop skips what is
// left of the start-up.
void simulate(int argc, char** argv, const TLSim::CommandLine& options, RomImage& image, Workers& workers)
{
    Verilated::commandArgs(argc, argv);
    Vtestbench model("TOP");

    model.rstn = 0;
    model.clk = 0;
    model.dbg_tx_request = 0;
    model.dbg_tx_data = 0;
    model.uart_tx_request_0 = 0;
    model.uart_tx_data_0 = 0;
    model.uart_tx_request_1 = 0;
    model.uart_tx_data_1 = 0;
    model.uart_tx_request_2 = 0;
    model.uart_tx_data_2 = 0;
    model.eval();

    // 50 clock cycles under reset.
    for (int i = 0; i < 100; ++i) {
        model.clk = !model.clk;
        model.eval();
    }
    model.rstn = 1;

    for (std::size_t k = 0; k < UARTS.size(); ++k)
        TLSim::UART::connectUart(model, UARTS[k]);

    if (!workers.running())
        return;
    if (!loadRom(model, image))
        return; // stopped while loading
    if (!TLSim::UART::openEndpoints(UARTS, options.uart))
        return; // stopped while an endpoint waited
    workers.go();
    platform::writeStandardOutput("Starting simulator...\n");

    Vtestbench_dbg_console& debugConsole = *model.testbench->dbg_u_console;
    bool debugOutputHigh = false;
    const bool debugLink = g_dbgPipe != nullptr;
    bool running = true;
    while (!Verilated::gotFinish() && !model.sim_finish && running) {
        model.clk = !model.clk;
        model.eval();
        try {
            for (std::size_t k = 0; k < UARTS.size(); ++k)
                UARTS[k].serviceRx();
        } catch (const std::exception& lost) {
            // Output the chip sent could not be kept: the run ends in order
            // and reports it.
            reportWorkerFailure(&workers.sigdata, lost);
        }
        for (std::size_t k = 0; k < UARTS.size(); ++k)
            UARTS[k].serviceTx();
        // Without a debug link the chip's debug output is dropped and no byte
        // is ever offered to it: the steps would change nothing.
        if (debugLink) {
            if (debugConsole.rx_ready == 1 && !debugOutputHigh) {
                sendDebugByte(debugConsole.rx_data, &workers.sigdata);
                debugOutputHigh = true;
            } else if (debugConsole.rx_ready == 0) {
                debugOutputHigh = false;
            }
            serviceDebugInput(model.dbg_tx_request, model.dbg_tx_data, model.dbg_tx_ack);
        }
        loopbackGpio(model);
        loopbackPins(model);
        running = workers.runningNow();
        ++g_ticks;
    }

    model.final();
}

} // namespace

int main(int argc, char** argv)
{
    platform::reserveStandardStreams();
    platform::ignoreBrokenPipe();
    platform::ignoreFileSizeLimit();
    platform::routeStandardOutput();

    // The whole line is checked before any file is opened or created.
    TLSim::CommandLine options;
    try {
        options = TLSim::parseCommandLine(argc, argv);
    } catch (const TCLAP::ArgException& e) {
        std::cerr << "Invalid options: " << e.error() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Fatal error: " << e.what() << std::endl;
        return 1;
    }

    // Everything that can refuse the run is checked before any file is
    // changed: the worker threads start, the image opens, the debug name is
    // free, no endpoint is the image, a debug FIFO or another endpoint's file,
    // the endpoints open; output files are emptied once the image has loaded.
    Workers workers;
    try {
        workers.watchConsole();
        workers.start(!options.debugIdentifier.empty());
        RomImage image(options.romPath);
        workers.openDebugLink(options.debugIdentifier);
        TLSim::UART::vetEndpoints(options.uart, options.romPath, debugPipePaths(options.debugIdentifier));
        UARTS.create();
        simulate(argc, argv, options, image, workers);
        workers.stop();
        workers.finish();
        platform::writeStandardOutput("\n Simulation ended (" + std::to_string(g_ticks) + " ticks)\n");
        workers.release();
    } catch (const std::exception& e) {
        workers.stop();
        try {
            workers.finish();
            workers.release();
        } catch (const std::exception&) {
        }
        std::cerr << "Fatal error: " << e.what() << std::endl;
        return 1;
    }

    std::string failure;
    if (workerFailed(failure)) {
        std::cerr << "Fatal error: " << failure << std::endl;
        return 1;
    }
    return 0;
}
