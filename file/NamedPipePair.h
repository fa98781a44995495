#pragma once

#include <cstdint>
#include <memory>

#include "file/ByteStream.h"

// A two-way byte channel made of an inbound member (read from) and an outbound
// member (written to): two named pipes, or two file streams. Of two named
// pipes, the inbound one holds the claim to the pair's name; the FIFOs the pair
// made are removed while it does, the ones it found stay.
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
    // Removes the FIFOs the pair made, outbound first, while the claim is
    // held (NamedPipe::removeIfMade); nothing for file members. The
    // destructor does the same.
    void removeMadePipes();

private:
    std::unique_ptr<ByteStream> in;
    std::unique_ptr<ByteStream> out;
};
