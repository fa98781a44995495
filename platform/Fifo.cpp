#include "platform/Fifo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Stop.h"

namespace platform {

namespace {

// How often a writer that waits for its reader tries again.
constexpr int kReaderPollMilliseconds = 50;

// Attempts at claiming a FIFO that another process removes meanwhile.
constexpr int kClaimAttempts = 3;

void clearNonBlocking(int fd)
{
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
}

FifoMadeHook g_fifoMadeHook = nullptr;

bool isFifo(const struct stat& st, const FifoId& id)
{
    return S_ISFIFO(st.st_mode) && st.st_dev == id.device && st.st_ino == id.inode;
}

// The file belongs to the running user and has no permission bits for group or others.
bool ownAndPrivate(const struct stat& st)
{
    return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Keeps fd when it is the FIFO id, still the running user's own and closed to
// others; otherwise closes it and fails with ESTALE (another file) or EPERM (the
// FIFO given away or opened to others meanwhile).
Handle checked(int fd, const FifoId& id)
{
    if (fd < 0)
        return kInvalidHandle;
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0 || !isFifo(st, id))
        error = ESTALE;
    else if (!ownAndPrivate(st))
        error = EPERM;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return kInvalidHandle;
    }
    return fd;
}

// Opens path without following a link and without waiting; a link, or no file
// at all (the FIFO removed from its path), fails with ESTALE like any other file
// that is not the FIFO.
int openNoFollow(const std::string& path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && (errno == ELOOP || errno == ENOENT))
        errno = ESTALE;
    return fd;
}

} // namespace

int createFifo(const std::string& path, FifoId& id, bool& created)
{
    created = ::mkfifo(path.c_str(), 0600) == 0;
    if (!created && errno != EEXIST)
        return errno;
    if (created && g_fifoMadeHook != nullptr)
        g_fifoMadeHook(path);
    // A path handle neither follows a link nor opens the FIFO for reading or
    // writing; it shows what is at the path and pins it.
    int pin;
    do {
        pin = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    } while (pin < 0 && errno == EINTR);
    if (pin < 0)
        return errno == ELOOP ? EEXIST : errno;
    struct stat st;
    int error = 0;
    if (::fstat(pin, &st) != 0)
        error = errno;
    else if (!S_ISFIFO(st.st_mode))
        error = EEXIST;
    else if (!ownAndPrivate(st))
        error = EACCES;
    if (error != 0) {
        // Whatever stands at the path now is not this run's, even when the run
        // has just made a FIFO there: another user may have put theirs in its
        // place. It is left as it is.
        ::close(pin);
        created = false;
        return error;
    }
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.pin = pin;
    return 0;
}

void setFifoMadeHook(FifoMadeHook hook)
{
    g_fifoMadeHook = hook;
}

void releaseFifo(FifoId& id)
{
    if (id.pin >= 0)
        ::close(id.pin);
    id.pin = kInvalidHandle;
}

Handle claimFifo(const std::string& path, const FifoId& id)
{
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        const Handle fd = checked(openNoFollow(path, O_RDONLY), id);
        if (fd == kInvalidHandle)
            return kInvalidHandle;
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            errno = error;
            return kInvalidHandle;
        }
        // The holder of an earlier claim may have removed the FIFO between
        // the open and the lock: the claim is good only on the FIFO still at
        // the path.
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && isFifo(st, id)) {
            clearNonBlocking(fd);
            return fd;
        }
        ::close(fd);
    }
    errno = ESTALE;
    return kInvalidHandle;
}

void removeFifo(const std::string& path, const FifoId& id)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && isFifo(st, id))
        ::unlink(path.c_str());
}

Handle openFifoReadEnd(const std::string& path, const FifoId& id)
{
    const Handle fd = checked(openNoFollow(path, O_RDONLY), id);
    if (fd != kInvalidHandle)
        clearNonBlocking(fd);
    return fd;
}

Handle waitFifoWriteEnd(const std::string& path, const FifoId& id)
{
    for (;;) {
        const int fd = openNoFollow(path, O_WRONLY);
        // The write end stays non-blocking: a write that finds the FIFO full then
        // waits in a poll that the end of the run cuts short (writeStream), not in
        // the system call, also when it is larger than the room left.
        if (fd >= 0)
            return checked(fd, id);
        if (errno != ENXIO && errno != EINTR)
            return kInvalidHandle;
        if (waitForStop(kReaderPollMilliseconds)) {
            errno = EINTR;
            return kInvalidHandle;
        }
    }
}

} // namespace platform
