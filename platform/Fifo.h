#pragma once

// FIFOs (POSIX named pipes) for the debug link: the simulator creates them and
// a client opens them by path.

#include <string>

#include "platform/Io.h"

namespace platform {

// Makes a FIFO at path with mode 0600, or accepts a FIFO that is already
// there. Returns 0, or an errno value: EEXIST when the path exists and is not
// a FIFO (it is left as it is).
int createFifo(const std::string& path);

void removeFifo(const std::string& path);

// Opens the read end of a FIFO at once, whether a writer is there or not.
// Returns kInvalidHandle with errno on failure.
Handle openFifoReadEnd(const std::string& path);

// Waits until a reader has opened the FIFO and opens its write end. Returns
// kInvalidHandle with errno on failure, or with errno EINTR when the run is
// stopped first.
Handle waitFifoWriteEnd(const std::string& path);

} // namespace platform
