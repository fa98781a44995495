#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "file/ByteStream.h"
#include "platform/Fifo.h"
#include "platform/Io.h"

// The simulator's end of one named pipe, a FIFO at the given path (relative to
// the current directory unless absolute), either inbound (the client writes,
// the simulator reads) or outbound (the simulator writes, the client reads).
// The FIFO is made with mode 0600 when the pipe is built; an existing FIFO is
// used only if it belongs to the running user and is closed to group and
// others; any other file at the path, a symbolic link included, is an error.
// An inbound pipe claims its FIFO for the life of the pipe, so that a second
// run with the same name is refused while this one lives. Every end is checked
// to be the FIFO made or vetted. A FIFO the pipe found stays; one it made is
// removed when the pipe is destroyed (or earlier, by removeIfMade), but only
// while the claim to the name is held: by the pipe itself when inbound, by the
// inbound pipe of its pair when outbound. A pipe that could not claim its FIFO
// leaves it to the run that holds the claim. Between connect and disconnect the
// pipe is open to one client; after a disconnect it can be connected again.
class NamedPipe : public ByteStream {
public:
    NamedPipe(const char* name, bool outbound);
    ~NamedPipe() override;
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    // Reads up to n bytes, waiting for them; 0 once the client has closed its
    // end (or the run is stopped).
    std::uint32_t read(void* buffer, std::uint32_t n) override;
    void write(const void* buffer, std::uint32_t n) override;

    // Opens the simulator's end. An outbound pipe waits until a client has
    // opened its end for reading; an inbound pipe opens at once, so that a
    // client can open its end for writing whenever it likes. Returns false when
    // the end cannot be opened or the run is stopped while waiting; throws
    // Error when the path no longer holds the pipe's FIFO.
    bool connect();
    void disconnect();

    const std::string& path() const { return path_; }

    // Removes the FIFO if this pipe made it and the path still holds it; a
    // found FIFO stays. Touches nothing but the path, so it may run while
    // another thread waits on the pipe.
    void removeIfMade();

private:
    std::string path_;
    bool outbound;
    platform::FifoId fifo;   // the FIFO made or vetted
    platform::Handle claim;  // inbound: holds the FIFO for this run
    bool created = false;    // the FIFO was made by this pipe and is still to be removed
    std::mutex mutex; // keeps a write and a disconnect of the handle apart
    platform::Handle handle;
};
