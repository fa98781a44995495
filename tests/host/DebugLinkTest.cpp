// The debug link with a real client on the FIFOs, and the named pipes under it.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Debug.h"
#include "Vtestbench_converge.h"
#include "Driver.h"
#include "Helpers.h"
#include "Signals.h"
#include "file/Error.h"
#include "file/NamedPipe.h"
#include "file/NamedPipePair.h"
#include "platform/Fifo.h"
#include "platform/Io.h"
#include "platform/Stop.h"

using namespace hosttest;

namespace {
// A step that the next lock of a file in this program runs first, then forgets (none: the lock
// alone). It stands in for another process that acts between a FIFO claim's open and its lock.
std::function<void()> g_beforeNextLock;
} // namespace

// The test program's own flock, which the FIFO claim calls in place of the C library's: the
// armed step, then the system call.
extern "C" int flock(int fd, int operation) noexcept
{
    if (g_beforeNextLock) {
        const std::function<void()> step = std::move(g_beforeNextLock);
        g_beforeNextLock = nullptr;
        step();
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

namespace {

// A debug client: opens ID.out for reading, then ID.in for writing.
struct Client {
    explicit Client(const TempDir& dir)
    {
        fromSimulator = ::open((dir / "dbg.out").c_str(), O_RDONLY);
        toSimulator = ::open((dir / "dbg.in").c_str(), O_WRONLY);
    }
    ~Client() { close(); }
    void close()
    {
        if (fromSimulator >= 0)
            ::close(fromSimulator);
        if (toSimulator >= 0)
            ::close(toSimulator);
        fromSimulator = toSimulator = -1;
    }
    void send(const std::string& bytes) const
    {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::write(toSimulator, bytes.data(), bytes.size()));
    }
    int receive() const
    {
        unsigned char byte;
        return ::read(fromSimulator, &byte, 1) == 1 ? byte : -1;
    }
    int fromSimulator = -1;
    int toSimulator = -1;
};

// The testbench's debug input: takes an offered byte, acknowledges it a few
// ticks later and ends the acknowledge once the request is gone.
struct DebugInput {
    std::uint8_t request = 0;
    std::uint8_t data = 0;
    std::uint8_t ack = 0;
    int countdown = -1;
    std::string taken;
    std::vector<std::uint64_t> offeredAt;

    // One tick: the model's side, then the host's step.
    void tick()
    {
        if (request == 1 && ack == 0 && countdown < 0) {
            taken += static_cast<char>(data);
            countdown = 6;
        }
        if (countdown > 0 && --countdown == 0)
            ack = 1;
        if (ack == 1 && request == 0) {
            ack = 0;
            countdown = -1;
        }
        const std::uint8_t before = request;
        serviceDebugInput(request, data, ack);
        if (before == 0 && request == 1)
            offeredAt.push_back(g_ticks);
        ++g_ticks;
    }

    // Ticks until count bytes were taken, waiting a little for the client's
    // bytes to reach the queue.
    void run(std::size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (taken.size() < count && std::chrono::steady_clock::now() < end) {
            tick();
            if (g_ticks % 32 == 0 && request == 0 && ack == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
};

class DebugLink : public testing::Test {
protected:
    void SetUp() override
    {
        platform::ignoreBrokenPipe(); // as the simulator does
        g_ticks = 0;
        g_dbgHoldoff = 0;
        g_dbgQueue.init();
        initSignalData(&sigdata);
        g_dbgPipe = new NamedPipePair((dir / "dbg.in").c_str(), (dir / "dbg.out").c_str(), false);
        reader = std::thread(debugThread, &sigdata);
    }

    void TearDown() override
    {
        if (g_dbgPipe != nullptr)
            shutDown();
        destroySignalData(&sigdata);
    }

    // The end of the run; it must not wait for the client.
    void shutDown()
    {
        stopRunning(&sigdata);
        auto closing = std::async(std::launch::async, [this] { closeDebugLink(reader); });
        ASSERT_EQ(std::future_status::ready, closing.wait_for(std::chrono::seconds(10)));
        EXPECT_EQ(nullptr, g_dbgPipe);
        EXPECT_FALSE(std::filesystem::exists(dir / "dbg.in"));
        EXPECT_FALSE(std::filesystem::exists(dir / "dbg.out"));
    }

    TempDir dir;
    SignalData sigdata;
    std::thread reader;
};

TEST_F(DebugLink, BytesBothWaysOneEvery32TicksAndReconnection)
{
    {
        Client client(dir);
        ASSERT_TRUE(waitFor([] { return g_dbgConnected.load(); }));
        sendDebugByte(0xA5, &sigdata);
        EXPECT_EQ(0xA5, client.receive());

        client.send("XYZ");
        DebugInput input;
        input.run(3);
        EXPECT_EQ("XYZ", input.taken);
        ASSERT_EQ(3u, input.offeredAt.size());
        for (std::size_t i = 0; i < input.offeredAt.size(); ++i) {
            EXPECT_EQ(0u, input.offeredAt[i] % 32) << i;
            if (i > 0) {
                EXPECT_GE(input.offeredAt[i] - input.offeredAt[i - 1], 32u) << i;
            }
        }
        client.send("!");
    }
    ASSERT_TRUE(waitFor([] { return !g_dbgConnected.load(); }));

    // A new client: the link connects again; bytes of the one before still arrive.
    Client next(dir);
    ASSERT_TRUE(waitFor([] { return g_dbgConnected.load(); }));
    sendDebugByte(0x3C, &sigdata);
    EXPECT_EQ(0x3C, next.receive());
    next.send("Q");
    DebugInput input;
    input.run(2);
    EXPECT_EQ("!Q", input.taken);
}

TEST_F(DebugLink, ABurstLargerThanTheQueueArrivesInOrder)
{
    Client client(dir);
    ASSERT_TRUE(waitFor([] { return g_dbgConnected.load(); }));
    std::string burst;
    for (int i = 0; i < 2000; ++i)
        burst += static_cast<char>(i * 7);
    client.send(burst);

    std::string received;
    ASSERT_TRUE(waitFor([&] {
        std::uint8_t byte;
        while (receiveDebugByte(byte))
            received += static_cast<char>(byte);
        return received.size() >= burst.size();
    }));
    EXPECT_EQ(burst, received);
}

TEST_F(DebugLink, ShutdownDoesNotWaitForASilentClientOrAFullQueue)
{
    Client client(dir);
    ASSERT_TRUE(waitFor([] { return g_dbgConnected.load(); }));
    client.send(std::string(1500, 'x')); // more than the queue holds; nobody takes them
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    shutDown();
    EXPECT_EQ(-1, client.receive()); // end of data: the simulator's end is closed
}

TEST_F(DebugLink, ChipOutputWaitsForAClientUntilTheRunEnds)
{
    testing::internal::CaptureStderr();
    std::thread interrupt([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stopRunning(&sigdata);
    });
    auto sending = std::async(std::launch::async, [this] { sendDebugByte(0x11, &sigdata); });
    EXPECT_EQ(std::future_status::ready, sending.wait_for(std::chrono::seconds(10)));
    interrupt.join();
    EXPECT_EQ("Received debug data from OCD. Waiting for a debug client connection...\n",
              testing::internal::GetCapturedStderr());
}

TEST_F(DebugLink, ChipOutputWaitsForTheClientToConnect)
{
    testing::internal::CaptureStderr();
    auto sending = std::async(std::launch::async, [this] { sendDebugByte(0x22, &sigdata); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Client client(dir);
    EXPECT_EQ(0x22, client.receive());
    sending.wait();
    EXPECT_EQ("Received debug data from OCD. Waiting for a debug client connection...\n"
              "Debug client connected.\n",
              testing::internal::GetCapturedStderr());
}

TEST(DebugLinkOff, NoLinkDropsOutputAndOffersNothing)
{
    ASSERT_EQ(nullptr, g_dbgPipe);
    sendDebugByte(0x55, nullptr);
    std::uint8_t request = 0, data = 0x99;
    for (g_ticks = 0; g_ticks < 100; ++g_ticks)
        serviceDebugInput(request, data, 0);
    EXPECT_EQ(0, request);
    EXPECT_EQ(0x99, data);
}

// The model's convergence failures end the process through the runtime's
// abort; the link's FIFOs that the run made go first, the one it found stays.
TEST(DebugLinkDeath, ModelAbortRemovesTheFifosTheRunMade)
{
    struct Case {
        const char* message;
        void (*fail)();
    };
    const Case cases[] = {
        {"Verilated model didn't converge\nAborting...", [] { vt::eval_until_stable([] { return QData{1}; }); }},
        {"Verilated model didn't DC converge\nAborting...",
         [] { vt::settle_until_stable([] { return QData{1}; }); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_EQ(0, ::mkfifo((dir / "dbg.in").c_str(), 0600));
        EXPECT_EXIT(
            {
                ::dup2(2, 1); // the runtime prints on the standard output
                openDebugLink(dir / "dbg");
                c.fail();
            },
            testing::KilledBySignal(SIGABRT), c.message);
        EXPECT_EQ((std::map<std::string, std::string>{{"dbg.in", "fifo 0600"}}), snapshot(dir)) << c.message;
    }
}

// Letting go of a FIFO closes the handle that pinned it: a run that makes and lets go of its
// FIFOs again and again keeps no descriptor of them.
TEST(NamedPipes, ReleasingAFifoClosesItsPin)
{
    TempDir dir;
    platform::FifoId id;
    bool created = false;
    ASSERT_EQ(0, platform::createFifo(dir / "dbg.in", id, created));
    EXPECT_TRUE(created);
    const platform::Handle pin = id.pin;
    ASSERT_NE(platform::kInvalidHandle, pin);
    platform::releaseFifo(id);
    EXPECT_EQ(platform::kInvalidHandle, id.pin);
    errno = 0;
    EXPECT_EQ(-1, ::fcntl(pin, F_GETFD));
    EXPECT_EQ(EBADF, errno);
    platform::removeFifo(dir / "dbg.in", id);
}

// A run whose standard input is closed gets descriptor 0 for the FIFO's pin; releasing the FIFO
// closes that one too, so nothing of the run's pipe stays open under the standard input's number.
TEST(NamedPipes, ReleasingAFifoPinnedOnDescriptorZeroClosesIt)
{
    TempDir dir;
    const std::string path = dir / "dbg.in";
    EXPECT_EXIT(
        {
            ::alarm(5);
            ::close(STDIN_FILENO);
            platform::FifoId id;
            bool created = false;
            if (platform::createFifo(path, id, created) != 0)
                std::_Exit(1);
            const platform::Handle pin = id.pin;
            platform::releaseFifo(id);
            errno = 0;
            const bool closed = ::fcntl(pin, F_GETFD) == -1 && errno == EBADF;
            std::fprintf(stderr, "[%d %s]\n", pin, closed ? "closed" : "open");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^\\[0 closed\\]\n$");
}

// An inbound pipe claims a FIFO it found for its own life only: while it lives a second pipe on
// the name is refused, and once it is gone the FIFO (which stays) can be claimed again.
TEST(NamedPipes, AFoundFifoIsFreeAgainOnceThePipeThatClaimedItIsGone)
{
    TempDir dir;
    const std::string path = dir / "dbg.in";
    ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    {
        NamedPipe first(path.c_str(), false);
        try {
            NamedPipe second(path.c_str(), false);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ("Cannot create named pipe " + path + ": the name is in use by another run", std::string(e.what()));
        }
    }
    EXPECT_EQ((std::map<std::string, std::string>{{"dbg.in", "fifo 0600"}}), snapshot(dir));
    try {
        NamedPipe again(path.c_str(), false);
    } catch (const Error& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ((std::map<std::string, std::string>{{"dbg.in", "fifo 0600"}}), snapshot(dir));
}

TEST(NamedPipes, PathThatIsNotAFifoIsRefusedAndKept)
{
    TempDir dir;
    writeFile(dir / "taken", "data");
    try {
        NamedPipe pipe((dir / "taken").c_str(), false);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ("Cannot create named pipe " + (dir / "taken") + ": the path exists and is not a FIFO",
                  std::string(e.what()));
    }
    EXPECT_EQ("data", readFile(dir / "taken"));
}

// Another user who may write the FIFOs' directory swaps a FIFO of theirs in
// between the run's making of its FIFO and its opening of it: the run refuses
// the name, uses nothing of theirs, removes nothing of theirs (the swap itself
// has taken the run's FIFO away) and leaves nothing of its own (the other end's
// FIFO, made before, is removed again). For each end of the pair, with a FIFO
// of the same user open to others and with a private FIFO of another user.
std::string g_swapTarget;   // the path whose making is answered by the swap
std::string g_swapIntruder; // the other user's FIFO, moved to the path
struct stat g_swapped;      // the other user's FIFO right after the swap

void swapInIntruder(const std::string& path)
{
    if (path == g_swapTarget) {
        ASSERT_EQ(0, ::rename(g_swapIntruder.c_str(), path.c_str()));
        ASSERT_EQ(0, ::lstat(path.c_str(), &g_swapped));
    }
}

TEST(NamedPipes, FifoSwappedInBeforeItIsOpenedIsRefusedAtEitherEnd)
{
    struct Case {
        const char* end;
        unsigned mode;
        bool otherUser;
    };
    const Case cases[] = {
        {"dbg.in", 0666, false}, {"dbg.out", 0666, false}, {"dbg.in", 0604, false},
        {"dbg.out", 0620, false}, {"dbg.in", 0600, true},  {"dbg.out", 0600, true},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.end) + (c.otherUser ? " another user's" : " open to others");
        if (c.otherUser && ::geteuid() != 0) {
            std::printf("skipped %s: needs root to make a FIFO of another user\n", what.c_str());
            continue;
        }
        TempDir dir;
        std::filesystem::create_directory(dir / "other");
        g_swapIntruder = dir / "other/fifo";
        g_swapTarget = dir / c.end;
        ASSERT_EQ(0, ::mkfifo(g_swapIntruder.c_str(), 0600));
        ASSERT_EQ(0, ::chmod(g_swapIntruder.c_str(), c.mode));
        if (c.otherUser) {
            ASSERT_EQ(0, ::chown(g_swapIntruder.c_str(), 65534, 65534));
        }
        g_swapped = {};
        platform::setFifoMadeHook(swapInIntruder);
        std::string message;
        try {
            NamedPipePair pair((dir / "dbg.in").c_str(), (dir / "dbg.out").c_str(), false);
        } catch (const Error& e) {
            message = e.what();
        }
        platform::setFifoMadeHook(nullptr);
        EXPECT_EQ("Cannot create named pipe " + (dir / c.end) + ": the FIFO there belongs to another user or is open to "
                  "others",
                  message)
            << what;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", c.mode);
        auto entries = snapshot(dir);
        entries.erase("other"); // the other user's directory, empty now
        EXPECT_EQ((std::map<std::string, std::string>{{c.end, std::string("fifo ") + mode}}), entries) << what;
        EXPECT_TRUE(std::filesystem::is_empty(dir / "other")) << what;
        struct stat after;
        ASSERT_EQ(0, ::lstat((dir / c.end).c_str(), &after)) << what;
        // The very FIFO of the other user, with its owner, mode and change time as the swap left them.
        EXPECT_EQ(g_swapped.st_ino, after.st_ino) << what;
        EXPECT_EQ(g_swapped.st_uid, after.st_uid) << what;
        EXPECT_EQ(g_swapped.st_mode, after.st_mode) << what;
        EXPECT_EQ(g_swapped.st_ctim.tv_sec, after.st_ctim.tv_sec) << what;
        EXPECT_EQ(g_swapped.st_ctim.tv_nsec, after.st_ctim.tv_nsec) << what;
    }
}

// The FIFO maker's own answer when the FIFO it has just made is replaced by one open to others: the
// path is refused and reported as not made, so that no caller takes it for its own to remove.
TEST(NamedPipes, AFifoSwappedInRightAfterItWasMadeCountsAsNotMade)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "other");
    g_swapIntruder = dir / "other/fifo";
    g_swapTarget = dir / "dbg.in";
    ASSERT_EQ(0, ::mkfifo(g_swapIntruder.c_str(), 0600));
    ASSERT_EQ(0, ::chmod(g_swapIntruder.c_str(), 0666));
    platform::setFifoMadeHook(swapInIntruder);
    platform::FifoId id;
    bool created = true;
    const int error = platform::createFifo(g_swapTarget, id, created);
    platform::setFifoMadeHook(nullptr);
    EXPECT_EQ(EACCES, error);
    EXPECT_FALSE(created);
    struct stat after;
    ASSERT_EQ(0, ::lstat(g_swapTarget.c_str(), &after));
    EXPECT_EQ(g_swapped.st_ino, after.st_ino);
}

// The run that held a FIFO's claim removes it between another run's open of the FIFO and its
// lock, and the path is left empty or taken by something else: that claim holds only on the FIFO
// still at the path, so it is refused with ESTALE (no handle) whatever stands there now, and what
// stands there is left as it is.
TEST(NamedPipes, AClaimWhoseFifoLeavesThePathBeforeTheLockIsRefused)
{
    struct Case {
        const char* what;
        void (*others)(const std::string& dir); // what the other runs do to dir/dbg.in meanwhile
        std::map<std::string, std::string> after;
    };
    const Case cases[] = {
        {"left empty", [](const std::string& dir) { ASSERT_EQ(0, ::unlink((dir + "/dbg.in").c_str())); }, {}},
        {"a new FIFO",
         [](const std::string& dir) {
             ASSERT_EQ(0, ::unlink((dir + "/dbg.in").c_str()));
             ASSERT_EQ(0, ::mkfifo((dir + "/dbg.in").c_str(), 0600));
         },
         {{"dbg.in", "fifo 0600"}}},
        {"a file",
         [](const std::string& dir) {
             ASSERT_EQ(0, ::unlink((dir + "/dbg.in").c_str()));
             writeFile(dir + "/dbg.in", "data");
             ASSERT_EQ(0, ::chmod((dir + "/dbg.in").c_str(), 0600));
         },
         {{"dbg.in", "file 0600 [data]"}}},
        {"a link to the FIFO under another name",
         [](const std::string& dir) {
             ASSERT_EQ(0, ::rename((dir + "/dbg.in").c_str(), (dir + "/moved").c_str()));
             ASSERT_EQ(0, ::symlink("moved", (dir + "/dbg.in").c_str()));
         },
         {{"dbg.in", "link to moved"}, {"moved", "fifo 0600"}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        platform::FifoId id;
        bool created = false;
        ASSERT_EQ(0, platform::createFifo(dir / "dbg.in", id, created)) << c.what;
        const std::string path = dir.path();
        g_beforeNextLock = [&c, path] { c.others(path); };
        errno = 0;
        const platform::Handle claim = platform::claimFifo(dir / "dbg.in", id);
        const int error = errno;
        g_beforeNextLock = nullptr;
        EXPECT_EQ(platform::kInvalidHandle, claim) << c.what;
        EXPECT_EQ(ESTALE, error) << c.what;
        if (claim != platform::kInvalidHandle)
            ::close(claim);
        EXPECT_EQ(c.after, snapshot(dir)) << c.what;
        platform::releaseFifo(id);
    }
}

// A FIFO is known by its device and inode together: an identity that shares only one of the two
// with the FIFO at the path (a FIFO of another file system with the same inode number, or another
// FIFO of the same one) is not that FIFO, so every end is refused with ESTALE and the FIFO is
// not removed.
TEST(NamedPipes, AFifoOfTheSameInodeOrDeviceAloneIsAnother)
{
    platform::clearStop(); // a run of an earlier test may have ended
    struct Case {
        const char* what;
        std::uint64_t deviceOffset;
        std::uint64_t inodeOffset;
    };
    for (const Case c : {Case{"another device", 1, 0}, Case{"another inode", 0, 1}}) {
        TempDir dir;
        const std::string path = dir / "dbg.in";
        platform::FifoId id;
        bool created = false;
        ASSERT_EQ(0, platform::createFifo(path, id, created)) << c.what;
        platform::FifoId other;
        other.device = id.device + c.deviceOffset;
        other.inode = id.inode + c.inodeOffset;
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); // for the write end
        ASSERT_GE(reader, 0) << c.what;
        for (int end = 0; end < 3; ++end) {
            errno = 0;
            const platform::Handle h = end == 0   ? platform::claimFifo(path, other)
                                       : end == 1 ? platform::openFifoReadEnd(path, other)
                                                  : platform::waitFifoWriteEnd(path, other);
            const int error = errno;
            EXPECT_EQ(platform::kInvalidHandle, h) << c.what << ", end " << end;
            EXPECT_EQ(ESTALE, error) << c.what << ", end " << end;
            if (h != platform::kInvalidHandle)
                ::close(h);
        }
        ::close(reader);
        platform::removeFifo(path, other);
        EXPECT_EQ((std::map<std::string, std::string>{{"dbg.in", "fifo 0600"}}), snapshot(dir)) << c.what;
        platform::removeFifo(path, id);
        EXPECT_TRUE(snapshot(dir).empty()) << c.what;
        platform::releaseFifo(id);
    }
}

TEST(NamedPipes, ReadExactlyFailsWhenTheClientCloses)
{
    platform::clearStop(); // a run of an earlier test may have ended
    TempDir dir;
    NamedPipe pipe((dir / "p").c_str(), false);
    ASSERT_TRUE(pipe.connect());
    const int client = ::open((dir / "p").c_str(), O_WRONLY);
    ASSERT_EQ(2, ::write(client, "ab", 2));
    ::close(client);
    char buffer[3] = {0, 0, 0};
    try {
        pipe.readExactly(buffer, 3);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ("File is closed", e.what());
    }
    EXPECT_EQ(std::string("ab"), std::string(buffer, 2));
}

// A read of n bytes gathers them over as many pieces as the client sends: the second piece is
// written only once the first has been read, and lands after it in the buffer.
TEST(NamedPipes, ReadExactlyJoinsBytesThatArriveInPieces)
{
    platform::clearStop(); // a run of an earlier test may have ended
    TempDir dir;
    NamedPipe pipe((dir / "p").c_str(), false);
    ASSERT_TRUE(pipe.connect());
    const int client = ::open((dir / "p").c_str(), O_WRONLY);
    ASSERT_EQ(2, ::write(client, "ab", 2));
    auto second = std::async(std::launch::async, [client] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int waiting = 1;
        while (::ioctl(client, FIONREAD, &waiting) == 0 && waiting != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool sent = waiting == 0 && ::write(client, "cd", 2) == 2;
        ::close(client);
        return sent;
    });
    char buffer[4] = {0, 0, 0, 0};
    EXPECT_NO_THROW(pipe.readExactly(buffer, 4));
    EXPECT_TRUE(second.get());
    EXPECT_EQ(std::string("abcd"), std::string(buffer, 4));
}

// A read of no bytes reports none and takes none: before the pipe is open (no error then) and
// with the client's bytes waiting, which the next read still gets.
TEST(NamedPipes, ReadOfNoBytesTakesNone)
{
    platform::clearStop(); // a run of an earlier test may have ended
    TempDir dir;
    NamedPipe pipe((dir / "p").c_str(), false);
    char buffer[3] = {'x', 'x', 'x'};
    EXPECT_EQ(0u, pipe.read(buffer, 0));
    ASSERT_TRUE(pipe.connect());
    const int client = ::open((dir / "p").c_str(), O_WRONLY);
    ASSERT_EQ(2, ::write(client, "ab", 2));
    EXPECT_EQ(0u, pipe.read(buffer, 0));
    EXPECT_EQ(std::string("xxx"), std::string(buffer, 3));
    ::close(client);
    pipe.readExactly(buffer, 2);
    EXPECT_EQ(std::string("abx"), std::string(buffer, 3));
}

// A read of an inbound pipe whose end is not open (never connected, or
// disconnected) fails at once with EBADF instead of waiting on nothing. In a
// child, whose alarm ends a wait.
TEST(NamedPipes, AReadOfAPipeThatIsNotOpenFails)
{
    platform::clearStop(); // a run of an earlier test may have ended
    for (const bool connectedBefore : {false, true}) {
        TempDir dir;
        const std::string path = dir / "p";
        EXPECT_EXIT(
            {
                ::alarm(5);
                NamedPipe pipe(path.c_str(), false);
                if (connectedBefore) {
                    if (!pipe.connect())
                        std::_Exit(1);
                    pipe.disconnect();
                }
                std::string message;
                try {
                    char byte;
                    pipe.read(&byte, 1);
                } catch (const Error& e) {
                    message = e.what();
                }
                std::fprintf(stderr, "[%s]\n", message.c_str());
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "^\\[ReadFile failed \\(" + std::to_string(EBADF) + "\\)\\]\n$")
            << connectedBefore;
    }
}

// A reply to a client that has stopped reading fills the FIFO; the write that
// waits for room ends when the run is stopped, with the error of an
// interrupted call: a byte to a FIFO already full, and a reply larger than the
// whole FIFO, which fills it and waits for room for the rest. The stop comes
// once the FIFO is full. In a child, whose alarm ends a wait.
TEST(NamedPipes, AWriteToAFullPipeEndsWhenTheRunStops)
{
    for (const bool larger : {false, true}) {
        platform::clearStop(); // a run of an earlier test may have ended
        TempDir dir;
        const std::string path = dir / "p";
        EXPECT_EXIT(
            {
                ::alarm(5);
                NamedPipe pipe(path.c_str(), true);
                const int client = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
                if (client < 0 || !pipe.connect())
                    std::_Exit(1);
                const int capacity = ::fcntl(client, F_GETPIPE_SZ);
                if (capacity <= 0)
                    std::_Exit(1);
                if (!larger) {
                    const int filler = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                    if (filler < 0)
                        std::_Exit(1);
                    while (::write(filler, "F", 1) == 1) {
                    }
                }
                std::thread stopper([client, capacity] {
                    int waiting = 0;
                    while (::ioctl(client, FIONREAD, &waiting) == 0 && waiting < capacity)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    platform::raiseStop();
                });
                const std::vector<unsigned char> reply(larger ? static_cast<std::size_t>(capacity) + 1 : 1, 0x5a);
                std::string message;
                try {
                    pipe.write(reply.data(), static_cast<std::uint32_t>(reply.size()));
                } catch (const Error& e) {
                    message = e.what();
                }
                stopper.join();
                std::fprintf(stderr, "[%s]\n", message.c_str());
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "^\\[WriteFile failed \\(" + std::to_string(EINTR) + "\\)\\]\n$")
            << (larger ? "a reply larger than the FIFO" : "a byte to a full FIFO");
    }
}

// A FIFO of the run that is opened to others or given to another user during
// the run is refused when an end of it is opened, at either end: the connect
// fails with the reason and uses nothing of it.
TEST(NamedPipes, AFifoOpenedToOthersDuringTheRunIsRefusedAtTheConnect)
{
    platform::clearStop(); // a run of an earlier test may have ended
    struct Case {
        bool outbound;
        unsigned mode;
        bool otherUser;
    };
    const Case cases[] = {{false, 0644, false}, {true, 0606, false}, {false, 0600, true}, {true, 0600, true}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.outbound ? "outbound" : "inbound") +
                                 (c.otherUser ? " another user's" : " open to others");
        if (c.otherUser && ::geteuid() != 0) {
            std::printf("skipped %s: needs root to give a FIFO to another user\n", what.c_str());
            continue;
        }
        TempDir dir;
        const std::string path = dir / "p";
        NamedPipe pipe(path.c_str(), c.outbound);
        ASSERT_EQ(0, ::chmod(path.c_str(), c.mode)) << what;
        if (c.otherUser) {
            ASSERT_EQ(0, ::chown(path.c_str(), 65534, 65534)) << what;
        }
        // A client that reads, so that an outbound end opens at once.
        const int client = c.outbound ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        std::string message;
        try {
            pipe.connect();
        } catch (const Error& e) {
            message = e.what();
        }
        EXPECT_EQ("Cannot open named pipe " + path + ": the FIFO there belongs to another user or is open to others",
                  message)
            << what;
        if (client >= 0)
            ::close(client);
    }
}

// A connect that opens the FIFO of the run succeeds whatever errno held before
// it (a successful call leaves errno as it was): a refusal's reason left over
// from an earlier call, of the swapped path or of a FIFO open to others, neither
// refuses the end nor loses it, at either end; the end then carries bytes.
TEST(NamedPipes, AConnectThatOpensTheFifoIgnoresAnEarlierError)
{
    platform::clearStop(); // a run of an earlier test may have ended
    for (const bool outbound : {false, true}) {
        for (const int earlier : {ESTALE, EPERM}) {
            const std::string what =
                std::string(outbound ? "outbound" : "inbound") + " after " + std::strerror(earlier);
            TempDir dir;
            const std::string path = dir / "p";
            NamedPipe pipe(path.c_str(), outbound);
            // A client that reads, so that an outbound end opens at once.
            const int client = outbound ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            bool connected = false;
            errno = earlier;
            try {
                connected = pipe.connect();
            } catch (const Error& e) {
                ADD_FAILURE() << what << ": " << e.what();
            }
            EXPECT_TRUE(connected) << what;
            char byte = 0;
            if (outbound) {
                EXPECT_NO_THROW(pipe.write("w", 1)) << what;
                EXPECT_EQ(1, ::read(client, &byte, 1)) << what;
                ::close(client);
            } else {
                const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                EXPECT_EQ(1, ::write(writer, "r", 1)) << what;
                if (connected) {
                    EXPECT_EQ(1u, pipe.read(&byte, 1)) << what;
                }
                ::close(writer);
            }
            EXPECT_EQ(outbound ? 'w' : 'r', byte) << what;
        }
    }
}

// A run that runs out of descriptors while it makes an inbound pipe, at the
// handle that pins the FIFO or at the claim of its name, is refused with the
// error and its reason. In a child whose only descriptors are the standard
// streams, under a limit of three descriptors (none free) or four (one free).
TEST(NamedPipes, NoDescriptorForThePinOrTheClaimIsAnError)
{
#ifdef HOSTTEST_SANITIZED
    GTEST_SKIP() << "the sanitizers' checks need descriptors of their own in the child";
#endif
    struct Case {
        const char* what;
        rlim_t limit;
    };
    for (const Case c : {Case{"the pin", 3}, Case{"the claim", 4}}) {
        TempDir dir;
        const std::string path = dir / "p";
        EXPECT_EXIT(
            {
                ensureStandardInput();
                for (int fd = 3; fd < 1024; ++fd)
                    ::close(fd);
                if (!limitDescriptors(c.limit))
                    std::_Exit(1);
                std::string message;
                try {
                    NamedPipe pipe(path.c_str(), false);
                } catch (const Error& e) {
                    message = e.what();
                }
                std::fprintf(stderr, "[%s]\n", message.c_str());
                std::_Exit(0);
            },
            testing::ExitedWithCode(0),
            "^\\[CreateNamedPipeA failed \\(" + std::to_string(EMFILE) + "\\): " + path + ": " +
                std::strerror(EMFILE) + "\\]\n$")
            << c.what;
    }
}

// An end of a FIFO opened while descriptor 0 is the free one (a process that was started without
// standard input) takes descriptor 0 and is that FIFO: the claim, the read end and the write end
// each return descriptor 0, and a byte passes through it. Each call comes after an interrupted one
// (EINTR left in errno), which must not make it start again and again. In a child process whose
// standard input is closed after the FIFO is made; its alarm ends a wait.
TEST(NamedPipes, AnEndOpenedOnDescriptorZeroIsTheFifo)
{
    platform::clearStop(); // a run of an earlier test may have ended
    enum class End { Claim, Read, Write };
    struct Case {
        const char* what;
        End end;
    };
    for (const Case c :
         {Case{"the claim", End::Claim}, Case{"the read end", End::Read}, Case{"the write end", End::Write}}) {
        TempDir dir;
        const std::string path = dir / "p";
        EXPECT_EXIT(
            {
                ::alarm(5);
                ensureStandardInput(); // the pin is not to take descriptor 0
                platform::FifoId id;
                bool created = false;
                errno = EINTR;
                if (platform::createFifo(path, id, created) != 0)
                    std::_Exit(1);
                // The client: a reader there before the write end opens, a writer after a read end.
                int client = c.end == End::Write ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
                ::close(STDIN_FILENO);
                errno = EINTR;
                const platform::Handle end = c.end == End::Claim  ? platform::claimFifo(path, id)
                                             : c.end == End::Read ? platform::openFifoReadEnd(path, id)
                                                                  : platform::waitFifoWriteEnd(path, id);
                if (c.end != End::Write)
                    client = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                const int from = c.end == End::Write ? client : end;
                const int to = c.end == End::Write ? end : client;
                char byte = 0;
                const bool passed = from >= 0 && to >= 0 && ::write(to, "x", 1) == 1 && ::read(from, &byte, 1) == 1 &&
                                    byte == 'x';
                std::fprintf(stderr, "[%d %s]\n", end, passed ? "byte" : "no byte");
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "^\\[0 byte\\]\n$")
            << c.what;
    }
}

TEST(NamedPipes, WriteWithoutAClientFails)
{
    TempDir dir;
    NamedPipePair pair((dir / "p.in").c_str(), (dir / "p.out").c_str(), false);
    const unsigned char byte = 1;
    EXPECT_THROW(pair.write(&byte, 1), Error);
}

// A pair's disconnect closes both of its ends: a client that still reads the outbound FIFO finds
// its end (no writer left), and a write of the pair fails as it does before a connect; the next
// connect opens both ends again.
TEST(NamedPipes, ADisconnectedPairHasNeitherEndOpen)
{
    platform::clearStop(); // a run of an earlier test may have ended
    TempDir dir;
    NamedPipePair pair((dir / "p.in").c_str(), (dir / "p.out").c_str(), false);
    const int fromPair = ::open((dir / "p.out").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fromPair, 0);
    ASSERT_TRUE(pair.connect());
    pair.write("a", 1);
    char byte = 0;
    ASSERT_EQ(1, ::read(fromPair, &byte, 1));
    EXPECT_EQ('a', byte);

    pair.disconnect();
    EXPECT_EQ(0, ::read(fromPair, &byte, 1)); // the end of the pipe, not EAGAIN
    EXPECT_THROW(pair.write("b", 1), Error);
    EXPECT_EQ(0, ::read(fromPair, &byte, 1));

    ASSERT_TRUE(pair.connect());
    pair.write("c", 1);
    ASSERT_EQ(1, ::read(fromPair, &byte, 1));
    EXPECT_EQ('c', byte);
    ::close(fromPair);
}

// A pair's connect counts as made when one end opens: the stop that ends the outbound end's wait
// for a reader leaves the inbound end open, so the pair reports a connection, takes what a client
// sends once the run goes on, and writes nothing (its outbound end is not open).
TEST(NamedPipes, APairWithOnlyItsInboundEndOpenIsConnected)
{
    platform::clearStop(); // a run of an earlier test may have ended
    TempDir dir;
    NamedPipePair pair((dir / "p.in").c_str(), (dir / "p.out").c_str(), false);
    platform::raiseStop(); // the outbound end has no reader: its wait ends at the stop
    const bool connected = pair.connect();
    platform::clearStop();
    EXPECT_TRUE(connected);
    const int toPair = ::open((dir / "p.in").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(toPair, 0);
    ASSERT_EQ(1, ::write(toPair, "x", 1));
    char byte = 0;
    EXPECT_EQ(1u, pair.read(&byte, 1));
    EXPECT_EQ('x', byte);
    EXPECT_THROW(pair.write("y", 1), Error);
    ::close(toPair);
}

// The write end's wait for a FIFO's reader ends at the stop as an interrupted call: no handle and
// errno EINTR (not the ENXIO of its tries to open, which a caller could not tell from a failure
// of the FIFO). Once the stop is cleared and a reader is there, the same call opens the FIFO.
TEST(NamedPipes, AWriteEndWaitingForItsReaderEndsAtTheStopAsInterrupted)
{
    platform::clearStop(); // a run of an earlier test may have ended
    TempDir dir;
    const std::string path = dir / "dbg.out";
    platform::FifoId id;
    bool created = false;
    ASSERT_EQ(0, platform::createFifo(path, id, created));
    platform::raiseStop();
    errno = 0;
    const platform::Handle stopped = platform::waitFifoWriteEnd(path, id);
    const int error = errno;
    platform::clearStop();
    EXPECT_EQ(platform::kInvalidHandle, stopped);
    EXPECT_EQ(EINTR, error) << std::strerror(error);
    if (stopped != platform::kInvalidHandle) {
        ::close(stopped);
    }

    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const platform::Handle opened = platform::waitFifoWriteEnd(path, id);
    ASSERT_NE(platform::kInvalidHandle, opened);
    ASSERT_EQ(1, ::write(opened, "x", 1));
    char byte = 0;
    EXPECT_EQ(1, ::read(reader, &byte, 1));
    EXPECT_EQ('x', byte);
    ::close(opened);
    ::close(reader);
    platform::removeFifo(path, id);
    platform::releaseFifo(id);
}

// A pair of files neither connects nor disconnects: both calls leave its two files open, so
// the input is read on from where it was and what is written still reaches the output file.
TEST(NamedPipes, PairOfFilesDoesNotConnect)
{
    TempDir dir;
    writeFile(dir / "in", "ab");
    NamedPipePair pair((dir / "in").c_str(), (dir / "out").c_str(), true);
    EXPECT_FALSE(pair.connect());
    char byte = 0;
    ASSERT_EQ(1u, pair.read(&byte, 1));
    EXPECT_EQ('a', byte);
    pair.write("x", 1);
    pair.disconnect();
    ASSERT_EQ(1u, pair.read(&byte, 1));
    EXPECT_EQ('b', byte);
    pair.write("y", 1);
    EXPECT_FALSE(pair.connect());
    EXPECT_EQ("xy", readFile(dir / "out"));
}

// A pair of files reads its input file in reads of any size, one byte among them: a read of
// none takes none and leaves the buffer as it was, and a read at the end of the file gets none.
// What is written goes to the new output file.
TEST(NamedPipes, PairOfFilesReadsItsInputInReadsOfAnySize)
{
    TempDir dir;
    writeFile(dir / "in", "abcd");
    NamedPipePair pair((dir / "in").c_str(), (dir / "out").c_str(), true);
    struct Read {
        std::uint32_t size;
        std::uint32_t got;
        const char* buffer; // the first three bytes of the buffer afterwards
    };
    const Read reads[] = {
        {0, 0, "xxx"},
        {1, 1, "axx"},
        {2, 2, "bcx"},
        {1, 1, "dxx"},
        {1, 0, "xxx"},
        {3, 0, "xxx"},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(testing::Message() << "read of " << r.size);
        char buffer[3] = {'x', 'x', 'x'};
        EXPECT_EQ(r.got, pair.read(buffer, r.size));
        EXPECT_EQ(std::string(r.buffer), std::string(buffer, 3));
    }
    pair.write("e", 1);
    pair.write("fg", 2);
    EXPECT_EQ("efg", readFile(dir / "out"));
}

// A pair of files named "stdin" and "stdout" is the process's standard input and output: it reads
// what the input holds and what it writes lands where the output goes.
TEST(NamedPipes, PairOfFilesOnTheStandardStreams)
{
    TempDir dir;
    writeFile(dir / "in", "ab");
    // Runs in a child process whose standard streams are the two files.
    const auto copyStandardInput = [&dir] {
        const int input = ::open((dir / "in").c_str(), O_RDONLY);
        const int output = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (input < 0 || output < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0)
            std::_Exit(2);
        try {
            NamedPipePair pair("stdin", "stdout", true);
            char bytes[2] = {0, 0};
            if (pair.read(bytes, 2) != 2)
                std::_Exit(3);
            pair.write(bytes, 2);
            pair.write("c", 1);
        } catch (const Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::_Exit(4);
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(copyStandardInput(), testing::ExitedWithCode(0), "");
    EXPECT_EQ("abc", readFile(dir / "out"));
}

// A pair of files creates its output file: one that is there already is refused
// at once with its error (the open is not tried again) and keeps its bytes.
TEST(NamedPipes, PairOfFilesRefusesAnOutputFileThatExists)
{
    TempDir dir;
    writeFile(dir / "in", "");
    writeFile(dir / "out", "kept");
    EXPECT_EXIT(
        {
            ::alarm(5); // a refused open tried again and again ends here
            try {
                NamedPipePair pair((dir / "in").c_str(), (dir / "out").c_str(), true);
            } catch (const Error& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "CreateFile\\(.*/out\\) failed \\(" + std::to_string(EEXIST) + "\\)");
    EXPECT_EQ("kept", readFile(dir / "out"));
}

} // namespace
