/*
 * Gives files, devices and the console one interface by handing each request to a back end chosen
 * from the path. Opening sets the handle, the back end and the access flags together, and reads
 * and writes check the flags before they reach the back end. A stream owns its handle: copying
 * duplicates it, moving passes it on, and closing or destroying the stream closes it.
 */
#include "file/Stream.h"

#include "file/ConsoleInput.h"
#include "file/ConsoleOutput.h"
#include "file/RegularFile.h"

namespace Tesseline {
namespace File {

Stream::Handle Stream::InternalImplementation::duplicate(Handle handle)
{
    return platform::duplicate(handle);
}

Stream::Stream()
    : handle_(platform::kInvalidHandle), open_(false), duplicated(false), movedFrom(false), readable(false),
      writable(false)
{
}

Stream::Stream(const Stream& other)
    : handle_(platform::kInvalidHandle), path_(other.path_), open_(other.open_), duplicated(false),
      movedFrom(false), readable(other.readable), writable(other.writable)
{
    if (other.open_) {
        // The copy gets a back end of its own, so file positions are not shared: those of a
        // RegularFile start at 0 again.
        impl = createImplementation(path_);
        handle_ = impl->duplicate(other.handle_);
        duplicated = handle_ != platform::kInvalidHandle;
    }
}

Stream::Stream(Stream&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), open_(other.open_), duplicated(false),
      movedFrom(false), readable(other.readable), writable(other.writable), impl(std::move(other.impl))
{
    // The handle now belongs to the new stream. Clearing open_ below keeps the source's destructor
    // from closing it.
    other.movedFrom = true;
    other.path_.clear();
    other.open_ = false;
    other.readable = false;
    other.writable = false;
}

Stream::~Stream()
{
    close();
}

bool Stream::openForReading(const std::string& path)
{
    return open(path, true, false);
}

bool Stream::openForWriting(const std::string& path)
{
    return open(path, false, true);
}

bool Stream::openForReadWrite(const std::string& path)
{
    return open(path, true, true);
}

bool Stream::open(const std::string& path, bool read, bool write)
{
    // The old file is closed before the new one is tried, so a failed open leaves the stream
    // closed, not on its former file.
    if (open_)
        close();
    // Kept in a local until the open succeeds; on failure it is dropped and the stream's path and
    // flags stay those of a closed stream.
    std::unique_ptr<InternalImplementation> backEnd = createImplementation(path);
    const Handle handle = backEnd->open(path, read, write);
    if (handle == platform::kInvalidHandle) {
        handle_ = handle;
        return false;
    }
    handle_ = handle;
    impl = std::move(backEnd);
    path_ = path;
    open_ = true;
    readable = read;
    writable = write;
    return true;
}

bool Stream::openDescriptor(Handle handle, const std::string& name, bool read, bool write)
{
    if (open_)
        close();
    auto backEnd = std::make_unique<RegularFile>();
    // Works on a duplicate, so closing this stream leaves the caller's handle open and the caller
    // still has to close it. The name is only a label here: the back end is a RegularFile whatever
    // it says.
    const Handle duplicate = backEnd->adopt(platform::duplicate(handle));
    handle_ = duplicate;
    if (duplicate == platform::kInvalidHandle)
        return false;
    impl = std::move(backEnd);
    path_ = name;
    open_ = true;
    readable = read;
    writable = write;
    return true;
}

void Stream::close()
{
    // Lets the destructor and repeated calls pass without closing a handle twice or closing one
    // that was moved away.
    if (!open_)
        return;
    platform::close(handle_);
    impl.reset();
    path_.clear();
    open_ = false;
    duplicated = false;
    movedFrom = false;
    readable = false;
    writable = false;
}

void Stream::flush()
{
    platform::flush(handle_);
}

std::uint32_t Stream::read(std::uint32_t count, std::string& out, bool wait)
{
    // A closed or write-only stream returns 0, which a caller cannot tell from the end of the data
    // by the count alone.
    if (!open_ || !readable)
        return 0;
    return impl->read(handle_, count, out, wait);
}

// The shorter overloads all lead to the one above, so the access check stands in one place;
// without a wait argument they wait.
std::uint32_t Stream::read(std::uint32_t count, std::string& out)
{
    return read(count, out, true);
}

std::uint32_t Stream::read(std::string& out, bool wait)
{
    return read(kAll, out, wait);
}

std::uint32_t Stream::read(std::string& out)
{
    return read(kAll, out, true);
}

std::uint32_t Stream::write(const std::string& data)
{
    // As with reading, a stream not open for writing yields 0 and no error, so callers should
    // compare the result with the size of the data.
    if (!open_ || !writable)
        return 0;
    return impl->write(handle_, data);
}

std::unique_ptr<Stream::InternalImplementation> Stream::createImplementation(const std::string& path)
{
    // Only the exact names select the console; a file called stdin can still be reached as
    // "./stdin". The access mode plays no part in the choice.
    if (path == "stdin")
        return std::make_unique<ConsoleInput>();
    if (path == "stdout")
        return std::make_unique<ConsoleOutput>();
    return std::make_unique<RegularFile>();
}

} // namespace File
} // namespace Tesseline

void sleepMilliseconds(unsigned milliseconds)
{
    platform::sleepMilliseconds(milliseconds);
}

std::uint32_t getTickCount()
{
    return platform::tickCount();
}
