#pragma once

// The run flag shared by the clock loop, the worker threads and the
// console-event handler, and the threads' start-up and end.

#include <atomic>
#include <exception>
#include <pthread.h>
#include <string>

// running is written under the mutex; the clock loop reads it once a tick
// without the lock (runningNow), so that a tick costs no locked instruction.
struct SignalData {
    std::atomic<bool> running; // true while the run goes on
    pthread_mutex_t mutex;     // guards running
};

// The run flag for the console-event handler, which gets no argument of its own.
extern SignalData* metadata__;

// Sets the flag, makes its mutex and installs the console-event handler.
// Throws std::ios_base::failure "Cannot init signal data mutex".
void initSignalData(SignalData* sigdata);

// Removes the handler, clears the flag and destroys the mutex. Throws
// std::ios_base::failure "Cannot destroy signal data mutex".
void destroySignalData(SignalData* sigdata);

// Ctrl-C, break, console close, logoff and shutdown: prints the notice and
// ends the run. Returns false for any other event.
bool consoleCtrlHandler(int event);

// Reads the flag under its mutex.
bool isRunning(SignalData* sigdata);

// Reads the flag without the mutex: the clock loop's read at every tick. It
// sees a stop as soon as the writer's unlock has made it visible.
inline bool runningNow(const SignalData* sigdata)
{
    return sigdata->running.load(std::memory_order_acquire);
}

// Clears the flag under its mutex and wakes every wait that the run's end must
// not be held by.
void stopRunning(SignalData* sigdata);

// Worker thread failures: the first one is kept for main to report after the
// shutdown, and the run ends.
void reportWorkerFailure(SignalData* sigdata, const std::exception& failure);
bool workerFailed(std::string& message);

int noopThread(SignalData* sigdata);
