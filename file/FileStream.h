#pragma once

#include <cstdint>

#include "file/ByteStream.h"
#include "platform/Io.h"

// A byte stream on a file, or on the process's standard input ("stdin") or
// output ("stdout"). Read-only opens an existing file; otherwise a new file is
// created for reading and writing and must not exist yet.
class FileStream : public ByteStream {
public:
    FileStream(const char* path, bool readOnly);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    std::uint32_t read(void* buffer, std::uint32_t n) override;
    void write(const void* buffer, std::uint32_t n) override;
    void flush();

private:
    platform::Handle handle;
};
