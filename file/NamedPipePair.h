#pragma once

#include <cstdint>
#include <memory>

#include "file/ByteStream.h"

// A two-way byte channel made of an inbound member (read from) and an outbound
// member (written to): two named pipes, or two file streams.
class NamedPipePair : public ByteStream {
public:
    NamedPipePair(const char* inName, const char* outName, bool useFiles);
    ~NamedPipePair() override;

    std::uint32_t read(void* buffer, std::uint32_t n) override;
    void write(const void* buffer, std::uint32_t n) override;

    // Connects both pipes, inbound first; true when at least one is connected.
    // False at once for file members.
    bool connect();
    // Disconnects both pipes, inbound first; nothing for file members.
    void disconnect();
    // For a run refused before it started: FIFOs found at the paths stay
    // (NamedPipe::keepIfFound); nothing for file members.
    void keepFoundPipes();

private:
    std::unique_ptr<ByteStream> in;
    std::unique_ptr<ByteStream> out;
};
