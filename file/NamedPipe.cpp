/*
 * Carries bytes over one end of a FIFO and manages the FIFO's life at its path. The constructor
 * makes or accepts the FIFO and, for an inbound pipe, claims it; connect then opens the end that
 * read or write uses, and disconnect closes it. The fifo identity taken at construction is handed
 * to each later open and removal, so these act on the same FIFO. The mutex guards changes of the
 * handle against a running write.
 */
#include "file/NamedPipe.h"

#include <cerrno>
#include <cstring>

#include "file/Error.h"
#include "platform/Fifo.h"
#include "platform/Stop.h"

NamedPipe::NamedPipe(const char* name, bool outbound)
    : path_(name), outbound(outbound), claim(platform::kInvalidHandle), handle(platform::kInvalidHandle)
{
    const int error = platform::createFifo(path_, fifo, created);
    if (error == EEXIST)
        throw Error("Cannot create named pipe %s: the path exists and is not a FIFO", path_.c_str());
    if (error == EACCES)
        throw Error("Cannot create named pipe %s: the FIFO there belongs to another user or is open to others",
                    path_.c_str());
    if (error != 0)
        throw Error("CreateNamedPipeA failed (%lu): %s: %s", static_cast<unsigned long>(error), path_.c_str(),
                    std::strerror(error));
    // An outbound pipe takes no claim of its own; its claim handle stays invalid.
    if (outbound)
        return;
    claim = platform::claimFifo(path_, fifo);
    if (claim == platform::kInvalidHandle) {
        // Without the claim the FIFO is not this run's to remove, even when
        // it made it: a run started at the same moment may have found it and
        // claimed it first.
        const int claimError = errno;
        created = false;
        // The destructor does not run when a constructor throws, so the FIFO identity has to be
        // released here. The error number was saved beforehand, as this call may change errno.
        platform::releaseFifo(fifo);
        if (claimError == EBUSY)
            throw Error("Cannot create named pipe %s: the name is in use by another run", path_.c_str());
        if (claimError == EPERM)
            throw Error("Cannot create named pipe %s: the FIFO there belongs to another user or is open to others",
                        path_.c_str());
        throw Error("CreateNamedPipeA failed (%lu): %s: %s", static_cast<unsigned long>(claimError), path_.c_str(),
                    std::strerror(claimError));
    }
}

NamedPipe::~NamedPipe()
{
    // The order matters: the path is removed while the claim is still held. Once the claim is
    // closed another run could take the FIFO, and removing it then would pull it from under that
    // run.
    disconnect();
    removeIfMade();
    platform::close(claim);
    platform::releaseFifo(fifo);
}

std::uint32_t NamedPipe::read(void* buffer, std::uint32_t n)
{
    if (n == 0)
        return 0;
    if (handle == platform::kInvalidHandle)
        throw Error("ReadFile failed (%lu)", static_cast<unsigned long>(EBADF));
    const long got = platform::readStream(handle, buffer, n, true);
    if (got >= 0)
        return static_cast<std::uint32_t>(got);
    // A read that fails because the run is stopping is reported as the end of the data, not as an
    // error.
    if (platform::stopRaised())
        return 0;
    throw Error("ReadFile failed (%lu)", static_cast<unsigned long>(errno));
}

void NamedPipe::write(const void* buffer, std::uint32_t n)
{
    // Held for the whole loop, so a disconnect waits until the write is over and the handle cannot
    // change between two pieces.
    std::lock_guard<std::mutex> lock(mutex);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::uint32_t done = 0;
    while (done < n) {
        if (handle == platform::kInvalidHandle)
            throw Error("WriteFile failed (%lu)", static_cast<unsigned long>(EPIPE));
        if (!platform::waitWritable(handle))
            throw Error("WriteFile failed (%lu)", static_cast<unsigned long>(platform::stopRaised() ? EINTR : errno));
        const long written = platform::writeStream(handle, bytes + done, n - done);
        // A result of 0 counts as an I/O error; otherwise the loop could spin without progress.
        if (written <= 0)
            throw Error("WriteFile failed (%lu)", static_cast<unsigned long>(written < 0 ? errno : EIO));
        done += static_cast<std::uint32_t>(written);
    }
}

void NamedPipe::removeIfMade()
{
    if (!created)
        return;
    // Cleared before the removal, so a later call, such as the destructor's, does nothing.
    created = false;
    platform::removeFifo(path_, fifo);
}

bool NamedPipe::connect()
{
    // Opened without the lock, because an outbound pipe may wait long for its client and would
    // keep disconnect blocked all that time.
    const platform::Handle opened =
        outbound ? platform::waitFifoWriteEnd(path_, fifo) : platform::openFifoReadEnd(path_, fifo);
    if (opened == platform::kInvalidHandle && errno == ESTALE)
        throw Error("Cannot open named pipe %s: the path no longer holds the FIFO of this run", path_.c_str());
    if (opened == platform::kInvalidHandle && errno == EPERM)
        throw Error("Cannot open named pipe %s: the FIFO there belongs to another user or is open to others",
                    path_.c_str());
    std::lock_guard<std::mutex> lock(mutex);
    // Closes the end of an earlier connection, if there was one. After a failed open the pipe is
    // thus left disconnected.
    platform::close(handle);
    handle = opened;
    return handle != platform::kInvalidHandle;
}

void NamedPipe::disconnect()
{
    std::lock_guard<std::mutex> lock(mutex);
    platform::close(handle);
    handle = platform::kInvalidHandle;
}
