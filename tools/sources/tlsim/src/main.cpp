// The simulator host: parses the command line, holds the chip in reset, loads
// the ROM image and clocks the model while it carries UART and debug-link
// bytes, until the firmware ends the run, the user interrupts it or a fatal
// error occurs.

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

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
#include "file/NamedPipePair.h"
#include "platform/Io.h"

namespace {

// The run flag and the worker threads, with the orderly end of both on every
// way out of the run.
struct Workers {
    SignalData sigdata;
    bool signalsReady = false;
    std::thread noop;
    std::thread stdinReader;
    std::thread debugReader;

    void start(const std::string& debugIdentifier)
    {
        initSignalData(&sigdata);
        signalsReady = true;
        noop = std::thread(noopThread, &sigdata);
        stdinReader = std::thread(TLSim::UART::stdinThread, &sigdata);
        if (!debugIdentifier.empty()) {
            const std::string inName = debugIdentifier + ".in";
            const std::string outName = debugIdentifier + ".out";
            g_dbgPipe = new NamedPipePair(inName.c_str(), outName.c_str(), false);
        }
        if (g_dbgPipe != nullptr)
            debugReader = std::thread(debugThread, &sigdata);
    }

    void stop()
    {
        if (signalsReady)
            stopRunning(&sigdata);
    }

    // After stop: the debug link closes once its reader is done with it, the
    // other threads are joined, and the console handler goes.
    void finish()
    {
        closeDebugLink(debugReader);
        if (stdinReader.joinable())
            stdinReader.join();
        if (noop.joinable())
            noop.join();
        if (signalsReady) {
            signalsReady = false;
            destroySignalData(&sigdata);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    platform::reserveStandardStreams();
    platform::ignoreBrokenPipe();

    TLSim::CommandLine options;
    try {
        UARTS.create();
        options = TLSim::parseCommandLine(argc, argv);
    } catch (const TCLAP::ArgException& e) {
        std::cerr << "Invalid options: " << e.error() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Fatal error: " << e.what() << std::endl;
        return 1;
    }

    Workers workers;
    try {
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

        workers.start(options.debugIdentifier);

        loadRom(model, options.romPath);
        std::printf("Starting simulator...\n");
        std::fflush(stdout);

        Vtestbench_dbg_console& debugConsole = *model.testbench->dbg_u_console;
        bool debugOutputHigh = false;
        bool running = true;
        while (!Verilated::gotFinish() && !model.sim_finish && running) {
            model.clk = !model.clk;
            model.eval();
            for (std::size_t k = 0; k < UARTS.size(); ++k)
                UARTS[k].serviceRx();
            for (std::size_t k = 0; k < UARTS.size(); ++k)
                UARTS[k].serviceTx();
            if (debugConsole.rx_ready == 1 && !debugOutputHigh) {
                sendDebugByte(debugConsole.rx_data, &workers.sigdata);
                debugOutputHigh = true;
            } else if (debugConsole.rx_ready == 0) {
                debugOutputHigh = false;
            }
            serviceDebugInput(model.dbg_tx_request, model.dbg_tx_data, model.dbg_tx_ack);
            loopbackGpio(model);
            loopbackPins(model);
            running = isRunning(&workers.sigdata);
            ++g_ticks;
        }

        model.final();
        workers.stop();
        workers.finish();
        std::printf("\n Simulation ended (%" PRIu64 " ticks)\n", g_ticks);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        workers.stop();
        try {
            workers.finish();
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
