// File streams: back ends chosen by path, separate read and write positions,
// and the console input when standard input is redirected.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Helpers.h"
#include "file/ConsoleOutput.h"
#include "file/Stream.h"
#include "platform/Io.h"
#include "platform/Stop.h"

using namespace hosttest;
using Tesseline::File::Stream;

namespace {
// A step that the next poll of this program that may wait (a timeout other than 0) runs before it
// waits, then forgets (none: the poll alone). It stands in for a writer that sends while the
// program waits.
std::function<void()> g_whileNextPollWaits;
// A step that the next poll of this program that may wait runs once the system call has returned,
// before its caller looks at the result, then forgets (none: nothing). It stands in for another
// reader of a shared input that takes the data between the wait and the read.
std::function<void()> g_whenNextPollReturns;
} // namespace

// The test program's own poll, which the host's waits call in place of the C library's: the armed
// step, the system call, then the step armed for its return.
extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    if (timeout != 0 && g_whileNextPollWaits) {
        const std::function<void()> step = std::move(g_whileNextPollWaits);
        g_whileNextPollWaits = nullptr;
        step();
    }
    timespec limit{timeout / 1000, static_cast<long>(timeout % 1000) * 1000000L};
    const int result = ::ppoll(fds, count, timeout < 0 ? nullptr : &limit, nullptr);
    if (timeout != 0 && g_whenNextPollReturns) {
        const int error = errno;
        const std::function<void()> step = std::move(g_whenNextPollReturns);
        g_whenNextPollReturns = nullptr;
        step();
        errno = error;
    }
    return result;
}

namespace {
// Set: the next stream of this program made on its own functions (fopencookie) cannot be made, as
// when there is no memory for it; the flag is then cleared.
bool g_nextCookieStreamFails = false;
} // namespace

// The test program's own fopencookie, which the routing of the standard output calls in place of
// the C library's: the armed failure, or the C library's own.
extern "C" FILE* fopencookie(void* cookie, const char* mode, cookie_io_functions_t io) noexcept
{
    if (g_nextCookieStreamFails) {
        g_nextCookieStreamFails = false;
        errno = ENOMEM;
        return nullptr;
    }
    using Make = FILE* (*)(void*, const char*, cookie_io_functions_t);
    static const Make make = reinterpret_cast<Make>(::dlsym(RTLD_NEXT, "fopencookie"));
    return make(cookie, mode, io);
}

namespace {
// Set: the next pause of this program (nanosleep) only puts its time here and returns at once.
std::optional<timespec>* g_nextPauseAsked = nullptr;
} // namespace

// The test program's own nanosleep, which the host's pauses call in place of the C library's: the
// armed record, or the sleep itself.
extern "C" int nanosleep(const timespec* request, timespec* remaining)
{
    if (g_nextPauseAsked != nullptr) {
        *g_nextPauseAsked = *request;
        g_nextPauseAsked = nullptr;
        return 0;
    }
    const int error = ::clock_nanosleep(CLOCK_REALTIME, 0, request, remaining);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return 0;
}

namespace {

TEST(Stream, ConsoleNamesAreWholePathsAndOneWay)
{
    TempDir dir;
    Stream stream;
    EXPECT_FALSE(stream.openForWriting("stdin"));
    EXPECT_FALSE(stream.openForReadWrite("stdin"));
    EXPECT_FALSE(stream.openForReading("stdout"));
    EXPECT_FALSE(stream.openForReadWrite("stdout"));
    EXPECT_FALSE(stream.isOpen());

    // Anything else names a file, created empty when missing.
    for (const char* name : {"STDIN", "stdin.txt", "stdout.txt"}) {
        ASSERT_TRUE(stream.openForReading(dir / name)) << name;
        std::string out;
        EXPECT_EQ(0u, stream.read(1, out)) << name;
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
}

TEST(Stream, ReadsAndWritesKeepPositionsOfTheirOwn)
{
    TempDir dir;
    writeFile(dir / "f", "0123456789");
    Stream stream;
    ASSERT_TRUE(stream.openForReadWrite(dir / "f"));
    EXPECT_EQ(3u, stream.write("abc"));
    EXPECT_EQ("abc3456789", readFile(dir / "f"));
    std::string out;
    EXPECT_EQ(2u, stream.read(2, out));
    EXPECT_EQ("ab", out);
    EXPECT_EQ(1u, stream.write("d"));
    EXPECT_EQ(1u, stream.read(1, out));
    EXPECT_EQ("abc", out);
    EXPECT_EQ("abcd456789", readFile(dir / "f"));
    EXPECT_EQ(0u, stream.read(0, out));

    // A copy has a handle of its own and starts at position 0.
    Stream copy(stream);
    copy.close();
    EXPECT_EQ(7u, stream.read(out));
    EXPECT_EQ("abcd456789", out);
}

// A copy of a stream open one way has a handle of its own too: it works in
// that direction from position 0, not in the other, and closing it leaves the
// original working.
TEST(Stream, ACopyOfAOneWayStreamHasAHandleOfItsOwn)
{
    struct Row {
        const char* name;
        bool write;
        const char* afterCopy; // the file once the copy has read "01" or written "Z"
    };
    for (const Row& row : {Row{"read-only", false, "0123456789"}, Row{"write-only", true, "Zbc3456789"}}) {
        TempDir dir;
        writeFile(dir / "f", "0123456789");
        Stream stream;
        ASSERT_TRUE(row.write ? stream.openForWriting(dir / "f") : stream.openForReading(dir / "f")) << row.name;
        std::string out;
        if (row.write)
            EXPECT_EQ(3u, stream.write("abc")) << row.name;
        else
            EXPECT_EQ(3u, stream.read(3, out)) << row.name;
        {
            Stream copy(stream);
            ASSERT_TRUE(copy.isOpen()) << row.name;
            ASSERT_NE(platform::kInvalidHandle, copy.handle()) << row.name;
            EXPECT_NE(stream.handle(), copy.handle()) << row.name;
            std::string copied;
            EXPECT_EQ(row.write ? 1u : 0u, copy.write("Z")) << row.name;
            EXPECT_EQ(row.write ? 0u : 2u, copy.read(2, copied)) << row.name;
            EXPECT_EQ(row.write ? "" : "01", copied) << row.name;
        }
        EXPECT_EQ(row.afterCopy, readFile(dir / "f")) << row.name;
        if (row.write) {
            EXPECT_EQ(1u, stream.write("d")) << row.name;
            EXPECT_EQ("Zbcd456789", readFile(dir / "f")) << row.name;
        } else {
            EXPECT_EQ(1u, stream.read(1, out)) << row.name;
            EXPECT_EQ("0123", out) << row.name;
        }
    }
}

// Descriptor 0 as a stream's file (a process started without standard input):
// a stream made on descriptor 0 takes a copy of it, and a copy of a stream
// whose file was opened on descriptor 0 gets a handle of its own, reading from
// position 0 while the original goes on. In a child whose standard input is
// closed.
TEST(Stream, AStreamOnDescriptorZeroAndItsCopyHaveHandlesOfTheirOwn)
{
    TempDir dir;
    writeFile(dir / "f", "0123456789");
    const std::string path = dir / "f";
    EXPECT_EXIT(
        {
            ::close(STDIN_FILENO);
            std::string made;
            Stream onDescriptor;
            if (::open(path.c_str(), O_RDONLY) != 0)
                std::_Exit(1);
            const bool madeOpen = onDescriptor.openDescriptor(0, path, true, false);
            ::close(0);
            onDescriptor.read(2, made);
            Stream opened;
            if (!opened.openForReading(path) || opened.handle() != 0)
                std::_Exit(1);
            std::string out;
            opened.read(3, out);
            std::string copied;
            {
                Stream copy(opened);
                copy.read(2, copied);
            }
            opened.read(1, out);
            std::fprintf(stderr, "[%s %s] [%s %s]\n", madeOpen ? "made" : "refused", made.c_str(), copied.c_str(),
                         out.c_str());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^\\[made 01\\] \\[01 0123\\]\n$");
}

// Opening a stream that is open lets go of its file first: the reader of the
// FIFO it wrote sees the end of the data after the byte written, whether the
// new open is by path or on a descriptor, and whether it succeeds (the stream
// then works on the new file) or fails (the stream is then closed).
TEST(Stream, OpeningAnOpenStreamAgainLetsGoOfItsFile)
{
    platform::clearStop(); // a run of an earlier test may have ended
    enum class Again { Path, Descriptor, FailedPath };
    struct Row {
        const char* what;
        Again again;
    };
    for (const Row row : {Row{"by path", Again::Path}, Row{"on a descriptor", Again::Descriptor},
                          Row{"by a path that cannot be opened", Again::FailedPath}}) {
        TempDir dir;
        const std::string fifo = dir / "fifo";
        ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600)) << row.what;
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0) << row.what;
        writeFile(dir / "f", "0123");
        Stream stream;
        ASSERT_TRUE(stream.openForWriting(fifo)) << row.what;
        EXPECT_EQ(1u, stream.write("x")) << row.what;
        bool opened = false;
        if (row.again == Again::Descriptor) {
            const int fd = ::open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC);
            opened = stream.openDescriptor(fd, dir / "f", true, false);
            ::close(fd);
        } else {
            opened = stream.openForReading(row.again == Again::Path ? dir / "f" : dir / "none/f");
        }
        EXPECT_EQ(row.again != Again::FailedPath, opened) << row.what;
        EXPECT_EQ(opened, stream.isOpen()) << row.what;
        std::string out;
        EXPECT_EQ(opened ? 2u : 0u, stream.read(2, out)) << row.what;
        EXPECT_EQ(opened ? "01" : "", out) << row.what;
        char buffer[4];
        EXPECT_EQ(1, ::read(reader, buffer, sizeof buffer)) << row.what;
        EXPECT_EQ(0, ::read(reader, buffer, sizeof buffer)) << row.what << ": the FIFO's writer is still open";
        ::close(reader);
    }
}

// A stream moved into a new one goes on there with its file, its way and its
// position, one way or both; the stream it left is closed, moves no byte, and
// its end leaves the file open in the new one.
TEST(Stream, AMovedStreamGoesOnInTheNewOne)
{
    struct Row {
        const char* name;
        bool read;
        bool write;
        const char* after; // the file once the new stream has read 2 bytes and written "Z"
        const char* readBack;
    };
    for (const Row& row : {Row{"read-write", true, true, "abcZ456789", "abc34"},
                           Row{"read-only", true, false, "0123456789", "01234"},
                           Row{"write-only", false, true, "abcZ456789", ""}}) {
        TempDir dir;
        writeFile(dir / "f", "0123456789");
        std::optional<Stream> stream(std::in_place);
        const std::string path = dir / "f";
        ASSERT_TRUE(row.read && row.write ? stream->openForReadWrite(path)
                    : row.read            ? stream->openForReading(path)
                                          : stream->openForWriting(path))
            << row.name;
        std::string out;
        if (row.write) {
            EXPECT_EQ(3u, stream->write("abc")) << row.name;
        }
        if (row.read) {
            EXPECT_EQ(3u, stream->read(3, out)) << row.name;
        }
        const platform::Handle handle = stream->handle();
        Stream moved(std::move(*stream));
        EXPECT_TRUE(moved.isOpen()) << row.name;
        EXPECT_EQ(handle, moved.handle()) << row.name;
        EXPECT_EQ(path, moved.path()) << row.name;
        EXPECT_FALSE(stream->isOpen()) << row.name;
        std::string left;
        EXPECT_EQ(0u, stream->read(1, left)) << row.name;
        EXPECT_EQ(0u, stream->write("Y")) << row.name;
        stream.reset();
        EXPECT_EQ(row.read ? 2u : 0u, moved.read(2, out)) << row.name;
        EXPECT_EQ(row.write ? 1u : 0u, moved.write("Z")) << row.name;
        EXPECT_EQ(row.readBack, out) << row.name;
        EXPECT_EQ(row.after, readFile(dir / "f")) << row.name;
    }
}

// A stream made one way on a descriptor that is open both ways (as the console
// input's ephemeral file is) works only the way it was made: the other way
// moves no byte, though the descriptor would allow it.
TEST(Stream, AOneWayStreamOnATwoWayDescriptorWorksOnlyThatWay)
{
    struct Row {
        const char* name;
        bool write;
        const char* after; // the file once the stream has tried to read 2 bytes and write "Z"
    };
    for (const Row& row : {Row{"read-only", false, "0123456789"}, Row{"write-only", true, "Z123456789"}}) {
        TempDir dir;
        writeFile(dir / "f", "0123456789");
        const int fd = ::open((dir / "f").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0) << row.name;
        Stream stream;
        ASSERT_TRUE(stream.openDescriptor(fd, dir / "f", !row.write, row.write)) << row.name;
        ::close(fd);
        std::string out;
        EXPECT_EQ(row.write ? 0u : 2u, stream.read(2, out)) << row.name;
        EXPECT_EQ(row.write ? "" : "01", out) << row.name;
        EXPECT_EQ(row.write ? 1u : 0u, stream.write("Z")) << row.name;
        EXPECT_EQ(row.after, readFile(dir / "f")) << row.name;
    }
}

// A stream on a descriptor that keeps each write as a message of its own (a
// datagram socket) sends each string it is given as one message: nothing for an
// empty string, and no empty message after the data.
TEST(Stream, EachWriteToAMessageDescriptorIsOneMessage)
{
    int fds[2];
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, fds));
    Stream stream;
    ASSERT_TRUE(stream.openDescriptor(fds[0], "messages", false, true));
    ::close(fds[0]);
    EXPECT_EQ(3u, stream.write("abc"));
    EXPECT_EQ(0u, stream.write(""));
    EXPECT_EQ(2u, stream.write("de"));
    std::vector<std::string> messages;
    char buffer[16];
    for (;;) {
        const ssize_t n = ::recv(fds[1], buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0)
            break;
        messages.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(EAGAIN, errno);
    EXPECT_EQ((std::vector<std::string>{"abc", "de"}), messages);
    ::close(fds[1]);
}

// A stream made on a descriptor when no descriptor is free for its own copy (a
// run at its limit of open files) is refused and stays closed. In a child whose
// only descriptors are the standard streams and the file's, under a limit of
// exactly those.
TEST(Stream, AStreamOnADescriptorWithNoneFreeIsRefused)
{
#ifdef HOSTTEST_SANITIZED
    GTEST_SKIP() << "the sanitizers' checks need descriptors of their own in the child";
#endif
    TempDir dir;
    writeFile(dir / "f", "0123456789");
    const std::string path = dir / "f";
    EXPECT_EXIT(
        {
            ensureStandardInput();
            for (int fd = 3; fd < 1024; ++fd)
                ::close(fd);
            const int fd = ::open(path.c_str(), O_RDWR);
            if (fd != 3 || !limitDescriptors(4))
                std::_Exit(1);
            Stream stream;
            const bool refused = !stream.openDescriptor(fd, path, true, false);
            std::string out;
            const bool closed = !stream.isOpen() && stream.read(1, out) == 0 && out.empty();
            std::fprintf(stderr, "%s %s\n", refused ? "refused" : "opened", closed ? "closed" : "open");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^refused closed\n$");
}

// Opens the console's standard input while descriptor 0 is fd, then puts the
// test's own descriptor 0 back.
bool openStandardInputOn(Stream& console, int fd)
{
    const int saved = ::dup(0);
    if (saved < 0 || ::dup2(fd, 0) != 0)
        return false;
    const bool opened = console.openForReading("stdin");
    ::dup2(saved, 0);
    ::close(saved);
    return opened;
}

// Standard input from a pipe: its bytes are read without waiting, and after
// their end nothing more.
TEST(Stream, RedirectedStandardInputIsRead)
{
    ensureStandardInput();
    platform::clearStop(); // a run of an earlier test may have ended
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    Stream console;
    const bool opened = openStandardInputOn(console, fds[0]);
    ::close(fds[0]);
    ASSERT_TRUE(opened);

    std::string out;
    EXPECT_EQ(0u, console.read(1, out, false)); // nothing there yet
    ASSERT_EQ(2, ::write(fds[1], "ab", 2));
    EXPECT_EQ(1u, console.read(1, out, false));
    EXPECT_EQ(1u, console.read(1, out, false));
    EXPECT_EQ("ab", out);
    ASSERT_EQ(1, ::write(fds[1], "c", 1));
    ::close(fds[1]);
    EXPECT_EQ(1u, console.read(out, false));
    EXPECT_EQ(0u, console.read(out, false));
    EXPECT_EQ("abc", out);
}

// A read that does not wait takes what its input holds at that moment and returns: a byte that a
// writer sends while a wait would last is left for a later read. Standard input from an empty pipe,
// and a FIFO read as a file that holds fewer bytes than asked for.
TEST(Stream, AReadThatDoesNotWaitTakesOnlyWhatIsThere)
{
    ensureStandardInput();
    platform::clearStop(); // a run of an earlier test may have ended
    for (const bool console : {true, false}) {
        SCOPED_TRACE(console ? "standard input from a pipe" : "a FIFO read as a file");
        TempDir dir;
        int fds[2] = {-1, -1};
        Stream input;
        if (console) {
            ASSERT_EQ(0, ::pipe(fds));
            const bool opened = openStandardInputOn(input, fds[0]);
            ::close(fds[0]);
            ASSERT_TRUE(opened);
        } else {
            ASSERT_EQ(0, ::mkfifo((dir / "in").c_str(), 0600));
            ASSERT_TRUE(input.openForReading(dir / "in"));
            fds[1] = ::open((dir / "in").c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fds[1], 0);
            ASSERT_EQ(2, ::write(fds[1], "ab", 2));
        }
        const int writer = fds[1];
        g_whileNextPollWaits = [writer] { ASSERT_EQ(1, ::write(writer, "c", 1)); };
        std::string out;
        EXPECT_EQ(console ? 0u : 2u, input.read(16, out, false));
        EXPECT_EQ(console ? "" : "ab", out);
        g_whileNextPollWaits = nullptr;
        ::close(writer);
    }
}

// A waiting read of an input shared with a non-blocking owner, whose data another reader takes
// between the wait and the read (the read finds nothing: EAGAIN), waits again and returns the data
// sent next.
TEST(Stream, AWaitingReadWhoseDataAnotherReaderTookWaitsForTheNext)
{
    platform::clearStop(); // a run of an earlier test may have ended
    int fds[2];
    ASSERT_EQ(0, ::pipe2(fds, O_NONBLOCK | O_CLOEXEC));
    const int reader = fds[0];
    const int writer = fds[1];
    ASSERT_EQ(1, ::write(writer, "a", 1));
    g_whenNextPollReturns = [reader, writer] {
        char taken = 0;
        ASSERT_EQ(1, ::read(reader, &taken, 1)); // the other reader
        g_whileNextPollWaits = [writer] { ASSERT_EQ(1, ::write(writer, "b", 1)); };
    };
    char buffer[4] = {};
    EXPECT_EQ(1, platform::readStream(reader, buffer, sizeof buffer, true));
    EXPECT_EQ('b', buffer[0]);
    g_whenNextPollReturns = nullptr;
    g_whileNextPollWaits = nullptr;
    ::close(reader);
    ::close(writer);
}

// Standard input from a file: its bytes, and after their end nothing more,
// even when the file grows later.
TEST(Stream, RedirectedStandardInputFromAFileEndsAtItsEnd)
{
    ensureStandardInput();
    TempDir dir;
    writeFile(dir / "in", "ab");
    const int file = ::open((dir / "in").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    Stream console;
    const bool opened = openStandardInputOn(console, file);
    ::close(file);
    ASSERT_TRUE(opened);

    std::string out;
    EXPECT_EQ(2u, console.read(out, false));
    EXPECT_EQ(0u, console.read(out, false));
    std::ofstream(dir / "in", std::ios::binary | std::ios::app) << "c";
    EXPECT_EQ(0u, console.read(out, false));
    EXPECT_EQ("ab", out);
}

// Standard input from a terminal: an end of input typed on it (Ctrl-D at the
// start of a line) ends no more than that read, and the next line is read.
TEST(Stream, StandardInputFromATerminalGoesOnAfterAnEndOfInput)
{
    ensureStandardInput();
    int master = -1;
    int slave = -1;
    char name[256];
    ASSERT_EQ(0, ::openpty(&master, &slave, name, nullptr, nullptr)); // line mode, as a user's terminal
    Stream console;
    ASSERT_TRUE(openStandardInputOn(console, slave));

    std::string out;
    ASSERT_EQ(3, ::write(master, "a\n\x04", 3));
    EXPECT_TRUE(waitFor([&] { return console.read(out, false) != 0; }, std::chrono::seconds(5)));
    EXPECT_EQ("a\n", out);
    EXPECT_EQ(0u, console.read(out, false)); // the end of input
    ASSERT_EQ(2, ::write(master, "b\n", 2));
    EXPECT_TRUE(waitFor([&] { return console.read(out, false) != 0; }, std::chrono::seconds(5)));
    EXPECT_EQ("a\nb\n", out);
    ::close(slave);
    ::close(master);
}

// A read of standard input from a terminal ends at an end of input that comes
// after a line, even when the next line is there too: that line is the next
// read's. A terminal that has hung up (its other side closed) reads as nothing,
// read after read, without a wait. In a child, whose alarm ends a read that
// goes on and on.
TEST(Stream, AReadFromATerminalEndsAtAnEndOfInputAndAtAHangUp)
{
    EXPECT_EXIT(
        {
            ::alarm(5);
            platform::clearStop();
            int master = -1;
            int slave = -1;
            Stream console;
            if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || !openStandardInputOn(console, slave))
                std::_Exit(1);
            if (::write(master, "a\n\x04" "b\n", 5) != 5)
                std::_Exit(1);
            int waiting = 0;
            waitFor([&] { return ::ioctl(slave, FIONREAD, &waiting) == 0 && waiting >= 4; }, std::chrono::seconds(5));
            std::string first;
            std::string second;
            console.read(first, false);
            console.read(second, false);
            ::close(master);
            std::string after;
            const std::uint32_t hungUp = console.read(after, false) + console.read(after, false);
            std::fprintf(stderr, "[%s/%s] %u\n", first.c_str(), second.c_str(), hungUp);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^\\[a\n/b\n\\] 0\n$");
}

// A waiting read of a FIFO ends as soon as it has the bytes asked for. The
// writer stays open and sends nothing after them, so a read that waited for
// one byte more would not return (the alarm of the child that reads ends it).
TEST(Stream, WaitingReadOfAFifoEndsAtItsCount)
{
    platform::clearStop(); // a run of an earlier test may have ended
    TempDir dir;
    ASSERT_EQ(0, ::mkfifo((dir / "in").c_str(), 0600));
    Stream fifo;
    ASSERT_TRUE(fifo.openForReading(dir / "in"));
    const int writer = ::open((dir / "in").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(6, ::write(writer, "abcdef", 6));

    // In a child process: a read that waited past its count would wait for
    // the writer, which stays open, and the alarm would end it.
    EXPECT_EXIT(
        {
            ::alarm(5);
            std::string out;
            const bool four = fifo.read(4, out) == 4 && out == "abcd"; // two bytes left behind
            const bool two = fifo.read(2, out) == 2 && out == "abcdef"; // the FIFO empty after them
            std::fprintf(stderr, "%s %s\n", four ? "four" : "not four", two ? "two" : "not two");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "four two");
    ::close(writer);
    std::string out;
    EXPECT_EQ(0u, fifo.read(1, out)); // the child read the bytes, and the writer is gone: the end
    EXPECT_EQ("", out);
}

// A read of a file ends once it has its bytes, whatever the last failed call
// left in errno: an interrupted call before it (EINTR) must not make the read
// start again and again (the alarm of the child that reads ends it). So do an
// open for reading and writing, a write and the emptying of a file.
TEST(Stream, AFileReadAfterAnInterruptedCallEnds)
{
    TempDir dir;
    writeFile(dir / "f", "abcdef");
    writeFile(dir / "g", "ghij");
    Stream file;
    ASSERT_TRUE(file.openForReading(dir / "f"));
    EXPECT_EXIT(
        {
            ::alarm(5);
            std::string out;
            errno = EINTR;
            const bool read = file.read(4, out) == 4 && out == "abcd";
            Stream both;
            errno = EINTR;
            const bool opened = both.openForReadWrite(dir / "f");
            errno = EINTR;
            const bool written = opened && both.write("XY") == 2;
            const platform::Handle g = platform::openPath(dir / "g", true, true);
            errno = EINTR;
            platform::truncateIfRegular(g);
            platform::close(g);
            std::fprintf(stderr, "%s %s %s %s\n", read ? "read abcd" : "not read", opened ? "opened" : "not opened",
                         written ? "written" : "not written", readFile(dir / "g").empty() ? "emptied" : "not emptied");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^read abcd opened written emptied\n$");
    EXPECT_EQ("XYcdef", readFile(dir / "f"));
}

// A pause lasts its whole time when a signal interrupts it, and ends once it
// has: neither the interruption nor an EINTR left in errno before the call
// makes it sleep again and again (the alarm of the child ends such a loop).
TEST(Stream, APauseOutlastsASignalAndThenEnds)
{
    EXPECT_EXIT(
        {
            ::alarm(5);
            struct sigaction action {};
            action.sa_handler = [](int) {};
            ::sigaction(SIGUSR1, &action, nullptr); // no SA_RESTART: the pause sees EINTR
            const pthread_t sleeper = ::pthread_self();
            std::thread interrupter([sleeper] {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ::pthread_kill(sleeper, SIGUSR1);
            });
            const std::uint32_t start = getTickCount();
            errno = EINTR;
            sleepMilliseconds(50);
            const std::uint32_t elapsed = getTickCount() - start;
            interrupter.join();
            std::fprintf(stderr, "%s\n", elapsed >= 49 ? "paused" : "ended early");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^paused\n$");
}

// A pause of a number of milliseconds asks the system for that time as whole
// seconds and the milliseconds left over: below one second, just under, at and
// past whole seconds.
TEST(Stream, APauseAsksForItsSecondsAndMilliseconds)
{
    struct Row {
        unsigned milliseconds;
        long seconds;
        long nanoseconds;
    };
    for (const Row row : {Row{50, 0, 50000000}, Row{999, 0, 999000000}, Row{1000, 1, 0}, Row{2999, 2, 999000000},
                          Row{61001, 61, 1000000}}) {
        std::optional<timespec> asked;
        g_nextPauseAsked = &asked;
        sleepMilliseconds(row.milliseconds);
        g_nextPauseAsked = nullptr;
        ASSERT_TRUE(asked.has_value()) << row.milliseconds;
        EXPECT_EQ(row.seconds, static_cast<long>(asked->tv_sec)) << row.milliseconds;
        EXPECT_EQ(row.nanoseconds, asked->tv_nsec) << row.milliseconds;
    }
}

// The standard output as the console writes it: a pipe or a terminal-like
// character device is opened anew, non-blocking, as this process's own open
// file (the user's stays as it was); a file keeps the shared open file, its
// position and flags with it. The same after an earlier interrupted call
// (EINTR left in errno): an open that succeeds is not retried, which would
// open descriptors until none is free (the table is kept small here so that
// such a loop ends soon) and leave only a shared copy. Each kind in a child,
// whose standard output it replaces.
TEST(Stream, TheStandardOutputIsOpenedAnewOnlyWhenItIsAPipeOrADevice)
{
    struct Row {
        const char* kind;
        bool interrupted;
        bool anew;
    };
    for (const Row row : {Row{"pipe", false, true}, Row{"device", false, true}, Row{"file", false, false},
                          Row{"pipe", true, true}, Row{"device", true, true}, Row{"file", true, false}}) {
        TempDir dir;
        const std::string file = dir / "out.txt";
        EXPECT_EXIT(
            {
                int target = -1;
                if (std::string(row.kind) == "pipe") {
                    int fds[2];
                    if (::pipe(fds) == 0)
                        target = fds[1];
                } else if (std::string(row.kind) == "device") {
                    target = ::open("/dev/null", O_WRONLY);
                } else {
                    target = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
                }
                if (target < 0 || ::dup2(target, STDOUT_FILENO) != STDOUT_FILENO || !limitDescriptors(256))
                    std::_Exit(1);
                if (row.interrupted)
                    errno = EINTR;
                const platform::Handle h = platform::duplicateStandardOutput();
                const int own = ::fcntl(h, F_GETFL);
                const int user = ::fcntl(STDOUT_FILENO, F_GETFL);
                const bool nonBlocking = own >= 0 && (own & O_NONBLOCK) != 0;
                const bool userBlocking = user >= 0 && (user & O_NONBLOCK) == 0;
                // A shared open file shares its position: a move through one is seen through the other.
                const bool sharedPosition = ::lseek(h, 3, SEEK_SET) == 3 && ::lseek(STDOUT_FILENO, 0, SEEK_CUR) == 3;
                std::fprintf(stderr, "%s%s%s\n", nonBlocking ? "anew" : "shared", userBlocking ? " user blocking" : "",
                             sharedPosition ? " one position" : "");
                std::_Exit(0);
            },
            testing::ExitedWithCode(0),
            row.anew ? "^anew user blocking\n$" : "^shared user blocking one position\n$")
            << row.kind << (row.interrupted ? " after EINTR" : "");
    }
}

// A FIFO opened for writing while descriptor 0 is the free one, after an
// interrupted call (EINTR left in errno): the open that finds the reader there
// at once takes descriptor 0 and keeps it, and closing the stream lets go of
// the FIFO, so the reader sees the end after the byte written. In a child
// process, whose standard input is closed; its alarm ends a wait.
TEST(Stream, AFifoOpenedOnDescriptorZeroIsTheOneClosed)
{
    platform::clearStop(); // a run of an earlier test may have ended
    TempDir dir;
    ASSERT_EQ(0, ::mkfifo((dir / "out").c_str(), 0600));
    const std::string path = dir / "out";
    EXPECT_EXIT(
        {
            ::alarm(5);
            const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ::close(STDIN_FILENO);
            Stream fifo;
            errno = EINTR;
            const bool opened = reader >= 0 && fifo.openForWriting(path);
            const bool wrote = opened && fifo.write("x") == 1;
            fifo.close();
            const bool freed = ::fcntl(STDIN_FILENO, F_GETFD) == -1;
            char buffer[2];
            const bool byte = ::read(reader, buffer, 2) == 1 && buffer[0] == 'x';
            const bool end = ::read(reader, buffer, 2) == 0;
            std::fprintf(stderr, "%s %s %s %s\n", wrote ? "wrote" : "not written", freed ? "freed" : "0 left open",
                         byte ? "byte" : "no byte", end ? "end" : "no end");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "wrote freed byte end");
}

// A file opened while descriptor 0 is the free one, after an interrupted call
// (EINTR left in errno): the open takes descriptor 0 and returns it, the bytes
// move through it, and the close lets descriptor 0 go. An open made again
// would fail on a new file (it is there by then) and would leave descriptor 0
// open beside a second descriptor of an existing one (a ROM image, a channel's
// input). In a child process, whose standard input is closed.
TEST(Stream, AFileOpenedOnTheFreeDescriptorZeroIsReturned)
{
    struct Case {
        const char* what;
        bool existing;
    };
    for (const Case c : {Case{"a new file created", false}, Case{"an existing file opened for reading", true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "f";
        if (c.existing)
            writeFile(path, "abc");
        EXPECT_EXIT(
            {
                ::close(STDIN_FILENO);
                errno = EINTR;
                const platform::Handle h = c.existing ? platform::openExisting(path) : platform::createNew(path);
                char buffer[4];
                bool moved = false;
                if (h >= 0 && c.existing)
                    moved = platform::readStream(h, buffer, 4, true) == 3 && std::string(buffer, 3) == "abc";
                else if (h >= 0)
                    moved = platform::writeStream(h, "x", 1) == 1;
                platform::close(h);
                const bool freed = ::fcntl(STDIN_FILENO, F_GETFD) == -1;
                std::fprintf(stderr, "%s %s %s\n", h == STDIN_FILENO ? "descriptor 0" : "not descriptor 0",
                             moved ? "moved" : "not moved", freed ? "freed" : "0 left open");
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "^descriptor 0 moved freed\n$");
        if (!c.existing) {
            EXPECT_EQ("x", readFile(path));
        }
    }
}

// An open for writing of a FIFO that nobody reads waits for its reader until
// the run is stopped, and then fails as an interrupted call: no handle, errno
// EINTR (not the ENXIO of its tries to open). In a child process, where a
// thread stops the run while the open waits; the alarm ends a wait that the
// stop does not.
TEST(Stream, AnOpenWaitingForAFifosReaderEndsAtTheStopAsInterrupted)
{
    TempDir dir;
    ASSERT_EQ(0, ::mkfifo((dir / "out").c_str(), 0600));
    const std::string path = dir / "out";
    EXPECT_EXIT(
        {
            ::alarm(5);
            std::thread stopper([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(120));
                platform::raiseStop();
            });
            errno = 0;
            const platform::Handle h = platform::openPath(path, false, true);
            const int error = errno;
            stopper.join();
            std::fprintf(stderr, "%s %s\n", h == platform::kInvalidHandle ? "no handle" : "opened",
                         error == EINTR ? "interrupted" : std::strerror(error));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^no handle interrupted\n$");
}

// An open for writing of a FIFO that nobody reads, whose FIFO is removed while
// the open waits for its reader, makes the file at the path as the open of a
// missing path does: a regular file with mode 0666 less the umask.
TEST(Stream, AFifoRemovedWhileItsOpenWaitsForTheReaderMakesAFileInItsPlace)
{
    platform::clearStop(); // a run of an earlier test may have ended
    TempDir dir;
    const std::string path = dir / "out";
    ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    const mode_t mask = ::umask(022);
    g_whileNextPollWaits = [&path] { ASSERT_EQ(0, ::unlink(path.c_str())); };
    const platform::Handle h = platform::openPath(path, false, true);
    g_whileNextPollWaits = nullptr;
    ::umask(mask);
    ASSERT_NE(platform::kInvalidHandle, h);
    struct stat st;
    ASSERT_EQ(0, ::fstat(h, &st));
    EXPECT_EQ(0100644u, st.st_mode);
    EXPECT_EQ(1, ::write(h, "x", 1));
    platform::close(h);
    EXPECT_EQ("x", readFile(path));
}

// A write to a shared blocking console (a socket, or a redirection that cannot
// be opened anew) returns once all its bytes are written, even when they fill
// the console: it does not wait for the reader to make room for nothing more.
// The reader here never reads; the alarm of the child that writes ends a wait.
TEST(Stream, AConsoleWriteThatFillsTheConsoleReturns)
{
    EXPECT_EXIT(
        {
            ::alarm(5);
            int fds[2];
            if (::pipe(fds) != 0)
                std::_Exit(1);
            const int room = ::fcntl(fds[1], F_GETPIPE_SZ);
            ConsoleOutput console;
            const std::string data(static_cast<std::size_t>(room > 0 ? room : 0), 'x');
            const bool all = room > 0 && console.write(fds[1], data) == data.size();
            std::fprintf(stderr, "%s\n", all ? "wrote all" : "not all");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "wrote all");
}

// The host's own line written to a shared blocking console (a socket) that is
// full: with nothing left to write it returns at once, it does not wait for
// room. The line of no characters here; the alarm of the child that writes
// ends a wait.
TEST(Stream, AHostLineWithNothingLeftDoesNotWaitForAFullConsole)
{
    EXPECT_EXIT(
        {
            ::alarm(5);
            int fds[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0 || ::dup2(fds[1], STDOUT_FILENO) != STDOUT_FILENO)
                std::_Exit(1);
            const int filler = ::dup(fds[1]);
            if (filler < 0 || ::fcntl(filler, F_SETFL, O_NONBLOCK) != 0)
                std::_Exit(1);
            while (::write(filler, "F", 1) == 1) {
            }
            pollfd room = {};
            room.fd = STDOUT_FILENO;
            room.events = POLLOUT;
            if (::poll(&room, 1, 0) != 0)
                std::_Exit(1); // not full
            ::fcntl(filler, F_SETFL, 0); // the open file shared with the standard output is blocking again
            platform::writeStandardOutput("");
            std::fprintf(stderr, "returned\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^returned\n$");
}

// Fills a pipe through a non-blocking open file of its own, leaving writeEnd's
// open file as it is.
bool fillPipe(int writeEnd)
{
    const int filler = ::open(("/proc/self/fd/" + std::to_string(writeEnd)).c_str(), O_WRONLY | O_NONBLOCK);
    if (filler < 0)
        return false;
    while (::write(filler, "F", 1) == 1) {
    }
    ::close(filler);
    return true;
}

// Reads a pipe until its end (or an error).
std::string readToEnd(int readEnd)
{
    std::string received;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
        if (n <= 0)
            return received;
        received.append(buffer, static_cast<std::size_t>(n));
    }
}

// A child's standard output made the write end of a new pipe; gives its read end.
int pipeAsStandardOutput()
{
    int fds[2];
    if (::pipe(fds) != 0 || ::dup2(fds[1], STDOUT_FILENO) != STDOUT_FILENO)
        std::_Exit(1);
    ::close(fds[1]);
    return fds[0];
}

// What a pipe holds, read without waiting; ended tells whether every writer had closed it
// (rather than its bytes merely running out).
std::string readWhatItHolds(int readEnd, bool& ended)
{
    ::fcntl(readEnd, F_SETFL, O_NONBLOCK);
    std::string received;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(readEnd, buffer, sizeof buffer)) > 0)
        received.append(buffer, static_cast<std::size_t>(n));
    ended = n == 0;
    return received;
}

// A console event ends a write to a full shared blocking console: it reports
// nothing written instead of waiting for a reader that never reads again. In a
// child, whose alarm ends a wait.
TEST(Stream, AConsoleEventEndsAWriteToAFullBlockingConsole)
{
    EXPECT_EXIT(
        {
            ::alarm(5);
            int fds[2];
            if (::pipe(fds) != 0 || !fillPipe(fds[1]))
                std::_Exit(1);
            platform::raiseInterrupt();
            ConsoleOutput console;
            const bool none = console.write(fds[1], "x") == 0;
            std::fprintf(stderr, "%s\n", none ? "nothing written" : "written");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^nothing written\n$");
}

// A console write to a shared blocking descriptor that never takes data (the
// read end of a pipe, whose open file has no flag at all) waits for room as for
// any shared blocking console, without trying the write: a console event
// during the wait ends it with nothing written. In a child, whose alarm ends a
// wait; the event is raised from the wait's own poll.
TEST(Stream, AConsoleWriteToAReadEndWaitsUntilAConsoleEvent)
{
    EXPECT_EXIT(
        {
            ::alarm(5);
            int fds[2];
            if (platform::interruptRaised() || ::pipe(fds) != 0 || ::fcntl(fds[0], F_GETFL) != 0)
                std::_Exit(1);
            g_whileNextPollWaits = [] { platform::raiseInterrupt(); };
            ConsoleOutput console;
            const bool none = console.write(fds[0], "x") == 0;
            std::fprintf(stderr, "%s, %s\n", none ? "nothing written" : "written",
                         platform::interruptRaised() ? "after the event" : "before any event");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^nothing written, after the event\n$");
}

// A write to a full console whose reader is slow (the standard output opened
// anew, non-blocking) waits for room and goes on once the reader reads: every
// byte reaches the reader, in order. The reader reads only once the pipe is
// full, so that a write finds it so.
TEST(Stream, AConsoleWriteToAFullConsoleGoesOnOnceTheReaderReads)
{
    platform::clearStop(); // a run of an earlier test may have ended
    int fds[2];
    ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC));
    ASSERT_EQ(0, ::fcntl(fds[1], F_SETFL, O_NONBLOCK));
    ASSERT_GT(::fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
    const int room = ::fcntl(fds[1], F_GETPIPE_SZ);
    ASSERT_GT(room, 0);
    std::string data;
    for (int i = 0; i < 3 * room; ++i)
        data += static_cast<char>(i % 251);
    std::string received;
    std::thread reader([&] {
        int waiting = 0;
        waitFor([&] { return ::ioctl(fds[0], FIONREAD, &waiting) == 0 && waiting >= room; },
                std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the next write finds it full
        received = readToEnd(fds[0]);
    });
    ConsoleOutput console;
    EXPECT_EQ(data.size(), console.write(fds[1], data));
    ::close(fds[1]); // the end of the data for the reader
    reader.join();
    ::close(fds[0]);
    EXPECT_EQ(data.size(), received.size());
    EXPECT_TRUE(data == received);
}

// A write to a shared blocking console (a socket, or a redirection that cannot
// be opened anew) that is full waits until the reader makes room, then writes:
// with no console event nothing is dropped. The reader starts reading a while
// after the write began, so that the write finds the console full.
TEST(Stream, AWriteToAFullSharedBlockingConsoleWaitsForTheReader)
{
    int fds[2];
    ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC));
    ASSERT_TRUE(fillPipe(fds[1]));
    int filled = 0;
    ASSERT_EQ(0, ::ioctl(fds[0], FIONREAD, &filled));
    ASSERT_GT(filled, 0);
    std::string received;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        received = readToEnd(fds[0]);
    });
    ConsoleOutput console;
    EXPECT_EQ(5u, console.write(fds[1], "line\n"));
    ::close(fds[1]); // the end of the data for the reader
    reader.join();
    ::close(fds[0]);
    EXPECT_TRUE(std::string(static_cast<std::size_t>(filled), 'F') + "line\n" == received) << received.size();
}

// A wait for data or room that a signal the program handles interrupts goes
// on waiting: a waiting read of an empty FIFO, a write to a full FIFO and a
// console write to a full console, non-blocking or shared blocking, each end
// once the other side writes or reads, with every byte. In a child whose
// handler (no SA_RESTART) lets the signal interrupt the wait; its alarm ends
// a wait that never ends.
TEST(Stream, AWaitThatAHandledSignalInterruptsGoesOn)
{
    enum class Kind { FifoRead, FifoWrite, NonBlockingConsole, BlockingConsole };
    struct Row {
        const char* name;
        Kind kind;
    };
    for (const Row row : {Row{"read of an empty FIFO", Kind::FifoRead}, Row{"write to a full FIFO", Kind::FifoWrite},
                          Row{"write to a full non-blocking console", Kind::NonBlockingConsole},
                          Row{"write to a full shared blocking console", Kind::BlockingConsole}}) {
        TempDir dir;
        const std::string path = dir / "fifo";
        EXPECT_EXIT(
            {
                ::alarm(5);
                platform::clearStop();
                struct sigaction action {};
                action.sa_handler = [](int) {};
                ::sigaction(SIGUSR1, &action, nullptr);
                // The other side: the FIFO's writer, or the reader of the FIFO or console.
                int other = -1;
                int target = -1;
                Stream fifo;
                if (row.kind == Kind::FifoRead || row.kind == Kind::FifoWrite) {
                    if (::mkfifo(path.c_str(), 0600) != 0)
                        std::_Exit(1);
                    if (row.kind == Kind::FifoRead) {
                        if (!fifo.openForReading(path))
                            std::_Exit(1);
                        other = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                    } else {
                        other = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                        if (!fifo.openForWriting(path))
                            std::_Exit(1);
                        target = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                    }
                } else {
                    int fds[2];
                    if (::pipe2(fds, O_CLOEXEC) != 0)
                        std::_Exit(1);
                    other = fds[0];
                    target = fds[1];
                    if (row.kind == Kind::NonBlockingConsole && ::fcntl(target, F_SETFL, O_NONBLOCK) != 0)
                        std::_Exit(1);
                }
                if (other < 0 || (row.kind != Kind::FifoRead && (target < 0 || !fillPipe(target))))
                    std::_Exit(1);
                int filled = 0;
                if (::ioctl(other, FIONREAD, &filled) != 0)
                    std::_Exit(1);
                const pthread_t waiter = ::pthread_self();
                std::thread interrupter([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    ::pthread_kill(waiter, SIGUSR1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    if (row.kind == Kind::FifoRead) {
                        (void)!::write(other, "line\n", 5);
                        return;
                    }
                    std::string drained(static_cast<std::size_t>(filled), '?');
                    for (int done = 0; done < filled;) {
                        const ssize_t n = ::read(other, drained.data() + done, drained.size() - done);
                        if (n > 0)
                            done += static_cast<int>(n);
                    }
                });
                std::string out;
                bool all;
                if (row.kind == Kind::FifoRead)
                    all = fifo.read(5, out) == 5 && out == "line\n";
                else if (row.kind == Kind::FifoWrite)
                    all = fifo.write("line\n") == 5;
                else
                    all = ConsoleOutput().write(target, "line\n") == 5;
                interrupter.join();
                if (row.kind != Kind::FifoRead) {
                    char back[8] = {};
                    all = all && ::read(other, back, sizeof back) == 5 && std::string(back, 5) == "line\n";
                }
                std::fprintf(stderr, "%s\n", all ? "all" : "not all");
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "^all\n$")
            << row.name;
    }
}

// The C library's standard output, routed through the console: what it cannot
// write (the reader gone, or a full console after a console event) is dropped
// and the program goes on: its writes and flush report no error. Each case in a child whose
// standard output it replaces; the alarm ends a write tried again and again.
TEST(Stream, TheRoutedStandardOutputDropsWhatItCannotWrite)
{
    struct Row {
        const char* what;
        bool readerGone;
    };
    for (const Row row : {Row{"reader gone", true}, Row{"full at a console event", false}}) {
        EXPECT_EXIT(
            {
                ::alarm(5);
                platform::ignoreBrokenPipe(); // as the simulator does
                int fds[2];
                if (::pipe(fds) != 0)
                    std::_Exit(1);
                if (row.readerGone) {
                    ::close(fds[0]);
                } else {
                    if (!fillPipe(fds[1]))
                        std::_Exit(1);
                    platform::raiseInterrupt();
                }
                if (::dup2(fds[1], STDOUT_FILENO) != STDOUT_FILENO)
                    std::_Exit(1);
                platform::routeStandardOutput();
                const bool put = std::fputs(std::string(3 * BUFSIZ, 'x').c_str(), stdout) >= 0;
                const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
                std::fprintf(stderr, "%s\n", put && flushed ? "went on" : "failed");
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "^went on\n$")
            << row.what;
    }
}

// Closing the routed standard output writes what it holds and closes the
// descriptor it writes through: once the process's own standard output is
// closed too, the reader gets the bytes and then the end of the data.
TEST(Stream, ClosingTheRoutedStandardOutputEndsItsData)
{
    EXPECT_EXIT(
        {
            ::alarm(5);
            const int readEnd = pipeAsStandardOutput();
            platform::routeStandardOutput();
            std::fputs("model line\n", stdout);
            const bool closed = std::fclose(stdout) == 0;
            ::close(STDOUT_FILENO);
            bool ended = false;
            const std::string received = readWhatItHolds(readEnd, ended);
            std::fprintf(stderr, "%s%s %s\n", received.c_str(), closed ? "closed" : "failed",
                         ended ? "end" : "still open");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^model line\nclosed end\n$");
}

// A standard output whose stream cannot be made (no memory) is left as the C library's own, and
// the descriptor opened for it is closed again: the model's line reaches the pipe through the C
// library, and once the process's own standard output is closed the reader gets the end of the
// data, no descriptor of the routing holding the pipe open.
TEST(Stream, AStandardOutputThatCannotBeRoutedKeepsNoDescriptor)
{
    EXPECT_EXIT(
        {
            ::alarm(5);
            const int readEnd = pipeAsStandardOutput();
            FILE* const own = stdout;
            g_nextCookieStreamFails = true;
            platform::routeStandardOutput();
            const bool kept = stdout == own && !g_nextCookieStreamFails;
            std::fputs("model line\n", stdout);
            std::fflush(stdout);
            ::close(STDOUT_FILENO);
            bool ended = false;
            const std::string received = readWhatItHolds(readEnd, ended);
            std::fprintf(stderr, "%s%s %s\n", received.c_str(), kept ? "kept" : "replaced",
                         ended ? "end" : "still open");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^model line\nkept end\n$");
}

// The host's own lines and the routed standard output each longer than a pipe
// holds: the standard output, a pipe opened anew non-blocking, takes each in
// pieces (a write gives only as many bytes as there is room for), and every
// piece after the first follows in order, so the reader gets both texts whole.
// In a child whose standard output it replaces; its alarm ends a wait.
TEST(Stream, HostLinesAndRoutedOutputLongerThanThePipeArriveWhole)
{
    EXPECT_EXIT(
        {
            ::alarm(5);
            platform::clearStop();
            int fds[2];
            if (::pipe(fds) != 0 || ::fcntl(fds[1], F_SETPIPE_SZ, 4096) <= 0 ||
                ::dup2(fds[1], STDOUT_FILENO) != STDOUT_FILENO)
                std::_Exit(1);
            ::close(fds[1]);
            const int room = ::fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
            std::string host;
            std::string model;
            for (int i = 0; i < 3 * room; ++i) {
                host += static_cast<char>('a' + i % 23);
                model += static_cast<char>('A' + i % 19);
            }
            std::string received;
            std::thread reader([&] { received = readToEnd(fds[0]); });
            platform::writeStandardOutput(host);
            platform::routeStandardOutput();
            std::fputs(model.c_str(), stdout);
            std::fclose(stdout);
            ::close(STDOUT_FILENO); // the end of the data for the reader
            reader.join();
            std::fprintf(stderr, "%s (%zu of %zu bytes)\n", received == host + model ? "whole" : "not whole",
                         received.size(), host.size() + model.size());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^whole ");
}

// The start of a file given back to the file system (the console input that
// the channels have taken): its first bytes read as zeros, the bytes after
// them and the file's length stay.
TEST(Stream, TheStartOfAFileGivenBackReadsAsZeros)
{
    TempDir dir;
    const int fd = ::open((dir / "f").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string data(3 * 4096, 'a');
    ASSERT_EQ(static_cast<ssize_t>(data.size()), ::pwrite(fd, data.data(), data.size(), 0));
    platform::releaseFileStart(fd, 2 * 4096);
    struct stat st;
    ASSERT_EQ(0, ::fstat(fd, &st));
    EXPECT_EQ(static_cast<off_t>(data.size()), st.st_size);
    std::string after(data.size(), '?');
    ASSERT_EQ(static_cast<ssize_t>(after.size()), ::pread(fd, after.data(), after.size(), 0));
    ::close(fd);
    EXPECT_TRUE(after == std::string(2 * 4096, '\0') + std::string(4096, 'a'));
}

} // namespace

// Once the run is stopped, a waiting read of a device that always has data
// reports the stop instead of reading: a loop of such reads ends.
TEST(Stream, StopEndsReadsOfADeviceThatAlwaysHasData)
{
    platform::clearStop();
    const platform::Handle zero = platform::openExisting("/dev/zero");
    ASSERT_NE(platform::kInvalidHandle, zero);
    char buffer[16];
    EXPECT_EQ(16, platform::readStream(zero, buffer, sizeof buffer, true));
    platform::raiseStop();
    EXPECT_EQ(-1, platform::readStream(zero, buffer, sizeof buffer, true));
    platform::clearStop();
    platform::close(zero);
}

// A FIFO opened by path waits for room or for data only in a poll that the stop ends, whichever
// way it is opened: a write larger than the room of a FIFO open both ways, which nobody else
// reads, returns at the stop with the bytes the FIFO took; a waiting read whose byte another
// reader took between the wait and the read (a writer stays open) returns nothing at the stop.
// Each case in a child, where a thread stops the run after 100 ms; its alarm ends a wait in the
// system call, which the stop cannot end.
TEST(Stream, AFullOrEmptyFifoOpenedByPathWaitsOnlyUntilTheStop)
{
    enum class Open { ReadWrite, ReadOnly, Existing };
    struct Row {
        const char* what;
        Open open;
        bool write;
        const char* result;
    };
    for (const Row row : {Row{"write past the room, open both ways", Open::ReadWrite, true, "wrote the room"},
                          Row{"read, open both ways", Open::ReadWrite, false, "read nothing"},
                          Row{"read, open for reading", Open::ReadOnly, false, "read nothing"},
                          Row{"read, an existing file opened", Open::Existing, false, "read nothing"}}) {
        TempDir dir;
        const std::string path = dir / "fifo";
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)) << row.what;
        EXPECT_EXIT(
            {
                ::alarm(5);
                platform::clearStop();
                const platform::Handle h = row.open == Open::Existing
                                               ? platform::openExisting(path)
                                               : platform::openPath(path, true, row.open == Open::ReadWrite);
                const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                const int other = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                const int room = h < 0 ? -1 : ::fcntl(h, F_GETPIPE_SZ);
                if (h < 0 || writer < 0 || other < 0 || room <= 0)
                    std::_Exit(1);
                std::thread stopper([] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    platform::raiseStop();
                });
                std::string result;
                if (row.write) {
                    const std::string data(2 * static_cast<std::size_t>(room), 'x');
                    std::size_t done = 0;
                    long n = 0;
                    while (done < data.size() &&
                           (n = platform::writeStream(h, data.data() + done, data.size() - done)) > 0)
                        done += static_cast<std::size_t>(n);
                    result = done == data.size() / 2 ? "wrote the room" : "wrote " + std::to_string(done);
                } else {
                    if (::write(writer, "a", 1) != 1)
                        std::_Exit(1);
                    g_whenNextPollReturns = [other] {
                        char taken = 0;
                        if (::read(other, &taken, 1) != 1)
                            std::_Exit(1);
                    };
                    char buffer[4];
                    const long got = platform::readStream(h, buffer, sizeof buffer, true);
                    result = got == -1 ? "read nothing" : "read " + std::to_string(got);
                }
                const bool stopped = platform::stopRaised();
                stopper.join();
                std::fprintf(stderr, "[%s, %s]\n", result.c_str(), stopped ? "at the stop" : "before the stop");
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), std::string("^\\[") + row.result + ", at the stop\\]\n$")
            << row.what;
    }
}

// A wait whose poll fails for a reason other than an interruption (a descriptor limit lowered to
// one after the pipe and the stop event were made: a poll of two descriptors is then refused)
// fails with the poll's error rather than trying again: a waiting read of a pipe that holds a byte,
// and a wait for a pipe that takes data. In a child, whose alarm ends a call that goes on and on.
TEST(Stream, AWaitWhosePollIsRefusedFailsWithItsError)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(5);
        platform::clearStop();
        int fds[2];
        if (platform::stopDescriptor() < 0 || ::pipe2(fds, O_CLOEXEC) != 0 || ::write(fds[1], "a", 1) != 1)
            ::_exit(4);
        if (!limitDescriptors(1))
            ::_exit(4);
        char buffer[4] = {};
        errno = 0;
        if (platform::readStream(fds[0], buffer, sizeof buffer, true) != -1 || errno != EINVAL || buffer[0] != 0)
            ::_exit(1);
        errno = 0;
        if (platform::waitWritable(fds[1]) || errno != EINVAL)
            ::_exit(2);
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: the read did not fail with the poll's error, 2: the wait for room did "
                                         "not, 4: no pipe, event or limit to lower";
}
