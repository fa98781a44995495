#include "platform/Fifo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Stop.h"

namespace platform {

namespace {

// How often a writer that waits for its reader tries again.
constexpr int kReaderPollMilliseconds = 50;

void clearNonBlocking(int fd)
{
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
}

} // namespace

int createFifo(const std::string& path)
{
    if (::mkfifo(path.c_str(), 0600) == 0)
        return 0;
    const int error = errno;
    struct stat st;
    if (error == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        return 0;
    return error;
}

void removeFifo(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        ::unlink(path.c_str());
}

Handle openFifoReadEnd(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return kInvalidHandle;
    clearNonBlocking(fd);
    return fd;
}

Handle waitFifoWriteEnd(const std::string& path)
{
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            clearNonBlocking(fd);
            return fd;
        }
        if (errno != ENXIO && errno != EINTR)
            return kInvalidHandle;
        if (waitForStop(kReaderPollMilliseconds)) {
            errno = EINTR;
            return kInvalidHandle;
        }
    }
}

} // namespace platform
