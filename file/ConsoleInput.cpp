/*
 * Passes on standard input through a buffer: open takes a duplicate handle and notes whether it is
 * a terminal, which read uses to tell a pause from the end.
 */
#include "file/ConsoleInput.h"

#include <algorithm>

ConsoleInput::Handle ConsoleInput::open(const std::string&, bool read, bool write)
{
    if (!read || write)
        return platform::kInvalidHandle;
    const Handle handle = platform::duplicateStandardInput();
    if (handle != platform::kInvalidHandle)
        terminal = platform::isTerminal(handle);
    return handle;
}

std::uint32_t ConsoleInput::read(Handle handle, std::uint32_t count, std::string& out, bool)
{
    // Capped at the buffer size, so a huge count with little input behind it reserves little
    // memory.
    out.reserve(out.size() + std::min(count, kBufferSize));
    if (count == 0)
        return 0;
    std::uint32_t total = 0;
    do {
        if (buffered == 0) {
            if (ended)
                break;
            const long got = platform::readStream(handle, buffer, kBufferSize, false);
            if (got == 0 && !terminal)
                ended = true; // a redirected input has nothing more
            if (got <= 0)
                break;
            position = 0;
            buffered = static_cast<std::uint32_t>(got);
        }
        // With 5 bytes buffered and 3 wanted, 3 are appended, position moves on by 3 and 2 wait
        // for the next call.
        const std::uint32_t n = std::min(buffered, count - total);
        out.append(buffer + position, n);
        position += n;
        buffered -= n;
        total = Tesseline::File::saturatingAdd(total, n);
    } while (total < count && total != 0xFFFFFFFFu);
    return total;
}

std::uint32_t ConsoleInput::write(Handle, const std::string&)
{
    return 0;
}
