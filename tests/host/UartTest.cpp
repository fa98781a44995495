// The UART channel services against port variables: input from a file, a
// pseudo-terminal and piped standard input; output to a file and to the
// standard output; and the real model's ports.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

#include "Helpers.h"
#include "Signals.h"
#include "UART.h"
#include "Vtestbench.h"
#include "Vtestbench_amba_ux_console.h"
#include "Vtestbench_testbench.h"
#include "platform/Stop.h"

using namespace hosttest;
using TLSim::UART::Handle;

namespace {

// The ports of one channel, as the model holds them.
struct Ports {
    std::uint8_t rx_data = 0;
    std::uint8_t rx_ready = 0;
    std::uint8_t tx_data = 0;
    std::uint8_t tx_request = 0;
    std::uint8_t tx_ack = 0;
};

void connect(Handle& channel, Ports& ports)
{
    channel.connectRx(&ports.rx_data, &ports.rx_ready);
    channel.connectTx(&ports.tx_data, &ports.tx_request, &ports.tx_ack);
}

// Ticks the transmit service against a transmitter that acknowledges a request
// at once and ends the frame one tick later; returns the bytes it took.
std::string transmit(Handle& channel, Ports& ports, std::size_t count, int maxTicks = 1000)
{
    std::string taken;
    for (int tick = 0; tick < maxTicks && taken.size() < count; ++tick) {
        channel.serviceTx();
        if (ports.tx_request == 1 && ports.tx_ack == 0) {
            taken += static_cast<char>(ports.tx_data);
            ports.tx_ack = 1;
        } else if (ports.tx_request == 0 && ports.tx_ack == 1) {
            ports.tx_ack = 0;
        }
    }
    return taken;
}

class UartChannel : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, ::getcwd(cwd, sizeof cwd));
        ASSERT_EQ(0, ::chdir(dir.path().c_str())); // ephemeral files go here
        platform::clearStop();                       // a run of an earlier test may have ended
    }
    void TearDown() override { ASSERT_EQ(0, ::chdir(cwd)); }

    TempDir dir;
    char cwd[4096];
    Ports ports;
};

TEST_F(UartChannel, BytesFromAFileFollowTheHandshake)
{
    writeFile("in.txt", "abc");
    Handle channel(0, "in.txt", "out.txt");
    connect(channel, ports);

    channel.serviceTx();
    EXPECT_EQ('a', ports.tx_data);
    EXPECT_EQ(1, ports.tx_request);
    // Not yet taken by the transmitter: nothing more is read.
    channel.serviceTx();
    EXPECT_EQ('a', ports.tx_data);
    ports.tx_ack = 1;
    channel.serviceTx();
    EXPECT_EQ(0, ports.tx_request);
    // The frame is still being sent.
    channel.serviceTx();
    EXPECT_EQ(0, ports.tx_request);
    ports.tx_ack = 0;

    EXPECT_EQ("bc", transmit(channel, ports, 2));
    // At the end of the file nothing is offered, until the file grows; an
    // empty input is asked again within the idle polling step.
    EXPECT_EQ("", transmit(channel, ports, 1, 10));
    std::ofstream("in.txt", std::ios::app) << "d";
    EXPECT_EQ("d", transmit(channel, ports, 1, Handle::kIdlePollTicks + 10));
}

TEST_F(UartChannel, BytesFromAPseudoTerminalDevice)
{
    int master = -1;
    int slave = -1;
    std::string name;
    ASSERT_TRUE(openRawTerminal(master, slave, name));

    Handle channel(0, name, "out.txt");
    connect(channel, ports);
    // The terminal hands written bytes over a moment later.
    const auto receive = [&](std::size_t count) {
        std::string got;
        waitFor([&] {
            got += transmit(channel, ports, count - got.size(), 2 * Handle::kIdlePollTicks);
            return got.size() == count;
        });
        return got;
    };
    ASSERT_EQ(3, ::write(master, "xyz", 3));
    EXPECT_EQ("xyz", receive(3));
    channel.serviceTx(); // the last byte's request drops
    ports.tx_ack = 0;

    // A device without data does not hold the service: nothing is offered,
    // and a byte that comes later is offered within the idle polling step.
    EXPECT_EQ("", transmit(channel, ports, 1, 10));
    ASSERT_EQ(1, ::write(master, "q", 1));
    EXPECT_EQ("q", receive(1));

    ::close(master);
    ::close(slave);
}

// Runs in a child process with standard input from a pipe: the stdin-broadcast
// thread copies it to every channel's ephemeral file, and every channel that
// reads "stdin" sends all of it.
[[noreturn]] void sendPipedStandardInput()
{
    ensureStandardInput();
    int fds[2];
    if (::pipe(fds) != 0 || ::dup2(fds[0], 0) != 0)
        std::exit(3);
    ::close(fds[0]);
    if (::write(fds[1], "hi!", 3) != 3)
        std::exit(3);
    ::close(fds[1]);

    UARTS.create();
    TLSim::UART::openEndpoints(UARTS, {});
    SignalData sigdata;
    initSignalData(&sigdata);
    std::thread broadcaster(TLSim::UART::stdinThread, &sigdata);
    std::string received[2];
    Ports ports[2];
    for (int k = 0; k < 2; ++k) {
        connect(UARTS[k], ports[k]);
        waitFor([&] {
            received[k] += transmit(UARTS[k], ports[k], 3 - received[k].size(), 10);
            return received[k].size() == 3;
        });
    }
    stopRunning(&sigdata);
    broadcaster.join();
    destroySignalData(&sigdata);
    std::cerr << "received " << received[0] << " " << received[1] << std::endl;
    std::exit(0);
}

TEST_F(UartChannel, BytesFromPipedStandardInput)
{
    EXPECT_EXIT(sendPipedStandardInput(), testing::ExitedWithCode(0), "received hi! hi!");
    EXPECT_TRUE(dir.ephemeralFiles().empty());
}

// Read system calls the calling thread has made so far.
long readCalls()
{
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "syscr:")
            return value;
    return -1;
}

// An input with nothing to send is not read on every tick, and bytes that
// come while the channel idles, in bursts from another thread as the
// stdin-broadcast thread appends them, all reach the chip in order.
TEST_F(UartChannel, IdleInputIsNotReadEveryTickAndBytesArriveInOrder)
{
    writeFile("in.txt", "");
    Handle channel(0, "in.txt", "out.txt");
    connect(channel, ports);

    const long before = readCalls();
    ASSERT_GE(before, 0);
    EXPECT_EQ("", transmit(channel, ports, 1, 100000));
    EXPECT_LT(readCalls() - before, 100000 / Handle::kIdlePollTicks + 10);

    std::string sent;
    for (int i = 0; i < 3000; ++i)
        sent += static_cast<char>('!' + (i * 7) % 90);
    std::thread writer([&sent] {
        std::ofstream out("in.txt", std::ios::app | std::ios::binary);
        for (std::size_t at = 0; at < sent.size(); at += 97) {
            out << sent.substr(at, 97) << std::flush;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::string received;
    waitFor([&] {
        received += transmit(channel, ports, sent.size() - received.size(), 20000);
        return received.size() == sent.size();
    });
    writer.join();
    EXPECT_EQ(sent, received);
}

// Bytes piped in through a FIFO, in bursts with pauses, reach the chip
// complete and in order.
TEST_F(UartChannel, BytesFromAFifoArriveCompleteAndInOrder)
{
    ASSERT_EQ(0, ::mkfifo("fifo", 0600));
    std::string sent;
    for (int i = 0; i < 5000; ++i)
        sent += static_cast<char>(i * 31 % 256);
    std::thread writer([&sent] {
        const int fd = ::open("fifo", O_WRONLY);
        for (std::size_t at = 0; fd >= 0 && at < sent.size(); at += 301) {
            const std::size_t n = std::min<std::size_t>(301, sent.size() - at);
            EXPECT_EQ(static_cast<ssize_t>(n), ::write(fd, sent.data() + at, n));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::close(fd);
    });
    Handle channel(0, "fifo", "out.txt");
    connect(channel, ports);
    // The channel never waits for the FIFO: it takes the bytes as they come.
    std::string received;
    waitFor([&] {
        received += transmit(channel, ports, sent.size() - received.size(), 2 * Handle::kIdlePollTicks);
        return received.size() == sent.size();
    });
    writer.join();
    EXPECT_EQ(sent.size(), received.size());
    EXPECT_EQ(sent, received);
}

TEST_F(UartChannel, OutputFileIsTruncatedAndGetsEachByteOnce)
{
    writeFile("out.txt", "0123456789");
    Handle channel(0, "in.txt", "out.txt");
    connect(channel, ports);
    EXPECT_EQ("0123456789", readFile("out.txt")); // emptied only once every endpoint is open
    channel.startOutput();
    EXPECT_EQ("", readFile("out.txt"));

    ports.rx_data = 'A';
    ports.rx_ready = 1;
    for (int tick = 0; tick < 5; ++tick)
        channel.serviceRx();
    ports.rx_ready = 0;
    channel.serviceRx();
    ports.rx_data = 'B';
    ports.rx_ready = 1;
    channel.serviceRx();
    EXPECT_EQ("AB", readFile("out.txt"));
}

// An output file is emptied whatever the last failed call left in errno: an
// interrupted call before it (EINTR) must not make the emptying start again and
// again. In a child process, whose alarm ends a wait.
TEST_F(UartChannel, OutputFileIsTruncatedAfterAnInterruptedCall)
{
    writeFile("out.txt", "0123456789");
    Handle channel(0, "in.txt", "out.txt");
    connect(channel, ports);
    EXPECT_EXIT(
        {
            ::alarm(5);
            errno = EINTR;
            channel.startOutput();
            std::fprintf(stderr, "%s\n", readFile("out.txt").empty() ? "emptied" : "not emptied");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^emptied\n$");
}

// An output FIFO whose reader has stopped reading fills up; the write that
// waits for room then ends when the run is stopped.
TEST_F(UartChannel, WriteToAFullOutputFifoEndsWithTheRun)
{
    ASSERT_EQ(0, ::mkfifo("out.fifo", 0600));
    const int reader = ::open("out.fifo", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Handle channel(0, "in.txt", "out.fifo");
    connect(channel, ports);
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        platform::raiseStop();
    });
    int written = 0;
    for (; written < (1 << 20) && !platform::stopRaised(); ++written) {
        ports.rx_data = static_cast<std::uint8_t>(written);
        ports.rx_ready = 1;
        channel.serviceRx();
        ports.rx_ready = 0;
        channel.serviceRx();
    }
    stopper.join();
    platform::clearStop();
    // The FIFO took what fits in it, then a write waited until the stop.
    EXPECT_GE(written, 4096);
    EXPECT_LT(written, 1 << 18);
    char first = 1;
    EXPECT_EQ(1, ::read(reader, &first, 1));
    EXPECT_EQ(0, first);
    ::close(reader);
}

// An output FIFO whose reader is slow fills up; the write that waits for room
// goes on once the reader reads, and every byte arrives once, in order. The
// reader reads only once the FIFO is full, so that a write finds it so.
TEST_F(UartChannel, WriteToAFullOutputFifoGoesOnOnceTheReaderReads)
{
    ASSERT_EQ(0, ::mkfifo("out.fifo", 0600));
    const int reader = ::open("out.fifo", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    const int room = ::fcntl(reader, F_GETPIPE_SZ);
    ASSERT_GT(room, 0);
    std::string sent;
    for (int i = 0; i < 3 * room; ++i)
        sent += static_cast<char>(i * 7);
    std::string received;
    std::thread slow([&] {
        int waiting = 0;
        waitFor([&] { return ::ioctl(reader, FIONREAD, &waiting) == 0 && waiting >= room; },
                std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the next write finds it full
        ::fcntl(reader, F_SETFL, 0);
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    try {
        Handle channel(0, "in.txt", "out.fifo");
        connect(channel, ports);
        for (char c : sent) {
            ports.rx_data = static_cast<std::uint8_t>(c);
            ports.rx_ready = 1;
            channel.serviceRx();
            ports.rx_ready = 0;
            channel.serviceRx();
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    // The channel is gone and with it the FIFO's writer: the reader sees the end.
    slow.join();
    ::close(reader);
    EXPECT_EQ(sent.size(), received.size());
    EXPECT_TRUE(sent == received);
}

TEST_F(UartChannel, OutputToStandardOutput)
{
    testing::internal::CaptureStdout();
    {
        Handle channel(2, "in.txt", "stdout");
        connect(channel, ports);
        for (char c : std::string("ok\n")) {
            ports.rx_data = static_cast<std::uint8_t>(c);
            ports.rx_ready = 1;
            channel.serviceRx();
            ports.rx_ready = 0;
            channel.serviceRx();
        }
    }
    EXPECT_EQ("ok\n", testing::internal::GetCapturedStdout());
}

// A channel reading "stdin" reads its ephemeral file, which has no name in the
// directory: what the console thread writes to the file reaches the chip.
TEST_F(UartChannel, ConsoleInputComesThroughANamelessEphemeralFile)
{
    Handle channel(0, "stdin", "stdout");
    connect(channel, ports);
    EXPECT_EQ(channel.ephemeralPath(), channel.input().path());
    EXPECT_TRUE(dir.ephemeralFiles().empty());
    ASSERT_EQ(2, ::pwrite(channel.ephemeralFile()->descriptor(), "ok", 2, 0));
    EXPECT_EQ("ok", transmit(channel, ports, 2));
}

// A byte the output cannot take (a full device) is not dropped quietly: the
// service reports the path and the reason.
TEST_F(UartChannel, FailedOutputWriteIsReported)
{
    writeFile("in.txt", "");
    Handle channel(0, "in.txt", "/dev/full");
    connect(channel, ports);
    ports.rx_data = 'x';
    ports.rx_ready = 1;
    try {
        channel.serviceRx();
        ADD_FAILURE() << "no error";
    } catch (const std::ios_base::failure& e) {
        EXPECT_EQ(0u, std::string(e.what()).find("cannot write output file /dev/full: No space left on device"))
            << e.what();
    }
}

TEST_F(UartChannel, RealModelPorts)
{
    writeFile("in.txt", "k");
    Vtestbench model("TOP");
    Handle channel(1, "in.txt", "out.txt");
    TLSim::UART::connectUart(model, channel);

    channel.serviceTx();
    EXPECT_EQ('k', model.uart_tx_data_1);
    EXPECT_EQ(1, model.uart_tx_request_1);
    EXPECT_EQ(0, model.uart_tx_request_0);
    EXPECT_EQ(0, model.uart_tx_request_2);
    model.uart_tx_ack_1 = 1;
    channel.serviceTx();
    EXPECT_EQ(0, model.uart_tx_request_1);

    auto* console = model.testbench->amba_ux_console_1;
    console->rx_data = 'R';
    console->rx_ready = 1;
    channel.serviceRx();
    channel.serviceRx();
    model.testbench->amba_ux_console_0->rx_ready = 1; // another channel's console
    channel.serviceRx();
    EXPECT_EQ("R", readFile("out.txt"));
}

} // namespace
