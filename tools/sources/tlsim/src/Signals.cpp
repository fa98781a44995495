/*
 * Ends a run by one path: a console event or a worker's exception clears the run flag under its
 * mutex, then raises the platform's stop. initSignalData must come before any other use of the
 * flag, and destroySignalData after the last thread that locks it. The failure text has its own
 * mutex, apart from the flag's.
 */
#include "Signals.h"

#include <cassert>
#include <ios>
#include <mutex>

#include "platform/ConsoleEvents.h"
#include "platform/Io.h"
#include "platform/Stop.h"

SignalData* metadata__ = nullptr;

namespace {

std::mutex g_failureMutex;
bool g_failed = false;
std::string g_failure;

} // namespace

void initSignalData(SignalData* sigdata)
{
    assert(NULL != sigdata);
    sigdata->running = true;
    if (pthread_mutex_init(&sigdata->mutex, nullptr) != 0)
        throw std::ios_base::failure("Cannot init signal data mutex");
    // Set before the handler is installed, because the handler finds the flag only through this
    // pointer. Clearing the old stop after installation could erase an early Ctrl-C.
    metadata__ = sigdata;
    platform::clearStop();
    platform::installConsoleHandler(consoleCtrlHandler);
}

void destroySignalData(SignalData* sigdata)
{
    assert(NULL != sigdata);
    // Removed first, since the handler locks the mutex destroyed below.
    platform::removeConsoleHandler();
    sigdata->running = false;
    if (pthread_mutex_destroy(&sigdata->mutex) != 0)
        throw std::ios_base::failure("Cannot destroy signal data mutex");
}

bool consoleCtrlHandler(int event)
{
    assert(NULL != metadata__);
    switch (event) {
    case platform::kCtrlCEvent:
    case platform::kBreakEvent:
    case platform::kCloseEvent:
    case platform::kLogoffEvent:
    case platform::kShutdownEvent:
        // Every wait for the standard output ends first, so that an output
        // that nobody reads holds neither the notice nor the run; the run
        // stops once the notice is out.
        platform::raiseInterrupt();
        platform::writeStandardOutput("\nuser interrupt, cleaning up\n\n");
        stopRunning(metadata__);
        return true;
    default:
        return false;
    }
}

bool isRunning(SignalData* sigdata)
{
    pthread_mutex_lock(&sigdata->mutex);
    const bool running = sigdata->running.load(std::memory_order_relaxed);
    pthread_mutex_unlock(&sigdata->mutex);
    return running;
}

void stopRunning(SignalData* sigdata)
{
    pthread_mutex_lock(&sigdata->mutex);
    sigdata->running.store(false, std::memory_order_release);
    pthread_mutex_unlock(&sigdata->mutex);
    // Comes after the flag is cleared, so a thread woken by it reads false from isRunning and
    // leaves its loop.
    platform::raiseStop();
}

void reportWorkerFailure(SignalData* sigdata, const std::exception& failure)
{
    {
        std::lock_guard<std::mutex> lock(g_failureMutex);
        // A second failure keeps the first message but still stops the run.
        if (!g_failed) {
            g_failed = true;
            g_failure = failure.what();
        }
    }
    stopRunning(sigdata);
}

bool workerFailed(std::string& message)
{
    std::lock_guard<std::mutex> lock(g_failureMutex);
    // Without a failure, message keeps the caller's text.
    if (g_failed)
        message = g_failure;
    return g_failed;
}

int noopThread(SignalData*)
{
    return 0;
}
