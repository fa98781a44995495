#pragma once

#include <cstdint>

#include "file/Stream.h"

// Back end of the stream "stdout": the process's standard output.
class ConsoleOutput : public Tesseline::File::Stream::InternalImplementation {
public:
    Handle open(const std::string& path, bool read, bool write) override;
    std::uint32_t read(Handle handle, std::uint32_t count, std::string& out, bool wait) override;
    std::uint32_t write(Handle handle, const std::string& data) override;
};
