#pragma once

// A file, device or console stream opened by path. The stream does no input or
// output itself: every open makes a back end chosen by the path ("stdin": the
// console input, "stdout": the console output, anything else: a file or
// device), and reads and writes go through it. Reads append to a caller's
// string; failures show only in the results.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Io.h"

namespace Tesseline {
namespace File {

class Stream {
public:
    using Handle = platform::Handle;

    // Count that asks for as many bytes as there are.
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

    // The back end of one open stream.
    class InternalImplementation {
    public:
        using Handle = platform::Handle;
        virtual ~InternalImplementation() = default;
        // A new handle for the same file, device or console, or an invalid one.
        virtual Handle duplicate(Handle handle);
        // Opens path in the given directions; an invalid handle on failure.
        virtual Handle open(const std::string& path, bool read, bool write) = 0;
        // Appends up to count bytes to out; returns the number appended.
        virtual std::uint32_t read(Handle handle, std::uint32_t count, std::string& out, bool wait) = 0;
        // Returns the number of bytes written.
        virtual std::uint32_t write(Handle handle, const std::string& data) = 0;
    };

    Stream();
    Stream(const Stream& other);
    Stream(Stream&& other) noexcept;
    Stream& operator=(const Stream&) = delete;
    Stream& operator=(Stream&&) = delete;
    ~Stream();

    bool openForReading(const std::string& path);
    bool openForWriting(const std::string& path);
    bool openForReadWrite(const std::string& path);
    // Opens a new descriptor of the file that handle holds open, under the
    // given name, as a file stream with positions of its own (for a file whose
    // name is already gone, such as an ephemeral file).
    bool openDescriptor(Handle handle, const std::string& name, bool read, bool write);
    void close();
    void flush();

    const std::string& path() const { return path_; }
    bool isOpen() const { return open_; }

    std::uint32_t read(std::uint32_t count, std::string& out, bool wait);
    std::uint32_t read(std::uint32_t count, std::string& out);
    std::uint32_t read(std::string& out, bool wait);
    std::uint32_t read(std::string& out);
    std::uint32_t write(const std::string& data);

    // The back end for path: ConsoleInput for "stdin", ConsoleOutput for
    // "stdout" (whole path, case-sensitive), RegularFile for anything else.
    static std::unique_ptr<InternalImplementation> createImplementation(const std::string& path);

    // The system handle while open; for truncating an output file and the like.
    Handle handle() const { return handle_; }

private:
    bool open(const std::string& path, bool read, bool write);

    Handle handle_;
    std::string path_;
    bool open_;
    bool duplicated;
    bool movedFrom;
    bool readable;
    bool writable;
    std::unique_ptr<InternalImplementation> impl;
};

// Adds n to a 32-bit count, stopping at its largest value.
inline std::uint32_t saturatingAdd(std::uint32_t a, std::uint64_t n)
{
    const std::uint64_t sum = a + n;
    return sum >= 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(sum);
}

} // namespace File
} // namespace Tesseline

// Pauses the calling thread.
void sleepMilliseconds(unsigned milliseconds);

// Milliseconds of the system's clock, wrapping at 2^32.
std::uint32_t getTickCount();
