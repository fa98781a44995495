#pragma once

#include <cstdint>

#include "file/Stream.h"

// Back end of a stream on a file or a device opened by path. A file is read
// and written at two positions of its own, so a stream open for both reads
// where it last read and writes where it last wrote. A device (terminal,
// serial port, FIFO) reads and writes in the order of its data; a waiting
// read on it waits until a byte comes or the run is stopped.
class RegularFile : public Tesseline::File::Stream::InternalImplementation {
public:
    Handle open(const std::string& path, bool read, bool write) override;
    // Takes a handle opened elsewhere as this back end's; returns it.
    Handle adopt(Handle handle);
    std::uint32_t read(Handle handle, std::uint32_t count, std::string& out, bool wait) override;
    std::uint32_t write(Handle handle, const std::string& data) override;

private:
    std::uint64_t readOffset = 0;
    std::uint64_t writeOffset = 0;
    bool positioned = true;
};
