/*
 * Moves data between strings and a file or device handle in a loop of system requests. Opening or
 * adopting a handle settles whether it has positions; if so, requests carry an explicit offset,
 * otherwise they go through the stream calls. Both loops end early on an error or when nothing
 * more is transferred, and report the bytes moved so far.
 */
#include "file/RegularFile.h"

#include <algorithm>

namespace {

// Largest piece of one system request.
constexpr std::uint32_t kPiece = 1024;

} // namespace

RegularFile::Handle RegularFile::open(const std::string& path, bool read, bool write)
{
    const Handle handle = platform::openPath(path, read, write);
    if (handle != platform::kInvalidHandle)
        positioned = platform::isPositioned(handle);
    return handle;
}

RegularFile::Handle RegularFile::adopt(Handle handle)
{
    if (handle != platform::kInvalidHandle)
        positioned = platform::isPositioned(handle);
    return handle;
}

std::uint32_t RegularFile::read(Handle handle, std::uint32_t count, std::string& out, bool wait)
{
    // Reserves one piece at most, so a very large count does not claim memory for data that may
    // not exist.
    out.reserve(out.size() + std::min(count, kPiece));
    if (count == 0)
        return 0;
    char buffer[kPiece];
    std::uint64_t offset = readOffset;
    std::uint32_t total = 0;
    do {
        // A count of 2500 is requested as 1024, 1024 and 452 if each piece arrives in full; a
        // short piece makes the next request larger, up to 1024.
        const std::uint32_t piece = std::min(count - total, kPiece);
        const long got = positioned ? platform::readAt(handle, buffer, piece, offset)
                                    : platform::readStream(handle, buffer, piece, wait);
        if (got <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
        total = Tesseline::File::saturatingAdd(total, static_cast<std::uint64_t>(got));
        // The saturated total can no longer count further bytes, so reading stops here.
        if (total == 0xFFFFFFFFu)
            break;
    } while (total < count);
    readOffset = offset;
    return total;
}

std::uint32_t RegularFile::write(Handle handle, const std::string& data)
{
    std::uint64_t offset = writeOffset;
    std::uint64_t total = 0;
    while (total < data.size()) {
        // A request may take only part of the data; the next one starts after the bytes already
        // written.
        const long n = positioned ? platform::writeAt(handle, data.data() + total, data.size() - total, offset)
                                  : platform::writeStream(handle, data.data() + total, data.size() - total);
        if (n <= 0)
            break;
        offset += static_cast<std::uint64_t>(n);
        total += static_cast<std::uint64_t>(n);
    }
    writeOffset = offset;
    return total >= 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
}
