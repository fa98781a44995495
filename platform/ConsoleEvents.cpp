/*
 * Turns four blocked signals into handler calls on one dedicated thread. installConsoleHandler
 * blocks them, opens a signalfd and a wake pipe and starts watch, which polls both descriptors
 * until removeConsoleHandler writes to the pipe and joins the thread. Ordinary thread code may
 * therefore run in the handler, free of the limits on signal handlers.
 */
#include "platform/ConsoleEvents.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>
#include <initializer_list>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

int eventOf(int signal)
{
    switch (signal) {
    case SIGINT:
        return kCtrlCEvent;
    case SIGQUIT:
        return kBreakEvent;
    case SIGHUP:
        return kCloseEvent;
    default:
        return kShutdownEvent;
    }
}

struct Watcher {
    ConsoleHandler handler = nullptr;
    int signalFd = -1;
    // watch polls the first end, removeConsoleHandler writes to the second; -1 marks an end not
    // opened, which the cleanup of a failed install relies on.
    int wakeFds[2] = {-1, -1};
    // Mask of the installing thread; after holdConsoleEvents it already contains the four signals,
    // so restoring it leaves them blocked.
    sigset_t previousMask;
    std::thread thread;
};

Watcher* g_watcher = nullptr;

// Lets the signal do what it does when nobody handles it: end the process.
[[noreturn]] void endBySignal(int signal)
{
    // The calling thread has the signal blocked, so it needs both the default action and the
    // unblocking before raise can end the process. The exit code is a fallback: SIGINT, 2, gives
    // 130.
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void watch(Watcher* watcher)
{
    using Clock = std::chrono::steady_clock;
    bool handledBefore = false;
    // Zero means that no grace period is running.
    int forcedSignal = 0;
    Clock::time_point deadline;
    int lastSignal = 0;
    Clock::time_point lastHandled;

    for (;;) {
        int timeout = -1;
        if (forcedSignal != 0) {
            // Computed anew each round, so interrupted polls and skipped repeats don't lengthen
            // the period.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                endBySignal(forcedSignal);
            timeout = static_cast<int>(left);
        }
        pollfd fds[2] = {{watcher->wakeFds[0], POLLIN, 0}, {watcher->signalFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Tested before the signals, so a removal wins over an event that is ready at the same
        // time.
        if (fds[0].revents != 0)
            return; // removed
        if (fds[1].revents == 0)
            continue; // the grace period's end is tested above

        signalfd_siginfo info;
        if (::read(watcher->signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
            continue;
        const int signal = static_cast<int>(info.ssi_signo);
        // One key press can arrive as two signals (to the process and to its
        // process group): a repeat of the same signal this soon is the same event.
        const Clock::time_point now = Clock::now();
        // A skipped repeat leaves lastHandled alone: after a SIGINT at 0 ms, one at 200 ms is
        // dropped and one at 300 ms is handled.
        if (handledBefore && signal == lastSignal &&
            now - lastHandled < std::chrono::milliseconds(kSameEventMilliseconds))
            continue;
        lastSignal = signal;
        lastHandled = now;
        if (!watcher->handler(eventOf(signal)))
            endBySignal(signal);
        // Only the second handled event sets the deadline: with events at 0, 3 and 5 s and a quick
        // handler, the process ends at about 13 s, by the second signal.
        if (handledBefore && forcedSignal == 0) {
            forcedSignal = signal;
            deadline = Clock::now() + std::chrono::milliseconds(kForcedEndMilliseconds);
        }
        handledBefore = true;
    }
}

} // namespace

void holdConsoleEvents()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals)
        sigaddset(&set, signal);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void installConsoleHandler(ConsoleHandler handler)
{
    if (g_watcher != nullptr)
        removeConsoleHandler();

    auto* watcher = new Watcher;
    watcher->handler = handler;
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals)
        sigaddset(&set, signal);
    ::pthread_sigmask(SIG_BLOCK, &set, &watcher->previousMask);
    // signalfd delivers only signals that stay blocked, so the mask is set first and the new
    // thread inherits it.
    watcher->signalFd = ::signalfd(-1, &set, SFD_CLOEXEC);
    bool started = false;
    if (watcher->signalFd >= 0 && ::pipe2(watcher->wakeFds, O_CLOEXEC) == 0) {
        try {
            watcher->thread = std::thread(watch, watcher);
            started = true;
        } catch (const std::exception&) {
        }
    }
    if (!started) {
        // Without the means to watch, the signals keep their usual effect.
        for (int fd : {watcher->signalFd, watcher->wakeFds[0], watcher->wakeFds[1]})
            if (fd >= 0)
                ::close(fd);
        ::pthread_sigmask(SIG_SETMASK, &watcher->previousMask, nullptr);
        delete watcher;
        return;
    }
    g_watcher = watcher;
}

void removeConsoleHandler()
{
    Watcher* watcher = g_watcher;
    if (watcher == nullptr)
        return;
    g_watcher = nullptr;
    const char byte = 1;
    while (::write(watcher->wakeFds[1], &byte, 1) < 0 && errno == EINTR) {
    }
    // The join comes before the closing and the delete because watch still uses them. The handler
    // must not call this function: its thread would join itself.
    watcher->thread.join();
    ::close(watcher->signalFd);
    ::close(watcher->wakeFds[0]);
    ::close(watcher->wakeFds[1]);
    ::pthread_sigmask(SIG_SETMASK, &watcher->previousMask, nullptr);
    delete watcher;
}

} // namespace platform
