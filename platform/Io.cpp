#include "platform/Io.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <linux/falloc.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Stop.h"

namespace platform {

namespace {

// How often an open that waits for a FIFO's reader tries again.
constexpr int kFifoReaderPollMilliseconds = 50;

Handle duplicateDescriptor(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

// Waits until fd is ready for the given events, or the run is stopped (or,
// with the interrupt's descriptor as wake, interrupted). Returns true when fd
// is ready and the run is not stopped: a stop wins over a descriptor that is
// always ready (a regular file, /dev/zero), so that a loop of reads ends at
// the stop. With readyWins a descriptor that is ready wins over the wake
// instead: a console that takes data is written also after a console event,
// so the lines that end the run still reach it.
bool waitReady(int fd, short events, int timeout, int wake = stopDescriptor(), bool readyWins = false)
{
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
        const int result = ::poll(fds, 2, timeout);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (readyWins && fds[0].revents != 0)
            return true; // ready (or an error for the caller's call to find)
        if (fds[1].revents != 0)
            return false; // stopped
        return fds[0].revents != 0; // ready, or timed out
    }
}

} // namespace

Handle openPath(const std::string& path, bool read, bool write)
{
    const int access = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    const int flags = access | O_CREAT | O_NOCTTY | O_CLOEXEC;
    // Opening without waiting keeps a serial port from waiting for its
    // carrier and a FIFO read end from waiting for a writer.
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    // A FIFO that nobody reads yet: wait for its reader, trying again now
    // and then, so that the end of the run cuts the wait short.
    while (fd < 0 && (errno == ENXIO || errno == EINTR) && write && !read) {
        if (waitForStop(kFifoReaderPollMilliseconds)) {
            errno = EINTR;
            return kInvalidHandle;
        }
        fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
    }
    if (fd < 0)
        return kInvalidHandle;
    // A device, FIFO or terminal stays non-blocking, however it is opened: a
    // write that finds it full and a read that finds it empty then wait in a
    // poll that the end of the run cuts short (writeStream, readStream), not
    // in the system call.
    if (!isPositioned(fd))
        return fd;
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

Handle duplicate(Handle handle)
{
    if (handle < 0)
        return kInvalidHandle;
    return duplicateDescriptor(handle);
}

namespace {

bool g_missing[3] = {false, false, false};

} // namespace

void reserveStandardStreams()
{
    for (int fd = 0; fd < 3; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0)
            continue;
        const int placeholder = ::open("/dev/null", O_RDWR);
        if (placeholder == fd)
            g_missing[fd] = true;
        else if (placeholder >= 0)
            ::close(placeholder);
    }
}

Handle duplicateStandardInput()
{
    return g_missing[STDIN_FILENO] ? kInvalidHandle : duplicateDescriptor(STDIN_FILENO);
}

Handle duplicateStandardOutput()
{
    if (g_missing[STDOUT_FILENO])
        return kInvalidHandle;
    // A pipe, FIFO or terminal is opened anew, as an open file of this
    // process alone that may be made non-blocking: a full pipe then keeps a
    // write waiting in a poll that a console event ends, never in the system
    // call. A file keeps the shared open file (and with it the position and
    // appending of the user's redirection).
    struct stat st;
    if (::fstat(STDOUT_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        int fd;
        do {
            fd = ::open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            struct stat reopened;
            if (::fstat(fd, &reopened) == 0 && reopened.st_dev == st.st_dev && reopened.st_ino == st.st_ino)
                return fd;
            ::close(fd);
        }
    }
    return duplicateDescriptor(STDOUT_FILENO);
}

long writeConsole(Handle handle, const void* buffer, std::size_t size)
{
    for (;;) {
        // A shared blocking open file is written only once it takes data.
        const int status = ::fcntl(handle, F_GETFL);
        if (status >= 0 && (status & O_NONBLOCK) == 0 && !isPositioned(handle) &&
            !waitReady(handle, POLLOUT, -1, interruptDescriptor(), true))
            return -1;
        const ssize_t n = ::write(handle, buffer, size);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) &&
            waitReady(handle, POLLOUT, -1, interruptDescriptor(), true))
            continue;
        return -1;
    }
}

namespace {

// The C library's standard output, written through writeConsole: what cannot
// be written once a console event has come is dropped.
ssize_t writeStandardOutputStream(void* cookie, const char* buffer, size_t size)
{
    const Handle handle = static_cast<Handle>(reinterpret_cast<std::intptr_t>(cookie));
    std::size_t done = 0;
    while (done < size) {
        const long n = writeConsole(handle, buffer + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

int closeStandardOutputStream(void* cookie)
{
    close(static_cast<Handle>(reinterpret_cast<std::intptr_t>(cookie)));
    return 0;
}

} // namespace

void routeStandardOutput()
{
    const Handle handle = duplicateStandardOutput();
    if (handle == kInvalidHandle)
        return;
    cookie_io_functions_t io{};
    io.write = writeStandardOutputStream;
    io.close = closeStandardOutputStream;
    FILE* stream = ::fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(handle)), "w", io);
    if (stream == nullptr) {
        close(handle);
        return;
    }
    ::setvbuf(stream, nullptr, isTerminal(handle) ? _IOLBF : _IOFBF, BUFSIZ);
    std::fflush(stdout);
    stdout = stream;
}

void writeStandardOutput(const std::string& text)
{
    // The host's own lines, after what the model has printed through the C
    // library.
    std::fflush(stdout);
    const Handle output = duplicateStandardOutput();
    std::size_t done = 0;
    while (output != kInvalidHandle && done < text.size()) {
        const long n = writeConsole(output, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    close(output);
}

void close(Handle handle)
{
    if (handle >= 0)
        ::close(handle);
}

bool isPositioned(Handle handle)
{
    struct stat st;
    if (::fstat(handle, &st) != 0)
        return false;
    return S_ISREG(st.st_mode) || S_ISBLK(st.st_mode);
}

bool isTerminal(Handle handle)
{
    return ::isatty(handle) == 1;
}

bool isDirectory(Handle handle)
{
    struct stat st;
    return ::fstat(handle, &st) == 0 && S_ISDIR(st.st_mode);
}

void truncateIfRegular(Handle handle)
{
    struct stat st;
    if (::fstat(handle, &st) == 0 && S_ISREG(st.st_mode))
        while (::ftruncate(handle, 0) != 0 && errno == EINTR) {
        }
}

long readAt(Handle handle, void* buffer, std::size_t size, std::uint64_t offset)
{
    ssize_t n;
    do {
        n = ::pread(handle, buffer, size, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}

long readStream(Handle handle, void* buffer, std::size_t size, bool wait)
{
    for (;;) {
        if (!waitReady(handle, POLLIN, wait ? -1 : 0))
            return -1;
        const ssize_t n = ::read(handle, buffer, size);
        if (n >= 0)
            return n;
        if (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && wait))
            continue;
        return -1;
    }
}

long writeAt(Handle handle, const void* buffer, std::size_t size, std::uint64_t offset)
{
    ssize_t n;
    do {
        n = ::pwrite(handle, buffer, size, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}

long writeStream(Handle handle, const void* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::write(handle, buffer, size);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        // A full non-blocking descriptor (a device or FIFO opened by path, or
        // one shared with a non-blocking owner): wait until it takes data.
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitReady(handle, POLLOUT, -1))
            continue;
        return -1;
    }
}

bool waitWritable(Handle handle)
{
    return waitReady(handle, POLLOUT, -1);
}

Handle openExisting(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    // A FIFO or device stays non-blocking, as openPath leaves it: a read
    // that finds it empty waits in readStream's poll, which the end of the
    // run cuts short.
    if (fd >= 0 && isPositioned(fd)) {
        const int status = ::fcntl(fd, F_GETFL);
        if (status >= 0)
            ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    return fd;
}

Handle createNew(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

FileKey fileKey(const std::string& path)
{
    FileKey key;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        key.found = true;
        key.regular = S_ISREG(st.st_mode);
        key.device = st.st_dev;
        key.inode = st.st_ino;
        return key;
    }
    std::error_code error;
    std::filesystem::path at = std::filesystem::absolute(path, error);
    // A symbolic link to a missing file names the file that opening the link
    // for writing creates.
    std::error_code linkError;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(std::filesystem::symlink_status(at, linkError));
         ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(at, linkError);
        if (linkError)
            break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    key.fullPath = std::filesystem::weakly_canonical(at, error).string();
    if (error)
        key.fullPath = path;
    return key;
}

namespace {

FileKey descriptorKey(int fd)
{
    FileKey key;
    struct stat st;
    if (g_missing[fd] || ::fstat(fd, &st) != 0)
        return key;
    key.found = true;
    key.regular = S_ISREG(st.st_mode);
    key.device = st.st_dev;
    key.inode = st.st_ino;
    return key;
}

} // namespace

FileKey standardOutputKey()
{
    return descriptorKey(STDOUT_FILENO);
}

FileKey standardErrorKey()
{
    return descriptorKey(STDERR_FILENO);
}

bool sameFile(const FileKey& a, const FileKey& b)
{
    if (a.found != b.found)
        return false;
    if (a.found)
        return a.device == b.device && a.inode == b.inode;
    return a.fullPath == b.fullPath;
}

bool standardInputMissing()
{
    return g_missing[STDIN_FILENO];
}

bool standardOutputMissing()
{
    return g_missing[STDOUT_FILENO];
}

void releaseFileStart(Handle handle, std::uint64_t length)
{
    if (length > 0)
        ::fallocate(handle, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
}

void removeFile(const std::string& path)
{
    ::unlink(path.c_str());
}

void flush(Handle handle)
{
    ::fsync(handle);
}

void ignoreBrokenPipe()
{
    std::signal(SIGPIPE, SIG_IGN);
}

void ignoreFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void sleepMilliseconds(unsigned milliseconds)
{
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

std::uint32_t tickCount()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
}

} // namespace platform
