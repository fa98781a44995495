/*
 * Opens a file or a standard stream and moves bytes through the platform calls, turning failed
 * opens, reads and writes into Error with an error number.
 */
#include "file/FileStream.h"

#include <cerrno>
#include <string>

#include "file/Error.h"

namespace {

const std::string kStdin = "stdin";
const std::string kStdout = "stdout";

} // namespace

FileStream::FileStream(const char* path, bool readOnly)
{
    // These two names are matched first and by their text, so readOnly has no effect on them.
    if (kStdin == path)
        handle = platform::duplicateStandardInput();
    else if (kStdout == path)
        handle = platform::duplicateStandardOutput();
    else
        handle = readOnly ? platform::openExisting(path) : platform::createNew(path);
    if (handle == platform::kInvalidHandle)
        throw Error("CreateFile(%s) failed (%lu)", path, static_cast<unsigned long>(errno));
}

FileStream::~FileStream()
{
    platform::close(handle);
}

std::uint32_t FileStream::read(void* buffer, std::uint32_t n)
{
    // An empty request ends here without touching the handle.
    if (n == 0)
        return 0;
    const long got = platform::readStream(handle, buffer, n, true);
    if (got < 0)
        throw Error("ReadFile failed (%lu)", static_cast<unsigned long>(errno));
    return static_cast<std::uint32_t>(got);
}

void FileStream::write(const void* buffer, std::uint32_t n)
{
    const long written = platform::writeStream(handle, buffer, n);
    if (written < 0)
        throw Error("WriteFile failed (%lu)", static_cast<unsigned long>(errno));
    // A short write counts as failure, since write promises all n bytes; EIO is given because
    // errno need not be set when some bytes were written.
    if (static_cast<std::uint32_t>(written) != n)
        throw Error("WriteFile failed (%lu)", static_cast<unsigned long>(EIO));
}

void FileStream::flush()
{
    platform::flush(handle);
}
