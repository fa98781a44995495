/*
 * Sends data to a duplicate of standard output, repeating after partial writes; reading yields
 * nothing.
 */
#include "file/ConsoleOutput.h"

ConsoleOutput::Handle ConsoleOutput::open(const std::string&, bool read, bool write)
{
    if (read || !write)
        return platform::kInvalidHandle;
    return platform::duplicateStandardOutput();
}

std::uint32_t ConsoleOutput::read(Handle, std::uint32_t, std::string&, bool)
{
    return 0;
}

std::uint32_t ConsoleOutput::write(Handle handle, const std::string& data)
{
    std::uint64_t total = 0;
    while (total < data.size()) {
        const long n = platform::writeConsole(handle, data.data() + total, data.size() - total);
        // Stopping on 0 as well keeps the loop from spinning; the caller then sees a count below
        // the data's size.
        if (n <= 0)
            break;
        total += static_cast<std::uint64_t>(n);
    }
    return total >= 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
}
