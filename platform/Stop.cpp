#include "platform/Stop.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {

// Pipes that hold one byte while the event (and the interrupt) is raised.
struct StopPipe {
    int fds[2] = {-1, -1};
    int interruptFds[2] = {-1, -1};
    std::atomic<bool> raised{false};
    std::atomic<bool> interrupted{false};
    std::mutex mutex;

    StopPipe() { open(); }

    void open()
    {
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            fds[0] = fds[1] = -1;
        if (::pipe2(interruptFds, O_CLOEXEC | O_NONBLOCK) != 0)
            interruptFds[0] = interruptFds[1] = -1;
    }
};

void drain(int fd)
{
    char buffer[16];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

void wake(int fd)
{
    const char byte = 1;
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

StopPipe* g_pipe = nullptr;

// A child process gets an event of its own, so that the two never wake or
// clear each other.
void renewInChild()
{
    ::close(g_pipe->fds[0]);
    ::close(g_pipe->fds[1]);
    ::close(g_pipe->interruptFds[0]);
    ::close(g_pipe->interruptFds[1]);
    g_pipe->open();
    g_pipe->raised = false;
    g_pipe->interrupted = false;
    new (&g_pipe->mutex) std::mutex; // no thread of the parent holds it here

}

StopPipe& stopPipe()
{
    static StopPipe* pipe = [] {
        g_pipe = new StopPipe; // used by threads until the process ends
        ::pthread_atfork(nullptr, nullptr, renewInChild);
        return g_pipe;
    }();
    return *pipe;
}

} // namespace

void clearStop()
{
    StopPipe& p = stopPipe();
    std::lock_guard<std::mutex> lock(p.mutex);
    drain(p.fds[0]);
    drain(p.interruptFds[0]);
    p.raised = false;
    p.interrupted = false;
}

void raiseStop()
{
    StopPipe& p = stopPipe();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.raised)
        return;
    p.raised = true;
    wake(p.fds[1]);
}

void raiseInterrupt()
{
    StopPipe& p = stopPipe();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!p.interrupted) {
        p.interrupted = true;
        wake(p.interruptFds[1]);
    }
}

bool interruptRaised()
{
    return stopPipe().interrupted;
}

int interruptDescriptor()
{
    return stopPipe().interruptFds[0];
}

bool stopRaised()
{
    return stopPipe().raised;
}

bool waitForStop(int milliseconds)
{
    pollfd fd{stopPipe().fds[0], POLLIN, 0};
    int result;
    while ((result = ::poll(&fd, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return result > 0 || stopRaised();
}

int stopDescriptor()
{
    return stopPipe().fds[0];
}

} // namespace platform
