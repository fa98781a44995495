/*
 * Joins two one-way streams into one channel: reads go to the inbound member and writes to the
 * outbound one. Connection and FIFO removal apply to named pipes only, which a dynamic_cast tells
 * from file streams.
 */
#include "file/NamedPipePair.h"

#include "file/FileStream.h"
#include "file/NamedPipe.h"

NamedPipePair::NamedPipePair(const char* inName, const char* outName, bool useFiles)
{
    if (useFiles) {
        in = std::make_unique<FileStream>(inName, true);
        out = std::make_unique<FileStream>(outName, false);
    } else {
        in = std::make_unique<NamedPipe>(inName, false);
        // If this throws, the inbound pipe already built is destroyed with its member, which also
        // removes a FIFO it made.
        out = std::make_unique<NamedPipe>(outName, true);
    }
}

NamedPipePair::~NamedPipePair()
{
    // Must precede the reset of the inbound pipe, which gives up the claim that covers both FIFOs.
    removeMadePipes();
    in.reset();
    out.reset();
}

std::uint32_t NamedPipePair::read(void* buffer, std::uint32_t n)
{
    return in->read(buffer, n);
}

void NamedPipePair::write(const void* buffer, std::uint32_t n)
{
    out->write(buffer, n);
}

bool NamedPipePair::connect()
{
    auto* inPipe = dynamic_cast<NamedPipe*>(in.get());
    auto* outPipe = dynamic_cast<NamedPipe*>(out.get());
    if (inPipe == nullptr || outPipe == nullptr)
        return false;
    // Two separate statements, so that the outbound pipe is tried even if the inbound one fails; a
    // direct || of the calls would skip one.
    const bool inConnected = inPipe->connect();
    const bool outConnected = outPipe->connect();
    return inConnected || outConnected;
}

void NamedPipePair::disconnect()
{
    auto* inPipe = dynamic_cast<NamedPipe*>(in.get());
    auto* outPipe = dynamic_cast<NamedPipe*>(out.get());
    if (inPipe == nullptr || outPipe == nullptr)
        return;
    inPipe->disconnect();
    outPipe->disconnect();
}

void NamedPipePair::removeMadePipes()
{
    for (ByteStream* member : {out.get(), in.get()})
        if (auto* pipe = dynamic_cast<NamedPipe*>(member))
            pipe->removeIfMade();
}
