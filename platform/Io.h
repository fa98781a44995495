#pragma once

// The operating-system side of the simulator's files, devices and console:
// descriptors opened by path, reads and writes at positions of their own,
// waiting and non-waiting reads, and the standard streams.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using Handle = int;
constexpr Handle kInvalidHandle = -1;

// Opens a file or a device by path for reading and/or writing. A missing path
// is created empty; an existing file keeps its contents. A FIFO opened only
// for writing waits until a reader has opened it, or until the run is stopped
// (kInvalidHandle with errno EINTR). A device, FIFO or terminal is
// non-blocking, whichever way it is opened: a write to it when full
// (writeStream) and a waiting read of it when empty (readStream) wait the same
// way. A terminal never becomes the controlling terminal. Returns
// kInvalidHandle on failure.
Handle openPath(const std::string& path, bool read, bool write);

// A new descriptor for the same open file, or kInvalidHandle.
Handle duplicate(Handle handle);

// Call first thing in the program: a standard stream that the process was
// started without is marked missing and its descriptor number taken by a
// placeholder, so that no file the program opens later passes for it.
void reserveStandardStreams();

// Descriptors for the process's standard input and output, or kInvalidHandle
// when the process has none. A standard output that is a pipe, FIFO or
// terminal is opened anew and is non-blocking (writeConsole waits for it).
Handle duplicateStandardInput();
Handle duplicateStandardOutput();

// Writes to a standard output descriptor: waits while it is full (a reader
// that is slow), until a console event (Stop.h, interrupt). Returns the count
// written or -1 (an error, or interrupted while full).
long writeConsole(Handle handle, const void* buffer, std::size_t size);

// Writes the host's own lines (start-up, notices, the end of the run) to the
// standard output, as writeConsole does; what cannot be written is dropped.
void writeStandardOutput(const std::string& text);

// Points the C library's stdout (what the model prints) at the standard
// output through writeConsole, so that no print can hold the program in a
// full pipe past a console event. Call once, first thing in the program.
void routeStandardOutput();

void close(Handle handle);

// True for a handle that reads and writes at positions of the caller's (a
// regular file or a block device); false for terminals, serial ports, FIFOs
// and the like, which read and write in the order of the data.
bool isPositioned(Handle handle);

// True when the handle is a terminal.
bool isTerminal(Handle handle);

// True when the handle is a directory.
bool isDirectory(Handle handle);

// Empties a regular file; leaves anything else as it is.
void truncateIfRegular(Handle handle);

// Reads up to size bytes at offset of a positioned handle; never waits.
// Returns the count read, 0 at the end of the file, -1 on error.
long readAt(Handle handle, void* buffer, std::size_t size, std::uint64_t offset);

// Reads up to size bytes from a handle that is not positioned. With wait, it
// waits until data comes or the run is stopped (Stop.h); without, it takes
// only what is there. Returns the count read, 0 at the end of the data, -1
// when nothing was read (no data, the run stopped, an error). Once the run is
// stopped it reads nothing, even from a handle that always has data.
long readStream(Handle handle, void* buffer, std::size_t size, bool wait);

// Writes up to size bytes, at offset of a positioned handle, in order of the
// data to any other. writeStream waits while a non-blocking handle (a device
// or FIFO opened by path) is full, until it takes data or the run is stopped
// (Stop.h). Returns the count written or -1 (an error, or stopped while full).
long writeAt(Handle handle, const void* buffer, std::size_t size, std::uint64_t offset);
long writeStream(Handle handle, const void* buffer, std::size_t size);

// Waits until a handle that is not positioned takes data without waiting.
// Returns false when the run is stopped first or on error.
bool waitWritable(Handle handle);

// Opens an existing file for reading (a FIFO at once, without waiting for its
// writer; a FIFO or device non-blocking, as openPath opens it), or creates a
// new file (which must not exist yet) for reading and writing. kInvalidHandle
// with errno on failure.
Handle openExisting(const std::string& path);
Handle createNew(const std::string& path);


// What a path names, for telling whether two paths name one file: the file
// that it names, links followed (device and inode), or, when there is none,
// the full path it would be created at.
struct FileKey {
    bool found = false;
    bool regular = false; // a regular file
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string fullPath; // when not found
};
FileKey fileKey(const std::string& path);
// What the process's standard output (error) writes: not found when it has none.
FileKey standardOutputKey();
FileKey standardErrorKey();
bool sameFile(const FileKey& a, const FileKey& b);

// True when the process was started without standard input (output).
bool standardInputMissing();
bool standardOutputMissing();

// Gives the disk space of the first length bytes of a file back to the file
// system (they read as zeros afterwards); errors are ignored.
void releaseFileStart(Handle handle, std::uint64_t length);

// Removes the file at path; errors are ignored.
void removeFile(const std::string& path);

// Pushes written data to the device; errors are ignored.
void flush(Handle handle);

// Writing to a pipe or FIFO whose reader has gone fails with an error instead
// of ending the process.
void ignoreBrokenPipe();

// Writing past the process's file size limit fails with an error (EFBIG)
// instead of ending the process.
void ignoreFileSizeLimit();

void sleepMilliseconds(unsigned milliseconds);

// Milliseconds since an arbitrary point, wrapping at 2^32.
std::uint32_t tickCount();

} // namespace platform
