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

// A pipe that holds one byte while the event is raised.
struct StopPipe {
    int fds[2] = {-1, -1};
    std::atomic<bool> raised{false};
    std::mutex mutex;

    StopPipe() { open(); }

    void open()
    {
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            fds[0] = fds[1] = -1;
    }
};

StopPipe* g_pipe = nullptr;

// A child process gets an event of its own, so that the two never wake or
// clear each other.
void renewInChild()
{
    ::close(g_pipe->fds[0]);
    ::close(g_pipe->fds[1]);
    g_pipe->open();
    g_pipe->raised = false;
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
    char buffer[16];
    while (::read(p.fds[0], buffer, sizeof buffer) > 0) {
    }
    p.raised = false;
}

void raiseStop()
{
    StopPipe& p = stopPipe();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.raised)
        return;
    p.raised = true;
    const char byte = 1;
    while (::write(p.fds[1], &byte, 1) < 0 && errno == EINTR) {
    }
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
