#pragma once

// FIFOs (POSIX named pipes) for the debug link: the simulator creates them, or
// takes over ones of its own user that are there already, and a client opens
// them by path. The simulator trusts only the FIFO it made or vetted: it never
// follows a symbolic link, checks that every end it opens is that FIFO, and
// removes nothing else.

#include <cstdint>
#include <string>

#include "platform/Io.h"

namespace platform {

// Which file a FIFO is (device and inode). While the identity is held, a
// handle pins the FIFO, so that its inode number cannot pass to another file
// even when the FIFO is removed from its path.
struct FifoId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    Handle pin = kInvalidHandle;
};

// Makes a FIFO at path with mode 0600, or vets the one that is there, and then
// vets what the path holds, whether it made it or found it (another user may
// put a FIFO of theirs in place of a new one): it must be a FIFO itself (not a
// symbolic link), owned by the running user, with no permission bits for group
// or others. Returns 0 with the FIFO's identity in id and whether it was made
// now in created, or an errno value: EEXIST when the path holds something that
// is not a FIFO, EACCES for a FIFO of another user or one open to others (both
// are left as they are, and created is false).
int createFifo(const std::string& path, FifoId& id, bool& created);

// For tests: a function that createFifo calls with the path right after it has
// made a FIFO there, before it looks at the path again (null: none, as in a run).
using FifoMadeHook = void (*)(const std::string& path);
void setFifoMadeHook(FifoMadeHook hook);

// Lets go of the FIFO that createFifo made or vetted.
void releaseFifo(FifoId& id);

// Every end below is checked on the descriptor opened: it must be the FIFO id,
// still owned by the running user and closed to group and others (EPERM when
// it is not).

// Claims the FIFO for this process: opens its read end (without waiting for a
// writer) and takes an exclusive lock on it that lasts while the handle is
// open. Returns the handle, or kInvalidHandle with errno: EBUSY when another
// live process holds the claim, ESTALE when the path no longer holds the FIFO
// id, EPERM (above), or the error of the open.
Handle claimFifo(const std::string& path, const FifoId& id);

// Removes the FIFO at path if it is still the FIFO id.
void removeFifo(const std::string& path, const FifoId& id);

// Opens the read end of the FIFO id at path at once, whether a writer is there
// or not. Returns kInvalidHandle with errno on failure, ESTALE when the path
// no longer holds that FIFO.
Handle openFifoReadEnd(const std::string& path, const FifoId& id);

// Waits until a reader has opened the FIFO id at path and opens its write end,
// non-blocking (writeStream waits for room).
// Returns kInvalidHandle with errno on failure (ESTALE when the path no longer
// holds that FIFO), or with errno EINTR when the run is stopped first.
Handle waitFifoWriteEnd(const std::string& path, const FifoId& id);

} // namespace platform
