#pragma once

#include <cstdint>

#include "file/Stream.h"

// Back end of the stream "stdin": the process's standard input, read without
// ever waiting. From a terminal it takes a line once the line has been
// entered; from a redirected file or pipe it takes the bytes that are there,
// and nothing more once their end has been read. Bytes read but not yet asked
// for are kept for the next reads.
class ConsoleInput : public Tesseline::File::Stream::InternalImplementation {
public:
    Handle open(const std::string& path, bool read, bool write) override;
    std::uint32_t read(Handle handle, std::uint32_t count, std::string& out, bool wait) override;
    std::uint32_t write(Handle handle, const std::string& data) override;

private:
    static constexpr std::uint32_t kBufferSize = 2048;

    char buffer[kBufferSize];
    std::uint32_t buffered = 0;
    std::uint32_t position = 0;
    bool terminal = false;
    bool ended = false;
};
